/*
 * Builds a new main database with createMainDatabase and checks it from several sides: its tables
 * and the ordered columns of each, the rows it ships with, that upgradeSchema runs nothing on it
 * in either station mode, and that every upgrade ALTER makes the same column declaration as the
 * base script. It also checks how splitSqlScript cuts a script into statements, and the exit codes
 * of the command-line tool at VT_MKDB_PATH. The NewDatabase fixture gives each test its own file
 * in a temporary directory, plus rows() and value() helpers. expectedColumns() is the one
 * reference for column names, and its key set must equal mainTables().
 */
#include "database/schema.h"
#include "database/upgrade.h"

#include <QMap>
#include <QProcess>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QString output in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::schema;

namespace {

// Fills pattern with each n from from to to, both ends included. For example numbered("Gun%1", 1,
// 3) gives Gun1, Gun2, Gun3, and a from greater than to gives an empty list.
QStringList numbered(const QString &pattern, int from, int to)
{
    QStringList out;
    for (int n = from; n <= to; ++n)
        out << pattern.arg(n);
    return out;
}

// Gives "Kapi1 <suffix>" up to "Kapi<doors> <suffix>". doors is 4 by default, and families that
// run over eight doors pass 8.
QStringList doorFamily(const QString &suffix, int doors = 4)
{
    return numbered(QStringLiteral("Kapi%1 ") + suffix, 1, doors);
}

// The day order used by both day-based TimeGroups families: the plain day columns, and the start
// and end pairs added per day at the end of the list.
const QStringList kDays{"Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma", "Cumartesi", "Pazar"};

// Every column that some part of the program reads or writes, per table, in
// the order the installed file lays them out.
QMap<QString, QStringList> expectedColumns()
{
    // A QMap iterates and returns keys() in sorted key order, which the table comparison in the
    // first test relies on.
    QMap<QString, QStringList> t;
    // ProgInit order: AdminPassword, then one name, password and type triple per user number (User
    // Name 1, Password 1, User Type 1, User Name 2, ...), then the settings, then ten hash columns
    // after AdminPasswordHash: 50 columns in all.
    QStringList progInit{"AdminPassword"};
    for (int n = 1; n <= 10; ++n)
        progInit << QStringLiteral("User Name %1").arg(n) << QStringLiteral("Password %1").arg(n)
                 << QStringLiteral("User Type %1").arg(n);
    progInit << "LastBackupDate" << "BackupPeriode" << "BackupDay" << "UpdateAccessFile" << "LiveAPBInvalid"
             << "LiveDeniedInvalid" << "LiveUnknownInvalid" << "RecordDeletions" << "AdminPasswordHash";
    for (int n = 1; n <= 10; ++n)
        progInit << QStringLiteral("Password Hash %1").arg(n);
    t["ProgInit"] = progInit;
    t["Sirketler"] = {"Sirket No", "Adi"};
    t["Departmanlar"] = {"Departman No", "Adi"};
    t["Bloklar"] = {"Blok No", "Adi"};
    t["UserTypes"] = {"Kullanici Tipi", "Ad"};
    t["AccessModes"] = {"Gecis Modu", "Adi"};
    t["CodeDefinition"] = {"TKod", "Operasyon"};
    t["CodeOperation"] = {"TKod", "Operasyon"};
    t["GlobalZones"] = {"Global Bolge No", "Global Bolge Adi"};
    t["TimeZoneIDs"] = {"Kayit No", "Gecis Sinirlama Tipi", "Adi"};

    // TimeGroups order: these 7 columns, the 7 day names, Gun1..Gun31, three start hours, four
    // extra-hour columns, Saat 1..6, Ek Saat 2, then a start and end pair for each day.
    QStringList tg{"Zaman Grup No", "Zaman Grup Adi", "Gecis Sinirlama Tipi", "Baslangic Tarihi", "Bitis Tarihi",
                   "Baslangic Saati", "Bitis Saati"};
    tg << kDays << numbered("Gun%1", 1, 31) << numbered("Baslangic Saati %1", 1, 3)
       << QStringList{"Ek Saat", "Ilave Saat Kontrolu", "Ilave Baslangic Saati", "Ilave Bitis Saati"}
       << numbered("Saat %1", 1, 6) << "Ek Saat 2";
    // The pairs are interleaved per day: "Pazartesi Baslangic Saati", "Pazartesi Bitis Saati",
    // "Sali Baslangic Saati", and so on, 14 columns.
    for (const QString &d : kDays)
        tg << d + " Baslangic Saati" << d + " Bitis Saati";
    t["TimeGroups"] = tg;

    t["GroupsMaster"] = {"Grup No", "Grup Adi", "Grup Gecis Sayisi", "Grup Gecis Sayisi Global Bolge No",
                         "Grup Icerdeki Kisi Sayisi", "Grup Icerdeki Kisi Sayisi Global Bolge No",
                         "Gunluk Onay Gerekli", "Mukerrer Engelleme Gecersiz", "Lokal Kapasite Gecersiz",
                         "Gece Icerdeki Kisi Sayisini Sil", "Antipassback Gecersiz", "Gunluk Aylik"};
    // Four bare Kapi columns, then four Global Bolge No columns, then eight Zaman Grup No columns
    // (Kapi1 to Kapi8), then Gecis Sayisi.
    t["GroupsDetail"] = QStringList{"Kayit No", "Grup No", "Grup Adi", "Panel No", "Seri No"}
                        + numbered("Kapi%1", 1, 4) + doorFamily("Global Bolge No") + doorFamily("Zaman Grup No", 8)
                        + QStringList{"Gecis Sayisi"};
    t["TimeZoneCalendar"] = {"Grup Takvimi No", "Grup Takvimi Adi", "Grup Takvimi Tipi", "Grup No 1", "Grup No 2",
                             "Grup No 3", "Tarih 1", "Saat 1", "Tarih 2", "Saat 2"};
    t["Users"] = {"Kayit No", "ID", "Kart ID", "Adi", "Soyadi", "Kullanici Tipi", "Sifre", "Gecis Modu", "Grup No",
                  "Sirket No", "Departman No", "Blok No", "Daire", "Resim", "Plaka", "TCKimlik", "Adres",
                  "Grup Takvimi Aktif", "Grup Takvimi No", "Gecici Grup Aktif", "Gecici Grup No", "Gecici Grup Tarih",
                  "Gecici Grup Saat", "Gunluk Gecis Onayi", "Tmp"};
    t["Visitors"] = {"Kayit No", "User ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Plaka", "Tarih", "Saat",
                     "Ziyaret Sebebi", "Grup No", "Resim", "ID"};
    t["AccessDatas"] = {"Kayit No", "Panel ID", "Kapi ID", "ID", "Kart ID", "Tarih", "Gecis Tipi", "Kod",
                        "Kullanici Tipi", "Visitor No", "Lokal Bolge No", "Global Bolge No", "Canli Resim"};
    t["UsersAPB"] = {"Kayit No", "ID", "Panel ID", "Kapi ID", "Gecis Tipi", "Tarih"};

    // PanelSettings groups its door columns by suffix, not by door: Kapi1 Aktif to Kapi4 Aktif
    // come before Kapi1 Adi, and so on.
    QStringList ps{"Sira No", "Panel ID"};
    ps << numbered("Panel GW%1", 1, 4) << numbered("Panel IP%1", 1, 4) << "Panel TCP Port" << "Panel Remote TCP Port"
       << numbered("Panel Subnet%1", 1, 4) << numbered("Panel Remote IP%1", 1, 4)
       << QStringList{"Buton Aktif", "Button Loop", "Loop Trigger Time", "Status Data Update",
                      "Status Data Update Type", "Status Data Update Time", "Panel Model", "Panel Adi",
                      "Panel Same Tag Block", "Panel Same Tag Block Type", "Panel Same Tag Block MinSec",
                      "Kontrol Modu", "Kart Sayisi"};
    for (const char *s : {"Aktif", "Adi", "Modeli", "Kapi Tipi", "Role", "Calisma Modu", "Gecis Modu", "Role Secimi",
                          "Role No"})
        ps << doorFamily(QLatin1String(s));
    // Button Loop and Lokal Bolge run over eight doors, while the families in the loop above run
    // over four.
    ps << doorFamily("Button Loop", 8) << doorFamily("Lokal Bolge", 8)
       << QStringList{"Panel Global Bolge1", "Panel Global Bolge2", "Global Access Count Control",
                      "Global MaxIn Count Control", "Global Capacity Control", "Panel Local Capacity1",
                      "Panel Local Capacity2", "Panel Local Capacity Clear1", "Panel Local Capacity Clear2",
                      "Panel Local Capacity Value1", "Panel Local Capacity Value2", "Lokal APB", "Lokal APB2"}
       << numbered("Panel M%1 Role", 1, 4)
       << QStringList{"SingleUart", "Seri No", "Global APB", "Gecici Grup Aktif", "Yangin Aktif",
                      "Yangin Yayin Aktif", "Global APB Grup", "Gece Kapasiteyi Sil"};
    t["PanelSettings"] = ps;

    t["ProgRelay2"] = QStringList{"Kayit No", "Panel No", "Haftanin Gunu", "Zaman Dilimi", "Aktif", "Saat 1", "Saat 2"}
                      + numbered("Cihaz %1", 1, 8) + numbered("Role %1", 1, 8);
    t["CameraTypes"] = {"Kayit No", "Kamera Tipi", "Adi", "Marka", "Model"};
    t["Cameras"] = {"Kayit No", "Kamera No", "Kamera Adi", "Kamera Tipi", "IP Adres", "TCP Port", "UDP Port",
                    "Kamera Admin", "Kamera Password", "Aciklama", "Geciste Resim Kayit", "Geciste Video Kayit",
                    "Antipassback Resim Kayit", "Antipassback Video Kayit", "Engellenen Resim Kayit",
                    "Engellenen Video Kayit", "Tanimsiz Resim Kayit", "Tanimsiz Video Kayit", "Panel ID", "Kapi ID"};
    t["RawGroups"] = {"Kayit No", "Grup No", "Grup Adi"};
    t["RawUsers"] = {"Kayit No", "ID", "Kart ID", "Adi", "Soyadi", "Grup No", "Plaka", "Sirket No", "Departman No"};
    return t;
}

class NewDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a new fixture, so each test has a new directory and a new file.
        auto created = createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
    }

    // Runs sql and returns every row as a list of its column values. A failed select records a
    // non-fatal failure and returns an empty list, so the comparison that follows fails visibly.
    QList<QVariantList> rows(const QString &sql)
    {
        QList<QVariantList> out;
        auto q = db.select(sql);
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
        if (q)
            while (q->next()) {
                QVariantList row;
                for (int i = 0; i < q->record().count(); ++i)
                    row << q->value(i);
                out << row;
            }
        return out;
    }
    // Returns the first column of the first row, for single-value queries such as count(*).
    QVariant value(const QString &sql) { return db.scalar(sql).value(); }

    QTemporaryDir dir;
    db::Database db;
};

} // namespace

