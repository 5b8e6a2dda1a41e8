#include "database/database.h"

#include "database/rowsmemory.h"
#include "database/sqlitehandle.h"
#include "platform/legacynumbers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <iterator>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace vt::db {

namespace {

constexpr char kDriver[] = "QSQLITE";
// Changed pages a write keeps in memory before it writes any into the file
// (256 MB of 4 KB pages); only a larger write spills earlier.
constexpr int kChangedPagesKept = 65536;

// The files of every connection open in this process, and of those among
// them that may write. A lock belongs to the process, not to a connection,
// so a plain open and close of any of them by any part of the program drops
// the locks of all connections on it.
class OpenFiles
{
public:
    void add(const QString &path, bool writes)
    {
        const QMutexLocker lock(&m_mutex);
        ++m_count[path].open;
        if (writes)
            ++m_count[path].writing;
    }
    void remove(const QString &path, bool writes)
    {
        const QMutexLocker lock(&m_mutex);
        const auto it = m_count.find(path);
        if (it == m_count.end())
            return;
        if (writes)
            --it->writing;
        if (--it->open <= 0)
            m_count.erase(it);
    }
    // Every file, or those a connection may write.
    QStringList paths(bool writing) const
    {
        const QMutexLocker lock(&m_mutex);
        QStringList files;
        for (auto it = m_count.cbegin(); it != m_count.cend(); ++it)
            if (!writing || it->writing > 0)
                files << it.key();
        return files;
    }

private:
    struct Count
    {
        int open = 0;
        int writing = 0;
    };
    mutable QMutex m_mutex;
    QHash<QString, Count> m_count;
};

OpenFiles &openFiles()
{
    static OpenFiles files;
    return files;
}

// Every SQLite connection of the process is noted here, whoever opens it:
// this layer, Qt's driver (the language database, a report's connection),
// SQLite's own interface (a backup's copy). SQLite runs an automatic
// extension on each connection as it opens, after its file is open; the
// extension leaves on the connection a function whose destructor SQLite
// calls when the connection closes, after its file is closed.
struct NotedFile
{
    QString path;
    bool writes;
};

void forgetConnection(void *noted)
{
    const auto *file = static_cast<NotedFile *>(noted);
    openFiles().remove(file->path, file->writes);
    delete file;
}

void noNotedValue(sqlite3_context *context, int, sqlite3_value **)
{
    sqlite3_result_null(context);
}

int noteConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    const char *name = sqlite3_db_filename(db, "main");
    if (!name || !*name)
        return SQLITE_OK;   // in memory, or a temporary file of its own
    // A file asked for reading and writing that only allows reading is
    // opened read-only: SQLite tells which it became.
    auto *file = new NotedFile{QFile::decodeName(name), sqlite3_db_readonly(db, "main") == 0};
    openFiles().add(file->path, file->writes);
    // On failure SQLite calls the destructor at once.
    sqlite3_create_function_v2(db, "vt_noted_connection", 0, SQLITE_UTF8 | SQLITE_DIRECTONLY, file, noNotedValue,
                               nullptr, nullptr, forgetConnection);
    return SQLITE_OK;
}

// Installed as the program loads, before any connection can open.
[[maybe_unused]] const bool s_connectionsNoted =
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(noteConnection)) == SQLITE_OK;

QString makeConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("vt-db-%1").arg(++counter);
}

Status errorOf(const QSqlQuery &query)
{
    return Status::failure(query.lastError());
}

bool bindAll(QSqlQuery &query, const Bindings &bindings)
{
    for (const auto &b : bindings)
        query.bindValue(b.first, b.second);
    return true;
}

// A statement of the layer itself (pragmas at opening): not counted.
QVariant pragmaValue(const QSqlDatabase &conn, const QString &sql)
{
    QSqlQuery q(conn);
    if (!q.exec(sql))
        return {};
    return q.next() ? q.value(0) : QVariant();
}

