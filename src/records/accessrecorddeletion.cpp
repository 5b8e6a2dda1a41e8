#include "records/accessrecorddeletion.h"
#include "database/readpace.h"
#include "database/recorddeletions.h"

#include "records/freedpages.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace vt::records {

namespace {

const QString kScratch = QLatin1Char('[') + QLatin1String(kZeroingTable) + QLatin1Char(']');

// The connection's page cache made larger for as long as it lives (SQLite's
// cache_size; negative: KiB). A piece of rows changes a page of each index
// led by the card holder for nearly every record; with the default 2 MB
// those changed pages crowd the indexes' upper pages out of the cache, and
// every record read them again from the file. The size the connection had
// is back when it ends.
class LargerPageCache
{
public:
    explicit LargerPageCache(const db::Database &db) : m_conn(db.connection())
    {
        QSqlQuery pragma(m_conn);
        if (!pragma.exec(QStringLiteral("PRAGMA cache_size")) || !pragma.next())
            return;
        m_previous = pragma.value(0).toInt();
        pragma.finish();
        m_changed = pragma.exec(QStringLiteral("PRAGMA cache_size = %1").arg(kCacheKiB));
    }
    ~LargerPageCache()
    {
        if (m_changed)
            QSqlQuery(m_conn).exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_previous));
    }
    LargerPageCache(const LargerPageCache &) = delete;
    LargerPageCache &operator=(const LargerPageCache &) = delete;

private:
    static constexpr int kCacheKiB = -65536;
    QSqlDatabase m_conn;
    int m_previous = 0;
    bool m_changed = false;
};

// A number the connection reads, or -1.
qint64 readNumber(const db::Database &db, const QString &sql)
{
    auto v = db.scalar(sql);
    return v && v->isValid() ? v->toLongLong() : -1;
}

qint64 freePages(const db::Database &db)
{
    return readNumber(db, QStringLiteral("PRAGMA freelist_count"));
}

// The size of a zero blob whose row fills exactly `pages` overflow pages
// (its first bytes sit in the row's cell on a leaf page), so that no page
// it takes keeps a tail of what the page held before. A row of the
// scratch table (one BLOB column, the rowid apart) is a header of one byte
// for its size, the blob's serial type as a varint, then the blob. SQLite
// keeps minLocal + (payload - minLocal) % (usable - 4) bytes in the cell
// when that is at most maxLocal (usable - 35), else minLocal: a payload of
// minLocal + pages * (usable - 4) keeps minLocal and overflows whole pages.
// The file's pages keep no reserved bytes (none of SQLite's own builds
// asks for any), so the usable size is the page size.
qint64 zeroBlobBytes(qint64 pageSize, qint64 pages)
{
    const qint64 usable = pageSize;
    const qint64 minLocal = (usable - 12) * 32 / 255 - 23;
    const qint64 payload = minLocal + pages * (usable - 4);
    const auto varintBytes = [](qint64 v) {
        int n = 1;
        while (v >= 0x80 && n < 9) {
            v >>= 7;
            ++n;
        }
        return n;
    };
    for (int header = 2; header <= 10; ++header) {
        const qint64 blob = payload - header;
        if (1 + varintBytes(blob * 2 + 12) == header)
            return blob;
    }
    return payload - 4;
}

// The pages a row of the scratch table fills beyond its cell: a few rows
// fill a piece, and the last row of the free list fills what is left.
constexpr qint64 kPagesPerRow = 16;

class Run
{
public:
    Run(db::Database &db, const PauseBetweenPieces &pause, const DeletionPace &pace, const DeletionCount &count,
        DeletionResult &result)
        : m_db(db), m_pause(pause), m_pace(pace), m_count(count), m_r(result)
    {
    }

    // The pause between two pieces; false when the program is quitting.
    bool wait(int ms)
    {
        if (m_pause)
            return m_pause(qMax(0, ms));
        QThread::msleep(ulong(qMax(0, ms)));
        return true;
    }

    DeletionResult &failed(const db::Status &why)
    {
        m_r.ok = false;
        m_r.error = why.error();
        m_r.errorKind = why.kind();
        return m_r;
    }
    DeletionResult &quitting()
    {
        m_r.ok = false;
        m_r.quitting = true;
        m_r.error = QStringLiteral("the program is quitting");
        return m_r;
    }
    // Whether the run goes on after a step that waited for the lock: not
    // when a quit came meanwhile or the step failed (either is noted).
    bool goesOn(const db::Status &step, bool quit)
    {
        if (quit)
            quitting();
        else if (!step)
            failed(step);
        return !quit && step;
    }

