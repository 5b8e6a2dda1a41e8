#pragma once

// Reading a database file's bytes ahead of a transaction that will read
// them all (the one DELETE that empties a large table reads every page it
// frees): read first, with no lock held, the file's pages are in the OS
// cache when the transaction asks for them, and it holds the file for the
// work alone, not for the disk.
//
// The read goes through the connection's own handle of the file (SQLite's
// file object, its xRead), never through a descriptor of our own: closing
// any other descriptor of the file drops every POSIX lock this process
// holds on it, SQLite's included. It takes no lock: the bytes are thrown
// away, only the OS cache keeps them, and a page another station changes
// meanwhile is read again, as it would be anyway.
//
// It goes in steps, so the caller can pause between them (paint, take a
// close); each next step is sized by the time the last one took.

#include "database/database.h"

#include <QtGlobal>
#include <vector>

namespace vt::db {

struct FileReadPace
{
    qint64 firstBytes = 8 << 20;   // the first step, before anything is known of the disk
    int holdMs = 250;              // each later step is sized to take about this long ...
    qint64 fewestBytes = 1 << 20;  // ... but no less ...
    qint64 mostBytes = 64 << 20;   // ... and no more than this
    // The pause between two steps: the read holds no lock, so it only has
    // to let the window paint and take a close.
    int pauseMs = 20;
};

class ConnectionFileRead
{
public:
    // The read of db's main file, from its first byte to the size it has
    // now. Nothing is read yet.
    explicit ConnectionFileRead(const Database &db);

    // False where the connection has no file handle to read through (no
    // file, or a file system layer of SQLite's that offers none): nothing
    // to read then.
    bool usable() const { return m_usable; }
    qint64 size() const { return m_size; }
    qint64 done() const { return m_done; }
    bool finished() const { return !m_usable || m_done >= m_size; }
    // The share read so far, 0..100.
    int percent() const;

    // Reads the next `bytes` (no further than the size). A file found
    // shorter than it was ends the read there; an error of the read ends
    // it too, and comes back.
    Status readNext(qint64 bytes);

    // The size of the next step: about pace.holdMs at the pace the last
    // one went (lastBytes in tookMs), within the pace's bounds.
    static qint64 nextStep(qint64 lastBytes, qint64 tookMs, const FileReadPace &pace);

private:
    const Database &m_db;
    bool m_usable = false;
    qint64 m_size = 0;
    qint64 m_done = 0;
    std::vector<char> m_buffer;
};

} // namespace vt::db
