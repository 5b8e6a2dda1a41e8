#pragma once

// The peer program (tests/support/dbpeer.cpp) run beside a test: another
// station's process as far as one SQLite file goes. It reads a file the
// test process must not open itself while a connection of its own holds the
// file (a plain open and close by the process drops every lock it holds on
// it), and tells which process holds SQLite's lock. A target that uses it
// defines VT_DBPEER as the program's path and depends on vt_test_dbpeer.

#include "peerprocess.h"

#include <QString>
#include <QStringList>

namespace vt::test {

// Runs the peer to its end: "query <file> <sql>" or "holder <file>".
inline PeerAnswer runDbPeer(const QStringList &arguments)
{
    return runPeerProgram(QStringLiteral(VT_DBPEER), arguments);
}

} // namespace vt::test
