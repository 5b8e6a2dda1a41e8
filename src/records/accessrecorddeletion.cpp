#include "records/accessrecorddeletion.h"
#include "database/readpace.h"
#include "database/recorddeletions.h"
#include "database/sqlitehandle.h"

#include "records/freedpages.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <optional>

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

bool isMark(qint64 userVersion)
{
    return userVersion == kZeroingOwed || userVersion == kZeroingEmptying;
}

// What the file says of its zeroing, read inside the piece's transaction.
struct Mark
{
    qint64 userVersion = 0;
    bool scratch = false; // the scratch table stands
    qint64 freePages = 0;
};

// The three in one statement: one state of the file.
std::optional<Mark> readMark(const db::Database &db, db::Status &why)
{
    auto q = db.select(QStringLiteral("SELECT (SELECT user_version FROM pragma_user_version), "
                                      "(SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :name), "
                                      "(SELECT freelist_count FROM pragma_freelist_count)"),
                       {{QStringLiteral(":name"), QString::fromLatin1(kZeroingTable)}});
    if (!q) {
        why = q.status();
        return std::nullopt;
    }
    if (!q->next()) {
        why = db::Status::failure(QStringLiteral("cannot read the zeroing's mark"));
        return std::nullopt;
    }
    return Mark{q->value(0).toLongLong(), q->value(1).toLongLong() > 0, q->value(2).toLongLong()};
}

// Whether the file owes a zeroing. The scratch table stands from the
// transaction that sets the mark to the one that drops it and puts the
// file's own user_version back, so while it stands zeroing is owed
// whatever the value. Without it the value alone proves nothing: it may
// be the file's own. An earlier build set the first mark without the
// table, which its first piece of the filling made; so a first mark
// without the table is owed only while the free list holds pages (the
// deleted records' pages), and with none left the value is the file's own
// and stays. The second mark was never set without the table (the
// transaction that drops the table puts the value back): alone it is
// always the file's own.
bool owes(const Mark &mark)
{
    return mark.scratch || (mark.userVersion == kZeroingOwed && mark.freePages > 0);
}

// The scratch table's rows of zeros, rowid 1 up (row 0 keeps the file's
// own user_version): the lowest and the highest, 0 for none.
struct ZeroRows
{
    qint64 first = 0;
    qint64 last = 0;
    qint64 count() const { return last >= first && first > 0 ? last - first + 1 : 0; }
};

std::optional<ZeroRows> zeroRows(const db::Database &db, db::Status &why)
{
    auto q = db.select(QStringLiteral("SELECT (SELECT MIN(rowid) FROM ") + kScratch
                       + QStringLiteral(" WHERE rowid > 0), (SELECT MAX(rowid) FROM ") + kScratch
                       + QStringLiteral(")"));
    if (!q) {
        why = q.status();
        return std::nullopt;
    }
    if (!q->next()) {
        why = db::Status::failure(QStringLiteral("cannot read the scratch table"));
        return std::nullopt;
    }
    return ZeroRows{q->value(0).toLongLong(), q->value(1).toLongLong()};
}

