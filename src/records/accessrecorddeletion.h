#pragma once

// Deleting every access record ("Geçiş Verileri Tablosunu Sil"), beyond
// recovery and without holding the shared file for long.
//
// The records go oldest first in pieces, each its own short transaction,
// with a pause between two in which other stations' reads and writes, and
// the window that waits, get their turn. Every page the deletion frees is
// overwritten with zeros, whatever the connection was set to: the operator
// was told the records cannot be brought back, and a freed page that kept
// them would be read by anyone who opens the file.
//
// The records that exist when the deletion begins are the ones deleted;
// records another station adds meanwhile come after them (Kayit No only
// grows) and stay, as they would after one DELETE that ran before them.
//
// The table keeps every index all along, so the other stations' reports
// read as fast as ever meanwhile, and a deletion that stops part way (a
// failure, a kill) leaves a table as whole as a shorter one. Each record
// takes its entry out of every index: those in the order of time lose
// neighbouring entries, a few pages per piece, but those led by the card
// holder or the card have a record of every holder on every page, so a
// piece touches a page of theirs for nearly every record it deletes. That
// makes the pieces small for their time, and the whole run long on a large
// table: minutes, with the other stations working as usual.

#include "database/database.h"

#include <QString>
#include <functional>

namespace vt::records {

struct DeletionPace
{
    int firstRows = 1'000;    // the first piece
    int holdMs = 250;         // each later piece is sized to hold the file about this long ...
    int mostTimesFirst = 4;   // ... but never more rows than this many first pieces
    int fewestRows = 100;
    // The pause between two pieces is longer than the live intake's period
    // of trying its waiting rows again (a quarter of a second) and its short
    // wait, so another station's intake always meets one.
    int pauseMs = 400;
};

struct DeletionResult
{
    bool ok = false;           // every record went
    qint64 deleted = 0;        // records deleted (committed), also when it failed part way
    qint64 records = 0;        // the records there when it began
    QString error;             // why it stopped, as SQLite told it
    db::ErrorKind errorKind = db::ErrorKind::None;
    int pieces = 0;
    int largestPiece = 0;      // rows
    qint64 longestPieceMs = 0; // the longest transaction, from its begin to its commit
};

// How the caller waits between two pieces (on the window's thread: with the
// event loop turning). Without one, the thread sleeps.
using PauseBetweenPieces = std::function<void(int ms)>;
// Told after each piece that leaves records to delete, before the pause:
// how many went so far of how many there were.
using DeletionCount = std::function<void(qint64 deleted, qint64 records)>;

// Deletes every record of AccessDatas on db's connection. Refused while a
// transaction of the connection is open (the pieces must each commit).
DeletionResult deleteAllAccessRecords(db::Database &db, const PauseBetweenPieces &pause = {},
                                      const DeletionPace &pace = {}, const DeletionCount &count = {});

} // namespace vt::records
