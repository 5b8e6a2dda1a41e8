// The download of a terminal of the first kind: 40,000 records from a fake
// terminal on loopback in batches of 1,000 (their transfer, the card look-up
// of each record, one transaction per batch) into an AccessDatas of
// 1,000,000 rows, against one prepared INSERT of the same rows in one
// transaction into the same starting table, in the same run. Each turn
// starts both from a fresh copy of one prepared file; the ratio of the two
// times is the measure (goal: at most 1.5).
//
// store_only_ms stores the same 40 batches without the terminal, so the
// transfer's share and the batches' own commits can be told apart: each
// batch is its own transaction, so an index page touched by several
// batches is written once per batch, where the bare insert writes it once.

#include "runtempdir.h"
#include "database/database.h"
#include "database/schema.h"
#include "devices/terminaldownload.h"
#include "faketerminal.h"
#include "faketerminaldriver.h"
#include "startingfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::devices;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kHolders = 20'000;
constexpr int kRecords = 40'000;
constexpr int kBatch = 1'000;
const QDateTime kDownloadStart(QDate(2025, 3, 17), QTime(6, 0));

qint64 cardOf(int id) { return 3'000'000'000LL + id; }

struct Prepared
{
    bench::RunTempDir dir;
    QString templatePath;
    std::vector<QByteArray> records;
    QString error;
};

Prepared &prepared()
{
    static Prepared *p = [] {
        auto *p = new Prepared;
        p->templatePath = p->dir.filePath(QStringLiteral("template.db"));
        auto created = schema::createMainDatabase(p->templatePath);
        if (!created) {
            p->error = created.error();
            return p;
        }
        db::Database &db = created.value();
        QSqlDatabase c = db.connection();
        QSqlQuery q(c);
        db.beginTransaction();
        q.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (?, ?, 0)"));
        for (int id = 1; id <= kHolders; ++id) {
            q.addBindValue(id);
            q.addBindValue(cardOf(id));
            q.exec();
        }
        if (!bench::insertSampleYearFrom(q, kDownloadStart.addDays(-365), kRows, kHolders, p->error) ||
            !bench::commitStartingFile(db, p->error))
            return p;
        // Every card holder twice, about 2 s apart, from terminal 1.
        for (int i = 0; i < kRecords; ++i)
            p->records.push_back(
                fake::clockingRecord(1, 1 + (i * 7919) % kHolders, i % 2, kDownloadStart.addSecs(2 * i)));
        return p;
    }();
    return *p;
}

db::Database freshCopy(const QString &path, QString &error)
{
    return bench::freshCopyOf(prepared().templatePath, path, error);
}

struct NoView : TerminalDownloadView
{
    void showEntry(int) override {}
    void setMessage(const QString &) override {}
    void setCounter(const QString &) override {}
};

} // namespace

static void BM_TerminalDownloadAgainstBareInsert(benchmark::State &state)
{
    Prepared &p = prepared();
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toStdString().c_str());
        return;
    }
    fake::FakeTerminal terminal;
    if (!terminal.listen()) {
        state.SkipWithError("fake terminal not reachable");
        return;
    }
    fake::FakeTerminalScript script;
    script.records = p.records;
    script.batchSize = kBatch;
    terminal.setScript(script);
    fake::FakeTerminalBioOffice driver;
    driver.route(1, terminal.port());
    OtherDeviceList list;
    list[1].Active = 1;
    list[1].DeviceID = 1;
    list[1].UseTcp = 1;
    list[1].DeviceType = 0;
    list[1].setIpAddress(QStringLiteral("127.0.0.1"));

    const QString work = p.dir.filePath(QStringLiteral("work.db"));
    double downloadSecs = 0, bareSecs = 0, storeSecs = 0;
    // The same batches stored without the terminal: what the transfer adds.
    std::vector<std::vector<TerminalRecord>> batches;
    for (int i = 0; i < kRecords; i += kBatch) {
        batches.emplace_back();
        for (int j = i; j < std::min(kRecords, i + kBatch); ++j)
            batches.back().push_back(fromClockingRecord(*parseClockingRecord(p.records[size_t(j)])));
    }
    int failures = 0;
    std::int64_t turns = 0;
    QString error;
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            const bool bare = (k == 0) == (turns % 2 == 0) && k < 2;
            const bool storeOnly = k == 2;
            db::Database db = freshCopy(work, error);
            if (!db.isOpen()) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            QElapsedTimer t;
            if (bare) {
                QSqlDatabase c = db.connection();
                t.start();
                QSqlQuery(c).exec(QStringLiteral("BEGIN IMMEDIATE"));
                QSqlQuery insert(c);
                insert.prepare(QStringLiteral(
                    "INSERT INTO AccessDatas ([Panel ID], [Global Bolge No], [Kapi ID], ID, [Kart ID], Tarih, "
                    "[Gecis Tipi], Kod, [Kullanici Tipi], [Visitor No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                for (int i = 0; i < kRecords; ++i) {
                    const int id = 1 + (i * 7919) % kHolders;
                    insert.bindValue(0, 65);
                    insert.bindValue(1, 1);
                    insert.bindValue(2, 1);
                    insert.bindValue(3, id);
                    insert.bindValue(4, cardOf(id));
                    insert.bindValue(5, kDownloadStart.addSecs(2 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    insert.bindValue(6, i % 2);
                    insert.bindValue(7, 1);
                    insert.bindValue(8, 0);
                    insert.bindValue(9, 0);
                    if (!insert.exec())
                        ++failures;
                }
                insert.finish();
                QSqlQuery(c).exec(QStringLiteral("COMMIT"));
                bareSecs += t.nsecsElapsed() / 1e9;
            } else if (storeOnly) {
                TerminalRecordStore store(db);
                t.start();
                for (const auto &batch : batches)
                    if (!store.store(batch).committed)
                        ++failures;
                storeSecs += t.nsecsElapsed() / 1e9;
            } else {
                NoView view;
                TerminalDownloadServices s;
                s.db = &db;
                s.bioOffice = &driver;
                s.yield = [] { QCoreApplication::processEvents(); };
                TerminalDownload download(std::move(s), view);
                t.start();
                const std::vector<TerminalOutcome> out = download.run(list, false);
                downloadSecs += t.nsecsElapsed() / 1e9;
                if (out.size() != 1 || out[0].stored != kRecords || !out[0].reachedEnd)
                    ++failures;
            }
        }
        ++turns;
    }
    state.counters["download_ms"] = 1000.0 * downloadSecs / double(turns);
    state.counters["bare_insert_ms"] = 1000.0 * bareSecs / double(turns);
    state.counters["download_vs_bare"] = downloadSecs / bareSecs;
    state.counters["store_only_ms"] = 1000.0 * storeSecs / double(turns);
    state.counters["failures"] = failures;
}
BENCHMARK(BM_TerminalDownloadAgainstBareInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