TEST_F(NewDatabase, HoldsEveryTableWithTheColumnsThePartsUse)
{
    const auto expected = expectedColumns();
    QStringList tables = db.tableNames();
    // SQLite makes sqlite_sequence itself for AUTOINCREMENT tables. It is not one of the program's
    // tables, so it is removed before comparing.
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    tables.sort();
    QStringList wantTables = mainTables();
    wantTables.sort();
    EXPECT_EQ(tables, wantTables);
    // Because QMap keys come out sorted, this equality means expectedColumns() has exactly one
    // entry for every table and none extra.
    EXPECT_EQ(QStringList(expected.keys()), wantTables) << "the expected table covers every table";
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The lists are compared as lists, so a column in the wrong place fails as surely as a
        // missing one.
        EXPECT_EQ(db.columnNames(it.key()), it.value());
    }
}

TEST_F(NewDatabase, HoldsTheFixedRows)
{
    EXPECT_EQ(value("SELECT count(*) FROM ProgInit").toInt(), 1);
    EXPECT_EQ(rows("SELECT UpdateAccessFile, LiveAPBInvalid, LiveDeniedInvalid, LiveUnknownInvalid FROM ProgInit"),
              (QList<QVariantList>{{0, 0, 0, 0}}));

    auto types = rows("SELECT [Gecis Sinirlama Tipi], Adi FROM TimeZoneIDs ORDER BY 1");
    // Fourteen restriction types numbered 0 to 13 with no gap. With ORDER BY 1, index i holds type
    // i, so types[10] is type 10.
    ASSERT_EQ(types.size(), 14);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(types[i][0].toInt(), i);
    EXPECT_EQ(types[10][1].toString(), QStringLiteral("Çoklu Saat Geçiş - Yemekhane"));
    EXPECT_EQ(types[11][1].toString(), QStringLiteral("Altılı Saat Geçiş"));
    EXPECT_EQ(types[12][1].toString(), QStringLiteral("Altılı Saat Yasak"));

    EXPECT_EQ(rows("SELECT [Kamera Tipi], Adi, Marka, Model FROM CameraTypes ORDER BY 1"),
              (QList<QVariantList>{{1, "Zavio-BiGES / Compact IP Cameras", "Zavio", "F32-F31 Series"},
                                   {2, "Haikon / IR Bullet 1.3M", "Haikon", "IR Bullet 1.3M"}}));
    EXPECT_EQ(rows("SELECT [Kullanici Tipi] FROM UserTypes ORDER BY 1"), (QList<QVariantList>{{0}, {1}}));
    EXPECT_EQ(value("SELECT count(*) FROM AccessModes").toInt(), 3);
    EXPECT_EQ(value("SELECT count(*) FROM CodeDefinition WHERE TKod = 3").toInt(), 0) << "result 3 has no name";
    EXPECT_EQ(value("SELECT count(*) FROM CodeOperation WHERE TKod BETWEEN 5 AND 10").toInt(), 6);

    // Time groups 1..16 and calendars 1..8 come with the file; the editors
    // change rows but never add them.
    EXPECT_EQ(rows("SELECT min([Zaman Grup No]), max([Zaman Grup No]), count(*) FROM TimeGroups"),
              (QList<QVariantList>{{1, 16, 16}}));
    EXPECT_EQ(rows("SELECT [Pazartesi Baslangic Saati], [Pazar Bitis Saati], [Saat 6], [Ek Saat 2], Gun31 "
                   "FROM TimeGroups WHERE [Zaman Grup No] = 16"),
              (QList<QVariantList>{{"08:00:00", "18:00:00", 16, 1, 0}}));
    EXPECT_EQ(rows("SELECT min([Grup Takvimi No]), max([Grup Takvimi No]), count(*) FROM TimeZoneCalendar"),
              (QList<QVariantList>{{1, 8, 8}}));
    // Sixty-four global zones come with the file.
    EXPECT_EQ(value("SELECT count(*) FROM GlobalZones").toInt(), 64);
}

