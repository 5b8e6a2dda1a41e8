// The station's main database shared with other processes: whatever else
// the program opens on the file while its main connection reads or writes
// (a report window, another connection, the backup copy), it keeps holding
// its lock on the file. A process that loses it sees another station take
// the journal of its write for a crashed writer's and roll it back, or
// commit under its read; either way rows are lost or the file is damaged.

#include "database/database.h"
#include "database/fileread.h"
#include "database/schema.h"
#include "records/backup.h"
#include "reports/reportdata.h"
#include "sharedstation.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

// Readable QString output in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;

namespace {

using test::SharedStation;

// Another way the program opens the main file while its main connection
// lives; what it returns holds that opening until released.
struct Opening
{
    const char *name;
    std::function<std::shared_ptr<void>(SharedStation &)> open;
};

const Opening kOpenings[] = {
    {"a report window",
     [](SharedStation &s) -> std::shared_ptr<void> {
         auto env = std::make_shared<ReportDataEnvironment>(s.mainPath, QStringLiteral("station-report"));
         const db::Status st = env->pointAtMainDatabase();
         EXPECT_TRUE(st.ok()) << st.error().toStdString();
         return env;
     }},
    {"a second connection that writes",
     [](SharedStation &s) -> std::shared_ptr<void> {
         db::OpenOptions options;
         options.journal = db::JournalMode::Rollback;
         options.connectionName = QStringLiteral("station-second");
         auto opened = db::Database::open(s.mainPath, options);
         EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
         return opened ? std::make_shared<db::Database>(std::move(opened.value())) : nullptr;
     }},
    {"a read-only connection",
     [](SharedStation &s) -> std::shared_ptr<void> {
         auto opened = db::Database::openReadOnly(s.mainPath, {QStringLiteral("AccessDatas")});
         EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
         return opened ? std::make_shared<db::Database>(std::move(opened.value())) : nullptr;
     }},
    {"the read of the whole file ahead of emptying a table",
     [](SharedStation &s) -> std::shared_ptr<void> {
         db::ConnectionFileRead read(*s.main);
         EXPECT_TRUE(read.usable());
         while (!read.finished()) {
             const db::Status step = read.readNext(4096);
             EXPECT_TRUE(step.ok()) << step.error().toStdString();
             if (!step)
                 break;
         }
         EXPECT_EQ(read.done(), QFileInfo(s.mainPath).size());
         return nullptr;
     }},
    {"the backup copy",
     [](SharedStation &s) -> std::shared_ptr<void> {
         const records::BackupCopy copy = records::copyForBackup(
             s.mainPath, QDir(s.folder).filePath(QStringLiteral("Yedek")), QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
         EXPECT_TRUE(copy.ok) << copy.error.toStdString();
         return nullptr;
     }},
};

TEST(DatabaseFileLocks, AnotherOpeningOfTheMainFileLeavesTheProgramItsLockAndItsJournal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Opening &opening : kOpenings) {
        for (const SharedStation::Hold hold : {SharedStation::Hold::Read, SharedStation::Hold::Write}) {
            SCOPED_TRACE(opening.name);
            SCOPED_TRACE(test::holdName(hold));
            SharedStation station(
                dir.filePath(QStringLiteral("%1 %2").arg(QString::fromLatin1(opening.name)).arg(int(hold))));
            ASSERT_TRUE(station.main->isOpen());
            station.addRecord();
            station.begin(hold);

            std::shared_ptr<void> held = opening.open(station);
            {
                SCOPED_TRACE("while it is open");
                station.expectLockKept();
            }
            held.reset();
            {
                SCOPED_TRACE("after it closed");
                station.expectLockKept();
            }
            station.endAndExpectRowsShared();
        }
    }
}

// The backup's copy is written through a connection of its own: while it
// is open, the copy is one of the files the program holds, and nothing the
// operator names may be written over it or read from it.
TEST(DatabaseFileLocks, TheBackupCopyIsKnownAsAnOpenDatabaseWhileItIsWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SharedStation station(dir.filePath(QStringLiteral("station")));
    ASSERT_TRUE(station.main->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [Kart ID], Tarih) "
        "SELECT 1, 1, i, '2024-01-01 08:00:00' FROM n")));
    const QString yedek = QDir(station.folder).filePath(QStringLiteral("Yedek"));
    const QDateTime now(QDate(2024, 3, 1), QTime(12, 0));
    // The copy's scratch file, under a name of its own run.
    const auto part = [&yedek] {
        const QStringList parts = QDir(yedek).entryList({QStringLiteral("*.part")}, QDir::Files);
        return parts.isEmpty() ? QString() : QDir(yedek).filePath(parts.first());
    };

    records::CopyPace slow;
    slow.pagesPerStep = 1;
    slow.pauseMs = 2;
    std::atomic<bool> done{false};
    records::BackupCopy copy;
    std::thread copying([&] {
        copy = records::copyForBackup(station.mainPath, yedek, now, nullptr, slow);
        done = true;
    });
    int seen = 0, known = 0;
    while (!done) {
        if (const QString scratch = part(); !scratch.isEmpty()) {
            ++seen;
            known += db::isFileOfOpenDatabase(scratch) ? 1 : 0;
        }
        QThread::msleep(1);
    }
    copying.join();
    ASSERT_TRUE(copy.ok) << copy.error.toStdString();
    ASSERT_GT(seen, 10) << "the copy was too quick to be watched";
    EXPECT_GT(known, seen / 2);
    EXPECT_EQ(part(), QString());
    EXPECT_FALSE(db::isFileOfOpenDatabase(copy.file));
}

} // namespace
