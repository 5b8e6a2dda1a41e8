#include "database/database.h"
#include "unwritablefolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QSqlError>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

// Readable QString output in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt::db;

namespace {

class DatabaseTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // A small database with one table, made through the layer.
    QString makeDb(const QString &name = QStringLiteral("main.db"))
    {
        auto db = Database::create(path(name), {QStringLiteral("CREATE TABLE [Access Datas] ([Kayit No] INTEGER "
                                                               "PRIMARY KEY, [Tarih] TEXT, [Aktif] INTEGER)"),
                                                QStringLiteral("INSERT INTO [Access Datas] ([Tarih], [Aktif]) "
                                                               "VALUES ('2024-01-02 03:04:05', -1)")});
        EXPECT_TRUE(db.ok()) << db.error().toStdString();
        return path(name);
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
};

// Behaviour that must hold in either journal mode is checked in both.
const struct
{
    const char *name;
    JournalMode journal;
} kBothJournals[] = {{"WAL", JournalMode::Wal}, {"rollback journal", JournalMode::Rollback}};

} // namespace

TEST_F(DatabaseTest, OpenRefusesWhatIsNoDatabaseAndCreatesNothing)
{
    // SQLite would take the empty file for a new database, and the first
    // write (the journal mode) would make one of it.
    const QList<QPair<QString, QByteArray>> files{
        {QStringLiteral("empty.db"), {}},
        {QStringLiteral("short.db"), "VT"},
        {QStringLiteral("text.db"), "Veltrano VT-480 settings\n" + QByteArray(2000, 'x')},
        // Right header, garbage after it: only a real query finds out.
        {QStringLiteral("garbage.db"), QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x7f')},
    };
    for (const auto &[name, bytes] : files)
        writeFile(name, bytes);
    const std::pair<const char *, std::function<Result<Database>(const QString &)>> openers[] = {
        {"read-write", [](const QString &p) { return Database::open(p); }},
        {"read-only", [](const QString &p) { return Database::openReadOnly(p, {}); }},
        {"backup copy", [](const QString &p) { return Database::openBackupCopy(p, {}); }},
    };
    for (const auto &[opener, open] : openers) {
        SCOPED_TRACE(opener);
        for (const auto &[name, bytes] : files) {
            SCOPED_TRACE(name.toStdString());
            auto db = open(path(name));
            EXPECT_FALSE(db.ok());
            EXPECT_EQ(db.error(), QStringLiteral("Not a database file: ") + path(name));
            QFile f(path(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), bytes) << "a file that is no database is never written";
        }
        EXPECT_FALSE(open(path(QStringLiteral("missing.db"))).ok());
        EXPECT_FALSE(open(dir.path()).ok()) << "a folder is no database";
        QStringList names;
        for (const auto &file : files)
            names << file.first;
        names.sort();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names)
            << "no database, journal or log is made beside them";
    }
}

TEST_F(DatabaseTest, CreateRefusesAnExistingFileAndLeavesNothingWhenTheScriptFails)
{
    const QString existing = makeDb();
    const QByteArray before = [&] { QFile f(existing); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_FALSE(Database::create(existing, {QStringLiteral("CREATE TABLE x (a)")}).ok());
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    auto bad = Database::create(path(QStringLiteral("bad.db")),
                                {QStringLiteral("CREATE TABLE x (a)"), QStringLiteral("INSERT INTO nowhere VALUES (1)")});
    EXPECT_FALSE(bad.ok());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("main.db")})
        << "no half-made file may stay behind";
}

// The main file runs with the rollback journal on every station; a file
// left in WAL mode (by a file one process kept to itself, or an older
// program) is taken out of it by the first connection that has it alone.
TEST_F(DatabaseTest, TheRollbackJournalIsTheDefaultAndTakesAFileOutOfWal)
{
    const QString file = makeDb();
    const auto modeOnDisk = [&file] {
        // A read-only connection changes nothing: it tells what the file says.
        auto reader = Database::openReadOnly(file, {});
        return reader ? reader->journalMode() : reader.error();
    };
    {
        auto db = Database::open(file);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        EXPECT_EQ(db->journalMode(), QStringLiteral("delete"));
    }
    {
        OpenOptions wal;
        wal.journal = JournalMode::Wal;
        auto db = Database::open(file, wal);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        EXPECT_EQ(db->journalMode(), QStringLiteral("wal"));
    }
    ASSERT_EQ(modeOnDisk(), QStringLiteral("wal")) << "the mode stays with the file";
    OpenOptions alone;
    alone.busyTimeoutMs = 250;
    {
        auto db = Database::open(file, alone);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        EXPECT_EQ(db->journalMode(), QStringLiteral("delete"));
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM [Access Datas]")).value(), 1);
    }
    EXPECT_EQ(modeOnDisk(), QStringLiteral("delete"));
}

