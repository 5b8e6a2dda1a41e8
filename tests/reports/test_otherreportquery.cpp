// The other-events report against a real database: which door operations
// each filter lets through (and that the passages of people never come
// in), the operation's name from its lookup, values travelling bound, and
// where the report reads when a backup is asked for.

#include "reportfixture.h"

#include "reports/otherreport.h"
#include "reports/reportdata.h"
#include "settings/messageservice.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <functional>

using namespace vt;
using namespace vt::reports;

namespace {

using test::client;
using test::server;

// Door operations, each known by its moment (the report has no card
// column): tag, panel, door, ID, moment, direction, code.
using Operation = test::TaggedRecord;

// Shared by the fixture's inserts and by tagsOf, which maps each row back to its tag through its
// unique moment. Codes 5 to 10 are the ones the unfiltered statement lets through.
const QList<Operation> &operations()
{
    static const QList<Operation> ops{
        {201, 1, 1, 5, "2024-05-01 00:00:00", 0, 5},    // the first moment of May 1
        {202, 3, 2, 6, "2024-05-01 08:15:00", 1, 6},
        {203, 2, 4, 7, "2024-05-01 23:59:59", 0, 7},    // its last second
        {204, 5, 2, 8, "2024-05-02 10:00:00", 1, 8},
        {205, 9, 3, 9, "2024-05-02 18:00:00", 0, 9},
        {206, 64, 4, 10, "2024-05-03 07:00:00", 1, 10},
        {207, 1, 3, 42, "2024-05-03 09:00:00", 0, 8},   // an ID the lookup lacks
        {208, 70, 1, 8, "2024-05-03 10:00:00", 0, 8},   // another maker's terminal
        {209, 2, 2, 8, "2024-04-30 23:59:59", 1, 8},    // the day before
    };
    return ops;
}

// Inserts every operation before each test and stops the setup at the first insert that fails.
class OtherReportQuery : public test::ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        for (const Operation &o : operations()) {
            const db::Status st = test::insertTaggedRecord(db, o);
            ASSERT_TRUE(st.ok()) << st.error().toStdString();
        }
    }

    static QList<int> tagsOf(const db::RowSet &rows) { return test::tagsByMoment(rows, operations()); }

    // Builds the statement from the filters and the config, optionally hands its SQL back, reads
    // it and checks the columns. The tags come back in row order, so the expected lists are newest
    // first: 208 (May 3, 10:00) leads and 209 (Apr 30) ends.
    QList<int> run(const OtherEventsFilters &f, const ConfigRecord &config, QString *sql = nullptr)
    {
        const db::Statement st = otherEventsReportStatement(f, config).statement();
        if (sql)
            *sql = st.sql;
        db::RowSet rows;
        const db::Status read = readReport(db, st, rows);
        EXPECT_TRUE(read.ok()) << read.error().toStdString() << "\n" << st.sql.toStdString();
        EXPECT_EQ(rows.columns(), otherEventsReportColumns());
        return tagsOf(rows);
    }
};

// With no arguments it covers all of May 1, from 00:00:00 to 23:59:59.
DateWindow mayFirst(QTime from = QTime(0, 0), QTime to = QTime(23, 59, 59))
{
    return {QDateTime(QDate(2024, 5, 1), from), QDateTime(QDate(2024, 5, 1), to)};
}

