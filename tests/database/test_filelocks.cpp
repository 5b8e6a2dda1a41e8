// The station's main database shared with other processes: whatever else
// the program opens on the file while its main connection lives (a report
// window, another connection, the backup copy), it keeps holding its lock on
// the file. A process that loses it sees another station's closing connection
// take the file for its last one: SQLite then checkpoints and deletes the
// write-ahead log under the program, and every later row goes into a deleted
// file no other station can read.

#include "database/database.h"
#include "database/schema.h"
#include "dbpeerprocess.h"
#include "records/backup.h"
#include "reports/reportdata.h"
#include "schemafixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

// Readable QString output in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;

namespace {

// Runs the peer program: another process that opens and closes the file.
using test::PeerAnswer;
PeerAnswer peer(const QStringList &arguments)
{
    return test::runDbPeer(arguments);
}

// The inode of path, 0 when there is no such file.
ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class Station
{
public:
    explicit Station(const QString &folder)
        : folder(folder), mainPath(QDir(folder).filePath(QString::fromLatin1(schema::kMainDatabaseFileName)))
    {
        QDir().mkpath(folder);
        db::OpenOptions server;
        server.connectionName = QStringLiteral("station-main");
        main.emplace(test::copySchemaDatabase(mainPath, server));
    }

    // One access record through the main connection; how many the file holds.
    int addRecord()
    {
        EXPECT_TRUE(main->exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [Kart ID], [Tarih]) "
                                              "VALUES (1, 1, :card, '2024-01-01 08:00:00')"),
                               {{QStringLiteral(":card"), 1000 + ++records}})
                        .ok());
        return records;
    }

    QString wal() const { return mainPath + QStringLiteral("-wal"); }

    QString folder;
    QString mainPath;
    std::optional<db::Database> main;
    int records = 0;
};

// Another way the program opens the main file while its main connection
// lives; what it returns holds that opening until released.
struct Opening
{
    const char *name;
    std::function<std::shared_ptr<void>(Station &)> open;
};

const Opening kOpenings[] = {
    {"a report window",
     [](Station &s) -> std::shared_ptr<void> {
         auto env = std::make_shared<ReportDataEnvironment>(s.mainPath, QStringLiteral("station-report"));
         const db::Status st = env->pointAtMainDatabase();
         EXPECT_TRUE(st.ok()) << st.error().toStdString();
         return env;
     }},
    {"a second connection that writes",
     [](Station &s) -> std::shared_ptr<void> {
         db::OpenOptions options;
         options.connectionName = QStringLiteral("station-second");
         auto opened = db::Database::open(s.mainPath, options);
         EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
         return opened ? std::make_shared<db::Database>(std::move(opened.value())) : nullptr;
     }},
    {"a read-only connection",
     [](Station &s) -> std::shared_ptr<void> {
         auto opened = db::Database::openReadOnly(s.mainPath, {QStringLiteral("AccessDatas")});
         EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
         return opened ? std::make_shared<db::Database>(std::move(opened.value())) : nullptr;
     }},
    {"the backup copy",
     [](Station &s) -> std::shared_ptr<void> {
         const records::BackupCopy copy = records::copyForBackup(
             s.mainPath, QDir(s.folder).filePath(QStringLiteral("Yedek")), QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
         EXPECT_TRUE(copy.ok) << copy.error.toStdString();
         return nullptr;
     }},
};

// What another station sees of the program's file after one more of its
// processes opened and closed the file.
void expectTheFileStaysShared(Station &s, ino_t wal)
{
    const PeerAnswer holder = peer({QStringLiteral("holder"), s.mainPath});
    ASSERT_TRUE(holder.ok) << holder.err.toStdString();
    EXPECT_EQ(holder.out, QString::number(QCoreApplication::applicationPid()))
        << "the program no longer holds its lock on its own database";

    const PeerAnswer visit =
        peer({QStringLiteral("query"), s.mainPath, QStringLiteral("SELECT count(*) FROM sqlite_master")});
    ASSERT_TRUE(visit.ok) << visit.err.toStdString();
    EXPECT_EQ(inodeOf(s.wal()), wal) << "the write-ahead log was taken from under the program";

    const int records = s.addRecord();
    const PeerAnswer seen =
        peer({QStringLiteral("query"), s.mainPath, QStringLiteral("SELECT count(*) FROM AccessDatas")});
    ASSERT_TRUE(seen.ok) << seen.err.toStdString();
    EXPECT_EQ(seen.out, QString::number(records)) << "rows the program wrote are lost to other stations";
}

TEST(DatabaseFileLocks, AnotherOpeningOfTheMainFileLeavesTheProgramItsLockAndItsLog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Opening &opening : kOpenings) {
        SCOPED_TRACE(opening.name);
        Station station(dir.filePath(QString::fromLatin1(opening.name)));
        ASSERT_TRUE(station.main->isOpen());
        ASSERT_EQ(station.main->journalMode(), QStringLiteral("wal"));
        station.addRecord();
        const ino_t wal = inodeOf(station.wal());
        ASSERT_NE(wal, ino_t(0));

        std::shared_ptr<void> held = opening.open(station);
        {
            SCOPED_TRACE("while it is open");
            expectTheFileStaysShared(station, wal);
        }
        held.reset();
        {
            SCOPED_TRACE("after it closed");
            expectTheFileStaysShared(station, wal);
        }
    }
}

} // namespace
