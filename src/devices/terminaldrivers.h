#pragma once

// The two kinds of other makers' terminals, each behind an interface of
// our own with the calls the download makes, in its order. A blocking call
// blocks the caller's thread, as the makers' components do.
//
// Neither maker's component exists for this platform. The build's backends
// (unavailable*()) fail every registration and connection, so each active
// terminal shows the connection message. The loopback backends reach the
// fake terminal of tools/ instead, in its own small line protocol on
// 127.0.0.1 only: the program takes them with --loopback (as it takes the
// fake panel there), the tests and benchmarks route them to fakes of their
// own.

#include "devices/terminalrecord.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace vt::devices {

// The first kind ("BIO OFFICE"), reached by terminal number.
class BioOfficeLibrary
{
public:
    virtual ~BioOfficeLibrary() = default;

    // 1 = registered; -2 wrong parameter, -4 TCP socket error, anything
    // else a failure.
    virtual int CKT_RegisterNet(int terminal, const QByteArray &address) = 0;
    virtual int CKT_RegisterSno(int terminal, int comPort) = 0;
    // 0 = failure; otherwise *records = the records stored.
    virtual int CKT_GetCounts(int terminal, int *records) = 0;
    // 0 = failure; otherwise *handle = the download's handle.
    virtual int CKT_GetClockingRecordEx(int terminal, int *handle) = 0;

    // One step of a download. The batch's records are copied out into
    // *batch (40 bytes each, so there is no buffer to hand back).
    enum class Progress {
        Batch,  // a batch of *count records (possibly none)
        End,    // the terminal reported the end of its records
        Failed, // the terminal stopped answering before the end
    };
    virtual Progress CKT_GetClockingRecordProgress(int handle, QByteArray *batch, int *count) = 0;
    // Not 0 = erased.
    virtual int CKT_ClearClockingRecord(int terminal, int a, int b) = 0;
    virtual void CKT_UnregisterSnoNet(std::int16_t terminal) = 0;
};

// The second kind ("ZK TECO"), one connection at a time.
class ZkControl
{
public:
    virtual ~ZkControl() = default;

    virtual void ZkPreConnectSetting(int value) = 0;
    virtual bool ZkConnectNet(const QString &address, int port) = 0;
    virtual bool ZkConnectSerial(int comPort, int terminal, int baudRate) = 0;
    virtual bool ZkPrepareRead(int terminal) = 0;

    enum class Read {
        Record, // *record holds one record
        End,    // no further record
        Failed, // the connection broke before the end
    };
    virtual Read ZkNextRecord(int terminal, ZkRecord *record) = 0;
    virtual bool ZkClearRecords(int terminal) = 0;
    virtual void ZkFinish(int value) = 0;
    virtual void ZkClose() = 0;
};

// The backends of this build: no component, so no terminal can be reached.
std::unique_ptr<BioOfficeLibrary> unavailableBioOffice();
std::unique_ptr<ZkControl> unavailableZkControl();

// The port the fake terminal listens on unless told otherwise, and the
// port a new entry of the terminal list shows.
inline constexpr quint16 kLoopbackTerminalPort = 5010;

// What the loopback backends take from a terminal, whatever it says: a
// reply line of at most this many bytes, a batch of at most this many
// records (and never more than the count the terminal gave less the
// records it already delivered), each request with its reply whole within
// one deadline. A reply past any of them fails the call and drops the
// connection, so a late remainder is never read as the next reply.
inline constexpr qsizetype kMaxTerminalReplyLine = 16 * 1024;
inline constexpr int kMaxTerminalBatchRecords = 10'000;

class TerminalLink;

// Both kinds over the fake terminal's protocol. A registration or
// connection to an address that is not loopback fails without a packet
// sent (-4, false).
class LoopbackBioOffice final : public BioOfficeLibrary
{
public:
    LoopbackBioOffice();
    ~LoopbackBioOffice() override;

    // Where a terminal number (registered over the network) and a serial
    // port are found: a fake terminal's port on 127.0.0.1. A number or
    // serial port without a route goes to the default port (0: fails).
    void route(int terminal, quint16 port) { m_byTerminal.insert(terminal, port); }
    void routeSerial(int comPort, quint16 port) { m_bySerial.insert(comPort, port); }
    void setDefaultPort(quint16 port) { m_defaultPort = port; }
    // A request's one deadline: the connection, or the request and its
    // whole reply (a batch's records too).
    void setReplyTimeoutMs(int ms) { m_timeoutMs = ms; }
    QStringList calls() const { return m_calls; }

    int CKT_RegisterNet(int terminal, const QByteArray &address) override;
    int CKT_RegisterSno(int terminal, int comPort) override;
    int CKT_GetCounts(int terminal, int *records) override;
    int CKT_GetClockingRecordEx(int terminal, int *handle) override;
    Progress CKT_GetClockingRecordProgress(int handle, QByteArray *batch, int *count) override;
    int CKT_ClearClockingRecord(int terminal, int a, int b) override;
    void CKT_UnregisterSnoNet(std::int16_t terminal) override;

private:
    int registerAt(int terminal, quint16 port, const QByteArray &request);
    TerminalLink *link(int terminal) const;

    QHash<int, quint16> m_byTerminal;
    QHash<int, quint16> m_bySerial;
    quint16 m_defaultPort = 0;
    std::map<int, std::unique_ptr<TerminalLink>> m_links;
    QHash<int, int> m_counted; // by terminal: the records its count gave
    QHash<int, int> m_left;    // by handle: the records its download may still deliver
    QStringList m_calls;
    int m_timeoutMs = 5000;
};

class LoopbackZkControl final : public ZkControl
{
public:
    LoopbackZkControl();
    ~LoopbackZkControl() override;

    // A network connection goes to the entry's own loopback address and
    // port; a serial port to its route, else to the default port.
    void routeSerial(int comPort, quint16 port) { m_bySerial.insert(comPort, port); }
    void setDefaultPort(quint16 port) { m_defaultPort = port; }
    // A request's one deadline, as for the first kind.
    void setReplyTimeoutMs(int ms) { m_timeoutMs = ms; }
    QStringList calls() const { return m_calls; }

    void ZkPreConnectSetting(int value) override;
    bool ZkConnectNet(const QString &address, int port) override;
    bool ZkConnectSerial(int comPort, int terminal, int baudRate) override;
    bool ZkPrepareRead(int terminal) override;
    Read ZkNextRecord(int terminal, ZkRecord *record) override;
    bool ZkClearRecords(int terminal) override;
    void ZkFinish(int value) override;
    void ZkClose() override;

private:
    bool connectTo(quint16 port, const QByteArray &request);

    QHash<int, quint16> m_bySerial;
    quint16 m_defaultPort = 0;
    std::unique_ptr<TerminalLink> m_link;
    QStringList m_calls;
    int m_timeoutMs = 5000;
};

} // namespace vt::devices
