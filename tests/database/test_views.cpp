/*
 * Checks the statement builders in views against a real copy of the schema database. Each test
 * gets a fresh file in a temporary directory, which SetUp seeds with companies, groups, two users,
 * panel names, door rights, calendars, visitors and 250 access records. A test builds a statement,
 * runs it through the fixture's run helper, which copies the result into a Rows table, and then
 * checks column lists, row counts, ordering and joined names. Values are looked up by column name
 * through Rows::at, so most checks do not depend on column positions.
 */
#include "database/schema.h"
#include "database/views.h"
#include "schemafixture.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QString output in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::schema;

namespace {

// A detached copy of one query result: column names in result order, plus every row as a list of
// values in that same order.
struct Rows
{
    QStringList columns;
    QList<QVariantList> rows;
    // Out-of-range rows and unknown columns give an invalid QVariant instead of crashing.
    // value(row) yields an empty list, and indexOf returns -1, which value treats as out of range.
    // So a misspelt column reads as null and fails the check rather than the run.
    QVariant at(int row, const QString &column) const { return rows.value(row).value(columns.indexOf(column)); }
};

// Each test gets its own database file inside dir, so rows that one test changes never reach
// another.
class Views : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The schema copy already holds some rows that the UPDATE statements below change in
        // place, such as the panel, calendar and time group rows. The INSERT statements add new
        // rows.
        db = test::copySchemaDatabase(dir.filePath(QStringLiteral("views.db")));
        ASSERT_TRUE(db.isOpen());
        for (const char *sql : {
                 "INSERT INTO Sirketler (Adi) VALUES ('Acme')",
                 "INSERT INTO Departmanlar (Adi) VALUES ('Bilgi Islem')",
                 "INSERT INTO Bloklar (Adi) VALUES ('A Blok')",
                 "INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Misafir')",
                 "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Departman No], [Blok No], [Grup No], "
                 "Daire, Plaka, Resim) VALUES (7, 1234, 'Ali', 'Veli', 1, 1, 1, 1, 5, '34 AB 12', 'ali.jpg')",
                 "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Grup No]) "
                 "VALUES (8, 5678, 'Zeynep', 'Kaya', 9, 44)",
                 "UPDATE PanelSettings SET [Panel ID] = [Sira No], [Panel Adi] = 'Panel ' || [Sira No], "
                 "[Kapi1 Adi] = 'Giris' WHERE [Sira No] <= 3",
                 "INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], [Seri No], Kapi1) VALUES "
                 "(1, 'Genel', 3, 300, -1), (1, 'Genel', 2, 0, -1), (1, 'Genel', 1, 100, 0), "
                 "(1, 'Genel', 65, 650, -1), (2, 'Misafir', 1, 100, -1)",
                 "UPDATE TimeZoneCalendar SET [Grup No 1] = 1, [Grup No 2] = 2, [Grup No 3] = 3 "
                 "WHERE [Grup Takvimi No] = 1",
                 "INSERT INTO TimeZoneCalendar ([Grup Takvimi No], [Grup Takvimi Adi]) VALUES (9, 'Gizli')",
                 "UPDATE TimeGroups SET [Gecis Sinirlama Tipi] = 11 WHERE [Zaman Grup No] = 2",
                 "UPDATE TimeGroups SET [Gecis Sinirlama Tipi] = 99 WHERE [Zaman Grup No] = 3",
                 "INSERT INTO Visitors ([User ID], [Kart ID], Adi, Soyadi, Tarih, ID) VALUES "
                 "(501, 9001, 'Ayse', 'Demir', '2024-05-01', 7), (502, 9002, 'Can', 'Er', '2024-05-02', 99)",
             })
            exec(QLatin1String(sql));

