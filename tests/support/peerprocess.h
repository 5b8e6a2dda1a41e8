#pragma once

// A peer program (another station's process) run to its end beside a test.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vt::test {

struct PeerAnswer
{
    bool ok = false;    // ended by itself with exit status 0
    int exitCode = -1;  // -1 when it did not end by itself
    QString out;        // standard output, trimmed
    QString err;        // standard error, trimmed; why it did not run
};

inline PeerAnswer runPeerProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    PeerAnswer answer;
    if (!process.waitForFinished(60000)) {
        answer.err = process.errorString();
        process.kill();
        process.waitForFinished();
        return answer;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        answer.exitCode = process.exitCode();
    answer.ok = answer.exitCode == 0;
    answer.out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    answer.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return answer;
}

} // namespace vt::test