// While another connection holds the file in WAL mode SQLite refuses the
// switch at once; the open tries again through its busy time and then
// fails as StuckInWal, leaving the holder and its file as they were.
TEST_F(DatabaseTest, AFileHeldInWalIsRefusedOnlyAfterTheBusyTime)
{
    const QString file = makeDb();
    OpenOptions wal;
    wal.journal = JournalMode::Wal;
    auto holder = Database::open(file, wal);
    ASSERT_TRUE(holder.ok()) << holder.error().toStdString();
    ASSERT_EQ(holder->journalMode(), QStringLiteral("wal"));
    // Its first read in WAL mode makes it a holder of the file's log.
    ASSERT_EQ(holder->scalar(QStringLiteral("SELECT count(*) FROM [Access Datas]")).value(), 1);

    for (const int busyMs : {0, 400}) {
        SCOPED_TRACE(busyMs);
        OpenOptions station;
        station.busyTimeoutMs = busyMs;
        QElapsedTimer t;
        t.start();
        auto refused = Database::open(file, station);
        const qint64 waited = t.elapsed();
        ASSERT_FALSE(refused.ok()) << "a file in WAL mode must not be run by a station";
        EXPECT_EQ(refused.kind(), ErrorKind::StuckInWal) << refused.error().toStdString();
        EXPECT_TRUE(refused.error().contains(file)) << refused.error().toStdString();
        EXPECT_GE(waited, busyMs) << "tried again through the busy time";
    }
    EXPECT_EQ(holder->journalMode(), QStringLiteral("wal"));
    EXPECT_TRUE(holder->exec(QStringLiteral("UPDATE [Access Datas] SET [Aktif] = 0")));
}

TEST_F(DatabaseTest, ABackupIsReadOnItsOwnConnectionWhileTheMainOneStaysOpen)
{
    const QString mainFile = makeDb();
    const QString backupFile = makeDb(QStringLiteral("backup.db"));

    OpenOptions mainOptions;
    mainOptions.connectionName = QStringLiteral("main");
    auto main = Database::open(mainFile, mainOptions);
    ASSERT_TRUE(main.ok());

    auto backup = Database::openReadOnly(backupFile, {QStringLiteral("Access Datas")}, QStringLiteral("backup"));
    ASSERT_TRUE(backup.ok()) << backup.error().toStdString();
    EXPECT_TRUE(backup->isReadOnly());
    EXPECT_FALSE(backup->exec(QStringLiteral("DELETE FROM [Access Datas]")).ok());
    EXPECT_TRUE(main->exec(QStringLiteral("DELETE FROM [Access Datas]")).ok());
    EXPECT_EQ(backup->scalar(QStringLiteral("SELECT count(*) FROM [Access Datas]"))->toInt(), 1);
    EXPECT_EQ(main->scalar(QStringLiteral("SELECT count(*) FROM [Access Datas]"))->toInt(), 0);

    EXPECT_FALSE(Database::openReadOnly(backupFile, {QStringLiteral("Visitors")}).ok())
        << "a backup without the report's tables is refused";
    OpenOptions again;
    again.connectionName = QStringLiteral("main");
    EXPECT_FALSE(Database::open(backupFile, again).ok()) << "a connection name in use is refused";
}