TEST_F(NewDatabase, EveryPanelSlotAndEveryPanelScheduleIsThere)
{
    // 64 slots holding the default row of a rebuild.
    EXPECT_EQ(rows("SELECT min([Sira No]), max([Sira No]), count(*), sum([Panel ID]), sum([Seri No]) FROM PanelSettings"),
              (QList<QVariantList>{{1, 64, 64, 0, 0}}));
    EXPECT_EQ(rows("SELECT [Panel Local Capacity Value1], [Panel Local Capacity Value2], [Loop Trigger Time], "
                   "[Kapi4 Role], [Kapi4 Kapi Tipi], [Kapi4 Gecis Modu], [Kapi8 Button Loop], [Panel Global Bolge2] "
                   "FROM PanelSettings WHERE [Sira No] = 64"),
              (QList<QVariantList>{{1000, 1000, 1, 1, 1, 1, 1, 1}}));

    // Every panel number 1..64 has its 7 x 16 relay slots, each once.
    EXPECT_EQ(rows("SELECT count(*), count(DISTINCT [Panel No]), min([Panel No]), max([Panel No]) FROM ProgRelay2"),
              (QList<QVariantList>{{7168, 64, 1, 64}}));
    // This counts distinct (panel, day, slot) triples inside 1..7 and 1..16. Matching the total of
    // 7168 shows there are no duplicates and nothing out of range.
    EXPECT_EQ(value("SELECT count(*) FROM (SELECT DISTINCT [Panel No], [Haftanin Gunu], [Zaman Dilimi] FROM ProgRelay2 "
                    "WHERE [Haftanin Gunu] BETWEEN 1 AND 7 AND [Zaman Dilimi] BETWEEN 1 AND 16)").toInt(), 7168);
    EXPECT_EQ(value("SELECT count(*) FROM ProgRelay2 WHERE Aktif <> 0").toInt(), 0);
}

