// A newest-first report read in pieces, each its own short read of the
// file: the result is the one read of the whole statement gives, row for
// row and value for value, wherever the pieces end (inside a run of
// records of one moment, among equal records, before the records without
// a moment); and while it reads, another station's process commits.

#include "reportfixture.h"
#include "steadywriter.h"

#include "reports/otherreport.h"
#include "reports/reportstatement.h"
#include "reports/visitorreport.h"

#include <QDir>
#include <functional>

using namespace vt;
using namespace vt::reports;

namespace {

const auto dump = test::dumpRows;

class ReportPiecesTest : public test::ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        // Runs of up to four records of one moment, some of them equal in
        // every reported column, card holders and visitors, passages and
        // door operations, and records without a moment.
        for (int i = 0; i < 80; ++i) {
            const QString when = QStringLiteral("2024-05-%1 %2:00:00").arg(10 + i / 24).arg((i / 4) % 6 + 8, 2, 10, QChar(u'0'));
            const int kod = i % 9 == 0 ? 6 : i % 5 == 0 ? 0 : 1;
            for (int copies = i % 10 == 0 ? 2 : 1; copies > 0; --copies)
                exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, "
                                    "[Kullanici Tipi]) VALUES (:p, :d, :id, :card, :t, :dir, :kod, :kind)"),
                     {{QStringLiteral(":p"), 1 + i % 5},
                      {QStringLiteral(":d"), 1 + i % 4},
                      {QStringLiteral(":id"), 1 + i % 3},
                      {QStringLiteral(":card"), 200 + i % 7},
                      {QStringLiteral(":t"), when},
                      {QStringLiteral(":dir"), i % 2},
                      {QStringLiteral(":kod"), kod},
                      {QStringLiteral(":kind"), i % 6 == 0 ? 1 : 0}});
        }
        // Records without a moment, each its own row: their order is the
        // one thing that tells them apart.
        for (int i = 0; i < 5; ++i)
            exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod, [Kullanici Tipi]) "
                                "VALUES (1, :d, 1, :card, NULL, :kod, :kind)"),
                 {{QStringLiteral(":d"), 1 + i % 4},
                  {QStringLiteral(":card"), 300 + i},
                  {QStringLiteral(":kod"), i == 4 ? 6 : 1},
                  {QStringLiteral(":kind"), i == 3 ? 1 : 0}});
    }
};

TEST_F(ReportPiecesTest, PiecesGiveWhatOneReadGives)
{
    struct Case
    {
        const char *name;
        std::function<db::Statement()> statement;
    };
    const auto cardHolders = [](const std::function<void(CardHolderFilters &)> &set) {
        return [set] {
            CardHolderFilters f;
            set(f);
            return cardHolderReportStatement(f, test::server(), PanelTable()).statement();
        };
    };
    const std::vector<Case> cases = {
        {"the card-holder report as the window opens", [] { return initialCardHolderReport(test::server()).statement(); }},
        {"the same on a CLIENT", [] { return initialCardHolderReport(test::client({1, 3})).statement(); }},
        {"every result, equal records among them", cardHolders([](CardHolderFilters &f) { f.resultKind = 0; })},
        {"one person", cardHolders([](CardHolderFilters &f) { f.person = 2; f.resultKind = 0; })},
        {"two panels in two days",
         cardHolders([](CardHolderFilters &f) {
             f.allPanels = false;
             f.panels = {2, 4};
             f.dates = dateWindow(true, false, QDate(2024, 5, 10), QDate(2024, 5, 11), {}, {});
         })},
        {"door operations", [] { return initialOtherEventsReport().statement(); }},
        {"visitors", [] { return initialVisitorReport(test::server()).statement(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const db::Statement st = c.statement();
        db::RowSet whole;
        ASSERT_TRUE(readReport(db, st, whole).ok());   // switches the connection's temporary store
        ASSERT_TRUE(whole.query(db, st).ok());
        ASSERT_GT(whole.rowCount(), 1);
        for (int size : {1, 2, 3, 5}) {
            SCOPED_TRACE(size);
            db::RowSet pieces;
            pieces.setRows({QStringLiteral("stale")}, {{1}});
            const db::Status read = readReport(db, st, pieces, ReportPieces{size, 0, 1});
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            EXPECT_EQ(dump(pieces), dump(whole));
        }
    }
}

// However fast the pieces go, none grows past its bound: a process that
// loses the processor in the middle of one holds the file no longer in
// rows than one that keeps it.
TEST_F(ReportPiecesTest, NoPieceGrowsPastItsBound)
{
    CardHolderFilters every;
    every.resultKind = 0;
    const db::Statement st = cardHolderReportStatement(every, test::server(), PanelTable()).statement();
    db::RowSet whole;
    ASSERT_TRUE(whole.query(db, st).ok());
    QList<int> sizes;
    db::RowSet rows;
    // Pieces of about a second each: fast ones would grow many times over.
    const db::Status read = readReport(db, st, rows, ReportPieces{6, 1000, 1, 12, [&](int n) { sizes << n; }});
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(dump(rows), dump(whole));
    ASSERT_GE(sizes.size(), whole.rowCount() / 12);
    for (int n : sizes)
        EXPECT_LE(n, 12);
}

// While a large report reads, another station's process commits records
// older than any other: the pieces read last, after those commits, hold
// them. One read of the whole sees the file as it stood when it began and
// holds every commit back until its last row (rollback journal).
TEST(ReportPiecesLock, AnotherStationCommitsWhileTheReportReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Database db = test::rollbackDatabase(dir);
    constexpr int kRecords = 6000;
    {
        db::Transaction t(db);
        for (int i = 0; i < kRecords; ++i)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
                                               "VALUES (1, 1, :id, :card, :t, 1)"),
                                {{QStringLiteral(":id"), i % 50},
                                 {QStringLiteral(":card"), 1000 + i},
                                 {QStringLiteral(":t"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)).addSecs(i * 60).toString(
                                                            QStringLiteral("yyyy-MM-dd HH:mm:ss"))}})
                            .ok());
        ASSERT_TRUE(t.commit().ok());
    }
    const QString older = QStringLiteral("1990-01-01 00:00:00");
    test::SteadyWriter writer(QStringLiteral(VT_DBPEER), db.path(), 2,
                              QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
                                             "VALUES (2, 1, 7, abs(random() % 1000000000), '%1', 1)")
                                  .arg(older));
    ASSERT_TRUE(writer.waitWriting());
    const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE Tarih = :t"),
                                 {{QStringLiteral(":t"), older}})
                           ->toInt();
    db::RowSet rows;
    const db::Status read = readReport(db, initialCardHolderReport(test::server()).statement(), rows, ReportPieces{100, 0, 1});
    const test::SteadyWriter::Outcome wrote = writer.stop();
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
    EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
    int seen = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        seen += rows.value(r, QStringLiteral("Tarih")).toString() == older ? 1 : 0;
    EXPECT_EQ(rows.rowCount() - seen, kRecords);
    EXPECT_GE(seen - before, 5) << "records committed while the report read";
}

} // namespace
