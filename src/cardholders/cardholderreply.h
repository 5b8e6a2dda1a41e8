#pragma once

// A card holder as a panel gives it back ("$UC" reply), and its write into
// Users.
//
// The reply is read from its own "$UC" on, whatever arrived ahead of it:
// "$UC", serial (4), panel (3), then the 42-character record: ID (5), card
// number (10), PIN (4), access mode (2), access group (4), group-calendar
// flag (1), temporary-group flag (1), group-calendar number (1), temporary
// group (4), its end time hhmm (4), its end date DDMMYY (6), "**".
//
// Card number: of its ten characters, those after the first blank when
// there is one, trimmed, read whole as a 64-bit number (ten digits pass the
// 32-bit limit). A card field that is no number makes the whole reply
// unusable for writing (the card holder is not written), never a stale or
// zero card. Every other field that does not convert (a PIN with a letter,
// a time 2575, a date 310225, a flag or calendar character that is no
// digit) leaves its column as it was; the rest is still written.

#include "database/database.h"

#include <QByteArrayView>
#include <QDate>
#include <QTime>
#include <memory>
#include <optional>

namespace vt::cardholders {

struct CardHolderReply
{
    std::optional<int> id;         // the ID the panel echoed
    std::optional<qint64> cardId;  // [Kart ID]; nullopt: the field is no number
    std::optional<int> pin;        // Sifre: the number the four digits spell
    std::optional<int> passMode;   // [Gecis Modu]
    std::optional<int> groupNo;    // [Grup No]
    std::optional<bool> calendarActive;  // [Grup Takvimi Aktif]: digit 1 / other digit
    std::optional<bool> tempGroupActive; // [Gecici Grup Aktif]
    std::optional<int> calendarNo;       // [Grup Takvimi No]: 1..8, any other digit 1
    std::optional<int> tempGroupNo;      // [Gecici Grup No]
    std::optional<QTime> tempGroupTime;  // [Gecici Grup Saat]: hh:mm:00
    std::optional<QDate> tempGroupDate;  // [Gecici Grup Tarih]: year 2000 + YY

    bool cardIsNumber() const { return cardId.has_value(); }
};

// The fields of the "$UC" reply in text; nullopt when the text holds no
// "$UC" followed by a whole record.
std::optional<CardHolderReply> parseCardHolderReply(QByteArrayView text);

// The card-number rule on the ten characters of the field.
std::optional<qint64> cardNumberOf(QByteArrayView field);

// Writes the panel's columns of card holders into Users, bound: the row
// that holds the ID is updated, or a row is added with only the ID and
// these columns when none does (never a second row for one ID). Only the
// fields that converted are written; the card must be a number.
//
// A range read writes thousands of card holders one after another: the
// writer prepares each statement once (per set of columns that converted)
// and runs it again with new values.
class CardHolderWriter
{
public:
    explicit CardHolderWriter(db::Database &db);
    ~CardHolderWriter();
    CardHolderWriter(const CardHolderWriter &) = delete;
    CardHolderWriter &operator=(const CardHolderWriter &) = delete;

    db::Status write(int id, const CardHolderReply &reply);

private:
    struct Statements;
    db::Database &m_db;
    std::unique_ptr<Statements> m_statements;
};

// One card holder, with statements of its own.
db::Status writeCardHolder(db::Database &db, int id, const CardHolderReply &reply);

} // namespace vt::cardholders
