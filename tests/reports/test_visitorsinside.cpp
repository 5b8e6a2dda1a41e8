// The visitors inside a zone read in pieces, each its own short read of the
// file: the rows and their order are the ones one read of the report's
// statement gives, wherever the pieces end (between the records of one
// visit's moment, across one visit's records under several holder numbers,
// among records without a holder number); every piece walks an index and
// sorts at most its own rows; while they read, another station commits.

#include "reportfixture.h"
#include "steadywriter.h"

#include "reports/inoutreport.h"
#include "reports/reportstatement.h"


using namespace vt;
using namespace vt::reports;

namespace {

const auto dump = test::dumpRows;

struct Passage
{
    QVariant id;     // holder number; invalid: NULL
    int card;
    const char *when;   // nullptr: NULL
    int direction;
    int kod;
    int zone;
    int kind;
    int visit;
};

// Visits 1..12 of five visitor cards, numbered with gaps; visit 30 has no
// Visitors row.
const Passage kPassages[] = {
    // Visit 1: in, then out, then in again: inside.
    {40, 400, "2024-05-01 09:00:00", 0, 1, 1, 1, 1},
    {40, 400, "2024-05-01 12:00:00", 1, 1, 1, 1, 1},
    {40, 400, "2024-05-01 13:00:00", 0, 1, 1, 1, 1},
    // Visit 2, the same card the next day: three records at its latest
    // moment (two entries, one exit), one of them in another zone and one
    // denied: each whose direction matches is a row.
    {40, 400, "2024-05-02 09:00:00", 0, 1, 1, 1, 2},
    {40, 400, "2024-05-02 10:00:00", 0, 1, 1, 1, 2},
    {40, 400, "2024-05-02 10:00:00", 1, 1, 1, 1, 2},
    {40, 400, "2024-05-02 10:00:00", 0, 0, 2, 1, 2},
    {40, 400, "2024-05-02 10:00:00", 0, 1, 1, 1, 2},
    // Visit 5: its card was given a holder number in the panel part way:
    // its records lie under two numbers (and none), far apart in the walk.
    {41, 401, "2024-05-03 08:00:00", 0, 1, 1, 1, 5},
    {QVariant(), 401, "2024-05-03 09:00:00", 1, 1, 1, 1, 5},
    {900, 401, "2024-05-03 11:00:00", 0, 1, 1, 1, 5},
    {41, 401, "2024-05-03 10:00:00", 1, 1, 1, 1, 5},
    // Visit 7: out at the end; a later refusal and a later passage in
    // another zone do not decide; a record without a moment neither.
    {42, 402, "2024-05-03 08:00:00", 0, 1, 1, 1, 7},
    {42, 402, "2024-05-03 16:00:00", 1, 1, 1, 1, 7},
    {42, 402, "2024-05-03 17:00:00", 0, 0, 1, 1, 7},
    {42, 402, "2024-05-03 18:00:00", 0, 1, 2, 1, 7},
    {42, 402, nullptr, 0, 1, 1, 1, 7},
    // Visit 8 only under no holder number, inside; visit 9 inside zone 2.
    {QVariant(), 403, "2024-05-04 08:00:00", 0, 1, 1, 1, 8},
    {QVariant(), 403, "2024-05-04 07:00:00", 1, 1, 1, 1, 8},
    {43, 403, "2024-05-04 08:00:00", 0, 1, 2, 1, 9},
    // Visit 12, inside; a record of another kind under its number at its
    // moment is a row too.
    {44, 404, "2024-05-05 08:00:00", 0, 1, 1, 1, 12},
    {44, 404, "2024-05-05 08:00:00", 0, 1, 1, 0, 12},
    // Visit 30 has no Visitors row; records without a visit are nobody's.
    {45, 405, "2024-05-05 09:00:00", 0, 1, 1, 1, 30},
    {45, 405, "2024-05-05 10:00:00", 0, 1, 1, 1, 0},
    {QVariant(), 405, "2024-05-05 11:00:00", 0, 1, 1, 1, 0},
};

class VisitorPiecesTest : public test::SchemaDatabase
{
protected:
    void SetUp() override
    {
        SchemaDatabase::SetUp();
        exec(QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, [Ziyaret Sebebi]) VALUES "
                            "(1, 400, 'Zeynep', 'Kurt', 'Toplanti'), (2, 400, 'Ali', 'Yildiz', 'Kargo'), "
                            "(5, 401, 'Can', 'Ak', 'Servis'), (7, 402, 'Ece', 'Bal', 'Ziyaret'), "
                            "(8, 403, 'Nur', 'Cin', 'Teslimat'), (9, 403, 'Nur', 'Cin', 'Bakim'), "
                            "(12, 404, 'Ozan', 'Er', NULL)"));
        for (const Passage &p : kPassages)
            exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                "Kod, [Kullanici Tipi], [Visitor No], [Global Bolge No]) "
                                "VALUES (1, 1, :id, :card, :t, :dir, :kod, :kind, :visit, :zone)"),
                 {{QStringLiteral(":id"), p.id.isValid() ? p.id : QVariant(QMetaType(QMetaType::Int))},
                  {QStringLiteral(":card"), p.card},
                  {QStringLiteral(":t"), p.when ? QVariant(QString::fromLatin1(p.when))
                                                : QVariant(QMetaType(QMetaType::QString))},
                  {QStringLiteral(":dir"), p.direction},
                  {QStringLiteral(":kod"), p.kod},
                  {QStringLiteral(":kind"), p.kind},
                  {QStringLiteral(":visit"), p.visit},
                  {QStringLiteral(":zone"), p.zone}});
    }

    static InOutFilters visitors(InOutDirection direction, int zone)
    {
        InOutFilters f;
        f.userType = InOutUserType::Visitors;
        f.direction = direction;
        f.zone = zone;
        return f;
    }

    QStringList plan(const db::Statement &st)
    {
        db::Statement explain = st;
        explain.sql.prepend(QStringLiteral("EXPLAIN QUERY PLAN "));
        auto q = db.select(explain);
        EXPECT_TRUE(q.ok()) << q.error().toStdString();
        QStringList steps;
        while (q && q->next())
            steps << q->value(3).toString();
        return steps;
    }
};

