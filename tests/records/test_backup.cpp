// The automatic backup: when it is due, the copy it writes, and that no
// record is deleted unless a checked copy holds it.

#include "accessrows.h"
#include "fileheldbypeer.h"
#include "slowdisk.h"
#include "stationfixture.h"
#include "steadywriter.h"
#include "storagereads.h"
#include "testsupport.h"

#include "mainwindow/startup.h"
#include "platform/workbookwriter.h"
#include "records/automaticbackup.h"
#include "records/accessrecorddeletion.h"
#include "records/backup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlRecord>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <optional>
#include <unistd.h>

using namespace vt;
using namespace vt::mainwindow;
using namespace vt::records;

namespace {

// While set, this process's file system knows neither a rename that
// replaces nothing nor hard links, as a user-space mount that has neither:
// the two calls below stand in for the C library's in the whole test
// program (the program's code among it) and refuse as such a file system
// does, counted.
std::atomic<bool> gNoReplaceNorLinks{false};
std::atomic<int> gRefusedRenames{0};
std::atomic<int> gRefusedLinks{0};

class NoReplaceNorLinks
{
public:
    NoReplaceNorLinks()
    {
        gRefusedRenames = 0;
        gRefusedLinks = 0;
        gNoReplaceNorLinks = true;
    }
    ~NoReplaceNorLinks() { gNoReplaceNorLinks = false; }
    NoReplaceNorLinks(const NoReplaceNorLinks &) = delete;
    NoReplaceNorLinks &operator=(const NoReplaceNorLinks &) = delete;
};

} // namespace

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    if (gNoReplaceNorLinks && (flags & RENAME_NOREPLACE)) {
        ++gRefusedRenames;
        errno = EINVAL;
        return -1;
    }
    using Real = int (*)(int, const char *, int, const char *, unsigned int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "renameat2"));
    return real(fromFolder, from, toFolder, to, flags);
}

extern "C" int link(const char *from, const char *to) noexcept
{
    if (gNoReplaceNorLinks) {
        ++gRefusedLinks;
        errno = EPERM;
        return -1;
    }
    using Real = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "link"));
    return real(from, to);
}

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

TEST(BackupSchedule, DueDateAndDayWindow)
{
    struct Case
    {
        const char *name;
        BackupSchedule schedule;
        QDate today;
        bool due;
    };
    const BackupSchedule jan10{d(2025, 1, 10), 1, 15};
    const BackupSchedule jan20{d(2025, 1, 20), 1, 5};
    const std::vector<Case> cases = {
        {"day before the due date", jan10, d(2025, 2, 9), false},
        {"on the due date", jan10, d(2025, 2, 10), true},
        {"still within BackupDay", jan10, d(2025, 2, 15), true},
        {"past BackupDay waits", jan10, d(2025, 2, 16), false},
        {"next month's first day", jan10, d(2025, 3, 1), true},
        {"due past day 5", jan20, d(2025, 2, 20), false},
        {"runs on the 1st after", jan20, d(2025, 3, 1), true},
        {"never backed up", {QDate(), 1, 15}, d(2025, 2, 3), true},
        {"no period", {d(2025, 2, 1), std::nullopt, 15}, d(2025, 2, 3), true},
        {"no BackupDay never runs", {QDate(), 1, std::nullopt}, d(2025, 2, 1), false},
        {"31 January + 1 month", {d(2024, 1, 31), 1, 31}, d(2024, 2, 29), true},
        {"31 January + 1 month, a day early", {d(2024, 1, 31), 1, 31}, d(2024, 2, 28), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isBackupDue(c.schedule, c.today), c.due);
    }
}

TEST(BackupSchedule, FileNameKeepsDayOne)
{
    EXPECT_EQ(backupFileName(QDateTime(d(2025, 3, 17), QTime(14, 5, 9))), QStringLiteral("Yedek-01_03_2025 - 140509.db"));
    EXPECT_EQ(backupFileName(QDateTime(d(2024, 12, 31), QTime(0, 0, 0))), QStringLiteral("Yedek-01_12_2024 - 000000.db"));
}

class Backup : public test::StationFolder
{
protected:
    void SetUp() override
    {
        StationFolder::SetUp();
        db = makeDatabase();
        for (const char *tarih : {"2025-03-15 10:00:00", "2025-03-16 23:59:59", "2025-03-17 00:00:00",
                                  "2025-03-17 13:00:00"})
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                               "VALUES (1, 1, 7, :t, 1)"),
                                {{QStringLiteral(":t"), QString::fromLatin1(tarih)}}));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = '2025-02-10', [BackupPeriode] = 1, "
                                           "[BackupDay] = 20")));
    }

    // A new station whose file holds a record of an earlier day and one of
    // today, with its backup folder made.
    QDir freshStationOfTwoDays()
    {
        freshFolder();
        db = makeDatabase();
        for (const char *tarih : {"2025-03-15 10:00:00", "2025-03-17 13:00:00"})
            EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                               "VALUES (1, 1, 7, :t, 1)"),
                                {{QStringLiteral(":t"), QString::fromLatin1(tarih)}}));
        const QDir yedek(folder().backupFolder());
        EXPECT_TRUE(QDir().mkpath(yedek.path()));
        return yedek;
    }

    qint64 count(const db::Database &on) const
    {
        return on.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"))->toLongLong();
    }

    const QDateTime now{QDate(2025, 3, 17), QTime(14, 5, 9)};
    db::Database db;
};

TEST_F(Backup, CopiesEveryRecordThenKeepsOnlyToday)
{
    const BackupResult r = runBackup(db, folder().backupFolder(), now);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.file, QDir(folder().backupFolder()).filePath(QStringLiteral("Yedek-01_03_2025 - 140509.db")));
    EXPECT_EQ(r.copiedRecords, 4);
    EXPECT_EQ(r.deletedRecords, 2);
    EXPECT_EQ(QDir(folder().backupFolder()).entryList(QDir::Files), QStringList{QFileInfo(r.file).fileName()});

    auto copy = db::Database::openReadOnly(r.file, {QStringLiteral("AccessDatas")});
    ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
    EXPECT_EQ(count(copy.value()), 4);

    EXPECT_EQ(count(db), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MIN([Tarih]) FROM AccessDatas"))->toString(),
              QStringLiteral("2025-03-17 00:00:00"));
    EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2025, 3, 17));
}

// Another station downloads older records from a panel while the copy is
// being made: they are not in the copy, so they must not be deleted.
TEST_F(Backup, RecordsAddedAfterTheCopyStay)
{
    const auto addRecord = [this](const char *tarih) {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                           "VALUES (2, 1, 8, :t, 1)"),
                            {{QStringLiteral(":t"), QString::fromLatin1(tarih)}}));
    };
    const BackupResult r = runBackup(db, folder().backupFolder(), now, [&addRecord] {
        addRecord("2025-03-01 09:00:00");
        addRecord("2025-03-17 14:05:10");
    });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.copiedRecords, 4);
    EXPECT_EQ(r.deletedRecords, 2);

    auto copy = db::Database::openReadOnly(r.file, {QStringLiteral("AccessDatas")});
    ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
    EXPECT_EQ(count(copy.value()), 4);
    EXPECT_EQ(count(db), 4);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Panel ID] = 2"))->toLongLong(), 2);
}

// A file stands at the backup's name, there before the backup starts or
// made between the choice of the name and the copy's rename (another
// backup, a copy made by hand): it may hold the only copy of records the
// file no longer has, so it stays as it is and the copy takes the next free
// name of the series.
TEST_F(Backup, AnotherFileAtTheNameIsNeverReplaced)
{
    struct Case
    {
        const char *name;
        QStringList before;   // standing when the backup starts
        QStringList during;   // made while the copy is taken
        QString chosen;       // the name chosen (and told) when it starts
        QString taken;        // the name the copy takes
    };
    const QString base = backupFileName(now);
    const QString second = QStringLiteral("Yedek-01_03_2025 - 140509 (2).db");
    const QString third = QStringLiteral("Yedek-01_03_2025 - 140509 (3).db");
    const std::vector<Case> cases = {
        {"the name is taken before", {base}, {}, second, second},
        {"the name and the next are taken before", {base, second}, {}, third, third},
        {"the name is taken during the copy", {}, {base}, base, second},
        {"the next name is taken during the copy too", {base}, {second}, second, third},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QDir yedek = freshStationOfTwoDays();
        ASSERT_FALSE(HasFailure());
        const auto standIn = [&yedek](const QString &name) {
            QFile other(yedek.filePath(name));
            ASSERT_TRUE(other.open(QIODevice::NewOnly));
            other.write(name.toUtf8());
        };
        for (const QString &name : c.before)
            standIn(name);
        const QString chosen = freeBackupName(yedek.path(), now);
        EXPECT_EQ(chosen, c.chosen);

        BackupRunner runner;
        runner.beforeCopy = [&](const std::atomic<bool> &) {
            for (const QString &name : c.during)
                standIn(name);
        };
        std::optional<BackupResult> result;
        QObject::connect(&runner, &BackupRunner::finished, [&result](const BackupResult &r) { result = r; });
        ASSERT_TRUE(runner.start(db, yedek.path(), now, BackupStamp::SetLastBackupDate, chosen));
        ASSERT_TRUE(test::waitUntil([&result] { return result.has_value(); }, 30000));
        ASSERT_TRUE(result->ok()) << result->error.toStdString();
        EXPECT_EQ(result->file, yedek.filePath(c.taken));
        for (const QString &name : c.before + c.during) {
            QFile other(yedek.filePath(name));
            ASSERT_TRUE(other.open(QIODevice::ReadOnly));
            EXPECT_EQ(other.readAll(), name.toUtf8()) << "untouched: " << name.toStdString();
        }
        auto copy = db::Database::openBackupCopy(result->file, {QStringLiteral("AccessDatas")});
        ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
        EXPECT_EQ(count(copy.value()), 2);
        EXPECT_EQ(count(db), 1);
        EXPECT_EQ(yedek.entryList(QDir::Files).size(), c.before.size() + c.during.size() + 1);
    }
}

