#pragma once

// Card holders on a panel: the 42-character UserRecord that "%NC" carries
// and "%UC" returns, and the five card-holder commands.
//
// A row whose value does not fit its fixed-width field is never sent: the
// field would keep only its first digits and the panel would store another
// card number, PIN or ID than the database holds. Such a record fails with a
// reason and no frame goes out. The same rule holds for the time-group and
// access-group records, which share the types and column readers below.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace vt::protocol {

class CommandChannel;
struct CommandSpec;
struct Reply;

// A record built from a row: its text, or why the row cannot be written.
struct RecordBuild
{
    QByteArray text;
    QString reason; // empty when text is the record
    bool ok() const { return reason.isEmpty(); }
};

// The result of a command that carries a record or an argument that must
// fit its field. value is the documented result (1 accepted, -1 another
// reply, 0 no reply). When nothing could be sent (the record does not fit,
// or another exchange holds the channel) reason says why; a record that
// does not fit gives -1, so callers that test for 1 see a failed record.
struct CommandOutcome
{
    int value = 0;
    QString reason;
    bool accepted() const { return value == 1; }
    bool sent() const { return reason.isEmpty(); }
};

// What a read of one card holder gives: the whole reply, "ERROR",
// "INVALID" or "TIMEOUT"; reason says why when nothing was sent.
struct ReadOutcome
{
    QString text;
    QString reason;
};

// Reading stored columns the way the command records need them.
namespace rowfields {

// The column's value; a missing column reads as Null.
QVariant value(const QSqlRecord &row, const QString &column);
// Null, a missing column or a text of blanks only.
bool isBlank(const QVariant &v);
// A whole number (fractions rounded half to even); nullopt for blank
// values and for anything that is no number.
std::optional<std::int64_t> wholeNumber(const QVariant &v);
// A time of day from a time, a date-time or their ISO texts.
std::optional<QTime> timeOfDay(const QVariant &v);
// A calendar date from a date, a date-time or their ISO texts.
std::optional<QDate> calendarDate(const QVariant &v);

// Builds a record field by field. A value that cannot be written fails the
// whole record; the first reason is kept.
class FieldWriter
{
public:
    enum class IfBlank { Fail, Zero };

    // The column's whole number, zero-padded to width digits. It must lie in
    // 0 .. 10^width - 1.
    void column(const QSqlRecord &row, const QString &column, int width, IfBlank ifBlank);
    // A value the caller passes, with the same rule.
    void argument(const QString &name, std::int64_t value, int width);
    void append(QStringView text) { m_text.append(text.toLatin1()); }
    void append(const char *text) { m_text.append(text); }
    void fail(const QString &reason);

    bool ok() const { return m_reason.isEmpty(); }
    // The record, checked against its fixed length.
    RecordBuild finish(int length) const;

private:
    void number(const QString &name, std::int64_t value, int width);

    QByteArray m_text;
    QString m_reason;
};

} // namespace rowfields

// The value of a confirming exchange with the reason when nothing was sent.
CommandOutcome outcomeOf(const CommandSpec &spec, const Reply &reply);

// The record for the row (columns of Users, read by name). A Null
// `Gecici Grup Saat` / `Gecici Grup Tarih` takes the time / date of now.
RecordBuild UserRecord(const QSqlRecord &row, const QDateTime &now);

inline constexpr int kUserRecordLength = 42;
inline constexpr int kMaxUserCount = 20000;

// The commands. Each assumes an open command channel; the frame's serial is
// that of the table's current panel, panelNo goes into the header.

// "%NC", sent up to three times to a silent panel: 1 / -1 / 0.
CommandOutcome SendUserRecord(CommandChannel &channel, int panelNo, const QSqlRecord &row);
// "%UC": the whole reply when it holds card holder id, else "ERROR",
// "INVALID" (an empty slot) or "TIMEOUT".
ReadOutcome ReadUserRecord(CommandChannel &channel, int panelNo, int id);
// "%DC": 1 / -1 / 0.
CommandOutcome DeleteUserRecord(CommandChannel &channel, int panelNo, int id);
// "%EC": 1 when the reply holds "EC" anywhere, -1 another reply, 0 none.
int EraseAllUsers(CommandChannel &channel, int panelNo);
// "%MU": 1 accepted, -1 otherwise. A count above 20000 is sent as 20000,
// one below 1 as 2000, as the panels have always been told.
int SendUserCount(CommandChannel &channel, int panelNo, int count);

// The count "%MU" carries for a requested count.
int clampedUserCount(int count);

} // namespace vt::protocol
