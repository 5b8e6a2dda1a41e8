#pragma once

// The zones editor of another station (tests/panelsettings/zoneseditorpeer.cpp)
// run to its end beside a test's own editor on the same file. A target that
// uses it defines VT_ZONESEDITOR as the program's path and depends on
// vt_test_zoneseditor.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vt::test {

struct ZonesPeerAnswer
{
    int exitCode = -1;
    QStringList shown; // the rows the other station's editor shows after its store
    QString err;
};

// what is "number" or "name": the box the other station types text into
// for zone, before it stores.
inline ZonesPeerAnswer storeOnOtherStation(const QString &file, int zone, const QString &what, const QString &text)
{
    QProcess process;
    process.start(QStringLiteral(VT_ZONESEDITOR), {file, QString::number(zone), what, text});
    ZonesPeerAnswer answer;
    if (!process.waitForFinished(60000)) {
        answer.err = process.errorString();
        process.kill();
        process.waitForFinished();
        return answer;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        answer.exitCode = process.exitCode();
    answer.shown = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    answer.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return answer;
}

} // namespace vt::test