TEST_F(DatabaseTest, TheFilesOfADatabaseAreToldByDeviceAndInodeOrByTheirNameBesideIt)
{
    const QString mainFile = makeDb();
    // The journal files as plain files: only their folder entries are asked.
    for (const char *companion : {"-journal", "-wal", "-shm"})
        writeFile(QStringLiteral("main.db") + QLatin1String(companion), "x");
    const QString idle = makeDb(QStringLiteral("idle.db"));   // no journal file beside it now
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    const auto link = [&](const QString &target, const char *name, bool hard) {
        const QByteArray from = QFile::encodeName(path(QStringLiteral("elsewhere/") + QLatin1String(name)));
        const QByteArray to = QFile::encodeName(target);
        EXPECT_EQ(hard ? ::link(to.constData(), from.constData()) : ::symlink(to.constData(), from.constData()), 0);
        return QString::fromLocal8Bit(from);
    };
    const QString sameName = path(QStringLiteral("elsewhere/main.db"));
    ASSERT_TRUE(QFile::copy(mainFile, sameName));
    writeFile(QStringLiteral("elsewhere/main.db-journal"), "x");
    writeFile(QStringLiteral("main.db.bak"), "x");

    struct Case
    {
        const char *what;
        QString path;
        QString database;
        bool ofIt;
    };
    const QList<Case> cases = {
        {"the file", mainFile, mainFile, true},
        {"its rollback journal", mainFile + QStringLiteral("-journal"), mainFile, true},
        {"its log", mainFile + QStringLiteral("-wal"), mainFile, true},
        {"its log's index", mainFile + QStringLiteral("-shm"), mainFile, true},
        {"the path written another way", dir.path() + QStringLiteral("/elsewhere/../main.db"), mainFile, true},
        {"a hard link under another name", link(mainFile, "photo.jpg", true), mainFile, true},
        {"a link to its log", link(mainFile + QStringLiteral("-wal"), "log.jpg", false), mainFile, true},
        {"a journal's name that is free now", idle + QStringLiteral("-journal"), idle, true},
        {"a log's name that is free now", idle + QStringLiteral("-wal"), idle, true},
        {"a link to a journal's name that is free now", link(idle + QStringLiteral("-journal"), "dangling.jpg", false),
         idle, true},
        {"a copy of the file under its name in another folder", sameName, mainFile, false},
        {"a journal's name in another folder", sameName + QStringLiteral("-journal"), mainFile, false},
        {"another file beside it", path(QStringLiteral("main.db.bak")), mainFile, false},
        {"another database", idle, mainFile, false},
        {"a missing file", path(QStringLiteral("missing.jpg")), mainFile, false},
        {"no path", QString(), mainFile, false},
        {"no database", mainFile, QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isFileOfDatabase(c.path, c.database), c.ofIt) << c.what;
}

// Whoever reads a file by a name it was given, with no database at hand,
// asks about every file this process has a connection on, for as long as
// one of its connections is open: a read-only one and a moved one count.
TEST_F(DatabaseTest, TheFilesOfEveryOpenConnectionAreKnownWhileOneIsOpen)
{
    const QString first = makeDb();
    const QString second = makeDb(QStringLiteral("second.db"));
    const QString journal = first + QStringLiteral("-journal");
    EXPECT_FALSE(isFileOfOpenDatabase(first));
    {
        auto writer = Database::open(first);
        ASSERT_TRUE(writer.ok()) << writer.error().toStdString();
        std::optional<Database> moved(std::move(writer.value()));
        auto reader = Database::openReadOnly(second, {});
        ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
        EXPECT_TRUE(isFileOfOpenDatabase(first));
        EXPECT_TRUE(isFileOfOpenDatabase(journal));
        EXPECT_TRUE(isFileOfOpenDatabase(second));
        EXPECT_FALSE(isFileOfOpenDatabase(path(QStringLiteral("other.jpg"))));
        {
            auto again = Database::open(first);
            ASSERT_TRUE(again.ok());
        }
        EXPECT_TRUE(isFileOfOpenDatabase(first)) << "closing one connection forgot the file of another";
        moved.reset();
        EXPECT_FALSE(isFileOfOpenDatabase(first));
        EXPECT_TRUE(isFileOfOpenDatabase(second));
    }
    EXPECT_FALSE(isFileOfOpenDatabase(second));
    // A file that could not be opened is not taken for an open one.
    writeFile(QStringLiteral("broken.db"), "not a database at all, but long enough to be read as one");
    EXPECT_FALSE(Database::open(path(QStringLiteral("broken.db"))).ok());
    EXPECT_FALSE(isFileOfOpenDatabase(path(QStringLiteral("broken.db"))));
}

// A file is known for as long as any connection of the process holds it,
// whatever made the connection: this layer, Qt's driver as the language
// database and a report's chosen backup are opened, SQLite's own interface
// as a backup's copy is written. Whether one of them may write it is known
// too (a read-only open, or a read-write open of a file that only allows
// reading, may not).
TEST_F(DatabaseTest, EveryConnectionOfTheProcessIsKnownWhoeverOpensIt)
{
    const QString file = makeDb();
    const QString unwritable = makeDb(QStringLiteral("unwritable.db"));
    ASSERT_TRUE(QFile::setPermissions(unwritable, QFile::ReadOwner));
    const bool rootWritesAnyway = ::access(QFile::encodeName(unwritable).constData(), W_OK) == 0;

    const auto qtConnection = [](const QString &name, const QString &path, const QString &options) {
        return [name, path, options] {
            QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            conn.setDatabaseName(path);
            conn.setConnectOptions(options);
            EXPECT_TRUE(conn.open()) << conn.lastError().text().toStdString();
            return std::function<void()>([name] {
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
            });
        };
    };
    const auto sqliteConnection = [](const QString &path, int flags) {
        return [path, flags] {
            sqlite3 *handle = nullptr;
            EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr), SQLITE_OK);
            return std::function<void()>([handle] { sqlite3_close_v2(handle); });
        };
    };
    const struct
    {
        const char *what;
        QString path;
        std::function<std::function<void()>()> open;   // gives the close
        bool writes;
    } cases[] = {
        {"Qt's driver, read-only", file,
         qtConnection(QStringLiteral("qt-ro"), file, QStringLiteral("QSQLITE_OPEN_READONLY")), false},
        {"Qt's driver, an unchanging file by its URI", file,
         qtConnection(QStringLiteral("qt-uri"), QUrl::fromLocalFile(file).toString() + QStringLiteral("?mode=ro&immutable=1"),
                      QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI")),
         false},
        {"Qt's driver, reading and writing", file, qtConnection(QStringLiteral("qt-rw"), file, {}), true},
        {"SQLite's own interface, a new file", path(QStringLiteral("copy.db.part")),
         sqliteConnection(path(QStringLiteral("copy.db.part")), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), true},
        {"SQLite's own interface, a file that only allows reading", unwritable,
         sqliteConnection(unwritable, SQLITE_OPEN_READWRITE), rootWritesAnyway},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(isFileOfOpenDatabase(c.path));
        const std::function<void()> close = c.open();
        EXPECT_TRUE(isFileOfOpenDatabase(c.path));
        EXPECT_TRUE(isFileOfOpenDatabase(c.path + QStringLiteral("-journal")));
        EXPECT_EQ(isFileWrittenHere(c.path), c.writes);
        close();
        EXPECT_FALSE(isFileOfOpenDatabase(c.path));
        EXPECT_FALSE(isFileWrittenHere(c.path));
    }

    // Through this layer: a connection that writes and one that reads.
    {
        auto reader = Database::openReadOnly(file, {});
        ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
        EXPECT_TRUE(isFileOfOpenDatabase(file));
        EXPECT_FALSE(isFileWrittenHere(file));
        auto writer = Database::open(file);
        ASSERT_TRUE(writer.ok()) << writer.error().toStdString();
        EXPECT_TRUE(isFileWrittenHere(file));
        writer = Result<Database>::failure(QStringLiteral("closed"));
        EXPECT_FALSE(isFileWrittenHere(file));
        EXPECT_TRUE(isFileOfOpenDatabase(file));
    }
    EXPECT_FALSE(isFileOfOpenDatabase(file));

    // A database in memory has no file to hold.
    sqlite3 *memory = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &memory), SQLITE_OK);
    EXPECT_FALSE(isFileOfOpenDatabase(QStringLiteral(":memory:")));
    sqlite3_close(memory);
}