// The triggers that watch AccessDatas, in the file's schema and in the
// connection's own temporary one.
db::Result<qint64> triggersOnTable(const db::Database &db)
{
    auto n = db.scalar(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'AccessDatas' "
        "COLLATE NOCASE) + (SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger' "
        "AND tbl_name = 'AccessDatas' COLLATE NOCASE)"));
    if (!n)
        return db::Result<qint64>::failure(n.status());
    return n->toLongLong();
}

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
                if (s) {
                    m_lastHeldMs = held.elapsed();
                    m_r.longestPieceMs = qMax(m_r.longestPieceMs, m_lastHeldMs);
                }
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

    // Inside a transaction: zeroing is owed, the free pages to be taken up
    // first. The scratch table stands from here on; where the file owed
    // nothing, its own user_version is kept as the table's row 0, also a
    // value that equals a mark (a deletion made while zeroing is owed
    // keeps the value kept then). before: the file's mark as it stood
    // before the records went (the free list they leave would make a first
    // mark look owed).
    db::Status markFilling(const Mark &before)
    {
        if (db::Status s = m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kScratch
                                     + QStringLiteral(" (z BLOB)"));
            !s)
            return s;
        // A value equal to a mark in a file that owes nothing is the
        // file's own, as the start takes it.
        if (!owes(before)) {
            if (db::Status s = m_db.exec(QStringLiteral("INSERT OR REPLACE INTO ") + kScratch
                                             + QStringLiteral(" (rowid, z) VALUES (0, :kept)"),
                                         {{QStringLiteral(":kept"), before.userVersion}});
                !s)
                return s;
        }
        return m_db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kZeroingOwed));
    }

    void tellRead(int percent)
    {
        if (m_count)
            m_count(DeletionProgress{0, 0, -1, percent});
    }

    // Before the emptying takes the file: the file read through the
    // connection's own handle, with no lock held, so that the emptying's
    // DELETE, which reads every page it frees, finds them in the OS cache
    // and holds the file for its work alone. In steps sized by the time the
    // last one took, with a short pause between them (the window paints; a
    // close is taken there, and then nothing has been deleted). Where a
    // trigger watches the table the records go in pieces of rows instead,
    // each reading only its own pages: nothing is read then. A step that
    // cannot read ends the read, not the deletion: the emptying then meets
    // the disk as it would have.
    bool readFileFirst()
    {
        bool quit = false;
        bool triggers = false;
        const db::Status checked = withLockTries(
            [&] {
                auto n = triggersOnTable(m_db);
                if (!n)
                    return n.status();
                triggers = *n > 0;
                return db::Status::success();
            },
            quit);
        if (!goesOn(checked, quit))
            return false;
        if (triggers)
            return true;
        const db::FileReadPace &pace = m_pace.fileRead;
        db::ConnectionFileRead file(m_db);
        QElapsedTimer all;
        all.start();
        bool told = false;
        qint64 step = qMax<qint64>(1, pace.firstBytes);
        while (!file.finished()) {
            QElapsedTimer took;
            took.start();
            const qint64 before = file.done();
            const db::Status read = file.readNext(step);
            m_r.readBytes = file.done();
            if (!read) {
                qWarning("the database file could not be read ahead of the deletion: %s", qPrintable(read.error()));
                break;
            }
            if (file.finished())
                break;
            step = db::ConnectionFileRead::nextStep(file.done() - before, took.elapsed(), pace);
            tellRead(file.percent());
            told = true;
            if (!wait(pace.pauseMs)) {
                m_r.readMs = all.elapsed();
                quitting();
                return false;
            }
        }
        m_r.readMs = all.elapsed();
        // A read that showed its share shows it whole before the emptying.
        if (told)
            tellRead(100);
        return true;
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
        m_lastHeldMs = 0;
        const db::Status done = withLockTries(
            [&] {
                deleted = 0;
                db::Transaction t(m_db);
                if (!t.begun())
                    return t.begun();
                auto triggers = triggersOnTable(m_db);
                if (!triggers)
                    return triggers.status();
                if (*triggers > 0) {
                    byRows = true;
                    return db::Status::success(); // rolled back: nothing done
                }
                db::Status why = db::Status::success();
                const std::optional<Mark> before = readMark(m_db, why);
                if (!before)
                    return why;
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
                    if (db::Status s = markFilling(*before); !s)
                        return s;
                }
                return commit(t);
            },
            quit);
        if (!byRows)
            m_r.emptyingMs = m_lastHeldMs;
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
        const db::KeptWriteMemory kept;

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
        db::PieceSizer sizer(m_pace.holdMs, qBound(1, m_pace.fewestRows, first), most);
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
            // Pieces of about holdMs each of the work that grows with them,
            // on this machine as it runs now, but no more rows than a few
            // first pieces: a process that loses the CPU holds the file no
            // longer in rows than one that has it.
            if (m_pace.holdMs > 0)
                size = int(sizer.next(deleted, heldMs));
            tell(-1);
            if (!wait(m_pace.pauseMs)) {
                quitting();
                return false;
            }
        }
    }

    // The zeroing in pieces, from the phase the file's mark names: the free
    // list taken up by rows of zeros, then the scratch table emptied and
    // dropped, the file's own user_version put back. total: the free pages
    // when the zeroing began (-1: read at the first piece).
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
        // The pieces' memory is kept from one to the next.
        const db::KeptWriteMemory kept;
        // The first piece of the filling overwrites zeroPages; the first of
        // the emptying frees about as many pages. Each later one is sized by
        // the time the last ones of its kind held the file, and frees or
        // takes up no more than the filling's most pages: the piece after
        // quick ones may meet a cache that lost the file, and freeing a row
        // reads its chain of pages.
        const qint64 firstPages = qMax(1, m_pace.zeroPages);
        qint64 fillPages = firstPages;
        qint64 emptyRows = qMax<qint64>(1, (firstPages + kPagesPerRow - 1) / kPagesPerRow);
        const qint64 fewestPages = qBound<qint64>(1, qint64(m_pace.fewestZeroPages), firstPages);
        const qint64 mostPages = qMax<qint64>(firstPages, m_pace.mostZeroPages);
        const qint64 mostRows = qMax<qint64>(1, mostPages / kPagesPerRow);
        db::PieceSizer fillSizer(m_pace.holdMs, fewestPages, mostPages);
        db::PieceSizer emptySizer(m_pace.holdMs, 1, mostRows);
        // The rows of zeros when this run met the emptying (for its share).
        qint64 rowsToEmpty = -1;
        for (;;) {
            // No piece without its pause before it.
            if (!wait(m_pace.pauseMs)) {
                quitting();
                m_r.zeroingOwed = true;
                return false;
            }
            bool finished = false;
            bool emptying = false;
            int zeroedNow = 0;
            qint64 left = 0;
            qint64 rowsLeft = 0;
            qint64 rowsFreed = 0;
            bool quit = false;
            const db::Status done = withLockTries(
                [&] {
                    finished = false;
                    emptying = false;
                    zeroedNow = 0;
                    rowsFreed = 0;
                    db::Transaction t(m_db);
                    if (!t.begun())
                        return t.begun();
                    db::Status why = db::Status::success();
                    const std::optional<Mark> mark = readMark(m_db, why);
                    if (!mark)
                        return why;
                    if (!isMark(mark->userVersion) && !mark->scratch) {
                        // Another station finished it meanwhile.
                        finished = true;
                        return db::Status::success(); // rolled back: nothing done
                    }
                    if (mark->userVersion != kZeroingEmptying) {
                        const db::Status filled =
                            fillPiece(t, *mark, pageSize, fillPages, total, zeroedNow, left);
                        if (!filled || zeroedNow > 0)
                            return filled;
                        // The free list is used up: from here on the scratch
                        // table is emptied, in this piece already.
                    }
                    emptying = true;
                    return emptyPiece(t, mark->scratch, emptyRows, rowsLeft, rowsFreed, finished);
                },
                quit);
            if (!goesOn(done, quit)) {
                m_r.zeroingOwed = true;
                return false;
            }
            if (finished && !emptying && zeroedNow == 0)
                return true; // ended by another station
            ++m_r.pieces;
            m_r.zeroedPages += zeroedNow;
            int share = 0;
            if (emptying) {
                ++m_r.emptyingPieces;
                if (rowsToEmpty < 0)
                    rowsToEmpty = rowsLeft + rowsFreed;
                share = 50 + int(50 * (rowsToEmpty - qMin(rowsLeft, rowsToEmpty)) / qMax<qint64>(1, rowsToEmpty));
                if (m_pace.holdMs > 0 && rowsFreed > 0)
                    emptyRows = emptySizer.next(rowsFreed, m_lastHeldMs);
            } else {
                share = total > 0 ? int(50 * (total - qBound(qint64(0), left, total)) / total) : 50;
                if (m_pace.holdMs > 0 && zeroedNow > 0)
                    fillPages = fillSizer.next(zeroedNow, m_lastHeldMs);
            }
            tell(finished ? 100 : qBound(0, share, 100));
            if (finished)
                return true;
        }
    }

    // One piece of the filling, inside t: rows of zero blobs take up free
    // pages, up to `most`. The piece that takes the last one marks that the
    // scratch table holds only zeros. Nothing done (zeroedNow 0) when no
    // free page is left.
    db::Status fillPiece(db::Transaction &t, const Mark &mark, qint64 pageSize, qint64 most, qint64 &total,
                         int &zeroedNow, qint64 &left)
    {
        // A scratch table without the mark (a file mended by hand): the
        // file's own value is the one it holds.
        if (!isMark(mark.userVersion)) {
            if (db::Status s = m_db.exec(QStringLiteral("INSERT OR IGNORE INTO ") + kScratch
                                             + QStringLiteral(" (rowid, z) VALUES (0, :kept)"),
                                         {{QStringLiteral(":kept"), mark.userVersion}});
                !s)
                return s;
        }
        qint64 free = freePages(m_db);
        if (free < 0)
            return db::Status::failure(QStringLiteral("cannot read the free pages"));
        if (total < 0)
            total = free;
        left = free;
        if (free == 0)
            return db::Status::success();
        if (db::Status s = m_db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kScratch
                                     + QStringLiteral(" (z BLOB)"));
            !s)
            return s;
        auto insert = m_db.prepare({QStringLiteral("INSERT INTO ") + kScratch
                                        + QStringLiteral(" (z) VALUES (zeroblob(:bytes))"),
                                    {{QStringLiteral(":bytes"), 0}}});
        if (!insert)
            return insert.status();
        qint64 budget = qMax<qint64>(1, most);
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
        const int next = free == 0 ? kZeroingEmptying : kZeroingOwed;
        if (db::Status s = m_db.exec(QStringLiteral("PRAGMA user_version = %1").arg(next)); !s)
            return s;
        return commit(t);
    }

    // One piece of the emptying, inside t: the lowest `rows` rows of zeros
    // freed as they are (secure_delete off: they hold nothing else). When
    // none is left, the same short transaction drops the empty table and
    // puts the file's own user_version back.
    db::Status emptyPiece(db::Transaction &t, bool scratch, qint64 rows, qint64 &rowsLeft, qint64 &freed,
                          bool &finished)
    {
        finished = false;
        rowsLeft = 0;
        freed = 0;
        db::Status s = m_db.exec(QStringLiteral("PRAGMA secure_delete = 0"));
        const auto piece = [&]() -> db::Status {
            qint64 kept = 0;
            if (scratch) {
                db::Status why = db::Status::success();
                std::optional<ZeroRows> zeros = zeroRows(m_db, why);
                if (!zeros)
                    return why;
                if (zeros->count() > 0) {
                    const qint64 upTo = zeros->first + qMax<qint64>(1, rows) - 1;
                    int deleted = 0;
                    if (db::Status d = m_db.exec(QStringLiteral("DELETE FROM ") + kScratch
                                                     + QStringLiteral(" WHERE rowid BETWEEN :first AND :upTo"),
                                                 {{QStringLiteral(":first"), zeros->first},
                                                  {QStringLiteral(":upTo"), upTo}},
                                                 &deleted);
                        !d)
                        return d;
                    freed = deleted;
                    rowsLeft = qMax<qint64>(0, zeros->last - upTo);
                }
                if (rowsLeft > 0) {
                    if (db::Status m = m_db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kZeroingEmptying));
                        !m)
                        return m;
                    return commit(t);
                }
                auto value = m_db.scalar(QStringLiteral("SELECT z FROM ") + kScratch
                                         + QStringLiteral(" WHERE rowid = 0 AND typeof(z) = 'integer'"));
                if (!value)
                    return value.status();
                kept = value->isValid() && !value->isNull() ? value->toLongLong() : 0;
                if (db::Status d = m_db.exec(QStringLiteral("DROP TABLE ") + kScratch); !d)
                    return d;
            }
            if (db::Status v = m_db.exec(QStringLiteral("PRAGMA user_version = %1").arg(kept)); !v)
                return v;
            const db::Status c = commit(t);
            finished = c.ok();
            return c;
        };
        if (s)
            s = piece();
        m_db.exec(QStringLiteral("PRAGMA secure_delete = 1"));
        return s;
    }

