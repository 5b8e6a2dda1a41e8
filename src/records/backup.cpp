#include "records/backup.h"

#include "database/sqlitehandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThread>

namespace vt::records {

QDate backupDueDate(const BackupSchedule &schedule)
{
    if (!schedule.lastBackupDate.isValid() || !schedule.periode)
        return kZeroDate;
    // QDate::addMonths keeps the day when the month has it and otherwise
    // takes the month's last day: 31 January + 1 month is 28/29 February.
    return schedule.lastBackupDate.addMonths(*schedule.periode);
}

bool isBackupDue(const BackupSchedule &schedule, const QDate &today)
{
    if (today < backupDueDate(schedule))
        return false;
    // A backup that has come due waits for day 1..BackupDay of a month.
    return schedule.day && *schedule.day >= today.day();
}

namespace {

std::optional<int> readInt(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

qint64 countRecords(const db::Database &db)
{
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
    return n ? n->toLongLong() : -1;
}

} // namespace

std::optional<BackupSchedule> readBackupSchedule(const db::Database &db)
{
    auto q = db.select(QStringLiteral("SELECT [LastBackupDate], [BackupPeriode], [BackupDay] FROM ProgInit LIMIT 1"));
    if (!q || !q->next())
        return std::nullopt;
    BackupSchedule s;
    s.lastBackupDate = db::readDate(q->value(0));
    s.periode = readInt(q->value(1));
    s.day = readInt(q->value(2));
    return s;
}

QString backupFileName(const QDateTime &when)
{
    // The day field is always 01: one name per month and time of day.
    return QStringLiteral("Yedek-01_") + when.toString(QStringLiteral("MM_yyyy - HHmmss")) + QStringLiteral(".db");
}

int removeLeftoverCopies(const QString &backupFolder)
{
    QDir dir(backupFolder);
    int removed = 0;
    // SQLite keeps the copy's rollback journal beside it while it writes:
    // a copy killed or stopped by a full disk can leave both.
    const QStringList parts = dir.entryList({QStringLiteral("Yedek-*.db.part"), QStringLiteral("Yedek-*.db.part-journal")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : parts)
        removed += QFile::remove(dir.filePath(name)) ? 1 : 0;
    return removed;
}

namespace {

int stopWhenCancelled(void *cancel)
{
    return static_cast<const std::atomic<bool> *>(cancel)->load() ? 1 : 0;
}

const QStringList kCopyTables{QStringLiteral("AccessDatas"), QStringLiteral("ProgInit")};

} // namespace

BackupCopy copyForBackup(const QString &sourcePath, const QString &backupFolder, const QDateTime &now,
                         const std::atomic<bool> *cancel)
{
    BackupCopy result;
    QDir dir(backupFolder);
    result.file = dir.filePath(backupFileName(now));
    const QString part = result.file + QStringLiteral(".part");
    auto failed = [&result, &part](const QString &why) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        result.ok = false;
        result.error = why;
        return result;
    };
    const auto cancelled = [cancel] { return cancel && cancel->load(); };

    if (!dir.exists() && !QDir().mkpath(backupFolder))
        return failed(QStringLiteral("cannot create %1").arg(backupFolder));
    // A copy that was killed half way is of no use to anyone.
    removeLeftoverCopies(backupFolder);
    if (cancelled())
        return failed(QStringLiteral("cancelled"));

    // SQLite writes the copy only into a new file, so it goes to a scratch
    // name first and replaces an older copy of the same name only when whole.
    {
        auto source = db::Database::openReadOnly(sourcePath, kCopyTables);
        if (!source)
            return failed(source.error());
        sqlite3 *handle = db::sqliteHandle(source.value());
        if (cancel && handle)
            sqlite3_progress_handler(handle, 10000, &stopWhenCancelled,
                                     const_cast<void *>(static_cast<const void *>(cancel)));
        const db::Status copied =
            source->exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), part}});
        if (handle)
            sqlite3_progress_handler(handle, 0, nullptr, nullptr);
        if (!copied)
            return failed(cancelled() ? QStringLiteral("cancelled") : copied.error());
    }
    {
        auto copy = db::Database::openReadOnly(part, kCopyTables);
        if (!copy)
            return failed(copy.error());
        result.copiedRecords = countRecords(copy.value());
        // Kayit No only grows (AUTOINCREMENT), so a record added after the
        // copy has a higher one than every record in it.
        auto last = copy.value().scalar(QStringLiteral("SELECT COALESCE(MAX([Kayit No]), 0) FROM AccessDatas"));
        if (result.copiedRecords < 0 || !last)
            return failed(QStringLiteral("cannot read the copy's records"));
        result.lastCopied = last->toLongLong();
    }
    {
        // Every record up to the copy's last one must be in the copy; the
        // file may have lost some meanwhile, never gained one.
        auto source = db::Database::openReadOnly(sourcePath, kCopyTables);
        if (!source)
            return failed(source.error());
        auto held = source.value().scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Kayit No] <= :last"),
                                          {{QStringLiteral(":last"), result.lastCopied}});
        if (!held)
            return failed(held.error());
        if (held->toLongLong() > result.copiedRecords)
            return failed(QStringLiteral("the copy holds %1 of %2 records")
                              .arg(result.copiedRecords)
                              .arg(held->toLongLong()));
    }
    if (cancelled())
        return failed(QStringLiteral("cancelled"));
    if (QFileInfo::exists(result.file) && !QFile::remove(result.file))
        return failed(QStringLiteral("cannot replace %1").arg(result.file));
    if (!QFile::rename(part, result.file))
        return failed(QStringLiteral("cannot name the copy %1").arg(result.file));
    result.ok = true;
    return result;
}