// The main database picked as a backup is being written while a report reads
// it: read as an unchanging copy it would show neither the rows its log
// holds nor those committed while the reader is open.
TEST_F(DatabaseTest, TheLiveDatabasePickedAsABackupIsReadLive)
{
    const std::pair<const char *, JournalMode> modes[] = {{"rollback journal", JournalMode::Rollback},
                                                          {"a file still in WAL mode", JournalMode::Wal}};
    for (const auto &[what, mode] : modes) {
        SCOPED_TRACE(what);
        const QString file = makeDb(QString::fromLatin1(what).replace(u' ', u'_') + QStringLiteral(".db"));
        OpenOptions options;
        options.journal = mode;
        auto main = Database::open(file, options);
        ASSERT_TRUE(main.ok()) << main.error().toStdString();
        const auto addRow = [](Database &db) {
            EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO [Access Datas] ([Aktif]) VALUES (1)")).ok());
        };
        addRow(*main);
        if (mode == JournalMode::Wal) {
            auto copy = Database::openBackupCopy(file, {});
            ASSERT_TRUE(copy.ok());
            ASSERT_EQ(copy->scalar(QStringLiteral("SELECT count(*) FROM [Access Datas]"))->toInt(), 1)
                << "the new row is in the log only";
        }

        auto reader = Database::openBackupCopy(file, {QStringLiteral("Access Datas")}, file);
        ASSERT_TRUE(reader.ok()) << reader.error().toStdString();
        const auto count = [&reader] { return reader->scalar(QStringLiteral("SELECT count(*) FROM [Access Datas]"))->toInt(); };
        EXPECT_EQ(count(), 2);
        {
            auto another = Database::open(file, options);
            ASSERT_TRUE(another.ok()) << another.error().toStdString();
            addRow(*another);
        }
        EXPECT_EQ(count(), 3) << "a row another connection committed";
        EXPECT_TRUE(reader->isReadOnly());
        EXPECT_FALSE(reader->exec(QStringLiteral("DELETE FROM [Access Datas]")).ok());
    }
}

TEST_F(DatabaseTest, OnlyStatementsThroughExecAreCountedAndValuesAreBound)
{
    auto db = Database::open(makeDb());
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db->executedStatements(), 0u);

    const QString hostile = QStringLiteral("x'); DROP TABLE [Access Datas]; --");
    ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO [Access Datas] ([Tarih], [Aktif]) VALUES (:t, :a)"),
                         {{QStringLiteral(":t"), hostile}, {QStringLiteral(":a"), yesNoValue(false)}}).ok());
    EXPECT_FALSE(db->exec(QStringLiteral("INSERT INTO nowhere VALUES (1)")).ok());
    EXPECT_EQ(db->executedStatements(), 2u);

    EXPECT_TRUE(db->hasTable(QStringLiteral("access datas")));
    EXPECT_EQ(db->columnNames(QStringLiteral("Access Datas")),
              (QStringList{QStringLiteral("Kayit No"), QStringLiteral("Tarih"), QStringLiteral("Aktif")}));
    EXPECT_TRUE(db->columnNames(QStringLiteral("Nothing")).isEmpty());
    auto stored = db->scalar(QStringLiteral("SELECT [Tarih] FROM [Access Datas] WHERE [Aktif] = 0"));
    EXPECT_EQ(stored->toString(), hostile);
    EXPECT_EQ(db->executedStatements(), 2u) << "reads are not counted";
}

TEST_F(DatabaseTest, ATransactionNotCommittedLeavesNoTrace)
{
    auto db = Database::open(makeDb());
    ASSERT_TRUE(db.ok());
    {
        Transaction t(*db);
        ASSERT_TRUE(t.begun().ok());
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM [Access Datas]")).ok());
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM [Access Datas]"))->toInt(), 1);
    {
        Transaction t(*db);
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM [Access Datas]")).ok());
        ASSERT_TRUE(t.commit().ok());
    }
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM [Access Datas]"))->toInt(), 0);
}

// A helper that opens its own transaction joins its caller's: the caller's
// rollback takes the helper's rows back too, and a helper that rolls back
// sinks the caller's commit instead of leaving half of it on the file.
TEST_F(DatabaseTest, InnerTransactionsJoinTheOutermostOne)
{
    auto db = Database::open(makeDb());
    ASSERT_TRUE(db.ok());
    auto count = [&db] { return db->scalar(QStringLiteral("SELECT count(*) FROM [Access Datas]"))->toInt(); };
    auto helper = [&db](bool succeed) {
        Transaction inner(*db);
        EXPECT_TRUE(inner.begun().ok());
        EXPECT_TRUE(db->exec(QStringLiteral("INSERT INTO [Access Datas] ([Aktif]) VALUES (1)")).ok());
        return succeed ? inner.commit() : Status::failure(QStringLiteral("gave up"));
    };

    {
        Transaction outer(*db);
        ASSERT_TRUE(helper(true).ok());
        EXPECT_TRUE(db->inTransaction()) << "the helper's commit must not end the caller's transaction";
    } // the caller does not commit
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count(), 1);

    {
        Transaction outer(*db);
        ASSERT_TRUE(db->exec(QStringLiteral("DELETE FROM [Access Datas]")).ok());
        EXPECT_FALSE(helper(false).ok());
        const Status committed = outer.commit();
        EXPECT_FALSE(committed.ok());
    }
    EXPECT_EQ(count(), 1);

    {
        Transaction outer(*db);
        ASSERT_TRUE(helper(true).ok());
        ASSERT_TRUE(helper(true).ok());
        ASSERT_TRUE(outer.commit().ok());
    }
    EXPECT_EQ(count(), 3);
    EXPECT_FALSE(db->inTransaction());
}

