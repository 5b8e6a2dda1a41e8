// The size of each next piece from the holds of the last ones, on machines
// whose holds are made of a part that every piece waits whatever its size
// (a busy processor, a commit's sync) and a part per row (its pages), and
// on machines whose holds are noisy, drawn from seeds.

#include "database/readpace.h"

#include <gtest/gtest.h>

#include <QList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <random>
#include <sstream>
#include <string>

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
// target of it, the piece after a slow one is smaller and, once the recent
// pieces have met the slower disk, none holds past one and a half targets;
// where most of the hold is a wait whatever the size, they stay near their
// ceiling (from the floor too), or where the wait is longer than the
// target, at the size whose own part holds as long as the wait; and one
// long wait takes them neither to the floor nor away from the ceiling for
// good.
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
        {"a busy processor, from the floor", {300, 0.02}, 100, 100, 1000, 30, 6, 600, 1000, -1, 100},
        {"a busy processor filling pages", {300, 0.01}, 2000, 16, 4000, 30, 2, 2600, 4000, -1, 1300},
        {"a busy processor and a slow disk", {300, 1.0}, 1000, 100, 1000, 30, 2, 270, 330, -1, 150},
        {"quick pieces, then the cache loses the file",
         {5, 0.01, 6, 5, 3.0}, 125, 1, 250, 30, 14, 50, 90, 8, 1},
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
// by as much as the hold says where nothing before tells otherwise; one
// hold far past the target among quick ones (a stall, or the disk slowing)
// makes it a third smaller, not what that one hold says; one held past it
// by a wait whatever its size makes the next one no more than twice as
// large; and at the floor, only holds past the target one after another
// (a wait, not one stall) make it larger.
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
        // The recent pieces say the hold hardly grows with the size: the
        // one slow hold shrinks the next by a third, not to 25 rows.
        {"quick pieces, then a slow one", 10, {{125, 5}, {250, 8}, {250, 8}}, {250, 2500}, 100, 166},
        // The hold hardly grew from 100 to 400 rows: the wait is not theirs.
        {"a wait whatever the size", 10, {{100, 400}}, {400, 410}, 800, 800},
        // A wait of 800 ms whatever the size, told over pieces of several
        // sizes: one more piece as long makes the next twice as large.
        {"a long wait whatever the size", 100, {{100, 815}, {200, 830}, {400, 860}}, {400, 860}, 800, 800},
        // Only one size seen, held past the target at the floor: it may
        // have been one stall, so the floor again.
        {"past the target at the floor once", 100, {}, {100, 400}, 100, 100},
        // Three at the floor past the target: a larger one tells whether
        // the hold grows with it.
        {"past the target at the floor three times", 100, {{100, 400}, {100, 420}}, {100, 410}, 200, 200},
        // Only one size seen past the target above the floor: smaller, by
        // a third at least.
        {"a little past the target", 10, {}, {900, 260}, 100, 600},
        // A disk of 2 ms a row at the target's 125 rows, then one stall:
        // smaller, but not to the floor.
        {"one stall on a slow disk", 10, {{100, 200}, {160, 320}, {125, 250}, {125, 250}}, {125, 2000}, 60, 83},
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