// Puts the file of conn in the rollback journal. A file another connection
// holds in WAL mode cannot leave it: SQLite refuses at once, without waiting
// for the busy handler, so the switch is tried again with short pauses
// until busyTimeoutMs is over. Any other refusal ends it at once.
Status enterRollbackJournal(const QSqlDatabase &conn, const QString &path, int busyTimeoutMs)
{
    const QDeadlineTimer deadline(qMax(0, busyTimeoutMs));
    constexpr int kLongestPauseMs = 50;
    int pauseMs = 1;
    for (;;) {
        QString mode;
        QSqlError refusal;
        {
            QSqlQuery q(conn);
            if (q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) && q.next())
                mode = q.value(0).toString().toLower();
            else
                refusal = q.lastError();
        }
        // A file that cannot be written keeps a rollback mode of its own
        // ("persist", "truncate"): any mode but WAL is safe on a share.
        if (!mode.isEmpty() && mode != QLatin1String("wal"))
            return Status::success();
        const bool held = mode == QLatin1String("wal") || errorKindOf(refusal) == ErrorKind::BusyOrLocked;
        if (!held || deadline.hasExpired())
            return Status::failure(QStringLiteral("%1 stays in WAL mode: %2")
                                       .arg(path, refusal.isValid() ? refusal.text()
                                                                    : QStringLiteral("the switch was refused")),
                                   ErrorKind::StuckInWal);
        QThread::msleep(ulong(qMax<qint64>(1, qMin<qint64>(pauseMs, deadline.remainingTime()))));
        pauseMs = qMin(pauseMs * 2, kLongestPauseMs);
    }
}

} // namespace

ErrorKind errorKindOf(const QSqlError &error)
{
    if (!error.isValid())
        return ErrorKind::None;
    // SQLite's extended codes carry the primary code in their low byte.
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    const int primary = code & 0xff;
    const QString text = error.databaseText();
    if (numeric) {
        switch (primary) {
        case 5: // SQLITE_BUSY
        case 6: // SQLITE_LOCKED
            return ErrorKind::BusyOrLocked;
        case 8: // SQLITE_READONLY; SQLITE_READONLY_DIRECTORY: its folder is
            return code == 1544 ? ErrorKind::FolderUnwritable : ErrorKind::ReadOnly;
        case 14: // SQLITE_CANTOPEN: a file beside it could not be made
            return ErrorKind::FolderUnwritable;
        case 13: // SQLITE_FULL
            return ErrorKind::DiskFull;
        case 19: // SQLITE_CONSTRAINT: only a unique or primary key is a duplicate
            if (code == 1555 || code == 2067
                || text.contains(QLatin1String("UNIQUE constraint"), Qt::CaseInsensitive)
                || text.contains(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive))
                return ErrorKind::DuplicateKey;
            return ErrorKind::Other;
        default:
            break;
        }
    }
    if (text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("database table is locked"), Qt::CaseInsensitive))
        return ErrorKind::BusyOrLocked;
    if (text.contains(QLatin1String("readonly database"), Qt::CaseInsensitive))
        return ErrorKind::ReadOnly;
    if (text.contains(QLatin1String("database or disk is full"), Qt::CaseInsensitive))
        return ErrorKind::DiskFull;
    if (text.contains(QLatin1String("unable to open database file"), Qt::CaseInsensitive))
        return ErrorKind::FolderUnwritable;
    if (text.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive))
        return ErrorKind::DuplicateKey;
    return ErrorKind::Other;
}

Status Status::failure(const QSqlError &error)
{
    return Status(error.text(), errorKindOf(error));
}

Status checkDatabaseFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Status::failure(QStringLiteral("Database file not found: %1").arg(path));
    if (!info.isFile())
        return Status::failure(QStringLiteral("Not a file: %1").arg(path));
    if (info.size() == 0)
        return Status::failure(notADatabaseMessage(path));
    return Status::success();
}

bool isNotADatabase(const QSqlError &error)
{
    constexpr int kNotADatabase = 26; // SQLITE_NOTADB
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    return numeric && (code & 0xff) == kNotADatabase;
}

