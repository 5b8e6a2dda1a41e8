#pragma once

// The station's settings record and its on-disk form in Config.cfg. The
// layout is fixed by the stations already in the field: little-endian
// numbers, no padding, texts as a 16-bit byte count followed by
// Windows-1254 bytes, times as OLE dates (days since 1899-12-30).

#include <QByteArray>
#include <QString>
#include <QTime>
#include <QtGlobal>
#include <array>
#include <optional>

namespace vt {

// StationMode: only 1 is a server; every other value behaves as a client.
enum class StationRole : qint32 { Client = 0, Server = 1 };

struct ConfigRecord
{
    static constexpr qint32 kConfiguredMarker = 255;
    static constexpr int kWatchSlots = 64;

    qint32 Configured = 0;
    qint32 StationMode = 0;
    std::array<qint32, kWatchSlots> WatchPanel{}; // panel 1 at index 0
    QString RemoteDbPath;
    qint16 Language = 0;
    quint16 Reserved = 0;                  // nobody uses it, but it must survive a save
    qint16 DailySendUsers = 0;
    double DailySendUsersTime = 0.0;       // OLE date, time-of-day fraction only
    qint16 DailyReceiveLogs = 0;
    double DailyReceiveLogsTime = 0.0;
    QString ServerName;

    bool isConfigured() const { return Configured == kConfiguredMarker; }
    bool isServer() const { return StationMode == qint32(StationRole::Server); }

    // Panel slot n (1..64); other n read 0 and are not written.
    qint32 watchPanel(int n) const;
    void setWatchPanel(int n, qint32 value);
    bool watches(int n) const { return watchPanel(n) == 1; }

    friend bool operator==(const ConfigRecord &, const ConfigRecord &) = default;
};

// The record's bytes; nullopt (and *error set) when a text has a character
// Windows-1254 cannot hold or is longer than 65535 bytes. Writing '?' in
// its place would store a path that no longer names the file.
std::optional<QByteArray> encodeConfigRecord(const ConfigRecord &record, QString *error = nullptr);

// Reads a record from the start of bytes. Where the bytes end before a
// field, that field and all later ones read as zero and the texts as empty;
// bytes after the record are ignored.
ConfigRecord decodeConfigRecord(const QByteArray &bytes);

// The longest record the format can hold: the fixed fields and two texts of
// 65535 bytes each. Nothing after it is ever read.
inline constexpr qint64 kMaxConfigRecordBytes = 292 + 2 * 65535;

// Time of day <-> OLE date fraction (08:30:00 <-> 0.3541666...), to the second.
double timeOfDayToOle(const QTime &time);
QTime oleToTimeOfDay(double oleDate);

} // namespace vt
