#pragma once

// The database layer: SQLite files reached through Qt SQL, one named
// connection per Database object, errors returned as values.
//
// Every statement that may change a file goes through exec(), which counts
// it; reads go through select()/scalar() and the schema readers. Values from
// operators, files, panels or the network always travel as bindings: the SQL
// text itself is built from fixed pieces and validated integers only.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <optional>
#include <utility>

class QSqlError;

namespace vt::db {

// What kind of failure a statement met, so an editor can tell the operator
// which: the key is taken, another station holds the file, the file cannot
// be written, or anything else. StuckInWal: an open that asked for the
// rollback journal found the file in WAL mode and could not take it out.
// JournalLeftBehind: a read-only open met the journal of a writer that was
// killed, and no connection that may write rolled it back within its busy
// time (journalLeftBehindMessage() tells the operator). DiskFull: the file
// or its journal could not grow (SQLITE_FULL). FolderUnwritable: the file
// takes writes but its folder takes no new file, so a write cannot make its
// journal beside it (a folder without write permission: SQLite's
// SQLITE_READONLY_DIRECTORY; a read-only mount or share: SQLITE_CANTOPEN,
// "unable to open database file", met by a connection that is open).
enum class ErrorKind {
    None,
    DuplicateKey,
    BusyOrLocked,
    ReadOnly,
    StuckInWal,
    JournalLeftBehind,
    DiskFull,
    FolderUnwritable,
    Other
};

// The kind of a Qt SQL error from the SQLite driver (its native code, with
// the message as a fall-back for drivers that report the primary code only).
ErrorKind errorKindOf(const QSqlError &error);

// Outcome of an operation that yields nothing but success or a reason.
class Status
{
public:
    static Status success() { return Status(); }
    static Status failure(QString reason, ErrorKind kind = ErrorKind::Other)
    {
        return Status(std::move(reason), kind);
    }
    static Status failure(const QSqlError &error);

    bool ok() const { return m_kind == ErrorKind::None; }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }
    // ErrorKind::None on success.
    ErrorKind kind() const { return m_kind; }

private:
    Status() = default;
    Status(QString reason, ErrorKind kind)
        : m_error(std::move(reason)), m_kind(kind == ErrorKind::None ? ErrorKind::Other : kind)
    {
    }
    QString m_error;
    ErrorKind m_kind = ErrorKind::None;
};

// A value or the reason why there is none.
template <typename T>
class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(QString reason, ErrorKind kind = ErrorKind::Other)
    {
        Result r;
        r.m_error = std::move(reason);
        r.m_kind = kind == ErrorKind::None ? ErrorKind::Other : kind;
        return r;
    }
    static Result failure(const Status &status) { return failure(status.error(), status.kind()); }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return m_value.has_value(); }
    T &value() { return *m_value; }
    const T &value() const { return *m_value; }
    T &operator*() { return *m_value; }
    T *operator->() { return &*m_value; }
    const QString &error() const { return m_error; }
    ErrorKind kind() const { return m_value ? ErrorKind::None : m_kind; }
    Status status() const { return ok() ? Status::success() : Status::failure(m_error, m_kind); }

private:
    Result() = default;
    std::optional<T> m_value;
    QString m_error;
    ErrorKind m_kind = ErrorKind::Other;
};

// Named bindings (":name", value) of one statement.
using Bindings = QList<QPair<QString, QVariant>>;

// A statement ready to run: fixed SQL text and the values bound into it.
struct Statement
{
    QString sql;
    Bindings bindings;
};

// How the file keeps its journal. A journal mode belongs to the file, not
// to one connection: the first connection that sets it decides for every
// station. A CLIENT reaches the main file over a network share from another
// machine, and WAL's shared-memory index needs every process on one host, so
// the main file runs with the rollback journal on every station. WAL stays
// for files one process keeps to itself.
//
// Asking for Rollback takes a file left in WAL mode out of it. SQLite lets
// only a connection that has the file to itself do that and refuses at once
// otherwise, so the open tries again until the busy timeout is over, and
// fails as StuckInWal rather than run the file in WAL.
enum class JournalMode { Wal, Rollback };

