#pragma once

// The size of the next piece of a long read or write that lets go of the
// file between pieces: about holdMs worth at the pace the last piece went
// (lastRows in heldMs), within [fewest, most] rows. The upper bound keeps a
// process that loses the CPU from holding the file longer in rows than one
// that has it.

#include <QtGlobal>

namespace vt::db {

inline int pacedPieceRows(qint64 lastRows, qint64 heldMs, qint64 holdMs, qint64 fewest, qint64 most)
{
    return int(qBound(fewest, lastRows * holdMs / qMax<qint64>(1, heldMs), most));
}

} // namespace vt::db
