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
// Each record deleted takes its entry out of every index of the table. The
// indexes in the order of time (led by Tarih, or by a few-valued column
// such as the panel or the result before it) lose neighbouring entries
// with the oldest records, a few pages per piece; the indexes led by the
// card holder or the card have a record of every holder on every page, so
// each piece would touch (journal, zero and write back) nearly all their
// pages, and deleting a large table in pieces would take many times one
// DELETE. On a large table those indexes are therefore dropped first, each
// in its own transaction (their pages zeroed as they are freed), and made
// again, with the same definition, once the records are gone: meanwhile the
// other stations' reads by card holder scan the table, and those by time
// keep their indexes. A deletion that fails part way makes them again too;
// where even that fails, the start-up makes the missing ones.

#include "database/database.h"

#include <QString>
#include <functional>

namespace vt::records {

struct DeletionPace
{
    int firstRows = 10'000;   // the first piece
    int holdMs = 250;         // each later piece is sized to hold the file about this long ...
    int mostTimesFirst = 4;   // ... but never more rows than this many first pieces
    int fewestRows = 500;
    // The pause between two pieces is longer than the live intake's period
    // of trying its waiting rows again (a quarter of a second) and its short
    // wait, so another station's intake always meets one.
    int pauseMs = 400;
    // From about this many records on, the indexes not in the order of time
    // are set aside while the records go.
    qint64 indexesAsideFrom = 50'000;
};

struct DeletionResult
{
    bool ok = false;           // every record went and every index is there
    bool allDeleted = false;   // every record went
    qint64 deleted = 0;        // records deleted (committed), also when it failed part way
    QString error;
    // An index set aside could not be made again (the next start-up makes
    // it); error says why.
    bool indexesMissing = false;
    int pieces = 0;
    int largestPiece = 0;      // rows
    qint64 longestPieceMs = 0; // the longest transaction, from its begin to its commit
    qint64 longestDropMs = 0;  // the longest drop of an index set aside
};

// How the caller waits between two pieces (on the window's thread: with the
// event loop turning). Without one, the thread sleeps.
using PauseBetweenPieces = std::function<void(int ms)>;

// Deletes every record of AccessDatas on db's connection. Refused while a
// transaction of the connection is open (the pieces must each commit).
DeletionResult deleteAllAccessRecords(db::Database &db, const PauseBetweenPieces &pause = {},
                                      const DeletionPace &pace = {});

} // namespace vt::records