struct OpenOptions
{
    JournalMode journal = JournalMode::Rollback;
    int busyTimeoutMs = 10000;
    QString connectionName;   // empty: a unique name is made up
};

// Owns one named connection; closing it (destruction) removes the
// connection, so queries taken from it must be gone first.
class Database
{
public:
    Database() = default;
    Database(Database &&other) noexcept;
    Database &operator=(Database &&other) noexcept;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    // Opens an existing database file for reading and writing. A missing
    // file, a file that is not an SQLite database, or one on which a first
    // query fails is an error; nothing is ever created here.
    static Result<Database> open(const QString &path, const OpenOptions &options = {});

    // Opens an existing file read-only, e.g. a backup that a report reads
    // while the main database stays open on its own connection. Fails when
    // one of requiredTables is absent. A file a killed writer left its
    // journal beside is waited for (busyTimeoutMs) until a connection that
    // may write rolls it back, and refused as JournalLeftBehind.
    static Result<Database> openReadOnly(const QString &path, const QStringList &requiredTables,
                                         const QString &connectionName = {}, int busyTimeoutMs = 10000);
    // The same for a file nobody writes while it is read (a backup copy in
    // the backup folder): opened as unchanging, so SQLite makes no -wal or
    // -shm file beside it even when the copy is in WAL mode. A path that is
    // the live database at liveDatabasePath (isFileOfDatabase) is opened as
    // openReadOnly does: read as unchanging it would show neither what its
    // log holds nor what is committed while it is open. A copy with a
    // rollback journal beside it (journalBeside) is opened as a file that
    // may change, so SQLite looks at the journal: one that still holds a
    // half-made change is refused at once as JournalLeftBehind.
    static Result<Database> openBackupCopy(const QString &path, const QStringList &requiredTables,
                                           const QString &liveDatabasePath = {},
                                           const QString &connectionName = {});

    // Creates a new database file on purpose and runs script in one
    // transaction. Refuses a path that already exists. The file appears at
    // path only when the whole script succeeded.
    static Result<Database> create(const QString &path, const QStringList &script,
                                   const OpenOptions &options = {});

    bool isOpen() const { return !m_name.isEmpty(); }
    bool isReadOnly() const { return m_readOnly; }
    const QString &path() const { return m_path; }
    const QString &connectionName() const { return m_name; }
    QSqlDatabase connection() const;
    // How long a statement waits for another connection's lock before it
    // fails as BusyOrLocked (the file's busy timeout).
    int busyTimeoutMs() const { return m_busyTimeoutMs; }
    // The journal mode the file reports after opening ("wal", "delete", ...).
    QString journalMode() const;

    // Runs one statement that may change the file; counted. A refusal
    // carries its kind; rowsAffected, when given, receives the number of
    // rows the statement changed.
    Status exec(const QString &sql, const Bindings &bindings = {}, int *rowsAffected = nullptr);
    Status exec(const Statement &statement, int *rowsAffected = nullptr)
    {
        return exec(statement.sql, statement.bindings, rowsAffected);
    }

    // Runs a read and hands back the active, forward-only query.
    Result<QSqlQuery> select(const QString &sql, const Bindings &bindings = {}) const;
    Result<QSqlQuery> select(const Statement &statement) const
    {
        return select(statement.sql, statement.bindings);
    }
    // Prepares a statement and binds its values without running it.
    Result<QSqlQuery> prepare(const Statement &statement) const;
    // The first column of the first row; an invalid QVariant when no row.
    Result<QVariant> scalar(const QString &sql, const Bindings &bindings = {}) const;

    // Number of statements run through exec() since the file was opened.
    quint64 executedStatements() const { return m_executed; }

    // Schema readers (not counted as statements).
    bool hasTable(const QString &table) const;
    bool hasIndex(const QString &index) const;
    QStringList tableNames() const;
    // Column names of a table in their order, from PRAGMA table_info; empty
    // when the table does not exist.
    QStringList columnNames(const QString &table) const;