TEST_F(NewDatabase, IsUpToDateSoTheUpgradeExecutesNothing)
{
    // Both modes are run against the same file. The connection's record of executed statements
    // must not change, not just the report.
    for (StationMode mode : {StationMode::Server, StationMode::Client}) {
        const auto before = db.executedStatements();
        const UpgradeReport report = upgradeSchema(db, mode);
        EXPECT_TRUE(report.executed.isEmpty()) << report.executed.join('\n').toStdString();
        EXPECT_TRUE(report.failed.isEmpty()) << report.failed.join('\n').toStdString();
        EXPECT_EQ(db.executedStatements(), before);
    }
}

TEST_F(NewDatabase, TheUpgradeStatementsMakeTheSameColumnsAsTheBaseScript)
{
    // A column that the upgrade adds must come out exactly as a new file has
    // it: same type, same NOT NULL, same default.
    QList<ColumnUpgrade> all = progInitColumns() + panelSettingsColumns() + timeGroupsColumns() + rawUsersColumns()
                               + visitorsColumns() + accessDatasColumns();
    // Each round reads the column's type, NOT NULL flag and default from the new file. It then
    // replays the same ALTER on a throwaway one-column temp table and compares the two
    // declarations.
    for (const ColumnUpgrade &c : all) {
        SCOPED_TRACE((c.table + "." + c.column).toStdString());
        const QString probe = QStringLiteral("SELECT type, [notnull], dflt_value FROM pragma_table_info('%1') "
                                             "WHERE name = '%2'");
        const auto base = rows(probe.arg(c.table, c.column));
        ASSERT_EQ(base.size(), 1);
        // A new probe table for each column means each ALTER adds its column to a table that does
        // not already have it.
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TEMP TABLE probe (x)")).ok());
        // The rewrite only takes effect if the statement text contains exactly "ALTER TABLE
        // <table> ". Otherwise the ALTER targets the real table, which already holds the column.
        const QString onProbe = QString(c.statement).replace("ALTER TABLE " + c.table + " ", "ALTER TABLE probe ");
        ASSERT_TRUE(db.exec(onProbe).ok()) << onProbe.toStdString();
        EXPECT_EQ(rows(probe.arg("probe", c.column)), base);
        // The probe table is dropped each round so the next CREATE TEMP TABLE probe does not
        // clash.
        ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE temp.probe")).ok());
    }
}