namespace {

// Holds drawn from a seed, the same for every sizer fed with them: the
// draws of piece i do not depend on the sizes chosen before it.
class Draws
{
public:
    explicit Draws(quint64 seed) : m_engine(seed) {}
    // Uniform in [0, 1).
    double uniform() { return double(m_engine() >> 11) * 0x1.0p-53; }
    // Standard normal (Box-Muller; one value a call, so every piece takes
    // the same number of draws).
    double normal()
    {
        const double a = uniform(), b = uniform();
        return std::sqrt(-2 * std::log(1 - a)) * std::cos(2 * M_PI * b);
    }

private:
    std::mt19937_64 m_engine;
};

// A machine as the sizer meets it: how long a piece of `rows` holds the
// file, from the piece's own draws.
enum class Station {
    FixedWait,  // 800 ms whatever the size (a busy processor) + 150 us a row
    RandomWait, // the same + a wait of 0-1.5 s, drawn for each piece
    SlowDisk,   // 2 ms a row
    VaryingDisk, // 2 ms a row x a log-normal factor (sigma 0.4), one in ten 8x
    // The same at 30 ms a row: a large file whose rows' pages lie apart, where
    // even the floor's piece holds the file for seconds, every piece past
    // twice the target.
    SlowVaryingDisk
};

const char *nameOf(Station s)
{
    switch (s) {
    case Station::FixedWait: return "a fixed wait";
    case Station::RandomWait: return "a random wait";
    case Station::SlowDisk: return "a slow disk";
    case Station::VaryingDisk: return "a varying disk";
    case Station::SlowVaryingDisk: return "a slow varying disk";
    }
    return "";
}

qint64 heldBy(Station s, qint64 rows, Draws &d)
{
    const double wait = d.uniform(), factor = std::exp(0.4 * d.normal()), stall = d.uniform();
    switch (s) {
    case Station::FixedWait: return qint64(800 + 0.15 * double(rows));
    case Station::RandomWait: return qint64(800 + 1500 * wait + 0.15 * double(rows));
    case Station::SlowDisk: return qint64(2.0 * double(rows));
    case Station::VaryingDisk: return qint64(2.0 * double(rows) * factor * (stall < 0.1 ? 8 : 1));
    case Station::SlowVaryingDisk: return qint64(30.0 * double(rows) * factor * (stall < 0.1 ? 8 : 1));
    }
    return 0;
}

// A "Yedekle"-like run: floor 100 (its first chunk), ceiling 1,000, target
// 250 ms, a 600 ms pause before each chunk.
constexpr qint64 kFloor = 100, kCeiling = 1000, kTargetMs = 250, kPauseMs = 600;

struct SizedRun
{
    QList<Piece> pieces;
    double recordsPerSecond = 0;
    qint64 medianRows = 0;
    qint64 longestMs = 0;
};

// `total` rows in pieces sized by `next` (none: a fixed 1,000 each), on
// station s, or from row thenFrom on (a piece that begins there or later),
// on station then.
SizedRun runOn(Station s, quint64 seed, qint64 total, const std::function<qint64(qint64, qint64)> &next,
               Station then = Station::FixedWait, qint64 thenFrom = -1)
{
    Draws draws(seed);
    SizedRun r;
    double ms = 0;
    qint64 size = next ? kFloor : kCeiling;
    for (qint64 left = total; left > 0;) {
        const qint64 rows = qMin(size, left);
        const bool changed = thenFrom >= 0 && total - left >= thenFrom;
        const qint64 held = heldBy(changed ? then : s, rows, draws);
        r.pieces << Piece{rows, held};
        ms += double(held + kPauseMs);
        r.longestMs = qMax(r.longestMs, held);
        left -= rows;
        if (next)
            size = next(rows, held);
    }
    QList<qint64> sizes;
    for (const Piece &p : r.pieces)
        sizes << p.rows;
    std::sort(sizes.begin(), sizes.end());
    r.medianRows = sizes[sizes.size() / 2];
    r.recordsPerSecond = double(total) / (ms / 1000);
    return r;
}

double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the sizer reaches on one machine over the seeds, beside fixed
// chunks of 1,000 and pacedPieceRows fed the same holds.
struct Figures
{
    double slowerThanFixed = 0; // fixed chunks' records a second over the sizer's, median over the seeds
    double worstSlowerThanFixed = 0;
    double medianRows = 0;      // median over the seeds of each run's median piece
    double longestMs = 0;       // median over the seeds of each run's longest hold
    double pacedLongestMs = 0;
    double fixedLongestMs = 0;
    double longerThanPaced = 0; // median over the seeds of longest hold over pacedPieceRows's
    double recordsPerSecond = 0, fixedRecordsPerSecond = 0, pacedRecordsPerSecond = 0;
    QList<SizedRun> runs;
};

constexpr int kSeeds = 40;

Figures figuresOf(Station s, qint64 total)
{
    Figures f;
    QList<double> slower, median, longest, paced, fixed, longer, rps, fixedRps, pacedRps;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        PieceSizer sizer(kTargetMs, kFloor, kCeiling);
        const SizedRun run = runOn(s, quint64(seed), total, [&](qint64 rows, qint64 held) { return sizer.next(rows, held); });
        const SizedRun pacedRun = runOn(s, quint64(seed), total, [](qint64 rows, qint64 held) {
            return qint64(vt::db::pacedPieceRows(rows, held, kTargetMs, kFloor, kCeiling));
        });
        const SizedRun fixedRun = runOn(s, quint64(seed), total, {});
        slower << fixedRun.recordsPerSecond / run.recordsPerSecond;
        median << double(run.medianRows);
        longest << double(run.longestMs);
        paced << double(pacedRun.longestMs);
        fixed << double(fixedRun.longestMs);
        longer << double(run.longestMs) / double(qMax<qint64>(1, pacedRun.longestMs));
        rps << run.recordsPerSecond;
        fixedRps << fixedRun.recordsPerSecond;
        pacedRps << pacedRun.recordsPerSecond;
        f.runs << run;
    }
    f.slowerThanFixed = medianOf(slower);
    f.worstSlowerThanFixed = *std::max_element(slower.begin(), slower.end());
    f.medianRows = medianOf(median);
    f.longestMs = medianOf(longest);
    f.pacedLongestMs = medianOf(paced);
    f.fixedLongestMs = medianOf(fixed);
    f.longerThanPaced = medianOf(longer);
    f.recordsPerSecond = medianOf(rps);
    f.fixedRecordsPerSecond = medianOf(fixedRps);
    f.pacedRecordsPerSecond = medianOf(pacedRps);
    return f;
}

