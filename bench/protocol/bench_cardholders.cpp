// A full send of card holders to the fake panel on loopback, "%NC" per
// record and the closing "%MU", as the daily job and the send-all button run
// it. Without settle pacing 20,000 records are sent, as a full panel holds;
// with the program's own pacing each record costs milliseconds, so a
// sample of 500 records gives the per-record rate (records_per_s).

#include "loopbackpanel.h"
#include "protocol/cardholdercommands.h"
#include "protocol/commandchannel.h"

#include <QSqlField>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vt;
using bench::Pacing;

namespace {

QSqlRecord holder(int id)
{
    const std::pair<const char *, QVariant> cols[] = {
        {"ID", id},
        {"Kart ID", qlonglong(3000000000LL + id)},
        {"Sifre", id % 10000},
        {"Gecis Modu", 1},
        {"Grup No", 1 + id % 50},
        {"Grup Takvimi Aktif", 0},
        {"Gecici Grup Aktif", 0},
        {"Grup Takvimi No", 1},
        {"Gecici Grup No", 0},
        {"Gecici Grup Saat", QVariant()},
        {"Gecici Grup Tarih", QStringLiteral("2025-06-30")},
    };
    QSqlRecord r;
    for (const auto &[name, value] : cols) {
        QSqlField f(QString::fromLatin1(name), value.isValid() ? value.metaType() : QMetaType::fromType<QString>());
        f.setValue(value);
        r.append(f);
    }
    return r;
}

} // namespace

static void BM_SendCardHolders(benchmark::State &state, Pacing pacing)
{
    const int holders = int(state.range(0));
    bench::LoopbackPanel lp;
    if (!lp.start(pacing)) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    fake::FakePanel &panel = lp.panel;
    protocol::CommandChannel &channel = lp.channel;

    std::vector<QSqlRecord> rows;
    rows.reserve(size_t(holders));
    for (int id = 1; id <= holders; ++id)
        rows.push_back(holder(id));

    int failures = 0;
    std::int64_t records = 0;
    for (auto _ : state) {
        panel.clearFrames();
        for (const QSqlRecord &row : rows) {
            if (protocol::SendUserRecord(channel, lp.kTo, row).value != 1)
                ++failures;
        }
        if (protocol::SendUserCount(channel, lp.kTo, holders) != 1)
            ++failures;
        records += holders;
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
}
BENCHMARK_CAPTURE(BM_SendCardHolders, program_pacing, Pacing::Program)
    ->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(bench::samples);
BENCHMARK_CAPTURE(BM_SendCardHolders, no_pacing, Pacing::None)
    ->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(bench::samples);