namespace {

// The records that go: dated before today and held by the copy. A record
// whose date is empty or unreadable compares as neither and stays.
const QString kOlder = QStringLiteral("([Tarih] < :today AND [Kayit No] <= :last)");
const QString kKeptTable = QStringLiteral("temp.[AccessDatas Kept]");
// The most records that are set aside and put back (through every index of
// the table) in the one transaction of a deletion.
constexpr qint64 kSetAsideAtMost = 50'000;
// Records deleted one by one go in transactions of at most this many
// (each visits a page of every index of the table: about a second's work
// on a large table), with a pause between two in which other stations'
// writes, waiting for the lock, get their turn. The pause is longer than
// the period in which the live intake tries its waiting rows again (a
// quarter of a second and its short wait), so it always meets one.
constexpr int kDeleteChunk = 1'000;
constexpr int kChunkPauseMs = 600;

qint64 countOf(const db::Database &db, const QString &sql, const db::Bindings &bindings, bool &ok)
{
    auto n = db.scalar(sql, bindings);
    ok = ok && n.ok();
    return n ? n->toLongLong() : -1;
}

// Deleting row by row visits every index of AccessDatas once per record,
// which is nearly all of a backup's time when most of a large table goes.
// When fewer records stay than go, and few enough that putting them back is
// quick, and no trigger watches the table (a trigger would see the records
// that stay deleted and added again), the records that stay are set aside,
// the table is emptied whole (SQLite then frees its pages without visiting
// a row) and they are put back with their own Kayit No, inside the
// caller's transaction. Otherwise oneByOne comes back set and nothing is
// done here: see deleteInChunks. Neither way touches the AUTOINCREMENT
// sequence, so no number is handed out twice.
// For as long as it lives, pages the connection frees are left as they are
// instead of overwritten with zeros, as Debian's SQLite does by default.
// The zeros cost a copy of every freed page in the rollback journal and its
// write back into the file: several times the deletion itself, and the
// other stations wait for all of it. The records that go are in the backup
// copy beside the file, so nothing is hidden by the zeros. The setting the
// connection had is back when it ends.
class FreedPagesLeft
{
public:
    explicit FreedPagesLeft(const db::Database &db) : m_conn(db.connection())
    {
        QSqlQuery pragma(m_conn);
        if (pragma.exec(QStringLiteral("PRAGMA secure_delete")) && pragma.next())
            m_previous = pragma.value(0).toInt();
        pragma.exec(QStringLiteral("PRAGMA secure_delete = 0"));
    }
    ~FreedPagesLeft()
    {
        if (m_previous >= 0)
            QSqlQuery(m_conn).exec(QStringLiteral("PRAGMA secure_delete = %1").arg(m_previous));
    }
    FreedPagesLeft(const FreedPagesLeft &) = delete;
    FreedPagesLeft &operator=(const FreedPagesLeft &) = delete;

private:
    QSqlDatabase m_conn;
    int m_previous = -1;
};

db::Status deleteOlderRecords(db::Database &db, const db::Bindings &older, qint64 olderCount, bool &oneByOne)
{
    oneByOne = false;
    if (olderCount <= 0)
        return db::Status::success();
    const FreedPagesLeft fast(db);
    bool ok = true;
    const qint64 total = countOf(db, QStringLiteral("SELECT COUNT(*) FROM AccessDatas"), {}, ok);
    const qint64 triggers =
        countOf(db,
                QStringLiteral("SELECT (SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                               "AND tbl_name = 'AccessDatas' COLLATE NOCASE) + (SELECT COUNT(*) FROM "
                               "sqlite_temp_master WHERE type = 'trigger' AND tbl_name = 'AccessDatas' COLLATE NOCASE)"),
                {}, ok);
    if (!ok)
        return db::Status::failure(QStringLiteral("cannot count the access records"));
    const qint64 kept = total - olderCount;
    if (triggers > 0 || kept >= olderCount || kept > kSetAsideAtMost) {
        oneByOne = true;
        return db::Status::success();
    }

    if (db::Status s = db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kKeptTable); !s)
        return s;
    if (db::Status s = db.exec(QStringLiteral("CREATE TABLE ") + kKeptTable
                                   + QStringLiteral(" AS SELECT * FROM main.AccessDatas WHERE ") + kOlder
                                   + QStringLiteral(" IS NOT 1"),
                               older);
        !s)
        return s;
    // Every record that stays must be set aside before one is deleted.
    if (countOf(db, QStringLiteral("SELECT COUNT(*) FROM ") + kKeptTable, {}, ok) != kept || !ok)
        return db::Status::failure(QStringLiteral("the records to keep could not be set aside"));
    if (db::Status s = db.exec(QStringLiteral("DELETE FROM main.AccessDatas")); !s)
        return s;
    if (db::Status s = db.exec(QStringLiteral("INSERT INTO main.AccessDatas SELECT * FROM ") + kKeptTable
                               + QStringLiteral(" ORDER BY [Kayit No]"));
        !s)
        return s;
    if (countOf(db, QStringLiteral("SELECT COUNT(*) FROM main.AccessDatas"), {}, ok) != kept || !ok)
        return db::Status::failure(QStringLiteral("the records to keep could not be put back"));
    return db.exec(QStringLiteral("DROP TABLE ") + kKeptTable);
}

} // namespace