TEST_F(VisitorPiecesTest, PiecesGiveWhatOneReadGives)
{
    const struct
    {
        const char *name;
        InOutFilters filters;
        QList<int> cards;   // of the rows, in their order
    } cases[] = {
        {"inside zone 1", visitors(InOutDirection::Inside, 1), {400, 400, 400, 400, 401, 403, 404, 404}},
        {"outside zone 1", visitors(InOutDirection::Outside, 1), {400, 402}},
        {"inside zone 2", visitors(InOutDirection::Inside, 2), {402, 403}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportStatement st = inOutStatement(c.filters);
        db::RowSet whole;
        ASSERT_TRUE(whole.query(db, st.statement()).ok());
        QList<int> cards;
        for (int r = 0; r < whole.rowCount(); ++r)
            cards << whole.value(r, QStringLiteral("Kart ID")).toInt();
        EXPECT_EQ(cards, c.cards);
        for (int size : {1, 2, 3, 5, 1000}) {
            for (int visits : {1, 2, 3, 400}) {
                SCOPED_TRACE(testing::Message() << size << " records, " << visits << " visits a piece");
                int pieces = 0;
                db::RowSet rows;
                rows.setRows({QStringLiteral("stale")}, {{1}});
                const db::Status read =
                    readInOutReport(db, c.filters, rows, ReportPieces{size, 0, 1, size, [&](int) { ++pieces; }}, visits);
                ASSERT_TRUE(read.ok()) << read.error().toStdString();
                EXPECT_EQ(dump(rows), dump(whole));
                EXPECT_GE(pieces, 3);
            }
        }
    }
    // Nobody: the report's columns without rows.
    db::RowSet rows;
    ASSERT_TRUE(readInOutReport(db, visitors(InOutDirection::Outside, 2), rows, ReportPieces{2, 0, 1, 2}, 2).ok());
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(rows.columns(), inOutVisitorColumns());
}

// Every form of piece walks an index from its bound: the walk over the
// zone's records sorts nothing, a piece of rows looks each visit's moment
// up and sorts only the rows it found.
TEST_F(VisitorPiecesTest, EachPieceIsABoundedRead)
{
    const InOutFilters f = visitors(InOutDirection::Inside, 1);
    // A whole piece of visits: SQLite weighs a long list of them against
    // the table differently from a short one.
    QList<VisitMoment> many;
    for (int v = 1; v <= kVisitsPerPiece; ++v)
        many.append({v, QStringLiteral("2024-05-01 13:00:00")});
    const struct
    {
        const char *name;
        db::Statement statement;
        bool rowsPiece;
    } forms[] = {
        {"first records without a holder", visitorMomentsPiece(f, VisitorWalk{}, 100), false},
        {"later records without a holder",
         visitorMomentsPiece(f, VisitorWalk{true, {}, QStringLiteral("2024-05-04 08:00:00"), 18}, 100), false},
        {"first records of holders", visitorMomentsPiece(f, VisitorWalk{false, {}, {}, {}}, 100), false},
        {"later records of holders",
         visitorMomentsPiece(f, VisitorWalk{false, 41, QStringLiteral("2024-05-03 08:00:00"), 9}, 100), false},
        {"rows of two visits",
         visitorRowsPiece(f, {{1, QStringLiteral("2024-05-01 13:00:00")}, {2, QStringLiteral("2024-05-02 10:00:00")}}),
         true},
        {"rows of a piece of visits", visitorRowsPiece(f, many), true},
    };
    for (const auto &form : forms) {
        SCOPED_TRACE(form.name);
        const QStringList steps = plan(form.statement);
        SCOPED_TRACE(steps.join(QStringLiteral(" / ")).toStdString());
        ASSERT_FALSE(steps.isEmpty());
        for (const QString &step : steps) {
            EXPECT_FALSE(step.startsWith(QStringLiteral("SCAN AccessDatas")));
            EXPECT_FALSE(step.contains(QStringLiteral("AUTOMATIC")));
            EXPECT_FALSE(step.contains(QStringLiteral("GROUP BY")));
            if (!form.rowsPiece) {
                EXPECT_FALSE(step.contains(QStringLiteral("TEMP B-TREE")));
            }
        }
        if (form.rowsPiece) {
            EXPECT_TRUE(steps.contains(QStringLiteral("SEARCH AccessDatas USING INDEX AccessDatas_Tarih (Tarih=?)")));
        } else {
            ASSERT_EQ(steps.size(), 1);
            EXPECT_TRUE(steps[0].startsWith(QStringLiteral("SEARCH AccessDatas USING INDEX AccessDatas_BolgeTipKod "
                                                           "(Global Bolge No=? AND Kullanici Tipi=? AND Kod=? AND ")));
        }
    }
}

// While the report reads, another station's process adds visits' records
// above every holder number into the zone: the pieces read after those
// commits hold them. One read of the whole sees the file as it stood when
// it began and holds every commit back until its last row (rollback
// journal).
TEST(VisitorPiecesLock, AnotherStationCommitsWhileTheReportReads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    db::Database db = test::rollbackDatabase(dir);
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const QString passage = QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                           "[Gecis Tipi], Kod, [Kullanici Tipi], [Visitor No], [Global Bolge No]) ");
    {
        // 3,000 visits of 300 cards, each entering zone 1 four times; the
        // visits the other station's records belong to (20,000 and on).
        db::Transaction t(db);
        for (const QString &sql :
             {numbers.arg(3000) + QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi) SELECT i, 10000 + i % 300, 'Ad' FROM n"),
              numbers.arg(100000) + QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi) SELECT 19999 + i, 7, 'Yeni' FROM n"),
              numbers.arg(12000) + passage
                  + QStringLiteral("SELECT 1, 1, 1 + i % 300, 10000 + i % 300, "
                                   "'2024-06-10 ' || printf('%02d', 6 + i / 3000) || ':00:00', 0, 1, 1, 1 + i % 3000, 1 FROM n"),
              passage + QStringLiteral("VALUES (1, 1, 20000, 20000, '2024-06-10 12:00:00', 0, 1, 1, 20000, 1)")}) {
            const db::Status done = db.exec(sql);
            ASSERT_TRUE(done.ok()) << done.error().toStdString();
        }
        ASSERT_TRUE(t.commit().ok());
    }
    // Each commit: one more visit's entry under a holder number above all.
    test::SteadyWriter writer(QStringLiteral(VT_DBPEER), db.path(), 2,
                              passage + QStringLiteral("SELECT 1, 1, MAX(ID) + 1, MAX(ID) + 1, '2024-06-10 12:00:00', "
                                                       "0, 1, 1, MAX(ID) + 1, 1 FROM AccessDatas"));
    ASSERT_TRUE(writer.waitWriting());
    const int before = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE ID > 20000"))->toInt();
    InOutFilters inside;
    inside.userType = InOutUserType::Visitors;
    inside.zone = 1;
    db::RowSet rows;
    const db::Status read = readInOutReport(db, inside, rows, ReportPieces{240, 0, 1, 240}, 100);
    const test::SteadyWriter::Outcome wrote = writer.stop();
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
    EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
    int seen = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        seen += rows.value(r, QStringLiteral("Kart ID")).toInt() > 20000 ? 1 : 0;
    EXPECT_EQ(rows.rowCount() - seen, 3001);
    EXPECT_GE(seen - before, 5) << "visits committed while the report read: " << seen - before;
}

} // namespace