bool heldByAnotherStation(const Status &failed)
{
    // SQLite's text tells its two refusals apart where the kind does not:
    // "database is locked" (SQLITE_BUSY) is another connection's lock on
    // the file; "database table is locked" or "database schema is locked"
    // (SQLITE_LOCKED) a statement of the same connection in the way, which
    // no other station causes and no wait for one ends.
    const QString &text = failed.error();
    if (text.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
        return true;
    if (text.contains(QLatin1String("table is locked"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("schema is locked"), Qt::CaseInsensitive))
        return false;
    return failed.kind() == ErrorKind::BusyOrLocked;
}

QString notADatabaseMessage(const QString &path)
{
    return QStringLiteral("Not a database file: %1").arg(path);
}

namespace {

// The device and inode of the file path names, a link followed; nullopt
// when nothing is there. Asked of stat() alone: no descriptor is opened.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

} // namespace

bool isFileOfDatabase(const QString &path, const QString &databasePath)
{
    if (path.isEmpty() || databasePath.isEmpty())
        return false;
    static const QLatin1String kCompanions[] = {QLatin1String(""), QLatin1String("-journal"),
                                                QLatin1String("-wal"), QLatin1String("-shm")};
    if (const auto file = fileIdentity(path)) {
        for (const QLatin1String companion : kCompanions)
            if (fileIdentity(databasePath + companion) == file)
                return true;
    }
    // The rollback journal is there only while a transaction writes, and a
    // file in WAL mode gets its log when it is next opened: a file made
    // under one of those names beside the database would be taken for its
    // journal or its log. So a name is looked at too, in the database's
    // folder (by its device and inode), wherever a chain of links leads.
    const QFileInfo database(databasePath);
    const auto databaseFolder = fileIdentity(database.absolutePath());
    if (!databaseFolder)
        return false;
    QFileInfo at(path);
    for (int link = 0; link < 16; ++link) {
        if (fileIdentity(at.absolutePath()) == databaseFolder) {
            for (const QLatin1String companion : kCompanions)
                if (at.fileName().compare(database.fileName() + companion, Qt::CaseInsensitive) == 0)
                    return true;
        }
        if (!at.isSymLink())
            break;
        at = QFileInfo(at.symLinkTarget());
    }
    return false;
}

bool isFileOfOpenDatabase(const QString &path)
{
    const QStringList open = openFiles().paths(false);
    return std::any_of(open.cbegin(), open.cend(),
                       [&path](const QString &database) { return isFileOfDatabase(path, database); });
}

bool isJournalLeftBehind(const QSqlError &error)
{
    constexpr int kReadOnlyRollback = 776; // SQLITE_READONLY_ROLLBACK
    bool numeric = false;
    return error.nativeErrorCode().toInt(&numeric) == kReadOnlyRollback && numeric;
}

bool journalBeside(const QString &path)
{
    return !path.isEmpty() && fileIdentity(path + QStringLiteral("-journal")).has_value();
}

bool isFileWrittenHere(const QString &path)
{
    const QStringList writing = openFiles().paths(true);
    return std::any_of(writing.cbegin(), writing.cend(),
                       [&path](const QString &database) { return isFileOfDatabase(path, database); });
}

Status journalLeftBehindFailure(const QString &path)
{
    return Status::failure(QStringLiteral("Cannot read %1: a writer stopped in the middle of a write and left the "
                                          "file's journal beside it")
                               .arg(path),
                           ErrorKind::JournalLeftBehind);
}

namespace {

// T marks a Turkish text of the language database (the key test finds the
// keys by that name); whoever shows it translates it.
QString T(const char *turkish)
{
    return QString::fromUtf8(turkish);
}

} // namespace

QString journalLeftBehindMessage(const QString &path, bool backupCopy)
{
    // Whose the journal beside a copy is, nobody here knows: rolled into
    // the copy, a stranger's journal would spoil it. Only what was found,
    // and that the copy is not read.
    if (backupCopy && !isFileWrittenHere(path))
        return T("%1 yanında bir günlük dosyası (-journal) bulundu; bu yedek kopya reddedildi.");
    if (isFileWrittenHere(path))
        return T("%1 henüz okunamıyor: bir istasyon dosyaya yazarken durdu ve günlüğünü dosyanın yanında bıraktı. "
                 "Bu istasyonun dosyaya yazan bağlantısı dosyayı bir sonraki okumasında düzeltir; tekrar deneyiniz.");
    return T("%1 henüz okunamıyor: bir istasyon dosyaya yazarken durdu ve günlüğünü dosyanın yanında bıraktı. "
             "Yalnızca okuyan bir bağlantı dosyayı düzeltemez; dosyayı yazmak için açan ilk istasyon düzeltir. "
             "Programı SERVER'da (ya da bu dosyaya yazan herhangi bir istasyonda) başlatıp tekrar deneyiniz.");
}

Database::Database(Database &&other) noexcept
    : m_name(std::exchange(other.m_name, {})),
      m_path(std::exchange(other.m_path, {})),
      m_readOnly(std::exchange(other.m_readOnly, false)),
      m_busyTimeoutMs(std::exchange(other.m_busyTimeoutMs, 0)),
      m_executed(std::exchange(other.m_executed, 0)),
      m_transactionDepth(std::exchange(other.m_transactionDepth, 0)),
      m_transactionDoomed(std::exchange(other.m_transactionDoomed, false)),
      m_transactionLost(std::exchange(other.m_transactionLost, false))
{
}

Database &Database::operator=(Database &&other) noexcept
{
    if (this != &other) {
        close();
        m_name = std::exchange(other.m_name, {});
        m_path = std::exchange(other.m_path, {});
        m_readOnly = std::exchange(other.m_readOnly, false);
        m_busyTimeoutMs = std::exchange(other.m_busyTimeoutMs, 0);
        m_executed = std::exchange(other.m_executed, 0);
        m_transactionDepth = std::exchange(other.m_transactionDepth, 0);
        m_transactionDoomed = std::exchange(other.m_transactionDoomed, false);
        m_transactionLost = std::exchange(other.m_transactionLost, false);
    }
    return *this;
}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (m_name.isEmpty())
        return;
    {
        QSqlDatabase conn = QSqlDatabase::database(m_name, false);
        if (conn.isValid())
            conn.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_name, false);
}

Result<Database> Database::openFile(const QString &path, bool readOnly, const OpenOptions &options,
                                    bool unchanging, int journalWaitMs)
{
    if (const Status usable = checkDatabaseFile(path); !usable)
        return Result<Database>::failure(usable);
    const QFileInfo info(path);

    const QString name = options.connectionName.isEmpty() ? makeConnectionName() : options.connectionName;
    if (QSqlDatabase::contains(name))
        return Result<Database>::failure(QStringLiteral("Connection name already in use: %1").arg(name));

    Database db;
    db.m_name = name;
    db.m_path = info.absoluteFilePath();
    db.m_readOnly = readOnly;
    db.m_busyTimeoutMs = qMax(0, options.busyTimeoutMs);

    QString openError;
    {
        QSqlDatabase conn = QSqlDatabase::addDatabase(kDriver, name);
        conn.setDatabaseName(db.m_path);
        QStringList connectOptions{QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, options.busyTimeoutMs))};
        if (readOnly)
            connectOptions << QStringLiteral("QSQLITE_OPEN_READONLY");
        if (readOnly && unchanging) {
            conn.setDatabaseName(QUrl::fromLocalFile(db.m_path).toString(QUrl::FullyEncoded)
                                 + QStringLiteral("?mode=ro&immutable=1"));
            connectOptions << QStringLiteral("QSQLITE_OPEN_URI");
        }
        conn.setConnectOptions(connectOptions.join(u';'));
        if (!conn.open())
            openError = conn.lastError().text();
    }
    if (!openError.isEmpty())
        return Result<Database>::failure(QStringLiteral("Cannot open %1: %2").arg(path, openError));

    // SQLite opens any file lazily: its first statement tells a database
    // from another file, and a sound file from a damaged one. A journal a
    // killed writer left is rolled back by the first connection that may
    // write the file (this station's main connection, or another
    // station's): a read-only one waits for that within its busy time, or
    // journalWaitMs when the caller knows that no writer comes.
    {
        QDeadlineTimer deadline(journalWaitMs < 0 ? db.m_busyTimeoutMs : journalWaitMs);
        for (;;) {
            QSqlQuery first(db.connection());
            if (first.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
                break;
            const QSqlError error = first.lastError();
            if (isNotADatabase(error))
                return Result<Database>::failure(notADatabaseMessage(path));
            if (!isJournalLeftBehind(error))
                return Result<Database>::failure(QStringLiteral("Cannot read %1: %2").arg(path, error.text()),
                                                 errorKindOf(error));
            if (deadline.hasExpired())
                return Result<Database>::failure(journalLeftBehindFailure(path));
            QThread::msleep(20);
        }
    }

    if (!readOnly && options.journal == JournalMode::Rollback) {
        if (const Status left = enterRollbackJournal(db.connection(), path, db.m_busyTimeoutMs); !left)
            return Result<Database>::failure(left);
    } else if (!readOnly) {
        // Best effort: a file that cannot be written (read-only medium) keeps
        // its mode and still opens; journalMode() tells what it runs with.
        pragmaValue(db.connection(), QStringLiteral("PRAGMA journal_mode=WAL"));
    }
    if (!readOnly) {
        // In the rollback journal a writer shuts every reader out from the
        // moment it first writes a changed page into the file. By default
        // that comes as soon as its changes outgrow the page cache (2 MB),
        // so a large write (a download into a big table touches a page of
        // every index for nearly every record) kept the other stations out
        // for all of its run. Changed pages now stay in memory up to this
        // many, and the readers are kept out for the commit alone.
        pragmaValue(db.connection(), QStringLiteral("PRAGMA cache_spill = %1").arg(kChangedPagesKept));
    }
    return db;
}

