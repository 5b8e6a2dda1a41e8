// The card-holder report's statement against a real database: which
// records each filter lets through, that every value travels bound, and
// that the statement reaches AccessDatas through an index.

#include "reportfixture.h"

#include "reports/otherreport.h"
#include "reports/reportstatement.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <functional>

using namespace vt;
using namespace vt::reports;

namespace {

using test::client;
using test::server;

// Station bundles the three inputs the report statement is built from. Each case starts from a
// fresh one and changes only what it tests.
struct Station
{
    // Most cases set resultKind to 0 so that only the filter under test narrows the records.
    CardHolderFilters f;
    // The station defaults to the server's configuration. The client cases replace it with
    // client(...), which limits the panels the report may show.
    ConfigRecord config = server();
    // Starts as an empty panel table. The zone cases fill slots through configure before they
    // choose a zone.
    PanelTable panels;
};

// Covers one day of May 2024, from midnight to 23:59:59 unless other hours are given. For example,
// day(1) binds "2024-05-01 00:00:00" and "2024-05-01 23:59:59", as KeysAndTextsTravelBound checks.
DateWindow day(int d, QTime from = QTime(0, 0), QTime to = QTime(23, 59, 59))
{
    return {QDateTime(QDate(2024, 5, d), from), QDateTime(QDate(2024, 5, d), to)};
}

class ReportQuery : public test::ReportDatabase
{
protected:
    // Builds the statement, reads it through readReport and returns the rows' tags in the order
    // they were read. Callers that care only about which records came back sort the result first.
    QList<int> run(const Station &s)
    {
        const db::Statement st = cardHolderReportStatement(s.f, s.config, s.panels).statement();
        db::RowSet rows;
        const db::Status read = readReport(db, st, rows);
        // A failed read prints the error together with the SQL text, so the failing statement can
        // be seen beside the case's own comparison.
        EXPECT_TRUE(read.ok()) << read.error().toStdString() << "\n" << st.sql.toStdString();
        return tags(rows);
    }
};

// Each case names one change to the filters and the exact record tags the fixture's database must
// yield for it.
TEST_F(ReportQuery, EachFilterLetsThroughItsRecords)
{
    // The full result with every filter open. The zone cases whose zone cannot be applied expect
    // this same list, which shows the zone filter is left out rather than matching nothing.
    const QList<int> everyStaffRecord{101, 102, 103, 104, 105, 106, 107, 108, 109, 111};
    struct Case
    {
        const char *name;
        std::function<void(Station &)> set;
        QList<int> expected;
    };
    // An empty panel or door selection gives nothing, not everything. A zone that no slot carries,
    // or no zone at all, leaves the zone out. The apostrophe and "OR" strings must match nothing,
    // which shows they are bound rather than written into the SQL.
    const QList<Case> cases{
        {"every box ticked, every result", [](Station &s) { s.f.resultKind = 0; }, everyStaffRecord},
        {"panels 1 and 3, group 4, granted entries",
         [](Station &s) {
             // Four filters combine here: panels 1 and 3, group 4 and direction 0 together leave
             // only record 101.
             s.f.allPanels = false;
             s.f.panels = {1, 3};
             s.f.group = 4;
             s.f.direction = 0;
         },
         {101}},
        {"no panel chosen", [](Station &s) { s.f.allPanels = false; s.f.resultKind = 0; }, {}},
        {"no door chosen",
         [](Station &s) {
             // doors holds one flag per door. With allDoors off and all four flags false, no
             // record is expected.
             s.f.allDoors = false;
             s.f.doors = {false, false, false, false};
             s.f.resultKind = 0;
         },
         {}},
        {"doors 3 and 4",
         [](Station &s) {
             s.f.allDoors = false;
             s.f.doors = {false, false, true, true};
             s.f.resultKind = 0;
         },
         {104, 106, 107, 109}},
        {"client watching 2 and 5: its panels and 65..99",
         [](Station &s) {
             // A client watching panels 2 and 5 is expected to see those panels' records plus
             // those of panels 65..99, here 105, 107, 108 and 109.
             s.config = client({2, 5});
             s.f.resultKind = 0;
         },
         {105, 107, 108, 109}},
        {"client with 5 and 70 ticked",
         [](Station &s) {
             s.config = client({2, 5});
             // For a client, the ticked panels 5 and 70 are expected to give 107 and 108.
             s.f.allPanels = false;
             s.f.panels = {5, 70};
             s.f.resultKind = 0;
         },
         {107, 108}},
        {"zone 3 over slot 2 and slot 4",
         [](Station &s) {
             // Slot 2 maps its local zones 1 and 2 to zones 3 and 5, with doors 1-2 in local zone
             // 1. Slot 4 maps local zone 2 to zone 3, with doors 1-3 in it. So zone 3 covers doors
             // 1-2 of panel 2 and doors 1-3 of panel 4, as the zoneClause test spells out.
             configure(s.panels, 2, 2, {3, 5}, {1, 1, 2, 2});
             configure(s.panels, 4, 4, {7, 3}, {2, 2, 2, 1});
             s.f.allZones = false;
             s.f.zone = 3;
             s.f.resultKind = 0;
         },
         {105, 106}},
        {"a slot whose panel number differs from the slot",
         [](Station &s) {
             // Slot 6 holds panel 3, so zone 9 must select panel 3's records (103 and 104), not
             // records by slot number.
             configure(s.panels, 6, 3, {9, 0}, {1, 1, 1, 1});
             s.f.allZones = false;
             s.f.zone = 9;
             s.f.resultKind = 0;
         },
         {103, 104}},
        {"a client's zone only over watched slots",
         [](Station &s) {
             configure(s.panels, 2, 2, {3, 5}, {1, 1, 2, 2});
             configure(s.panels, 4, 4, {7, 3}, {2, 2, 2, 1});
             // The client watches only panel 4, so of zone 3's two slots only panel 4's doors
             // count, which leaves 106.
             s.config = client({4});
             s.f.allZones = false;
             s.f.zone = 3;
             s.f.resultKind = 0;
         },
         {106}},
        {"a zone nobody carries leaves the zone out",
         [](Station &s) {
             configure(s.panels, 2, 2, {3, 5}, {1, 1, 2, 2});
             s.f.allZones = false;
             // No slot carries zone 42, so the zone filter is dropped and every record comes back.
             s.f.zone = 42;
             s.f.resultKind = 0;
         },
         everyStaffRecord},
        {"a carrying slot with none of its doors in the zone",
         [](Station &s) {
             // Slot 2 carries zone 8 as its local zone 1, but every door is in local zone 2. The
             // zone exists yet covers no door, so the result is empty, unlike the uncarried-zone
             // case.
             configure(s.panels, 2, 2, {8, 0}, {2, 2, 2, 2});
             s.f.allZones = false;
             s.f.zone = 8;
             s.f.resultKind = 0;
         },
         {}},
        {"a door in local zone 3 lies in no zone",
         [](Station &s) {
             // Door 1 is placed in local zone 3, past the two local zones listed, so it lies in no
             // zone. Only doors 2-4 of panel 2 fall in zone 3, which gives 109.
             configure(s.panels, 2, 2, {3, 5}, {3, 1, 1, 1});
             s.f.allZones = false;
             s.f.zone = 3;
             s.f.resultKind = 0;
         },
         {109}},
        {"no zone to read leaves the zone out",
         [](Station &s) {
             configure(s.panels, 2, 2, {3, 5}, {1, 1, 2, 2});
             // allZones is off but zone keeps its default, and the expected result treats that as
             // no zone to filter by.
             s.f.allZones = false;
             s.f.resultKind = 0;
         },
         everyStaffRecord},
        {"a person", [](Station &s) { s.f.person = 1; s.f.resultKind = 0; }, {101, 102, 105, 108}},
        {"a company", [](Station &s) { s.f.company = 2; s.f.resultKind = 0; }, {103, 104, 106, 109, 111}},
        {"a department", [](Station &s) { s.f.department = 1; s.f.resultKind = 0; }, {101, 102, 105, 108}},
        {"a block", [](Station &s) { s.f.block = 2; s.f.resultKind = 0; }, {103, 104, 106, 109, 111}},
        {"a plate with an apostrophe",
         [](Station &s) {
             // Written into SQL text, the apostrophe would end a quoted literal. Bound as a value,
             // it matches the plate exactly.
             s.f.plate = QStringLiteral("34 O'NEIL 1");
             s.f.resultKind = 0;
         },
         {101, 102, 105, 108}},
        {"a plate that tries to widen the statement",
         [](Station &s) {
             // Written into the text, this would form an always-true condition. Bound, it matches
             // no plate and the result is empty.
             s.f.plate = QStringLiteral("x' OR '1'='1");
             s.f.resultKind = 0;
         },
         {}},
        {"a flat", [](Station &s) { s.f.flat = QStringLiteral("7"); s.f.resultKind = 0; }, {103, 104, 106, 109, 111}},
        {"a flat that tries to widen the statement",
         [](Station &s) {
             // The same check for the flat field, where text could be read as a number followed by
             // OR.
             s.f.flat = QStringLiteral("1 OR 1=1");
             s.f.resultKind = 0;
         },
         {}},
        {"granted", [](Station &s) { s.f.resultKind = 1; }, {101, 102, 103, 106, 108, 109, 111}},
        {"anti-passback", [](Station &s) { s.f.resultKind = 2; }, {105}},
        {"denied", [](Station &s) { s.f.resultKind = 3; }, {104, 111}},
        {"undefined cards", [](Station &s) { s.f.resultKind = 4; }, {107}},
        {"no Users row: listed with every box ticked", [](Station &s) { s.f.resultKind = 4; }, {107}},
        {"no Users row: not with a group", [](Station &s) { s.f.resultKind = 4; s.f.group = 1; }, {}},
        {"one day", [](Station &s) { s.f.dates = day(1); s.f.resultKind = 0; }, {101, 102, 103}},
        {"two dates",
         [](Station &s) {
             // The first flag asks for a range from the first date to the second. Without hours,
             // both whole days are expected, giving 101 to 105.
             s.f.dates = dateWindow(true, false, QDate(2024, 5, 1), QDate(2024, 5, 2), {}, {});
             s.f.resultKind = 0;
         },
         {101, 102, 103, 104, 105}},
        {"two dates with hours: one interval, 03:00 on the day between",
         [](Station &s) {
             // With hours, the range is one interval from 1 May 08:30 to 3 May 07:30. A record at
             // 03:00 on 2 May therefore falls inside it.
             s.f.dates = dateWindow(true, true, QDate(2024, 5, 1), QDate(2024, 5, 3), QTime(8, 30), QTime(7, 30));
             s.f.resultKind = 0;
         },
         {102, 103, 104, 105, 107}},
        {"one day, start hour after the end hour",
         [](Station &s) {
             // In single-day mode a start hour of 18:00 after an end hour of 08:00 gives an empty
             // window, not an overnight one. The end date, 9 May, plays no part.
             s.f.dates = dateWindow(false, true, QDate(2024, 5, 1), QDate(2024, 5, 9), QTime(18, 0), QTime(8, 0));
             s.f.resultKind = 0;
         },
         {}},
        {"one day ignores the end date",
         [](Station &s) {
             // Single-day mode takes only the first date, 2 May, which gives 104 and 105.
             s.f.dates = dateWindow(false, false, QDate(2024, 5, 2), QDate(2024, 5, 4), {}, {});
             s.f.resultKind = 0;
         },
         {104, 105}},
        {"exits", [](Station &s) { s.f.direction = 1; s.f.resultKind = 0; }, {102, 106}},
    };
    // Each case gets a new Station, so no filter carries over to the next case. Sorting compares
    // only which records came back, since their order is tested separately.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Station s;
        c.set(s);
        EXPECT_EQ(sorted(run(s)), sorted(c.expected));
    }
}

