// The staff list over a small database: who the opening list and each
// filter list, the door rights of a zone, the values that are bound rather
// than written into the statement, the zone name in the rows, the field
// list, the sort, and where the print's connection points.

#include "schemafixture.h"

#include "panels/paneltable.h"
#include "reports/reportdata.h"
#include "reports/stafflistreport.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"

using namespace vt;
using namespace vt::reports;

namespace {

// Each test gets a fresh schema database seeded with three companies, departments and blocks, four
// groups with door rights over several panels, and eight cards, plus a StaffListReport over it.
// The tests call load() before any makeReport().
class StaffList : public test::SchemaDatabase
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the inserts below write into the tables it provides
        // and path() names its file.
        SchemaDatabase::SetUp();
        exec(QStringLiteral("INSERT INTO Sirketler ([Sirket No], Adi) VALUES (1, 'Acme'), (2, 'Beta')"));
        exec(QStringLiteral("INSERT INTO Departmanlar ([Departman No], Adi) VALUES (1, 'Muhasebe'), (2, 'Depo')"));
        exec(QStringLiteral("INSERT INTO Bloklar ([Blok No], Adi) VALUES (1, 'A Blok'), (2, 'B Blok')"));
        // Zone 2 is given the name that ZoneNameOnEveryLineInMemoryOnly expects. In the cases
        // below, zone chooser entry 1 is this zone.
        exec(QStringLiteral("UPDATE GlobalZones SET [Global Bolge Adi] = 'Kuzey Kapı' WHERE [Global Bolge No] = 2"));
        // Group 3 ('Bos') gets no door-rights rows, no group 4 exists, and group 5 gets two detail
        // rows under different names. The opening lists 'Cift' from here, while the filtered lists
        // show 'Cift A' and 'Cift B'.
        exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES "
                            "(1, 'Genel'), (2, 'Yonetim'), (3, 'Bos'), (5, 'Cift')"));
        // Door rights per group and panel: zone 2 through two doors of
        // panel 1 and one of panel 2 for Genel; zone 3 for Yonetim, whose
        // door of zone 2 is refused; Cift under two names, its rights
        // stored as 1 (an older file's true) in zone 4.
        const QString detail = QStringLiteral(
            "INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], Kapi1, Kapi2, Kapi3, Kapi4, "
            "[Kapi1 Global Bolge No], [Kapi2 Global Bolge No], [Kapi3 Global Bolge No], [Kapi4 Global Bolge No]) "
            "VALUES (%1)");
        // Each row holds group, name, panel, four door flags and each door's zone. For example,
        // Genel on panel 1 grants doors 1 and 2 (-1), both in zone 2, and on panel 2 grants door
        // 3, also in zone 2. Zone 2 still yields one line per Genel card. Group 9 grants zone 2
        // but has no card, so it adds nobody.
        for (const char *row : {"1, 'Genel', 1, -1, -1, 0, 0, 2, 2, 1, 1", "1, 'Genel', 2, 0, 0, -1, 0, 1, 1, 2, 3",
                                "2, 'Yonetim', 1, -1, 0, 0, 0, 3, 2, 1, 1", "5, 'Cift A', 1, 1, 0, 0, 0, 4, 1, 1, 1",
                                "5, 'Cift B', 2, 1, 0, 0, 0, 4, 1, 1, 1", "9, 'Yok', 1, -1, -1, -1, -1, 2, 2, 2, 2"})
            exec(detail.arg(QString::fromLatin1(row)));
        // The columns that can be missing are QVariant, so a row can bind NULL as readily as a
        // value.
        struct Person
        {
            int id;
            const char *name;
            int kind;
            QVariant group, company, department, block, plate, flat;
        };
        // A default QVariant binds as NULL. This is how Deniz's missing plate differs from
        // Mehmet's empty one: the "plate empty" case expects card 2 only.
        const QVariant null;
        // Kind 1 marks the visitor card that the opening leaves out. Card 6 shares plate "O'Brien"
        // and flat 12 with card 1, and card 3 has flat 12 too. Both fall away (visitor; no door
        // rights), so either filter yields "1 Genel" alone.
        const Person people[] = {
            {1, "Ayse", 0, 1, 1, 1, 1, QStringLiteral("O'Brien"), 12},
            {2, "Mehmet", 0, 2, 2, 2, 2, QStringLiteral(""), 7},
            {3, "Fatma", 0, 3, 1, 2, 1, QStringLiteral("06 AB 7"), 12},   // group without door rights
            {4, "Ali", 0, null, 1, 1, 1, QStringLiteral("06 AB 8"), 1},   // no group at all
            {5, "Veli", 0, 7, 1, 1, 1, QStringLiteral("06 AB 9"), 1},     // group unknown to GroupsMaster
            {6, "Zeynep", 1, 1, 1, 1, 1, QStringLiteral("O'Brien"), 12},  // a visitor card of Genel
            {7, "Can", 0, 5, 1, 1, 1, QStringLiteral("35 CC 1"), 4},
            {8, "Deniz", 0, 1, 2, 1, 2, null, 3},                         // no plate value
        };
        // Every value is bound by name, so the apostrophe in "O'Brien" goes in as data. Card IDs
        // run 1001 to 1008.
        for (const Person &p : people)
            exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Kullanici Tipi], [Grup No], "
                                "[Sirket No], [Departman No], [Blok No], Plaka, Daire) "
                                "VALUES (:id, :card, :name, 'S', :kind, :group, :co, :dep, :block, :plate, :flat)"),
                 {{QStringLiteral(":id"), p.id},
                  {QStringLiteral(":card"), 1000 + p.id},
                  {QStringLiteral(":name"), QString::fromLatin1(p.name)},
                  {QStringLiteral(":kind"), p.kind},
                  {QStringLiteral(":group"), p.group},
                  {QStringLiteral(":co"), p.company},
                  {QStringLiteral(":dep"), p.department},
                  {QStringLiteral(":block"), p.block},
                  {QStringLiteral(":plate"), p.plate},
                  {QStringLiteral(":flat"), p.flat}});
        // The print's connection starts on the main file; PrintConnectionBackOnTheMainDatabase
        // checks that each report puts it back there.
        env = std::make_unique<ReportDataEnvironment>(path());
        report = std::make_unique<StaffListReport>(
            CardHolderReportServices{db, config, panels, nullptr, messages, *env, path(), filePath(QStringLiteral("Yedek"))});
    }

    // "ID group" per line, in the rows' order.
    static QStringList lines(const db::RowSet &rows)
    {
        // A card with no group, or with a group missing from GroupsMaster, reads as "4 " with an
        // empty name.
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, QStringLiteral("ID")).toString() + QLatin1Char(' ') +
                       rows.value(r, QStringLiteral("Geçiş Grubu")).toString();
        return out;
    }

    ConfigRecord config;
    PanelTable panels;
    // Records whatever the report tells, so the tests can require no message or exactly one.
    ScriptedMessages messages;
    std::unique_ptr<ReportDataEnvironment> env;
    std::unique_ptr<StaffListReport> report;
};

