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
//
// Exit status 0 when it could tell, 1 otherwise (the reason on stderr).

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

} // namespace

int main(int argc, char **argv)
{
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "query") == 0)
        return query(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 10000);
    if (argc == 3 && std::strcmp(argv[1], "holder") == 0)
        return holder(argv[2]);
    std::fprintf(stderr, "usage: %s query <file> <sql> [busy-ms] | holder <file>\n", argv[0]);
    return 2;
}
