#include "records/backup.h"

#include "database/readpace.h"
#include "database/recorddeletions.h"
#include "database/sqlitehandle.h"
#include "records/freedpages.h"
#include "records/accessrecorddeletion.h"
#include "platform/workbookwriter.h"
#include "settings/databasefailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vt::records {

Q_LOGGING_CATEGORY(lcBackup, "vt.backup")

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

QString freeBackupName(const QString &backupFolder, const QDateTime &when)
{
    const QDir dir(backupFolder);
    const QString first = dir.filePath(backupFileName(when));
    for (int n = 1;; ++n) {
        const QString name = WorkbookWriter::numberedName(first, n);
        if (!workbook::nameTaken(name, workbook::databaseCompanions()))
            return QFileInfo(name).fileName();
    }
}

namespace {

// A copy's scratch file and what SQLite may keep beside it while it writes
// (its rollback journal, and a WAL file's log and index while it turns the
// copy back to the rollback journal): a copy killed or stopped by a full
// disk can leave them.
const QStringList kScratchEndings{QStringLiteral(".part"), QStringLiteral(".part-journal"), QStringLiteral(".part-wal"),
                                  QStringLiteral(".part-shm")};
const QString kLockEnding = QStringLiteral(".part.lock");

// An open file description lock on the whole of fd's file, without waiting
// (F_OFD_SETLK): it belongs to this descriptor alone, so neither SQLite's
// locks nor another descriptor's close in this process touches it, and a
// second descriptor, in this process or any other, is refused it.
bool lockWhole(int fd)
{
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &whole) == 0;
}

// Whether path still names the file open at fd (nobody removed or replaced
// it since it was opened).
bool stillNames(int fd, const QByteArray &path)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0 && open.st_dev == named.st_dev
           && open.st_ino == named.st_ino;
}

void removeScratchFiles(const QString &stem)
{
    for (const QString &ending : kScratchEndings)
        QFile::remove(stem + ending);
}

} // namespace

