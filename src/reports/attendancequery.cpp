#include "reports/attendancequery.h"

#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "settings/configrecord.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::reports {

namespace {

const QString kPeopleHead = QStringLiteral(
    "SELECT Users.ID, Users.[Kart ID], Users.Adi, Users.Soyadi, "
    "Users.TCKimlik, Sirketler.Adi AS [Şirket], "
    "Departmanlar.Adi AS Departman, Users.Plaka, Bloklar.Adi AS Blok, Users.Daire, "
    "GroupsMaster.[Grup Adi] AS [Geçiş Grubu], Users.Tmp AS [Global Bolge Adi] "
    "FROM (((Users LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No]) "
    "LEFT JOIN GroupsMaster ON Users.[Grup No] = GroupsMaster.[Grup No]) "
    "LEFT JOIN Bloklar ON Users.[Blok No] = Bloklar.[Blok No]) "
    "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] ");

const QString kFirstLastHead = QStringLiteral(
    "SELECT AccessDatas.ID, AccessDatas.[Kart ID], Users.Adi, Users.Soyadi, "
    "Sirketler.Adi AS [Şirket], Departmanlar.Adi AS Departman, Bloklar.Adi AS Blok, "
    "GroupsMaster.[Grup Adi] AS Grup, "
    "MIN(AccessDatas.Tarih) AS [İlk Kayıt], MAX(AccessDatas.Tarih) AS [Son Kayıt] "
    // One chain of joins from the records: a nested join on the right of
    // the first one is read by SQLite as a sub-query it scans whole for
    // each record of the day.
    "FROM AccessDatas LEFT JOIN Users ON AccessDatas.ID = Users.ID "
    "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] "
    "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No] "
    "LEFT JOIN Bloklar ON Users.[Blok No] = Bloklar.[Blok No] "
    "LEFT JOIN GroupsMaster ON Users.[Grup No] = GroupsMaster.[Grup No] "
    "WHERE AccessDatas.[Kullanici Tipi] = 0 AND AccessDatas.Kod = 1 ");

std::optional<QVariant> keyOf(const std::optional<LookupChoice> &c)
{
    if (!c)
        return std::nullopt;
    return c->key;
}

bool applies(const std::optional<LookupChoice> &c)
{
    return c && c->key.isValid() && !c->key.isNull();
}

} // namespace

int lastDayCount(const QString &text)
{
    const double v = std::trunc(legacy::Val(text));
    // Far enough either way to cover any stored day; beyond that QDate
    // arithmetic would leave its range.
    constexpr double kLimit = 1'000'000;
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -kLimit, kLimit));
}

const QStringList &attendanceColumns(AttendanceReportType type)
{
    static const QStringList people{
        QStringLiteral("ID"),       QStringLiteral("Kart ID"),   QStringLiteral("Adi"),
        QStringLiteral("Soyadi"),   QStringLiteral("TCKimlik"),  QStringLiteral("Şirket"),
        QStringLiteral("Departman"), QStringLiteral("Plaka"),    QStringLiteral("Blok"),
        QStringLiteral("Daire"),    QStringLiteral("Geçiş Grubu"), QStringLiteral("Global Bolge Adi")};
    static const QStringList firstLast{
        QStringLiteral("ID"),      QStringLiteral("Kart ID"),   QStringLiteral("Adi"),
        QStringLiteral("Soyadi"),  QStringLiteral("Şirket"),    QStringLiteral("Departman"),
        QStringLiteral("Blok"),    QStringLiteral("Grup"),      QStringLiteral("İlk Kayıt"),
        QStringLiteral("Son Kayıt")};
    return type == AttendanceReportType::FirstInLastOut ? firstLast : people;
}

