#pragma once

// The size of the next piece of a long read or write that lets go of the
// file between pieces.

#include <QtGlobal>

#include <array>

namespace vt::db {

// About holdMs worth at the pace the last piece went (lastRows in heldMs),
// within [fewest, most] rows. The upper bound keeps a process that loses the
// CPU from holding the file longer in rows than one that has it.
inline int pacedPieceRows(qint64 lastRows, qint64 heldMs, qint64 holdMs, qint64 fewest, qint64 most)
{
    return int(qBound(fewest, lastRows * holdMs / qMax<qint64>(1, heldMs), most));
}

// Pieces sized by the part of their hold that grows with their size.
//
// A piece holds the file for some time whatever its size (waiting for a
// processor on a busy station, its commit's sync) and for some per row it
// takes (reading and writing its pages). Only the second shrinks with a
// smaller piece: sized from the whole hold, a station whose pieces each
// wait a quarter of a second for a processor drives them to their floor
// and goes several times slower, with holds no shorter. So the per-row part
// is told from the last pieces of clearly different sizes (the hold's
// growth between them per row), never more than the whole hold per row
// (the part that does not grow is never negative), and the next piece takes
// about holdMs of it. Where the hold grows with the size (a slow disk, a
// cache that lost the file) that is the rule pacedPieceRows keeps; where it
// does not, the pieces go up to their ceiling.
//
// Where no recent piece differs enough in size to tell the two parts apart
// and the last one held the file past holdMs, the next piece differs: a
// third smaller, or twice as large from the floor (the only way to find
// that a fixed wait holds the floor's pieces). A piece held past holdMs
// grows at most twofold, so one hold that came out short (a noisy slope)
// does not take the next piece to its ceiling at once.
class PieceSizer
{
public:
    PieceSizer(qint64 holdMs, qint64 fewest, qint64 most)
        : m_holdMs(qMax<qint64>(1, holdMs)), m_fewest(qMax<qint64>(1, fewest)), m_most(qMax(m_fewest, most))
    {
    }

    // The size of the next piece, after one of `rows` that held the file
    // heldMs.
    qint64 next(qint64 rows, qint64 heldMs)
    {
        rows = qMax<qint64>(1, rows);
        heldMs = qMax<qint64>(0, heldMs);
        const double perRowAtMost = double(heldMs) / double(rows);
        double perRow = perRowAtMost;
        const Piece *other = differingFrom(rows);
        if (other) {
            const double slope = double(heldMs - other->heldMs) / double(rows - other->rows);
            perRow = qBound(0.0, slope, perRowAtMost);
        }
        remember(rows, heldMs);

        const double sized = perRow > 0 ? double(m_holdMs) / perRow : double(m_most);
        qint64 size = qint64(qMin(sized, double(m_most)));
        if (heldMs > m_holdMs) {
            // Past the target: no more than twice the last piece, and where
            // the two parts could not be told apart, a size that tells them.
            size = qMin(size, 2 * rows);
            if (!other)
                size = rows <= m_fewest ? 2 * rows : qMin(size, rows * 2 / 3);
        }
        return qBound(m_fewest, size, m_most);
    }

private:
    struct Piece
    {
        qint64 rows = 0;
        qint64 heldMs = 0;
    };
    // How many of the last pieces are looked at, and how much larger one of
    // two must be for their holds to tell the per-row part.
    static constexpr int kRecent = 4;
    static constexpr double kApart = 1.4;

    // The latest recent piece whose size differs from rows by kApart.
    const Piece *differingFrom(qint64 rows) const
    {
        for (int i = 0; i < m_count; ++i) {
            const Piece &p = m_recent[(m_newest - i + kRecent) % kRecent];
            if (double(qMax(p.rows, rows)) >= kApart * double(qMin(p.rows, rows)))
                return &p;
        }
        return nullptr;
    }
    void remember(qint64 rows, qint64 heldMs)
    {
        m_newest = (m_newest + 1) % kRecent;
        m_recent[m_newest] = Piece{rows, heldMs};
        m_count = qMin(m_count + 1, kRecent);
    }

    qint64 m_holdMs;
    qint64 m_fewest;
    qint64 m_most;
    std::array<Piece, kRecent> m_recent{};
    int m_newest = kRecent - 1;
    int m_count = 0;
};

} // namespace vt::db
