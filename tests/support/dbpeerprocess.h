#pragma once

// The peer program (tests/support/dbpeer.cpp) run beside a test: another
// station's process as far as one SQLite file goes. It reads a file the
// test process must not open itself while a connection of its own holds the
// file (a plain open and close by the process drops every lock it holds on
// it), and tells which process holds SQLite's lock. A target that uses it
// defines VT_DBPEER as the program's path and depends on vt_test_dbpeer.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vt::test {

struct PeerAnswer
{
    bool ok = false;
    QString out;
    QString err;
};

// Runs the peer to its end: "query <file> <sql>" or "holder <file>".
inline PeerAnswer runDbPeer(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(VT_DBPEER), arguments);
    PeerAnswer answer;
    if (!process.waitForFinished(60000)) {
        answer.err = process.errorString();
        process.kill();
        process.waitForFinished();
        return answer;
    }
    answer.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    answer.out = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    answer.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return answer;
}

} // namespace vt::test
