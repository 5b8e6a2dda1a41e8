#pragma once

// Deleting every access record ("Geçiş Verileri Tablosunu Sil"), beyond
// recovery and without holding the shared file for long.
//
// First the table is emptied in one short transaction: one DELETE without
// WHERE, with the connection's secure_delete set to FAST. SQLite then frees
// the pages of the table and of its indexes whole, without writing the
// pages it frees, and clears the first page of each that it keeps. It
// still reads every page it frees: with the file out of the OS cache (a
// file larger than the station's free memory, a file on a share, one not
// read since the morning) that transaction would read the whole table and
// its indexes from the disk while it holds the file, for many seconds. So
// before it takes any lock the file is read through the connection's own
// file handle (database/fileread.h), in steps with a short pause between
// them, and the emptying finds its pages in the OS cache. A station whose
// cache cannot keep the file until then still meets the long hold. The table's schema, every
// index, sqlite_sequence (Kayit No goes on from where it was) and any
// statistics stay as they were; the only change to the schema is the
// scratch table below, which other stations' statements meet as SQLite's
// usual prepare-again. The records that exist at
// that moment are the ones deleted; records another station adds later
// stay. The access view can be read again as soon as this commits.
//
// The freed pages still hold the records' bytes, so the same transaction
// marks in the file's header that zeroing them is owed: PRAGMA user_version
// is set to kZeroingOwed (0x56545A30, "VTZ0"). The value the file held
// before is kept in the scratch table (kZeroingTable), made in that same
// transaction, as its row 0; the last transaction of the zeroing puts it
// back. Then the free list is overwritten in bounded pieces, each its own
// short transaction: rows of zero blobs go into the scratch table, with
// secure_delete on, until no free page is left. The piece that takes the
// last free page sets the mark to kZeroingEmptying ("VTZ1"): the scratch
// table holds nothing but zeros. From then on each piece frees some of its
// rows (secure_delete off: freeing a row reads its chain of pages, so the
// table goes in pieces, not in one DROP), and the last, short one drops
// the empty table and puts the file's own user_version back. Each piece is
// sized by the time the last ones held the file (DeletionPace), by the part
// of it that grows with their size (db::PieceSizer): the same count of
// pages holds a quick disk a few milliseconds and a slow one seconds, and
// on a busy station a piece waits for a processor and for its commit
// whatever its size.
//
// Every piece reads the mark in its own transaction and does what it
// says, whoever moved it on: fills while it says VTZ0, empties while it
// says VTZ1 (and never fills again), stops when it is gone. So a start
// (finishOwedZeroing) and another station can finish the same zeroing
// side by side, each piece once. A stop or a kill in between leaves the
// mark and the scratch table: the next start of the program and the next
// deletion go on from the phase the mark names. Pages another station
// frees while the scratch table is being emptied are left as that
// station's own deletion leaves them. A backup made meanwhile leaves the
// scratch table out.
//
// Where a trigger watches the table, a DELETE without WHERE would run row
// by row in one long transaction; the deletion then goes oldest first in
// pieces of rows instead, each its own short transaction, with every freed
// page overwritten as it goes (secure_delete on), as it always did.
//
// Every transaction, the emptying's included, waits for another station's
// lock in short tries with a pause between them (the caller's pause, in
// which the window paints), up to the connection's busy time in all; and
// between two pieces there is always a pause, so another station's reads
// and writes get their turn. A pause that says the program is quitting
// stops the deletion between two pieces, each whole.

#include "database/database.h"
#include "database/fileread.h"

#include <QString>
#include <functional>

namespace vt::records {

// The file's user_version while zeroing of freed pages is owed: while the
// free pages are being taken up, and once they all are, while the scratch
// table (zeros alone) is being emptied.
inline constexpr int kZeroingOwed = 0x56545A30;
inline constexpr int kZeroingEmptying = 0x56545A31;
// The scratch table whose rows of zero blobs take up the freed pages; its
// row 0 keeps the user_version the file held before the mark.
inline constexpr const char *kZeroingTable = "AccessDatas Zeroing";

struct DeletionPace
{
    // The read of the file before the emptying, in steps sized by time.
    db::FileReadPace fileRead;
    // Pieces of rows, where a trigger watches the table:
    int firstRows = 1'000;    // the first piece
    int holdMs = 250;         // each later piece is sized to hold the file about this long ...
    int mostTimesFirst = 4;   // ... but never more rows than this many first pieces
    int fewestRows = 100;
    // Pieces of the zeroing, sized by the time the last one held the file as
    // the pieces of rows are (holdMs; holdMs 0: every piece as the first).
    // The filling: the free pages its first piece overwrites, and the
    // fewest and the most of any later one; the most bounds the piece that
    // meets a disk slowing at once.
    int zeroPages = 2'000;
    int fewestZeroPages = 16;
    int mostZeroPages = 4'000;
    // (The emptying has no bounds of its own: its first piece frees the
    // rows that took up about the filling's first piece of pages, each
    // later one at least one row and no more than the rows that took up
    // mostZeroPages: it writes little, but freeing a row reads its pages,
    // and the piece after quick ones may meet a cache that lost the file.)