// Each failure says what kind it is, so an editor can tell the operator
// whether the number is taken, the file is busy or cannot be written.
TEST_F(DatabaseTest, FailuresCarryTheirKind)
{
    const QString file = path(QStringLiteral("kinds.db"));
    {
        auto made = Database::create(file, {QStringLiteral("CREATE TABLE Users (ID INTEGER PRIMARY KEY, "
                                                           "[Kart ID] INTEGER UNIQUE, Adi TEXT NOT NULL)"),
                                            QStringLiteral("INSERT INTO Users VALUES (1, 100, 'Ali')")});
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
    }
    OpenOptions quick;
    quick.journal = JournalMode::Rollback;
    quick.busyTimeoutMs = 0;
    auto db = Database::open(file, quick);
    auto other = Database::open(file, quick);
    ASSERT_TRUE(db.ok() && other.ok());

    struct Case { const char *sql; ErrorKind kind; };
    const Case cases[] = {
        {"INSERT INTO Users VALUES (1, 200, 'Veli')", ErrorKind::DuplicateKey},  // primary key
        {"INSERT INTO Users VALUES (2, 100, 'Veli')", ErrorKind::DuplicateKey},  // unique column
        {"INSERT INTO Users VALUES (3, 300, NULL)", ErrorKind::Other},           // another constraint
        {"INSERT INTO Nowhere VALUES (1)", ErrorKind::Other},
    };
    for (const Case &c : cases) {
        const Status st = db->exec(QString::fromLatin1(c.sql));
        EXPECT_EQ(st.kind(), c.kind) << c.sql << ": " << st.error().toStdString();
        EXPECT_FALSE(st.ok());
    }
    EXPECT_EQ(db->exec(QStringLiteral("INSERT INTO Users VALUES (4, 400, 'Can')")).kind(), ErrorKind::None);

    // Another station holds the file: busy, not a broken statement.
    ASSERT_TRUE(other->beginTransaction().ok());
    ASSERT_TRUE(other->exec(QStringLiteral("UPDATE Users SET Adi = 'Ayşe' WHERE ID = 1")).ok());
    const Status busy = db->exec(QStringLiteral("UPDATE Users SET Adi = 'Veli' WHERE ID = 4"));
    EXPECT_EQ(busy.kind(), ErrorKind::BusyOrLocked) << busy.error().toStdString();
    other->rollback();

    // The file cannot grow (its page limit stands for a full disk): a full
    // disk, not a broken statement.
    const int pages = db->scalar(QStringLiteral("PRAGMA page_count"))->toInt();
    ASSERT_TRUE(db->exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)).ok());
    const Status full = db->exec(QStringLiteral("INSERT INTO Users VALUES (5, 500, zeroblob(100000))"));
    EXPECT_EQ(full.kind(), ErrorKind::DiskFull) << full.error().toStdString();

    auto readOnly = Database::openReadOnly(file, {QStringLiteral("Users")});
    ASSERT_TRUE(readOnly.ok());
    const Status refused = readOnly->exec(QStringLiteral("DELETE FROM Users"));
    EXPECT_EQ(refused.kind(), ErrorKind::ReadOnly) << refused.error().toStdString();
    const auto missing = readOnly->scalar(QStringLiteral("SELECT x FROM Nowhere"));
    EXPECT_EQ(missing.kind(), ErrorKind::Other);
}

