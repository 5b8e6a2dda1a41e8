// Another station's process as far as one SQLite file goes, for tests that
// need a second or third process beside the program's connections.
//
//   vt_test_dbpeer query <file> <sql> [busy-ms]
//                                       opens the file through SQLite, prints
//                                       the first column of the first row of
//                                       sql and closes the file again; a lock
//                                       of another connection is waited for
//                                       busy-ms (10 s unless given)
//   vt_test_dbpeer holder <file>        prints the id of the process that
//                                       holds SQLite's shared lock on the
//                                       file, 0 when no process does
//   vt_test_dbpeer writer <file> <ms> <sql>
//                                       another station writing steadily:
//                                       runs sql (a write, committed on its
//                                       own) every ms milliseconds until its
//                                       standard input closes, then prints
//                                       "<commits> <failures> <longest ms>",
//                                       the longest a commit took, waits
//                                       for locks included; prints "writing"
//                                       after its first commit
//   vt_test_dbpeer dies-writing <file> <sql>
//                                       a station killed in the middle of a
//                                       write: begins a transaction, runs
//                                       sql and ends without a commit,
//                                       leaving the file's journal behind
//   vt_test_dbpeer hold-writing <file> <sql>
//                                       the same in a write that has not
//                                       come to its commit yet (a reserved
//                                       lock): others read, no other writes
//   vt_test_dbpeer uncache <file>...    drops the files' pages from the
//                                       OS cache (as a station whose file
//                                       is larger than its memory meets
//                                       it); in a process of its own, so the
//                                       program's locks on them stay whole
//   vt_test_dbpeer hold <file> <sql>    a long write: begins an exclusive
//                                       transaction, runs sql in it, prints
//                                       "held" and commits only once a line
//                                       (or the end) comes on its input
//
// Exit status 0 when it could tell, 1 otherwise (the reason on stderr).

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

int query(const char *file, const char *sql, int busyMs)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "open: %s\n", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return 1;
    }
    sqlite3_busy_timeout(db, busyMs);
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char *text = sqlite3_column_text(stmt, 0);
        std::printf("%s\n", text ? reinterpret_cast<const char *>(text) : "");
    } else if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    }
    sqlite3_finalize(stmt);
    // A close as any station makes it: the last connection to a file in
    // WAL mode checkpoints it and removes its -wal and -shm files; in the
    // rollback journal, the open itself rolls back a journal no process
    // holds the file's reserved lock for, and deletes it.
    if (sqlite3_close(db) != SQLITE_OK)
        return 1;
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? 0 : 1;
}

int holder(const char *file)
{
    // SQLite's unix locking: a reader holds a read lock on the 510 bytes
    // that follow the pending and reserved bytes at 1 GiB.
    constexpr off_t kPendingByte = 0x40000000;
    constexpr off_t kSharedFirst = kPendingByte + 2;
    constexpr off_t kSharedSize = 510;
    const int fd = ::open(file, O_RDONLY);
    if (fd < 0) {
        std::perror("open");
        return 1;
    }
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kSharedFirst;
    lock.l_len = kSharedSize;
    const int rc = ::fcntl(fd, F_GETLK, &lock);
    ::close(fd);
    if (rc != 0) {
        std::perror("fcntl");
        return 1;
    }
    std::printf("%ld\n", lock.l_type == F_UNLCK ? 0L : long(lock.l_pid));
    return 0;
}

sqlite3 *openForWriting(const char *file)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "open: %s\n", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 10000);
    return db;
}

// True once standard input has closed; waits at most ms for it.
bool inputClosed(int ms)
{
    pollfd in{0, POLLIN, 0};
    if (::poll(&in, 1, ms) <= 0)
        return false;
    char buffer[64];
    return ::read(0, buffer, sizeof buffer) <= 0;
}

int writer(const char *file, int intervalMs, const char *sql)
{
    sqlite3 *db = openForWriting(file);
    if (!db)
        return 1;
    long commits = 0, failures = 0;
    double longestMs = 0;
    do {
        const auto start = std::chrono::steady_clock::now();
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        longestMs = ms > longestMs ? ms : longestMs;
        if (rc == SQLITE_OK) {
            if (++commits == 1) {
                std::printf("writing\n");
                std::fflush(stdout);
            }
        } else {
            ++failures;
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        }
    } while (!inputClosed(intervalMs));
    sqlite3_close(db);
    std::printf("%ld %ld %.1f\n", commits, failures, longestMs);
    return 0;
}

int diesWriting(const char *file, const char *sql)
{
    sqlite3 *db = openForWriting(file);
    if (!db)
        return 1;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    // Gone as a killed process is gone: no rollback, no close; the kernel
    // lets go of the locks, the journal stays.
    std::_Exit(0);
}

int hold(const char *file, const char *sql, const char *begin = "BEGIN EXCLUSIVE")
{
    sqlite3 *db = openForWriting(file);
    if (!db)
        return 1;
    char *error = nullptr;
    if (sqlite3_exec(db, begin, nullptr, nullptr, &error) != SQLITE_OK
        || sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        sqlite3_close(db);
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
    }
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, &error);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "%s\n", error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    return sqlite3_close(db) == SQLITE_OK && rc == SQLITE_OK ? 0 : 1;
}

} // namespace

int uncache(int count, char **files)
{
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const int fd = ::open(files[i], O_RDONLY);
        if (fd < 0)
            continue; // a journal that is not there holds no page
        if (::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
            std::fprintf(stderr, "fadvise: %s\n", files[i]);
            failed = 1;
        }
        ::close(fd);
    }
    return failed;
}

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "uncache") == 0)
        return uncache(argc - 2, argv + 2);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "query") == 0)
        return query(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 10000);
    if (argc == 3 && std::strcmp(argv[1], "holder") == 0)
        return holder(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "writer") == 0)
        return writer(argv[2], std::atoi(argv[3]), argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "dies-writing") == 0)
        return diesWriting(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "hold") == 0)
        return hold(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "hold-writing") == 0)
        return hold(argv[2], argv[3], "BEGIN IMMEDIATE");
    std::fprintf(stderr, "usage: %s query <file> <sql> [busy-ms] | holder <file> | writer <file> <ms> <sql> | "
                 "dies-writing <file> <sql> | hold <file> <sql> | hold-writing <file> <sql> | uncache <file>...\n", argv[0]);
    return 2;
}