    // Transactions nest: only the outermost begin opens one on the file, and
    // only its commit ends it; an inner helper's begin and commit join the
    // transaction of its caller. A rollback at any depth dooms the whole:
    // the outermost commit then rolls back and fails.
    //
    // When SQLite has rolled the transaction back by itself (a full disk,
    // an I/O error), every further exec() of it is refused and its commit
    // fails: nothing of the work commits piecemeal.
    //
    // A transaction is for writing, and takes the file's write lock when it
    // begins (waiting for it as any statement waits): one that read first
    // and asked for the lock only at its first write would be refused at
    // once, without waiting, whenever another station was writing then.
    Status beginTransaction();
    Status commit();
    void rollback();
    bool inTransaction() const { return m_transactionDepth > 0; }
    // True once SQLite has ended the open transaction by itself.
    bool transactionLost() const { return m_transactionLost; }

private:
    // journalWaitMs: how long a read-only open waits for a writer to roll
    // back a journal it meets; negative: the busy timeout.
    static Result<Database> openFile(const QString &path, bool readOnly, const OpenOptions &options,
                                     bool unchanging = false, int journalWaitMs = -1);
    static Result<Database> openReadOnlyFile(const QString &path, const QStringList &requiredTables,
                                             const QString &connectionName, bool unchanging, int busyTimeoutMs,
                                             int journalWaitMs = -1);
    void close();
    Status noteFailure(Status failed);

    QString m_name;
    QString m_path;
    bool m_readOnly = false;
    int m_busyTimeoutMs = 0;
    quint64 m_executed = 0;
    int m_transactionDepth = 0;
    bool m_transactionDoomed = false;
    bool m_transactionLost = false;
};

// Rolls back unless commit() was called; for multi-row writes. Inside an
// operation that has a transaction already, it joins that one.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    const Status &begun() const { return m_begun; }
    Status commit();

private:
    Database &m_db;
    Status m_begun;
    bool m_done = false;
};

// For as long as it lives, a statement of db that meets another
// connection's lock waits at most ms for it instead of the file's busy
// timeout, then fails as BusyOrLocked: for writes on the window's thread
// that must not stand still while another station holds the file. The
// file's own timeout is back when it ends. db must stay open meanwhile.
//
// Limits of one connection nest (each ends before the one it was made
// in): the innermost decides the wait; when it ends, the one around it
// does again; the counts of every limit around it include what happened
// under it.
class BusyWaitLimit
{
public:
    BusyWaitLimit(Database &db, int ms);
    ~BusyWaitLimit();
    BusyWaitLimit(const BusyWaitLimit &) = delete;
    BusyWaitLimit &operator=(const BusyWaitLimit &) = delete;

    // How often a statement found the file held by another connection
    // meanwhile (each try that had to wait or gave up counts).
    int locksMet() const { return m_locksMet; }
    // How many of those tries waited for the lock before trying again.
    int waits() const { return m_waits; }

private:
    static int busy(void *self, int count);

    Database &m_db;
    void *m_handle = nullptr;
    BusyWaitLimit *m_outer = nullptr;
    int m_ms = 0;
    int m_locksMet = 0;
    int m_waits = 0;
    bool m_lowered = false;
};

// The C library's heap keeps what a writer's pieces take between them. A
// piece's changed pages stay in memory until it commits (the connections'
// cache_spill: readers are kept out for the commit alone); then SQLite
// gives them back, the page cache shrinking to its size (and dropped whole
// where another station wrote meanwhile). Were the freed top of the heap
// handed back to the system, the next piece would take it again, page by
// page: that round trip cost the deletions more than their own work.
//
// So the heap's thresholds are set once, as any program that links this
// layer starts (before main, before any thread), to values the whole
// process keeps: blocks below 32 MiB come from the heap, and its free top
// goes back to the system only beyond 64 MiB. Nothing changes them later:
// any setting made while the program runs holds for the whole process,
// and an explicit one also ends the C library's own raising of them after
// a large block is freed, so every large buffer of any window (a camera
// frame) would be given back and taken again at each use.
//
// A KeptWriteMemory marks a run of pieces (one is enough: they nest).
// It changes no setting: when the last one ends, the free memory the
// pieces left is handed back to the system, once.
class KeptWriteMemory
{
public:
    KeptWriteMemory();
    ~KeptWriteMemory();
    KeptWriteMemory(const KeptWriteMemory &) = delete;
    KeptWriteMemory &operator=(const KeptWriteMemory &) = delete;
};

