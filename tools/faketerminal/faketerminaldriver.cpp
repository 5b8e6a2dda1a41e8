#include "faketerminaldriver.h"

#include <QHostAddress>

namespace vt::fake {

// One blocking connection to a fake terminal.
class TerminalLink
{
public:
    // Every wait on the socket below is bounded by timeoutMs.
    explicit TerminalLink(int timeoutMs) : m_timeoutMs(timeoutMs) {}

    bool open(quint16 port)
    {
        m_socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        return m_socket.waitForConnected(m_timeoutMs);
    }

    // The reply line; nothing when the connection broke or stayed silent.
    std::optional<QByteArray> request(const QByteArray &line)
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            return std::nullopt;
        m_socket.write(line + '\n');
        if (!m_socket.waitForBytesWritten(m_timeoutMs))
            return std::nullopt;
        // Waits for a whole line; bytes after it, such as a batch's records, stay buffered for
        // readBytes.
        while (!m_socket.canReadLine()) {
            if (!m_socket.waitForReadyRead(m_timeoutMs))
                return std::nullopt;
        }
        return m_socket.readLine().trimmed();
    }

    std::optional<QByteArray> readBytes(qsizetype n)
    {
        // Waits until at least n bytes are buffered, then takes exactly n, leaving anything after
        // them for the next reply.
        while (m_socket.bytesAvailable() < n) {
            if (!m_socket.waitForReadyRead(m_timeoutMs))
                return std::nullopt;
        }
        return m_socket.read(n);
    }

    void close() { m_socket.abort(); }

private:
    QTcpSocket m_socket;
    int m_timeoutMs;
};

namespace {

bool isLoopbackText(const QString &address)
{
    // A host name or malformed text gives a null address and is refused like any address that
    // isn't loopback.
    const QHostAddress a(address.trimmed());
    return !a.isNull() && a.isLoopback();
}

// The number at index word of a space-separated reply, or otherwise when there is no reply, no
// such word or no number there: "1 250" gives 250 at word 1, "END" gives otherwise at word 0.
int numberAt(const std::optional<QByteArray> &reply, int word, int otherwise = 0)
{
    if (!reply)
        return otherwise;
    bool ok = false;
    const int v = reply->split(' ').value(word).toInt(&ok);
    return ok ? v : otherwise;
}

} // namespace

FakeTerminalBioOffice::FakeTerminalBioOffice() = default;
FakeTerminalBioOffice::~FakeTerminalBioOffice() = default;

TerminalLink *FakeTerminalBioOffice::link(int terminal) const
{
    const auto it = m_links.find(terminal);
    return it == m_links.end() ? nullptr : it->second.get();
}

int FakeTerminalBioOffice::registerAt(int terminal, quint16 port, const QByteArray &request)
{
    // The new link is kept only when registration returns 1; otherwise it is destroyed here,
    // closing its socket.
    auto l = std::make_unique<TerminalLink>(m_timeoutMs);
    // Port 0 fails as -4, the same result as a terminal that can't be reached or doesn't answer.
    if (port == 0 || !l->open(port))
        return -4;
    const std::optional<QByteArray> reply = l->request(request);
    if (!reply)
        return -4;
    // A reply without a number counts as -4; any other code, such as -2, is passed through
    // unchanged.
    const int result = numberAt(reply, 0, -4);
    if (result == 1)
        m_links[terminal] = std::move(l);
    return result;
}

int FakeTerminalBioOffice::CKT_RegisterNet(int terminal, const QByteArray &address)
{
    m_calls << QStringLiteral("CKT_RegisterNet %1 %2").arg(terminal).arg(QString::fromLatin1(address));
    if (!isLoopbackText(QString::fromLatin1(address)))
        return -4; // nothing leaves this machine
    return registerAt(terminal, m_byTerminal.value(terminal),
                      "REGNET " + QByteArray::number(terminal) + ' ' + address.trimmed());
}

int FakeTerminalBioOffice::CKT_RegisterSno(int terminal, int comPort)
{
    m_calls << QStringLiteral("CKT_RegisterSno %1 %2").arg(terminal).arg(comPort);
    return registerAt(terminal, m_bySerial.value(comPort),
                      "REGSNO " + QByteArray::number(terminal) + ' ' + QByteArray::number(comPort));
}

int FakeTerminalBioOffice::CKT_GetCounts(int terminal, int *records)
{
    m_calls << QStringLiteral("CKT_GetCounts %1").arg(terminal);
    TerminalLink *l = link(terminal);
    const std::optional<QByteArray> reply = l ? l->request("COUNT " + QByteArray::number(terminal)) : std::nullopt;
    // records is written only when the reply starts with 1.
    if (numberAt(reply, 0) != 1)
        return 0;
    *records = numberAt(reply, 1);
    return 1;
}

int FakeTerminalBioOffice::CKT_GetClockingRecordEx(int terminal, int *handle)
{
    m_calls << QStringLiteral("CKT_GetClockingRecordEx %1").arg(terminal);
    TerminalLink *l = link(terminal);
    const std::optional<QByteArray> reply = l ? l->request("BEGIN " + QByteArray::number(terminal)) : std::nullopt;
    if (numberAt(reply, 0) != 1)
        return 0;
    *handle = terminal; // one download per registered terminal
    return 1;
}

