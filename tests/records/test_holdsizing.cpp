// The size of each next piece from the holds of the last ones, on machines
// whose holds are made of a part that every piece waits whatever its size
// (a busy processor, a commit's sync) and a part per row (its pages).

#include "database/readpace.h"

#include <gtest/gtest.h>

#include <QList>
#include <functional>
#include <sstream>

using vt::db::PieceSizer;

namespace {

struct Piece
{
    qint64 rows = 0;
    qint64 heldMs = 0;
};

// How the machine holds a piece: the wait every piece meets, and the time
// per row, as they stand at piece i (from 0).
struct Machine
{
    double fixedMs = 0;
    double perRowMs = 0;
    // From this piece on, the machine changes (a cache lost, one long wait).
    int changeAt = -1;
    double fixedAfterMs = 0;
    double perRowAfterMs = 0;
    bool changeOnce = false; // only piece changeAt changes
};

QList<Piece> run(const Machine &m, qint64 first, qint64 fewest, qint64 most, int pieces)
{
    constexpr qint64 kTargetMs = 250;
    PieceSizer sizer(kTargetMs, fewest, most);
    QList<Piece> seen;
    qint64 rows = first;
    for (int i = 0; i < pieces; ++i) {
        const bool changed = m.changeAt >= 0 && (m.changeOnce ? i == m.changeAt : i >= m.changeAt);
        const double fixed = changed ? m.fixedAfterMs : m.fixedMs;
        const double perRow = changed ? m.perRowAfterMs : m.perRowMs;
        const qint64 held = qint64(fixed + perRow * double(rows));
        seen << Piece{rows, held};
        rows = sizer.next(rows, held);
    }
    return seen;
}

std::string shown(const QList<Piece> &pieces)
{
    std::ostringstream out;
    for (const Piece &p : pieces)
        out << p.rows << " in " << p.heldMs << " ms, ";
    return out.str();
}

} // namespace

// Pieces of a Yedekle-like run (floor 100, ceiling 1,000 rows), a filling
// (16 to 4,000 pages) and an emptying (1 to 250 rows) against a target of
// 250 ms: where the hold grows with the size, the pieces take about the
// target of it, the piece after a slow one is smaller and no later piece
// holds past one and a half targets; where most of the hold is a wait
// whatever the size, they stay near their ceiling (from the floor too),
// and one long wait takes them neither to the floor nor away from the
// ceiling for good.
TEST(PieceSizer, TakesTheTargetOfThePartOfTheHoldThatGrowsWithThePiece)
{
    const struct
    {
        const char *name;
        Machine machine;
        qint64 first, fewest, most;
        int pieces;
        // From this piece on, every piece's size lies in [lowest, highest].
        int settledFrom;
        qint64 lowest, highest;
        // From this piece on, no piece holds past one and a half targets
        // (-1: the fixed wait alone is longer).
        int boundFrom;
        // No piece is smaller than this.
        qint64 neverBelow;
    } cases[] = {
        {"a slow disk: the hold grows with the size", {0, 2.0}, 1000, 100, 1000, 20, 1, 120, 130, 1, 100},
        {"quick pieces", {1, 0.001}, 1000, 100, 1000, 8, 0, 1000, 1000, 0, 1000},
        {"a busy processor, from the ceiling", {300, 0.02}, 1000, 100, 1000, 30, 2, 600, 1000, -1, 600},
        {"a busy processor, from the floor", {300, 0.02}, 100, 100, 1000, 30, 4, 600, 1000, -1, 100},
        {"a busy processor filling pages", {300, 0.01}, 2000, 16, 4000, 30, 2, 2600, 4000, -1, 1300},
        {"a busy processor and a slow disk", {300, 1.0}, 1000, 100, 1000, 30, 2, 110, 260, -1, 110},
        {"quick pieces, then the cache loses the file",
         {5, 0.01, 6, 5, 3.0}, 125, 1, 250, 30, 7, 50, 90, 7, 1},
        {"a busy processor with one long wait",
         {300, 0.02, 6, 1300, 0.02, true}, 1000, 100, 1000, 40, 20, 600, 1000, -1, 120},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Piece> pieces = run(c.machine, c.first, c.fewest, c.most, c.pieces);
        SCOPED_TRACE(shown(pieces));
        for (int i = 0; i < pieces.size(); ++i) {
            const Piece &p = pieces[i];
            EXPECT_GE(p.rows, c.fewest) << "piece " << i;
            EXPECT_LE(p.rows, c.most) << "piece " << i;
            EXPECT_GE(p.rows, c.neverBelow) << "piece " << i;
            if (i >= c.settledFrom) {
                EXPECT_GE(p.rows, c.lowest) << "piece " << i;
                EXPECT_LE(p.rows, c.highest) << "piece " << i;
            }
            if (c.boundFrom >= 0 && i >= c.boundFrom) {
                EXPECT_LE(p.heldMs, 250 * 3 / 2) << "piece " << i;
            }
        }
    }
}

// A piece held past the target by a slow disk makes the next one smaller,
// by as much as the hold says, whatever came before; one held past it by a
// wait whatever its size makes the next one no more than twice as large.
TEST(PieceSizer, APieceHeldPastTheTargetIsFollowedByASmallerOrAtMostTwiceAsLargeOne)
{
    const struct
    {
        const char *name;
        qint64 fewest;
        QList<Piece> before;
        Piece last;
        qint64 atLeast, atMost;
    } cases[] = {
        // The hold grew in proportion: 250 ms of it are 100 rows.
        {"slow from the first piece", 10, {}, {1000, 2500}, 100, 100},
        // Whatever quick pieces of other sizes said before.
        {"quick pieces, then a slow one", 10, {{125, 5}, {250, 8}, {250, 8}}, {250, 2500}, 25, 25},
        // The hold hardly grew from 100 to 400 rows: the wait is not theirs.
        {"a wait whatever the size", 10, {{100, 400}}, {400, 410}, 800, 800},
        // Only one size seen, held past the target at the floor: a larger
        // one tells whether the hold grows with it.
        {"past the target at the floor", 100, {}, {100, 400}, 200, 200},
        // Only one size seen past the target above the floor: smaller, by a
        // third at least.
        {"a little past the target", 10, {}, {900, 260}, 100, 600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PieceSizer sizer(250, c.fewest, 1000);
        for (const Piece &p : c.before)
            sizer.next(p.rows, p.heldMs);
        const qint64 next = sizer.next(c.last.rows, c.last.heldMs);
        EXPECT_GE(next, c.atLeast);
        EXPECT_LE(next, c.atMost);
    }
}