TEST(SchemaScript, SplitsAtSemicolonsOutsideTextsNamesAndComments)
{
    // The script has semicolons inside a comment, a bracketed name and a quoted text with a
    // doubled quote. It also has "--" inside a text, a trailing comment, a statement made only of
    // blanks, and a last statement with no semicolon.
    const QString script = QStringLiteral(
        "-- a comment; with a semicolon\n"
        "CREATE TABLE [a;b] (x TEXT DEFAULT 'p;q''r');\n"
        "INSERT INTO [a;b] VALUES ('--not a comment');  -- trailing; comment\n"
        "  ;  \n"
        "SELECT 1");
    // Comments are dropped, the blank statement is dropped, and each statement comes back without
    // its semicolon or the spaces around it.
    EXPECT_EQ(splitSqlScript(script),
              (QStringList{"CREATE TABLE [a;b] (x TEXT DEFAULT 'p;q''r')", "INSERT INTO [a;b] VALUES ('--not a comment')",
                           "SELECT 1"}));
}

TEST(SchemaTool, MakesANewFileAndNeverTouchesAnExistingOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("new.db"));
    // Starts the tool with args, waits up to 30 seconds and returns its exit code. The
    // expectations below use 0 for a file created, 1 for an existing file or a path that cannot be
    // written, and 2 for a missing argument.
    const auto run = [](const QStringList &args) {
        QProcess p;
        p.start(QStringLiteral(VT_MKDB_PATH), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitCode();
    };
    EXPECT_EQ(run({file}), 0);
    {
        auto db = db::Database::open(file);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        EXPECT_EQ(db->tableNames().size(), mainTables().size());
        // The row added here shows below that the second run left the file as it was rather than
        // making it again.
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Kept')")).ok());
    }
    EXPECT_EQ(run({file}), 1);
    auto db = db::Database::open(file);
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Sirketler"))->toInt(), 1);
    EXPECT_EQ(run({}), 2);
    EXPECT_EQ(run({dir.filePath(QStringLiteral("no/such/folder/x.db"))}), 1);
}
