// A full record memory (40,000 records) downloaded from the fake panel on
// loopback: reception, split, parse and one card lookup per record in a
// SQLite Users table of 20,000 card holders, the look-ups of the download
// in one read transaction as the record download makes them. With the
// program's own pacing the download also lets the event loop run once per
// message while it splits and parses, as the program does to keep its
// window alive.
//
// The ceiling, in the same run: a bare socket loop that asks a second fake
// panel holding the same records for the same stream and reads its bytes
// until the end marker, with nothing else. download_vs_raw is the ratio.

#include "database/schema.h"
#include "loopbackpanel.h"
#include "protocol/commandchannel.h"
#include "protocol/offlinerecords.h"
#include "records/usercardlookup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vt;

using bench::Pacing;

namespace {
constexpr int kRecords = 40000;

// The stream read bare: ask for it, collect every byte until the end
// marker; the event loop runs so the fake panel can write. The byte count,
// or -1 when the stream stopped short.
qint64 rawTransfer(QTcpSocket &socket)
{
    QByteArray text;
    socket.write("%DD1A2B001**\r");
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const QByteArray chunk = socket.readAll();
        if (chunk.isEmpty())
            continue;
        const qsizetype from = std::max<qsizetype>(0, text.size() - 2);
        text += chunk;
        if (text.indexOf("$FD", from) >= 0)
            return text.size();
        idle.start();
    }
    return -1;
}
} // namespace

static void BM_OfflineDownload40000(benchmark::State &state, Pacing pacing)
{
    QTemporaryDir dir;
    auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
    if (!created) {
        state.SkipWithError("cannot create the database");
        return;
    }
    db::Database &db = created.value();
    {
        db::Transaction t(db);
        for (qint64 id = 1; id <= 20000; ++id)
            db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (:id, :card)"),
                    {{QStringLiteral(":id"), id}, {QStringLiteral(":card"), 3'000'000'000LL + id}});
        t.commit();
    }

    bench::LoopbackPanel lp;
    if (!lp.start(pacing)) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    fake::FakePanel &panel = lp.panel;
    protocol::CommandChannel &channel = lp.channel;
    QList<QByteArray> bodies;
    const QDateTime t0(QDate(2024, 3, 5), QTime(8, 0));
    for (int i = 0; i < kRecords; ++i)
        bodies << fake::FakePanel::recordBody(1 + i % 4, 1 + i % 2, 1, 1 + (i * 7) % 20000, t0.addSecs(i));
    fake::RecordStream how;
    how.chunkSizes = {1460}; // about one segment per write
    panel.holdRecords(bodies, how);

    // The ceiling's own panel and socket: same records, same writes.
    fake::FakePanel rawPanel;
    QTcpSocket raw;
    if (!rawPanel.listen(QHostAddress::LocalHost, 0)) {
        state.SkipWithError("second fake panel not listening");
        return;
    }
    rawPanel.holdRecords(bodies, how);
    raw.connectToHost(QHostAddress::LocalHost, rawPanel.port());
    if (!raw.waitForConnected(2000)) {
        state.SkipWithError("second fake panel not reachable");
        return;
    }

    protocol::OfflineRecordBuffer buffer;
    int failures = 0;
    qint64 records = 0;
    double downloadSecs = 0, rawSecs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const qint64 bytes = rawTransfer(raw);
        rawSecs += t.nsecsElapsed() / 1e9;

        t.start();
        protocol::OfflineDownload d;
        {
            records::UserCardLookup cards(db);
            d = protocol::ReceiveOfflineRecords(channel, lp.kTo, 1, buffer,
                                                [&cards](qint64 id) { return cards(id); });
        }
        downloadSecs += t.nsecsElapsed() / 1e9;
        if (d.result() != kRecords || !d.complete() || bytes != d.bytes)
            ++failures;
        records += d.stored;
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["download_ms"] = 1000.0 * downloadSecs / double(state.iterations());
    state.counters["raw_transfer_ms"] = 1000.0 * rawSecs / double(state.iterations());
    state.counters["download_vs_raw"] = downloadSecs / rawSecs;
    state.counters["failures"] = failures;
    channel.CloseCommandSocket();
}
BENCHMARK_CAPTURE(BM_OfflineDownload40000, program_pacing, Pacing::Program)
    ->Iterations(2)->Unit(benchmark::kMillisecond)->Apply(bench::samples);
BENCHMARK_CAPTURE(BM_OfflineDownload40000, no_pacing, Pacing::None)
    ->Iterations(2)->Unit(benchmark::kMillisecond)->Apply(bench::samples);

// The parse of one record message alone: no channel, so no pacing either
// way; what the download costs per record besides the socket and the
// database.
static void BM_ParseRecordMessage(benchmark::State &state)
{
    const QByteArray m = "$DD1A2B001" + fake::FakePanel::recordBody(1, 1, 1, 1234, QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10))) + "**";
    qint64 ok = 0;
    for (auto _ : state) {
        const auto r = protocol::parseOfflineRecordReply(m);
        ok += r ? 1 : 0;
        benchmark::DoNotOptimize(r);
    }
    state.counters["records_per_s"] = benchmark::Counter(double(ok), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseRecordMessage)->Apply(bench::samples);
