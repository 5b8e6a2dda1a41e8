/*
 * Turns the text of a panel's "$UC" reply into a CardHolderReply and writes it into Users.
 * parseCardHolderReply finds the record, cuts it into fixed fields and converts each field on its
 * own, so a field that fails leaves only its own member empty. CardHolderWriter::write turns the
 * members that hold a value into a column mask. It then picks or prepares an UPDATE or INSERT for
 * that mask and binds the values in column order, with the ID last. The prepared statements live
 * in Statements as long as the writer does, so a writer reused across many card holders prepares
 * each distinct statement once.
 */
#include "cardholders/cardholderreply.h"

#include "protocol/cardholdercommands.h"
#include "protocol/panelcommand.h"
#include "protocol/recordfields.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <array>

namespace vt::cardholders {

namespace {

// Data positions (from 0) and widths within the 42-character record.
struct Field
{
    // Offset from the record's first character.
    int at;
    int width;
};
// The widths add up to the whole record: kTempDate ends at 36 + 6 = 42, so every slice stays
// inside a record cut to full length.
constexpr Field kId{0, 5}, kCard{5, 10}, kPin{15, 4}, kPassMode{19, 2}, kGroup{21, 4}, kCalendarActive{25, 1},
    kTempActive{26, 1}, kCalendarNo{27, 1}, kTempGroup{28, 4}, kTempTime{32, 4}, kTempDate{36, 6};

// A whole number by the runtime's rules; plain digits, what a panel sends,
// are read directly.
std::optional<qint64> number(QByteArrayView text)
{
    // Up to 18 digits always fit in a qint64, since 999999999999999999 is below 2^63, so the loop
    // cannot overflow; empty or longer text goes to the general rule.
    if (!text.isEmpty() && text.size() <= 18) {
        qint64 v = 0;
        bool digits = true;
        for (char c : text) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            // "0042" steps through 0, 0, 4, 42, so leading zeros cost nothing.
            v = v * 10 + (c - '0');
        }
        if (digits)
            return v;
    }
    // Any character that is not a digit, such as a blank or a sign, hands the whole text to
    // rowfields::wholeNumber, which decides whether it is a number.
    return protocol::rowfields::wholeNumber(QVariant(QString::fromLatin1(text)));
}

QByteArrayView field(QByteArrayView record, Field f)
{
    // Callers pass a record of full length, so the slice never runs past its end.
    return record.sliced(f.at, f.width);
}

std::optional<int> smallNumber(QByteArrayView record, Field f)
{
    const auto n = number(field(record, f));
    // Narrows to int; the fields read this way are at most five characters wide.
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

std::optional<int> digitOf(QByteArrayView record, Field f)
{
    // Only the first character of the field is read; every field read this way is one character
    // wide.
    const char c = record.at(f.at);
    if (c < '0' || c > '9')
        return std::nullopt;
    return c - '0';
}

std::optional<bool> flagOf(QByteArrayView record, Field f)
{
    const auto d = digitOf(record, f);
    // Digit 1 gives true and any other digit false; a non-digit gives nullopt, which leaves the
    // column unwritten.
    return d ? std::optional<bool>(*d == 1) : std::nullopt;
}

std::optional<QTime> timeOf(QByteArrayView record)
{
    // "0830" gives hour 8 and minute 30, so 08:30:00; "2575" asks for hour 25, which QTime
    // rejects, so the result is nullopt.
    const QByteArrayView t = field(record, kTempTime);
    const auto h = number(t.first(2));
    const auto m = number(t.sliced(2, 2));
    if (!h || !m)
        return std::nullopt;
    const QTime time(int(*h), int(*m), 0);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

std::optional<QDate> dateOf(QByteArrayView record)
{
    const QByteArrayView t = field(record, kTempDate);
    const auto d = number(t.first(2));
    const auto m = number(t.sliced(2, 2));
    const auto y = number(t.sliced(4, 2));
    if (!d || !m || !y || *y < 0 || *y > 99)
        return std::nullopt;
    // "150324" gives 15 March 2024; "310225" asks for 31 February 2025, which QDate marks invalid,
    // so the result is nullopt.
    const QDate date(2000 + int(*y), int(*m), int(*d));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// The panel's columns in a fixed order; the card number is always written.
enum Column { Card, Pin, PassMode, Group, CalendarActive, TempActive, CalendarNo, TempGroup, TempTime, TempDate,
              ColumnCount };
constexpr const char *kColumnNames[ColumnCount] = {
    "[Kart ID]",           "Sifre",             "[Gecis Modu]",     "[Grup No]",          "[Grup Takvimi Aktif]",
    "[Gecici Grup Aktif]", "[Grup Takvimi No]", "[Gecici Grup No]", "[Gecici Grup Saat]", "[Gecici Grup Tarih]",
};

// The values of the columns that converted, by column.
std::array<QVariant, ColumnCount> valuesOf(const CardHolderReply &r)
{
    // Columns left as invalid QVariants are the ones write leaves out of its statement.
    std::array<QVariant, ColumnCount> v;
    // Dereferenced without a check, so callers must make sure cardId holds a value, as write does
    // before calling.
    v[Card] = QVariant(*r.cardId);
    if (r.pin)
        v[Pin] = *r.pin;
    if (r.passMode)
        v[PassMode] = *r.passMode;
    if (r.groupNo)
        v[Group] = *r.groupNo;
    if (r.calendarActive)
        v[CalendarActive] = db::yesNoValue(*r.calendarActive);
    if (r.tempGroupActive)
        v[TempActive] = db::yesNoValue(*r.tempGroupActive);
    if (r.calendarNo)
        v[CalendarNo] = *r.calendarNo;
    if (r.tempGroupNo)
        v[TempGroup] = *r.tempGroupNo;
    if (r.tempGroupTime)
        v[TempTime] = db::timeValue(*r.tempGroupTime);
    if (r.tempGroupDate)
        v[TempDate] = db::dateValue(*r.tempGroupDate);
    return v;
}

} // namespace

std::optional<qint64> cardNumberOf(QByteArrayView text)
{
    // "AB 1234567" keeps "1234567"; with no blank the whole field is read.
    qsizetype blank = text.indexOf(' ');
    if (blank >= 0)
        text = text.sliced(blank + 1);
    text = text.trimmed();
    // A blank as the last character, or a field of blanks only, leaves nothing and gives nullopt
    // rather than zero.
    if (text.isEmpty())
        return std::nullopt;
    return number(text);
}

std::optional<CardHolderReply> parseCardHolderReply(QByteArrayView reply)
{
    // Anything ahead of "UC" is skipped; the record starts kDataOffset characters after the
    // position found.
    const qsizetype at = protocol::findReply(reply, "UC");
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + protocol::kDataOffset;
    // A reply cut short before the end of the record is refused whole rather than parsed in part.
    if (reply.size() < from + protocol::kUserRecordLength)
        return std::nullopt;
    const QByteArrayView record = reply.sliced(from, protocol::kUserRecordLength);

    CardHolderReply r;
    r.id = smallNumber(record, kId);
    r.cardId = cardNumberOf(field(record, kCard));
    r.pin = smallNumber(record, kPin);
    r.passMode = smallNumber(record, kPassMode);
    r.groupNo = smallNumber(record, kGroup);
    r.calendarActive = flagOf(record, kCalendarActive);
    r.tempGroupActive = flagOf(record, kTempActive);
    // Digits 1 to 8 are kept; 0 and 9 become 1; a non-digit leaves calendarNo empty.
    if (const auto d = digitOf(record, kCalendarNo))
        r.calendarNo = *d >= 1 && *d <= 8 ? *d : 1;
    r.tempGroupNo = smallNumber(record, kTempGroup);
    r.tempGroupTime = timeOf(record);
    r.tempGroupDate = dateOf(record);
    return r;
}

// Statements by the set of columns they write (bit k: column k), prepared
// when first needed. Column names are fixed here; every value is bound.
struct CardHolderWriter::Statements
{
    // The ID lookup, prepared once per writer; it stays empty until the first write, or after its
    // prepare has failed.
    std::optional<QSqlQuery> held;
    // Keyed by the column mask, for example 3 for card and PIN only; UPDATE and INSERT use
    // separate maps because their SQL differs for the same mask.
    QHash<unsigned, QSqlQuery> updates;
    QHash<unsigned, QSqlQuery> inserts;
};

CardHolderWriter::CardHolderWriter(db::Database &db) : m_db(db), m_statements(std::make_unique<Statements>()) {}

CardHolderWriter::~CardHolderWriter() = default;

db::Status CardHolderWriter::write(int id, const CardHolderReply &reply)
{
    // A card that is no number refuses the whole card holder, and nothing in Users is touched.
    if (!reply.cardId)
        return db::Status::failure(QStringLiteral("the card number of card holder %1 is no number").arg(id));
    const std::array<QVariant, ColumnCount> values = valuesOf(reply);
    unsigned mask = 0;
    QStringList columns;
    for (int c = 0; c < ColumnCount; ++c)
        if (values[size_t(c)].isValid()) {
            // Bit c follows the Column enum, so bit 0, the card, is always set. Card and PIN alone
            // give mask 0b11 = 3 and the columns "[Kart ID]" and "Sifre".
            mask |= 1u << c;
            columns << QString::fromLatin1(kColumnNames[c]);
        }

    auto prepared = [this](std::optional<QSqlQuery> &slot, const QString &sql) -> QSqlQuery * {
        // A failed prepare leaves the slot empty, so the next write tries again.
        if (!slot) {
            auto q = m_db.prepare(db::Statement{sql, {}});
            if (!q)
                return nullptr;
            slot = std::move(q.value());
        }
        return &*slot;
    };
    auto failed = [](const QSqlQuery &q) { return db::Status::failure(q.lastError().text()); };

    QSqlQuery *held = prepared(m_statements->held, QStringLiteral("SELECT COUNT(*) FROM Users WHERE ID = ?"));
    if (!held)
        return db::Status::failure(QStringLiteral("cannot prepare the card-holder lookup"));
    // The ID comes from the caller, not from reply.id.
    held->bindValue(0, id);
    if (!held->exec() || !held->next())
        return failed(*held);
    // Only whether any row holds the ID matters: that alone chooses between update and insert.
    const bool exists = held->value(0).toLongLong() > 0;
    // Releases the lookup's result so the same prepared query can run again on the next write.
    held->finish();

    QHash<unsigned, QSqlQuery> &cache = exists ? m_statements->updates : m_statements->inserts;
    if (!cache.contains(mask)) {
        QString sql;
        if (exists) {
            // Mask 3 gives "UPDATE Users SET [Kart ID] = ?, Sifre = ? WHERE ID = ?".
            sql = QStringLiteral("UPDATE Users SET %1 = ? WHERE ID = ?").arg(columns.join(QStringLiteral(" = ?, ")));
        } else {
            // There is one mark per column plus one for ID, so mask 3 gives "INSERT INTO Users
            // ([Kart ID], Sifre, ID) VALUES (?, ?, ?)".
            QStringList marks(columns.size() + 1, QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO Users (%1, ID) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        auto q = m_db.prepare(db::Statement{sql, {}});
        if (!q)
            return db::Status::failure(q.error());
        cache.insert(mask, std::move(q.value()));
    }
    QSqlQuery &q = cache[mask];
    // Values are bound by position in Column order, the order the SQL was built in. The ID takes
    // the last place, which both statement shapes keep for it.
    int at = 0;
    for (const QVariant &v : values)
        if (v.isValid())
            q.bindValue(at++, v);
    q.bindValue(at, id);
    if (!q.exec())
        return failed(q);
    return db::Status::success();
}

db::Status writeCardHolder(db::Database &db, int id, const CardHolderReply &reply)
{
    // A writer of its own, so its statements are prepared for this one call and dropped with it.
    return CardHolderWriter(db).write(id, reply);
}

} // namespace vt::cardholders
