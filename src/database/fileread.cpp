#include "database/fileread.h"
#include "database/readpace.h"
#include "database/sqlitehandle.h"

#include <limits>

namespace vt::db {

namespace {

// The bytes one call of the file's read takes: a whole number of pages
// of any page size SQLite allows, and little memory.
constexpr qint64 kChunk = 1 << 20;

// SQLite's object for the connection's main file, with its methods; null
// where there is none (an in-memory database, a connection that is closed).
sqlite3_file *mainFile(const Database &db)
{
    sqlite3 *handle = sqliteHandle(db);
    if (!handle)
        return nullptr;
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods || !file->pMethods->xRead || !file->pMethods->xFileSize)
        return nullptr;
    return file;
}

} // namespace

ConnectionFileRead::ConnectionFileRead(const Database &db) : m_db(db)
{
    sqlite3_file *file = mainFile(db);
    if (!file)
        return;
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK || size < 0)
        return;
    m_size = size;
    m_usable = true;
}

int ConnectionFileRead::percent() const
{
    if (finished())
        return 100;
    return int(qBound(qint64(0), m_done * 100 / qMax<qint64>(1, m_size), qint64(100)));
}

Status ConnectionFileRead::readNext(qint64 bytes)
{
    if (finished())
        return Status::success();
    // Asked again at each step: the connection's file object is SQLite's,
    // and nothing of it is kept across a pause.
    sqlite3_file *file = mainFile(m_db);
    if (!file) {
        m_usable = false;
        return Status::failure(QStringLiteral("the connection's file cannot be read"));
    }
    if (m_buffer.empty())
        m_buffer.resize(size_t(kChunk));
    const qint64 end = qMin(m_size, m_done + qMax<qint64>(1, bytes));
    while (m_done < end) {
        const int amount = int(qMin(kChunk, end - m_done));
        const int rc = file->pMethods->xRead(file, m_buffer.data(), amount, m_done);
        if (rc == SQLITE_IOERR_SHORT_READ) {
            // The file is shorter than it was (another station's vacuum):
            // there is no more to read. SQLite filled the part it could not
            // read with zeros, so what it did read is told by the size the
            // file has now.
            sqlite3_int64 now = 0;
            if (file->pMethods->xFileSize(file, &now) == SQLITE_OK)
                m_done = qBound(m_done, qint64(now), m_done + amount);
            m_size = m_done;
            return Status::success();
        }
        if (rc != SQLITE_OK) {
            m_size = m_done;
            return Status::failure(QStringLiteral("the database file could not be read: %1")
                                       .arg(QString::fromUtf8(sqlite3_errstr(rc))));
        }
        m_done += amount;
    }
    return Status::success();
}

qint64 ConnectionFileRead::nextStep(qint64 lastBytes, qint64 tookMs, const FileReadPace &pace)
{
    const qint64 fewest = qMax<qint64>(1, pace.fewestBytes);
    const qint64 most = qMax(fewest, qMin<qint64>(pace.mostBytes, std::numeric_limits<int>::max()));
    return pacedPieceRows(qMax<qint64>(1, lastBytes), tookMs, qMax(1, pace.holdMs), fewest, most);
}

} // namespace vt::db
