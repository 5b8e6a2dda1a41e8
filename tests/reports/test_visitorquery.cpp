// The visitor report's statement against a real database: which visitor
// records each filter lets through (never a staff record), that its keys
// and moments travel bound, and what the report object resolves the
// window's choosers to before and after a pick.

#include "visitorfixture.h"

#include "reports/reportdata.h"
#include "reports/visitorreport.h"
#include "settings/messageservice.h"

#include <functional>

using namespace vt;
using namespace vt::reports;

namespace {

using test::client;
using test::server;

// Bundles what one report run reads: the filter values, the station's configuration (a server
// unless a case swaps in a client) and the panel slots the zone filter consults; each case starts
// from a fresh default.
struct Station
{
    VisitorFilters f;
    ConfigRecord config = server();
    PanelTable panels;
};

// The tags of every visitor record the fixture inserts, as the every-result case with no other
// narrowing returns them; staff records never appear in it.
const QList<int> kEveryVisitorRecord{110, 201, 202, 203, 204, 205, 206, 207, 208, 209};

class VisitorQuery : public test::ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        test::insertVisitorData(db);
    }

    // Passing out lets a test inspect columns and values; otherwise the rows go to a local set and
    // only their tags come back.
    QList<int> run(const Station &s, db::RowSet *out = nullptr)
    {
        const db::Statement st = visitorReportStatement(s.f, s.config, s.panels).statement();
        db::RowSet own;
        db::RowSet &rows = out ? *out : own;
        const db::Status read = readReport(db, st, rows);
        // EXPECT rather than ASSERT, so a failed read still returns the (empty) tags and the
        // case's comparison also reports; the SQL is printed to show which statement the database
        // refused.
        EXPECT_TRUE(read.ok()) << read.error().toStdString() << "\n" << st.sql.toStdString();
        return tags(rows);
    }
};

