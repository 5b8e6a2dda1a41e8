// Access-record queries on a table of a million rows: the last-100 view of
// the access-data page and one card's month, as the reports ask for it.

#include "runtempdir.h"
#include "database/schema.h"
#include "database/views.h"
#include "samplerecords.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <benchmark/benchmark.h>

using namespace vt;

namespace {

// One million access records, written once per process and shared by every benchmark in this file.
constexpr int kRows = 1'000'000;
// Rows per transaction while filling: 1,000,000 / 20,000 gives 50 commits.
constexpr int kBatch = 20'000;
// Card holders the records are drawn from; user n carries card 100000 + n, so a card number always
// names one user.
constexpr int kUsers = 2'000;

// Shared fixture: a non-empty error makes every benchmark skip, and fillSeconds covers only the
// AccessDatas insert loop, not the Users rows.
struct Filled
{
    bench::RunTempDir dir;
    db::Database db;
    double fillSeconds = 0;
    QString error;
};

// One file for every benchmark of the run: a year of records from 64 panels,
// written in batched transactions the way a download writes them.
Filled &filled()
{
    // The lambda runs once, on the first call, and the object is kept for the rest of the process,
    // so the temporary folder and the open database outlive every benchmark.
    static Filled *f = [] {
        auto *f = new Filled;
        auto created = schema::createMainDatabase(f->dir.filePath(QStringLiteral("bench.db")));
        // A failed creation leaves db empty; ready() sees the error and skips instead of querying
        // it.
        if (!created) {
            f->error = created.error();
            return f;
        }
        f->db = std::move(created.value());
        db::Database &db = f->db;
        {
            // Users and the single group are written before the timer starts, so they do not count
            // towards fillSeconds.
            db::Transaction t(db);
            for (int id = 1; id <= kUsers; ++id)
                db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES (:id, :k, :a, :s, 1)"),
                        {{":id", id}, {":k", 100000 + id}, {":a", QStringLiteral("Ad %1").arg(id)},
                         {":s", QStringLiteral("Soyad %1").arg(id)}});
            db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')"));
            t.commit();
        }
        QElapsedTimer timer;
        timer.start();
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        // Integer division: 31,536,000 / 1,000,000 = 31, so the last record (999,999 × 31 s ≈
        // 358.8 days) still falls in 2024.
        const qint64 spacing = 365LL * 24 * 3600 / kRows;   // ~31 s between records
        // Prepared once and reused for every row; only the bound values change.
        QSqlQuery insert(db.connection());
        insert.prepare(bench::insertSampleRecordSql());
        bench::SampleSequence random;
        // done advances inside the inner loop; each outer pass is one committed transaction of up
        // to kBatch rows.
        for (int done = 0; done < kRows;) {
            db::Transaction t(db);
            for (int i = 0; i < kBatch && done < kRows; ++i, ++done) {
                // The user is drawn first, so the card number written with the record matches that
                // user's card in Users.
                const int user = 1 + int(random.next() % kUsers);
                // Braced initialisation runs left to right: the sequence is
                // drawn in the columns' order.
                const bench::SampleRecord r{1 + int(random.next() % 64),
                                            1 + int(random.next() % 4),
                                            user,
                                            100000 + user,
                                            db::dateTimeValue(start.addSecs(done * spacing)),
                                            int(random.next() % 2),
                                            random.next() % 20 == 0 ? 0 : 1};
                // The first failed insert stops the fill; the error is reported by every benchmark
                // through ready().
                if (!bench::insertSampleRecord(insert, r)) {
                    f->error = insert.lastError().text();
                    return f;
                }
            }
            t.commit();
        }
        // Releases the statement so the connection holds no active query while the benchmarks run.
        insert.finish();
        f->fillSeconds = timer.elapsed() / 1000.0;
        return f;
    }();
    return *f;
}

// Called before the timed loop, so whichever benchmark runs first pays for the fill outside its
// measurement.
bool ready(benchmark::State &state)
{
    Filled &f = filled();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return false;
    }
    return true;
}

// Stepping through every row makes SQLite produce the whole result, so the time covers evaluation,
// not just preparation; a failed select counts 0.
int drain(db::Result<QSqlQuery> &q)
{
    int rows = 0;
    if (q)
        while (q->next())
            ++rows;
    return rows;
}

void BM_FillMillionAccessRecords(benchmark::State &state)
{
    if (!ready(state))
        return;
    // With one iteration and manual time, the reported time is the fill measured in filled(), not
    // this empty loop.
    for (auto _ : state)
        state.SetIterationTime(filled().fillSeconds);
    state.counters["rows"] = kRows;
    // For example, a fill of 20 s gives 50,000 rows per second.
    state.counters["rows_per_s"] = kRows / filled().fillSeconds;
}
BENCHMARK(BM_FillMillionAccessRecords)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LastHundredServer(benchmark::State &state)
{
    if (!ready(state))
        return;
    // The view is built outside the loop, so only the select and the row walk are timed.
    const auto view = schema::views::lastAccessRecords(schema::StationMode::Server, {});
    int rows = 0;
    for (auto _ : state) {
        auto q = filled().db.select(view);
        rows = drain(q);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_LastHundredServer)->Unit(benchmark::kMillisecond);

// A CLIENT watching panels 3 and 7 (range 2), none (0) or all 64 (64).
void BM_LastHundredClient(benchmark::State &state)
{
    if (!ready(state))
        return;
    QList<int> watched;
    // Range 2 is special-cased to panels 3 and 7; every other value watches panels 1 to N, and 0
    // leaves the list empty.
    if (state.range(0) == 2)
        watched = {3, 7};
    else
        for (int p = 1; p <= state.range(0); ++p)
            watched << p;
    const auto view = schema::views::lastAccessRecords(schema::StationMode::Client, watched);
    int rows = 0;
    for (auto _ : state) {
        auto q = filled().db.select(view);
        rows = drain(q);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_LastHundredClient)->Arg(2)->Arg(0)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_OneCardOneMonth(benchmark::State &state)
{
    if (!ready(state))
        return;
    const QString sql = QStringLiteral(
        "SELECT AccessDatas.*, Users.Adi, Users.Soyadi FROM AccessDatas "
        "LEFT JOIN Users ON Users.ID = AccessDatas.ID "
        "WHERE AccessDatas.[Kart ID] = :kart AND AccessDatas.Tarih >= :from AND AccessDatas.Tarih < :to "
        "ORDER BY AccessDatas.Tarih");
    // Card 100777 belongs to user 777; the upper bound is exclusive, so the window is June 2024,
    // about 83,600 records, of which roughly 42 fall to that card if draws spread evenly.
    const db::Bindings bindings{{":kart", 100000 + 777},
                                {":from", db::dateTimeValue(QDateTime(QDate(2024, 6, 1), QTime(0, 0)))},
                                {":to", db::dateTimeValue(QDateTime(QDate(2024, 7, 1), QTime(0, 0)))}};
    int rows = 0;
    for (auto _ : state) {
        auto q = filled().db.select(sql, bindings);
        rows = drain(q);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OneCardOneMonth)->Unit(benchmark::kMillisecond);

} // namespace