TEST_F(OtherReportQuery, EachFilterLetsThroughItsOperations)
{
    struct Case
    {
        const char *name;
        ConfigRecord config;
        // Changes the default filters, which have every box ticked.
        std::function<void(OtherEventsFilters &)> set;
        QList<int> expected;
        const char *sqlPiece = nullptr;   // a piece the statement must hold
    };
    // Leaves every box ticked.
    const auto none = [](OtherEventsFilters &) {};
    const QList<Case> cases{
        {"every box ticked: every operation, newest first, no passage of a person", server(), none,
         {208, 207, 206, 205, 204, 203, 202, 201, 209}, "Kod IN(5,6,7,8,9,10) ORDER BY"},
        {"button triggers only", server(), [](OtherEventsFilters &f) { f.operation = 8; }, {208, 207, 204, 209},
         "WHERE AccessDatas.Kod = 8 "},
        {"operator triggers only", server(), [](OtherEventsFilters &f) { f.operation = 5; }, {201}},
        {"a code outside the operations matches nothing", server(), [](OtherEventsFilters &f) { f.operation = 1; },
         {}},
        {"server, panels 1 and 3",
         server(),
         [](OtherEventsFilters &f) {
             // Panels given as {3, 1} appear in the SQL as 1,3, after 200, which no operation here
             // carries: 207 and 201 are on panel 1, and 202 on panel 3.
             f.allPanels = false;
             f.panels = {3, 1};
         },
         {207, 202, 201}, "IN(200,1,3) "},
        {"server, no panel ticked", server(), [](OtherEventsFilters &f) { f.allPanels = false; }, {}, "IN(200) "},
        {"client watching 2, 5 and 9, every panel: its own panels only", client({2, 5, 9}), none,
         {205, 204, 203, 209}, "IN(5,6,7,8,9,10) AND AccessDatas.[Panel ID] IN(200,2,5,9) "},
        {"client watching 2, 5 and 9, its second item ticked",
         client({2, 5, 9}),
         [](OtherEventsFilters &f) {
             // The panel list holds panel numbers: 5 selects 204, the only operation on panel 5.
             f.allPanels = false;
             f.panels = {5};
         },
         {204}, "IN(200,5) "},
        {"client, a panel it does not watch asked for",
         client({2, 5, 9}),
         [](OtherEventsFilters &f) {
             // The client does not watch 1, and 70 never enters a list, so only 200 remains and
             // nothing matches.
             f.allPanels = false;
             f.panels = {1, 70};
         },
         {}, "IN(200) "},
        {"client watching nothing", client({}), none, {}, "IN(200) "},
        {"doors 2 and 4",
         server(),
         [](OtherEventsFilters &f) {
             // Box i stands for door i + 1: these flags keep doors 2 and 4, which gives 206, 204,
             // 203, 202 and 209.
             f.allDoors = false;
             f.doors = {false, true, false, true};
         },
         {206, 204, 203, 202, 209}, "IN(200,2,4) "},
        {"every door box cleared",
         server(),
         [](OtherEventsFilters &f) { f.allDoors = false; },
         {}},
        {"one day: its midnight and its last second, not the evening before", server(),
         [](OtherEventsFilters &f) { f.dates = mayFirst(); }, {203, 202, 201}},
        {"one day from 08:15 to 18:00", server(),
         [](OtherEventsFilters &f) { f.dates = mayFirst(QTime(8, 15), QTime(18, 0)); }, {202}},
        {"two dates, whole days",
         server(),
         [](OtherEventsFilters &f) {
             // With empty times these arguments give whole days from May 1 to May 2, so 209 on Apr
             // 30 and the May 3 operations fall outside.
             f.dates = dateWindow(true, false, QDate(2024, 5, 1), QDate(2024, 5, 2), {}, {});
         },
         {205, 204, 203, 202, 201}},
        {"exits only", server(), [](OtherEventsFilters &f) { f.direction = 1; }, {206, 204, 202, 209},
         "[Gecis Tipi] = 1 ORDER BY"},
        {"entries only", server(), [](OtherEventsFilters &f) { f.direction = 0; }, {208, 207, 205, 203, 201}},
        {"button triggers on panel 2's exits",
         server(),
         [](OtherEventsFilters &f) {
             // Of the code-8 operations only 209 is both on panel 2 and an exit; 204 is on panel
             // 5, and 207 and 208 are entries.
             f.operation = 8;
             f.allPanels = false;
             f.panels = {2};
             f.direction = 1;
         },
         {209}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OtherEventsFilters f;
        c.set(f);
        QString sql;
        // Compared in order, so the newest-first sorting is checked along with the membership.
        EXPECT_EQ(run(f, c.config, &sql), c.expected) << sql.toStdString();
        if (c.sqlPiece) {
            EXPECT_TRUE(sql.contains(QString::fromLatin1(c.sqlPiece))) << sql.toStdString();
        }
        // Terminals 65..99 never enter a station's panel list.
        EXPECT_FALSE(sql.contains(QStringLiteral(",65"))) << sql.toStdString();
    }
}

TEST_F(OtherReportQuery, OperationNamedFromItsLookupAndEveryRecordKept)
{
    OtherEventsFilters f;
    f.operation = 8;
    db::RowSet rows;
    // Rows come newest first: 208, 207, 204, 209.
    ASSERT_TRUE(readReport(db, otherEventsReportStatement(f, server()).statement(), rows).ok());
    ASSERT_EQ(tagsOf(rows), (QList<int>{208, 207, 204, 209}));
    EXPECT_EQ(rows.value(0, QStringLiteral("Operasyon")).toString(), QStringLiteral("Buton Tetikleme"));
    // 207 and 208 share Kod 8 and differ only in ID, so the name is looked up by ID; 42 has none,
    // and the row is kept with a null name.
    EXPECT_TRUE(rows.value(1, QStringLiteral("Operasyon")).isNull());
    EXPECT_EQ(rows.value(1, QStringLiteral("ID")).toInt(), 42);
    EXPECT_EQ(rows.value(2, QStringLiteral("Panel ID")).toInt(), 5);
    EXPECT_EQ(rows.value(2, QStringLiteral("Kapi ID")).toInt(), 2);
    EXPECT_EQ(rows.value(2, QStringLiteral("Gecis")).toInt(), 1);
}

TEST_F(OtherReportQuery, DatesTravelAsBoundMomentsNeverAsText)
{
    OtherEventsFilters f;
    // The start, May 2 08:15, is after the end, May 1 18:00.
    f.dates = dateWindow(true, true, QDate(2024, 5, 2), QDate(2024, 5, 1), QTime(8, 15), QTime(18, 0));
    const ReportStatement st = otherEventsReportStatement(f, server());
    EXPECT_FALSE(st.sql().contains(QStringLiteral("2024"))) << st.sql().toStdString();
    EXPECT_FALSE(st.sql().contains(QStringLiteral("CDate")));
    QStringList bound;
    // Each binding's value is read as text, so the moments can be compared as strings.
    for (const auto &b : st.bindings())
        bound << b.second.toString();
    EXPECT_TRUE(bound.contains(QStringLiteral("2024-05-02 08:15:00")));
    EXPECT_TRUE(bound.contains(QStringLiteral("2024-05-01 18:00:00")));
    // A start after the end finds nothing instead of swapping them.
    db::RowSet rows;
    ASSERT_TRUE(readReport(db, st.statement(), rows).ok());
    EXPECT_EQ(rows.rowCount(), 0);
}

TEST_F(OtherReportQuery, InitialReportIsEveryOperationOfEveryPanelOnAClientToo)
{
    const ReportStatement st = initialOtherEventsReport();
    // Even the opening report adds no panel filter, whatever the config.
    EXPECT_FALSE(st.sql().contains(QStringLiteral("Panel ID] IN")));
    db::RowSet rows;
    ASSERT_TRUE(readReport(db, st.statement(), rows).ok());
    EXPECT_EQ(tagsOf(rows), (QList<int>{208, 207, 206, 205, 204, 203, 202, 201, 209}));
}

// The report object: the operation code kept across the "every operation"
// box, and the database the report reads.
class OtherReportObject : public OtherReportQuery
{
protected:
    void SetUp() override
    {
        OtherReportQuery::SetUp();
        // The Yedek folder sits under the fixture's path and holds a text file that cannot open as
        // a database.
        yedek = filePath(QStringLiteral("Yedek"));
        QDir().mkpath(yedek);
        notADatabase = yedek + QStringLiteral("/notes.db");
        QFile f(notADatabase);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all, just some text to fill the header and more");
        f.close();
        env = std::make_unique<ReportDataEnvironment>(path());
    }

    // The config is copied into the fixture's member, which lives as long as the fixture and is
    // what goes into the services; the last argument is the Yedek folder.
    std::unique_ptr<OtherEventsReport> report(const ConfigRecord &c)
    {
        config = c;
        return std::make_unique<OtherEventsReport>(
            CardHolderReportServices{db, config, panels, nullptr, messages, *env, path(), yedek});
    }

    QString yedek, notADatabase;
    ConfigRecord config;
    PanelTable panels;
    ScriptedMessages messages;
    std::unique_ptr<ReportDataEnvironment> env;
    // Its answer field is the file the picker returns.
    test::ScriptedBackupDialog dialog;
};

TEST_F(OtherReportObject, OperationCodeFollowsTheOptionAndTheItemsTheirNumbers)
{
    auto r = report(client({2, 5, 9}));
    r->load();
    // Right after load the code is 5, the lowest of the operation codes.
    EXPECT_EQ(r->mOperationCode(), 5);
    EXPECT_EQ(r->panelItems(), (QStringList{QStringLiteral("Panel: 2"), QStringLiteral("Panel: 5"),
                                            QStringLiteral("Panel: 9")}));
    // The opening report lists every panel's operations on a CLIENT too.
    EXPECT_EQ(tagsOf(r->mReportRS()), (QList<int>{208, 207, 206, 205, 204, 203, 202, 201, 209}));
    EXPECT_EQ(r->sortEntries(), otherEventsReportColumns());

    r->opsAccessResult_Click(4);
    r->opsAccessResult_Click(6);    // no such option
    // Option 4 sets code 9, and option 6, which does not exist, leaves it at 9.
    EXPECT_EQ(r->mOperationCode(), 9);
    OtherEventsChoices c;
    // The watched panels 2, 5 and 9 hold 205, 204, 203 and 209.
    EXPECT_EQ(r->makeReport(c).count, 4) << "every operation of the watched panels";
    c.chkAllOperations = false;
    // Code 9 is used only once the box is cleared: 205 on panel 9.
    EXPECT_EQ(r->makeReport(c).count, 1);
    EXPECT_EQ(tagsOf(r->mReportRS()), QList<int>{205});

    c.chkAllOperations = true;
    c.chkAllStations = false;
    c.tickedPanelItems = {QStringLiteral("Panel: 5")};
    // Option 3 gives code 8. Ticking "every operation" left the code alone; with panel 5 and code
    // 8 the result is 204.
    r->opsAccessResult_Click(3);
    c.chkAllOperations = false;
    EXPECT_EQ(r->makeReport(c).count, 1);
    EXPECT_EQ(tagsOf(r->mReportRS()), QList<int>{204});
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(OtherReportObject, BackupWithoutAPathOrThatDoesNotOpenReadsTheMainDatabase)
{
    auto r = report(server());
    r->load();
    ReportDatabaseChoice &choice = r->databaseChoice();
    const OtherEventsChoices all;

    // No file picked: the main database, no message, the button as it was.
    choice.opsDBType_Click(1);
    ASSERT_TRUE(choice.cmdSelectDBEnabled());
    EXPECT_EQ(r->makeReport(all).count, 9);
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(choice.cmdSelectDBEnabled());
    EXPECT_EQ(r->mReportSource(), env->mainDatabasePath());

    // A file that does not open: told, the main database's rows, and the
    // choice back on the main database (the button disabled with it).
    dialog.answer = notADatabase;
    // Picks the file that is not a database.
    choice.cmdSelectDB_Click(dialog);
    // The second attempt is already back on the main database, so the message count stays at one.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        EXPECT_EQ(r->makeReport(all).count, 9);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().last().keys.first(),
                  QStringLiteral("Seçilen veritabanına bağlantı sağlanamadı, Ana veritabanı kullanılacak."));
        EXPECT_FALSE(choice.cmdSelectDBEnabled());
        EXPECT_EQ(choice.opsDBType(), 0);
        EXPECT_EQ(choice.lblCurrentDB(), path());
        EXPECT_EQ(env->dataSource(), path());
    }

    // A backup that opens: its rows, and the print reads the same file.
    const QString backup = yedek + QStringLiteral("/Yedek-01_05_2024 - 120000.db");
    {
        // The block ends copy's life before the report reads the file.
        db::Database copy = test::copySchemaDatabase(backup);
        ASSERT_TRUE(test::insertTaggedRecord(copy, {0, 4, 1, 6, "2024-05-01 08:15:00", 0, 6}).ok());
    }
    // The failure set the choice back to 0, so the backup has to be chosen again.
    choice.opsDBType_Click(1);
    dialog.answer = backup;
    choice.cmdSelectDB_Click(dialog);
    // The backup holds just the one record inserted above.
    EXPECT_EQ(r->makeReport(all).count, 1);
    EXPECT_EQ(r->mReportSource(), backup);
    EXPECT_EQ(env->dataSource(), backup);
    EXPECT_EQ(messages.shown().size(), 1);
}

TEST_F(OtherReportObject, ARefusedReportIsToldAndLeavesAnEmptyGrid)
{
    auto r = report(server());
    r->load();
    ASSERT_EQ(r->mReportRS().rowCount(), 9);
    // The report's statement reads CodeOperation, so renaming it makes makeReport fail.
    exec(QStringLiteral("ALTER TABLE CodeOperation RENAME TO CodeOperationGone"));
    const auto out = r->makeReport({});
    EXPECT_FALSE(out.status.ok());
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(r->mReportRS().rowCount(), 0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().keys.first(), QStringLiteral("Rapor oluşturulamadı:"));
}

} // namespace