int removeLeftoverCopies(const QString &backupFolder)
{
    QDir dir(backupFolder);
    int removed = 0;
    const auto remove = [&removed](const QString &path) {
        removed += QFile::remove(path) ? 1 : 0;
    };
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    // A copy that runs holds the lock on its lock file from before its
    // scratch file is made until after it is gone: a lock file whose lock
    // can be taken belongs to a copy that no longer runs. Its files go
    // first and the lock file last, while the lock is held.
    for (const QString &name : dir.entryList({QStringLiteral("Yedek-*") + kLockEnding}, files)) {
        const QString lockPath = dir.filePath(name);
        const QByteArray encoded = QFile::encodeName(lockPath);
        const int fd = ::open(encoded.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (lockWhole(fd) && stillNames(fd, encoded)) {
            const QString stem = lockPath.chopped(kLockEnding.size());
            for (const QString &ending : kScratchEndings)
                remove(stem + ending);
            remove(lockPath);
        }
        ::close(fd);
    }
    // A scratch file without its lock file belongs to no running copy (a
    // copy's lock file stands before its scratch file is made and goes
    // after it): an earlier version's "<name>.part", or one whose lock file
    // was removed by hand.
    QStringList patterns;
    for (const QString &ending : kScratchEndings)
        patterns << QStringLiteral("Yedek-*") + ending;
    for (const QString &name : dir.entryList(patterns, files)) {
        const QString path = dir.filePath(name);
        const QString stem = path.left(path.lastIndexOf(QLatin1String(".part")));
        if (!QFileInfo::exists(stem + kLockEnding) && !QFileInfo(stem + kLockEnding).isSymLink())
            remove(path);
    }
    return removed;
}

namespace {

const QStringList kCopyTables{QStringLiteral("AccessDatas"), QStringLiteral("ProgInit")};

// Why a copy failed, from the system's error.
BackupFailure failureOfErrno(int error)
{
    return error == ENOSPC || error == EDQUOT ? BackupFailure::DiskFull : BackupFailure::FolderUnwritable;
}

// Why a copy failed, from SQLite's text (its texts are fixed) or ours: the
// copy is the only file it writes, so a write refused is the folder's.
BackupFailure copyFailureOf(const QString &error)
{
    const auto has = [&error](const char *text) { return error.contains(QLatin1String(text), Qt::CaseInsensitive); };
    if (has("database is locked") || has("database table is locked"))
        return BackupFailure::Busy;
    if (has("disk is full") || has("disk full"))
        return BackupFailure::DiskFull;
    if (has("readonly database") || has("unable to open database file"))
        return BackupFailure::FolderUnwritable;
    if (error == QLatin1String("cancelled"))
        return BackupFailure::Stopped;
    return BackupFailure::Other;
}

// Why a read of the database that is copied failed.
BackupFailure sourceFailureOf(const QString &error, db::ErrorKind kind)
{
    return kind == db::ErrorKind::BusyOrLocked || copyFailureOf(error) == BackupFailure::Busy ? BackupFailure::Busy
                                                                                             : BackupFailure::Other;
}

// Why a deletion on the main connection failed.
BackupFailure deletionFailureOf(const QString &error, db::ErrorKind kind)
{
    if (kind == db::ErrorKind::BusyOrLocked || copyFailureOf(error) == BackupFailure::Busy)
        return BackupFailure::Busy;
    if (kind == db::ErrorKind::ReadOnly)
        return BackupFailure::ReadOnly;
    if (kind == db::ErrorKind::FolderUnwritable)
        return BackupFailure::DatabaseFolderUnwritable;
    if (error.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive))
        return BackupFailure::DiskFull;
    return BackupFailure::Other;
}

// The scratch name of one copy, its own among every copy of every process
// and station (the process, a number within it and a random one), and the
// lock that tells the others' removeLeftoverCopies that it is written: the
// lock file is made exclusively and locked before the scratch file exists,
// and goes only after it. The lock is on a file of its own, which SQLite
// never opens: a descriptor of the copy itself opened and closed beside
// SQLite's would drop SQLite's POSIX locks on it.
class ScratchCopy
{
public:
    explicit ScratchCopy(const QString &backupFile)
    {
        static std::atomic<quint32> runs{0};
        // A name taken meanwhile, or a lock file another process's
        // clean-up removed between its making and its lock, is given up
        // for a new one.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const QString stem = backupFile
                                 + QStringLiteral(".%1-%2-%3")
                                       .arg(::getpid())
                                       .arg(++runs)
                                       .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
            const QByteArray lock = QFile::encodeName(stem + kLockEnding);
            m_fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (m_fd < 0) {
                m_error = errno;
                if (m_error == EEXIST)
                    continue;
                return;
            }
            // Locks this file system does not keep keep no copy from being
            // made: its lock file then tells every clean-up to leave it (a
            // clean-up cannot take the lock either).
            const bool locked = lockWhole(m_fd);
            const int lockError = errno;
            const bool unlockable = lockError == ENOLCK || lockError == EINVAL || lockError == EOPNOTSUPP;
            if ((locked || unlockable) && stillNames(m_fd, lock)) {
                m_stem = stem;
                return;
            }
            m_error = locked || unlockable ? ENOENT : lockError;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ScratchCopy()
    {
        if (m_stem.isEmpty())
            return;
        removeScratchFiles(m_stem);
        QFile::remove(m_stem + kLockEnding);
        ::close(m_fd);
    }
    ScratchCopy(const ScratchCopy &) = delete;
    ScratchCopy &operator=(const ScratchCopy &) = delete;

    bool made() const { return !m_stem.isEmpty(); }
    int error() const { return m_error; }
    QString path() const { return m_stem + QStringLiteral(".part"); }

private:
    QString m_stem;
    int m_fd = -1;
    int m_error = 0;
};

// The copy's own connection, on a file nobody else knows yet. The copy is
// written without a journal and without flushes (a copy cut short is
// removed whole) and flushed once, when it is whole and closed.
class CopyTarget
{
public:
    explicit CopyTarget(const QString &path) : m_path(path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr)
                != SQLITE_OK
            || !exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF"))
            m_failed = error();
    }
    ~CopyTarget() { sqlite3_close_v2(m_db); }
    CopyTarget(const CopyTarget &) = delete;
    CopyTarget &operator=(const CopyTarget &) = delete;

    sqlite3 *db() const { return m_db; }
    const QString &openError() const { return m_failed; }
    QString error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"); }
    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    bool exec(const QString &sql) { return exec(sql.toUtf8().constData()); }

    // Gives the copy the rollback journal (page one may have come from a
    // file still in WAL mode), closes it and flushes it to the disk.
    QString finish()
    {
        sqlite3_stmt *mode = nullptr;
        QString journal;
        if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=DELETE", -1, &mode, nullptr) == SQLITE_OK
            && sqlite3_step(mode) == SQLITE_ROW)
            journal = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(mode, 0)));
        sqlite3_finalize(mode);
        if (journal.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            return QStringLiteral("the copy cannot be given the rollback journal: %1").arg(error());
        if (sqlite3_close(m_db) != SQLITE_OK)
            return error();
        m_db = nullptr;
        // Only this connection ever had the file open, and it is closed: a
        // descriptor of our own may flush it.
        QFile written(m_path);
        if (!written.open(QIODevice::ReadOnly) || ::fsync(written.handle()) != 0)
            return errno == ENOSPC || errno == EDQUOT ? QStringLiteral("the copy cannot be written to the disk: disk full")
                                                      : QStringLiteral("the copy cannot be written to the disk");
        return {};
    }

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
    QString m_failed;
};