private:
    db::Database &m_db;
    const PauseBetweenPieces &m_pause;
    const DeletionPace &m_pace;
    const DeletionCount &m_count;
    DeletionResult &m_r;
    // How long the last piece that went through held the file.
    qint64 m_lastHeldMs = 0;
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

db::Result<bool> readZeroingOwed(const db::Database &db)
{
    db::Status why = db::Status::success();
    const std::optional<Mark> mark = readMark(db, why);
    if (!mark)
        return db::Result<bool>::failure(why);
    return owes(*mark);
}

bool zeroingOwed(const db::Database &db)
{
    const db::Result<bool> owed = readZeroingOwed(db);
    return owed.ok() && owed.value();
}

bool canWrite(const db::Database &db)
{
    if (!db.isOpen() || db.isReadOnly())
        return false;
    sqlite3 *handle = db::sqliteHandle(db);
    return handle && sqlite3_db_readonly(handle, "main") == 0;
}

DeletionResult deleteAllAccessRecords(db::Database &db, const PauseBetweenPieces &pause, const DeletionPace &pace,
                                      const DeletionCount &count, const std::function<void()> &emptied)
{
    DeletionResult result;
    if (!startable(db, result))
        return result;
    Run run(db, pause, pace, count, result);
    if (!run.readFileFirst())
        return result;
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
    // Whether any is owed is read, not taken for none when the read fails.
    db::Status why = db::Status::success();
    const std::optional<Mark> mark = readMark(db, why);
    if (!mark) {
        result.error = why.error();
        result.errorKind = why.kind();
        return result;
    }
    if (!owes(*mark)) {
        result.ok = true;
        return result;
    }
    // Not tried where it cannot be done: SQLite opened the file read-only
    // (no write permission, a read-only medium or share) although it was
    // asked to write.
    if (!canWrite(db)) {
        result.zeroingOwed = true;
        result.error = QStringLiteral("the connection cannot write");
        result.errorKind = db::ErrorKind::ReadOnly;
        return result;
    }
    Run run(db, pause, pace, count, result);
    if (!run.zero(-1)) {
        // It was owed when this began and did not end.
        result.zeroingOwed = true;
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace vt::records
