// A report read in pieces while "Yedekle" deletes the old records: each
// piece is its own read, so without a look the pieces read before the
// deletion and those after it would give a state the file never held. A
// read that finds records gone after a piece begins again after a pause;
// when they keep going it reads on in its pieces and its rows say so.

#include "manyrecordsfixture.h"

#include "database/recorddeletions.h"
#include "records/accessrecorddeletion.h"
#include "records/backup.h"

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
        db::Transaction t(backup);
        const db::Status deleted =
            backup.exec(QStringLiteral("DELETE FROM AccessDatas WHERE Tarih < (SELECT Tarih FROM AccessDatas "
                                       "ORDER BY Tarih DESC LIMIT 1 OFFSET 3)"));
        ASSERT_TRUE(deleted.ok()) << deleted.error().toStdString();
        ASSERT_TRUE(db::countRecordDeletion(backup).ok());
        ASSERT_TRUE(t.commit().ok());
    }
    // A deletion by an earlier build: the oldest record goes, and nothing
    // is counted.
    void deleteTheOldestUncounted()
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

    // "Yedekle"'s deletion itself, on the other station's connection, as
    // it runs once its copy is checked (every record is in the copy).
    void backUpAndDelete(const QDate &today)
    {
        records::BackupCopy copy;
        copy.ok = true;
        copy.file = QStringLiteral("copy.db");
        copy.lastCopied = backup.scalar(QStringLiteral("SELECT MAX(rowid) FROM AccessDatas")).value().toLongLong();
        const records::BackupResult r = records::finishBackup(backup, copy, today,
                                                              records::BackupStamp::KeepLastBackupDate,
                                                              [](int) { return true; }, {});
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        ASSERT_GT(r.deletedRecords, 0);
    }

    db::Database backup;   // the other station's connection
};

// The pauses a read takes before it begins again, noted instead of waited.
struct Pauses
{
    QList<int> ms;
    std::function<bool(int)> hook()
    {
        return [this](int m) {
            ms << m;
            return true;
        };
    }
};

TEST_F(RecordsGone, AReadWhoseRecordsGoMeanwhileGivesOneStateOrSaysSo)
{
    int pieces = 0;
    std::function<void()> betweenPieces;
    Pauses pauses;
    ReportPieces few{5, 0, 5, 5, [&](int) {
                         ++pieces;
                         if (betweenPieces)
                             betweenPieces();
                     }};
    few.pauseAfterDeletion = pauses.hook();
    int differs = 0;
    for (const Case &c : cases(few)) {
        SCOPED_TRACE(c.name);
        putTheRecordsBack();
        db::RowSet before;
        ASSERT_TRUE(before.query(db, c.whole()).ok());

        // Once, after the first piece: the read begins again, after a
        // pause as long as the deletion's own, and gives the state after
        // the deletion.
        pieces = 0;
        pauses.ms.clear();
        betweenPieces = [&] {
            if (pieces == 1)
                deleteAllButTheNewest();
        };
        db::RowSet rows;
        ASSERT_TRUE(c.read(db, rows).ok());
        betweenPieces = {};
        db::RowSet after;
        ASSERT_TRUE(after.query(db, c.whole()).ok());
        EXPECT_TRUE(test::dumpRows(rows) == test::dumpRows(after))
            << rows.rowCount() << " rows read, " << after.rowCount() << " in the file after";
        EXPECT_FALSE(rows.readAcrossDeletion());
        EXPECT_EQ(pauses.ms, QList<int>{kPauseAfterDeletionMs});
        differs += test::dumpRows(before) != test::dumpRows(after) ? 1 : 0;

        // Records going after every piece, by a build that counts nothing:
        // a few tries, each after its pause, then the last read goes on in
        // its pieces through the deletions (no read of the whole) and its
        // rows say they are no one state.
        putTheRecordsBack();
        pieces = 0;
        pauses.ms.clear();
        betweenPieces = [&] { deleteTheOldestUncounted(); };
        ASSERT_TRUE(c.read(db, rows).ok());
        betweenPieces = {};
        EXPECT_EQ(pauses.ms, QList<int>(kPieceReadTries - 1, kPauseAfterDeletionMs));
        EXPECT_GT(pieces, kPieceReadTries) << "the last try read in pieces";
        EXPECT_TRUE(rows.readAcrossDeletion());
    }
    // The deletion changes what nearly every report shows.
    EXPECT_GE(differs, int(cases(few).size()) - 1);
}

// Records written meanwhile (live intake) are no deletion: the read goes
// on in its pieces.
TEST_F(RecordsGone, RecordsWrittenMeanwhileLeaveThePiecesAsTheyGo)
{
    int pieces = 0;
    Pauses pauses;
    ReportPieces few{5, 0, 5, 5, [&](int) {
                         ++pieces;
                         ASSERT_TRUE(backup.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], "
                                                                "ID, [Kart ID], Tarih, [Gecis Tipi], Kod) VALUES "
                                                                "(1, 1, 1, 101, '2024-04-01 08:00:00', 0, 1)"))
                                         .ok());
                     }};
    few.pauseAfterDeletion = pauses.hook();
    const Case c = cases(few).front();
    db::RowSet rows;
    ASSERT_TRUE(c.read(db, rows).ok());
    EXPECT_GT(pieces, 100) << "one read in pieces, never begun again";
    EXPECT_TRUE(pauses.ms.isEmpty());
    EXPECT_FALSE(rows.readAcrossDeletion());
}

