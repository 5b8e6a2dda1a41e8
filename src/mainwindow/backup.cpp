#include "mainwindow/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace vt::mainwindow {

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

BackupResult runBackup(db::Database &db, const QString &backupFolder, const QDateTime &now,
                       const std::function<void()> &afterCopy, BackupStamp stamp)
{
    BackupResult result;
    QDir dir(backupFolder);
    result.file = dir.filePath(backupFileName(now));
    auto copyFailed = [&result](const QString &why) {
        result.status = BackupResult::Status::CopyFailed;
        result.error = why;
        return result;
    };

    if (!dir.exists() && !QDir().mkpath(backupFolder))
        return copyFailed(QStringLiteral("cannot create %1").arg(backupFolder));

    const qint64 sourceRecords = countRecords(db);
    if (sourceRecords < 0)
        return copyFailed(QStringLiteral("cannot count the access records"));

    // SQLite writes the copy only into a new file, so it goes to a scratch
    // name first and replaces an older copy of the same name only when whole.
    const QString part = result.file + QStringLiteral(".part");
    qint64 lastCopied = 0;
    QFile::remove(part);
    const db::Status copied = db.exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), part}});
    if (!copied) {
        QFile::remove(part);
        return copyFailed(copied.error());
    }
    {
        auto copy = db::Database::openReadOnly(part, {QStringLiteral("AccessDatas"), QStringLiteral("ProgInit")});
        if (!copy) {
            QFile::remove(part);
            return copyFailed(copy.error());
        }
        result.copiedRecords = countRecords(copy.value());
        // Kayit No only grows (AUTOINCREMENT), so a record added after the
        // copy has a higher one than every record in it.
        auto last = copy.value().scalar(QStringLiteral("SELECT COALESCE(MAX([Kayit No]), 0) FROM AccessDatas"));
        if (!last) {
            QFile::remove(part);
            return copyFailed(QStringLiteral("cannot read the copy's last record number"));
        }
        lastCopied = last->toLongLong();
    }
    if (result.copiedRecords != sourceRecords) {
        QFile::remove(part);
        return copyFailed(QStringLiteral("the copy holds %1 of %2 records").arg(result.copiedRecords).arg(sourceRecords));
    }
    if (QFileInfo::exists(result.file) && !QFile::remove(result.file)) {
        QFile::remove(part);
        return copyFailed(QStringLiteral("cannot replace %1").arg(result.file));
    }
    if (!QFile::rename(part, result.file)) {
        QFile::remove(part);
        return copyFailed(QStringLiteral("cannot name the copy %1").arg(result.file));
    }

    if (afterCopy)
        afterCopy();

    // Records dated today stay, and so does every record the copy lacks.
    const QDate today = now.date();
    const db::Bindings older = {{QStringLiteral(":today"), db::dateValue(today)},
                                {QStringLiteral(":last"), lastCopied}};
    db::Transaction transaction(db);
    if (!transaction.begun()) {
        result.status = BackupResult::Status::DeleteFailed;
        result.error = transaction.begun().error();
        return result;
    }
    auto olderCount = db.scalar(
        QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Tarih] < :today AND [Kayit No] <= :last"), older);
    const db::Status deleted = db.exec(
        QStringLiteral("DELETE FROM AccessDatas WHERE [Tarih] < :today AND [Kayit No] <= :last"), older);
    const db::Status stamped = stamp == BackupStamp::KeepLastBackupDate
                                   ? db::Status::success()
                                   : db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = :today"),
                                             {{QStringLiteral(":today"), db::dateValue(today)}});
    const db::Status committed = deleted && stamped ? transaction.commit() : db::Status::failure(
                                     deleted ? stamped.error() : deleted.error());
    if (!committed) {
        result.status = BackupResult::Status::DeleteFailed;
        result.error = committed.error();
        return result;
    }
    result.deletedRecords = olderCount ? olderCount->toLongLong() : 0;
    return result;
}

} // namespace vt::mainwindow
