#include "cardholders/cardholderreply.h"

#include "protocol/cardholdercommands.h"
#include "protocol/panelcommand.h"
#include "protocol/recordfields.h"

#include <QStringList>

namespace vt::cardholders {

namespace {

// Data positions (from 0) and widths within the 42-character record.
struct Field
{
    int at;
    int width;
};
constexpr Field kId{0, 5}, kCard{5, 10}, kPin{15, 4}, kPassMode{19, 2}, kGroup{21, 4}, kCalendarActive{25, 1},
    kTempActive{26, 1}, kCalendarNo{27, 1}, kTempGroup{28, 4}, kTempTime{32, 4}, kTempDate{36, 6};

QString text(QByteArrayView record, Field f)
{
    return QString::fromLatin1(record.sliced(f.at, f.width));
}

std::optional<qint64> number(const QString &digits)
{
    return protocol::rowfields::wholeNumber(QVariant(digits));
}

std::optional<int> smallNumber(QByteArrayView record, Field f)
{
    const auto n = number(text(record, f));
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

std::optional<int> digitOf(QByteArrayView record, Field f)
{
    const char c = record.at(f.at);
    if (c < '0' || c > '9')
        return std::nullopt;
    return c - '0';
}

std::optional<bool> flagOf(QByteArrayView record, Field f)
{
    const auto d = digitOf(record, f);
    return d ? std::optional<bool>(*d == 1) : std::nullopt;
}

std::optional<QTime> timeOf(QByteArrayView record)
{
    const QString t = text(record, kTempTime);
    const auto h = number(t.left(2));
    const auto m = number(t.mid(2, 2));
    if (!h || !m)
        return std::nullopt;
    const QTime time(int(*h), int(*m), 0);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

std::optional<QDate> dateOf(QByteArrayView record)
{
    const QString t = text(record, kTempDate);
    const auto d = number(t.left(2));
    const auto m = number(t.mid(2, 2));
    const auto y = number(t.mid(4, 2));
    if (!d || !m || !y || *y < 0 || *y > 99)
        return std::nullopt;
    const QDate date(2000 + int(*y), int(*m), int(*d));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace

std::optional<qint64> cardNumberOf(QByteArrayView field)
{
    QString f = QString::fromLatin1(field);
    const qsizetype blank = f.indexOf(u' ');
    if (blank >= 0)
        f = f.mid(blank + 1);
    f = f.trimmed();
    if (f.isEmpty())
        return std::nullopt;
    return number(f);
}

std::optional<CardHolderReply> parseCardHolderReply(QByteArrayView reply)
{
    const qsizetype at = protocol::findReply(reply, "UC");
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + protocol::kDataOffset;
    if (reply.size() < from + protocol::kUserRecordLength)
        return std::nullopt;
    const QByteArrayView record = reply.sliced(from, protocol::kUserRecordLength);

    CardHolderReply r;
    r.id = smallNumber(record, kId);
    r.cardId = cardNumberOf(record.sliced(kCard.at, kCard.width));
    r.pin = smallNumber(record, kPin);
    r.passMode = smallNumber(record, kPassMode);
    r.groupNo = smallNumber(record, kGroup);
    r.calendarActive = flagOf(record, kCalendarActive);
    r.tempGroupActive = flagOf(record, kTempActive);
    if (const auto d = digitOf(record, kCalendarNo))
        r.calendarNo = *d >= 1 && *d <= 8 ? *d : 1;
    r.tempGroupNo = smallNumber(record, kTempGroup);
    r.tempGroupTime = timeOf(record);
    r.tempGroupDate = dateOf(record);
    return r;
}

db::Status writeCardHolder(db::Database &db, int id, const CardHolderReply &r)
{
    if (!r.cardId)
        return db::Status::failure(QStringLiteral("the card number of card holder %1 is no number").arg(id));

    // Column names are fixed here; every value is bound.
    QStringList columns;
    db::Bindings values;
    auto set = [&](const char *column, const char *name, const QVariant &v) {
        columns << QString::fromLatin1(column);
        values.append({QString::fromLatin1(name), v});
    };
    set("[Kart ID]", ":card", QVariant(*r.cardId));
    if (r.pin)
        set("Sifre", ":pin", *r.pin);
    if (r.passMode)
        set("[Gecis Modu]", ":mode", *r.passMode);
    if (r.groupNo)
        set("[Grup No]", ":grp", *r.groupNo);
    if (r.calendarActive)
        set("[Grup Takvimi Aktif]", ":calon", db::yesNoValue(*r.calendarActive));
    if (r.tempGroupActive)
        set("[Gecici Grup Aktif]", ":tmpon", db::yesNoValue(*r.tempGroupActive));
    if (r.calendarNo)
        set("[Grup Takvimi No]", ":cal", *r.calendarNo);
    if (r.tempGroupNo)
        set("[Gecici Grup No]", ":tmp", *r.tempGroupNo);
    if (r.tempGroupTime)
        set("[Gecici Grup Saat]", ":time", db::timeValue(*r.tempGroupTime));
    if (r.tempGroupDate)
        set("[Gecici Grup Tarih]", ":date", db::dateValue(*r.tempGroupDate));
    values.append({QStringLiteral(":id"), id});

    auto held = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users WHERE ID = :id"),
                                {{QStringLiteral(":id"), id}});
    if (!held)
        return db::Status::failure(held.error());

    if (held->toLongLong() > 0) {
        QStringList assignments;
        for (qsizetype i = 0; i < columns.size(); ++i)
            assignments << columns.at(i) + QStringLiteral(" = ") + values.at(i).first;
        return db.exec(QStringLiteral("UPDATE Users SET %1 WHERE ID = :id").arg(assignments.join(QStringLiteral(", "))),
                       values);
    }
    QStringList names;
    for (qsizetype i = 0; i < columns.size(); ++i)
        names << values.at(i).first;
    return db.exec(QStringLiteral("INSERT INTO Users (ID, %1) VALUES (:id, %2)")
                       .arg(columns.join(QStringLiteral(", ")), names.join(QStringLiteral(", "))),
                   values);
}

} // namespace vt::cardholders