QString sqliteError(int rc)
{
    return QString::fromUtf8(sqlite3_errstr(rc));
}

bool isCancelled(const std::atomic<bool> *cancel)
{
    return cancel && cancel->load();
}

enum class Stepped { Done, TooLargeForOneStep, Failed };

enum class WholeRead { Done, TooLong, Failed };

// The rest of the backup in one read of the source: a read transaction
// holds the file from the first step to the last, so no writer commits in
// between and SQLite never starts over, and each step is small enough that
// the clock is read often. Once the read has held the file boundMs it ends
// there (the others' waits are what the bound is for): TooLong, and the
// pages copied so far are of no use.
WholeRead wholeRead(sqlite3 *source, sqlite3_backup *backup, int perStep, int boundMs,
                    const std::atomic<bool> *cancel, int &rc)
{
    // "BEGIN" takes no lock: the read of the schema takes the shared one,
    // and the open transaction keeps it until the end (a step begun
    // without a read transaction would end its own).
    rc = sqlite3_exec(source, "BEGIN; SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_exec(source, "ROLLBACK", nullptr, nullptr, nullptr);
        return WholeRead::Failed;
    }
    QElapsedTimer held;
    held.start();
    WholeRead outcome = WholeRead::Done;
    for (;;) {
        rc = sqlite3_backup_step(backup, perStep);
        if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
            break;
        }
        if (rc != SQLITE_OK) {
            outcome = WholeRead::Failed;
            break;
        }
        if (isCancelled(cancel)) {
            outcome = WholeRead::Failed;
            break;
        }
        if (held.elapsed() >= boundMs) {
            outcome = WholeRead::TooLong;
            break;
        }
    }
    // Only read: the end lets the file go.
    sqlite3_exec(source, "COMMIT", nullptr, nullptr, nullptr);
    return outcome;
}

// Copies the open source into the new database file at target with
// SQLite's online backup, pace.pagesPerStep pages per read of the source.
// Between steps the source's lock is let go, and the pause lets another
// station's writer (which holds new readers off once it wants to commit)
// through. After pace.restartsBeforeWhole restarts the rest goes in one
// read of the source (wholeRead), or, when that read would hold the source
// longer than pace.wholeStepMs, nothing more is copied this way.
Stepped steppedCopy(sqlite3 *source, CopyTarget &copy, const CopyPace &pace, const std::atomic<bool> *cancel,
                    BackupCopy &result, QString &error)
{
    sqlite3_backup *backup = sqlite3_backup_init(copy.db(), "main", source, "main");
    if (!backup) {
        error = copy.error();
        return Stepped::Failed;
    }
    const int perStep = qMax(1, pace.pagesPerStep);
    int copied = 0;
    // The quickest step tells how long copying takes; the others may have
    // waited for a writer's commit as well.
    qint64 quickestStepNs = std::numeric_limits<qint64>::max();
    int rc = SQLITE_OK;
    for (;;) {
        if (result.restarts >= pace.restartsBeforeWhole) {
            // A read the steps so far say cannot fit, whatever the load, is
            // not begun: it would only hold the others back for nothing.
            const qint64 pages = sqlite3_backup_pagecount(backup);
            const double foretoldMs = double(quickestStepNs) / 1e6 * double(pages) / double(perStep);
            const WholeRead whole = foretoldMs > 4.0 * pace.wholeStepMs
                ? WholeRead::TooLong
                : wholeRead(source, backup, perStep, pace.wholeStepMs, cancel, rc);
            if (whole != WholeRead::Done) {
                sqlite3_backup_finish(backup);
                if (whole == WholeRead::TooLong)
                    return Stepped::TooLargeForOneStep;
                error = isCancelled(cancel) ? QStringLiteral("cancelled") : sqliteError(rc);
                return Stepped::Failed;
            }
            result.way = BackupCopy::Way::StepsThenWhole;
            break;
        }
        QElapsedTimer held;
        held.start();
        rc = sqlite3_backup_step(backup, perStep);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_OK) {
            // A busy source has already waited its busy time for the lock.
            sqlite3_backup_finish(backup);
            error = sqliteError(rc);
            return Stepped::Failed;
        }
        quickestStepNs = qMin(quickestStepNs, held.nsecsElapsed());
        // A write by another connection since the last step: SQLite has
        // begun again from the first page.
        const int done = sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup);
        if (done <= copied && copied > 0)
            ++result.restarts;
        copied = done;
        if (isCancelled(cancel)) {
            sqlite3_backup_finish(backup);
            error = QStringLiteral("cancelled");
            return Stepped::Failed;
        }
        QThread::msleep(ulong(qMax(0, pace.pauseMs)));
    }
    if (sqlite3_backup_finish(backup) != SQLITE_OK) {
        error = copy.error();
        return Stepped::Failed;
    }
    return Stepped::Done;
}