// A file that takes writes in a folder that takes no new file (no write
// permission, a read-only mount): a write cannot make its journal, and says
// the folder is why, not a broken statement nor a read-only file. A read
// still reads, and the file is written again once the folder takes files.
TEST_F(DatabaseTest, AWriteWhoseFolderTakesNoNewFileSaysTheFolderIsWhy)
{
    const QString file = makeDb();
    OpenOptions rollback;
    rollback.journal = JournalMode::Rollback;
    auto db = Database::open(file, rollback);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    const struct
    {
        const char *name;
        int error;
    } cases[] = {{"no write permission", EACCES}, {"a read-only mount", EROFS}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            vt::test::UnwritableFolder folder(dir.path(), c.error);
            const Status refused = db->exec(QStringLiteral("UPDATE [Access Datas] SET [Aktif] = 0"));
            EXPECT_EQ(refused.kind(), ErrorKind::FolderUnwritable) << refused.error().toStdString();
            EXPECT_GE(folder.refused(), 1) << "the journal was not asked for";
            Transaction t(*db);
            ASSERT_TRUE(t.begun().ok()) << t.begun().error().toStdString();
            const Status inTransaction = db->exec(QStringLiteral("DELETE FROM [Access Datas]"));
            EXPECT_EQ(inTransaction.kind(), ErrorKind::FolderUnwritable) << inTransaction.error().toStdString();
            auto read = db->scalar(QStringLiteral("SELECT COUNT(*) FROM [Access Datas]"));
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            EXPECT_EQ(read->toInt(), 1);
        }
        EXPECT_FALSE(db->inTransaction());
        EXPECT_TRUE(db->exec(QStringLiteral("UPDATE [Access Datas] SET [Aktif] = -1")).ok());
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    }
}

// A write that must not stand still waits only briefly for another
// connection's lock while a limit lives; the file's own timeout is back
// after it, in either journal mode.
TEST_F(DatabaseTest, ABusyWaitLimitShortensTheWaitForALockWhileItLives)
{
    const QString file = makeDb();
    const QString write = QStringLiteral("UPDATE [Access Datas] SET [Aktif] = 0");
    for (const auto &m : kBothJournals) {
        SCOPED_TRACE(m.name);
        OpenOptions patient;
        patient.journal = m.journal;
        patient.busyTimeoutMs = 600;
        auto opened = Database::open(file, patient);
        auto holder = Database::open(file, patient);
        ASSERT_TRUE(opened.ok() && holder.ok());
        Database db = std::move(opened.value());
        EXPECT_EQ(db.busyTimeoutMs(), 600) << "kept over a move";

        ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN IMMEDIATE")));
        QElapsedTimer t;
        {
            BusyWaitLimit limit(db, 0);
            t.start();
            const Status busy = db.exec(write);
            EXPECT_EQ(busy.kind(), ErrorKind::BusyOrLocked) << busy.error().toStdString();
            EXPECT_LT(t.elapsed(), 550) << "not the file's whole timeout";
            EXPECT_GT(limit.locksMet(), 0) << "the lock met is told";
        }
        t.restart();
        EXPECT_EQ(db.exec(write).kind(), ErrorKind::BusyOrLocked);
        EXPECT_GE(t.elapsed(), 550) << "the file's own timeout is back";
        ASSERT_TRUE(holder->exec(QStringLiteral("COMMIT")));
        {
            BusyWaitLimit limit(db, 0);
            EXPECT_TRUE(db.exec(write)) << "a free file is written at once";
            EXPECT_EQ(limit.locksMet(), 0);
        }
    }
}

// A limit made inside another decides the wait while it lives; when it
// ends, the one around it decides again (not the file's own timeout), and
// the outer one's counts include what the inner one met.
TEST_F(DatabaseTest, BusyWaitLimitsNestAndTheOuterOneCountsEveryLockMet)
{
    const QString file = makeDb();
    const QString write = QStringLiteral("UPDATE [Access Datas] SET [Aktif] = 0");
    OpenOptions patient;
    patient.busyTimeoutMs = 600;
    auto opened = Database::open(file, patient);
    auto holder = Database::open(file, patient);
    ASSERT_TRUE(opened.ok() && holder.ok());
    Database &db = opened.value();
    ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN IMMEDIATE")));
    {
        BusyWaitLimit outer(db, 30);
        {
            BusyWaitLimit inner(db, 0);
            EXPECT_EQ(db.exec(write).kind(), ErrorKind::BusyOrLocked);
            EXPECT_EQ(inner.locksMet(), 1);
            EXPECT_EQ(inner.waits(), 0) << "a limit of 0 gives up at the first lock";
            EXPECT_EQ(outer.locksMet(), 1);
            EXPECT_EQ(outer.waits(), 0);
        }
        EXPECT_EQ(db.exec(write).kind(), ErrorKind::BusyOrLocked);
        EXPECT_GT(outer.waits(), 0) << "the outer limit's wait is back";
        EXPECT_EQ(outer.locksMet(), outer.waits() + 2) << "one try gave up under each limit";
    }
    ASSERT_TRUE(holder->exec(QStringLiteral("COMMIT")));
    BusyWaitLimit free(db, 0);
    EXPECT_TRUE(db.exec(write));
    EXPECT_EQ(free.locksMet(), 0);
}

