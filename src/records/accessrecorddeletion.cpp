#include "records/accessrecorddeletion.h"
#include "database/readpace.h"

#include "records/freedpages.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

namespace vt::records {

namespace {

// The connection's page cache made larger for as long as it lives (SQLite's
// cache_size; negative: KiB). A piece changes a page of each index led by
// the card holder for nearly every record; with the default 2 MB those
// changed pages crowd the indexes' upper pages out of the cache, and every
// record read them again from the file. The size the connection had is back
// when it ends.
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

} // namespace

DeletionResult deleteAllAccessRecords(db::Database &db, const PauseBetweenPieces &pause, const DeletionPace &pace,
                                      const DeletionCount &count)
{
    DeletionResult result;
    const auto failed = [&result](const db::Status &why) {
        result.ok = false;
        result.error = why.error();
        result.errorKind = why.kind();
        return result;
    };
    const auto wait = [&pause, &pace] {
        if (pause)
            pause(pace.pauseMs);
        else
            QThread::msleep(ulong(qMax(0, pace.pauseMs)));
    };
    if (!db.isOpen())
        return failed(db::Status::failure(QStringLiteral("no database")));
    if (db.inTransaction())
        return failed(db::Status::failure(QStringLiteral("a transaction of the connection is open")));
    const FreedPages zeroed(db, FreedPages::Mode::Zeroed);
    if (!zeroed.holds())
        return failed(db::Status::failure(QStringLiteral("the connection cannot be made to overwrite freed pages with zeros")));
    const LargerPageCache cache(db);

    // One read gives the last record to delete and how many there are.
    qint64 upTo = 0;
    {
        auto bounds = db.select(QStringLiteral("SELECT (SELECT COUNT(*) FROM AccessDatas), "
                                               "(SELECT MAX([Kayit No]) FROM AccessDatas)"));
        if (!bounds)
            return failed(bounds.status());
        if (!bounds->next())
            return failed(db::Status::failure(QStringLiteral("cannot read the access records")));
        if (bounds->value(1).isNull()) {
            result.ok = true;
            return result;
        }
        result.records = bounds->value(0).toLongLong();
        upTo = bounds->value(1).toLongLong();
    }

    const int first = qMax(1, pace.firstRows);
    const int most = qMax(first, first * qMax(1, pace.mostTimesFirst));
    int size = first;
    for (;;) {
        QElapsedTimer held;
        held.start();
        int deleted = 0;
        // The piece's transaction has ended (committed or rolled back)
        // before anything else runs on the connection.
        const db::Status done = [&db, &deleted, size, upTo] {
            db::Transaction piece(db);
            if (!piece.begun())
                return piece.begun();
            const db::Status s =
                db.exec(QStringLiteral("DELETE FROM AccessDatas WHERE [Kayit No] IN (SELECT [Kayit No] FROM AccessDatas "
                                       "WHERE [Kayit No] <= :upTo ORDER BY [Kayit No] LIMIT %1)")
                            .arg(size),
                        {{QStringLiteral(":upTo"), upTo}}, &deleted);
            return s ? piece.commit() : s;
        }();
        if (!done)
            return failed(done);
        const qint64 heldMs = held.elapsed();
        result.deleted += deleted;
        ++result.pieces;
        result.largestPiece = qMax(result.largestPiece, deleted);
        result.longestPieceMs = qMax(result.longestPieceMs, heldMs);
        if (deleted < size)
            break;
        // Pieces of about holdMs each on this machine as it runs now, but no
        // more rows than a few first pieces: a process that loses the CPU
        // holds the file no longer in rows than one that has it.
        if (pace.holdMs > 0)
            size = db::pacedPieceRows(deleted, heldMs, pace.holdMs, qBound(1, pace.fewestRows, first), most);
        if (count)
            count(result.deleted, qMax(result.records, result.deleted));
        wait();
    }
    result.ok = true;
    return result;
}

} // namespace vt::records