TEST_F(StaffList, OpeningListsEveryStaffCardOnce)
{
    // Cards 1 to 5, 7 and 8 make seven lines, in ID order. Card 6, the visitor, is absent.
    const StaffListReport::Outcome out = report->load();
    ASSERT_TRUE(out.status.ok()) << out.status.error().toStdString();
    // Without a group or with one GroupsMaster lacks: listed, no group name;
    // the visitor card never.
    EXPECT_EQ(lines(report->ReportRS()),
              (QStringList{"1 Genel", "2 Yonetim", "3 Bos", "4 ", "5 ", "7 Cift", "8 Genel"}));
    EXPECT_EQ(out.count, 7);
    EXPECT_EQ(report->ReportRS().columns(),
              (QStringList{"ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Şirket", "Departman", "Plaka_Sicil", "Blok",
                           "Daire", "Geçiş Grubu", "Global Bolge Adi"}));
    // Row 0 is card 1, company 1.
    EXPECT_EQ(report->ReportRS().value(0, QStringLiteral("Şirket")), QVariant(QStringLiteral("Acme")));
    // Row 6 is card 8, whose block 2 is 'B Blok'.
    EXPECT_EQ(report->ReportRS().value(6, QStringLiteral("Blok")), QVariant(QStringLiteral("B Blok")));
    // The zone column is not offered while the list covers every zone.
    EXPECT_EQ(report->ReportFieldNames(),
              (QStringList{"", "ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Şirket", "Departman", "Plaka_Sicil",
                           "Blok", "Daire", "Geçiş Grubu"}));
    // Until a zone is chosen, the list covers every zone, names no zone and keeps the zone column
    // hidden in the grid layout.
    EXPECT_TRUE(report->ReportAllZones());
    EXPECT_TRUE(report->ReportZoneName().isEmpty());
    grid::GridLayout l = report->layout();
    EXPECT_TRUE(l.column(l.indexOf(QStringLiteral("Global Bolge Adi"))).hidden);
}

