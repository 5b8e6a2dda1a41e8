#include "devices/terminaldrivers.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <optional>

namespace vt::devices {

// One blocking connection to a fake terminal. Every request has one
// deadline for itself and its whole reply; a reply that breaks a bound
// drops the connection.
class TerminalLink
{
public:
    // readBytes refuses any n above this size, because a capped buffer could never hold it and the
    // wait would only run until the deadline.
    explicit TerminalLink(int timeoutMs) : m_timeoutMs(timeoutMs)
    {
        // Never more buffered than the longest line and the largest batch.
        m_socket.setReadBufferSize(kMaxTerminalReplyLine + 1 + qint64(kMaxTerminalBatchRecords) * kClockingRecordBytes);
    }

    bool open(quint16 port)
    {
        m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        // False on refusal or timeout; the callers then destroy the link instead of keeping it.
        return m_socket.waitForConnected(m_timeoutMs);
    }

    // The reply line; nothing when the connection broke, stayed silent past
    // the deadline or sent a line too long.
    std::optional<QByteArray> request(const QByteArray &line)
    {
        // One deadline per request: it covers the write, the reply line and any readBytes that
        // follows before the next request.
        m_deadline = QDeadlineTimer(m_timeoutMs);
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        m_socket.write(line + '\n');
        // waitForBytesWritten can return after writing only part of the line, so the loop runs
        // until nothing is left or the deadline passes.
        while (m_socket.bytesToWrite() > 0) {
            if (!waitUntilDeadline(&QTcpSocket::waitForBytesWritten))
                return fail();
        }
        for (;;) {
            // Only the first bytes are searched for the line's end: a
            // longer line is refused, however much of it came.
            const qsizetype end = m_socket.peek(kMaxTerminalReplyLine + 1).indexOf('\n');
            if (end >= 0)
                return m_socket.read(end + 1).trimmed();
            // More than the limit is buffered and none of it ends the line, so the line can no
            // longer end within bounds.
            if (m_socket.bytesAvailable() > kMaxTerminalReplyLine)
                return fail();
            if (!waitUntilDeadline(&QTcpSocket::waitForReadyRead))
                return fail();
        }
    }

    // n bytes after the reply line, within the same request's deadline.
    std::optional<QByteArray> readBytes(qsizetype n)
    {
        if (n > m_socket.readBufferSize())
            return fail();
        while (m_socket.bytesAvailable() < n) {
            if (!waitUntilDeadline(&QTcpSocket::waitForReadyRead))
                return fail();
        }
        return m_socket.read(n);
    }

    void close() { m_socket.abort(); }

    // Drops the connection: whatever the terminal still sends is not read.
    std::nullopt_t fail()
    {
        close();
        return std::nullopt;
    }

private:
    // Only called after hasExpired() is false, but remainingTime() rounds down to 0 when under a
    // millisecond is left; the clamp keeps that last wait at 1 ms.
    bool waitUntilDeadline(bool (QTcpSocket::*wait)(int))
    {
        if (m_deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState)
            return false;
        return (m_socket.*wait)(int(std::max<qint64>(1, m_deadline.remainingTime())));
    }