// "Yedekle" keeps the records of today and those without a moment: where
// such a record is the file's lowest, the lowest record number stands
// through the deletion. Its one transaction (most records go) and its
// deletion one by one (most stay) are both seen, by the card-holder
// report (newest first) and by an attendance list (by card holder).
TEST_F(RecordsGone, EveryDeletionOfYedekleIsSeenWhicheverRecordTheFileBeginsWith)
{
    const ConfigRecord onServer = test::server();
    PanelTable zones;
    AttendanceChoices present;
    present.type = AttendanceReportType::Present;
    present.day = QDate(2024, 5, 2);
    present.lastDayText = QStringLiteral("3");
    const std::vector<std::pair<const char *, ReportStatement>> reports{
        {"card holders", initialCardHolderReport(onServer)},
        {"present", attendanceStatement(present, onServer, zones, [](const QString &t) { return t; }).statement}};
    // The records span 1 to 9 May: before the 9th most records go (one
    // transaction), before the 3rd most stay (one by one).
    const std::vector<std::pair<const char *, QDate>> paths{{"one transaction", QDate(2024, 5, 9)},
                                                            {"one by one", QDate(2024, 5, 3)}};
    const std::vector<std::pair<const char *, std::function<QString(const QDate &)>>> lowest{
        {"undated", [](const QDate &) { return QString(); }},
        {"dated next year",
         [](const QDate &today) { return today.addYears(1).toString(QStringLiteral("yyyy-MM-dd 08:00:00")); }},
        {"dated today", [](const QDate &today) { return today.toString(QStringLiteral("yyyy-MM-dd 08:00:00")); }}};

    for (const auto &[reportName, st] : reports) {
        for (const auto &[pathName, today] : paths) {
            for (const auto &[lowestName, moment] : lowest) {
                SCOPED_TRACE(std::string(reportName) + ", " + pathName + ", the lowest record " + lowestName);
                putTheRecordsBack();
                const QString at = moment(today);
                exec(QStringLiteral("UPDATE AccessDatas SET Tarih = :at WHERE rowid = (SELECT MIN(rowid) FROM "
                                    "AccessDatas)"),
                     {{QStringLiteral(":at"), at.isEmpty() ? QVariant() : QVariant(at)}});
                db::RowSet before;
                ASSERT_TRUE(before.query(db, st.statement()).ok());

                // The pieces of one quiet read; the deletion then comes
                // before the last of them, once most rows are read.
                int pieces = 0;
                ReportPieces few{20, 0, 20, 20, [&pieces](int) { ++pieces; }};
                db::RowSet quiet;
                ASSERT_TRUE(readReport(db, st, quiet, few).ok());
                const int deleteAfter = pieces - 1;
                ASSERT_GE(deleteAfter, 2);

                Pauses pauses;
                pieces = 0;
                bool deleted = false;
                few.pieceRead = [&](int) {
                    if (++pieces == deleteAfter && !deleted) {
                        deleted = true;
                        backUpAndDelete(today);
                    }
                };
                few.pauseAfterDeletion = pauses.hook();
                db::RowSet rows;
                ASSERT_TRUE(readReport(db, st, rows, few).ok());
                ASSERT_TRUE(deleted);
                db::RowSet after;
                ASSERT_TRUE(after.query(db, st.statement()).ok());
                ASSERT_NE(before.rowCount(), after.rowCount()) << "the deletion changes the report";
                EXPECT_TRUE(test::dumpRows(rows) == test::dumpRows(after))
                    << rows.rowCount() << " rows read, " << before.rowCount() << " before and " << after.rowCount()
                    << " after";
                EXPECT_EQ(pauses.ms.size(), 1) << "the deletion seen, the read begun again once";
                EXPECT_FALSE(rows.readAcrossDeletion());
            }
        }
    }
}

// Every deleting transaction of the program raises the file's count of
// deletions, whichever records it keeps: delete-all's emptying and its
// pieces of rows (where a trigger watches the table), "Yedekle"'s one
// transaction and each of its chunks. A file without the count (its
// upgrade could not add it) is deleted from all the same.
TEST_F(RecordsGone, EveryDeletionRaisesTheCountOfDeletions)
{
    const auto count = [this] { return db::recordDeletions(db).value().value_or(-1); };
    const struct
    {
        const char *what;
        std::function<void()> run;
        qint64 atLeast; // transactions that deleted
    } cases[] = {
        {"delete-all, emptied at once",
         [this] { ASSERT_TRUE(records::deleteAllAccessRecords(backup, [](int) { return true; }).ok); }, 1},
        {"delete-all, by rows",
         [this] {
             exec(QStringLiteral("CREATE TRIGGER watching AFTER DELETE ON AccessDatas BEGIN SELECT 1; END"));
             records::DeletionPace pace;
             pace.firstRows = 500;
             pace.mostTimesFirst = 1;
             pace.holdMs = 0;
             const records::DeletionResult r = records::deleteAllAccessRecords(backup, [](int) { return true; }, pace);
             exec(QStringLiteral("DROP TRIGGER watching"));
             ASSERT_TRUE(r.ok) << r.error.toStdString();
         },
         3000 / 500},
        {"Yedekle in one transaction", [this] { backUpAndDelete(QDate(2024, 5, 9)); }, 1},
        {"Yedekle one by one", [this] { backUpAndDelete(QDate(2024, 5, 5)); }, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        putTheRecordsBack();
        const qint64 before = count();
        ASSERT_GE(before, 0) << "the file has the count";
        c.run();
        EXPECT_GE(count() - before, c.atLeast);
    }

    // A file without the count.
    putTheRecordsBack();
    exec(QStringLiteral("ALTER TABLE ProgInit DROP COLUMN RecordDeletions"));
    EXPECT_EQ(db::recordDeletions(db).value(), std::nullopt);
    backUpAndDelete(QDate(2024, 5, 3));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE Tarih < '2024-05-03'"))->toLongLong(), 0);
}

} // namespace
