// The sort box on a report of 826,000 rows: Sort by a name (20,000
// different names), by a company (a handful), by the date and time (nearly
// every row its own) and by a panel number. Beside it, in the same run, the
// ceiling: a bare std::sort of the same rows by keys made beforehand (the
// collator's sort key of each row's text, or its number), ties in the order
// the rows came. "x_bare" is Sort's best time, key making and moving the
// rows included, over the bare sort's. "peak_mb" is how much the process
// grew while Sort ran, over the row set it sorts (a round of its own).
//
// Each round first shuffles the rows (not timed), so every sort starts from
// a fresh order and both sorts start from the same one.

#include "peakmeter.h"
#include "database/rowset.h"
#include "reports/reportrows.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <numeric>
#include <random>
#include <vector>

using namespace vt;

namespace {

constexpr int kRows = 826'000;
constexpr int kNames = 20'000;

const QStringList kColumns{QStringLiteral("Orig"), QStringLiteral("ID"), QStringLiteral("Adi"),
                           QStringLiteral("Sirket"), QStringLiteral("Tarih"), QStringLiteral("Panel")};

QString personName(int n)
{
    static const QStringList first{QStringLiteral("Ayşe"),  QStringLiteral("Çağrı"), QStringLiteral("İlker"),
                                   QStringLiteral("Ömer"),  QStringLiteral("Şule"),  QStringLiteral("Ümit"),
                                   QStringLiteral("ırmak"), QStringLiteral("Gökhan"), QStringLiteral("zeynep"),
                                   QStringLiteral("Can")};
    return first.at(n % first.size()) + QStringLiteral(" %1").arg(n);
}

db::RowSet &rows()
{
    static db::RowSet *set = [] {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        static const QStringList companies{QStringLiteral("Çelik A.Ş."), QStringLiteral("Öztürk Ltd"),
                                           QStringLiteral("şahin"), QStringLiteral("Işık"), QStringLiteral("Akın"),
                                           QStringLiteral("")};
        std::mt19937 random(4711);
        QList<db::Row> all;
        all.reserve(kRows);
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        for (int r = 0; r < kRows; ++r) {
            const int person = int(random() % kNames);
            all.append({r, person, personName(person), companies.at(int(random() % companies.size())),
                        start.addSecs(qint64(r) * 38 + int(random() % 30)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                        1 + int(random() % 64)});
        }
        auto *s = new db::RowSet;
        s->setRows(kColumns, std::move(all));
        return s;
    }();
    return *set;
}

struct TextEntry
{
    const QCollatorSortKey *key;
    int pos;
};
struct NumberEntry
{
    double key;
    int pos;
};

void BM_ReportSort(benchmark::State &state)
{
    db::RowSet &set = rows();
    const QString column = kColumns.at(int(state.range(0)));
    state.SetLabel(column.toStdString());
    const int c = set.column(column);
    const bool text = column != QLatin1String("Panel") && column != QLatin1String("ID");

    // The bare sort's keys, made once per original row with the collator
    // Sort uses (Turkish, letter case aside).
    QCollator collator;
    collator.setNumericMode(false);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> textKeys;
    std::vector<double> numberKeys(size_t(set.rowCount()));
    {
        std::vector<int> back(size_t(set.rowCount()));
        for (int r = 0; r < set.rowCount(); ++r)
            back[size_t(set.value(r, 0).toInt())] = r;
        if (text) {
            textKeys.reserve(back.size());
            for (int orig = 0; orig < set.rowCount(); ++orig)
                textKeys.push_back(collator.sortKey(set.value(back[size_t(orig)], c).toString()));
        } else {
            for (int orig = 0; orig < set.rowCount(); ++orig)
                numberKeys[size_t(orig)] = set.value(back[size_t(orig)], c).toDouble();
        }
    }

    std::mt19937 random(17);
    std::vector<int> shuffle(size_t(set.rowCount()));
    std::iota(shuffle.begin(), shuffle.end(), 0);
    double bestSort = 1e9, bestBare = 1e9;
    qint64 peakKb = 0;
    for (auto _ : state) {
        std::shuffle(shuffle.begin(), shuffle.end(), random);
        set.reorder(shuffle);
        std::vector<TextEntry> texts;
        std::vector<NumberEntry> numbers;
        for (int r = 0; r < set.rowCount(); ++r) {
            const int orig = set.value(r, 0).toInt();
            if (text)
                texts.push_back({&textKeys[size_t(orig)], r});
            else
                numbers.push_back({numberKeys[size_t(orig)], r});
        }

        QElapsedTimer bare;
        bare.start();
        if (text)
            std::sort(texts.begin(), texts.end(), [](const TextEntry &a, const TextEntry &b) {
                const int k = a.key->compare(*b.key);
                return k < 0 || (k == 0 && a.pos < b.pos);
            });
        else
            std::sort(numbers.begin(), numbers.end(), [](const NumberEntry &a, const NumberEntry &b) {
                return a.key < b.key || (!(b.key < a.key) && a.pos < b.pos);
            });
        const double bareSeconds = double(bare.nsecsElapsed()) / 1e9;
        benchmark::DoNotOptimize(texts.data());
        benchmark::DoNotOptimize(numbers.data());
        texts = {};
        numbers = {};

        QElapsedTimer timer;
        timer.start();
        const bool sorted = reports::Sort(set, column);
        const double sortSeconds = double(timer.nsecsElapsed()) / 1e9;
        if (!sorted) {
            state.SkipWithError("the column is not in the set");
            return;
        }
        state.SetIterationTime(sortSeconds);
        bestSort = std::min(bestSort, sortSeconds);
        bestBare = std::min(bestBare, bareSeconds);
    }
    // Memory, in a round of its own (not timed): freed memory goes back to
    // the system first, so the growth is what Sort needs at its peak.
    std::shuffle(shuffle.begin(), shuffle.end(), random);
    set.reorder(shuffle);
    malloc_trim(0);
    if (const vt::bench::PeakMeter meter; meter.reset()) {
        reports::Sort(set, column);
        peakKb = meter.kib();
    }
    state.counters["rows"] = set.rowCount();
    state.counters["best_ms"] = bestSort * 1000;
    state.counters["bare_ms"] = bestBare * 1000;
    state.counters["x_bare"] = bestSort / bestBare;
    state.counters["peak_mb"] = double(peakKb) / 1024;
}

// Name, company, date and time, panel.
BENCHMARK(BM_ReportSort)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
