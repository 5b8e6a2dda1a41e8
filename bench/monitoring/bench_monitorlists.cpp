// The monitoring page's event lists on a table of a million access records,
// every monitor mode on a SERVER and on a CLIENT watching three panels,
// beside the access-data page's last-100 view on the same file in the same
// run. Each list is read whole, as the page reads it.

#include "runtempdir.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "database/views.h"
#include "monitoring/monitorqueries.h"
#include "samplerecords.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace vt;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kBatch = 20'000;
constexpr int kUsers = 2'000;
const QList<int> kWatched{3, 7, 12};

struct Filled
{
    bench::RunTempDir dir;
    db::Database db;
    double fillSeconds = 0;
    QString error;
};

// A result code as a site sees them: mostly granted passages, some denied,
// anti-passback and unknown cards, a few of the unnamed 3, and door
// operations of every kind.
int nextCode(quint32 r)
{
    const int x = int(r % 1000);
    if (x < 800) return 1;
    if (x < 850) return 0;
    if (x < 870) return 2;
    if (x < 875) return 3;
    if (x < 900) return 4;
    return 5 + (x - 900) % 6;   // 5..10
}

bool fill(db::Database &db, QString &error);

// One file for every benchmark of the run: a year of records from 64 panels,
// written in batched transactions the way a download writes them.
Filled &filled()
{
    static Filled *f = [] {
        auto *f = new Filled;
        auto created = schema::createMainDatabase(f->dir.filePath(QStringLiteral("bench.db")));
        if (!created) {
            f->error = created.error();
            return f;
        }
        f->db = std::move(created.value());
        db::Database &db = f->db;
        {
            db::Transaction t(db);
            db.exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Acme')"));
            db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')"));
            for (int id = 1; id <= kUsers; ++id)
                db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No]) "
                                       "VALUES (:id, :k, :a, :s, 1, 1)"),
                        {{":id", id}, {":k", 100000 + id}, {":a", QStringLiteral("Ad %1").arg(id)},
                         {":s", QStringLiteral("Soyad %1").arg(id)}});
            t.commit();
        }
        QElapsedTimer timer;
        timer.start();
        if (!fill(db, f->error))
            return f;
        f->fillSeconds = timer.elapsed() / 1000.0;
        // The lists are read the way a station reads them: over a
        // connection opened on the file as it stands, not over the one that
        // has just written a million rows.
        const QString path = db.path();
        f->db = db::Database();
        auto reopened = db::Database::open(path);
        if (!reopened)
            f->error = reopened.error();
        else
            f->db = std::move(reopened.value());
        return f;
    }();
    return *f;
}

bool fill(db::Database &db, QString &error)
{
    {
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        const qint64 spacing = 365LL * 24 * 3600 / kRows;   // ~31 s between records
        QSqlQuery insert(db.connection());
        insert.prepare(bench::insertSampleRecordSql());
        bench::SampleSequence random;
        for (int done = 0; done < kRows;) {
            db::Transaction t(db);
            for (int i = 0; i < kBatch && done < kRows; ++i, ++done) {
                const int kod = nextCode(random.next());
                const int user = 1 + int(random.next() % kUsers);
                const bool operation = kod >= 5;
                // Braced initialisation runs left to right: the sequence is
                // drawn in the columns' order.
                const bench::SampleRecord r{1 + int(random.next() % 64),
                                            1 + int(random.next() % 4),
                                            operation ? kod : user,
                                            operation ? 0 : 100000 + user,
                                            db::dateTimeValue(start.addSecs(done * spacing)),
                                            int(random.next() % 2),
                                            kod};
                if (!bench::insertSampleRecord(insert, r)) {
                    error = insert.lastError().text();
                    return false;
                }
            }
            t.commit();
        }
        insert.finish();
    }
    return true;
}

void readWhole(benchmark::State &state, const db::Statement &statement)
{
    Filled &f = filled();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    int rows = 0;
    for (auto _ : state) {
        db::RowSet r;
        if (const db::Status read = r.query(f.db, statement); !read) {
            state.SkipWithError(read.error().toUtf8().constData());
            return;
        }
        rows = r.rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

void BM_FillMillionAccessRecords(benchmark::State &state)
{
    Filled &f = filled();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(f.fillSeconds);
    state.counters["rows_per_s"] = kRows / f.fillSeconds;
}
BENCHMARK(BM_FillMillionAccessRecords)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The access-data page's view: the yardstick of the lists.
void BM_AccessViewServer(benchmark::State &state)
{
    readWhole(state, schema::views::lastAccessRecords(schema::StationMode::Server, {}));
}
BENCHMARK(BM_AccessViewServer)->Unit(benchmark::kMicrosecond);

void BM_AccessViewClient3(benchmark::State &state)
{
    readWhole(state, schema::views::lastAccessRecords(schema::StationMode::Client, kWatched));
}
BENCHMARK(BM_AccessViewClient3)->Unit(benchmark::kMicrosecond);

// Every monitor mode; Arg(0) the SERVER, Arg(1) a CLIENT watching 3, 7, 12.
// Each iteration also reads the access view of the same station, untimed,
// and the counter vs_view is the list's time over the view's, both taken
// under the same load.
void BM_MonitorList(benchmark::State &state, int mode)
{
    Filled &f = filled();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    const bool client = state.range(0) == 1;
    const auto station = client ? schema::StationMode::Client : schema::StationMode::Server;
    const db::Statement list = monitoring::monitorList(monitoring::monitorModeFrom(mode), station, kWatched);
    const db::Statement view = schema::views::lastAccessRecords(station, kWatched);
    qint64 listNs = 0;
    qint64 viewNs = 0;
    int rows = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        db::RowSet r;
        timer.start();
        const db::Status read = r.query(f.db, list);
        const qint64 ns = timer.nsecsElapsed();
        if (!read) {
            state.SkipWithError(read.error().toUtf8().constData());
            return;
        }
        rows = r.rowCount();
        listNs += ns;
        state.SetIterationTime(double(ns) / 1e9);
        db::RowSet v;
        timer.start();
        v.query(f.db, view);
        viewNs += timer.nsecsElapsed();
        benchmark::DoNotOptimize(v.rowCount());
    }
    state.counters["rows"] = rows;
    state.counters["vs_view"] = viewNs > 0 ? double(listNs) / double(viewNs) : 0;
}

void registerLists()
{
    for (int mode : {0, 1, 2, 4, 5, 6, 8, 9, 20, 21}) {
        const std::string name = "BM_MonitorList/mode:" + std::to_string(mode);
        benchmark::RegisterBenchmark(name.c_str(), BM_MonitorList, mode)
            ->ArgName("client3")
            ->Arg(0)
            ->Arg(1)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}
const int kRegistered = (registerLists(), 0);

} // namespace