BackupResult finishBackup(db::Database &db, const BackupCopy &copy, const QDate &today, BackupStamp stamp)
{
    BackupResult result;
    result.file = copy.file;
    result.copiedRecords = copy.copiedRecords;
    if (!copy.ok) {
        result.status = BackupResult::Status::CopyFailed;
        result.error = copy.error;
        return result;
    }

    // Records dated today stay, and so does every record the copy lacks.
    const db::Bindings older = {{QStringLiteral(":today"), db::dateValue(today)},
                                {QStringLiteral(":last"), copy.lastCopied}};
    const auto deleteFailed = [&result](const QString &why) {
        result.status = BackupResult::Status::DeleteFailed;
        result.error = why;
        return result;
    };
    // The new LastBackupDate commits with the deletion of the last old
    // record: a date that says "done" over records still there would keep
    // the next backup from ever coming.
    const auto stamped = [&] {
        if (stamp != BackupStamp::SetLastBackupDate)
            return db::Status::success();
        return db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = :today"),
                       {{QStringLiteral(":today"), db::dateValue(today)}});
    };
    bool oneByOne = false;
    {
        db::Transaction transaction(db);
        if (!transaction.begun())
            return deleteFailed(transaction.begun().error());
        auto olderCount = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE ") + kOlder, older);
        if (!olderCount)
            return deleteFailed(olderCount.error());
        const db::Status deleted = deleteOlderRecords(db, older, olderCount->toLongLong(), oneByOne);
        if (!deleted)
            return deleteFailed(deleted.error());
        if (!oneByOne) {
            if (const db::Status s = stamped(); !s)
                return deleteFailed(s.error());
            const db::Status committed = transaction.commit();
            if (!committed)
                return deleteFailed(committed.error());
            result.deletedRecords = olderCount->toLongLong();
            return result;
        }
    }
    // One by one, in the order they were stored, each chunk its own
    // transaction: every chunk that commits leaves the file whole (its
    // records are in the copy), and the date comes with the last one. A
    // failure part way keeps the rest and the old date, so the backup comes
    // due again and the next copy holds what is left.
    qint64 after = 0;
    for (bool first = true;; first = false) {
        if (!first)
            QThread::msleep(kChunkPauseMs);
        db::Transaction chunk(db);
        if (!chunk.begun())
            return deleteFailed(chunk.begun().error());
        db::Bindings bindings = older;
        bindings.append({QStringLiteral(":after"), after});
        auto next = db.select(QStringLiteral("SELECT COUNT(*), MAX(k) FROM (SELECT [Kayit No] AS k FROM AccessDatas "
                                             "WHERE %1 AND [Kayit No] > :after ORDER BY [Kayit No] LIMIT %2)")
                                  .arg(kOlder)
                                  .arg(kDeleteChunk),
                              bindings);
        if (!next || !next->next())
            return deleteFailed(next ? QStringLiteral("cannot read the records to delete") : next.error());
        const int found = next->value(0).toInt();
        const qint64 upTo = next->value(1).toLongLong();
        next->finish();
        int deleted = 0;
        if (found > 0) {
            bindings.append({QStringLiteral(":upTo"), upTo});
            const db::Status s = db.exec(QStringLiteral("DELETE FROM AccessDatas WHERE ") + kOlder
                                             + QStringLiteral(" AND [Kayit No] > :after AND [Kayit No] <= :upTo"),
                                         bindings, &deleted);
            if (!s)
                return deleteFailed(s.error());
        }
        const bool last = found < kDeleteChunk;
        if (last) {
            if (const db::Status s = stamped(); !s)
                return deleteFailed(s.error());
        }
        if (const db::Status committed = chunk.commit(); !committed)
            return deleteFailed(committed.error());
        result.deletedRecords += deleted;
        after = upTo;
        if (last)
            return result;
    }
}