TEST_F(StaffList, EachFilterAndTheZoneRights)
{
    // Each choice set starts from the defaults (every "all" box ticked); with() changes only what
    // its lambda sets.
    report->load();
    const auto with = [](auto set) {
        StaffListChoices c;
        set(c);
        return c;
    };
    const struct
    {
        const char *what;
        StaffListChoices choices;
        QStringList expected;
    } cases[] = {
        {"every box ticked: staff with door-rights rows only, a group of two names twice", {},
         {"1 Genel", "2 Yonetim", "7 Cift A", "7 Cift B", "8 Genel"}},
        {"zone 2 through several panels and doors: one line each",
         with([](StaffListChoices &c) { c.chkAllZones = false; c.cmbZones = 1; }), {"1 Genel", "8 Genel"}},
        {"zone 3: Genel's door of zone 3 is refused, Yonetim's granted",
         with([](StaffListChoices &c) { c.chkAllZones = false; c.cmbZones = 2; }), {"2 Yonetim"}},
        {"zone 4: rights stored as 1 count", with([](StaffListChoices &c) { c.chkAllZones = false; c.cmbZones = 3; }),
         {"7 Cift A", "7 Cift B"}},
        {"a zone nobody may enter", with([](StaffListChoices &c) { c.chkAllZones = false; c.cmbZones = 8; }), {}},
        {"group", with([](StaffListChoices &c) { c.chkAllGroups = false; c.cmbGroups = 1; }), {"2 Yonetim"}},
        {"company", with([](StaffListChoices &c) { c.chkAllSirket = false; c.cmbSirket = 1; }),
         {"2 Yonetim", "8 Genel"}},
        {"department", with([](StaffListChoices &c) { c.chkAllDepartman = false; c.cmbDepartman = 1; }),
         {"2 Yonetim"}},
        {"block", with([](StaffListChoices &c) { c.chkAllBlocks = false; c.cmbBlok = 1; }), {"2 Yonetim", "8 Genel"}},
        {"plate with an apostrophe, as typed",
         with([](StaffListChoices &c) { c.chkAllPlates = false; c.txtPlate = QStringLiteral("  O'Brien "); }),
         {"1 Genel"}},
        {"plate empty: the empty plates, not the missing ones",
         with([](StaffListChoices &c) { c.chkAllPlates = false; }), {"2 Yonetim"}},
        {"plate that injects", with([](StaffListChoices &c) {
             // Bound as a value, this text matches no plate, so nobody is listed rather than
             // everybody.
             c.chkAllPlates = false;
             c.txtPlate = QStringLiteral("x' OR '1'='1");
         }),
         {}},
        {"flat 12 by number", with([](StaffListChoices &c) { c.chkAllFlats = false; c.txtDaire = QStringLiteral(" 12 "); }),
         {"1 Genel"}},
        {"flat 12a: nobody", with([](StaffListChoices &c) { c.chkAllFlats = false; c.txtDaire = QStringLiteral("12a"); }),
         {}},
        {"flat empty: nobody", with([](StaffListChoices &c) { c.chkAllFlats = false; }), {}},
        {"flat that injects",
         with([](StaffListChoices &c) { c.chkAllFlats = false; c.txtDaire = QStringLiteral("1 OR 1=1"); }), {}},
        {"filters together", with([](StaffListChoices &c) {
             // Zone 2 gives cards 1 and 8, company 2 gives cards 2 and 8, so together they give
             // card 8 only.
             c.chkAllZones = false;
             c.cmbZones = 1;
             c.chkAllSirket = false;
             c.cmbSirket = 1;
         }),
         {"8 Genel"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const StaffListReport::Outcome out = report->makeReport(c.choices);
        ASSERT_TRUE(out.status.ok()) << out.status.error().toStdString();
        EXPECT_EQ(lines(report->ReportRS()), c.expected);
        EXPECT_EQ(out.count, c.expected.size());
        // No typed text is ever part of the statement.
        EXPECT_FALSE(report->ReportSQL().sql.contains(QStringLiteral("Brien")));
        EXPECT_FALSE(report->ReportSQL().sql.contains(QStringLiteral("12")));
        // The ID order of every expected list rests on this suffix.
        EXPECT_TRUE(report->ReportSQL().sql.endsWith(QStringLiteral(" ORDER BY Users.ID")));
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(StaffList, ZoneNameOnEveryLineInMemoryOnly)
{
    report->load();
    StaffListChoices c;
    c.chkAllZones = false;
    c.cmbZones = 1;
    // Zone entry 1 is zone 2, through which only cards 1 and 8 may pass.
    report->makeReport(c);
    db::RowSet &rows = report->ReportRS();
    ASSERT_EQ(rows.rowCount(), 2);
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_EQ(rows.value(r, QStringLiteral("Global Bolge Adi")).toString(), QStringLiteral("Kuzey Kapı"));
    EXPECT_EQ(report->ReportZoneName(), QStringLiteral("Kuzey Kapı"));
    EXPECT_FALSE(report->ReportAllZones());
    EXPECT_EQ(report->ReportFieldNames().last(), QStringLiteral("Global Bolge Adi"));
    grid::GridLayout l = report->layout();
    EXPECT_FALSE(l.column(l.indexOf(QStringLiteral("Global Bolge Adi"))).hidden);
    // The zone name fills the rows without writing into Users.Tmp, so the file stays untouched.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM Users WHERE Tmp IS NOT NULL")).toInt(), 0);

    // The next list over every zone names none, and hides the column again.
    report->makeReport({});
    EXPECT_TRUE(report->ReportAllZones());
    EXPECT_TRUE(report->ReportZoneName().isEmpty());
    EXPECT_EQ(report->ReportFieldNames().size(), 12);
}

TEST_F(StaffList, EmptyLookupTables)
{
    exec(QStringLiteral("DELETE FROM Sirketler"));
    exec(QStringLiteral("DELETE FROM Bloklar"));
    report->load();
    StaffListChoices c;
    c.chkAllSirket = false;
    c.chkAllBlocks = false;
    // No company or block to read: those filters are left out.
    report->makeReport(c);
    EXPECT_EQ(lines(report->ReportRS()), (QStringList{"1 Genel", "2 Yonetim", "7 Cift A", "7 Cift B", "8 Genel"}));

    // With no zone defined, a zone list has nobody in it.
    exec(QStringLiteral("DELETE FROM GlobalZones"));
    // Reloading after GlobalZones is emptied leaves the zone chooser with nothing to pick. A zone
    // report then succeeds with zero rows and no name.
    report->load();
    c.chkAllZones = false;
    const StaffListReport::Outcome out = report->makeReport(c);
    EXPECT_TRUE(out.status.ok());
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(report->ReportRS().rowCount(), 0);
    EXPECT_TRUE(report->ReportZoneName().isEmpty());
}

TEST_F(StaffList, ChooserKeepsItsRowUntilAnotherIsChosen)
{
    report->load();
    StaffListChoices c;
    c.chkAllGroups = false;
    // Nothing chosen since loading: the first group.
    report->makeReport(c);
    EXPECT_EQ(lines(report->ReportRS()), (QStringList{"1 Genel", "8 Genel"}));
    // A click picks the group; a report without an entry keeps it.
    report->cmbGroups_Click(1);
    report->makeReport(c);
    EXPECT_EQ(lines(report->ReportRS()), (QStringList{"2 Yonetim"}));
    // Entry 17 does not exist, so the earlier pick (Yonetim) stands.
    report->cmbGroups_Click(17);
    report->makeReport(c);
    EXPECT_EQ(lines(report->ReportRS()), (QStringList{"2 Yonetim"}));
}

TEST_F(StaffList, SortReordersTheRowsNotTheStatement)
{
    report->load();
    const db::Statement opening = report->ReportSQL();
    // Entry 2 is Adi: Ali, Ayse, Can, Deniz, Fatma, Mehmet, Veli.
    ASSERT_TRUE(report->sortByEntry(2));
    QStringList ids;
    for (int r = 0; r < report->ReportRS().rowCount(); ++r)
        ids << report->ReportRS().value(r, QStringLiteral("ID")).toString();
    EXPECT_EQ(ids, (QStringList{"4", "1", "7", "8", "3", "2", "5"}));
    EXPECT_EQ(report->ReportSortColumn(), QStringLiteral("Adi"));
    EXPECT_EQ(report->ReportSQL().sql, opening.sql);
    // Entries outside the sort box's range are refused.
    EXPECT_FALSE(report->sortByEntry(11));   // past the listed fields
    EXPECT_FALSE(report->sortByEntry(-1));

    // A new report drops the sort and returns to ID order.
    report->makeReport({});
    EXPECT_EQ(lines(report->ReportRS()).first(), QStringLiteral("1 Genel"));
    EXPECT_TRUE(report->ReportSortColumn().isEmpty());
}

TEST_F(StaffList, PrintConnectionBackOnTheMainDatabase)
{
    const QString backup = filePath(QStringLiteral("backup.db"));
    ASSERT_TRUE(test::copySchemaDatabase(backup).isOpen());
    // Step 0 checks that load(), and step 1 that makeReport(), moves the connection back from the
    // backup to the main file.
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(env->pointAtBackup(backup).ok());
        if (step == 0)
            report->load();
        else
            report->makeReport({});
        EXPECT_TRUE(env->isOpen());
        EXPECT_EQ(env->dataSource(), path());
    }
}

TEST_F(StaffList, RefusedListIsToldAndLeavesNothing)
{
    report->load();
    // Dropping a table the report reads, after loading, makes the next report's read fail.
    exec(QStringLiteral("DROP TABLE Bloklar"));
    const StaffListReport::Outcome out = report->makeReport({});
    EXPECT_FALSE(out.status.ok());
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(report->ReportRS().rowCount(), 0);
    // The failed report empties the rows and the field list too, and tells once. Its first key is
    // the "not made" text in the default language.
    EXPECT_TRUE(report->columns().lstFields().isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().keys.value(0), QStringLiteral("Rapor oluşturulamadı:"));
}

} // namespace