// With every result shown, rows must come newest first and each record only once. The order
// follows the records' moments, so the tags need not descend: 106 comes before 107.
TEST_F(ReportQuery, NewestFirstAndEqualRecordsOnce)
{
    Station s;
    s.f.resultKind = 0;
    EXPECT_EQ(run(s), (QList<int>{111, 109, 108, 106, 107, 105, 104, 103, 102, 101}));
}

// Record 107 has no card-holder row. Its holder columns must come back null rather than the row
// being dropped, while its own Panel column still reads 5.
TEST_F(ReportQuery, RecordWithoutCardHolderShowsEmptyColumns)
{
    Station s;
    s.f.resultKind = 4;
    db::RowSet rows;
    ASSERT_TRUE(readReport(db, cardHolderReportStatement(s.f, s.config, s.panels).statement(), rows).ok());
    ASSERT_EQ(rows.rowCount(), 1);
    // The columns must equal cardHolderReportColumns exactly, so the header and the row layout
    // stay in step.
    EXPECT_EQ(rows.columns(), cardHolderReportColumns());
    for (const char *column : {"Adi", "Soyadi", "Sirket", "Departman", "Blok", "Grup Adi"})
        EXPECT_TRUE(rows.value(0, QString::fromLatin1(column)).isNull()) << column;
    EXPECT_EQ(rows.value(0, QStringLiteral("Panel")).toInt(), 5);
}