QString quotedName(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The file at sourcePath copied into the empty database of copy table by
// table: its schema, then each table's rows in the order of their keys,
// pace.rowsPerPiece at a time, each piece one statement and so one short
// read of the source; the indexes once the rows are in.
QString copyInPieces(const QString &sourcePath, CopyTarget &copy, const CopyPace &pace, const std::atomic<bool> *cancel)
{
    sqlite3 *db = copy.db();
    sqlite3_busy_timeout(db, db::OpenOptions().busyTimeoutMs);
    const QString source = QUrl::fromLocalFile(QFileInfo(sourcePath).absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=ro");
    sqlite3_stmt *attach = nullptr;
    int rc = sqlite3_prepare_v2(db, "ATTACH ?1 AS src", -1, &attach, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray uri = source.toUtf8();
        sqlite3_bind_text(attach, 1, uri.constData(), int(uri.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(attach) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    }
    sqlite3_finalize(attach);
    if (rc != SQLITE_OK)
        return copy.error();

    // The schema in one read: tables first, the rest once the rows are in.
    // The scratch table of a deletion's zeroing, standing while the zeroing
    // runs or is owed, holds nothing but zeros and is left out.
    QStringList tables, tableSql, laterSql;
    {
        sqlite3_stmt *schema = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT type, name, sql FROM src.sqlite_master WHERE sql IS NOT NULL "
                               "AND name NOT LIKE 'sqlite_%' AND tbl_name <> ?1 ORDER BY rowid",
                               -1, &schema, nullptr)
            != SQLITE_OK)
            return copy.error();
        sqlite3_bind_text(schema, 1, kZeroingTable, -1, SQLITE_STATIC);
        while ((rc = sqlite3_step(schema)) == SQLITE_ROW) {
            const auto text = [schema](int column) {
                return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(schema, column)));
            };
            if (text(0) == QLatin1String("table")) {
                tables << text(1);
                tableSql << text(2);
            } else {
                laterSql << text(2);
            }
        }
        sqlite3_finalize(schema);
        if (rc != SQLITE_DONE)
            return copy.error();
    }
    for (const QString &sql : tableSql)
        if (!copy.exec(sql))
            return copy.error();

    const int perPiece = qMax(1, pace.rowsPerPiece);
    for (const QString &table : tables) {
        const QString name = quotedName(table);
        sqlite3_stmt *piece = nullptr;
        const QByteArray sql = QStringLiteral("INSERT INTO main.%1 SELECT * FROM src.%1 WHERE rowid > ?1 ORDER BY rowid LIMIT %2")
                                   .arg(name)
                                   .arg(perPiece)
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &piece, nullptr) != SQLITE_OK)
            return copy.error();
        sqlite3_int64 last = std::numeric_limits<sqlite3_int64>::min();
        for (;;) {
            sqlite3_bind_int64(piece, 1, last);
            rc = sqlite3_step(piece);
            sqlite3_reset(piece);
            if (rc != SQLITE_DONE)
                break;
            if (sqlite3_changes(db) < perPiece)
                break;
            // The last key copied, read from the copy alone.
            sqlite3_stmt *highest = nullptr;
            const QByteArray max = QStringLiteral("SELECT max(rowid) FROM main.%1").arg(name).toUtf8();
            if (sqlite3_prepare_v2(db, max.constData(), -1, &highest, nullptr) == SQLITE_OK
                && sqlite3_step(highest) == SQLITE_ROW)
                last = sqlite3_column_int64(highest, 0);
            sqlite3_finalize(highest);
            if (isCancelled(cancel))
                break;
            QThread::msleep(ulong(qMax(0, pace.pauseMs)));
        }
        sqlite3_finalize(piece);
        if (isCancelled(cancel))
            return QStringLiteral("cancelled");
        if (rc != SQLITE_DONE)
            return copy.error();
    }
    // The numbers AUTOINCREMENT hands out next, as the file has them.
    if (!copy.exec("DELETE FROM main.sqlite_sequence; INSERT INTO main.sqlite_sequence SELECT * FROM src.sqlite_sequence")
        && copy.exec("SELECT 1 FROM src.sqlite_sequence"))
        return copy.error();
    if (!copy.exec("DETACH src"))
        return copy.error();
    for (const QString &sql : laterSql)
        if (!copy.exec(sql))
            return copy.error();
    return {};
}

} // namespace

