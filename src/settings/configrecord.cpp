/*
 * Converts the station settings record to and from its fixed byte layout and converts times of day
 * to and from day fractions. Encoding writes fields in order through put, putDouble and putText,
 * and fails on the first text that cannot be stored. Decoding reads the same order through Reader,
 * which turns every field after the first short read into zero or empty. watchPanel and
 * setWatchPanel map panel n to array index n-1 and ignore n outside 1..kWatchSlots.
 */
#include "settings/configrecord.h"

#include "platform/text1254.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace vt {

qint32 ConfigRecord::watchPanel(int n) const
{
    return (n >= 1 && n <= kWatchSlots) ? WatchPanel[size_t(n - 1)] : 0;
}

void ConfigRecord::setWatchPanel(int n, qint32 value)
{
    if (n >= 1 && n <= kWatchSlots)
        WatchPanel[size_t(n - 1)] = value;
}

namespace {

template <typename T>
void put(QByteArray &out, T value)
{
    char buf[sizeof(T)];
    qToLittleEndian(value, buf);
    out.append(buf, sizeof(T));
}

void putDouble(QByteArray &out, double value)
{
    quint64 bits;
    // The double's raw bits are written as a little-endian 64-bit integer, which keeps the value
    // bit for bit.
    std::memcpy(&bits, &value, sizeof bits);
    put<quint64>(out, bits);
}

bool putText(QByteArray &out, const QString &text, const char *field, QString *error)
{
    const auto bytes = text1254::encode(text);
    if (!bytes) {
        if (error)
            *error = QStringLiteral("%1 has a character that Windows-1254 cannot hold").arg(QLatin1String(field));
        return false;
    }
    // The 16-bit count prefix cannot describe more bytes, so such text is refused rather than cut
    // short.
    if (bytes->size() > 0xFFFF) {
        if (error)
            *error = QStringLiteral("%1 is longer than 65535 bytes").arg(QLatin1String(field));
        return false;
    }
    put<quint16>(out, quint16(bytes->size()));
    out.append(*bytes);
    return true;
}

// Reads fields one after another; after the first field that does not fit,
// everything reads as zero, as the stations have always treated a short file.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    template <typename T>
    T get()
    {
        if (!take(sizeof(T)))
            return T{};
        return qFromLittleEndian<T>(m_bytes.constData() + m_pos - sizeof(T));
    }

    double getDouble()
    {
        const quint64 bits = get<quint64>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    QString getText()
    {
        const quint16 n = get<quint16>();
        // When the count is read but its bytes run past the end, the text is empty and everything
        // after it reads as zero.
        if (!take(n))
            return {};
        return text1254::decode(m_bytes.mid(m_pos - n, n));
    }

private:
    bool take(qsizetype n)
    {
        // Once one read falls short, m_ended keeps every later read failing, even a smaller one.
        // With 10 bytes, two qint32 fields are read (8 bytes), then the first panel needs bytes
        // 8..11, so it and every field after it read as zero.
        if (m_ended || m_pos + n > m_bytes.size()) {
            m_ended = true;
            return false;
        }
        m_pos += n;
        return true;
    }

    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
    bool m_ended = false;
};

} // namespace

std::optional<QByteArray> encodeConfigRecord(const ConfigRecord &r, QString *error)
{
    QByteArray out;
    // 292 is the fixed part: 8 for the two ints, 256 for 64 panels, 4 for two text counts, 6 for
    // three 16-bit values plus 2 for Reserved, and 16 for two doubles.
    out.reserve(292 + r.RemoteDbPath.size() + r.ServerName.size());
    put<qint32>(out, r.Configured);
    put<qint32>(out, r.StationMode);
    for (qint32 w : r.WatchPanel)
        put<qint32>(out, w);
    if (!putText(out, r.RemoteDbPath, "RemoteDbPath", error))
        return std::nullopt;
    put<qint16>(out, r.Language);
    put<quint16>(out, r.Reserved);
    put<qint16>(out, r.DailySendUsers);
    putDouble(out, r.DailySendUsersTime);
    put<qint16>(out, r.DailyReceiveLogs);
    putDouble(out, r.DailyReceiveLogsTime);
    if (!putText(out, r.ServerName, "ServerName", error))
        return std::nullopt;
    return out;
}

ConfigRecord decodeConfigRecord(const QByteArray &bytes)
{
    Reader in(bytes);
    ConfigRecord r;
    r.Configured = in.get<qint32>();
    r.StationMode = in.get<qint32>();
    for (qint32 &w : r.WatchPanel)
        w = in.get<qint32>();
    r.RemoteDbPath = in.getText();
    r.Language = in.get<qint16>();
    r.Reserved = in.get<quint16>();
    r.DailySendUsers = in.get<qint16>();
    r.DailySendUsersTime = in.getDouble();
    r.DailyReceiveLogs = in.get<qint16>();
    r.DailyReceiveLogsTime = in.getDouble();
    r.ServerName = in.getText();
    return r;
}

double timeOfDayToOle(const QTime &time)
{
    if (!time.isValid())
        return 0.0;
    const int secs = time.hour() * 3600 + time.minute() * 60 + time.second();
    // For example, 18:00:00 gives 64800 / 86400 = 0.75.
    return secs / 86400.0;
}

QTime oleToTimeOfDay(double oleDate)
{
    if (!std::isfinite(oleDate))
        return QTime(0, 0);
    // For dates before 1899-12-30 the fraction still counts forward from
    // midnight, so the time of day is the fraction of the absolute value.
    double whole;
    const double frac = std::modf(std::fabs(oleDate), &whole);
    // Taking the value modulo 86400 turns a fraction that rounds up to a full day into midnight.
    // For example, -1.25 gives a fraction of 0.25, which is 21600 seconds, or 06:00.
    const qint64 secs = qint64(std::llround(frac * 86400.0)) % 86400;
    return QTime(0, 0).addSecs(int(secs));
}

} // namespace vt