BackupResult runBackup(db::Database &db, const QString &backupFolder, const QDateTime &now,
                       const std::function<void()> &afterCopy, BackupStamp stamp)
{
    const BackupCopy copy = copyForBackup(db.path(), backupFolder, now);
    if (copy.ok && afterCopy)
        afterCopy();
    return finishBackup(db, copy, now.date(), stamp);
}

struct BackupRunner::Job
{
    QThread *thread = nullptr;
    std::atomic<bool> cancel{false};
    BackupCopy copy; // the worker's result, read once its thread has ended
    QDate today;
};

BackupRunner::BackupRunner(QObject *parent) : QObject(parent) {}

BackupRunner::~BackupRunner()
{
    if (!m_job)
        return;
    m_job->cancel = true;
    m_job->thread->disconnect(this);
    m_job->thread->wait();
    delete m_job->thread;
}

bool BackupRunner::start(db::Database &db, const QString &backupFolder, const QDateTime &now)
{
    if (m_job)
        return false;
    auto job = std::make_shared<Job>();
    job->today = now.date();
    m_db = &db;
    const QString source = db.path();
    const auto before = beforeCopy;
    job->thread = QThread::create([job = job.get(), source, backupFolder, now, before] {
        if (before)
            before(job->cancel);
        job->copy = copyForBackup(source, backupFolder, now, &job->cancel);
    });
    job->thread->setObjectName(QStringLiteral("backup copy"));
    connect(job->thread, &QThread::finished, this, &BackupRunner::copied, Qt::QueuedConnection);
    m_job = std::move(job);
    m_job->thread->start(QThread::LowPriority);
    return true;
}

void BackupRunner::copied()
{
    const std::shared_ptr<Job> job = std::move(m_job);
    if (!job)
        return;
    job->thread->wait();
    delete job->thread;
    job->thread = nullptr;
    if (job->copy.ok && afterCopy)
        afterCopy();
    const BackupResult result = finishBackup(*m_db, job->copy, job->today);
    emit finished(result);
}

} // namespace vt::records
