#pragma once

// The zones editor of another station (tests/panelsettings/zoneseditorpeer.cpp)
// run to its end beside a test's own editor on the same file. A target that
// uses it defines VT_ZONESEDITOR as the program's path and depends on
// vt_test_zoneseditor.

#include "peerprocess.h"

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
    const PeerAnswer ran = runPeerProgram(QStringLiteral(VT_ZONESEDITOR), {file, QString::number(zone), what, text});
    return {ran.exitCode, ran.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), ran.err};
}

} // namespace vt::test
