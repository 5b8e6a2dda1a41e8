#pragma once

// Another station's process that holds a database file in a long write
// (vt_test_dbpeer hold): from the moment it is made until release(), no
// other connection reads or writes the file (rollback journal); a read
// waits its busy time and fails. Made with PeerLock::Writing it holds the
// write before its commit (vt_test_dbpeer hold-writing): others still
// read, no other connection writes. A target that uses it defines VT_DBPEER
// as the peer program's path and depends on vt_test_dbpeer.

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace vt::test {

enum class PeerLock { Exclusive, Writing };

class FileHeldByPeer
{
public:
    // sql: the write the peer holds uncommitted.
    FileHeldByPeer(const QString &path, const QString &sql, PeerLock lock = PeerLock::Exclusive)
    {
        m_peer.start(QStringLiteral(VT_DBPEER),
                     {lock == PeerLock::Writing ? QStringLiteral("hold-writing") : QStringLiteral("hold"), path, sql});
        if (!m_peer.waitForReadyRead(20000)) {
            ADD_FAILURE() << "the peer did not take the file: " << m_peer.readAllStandardError().toStdString();
            return;
        }
        m_held = m_peer.readLine().trimmed() == "held";
        EXPECT_TRUE(m_held) << m_peer.readAllStandardError().toStdString();
    }
    ~FileHeldByPeer() { release(); }
    FileHeldByPeer(const FileHeldByPeer &) = delete;
    FileHeldByPeer &operator=(const FileHeldByPeer &) = delete;

    bool held() const { return m_held; }

    // The peer commits its write and ends; true when it did.
    bool release()
    {
        if (m_peer.state() == QProcess::NotRunning)
            return m_released;
        m_held = false;
        m_peer.write("\n");
        m_peer.closeWriteChannel();
        if (!m_peer.waitForFinished(20000)) {
            ADD_FAILURE() << "the peer did not let go of the file";
            m_peer.kill();
            m_peer.waitForFinished();
            return false;
        }
        m_released = m_peer.exitStatus() == QProcess::NormalExit && m_peer.exitCode() == 0;
        EXPECT_TRUE(m_released) << m_peer.readAllStandardError().toStdString();
        return m_released;
    }

private:
    QProcess m_peer;
    bool m_held = false;
    bool m_released = false;
};

} // namespace vt::test