    QTcpSocket m_socket;
    int m_timeoutMs;
    QDeadlineTimer m_deadline;
};

namespace {

bool isLoopbackText(const QString &address)
{
    const QHostAddress a(address.trimmed());
    return !a.isNull() && a.isLoopback();
}

// A missing word or one that is not a number gives `otherwise`: for "BATCH 3", word 1 is 3, while
// for "1" word 1 is absent.
int numberAt(const std::optional<QByteArray> &reply, int word, int otherwise = 0)
{
    if (!reply)
        return otherwise;
    bool ok = false;
    const int v = reply->split(' ').value(word).toInt(&ok);
    return ok ? v : otherwise;
}

} // namespace

LoopbackBioOffice::LoopbackBioOffice() = default;
LoopbackBioOffice::~LoopbackBioOffice() = default;

TerminalLink *LoopbackBioOffice::link(int terminal) const
{
    const auto it = m_links.find(terminal);
    return it == m_links.end() ? nullptr : it->second.get();
}

// The link is kept only on reply 1, replacing and closing any earlier link of the same number; any
// other number is returned as it stands and the link is destroyed. No connection or no reply gives
// -4.
int LoopbackBioOffice::registerAt(int terminal, quint16 port, const QByteArray &request)
{
    auto l = std::make_unique<TerminalLink>(m_timeoutMs);
    if (port == 0 || !l->open(port))
        return -4;
    const std::optional<QByteArray> reply = l->request(request);
    if (!reply)
        return -4;
    const int result = numberAt(reply, 0, -4);
    if (result == 1)
        m_links[terminal] = std::move(l);
    return result;
}

int LoopbackBioOffice::CKT_RegisterNet(int terminal, const QByteArray &address)
{
    m_calls << QStringLiteral("CKT_RegisterNet %1 %2").arg(terminal).arg(QString::fromLatin1(address));
    if (!isLoopbackText(QString::fromLatin1(address)))
        return -4; // nothing leaves this machine
    // A terminal without a route uses the default port, and port 0 fails without a connection
    // attempt.
    return registerAt(terminal, m_byTerminal.value(terminal, m_defaultPort),
                      "REGNET " + QByteArray::number(terminal) + ' ' + address.trimmed());
}

int LoopbackBioOffice::CKT_RegisterSno(int terminal, int comPort)
{
    m_calls << QStringLiteral("CKT_RegisterSno %1 %2").arg(terminal).arg(comPort);
    return registerAt(terminal, m_bySerial.value(comPort, m_defaultPort),
                      "REGSNO " + QByteArray::number(terminal) + ' ' + QByteArray::number(comPort));
}

int LoopbackBioOffice::CKT_GetCounts(int terminal, int *records)
{
    m_calls << QStringLiteral("CKT_GetCounts %1").arg(terminal);
    TerminalLink *l = link(terminal);
    // An unregistered terminal has no link and gets no request, so numberAt sees no reply and the
    // call returns 0.
    const std::optional<QByteArray> reply = l ? l->request("COUNT " + QByteArray::number(terminal)) : std::nullopt;
    if (numberAt(reply, 0) != 1)
        return 0;
    *records = numberAt(reply, 1);
    // A negative count is stored as 0 as the download bound, while *records keeps the number as
    // the terminal sent it.
    m_counted.insert(terminal, std::max(0, *records));
    return 1;
}

int LoopbackBioOffice::CKT_GetClockingRecordEx(int terminal, int *handle)
{
    m_calls << QStringLiteral("CKT_GetClockingRecordEx %1").arg(terminal);
    TerminalLink *l = link(terminal);
    const std::optional<QByteArray> reply = l ? l->request("BEGIN " + QByteArray::number(terminal)) : std::nullopt;
    if (numberAt(reply, 0) != 1)
        return 0;
    *handle = terminal; // one download per registered terminal
    // The download reads the memory from its start: at most what the
    // count gave, when it was asked.
    if (m_counted.contains(terminal))
        m_left.insert(*handle, m_counted.value(terminal));
    else
        m_left.remove(*handle);
    return 1;
}

BioOfficeLibrary::Progress LoopbackBioOffice::CKT_GetClockingRecordProgress(int handle, QByteArray *batch,
                                                                                        int *count)
{
    TerminalLink *l = link(handle);
    const std::optional<QByteArray> reply = l ? l->request("NEXT " + QByteArray::number(handle)) : std::nullopt;
    // The link was already dropped inside request() when the reply failed.
    if (!reply)
        return Progress::Failed;
    if (*reply == "END")
        return Progress::End;
    // Any other line is a protocol break; the link is dropped so record bytes after it are never
    // read as the next reply.
    if (!reply->startsWith("BATCH ")) {
        l->fail();
        return Progress::Failed;
    }
    // A missing or non-numeric count gives -1 and fails. For example, a count of 5, then "BATCH 3"
    // leaves 2, and a following "BATCH 3" fails.
    const int k = numberAt(reply, 1, -1);
    const auto left = m_left.constFind(handle);
    if (k < 0 || k > kMaxTerminalBatchRecords || (left != m_left.cend() && k > *left)) {
        l->fail(); // records the terminal does not have, or more than a batch holds
        return Progress::Failed;
    }
    // Read under the deadline of the NEXT request just made.
    const std::optional<QByteArray> bytes = l->readBytes(qsizetype(k) * kClockingRecordBytes);
    if (!bytes)
        return Progress::Failed;
    // The bound shrinks only once the whole batch has arrived; a failed read leaves it unchanged.
    if (left != m_left.cend())
        m_left[handle] -= k;
    *batch = *bytes;
    *count = k;
    return Progress::Batch;
}

int LoopbackBioOffice::CKT_ClearClockingRecord(int terminal, int, int)
{
    m_calls << QStringLiteral("CKT_ClearClockingRecord %1").arg(terminal);
    TerminalLink *l = link(terminal);
    // No link or an unreadable reply gives 0, which the interface reads as not erased.
    const std::optional<QByteArray> reply = l ? l->request("CLEAR " + QByteArray::number(terminal)) : std::nullopt;
    return numberAt(reply, 0);
}

void LoopbackBioOffice::CKT_UnregisterSnoNet(std::int16_t terminal)
{
    m_calls << QStringLiteral("CKT_UnregisterSnoNet %1").arg(terminal);
    // The UNREG reply is not checked; closing right after drops anything the terminal still sends.
    if (TerminalLink *l = link(terminal)) {
        l->request("UNREG " + QByteArray::number(terminal));
        l->close();
    }
    // All state for the number goes, so a later registration and BEGIN without a new count has no
    // bound on its batches.
    m_links.erase(terminal);
    m_counted.remove(terminal);
    m_left.remove(terminal);
}

LoopbackZkControl::LoopbackZkControl() = default;
LoopbackZkControl::~LoopbackZkControl() = default;

bool LoopbackZkControl::connectTo(quint16 port, const QByteArray &request)
{
    // Assigning the new link destroys any previous one, so only one connection is ever open.
    m_link = std::make_unique<TerminalLink>(m_timeoutMs);
    // Port 0 fails before any connection; on any failure m_link is reset, so later calls return
    // false or Failed without a request.
    if (port == 0 || !m_link->open(port) || numberAt(m_link->request(request), 0) != 1) {
        m_link.reset();
        return false;
    }
    return true;
}

void LoopbackZkControl::ZkPreConnectSetting(int value)
{
    m_calls << QStringLiteral("ZkPreConnectSetting %1").arg(value);
}

bool LoopbackZkControl::ZkConnectNet(const QString &address, int port)
{
    m_calls << QStringLiteral("ZkConnectNet %1 %2").arg(address).arg(port);
    // The range is checked before the cast to quint16, which would otherwise wrap 70000 to 4464.
    if (!isLoopbackText(address) || port <= 0 || port > 65535)
        return false; // nothing leaves this machine
    return connectTo(quint16(port), "ZKNET " + address.trimmed().toLatin1() + ' ' + QByteArray::number(port));
}

bool LoopbackZkControl::ZkConnectSerial(int comPort, int terminal, int baudRate)
{
    m_calls << QStringLiteral("ZkConnectSerial %1 %2 %3").arg(comPort).arg(terminal).arg(baudRate);
    // The terminal and baud rate only travel in the request; the port comes from the serial route
    // or the default.
    return connectTo(m_bySerial.value(comPort, m_defaultPort), "ZKSERIAL " + QByteArray::number(comPort) + ' '
                                                    + QByteArray::number(terminal) + ' ' + QByteArray::number(baudRate));
}

bool LoopbackZkControl::ZkPrepareRead(int terminal)
{
    m_calls << QStringLiteral("ZkPrepareRead %1").arg(terminal);
    return m_link && numberAt(m_link->request("PREPARE " + QByteArray::number(terminal)), 0) == 1;
}

ZkControl::Read LoopbackZkControl::ZkNextRecord(int terminal, ZkRecord *record)
{
    const std::optional<QByteArray> reply =
        m_link ? m_link->request("ZKNEXT " + QByteArray::number(terminal)) : std::nullopt;
    if (!reply)
        return Read::Failed;
    if (*reply == "END")
        return Read::End;
    // A record reply is "REC " and eight tab-separated fields: the percent-encoded person, then
    // inOut, year, month, day, hour, minute and second.
    const QList<QByteArray> parts = reply->startsWith("REC ") ? reply->mid(4).split('\t') : QList<QByteArray>();
    if (parts.size() != 8) {
        m_link->fail();
        return Read::Failed;
    }
    // Percent-decoding lets the name carry tabs or other bytes that would otherwise split the
    // fields.
    record->person = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[0]));
    int *values[7] = {&record->inOut, &record->year, &record->month, &record->day,
                      &record->hour, &record->minute, &record->second};
    for (int i = 0; i < 7; ++i)
        *values[i] = parts[i + 1].toInt();
    return Read::Record;
}

