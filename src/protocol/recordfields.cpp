/*
 * Turns the cells of a database row into typed values and writes fixed-width digit records. value
 * looks up a column by name, isBlank treats invalid, null and whitespace-only text alike, and
 * wholeNumber, timeOfDay and calendarDate give an empty optional for anything they cannot read.
 * FieldWriter appends zero-padded fields in call order, keeps only the first failure and still
 * appends width zeros on failure so later offsets stay put; finish releases the text only when
 * nothing failed and its length matches.
 */
#include "protocol/recordfields.h"

#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/commandresult.h"
#include "protocol/fieldformat.h"

#include <cmath>

namespace vt::protocol {

namespace rowfields {

QVariant value(const QSqlRecord &row, const QString &column)
{
    const int i = row.indexOf(column);
    // A missing column gives an invalid QVariant, which isBlank counts as blank.
    return i < 0 ? QVariant() : row.value(i);
}

bool isBlank(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return true;
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

std::optional<std::int64_t> wholeNumber(const QVariant &v)
{
    if (isBlank(v))
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
        // Integer types are taken as they are; doubles, strings and the rest go through IsNumeric
        // and rounding.
        return v.toLongLong();
    default:
        break;
    }
    if (!legacy::IsNumeric(v))
        return std::nullopt;
    // Half-even rounding: "2.5" gives 2 and "3.5" gives 4.
    const double d = legacy::RoundHalfEven(
        v.typeId() == QMetaType::QString ? legacy::Val(v.toString()) : v.toDouble());
    // Beyond this a double no longer holds every whole number; no field of
    // ours is anywhere near as wide.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<std::int64_t>(d);
}

std::optional<QTime> timeOfDay(const QVariant &v)
{
    if (isBlank(v))
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime().isValid() ? std::optional(v.toTime()) : std::nullopt;
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? std::optional(v.toDateTime().time()) : std::nullopt;
    case QMetaType::QDate:
        // A date alone counts as midnight of that day.
        return v.toDate().isValid() ? std::optional(QTime(0, 0)) : std::nullopt;
    case QMetaType::QString:
        break;
    default:
        return std::nullopt;
    }
    const QString s = v.toString().trimmed();
    // Tried in order: an ISO time such as "08:30:00", an ISO date-time, "yyyy-MM-dd HH:mm:ss", and
    // last a bare ISO date, which gives midnight.
    QTime t = QTime::fromString(s, Qt::ISODate);
    if (t.isValid())
        return t;
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt.time();
    if (QDate::fromString(s, Qt::ISODate).isValid())
        return QTime(0, 0);
    return std::nullopt;
}

std::optional<QDate> calendarDate(const QVariant &v)
{
    if (isBlank(v))
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? std::optional(v.toDate()) : std::nullopt;
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? std::optional(v.toDateTime().date()) : std::nullopt;
    case QMetaType::QString:
        break;
    default:
        return std::nullopt;
    }
    const QString s = v.toString().trimmed();
    const QDate d = QDate::fromString(s, Qt::ISODate);
    if (d.isValid())
        return d;
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt.date();
    return std::nullopt;
}

void FieldWriter::fail(const QString &reason)
{
    // Only the first reason is kept, so the reported error is the earliest field that failed.
    if (m_reason.isEmpty())
        m_reason = reason;
}

void FieldWriter::number(const QString &name, std::int64_t value, int width)
{
    if (!fitsDigits(value, width)) {
        fail(doesNotFit(name, value, width));
        m_text.append(QByteArray(width, '0')); // keeps the offsets of later fields
        return;
    }
    m_text.append(fmt::ZeroPadLongLong(value, width).toLatin1());
}

void FieldWriter::column(const QSqlRecord &row, const QString &column, int width, IfBlank ifBlank)
{
    const QVariant v = value(row, column);
    if (isBlank(v)) {
        if (ifBlank == IfBlank::Fail)
            fail(QStringLiteral("%1 is empty").arg(column));
        // Under any other IfBlank a blank cell becomes zeros without a failure.
        m_text.append(QByteArray(width, '0'));
        return;
    }
    const auto n = wholeNumber(v);
    if (!n) {
        fail(QStringLiteral("%1 \"%2\" is not a number").arg(column, v.toString()));
        m_text.append(QByteArray(width, '0'));
        return;
    }
    number(column, *n, width);
}

void FieldWriter::argument(const QString &name, std::int64_t value, int width)
{
    number(name, value, width);
}

RecordBuild FieldWriter::finish(int length) const
{
    RecordBuild out;
    out.reason = m_reason;
    // The length is checked only when no field failed, so a field's reason is never replaced by
    // the length message.
    if (out.reason.isEmpty() && m_text.size() != length)
        out.reason = QStringLiteral("record is %1 characters long, not %2").arg(m_text.size()).arg(length);
    // On any failure the text stays empty, so a partly built record is never handed out.
    if (out.reason.isEmpty())
        out.text = m_text;
    return out;
}

} // namespace rowfields

} // namespace vt::protocol