// The opening report takes no filters. For the server it expects every granted record, the same
// list as the "granted" case; for a client watching 3 and 7 it expects only 108 and 103.
TEST_F(ReportQuery, InitialReportIsEveryGrantedStaffRecordOfTheStation)
{
    db::RowSet rows;
    ASSERT_TRUE(readReport(db, initialCardHolderReport(server()).statement(), rows).ok());
    EXPECT_EQ(tags(rows), (QList<int>{111, 109, 108, 106, 103, 102, 101}));
    ASSERT_TRUE(readReport(db, initialCardHolderReport(client({3, 7})).statement(), rows).ok());
    EXPECT_EQ(tags(rows), (QList<int>{108, 103}));
    // The client's panels are written into the SQL as digits: the watched panels, then 65..99,
    // after the same leading entry that numberList writes even for an empty list. The match
    // includes the trailing space.
    EXPECT_TRUE(initialCardHolderReport(client({3, 7})).sql().contains(
        QStringLiteral("IN(200,3,7,65,66,67,68,69,70,71,72,73,74,75,76,77,78,79,80,81,82,83,84,85,86,87,88,89,90,91,92,"
                       "93,94,95,96,97,98,99) ")));
}

// Numbers written into the SQL text rather than bound are checked first: numberList keeps only
// values within the given bounds.
TEST(ReportClauses, ListsAndZoneTextAreBuiltFromValidatedNumbers)
{
    EXPECT_EQ(numberList({}, 1, 99), QStringLiteral("IN(200) "));
    // 0, 100 and -3 fall outside 1..99 and are dropped. That leaves 5 and 70, in the order given.
    EXPECT_EQ(numberList({5, 0, 100, -3, 70}, 1, 99), QStringLiteral("IN(200,5,70) "));
    PanelTable panels;
    test::ReportDatabase::configure(panels, 2, 2, {3, 5}, {1, 1, 2, 2});
    test::ReportDatabase::configure(panels, 4, 4, {7, 3}, {2, 2, 2, 1});
    // Zone 3 expands to one OR branch per carrying slot, each pairing a panel ID with that panel's
    // doors in the zone.
    EXPECT_EQ(zoneClause(panels, server(), 3).sql,
              QStringLiteral(" AND ( (AccessDatas.[Panel ID] = 2 AND AccessDatas.[Kapi ID] IN(200,1,2) ) "
                             " OR (AccessDatas.[Panel ID] = 4 AND AccessDatas.[Kapi ID] IN(200,1,2,3) ) ) "));
    // An unconfigured slot (no serial) carries nothing.
    panels.slot(4).serialHigh = 0;
    panels.slot(4).serialLow = 0;
    // Only the panel-4 branch must disappear once slot 4 has no serial.
    EXPECT_FALSE(zoneClause(panels, server(), 3).sql.contains(QStringLiteral("= 4 ")));
    // panelOfItem reads the panel number from a list item's text. Text with anything more after
    // the number gives 0, so no SQL can pass through an item.
    EXPECT_EQ(panelOfItem(QStringLiteral("Panel: 70")), 70);
    EXPECT_EQ(panelOfItem(QStringLiteral("Panel: 7; DROP")), 0);
    // A client watching 3 and 7 lists 37 items: its two panels plus the 35 panels from 65 to 99.
    // The server lists all 99.
    EXPECT_EQ(panelListItems(client({3, 7})).size(), 37);
    EXPECT_EQ(panelListItems(server()).size(), 99);
}