// Another station holding the file is told by the failure's kind, or by
// the driver's text where only that was kept (a read through a row set).
TEST(DatabaseFailures, AFileHeldByAnotherStationIsToldByItsKindOrItsText)
{
    const struct
    {
        const char *what;
        Status failed;
        bool held;
    } cases[] = {
        {"its kind", Status::failure(QStringLiteral("busy"), ErrorKind::BusyOrLocked), true},
        {"the driver's text", Status::failure(QStringLiteral("database is locked Unable to fetch row")), true},
        {"another failure", Status::failure(QStringLiteral("no such table: X")), false},
        {"a success", Status::success(), false},
        // SQLITE_LOCKED is of the same kind, but no other station's.
        {"a table locked inside the connection",
         Status::failure(QStringLiteral("database table is locked Unable to execute statement"),
                         ErrorKind::BusyOrLocked),
         false},
        {"the driver's text of a locked table",
         Status::failure(QStringLiteral("database table is locked Unable to fetch row")), false},
        {"a locked schema", Status::failure(QStringLiteral("database schema is locked: main"), ErrorKind::BusyOrLocked),
         false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(heldByAnotherStation(c.failed), c.held) << c.what;
}

// The two refusals as SQLite gives them: a write while another connection
// holds the file is another station's; a table dropped under a read the
// same connection still has open is not, and keeps SQLite's own words.
TEST_F(DatabaseTest, OnlyAnotherConnectionsLockIsAnotherStationsHold)
{
    const QString file = makeDb();
    OpenOptions quick;
    quick.busyTimeoutMs = 0;
    auto opened = Database::open(file, quick);
    auto other = Database::open(file, quick);
    ASSERT_TRUE(opened.ok() && other.ok());
    Database &db = opened.value();
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE Scratch (n INTEGER)")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Scratch VALUES (1), (2), (3)")));

    Status locked = Status::success();
    {
        auto reading = db.select(QStringLiteral("SELECT n FROM Scratch"));
        ASSERT_TRUE(reading.ok()) << reading.error().toStdString();
        ASSERT_TRUE(reading->next());
        locked = db.exec(QStringLiteral("DROP TABLE Scratch"));
    }
    ASSERT_FALSE(locked.ok()) << "the drop went through under an open read";
    EXPECT_TRUE(locked.error().contains(QLatin1String("database table is locked"))) << locked.error().toStdString();
    EXPECT_FALSE(heldByAnotherStation(locked)) << locked.error().toStdString();

    ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE")));
    const Status busy = db.exec(QStringLiteral("UPDATE [Access Datas] SET [Aktif] = 0"));
    ASSERT_TRUE(other->exec(QStringLiteral("COMMIT")));
    EXPECT_TRUE(heldByAnotherStation(busy)) << busy.error().toStdString();
}

// A transaction takes the write lock when it begins: it waits for another
// connection's write there, and once begun no other connection can take
// the lock between its reads and its first write. (Asked for only at that
// write, the lock would be refused at once, without the busy wait, while
// another connection held it.)
TEST_F(DatabaseTest, ATransactionHoldsTheWriteLockFromItsBeginning)
{
    const QString file = makeDb();
    for (const auto &m : kBothJournals) {
        SCOPED_TRACE(m.name);
        OpenOptions options;
        options.journal = m.journal;
        options.busyTimeoutMs = 0;
        auto opened = Database::open(file, options);
        auto other = Database::open(file, options);
        ASSERT_TRUE(opened.ok() && other.ok());
        Database &db = opened.value();

        ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE")));
        const Status waited = db.beginTransaction();
        EXPECT_EQ(waited.kind(), ErrorKind::BusyOrLocked) << "begun while another connection writes";
        EXPECT_FALSE(db.inTransaction());
        ASSERT_TRUE(other->exec(QStringLiteral("COMMIT")));

        ASSERT_TRUE(db.beginTransaction());
        EXPECT_TRUE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM [Access Datas]")).ok());
        EXPECT_EQ(other->exec(QStringLiteral("BEGIN IMMEDIATE")).kind(), ErrorKind::BusyOrLocked)
            << "another connection took the lock between the read and the write";
        EXPECT_TRUE(db.exec(QStringLiteral("UPDATE [Access Datas] SET [Aktif] = 0")));
        EXPECT_TRUE(db.commit());
        EXPECT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE"))) << "let go at the commit";
        ASSERT_TRUE(other->exec(QStringLiteral("ROLLBACK")));
    }
}

// In the rollback journal a write keeps readers out once it writes changed
// pages into the file. A write whose changes outgrow SQLite's own page
// cache (2 MB) many times over still lets another connection read until it
// commits, and the reader then sees all of it.
TEST_F(DatabaseTest, ALargeWriteLetsReadersInUntilItCommits)
{
    const QString file = makeDb();
    OpenOptions rollback;
    rollback.journal = JournalMode::Rollback;
    rollback.busyTimeoutMs = 0;
    auto writer = Database::open(file, rollback);
    auto reader = Database::open(file, rollback);
    ASSERT_TRUE(writer.ok() && reader.ok());
    ASSERT_EQ(writer->journalMode(), QStringLiteral("delete"));

    constexpr int kRows = 40'000; // about 16 MB of changed pages with the index
    ASSERT_TRUE(writer->exec(QStringLiteral("CREATE INDEX [Access Datas Tarih] ON [Access Datas] ([Tarih])")));
    ASSERT_TRUE(writer->beginTransaction());
    const QString rows = QString::number(kRows);
    const Status written = writer->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") + rows
        + QStringLiteral(") INSERT INTO [Access Datas] ([Tarih], [Aktif]) SELECT printf('%0300d', (i * 7919) % ") + rows
        + QStringLiteral("), 0 FROM n"));
    ASSERT_TRUE(written) << written.error().toStdString();
    auto before = reader->scalar(QStringLiteral("SELECT COUNT(*) FROM [Access Datas]"));
    ASSERT_TRUE(before.ok()) << "the reader was kept out: " << before.error().toStdString();
    EXPECT_EQ(before->toInt(), 1);
    ASSERT_TRUE(writer->commit());
    EXPECT_EQ(reader->scalar(QStringLiteral("SELECT COUNT(*) FROM [Access Datas]"))->toInt(), 1 + kRows);
}

