#pragma once

// The size of the next piece of a long read or write that lets go of the
// file between pieces.

#include <QtGlobal>

#include <algorithm>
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
// wait for a processor drives them to their floor and goes several times
// slower, with holds no shorter.
//
// Single holds are noisy: the wait for a processor varies from piece to
// piece and a disk stalls now and then, whatever the size. Read from two
// single holds, such noise cuts a piece to its floor on a busy station, or
// reads a stall followed by a quick hold as "no cost per row" and lifts
// the next pieces to their ceiling just before the next stall. So the two
// parts are fitted over the last kRecent pieces, so that one outlier does
// not move them:
//   - the per-row part is the median of the slopes (the hold's growth per
//     row) between every two of them whose sizes are kApart or more apart,
//     within [0, the last hold per row] (the part that does not grow is
//     never negative);
//   - the fixed part is the lower quartile of each piece's hold less that
//     per-row part times its rows: the wait a piece meets at the least,
//     not the one it met by bad luck.
// The next piece's per-row part holds about the larger of holdMs and the
// fixed part: where every piece waits longer than holdMs whatever its
// size, a smaller piece only goes slower, with holds no shorter. Where the
// hold grows with the size (a slow disk, a cache that lost the file) that
// is about holdMs of it, the rule pacedPieceRows keeps.
//
// The fit is trusted for a step at a time:
//   - a piece grows at most twofold;
//   - after one that held past twice that figure (a stall, or a disk that
//     slowed for good) the next is at most two thirds of it, and after one
//     whose per-row part held past the figure, no larger: the fit's older
//     pieces may not yet know that the disk slowed;
//   - after one that held past twice holdMs while a recent one did not,
//     the next is no larger whatever the fit says: a stall is not the
//     station's wait, and the piece after it may meet the next.
// Where the recent pieces are all of one size, the last fit stands; before
// any, the whole hold per row sizes the next piece, a third smaller after
// one past holdMs so that two sizes tell the parts apart. At the floor,
// pieces held past holdMs kFloorProbe times in a row, with no two larger
// ones among the recent, are followed by one twice as large (a probe): the
// only way to find that a wait whatever the size holds the floor's pieces,
// and not after one hold, which may have been a stall. A probe that held
// about as long a row as the floor's pieces (kProbeSameRow of their median
// or more) found a disk whose hold grows with the piece, not a wait: the
// next waits for twice as many slow floor pieces in a row (up to
// kProbeAfterMost), and one that held a row for less brings it back. So
// do the floor's own pieces once the median hold per row of the last
// kFloorWindow of them has stayed well under (kWellUnder of) the floor's
// median that made the probe wait, kUnderInARow floor pieces in a row:
// what they wait for now is no longer that disk (a busy processor after
// it), and only a probe tells whether it grows with the piece. Never on
// quick pieces a disk that has not changed gives by chance: that median
// is taken over the last kFloorHistory floor pieces, not the few just
// before the probe (one or two stalls among those lift it, and the
// floor's next pieces then look quick), and one window that dips under
// it is not enough. On a disk where even the floor's piece holds for
// seconds and the syncs vary, every probe is a hold twice as long, and a
// lucky one lets the fit climb further; every needless return to the
// short wait brings a few more of them.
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
        remember(rows, heldMs);
        const double perRowAtMost = double(heldMs) / double(rows);

        std::array<double, kRecent * (kRecent - 1) / 2> slopes{};
        int pairs = 0;
        for (int i = 0; i < m_count; ++i) {
            for (int j = i + 1; j < m_count; ++j) {
                const Piece &a = m_recent[i];
                const Piece &b = m_recent[j];
                if (double(qMax(a.rows, b.rows)) >= kApart * double(qMin(a.rows, b.rows)))
                    slopes[pairs++] = double(a.heldMs - b.heldMs) / double(a.rows - b.rows);
            }
        }

        qint64 size = 0;
        if (pairs == 0 && m_perRow < 0) {
            // One size seen so far: the whole hold per row, and a third
            // smaller after a hold past the target, which tells the parts.
            size = sizedAt(perRowAtMost, m_holdMs);
            if (heldMs > m_holdMs)
                size = qMin(size, rows * 2 / 3);
        } else {
            // Where the recent pieces are all of one size, the last fit.
            m_perRow = qBound(0.0, pairs > 0 ? middle(slopes.data(), pairs, 2) : m_perRow, perRowAtMost);
            std::array<double, kRecent> fixedParts{};
            for (int i = 0; i < m_count; ++i)
                fixedParts[i] = double(m_recent[i].heldMs) - m_perRow * double(m_recent[i].rows);
            const double fixedMs = qMax(0.0, middle(fixedParts.data(), m_count, 4));
            const double figureMs = qMax(double(m_holdMs), fixedMs);
            size = sizedAt(m_perRow, figureMs);
            if (double(heldMs) > 2 * figureMs)
                size = qMin(size, rows * 2 / 3);
            else if (double(heldMs) - fixedMs > figureMs)
                // Its own part past the figure: no larger, and where the
                // recent pieces are all of one size, a third smaller, so
                // that two sizes tell the parts apart again.
                size = qMin(size, pairs > 0 ? rows : rows * 2 / 3);
        }
        // What the last probe found: a row held about as long as at the
        // floor is the disk's, and the next probe waits twice as long.
        if (m_probeRowMs >= 0) {
            if (perRowAtMost >= kProbeSameRow * m_probeRowMs) {
                m_probeAfter = qMin(2 * m_probeAfter, kProbeAfterMost);
                m_waitedForRowMs = lastFloorRowMs(kFloorHistory);
                m_underInARow = 0;
            } else {
                m_probeAfter = kFloorProbe;
            }
        } else if (rows <= m_fewest) {
            // The floor's last pieces keep holding a row for well under
            // what made the probe wait: no longer that disk's.
            const bool under = m_probeAfter > kFloorProbe && m_floorCount >= kFloorWindow
                               && lastFloorRowMs(kFloorWindow) < kWellUnder * m_waitedForRowMs;
            m_underInARow = under ? m_underInARow + 1 : 0;
            if (m_underInARow >= kUnderInARow) {
                m_probeAfter = kFloorProbe;
                m_underInARow = 0;
            }
        }
        m_probeRowMs = -1;
        // Pieces at the floor that keep holding past the target, with no
        // two larger ones to tell the parts: twice as large, the only way
        // to find that a wait whatever the size holds them.
        const bool probe = size <= rows && m_slowAtFloor >= m_probeAfter && clearlyLarger(m_fewest) < 2;
        if (probe)
            size = 2 * rows;
        // One hold past twice the target among quicker ones: no larger,
        // whatever the fit says. A stall is not the station's wait.
        if (heldMs > 2 * m_holdMs && !allHeldPast(2 * m_holdMs))
            size = qMin(size, rows);
        const qint64 nextRows = qBound(m_fewest, qMin(size, 2 * rows), m_most);
        if (probe && nextRows > rows)
            m_probeRowMs = floorRowMs();
        return nextRows;
    }

    // How many slow floor pieces in a row the next probe waits for.
    int probeWait() const { return m_probeAfter; }