        // 250 records: panels 1..10 in turn and every 25th from another
        // maker's terminal (panel 70), one minute apart.
        const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
        // Traced numbers: record i is stamped 08:00 plus i minutes, so record 150 is 10:30 and
        // record 249 is 12:09. Panel 70 replaces the indexes where i % 25 is 24, and those always
        // have i % 10 of 4 or 9, so only panels 5 and 10 lose records (10 in all). Every other
        // panel keeps 25. Kod 3 falls on records 7, 57, 107, 157 and 207. Odd records belong to
        // user 7, and even ones to ID 99, which has no user.
        for (int i = 0; i < 250; ++i) {
            const int panel = i % 25 == 24 ? 70 : 1 + i % 10;
            const int kod = i % 50 == 7 ? 3 : 1;
            const int id = i % 2 ? 7 : 99;
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], "
                                               "Tarih, [Gecis Tipi], Kod) VALUES (:p, 1, :id, 1234, :t, 0, :k)"),
                                {{":p", panel}, {":id", id}, {":t", db::dateTimeValue(start.addSecs(60 * i))},
                                 {":k", kod}})
                            .ok());
        }
    }

    // ASSERT_TRUE only returns from this helper. A failing statement therefore marks the test
    // failed while SetUp goes on with the next statement, and the message shows the SQL and the
    // driver's error.
    void exec(const QString &sql)
    {
        const auto s = db.exec(sql);
        ASSERT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error().toStdString();
    }

    // A failed select is a non-fatal EXPECT failure that returns an empty Rows, with no columns
    // and no rows. The calling test then fails on its own size or column checks instead of
    // stopping.
    Rows run(const db::Statement &statement)
    {
        Rows out;
        auto q = db.select(statement);
        EXPECT_TRUE(q.ok()) << statement.sql.toStdString() << ": " << q.error().toStdString();
        if (!q)
            return out;
        // The column names come from the record before the first next(), so they are filled even
        // when the query returns no rows. This lets column tests pass on empty views such as the
        // client view with an empty watch list.
        const QSqlRecord rec = q->record();
        for (int i = 0; i < rec.count(); ++i)
            out.columns << rec.fieldName(i);
        while (q->next()) {
            QVariantList row;
            for (int i = 0; i < rec.count(); ++i)
                row << q->value(i);
            out.rows << row;
        }
        return out;
    }

    // Declared before db, so the directory is built first and removed last, after the database has
    // been destroyed.
    QTemporaryDir dir;
    db::Database db;
};

// Both station modes of lastAccessRecords give this column order. The client test reads "Panel" by
// its index here because it walks the raw row lists.
const QStringList kLastRecordColumns{"ID", "Kart ID", "Adi", "Soyadi", "Sirket", "Departman", "Plaka", "Blok",
                                     "Daire", "Grup Adi", "Panel", "Kapi", "Gecis", "Tarih", "Kod", "Resim",
                                     "Operasyon", "Kayit No"};

} // namespace

