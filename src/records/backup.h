#pragma once

// The SERVER's automatic backup: every BackupPeriode months, on day 1 to
// BackupDay of a month, the main database is copied to Yedek and the access
// records of earlier days are deleted.
//
// The copy is made with SQLite's online backup (a consistent snapshot even
// while the file is open) on a connection of its own, so it can run on a
// worker thread while the window's event loop goes on; it is opened again
// and counted before a single record is deleted. It reads the file a few
// hundred pages at a time and lets go of it between steps: in the rollback
// journal a reader holds every other station's write back for as long as
// it reads, and a copy of a large file in one read would keep them waiting
// for seconds. The deletion and the new LastBackupDate commit on the main
// connection, the date with the last deleted record. A copy that fails or
// does not hold every record deletes nothing.

#include "database/database.h"
#include "settings/messageservice.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vt::records {

// The date an empty or unreadable LastBackupDate stands for: long past.
inline const QDate kZeroDate{1899, 12, 30};

struct BackupSchedule
{
    QDate lastBackupDate;          // invalid: never
    std::optional<int> periode;    // BackupPeriode, months
    std::optional<int> day;        // BackupDay, last day of the month a due backup may run
};

// LastBackupDate plus BackupPeriode calendar months (a missing day becomes
// the month's last); the zero date when either is missing.
QDate backupDueDate(const BackupSchedule &schedule);
bool isBackupDue(const BackupSchedule &schedule, const QDate &today);

// Reads the three columns of the ProgInit row.
std::optional<BackupSchedule> readBackupSchedule(const db::Database &db);

// "Yedek-01_MM_yyyy - HHmmss.db" for the moment of the backup.
QString backupFileName(const QDateTime &when);

// A backup is often the only place the records it took out of the file
// still exist, so no backup ever replaces or removes another. The bare name
// a backup made at `when` takes in backupFolder: backupFileName(when), or,
// when something stands there, the first free name of its series, numbered
// as the workbooks number theirs ("Yedek-01_12_2026 - 000000 (2).db"). A
// name counts as taken while the name or its "-journal", "-wal" or "-shm"
// stands: whatever opened a database of that name would take a stranger's
// journal there for its own and roll it into the copy. The copy still
// takes its name only through a move that refuses a taken one (see
// copyForBackupAs).
QString freeBackupName(const QString &backupFolder, const QDateTime &when);

// A copy is written under a scratch name of its own run, its name +
// ".<process>-<run>-<random>.part", and renamed when whole; beside it
// stands its lock file (".part.lock"), on which the copy holds an open
// file description lock (F_OFD_SETLK) from before the scratch file is made
// until it is gone. A copy that was killed leaves the scratch file, its
// journal (".part-journal") and its lock file, with no lock on it.
// Removes from backupFolder every such file that no running copy writes:
// those whose lock file can be locked, and scratch files without a lock
// file (an earlier version's "<name>.part" among them). A copy another
// process or thread is writing, into this folder or from another station
// onto a shared folder, keeps its lock and its files. Returns how many
// files went.
int removeLeftoverCopies(const QString &backupFolder);

// Why a backup failed, for the operator (backupFailureReason); the
// technical detail stays in the result's error.
enum class BackupFailure {
    None,
    Busy,             // another station holds the database
    ReadOnly,         // the database cannot be written
    DiskFull,
    FolderUnwritable, // the backup folder cannot be made or written
    DatabaseFolderUnwritable, // the database's folder takes no new file (its journal)
    Stopped,          // the program is quitting
    WindowClosed,     // the window it ran from was asked to close
    Other,
};

struct BackupResult
{
    enum class Status {
        Done,
        CopyFailed,    // no usable copy: nothing deleted
        DeleteFailed,  // the copy is good; the old records it could not delete stay (deletedRecords went)
    };
    Status status = Status::Done;
    QString file;        // the copy's path (the name it took, when it was made)
    qint64 copiedRecords = 0;
    qint64 deletedRecords = 0;
    QString error;       // the technical detail (SQLite's or the system's English text)
    BackupFailure failure = BackupFailure::None;
    bool ok() const { return status == Status::Done; }
};

// The first half: the database file at sourcePath copied to backupFile,
// through a read-only connection of its own (any thread may run it), and
// checked: the copy opens and holds every record the file holds up to the
// copy's last record number. Copies a killed copy left are removed first.
// cancel, when set, stops the copy (an interrupted copy leaves no file).
// The copy is written under a scratch name of its own run (see
// removeLeftoverCopies) and takes its name only when whole, through a move
// that refuses a name taken meanwhile, its journal's included: then it
// goes on to the next free name of the series (BackupCopy::file says
// which). Where the folder's file system refuses both a rename that
// replaces nothing and a hard link, the name is reserved by creating it
// exclusively and the copy renamed onto that reservation
// (workbook::moveToFreeName). Nothing at any of those names is ever
// replaced or removed.
//
// The copy is taken in steps of pagesPerStep pages, each step its own short
// read of the file, with a pause between steps in which writers get in. A
// write by any other connection between two steps makes SQLite start the
// copy over at the next step, so under steady writes a stepped copy might
// never end. After restartsBeforeWhole such restarts the rest is copied in
// one read of the file: still step by step, but with the file held from
// the first of those steps to the last, so no write gets in and nothing
// starts over. That read is bounded by the clock, not by a forecast: once
// it has held the file wholeStepMs it lets go at once, and the copy goes
// table by table instead. Copying pages is by far the cheapest copy, so
// the one read is tried on a loaded machine too, where a forecast from
// short steps misjudges a long one (they mostly run within one time slice).
// wholeStepMs, with the one step of pagesPerStep pages that may run past
// it, stays under a quarter of another station's busy time (10 s), which is
// the longest another station may wait for it. A read the steps so far
// foretell at several times wholeStepMs even on a quiet machine is not
// tried. A file
// too large for the one read is copied table by table, rowsPerPiece rows at
// a time in the order of their keys, each piece its own short read, and its
// indexes built afterwards (several times the cost of the one read). Such
// a copy holds each row as it stood when its piece was read: a record added
// meanwhile has a higher Kayit No than every record copied before it, and
// the copy is checked as any other.
struct CopyPace
{
    int pagesPerStep = 256;
    int pauseMs = 10;
    int restartsBeforeWhole = 3;
    int wholeStepMs = 2000;
    int rowsPerPiece = 10000;
};
struct BackupCopy
{
    bool ok = false;
    QString file;           // the checked copy
    QString error;          // the technical detail
    BackupFailure failure = BackupFailure::None;
    qint64 copiedRecords = 0;
    qint64 lastCopied = 0;  // the highest [Kayit No] in the copy
    enum class Way { Steps, StepsThenWhole, Pieces };
    Way way = Way::Steps;   // how the copy was taken in the end
    int restarts = 0;       // times another connection's write made the stepped copy start over
};
BackupCopy copyForBackupAs(const QString &sourcePath, const QString &backupFile,
                           const std::atomic<bool> *cancel = nullptr, const CopyPace &pace = {});