// A journal another program left at a backup's name, with no database
// beside it (a copy opened to write elsewhere, stopped, then moved away),
// or a log or its index: whatever opened a database of that name would
// take that file for its own, and a journal would be rolled into the copy.
// The name counts as taken, when the name is chosen and when the copy
// takes it: the copy takes the next name, opens, and holds every record;
// the stranger's file stays as it was.
TEST_F(Backup, AJournalBesideTheNameTakesItAndTheCopyTakesTheNext)
{
    const QString base = backupFileName(now);
    const QString second = QStringLiteral("Yedek-01_03_2025 - 140509 (2).db");
    // A hot journal of another database: its writer was killed half way.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString strangerDb = elsewhere.filePath(QStringLiteral("stranger.db"));
    {
        db::Database stranger = test::copySchemaDatabase(strangerDb);
        ASSERT_TRUE(stranger.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
            "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [Kart ID], Tarih, Kod) "
            "SELECT 9, 1, i, '2024-01-01 08:00:00', 1 FROM n")));
    }
    QProcess writer;
    writer.start(QStringLiteral(VT_DBPEER), {QStringLiteral("dies-writing"), strangerDb,
                                              QStringLiteral("PRAGMA cache_size = 1; UPDATE AccessDatas SET Kod = 99")});
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    QFile hot(strangerDb + QStringLiteral("-journal"));
    ASSERT_TRUE(hot.open(QIODevice::ReadOnly));
    const QByteArray hotJournal = hot.readAll();
    ASSERT_GT(hotJournal.size(), 512);

    const struct
    {
        const char *name;
        QString beside;
        bool duringTheCopy; // else there before the name is chosen
    } cases[] = {
        {"a hot journal, there before", base + QStringLiteral("-journal"), false},
        {"a hot journal, come during the copy", base + QStringLiteral("-journal"), true},
        {"a log, there before", base + QStringLiteral("-wal"), false},
        {"a log's index, come during the copy", base + QStringLiteral("-shm"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QDir yedek = freshStationOfTwoDays();
        ASSERT_FALSE(HasFailure());
        const QString stray = yedek.filePath(c.beside);
        const auto leave = [&] {
            QFile f(stray);
            ASSERT_TRUE(f.open(QIODevice::NewOnly));
            ASSERT_EQ(f.write(hotJournal), hotJournal.size());
        };
        if (!c.duringTheCopy)
            leave();
        const QString chosen = freeBackupName(yedek.path(), now);
        EXPECT_EQ(chosen, c.duringTheCopy ? base : second);

        BackupRunner runner;
        runner.beforeCopy = [&](const std::atomic<bool> &) {
            if (c.duringTheCopy)
                leave();
        };
        std::optional<BackupResult> result;
        QObject::connect(&runner, &BackupRunner::finished, [&result](const BackupResult &r) { result = r; });
        ASSERT_TRUE(runner.start(db, yedek.path(), now, BackupStamp::SetLastBackupDate, chosen));
        ASSERT_TRUE(test::waitUntil([&result] { return result.has_value(); }, 30000));
        ASSERT_TRUE(result->ok()) << result->error.toStdString();
        EXPECT_EQ(result->file, yedek.filePath(second));
        EXPECT_FALSE(QFileInfo::exists(yedek.filePath(base))) << "nothing takes the name beside the stranger's file";
        QFile kept(stray);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), hotJournal) << "the stranger's file stays as it was";
        auto copy = db::Database::openBackupCopy(result->file, {QStringLiteral("AccessDatas")});
        ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
        EXPECT_EQ(count(copy.value()), 2);
        EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
        EXPECT_EQ(count(db), 1);
        EXPECT_EQ(yedek.entryList(QDir::Files), (QStringList{second, c.beside}));
    }
}

// A folder whose file system knows neither a rename that replaces nothing
// nor hard links: the backup reserves its name by creating it exclusively
// and renames the copy onto that reservation. Backups are made, a name
// taken before or during the copy goes on in the series, and no file is
// replaced.
TEST_F(Backup, AFolderWithoutNoReplaceRenamesOrLinksTakesBackupsAndReplacesNothing)
{
    const QDir yedek(folder().backupFolder());
    ASSERT_TRUE(QDir().mkpath(yedek.path()));
    const auto standIn = [&yedek](const QString &name) {
        QFile other(yedek.filePath(name));
        ASSERT_TRUE(other.open(QIODevice::NewOnly));
        other.write(name.toUtf8());
    };
    const QDateTime earlier = now.addSecs(-60);
    const QString base = backupFileName(now);
    const QString second = QStringLiteral("Yedek-01_03_2025 - 140509 (2).db");
    const QString third = QStringLiteral("Yedek-01_03_2025 - 140509 (3).db");
    standIn(base);

    const NoReplaceNorLinks refusing;
    // A name of its own.
    const BackupResult first = runBackup(db, yedek.path(), earlier, {}, BackupStamp::KeepLastBackupDate);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_EQ(first.file, yedek.filePath(backupFileName(earlier)));
    EXPECT_GT(gRefusedRenames.load(), 0);
    EXPECT_GT(gRefusedLinks.load(), 0);
    // The name taken before, and the next one during the copy.
    db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                           "VALUES (2, 1, 7, '2025-03-16 10:00:00', 1)"));
    const QString chosen = freeBackupName(yedek.path(), now);
    EXPECT_EQ(chosen, second);
    BackupRunner runner;
    runner.beforeCopy = [&](const std::atomic<bool> &) { standIn(second); };
    std::optional<BackupResult> result;
    QObject::connect(&runner, &BackupRunner::finished, [&result](const BackupResult &r) { result = r; });
    ASSERT_TRUE(runner.start(db, yedek.path(), now, BackupStamp::SetLastBackupDate, chosen));
    ASSERT_TRUE(test::waitUntil([&result] { return result.has_value(); }, 30000));
    ASSERT_TRUE(result->ok()) << result->error.toStdString();
    EXPECT_EQ(result->file, yedek.filePath(third));

    for (const QString &name : {base, second}) {
        QFile other(yedek.filePath(name));
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        EXPECT_EQ(other.readAll(), name.toUtf8()) << "untouched: " << name.toStdString();
    }
    for (const auto &[file, records] : {std::pair{first.file, 4}, std::pair{result->file, 3}}) {
        auto copy = db::Database::openBackupCopy(file, {QStringLiteral("AccessDatas")});
        ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
        EXPECT_EQ(count(copy.value()), records) << file.toStdString();
    }
    EXPECT_EQ(count(db), 2);
    EXPECT_EQ(yedek.entryList(QDir::Files, QDir::Name),
              (QStringList{backupFileName(earlier), second, third, base}))
        << "no reservation or scratch file is left";
}

// Two stations back up into one folder at one moment (a shared Yedek, the
// same stamp). Each copy writes a scratch file of its own, and the clean-up
// of leftovers at the start of the second leaves the first's, which is
// still being written: both copies are made, under the first two names of
// the series, and each is whole.
TEST_F(Backup, TwoProcessesBackingUpIntoOneFolderAtOneMomentMakeBothCopiesWhole)
{
    ASSERT_TRUE(db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [Kart ID], Tarih, Kod, [Canli Resim]) "
        "SELECT 1 + i % 8, 1, 100000 + i, '2025-03-10 08:00:00', 1, 'snapshot-' || i || '.jpg' FROM n")));
    const qint64 records = count(db);
    const QString yedek = folder().backupFolder();
    const QString moment = now.toString(Qt::ISODate);
    const auto scratchFiles = [&yedek] { return QDir(yedek).entryList({QStringLiteral("*.part")}, QDir::Files); };

    QProcess first, second;
    // The first goes a page a step with a pause, so it is still writing
    // when the second starts.
    first.start(QStringLiteral(VT_BACKUPSTATION), {db.path(), yedek, moment, QStringLiteral("2")});
    ASSERT_TRUE(test::waitUntil([&] { return !scratchFiles().isEmpty() || first.state() == QProcess::NotRunning; }, 60000));
    second.start(QStringLiteral(VT_BACKUPSTATION), {db.path(), yedek, moment, QStringLiteral("0")});
    ASSERT_TRUE(second.waitForFinished(120000));
    ASSERT_TRUE(first.waitForFinished(120000));
    const QString firstSaid = QString::fromLocal8Bit(first.readAllStandardOutput());
    const QString secondSaid = QString::fromLocal8Bit(second.readAllStandardOutput());
    EXPECT_TRUE(secondSaid.startsWith(QStringLiteral("found 1\n")))
        << "the second started while the first wrote: " << secondSaid.toStdString();
    EXPECT_EQ(first.exitCode(), 0) << firstSaid.toStdString() << first.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0) << secondSaid.toStdString() << second.readAllStandardError().toStdString();

    const QStringList made = QDir(yedek).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(made, (QStringList{QStringLiteral("Yedek-01_03_2025 - 140509 (2).db"), backupFileName(now)}))
        << "both copies, and nothing else left";
    for (const QString &name : made) {
        SCOPED_TRACE(name.toStdString());
        auto copy = db::Database::openBackupCopy(QDir(yedek).filePath(name), {QStringLiteral("AccessDatas")});
        ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
        EXPECT_EQ(copy->scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
        EXPECT_EQ(count(copy.value()), records);
    }
}

TEST_F(Backup, UnwritableBackupFolderKeepsEveryRecord)
{
    // A file where the folder should be: nothing can be written into it,
    // whoever runs the test.
    QFile blocker(folder().backupFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const BackupResult r = runBackup(db, folder().backupFolder(), now);
    EXPECT_EQ(r.status, BackupResult::Status::CopyFailed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(count(db), 4);
    EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2025, 2, 10));
}

// A folder where every name the copy could take is taken (each a file of
// the series, made by hand or by a program that takes every name it
// sees): the copy tries a bounded number of names, then fails as a folder
// it cannot write to, keeps every record and leaves nothing behind.
TEST_F(Backup, ASeriesWithEveryNameTakenEndsTheCopyAndIsTold)
{
    const QDir yedek(folder().backupFolder());
    ASSERT_TRUE(QDir().mkpath(yedek.path()));
    const QString base = yedek.filePath(backupFileName(now));
    QStringList taken;
    for (int n = 1; n <= workbook::kFreeNameTries; ++n) {
        QFile f(WorkbookWriter::numberedName(base, n));
        ASSERT_TRUE(f.open(QIODevice::NewOnly));
        taken << QFileInfo(f.fileName()).fileName();
    }
    const BackupResult r = runBackup(db, yedek.path(), now);
    EXPECT_EQ(r.status, BackupResult::Status::CopyFailed);
    EXPECT_EQ(backupFailureReason(r).keys(), QStringList{QStringLiteral("Yedekleme klasörüne yazılamıyor!")})
        << r.error.toStdString();
    EXPECT_EQ(count(db), 4);
    EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2025, 2, 10));
    QStringList left = yedek.entryList(QDir::Files);
    left.sort();
    taken.sort();
    EXPECT_EQ(left, taken) << "only the names that stood before";
}

// A copy killed half way left its scratch file and the file's journal;
// the next backup clears every such file away, its own name's included.
TEST_F(Backup, ACopyThatWasKilledLeavesNothingBehindTheNextBackup)
{
    QDir().mkpath(folder().backupFolder());
    const QDir yedek(folder().backupFolder());
    const QStringList leftovers{QStringLiteral("Yedek-01_02_2025 - 101010.db.part"),
                                QStringLiteral("Yedek-01_02_2025 - 101010.db.part-journal"),
                                QStringLiteral("Yedek-01_02_2025 - 101010 (2).db.part"),
                                QStringLiteral("Yedek-01_02_2025 - 101010 (2).db.part-journal"),
                                backupFileName(now) + QStringLiteral(".part"),
                                backupFileName(now) + QStringLiteral(".part-journal")};
    for (const QString &name : leftovers) {
        QFile f(yedek.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    QFile keep(yedek.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();

    const BackupResult r = runBackup(db, folder().backupFolder(), now);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(yedek.entryList(QDir::Files, QDir::Name),
              (QStringList{QFileInfo(r.file).fileName(), QStringLiteral("notes.txt")}));
}

// Every column of the records that match where, in Kayit No order.
using test::rowsOf;

// Whether few records go or nearly all of them, the records that stay are
// the same rows with the same Kayit No, a record without a date among them,
// and a record added later never gets the number of one that went.
TEST_F(Backup, TheRecordsThatStayKeepTheirRowsAndNumbers)
{
    struct Case
    {
        const char *name;
        int moreOld;          // further records of earlier days
        bool newestIsOld;     // the highest Kayit No goes
        int moreToday = 0;    // further records of today, stored among the old ones
    };
    const std::vector<Case> cases = {
        {"few records go", 0, false},
        {"nearly every record goes", 40, false},
        {"nearly every record goes, the newest among them", 40, true},
        {"more stay than go, and the ones that go fill several transactions", 2500, false, 2600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        db = makeDatabase();
        const auto add = [this](const QString &tarih, int panel) {
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], "
                                               "[Tarih], [Kod], [Canli Resim]) VALUES (:p, 2, 9, 123456, :t, 1, 'x.jpg')"),
                                {{QStringLiteral(":p"), panel},
                                 {QStringLiteral(":t"), tarih.isEmpty() ? QVariant() : QVariant(tarih)}}));
        };
        add(QStringLiteral("2025-03-17 08:00:00"), 1);
        add(QString(), 2);
        ASSERT_TRUE(db.beginTransaction());
        for (int i = 0; i < std::max(c.moreOld, c.moreToday); ++i) {
            if (i < c.moreOld)
                add(QStringLiteral("2025-03-%1 10:00:00").arg(1 + i % 16, 2, 10, QChar(u'0')), 3);
            if (i < c.moreToday)
                add(QStringLiteral("2025-03-17 11:00:00"), 7);
        }
        ASSERT_TRUE(db.commit());
        add(QStringLiteral("2025-03-17 09:00:00"), 4);
        if (c.newestIsOld)
            add(QStringLiteral("2025-03-16 10:00:00"), 5);
        const QString stays = QStringLiteral("([Tarih] < '2025-03-17') IS NOT 1");
        const QStringList expected = rowsOf(db, stays);
        const qint64 highest = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"))->toLongLong();
        const qint64 going = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE NOT ") + stays)->toLongLong();
        // The deletion leaves freed pages unzeroed; the connection's own
        // setting, which other deletions (card holders) keep, is back after.
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA secure_delete = 1")));

        const BackupResult r = runBackup(db, folder().backupFolder(), now);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.deletedRecords, going);
        EXPECT_EQ(rowsOf(db), expected);
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA secure_delete"))->toInt(), 1);
        add(QStringLiteral("2025-03-17 15:00:00"), 6);
        EXPECT_GT(db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"))->toLongLong(), highest);
        EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2025, 3, 17));
    }
}