TEST_F(Views, EveryViewRunsAndGivesItsColumnsInOrder)
{
    using namespace views;
    // name is only used for SCOPED_TRACE, so a failing comparison says which view broke.
    struct Case { const char *name; db::Statement statement; QStringList columns; };
    // For views that show a whole table, the expected columns come from the table itself through
    // db.columnNames, so a schema change there does not break this test. The time groups view adds
    // "Kayit No" and "Adi" after the table's own columns.
    const Case cases[] = {
        {"timeGroups", timeGroups(), db.columnNames("TimeGroups") + QStringList{"Kayit No", "Adi"}},
        {"accessGroups", accessGroups(), db.columnNames("GroupsMaster")},
        {"doorRights", doorRights(1),
         {"Kayit No", "Grup No", "Grup Adi", "Seri No", "Panel No", "Panel Adi", "Kapi1", "Kapi1 Adi", "Kapi2",
          "Kapi2 Adi", "Kapi3", "Kapi3 Adi", "Kapi4", "Kapi4 Adi", "Kapi1 Global Bolge No", "Kapi2 Global Bolge No",
          "Kapi3 Global Bolge No", "Kapi4 Global Bolge No", "Kapi1 Zaman Grup No", "Kapi2 Zaman Grup No",
          "Kapi3 Zaman Grup No", "Kapi4 Zaman Grup No"}},
        {"groupCalendars", groupCalendars(),
         {"Grup Takvimi No", "Grup Takvimi Adi", "Grup No 1", "Grup 1", "Saat 1", "Grup No 2", "Grup 2", "Saat 2",
          "Grup No 3", "Grup 3"}},
        {"userTypes", userTypes(), {"Kullanici Tipi", "Ad"}},
        {"accessModes", accessModes(), {"Gecis Modu", "Adi"}},
        {"cardHolderEditor", cardHolderEditor(),
         {"Kayit No", "ID", "Kart ID", "Adi", "Soyadi", "Kullanici Tipi", "Sifre", "Gecis Modu", "Grup No",
          "Sirket No", "Departman No", "Blok No", "Daire", "Resim", "Plaka", "TCKimlik", "Adres",
          "Grup Takvimi Aktif", "Grup Takvimi No", "Gecici Grup Aktif", "Gecici Grup No", "Gecici Grup Tarih",
          "Gecici Grup Saat"}},
        {"cardHolderList", cardHolderList(),
         {"Kayit No", "ID", "Kart ID", "Adi", "Soyadi", "Sirket", "Departman", "Blok", "Daire", "Plaka",
          "Kullanici Tipi", "Sifre", "Gecis Modu", "Grup No", "Grup Takvimi Aktif", "Grup Takvimi No",
          "Gecici Grup Aktif", "Gecici Grup No", "Gecici Grup Tarih", "Gecici Grup Saat", "Grup Adi", "Resim"}},
        {"visitors", visitors(),
         {"Kayit No", "User ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Plaka", "Tarih", "Saat", "Ziyaret Sebebi",
          "Grup No", "Resim", "ID", "Personel Adı", "Personel Soyadı"}},
        {"lastAccessRecords server", lastAccessRecords(StationMode::Server, {}), kLastRecordColumns},
        {"lastAccessRecords client", lastAccessRecords(StationMode::Client, {3}), kLastRecordColumns},
        {"relaySchedule", relaySchedule(1, 1), db.columnNames("ProgRelay2")},
        {"programOptions", programOptions(), db.columnNames("ProgInit")},
        {"departments", departments(), {"Departman No", "Adi"}},
        {"companies", companies(), {"Sirket No", "Adi"}},
        {"blocks", blocks(), {"Blok No", "Adi"}},
        {"panelSettings", panelSettings(), db.columnNames("PanelSettings")},
        {"cameraTypes", cameraTypes(), db.columnNames("CameraTypes")},
        {"cameras", cameras(), db.columnNames("Cameras")},
        {"globalZones", globalZones(), {"Global Bolge No", "Global Bolge Adi"}},
        {"timeZoneIds", timeZoneIds(), {"Kayit No", "Gecis Sinirlama Tipi", "Adi"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.statement).columns, c.columns);
    }
}

