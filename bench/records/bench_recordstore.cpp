// A 40,000-record download (20,000 card holders, one in twenty a visitor
// card with visits) stored into an AccessDatas of 1,000,000 rows, against
// one prepared INSERT of the same rows in one transaction into the same
// starting table, in the same run. Each turn starts both from a fresh copy
// of one prepared file; the ratio of the two times is the measure.
//
// The download itself is timed with the store (download_store_vs_bare): the
// same records streamed by a fake panel on loopback, without the program's
// pacing, with the card look-ups the record download makes.

#include "downloadrecords.h"
#include "runtempdir.h"
#include "database/schema.h"
#include "database/database.h"
#include "loopbackpanel.h"
#include "records/usercardlookup.h"
#include "protocol/offlinerecords.h"
#include "panels/panelrecord.h"
#include "records/recordstore.h"
#include "startingfile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vt;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kHolders = 20'000;
constexpr int kRecords = 40'000;
const QDateTime kDownloadStart(QDate(2025, 3, 17), QTime(6, 0));

bool isVisitorCard(int id) { return id % 20 == 0; }
qint64 cardOf(int id) { return 3'000'000'000LL + id; }

struct Prepared
{
    bench::RunTempDir dir;
    QString templatePath;
    std::vector<protocol::OfflineAccessRecord> records;
    QList<QByteArray> bodies; // the same records as a panel stores them
    PanelRecord slot;
    QString error;
};

// The starting file (made once): a year of records from 8 panels before the
// download's day, the card holders, visits on the download's days.
Prepared &prepared()
{
    static Prepared *p = [] {
        auto *p = new Prepared;
        p->templatePath = p->dir.filePath(QStringLiteral("template.db"));
        {
            auto created = schema::createMainDatabase(p->templatePath);
            if (!created) {
                p->error = created.error();
                return p;
            }
            db::Database &db = created.value();
            QSqlDatabase c = db.connection();
            QSqlQuery q(c);
            db.beginTransaction();
            q.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (?, ?, ?)"));
            for (int id = 1; id <= kHolders; ++id) {
                q.addBindValue(id);
                q.addBindValue(cardOf(id));
                q.addBindValue(isVisitorCard(id) ? 1 : 0);
                q.exec();
            }
            q.prepare(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (?, ?)"));
            for (int id = 20; id <= kHolders; id += 20)
                for (int day = 0; day < 2; ++day) {
                    q.addBindValue(cardOf(id));
                    q.addBindValue(kDownloadStart.date().addDays(day).toString(QStringLiteral("yyyy-MM-dd")));
                    q.exec();
                }
            if (!bench::insertSampleYearFrom(q, kDownloadStart.addDays(-365), kRows, kHolders, p->error) ||
                !bench::commitStartingFile(db, p->error))
                return p;
        }
        // The download: every card holder twice, about 2 s apart, on panel 1.
        for (int i = 0; i < kRecords; ++i) {
            const protocol::OfflineAccessRecord r = bench::sampleDownloadRecord(i, kHolders, kDownloadStart, 2);
            p->records.push_back(r);
            p->bodies << fake::FakePanel::recordBody(r.door, r.direction, r.eventCode, r.userId, r.date);
        }
        p->slot.panelId = 1;
        p->slot.kapiLokalBolge = {1, 1, 2, 2};
        p->slot.panelGlobalBolge = {3, 4};
        return p;
    }();
    return *p;
}

// A fresh copy of the starting file, opened as the program opens its database.
db::Database freshCopy(const QString &path, QString &error)
{
    return bench::freshCopyOf(prepared().templatePath, path, error);
}

} // namespace

static void BM_StoreDownloadAgainstBareInsert(benchmark::State &state)
{
    Prepared &p = prepared();
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toStdString().c_str());
        return;
    }
    // The rows the store makes, for the bare insert to write alike.
    QHash<qint64, int> kind;
    for (int id = 1; id <= kHolders; ++id)
        kind.insert(cardOf(id), isVisitorCard(id) ? 1 : 0);

    bench::LoopbackPanel lp;
    if (!lp.start(bench::Pacing::None)) {
        state.SkipWithError("fake panel not reachable");
        return;
    }
    fake::RecordStream how;
    how.chunkSizes = {1460};
    lp.panel.holdRecords(p.bodies, how);
    protocol::OfflineRecordBuffer downloaded;

    const QString work = p.dir.filePath(QStringLiteral("work.db"));
    double storeSecs = 0, bareSecs = 0, downloadSecs = 0;
    int failures = 0;
    std::int64_t turns = 0;
    QString error;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool bare = (k == 0) == (turns % 2 == 0);
            db::Database db = freshCopy(work, error);
            if (!db.isOpen()) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            QElapsedTimer t;
            if (bare) {
                QSqlDatabase c = db.connection();
                t.start();
                QSqlQuery begin(c);
                begin.exec(QStringLiteral("BEGIN IMMEDIATE"));
                QSqlQuery insert(c);
                insert.prepare(QStringLiteral(
                    "INSERT INTO AccessDatas ([Panel ID], [Lokal Bolge No], [Global Bolge No], [Kapi ID], ID, "
                    "[Kart ID], Tarih, [Gecis Tipi], Kod, [Kullanici Tipi], [Visitor No]) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                for (const protocol::OfflineAccessRecord &r : p.records) {
                    const records::DoorZones z = records::doorZones(p.slot, r.door);
                    insert.bindValue(0, r.panel);
                    insert.bindValue(1, z.local);
                    insert.bindValue(2, z.global);
                    insert.bindValue(3, r.door);
                    insert.bindValue(4, r.userId);
                    insert.bindValue(5, r.card);
                    insert.bindValue(6, r.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                    insert.bindValue(7, records::passDirection(r.direction));
                    insert.bindValue(8, r.eventCode);
                    insert.bindValue(9, kind.value(r.card));
                    insert.bindValue(10, 0);
                    if (!insert.exec())
                        ++failures;
                }
                insert.finish();
                QSqlQuery(c).exec(QStringLiteral("COMMIT"));
                bareSecs += t.nsecsElapsed() / 1e9;
            } else {
                t.start();
                protocol::OfflineDownload d;
                {
                    records::UserCardLookup cards(db);
                    d = protocol::ReceiveOfflineRecords(lp.channel, lp.kTo, 1, downloaded,
                                                        [&cards](qint64 id) { return cards(id); });
                }
                downloadSecs += t.nsecsElapsed() / 1e9;
                if (d.result() != kRecords || !d.complete())
                    ++failures;
                t.start();
                const records::StoreResult r =
                    records::OfflineRecordStore(db).storeDownload(downloaded, kRecords, p.slot);
                storeSecs += t.nsecsElapsed() / 1e9;
                if (!r.ok() || r.stored != kRecords)
                    ++failures;
            }
        }
        ++turns;
    }
    state.counters["store_ms"] = 1000.0 * storeSecs / double(turns);
    state.counters["bare_insert_ms"] = 1000.0 * bareSecs / double(turns);
    state.counters["store_vs_bare"] = storeSecs / bareSecs;
    state.counters["download_ms"] = 1000.0 * downloadSecs / double(turns);
    state.counters["download_store_vs_bare"] = (downloadSecs + storeSecs) / bareSecs;
    state.counters["failures"] = failures;
}
BENCHMARK(BM_StoreDownloadAgainstBareInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
