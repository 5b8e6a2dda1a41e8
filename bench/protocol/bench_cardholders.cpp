// A full send of card holders to the fake panel on loopback, settle pacing
// at zero: 20,000 "%NC" records and the closing "%MU", as the daily job and
// the send-all button run it. What is left is our own cost per record
// (building it from the row, the exchange) plus the loopback round trip.

#include "loopbackpanel.h"
#include "protocol/cardholdercommands.h"
#include "protocol/commandchannel.h"

#include <QSqlField>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vt;

namespace {

constexpr int kHolders = 20000;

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

static void BM_SendAllCardHolders(benchmark::State &state)
{
    bench::LoopbackPanel lp;
    if (!lp.start()) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    fake::FakePanel &panel = lp.panel;
    protocol::CommandChannel &channel = lp.channel;

    std::vector<QSqlRecord> rows;
    rows.reserve(kHolders);
    for (int id = 1; id <= kHolders; ++id)
        rows.push_back(holder(id));

    int failures = 0;
    std::int64_t records = 0;
    for (auto _ : state) {
        panel.clearFrames();
        for (const QSqlRecord &row : rows) {
            if (protocol::SendUserRecord(channel, 1, row).value != 1)
                ++failures;
        }
        if (protocol::SendUserCount(channel, 1, kHolders) != 1)
            ++failures;
        records += kHolders;
    }
    state.counters["records_per_s"] = benchmark::Counter(double(records), benchmark::Counter::kIsRate);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_SendAllCardHolders)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