TEST_F(Views, AClientSeesOnlyItsWatchedPanelsNewestFirstAndAtMostAHundred)
{
    // Junk in the watch list (0, 65, 200, negatives, repeats) never reaches
    // the SQL text and never widens the view.
    const auto statement = views::lastAccessRecords(StationMode::Client, {7, 3, 0, 65, 200, -1, 3, 999999});
    // Each junk value is written with a trailing space, so a match needs a whole number followed
    // by a space. For example, "= 65 " does not match "= 650".
    for (const char *junk : {"= 0 ", "= 65 ", "= -1 ", "= 999999 "})
        EXPECT_FALSE(statement.sql.contains(junk)) << statement.sql.toStdString();
    const Rows r = run(statement);
    // Panel 3 and panel 7 never fall on an i % 25 == 24 slot, so each keeps all 25 of its records.
    // The junk values add nothing, even though panel 70 records exist.
    ASSERT_EQ(r.rows.size(), 50);   // 25 + 25 of the 250 records
    QDateTime previous;
    for (int i = 0; i < r.rows.size(); ++i) {
        const int panel = r.at(i, "Panel").toInt();
        EXPECT_TRUE(panel == 3 || panel == 7) << panel;
        const QDateTime t = db::readDateTime(r.at(i, "Tarih"));
        ASSERT_TRUE(t.isValid());
        if (i > 0) {
            // Strictly less holds because the timestamps are one minute apart with no repeats.
            EXPECT_LT(t, previous);
        }
        previous = t;
    }

    const Rows none = run(views::lastAccessRecords(StationMode::Client, {}));
    EXPECT_TRUE(none.rows.isEmpty());

    // Panels 1 to 10 together have 240 records, so this count shows the cap of 100. The 10 records
    // on panel 70 must not be among them.
    const Rows many = run(views::lastAccessRecords(StationMode::Client, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(many.rows.size(), 100);
    for (const auto &row : many.rows)
        EXPECT_NE(row.value(kLastRecordColumns.indexOf("Panel")).toInt(), 70)
            << "another maker's terminal (65..199) is not a watched panel";
}

TEST_F(Views, TheServerSeesTheHundredNewestOfAllWithTheirNames)
{
    // The watch list {1} is ignored in server mode: the first row is record 249 on panel 70, and
    // the 100th is record 150.
    const Rows r = run(views::lastAccessRecords(StationMode::Server, {1}));
    ASSERT_EQ(r.rows.size(), 100);
    EXPECT_EQ(r.at(0, "Tarih").toString(), QStringLiteral("2024-05-01 12:09:00"));   // record 249
    EXPECT_EQ(r.at(0, "Panel").toInt(), 70);
    EXPECT_EQ(r.at(99, "Tarih").toString(), QStringLiteral("2024-05-01 10:30:00"));  // record 150

    for (int i = 0; i < r.rows.size(); ++i) {
        if (r.at(i, "ID").toInt() == 7) {
            EXPECT_EQ(r.at(i, "Adi").toString(), QStringLiteral("Ali"));
            EXPECT_EQ(r.at(i, "Sirket").toString(), QStringLiteral("Acme"));
            EXPECT_EQ(r.at(i, "Departman").toString(), QStringLiteral("Bilgi Islem"));
            EXPECT_EQ(r.at(i, "Blok").toString(), QStringLiteral("A Blok"));
            EXPECT_EQ(r.at(i, "Grup Adi").toString(), QStringLiteral("Genel"));
            EXPECT_EQ(r.at(i, "Resim").toString(), QStringLiteral("ali.jpg"));
        } else {
            EXPECT_TRUE(r.at(i, "Adi").isNull()) << "a record of nobody keeps empty names";
            EXPECT_TRUE(r.at(i, "Grup Adi").isNull());
        }
        const int kod = r.at(i, "Kod").toInt();
        // Within records 150 to 249, only 157 and 207 have Kod 3. Their Operasyon is null, which
        // shows the operation name comes from a lookup that keeps rows without a match.
        if (kod == 3) {
            EXPECT_TRUE(r.at(i, "Operasyon").isNull());
        } else {
            EXPECT_EQ(r.at(i, "Operasyon").toString(), QStringLiteral("Onaylanan Geçiş"));
        }
    }
}

TEST_F(Views, DoorRightsShowOnlyPanelsWithASerialAndTheirNames)
{
    // Group 1 has detail rows for panels 3, 2, 1 and 65. Panel 2 (serial 0) and panel 65 are both
    // left out, and the two rows left come back in panel order 1, 3.
    const Rows r = run(views::doorRights(1));
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.at(0, "Panel No").toInt(), 1);
    EXPECT_EQ(r.at(0, "Panel Adi").toString(), QStringLiteral("Panel 1"));
    EXPECT_EQ(r.at(1, "Panel No").toInt(), 3);
    EXPECT_EQ(r.at(1, "Kapi1 Adi").toString(), QStringLiteral("Giris"));
    // Kapi1 was stored as -1 for panel 3, which readYesNo reads as true.
    EXPECT_TRUE(db::readYesNo(r.at(1, "Kapi1")));
    // Group 2 has one detail row (panel 1, serial 100). Group 3 has none.
    EXPECT_EQ(run(views::doorRights(2)).rows.size(), 1);
    EXPECT_TRUE(run(views::doorRights(3)).rows.isEmpty());
}

TEST_F(Views, ListsJoinTheirNamesAndKeepRowsWithoutAMatch)
{
    const Rows calendars = run(views::groupCalendars());
    // Calendar 1 points at groups 1, 2 and 3. Group 3 is not in GroupsMaster, so "Grup 3" is null
    // while the row is kept.
    ASSERT_EQ(calendars.rows.size(), 8) << "calendars from 9 on are in no view";
    EXPECT_EQ(calendars.at(0, "Grup 1").toString(), QStringLiteral("Genel"));
    EXPECT_EQ(calendars.at(0, "Grup 2").toString(), QStringLiteral("Misafir"));
    EXPECT_TRUE(calendars.at(0, "Grup 3").isNull());

    const Rows groups = run(views::timeGroups());
    // The checks at indexes 1 and 2 expect time groups 2 and 3 there. SetUp gave them type 11,
    // which has a name, and type 99, which has none.
    ASSERT_EQ(groups.rows.size(), 16);
    EXPECT_EQ(groups.at(1, "Adi").toString(), QStringLiteral("Altılı Saat Geçiş"));
    EXPECT_TRUE(groups.at(2, "Adi").isNull()) << "a type without a name row shows no name";

    const Rows holders = run(views::cardHolderList());
    // User 8 has company 9 and group 44, neither of which exists, yet the user is still listed
    // with null names.
    ASSERT_EQ(holders.rows.size(), 2);
    EXPECT_EQ(holders.at(0, "Sirket").toString(), QStringLiteral("Acme"));
    EXPECT_EQ(holders.at(1, "ID").toInt(), 8);
    EXPECT_TRUE(holders.at(1, "Sirket").isNull());
    EXPECT_TRUE(holders.at(1, "Grup Adi").isNull());

    const Rows visits = run(views::visitors());
    ASSERT_EQ(visits.rows.size(), 2);
    // Can's visit is dated a day after Ayse's and comes first. Its ID 99 matches no user, so the
    // staff name is null. Ayse's ID 7 resolves to Ali.
    EXPECT_EQ(visits.at(0, "Adi").toString(), QStringLiteral("Can")) << "newest visit first";
    EXPECT_TRUE(visits.at(0, "Personel Adı").isNull());
    EXPECT_EQ(visits.at(1, "Personel Adı").toString(), QStringLiteral("Ali"));
}

TEST_F(Views, TheRelayScheduleIsOnePanelsDay)
{
    // Only slot 2 of panel 5, day 3 is changed, so it must show up at index 1 once the 16 slots
    // are ordered.
    exec("UPDATE ProgRelay2 SET Aktif = -1, [Saat 1] = '07:30:00' WHERE [Panel No] = 5 AND [Haftanin Gunu] = 3 "
         "AND [Zaman Dilimi] = 2");
    const Rows r = run(views::relaySchedule(5, 3));
    ASSERT_EQ(r.rows.size(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(r.at(i, "Zaman Dilimi").toInt(), i + 1);
        EXPECT_EQ(r.at(i, "Panel No").toInt(), 5);
        EXPECT_EQ(r.at(i, "Haftanin Gunu").toInt(), 3);
    }
    EXPECT_TRUE(db::readYesNo(r.at(1, "Aktif")));
    EXPECT_EQ(db::readTime(r.at(1, "Saat 1")), QTime(7, 30));
    // Panel 0 has no slots in ProgRelay2, so the view comes back empty rather than failing.
    EXPECT_TRUE(run(views::relaySchedule(0, 1)).rows.isEmpty()) << "a slot without a panel shows nothing";
}