    // Runs piece (one transaction, ended when it returns) waiting for
    // another station's lock in short tries with a pause between them, up to
    // the connection's busy time in all. The pause may say the program is
    // quitting: then quit comes back set and the piece has not run.
    db::Status withLockTries(const std::function<db::Status()> &piece, bool &quit)
    {
        quit = false;
        QElapsedTimer since;
        since.start();
        for (;;) {
            const qint64 waited = since.elapsed();
            db::Status s = db::Status::success();
            {
                const db::BusyWaitLimit shortWait(m_db, qMax(0, m_pace.lockTryMs));
                QElapsedTimer held;
                held.start();
                s = piece();
                if (s)
                    m_r.longestPieceMs = qMax(m_r.longestPieceMs, held.elapsed());
            }
            if (s || s.kind() != db::ErrorKind::BusyOrLocked) {
                m_r.longestLockWaitMs = qMax(m_r.longestLockWaitMs, waited);
                return s;
            }
            const qint64 left = m_db.busyTimeoutMs() - since.elapsed();
            if (left <= 0)
                return s;
            if (!wait(int(qMin<qint64>(qMax(1, m_pace.lockRetryMs), left)))) {
                quit = true;
                return s;
            }
        }
    }

    void tell(int zeroedPercent)
    {
        if (m_count)
            m_count(DeletionProgress{m_r.deleted, qMax(m_r.records, m_r.deleted), zeroedPercent});
    }

    // A piece's commit waits longer for the other stations' reads to end
    // than its begin waits for their writes: its work is done, and while it
    // waits no new read of theirs begins, so the wait is as long as the
    // reads it meets.
    db::Status commit(db::Transaction &t)
    {
        const db::BusyWaitLimit readsToEnd(m_db, qMax(0, m_pace.commitWaitMs));
        return t.commit();
    }