Result<Database> Database::open(const QString &path, const OpenOptions &options)
{
    return openFile(path, false, options);
}

Result<Database> Database::openReadOnly(const QString &path, const QStringList &requiredTables,
                                        const QString &connectionName, int busyTimeoutMs)
{
    return openReadOnlyFile(path, requiredTables, connectionName, false, busyTimeoutMs);
}

Result<Database> Database::openBackupCopy(const QString &path, const QStringList &requiredTables,
                                          const QString &liveDatabasePath, const QString &connectionName)
{
    if (isFileOfDatabase(path, liveDatabasePath))
        return openReadOnlyFile(path, requiredTables, connectionName, false, OpenOptions().busyTimeoutMs);
    // A copy with a journal beside it was being written when its writer
    // stopped. Read as unchanging, SQLite would never look at the journal
    // and show the half-made change as if it had been saved; read as a file
    // that may change, it tells whether the journal still holds pages to
    // put back (a read-only connection is refused then). Nobody of ours
    // writes a backup copy, so no writer is waited for.
    if (journalBeside(path))
        return openReadOnlyFile(path, requiredTables, connectionName, false, OpenOptions().busyTimeoutMs, 0);
    return openReadOnlyFile(path, requiredTables, connectionName, true, OpenOptions().busyTimeoutMs);
}