// The deletion fails: the old records and the old LastBackupDate stay
// together, so the backup comes due again. SQLite may end the one
// statement, or roll the whole transaction back by itself as it does on a
// full disk; nothing of the transaction may then commit on its own. The
// next backup, with the fault gone, goes through.
TEST_F(Backup, ADeletionThatFailsKeepsTheRecordsAndTheDate)
{
    struct Case
    {
        const char *name;
        const char *fault;
        const char *mend;
        int moreOld;   // enough old records that the ones to keep are set aside
    };
    const std::vector<Case> cases = {
        {"the statement is refused",
         "CREATE TRIGGER refuse BEFORE DELETE ON AccessDatas BEGIN SELECT RAISE(ABORT, 'refused'); END",
         "DROP TRIGGER refuse", 0},
        {"the transaction is rolled back",
         "CREATE TRIGGER refuse BEFORE DELETE ON AccessDatas BEGIN SELECT RAISE(ROLLBACK, 'rolled back'); END",
         "DROP TRIGGER refuse", 0},
        {"no room for the records to keep", "PRAGMA temp.max_page_count = 1", "PRAGMA temp.max_page_count = 1000000", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        db = makeDatabase();
        for (int i = 0; i < c.moreOld + 4; ++i)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                               "VALUES (1, 1, 7, :t, 1)"),
                                {{QStringLiteral(":t"), i < 2 ? QStringLiteral("2025-03-17 10:00:00")
                                                              : QStringLiteral("2025-03-10 10:00:00")}}));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = '2025-02-10'")));
        const QStringList before = rowsOf(db);
        ASSERT_TRUE(db.exec(QString::fromLatin1(c.fault)));
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA secure_delete = 1")));

        const BackupResult failed = runBackup(db, folder().backupFolder(), now);
        EXPECT_EQ(failed.status, BackupResult::Status::DeleteFailed);
        EXPECT_FALSE(failed.error.isEmpty());
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA secure_delete"))->toInt(), 1);
        EXPECT_EQ(rowsOf(db), before);
        EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2025, 2, 10));

        ASSERT_TRUE(db.exec(QString::fromLatin1(c.mend)));
        const BackupResult again = runBackup(db, folder().backupFolder(), now.addSecs(1));
        ASSERT_TRUE(again.ok()) << again.error.toStdString();
        EXPECT_EQ(count(db), 2);
        EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2025, 3, 17));
    }
}

// "Yedekle"'s deletion one by one (more records stay than go) counts the
// records that go in a read, not under a write lock of its own: while
// another station holds its write uncommitted, the count still goes
// through and the deletion comes to its first pause; the first chunk comes
// after that pause, with the fewest records, and the rest follow.
TEST_F(Backup, TheOneByOneDeletionCountsBesideAnotherStationsWriteAndBeginsSmallAfterAPause)
{
    freshFolder();
    db = makeDatabase();
    constexpr int kOld = 300, kToday = 400, kFirstPiece = 100;
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < kOld + kToday; ++i)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                           "VALUES (1, 1, 7, :t, 1)"),
                            {{QStringLiteral(":t"), i < kOld ? QStringLiteral("2025-03-10 10:00:00")
                                                              : QStringLiteral("2025-03-17 10:00:00")}}));
    ASSERT_TRUE(db.commit());
    ASSERT_TRUE(QDir().mkpath(folder().backupFolder()));
    const BackupCopy copy = copyForBackup(db.path(), folder().backupFolder(), now);
    ASSERT_TRUE(copy.ok) << copy.error.toStdString();

    // A write lock waited for would fail soon instead of when the busy time ends.
    const db::BusyWaitLimit shortWait(db, 500);
    std::optional<test::FileHeldByPeer> peer;
    peer.emplace(db.path(), QStringLiteral("UPDATE ProgInit SET [BackupDay] = 20"), test::PeerLock::Writing);
    ASSERT_TRUE(peer->held());
    qint64 deleted = 0, going = -1;
    bool heldAtFirstPause = false;
    QList<qint64> deletedAtPauses;
    const BackupResult r = finishBackup(
        db, copy, now.date(), BackupStamp::KeepLastBackupDate,
        [&](int) {
            if (deletedAtPauses.isEmpty()) {
                heldAtFirstPause = peer->held();
                peer->release();
            }
            deletedAtPauses << deleted;
            return true;
        },
        [&](qint64 went, qint64 all) {
            deleted = went;
            if (going < 0)
                going = all;
        });

    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(heldAtFirstPause) << "the deletion came to its first pause while the other station held its write";
    EXPECT_EQ(going, kOld);
    ASSERT_GE(deletedAtPauses.size(), 2);
    EXPECT_EQ(deletedAtPauses[0], 0) << "nothing went before the first pause";
    EXPECT_EQ(deletedAtPauses[1], kFirstPiece);
    EXPECT_EQ(r.deletedRecords, kOld);
    EXPECT_EQ(count(db), kToday);
}

// Many records go one by one (more stay than go), in transactions one after
// the other. One that fails part way (a record that cannot be deleted) ends
// the deletion: what went is in the copy, the rest stays and so does the
// old date, so the backup comes due again and the next one, with the fault
// gone, deletes the rest and moves the date.
TEST_F(Backup, ADeletionInStepsThatFailsPartWayKeepsTheRestAndTheDate)
{
    freshFolder();
    db = makeDatabase();
    constexpr int kOld = 2500, kToday = 2600, kStuck = 2200;
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < kOld + kToday; ++i)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                           "VALUES (1, 1, 7, :t, 1)"),
                            {{QStringLiteral(":t"), i % 2 == 0 && i / 2 < kOld ? QStringLiteral("2025-03-10 10:00:00")
                                                                                : QStringLiteral("2025-03-17 10:00:00")}}));
    ASSERT_TRUE(db.commit());
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = '2025-02-10'")));
    const qint64 stuck = db.scalar(QStringLiteral("SELECT [Kayit No] FROM AccessDatas WHERE [Tarih] < '2025-03-17' "
                                                  "ORDER BY [Kayit No] LIMIT 1 OFFSET :n"),
                                     {{QStringLiteral(":n"), kStuck}})
                             ->toLongLong();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER stuck BEFORE DELETE ON AccessDatas WHEN old.[Kayit No] = %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'stuck'); END")
                            .arg(stuck)));

    const BackupResult failed = runBackup(db, folder().backupFolder(), now);
    EXPECT_EQ(failed.status, BackupResult::Status::DeleteFailed);
    EXPECT_GT(failed.deletedRecords, 0);
    EXPECT_LE(failed.deletedRecords, kStuck);
    EXPECT_FALSE(db.inTransaction());
    const auto left = [this] {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Tarih] < '2025-03-17'"))->toLongLong();
    };
    EXPECT_EQ(left(), kOld - failed.deletedRecords) << "each step committed whole or not at all";
    EXPECT_EQ(count(db), kOld + kToday - failed.deletedRecords);
    EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2025, 2, 10));

    ASSERT_TRUE(db.exec(QStringLiteral("DROP TRIGGER stuck")));
    const BackupResult again = runBackup(db, folder().backupFolder(), now.addSecs(1));
    ASSERT_TRUE(again.ok()) << again.error.toStdString();
    EXPECT_EQ(again.deletedRecords, kOld - failed.deletedRecords);
    EXPECT_EQ(left(), 0);
    EXPECT_EQ(count(db), kToday);
    EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2025, 3, 17));
}

// "Yedekle" deleting a large file's old records one by one (more stay
// than go), a station reading the card-holder report again and again
// beside it and saving every 100 ms, and a third station saving every
// 100 ms. The file's lowest record is one of today's, which stays: the
// lowest record number stands through the deletion. The old records were
// stored newest first, so each chunk takes the newest of them, the ones a
// newest-first report reads first: a report that read across a chunk
// without telling would show a hole in them.
TEST_F(Backup, ADeletionOneByOneBesideAStationReadingReportsAndOthersSaving)
{
    freshFolder();
    db = makeDatabase();
    constexpr int kOld = 8000, kToday = 9000;
    const QString insert = QStringLiteral(
        "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], [Tarih], [Kod], [Kullanici Tipi]) "
        "VALUES (1, 1, 7, 107, :t, 1, 0)");
    const QDateTime lastOld(QDate(2025, 3, 16), QTime(23, 0));
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.exec(insert, {{QStringLiteral(":t"), QStringLiteral("2025-03-17 06:00:00")}}));
    for (int i = 0; i < kOld; ++i)
        ASSERT_TRUE(db.exec(insert, {{QStringLiteral(":t"), lastOld.addSecs(-60LL * i).toString(
                                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"))}}));
    for (int i = 0; i < kToday; ++i)
        ASSERT_TRUE(db.exec(insert, {{QStringLiteral(":t"), QDateTime(QDate(2025, 3, 17), QTime(0, 0)).addSecs(i + 1)
                                                                  .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}}));
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE OldMoments AS SELECT Tarih FROM AccessDatas "
                                       "WHERE Tarih < '2025-03-17'")));
    ASSERT_TRUE(db.commit());
    ASSERT_TRUE(QDir().mkpath(folder().backupFolder()));

    QProcess station;
    station.start(QStringLiteral(VT_REPORTSTATION), {db.path(), QStringLiteral("2025-03-17"), QStringLiteral("cardholders")});
    ASSERT_TRUE(station.waitForReadyRead(120000)) << station.readAllStandardError().toStdString();
    ASSERT_EQ(station.readLine().trimmed(), QByteArray("working")) << station.readAllStandardError().toStdString();
    test::SteadyWriter saver(QStringLiteral(VT_DBPEER), db.path(), 100,
                             QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                            "VALUES (2, 1, 8, '2025-03-17 12:00:00', 1)"));
    ASSERT_TRUE(saver.waitWriting());

    const BackupResult r = runBackup(db, folder().backupFolder(), now);
    const test::SteadyWriter::Outcome saves = saver.stop();
    station.closeWriteChannel();
    if (!station.waitForFinished(120000)) {
        station.kill();
        station.waitForFinished();
    }
    const QString told = QString::fromUtf8(station.readAllStandardOutput() + station.readAllStandardError());

    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.deletedRecords, kOld);
    ASSERT_TRUE(saves.ok) << saves.error.toStdString();
    EXPECT_EQ(saves.failures, 0);
    // No save met the busy time. How long the longest waited hangs on the
    // machine's load, not on the deletion: it is recorded below, not bound.
    const QRegularExpressionMatch m = QRegularExpression(
        QStringLiteral("reads (\\d+) failed (\\d+) across (\\d+) mixed (\\d+) restarts (\\d+) save_max_ms ([\\d.]+)"))
                                          .match(told);
    ASSERT_EQ(station.exitCode(), 0) << told.toStdString();
    ASSERT_TRUE(m.hasMatch()) << told.toStdString();
    // What the stations saw, for the XML output (--gtest_output).
    RecordProperty("report_station", told.section(QLatin1Char('\n'), -2, -2).toStdString());
    RecordProperty("saving_station", QStringLiteral("%1 commits, %2 failed, longest %3 ms")
                                         .arg(saves.commits).arg(saves.failures).arg(saves.longestMs)
                                         .toStdString());
    EXPECT_GE(m.captured(1).toLong(), 2) << told.toStdString();
    EXPECT_EQ(m.captured(2).toLong(), 0) << "no report and no save failed: " << told.toStdString();
    EXPECT_EQ(m.captured(4).toLong(), 0) << "every report one state or says so: " << told.toStdString();
    EXPECT_GE(m.captured(5).toLong(), 1) << "the deletion seen: " << told.toStdString();
}