// Checks the SQL text itself: the plate, the flat and the date window may appear only among the
// bindings.
TEST(ReportClauses, KeysAndTextsTravelBound)
{
    CardHolderFilters f;
    f.person = 7;
    f.plate = QStringLiteral("34 O'NEIL");
    f.flat = QStringLiteral("1 OR 1=1");
    f.dates = day(1);
    const ReportStatement st = cardHolderReportStatement(f, server(), PanelTable());
    EXPECT_FALSE(st.sql().contains(QStringLiteral("O'NEIL")));
    EXPECT_FALSE(st.sql().contains(QStringLiteral("1=1")));
    // The absence of "2024" shows both ends of the window are bound, which the two bound strings
    // below confirm.
    EXPECT_FALSE(st.sql().contains(QStringLiteral("2024")));
    QStringList bound;
    // b.second is the bound value. Turning each into a string lets the test find the plate and the
    // formatted window ends.
    for (const auto &b : st.bindings())
        bound << b.second.toString();
    EXPECT_TRUE(bound.contains(QStringLiteral("34 O'NEIL")));
    EXPECT_TRUE(bound.contains(QStringLiteral("2024-05-01 00:00:00")));
    EXPECT_TRUE(bound.contains(QStringLiteral("2024-05-01 23:59:59")));
}

