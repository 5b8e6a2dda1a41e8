// How long another station's write waits while the import stages a large
// card-holder workbook on the main database in the rollback journal:
// another process (the test helper vt_test_dbpeer) commits one access
// record every 100 ms, as live intake on another station does, and reports
// the longest any commit took, its waits for the file's lock included, and
// how many failed. The staging table holds the rows of an earlier import
// (first argument: 120,000 and 1,000,000), which the run empties before it
// stages the workbook's rows (second argument). The other station's busy
// time is 10 s: a wait beyond it is a failed write.

#include "database/database.h"
#include "database/schema.h"
#include "importworkbook.h"
#include "masterdata/importer.h"
#include "runtempdir.h"
#include "settings/messageservice.h"
#include "startingfile.h"
#include "steadywriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <map>

using namespace vt;
using namespace vt::masterdata;

namespace {

constexpr int kWriteEveryMs = 100;
const QString kWrite = QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
                                      "VALUES (1, 1, 1, 3000000001, strftime('%Y-%m-%d %H:%M:%S', 'now'), 0)");

struct Prepared
{
    bench::RunTempDir dir;
    QString templatePath;
    QString backup;
    QString error;
};

// A main file whose staging table holds `staged` rows, and a workbook of
// `rows` card holders in its backup folder; made once per pair of sizes.
Prepared &prepared(int staged, int rows)
{
    static std::map<std::pair<int, int>, Prepared *> made;
    Prepared *&p = made[{staged, rows}];
    if (p)
        return *p;
    p = new Prepared;
    p->templatePath = p->dir.filePath(QStringLiteral("template.db"));
    p->backup = p->dir.filePath(QStringLiteral("Yedek"));
    QDir().mkpath(p->backup);
    auto created = schema::createMainDatabase(p->templatePath, bench::rollbackJournal());
    if (!created) {
        p->error = created.error();
        return *p;
    }
    const db::Status filled = created->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO RawUsers (ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, [Sirket No], "
                       "[Departman No]) SELECT 5000000 + i, 7000000 + i, 'Eski ' || i, 'Soyad ' || i, 1 + i % 5, "
                       "'34 AB ' || i, 1 + i % 3, 1 + i % 7 FROM n")
            .arg(staged));
    if (!filled) {
        p->error = filled.error();
        return *p;
    }
    bench::writeImportWorkbook(QDir(p->backup).filePath(QStringLiteral("import.xlsx")), rows, 0, 2'000'000, p->error);
    return *p;
}

void BM_WriteWaitDuringImportStaging(benchmark::State &state)
{
    const int staged = int(state.range(0));
    const int rows = int(state.range(1));
    Prepared &p = prepared(staged, rows);
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toStdString().c_str());
        return;
    }
    const QString path = p.dir.filePath(QStringLiteral("main.db"));
    double stageMs = 0, longestWriteMs = 0;
    long commits = 0, failedWrites = 0;
    int failures = 0, turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString &suffix : {QString(), QStringLiteral("-journal")})
            QFile::remove(path + suffix);
        if (!QFile::copy(p.templatePath, path)) {
            state.SkipWithError("cannot copy the template");
            return;
        }
        auto opened = db::Database::open(path, bench::rollbackJournal());
        if (!opened) {
            state.SkipWithError(opened.error().toStdString().c_str());
            return;
        }
        db::Database db = std::move(opened.value());
        ScriptedMessages messages;
        messages.setDefaultAnswer(true);
        Importer importer({db, messages, p.backup});
        importer.processEvents = [] { QCoreApplication::processEvents(); };
        test::SteadyWriter writer(QStringLiteral(VT_DBPEER), path, kWriteEveryMs, kWrite);
        if (!writer.waitWriting()) {
            state.SkipWithError("the other station never wrote");
            return;
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        const StageOutcome outcome = importer.stage(ImportKind::Users, QStringLiteral("import.xlsx"), true);
        stageMs += t.nsecsElapsed() / 1e6;
        state.PauseTiming();
        const test::SteadyWriter::Outcome wrote = writer.stop();
        if (outcome.staged != rows || outcome.failed || !wrote.ok || importer.stagedCount(ImportKind::Users) != rows)
            ++failures;
        longestWriteMs = std::max(longestWriteMs, wrote.longestMs);
        commits += wrote.commits;
        failedWrites += wrote.failures;
        ++turns;
        state.ResumeTiming();
    }
    state.counters["stage_ms"] = stageMs / turns;
    state.counters["longest_write_ms"] = longestWriteMs;
    state.counters["commits"] = double(commits) / turns;
    state.counters["failed_writes"] = double(failedWrites);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_WriteWaitDuringImportStaging)
    ->Args({120'000, 120'000})
    ->Args({1'000'000, 120'000})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