Result<Database> Database::openReadOnlyFile(const QString &path, const QStringList &requiredTables,
                                            const QString &connectionName, bool unchanging, int busyTimeoutMs,
                                            int journalWaitMs)
{
    OpenOptions options;
    options.connectionName = connectionName;
    options.busyTimeoutMs = busyTimeoutMs;
    auto db = openFile(path, true, options, unchanging, journalWaitMs);
    if (!db)
        return db;
    QStringList missing;
    for (const QString &table : requiredTables)
        if (!db->hasTable(table))
            missing << table;
    if (!missing.isEmpty())
        return Result<Database>::failure(
            QStringLiteral("%1 lacks the tables: %2").arg(path, missing.join(QStringLiteral(", "))));
    return db;
}

Result<Database> Database::create(const QString &path, const QStringList &script, const OpenOptions &options)
{
    const QFileInfo info(path);
    if (info.exists())
        return Result<Database>::failure(QStringLiteral("File already exists: %1").arg(path));
    if (!info.dir().exists())
        return Result<Database>::failure(QStringLiteral("Folder not found: %1").arg(info.absolutePath()));

    // Build under a temporary name so a failed script never leaves a
    // half-made file at the real path.
    const QString temp = info.absoluteFilePath() + QStringLiteral(".new-")
        + QUuid::createUuid().toString(QUuid::Id128).left(12);
    const auto removeTemp = [&temp] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };

    {
        const QString name = makeConnectionName();
        QString error;
        {
            QSqlDatabase conn = QSqlDatabase::addDatabase(kDriver, name);
            conn.setDatabaseName(temp);
            if (!conn.open()) {
                error = conn.lastError().text();
            } else if (!conn.transaction()) {
                error = conn.lastError().text();
            } else {
                for (const QString &statement : script) {
                    QSqlQuery q(conn);
                    if (!q.exec(statement)) {
                        error = QStringLiteral("%1\n  in: %2").arg(q.lastError().text(), statement.left(200));
                        break;
                    }
                }
                if (error.isEmpty()) {
                    if (!conn.commit())
                        error = conn.lastError().text();
                } else {
                    conn.rollback();
                }
            }
            conn.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!error.isEmpty()) {
            removeTemp();
            return Result<Database>::failure(QStringLiteral("Cannot create %1: %2").arg(path, error));
        }
    }

    if (!QFile::rename(temp, info.absoluteFilePath())) {
        removeTemp();
        return Result<Database>::failure(QStringLiteral("Cannot create %1: the file could not be put in place").arg(path));
    }
    return open(info.absoluteFilePath(), options);
}