// The plan SQLite chooses for the report without statistics, as the
// program's files have none: AccessDatas must be reached through an index.
class ReportPlan : public test::ReportDatabase
{
protected:
    // Prefixes the report's SQL with EXPLAIN QUERY PLAN, binds the same values and collects each
    // plan row's detail. That detail is where SQLite names the SCAN or SEARCH and the index it
    // uses.
    QStringList plan(const Station &s)
    {
        const db::Statement st = cardHolderReportStatement(s.f, s.config, s.panels).statement();
        QSqlQuery q(db.connection());
        EXPECT_TRUE(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql));
        for (const auto &b : st.bindings)
            q.bindValue(b.first, b.second);
        EXPECT_TRUE(q.exec());
        QStringList details;
        // Column 3 of a plan row is its detail text; the earlier columns are ids not needed here.
        while (q.next())
            details << q.value(3).toString();
        return details;
    }
};

// Without sqlite_stat1 the planner has no statistics. The assertion ensures the plans tested are
// those a file without statistics would get.
TEST_F(ReportPlan, FiltersReachAccessDatasByAnIndex)
{
    ASSERT_FALSE(db.hasTable(QStringLiteral("sqlite_stat1")));
    struct Case
    {
        const char *name;
        std::function<void(Station &)> set;
    };
    const QList<Case> cases{
        {"one day", [](Station &s) { s.f.dates = day(1); }},
        {"a date range",
         [](Station &s) { s.f.dates = dateWindow(true, false, QDate(2024, 5, 1), QDate(2024, 5, 20), {}, {}); }},
        {"a person", [](Station &s) { s.f.person = 1; }},
        {"two panels",
         [](Station &s) {
             s.f.allPanels = false;
             s.f.panels = {1, 3};
         }},
        {"a zone",
         [](Station &s) {
             configure(s.panels, 2, 2, {3, 5}, {1, 1, 2, 2});
             configure(s.panels, 4, 4, {7, 3}, {2, 2, 2, 1});
             s.f.allZones = false;
             s.f.zone = 3;
         }},
        {"a person with dates",
         [](Station &s) {
             s.f.person = 1;
             s.f.dates = day(1);
         }},
        {"panels with dates",
         [](Station &s) {
             s.f.allPanels = false;
             s.f.panels = {1, 3};
             s.f.dates = day(1);
         }},
        {"a client's own panels", [](Station &s) { s.config = client({2, 5}); }},
    };
    for (const Case &c : cases) {
        // Every filter is planned for result kinds 1, 0 and 3, since the result kind changes the
        // statement's conditions and so the indexes the planner can use.
        for (int kind : {1, 0, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", result kind " + std::to_string(kind));
            Station s;
            s.f.resultKind = kind;
            c.set(s);
            const QStringList details = plan(s);
            const QString text = details.join(QLatin1Char('\n'));
            // The word-bounded pattern rejects a plain scan of AccessDatas. The next check then
            // requires a SEARCH.
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\bSCAN AccessDatas\\b"))))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("SEARCH AccessDatas"))) << text.toStdString();
            // The code-led indexes of the monitoring lists walk every
            // record of the code; another filter's index is the way in.
            EXPECT_FALSE(text.contains(QStringLiteral("AccessDatas_Kod"))) << text.toStdString();
        }
    }
}