// The same into backupFolder, under backupFileName(now) or the next free
// name of its series.
BackupCopy copyForBackup(const QString &sourcePath, const QString &backupFolder, const QDateTime &now,
                         const std::atomic<bool> *cancel = nullptr, const CopyPace &pace = {});

// Why a backup failed, in the operator's language: a copy that was not made
// (BackupResult::Status::CopyFailed) or a deletion that stopped part way.
Msg backupFailureReason(const BackupResult &result);

// What the operator is told when the copy was made but the older records
// it holds could not all be deleted, or their deletion was stopped (a
// close, a quit): which of the two, file (the copy's name, with whatever
// note goes with it), why (backupFailureReason), and how many records went
// before it ended. "Yedekle" and the automatic backup say the same.
Msg deletionFailedMessage(const BackupResult &result, const Msg &file);

// The second half, on the main connection: the access records dated before
// today that the copy holds are deleted and LastBackupDate set to today
// with the last of them: in one transaction, or, when many records would
// have to go one by one, in short transactions one after the other, so no
// other station waits long for the file. Another station may add records (a download of older
// ones, too) while the copy is made; those are newer than every record of
// the copy and stay. The operator's "backup now" passes KeepLastBackupDate:
// only the automatic backup moves the schedule.
// pauseBetweenDeletes, when given, is how the caller waits between two
// such transactions (on the window's thread, with its event loop turning);
// without it the thread sleeps. Each of those transactions comes after its
// pause, the first too: when the pause returns false (the program is
// quitting, or a window was asked to close) the deletion stops there, with
// every transaction so far committed whole, and the result is DeleteFailed
// with BackupFailure::Stopped and the count of the records that went. The
// first takes few records, each later one as many as hold the file a
// short while at the pace the last ones went.
// deletionCount, when given, is told before each pause how many records
// went so far of how many that go.
// A failure is written to the log (category "vt.backup") with its
// technical detail.
enum class BackupStamp { SetLastBackupDate, KeepLastBackupDate };
using PauseBetweenDeletes = std::function<bool(int ms)>;
using BackupDeletionCount = std::function<void(qint64 deleted, qint64 records)>;
BackupResult finishBackup(db::Database &db, const BackupCopy &copy, const QDate &today,
                          BackupStamp stamp = BackupStamp::SetLastBackupDate,
                          const PauseBetweenDeletes &pauseBetweenDeletes = {},
                          const BackupDeletionCount &deletionCount = {});

// Both halves on the calling thread. afterCopy runs between the checked
// copy and the deletion (tests add such a record there).
BackupResult runBackup(db::Database &db, const QString &backupFolder, const QDateTime &now,
                       const std::function<void()> &afterCopy = {},
                       BackupStamp stamp = BackupStamp::SetLastBackupDate);

// Both halves with the copy on a worker thread: start() returns at once,
// the window's event loop keeps turning while the file is copied, and the
// deletion runs back on this object's thread before finished().
class BackupRunner : public QObject
{
    Q_OBJECT
public:
    explicit BackupRunner(QObject *parent = nullptr);
    // Stops a running copy and waits for its thread; finished() does not
    // come then, and nothing is deleted.
    ~BackupRunner() override;

    // False when a backup is already running. fileName: the bare name the
    // operator was told (freeBackupName), else backupFileName(now); the copy
    // takes the next free name of its series when that one is taken by
    // then.
    bool start(db::Database &db, const QString &backupFolder, const QDateTime &now,
               BackupStamp stamp = BackupStamp::SetLastBackupDate, const QString &fileName = {});
    bool isRunning() const { return bool(m_job); }

    // Run on the worker thread before the copy, with the flag the
    // destructor sets to stop it, and on this thread between the copy and
    // the deletion (tests hold the copy or add records there).
    std::function<void(const std::atomic<bool> &cancel)> beforeCopy;
    std::function<void()> afterCopy;
    // How the deletion waits between two of its transactions, and its
    // count before each wait (finishBackup).
    PauseBetweenDeletes pauseBetweenDeletes;
    BackupDeletionCount deletionCount;

signals:
    void finished(const vt::records::BackupResult &result);

private:
    struct Job;
    void copied();

    std::shared_ptr<Job> m_job;
    db::Database *m_db = nullptr;
    BackupStamp m_stamp = BackupStamp::SetLastBackupDate;
};

} // namespace vt::records