std::string describe(const Figures &f)
{
    std::ostringstream out;
    out << std::fixed << std::setprecision(0) << "records/s " << f.recordsPerSecond << " (fixed chunks "
        << f.fixedRecordsPerSecond << ", pacedPieceRows " << f.pacedRecordsPerSecond << "), median piece "
        << f.medianRows << ", longest hold " << f.longestMs << " ms (pacedPieceRows " << f.pacedLongestMs
        << ", fixed chunks " << f.fixedLongestMs << ")" << std::setprecision(2) << "; fixed chunks go "
        << f.slowerThanFixed << "x as fast (worst seed " << f.worstSlowerThanFixed << "x), longest hold "
        << f.longerThanPaced << "x pacedPieceRows's";
    return out.str();
}

} // namespace

// Holds drawn from 40 seeds on five machines, "Yedekle"'s first week of a
// year's million records and a tenth of the million: one hold's noise does
// not size the next piece. A fixed wait (a busy processor) keeps the
// pieces near the ceiling, as fast as fixed chunks of 1,000 but for the
// first few; a random wait on top does not drive them to the floor; a slow
// disk settles at the target; on a disk whose syncs vary and stall a
// piece grows at most twofold, not at all after a hold past twice the
// target, and its longest hold stays near that of pacedPieceRows, which
// sizes every piece by the last hold alone; and where that disk holds even
// the floor's piece for seconds, the pieces that leave the floor to look
// for a wait find the disk's own time, and do not climb on a lucky one:
// the longest hold stays near pacedPieceRows's there too.
TEST(PieceSizer, OneNoisyHoldDoesNotSizeTheNextPiece)
{
    for (const qint64 total : {qint64(19'179), qint64(200'000)}) {
        for (const Station s : {Station::FixedWait, Station::RandomWait, Station::SlowDisk, Station::VaryingDisk,
                                Station::SlowVaryingDisk}) {
            SCOPED_TRACE(std::string(nameOf(s)) + ", " + std::to_string(total) + " rows");
            const Figures f = figuresOf(s, total);
            SCOPED_TRACE(describe(f));
            RecordProperty(std::string(nameOf(s)) + " " + std::to_string(total), describe(f));
            switch (s) {
            case Station::FixedWait:
                EXPECT_LE(f.worstSlowerThanFixed, 1.25);
                break;
            case Station::RandomWait:
                EXPECT_GT(f.medianRows, kCeiling / 2);
                EXPECT_LE(f.slowerThanFixed, 1.5);
                break;
            case Station::SlowDisk:
                for (const SizedRun &run : f.runs) {
                    // The first piece is the floor's; the last, what is left.
                    for (int i = 1; i + 1 < run.pieces.size(); ++i) {
                        EXPECT_GE(run.pieces[i].rows, 125 * 9 / 10) << "piece " << i;
                        EXPECT_LE(run.pieces[i].rows, 125 * 11 / 10) << "piece " << i;
                    }
                }
                break;
            case Station::VaryingDisk:
                for (int seed = 0; seed < f.runs.size(); ++seed) {
                    const QList<Piece> &pieces = f.runs[seed].pieces;
                    for (int i = 1; i < pieces.size(); ++i) {
                        EXPECT_LE(pieces[i].rows, 2 * pieces[i - 1].rows) << "seed " << seed + 1 << " piece " << i;
                        if (pieces[i - 1].heldMs > 2 * kTargetMs) {
                            EXPECT_LE(pieces[i].rows, pieces[i - 1].rows) << "seed " << seed + 1 << " piece " << i;
                        }
                    }
                }
                EXPECT_LE(f.longerThanPaced, 1.5);
                break;
            case Station::SlowVaryingDisk:
                EXPECT_LE(f.longerThanPaced, 1.5);
                break;
            }
        }
    }
}