// The copy runs on a thread of its own: while it is held, the window's
// event loop turns (a timer fires) and the window's thread is not the one
// copying. The deletion then runs on the window's thread.
TEST_F(Backup, TheCopyRunsOffTheWindowsThread)
{
    BackupRunner runner;
    std::atomic<bool> timerFired{false};
    std::atomic<bool> firedBeforeTheCopy{false};
    Qt::HANDLE copyThread = nullptr;
    runner.beforeCopy = [&](const std::atomic<bool> &) {
        copyThread = QThread::currentThreadId();
        // Holds the copy until the window's loop has turned, or gives up.
        QDeadlineTimer deadline(20000);
        while (!timerFired.load() && !deadline.hasExpired())
            QThread::msleep(1);
        firedBeforeTheCopy = timerFired.load();
    };
    Qt::HANDLE deleteThread = nullptr;
    runner.afterCopy = [&deleteThread] { deleteThread = QThread::currentThreadId(); };
    std::optional<BackupResult> result;
    QObject::connect(&runner, &BackupRunner::finished, [&result](const BackupResult &r) { result = r; });

    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&timerFired] { timerFired = true; });
    tick.start(5);
    ASSERT_TRUE(runner.start(db, folder().backupFolder(), now));
    EXPECT_FALSE(runner.start(db, folder().backupFolder(), now)) << "one backup at a time";
    ASSERT_TRUE(test::waitUntil([&result] { return result.has_value(); }, 30000));

    EXPECT_TRUE(firedBeforeTheCopy);
    EXPECT_NE(copyThread, QThread::currentThreadId());
    EXPECT_EQ(deleteThread, QThread::currentThreadId());
    ASSERT_TRUE(result->ok()) << result->error.toStdString();
    EXPECT_EQ(result->copiedRecords, 4);
    EXPECT_EQ(result->deletedRecords, 2);
    EXPECT_EQ(count(db), 2);
    EXPECT_FALSE(runner.isRunning());
}

// Ending the program while a copy runs stops it: no half copy is left,
// nothing is deleted, and no result arrives afterwards.
TEST_F(Backup, EndingDuringTheCopyStopsItAndDeletesNothing)
{
    int finished = 0;
    std::atomic<bool> holding{false};
    {
        BackupRunner runner;
        runner.beforeCopy = [&holding](const std::atomic<bool> &cancel) {
            holding = true;
            QDeadlineTimer deadline(20000);
            while (!cancel.load() && !deadline.hasExpired())
                QThread::msleep(1);
        };
        QObject::connect(&runner, &BackupRunner::finished, [&finished] { ++finished; });
        ASSERT_TRUE(runner.start(db, folder().backupFolder(), now));
        ASSERT_TRUE(test::waitUntil([&holding] { return holding.load(); }, 20000));
    }
    test::pump(20);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(QDir(folder().backupFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(count(db), 4);
    EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2025, 2, 10));
}

// The copy of a file another station writes steadily, taken a few pages
// at a time: the writer commits between the steps (each such commit makes
// SQLite start the copy over, which is how the test knows the file was let
// go), the copy still ends, bounded, and it is one whole, sound database in
// the rollback journal holding every record up to its last one.
class SteppedCopy : public test::StationFolder
{
protected:
    db::Database sourceIn(db::JournalMode journal)
    {
        db::OpenOptions options;
        options.journal = journal;
        db::Database source = test::copySchemaDatabase(folder().mainDatabase(), options);
        db::Transaction t(source);
        // Enough records for a few hundred pages, so the copy takes many steps.
        for (int i = 0; i < 4000; ++i)
            EXPECT_TRUE(source.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], "
                                                   "[Tarih], [Kod], [Canli Resim]) VALUES (1, 2, :id, :card, :t, 1, :pic)"),
                                    {{QStringLiteral(":id"), i % 300},
                                     {QStringLiteral(":card"), 100000 + i},
                                     {QStringLiteral(":t"), QStringLiteral("2025-03-%1 10:00:00").arg(1 + i % 16, 2, 10, QChar(u'0'))},
                                     {QStringLiteral(":pic"), QStringLiteral("snapshot-%1.jpg").arg(i)}}));
        EXPECT_TRUE(t.commit());
        return source;
    }

    const QDateTime now{QDate(2025, 3, 17), QTime(14, 5, 9)};
};

TEST_F(SteppedCopy, AnotherStationCommitsBetweenTheStepsAndTheCopyStaysWhole)
{
    struct Case
    {
        const char *name;
        db::JournalMode journal;
        int writeEveryMs;          // 0: nobody writes
        CopyPace pace;
        BackupCopy::Way way;
    };
    using Way = BackupCopy::Way;
    const CopyPace steps{4, 2, 3, 60000, 500};
    const CopyPace noWholeStep{4, 2, 3, 0, 500};
    const std::vector<Case> cases = {
        {"nobody writes: the copy goes step by step to its end", db::JournalMode::Rollback, 0, steps, Way::Steps},
        {"steady writes: after three restarts the rest in one step", db::JournalMode::Rollback, 10, steps,
         Way::StepsThenWhole},
        {"steady writes, one step would be too long: table by table in pieces", db::JournalMode::Rollback, 10,
         noWholeStep, Way::Pieces},
        {"steady writes, a file still in WAL: the copy is in the rollback journal", db::JournalMode::Wal, 10, steps,
         Way::StepsThenWhole},
        {"the same in pieces", db::JournalMode::Wal, 10, noWholeStep, Way::Pieces},
    };
    const QString write = QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                         "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        db::Database source = sourceIn(c.journal);
        std::optional<test::SteadyWriter> writer;
        if (c.writeEveryMs > 0) {
            writer.emplace(QStringLiteral(VT_DBPEER), source.path(), c.writeEveryMs, write);
            ASSERT_TRUE(writer->waitWriting());
        }
        const BackupCopy copy = copyForBackup(source.path(), folder().backupFolder(), now, nullptr, c.pace);
        test::SteadyWriter::Outcome wrote;
        wrote.ok = true;
        if (writer)
            wrote = writer->stop();
        ASSERT_TRUE(copy.ok) << copy.error.toStdString();
        ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
        EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
        EXPECT_EQ(copy.way, c.way);
        EXPECT_EQ(copy.restarts, c.writeEveryMs > 0 ? c.pace.restartsBeforeWhole : 0);

        EXPECT_EQ(QDir(folder().backupFolder()).entryList(QDir::Files), QStringList{QFileInfo(copy.file).fileName()});
        auto opened = db::Database::openReadOnly(copy.file, {QStringLiteral("AccessDatas"), QStringLiteral("ProgInit")});
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        EXPECT_EQ(opened->scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), QStringLiteral("ok"));
        EXPECT_EQ(opened->journalMode(), QStringLiteral("delete"));
        const QString upToTheCopy = QStringLiteral("[Kayit No] <= %1").arg(copy.lastCopied);
        EXPECT_EQ(rowsOf(opened.value()), rowsOf(source, upToTheCopy));
        EXPECT_GE(copy.copiedRecords, 4000);
        // Every table, index and trigger of the file, and its next numbers.
        for (const char *sql : {"SELECT group_concat(type || ' ' || name || ' ' || sql, '; ') FROM "
                                "(SELECT * FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name)",
                                "SELECT group_concat(name || '=' || seq) FROM sqlite_sequence WHERE name <> 'AccessDatas'"})
            EXPECT_EQ(opened->scalar(QString::fromLatin1(sql))->toString(), source.scalar(QString::fromLatin1(sql))->toString())
                << sql;
    }
}

// Deleting every record while other stations use the file.
class DeleteAll : public test::StationFolder
{
protected:
    db::Database withRecords(int records, int busyTimeoutMs)
    {
        db::OpenOptions options;
        options.busyTimeoutMs = busyTimeoutMs;
        db::Database db = test::copySchemaDatabase(folder().mainDatabase(), options);
        db::Transaction t(db);
        for (int i = 0; i < records; ++i)
            EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], [Tarih], "
                                               "[Kod], [Canli Resim]) VALUES (1, 1, :i % 300, 5000 + :i % 300, "
                                               "'2011-11-11 11:00:00', 1, 'marker-picture-' || :i)"),
                                {{QStringLiteral(":i"), i}}));
        EXPECT_TRUE(t.commit());
        return db;
    }

    // Small pieces of the zeroing, each of the same size (not sized by
    // time), so that a few thousand records take several.
    static DeletionPace zeroingPieces(int pages, int pauseMs)
    {
        DeletionPace pace;
        pace.zeroPages = pages;
        pace.holdMs = 0;
        pace.pauseMs = pauseMs;
        return pace;
    }

    // Records of about a kilobyte each: a few thousand freed pages, beside
    // the records withRecords makes.
    static void addLargeRecords(db::Database &db, int records)
    {
        db::Transaction t(db);
        ASSERT_TRUE(db.exec(QStringLiteral(
                                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :records) "
                                "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], [Tarih], [Kod], "
                                "[Canli Resim]) SELECT 1, 1, i % 300, 5000 + i % 300, '2011-11-11 11:00:00', 1, "
                                "'marker-picture-' || i || hex(randomblob(500)) FROM n"),
                            {{QStringLiteral(":records"), records}}));
        ASSERT_TRUE(t.commit());
    }

    // "Yedekle" half done: `old` records of a week before `now` and `today`
    // of its day (more stay than go, so the old ones go one by one), each
    // old one with a picture's worth of text where asked, and the copy made.
    void oldAndTodayCopied(db::Database &db, int old, int today, const QDateTime &now, bool pictures,
                           BackupCopy &copy)
    {
        const QString insert =
            QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], [Tarih], [Kod]%1) "
                           "SELECT 1, 1, i, 5000 + i, :t, 1%2 FROM "
                           "(WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :n) SELECT i FROM n)")
                .arg(pictures ? QStringLiteral(", [Canli Resim]") : QString(),
                     pictures ? QStringLiteral(", 'picture-' || hex(randomblob(300))") : QString());
        ASSERT_TRUE(db.exec(insert, {{QStringLiteral(":t"), QStringLiteral("2025-03-10 10:00:00")},
                                     {QStringLiteral(":n"), old}}));
        ASSERT_TRUE(db.exec(insert, {{QStringLiteral(":t"), QStringLiteral("2025-03-17 10:00:00")},
                                     {QStringLiteral(":n"), today}}));
        ASSERT_TRUE(QDir().mkpath(folder().backupFolder()));
        copy = copyForBackup(db.path(), folder().backupFolder(), now);
        ASSERT_TRUE(copy.ok) << copy.error.toStdString();
    }

    static qint64 count(const db::Database &db, const QString &where = QStringLiteral("1"))
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE ") + where)->toLongLong();
    }
    static qint64 userVersion(const db::Database &db)
    {
        return db.scalar(QStringLiteral("PRAGMA user_version"))->toLongLong();
    }
    static bool hasScratch(const db::Database &db) { return db.hasTable(QString::fromLatin1(kZeroingTable)); }

    // A busy time for the deletion's connection in tests that check other
    // things than its waits: it waits for another station's lock as long as
    // that takes on a loaded machine.
    static constexpr int kWaitsAsLongAsItTakesMs = 120'000;

    // The file's bytes: read once the connection is gone.
    static QByteArray bytesOf(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Another station writes steadily while every record is deleted: its
// commits land between the pieces of the zeroing, none fails, and its
// records, which came after the table was emptied, stay.
TEST_F(DeleteAll, AnotherStationCommitsBetweenThePieces)
{
    db::Database db = withRecords(3000, 10000);
    const QString theirs = QStringLiteral("[Panel ID] = 7");
    test::SteadyWriter writer(QStringLiteral(VT_DBPEER), db.path(), 5,
                              QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                             "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)"));
    ASSERT_TRUE(writer.waitWriting());
    QList<qint64> theirsAtPauses;
    const DeletionResult r = deleteAllAccessRecords(db, [&](int ms) {
        theirsAtPauses << count(db, theirs);
        QThread::msleep(ulong(ms));
        return true;
    }, zeroingPieces(20, 30));
    const test::SteadyWriter::Outcome wrote = writer.stop();

    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.emptied);
    EXPECT_GE(r.deleted, 3000) << "ours, and theirs from before the deletion began";
    EXPECT_GE(r.pieces, 3);
    ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
    EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
    ASSERT_GE(theirsAtPauses.size(), 2);
    EXPECT_GT(theirsAtPauses.last(), theirsAtPauses.first()) << "the other station committed between the pieces";
    EXPECT_EQ(count(db, QStringLiteral("NOT ") + theirs), 0);
    EXPECT_GE(count(db, theirs), theirsAtPauses.last());
    EXPECT_EQ(userVersion(db), 0);
    EXPECT_FALSE(hasScratch(db));
}

