/*
 * Builds the SQL behind the start-up views without touching the database: each function returns a
 * db::Statement that pairs query text with its named bindings, and plain() covers those that need
 * none. selectList expands a column list into table-qualified, explicitly named selections for
 * timeGroups and cardHolderEditor, and byId gives both card-holder views the same ID order.
 * lastAccessRecords shapes its inner query by station mode; for a CLIENT it takes its panel
 * numbers from clientPanelFilter, so only checked integers are formatted into the text. Running
 * the statements is left to the caller.
 */
#include "database/views.h"

#include <set>

namespace vt::schema::views {

namespace {

// "Table.[Column] AS [Column]" for each name: the result column keeps the
// table's column name however the engine would have named it.
QString selectList(const QString &alias, const QStringList &columns)
{
    QStringList parts;
    parts.reserve(columns.size());
    for (const QString &c : columns)
        parts << QStringLiteral("%1.[%2] AS [%2]").arg(alias, c);
    return parts.join(QStringLiteral(", "));
}

db::Statement plain(const char *sql)
{
    // fromUtf8 keeps non-ASCII result names such as "Personel Adı" in visitors() intact; the empty
    // list means nothing is bound.
    return {QString::fromUtf8(sql), {}};
}

} // namespace

// SELECT * yields the columns in the table's own order, so a column added to an older file comes
// after those the table was created with.
db::Statement programOptions() { return plain("SELECT * FROM ProgInit"); }
db::Statement departments() { return plain("SELECT * FROM Departmanlar ORDER BY [Departman No]"); }
db::Statement companies() { return plain("SELECT * FROM Sirketler ORDER BY [Sirket No]"); }
db::Statement blocks() { return plain("SELECT * FROM Bloklar ORDER BY [Blok No]"); }

db::Statement panelSettings() { return plain("SELECT * FROM PanelSettings ORDER BY [Sira No]"); }
db::Statement cameraTypes() { return plain("SELECT * FROM CameraTypes ORDER BY [Kamera Tipi]"); }
db::Statement cameras() { return plain("SELECT * FROM Cameras"); }
db::Statement globalZones() { return plain("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]"); }
db::Statement timeZoneIds() { return plain("SELECT * FROM TimeZoneIDs ORDER BY [Gecis Sinirlama Tipi]"); }

// 73 names in all: 7 fixed, 7 weekdays, Gun1..Gun31, 3 numbered start hours, 4 extra-hour fields,
// Saat 1..6, Ek Saat 2, then a start and an end column for each weekday.
QStringList timeGroupColumns()
{
    QStringList c{QStringLiteral("Zaman Grup No"), QStringLiteral("Zaman Grup Adi"),
                  QStringLiteral("Gecis Sinirlama Tipi"), QStringLiteral("Baslangic Tarihi"),
                  QStringLiteral("Bitis Tarihi"), QStringLiteral("Baslangic Saati"), QStringLiteral("Bitis Saati")};
    const QStringList days{QStringLiteral("Pazartesi"), QStringLiteral("Sali"), QStringLiteral("Carsamba"),
                           QStringLiteral("Persembe"), QStringLiteral("Cuma"), QStringLiteral("Cumartesi"),
                           QStringLiteral("Pazar")};
    c << days;
    for (int n = 1; n <= 31; ++n)
        c << QStringLiteral("Gun%1").arg(n);
    for (int n = 1; n <= 3; ++n)
        c << QStringLiteral("Baslangic Saati %1").arg(n);
    c << QStringLiteral("Ek Saat") << QStringLiteral("Ilave Saat Kontrolu") << QStringLiteral("Ilave Baslangic Saati")
      << QStringLiteral("Ilave Bitis Saati");
    for (int n = 1; n <= 6; ++n)
        c << QStringLiteral("Saat %1").arg(n);
    c << QStringLiteral("Ek Saat 2");
    // Each day is followed by its own pair, in the days order: "Pazartesi Baslangic Saati",
    // "Pazartesi Bitis Saati", then Sali's pair, and so on.
    for (const QString &day : days)
        c << day + QStringLiteral(" Baslangic Saati") << day + QStringLiteral(" Bitis Saati");
    return c;
}

db::Statement timeGroups()
{
    // [Kayit No] and [Adi] come from TimeZoneIDs, not from TimeGroups, because timeGroupColumns
    // names neither. The outer join keeps a time group whose restriction type has no TimeZoneIDs
    // row; those two columns are then null.
    return {QStringLiteral("SELECT %1, TimeZoneIDs.[Kayit No] AS [Kayit No], TimeZoneIDs.[Adi] AS [Adi] "
                           "FROM TimeGroups TG LEFT OUTER JOIN TimeZoneIDs "
                           "ON TG.[Gecis Sinirlama Tipi] = TimeZoneIDs.[Gecis Sinirlama Tipi] "
                           "ORDER BY TG.[Zaman Grup No]")
                .arg(selectList(QStringLiteral("TG"), timeGroupColumns())),
            {}};
}

db::Statement accessGroups() { return plain("SELECT * FROM GroupsMaster GM ORDER BY GM.[Grup No]"); }

db::Statement doorRights(int grupNo)
{
    // grupNo is bound rather than formatted into the text. The LEFT JOIN keeps a right whose slot
    // has no PanelSettings row, with null panel and door names. Rows outside slots 1..64, or with
    // a zero or negative serial number, are left out.
    return {QStringLiteral(
                "SELECT GD.[Kayit No] AS [Kayit No], GD.[Grup No] AS [Grup No], GD.[Grup Adi] AS [Grup Adi], "
                "GD.[Seri No] AS [Seri No], GD.[Panel No] AS [Panel No], PS.[Panel Adi] AS [Panel Adi], "
                "GD.[Kapi1] AS [Kapi1], PS.[Kapi1 Adi] AS [Kapi1 Adi], GD.[Kapi2] AS [Kapi2], PS.[Kapi2 Adi] AS [Kapi2 Adi], "
                "GD.[Kapi3] AS [Kapi3], PS.[Kapi3 Adi] AS [Kapi3 Adi], GD.[Kapi4] AS [Kapi4], PS.[Kapi4 Adi] AS [Kapi4 Adi], "
                "GD.[Kapi1 Global Bolge No] AS [Kapi1 Global Bolge No], GD.[Kapi2 Global Bolge No] AS [Kapi2 Global Bolge No], "
                "GD.[Kapi3 Global Bolge No] AS [Kapi3 Global Bolge No], GD.[Kapi4 Global Bolge No] AS [Kapi4 Global Bolge No], "
                "GD.[Kapi1 Zaman Grup No] AS [Kapi1 Zaman Grup No], GD.[Kapi2 Zaman Grup No] AS [Kapi2 Zaman Grup No], "
                "GD.[Kapi3 Zaman Grup No] AS [Kapi3 Zaman Grup No], GD.[Kapi4 Zaman Grup No] AS [Kapi4 Zaman Grup No] "
                "FROM GroupsDetail GD LEFT JOIN PanelSettings PS ON GD.[Panel No] = PS.[Sira No] "
                "WHERE GD.[Grup No] = :grupNo AND GD.[Seri No] > 0 AND GD.[Panel No] > 0 AND GD.[Panel No] <= 64 "
                "ORDER BY GD.[Panel No]"),
            {{QStringLiteral(":grupNo"), grupNo}}};
}

db::Statement groupCalendars()
{
    // GroupsMaster is joined three times under separate aliases, so each of the three group
    // numbers gets its own name; a number with no matching group yields a null name rather than
    // dropping the calendar.
    return plain(
        "SELECT TimeZoneCalendar.[Grup Takvimi No] AS [Grup Takvimi No], "
        "TimeZoneCalendar.[Grup Takvimi Adi] AS [Grup Takvimi Adi], "
        "TimeZoneCalendar.[Grup No 1] AS [Grup No 1], GroupsMaster.[Grup Adi] AS [Grup 1], "
        "TimeZoneCalendar.[Saat 1] AS [Saat 1], "
        "TimeZoneCalendar.[Grup No 2] AS [Grup No 2], GroupsMaster_1.[Grup Adi] AS [Grup 2], "
        "TimeZoneCalendar.[Saat 2] AS [Saat 2], "
        "TimeZoneCalendar.[Grup No 3] AS [Grup No 3], GroupsMaster_2.[Grup Adi] AS [Grup 3] "
        "FROM TimeZoneCalendar "
        "LEFT JOIN GroupsMaster ON TimeZoneCalendar.[Grup No 1] = GroupsMaster.[Grup No] "
        "LEFT JOIN GroupsMaster AS GroupsMaster_1 ON TimeZoneCalendar.[Grup No 2] = GroupsMaster_1.[Grup No] "
        "LEFT JOIN GroupsMaster AS GroupsMaster_2 ON TimeZoneCalendar.[Grup No 3] = GroupsMaster_2.[Grup No] "
        "WHERE TimeZoneCalendar.[Grup Takvimi No] < 9 "
        "ORDER BY TimeZoneCalendar.[Grup Takvimi No]");
}

db::Statement userTypes() { return plain("SELECT * FROM UserTypes ORDER BY [Kullanici Tipi]"); }
db::Statement accessModes() { return plain("SELECT * FROM AccessModes"); }

namespace {

// Both card-holder views take their ORDER BY from here, so the editor and the list return users in
// the same sequence for the same flag.
QString byId(bool descending)
{
    return descending ? QStringLiteral("ORDER BY Users.[ID] DESC") : QStringLiteral("ORDER BY Users.[ID] ASC");
}

} // namespace

db::Statement cardHolderEditor(bool descending)
{
    const QStringList columns{
        QStringLiteral("Kayit No"), QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adi"),
        QStringLiteral("Soyadi"), QStringLiteral("Kullanici Tipi"), QStringLiteral("Sifre"), QStringLiteral("Gecis Modu"),
        QStringLiteral("Grup No"), QStringLiteral("Sirket No"), QStringLiteral("Departman No"), QStringLiteral("Blok No"),
        QStringLiteral("Daire"), QStringLiteral("Resim"), QStringLiteral("Plaka"), QStringLiteral("TCKimlik"),
        QStringLiteral("Adres"), QStringLiteral("Grup Takvimi Aktif"), QStringLiteral("Grup Takvimi No"),
        QStringLiteral("Gecici Grup Aktif"), QStringLiteral("Gecici Grup No"), QStringLiteral("Gecici Grup Tarih"),
        QStringLiteral("Gecici Grup Saat")};
    // Only Users columns, with no joins, so each editor column maps directly onto the table column
    // of the same name.
    return {QStringLiteral("SELECT %1 FROM Users %2").arg(selectList(QStringLiteral("Users"), columns), byId(descending)),
            {}};
}

db::Statement cardHolderList(bool descending)
{
    // The LEFT JOINs keep a user whose company, department, block or group number has no matching
    // row; that name column is then null. The text ends in a space so that byId's clause does not
    // run into the last join.
    return {QStringLiteral(
        "SELECT Users.[Kayit No] AS [Kayit No], Users.[ID] AS [ID], Users.[Kart ID] AS [Kart ID], "
        "Users.[Adi] AS [Adi], Users.[Soyadi] AS [Soyadi], Sirketler.[Adi] AS [Sirket], "
        "Departmanlar.[Adi] AS [Departman], Bloklar.[Adi] AS [Blok], Users.[Daire] AS [Daire], "
        "Users.[Plaka] AS [Plaka], Users.[Kullanici Tipi] AS [Kullanici Tipi], Users.[Sifre] AS [Sifre], "
        "Users.[Gecis Modu] AS [Gecis Modu], Users.[Grup No] AS [Grup No], "
        "Users.[Grup Takvimi Aktif] AS [Grup Takvimi Aktif], Users.[Grup Takvimi No] AS [Grup Takvimi No], "
        "Users.[Gecici Grup Aktif] AS [Gecici Grup Aktif], Users.[Gecici Grup No] AS [Gecici Grup No], "
        "Users.[Gecici Grup Tarih] AS [Gecici Grup Tarih], Users.[Gecici Grup Saat] AS [Gecici Grup Saat], "
        "GroupsMaster.[Grup Adi] AS [Grup Adi], Users.[Resim] AS [Resim] "
        "FROM Users "
        "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] "
        "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No] "
        "LEFT JOIN Bloklar ON Users.[Blok No] = Bloklar.[Blok No] "
        "LEFT JOIN GroupsMaster ON GroupsMaster.[Grup No] = Users.[Grup No] ")
                + byId(descending),
            {}};
}

db::Statement visitors()
{
    // The staff member is matched on Visitors.[ID], not on [User ID]; a visit with no matching
    // user still appears, with null staff names.
    return plain(
        "SELECT Visitors.[Kayit No] AS [Kayit No], Visitors.[User ID] AS [User ID], Visitors.[Kart ID] AS [Kart ID], "
        "Visitors.[Adi] AS [Adi], Visitors.[Soyadi] AS [Soyadi], Visitors.[TCKimlik] AS [TCKimlik], "
        "Visitors.[Plaka] AS [Plaka], Visitors.[Tarih] AS [Tarih], Visitors.[Saat] AS [Saat], "
        "Visitors.[Ziyaret Sebebi] AS [Ziyaret Sebebi], Visitors.[Grup No] AS [Grup No], "
        "Visitors.[Resim] AS [Resim], Visitors.[ID] AS [ID], "
        "Users.[Adi] AS [Personel Adı], Users.[Soyadi] AS [Personel Soyadı] "
        "FROM Visitors LEFT OUTER JOIN Users ON Visitors.[ID] = Users.[ID] "
        "ORDER BY Visitors.[Kayit No] DESC");
}

QList<int> clientPanelFilter(const QList<int> &watchedPanels)
{
    // The set drops duplicates and sorts ascending. Example: {5, 3, 5, 70, 0} keeps {3, 5}, so the
    // result is {200, 3, 5}.
    std::set<int> panels;
    for (int p : watchedPanels)
        if (p >= 1 && p <= 64)
            panels.insert(p);
    // 200 always comes first, so even an empty watch list yields one subquery and the UNION ALL
    // text is never empty.
    QList<int> out{200};
    for (int p : panels)
        out << p;
    return out;
}

db::Statement lastAccessRecords(StationMode mode, const QList<int> &watchedPanels)
{
    // The newest 100 records are picked from AccessDatas alone and only then
    // joined to their names, so the view stays fast however many records the
    // table holds. A SERVER reads them straight off the Tarih index. A CLIENT
    // takes each watched panel's newest 100 off the panel index and keeps the
    // newest 100 of those: the same rows as one filtered pass, without
    // sorting every record of the watched panels.
    const QString order = QStringLiteral("ORDER BY [Tarih] DESC, [Kayit No] DESC LIMIT 100");
    // Holds the query that picks the newest rows; it is wrapped as a subquery named AccessDatas in
    // the outer statement.
    QString newest;
    if (mode == StationMode::Server) {
        newest = QStringLiteral("SELECT * FROM AccessDatas ") + order;
    } else {
        // Only panel numbers 1..64 go into the text, each once, ascending.
        QStringList parts;
        // Each arm wraps its ORDER BY and LIMIT in a subquery, because SQLite does not accept them
        // directly on a member of a compound SELECT. The panel number is an int from
        // clientPanelFilter, so only digits enter the text.
        for (int p : clientPanelFilter(watchedPanels))
            parts << QStringLiteral("SELECT * FROM (SELECT * FROM AccessDatas WHERE [Panel ID] = %1 %2)").arg(p).arg(order);
        // Example: watched panels {3, 5} give three arms (200, 3 and 5) of up to 100 rows each;
        // the outer order and LIMIT keep the newest 100 of those 300 at most.
        newest = QStringLiteral("SELECT * FROM (%1) ").arg(parts.join(QStringLiteral(" UNION ALL "))) + order;
    }
    // The outer query sorts again on the same key, since the joins need not keep the subquery's
    // order. [Kayit No] breaks ties between records with equal [Tarih], so the same 100 rows come
    // back on every read.
    const QString sql = QStringLiteral(
        "SELECT AccessDatas.[ID] AS [ID], AccessDatas.[Kart ID] AS [Kart ID], Users.[Adi] AS [Adi], "
        "Users.[Soyadi] AS [Soyadi], Sirketler.[Adi] AS [Sirket], Departmanlar.[Adi] AS [Departman], "
        "Users.[Plaka] AS [Plaka], Bloklar.[Adi] AS [Blok], Users.[Daire] AS [Daire], "
        "GroupsMaster.[Grup Adi] AS [Grup Adi], AccessDatas.[Panel ID] AS [Panel], AccessDatas.[Kapi ID] AS [Kapi], "
        "AccessDatas.[Gecis Tipi] AS [Gecis], AccessDatas.[Tarih] AS [Tarih], AccessDatas.[Kod] AS [Kod], "
        "Users.[Resim] AS [Resim], CodeDefinition.[Operasyon] AS [Operasyon], AccessDatas.[Kayit No] AS [Kayit No] "
        "FROM (%1) AS AccessDatas "
        "LEFT JOIN Users ON Users.[ID] = AccessDatas.[ID] "
        "LEFT JOIN GroupsMaster ON GroupsMaster.[Grup No] = Users.[Grup No] "
        "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] "
        "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No] "
        "LEFT JOIN Bloklar ON Users.[Blok No] = Bloklar.[Blok No] "
        "LEFT JOIN CodeDefinition ON AccessDatas.[Kod] = CodeDefinition.[TKod] "
        "ORDER BY AccessDatas.[Tarih] DESC, AccessDatas.[Kayit No] DESC LIMIT 100").arg(newest);
    return {sql, {}};
}

db::Statement relaySchedule(int panelNo, int weekday)
{
    // Both values are bound. The WHERE fixes panel and weekday, so in effect the rows come back
    // ordered by [Zaman Dilimi].
    return {QStringLiteral("SELECT * FROM ProgRelay2 WHERE [Panel No] = :panelNo AND [Haftanin Gunu] = :weekday "
                           "ORDER BY [Panel No], [Haftanin Gunu], [Zaman Dilimi]"),
            {{QStringLiteral(":panelNo"), panelNo}, {QStringLiteral(":weekday"), weekday}}};
}

} // namespace vt::schema::views