namespace {

// The disk gives way to a busy processor after 6,000 rows of "Yedekle"'s
// 19,179: how many pieces, and how long, each seed stays at the floor from
// the first piece on the processor to the first larger one.
struct AfterTheDisk
{
    QList<int> floorPieces; // sorted
    QList<double> floorSeconds; // sorted, with the pause before each piece
    double slowerThanFixed = 0; // the whole run, median over the seeds
};

constexpr qint64 kDiskRows = 6000, kDiskThenTotal = 19'179;

AfterTheDisk afterTheDisk(Station then)
{
    AfterTheDisk a;
    QList<double> slower;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        PieceSizer sizer(kTargetMs, kFloor, kCeiling);
        const SizedRun run = runOn(
            Station::SlowVaryingDisk, quint64(seed), kDiskThenTotal,
            [&](qint64 rows, qint64 held) { return sizer.next(rows, held); }, then, kDiskRows);
        const SizedRun fixedRun = runOn(Station::SlowVaryingDisk, quint64(seed), kDiskThenTotal, {}, then, kDiskRows);
        slower << fixedRun.recordsPerSecond / run.recordsPerSecond;
        int i = 0;
        for (qint64 done = 0; i < run.pieces.size() && done < kDiskRows; ++i)
            done += run.pieces[i].rows;
        int pieces = 0;
        double ms = 0;
        for (; i < run.pieces.size() && run.pieces[i].rows <= kFloor; ++i) {
            ++pieces;
            ms += double(run.pieces[i].heldMs + kPauseMs);
        }
        a.floorPieces << pieces;
        a.floorSeconds << ms / 1000;
    }
    std::sort(a.floorPieces.begin(), a.floorPieces.end());
    std::sort(a.floorSeconds.begin(), a.floorSeconds.end());
    a.slowerThanFixed = medianOf(slower);
    return a;
}

std::string describe(const AfterTheDisk &a)
{
    std::ostringstream out;
    out << "pieces at the floor after the disk: median " << a.floorPieces[a.floorPieces.size() / 2] << ", worst "
        << a.floorPieces.last() << "; time there: median " << std::fixed << std::setprecision(1)
        << a.floorSeconds[a.floorSeconds.size() / 2] << " s, worst " << a.floorSeconds.last() << " s; every seed:";
    for (const int n : a.floorPieces)
        out << ' ' << n;
    out << std::setprecision(2) << "; fixed chunks go " << a.slowerThanFixed << "x as fast over the run";
    return out.str();
}

} // namespace

// On the slow varying disk the probe waits up to 64 slow floor pieces.
// When the disk gives way to a busy processor, the floor's pieces hold a
// row for a fraction of the disk's (a fixed wait about a quarter, a random
// one about half): the pieces leave the floor about a window of floor
// pieces later, not after the probe's long wait: on the fixed wait in
// every seed; on the random wait, whose holds overlap the disk's, in nine
// seeds of ten, and none stays half the probe's longest wait.
TEST(PieceSizer, LeavesTheFloorSoonAfterTheSlowDiskGivesWayToABusyProcessor)
{
    const struct
    {
        Station then;
        // At least this many of the seeds leave the floor within 12 pieces,
        // and none stays past `worst` pieces.
        int seedsWithin12;
        int worst;
    } cases[] = {
        {Station::FixedWait, kSeeds, 12},
        {Station::RandomWait, kSeeds * 9 / 10, 32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("a slow varying disk, then ") + nameOf(c.then));
        const AfterTheDisk a = afterTheDisk(c.then);
        SCOPED_TRACE(describe(a));
        EXPECT_GE(std::count_if(a.floorPieces.begin(), a.floorPieces.end(), [](int n) { return n <= 12; }),
                  c.seedsWithin12);
        EXPECT_LE(a.floorPieces.last(), c.worst);
    }
}