// Another station holds the file past the busy time during the zeroing:
// every record is gone already, the deletion stops there and says the
// zeroing is owed, the mark stays in the file; once the other station lets
// go, the owed zeroing is finished and nothing of the records is left.
TEST_F(DeleteAll, AnotherStationHoldingTheFileDuringTheZeroingLeavesItOwedUntilItIsFinished)
{
    // A short busy time, so the refusal comes soon.
    db::Database db = withRecords(1000, 300);
    QProcess holder;
    int pauses = 0;
    const DeletionResult r = deleteAllAccessRecords(db, [&](int) {
        if (++pauses != 2)
            return true;
        holder.start(QStringLiteral(VT_DBPEER),
                     {QStringLiteral("hold"), db.path(),
                      QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                     "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)")});
        EXPECT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
        EXPECT_EQ(holder.readLine().trimmed(), QByteArray("held"));
        return true;
    }, zeroingPieces(10, 0));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.zeroingOwed);
    EXPECT_EQ(r.deleted, 1000);
    EXPECT_EQ(r.records, 1000);
    EXPECT_EQ(r.errorKind, db::ErrorKind::BusyOrLocked) << r.error.toStdString();
    EXPECT_FALSE(db.inTransaction());

    holder.write("\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(count(db), 1);
    EXPECT_EQ(userVersion(db), kZeroingOwed);
    EXPECT_TRUE(zeroingOwed(db));
    const DeletionResult rest = finishOwedZeroing(db, {}, zeroingPieces(10, 0));
    ASSERT_TRUE(rest.ok) << rest.error.toStdString();
    EXPECT_EQ(rest.deleted, 0);
    EXPECT_FALSE(zeroingOwed(db));
    EXPECT_EQ(count(db), 1) << "the other station's record stays";
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), "ok");
    const QString path = db.path();
    db = db::Database();
    EXPECT_FALSE(bytesOf(path).contains("marker-picture-"));
}

// Another station holds the file when the deletion begins, for less than
// the busy time: the deletion waits for it in short tries with a pause
// between them (the window paints), not in one long wait, and goes on
// once the file is free.
TEST_F(DeleteAll, AnotherStationsLockIsWaitedForInShortTriesWithThePausesBetween)
{
    db::Database db = withRecords(500, 10000);
    QProcess holder;
    holder.start(QStringLiteral(VT_DBPEER),
                 {QStringLiteral("hold"), db.path(),
                  QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                 "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)")});
    ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
    DeletionPace pace = zeroingPieces(2000, 0);
    pace.lockTryMs = 20;
    pace.lockRetryMs = 30;
    int triesWhileHeld = 0;
    const DeletionResult r = deleteAllAccessRecords(db, [&](int ms) {
        // The other station lets go after a few tries.
        if (ms == pace.lockRetryMs && holder.state() != QProcess::NotRunning && ++triesWhileHeld == 3) {
            holder.write("\n");
            holder.closeWriteChannel();
            EXPECT_TRUE(holder.waitForFinished(20000));
        }
        return true;
    }, pace);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(triesWhileHeld, 3);
    EXPECT_EQ(r.records, 501) << "ours and the other station's";
    EXPECT_EQ(count(db), 0);
    if (holder.state() != QProcess::NotRunning) {
        holder.kill();
        holder.waitForFinished();
    }
}

// A quit asked part way leaves the zeroing owed and its scratch table
// standing: a backup made then copies every table but that one; the next
// deletion's zeroing finishes what was owed.
TEST_F(DeleteAll, ABackupWhileTheZeroingIsOwedLeavesTheScratchTableOut)
{
    db::Database db = withRecords(2000, 10000);
    int pauses = 0;
    const DeletionResult r = deleteAllAccessRecords(db, [&](int) { return ++pauses < 3; }, zeroingPieces(10, 0));
    ASSERT_TRUE(r.quitting);
    ASSERT_TRUE(r.zeroingOwed);
    ASSERT_TRUE(hasScratch(db));
    EXPECT_EQ(r.pieces, 2) << "each pause stands before a piece";
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = '2025-02-10', [BackupPeriode] = 1, "
                                       "[BackupDay] = 20")));
    const BackupResult backup = runBackup(db, folder().backupFolder(), QDateTime(d(2025, 3, 17), QTime(14, 5, 9)));
    ASSERT_TRUE(backup.ok()) << backup.error.toStdString();
    {
        auto copy = db::Database::openReadOnly(backup.file, {QStringLiteral("AccessDatas")});
        ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
        EXPECT_FALSE(hasScratch(copy.value()));
        QStringList expected = db.tableNames();
        expected.removeAll(QString::fromLatin1(kZeroingTable));
        EXPECT_EQ(copy->tableNames(), expected);
        EXPECT_EQ(userVersion(copy.value()), 0);
    }
    EXPECT_FALSE(bytesOf(backup.file).contains("marker-picture-")) << "the copy carries no freed page";
    EXPECT_TRUE(zeroingOwed(db));
    const DeletionResult again = deleteAllAccessRecords(db, {}, zeroingPieces(2000, 0));
    ASSERT_TRUE(again.ok) << again.error.toStdString();
    EXPECT_FALSE(zeroingOwed(db));
    const QString path = db.path();
    db = db::Database();
    EXPECT_FALSE(bytesOf(path).contains("marker-picture-"));
}

// With the file's pages dropped from the OS cache at every pause (by
// another process, as a station whose file is larger than its memory meets
// them) and another station committing every 100 ms: the scratch table of
// zeros goes in pieces of the size asked (here the size of the filling's
// pieces, the pace not sized by time), the last transaction drops no more
// than one piece of it, and none of the other station's commits fails.
TEST_F(DeleteAll, TheScratchTableGoesInPiecesWithTheFileOutOfTheCache)
{
    // The deletion waits for the other station's lock as long as it takes
    // (a loaded machine stretches the other station's commits): what is
    // checked is the size of its pieces and the other station's commits.
    db::Database db = withRecords(0, kWaitsAsLongAsItTakesMs);
    addLargeRecords(db, 20000); // some 6,000 freed pages
    const QString path = db.path();
    test::SteadyWriter writer(QStringLiteral(VT_DBPEER), path, 100,
                              QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                             "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)"));
    ASSERT_TRUE(writer.waitWriting());
    const DeletionPace pace = zeroingPieces(500, 100);
    const qint64 rowsPerPiece = (pace.zeroPages + 15) / 16;
    // The scratch table's rows of zeros at each pause, 0 once it is gone.
    QList<qint64> scratchRows;
    int uncached = 0;
    const DeletionResult r = deleteAllAccessRecords(db, [&](int ms) {
        if (hasScratch(db))
            scratchRows << db.scalar(QStringLiteral("SELECT COUNT(*) FROM [AccessDatas Zeroing] WHERE rowid > 0"))
                               ->toLongLong();
        else if (!scratchRows.isEmpty())
            scratchRows << 0;
        if (QProcess::execute(QStringLiteral(VT_DBPEER), {QStringLiteral("uncache"), path, path + "-journal"}) == 0)
            ++uncached;
        QThread::msleep(ulong(ms));
        return true;
    }, pace);
    const test::SteadyWriter::Outcome wrote = writer.stop();

    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_GT(uncached, 10);
    EXPECT_GT(r.zeroedPages, 4000);
    EXPECT_GE(r.emptyingPieces, 5) << "the scratch table is emptied in pieces";
    ASSERT_GE(scratchRows.size(), 3);
    scratchRows << 0; // gone at the end
    const qint64 most = *std::max_element(scratchRows.begin(), scratchRows.end());
    EXPECT_GT(most, 4 * rowsPerPiece);
    qint64 largestStep = 0;
    for (int i = 1; i < scratchRows.size(); ++i)
        largestStep = qMax(largestStep, scratchRows.at(i - 1) - scratchRows.at(i));
    EXPECT_LE(largestStep, rowsPerPiece) << "no transaction frees more of the scratch table than a piece";
    // How long the pieces and the other station's commits took depends on
    // the machine (a sanitizer build runs several times slower); the
    // benchmark measures it. What decides here is the size of each piece
    // above and that no commit of the other station failed.
    RecordProperty("longest_transaction_ms", int(r.longestPieceMs));
    RecordProperty("other_station_longest_commit_ms", int(wrote.longestMs));
    ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
    EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
    EXPECT_GT(wrote.commits, 5);
    EXPECT_FALSE(zeroingOwed(db));
    EXPECT_FALSE(hasScratch(db));
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), "ok");
    db = db::Database();
    EXPECT_FALSE(bytesOf(path).contains("marker-picture-"));
}