// The other-events report's plans: the door operations are a small part of
// the table, reached through the code-led indexes; the operation's name by
// the lookup's key.
QString otherEventsPlan(const db::Database &db, const db::Statement &st)
{
    // Gathers the plan like ReportPlan::plan, taking the database as an argument and returning one
    // newline-joined text.
    QSqlQuery q(db.connection());
    EXPECT_TRUE(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql));
    for (const auto &b : st.bindings)
        q.bindValue(b.first, b.second);
    EXPECT_TRUE(q.exec());
    QStringList details;
    while (q.next())
        details << q.value(3).toString();
    return details.join(QLatin1Char('\n'));
}

// Unlike the card-holder report, this report must use the code-led indexes. Each case names the
// index AccessDatas must be searched through, AccessDatas_Kod unless it says otherwise.
TEST_F(ReportPlan, OtherEventsReachTheirOperationsByTheCodeIndexes)
{
    ASSERT_FALSE(db.hasTable(QStringLiteral("sqlite_stat1")));
    struct Case
    {
        const char *name;
        std::function<void(OtherEventsFilters &, ConfigRecord &)> set;
        // The index the statement must be read through.
        const char *index = "AccessDatas_Kod";
    };
    const QList<Case> cases{
        {"the opening report", nullptr},
        {"every operation", [](OtherEventsFilters &, ConfigRecord &) {}},
        {"one day", [](OtherEventsFilters &f, ConfigRecord &) { f.dates = day(1); }},
        {"a date range",
         [](OtherEventsFilters &f, ConfigRecord &) {
             f.dates = dateWindow(true, false, QDate(2024, 5, 1), QDate(2024, 5, 20), {}, {});
         }},
        {"one operation", [](OtherEventsFilters &f, ConfigRecord &) { f.operation = 8; }},
        {"one operation on one day",
         [](OtherEventsFilters &f, ConfigRecord &) {
             f.operation = 9;
             f.dates = day(1);
         }},
        {"two panels",
         [](OtherEventsFilters &f, ConfigRecord &) {
             f.allPanels = false;
             f.panels = {1, 3};
         }},
        // Either way in reads only those panels' records of that day.
        {"two panels on one day",
         [](OtherEventsFilters &f, ConfigRecord &) {
             f.allPanels = false;
             f.panels = {1, 3};
             f.dates = day(1);
         },
         "AccessDatas_(Kod|PanelTarih)"},
        {"a client's own panels", [](OtherEventsFilters &, ConfigRecord &c) { c = client({2, 5}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OtherEventsFilters f;
        ConfigRecord config = server();
        // set is null only for the opening-report case, hence the check before calling it.
        if (c.set)
            c.set(f, config);
        const db::Statement st =
            c.set ? otherEventsReportStatement(f, config).statement() : initialOtherEventsReport().statement();
        const QString text = otherEventsPlan(db, st);
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\bSCAN AccessDatas\\b")))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("SEARCH AccessDatas USING INDEX ")
                                                     + QString::fromLatin1(c.index))))
            << text.toStdString();
        // Each operation's name must be reached in CodeOperation through its integer primary key.
        EXPECT_TRUE(text.contains(QStringLiteral("SEARCH CodeOperation USING INTEGER PRIMARY KEY"))) << text.toStdString();
    }
}

} // namespace

#include "reports/visitorreport.h"