bool LoopbackZkControl::ZkClearRecords(int terminal)
{
    m_calls << QStringLiteral("ZkClearRecords %1").arg(terminal);
    return m_link && numberAt(m_link->request("ZKCLEAR " + QByteArray::number(terminal)), 0) == 1;
}

void LoopbackZkControl::ZkFinish(int value)
{
    m_calls << QStringLiteral("ZkFinish %1").arg(value);
    // The reply is not checked; the link stays open until ZkClose.
    if (m_link)
        m_link->request("FINISH " + QByteArray::number(value));
}

void LoopbackZkControl::ZkClose()
{
    m_calls << QStringLiteral("ZkClose");
    if (m_link) {
        m_link->request("CLOSE");
        m_link->close();
    }
    m_link.reset();
}

namespace {

// Registrations return 0, which the interface counts as a failure, so every active terminal of
// this kind gets the connection message.
class NoBioOffice final : public BioOfficeLibrary
{
public:
    int CKT_RegisterNet(int, const QByteArray &) override { return 0; }
    int CKT_RegisterSno(int, int) override { return 0; }
    int CKT_GetCounts(int, int *) override { return 0; }
    int CKT_GetClockingRecordEx(int, int *) override { return 0; }
    Progress CKT_GetClockingRecordProgress(int, QByteArray *, int *) override { return Progress::Failed; }
    int CKT_ClearClockingRecord(int, int, int) override { return 0; }
    void CKT_UnregisterSnoNet(std::int16_t) override {}
};

// Every connection returns false, so no read or erase is reached on this kind either.
class NoZkControl final : public ZkControl
{
public:
    void ZkPreConnectSetting(int) override {}
    bool ZkConnectNet(const QString &, int) override { return false; }
    bool ZkConnectSerial(int, int, int) override { return false; }
    bool ZkPrepareRead(int) override { return false; }
    Read ZkNextRecord(int, ZkRecord *) override { return Read::Failed; }
    bool ZkClearRecords(int) override { return false; }
    void ZkFinish(int) override {}
    void ZkClose() override {}
};

} // namespace

std::unique_ptr<BioOfficeLibrary> unavailableBioOffice()
{
    return std::make_unique<NoBioOffice>();
}

std::unique_ptr<ZkControl> unavailableZkControl()
{
    return std::make_unique<NoZkControl>();
}

} // namespace vt::devices