// The file dropped from the OS cache right before the deletion begins (as
// a station whose file is larger than its memory, or on a share, meets it)
// and another station committing every 100 ms: the file is read in steps
// before the emptying takes the lock, so the one transaction that empties
// the table, which reads every page it frees, fetches next to nothing from
// the disk while it holds the file; none of the other station's commits
// fails. The bytes are counted from the read's last share (told just
// before the emptying begins), or from the start where no read was told,
// to the emptying's commit.
TEST_F(DeleteAll, TheEmptyingFindsTheFileReadAheadWhenItWasOutOfTheCache)
{
    db::Database db = withRecords(0, 10000);
    {
        // Some 30 MB: records of about 700 bytes.
        db::Transaction t(db);
        ASSERT_TRUE(db.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
            "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], [Tarih], [Kod], [Canli Resim]) "
            "SELECT 1, 1, i % 300, 5000 + i % 300, '2011-11-11 11:00:00', 1, "
            "'marker-picture-' || i || hex(randomblob(300)) FROM n")));
        ASSERT_TRUE(t.commit());
    }
    const QString path = db.path();
    const qint64 fileBytes = QFileInfo(path).size();
    const QString theirs = QStringLiteral("[Panel ID] = 7");
    test::SteadyWriter writer(QStringLiteral(VT_DBPEER), path, 100,
                              QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                             "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)"));
    ASSERT_TRUE(writer.waitWriting());
    DeletionPace pace = zeroingPieces(4000, 0);
    // Steps of one size, so that this small file takes several.
    pace.fileRead.firstBytes = pace.fileRead.fewestBytes = pace.fileRead.mostBytes = 2 << 20;
    QList<int> shares;
    qint64 beforeEmptying = -1, afterEmptying = -1;
    ASSERT_EQ(QProcess::execute(QStringLiteral(VT_DBPEER), {QStringLiteral("uncache"), path, path + "-journal"}), 0);
    const qint64 atStart = test::bytesFromStorage();
    ASSERT_GE(atStart, 0) << "/proc/self/io cannot be read";
    const DeletionResult r = deleteAllAccessRecords(
        db,
        [](int ms) {
            QThread::msleep(ulong(ms));
            return true;
        },
        pace,
        [&](const DeletionProgress &p) {
            if (p.readPercent < 0)
                return;
            shares << p.readPercent;
            beforeEmptying = test::bytesFromStorage();
        },
        [&] { afterEmptying = test::bytesFromStorage(); });
    const test::SteadyWriter::Outcome wrote = writer.stop();

    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_GE(afterEmptying, 0);
    // A file system in memory keeps the pages whatever is dropped: the
    // whole run then fetched next to nothing.
    if (afterEmptying - atStart < fileBytes / 2)
        GTEST_SKIP() << "the file did not leave the OS cache here (a file system in memory?): "
                     << afterEmptying - atStart << " bytes fetched of its " << fileBytes;
    if (beforeEmptying < 0)
        beforeEmptying = atStart;
    const qint64 inEmptying = afterEmptying - beforeEmptying;
    RecordProperty("file_bytes", QString::number(fileBytes).toStdString());
    RecordProperty("fetched_in_emptying_bytes", QString::number(inEmptying).toStdString());
    RecordProperty("emptying_ms", int(r.emptyingMs));
    RecordProperty("read_ms", int(r.readMs));
    EXPECT_LT(inEmptying, fileBytes / 10)
        << "the emptying fetched " << inEmptying << " bytes of the file's " << fileBytes << " from the disk";
    EXPECT_GE(r.readBytes, fileBytes);
    ASSERT_GE(shares.size(), 3) << "the file is read in steps";
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_EQ(shares.last(), 100);
    ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
    EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
    EXPECT_GT(wrote.commits, 1);
    EXPECT_EQ(count(db, QStringLiteral("NOT ") + theirs), 0);
    EXPECT_FALSE(zeroingOwed(db));
}

// A disk that slows at once, while another station commits every 100 ms:
// every MiB written to the file and its journal takes long to sync (the
// test program's own pwrite64 and fdatasync), from the first piece of the
// filling, from the first piece of the emptying, or from a chunk of
// "Yedekle"'s one-by-one deletion. The chunks of "Yedekle" begin small;
// there the disk slows after a chunk at their ceiling of a thousand
// records. The piece that meets it holds the file past the target (what
// the slow disk added to it alone); the pieces after it come down from its
// size, none more than twice the size of the one before; every record
// goes and no commit of the other station fails. What the slow disk adds
// to a piece is certain from its size; how long the machine adds is not
// (a loaded machine, a sanitizer build), and the sizer may rightly read a
// long wait of the machine as no cost of the rows: so the test checks the
// sizes, not how long each later piece held the file.
TEST_F(DeleteAll, EachPieceIsSizedByTheTimeTheLastHeldTheFileWhenTheDiskSlows)
{
    // A piece as the test saw it between two pauses: its size (free pages
    // taken up, rows of zeros freed, records deleted) and how long the slow
    // disk held it.
    struct Seen
    {
        qint64 size = 0;
        double slowedMs = 0;
    };
    // Where the test stands at a pause: what is left, and what the slow
    // disk added so far.
    struct Mark
    {
        qint64 left = 0;
        double slowedMs = 0;
    };
    const auto piecesOf = [](const QList<Mark> &marks) {
        QList<Seen> pieces;
        for (int i = 1; i < marks.size(); ++i)
            pieces << Seen{marks[i - 1].left - marks[i].left, marks[i].slowedMs - marks[i - 1].slowedMs};
        return pieces;
    };
    const int targetMs = DeletionPace().holdMs;
    const QString theirs = QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                          "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)");
    enum class Work { Filling, Emptying, BackupDeletion };
    const struct
    {
        const char *name;
        Work work;
        // The slow disk: how long each MiB written takes to sync, and each
        // MiB read to come. The emptying writes little: freeing a row of
        // zeros reads its chain of pages, and that is what holds it.
        double writeMsPerMiB, readMsPerMiB;
    } cases[] = {
        {"the filling", Work::Filling, 100, 0},
        {"the emptying", Work::Emptying, 100, 100},
        {"\"Yedekle\"'s one-by-one deletion", Work::BackupDeletion, 300, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        db::Database db = withRecords(0, kWaitsAsLongAsItTakesMs);
        const QString path = db.path();
        std::optional<test::SlowDisk> disk;
        // The slow disk stands aside after this many syncs and reads: a run
        // that went wrong is not slowed for good.
        constexpr int kSlowedCalls = 20'000;
        QList<Mark> marks;
        if (c.work == Work::BackupDeletion) {
            // More records stay than go: they go one by one.
            constexpr int kOld = 5000, kToday = 5500;
            const QDateTime now(QDate(2025, 3, 17), QTime(14, 5, 9));
            BackupCopy copy;
            ASSERT_NO_FATAL_FAILURE(oldAndTodayCopied(db, kOld, kToday, now, true, copy));
            test::SteadyWriter writer(QStringLiteral(VT_DBPEER), path, 100, theirs);
            ASSERT_TRUE(writer.waitWriting());
            // The chunks begin small: the disk slows once one took the
            // ceiling's thousand records.
            qint64 deleted = 0, before = 0;
            const BackupResult r = finishBackup(
                db, copy, now.date(), BackupStamp::KeepLastBackupDate,
                [&](int) {
                    if (!disk && deleted - before >= 1000)
                        disk.emplace(path, c.writeMsPerMiB, kSlowedCalls, c.readMsPerMiB);
                    before = deleted;
                    if (disk)
                        marks << Mark{kOld - deleted, test::SlowDisk::delayedMs()};
                    QThread::msleep(150);
                    return true;
                },
                [&](qint64 went, qint64) { deleted = went; });
            marks << Mark{kOld - r.deletedRecords, test::SlowDisk::delayedMs()};
            disk.reset();
            const test::SteadyWriter::Outcome wrote = writer.stop();
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(r.deletedRecords, kOld);
            ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
            EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
        } else {
            addLargeRecords(db, 12000);
            test::SteadyWriter writer(QStringLiteral(VT_DBPEER), path, 100, theirs);
            ASSERT_TRUE(writer.waitWriting());
            DeletionPace pace;
            pace.pauseMs = 150; // the other station's commits come between the pieces
            const auto scratchRows = [&db] {
                return db.scalar(QStringLiteral("SELECT COUNT(*) FROM [AccessDatas Zeroing] WHERE rowid > 0"))
                    ->toLongLong();
            };
            // What is left of the work the slow disk meets: the free pages,
            // or the rows of zeros.
            const auto left = [&] {
                if (c.work == Work::Filling)
                    return db.scalar(QStringLiteral("PRAGMA freelist_count"))->toLongLong();
                return hasScratch(db) ? scratchRows() : 0;
            };
            if (c.work == Work::Filling)
                disk.emplace(path, c.writeMsPerMiB, kSlowedCalls, c.readMsPerMiB);
            bool filled = false;
            const DeletionResult r = deleteAllAccessRecords(db, [&](int ms) {
                // A piece's pause, not a pause between two tries for the
                // other station's lock.
                if (ms == pace.pauseMs) {
                    const bool emptying = userVersion(db) == kZeroingEmptying;
                    if (c.work == Work::Emptying && emptying && !disk)
                        disk.emplace(path, c.writeMsPerMiB, kSlowedCalls, c.readMsPerMiB);
                    if (c.work == Work::Filling && !filled) {
                        // The last piece of the filling ends where the
                        // emptying begins.
                        marks << Mark{emptying ? 0 : left(), test::SlowDisk::delayedMs()};
                        filled = emptying;
                    }
                    if (c.work == Work::Emptying && emptying)
                        marks << Mark{left(), test::SlowDisk::delayedMs()};
                }
                QThread::msleep(ulong(ms));
                return true;
            }, pace);
            if (c.work == Work::Emptying)
                marks << Mark{0, test::SlowDisk::delayedMs()}; // its last piece dropped the table
            disk.reset();
            const test::SteadyWriter::Outcome wrote = writer.stop();
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
            EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
        }

        const QList<Seen> pieces = piecesOf(marks);
        QStringList seen;
        for (const Seen &p : pieces)
            seen << QStringLiteral("%1 in %2 ms").arg(p.size).arg(p.slowedMs, 0, 'f', 0);
        SCOPED_TRACE(seen.join(QStringLiteral(", ")).toStdString());
        // The pieces, for the XML output (--gtest_output).
        RecordProperty(c.name, seen.join(QStringLiteral(", ")).toStdString());
        ASSERT_GE(pieces.size(), 3);
        EXPECT_GT(pieces.first().slowedMs, targetMs) << "the disk slowed at once: the piece that met it held long";
        qint64 smallest = pieces[1].size;
        for (int i = 1; i < pieces.size(); ++i) {
            smallest = qMin(smallest, pieces[i].size);
            // The last piece takes what is left.
            if (i + 1 < pieces.size()) {
                EXPECT_LE(pieces[i].size, 2 * pieces[i - 1].size) << "piece " << i;
            }
        }
        EXPECT_LT(smallest, pieces.first().size) << "the pieces after the slow one come down";
    }
}