    // The pause between two pieces is longer than the live intake's period
    // of trying its waiting rows again (a quarter of a second) and its short
    // wait, so another station's intake always meets one.
    int pauseMs = 400;
    // A try for another station's lock waits this long, and the next comes
    // after a pause of lockRetryMs; up to the connection's busy time in all.
    int lockTryMs = 50;
    int lockRetryMs = 100;
    // A piece's commit waits this long for the other stations' reads to end.
    int commitWaitMs = 1'000;
};

struct DeletionResult
{
    bool ok = false;           // every record went and every freed page is zeros
    qint64 deleted = 0;        // records deleted (committed), also when it failed part way
    qint64 records = 0;        // the records there when it began
    QString error;             // why it stopped, as SQLite told it
    db::ErrorKind errorKind = db::ErrorKind::None;
    bool quitting = false;     // stopped because the program is quitting
    bool emptied = false;      // the table was emptied in one transaction
    qint64 readMs = 0;         // the read of the file before the emptying, its pauses included
    qint64 readBytes = 0;      // the bytes of the file it read
    qint64 emptyingMs = 0;     // the emptying's transaction, from its begin to its commit
    bool zeroingOwed = false;  // stopped with freed pages left to overwrite (the mark stands)
    int pieces = 0;            // pieces of rows, or of the zeroing
    int emptyingPieces = 0;    // of those, the pieces that emptied the scratch table
    int largestPiece = 0;      // rows
    qint64 longestPieceMs = 0; // the longest transaction, from its begin to its commit
    qint64 longestLockWaitMs = 0; // the longest wait for another station's lock
    int zeroedPages = 0;       // free pages overwritten with zeros
};

// Where a deletion stands, told after each piece before the pause: how many
// records went so far of how many there were, and, once the records are
// gone, the share of the zeroing done so far (-1 before): taking up the
// free pages is its first half, emptying the scratch table its second.
// Before the emptying, the share of the file read so far (-1 otherwise),
// told between the read's steps and once more when it has ended.
struct DeletionProgress
{
    qint64 deleted = 0;
    qint64 records = 0;
    int zeroedPercent = -1;
    int readPercent = -1;
};

// How the caller waits between two pieces (on the window's thread: with the
// event loop turning). False when the wait was cut short because the program
// is quitting: the deletion then stops. Without one, the thread sleeps.
using PauseBetweenPieces = std::function<bool(int ms)>;
using DeletionCount = std::function<void(const DeletionProgress &)>;

// Deletes every record of AccessDatas on db's connection. Refused while a
// transaction of the connection is open (the pieces must each commit). A
// pause that says the program is quitting during the read before the
// emptying stops it with nothing deleted.
// emptied, when given, is called once the records are gone (committed),
// before the freed pages are zeroed.
DeletionResult deleteAllAccessRecords(db::Database &db, const PauseBetweenPieces &pause = {},
                                      const DeletionPace &pace = {}, const DeletionCount &count = {},
                                      const std::function<void()> &emptied = {});

// Whether an earlier deletion stopped before its freed pages were all
// zeros, or why that could not be read: while the scratch table stands,
// and while the file's header carries the first mark without it and the
// free list holds pages (an earlier build made the table only at the
// filling's first piece). A file whose own user_version equals a mark owes
// nothing by that alone.
db::Result<bool> readZeroingOwed(const db::Database &db);
// The same, false also when it cannot be read.
bool zeroingOwed(const db::Database &db);

// False where nothing can be saved: a connection opened read-only, or a
// file SQLite could open only for reading.
bool canWrite(const db::Database &db);

// Finishes the zeroing an earlier deletion left owed, in pieces as the
// deletion does, from the phase the mark names. ok when nothing is owed
// any more. Nothing is tried on a connection that cannot write (canWrite):
// zeroingOwed is set, with ErrorKind::ReadOnly.
DeletionResult finishOwedZeroing(db::Database &db, const PauseBetweenPieces &pause = {}, const DeletionPace &pace = {},
                                 const DeletionCount &count = {});

} // namespace vt::records
