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

// A copy is written as its name + ".part" and renamed when whole; a copy
// that was killed leaves that file and its journal (".part-journal").
// Removes every such file (and a WAL copy's "-wal"/"-shm" files) from
// backupFolder; returns how many.
int removeLeftoverCopies(const QString &backupFolder);

struct BackupResult
{
    enum class Status {
        Done,
        CopyFailed,    // no usable copy: nothing deleted
        DeleteFailed,  // the copy is good; the old records it could not delete stay (deletedRecords went)
    };
    Status status = Status::Done;
    QString file;        // the copy's path
    qint64 copiedRecords = 0;
    qint64 deletedRecords = 0;
    QString error;
    bool ok() const { return status == Status::Done; }
};

// The first half: the database file at sourcePath copied into
// backupFolder under the name for now, through a read-only connection of
// its own (any thread may run it), and checked: the copy opens and holds
// every record the file holds up to the copy's last record number. Copies
// a killed copy left are removed first. cancel, when set, stops the copy
// (an interrupted copy leaves no file).
//
//
// The copy is taken in steps of pagesPerStep pages, each step its own short
// read of the file, with a pause between steps in which writers get in. A
// write by any other connection between two steps makes SQLite start the
// copy over at the next step, so under steady writes a stepped copy might
// never end. After restartsBeforeWhole such restarts the rest is copied in
// one step when the steps so far, scaled by the machine's load, say that
// step takes no more than wholeStepMs. Copying pages is by far the cheapest
// copy (about half of VACUUM INTO), so the one step is taken whenever it
// fits: wholeStepMs is well under a quarter of another station's busy time
// (10 s), and the wait that step makes stays under that quarter even when
// the step runs half as long again as the steps before it foretold. On a
// loaded machine a long step takes several times what the short ones
// foretell (they mostly run within one time slice), hence the load's share
// in the estimate: there a one-step copy could hold the file past the busy
// time. A larger file is copied table by table instead, rowsPerPiece rows
// at a time in the order of their keys, each piece its own short read, and
// its indexes built afterwards (several times the cost of the one step).
// Such a copy holds each row as it stood when its piece was read: a record
// added meanwhile has a higher Kayit No than every record copied before it,
// and the copy is checked as any other.
struct CopyPace
{
    int pagesPerStep = 256;
    int pauseMs = 10;
    int restartsBeforeWhole = 3;
    int wholeStepMs = 1500;
    int rowsPerPiece = 10000;
};
struct BackupCopy
{
    bool ok = false;
    QString file;           // the checked copy
    QString error;
    qint64 copiedRecords = 0;
    qint64 lastCopied = 0;  // the highest [Kayit No] in the copy
    enum class Way { Steps, StepsThenWhole, Pieces };
    Way way = Way::Steps;   // how the copy was taken in the end
    int restarts = 0;       // times another connection's write made the stepped copy start over
};
BackupCopy copyForBackup(const QString &sourcePath, const QString &backupFolder, const QDateTime &now,
                         const std::atomic<bool> *cancel = nullptr, const CopyPace &pace = {});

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
// without it the thread sleeps.
enum class BackupStamp { SetLastBackupDate, KeepLastBackupDate };
BackupResult finishBackup(db::Database &db, const BackupCopy &copy, const QDate &today,
                          BackupStamp stamp = BackupStamp::SetLastBackupDate,
                          const std::function<void(int ms)> &pauseBetweenDeletes = {});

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

    // False when a backup is already running.
    bool start(db::Database &db, const QString &backupFolder, const QDateTime &now,
               BackupStamp stamp = BackupStamp::SetLastBackupDate);
    bool isRunning() const { return bool(m_job); }

    // Run on the worker thread before the copy, with the flag the
    // destructor sets to stop it, and on this thread between the copy and
    // the deletion (tests hold the copy or add records there).
    std::function<void(const std::atomic<bool> &cancel)> beforeCopy;
    std::function<void()> afterCopy;
    // How the deletion waits between two of its transactions (finishBackup).
    std::function<void(int ms)> pauseBetweenDeletes;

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
