// Who is inside or outside a zone, run on a small database: the latest
// approved passage in the zone decides, other zones and other results do
// not, every record at the latest second counts, records of nobody are not
// listed, the filters follow the card holder's current row, and each visit
// is its own row.

#include "reports/inoutreport.h"

#include "panels/paneltable.h"
#include "reports/reportdata.h"
#include "reports/reportrows.h"
#include "reportfixture.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"

using namespace vt;
using namespace vt::reports;

namespace {

// One AccessDatas row to insert; the loop in SetUp binds each field to its column, with the panel
// and the door always 1.
struct Passage
{
    int id;
    int card;
    const char *when;
    // Goes to Gecis Tipi, where 0 is an entry and 1 an exit. Ayse's latest approved row, 08:00
    // with 0, makes her inside; Berk's 17:00 row with 1 makes him outside.
    int direction;
    // Goes to Kod. The cases count only 1: Fatma's 18:00 and 19:00 exits carry 0 and 2, and she
    // stays inside on her 08:00 entry.
    int kod;
    int zone;
    // Goes to Kullanici Tipi: 0 for staff rows. The visitor rows carry 1, and so does Berk's
    // 2024-05-02 row, which the staff report does not read.
    int kind = 0;
    // Goes to Visitor No and is matched against Visitors.[Kayit No]. Staff rows leave it 0; visit
    // 9 has no Visitors row and visit 0 belongs to nobody, so neither is listed.
    int visit = 0;
};

// Ayse 1 in; Berk 2 out (a later visitor record under his number changes
// nothing); Cem 3 in, without company or department; Deniz 4 in since
// 2019; Emre 5 only ever in zone 2; Fatma 6 in, her later exits refused;
// Gul 7 in zone 1, out of zone 2; Hakan 8 in and out at the same second.
// ID 0 and ID 99 (no Users row) are nobody.
const Passage kPassages[] = {
    {1, 101, "2024-05-01 07:00:00", 1, 1, 1},
    {1, 101, "2024-05-01 08:00:00", 0, 1, 1},
    {2, 102, "2024-05-01 08:00:00", 0, 1, 1},
    {2, 102, "2024-05-01 17:00:00", 1, 1, 1},
    {2, 102, "2024-05-02 08:00:00", 0, 1, 1, 1, 0},
    {3, 103, "2024-05-02 09:00:00", 0, 1, 1},
    {4, 104, "2019-01-01 08:00:00", 0, 1, 1},
    {5, 105, "2024-05-01 08:00:00", 0, 1, 2},
    {6, 106, "2024-05-01 08:00:00", 0, 1, 1},
    {6, 106, "2024-05-01 18:00:00", 1, 0, 1},
    {6, 106, "2024-05-01 19:00:00", 1, 2, 1},
    {7, 107, "2024-05-01 08:00:00", 0, 1, 1},
    {7, 107, "2024-05-01 12:00:00", 1, 1, 2},
    {8, 108, "2024-05-03 10:00:00", 0, 1, 1},
    {8, 108, "2024-05-03 10:00:00", 1, 1, 1},
    {8, 108, "2024-05-03 10:00:00", 0, 0, 2},
    {0, 100, "2024-05-03 11:00:00", 0, 1, 1},
    {99, 199, "2024-05-03 11:00:00", 0, 1, 1},
    // Visits 1 and 3 of card 500 are inside, visit 2 left; visit 9 has no
    // Visitors row; a visitor record without a visit is nobody's.
    {0, 500, "2024-05-01 09:00:00", 0, 1, 1, 1, 1},
    {0, 500, "2024-05-02 09:00:00", 0, 1, 1, 1, 2},
    {0, 500, "2024-05-02 15:00:00", 1, 1, 1, 1, 2},
    {0, 500, "2024-05-03 09:00:00", 0, 1, 1, 1, 3},
    {0, 500, "2024-05-03 18:00:00", 1, 0, 1, 1, 3},
    {0, 509, "2024-05-03 09:00:00", 0, 1, 1, 1, 9},
    {0, 510, "2024-05-03 09:00:00", 0, 1, 1, 1, 0},
};

// Fills the lookups, the card holders, the visitors and the passages first, and only then builds
// and loads the report, so load reads the finished tables.
class InOutQuery : public test::SchemaDatabase
{
protected:
    void SetUp() override
    {
        SchemaDatabase::SetUp();
        // Company combo index 0 is Acme (number 1) and index 1 is Beta (number 2): cmbSirket = 1
        // gives {6, 8, 8}, the holders of company 2.
        exec(QStringLiteral("INSERT INTO Sirketler ([Sirket No], Adi) VALUES (1, 'Acme'), (2, 'Beta')"));
        exec(QStringLiteral("INSERT INTO Departmanlar ([Departman No], Adi) VALUES (1, 'Muhasebe'), (2, 'Depo')"));
        // The group numbers are 1 and 4, so cmbGroups = 1 selects Yonetim by its position. The key
        // it uses is 4, not 1.
        exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (4, 'Yonetim')"));
        // The schema comes with 64 numbered zones; these carry names.
        exec(QStringLiteral("DELETE FROM GlobalZones"));
        // cmbGlobalBolgeAdi 0, 1 and 2 select zones 1, 2 and 3. No passage is in zone 3, so
        // choosing it lists nobody.
        exec(QStringLiteral("INSERT INTO GlobalZones ([Global Bolge No], [Global Bolge Adi]) VALUES "
                            "(1, 'Fabrika'), (2, 'Ofis'), (3, 'Depo')"));
        // Each card equals 100 + ID, which the Kart ID check in the first test relies on. Cem has
        // NULL company and department: he is listed unfiltered but drops out of every company
        // filter.
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], [Departman No]) "
                            "VALUES (1, 101, 'Ayse', 'Yilmaz', 1, 1, 1), (2, 102, 'Berk', 'Demir', 4, 2, 2), "
                            "(3, 103, 'Cem', 'Kaya', 1, NULL, NULL), (4, 104, 'Deniz', 'Aksoy', 4, 1, 2), "
                            "(5, 105, 'Emre', 'Celik', 1, 1, 1), (6, 106, 'Fatma', 'Sahin', 1, 2, 1), "
                            "(7, 107, 'Gul', 'Ozturk', 4, 1, 1), (8, 108, 'Hakan', 'Arslan', 1, 2, 2)"));
        // All three records share card 500. Only the Visitor No of a passage tells them apart, so
        // the visitor report has to key on the visit, not on the card.
        exec(QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, [Ziyaret Sebebi]) VALUES "
                            "(1, 500, 'Zeynep', 'Kurt', 'Toplanti'), (2, 500, 'Ali', 'Yildiz', 'Kargo'), "
                            "(3, 500, 'Zeynep', 'Kurt', 'Servis')"));
        // Every value travels as a named binding, one insert per passage.
        for (const Passage &p : kPassages)
            exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                "Kod, [Kullanici Tipi], [Visitor No], [Global Bolge No]) "
                                "VALUES (1, 1, :id, :card, :t, :dir, :kod, :kind, :visit, :zone)"),
                 {{QStringLiteral(":id"), p.id},
                  {QStringLiteral(":card"), p.card},
                  {QStringLiteral(":t"), QString::fromLatin1(p.when)},
                  {QStringLiteral(":dir"), p.direction},
                  {QStringLiteral(":kod"), p.kod},
                  {QStringLiteral(":kind"), p.kind},
                  {QStringLiteral(":visit"), p.visit},
                  {QStringLiteral(":zone"), p.zone}});
        // env is declared before report, so it is destroyed after it; the services get *env by
        // reference.
        env = std::make_unique<ReportDataEnvironment>(path());
        report = std::make_unique<InOutReport>(
            CardHolderReportServices{db, config, panels, nullptr, messages, *env, path(), QString()});
        // load comes before any makeReport. Later tests call it again after changing GlobalZones
        // or Sirketler, so it is where the lookups the combos index into are read.
        report->load();
    }

    // One column of the report's rows, sorted.
    QList<int> column(const char *name)
    {
        // Sorted so the report's row order does not matter; duplicates are kept, so Hakan's two
        // records show up as 8, 8.
        QList<int> out;
        const db::RowSet &rows = report->ReportRS();
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.value(r, QString::fromLatin1(name)).toInt();
        std::sort(out.begin(), out.end());
        return out;
    }

    ConfigRecord config;
    PanelTable panels;
    // Records every message the report shows; the tests check it is empty, or holds exactly one.
    ScriptedMessages messages;
    std::unique_ptr<ReportDataEnvironment> env;
    std::unique_ptr<InOutReport> report;
};

