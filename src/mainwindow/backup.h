#pragma once

// The SERVER's automatic backup: every BackupPeriode months, on day 1 to
// BackupDay of a month, the main database is copied to Yedek and the access
// records of earlier days are deleted.
//
// The copy is made with SQLite itself (VACUUM INTO, a consistent snapshot
// even while the file is open), opened again and counted before a single
// record is deleted; the deletion and the new LastBackupDate are one
// transaction. A copy that fails or does not hold every record deletes
// nothing.

#include "database/database.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vt::mainwindow {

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

struct BackupResult
{
    enum class Status {
        Done,
        CopyFailed,    // no usable copy: nothing deleted
        DeleteFailed,  // the copy is good, the old records stay
    };
    Status status = Status::Done;
    QString file;        // the copy's path
    qint64 copiedRecords = 0;
    qint64 deletedRecords = 0;
    QString error;
    bool ok() const { return status == Status::Done; }
};

// Copies the database behind db into backupFolder under the name for now,
// checks the copy, then deletes the access records dated before today that
// the copy holds and sets LastBackupDate to today in one transaction.
// Another station may add records (a download of older ones, too) while the
// copy is made; those are newer than every record of the copy and stay.
// afterCopy runs between the checked copy and the deletion (tests add such
// a record there).
BackupResult runBackup(db::Database &db, const QString &backupFolder, const QDateTime &now,
                       const std::function<void()> &afterCopy = {});

} // namespace vt::mainwindow