BackupCopy copyForBackup(const QString &sourcePath, const QString &backupFolder, const QDateTime &now,
                         const std::atomic<bool> *cancel, const CopyPace &pace)
{
    return copyForBackupAs(sourcePath, QDir(backupFolder).filePath(backupFileName(now)), cancel, pace);
}

BackupCopy copyForBackupAs(const QString &sourcePath, const QString &backupFile, const std::atomic<bool> *cancel,
                           const CopyPace &pace)
{
    BackupCopy result;
    const QString backupFolder = QFileInfo(backupFile).absolutePath();
    QDir dir(backupFolder);
    result.file = backupFile;
    std::optional<ScratchCopy> scratch;
    QString part;
    auto failed = [&result, &part](const QString &why, std::optional<BackupFailure> failure = {}) {
        if (!part.isEmpty())
            for (const char *suffix : {"", "-journal", "-wal", "-shm"})
                QFile::remove(part + QLatin1String(suffix));
        result.ok = false;
        result.error = why;
        result.failure = failure.value_or(copyFailureOf(why));
        return result;
    };
    const auto cancelled = [cancel] { return cancel && cancel->load(); };

    if (!dir.exists() && !QDir().mkpath(backupFolder)) {
        const int error = errno;
        return failed(QStringLiteral("cannot create %1").arg(backupFolder), failureOfErrno(error));
    }
    // A copy that was killed half way is of no use to anyone; one that
    // another process or thread is writing keeps its files.
    removeLeftoverCopies(backupFolder);
    if (cancelled())
        return failed(QStringLiteral("cancelled"));

    // The copy goes to a scratch name of its own first and takes its name
    // only when whole.
    scratch.emplace(backupFile);
    if (!scratch->made())
        return failed(QStringLiteral("cannot write in %1: %2")
                          .arg(QDir::toNativeSeparators(backupFolder), QString::fromLocal8Bit(std::strerror(scratch->error()))),
                      failureOfErrno(scratch->error()));
    part = scratch->path();
    {
        auto source = db::Database::openReadOnly(sourcePath, kCopyTables);
        if (!source)
            return failed(source.error(),
                          sourceFailureOf(source.error(), source.kind()));
        sqlite3 *handle = db::sqliteHandle(source.value());
        if (!handle)
            return failed(QStringLiteral("no SQLite connection to %1").arg(sourcePath), BackupFailure::Other);
        QString error;
        std::optional<CopyTarget> copy(std::in_place, part);
        if (!copy->openError().isEmpty())
            return failed(copy->openError());
        // While a deletion's zeroing is owed, a copy of the pages would
        // carry the deleted records' freed pages and the scratch table:
        // the copy is then made table by table, which leaves both out.
        const Stepped stepped = zeroingOwed(source.value()) ? Stepped::TooLargeForOneStep
                                                            : steppedCopy(handle, *copy, pace, cancel, result, error);
        switch (stepped) {
        case Stepped::Done:
            break;
        case Stepped::TooLargeForOneStep:
            // Start again on an empty file, piece by piece.
            copy.reset();
            for (const char *suffix : {"", "-journal"})
                QFile::remove(part + QLatin1String(suffix));
            copy.emplace(part);
            if (!copy->openError().isEmpty())
                return failed(copy->openError());
            result.way = BackupCopy::Way::Pieces;
            error = copyInPieces(sourcePath, *copy, pace, cancel);
            break;
        case Stepped::Failed:
            break;
        }
        if (error.isEmpty())
            error = copy->finish();
        if (!error.isEmpty())
            return failed(cancelled() ? QStringLiteral("cancelled") : error);
    }
    {
        auto copy = db::Database::openReadOnly(part, kCopyTables);
        if (!copy)
            return failed(copy.error(), BackupFailure::Other);
        result.copiedRecords = countRecords(copy.value());
        // Kayit No only grows (AUTOINCREMENT), so a record added after the
        // copy has a higher one than every record in it.
        auto last = copy.value().scalar(QStringLiteral("SELECT COALESCE(MAX([Kayit No]), 0) FROM AccessDatas"));
        if (result.copiedRecords < 0 || !last)
            return failed(QStringLiteral("cannot read the copy's records"), BackupFailure::Other);
        result.lastCopied = last->toLongLong();
    }
    {
        // Every record up to the copy's last one must be in the copy; the
        // file may have lost some meanwhile, never gained one.
        auto source = db::Database::openReadOnly(sourcePath, kCopyTables);
        if (!source)
            return failed(source.error(),
                          sourceFailureOf(source.error(), source.kind()));
        auto held = source.value().scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Kayit No] <= :last"),
                                          {{QStringLiteral(":last"), result.lastCopied}});
        if (!held)
            return failed(held.error(),
                          sourceFailureOf(held.error(), held.kind()));
        if (held->toLongLong() > result.copiedRecords)
            return failed(QStringLiteral("the copy holds %1 of %2 records")
                              .arg(result.copiedRecords)
                              .arg(held->toLongLong()),
                          BackupFailure::Other);
    }
    if (cancelled())
        return failed(QStringLiteral("cancelled"));
    // An older backup may stand at the name (two backups of one stamp, or
    // one made by hand meanwhile): it may hold records the file no longer
    // has, so it is never replaced. The move itself refuses a taken name,
    // with no moment between a look and the move, and the copy goes on to
    // the next free name of the series; so does a name with a journal (or
    // a log) beside it, which another program left there.
    workbook::FreeNameMove how;
    how.takenBeside = workbook::databaseCompanions();
    const QString named = workbook::moveToFreeName(part, result.file, how);
    if (named.isEmpty()) {
        const int error = errno;
        return failed(QStringLiteral("cannot name the copy %1: %2")
                          .arg(QDir::toNativeSeparators(result.file), QString::fromLocal8Bit(std::strerror(error))),
                      failureOfErrno(error));
    }
    result.file = named;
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
// Records deleted one by one go in transactions (chunks), each record
// visiting a page of every index of the table, with a pause between two in
// which other stations' writes, waiting for the lock, get their turn. The
// pause is longer than the period in which the live intake tries its
// waiting rows again (a quarter of a second and its short wait), so it
// always meets one; the first chunk comes after one too. The first chunk
// takes kFewestInChunk records; each later one as many as hold the file
// about as long as a deletion's piece (DeletionPace::holdMs) by the part of
// the last chunks' holds that grows with their size (db::PieceSizer: on a
// busy station most of a chunk's hold is waiting for a processor and for
// the commit, which a smaller chunk does not shorten), never fewer than
// kFewestInChunk and never more than kDeleteChunk, which bounds the chunk
// that meets a disk slowing at once: the same count holds a quick disk a
// few milliseconds and a slow one seconds.
constexpr int kDeleteChunk = 1'000;
constexpr int kFewestInChunk = 100;
constexpr int kChunkPauseMs = 600;