namespace {

// The visitor report's plans: AccessDatas reached through an index (the
// visitor records' own date index when no other filter has one), never by
// walking the table and never through the result-code indexes, which
// would walk every granted record of every card holder.
class VisitorPlan : public test::ReportDatabase
{
protected:
    // Returns the plan details as one newline-joined text, so the checks below can anchor a
    // pattern at a line's end.
    QString plan(const db::Statement &st)
    {
        QSqlQuery q(db.connection());
        EXPECT_TRUE(q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + st.sql));
        for (const auto &b : st.bindings)
            q.bindValue(b.first, b.second);
        EXPECT_TRUE(q.exec());
        QStringList details;
        while (q.next())
            details << q.value(3).toString();
        return details.join(QLatin1Char('\n'));
    }
};

// A case that names an index requires exactly that index. A null name lets the planner choose, as
// long as it avoids the code-led indexes and a bare scan.
TEST_F(VisitorPlan, OpeningReportAndFiltersReachAccessDatasByAnIndex)
{
    ASSERT_FALSE(db.hasTable(QStringLiteral("sqlite_stat1")));
    struct Case
    {
        const char *name;
        std::function<void(VisitorFilters &, ConfigRecord &, PanelTable &)> set;
        const char *index;   // the index the plan must name; null: any
    };
    const QList<Case> cases{
        {"every panel", [](VisitorFilters &, ConfigRecord &, PanelTable &) {}, "AccessDatas_VisitorTarih"},
        {"one day",
         [](VisitorFilters &f, ConfigRecord &, PanelTable &) { f.dates = day(1); },
         "AccessDatas_VisitorTarih"},
        {"a date range",
         [](VisitorFilters &f, ConfigRecord &, PanelTable &) {
             f.dates = dateWindow(true, false, QDate(2024, 5, 1), QDate(2024, 5, 20), {}, {});
         },
         "AccessDatas_VisitorTarih"},
        {"a visit", [](VisitorFilters &f, ConfigRecord &, PanelTable &) { f.visit = 57; }, nullptr},
        {"a host and a group",
         [](VisitorFilters &f, ConfigRecord &, PanelTable &) {
             f.host = 2;
             f.group = 1;
         },
         nullptr},
        {"two panels",
         [](VisitorFilters &f, ConfigRecord &, PanelTable &) {
             f.allPanels = false;
             f.panels = {1, 3};
         },
         nullptr},
        {"panels with dates",
         [](VisitorFilters &f, ConfigRecord &, PanelTable &) {
             f.allPanels = false;
             f.panels = {1, 3};
             f.dates = day(1);
         },
         nullptr},
        {"a zone",
         [](VisitorFilters &f, ConfigRecord &, PanelTable &p) {
             configure(p, 2, 2, {3, 5}, {1, 1, 2, 2});
             configure(p, 4, 4, {7, 3}, {2, 2, 2, 1});
             f.allZones = false;
             f.zone = 3;
         },
         nullptr},
        {"a client's own panels", [](VisitorFilters &, ConfigRecord &c, PanelTable &) { c = client({2, 5}); },
         nullptr},
    };
    for (const Case &c : cases) {
        for (int kind : {1, 0, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", result kind " + std::to_string(kind));
            VisitorFilters f;
            f.resultKind = kind;
            ConfigRecord config = server();
            PanelTable panels;
            // Every case here has a set function, so it is called without a null check.
            c.set(f, config, panels);
            const QString text = plan(visitorReportStatement(f, config, panels).statement());
            // With MultilineOption, $ matches at each line's end. Only a line ending in "SCAN
            // AccessDatas", a scan with no index, fails; a SCAN using an index is allowed.
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\bSCAN AccessDatas$"),
                                                          QRegularExpression::MultilineOption)))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("(SEARCH|SCAN) AccessDatas USING"))))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("AccessDatas_Kod"))) << text.toStdString();
            if (c.index) {
                EXPECT_TRUE(text.contains(QLatin1String(c.index))) << text.toStdString();
            }
        }
    }
    // The window's opening report is the first case's granted report.
    EXPECT_TRUE(plan(initialVisitorReport(server()).statement()).contains(QStringLiteral("AccessDatas_VisitorTarih")));
    // The client's opening report must also avoid the code-led indexes, though no particular index
    // is required of it.
    const QString clientOpening = plan(initialVisitorReport(client({2, 5})).statement());
    EXPECT_FALSE(clientOpening.contains(QStringLiteral("AccessDatas_Kod"))) << clientOpening.toStdString();
}

} // namespace
