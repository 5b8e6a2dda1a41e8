#pragma once

// One clocking record from another maker's terminal, as bytes and as what
// is stored of it. Pure: no database, no file.
//
// A record is stored as an approved staff passage through door 1 of the
// pseudo-panel "terminal number + 64", global zone 1.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace vt::devices {

inline constexpr int kClockingRecordBytes = 40;
inline constexpr int kTerminalPanelOffset = 64;

// 40 bytes, packed, little-endian.
struct ClockingRecord
{
    std::int32_t TerminalNo = 0;
    std::int32_t PersonNo = 0;
    std::int32_t InOutFlag = 0;
    std::int32_t Reserved1 = 0;
    std::int32_t Reserved2 = 0;
    // yyyy?MM?dd?hh:mm:ss? (the separators are not read)
    QByteArray TimeText = QByteArray(20, '\0');

    bool operator==(const ClockingRecord &) const = default;
};

// Record k of a batch starts at 40 * k; nothing when fewer than 40 bytes
// are there.
std::optional<ClockingRecord> parseClockingRecord(QByteArrayView bytes);
QByteArray encodeClockingRecord(const ClockingRecord &record);
// The text of a moment as the terminal writes it: "yyyy-MM-dd hh:mm:ss".
QByteArray clockingTimeText(const QDateTime &when);

// The moment of the digits; invalid when a digit is missing or they form
// no real date and time.
QDateTime clockingMoment(const QByteArray &timeText);

// One record ready to store.
struct TerminalRecord
{
    qint64 panel = 0;                  // terminal number + 64 (no 32-bit overflow)
    std::optional<qint64> userId;      // none: a person number that is no number
    int direction = 1;                 // 1 entry, 2 exit
    QDateTime when;                    // invalid: not stored

    bool hasValidMoment() const { return when.isValid(); }
    // The card look-up and the text line take 16-bit IDs.
    bool hasShortId() const { return userId && *userId >= -32768 && *userId <= 32767; }
};

TerminalRecord fromClockingRecord(const ClockingRecord &record);

// The outputs of one read of the second kind of terminal.
struct ZkRecord
{
    QString person;
    int inOut = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The date and time parts joined as zero-padded digits (four for the year,
// two for the others; a longer value keeps its first digits) and read back.
QDateTime zkMoment(const ZkRecord &record);
TerminalRecord fromZkRecord(int deviceId, const ZkRecord &record);

// The AccessDatas row of a record. card: none leaves [Kart ID] empty.
struct AccessRowValues
{
    qint64 panel = 0;
    int globalZone = 1;
    int door = 1;
    std::optional<qint64> userId;
    std::optional<qint64> card;
    QDateTime when;
    int passType = 0; // Gecis Tipi: 0 entry, 1 exit
    int code = 1;     // granted
    int userKind = 0; // staff
    int visitor = 0;
};
AccessRowValues rowOf(const TerminalRecord &record, std::optional<qint64> card);

// The AccessFile.txt line, CR LF included; none for a record without a
// 16-bit ID or a moment (or a terminal number beyond any panel number).
std::optional<QByteArray> accessLineOf(const TerminalRecord &record, qint64 card);

} // namespace vt::devices
