// What the window's thread pays for its large buffers before and after a
// delete-all, in one process: 100 camera frames (a 1280x720 JPEG decoded
// with QImage::fromData and scaled to 640x360, as the camera window does
// with every frame) and the card holders' opening report read whole into a
// row set (20,000 records), then every access record of a second file
// deleted (records::deleteAllAccessRecords, 2,000 records), then the same
// frames and report again; the deletion and the second round run twice.
//
// The floor is the same work before any deletion, in the same run; it
// cannot be alternated with the rounds after it, since a deletion cannot be
// undone in the process. Each round is timed by the processor time of the
// thread (a busy machine's waits for a processor do not count) and by its
// minor page faults (memory the heap takes from the system again).
// "x_before" is each later round's time over the first's; "faults_before"
// and "faults_after_N" are each round's minor faults.

#include "database/rowset.h"
#include "database/schema.h"
#include "records/accessrecorddeletion.h"
#include "reports/reportstatement.h"
#include "runtempdir.h"
#include "sampledatabase.h"
#include "samplerecords.h"
#include "settings/configrecord.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sys/resource.h>

using namespace vt;

namespace {

constexpr int kFrames = 100;
constexpr int kReportRecords = 20'000;
constexpr int kDeletedRecords = 2'000;
constexpr int kHolders = 2'000;
constexpr int kRoundsAfter = 2;

// A camera-sized picture with enough detail that its JPEG is as large as a
// camera's (a few hundred KiB).
QByteArray cameraJpeg()
{
    QImage picture(1280, 720, QImage::Format_RGB32);
    quint32 seed = 4711;
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 0x3F);
            line[x] = qRgb((x / 5 + noise) & 0xFF, (y / 3 + noise) & 0xFF, ((x + y) / 7) & 0xFF);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG", 85);
    return bytes;
}

struct Usage
{
    double cpuSeconds = 0;
    long minorFaults = 0;
};

Usage threadUsage()
{
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return {double(cpu.tv_sec) + cpu.tv_nsec / 1e9, usage.ru_minflt};
}

bool fillReport(db::Database &db, QString &error)
{
    db::Transaction t(db);
    bench::insertSampleMasterData(db);
    if (!bench::insertSampleHolders(db, kHolders, 3'000'000'000LL, error))
        return false;
    t.commit();
    return bench::insertSampleYear(
        db, kReportRecords, 5'000,
        [](bench::SampleSequence &random, const QVariant &when) {
            return bench::drawSampleRecord(random, kHolders, when);
        },
        error);
}

bool fillDeleted(db::Database &db, QString &error)
{
    return bench::insertSampleYear(
        db, kDeletedRecords, kDeletedRecords,
        [](bench::SampleSequence &random, const QVariant &when) {
            return bench::drawSampleRecord(random, kHolders, when);
        },
        error);
}

// One round of the window's work: the frames, then the report.
bool windowRound(const QByteArray &jpeg, db::Database &reportDb, const db::Statement &report, int &rows,
                 QString &error)
{
    for (int i = 0; i < kFrames; ++i) {
        const QImage frame = QImage::fromData(jpeg, "JPG");
        if (frame.isNull()) {
            error = QStringLiteral("the camera picture did not decode");
            return false;
        }
        const QImage shown = frame.scaled(640, 360, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(shown.constBits());
    }
    db::RowSet set;
    if (const db::Status read = reports::readReport(reportDb, report, set); !read) {
        error = read.error();
        return false;
    }
    rows = set.rowCount();
    return true;
}

void BM_FramesAndReportAroundADeleteAll(benchmark::State &state)
{
    bench::SampleDatabase *reportFile = bench::readyOrSkip(state, *bench::makeSampleDatabase(fillReport));
    if (!reportFile)
        return;
    bench::SampleDatabase *deletedFile = bench::readyOrSkip(state, *bench::makeSampleDatabase(fillDeleted));
    if (!deletedFile)
        return;
    ConfigRecord server;
    server.StationMode = 1;
    const db::Statement report = reports::initialCardHolderReport(server).statement();
    const QByteArray jpeg = cameraJpeg();
    state.counters["jpeg_kib"] = jpeg.size() / 1024.0;

    for (auto _ : state) {
        int rows = 0;
        QString error;
        // One round unmeasured, so the first measured one finds what any
        // round finds: the decoder and the report's statement ready.
        if (!windowRound(jpeg, reportFile->db, report, rows, error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        Usage start = threadUsage();
        if (!windowRound(jpeg, reportFile->db, report, rows, error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        Usage end = threadUsage();
        const double before = end.cpuSeconds - start.cpuSeconds;
        state.counters["before_ms"] = before * 1000;
        state.counters["faults_before"] = double(end.minorFaults - start.minorFaults);
        state.counters["report_rows"] = rows;
        double after = 0;
        for (int round = 1; round <= kRoundsAfter; ++round) {
            if (round > 1 && !fillDeleted(deletedFile->db, error)) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
            const records::DeletionResult deleted =
                records::deleteAllAccessRecords(deletedFile->db, [](int) { return true; });
            if (!deleted.ok) {
                state.SkipWithError(deleted.error.toUtf8().constData());
                return;
            }
            start = threadUsage();
            if (!windowRound(jpeg, reportFile->db, report, rows, error)) {
                state.SkipWithError(error.toUtf8().constData());
                return;
            }
            end = threadUsage();
            const double took = end.cpuSeconds - start.cpuSeconds;
            after = std::max(after, took);
            const std::string n = std::to_string(round);
            state.counters["after_ms_" + n] = took * 1000;
            state.counters["faults_after_" + n] = double(end.minorFaults - start.minorFaults);
        }
        state.counters["x_before"] = after / before;
        state.SetIterationTime(after);
    }
}

BENCHMARK(BM_FramesAndReportAroundADeleteAll)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
