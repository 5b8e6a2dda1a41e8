#pragma once

// Rows a read let go are handed back to the system when they were large.
//
// The heap's thresholds (see KeptWriteMemory in database.h) keep what a
// writer's pieces take between them. A read's rows are no such pieces: a
// large report's rows, freed, would otherwise stay resident up to the top's
// threshold, and far beyond it where something still in use lies above
// them. A row set (RowSet) tells rowsLetGo() what it let go as a new read
// or new rows replace its rows, as it is cleared and as it ends.

#include <QtGlobal>

namespace vt::db {

// Below this a set's rows are not handed back: small lists come and go with
// every window and would pay a round trip to the system each time.
inline constexpr qint64 kLargeRowsBytes = qint64(4) << 20;

// Rows of about bytes were just freed: when they were large, the heap's
// free memory goes back to the system now, unless a run of write pieces
// (a KeptWriteMemory) keeps its memory meanwhile; its end hands back what
// is free then.
void rowsLetGo(qint64 bytes);

} // namespace vt::db