QString Database::journalMode() const
{
    return pragmaValue(connection(), QStringLiteral("PRAGMA journal_mode")).toString().toLower();
}

Status Database::exec(const QString &sql, const Bindings &bindings, int *rowsAffected)
{
    if (rowsAffected)
        *rowsAffected = 0;
    if (!isOpen())
        return Status::failure(QStringLiteral("Database is not open"));
    if (m_transactionLost)
        return Status::failure(QStringLiteral("The transaction has been rolled back"));
    ++m_executed;
    QSqlQuery q(connection());
    if (!q.prepare(sql))
        return noteFailure(errorOf(q));
    bindAll(q, bindings);
    if (!q.exec())
        return noteFailure(errorOf(q));
    if (rowsAffected)
        *rowsAffected = q.numRowsAffected();
    return Status::success();
}

Result<QSqlQuery> Database::prepare(const Statement &statement) const
{
    if (!isOpen())
        return Result<QSqlQuery>::failure(QStringLiteral("Database is not open"));
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(statement.sql))
        return Result<QSqlQuery>::failure(errorOf(q));
    bindAll(q, statement.bindings);
    return q;
}

Result<QSqlQuery> Database::select(const QString &sql, const Bindings &bindings) const
{
    auto q = prepare(Statement{sql, bindings});
    if (!q)
        return q;
    if (!q->exec())
        return Result<QSqlQuery>::failure(errorOf(*q));
    return q;
}

Result<QVariant> Database::scalar(const QString &sql, const Bindings &bindings) const
{
    auto q = select(sql, bindings);
    if (!q)
        return Result<QVariant>::failure(q.status());
    QVariant value = q->next() ? q->value(0) : QVariant();
    q->finish();
    return value;
}

bool Database::hasTable(const QString &table) const
{
    auto v = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :name COLLATE NOCASE"),
                    {{QStringLiteral(":name"), table}});
    return v && v->toInt() > 0;
}

bool Database::hasIndex(const QString &index) const
{
    auto v = scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = :name COLLATE NOCASE"),
                    {{QStringLiteral(":name"), index}});
    return v && v->toInt() > 0;
}

QStringList Database::tableNames() const
{
    QStringList names;
    auto q = select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    if (q)
        while (q->next())
            names << q->value(0).toString();
    return names;
}

QStringList Database::columnNames(const QString &table) const
{
    QStringList names;
    auto q = select(QStringLiteral("SELECT name FROM pragma_table_info(:table) ORDER BY cid"),
                    {{QStringLiteral(":table"), table}});
    if (q)
        while (q->next())
            names << q->value(0).toString();
    return names;
}