TEST_F(InOutQuery, TheLatestApprovedPassageInTheZoneDecides)
{
    // The default choices: inside, zone index 0 (Fabrika), every company, department and group.
    InOutChoices all;
    // Copies the default and applies one change, so each case differs from "all" only in what its
    // lambda sets.
    const auto with = [&all](auto change) {
        InOutChoices c = all;
        change(c);
        return c;
    };
    // Inside zone 1 is {1,3,4,6,7,8,8}. Gul's exit is in zone 2, so her zone-1 entry stands.
    // Hakan's entry and exit share 10:00, and both count, so 8 appears inside and outside. His
    // zone-2 record with Kod 0 is ignored. ID 0 and ID 99 are dropped.
    const struct
    {
        const char *what;
        InOutChoices choices;
        QList<int> ids;
    } cases[] = {
        {"inside zone 1", all, {1, 3, 4, 6, 7, 8, 8}},
        {"outside zone 1", with([](InOutChoices &c) { c.opsInOut = 1; }), {2, 8}},
        {"inside zone 2", with([](InOutChoices &c) { c.cmbGlobalBolgeAdi = 1; }), {5}},
        {"outside zone 2", with([](InOutChoices &c) { c.cmbGlobalBolgeAdi = 1; c.opsInOut = 1; }), {7}},
        {"nobody passed zone 3", with([](InOutChoices &c) { c.cmbGlobalBolgeAdi = 2; }), {}},
        {"company Acme", with([](InOutChoices &c) { c.chkAllSirket = false; }), {1, 4, 7}},
        {"company Beta",
         with([](InOutChoices &c) {
             // Beta in zone 1: Fatma and Hakan's two records. Berk is Beta too, but he is outside.
             c.chkAllSirket = false;
             c.cmbSirket = 1;
         }),
         {6, 8, 8}},
        {"department Depo",
         with([](InOutChoices &c) {
             // Department Depo (number 2) holds Berk, Deniz and Hakan; Berk is outside, so {4, 8,
             // 8}.
             c.chkAllDepartman = false;
             c.cmbDepartman = 1;
         }),
         {4, 8, 8}},
        {"group Yonetim",
         with([](InOutChoices &c) {
             // Group 4 holds Berk, Deniz and Gul; inside that leaves {4, 7}.
             c.chkAllGroups = false;
             c.cmbGroups = 1;
         }),
         {4, 7}},
        {"group Yonetim outside",
         with([](InOutChoices &c) {
             // Hakan is outside too but in group 1, so only Berk remains.
             c.chkAllGroups = false;
             c.cmbGroups = 1;
             c.opsInOut = 1;
         }),
         {2}},
        {"Acme and Muhasebe",
         with([](InOutChoices &c) {
             // Both combos stay at index 0, Acme and Muhasebe: Ayse and Gul. Deniz is Acme but
             // Depo, and Emre is only in zone 2.
             c.chkAllSirket = false;
             c.chkAllDepartman = false;
         }),
         {1, 7}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const InOutReport::Outcome out = report->makeReport(c.choices);
        ASSERT_TRUE(out.status.ok()) << out.status.error().toStdString();
        EXPECT_EQ(column("ID"), c.ids);
        // The count is the number of rows, duplicates included: 7 for inside zone 1.
        EXPECT_EQ(out.count, c.ids.size());
        // The card of each row is its holder's.
        QList<int> cards;
        // Rows carry their holder's card, so the expected cards follow from the IDs: {2, 8} gives
        // {102, 108}.
        for (int id : c.ids)
            cards << 100 + id;
        EXPECT_EQ(column("Kart ID"), cards);
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(InOutQuery, StaffRowsCarryTheirNamesCompanyAndMoment)
{
    // Default choices: inside Fabrika, every filter open.
    report->makeReport({});
    const db::RowSet &rows = report->ReportRS();
    EXPECT_EQ(rows.columns(), inOutStaffColumns());
    const int cem = rows.findRow(QStringLiteral("ID"), 3);
    ASSERT_GE(cem, 0);
    EXPECT_EQ(rows.value(cem, QStringLiteral("Adi")).toString(), QStringLiteral("Cem"));
    // Cem keeps his row though his company and department are NULL; those cells come back null.
    EXPECT_TRUE(rows.value(cem, QStringLiteral("Sirket")).isNull());
    EXPECT_TRUE(rows.value(cem, QStringLiteral("Departman")).isNull());
    const int ayse = rows.findRow(QStringLiteral("ID"), 1);
    ASSERT_GE(ayse, 0);
    EXPECT_EQ(rows.value(ayse, QStringLiteral("Soyadi")).toString(), QStringLiteral("Yilmaz"));
    EXPECT_EQ(rows.value(ayse, QStringLiteral("Sirket")).toString(), QStringLiteral("Acme"));
    EXPECT_EQ(rows.value(ayse, QStringLiteral("Departman")).toString(), QStringLiteral("Muhasebe"));
    // Tarih and Gecis Tipi come from the deciding record, the 08:00 entry, not the earlier 07:00
    // exit.
    EXPECT_EQ(rows.value(ayse, QStringLiteral("Tarih")).toString(), QStringLiteral("2024-05-01 08:00:00"));
    EXPECT_EQ(rows.value(ayse, QStringLiteral("Gecis Tipi")).toInt(), 0);
    EXPECT_EQ(report->ReportZoneName(), QStringLiteral("Fabrika"));

    grid::GridLayout l = report->layout();
    EXPECT_EQ(l.columnNames(), inOutStaffColumns());
    // The grid's layout has the same columns as the rows, and Tarih is marked as a date-time
    // column.
    EXPECT_TRUE(l.find(QStringLiteral("Tarih"))->dateTime);
}

TEST_F(InOutQuery, TheFiltersReadTheHoldersCurrentRow)
{
    InOutChoices beta;
    beta.chkAllSirket = false;
    beta.cmbSirket = 1;
    report->makeReport(beta);
    EXPECT_EQ(column("ID"), (QList<int>{6, 8, 8}));
    // Ayse moves to Beta after her passage: she is Beta's now.
    exec(QStringLiteral("UPDATE Users SET [Sirket No] = 2 WHERE ID = 1"));
    report->makeReport(beta);
    // Company comes from the Users row at report time, not from the passage, so moving Ayse moves
    // her result.
    EXPECT_EQ(column("ID"), (QList<int>{1, 6, 8, 8}));
}

TEST_F(InOutQuery, EachVisitIsItsOwnRow)
{
    InOutChoices visitors;
    // opsUserType 1 switches to the visitor statement and the visitor columns.
    visitors.opsUserType = 1;
    // The staff filters do not apply to visitors.
    visitors.chkAllSirket = false;
    visitors.chkAllGroups = false;
    report->makeReport(visitors);
    const db::RowSet &rows = report->ReportRS();
    EXPECT_EQ(rows.columns(), inOutVisitorColumns());
    // Visit 1 is inside, and so is visit 3, whose 18:00 exit has Kod 0. Visit 2 left at 15:00;
    // cards 509 and 510 are not listed.
    ASSERT_EQ(rows.rowCount(), 2);
    QStringList reasons;
    for (int r = 0; r < rows.rowCount(); ++r) {
        EXPECT_EQ(rows.value(r, QStringLiteral("Kart ID")).toInt(), 500);
        EXPECT_EQ(rows.value(r, QStringLiteral("Adi")).toString(), QStringLiteral("Zeynep"));
        reasons << rows.value(r, QStringLiteral("Ziyaret Sebebi")).toString();
    }
    // Sorted because the row order is not fixed.
    reasons.sort();
    EXPECT_EQ(reasons, (QStringList{QStringLiteral("Servis"), QStringLiteral("Toplanti")}));
    EXPECT_EQ(report->userType(), InOutUserType::Visitors);

    visitors.opsInOut = 1;
    report->makeReport(visitors);
    // rows refers to the report's own row set, so after the second makeReport it shows the new
    // result.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("Ziyaret Sebebi")).toString(), QStringLiteral("Kargo"));
    // The outside row's moment is the exit that decided it, not visit 2's entry.
    EXPECT_EQ(rows.value(0, QStringLiteral("Tarih")).toString(), QStringLiteral("2024-05-02 15:00:00"));
    EXPECT_EQ(report->direction(), InOutDirection::Outside);
}

TEST_F(InOutQuery, EveryValueIsBound)
{
    InOutFilters f;
    f.zone = 7;
    f.direction = InOutDirection::Outside;
    // The texts go where numeric keys belong; the SQL must not contain them, and zone 7 must not
    // appear as a literal.
    f.group = QVariant(QStringLiteral("1 OR 1=1"));
    f.company = QVariant(QStringLiteral("O'Brien"));
    f.department = QVariant(3);
    for (InOutUserType kind : {InOutUserType::Staff, InOutUserType::Visitors}) {
        f.userType = kind;
        const ReportStatement st = inOutStatement(f);
        for (const char *text : {"1 OR 1=1", "O'Brien", "= 7"})
            EXPECT_FALSE(st.sql().contains(QString::fromLatin1(text))) << text;
        // A text where a key belongs matches nobody instead of everybody.
        db::RowSet rows;
        // Both the staff and the visitor statement run as built and return no rows.
        ASSERT_TRUE(readReport(db, st.statement(), rows).ok());
        EXPECT_EQ(rows.rowCount(), 0);
    }
}

TEST_F(InOutQuery, WithoutAZoneNobodyIsListed)
{
    report->makeReport({});
    ASSERT_GT(report->ReportRS().rowCount(), 0);
    exec(QStringLiteral("DELETE FROM GlobalZones"));
    // load again so the report sees the emptied zone table.
    report->load();
    const InOutReport::Outcome out = report->makeReport({});
    EXPECT_TRUE(out.status.ok());
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(report->ReportRS().rowCount(), 0);
    EXPECT_EQ(report->ReportRS().columns(), inOutStaffColumns());
    // This is an empty but valid report, unlike the failure case below, and no SQL was run for it.
    EXPECT_TRUE(holdsReport(report->ReportRS())) << "nobody in no zone is a report, of count 0";
    EXPECT_TRUE(report->ReportSQL().sql.isEmpty());
    EXPECT_TRUE(report->ReportZoneName().isEmpty());
}

TEST_F(InOutQuery, AnEmptyLookupLeavesItsFilterOut)
{
    // With Sirketler empty after load, a cleared "all companies" box adds no company filter: the
    // full zone-1 list comes back.
    exec(QStringLiteral("DELETE FROM Sirketler"));
    report->load();
    InOutChoices c;
    c.chkAllSirket = false;
    report->makeReport(c);
    EXPECT_EQ(column("ID"), (QList<int>{1, 3, 4, 6, 7, 8, 8}));
}

TEST_F(InOutQuery, ARefusedStatementIsToldAndEmptiesTheGrid)
{
    // A first good report, so the test can see the failure empty the grid.
    report->makeReport({});
    ASSERT_GT(report->ReportRS().rowCount(), 0);
    // The visitor statement reads Visitors; renaming it makes that statement fail.
    exec(QStringLiteral("ALTER TABLE Visitors RENAME TO VisitorsGone"));
    InOutChoices c;
    c.opsUserType = 1;
    const InOutReport::Outcome out = report->makeReport(c);
    EXPECT_FALSE(out.status.ok());
    EXPECT_EQ(report->ReportRS().rowCount(), 0);
    // A failed report holds nothing, while the no-zone case above holds an empty report.
    EXPECT_FALSE(holdsReport(report->ReportRS())) << "a report not made leaves none to print or export";
    EXPECT_TRUE(report->ReportSQL().sql.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().front().keys.value(0), QStringLiteral("Rapor oluşturulamadı:"));
}

} // namespace
