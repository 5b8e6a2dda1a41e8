#pragma once

// What the record-carrying commands share: a record built from a database
// row (or why it cannot be written) and the column readers and field writer
// the records are built with (the outcome of a command that may send
// nothing is in protocol/commandresult.h). A value that does not fit its fixed-width field fails the whole
// record: cut digits would make the panel store another card, PIN or ID
// than the database holds.

#include "protocol/commandresult.h"

#include <QByteArray>
#include <QDate>
#include <QSqlRecord>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace vt::protocol {

// A record built from a row: its text, or why the row cannot be written.
struct RecordBuild
{
    QByteArray text;
    QString reason; // empty when text is the record
    bool ok() const { return reason.isEmpty(); }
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

} // namespace vt::protocol