devices::BioOfficeLibrary::Progress FakeTerminalBioOffice::CKT_GetClockingRecordProgress(int handle, QByteArray *batch,
                                                                                        int *count)
{
    // The handle is the terminal number, so it finds the link registration stored.
    TerminalLink *l = link(handle);
    const std::optional<QByteArray> reply = l ? l->request("NEXT " + QByteArray::number(handle)) : std::nullopt;
    if (!reply)
        return Progress::Failed;
    if (*reply == "END")
        return Progress::End;
    if (!reply->startsWith("BATCH "))
        return Progress::Failed;
    // A count below 0 or not a number fails; BATCH 0 gives an empty batch.
    const int k = numberAt(reply, 1, -1);
    if (k < 0)
        return Progress::Failed;
    // Exactly k records are read after the line: 250 records of 40 bytes are 10,000 bytes.
    const std::optional<QByteArray> bytes = l->readBytes(qsizetype(k) * devices::kClockingRecordBytes);
    if (!bytes)
        return Progress::Failed;
    *batch = *bytes;
    *count = k;
    return Progress::Batch;
}

int FakeTerminalBioOffice::CKT_ClearClockingRecord(int terminal, int, int)
{
    m_calls << QStringLiteral("CKT_ClearClockingRecord %1").arg(terminal);
    TerminalLink *l = link(terminal);
    const std::optional<QByteArray> reply = l ? l->request("CLEAR " + QByteArray::number(terminal)) : std::nullopt;
    // 1 for erased, 0 for refused, and also 0 when there is no link or no reply.
    return numberAt(reply, 0);
}

void FakeTerminalBioOffice::CKT_UnregisterSnoNet(std::int16_t terminal)
{
    m_calls << QStringLiteral("CKT_UnregisterSnoNet %1").arg(terminal);
    if (TerminalLink *l = link(terminal)) {
        l->request("UNREG " + QByteArray::number(terminal));
        l->close();
    }
    // The entry goes whether or not a link was found.
    m_links.erase(terminal);
}

FakeTerminalZk::FakeTerminalZk() = default;
FakeTerminalZk::~FakeTerminalZk() = default;

bool FakeTerminalZk::connectTo(quint16 port, const QByteArray &request)
{
    m_link = std::make_unique<TerminalLink>(m_timeoutMs);
    // Any failure, including a reply other than 1, leaves no link, so the later calls fail at
    // once.
    if (port == 0 || !m_link->open(port) || numberAt(m_link->request(request), 0) != 1) {
        m_link.reset();
        return false;
    }
    return true;
}

void FakeTerminalZk::ZkPreConnectSetting(int value)
{
    // Only recorded; no request is sent.
    m_calls << QStringLiteral("ZkPreConnectSetting %1").arg(value);
}

bool FakeTerminalZk::ZkConnectNet(const QString &address, int port)
{
    m_calls << QStringLiteral("ZkConnectNet %1 %2").arg(address).arg(port);
    // The range is checked before the quint16 cast, which would wrap: 70000 would become 4464.
    if (!isLoopbackText(address) || port <= 0 || port > 65535)
        return false; // nothing leaves this machine
    // Connects to the port given, whereas ZkConnectSerial looks its port up by COM port in
    // m_bySerial.
    return connectTo(quint16(port), "ZKNET " + address.trimmed().toLatin1() + ' ' + QByteArray::number(port));
}

bool FakeTerminalZk::ZkConnectSerial(int comPort, int terminal, int baudRate)
{
    m_calls << QStringLiteral("ZkConnectSerial %1 %2 %3").arg(comPort).arg(terminal).arg(baudRate);
    return connectTo(m_bySerial.value(comPort), "ZKSERIAL " + QByteArray::number(comPort) + ' '
                                                    + QByteArray::number(terminal) + ' ' + QByteArray::number(baudRate));
}

bool FakeTerminalZk::ZkPrepareRead(int terminal)
{
    m_calls << QStringLiteral("ZkPrepareRead %1").arg(terminal);
    return m_link && numberAt(m_link->request("PREPARE " + QByteArray::number(terminal)), 0) == 1;
}

devices::ZkControl::Read FakeTerminalZk::ZkNextRecord(int terminal, devices::ZkRecord *record)
{
    const std::optional<QByteArray> reply =
        m_link ? m_link->request("ZKNEXT " + QByteArray::number(terminal)) : std::nullopt;
    if (!reply)
        return Read::Failed;
    if (*reply == "END")
        return Read::End;
    if (!reply->startsWith("REC "))
        return Read::Failed;
    // mid(4) drops "REC "; the person and seven numbers make eight tab-separated fields.
    const QList<QByteArray> parts = reply->mid(4).split('\t');
    if (parts.size() != 8)
        return Read::Failed;
    record->person = QString::fromUtf8(QByteArray::fromPercentEncoding(parts[0]));
    int *values[7] = {&record->inOut, &record->year, &record->month, &record->day,
                      &record->hour, &record->minute, &record->second};
    // A field that isn't a number becomes 0.
    for (int i = 0; i < 7; ++i)
        *values[i] = parts[i + 1].toInt();
    return Read::Record;
}

bool FakeTerminalZk::ZkClearRecords(int terminal)
{
    m_calls << QStringLiteral("ZkClearRecords %1").arg(terminal);
    return m_link && numberAt(m_link->request("ZKCLEAR " + QByteArray::number(terminal)), 0) == 1;
}

void FakeTerminalZk::ZkFinish(int value)
{
    m_calls << QStringLiteral("ZkFinish %1").arg(value);
    if (m_link)
        m_link->request("FINISH " + QByteArray::number(value));
}

void FakeTerminalZk::ZkClose()
{
    m_calls << QStringLiteral("ZkClose");
    if (m_link) {
        // The fake answers CLOSE with OK and then drops its side; abort closes this one.
        m_link->request("CLOSE");
        m_link->close();
    }
    m_link.reset();
}

} // namespace vt::fake