Status Database::noteFailure(Status failed)
{
    // A full disk, an I/O error or a trigger's RAISE(ROLLBACK) can make
    // SQLite roll the whole transaction back by itself. Every later
    // statement would then commit alone, outside the work it belongs to:
    // the transaction is over, and the rest of it is refused.
    if (m_transactionDepth > 0) {
        sqlite3 *handle = sqliteHandle(*this);
        if (handle && sqlite3_get_autocommit(handle) != 0) {
            m_transactionLost = true;
            m_transactionDoomed = true;
        }
    }
    return failed;
}

Status Database::beginTransaction()
{
    if (!isOpen())
        return Status::failure(QStringLiteral("Database is not open"));
    if (m_transactionDepth > 0) {
        ++m_transactionDepth;
        return Status::success();
    }
    QSqlQuery begin(connection());
    if (!begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return Status::failure(begin.lastError());
    m_transactionDepth = 1;
    m_transactionDoomed = false;
    m_transactionLost = false;
    return Status::success();
}

Status Database::commit()
{
    if (m_transactionDepth <= 0)
        return Status::failure(QStringLiteral("No transaction to commit"));
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        return m_transactionDoomed ? Status::failure(QStringLiteral("The transaction has been rolled back"))
                                   : Status::success();
    }
    QSqlDatabase conn = connection();
    if (m_transactionDoomed) {
        conn.rollback();
        m_transactionDepth = 0;
        m_transactionDoomed = false;
        m_transactionLost = false;
        return Status::failure(QStringLiteral("The transaction has been rolled back"));
    }
    if (!conn.commit()) {
        // The transaction stays open after a refused commit (a busy file);
        // nobody retries here, so take it back whole.
        const Status failed = Status::failure(conn.lastError());
        conn.rollback();
        m_transactionDepth = 0;
        return failed;
    }
    m_transactionDepth = 0;
    return Status::success();
}

void Database::rollback()
{
    if (m_transactionDepth <= 0)
        return;
    if (m_transactionDepth > 1) {
        --m_transactionDepth;
        m_transactionDoomed = true;
        return;
    }
    connection().rollback();
    m_transactionDepth = 0;
    m_transactionDoomed = false;
    m_transactionLost = false;
}

namespace {

#ifdef __GLIBC__
// The heap's thresholds for the whole process (see KeptWriteMemory): the
// largest that the C library's own raising reaches on a 64-bit system, so
// that a deletion's pieces (thousands of pages each) and a camera frame's
// buffers (a few MiB) are kept between uses.
constexpr int kMmapThresholdBytes = 32 << 20;
constexpr int kTrimThresholdBytes = 64 << 20;

// Set as the program is loaded, before main and so before any thread.
[[maybe_unused]] const bool heapThresholdsSet = [] {
    const bool mmapSet = mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes) == 1;
    const bool trimSet = mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes) == 1;
    return mmapSet && trimSet;
}();
#endif

QMutex keptMemoryMutex;
int keptMemoryHolders = 0;

} // namespace

KeptWriteMemory::KeptWriteMemory()
{
    const QMutexLocker lock(&keptMemoryMutex);
    ++keptMemoryHolders;
}

KeptWriteMemory::~KeptWriteMemory()
{
    const QMutexLocker lock(&keptMemoryMutex);
    if (--keptMemoryHolders > 0)
        return;
#ifdef __GLIBC__
    // What the pieces left free goes back now, not at some later free.
    malloc_trim(0);
#endif
}