    // The table emptied in one transaction. byRows comes back set, with
    // nothing done, where a trigger watches the table; marked, when the
    // mark was set that zeroing is owed.
    bool empty(bool &byRows, qint64 &freedPages, bool &marked)
    {
        byRows = false;
        marked = false;
        const FreedPages fast(m_db, FreedPages::Mode::Fast);
        if (!fast.holds()) {
            failed(db::Status::failure(QStringLiteral("the connection cannot be set to clear the pages it keeps")));
            return false;
        }
        bool quit = false;
        int deleted = 0;
        const db::Status done = withLockTries(
            [&] {
                deleted = 0;
                db::Transaction t(m_db);
                if (!t.begun())
                    return t.begun();
                auto triggers = m_db.scalar(QStringLiteral(
                    "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'AccessDatas' "
                    "COLLATE NOCASE) + (SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger' "
                    "AND tbl_name = 'AccessDatas' COLLATE NOCASE)"));
                if (!triggers)
                    return triggers.status();
                if (triggers->toLongLong() > 0) {
                    byRows = true;
                    return db::Status::success(); // rolled back: nothing done
                }
                if (db::Status s = m_db.exec(QStringLiteral("DELETE FROM AccessDatas"), {}, &deleted); !s)
                    return s;
                if (deleted > 0) {
                    if (db::Status s = db::countRecordDeletion(m_db); !s)
                        return s;
                }
                freedPages = freePages(m_db);
                if (freedPages < 0)
                    return db::Status::failure(QStringLiteral("cannot read the free pages"));
                // Nothing of the records stays where no page was freed and
                // no earlier zeroing is owed.
                marked = freedPages > 0 || zeroingOwed(m_db);
                if (marked) {
                    if (db::Status s = m_db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kZeroingOwed)); !s)
                        return s;
                }
                return commit(t);
            },
            quit);
        if (!goesOn(done, quit))
            return false;
        if (byRows)
            return true;
        m_r.records = deleted;
        m_r.deleted = deleted;
        m_r.emptied = true;
        return true;
    }

    // The records oldest first in pieces of rows, each piece whole, every
    // freed page overwritten as it goes.
    bool deleteByRows()
    {
        const FreedPages zeroed(m_db, FreedPages::Mode::Zeroed);
        if (!zeroed.holds()) {
            failed(db::Status::failure(
                QStringLiteral("the connection cannot be made to overwrite freed pages with zeros")));
            return false;
        }
        const LargerPageCache cache(m_db);

        // One read gives the last record to delete and how many there are.
        qint64 upTo = 0;
        bool none = false;
        bool quit = false;
        const db::Status bounds = withLockTries(
            [&] {
                auto q = m_db.select(QStringLiteral("SELECT (SELECT COUNT(*) FROM AccessDatas), "
                                                    "(SELECT MAX([Kayit No]) FROM AccessDatas)"));
                if (!q)
                    return q.status();
                if (!q->next())
                    return db::Status::failure(QStringLiteral("cannot read the access records"));
                none = q->value(1).isNull();
                m_r.records = q->value(0).toLongLong();
                upTo = q->value(1).toLongLong();
                return db::Status::success();
            },
            quit);
        if (!goesOn(bounds, quit))
            return false;
        if (none)
            return true;

        const int first = qMax(1, m_pace.firstRows);
        const int most = qMax(first, first * qMax(1, m_pace.mostTimesFirst));
        int size = first;
        for (;;) {
            int deleted = 0;
            const qint64 longestBefore = m_r.longestPieceMs;
            m_r.longestPieceMs = 0;
            const db::Status done = withLockTries(
                [&] {
                    deleted = 0;
                    db::Transaction piece(m_db);
                    if (!piece.begun())
                        return piece.begun();
                    const db::Status s = m_db.exec(
                        QStringLiteral("DELETE FROM AccessDatas WHERE [Kayit No] IN (SELECT [Kayit No] FROM AccessDatas "
                                       "WHERE [Kayit No] <= :upTo ORDER BY [Kayit No] LIMIT %1)")
                            .arg(size),
                        {{QStringLiteral(":upTo"), upTo}}, &deleted);
                    if (!s)
                        return s;
                    if (deleted > 0) {
                        if (db::Status counted = db::countRecordDeletion(m_db); !counted)
                            return counted;
                    }
                    return commit(piece);
                },
                quit);
            const qint64 heldMs = m_r.longestPieceMs;
            m_r.longestPieceMs = qMax(longestBefore, heldMs);
            if (!goesOn(done, quit))
                return false;
            m_r.deleted += deleted;
            ++m_r.pieces;
            m_r.largestPiece = qMax(m_r.largestPiece, deleted);
            if (deleted < size)
                return true;
            // Pieces of about holdMs each on this machine as it runs now, but
            // no more rows than a few first pieces: a process that loses the
            // CPU holds the file no longer in rows than one that has it.
            if (m_pace.holdMs > 0)
                size = db::pacedPieceRows(deleted, heldMs, m_pace.holdMs, qBound(1, m_pace.fewestRows, first), most);
            tell(-1);
            if (!wait(m_pace.pauseMs)) {
                quitting();
                return false;
            }
        }
    }

    // The free list overwritten with zeros in pieces, then the scratch table
    // dropped and the mark cleared. total: the free pages when the zeroing
    // began (-1: read at the first piece).
    bool zero(qint64 total)
    {
        const FreedPages on(m_db, FreedPages::Mode::Zeroed);
        if (!on.holds()) {
            failed(db::Status::failure(
                QStringLiteral("the connection cannot be made to overwrite freed pages with zeros")));
            return false;
        }
        const qint64 pageSize = readNumber(m_db, QStringLiteral("PRAGMA page_size"));
        if (pageSize < 512) {
            failed(db::Status::failure(QStringLiteral("cannot read the page size")));
            return false;
        }
        for (;;) {
            // No piece without its pause before it.
            if (!wait(m_pace.pauseMs)) {
                quitting();
                m_r.zeroingOwed = true;
                return false;
            }
            bool finished = false;
            int zeroedNow = 0;
            qint64 left = 0;
            bool quit = false;
            const db::Status done = withLockTries(
                [&] {
                    finished = false;
                    zeroedNow = 0;
                    db::Transaction t(m_db);
                    if (!t.begun())
                        return t.begun();
                    qint64 free = freePages(m_db);
                    if (free < 0)
                        return db::Status::failure(QStringLiteral("cannot read the free pages"));
                    if (total < 0)
                        total = free;
                    if (free == 0) {
                        // The scratch table's pages hold zeros alone: they
                        // are freed as they are.
                        if (db::Status s = m_db.exec(QStringLiteral("PRAGMA secure_delete = 0")); !s)
                            return s;
                        db::Status s = m_db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kScratch);
                        if (s)
                            s = m_db.exec(QStringLiteral("PRAGMA user_version = 0"));
                        if (s)
                            s = commit(t);
                        m_db.exec(QStringLiteral("PRAGMA secure_delete = 1"));
                        finished = s.ok();
                        return s;
                    }
                    if (db::Status s = m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kScratch
                                                 + QStringLiteral(" (z BLOB)"));
                        !s)
                        return s;
                    auto insert = m_db.prepare({QStringLiteral("INSERT INTO ") + kScratch
                                                    + QStringLiteral(" (z) VALUES (zeroblob(:bytes))"),
                                                {{QStringLiteral(":bytes"), 0}}});
                    if (!insert)
                        return insert.status();
                    qint64 budget = qMax(1, m_pace.zeroPages);
                    while (budget > 0 && free > 0) {
                        const qint64 pages = qMin(qMin(kPagesPerRow, free), budget);
                        insert->bindValue(QStringLiteral(":bytes"), zeroBlobBytes(pageSize, pages));
                        if (!insert->exec())
                            return db::Status::failure(insert->lastError());
                        const qint64 now = freePages(m_db);
                        if (now < 0)
                            return db::Status::failure(QStringLiteral("cannot read the free pages"));
                        budget -= pages;
                        zeroedNow += int(qMax<qint64>(0, free - now));
                        free = now;
                    }
                    insert->finish();
                    left = free;
                    if (zeroedNow == 0)
                        return db::Status::failure(QStringLiteral("the free pages cannot be taken up"));
                    return commit(t);
                },
                quit);
            if (!goesOn(done, quit)) {
                m_r.zeroingOwed = true;
                return false;
            }
            if (finished)
                return true;
            ++m_r.pieces;
            m_r.zeroedPages += zeroedNow;
            const qint64 share = total > 0 ? (total - left) * 100 / total : 100;
            tell(int(qBound(qint64(0), share, qint64(100))));
        }
    }

