#pragma once

// The drivers of both kinds of terminal over the fake terminal's protocol:
// what tests and benchmarks put where the makers' components would be.
// Loopback only: a registration or connection to any other address fails
// without a packet sent (-4, false).

#include "devices/terminaldrivers.h"

#include <QHash>
#include <QStringList>
#include <QTcpSocket>
#include <memory>

namespace vt::fake {

class TerminalLink;

class FakeTerminalBioOffice final : public devices::BioOfficeLibrary
{
public:
    FakeTerminalBioOffice();
    ~FakeTerminalBioOffice() override;

    // Where a terminal number (registered over the network) and a serial
    // port are found: a fake terminal's port on 127.0.0.1.
    void route(int terminal, quint16 port) { m_byTerminal.insert(terminal, port); }
    void routeSerial(int comPort, quint16 port) { m_bySerial.insert(comPort, port); }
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
    std::map<int, std::unique_ptr<TerminalLink>> m_links;
    QStringList m_calls;
    int m_timeoutMs = 5000;
};

class FakeTerminalZk final : public devices::ZkControl
{
public:
    FakeTerminalZk();
    ~FakeTerminalZk() override;

    void routeSerial(int comPort, quint16 port) { m_bySerial.insert(comPort, port); }
    void setReplyTimeoutMs(int ms) { m_timeoutMs = ms; }
    QStringList calls() const { return m_calls; }

    void ZkPreConnectSetting(int value) override;
    bool ZkConnectNet(const QString &address, int port) override;
    bool ZkConnectSerial(int comPort, int terminal, int baudRate) override;
    bool ZkPrepareRead(int terminal) override;
    Read ZkNextRecord(int terminal, devices::ZkRecord *record) override;
    bool ZkClearRecords(int terminal) override;
    void ZkFinish(int value) override;
    void ZkClose() override;

private:
    bool connectTo(quint16 port, const QByteArray &request);

    QHash<int, quint16> m_bySerial;
    std::unique_ptr<TerminalLink> m_link;
    QStringList m_calls;
    int m_timeoutMs = 5000;
};

} // namespace vt::fake