AttendanceStatement attendanceStatement(const AttendanceChoices &c, const ConfigRecord &config,
                                        const PanelTable &panels,
                                        const std::function<QString(const QString &)> &translate)
{
    AttendanceStatement out;
    const bool firstLast = c.type == AttendanceReportType::FirstInLastOut;
    ReportStatement &st = out.statement;
    st = ReportStatement(firstLast ? kFirstLastHead : kPeopleHead);
    if (!firstLast) {
        st.appendEach(QStringLiteral("WHERE Users.ID > 0 "), QString());
        st.keyRange(QStringLiteral("Users.ID"), QStringLiteral("WHERE %1 "));
    }

    st << keyClause(QStringLiteral("Users.[Grup No]"), QStringLiteral(":group"), keyOf(c.group))
       << keyClause(QStringLiteral("Users.[Sirket No]"), QStringLiteral(":company"), keyOf(c.company))
       << keyClause(QStringLiteral("Users.[Departman No]"), QStringLiteral(":department"), keyOf(c.department));
    if (firstLast) {
        for (const auto *f : {&c.group, &c.company, &c.department})
            if (applies(*f))
                out.filterText += (*f)->name + QStringLiteral(" - ");
    }

    // The records that count: a card holder's, of a panel's own result
    // code 1; the zone, the window and, for a day's list, the direction
    // follow below.
    const QString counted = QStringLiteral("FROM AccessDatas WHERE AccessDatas.[Kullanici Tipi] = 0 AND AccessDatas.Kod = 1 "
                                           "AND AccessDatas.[Kart ID] IS NOT NULL ");
    if (c.type == AttendanceReportType::Passive) {
        // A piece asks, for each of its card holders, whether his card has
        // one record in the look-back window: a seek of the card-and-moment
        // index that stops at the first ("+Kod": not the result-and-moment
        // index, which walks the whole window), where the window's records
        // (weeks of them) would be read again for every piece. Every card
        // holder a piece lists has a card number (wholeIf below), so NOT
        // EXISTS gives what NOT IN gives.
        st.appendEach(QStringLiteral(" AND Users.[Kart ID] NOT IN (SELECT AccessDatas.[Kart ID] ") + counted,
                      QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM AccessDatas "
                                     "WHERE AccessDatas.[Kart ID] = Users.[Kart ID] "
                                     "AND AccessDatas.[Kullanici Tipi] = 0 AND +AccessDatas.Kod = 1 "));
    } else if (!firstLast) {
        // A day's records are few beside the card holders: a piece reads
        // them off the result-and-moment index, as one read does, rather
        // than seek each of its card holders' cards.
        st.append((c.type == AttendanceReportType::Present ? QStringLiteral(" AND Users.[Kart ID] IN (SELECT AccessDatas.[Kart ID] ")
                                                           : QStringLiteral(" AND Users.[Kart ID] NOT IN (SELECT AccessDatas.[Kart ID] "))
                  + counted);
    }

    if (c.zone && c.zone->key.isValid() && !c.zone->key.isNull()) {
        out.filterText += c.zone->name + QStringLiteral(" - ");
        out.zoneName = c.zone->name;
        st << zoneClause(panels, config, c.zone->key.toInt());
    }

    const QString dayText = QLocale().toString(c.day, QLocale::ShortFormat);
    QDate startDay = c.day;
    out.filterText += dayText + QStringLiteral(" - ");
    if (c.type == AttendanceReportType::Passive) {
        out.filterText += c.lastDayText.trimmed() + QStringLiteral(" ") + translate(QStringLiteral("Gün"));
        startDay = c.day.addDays(-lastDayCount(c.lastDayText));
    }
    st << dateClause(DateWindow{QDateTime(startDay, QTime(0, 0, 1)), QDateTime(c.day, QTime(23, 59, 59))});

    switch (c.type) {
    case AttendanceReportType::Present:
    case AttendanceReportType::Absent:
        st.append(QStringLiteral(" AND AccessDatas.[Gecis Tipi] = 0 )"));
        break;
    case AttendanceReportType::Passive:
        st.append(QStringLiteral(" )"));
        break;
    case AttendanceReportType::FirstInLastOut:
        st.append(QStringLiteral(" GROUP BY AccessDatas.ID, AccessDatas.[Kart ID], Users.Adi, Users.Soyadi, "
                                 "Sirketler.Adi, Departmanlar.Adi, Bloklar.Adi, GroupsMaster.[Grup Adi] "
                                 "ORDER BY AccessDatas.ID"));
        break;
    }
    if (!firstLast) {
        // By card holder, whichever index SQLite walks; read in pieces of
        // card-holder numbers. A card holder without a card number is
        // listed as absent only when nobody came at all, which a piece
        // cannot tell: with one of them the list is read in one go.
        st.append(QStringLiteral(" ORDER BY Users.ID"));
        KeyRanges ranges;
        ranges.key = QStringLiteral("Users.ID");
        ranges.keysFrom = QStringLiteral("FROM Users");
        if (c.type != AttendanceReportType::Present)
            ranges.wholeIf = QStringLiteral("SELECT 1 FROM Users WHERE Users.ID > 0 AND Users.[Kart ID] IS NULL LIMIT 1");
        ranges.sizes = ReportPieces{1000, 100, 250, 4000};
        st.readByKeyRanges(ranges);
    }
    return out;
}

} // namespace vt::reports