TEST_F(VisitorQuery, EachFilterLetsThroughItsVisitorRecords)
{
    struct Case
    {
        const char *name;
        std::function<void(Station &)> set;
        QList<int> expected;
    };
    // Clearing allZones is what makes the zone number count; with it left set the zone value is
    // ignored.
    const auto zoneOf = [](Station &s, int zone) {
        s.f.allZones = false;
        s.f.zone = zone;
    };
    // With no setter the defaults apply, and the "granted" case shows they pick granted results
    // only: {110, 201, 202, 205, 209}; resultKind 0 takes every result, 2 anti-passback, 3 denied.
    const QList<Case> cases{
        {"every box ticked, every result: every code 0 to 10, terminals too", [](Station &s) { s.f.resultKind = 0; },
         kEveryVisitorRecord},
        {"granted", [](Station &) {}, {110, 201, 202, 205, 209}},
        {"anti-passback", [](Station &s) { s.f.resultKind = 2; }, {204}},
        {"denied", [](Station &s) { s.f.resultKind = 3; }, {203}},
        {"no panel ticked",
         [](Station &s) {
             s.f.resultKind = 0;
             // Unticking all panels without naming any leaves nothing, rather than falling back to
             // every panel.
             s.f.allPanels = false;
         },
         {}},
        {"no door ticked",
         [](Station &s) {
             s.f.resultKind = 0;
             s.f.allDoors = false;
             s.f.doors = {false, false, false, false};
         },
         {}},
        {"panels 1 and 3, door 2, granted",
         [](Station &s) {
             s.f.allPanels = false;
             s.f.panels = {1, 3};
             s.f.allDoors = false;
             // Only the second door of panels 1 and 3, granted results only: of the granted
             // records just 202 passes.
             s.f.doors = {false, true, false, false};
         },
         {202}},
        {"a client with every panel: its watched panels, no terminal",
         [](Station &s) {
             s.f.resultKind = 0;
             // A client sees only the panels it watches, here 3, 5 and 9, so 110 drops out along
             // with everything on other panels.
             s.config = client({3, 5, 9});
         },
         {203, 204, 206, 209}},
        {"a client watching none: nothing",
         [](Station &s) {
             s.f.resultKind = 0;
             s.config = client({});
         },
         {}},
        {"a client with the entry of panel 5 ticked",
         [](Station &s) {
             s.f.resultKind = 0;
             s.config = client({3, 5, 9});
             s.f.allPanels = false;
             s.f.panels = {5};
         },
         {206}},
        {"a client naming a panel it does not watch",
         [](Station &s) {
             s.f.resultKind = 0;
             s.config = client({3, 5, 9});
             s.f.allPanels = false;
             // Naming panels the client does not watch gives nothing; the client's watch list
             // bounds the pick, even though 205 sits on panel 70.
             s.f.panels = {1, 70};
         },
         {}},
        {"a zone: slot 3's doors 1 and 4",
         [&](Station &s) {
             s.f.resultKind = 0;
             // Slot 3 carries zones 7 and 8; doors whose local zone is 1 take the first (7), 2 the
             // second (8). Doors 1 and 4 are local zone 1, so zone 7 means panel 3's doors 1 and
             // 4: records 203 and 204.
             configure(s.panels, 3, 3, {7, 8}, {1, 2, 2, 1});
             zoneOf(s, 7);
         },
         {203, 204}},
        {"a zone nobody carries: not narrowed",
         [&](Station &s) {
             s.f.resultKind = 0;
             configure(s.panels, 3, 3, {7, 8}, {1, 2, 2, 1});
             // When no slot carries the zone, the filter drops out entirely instead of matching
             // nothing.
             zoneOf(s, 99);
         },
         kEveryVisitorRecord},
        {"a carrying slot without a door in the zone matches nothing",
         [&](Station &s) {
             s.f.resultKind = 0;
             // Here a slot does carry zone 7 but no door maps to it, so the zone filter applies
             // and matches no record.
             configure(s.panels, 5, 5, {7, 0}, {2, 2, 2, 2});
             zoneOf(s, 7);
         },
         {}},
        {"a slot is read by its panel number, not its place",
         [&](Station &s) {
             s.f.resultKind = 0;
             // Place 4 holds panel 3; only door 4 is local zone 1, so just 204 passes, proving the
             // panel number is what ties records to the slot.
             configure(s.panels, 4, 3, {7, 8}, {2, 2, 2, 1});
             zoneOf(s, 7);
         },
         {204}},
        {"a slot whose address is gone still holds its records",
         [&](Station &s) {
             s.f.resultKind = 0;
             configure(s.panels, 9, 9, {7, 7}, {1, 1, 1, 1});
             // The slot still counts for its zone without an address.
             s.panels.slot(9).ipText.clear();
             zoneOf(s, 7);
         },
         {209}},
        {"a client's zone counts only its watched slots",
         [&](Station &s) {
             s.f.resultKind = 0;
             s.config = client({9});
             configure(s.panels, 3, 3, {7, 8}, {1, 2, 2, 1});
             configure(s.panels, 9, 9, {7, 7}, {1, 1, 1, 1});
             // Slot 3 also carries zone 7, but this client watches only panel 9, so only 209
             // remains.
             zoneOf(s, 7);
         },
         {209}},
        {"a local zone neither 1 nor 2 lies in no zone",
         [&](Station &s) {
             s.f.resultKind = 0;
             // Local zones 0 and 3 map to neither carried zone; only door 4 (local 1) is in zone
             // 7.
             configure(s.panels, 3, 3, {7, 7}, {0, 3, 3, 1});
             zoneOf(s, 7);
         },
         {204}},
        {"one day with two hours",
         [](Station &s) {
             s.f.resultKind = 0;
             // With the first flag false only the start date counts (the 30 May end is ignored): 2
             // May from 08:00 to 12:00 gives 203.
             s.f.dates = dateWindow(false, true, QDate(2024, 5, 2), QDate(2024, 5, 30), QTime(8, 0), QTime(12, 0));
         },
         {203}},
        {"one day, the start hour after the end hour",
         [](Station &s) {
             s.f.resultKind = 0;
             // An hour range that runs backwards on one day yields no rows, not a wrapped range.
             s.f.dates = dateWindow(false, true, QDate(2024, 5, 2), QDate(2024, 5, 2), QTime(12, 0), QTime(8, 0));
         },
         {}},
        {"two whole days",
         [](Station &s) {
             s.f.resultKind = 0;
             s.f.dates = dateWindow(true, false, QDate(2024, 5, 1), QDate(2024, 5, 2), {}, {});
         },
         {201, 202, 203, 204}},
        {"two dates with hours: one interval",
         [](Station &s) {
             s.f.resultKind = 0;
             // With both flags set the hours bound the ends of one span, 1 May 12:00 to 2 May
             // 09:00, not a daily window; 202 and 203 fall inside it.
             s.f.dates = dateWindow(true, true, QDate(2024, 5, 1), QDate(2024, 5, 2), QTime(12, 0), QTime(9, 0));
         },
         {202, 203}},
        {"exits only",
         [](Station &s) {
             s.f.resultKind = 0;
             s.f.direction = 1;
         },
         {202, 204, 209}},
        {"visit 57",
         [](Station &s) {
             s.f.resultKind = 0;
             s.f.visit = 57;
         },
         {203, 204, 205}},
        {"the visit's group",
         [](Station &s) {
             s.f.resultKind = 0;
             s.f.group = 1;
         },
         {201, 202, 206, 207}},
        {"the host",
         [](Station &s) {
             s.f.resultKind = 0;
             s.f.host = 2;
         },
         {203, 204, 205}},
        {"a host nobody visited",
         [](Station &s) {
             s.f.resultKind = 0;
             s.f.host = 500;
         },
         {}},
    };
    // Each case gets a new Station so one case's setter cannot leak into the next; both sides are
    // sorted because row order is checked separately.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Station s;
        c.set(s);
        EXPECT_EQ(sorted(run(s)), sorted(c.expected));
    }
}

