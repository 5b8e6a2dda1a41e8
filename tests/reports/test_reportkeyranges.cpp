// The attendance lists and the inside/outside report read in pieces of
// card-holder numbers, each its own short read of the file: the rows and
// their order are the ones one read of the statement gives, wherever the
// pieces end (between the records of one holder's moment, across gaps in
// the numbers, among holders who share a card); while they read, another
// station's process commits.

#include "dbpeerprocess.h"
#include "reportfixture.h"

#include "reports/attendancequery.h"
#include "reports/inoutreport.h"
#include "reports/reportstatement.h"

#include <functional>

using namespace vt;
using namespace vt::reports;

namespace {

const QDate kDay(2024, 6, 10);

const auto dump = test::dumpRows;

AttendanceChoices attendance(AttendanceReportType type, const std::function<void(AttendanceChoices &)> &set = {})
{
    AttendanceChoices c;
    c.type = type;
    c.day = kDay;
    if (set)
        set(c);
    return c;
}

class KeyRangePiecesTest : public test::SchemaDatabase
{
protected:
    void SetUp() override
    {
        SchemaDatabase::SetUp();
        exec(QStringLiteral("INSERT INTO Sirketler ([Sirket No], Adi) VALUES (1, 'Acme'), (2, 'Beta')"));
        exec(QStringLiteral("INSERT INTO Departmanlar ([Departman No], Adi) VALUES (1, 'Muhasebe'), (2, 'Depo')"));
        exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Yonetim')"));
        // Numbers with gaps, cards that run against the numbers (SQLite
        // walks the present list by card), two holders sharing a card, and
        // a number no list shows.
        for (int id : m_ids) {
            const int card = id == 8 ? 99993 : 100000 - id;
            exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], [Departman No]) "
                                "VALUES (:id, :card, :name, 'Soyad', :g, :g, :d)"),
                 {{QStringLiteral(":id"), id},
                  {QStringLiteral(":card"), card},
                  {QStringLiteral(":name"), QStringLiteral("Kisi %1").arg(id)},
                  {QStringLiteral(":g"), 1 + qAbs(id) % 2},
                  {QStringLiteral(":d"), 1 + qAbs(id) / 7 % 2}});
        }
        // Each holder's passages over the days before and on kDay, in two
        // zones; some denied, some with another card, and at some moments
        // two or three records of one holder (one of them twice over).
        int n = 0;
        for (int id : m_ids) {
            const int passages = qAbs(id) % 5 * 2;   // none for some
            for (int k = 0; k < passages; ++k, ++n) {
                const QDateTime when(kDay.addDays(-20 * k), QTime(8 + n % 3, n % 2 * 30, 0));
                const int copies = n % 7 == 0 ? 3 : n % 5 == 0 ? 2 : 1;
                for (int c = 0; c < copies; ++c)
                    exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                        "[Gecis Tipi], Kod, [Kullanici Tipi], [Global Bolge No]) "
                                        "VALUES (1, :door, :id, :card, :t, :dir, :kod, 0, :zone)"),
                         {{QStringLiteral(":door"), 1 + n / 2 % 4},
                          {QStringLiteral(":id"), id},
                          {QStringLiteral(":card"), c == 1 && n % 2 ? 555 : (id == 8 ? 99993 : 100000 - id)},
                          {QStringLiteral(":t"), db::dateTimeValue(when)},
                          {QStringLiteral(":dir"), (n + c) % 2 && c < 2 ? 1 : 0},
                          {QStringLiteral(":kod"), n % 11 == 3 ? 0 : 1},
                          {QStringLiteral(":zone"), 1 + n % 3 / 2}});
            }
        }
        // Records of a holder not in Users and of no holder.
        exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, "
                            "[Kullanici Tipi], [Global Bolge No]) VALUES (1, 1, 4444, 4444, '2024-06-10 09:00:00', 0, 1, 0, 1), "
                            "(1, 1, 0, 99990, '2024-06-10 09:00:00', 0, 1, 0, 1)"));
        test::ReportDatabase::configure(panels, 1, 1, {1, 2}, {1, 1, 2, 2});
        server.StationMode = 1;
    }

    ReportStatement attendanceOf(const AttendanceChoices &c) const
    {
        return attendanceStatement(c, server, panels, [](const QString &t) { return t; }).statement;
    }

    const QList<int> m_ids{1, 2, 3, 7, 8, 9, 40, 41, 300, 301, 302, 5000, 70000, -5};
    PanelTable panels;
    ConfigRecord server;
};