private:
    struct Piece
    {
        qint64 rows = 0;
        qint64 heldMs = 0;
    };
    // How many of the last pieces the fit looks at, and how much larger one
    // of two must be for their holds to tell the per-row part.
    static constexpr int kRecent = 8;
    static constexpr double kApart = 1.4;
    static constexpr int kFloorProbe = 3;
    // A probe whose hold per row is this share of the floor's or more
    // found no wait to spread; the most slow floor pieces a probe waits for.
    static constexpr double kProbeSameRow = 0.7;
    static constexpr int kProbeAfterMost = 64;
    // How many of the last floor pieces tell that the probe's longer wait
    // no longer holds, the share of the floor's hold per row that earned
    // it under which their median must fall, and for how many floor pieces
    // in a row; and over how many floor pieces that hold per row is taken.
    static constexpr int kFloorWindow = 11;
    static constexpr double kWellUnder = 0.6;
    static constexpr int kUnderInARow = 3;
    static constexpr int kFloorHistory = 45;

    // The rows whose per-row part holds about figureMs (the ceiling where
    // none grows with the size).
    qint64 sizedAt(double perRowMs, double figureMs) const
    {
        return perRowMs > 0 ? qint64(qMin(figureMs / perRowMs, double(m_most))) : m_most;
    }
    // The value below which one in `part` of n values lie (2: the median,
    // 4: the lower quartile); reorders them.
    static double middle(double *values, int n, int part)
    {
        double *at = values + (n - 1) / part;
        std::nth_element(values, at, values + n);
        return *at;
    }
    // The median hold per row of the recent pieces at the floor.
    double floorRowMs() const
    {
        std::array<double, kRecent> perRow{};
        int n = 0;
        for (int i = 0; i < m_count; ++i)
            if (m_recent[i].rows <= m_fewest)
                perRow[n++] = double(m_recent[i].heldMs) / double(m_recent[i].rows);
        return n > 0 ? middle(perRow.data(), n, 2) : 0;
    }
    // The median hold per row of the last n pieces at the floor (as many
    // as there were, up to kFloorHistory).
    double lastFloorRowMs(int n) const
    {
        n = qMin(n, m_floorCount);
        std::array<double, kFloorHistory> perRow{};
        for (int i = 0; i < n; ++i)
            perRow[i] = m_floorRows[(m_floorNext - 1 - i + kFloorHistory) % kFloorHistory];
        return n > 0 ? middle(perRow.data(), n, 2) : 0;
    }
    // How many recent pieces are kApart larger than rows.
    int clearlyLarger(qint64 rows) const
    {
        int n = 0;
        for (int i = 0; i < m_count; ++i)
            n += double(m_recent[i].rows) >= kApart * double(rows) ? 1 : 0;
        return n;
    }
    // Whether every recent piece held the file past ms.
    bool allHeldPast(qint64 ms) const
    {
        for (int i = 0; i < m_count; ++i)
            if (m_recent[i].heldMs <= ms)
                return false;
        return true;
    }
    void remember(qint64 rows, qint64 heldMs)
    {
        m_recent[m_next] = Piece{rows, heldMs};
        m_next = (m_next + 1) % kRecent;
        m_count = qMin(m_count + 1, kRecent);
        m_slowAtFloor = rows <= m_fewest && heldMs > m_holdMs ? m_slowAtFloor + 1 : 0;
        if (rows <= m_fewest) {
            m_floorRows[m_floorNext] = double(heldMs) / double(rows);
            m_floorNext = (m_floorNext + 1) % kFloorHistory;
            m_floorCount = qMin(m_floorCount + 1, kFloorHistory);
        }
    }

    qint64 m_holdMs;
    qint64 m_fewest;
    qint64 m_most;
    std::array<Piece, kRecent> m_recent{};
    int m_next = 0;
    int m_count = 0;
    // The per-row part of the last fit; -1: none yet.
    double m_perRow = -1;
    // How many pieces in a row were at the floor and held past holdMs, and
    // how many the next probe waits for.
    int m_slowAtFloor = 0;
    int m_probeAfter = kFloorProbe;
    // The floor's median hold per row when the last piece was sized as a
    // probe; -1: it was not.
    double m_probeRowMs = -1;
    // The floor's median hold per row when a probe last made the next one
    // wait longer, and how many floor pieces in a row have held well under
    // it since.
    double m_waitedForRowMs = -1;
    int m_underInARow = 0;
    // The hold per row of the last kFloorHistory pieces at the floor (a
    // ring; m_floorCount of them seen so far).
    std::array<double, kFloorHistory> m_floorRows{};
    int m_floorNext = 0;
    int m_floorCount = 0;
};

} // namespace vt::db