TEST(DatabaseValues, DatesAndTimesAreStoredAsIsoText)
{
    const QDateTime dt(QDate(2024, 12, 31), QTime(23, 59, 58));
    EXPECT_EQ(dateTimeValue(dt).toString(), QStringLiteral("2024-12-31 23:59:58"));
    EXPECT_EQ(dateValue(dt.date()).toString(), QStringLiteral("2024-12-31"));
    EXPECT_EQ(timeValue(QTime(8, 5)).toString(), QStringLiteral("08:05:00"));
    EXPECT_TRUE(dateTimeValue(QDateTime()).isNull());
    EXPECT_TRUE(dateValue(QDate()).isNull());
    EXPECT_TRUE(timeValue(QTime()).isNull());

    struct Case { QVariant stored; QDateTime dateTime; QDate date; QTime time; };
    const Case cases[] = {
        {QStringLiteral("2024-12-31 23:59:58"), dt, dt.date(), dt.time()},
        {QStringLiteral("2024-12-31T23:59:58"), dt, dt.date(), dt.time()},
        {QStringLiteral("2024-12-31"), QDate(2024, 12, 31).startOfDay(), QDate(2024, 12, 31), QTime()},
        {QStringLiteral("08:00:00"), QDateTime(), QDate(), QTime(8, 0)},
        {QStringLiteral("18:30"), QDateTime(), QDate(), QTime(18, 30)},
        {QStringLiteral("31/12/2024"), QDateTime(), QDate(), QTime()},   // regional text is not ours
        {QVariant(), QDateTime(), QDate(), QTime()},
        {QStringLiteral(""), QDateTime(), QDate(), QTime()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(readDateTime(c.stored), c.dateTime);
        EXPECT_EQ(readDate(c.stored), c.date);
        EXPECT_EQ(readTime(c.stored), c.time);
    }
}

TEST(DatabaseValues, YesNoIsMinusOneAndAnyNonZeroReadsAsYes)
{
    EXPECT_EQ(yesNoValue(true).toInt(), -1);
    EXPECT_EQ(yesNoValue(false).toInt(), 0);
    EXPECT_TRUE(readYesNo(-1));
    EXPECT_TRUE(readYesNo(1));
    EXPECT_TRUE(readYesNo(QStringLiteral("-1")));
    EXPECT_FALSE(readYesNo(0));
    EXPECT_FALSE(readYesNo(QVariant()));
}

TEST_F(DatabaseTest, RefusedWritesSayWhyAndCountWhatChanged)
{
    const QString file = path(QStringLiteral("kinds.db"));
    auto made = Database::create(file, {QStringLiteral("CREATE TABLE T ([Kayit No] INTEGER PRIMARY KEY, "
                                                       "[Code] INTEGER UNIQUE, [Flag] INTEGER NOT NULL DEFAULT 0)"),
                                        QStringLiteral("INSERT INTO T ([Code]) VALUES (1), (2), (3)")});
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    Database &db = made.value();

    int changed = -1;
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE T SET [Flag] = -1 WHERE [Code] >= 2"), {}, &changed));
    EXPECT_EQ(changed, 2);
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM T WHERE [Code] = 99"), {}, &changed));
    EXPECT_EQ(changed, 0);

    const Status repeated = db.exec(QStringLiteral("INSERT INTO T ([Code]) VALUES (:c)"), {{":c", 2}}, &changed);
    EXPECT_EQ(repeated.kind(), ErrorKind::DuplicateKey) << repeated.error().toStdString();
    EXPECT_EQ(changed, 0);
    const Status repeatedKey = db.exec(QStringLiteral("INSERT INTO T ([Kayit No], [Code]) VALUES (1, 50)"));
    EXPECT_EQ(repeatedKey.kind(), ErrorKind::DuplicateKey) << repeatedKey.error().toStdString();
    // A value its column cannot take is no repeated value.
    const Status nullFlag = db.exec(QStringLiteral("UPDATE T SET [Flag] = NULL WHERE [Code] = 1"));
    EXPECT_EQ(nullFlag.kind(), ErrorKind::Other) << nullFlag.error().toStdString();
    EXPECT_EQ(db.exec(QStringLiteral("INSERT INTO Missing VALUES (1)")).kind(), ErrorKind::Other);
    EXPECT_EQ(Status::success().kind(), ErrorKind::None);

    // Another station holds the write lock: busy, also for a commit.
    OpenOptions impatient;
    impatient.busyTimeoutMs = 0;
    auto other = Database::open(file, impatient);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE T SET [Flag] = 0")));
    const Status busy = other->exec(QStringLiteral("UPDATE T SET [Flag] = -1"));
    EXPECT_EQ(busy.kind(), ErrorKind::BusyOrLocked) << busy.error().toStdString();
    db.rollback();

    auto reader = Database::openReadOnly(file, {QStringLiteral("T")});
    ASSERT_TRUE(reader.ok());
    const Status readOnly = reader->exec(QStringLiteral("UPDATE T SET [Flag] = -1"));
    EXPECT_EQ(readOnly.kind(), ErrorKind::ReadOnly) << readOnly.error().toStdString();
}