TEST_F(KeyRangePiecesTest, PiecesGiveWhatOneReadGives)
{
    struct Case
    {
        const char *name;
        std::function<ReportStatement()> statement;
    };
    const auto inOut = [](InOutDirection direction, int zone, const std::function<void(InOutFilters &)> &set = {}) {
        return [=] {
            InOutFilters f;
            f.direction = direction;
            f.zone = zone;
            if (set)
                set(f);
            return inOutStatement(f);
        };
    };
    const auto people = [this](const AttendanceChoices &c) { return [this, c] { return attendanceOf(c); }; };
    const std::vector<Case> cases = {
        {"who came", people(attendance(AttendanceReportType::Present))},
        {"who came through zone 2", people(attendance(AttendanceReportType::Present, [](AttendanceChoices &c) {
             c.zone = LookupChoice{2, QStringLiteral("Bolge 2")};
         }))},
        {"who did not come", people(attendance(AttendanceReportType::Absent))},
        {"who of one company did not come", people(attendance(AttendanceReportType::Absent, [](AttendanceChoices &c) {
             c.company = LookupChoice{1, QStringLiteral("Acme")};
         }))},
        {"no passage for 45 days", people(attendance(AttendanceReportType::Passive))},
        {"no passage for 30 days in zone 1", people(attendance(AttendanceReportType::Passive, [](AttendanceChoices &c) {
             c.lastDayText = QStringLiteral("30");
             c.zone = LookupChoice{1, QStringLiteral("Bolge 1")};
         }))},
        {"inside zone 1", inOut(InOutDirection::Inside, 1)},
        {"outside zone 1", inOut(InOutDirection::Outside, 1)},
        {"inside zone 2, one group", inOut(InOutDirection::Inside, 2, [](InOutFilters &f) { f.group = 2; })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReportStatement st = c.statement();
        ASSERT_TRUE(st.keyRanges().has_value());
        db::RowSet whole;
        ASSERT_TRUE(whole.query(db, st.statement()).ok());
        ASSERT_GT(whole.rowCount(), 1);
        for (int size : {1, 2, 3, 5}) {
            SCOPED_TRACE(size);
            int pieces = 0;
            db::RowSet rows;
            rows.setRows({QStringLiteral("stale")}, {{1}});
            const db::Status read = readReport(db, st, rows, ReportPieces{size, 0, 1, size, [&](int) { ++pieces; }});
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            EXPECT_EQ(dump(rows), dump(whole));
            EXPECT_GE(pieces, 3);
        }
    }
}

// A list with nobody in it still has the report's columns.
TEST_F(KeyRangePiecesTest, AnEmptyReportKeepsItsColumns)
{
    exec(QStringLiteral("DELETE FROM AccessDatas"));
    for (const ReportStatement &st : {attendanceOf(attendance(AttendanceReportType::Present)), inOutStatement(InOutFilters{})}) {
        db::RowSet whole, rows;
        ASSERT_TRUE(whole.query(db, st.statement()).ok());
        ASSERT_TRUE(readReport(db, st, rows, ReportPieces{2, 0, 1, 2}).ok());
        EXPECT_EQ(rows.rowCount(), 0);
        EXPECT_EQ(rows.columns(), whole.columns());
    }
}

// A card holder without a card number is absent only when nobody came at
// all: with one of them the lists are read in one go and say what one read
// says, whether anybody came or not.
TEST_F(KeyRangePiecesTest, AHolderWithoutACardIsListedAsOneReadListsHim)
{
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (6, NULL, 'Kartsiz')"));
    for (bool anybodyCame : {true, false}) {
        SCOPED_TRACE(anybodyCame);
        if (!anybodyCame)
            exec(QStringLiteral("DELETE FROM AccessDatas"));
        for (AttendanceReportType type : {AttendanceReportType::Present, AttendanceReportType::Absent,
                                          AttendanceReportType::Passive}) {
            SCOPED_TRACE(int(type));
            const ReportStatement st = attendanceOf(attendance(type));
            db::RowSet whole, rows;
            ASSERT_TRUE(whole.query(db, st.statement()).ok());
            ASSERT_TRUE(readReport(db, st, rows, ReportPieces{2, 0, 1, 2}).ok());
            EXPECT_EQ(dump(rows), dump(whole));
        }
    }
}

// While a list reads, another station's process adds card holders above
// every number (who did not come) or passages of such holders into the
// zone (who is inside), one commit after each piece: each commit goes
// through at once, and the list holds every holder committed before its
// last piece (the one after it comes too late). A list that held the file
// across its pieces (one read of the whole, in the rollback journal) would
// hold each commit back until its last row.
TEST(KeyRangePiecesLock, AnotherStationCommitsWhileTheListReads)
{
    struct Case
    {
        const char *name;
        ReportStatement statement;
        QStringList seed;    // holder 20000 and what the commits build on
        QString write;       // another station's commit: one more holder above 20000
        QString committed;   // how many such holders the list would show
        int others;          // the list's rows of holders up to 20000
        ReportPieces pieces;
    };
    InOutFilters inside;
    inside.zone = 1;
    AttendanceChoices absent;
    absent.type = AttendanceReportType::Absent;
    absent.day = kDay;
    ConfigRecord server;
    server.StationMode = 1;
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const QString passage = QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                           "Kod, [Kullanici Tipi], [Global Bolge No]) ");
    const std::vector<Case> cases = {
        {"who did not come",
         attendanceStatement(absent, server, PanelTable(), [](const QString &t) { return t; }).statement,
         {QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (20000, 50020000, 'Yeni')")},
         QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) SELECT MAX(ID) + 1, 50000001 + MAX(ID), 'Yeni' FROM Users"),
         QStringLiteral("SELECT COUNT(*) FROM Users WHERE ID > 20000"), 1, ReportPieces{60, 0, 1, 60}},
        {"who is inside",
         inOutStatement(inside),
         {numbers.arg(100000) + QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) SELECT 19999 + i, 7, 'Yeni' FROM n"),
          passage + QStringLiteral("VALUES (1, 1, 20000, 7, '2024-06-10 12:00:00', 0, 1, 0, 1)")},
         passage + QStringLiteral("SELECT 1, 1, MAX(ID) + 1, 7, '2024-06-10 12:00:00', 0, 1, 0, 1 FROM AccessDatas"),
         QStringLiteral("SELECT COUNT(DISTINCT ID) FROM AccessDatas WHERE ID > 20000"), 3001, ReportPieces{240, 0, 1, 240}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        db::Database db = test::rollbackDatabase(dir);
        {
            // 3,000 holders, each entering zone 1 four times on the day.
            db::Transaction t(db);
            QStringList fill{numbers.arg(3000) + QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) SELECT i, 10000 + i, 'Ad' FROM n"),
                             numbers.arg(12000) + passage
                                 + QStringLiteral("SELECT 1, 1, 1 + i % 3000, 10001 + i % 3000, "
                                                  "'2024-06-10 ' || printf('%02d', 6 + i / 3000) || ':00:00', 0, 1, 0, 1 FROM n")};
            for (const QString &sql : fill + c.seed) {
                const db::Status done = db.exec(sql);
                ASSERT_TRUE(done.ok()) << done.error().toStdString();
            }
            ASSERT_TRUE(t.commit().ok());
        }
        const int before = db.scalar(c.committed)->toInt();
        // The other station commits after each piece and the list goes on
        // only once it has (or has failed: then it commits no more).
        int pieces = 0, commits = 0;
        QString failed;
        ReportPieces sizes = c.pieces;
        sizes.pieceRead = [&](int) {
            ++pieces;
            if (!failed.isEmpty())
                return;
            const test::PeerAnswer wrote = test::runDbPeer({QStringLiteral("query"), db.path(), c.write});
            if (wrote.ok)
                ++commits;
            else
                failed = wrote.err.isEmpty() ? QStringLiteral("no answer") : wrote.err;
        };
        db::RowSet rows;
        const db::Status read = readReport(db, c.statement, rows, sizes);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_TRUE(failed.isEmpty()) << "the other station's commit after piece " << commits + 1 << " of " << pieces
                                      << " failed: " << failed.toStdString();
        ASSERT_GE(pieces, 5) << "the list was not read in pieces";
        EXPECT_EQ(db.scalar(c.committed)->toInt() - before, commits);
        int seen = 0;
        for (int r = 0; r < rows.rowCount(); ++r)
            seen += rows.value(r, QStringLiteral("ID")).toInt() > 20000 ? 1 : 0;
        EXPECT_EQ(rows.rowCount() - seen, c.others);
        // One holder for each piece but the last.
        EXPECT_EQ(seen - before, pieces - 1) << "holders committed while the list read";
    }
}

} // namespace