// The triggers that watch AccessDatas, in the file's schema and in the
// connection's own temporary one (an expression).
const QString kTriggersOnTable = QStringLiteral(
    "(SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'AccessDatas' COLLATE NOCASE) + "
    "(SELECT COUNT(*) FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = 'AccessDatas' COLLATE NOCASE)");

// Whether the records that stay are set aside and the table emptied whole
// (see deleteOlderRecords), from the records that go, all of them, and the
// triggers on the table; nothing going is done in that one transaction too.
bool setAside(qint64 going, qint64 total, qint64 triggers)
{
    if (going <= 0)
        return true;
    const qint64 kept = total - going;
    return triggers == 0 && kept < going && kept <= kSetAsideAtMost;
}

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
// Pages the deletion frees are left as they are instead of overwritten with
// zeros (FreedPages): the zeros would cost several times the deletion
// itself, and the other stations wait for all of it. The records that go
// are in the backup copy beside the file, so nothing is hidden by the zeros.
db::Status deleteOlderRecords(db::Database &db, const db::Bindings &older, qint64 olderCount, bool &oneByOne)
{
    oneByOne = false;
    if (olderCount <= 0)
        return db::Status::success();
    const FreedPages fast(db, FreedPages::Mode::Left);
    bool ok = true;
    const qint64 total = countOf(db, QStringLiteral("SELECT COUNT(*) FROM AccessDatas"), {}, ok);
    const qint64 triggers = countOf(db, QStringLiteral("SELECT ") + kTriggersOnTable, {}, ok);
    if (!ok)
        return db::Status::failure(QStringLiteral("cannot count the access records"));
    const qint64 kept = total - olderCount;
    if (!setAside(olderCount, total, triggers)) {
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

Msg backupFailureReason(const BackupResult &result)
{
    switch (result.failure) {
    case BackupFailure::Busy:
        return fileHeldByAnotherStation();
    case BackupFailure::ReadOnly:
        return Msg("Veritabanına yazılamıyor!");
    case BackupFailure::DiskFull:
        return Msg("Disk dolu!");
    case BackupFailure::FolderUnwritable:
        return Msg("Yedekleme klasörüne yazılamıyor!");
    case BackupFailure::DatabaseFolderUnwritable:
        return Msg("Veritabanının klasörüne yazılamıyor!");
    case BackupFailure::Stopped:
        return result.status == BackupResult::Status::DeleteFailed
                   ? Msg("Program kapatılmak istendiği için eski kayıtların silinmesi durduruldu.")
                   : Msg("Program kapatılmak istendiği için yedekleme durduruldu.");
    case BackupFailure::WindowClosed:
        return result.status == BackupResult::Status::DeleteFailed
                   ? Msg("Pencere kapatılmak istendiği için eski kayıtların silinmesi durduruldu.")
                   : Msg("Pencere kapatılmak istendiği için yedekleme durduruldu.");
    case BackupFailure::None:
    case BackupFailure::Other:
        break;
    }
    return Msg("Veritabanı hatası oluştu!");
}

Msg deletionFailedMessage(const BackupResult &result, const Msg &file)
{
    const QString crLf = QStringLiteral("\r\n");
    // A deletion stopped on purpose (a close, a quit) did not fail: the
    // operator must not read that the records could not be deleted.
    const bool stopped = result.failure == BackupFailure::Stopped || result.failure == BackupFailure::WindowClosed;
    const Msg first = stopped ? Msg("Yedekleme dosyası oluşturuldu, ancak eski kayıtların silinmesi durduruldu:")
                              : Msg("Yedekleme dosyası oluşturuldu, ancak eski kayıtlar silinemedi:");
    return first + crLf + file + crLf + backupFailureReason(result) + crLf + Msg("Silinen kayıt sayısı:") + " "
           + QString::number(result.deletedRecords);
}

namespace {

// The technical detail of a failure goes to the log; the operator is told
// the reason in the operator's language.
BackupResult logged(const BackupResult &result)
{
    if (!result.ok())
        qCWarning(lcBackup).noquote() << (result.status == BackupResult::Status::CopyFailed ? "backup copy failed:"
                                                                                              : "backup deletion stopped:")
                                      << QDir::toNativeSeparators(result.file) << result.error
                                      << "records deleted:" << result.deletedRecords;
    return result;
}

} // namespace

BackupResult finishBackup(db::Database &db, const BackupCopy &copy, const QDate &today, BackupStamp stamp,
                          const PauseBetweenDeletes &pauseBetweenDeletes, const BackupDeletionCount &deletionCount)
{
    BackupResult result;
    result.file = copy.file;
    result.copiedRecords = copy.copiedRecords;
    if (!copy.ok) {
        result.status = BackupResult::Status::CopyFailed;
        result.error = copy.error;
        result.failure = copy.failure == BackupFailure::None ? BackupFailure::Other : copy.failure;
        return logged(result);
    }

    // Records dated today stay, and so does every record the copy lacks.
    const db::Bindings older = {{QStringLiteral(":today"), db::dateValue(today)},
                                {QStringLiteral(":last"), copy.lastCopied}};
    const auto deleteFailed = [&result](const QString &why, db::ErrorKind kind) {
        result.status = BackupResult::Status::DeleteFailed;
        result.error = why;
        result.failure = deletionFailureOf(why, kind);
        return logged(result);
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
    // The counts that choose the way are read before the write lock is
    // taken, in a read of their own: counting the table holds every other
    // station's write back for as long as it reads, and on the one-by-one
    // way nothing else of that transaction would be used. The way that
    // sets the records aside counts again under its lock.
    bool oneByOne = false;
    qint64 going = 0; // the records that go, counted as the deletion begins
    {
        auto counts = db.select(QStringLiteral("SELECT (SELECT COUNT(*) FROM AccessDatas WHERE ") + kOlder
                                    + QStringLiteral("), (SELECT COUNT(*) FROM AccessDatas), ") + kTriggersOnTable,
                                older);
        if (!counts)
            return deleteFailed(counts.error(), counts.kind());
        if (!counts->next())
            return deleteFailed(QStringLiteral("cannot count the access records"), db::ErrorKind::Other);
        going = counts->value(0).toLongLong();
        oneByOne = !setAside(going, counts->value(1).toLongLong(), counts->value(2).toLongLong());
    }
    if (!oneByOne) {
        db::Transaction transaction(db);
        if (!transaction.begun())
            return deleteFailed(transaction.begun().error(), transaction.begun().kind());
        auto olderCount = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE ") + kOlder, older);
        if (!olderCount)
            return deleteFailed(olderCount.error(), olderCount.kind());
        going = olderCount->toLongLong();
        const db::Status deleted = deleteOlderRecords(db, older, going, oneByOne);
        if (!deleted)
            return deleteFailed(deleted.error(), deleted.kind());
        if (!oneByOne) {
            if (going > 0) {
                if (const db::Status s = db::countRecordDeletion(db); !s)
                    return deleteFailed(s.error(), s.kind());
            }
            if (const db::Status s = stamped(); !s)
                return deleteFailed(s.error(), s.kind());
            const db::Status committed = transaction.commit();
            if (!committed)
                return deleteFailed(committed.error(), committed.kind());
            result.deletedRecords = olderCount->toLongLong();
            return result;
        }
        // Another station changed the file between the read and the lock:
        // nothing was done here, and the records go one by one.
    }
    // One by one, in the order they were stored, each chunk its own
    // transaction: every chunk that commits leaves the file whole (its
    // records are in the copy), and the date comes with the last one. A
    // failure part way keeps the rest and the old date, so the backup comes
    // due again and the next copy holds what is left.
    // Before each pause the count is told; a pause cut short by a quit of
    // the program ends the deletion there, so no piece goes without its
    // pause.
    qint64 after = 0;
    int chunkSize = kFewestInChunk;
    db::PieceSizer sizer(DeletionPace().holdMs, kFewestInChunk, kDeleteChunk);
    // Every chunk's changed pages are in memory until it commits: that
    // memory is kept from one to the next.
    const db::KeptWriteMemory kept;
    QElapsedTimer held;
    for (;;) {
        if (deletionCount)
            deletionCount(result.deletedRecords, qMax(going, result.deletedRecords));
        if (pauseBetweenDeletes) {
            if (!pauseBetweenDeletes(kChunkPauseMs)) {
                result.status = BackupResult::Status::DeleteFailed;
                result.error = QStringLiteral("stopped: the pause was cut short");
                result.failure = BackupFailure::Stopped;
                return logged(result);
            }
        } else {
            QThread::msleep(kChunkPauseMs);
        }
        db::Transaction chunk(db);
        if (!chunk.begun())
            return deleteFailed(chunk.begun().error(), chunk.begun().kind());
        // The file is held from here: a wait for another station's commit
        // before it is no part of the chunk's hold.
        held.start();
        db::Bindings bindings = older;
        bindings.append({QStringLiteral(":after"), after});
        auto next = db.select(QStringLiteral("SELECT COUNT(*), MAX(k) FROM (SELECT [Kayit No] AS k FROM AccessDatas "
                                             "WHERE %1 AND [Kayit No] > :after ORDER BY [Kayit No] LIMIT %2)")
                                  .arg(kOlder)
                                  .arg(chunkSize),
                              bindings);
        if (!next || !next->next())
            return deleteFailed(next ? QStringLiteral("cannot read the records to delete") : next.error(),
                                next ? db::ErrorKind::Other : next.kind());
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
                return deleteFailed(s.error(), s.kind());
            if (deleted > 0) {
                if (const db::Status counted = db::countRecordDeletion(db); !counted)
                    return deleteFailed(counted.error(), counted.kind());
            }
        }
        const bool last = found < chunkSize;
        if (last) {
            if (const db::Status s = stamped(); !s)
                return deleteFailed(s.error(), s.kind());
        }
        if (const db::Status committed = chunk.commit(); !committed)
            return deleteFailed(committed.error(), committed.kind());
        result.deletedRecords += deleted;
        after = upTo;
        if (last)
            return result;
        chunkSize = int(sizer.next(found, held.elapsed()));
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

bool BackupRunner::start(db::Database &db, const QString &backupFolder, const QDateTime &now, BackupStamp stamp,
                         const QString &fileName)
{
    if (m_job)
        return false;
    m_stamp = stamp;
    auto job = std::make_shared<Job>();
    job->today = now.date();
    m_db = &db;
    const QString source = db.path();
    const QString target = QDir(backupFolder).filePath(fileName.isEmpty() ? backupFileName(now) : fileName);
    const auto before = beforeCopy;
    job->thread = QThread::create([job = job.get(), source, target, before] {
        if (before)
            before(job->cancel);
        job->copy = copyForBackupAs(source, target, &job->cancel);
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
    const BackupResult result =
        finishBackup(*m_db, job->copy, job->today, m_stamp, pauseBetweenDeletes, deletionCount);
    emit finished(result);
}

} // namespace vt::records