// Whether path may be handed to SQLite as an existing database, told from
// its folder entry alone: a missing path, a folder and an empty file (which
// SQLite would take for a new database, and make one of at the first write)
// are refused. The file itself is never opened here: once this process may
// hold a connection to it, closing any other descriptor of the file would
// drop every lock the connection holds on it. Whether the content is a
// database only SQLite's first statement on it tells (isNotADatabase).
Status checkDatabaseFile(const QString &path);

// True when SQLite refused the file a statement ran on as no database.
bool isNotADatabase(const QSqlError &error);

// True when failed is another station holding the file past the busy
// time: its kind, or, for a failure that kept only the driver's text (a
// read through a row set: "database is locked" and the driver's own words
// in the station's language), that text. A lock inside the same connection
// (SQLite's "database table is locked", of the same kind) is none: it is
// told as SQLite words it.
bool heldByAnotherStation(const Status &failed);

// The refusal of a file that is no database: "Not a database file: <path>".
QString notADatabaseMessage(const QString &path);

// True when path is the database file at databasePath or one of the
// journal files SQLite keeps beside it (-journal, -wal, -shm): the same
// file by device and inode, or, for a journal that is not there now, its
// name in the database's folder. Told by stat() alone, so it may be asked
// about the file of an open connection: nothing is opened or read.
// Whoever would read, copy or write a file an operator chose asks this
// first with the path of the database the program has open.
bool isFileOfDatabase(const QString &path, const QString &databasePath);
// The same against every database file this process has a connection on,
// whatever opened it (this layer, Qt's driver, SQLite's own interface): for
// whoever reads or writes a file by a name that an operator or a stored row
// gave, with no database at hand. A file is known from the moment SQLite
// opens it until its connection is closed.
bool isFileOfOpenDatabase(const QString &path);
// The same against the files this process has a connection on that may
// write them (not opened read-only, nor fallen back to reading).
bool isFileWrittenHere(const QString &path);
// True when a rollback journal lies beside the database file at path:
// told by stat() alone, nothing is opened. Whether it still holds a change
// to put back only SQLite tells, as it opens the file.
bool journalBeside(const QString &path);
// True when a read-only connection met a journal a killed writer left
// (SQLITE_READONLY_ROLLBACK): only a connection that may write the file
// can roll it back.
bool isJournalLeftBehind(const QSqlError &error);
// The failure of a read-only open that met such a journal and waited for
// it in vain: ErrorKind::JournalLeftBehind.
Status journalLeftBehindFailure(const QString &path);
// What the operator is told then: what happened and what puts it right.
// A Turkish text that is its own key in the language database, %1 standing
// for the file; the caller shows it through the message service, which
// translates it: Msg(journalLeftBehindMessage(path), {path}). What puts it
// right depends on this process, asked at the moment: a connection of its
// own that may write the file rolls the journal back at its next read, so
// trying again is enough; otherwise a station that writes the file must
// open it. backupCopy: the file is a backup copy, which no station opens to
// write; the text says only what was found beside it and that the copy is
// refused (whose journal it is nobody knows).
QString journalLeftBehindMessage(const QString &path, bool backupCopy = false);

// Stored forms of dates and times: ISO text, never regional text.
inline constexpr const char *kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
inline constexpr const char *kDateFormat = "yyyy-MM-dd";
inline constexpr const char *kTimeFormat = "HH:mm:ss";

// Values to bind; an invalid input gives Null.
QVariant dateTimeValue(const QDateTime &value);
QVariant dateValue(const QDate &value);
QVariant timeValue(const QTime &value);
QVariant yesNoValue(bool value);   // -1 / 0

// Stored values read back; Null, empty or unreadable text gives an invalid
// value. A date read from a date-time column takes its date part, a time its
// time part, so columns filled by older tools still read.
QDateTime readDateTime(const QVariant &stored);
QDate readDate(const QVariant &stored);
QTime readTime(const QVariant &stored);
bool readYesNo(const QVariant &stored);   // any non-zero number is true

} // namespace vt::db