// A station whose processors are busy: every commit waits longer than the
// pieces' target whatever it wrote (the test program's own fdatasync), as
// a piece waits for a processor and for its commit however small it is. A
// smaller piece would hold the file no shorter, so "Yedekle"'s chunks and
// delete-all's pieces, the filling's and the emptying's, stay near their
// ceilings instead of going down to their floors: once the first few have
// told the sizes apart, the whole pieces (the last, what was left, aside)
// take a third of the ceiling or more (the median; on a quiet machine,
// the ceiling).
TEST_F(DeleteAll, OnABusyStationThePiecesStayNearTheirCeilings)
{
    constexpr int kBusyMs = 300; // each commit: past the 250 ms target alone
    enum class Work { BackupDeletion, Filling, Emptying };
    // The filling's and the emptying's bounds made small, so that a small
    // file takes several pieces at the ceiling.
    DeletionPace pace;
    pace.pauseMs = 10;
    pace.zeroPages = 500;
    pace.mostZeroPages = 1000;
    const struct
    {
        const char *name;
        Work work;
        qint64 ceiling;
    } cases[] = {
        {"\"Yedekle\"'s one-by-one deletion", Work::BackupDeletion, 1000},
        {"the filling", Work::Filling, pace.mostZeroPages},
        {"the emptying", Work::Emptying, pace.mostZeroPages / 16},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        db::Database db = withRecords(0, kWaitsAsLongAsItTakesMs);
        const QString path = db.path();
        // What is left at each piece's pause, and at the end.
        QList<qint64> left;
        if (c.work == Work::BackupDeletion) {
            // More records stay than go: they go one by one.
            constexpr int kOld = 5000, kToday = 5500;
            const QDateTime now(QDate(2025, 3, 17), QTime(14, 5, 9));
            BackupCopy copy;
            ASSERT_NO_FATAL_FAILURE(oldAndTodayCopied(db, kOld, kToday, now, false, copy));
            const test::BusyProcessor busy(path, kBusyMs);
            qint64 deleted = 0;
            const BackupResult r = finishBackup(
                db, copy, now.date(), BackupStamp::KeepLastBackupDate,
                [&](int) {
                    left << kOld - deleted;
                    return true;
                },
                [&](qint64 went, qint64) { deleted = went; });
            ASSERT_TRUE(r.ok()) << r.error.toStdString();
            ASSERT_EQ(r.deletedRecords, kOld);
            left << 0;
            EXPECT_GT(test::BusyProcessor::syncs(), 0) << "the busy processor held the commits";
        } else {
            addLargeRecords(db, 15000);
            const test::BusyProcessor busy(path, kBusyMs);
            const DeletionResult r = deleteAllAccessRecords(
                db,
                [&](int ms) {
                    // A piece's pause, not one of the read before the emptying.
                    if (ms != pace.pauseMs)
                        return true;
                    const bool emptying = userVersion(db) == kZeroingEmptying;
                    if (c.work == Work::Filling && (left.isEmpty() || left.last() > 0))
                        left << (emptying ? 0 : db.scalar(QStringLiteral("PRAGMA freelist_count"))->toLongLong());
                    if (c.work == Work::Emptying && emptying)
                        left << db.scalar(QStringLiteral("SELECT COUNT(*) FROM [AccessDatas Zeroing] WHERE rowid > 0"))
                                    ->toLongLong();
                    return true;
                },
                pace);
            ASSERT_TRUE(r.ok) << r.error.toStdString();
            if (c.work == Work::Emptying)
                left << 0; // its last piece dropped the table
        }
        QList<qint64> sizes;
        for (int i = 1; i < left.size(); ++i)
            sizes << left[i - 1] - left[i];
        QStringList seen;
        for (qint64 size : sizes)
            seen << QString::number(size);
        SCOPED_TRACE(seen.join(QStringLiteral(", ")).toStdString());
        RecordProperty(c.name, seen.join(QStringLiteral(", ")).toStdString());
        // The last piece took what was left. On a machine loaded beyond
        // the stand-in the pieces' own work takes longer too, and they
        // shrink some; the floor is a tenth of the ceiling or less.
        sizes.removeLast();
        ASSERT_GE(sizes.size(), 6);
        QList<qint64> later = sizes.mid(4);
        std::sort(later.begin(), later.end());
        EXPECT_GE(later[later.size() / 2], c.ceiling / 3) << "the pieces after the first four, their median";
    }
}

// The OS cache loses the file between two pieces of the emptying, after
// quick ones (a station with less free memory than the file, a share whose
// client keeps no cache), while another station commits every 100 ms: the
// file's reads slow from there on (the test program's own pread64). No
// piece frees more rows of zeros than the rows that took up the filling's
// most pages, so the piece that meets the cold file waits for no more
// than those rows' pages; and none of the other station's commits fails.
TEST_F(DeleteAll, TheEmptyingsPiecesHaveACeilingWhenTheCacheLosesTheFile)
{
    constexpr double kReadMsPerMiB = 40;
    const DeletionPace defaults;
    const qint64 ceilingRows = defaults.mostZeroPages / 16;
    db::Database db = withRecords(0, kWaitsAsLongAsItTakesMs);
    // Some 750 rows of zeros: several pieces at the ceiling.
    addLargeRecords(db, 30000);
    const QString path = db.path();
    const qint64 pageSize = db.scalar(QStringLiteral("PRAGMA page_size"))->toLongLong();
    test::SteadyWriter writer(QStringLiteral(VT_DBPEER), path, 100,
                              QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                             "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)"));
    ASSERT_TRUE(writer.waitWriting());
    DeletionPace pace;
    pace.pauseMs = 150; // the other station's commits come between the pieces
    std::optional<test::SlowDisk> disk;
    // What is left of the scratch table at each pause of the emptying, and
    // what the slow reads added so far.
    QList<qint64> left;
    QList<double> slowed;
    const DeletionResult r = deleteAllAccessRecords(
        db,
        [&](int ms) {
            if (ms == pace.pauseMs && userVersion(db) == kZeroingEmptying) {
                left << db.scalar(QStringLiteral("SELECT COUNT(*) FROM [AccessDatas Zeroing] WHERE rowid > 0"))
                            ->toLongLong();
                slowed << test::SlowDisk::delayedMs();
                // Two quick pieces went: the cache loses the file.
                if (left.size() == 3)
                    disk.emplace(path, 0, 1'000'000, kReadMsPerMiB);
            }
            QThread::msleep(ulong(ms));
            return true;
        },
        pace);
    left << 0; // its last piece dropped the table
    slowed << test::SlowDisk::delayedMs();
    disk.reset();
    const test::SteadyWriter::Outcome wrote = writer.stop();

    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QStringList seen;
    for (int i = 1; i < left.size(); ++i)
        seen << QStringLiteral("%1 in %2 ms").arg(left[i - 1] - left[i]).arg(slowed[i] - slowed[i - 1], 0, 'f', 0);
    SCOPED_TRACE(seen.join(QStringLiteral(", ")).toStdString());
    RecordProperty("emptying_pieces", seen.join(QStringLiteral(", ")).toStdString());
    // The pages of the ceiling's rows, and the leaf pages that hold them.
    const double ceilingCostMs = double(ceilingRows * (16 + 1) * pageSize) / (1 << 20) * kReadMsPerMiB;
    double coldest = 0;
    for (int i = 1; i < left.size(); ++i) {
        EXPECT_LE(left[i - 1] - left[i], ceilingRows) << "piece " << i;
        EXPECT_LE(slowed[i] - slowed[i - 1], ceilingCostMs) << "piece " << i;
        coldest = qMax(coldest, slowed[i] - slowed[i - 1]);
    }
    EXPECT_GE(left.size(), 5) << "pieces after the cache lost the file";
    EXPECT_GT(coldest, 0) << "a piece met the cold file";
    RecordProperty("longest_transaction_ms", int(r.longestPieceMs));
    RecordProperty("other_station_longest_commit_ms", int(wrote.longestMs));
    ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
    EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
    EXPECT_FALSE(zeroingOwed(db));
}

// Two stations finishing one owed zeroing side by side, a piece of each in
// turn: every piece does what the file's mark says as it runs, so the free
// pages are taken up once in all, the scratch table is emptied and dropped
// once, and neither fills it again once the other has moved on.
TEST_F(DeleteAll, TwoStationsFinishingOneOwedZeroingTakeUpItsPagesOnce)
{
    db::Database db = withRecords(3000, 10000);
    // Owed: the deletion stopped (a quit) once the table was emptied.
    const DeletionResult stopped = deleteAllAccessRecords(db, [](int) { return false; }, zeroingPieces(10, 0));
    ASSERT_TRUE(stopped.zeroingOwed);
    const qint64 owed = db.scalar(QStringLiteral("PRAGMA freelist_count"))->toLongLong();
    ASSERT_GT(owed, 50);
    const QString path = db.path();
    db = db::Database();

    struct Peer
    {
        std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
        QByteArray done;
        int pieces = 0;
    };
    Peer peers[2];
    for (Peer &p : peers)
        p.process->start(QStringLiteral(VT_DELETESTATION), {QStringLiteral("finish"), path});
    const auto nextLine = [](QProcess &p) {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(60000))
                return QByteArray();
        return p.readLine().trimmed();
    };
    // One piece of each in turn, until both have ended.
    while (peers[0].done.isEmpty() || peers[1].done.isEmpty()) {
        for (Peer &p : peers) {
            if (!p.done.isEmpty())
                continue;
            const QByteArray line = nextLine(*p.process);
            ASSERT_FALSE(line.isEmpty()) << p.process->readAllStandardError().toStdString();
            if (line.startsWith("done")) {
                p.done = line;
                continue;
            }
            ASSERT_TRUE(line.startsWith("pause")) << line.toStdString();
            ++p.pieces;
            p.process->write("\n");
        }
    }
    qint64 zeroed = 0;
    int emptying = 0;
    for (Peer &p : peers) {
        ASSERT_TRUE(p.process->waitForFinished(20000));
        const QList<QByteArray> words = p.done.split(' ');
        ASSERT_EQ(words.size(), 4) << p.done.toStdString();
        EXPECT_EQ(words[1], "1") << p.process->readAllStandardError().toStdString();
        EXPECT_GT(p.pieces, 2) << "both took part";
        zeroed += words[2].toLongLong();
        emptying += words[3].toInt();
    }
    EXPECT_GE(zeroed, owed);
    EXPECT_LE(zeroed, owed + 10) << "pages taken up again after the other station had moved on";
    EXPECT_GT(emptying, 1);
    auto reopened = db::Database::open(path);
    ASSERT_TRUE(reopened.ok()) << reopened.error().toStdString();
    EXPECT_FALSE(zeroingOwed(reopened.value()));
    EXPECT_EQ(userVersion(reopened.value()), 0);
    EXPECT_EQ(reopened->scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), "ok");
    reopened = db::Database();
    EXPECT_FALSE(bytesOf(path).contains("marker-picture-"));
}

// The file's own user_version is back once the deletion's zeroing ends,
// whether it ended in one run, after a stop while the free pages were taken
// up or while the scratch table was emptied (finished as a start finishes
// it), or by a later deletion made while it was owed; also a value that
// equals the second mark, which the start keeps as the file's own.
TEST_F(DeleteAll, TheFilesOwnUserVersionIsBackWhenTheZeroingEnds)
{
    const auto emptyingPauses = [](db::Database &db, int n) {
        return [&db, n, seen = 0](int) mutable {
            return !(userVersion(db) == kZeroingEmptying && ++seen == n);
        };
    };
    enum class Then { Nothing, Finish, DeleteAgain };
    const struct
    {
        const char *name;
        qint64 own;
        int quitAtPause;     // 0: none
        int quitWhileEmptyingAtPause; // 0: none
        Then then;
    } cases[] = {
        {"in one run", 7, 0, 0, Then::Nothing},
        {"stopped while the free pages are taken up, then finished", 123456, 3, 0, Then::Finish},
        {"stopped while the scratch table is emptied, then finished", -2, 0, 2, Then::Finish},
        {"stopped, then another deletion", 7, 3, 0, Then::DeleteAgain},
        // A file's own value that equals the second mark (alone, never a
        // mark), in a file that owes nothing.
        {"the second mark's value, in one run", kZeroingEmptying, 0, 0, Then::Nothing},
        {"the second mark's value, stopped while the free pages are taken up, then finished", kZeroingEmptying, 3, 0,
         Then::Finish},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        db::Database db = withRecords(1500, 10000);
        ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA user_version = %1").arg(c.own)));
        PauseBetweenPieces pause = [](int) { return true; };
        if (c.quitAtPause > 0)
            pause = [n = c.quitAtPause, seen = 0](int) mutable { return ++seen < n; };
        if (c.quitWhileEmptyingAtPause > 0)
            pause = emptyingPauses(db, c.quitWhileEmptyingAtPause);
        const DeletionResult r = deleteAllAccessRecords(db, pause, zeroingPieces(10, 0));
        EXPECT_EQ(r.ok, c.then == Then::Nothing) << r.error.toStdString();
        if (c.then != Then::Nothing) {
            ASSERT_TRUE(zeroingOwed(db));
            EXPECT_EQ(userVersion(db), c.quitWhileEmptyingAtPause > 0 ? kZeroingEmptying : kZeroingOwed);
        }
        if (c.then == Then::Finish) {
            const DeletionResult rest = finishOwedZeroing(db, {}, zeroingPieces(10, 0));
            ASSERT_TRUE(rest.ok) << rest.error.toStdString();
            if (c.quitWhileEmptyingAtPause > 0) {
                EXPECT_EQ(rest.zeroedPages, 0) << "nothing is taken up again once the scratch table is being emptied";
            }
        }
        if (c.then == Then::DeleteAgain) {
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                               "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)")));
            const DeletionResult again = deleteAllAccessRecords(db, {}, zeroingPieces(2000, 0));
            ASSERT_TRUE(again.ok) << again.error.toStdString();
        }
        EXPECT_FALSE(zeroingOwed(db));
        EXPECT_FALSE(hasScratch(db));
        EXPECT_EQ(userVersion(db), c.own);
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), "ok");
        const QString path = db.path();
        db = db::Database();
        EXPECT_FALSE(bytesOf(path).contains("marker-picture-"));
    }
}

