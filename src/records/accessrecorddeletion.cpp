#include "records/accessrecorddeletion.h"
#include "database/piecepace.h"

#include "records/freedpages.h"

#include <QElapsedTimer>
#include <QList>
#include <QThread>
#include <optional>

namespace vt::records {

namespace {

// Columns that take a few values each: an index whose columns before Tarih
// are all of these keeps the entries of one moment near each other.
const QStringList kFewValued{QStringLiteral("Panel ID"),       QStringLiteral("Kapi ID"),
                             QStringLiteral("Kod"),            QStringLiteral("Gecis Tipi"),
                             QStringLiteral("Kullanici Tipi"), QStringLiteral("Lokal Bolge No"),
                             QStringLiteral("Global Bolge No")};

struct Index
{
    QString name;
    QString sql;
};

bool inTimeOrder(const QStringList &columns)
{
    for (const QString &column : columns) {
        if (column.compare(QLatin1String("Tarih"), Qt::CaseInsensitive) == 0)
            return true;
        if (!kFewValued.contains(column, Qt::CaseInsensitive))
            return false;
    }
    return false;
}

// The indexes of AccessDatas that are not in the order of time, with their
// definitions; nullopt when the schema cannot be read.
std::optional<QList<Index>> indexesOutOfTimeOrder(const db::Database &db, QString &error)
{
    QList<Index> all;
    {
        auto q = db.select(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                          "AND tbl_name = 'AccessDatas' COLLATE NOCASE ORDER BY name"));
        if (!q) {
            error = q.error();
            return std::nullopt;
        }
        while (q->next())
            all.append({q->value(0).toString(), q->value(1).toString()});
    }
    QList<Index> out;
    for (const Index &index : all) {
        auto q = db.select(QStringLiteral("SELECT name FROM pragma_index_info(:index) ORDER BY seqno"),
                           {{QStringLiteral(":index"), index.name}});
        if (!q) {
            error = q.error();
            return std::nullopt;
        }
        QStringList columns;
        while (q->next())
            columns << q->value(0).toString();
        if (!inTimeOrder(columns))
            out.append(index);
    }
    return out;
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

DeletionResult deleteAllAccessRecords(db::Database &db, const PauseBetweenPieces &pause, const DeletionPace &pace)
{
    DeletionResult result;
    const auto wait = [&pause, &pace] {
        if (pause)
            pause(pace.pauseMs);
        else
            QThread::msleep(ulong(qMax(0, pace.pauseMs)));
    };
    if (!db.isOpen()) {
        result.error = QStringLiteral("no database");
        return result;
    }
    if (db.inTransaction()) {
        result.error = QStringLiteral("a transaction of the connection is open");
        return result;
    }
    const FreedPages zeroed(db, FreedPages::Mode::Zeroed);
    if (!zeroed.holds()) {
        result.error = QStringLiteral("the connection cannot be made to overwrite freed pages with zeros");
        return result;
    }

    auto bounds = db.select(QStringLiteral("SELECT MIN([Kayit No]), MAX([Kayit No]) FROM AccessDatas"));
    if (!bounds || !bounds->next()) {
        result.error = bounds ? QStringLiteral("cannot read the access records") : bounds.error();
        return result;
    }
    if (bounds->value(1).isNull()) {
        result.ok = result.allDeleted = true;
        return result;
    }
    const qint64 upTo = bounds->value(1).toLongLong();
    const qint64 records = upTo - bounds->value(0).toLongLong() + 1;
    bounds->finish();

    // The indexes set aside, to be made again whatever happens next.
    QList<Index> aside;
    const auto putBack = [&db, &aside, &result] {
        for (const Index &index : std::as_const(aside)) {
            if (db.hasIndex(index.name))
                continue;
            if (const db::Status made = db.exec(index.sql); !made) {
                const QString why = QStringLiteral("the index %1 could not be made again: %2").arg(index.name, made.error());
                result.error = result.error.isEmpty() ? why : result.error + QStringLiteral("; ") + why;
                result.indexesMissing = true;
            }
        }
    };
    const auto failed = [&](const QString &why) {
        result.ok = false;
        result.error = why;
        putBack();
        return result;
    };

    if (records >= pace.indexesAsideFrom) {
        QString error;
        const auto outOfOrder = indexesOutOfTimeOrder(db, error);
        if (!outOfOrder)
            return failed(error);
        for (const Index &index : *outOfOrder) {
            QElapsedTimer held;
            held.start();
            if (const db::Status dropped = db.exec(QStringLiteral("DROP INDEX ") + quotedName(index.name)); !dropped)
                return failed(dropped.error());
            result.longestDropMs = qMax(result.longestDropMs, held.elapsed());
            aside.append(index);
            wait();
        }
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
            return failed(done.error());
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
        wait();
    }
    result.allDeleted = true;
    putBack();
    result.ok = !result.indexesMissing;
    return result;
}

} // namespace vt::records