private:
    db::Database &m_db;
    const PauseBetweenPieces &m_pause;
    const DeletionPace &m_pace;
    const DeletionCount &m_count;
    DeletionResult &m_r;
};

bool startable(db::Database &db, DeletionResult &result)
{
    const auto refuse = [&result](const QString &why) {
        result.ok = false;
        result.error = why;
        result.errorKind = db::ErrorKind::Other;
        return false;
    };
    if (!db.isOpen())
        return refuse(QStringLiteral("no database"));
    if (db.inTransaction())
        return refuse(QStringLiteral("a transaction of the connection is open"));
    return true;
}

} // namespace

bool zeroingOwed(const db::Database &db)
{
    auto q = db.select(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                                      "(SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :name)"),
                       {{QStringLiteral(":name"), QString::fromLatin1(kZeroingTable)}});
    if (!q || !q->next())
        return false;
    return q->value(0).toLongLong() == kZeroingOwed || q->value(1).toLongLong() > 0;
}

DeletionResult deleteAllAccessRecords(db::Database &db, const PauseBetweenPieces &pause, const DeletionPace &pace,
                                      const DeletionCount &count, const std::function<void()> &emptied)
{
    DeletionResult result;
    if (!startable(db, result))
        return result;
    Run run(db, pause, pace, count, result);
    bool byRows = false;
    qint64 freed = 0;
    bool marked = false;
    if (!run.empty(byRows, freed, marked))
        return result;
    if (byRows) {
        if (!run.deleteByRows())
            return result;
        if (emptied)
            emptied();
        // What an earlier deletion left owed is finished now.
        if (zeroingOwed(db)) {
            run.tell(-1);
            if (!run.zero(-1))
                return result;
        }
        result.ok = true;
        return result;
    }
    if (emptied)
        emptied();
    if (marked) {
        // The rows' count first, then the share of the pages zeroed.
        run.tell(-1);
        if (!run.zero(freed))
            return result;
    }
    result.ok = true;
    return result;
}

DeletionResult finishOwedZeroing(db::Database &db, const PauseBetweenPieces &pause, const DeletionPace &pace,
                                 const DeletionCount &count)
{
    DeletionResult result;
    if (!startable(db, result))
        return result;
    if (db.isReadOnly() || !zeroingOwed(db)) {
        result.ok = !zeroingOwed(db);
        result.zeroingOwed = !result.ok;
        return result;
    }
    Run run(db, pause, pace, count, result);
    if (!run.zero(-1))
        return result;
    result.ok = true;
    return result;
}

} // namespace vt::records
