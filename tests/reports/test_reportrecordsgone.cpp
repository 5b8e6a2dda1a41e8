// A report read in pieces while "Yedekle" deletes the old records: each
// piece is its own read, so without a look the pieces read before the
// deletion and those after it would give a state the file never held. A
// read that finds records gone after a piece begins again; when they keep
// going it reads in one read.

#include "manyrecordsfixture.h"

using namespace vt;
using namespace vt::reports;

namespace {

class RecordsGone : public test::ManyRecords
{
protected:
    void SetUp() override
    {
        ManyRecords::SetUp();
        exec(QStringLiteral("CREATE TABLE Kept AS SELECT * FROM AccessDatas"));
        auto opened = db::Database::open(path());
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        backup = std::move(opened.value());
    }

    // What "Yedekle" leaves after a backup: the records of the newest
    // moments, the oldest deleted (and those without a moment kept).
    void deleteAllButTheNewest()
    {
        const db::Status deleted =
            backup.exec(QStringLiteral("DELETE FROM AccessDatas WHERE Tarih < (SELECT Tarih FROM AccessDatas "
                                       "ORDER BY Tarih DESC LIMIT 1 OFFSET 3)"));
        ASSERT_TRUE(deleted.ok()) << deleted.error().toStdString();
    }
    void deleteTheOldest()
    {
        ASSERT_TRUE(backup.exec(QStringLiteral("DELETE FROM AccessDatas WHERE rowid = "
                                               "(SELECT MIN(rowid) FROM AccessDatas)"))
                        .ok());
    }
    void putTheRecordsBack()
    {
        exec(QStringLiteral("INSERT INTO AccessDatas SELECT * FROM Kept WHERE [Kayit No] NOT IN "
                            "(SELECT [Kayit No] FROM AccessDatas)"));
    }

    db::Database backup;   // the other station's connection
};

TEST_F(RecordsGone, AReadWhoseRecordsGoMeanwhileGivesOneState)
{
    int pieces = 0;
    std::function<void()> betweenPieces;
    const ReportPieces few{5, 0, 5, 5, [&](int) {
                               ++pieces;
                               if (betweenPieces)
                                   betweenPieces();
                           }};
    int differs = 0;
    for (const Case &c : cases(few)) {
        SCOPED_TRACE(c.name);
        putTheRecordsBack();
        db::RowSet before;
        ASSERT_TRUE(before.query(db, c.whole()).ok());

        // Once, after the first piece: the read begins again and gives
        // the state after the deletion.
        pieces = 0;
        betweenPieces = [&] {
            if (pieces == 1)
                deleteAllButTheNewest();
        };
        db::RowSet rows;
        ASSERT_TRUE(c.read(db, rows).ok());
        betweenPieces = {};
        db::RowSet after;
        ASSERT_TRUE(after.query(db, c.whole()).ok());
        EXPECT_EQ(test::dumpRows(rows), test::dumpRows(after));
        differs += test::dumpRows(before) != test::dumpRows(after) ? 1 : 0;

        // Records going after every piece: a few tries, then one read.
        putTheRecordsBack();
        pieces = 0;
        betweenPieces = [&] { deleteTheOldest(); };
        ASSERT_TRUE(c.read(db, rows).ok());
        betweenPieces = {};
        EXPECT_EQ(pieces, kPieceReadTries);
        ASSERT_TRUE(after.query(db, c.whole()).ok());
        EXPECT_EQ(test::dumpRows(rows), test::dumpRows(after));
    }
    // The deletion changes what nearly every report shows.
    EXPECT_GE(differs, int(cases(few).size()) - 1);
}

// Records written meanwhile (live intake) are no deletion: the read goes
// on in its pieces.
TEST_F(RecordsGone, RecordsWrittenMeanwhileLeaveThePiecesAsTheyGo)
{
    int pieces = 0;
    const ReportPieces few{5, 0, 5, 5, [&](int) {
                               ++pieces;
                               ASSERT_TRUE(backup.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], "
                                                                      "ID, [Kart ID], Tarih, [Gecis Tipi], Kod) VALUES "
                                                                      "(1, 1, 1, 101, '2024-04-01 08:00:00', 0, 1)"))
                                               .ok());
                           }};
    const Case c = cases(few).front();
    db::RowSet rows;
    ASSERT_TRUE(c.read(db, rows).ok());
    EXPECT_GT(pieces, 100) << "one read in pieces, never begun again";
}

} // namespace