TEST_F(VisitorQuery, NewestFirstWithTheVisitTheGroupAndTheHost)
{
    Station s;
    s.f.resultKind = 0;
    db::RowSet rows;
    // Order is by moment, newest first, not by tag: 110 falls between 207 and 206.
    EXPECT_EQ(run(s, &rows), (QList<int>{209, 208, 207, 110, 206, 205, 204, 203, 202, 201}));
    EXPECT_EQ(rows.columns(), visitorReportColumns());
    const int zeynep = rows.findRow(QStringLiteral("Kart ID"), 205);
    EXPECT_EQ(rows.value(zeynep, QStringLiteral("Adi")).toString(), QStringLiteral("Zeynep"));
    EXPECT_EQ(rows.value(zeynep, QStringLiteral("Ziyaret Sebebi")).toString(), QStringLiteral("Teslimat"));
    EXPECT_EQ(rows.value(zeynep, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Yonetim"));
    EXPECT_EQ(rows.value(zeynep, QStringLiteral("Personel Adi")).toString(), QStringLiteral("Mehmet"));
    EXPECT_EQ(rows.value(zeynep, QStringLiteral("Personel Soyadi")).toString(), QStringLiteral("Demir"));
    EXPECT_EQ(rows.value(zeynep, QStringLiteral("Panel")).toInt(), 70);
    // A record whose visit is gone stays, its visit's columns empty.
    const int gone = rows.findRow(QStringLiteral("Kart ID"), 209);
    // The LEFT side survives a missing visit: its visit, group and host columns come back null
    // rather than the row vanishing.
    for (const char *column : {"Adi", "Soyadi", "TCKimlik", "Ziyaret Sebebi", "Grup Adi", "Personel Adi", "Resim"})
        EXPECT_TRUE(rows.value(gone, QString::fromLatin1(column)).isNull()) << column;
}

TEST_F(VisitorQuery, OpeningReportIsEveryGrantedVisitorRecordOfTheStation)
{
    db::RowSet rows;
    // The opening report over a server takes granted records on every panel.
    ASSERT_TRUE(readReport(db, initialVisitorReport(server()).statement(), rows).ok());
    EXPECT_EQ(tags(rows), (QList<int>{209, 110, 205, 202, 201}));
    const ReportStatement none = initialVisitorReport(client({}));
    // A client watching nothing still gets a runnable statement carrying this exact panel clause;
    // reading it gives the report's columns and no rows.
    EXPECT_TRUE(none.sql().contains(QStringLiteral("[Panel ID] IN(200) ")));
    ASSERT_TRUE(readReport(db, none.statement(), rows).ok());
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(rows.columns(), visitorReportColumns());
    ASSERT_TRUE(readReport(db, initialVisitorReport(client({1, 70})).statement(), rows).ok());
    EXPECT_EQ(tags(rows), (QList<int>{110, 202, 201}));
    // A server offers 64 panel entries; a client lists only its watched panels, in the order
    // given.
    EXPECT_EQ(visitorPanelListItems(server()).size(), 64);
    EXPECT_EQ(visitorPanelListItems(client({3, 5})), (QStringList{QStringLiteral("Panel: 3"), QStringLiteral("Panel: 5")}));
}

TEST_F(VisitorQuery, KeysAndMomentsTravelBound)
{
    VisitorFilters f;
    // The visit arrives as text with an appended condition; neither it nor any date may reach the
    // SQL text, only the bindings.
    f.visit = QStringLiteral("57 OR 1=1");
    f.host = 2;
    f.dates = dateWindow(false, true, QDate(2024, 5, 2), {}, QTime(8, 0), QTime(12, 0));
    const ReportStatement st = visitorReportStatement(f, server(), PanelTable());
    EXPECT_FALSE(st.sql().contains(QStringLiteral("1=1")));
    EXPECT_FALSE(st.sql().contains(QStringLiteral("2024")));
    QStringList bound;
    for (const auto &b : st.bindings())
        bound << b.second.toString();
    // Moments in the database's own order: no regional setting can swap the
    // day and the month of 2 May.
    EXPECT_TRUE(bound.contains(QStringLiteral("2024-05-02 08:00:00")));
    EXPECT_TRUE(bound.contains(QStringLiteral("2024-05-02 12:00:00")));
    db::RowSet rows;
    ASSERT_TRUE(readReport(db, st.statement(), rows).ok());
    // Bound as one value, the visit text matches no visit, so the read returns nothing.
    EXPECT_EQ(rows.rowCount(), 0);
}

// The report object over the lookups the window opens with.
class VisitorChoosers : public VisitorQuery
{
protected:
    VisitorReport &report()
    {
        // Built on first use, after SetUp has inserted the fixture rows, so load() reads the
        // lookups with that data present.
        if (!m_report) {
            m_env = std::make_unique<ReportDataEnvironment>(path());
            m_report = std::make_unique<VisitorReport>(CardHolderReportServices{
                db, m_config, m_panels, nullptr, m_messages, *m_env, path(), filePath(QStringLiteral("Yedek"))});
            m_report->load();
        }
        return *m_report;
    }
    QList<int> make(const VisitorChoices &c)
    {
        // Every make goes through the same report object, so picks made between calls carry over
        // to later reports.
        const VisitorReport::Outcome out = report().makeReport(c);
        EXPECT_TRUE(out.status.ok());
        return sorted(tags(report().mReportRS()));
    }

    ConfigRecord m_config = server();
    PanelTable m_panels;
    ScriptedMessages m_messages;
    std::unique_ptr<ReportDataEnvironment> m_env;
    // Declared after m_env, so it is destroyed first while the environment it was given is still
    // alive.
    std::unique_ptr<VisitorReport> m_report;
};

TEST_F(VisitorChoosers, FirstRowsBeforeAnyPickAndThePickAfterwards)
{
    VisitorChoices c;
    c.opsAccessResult = 0;
    // Before any pick: the lowest visit number, the first host in table
    // order (Ayse, who received visit 5), the first group.
    c.chkAllVisitors = false;
    // Each unticked chooser before any pick resolves to its first row; all three land on the same
    // visit, host and group, hence the same four records.
    EXPECT_EQ(make(c), (QList<int>{201, 202, 206, 207}));
    c.chkAllVisitors = true;
    c.chkAllUsers = false;
    EXPECT_EQ(make(c), (QList<int>{201, 202, 206, 207}));
    c.chkAllUsers = true;
    c.chkAllGroups = false;
    EXPECT_EQ(make(c), (QList<int>{201, 202, 206, 207}));
    report().cmbGroups_Click(1);
    // Picking group 1 in the combo moves the report off the first group to the records of visits
    // 57's group.
    EXPECT_EQ(make(c), (QList<int>{203, 204, 205}));
    c.chkAllGroups = true;

    c.chkAllVisitors = false;
    EXPECT_EQ(report().pickVisitor(57), QStringLiteral("Zeynep Kaya"));
    EXPECT_EQ(make(c), (QList<int>{203, 204, 205}));
    // The picked visit travels as the :visit binding.
    EXPECT_TRUE(report().mReportSQL().bindings.contains({QStringLiteral(":visit"), QVariant(57)}));

    // A visit added after the opening is not in the window's list: no name,
    // but the report still narrows to it.
    db.exec(QStringLiteral("INSERT INTO Visitors ([Kayit No], Adi, Soyadi, ID) VALUES (80, 'Yeni', 'Gelen', 1)"));
    db.exec(QStringLiteral("UPDATE AccessDatas SET [Visitor No] = 80 WHERE [Kart ID] = 110"));
    // Visit 80 was added after load(), so the window has no name for it, yet the pick still
    // narrows the report.
    EXPECT_EQ(report().pickVisitor(80), QString());
    EXPECT_EQ(make(c), (QList<int>{110}));
    c.chkAllVisitors = true;

    c.chkAllUsers = false;
    EXPECT_EQ(report().pickHost(2), QStringLiteral("Mehmet Demir"));
    EXPECT_EQ(make(c), (QList<int>{203, 204, 205}));
    // No choice above raised a message.
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(VisitorChoosers, ZoneNameAndColourOfEachResult)
{
    db.exec(QStringLiteral("UPDATE GlobalZones SET [Global Bolge Adi] = 'Depo' WHERE [Global Bolge No] = 7"));
    configure(m_panels, 3, 3, {7, 8}, {1, 2, 2, 1});
    VisitorChoices c;
    c.opsAccessResult = 0;
    c.chkAllZones = false;
    // Index 6 is therefore zone 7, the zone slot 3 carries, giving 203 and 204 as in the filter
    // cases.
    c.cmbZones = 6;   // the zones in number order, 1 to 64
    EXPECT_EQ(make(c), (QList<int>{203, 204}));
    EXPECT_EQ(report().mZoneName(), QStringLiteral("Depo"));
    c.chkAllZones = true;
    EXPECT_EQ(make(c), sorted(kEveryVisitorRecord));
    EXPECT_TRUE(report().mZoneName().isEmpty());

    const std::optional<std::uint32_t> colours[] = {std::nullopt, 0x80FF80u, 0x8080FFu, 0x80FFFFu};
    // Each result kind gets its own grid colour; every result (kind 0) leaves the colour unset.
    for (int kind = 0; kind < 4; ++kind) {
        c.opsAccessResult = kind;
        EXPECT_EQ(report().makeReport(c).gridColour, colours[kind]) << kind;
    }

    // A report the database refuses is told, with an empty grid.
    db.exec(QStringLiteral("DROP TABLE Visitors"));
    const VisitorReport::Outcome refused = report().makeReport(c);
    EXPECT_FALSE(refused.status.ok());
    EXPECT_EQ(refused.count, 0);
    EXPECT_EQ(report().mReportRS().rowCount(), 0);
    ASSERT_EQ(m_messages.shown().size(), 1);
    // The refusal is reported once, through the message service, under this key.
    EXPECT_TRUE(m_messages.shown().at(0).keys.contains(QStringLiteral("Rapor oluşturulamadı:")));
}

} // namespace