// The automatic backup as the clock ticks, with the services the records
// module gives it on a started station.
AutomaticBackupServices servicesOf(test::StationFolder::Station &s, int *requeried)
{
    AutomaticBackupServices services;
    services.db = &s.context.db;
    services.messages = &s.messages;
    services.backupFolder = s.context.folder().backupFolder();
    services.isServer = [&s] { return s.context.isServer(); };
    services.refreshAccessView = [requeried] { ++*requeried; };
    return services;
}

// On a SERVER the backup runs when it is due, once; a failure is reported
// once and not retried every second.
TEST_F(Backup, TheClockBacksUpOnceAndReportsAFailureOnce)
{
    db = db::Database();
    writeServerConfig();
    writeLanguageDatabase();
    ManualClock clock(now);
    auto s = station(clock);
    ASSERT_EQ(startLoggedIn(*s, true).outcome, StartupOutcome::Ready);
    int requeried = 0;
    AutomaticBackup backup(servicesOf(*s, &requeried));

    int finished = 0;
    QObject::connect(&backup, &AutomaticBackup::finished, [&finished] { ++finished; });

    backup.tick(clock.now());
    EXPECT_TRUE(backup.isRunning());
    // Ticks during the copy neither start another nor wait for it.
    clock.advanceSecs(1);
    backup.tick(clock.now());
    ASSERT_TRUE(test::waitUntil([&] { return finished == 1; }, 30000));
    EXPECT_FALSE(backup.isRunning());
    EXPECT_TRUE(backup.lastBackup().ok()) << backup.lastBackup().error.toStdString();
    EXPECT_EQ(requeried, 1);
    clock.advanceSecs(1);
    backup.tick(clock.now());
    test::pump(20);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(requeried, 1);
    EXPECT_EQ(QDir(folder().backupFolder()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(s->messages.shown().isEmpty());

    // Due again a month later, but the folder is gone and a file blocks it.
    QDir(folder().backupFolder()).removeRecursively();
    QFile blocker(folder().backupFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    clock.set(QDateTime(d(2025, 4, 17), QTime(9, 0)));
    for (int i = 0; i < 5; ++i) {
        backup.tick(clock.now());
        test::waitUntil([&] { return !backup.isRunning(); }, 30000);
        clock.advanceSecs(1);
    }
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(s->messages.shown().size(), 1);
    EXPECT_EQ(s->messages.texts().value(0),
              QStringLiteral("Otomatik yedekleme yapılamadı, geçiş kayıtları silinmedi.\r\n")
                  + QDir::toNativeSeparators(QDir(folder().backupFolder()).filePath(QStringLiteral("Yedek-01_04_2025 - 090000.db")))
                  + QStringLiteral("\r\nYedekleme klasörüne yazılamıyor!"));
    EXPECT_EQ(count(s->context.db), 2);
}

// A SERVER that runs day and night: the automatic backup runs at the first
// tick of the day it is due. Its deletion fails part way on 3 December (a
// record that cannot be deleted), so the date stays and it runs again at
// the first tick of 4 December, in the same month and at the same time of
// day, so under the same stamp. The first copy, the only place the records
// its deletion took still exist, stays; the second takes the next name of
// the series; every record is in the file or in one of the copies. The
// failure part way is told as "Yedekle" tells it: the copy was made, and
// how many records went.
TEST_F(Backup, TwoAutomaticBackupsOfOneStampKeepBothCopiesAndEveryRecord)
{
    const QDateTime third(d(2026, 12, 3), QTime(0, 0, 0));
    constexpr int kOld = 1500;
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM AccessDatas")));
    ASSERT_TRUE(db.beginTransaction());
    for (int i = 0; i < kOld; ++i)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                           "VALUES (1, 1, :i, :t, 1)"),
                            {{QStringLiteral(":i"), i},
                             {QStringLiteral(":t"), QStringLiteral("2026-11-%1 10:00:00").arg(1 + i % 28, 2, 10, QChar(u'0'))}}));
    ASSERT_TRUE(db.commit());
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = '2026-11-01', [BackupPeriode] = 1, "
                                       "[BackupDay] = 15")));
    // The first piece takes the fewest records, a hundred; the second at
    // least as many, so it meets the stuck one.
    constexpr int kFirstPiece = 100;
    const qint64 stuck = db.scalar(QStringLiteral("SELECT [Kayit No] FROM AccessDatas ORDER BY [Kayit No] LIMIT 1 OFFSET 150"))
                             ->toLongLong();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER stuck BEFORE DELETE ON AccessDatas WHEN old.[Kayit No] = %1 "
                                       "BEGIN SELECT RAISE(ABORT, 'stuck'); END")
                            .arg(stuck)));
    QStringList every = rowsOf(db);

    ManualClock clock(third);
    ScriptedMessages messages;
    AutomaticBackupServices services;
    services.db = &db;
    services.messages = &messages;
    services.backupFolder = folder().backupFolder();
    services.isServer = [] { return true; };
    AutomaticBackup backup(std::move(services));
    const auto runTick = [&] {
        backup.tick(clock.now());
        ASSERT_TRUE(backup.isRunning());
        ASSERT_TRUE(test::waitUntil([&] { return !backup.isRunning(); }, 60000));
    };

    runTick();
    EXPECT_EQ(backup.lastBackup().status, BackupResult::Status::DeleteFailed);
    const qint64 went = backup.lastBackup().deletedRecords;
    EXPECT_EQ(went, kFirstPiece) << "one piece went whole, the next not at all";
    const QString first = QDir(folder().backupFolder()).filePath(QStringLiteral("Yedek-01_12_2026 - 000000.db"));
    EXPECT_EQ(backup.lastBackup().file, first);
    ASSERT_EQ(messages.texts().size(), 1);
    // The reason in the operator's language; SQLite's text goes to the log.
    EXPECT_EQ(messages.texts().value(0),
              QStringLiteral("Yedekleme dosyası oluşturuldu, ancak eski kayıtlar silinemedi:\r\n") + QDir::toNativeSeparators(first)
                  + QStringLiteral("\r\nVeritabanı hatası oluştu!\r\nSilinen kayıt sayısı: 100"));
    EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2026, 11, 1));

    ASSERT_TRUE(db.exec(QStringLiteral("DROP TRIGGER stuck")));
    // Today's first records of the 3rd, which the next day's backup takes.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                       "VALUES (2, 1, 9, '2026-12-03 08:00:00', 1)")));
    every += rowsOf(db, QStringLiteral("[Panel ID] = 2"));
    clock.set(third.addDays(1));
    messages.clear();
    runTick();
    ASSERT_TRUE(backup.lastBackup().ok()) << backup.lastBackup().error.toStdString();
    EXPECT_EQ(backup.lastBackup().file,
              QDir(folder().backupFolder()).filePath(QStringLiteral("Yedek-01_12_2026 - 000000 (2).db")));
    EXPECT_EQ(backup.lastBackup().deletedRecords, kOld - went + 1);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(count(db), 0);
    EXPECT_EQ(readBackupSchedule(db)->lastBackupDate, d(2026, 12, 4));

    QStringList kept = rowsOf(db);
    for (const QString &name : QDir(folder().backupFolder()).entryList({QStringLiteral("*.db")}, QDir::Files)) {
        auto copy = db::Database::openReadOnly(QDir(folder().backupFolder()).filePath(name), {QStringLiteral("AccessDatas")});
        ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
        kept += rowsOf(copy.value());
    }
    kept.removeDuplicates();
    kept.sort();
    every.sort();
    EXPECT_EQ(kept, every);
    EXPECT_EQ(QDir(folder().backupFolder()).entryList(QDir::Files).size(), 2);
}

// A panel operation that holds the command channel holds the backup back
// until it has ended.
TEST_F(Backup, TheClockBacksUpOnlyWhenNoPanelOperationRuns)
{
    ManualClock clock(now);
    int requeried = 0;
    bool panelOperation = true;
    AutomaticBackupServices services;
    services.db = &db;
    services.backupFolder = folder().backupFolder();
    services.isServer = [] { return true; };
    services.panelOperationRuns = [&panelOperation] { return panelOperation; };
    QStringList busy;
    services.setBusy = [&busy](bool on) { busy << (on ? QStringLiteral("on") : QStringLiteral("off")); };
    services.refreshAccessView = [&requeried] { ++requeried; };
    AutomaticBackup backup(std::move(services));

    backup.tick(clock.now());
    EXPECT_FALSE(backup.isRunning());
    panelOperation = false;
    backup.tick(clock.now());
    EXPECT_TRUE(backup.isRunning());
    ASSERT_TRUE(test::waitUntil([&] { return !backup.isRunning(); }, 30000));
    EXPECT_TRUE(backup.lastBackup().ok()) << backup.lastBackup().error.toStdString();
    EXPECT_EQ(busy, (QStringList{QStringLiteral("on"), QStringLiteral("off")}));
    EXPECT_EQ(count(db), 2);
}

TEST_F(Backup, ATickWhileAnotherStationHoldsTheFileLeavesTheScheduleToALaterTick)
{
    AutomaticBackupServices services;
    services.db = &db;
    services.backupFolder = folder().backupFolder();
    services.isServer = [] { return true; };
    AutomaticBackup backup(std::move(services));
    {
        test::FileHeldByPeer peer(db.path(), QStringLiteral("UPDATE ProgInit SET [BackupDay] = 20"));
        ASSERT_TRUE(peer.held());
        QElapsedTimer standing;
        standing.start();
        backup.tick(now);
        // The file's busy time is 10 s; the tick must not stand in it.
        EXPECT_LT(standing.elapsed(), 5000);
        EXPECT_FALSE(backup.isRunning());
        ASSERT_TRUE(peer.release());
    }
    backup.tick(now);
    EXPECT_TRUE(backup.isRunning());
    ASSERT_TRUE(test::waitUntil([&] { return !backup.isRunning(); }, 30000));
    EXPECT_TRUE(backup.lastBackup().ok()) << backup.lastBackup().error.toStdString();
}

TEST_F(Backup, ClientNeverBacksUp)
{
    db = db::Database();
    writeConfig([this](ConfigRecord &c) {
        c.Configured = 255;
        c.StationMode = 0;
        c.RemoteDbPath = folder().mainDatabase();
    });
    writeLanguageDatabase();
    ManualClock clock(now);
    auto s = station(clock);
    ASSERT_EQ(startLoggedIn(*s, true).outcome, StartupOutcome::Ready);
    int requeried = 0;
    AutomaticBackup backup(servicesOf(*s, &requeried));
    backup.removeLeftovers();
    for (int i = 0; i < 5; ++i) {
        backup.tick(clock.now());
        EXPECT_FALSE(backup.isRunning());
        clock.advanceSecs(1);
    }
    EXPECT_FALSE(QFileInfo::exists(folder().backupFolder()));
    EXPECT_EQ(count(s->context.db), 4);
}

} // namespace
