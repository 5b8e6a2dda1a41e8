// A full record memory (40,000 records) downloaded from the fake panel on
// loopback: reception, split, parse and one card lookup per record in a
// SQLite Users table of 20,000 card holders.

#include "database/schema.h"
#include "loopbackpanel.h"
#include "protocol/commandchannel.h"
#include "protocol/offlinerecords.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vt;

static void BM_OfflineDownload40000(benchmark::State &state)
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
    if (!lp.start()) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    fake::FakePanel &panel = lp.panel;
    protocol::CommandChannel &channel = lp.channel;
    QList<QByteArray> bodies;
    const QDateTime t0(QDate(2024, 3, 5), QTime(8, 0));
    for (int i = 0; i < protocol::OfflineRecordBuffer::kCapacity; ++i)
        bodies << fake::FakePanel::recordBody(1 + i % 4, 1 + i % 2, 1, 1 + (i * 7) % 20000, t0.addSecs(i));
    fake::RecordStream how;
    how.chunkSizes = {1460}; // about one segment per write
    panel.holdRecords(bodies, how);

    protocol::OfflineRecordBuffer buffer;
    int failures = 0;
    qint64 records = 0;
    for (auto _ : state) {
        const protocol::OfflineDownload d =
            protocol::ReceiveOfflineRecords(channel, 1, buffer, db);
        if (d.result() != protocol::OfflineRecordBuffer::kCapacity || !d.complete())
            ++failures;
        records += d.stored;
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
    channel.CloseCommandSocket();
}
BENCHMARK(BM_OfflineDownload40000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The split and parse alone, on a stream already in memory: what the
// download costs besides the socket and the database.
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
BENCHMARK(BM_ParseRecordMessage);