namespace {

// The slow varying disk, unchanged for the whole run, on seeds 41 to 240
// (not the 40 above): how often the floor's own pieces bring the probe's
// wait back to its shortest, and the longest hold beside pacedPieceRows's.
struct SteadyDisk
{
    int returns = 0;          // over all the runs
    int runsWithAReturn = 0;
    double longerThanPaced = 0; // median over the seeds
};

constexpr int kOtherSeedsFrom = 41, kOtherSeedsTo = 240;

SteadyDisk steadyDisk(qint64 total)
{
    SteadyDisk d;
    QList<double> longer;
    for (int seed = kOtherSeedsFrom; seed <= kOtherSeedsTo; ++seed) {
        PieceSizer sizer(kTargetMs, kFloor, kCeiling);
        int returns = 0;
        const SizedRun run = runOn(Station::SlowVaryingDisk, quint64(seed), total, [&](qint64 rows, qint64 held) {
            const int waited = sizer.probeWait();
            const qint64 next = sizer.next(rows, held);
            // After a piece at the floor, not after a probe: a probe that
            // held a row for less brings the wait back by itself.
            if (rows <= kFloor && sizer.probeWait() < waited)
                ++returns;
            return next;
        });
        const SizedRun pacedRun = runOn(Station::SlowVaryingDisk, quint64(seed), total, [](qint64 rows, qint64 held) {
            return qint64(vt::db::pacedPieceRows(rows, held, kTargetMs, kFloor, kCeiling));
        });
        d.returns += returns;
        d.runsWithAReturn += returns > 0 ? 1 : 0;
        longer << double(run.longestMs) / double(qMax<qint64>(1, pacedRun.longestMs));
    }
    d.longerThanPaced = medianOf(longer);
    return d;
}

std::string describe(const SteadyDisk &d)
{
    std::ostringstream out;
    out << d.returns << " returns to the short wait from the floor's pieces, in " << d.runsWithAReturn << " of "
        << kOtherSeedsTo - kOtherSeedsFrom + 1 << " runs; longest hold " << std::fixed << std::setprecision(2)
        << d.longerThanPaced << "x pacedPieceRows's (median)";
    return out.str();
}

} // namespace

// On the slow varying disk the floor's pieces now and then hold a row for
// well under the median that made the probe wait, by chance: a few quick
// syncs in a window, or a median lifted by stalls just before the probe.
// A disk that has not changed does not bring the wait back to its
// shortest for that (each return costs a few more probes, each a hold
// twice as long, and a lucky one lets the fit climb): on other seeds than
// the tests' above, in at most one run of three at 200,000 rows and one of
// twelve at 19,179. (Its longest hold beside pacedPieceRows's, in the
// trace, moves by the seeds' chance more than by the returns.)
TEST(PieceSizer, ASteadySlowVaryingDiskKeepsTheProbesLongWait)
{
    const struct
    {
        qint64 total;
        int mostRuns;
    } cases[] = {
        {19'179, (kOtherSeedsTo - kOtherSeedsFrom + 1) / 12},
        {200'000, (kOtherSeedsTo - kOtherSeedsFrom + 1) / 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " rows");
        const SteadyDisk d = steadyDisk(c.total);
        SCOPED_TRACE(describe(d));
        RecordProperty("steady slow varying disk " + std::to_string(c.total), describe(d));
        EXPECT_LE(d.runsWithAReturn, c.mostRuns);
    }
}

// The table of the machines above, for the notes of a change to the sizer:
//   build/tests/records/test_records_holdsizing --gtest_also_run_disabled_tests --gtest_filter='*Figures*'
TEST(PieceSizer, DISABLED_Figures)
{
    for (const qint64 total : {qint64(19'179), qint64(200'000)})
        for (const Station s : {Station::FixedWait, Station::RandomWait, Station::SlowDisk, Station::VaryingDisk,
                                Station::SlowVaryingDisk})
            std::printf("%s, %lld rows: %s\n", nameOf(s), static_cast<long long>(total), describe(figuresOf(s, total)).c_str());
    for (const Station then : {Station::FixedWait, Station::RandomWait})
        std::printf("a slow varying disk for %lld rows, then %s, %lld rows: %s\n", static_cast<long long>(kDiskRows),
                    nameOf(then), static_cast<long long>(kDiskThenTotal), describe(afterTheDisk(then)).c_str());
    for (const qint64 total : {qint64(19'179), qint64(200'000)})
        std::printf("a steady slow varying disk, %lld rows, seeds %d-%d: %s\n", static_cast<long long>(total),
                    kOtherSeedsFrom, kOtherSeedsTo, describe(steadyDisk(total)).c_str());
}