void rowsLetGo(qint64 bytes)
{
    if (bytes < kLargeRowsBytes)
        return;
    {
        const QMutexLocker lock(&keptMemoryMutex);
        if (keptMemoryHolders > 0)
            return;
    }
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {

// The innermost BusyWaitLimit of each connection, by its SQLite handle.
QMutex g_limitsMutex;
QHash<void *, BusyWaitLimit *> g_innermostLimits;

} // namespace

BusyWaitLimit::BusyWaitLimit(Database &db, int ms) : m_db(db), m_ms(qMax(0, ms))
{
    if (sqlite3 *handle = sqliteHandle(db)) {
        m_handle = handle;
        {
            const QMutexLocker lock(&g_limitsMutex);
            BusyWaitLimit *&innermost = g_innermostLimits[handle];
            m_outer = innermost;
            innermost = this;
        }
        sqlite3_busy_handler(handle, &BusyWaitLimit::busy, this);
        m_lowered = true;
    }
}

// SQLite's own busy timeout, counted: the same growing sleeps, up to m_ms
// in all.
int BusyWaitLimit::busy(void *self, int count)
{
    auto *limit = static_cast<BusyWaitLimit *>(self);
    for (BusyWaitLimit *l = limit; l; l = l->m_outer)
        ++l->m_locksMet;
    static constexpr int kDelays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int kTotals[] = {0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 178, 228};
    constexpr int kSteps = int(std::size(kDelays));
    const int delay = count < kSteps ? kDelays[count] : kDelays[kSteps - 1];
    const qint64 prior = count < kSteps ? kTotals[count]
                                        : kTotals[kSteps - 1] + qint64(kDelays[kSteps - 1]) * (count - (kSteps - 1));
    const qint64 sleep = std::min<qint64>(delay, limit->m_ms - prior);
    if (sleep <= 0)
        return 0;
    for (BusyWaitLimit *l = limit; l; l = l->m_outer)
        ++l->m_waits;
    sqlite3_sleep(int(sleep));
    return 1;
}

BusyWaitLimit::~BusyWaitLimit()
{
    if (!m_lowered)
        return;
    {
        const QMutexLocker lock(&g_limitsMutex);
        if (m_outer)
            g_innermostLimits[m_handle] = m_outer;
        else
            g_innermostLimits.remove(m_handle);
    }
    if (sqlite3 *handle = sqliteHandle(m_db)) {
        if (m_outer)
            sqlite3_busy_handler(handle, &BusyWaitLimit::busy, m_outer);
        else
            sqlite3_busy_timeout(handle, m_db.busyTimeoutMs());
    }
}

Transaction::Transaction(Database &db) : m_db(db), m_begun(db.beginTransaction())
{
    m_done = !m_begun.ok();
}

Transaction::~Transaction()
{
    if (!m_done)
        m_db.rollback();
}

Status Transaction::commit()
{
    if (m_done)
        return m_begun.ok() ? Status::failure(QStringLiteral("Transaction already ended")) : m_begun;
    m_done = true;
    return m_db.commit();
}

QVariant dateTimeValue(const QDateTime &value)
{
    return value.isValid() ? QVariant(value.toString(QLatin1String(kDateTimeFormat))) : QVariant();
}

QVariant dateValue(const QDate &value)
{
    return value.isValid() ? QVariant(value.toString(QLatin1String(kDateFormat))) : QVariant();
}

QVariant timeValue(const QTime &value)
{
    return value.isValid() ? QVariant(value.toString(QLatin1String(kTimeFormat))) : QVariant();
}

QVariant yesNoValue(bool value)
{
    return QVariant(legacy::YesNoValue(value));
}

QDateTime readDateTime(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime();
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate().startOfDay();
    const QString text = stored.toString().trimmed();
    QDateTime dt = QDateTime::fromString(text, QLatin1String(kDateTimeFormat));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text, QLatin1String(kDateFormat));
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

QDate readDate(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::QDate)
        return stored.toDate();
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().date();
    return QDate::fromString(stored.toString().trimmed().left(10), QLatin1String(kDateFormat));
}

QTime readTime(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::QTime)
        return stored.toTime();
    if (stored.typeId() == QMetaType::QDateTime)
        return stored.toDateTime().time();
    QString text = stored.toString().trimmed();
    // A date-time text: take what follows the date.
    if (text.size() > 10 && (text.at(10) == u' ' || text.at(10) == u'T'))
        text = text.mid(11);
    QTime t = QTime::fromString(text.left(8), QLatin1String(kTimeFormat));
    if (!t.isValid())
        t = QTime::fromString(text.left(5), QStringLiteral("HH:mm"));
    return t;
}

bool readYesNo(const QVariant &stored)
{
    return legacy::YesNo(stored);
}

} // namespace vt::db
