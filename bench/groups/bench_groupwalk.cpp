// UpdateAllGroups over 1,280 access groups and 64 panel slots: every group
// saved once (its GroupsMaster row and its 64 door-rights rows rewritten
// with the slots' serial numbers and door zones), the lists read again.
// Between runs the panels' serials and zones change, in PanelSettings
// (which the walk reads them from) and in the station's panel table, so
// every row really changes. Measured against a raw batched insert of the same 81,920
// rows (one transaction, one prepared statement, into a table of the same
// shape and index) in the same run: x_raw_insert says how many raw inserts
// one walk costs (target: at most 3).

#include "runtempdir.h"
#include "groups/accessgroupeditor.h"
#include "database/schema.h"
#include "panels/paneltable.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

using namespace vt;
using namespace vt::groups;

namespace {

constexpr int kGroups = 1280;
constexpr int kPanelSlots = 64;

struct Station
{
    bench::RunTempDir dir;
    db::Database db;
    PanelTable panels;
    QString error;
};

// The panels of one generation, in the panel table and in PanelSettings,
// as a panel settings save leaves them; empty, or why the write failed.
QString fillPanels(db::Database &db, PanelTable &panels, int generation)
{
    db::Transaction t(db);
    if (!t.begun())
        return t.begun().error();
    QSqlQuery row(db.connection());
    if (!row.prepare(QStringLiteral("UPDATE PanelSettings SET [Seri No] = ?, [Panel ID] = ?, "
                                    "[Kapi1 Lokal Bolge] = ?, [Kapi2 Lokal Bolge] = ?, [Kapi3 Lokal Bolge] = ?, "
                                    "[Kapi4 Lokal Bolge] = ?, [Panel Global Bolge1] = ?, [Panel Global Bolge2] = ? "
                                    "WHERE [Sira No] = ?")))
        return row.lastError().text();
    for (int s = 1; s <= kPanelSlots; ++s) {
        PanelRecord &p = panels.slot(s);
        p.seriNo = 0x1000 * (generation % 2 + 1) + s;
        p.panelId = s;
        p.kapiLokalBolge = {1, 2, 1, 2};
        p.panelGlobalBolge = {1 + generation % 2, 3 + generation % 2};
        row.addBindValue(p.seriNo);
        row.addBindValue(p.panelId);
        for (int d = 0; d < 4; ++d)
            row.addBindValue(p.kapiLokalBolge[size_t(d)]);
        row.addBindValue(p.panelGlobalBolge[0]);
        row.addBindValue(p.panelGlobalBolge[1]);
        row.addBindValue(s);
        if (!row.exec())
            return row.lastError().text();
        if (row.numRowsAffected() != 1)
            return QStringLiteral("PanelSettings has no row for slot %1").arg(s);
    }
    if (const db::Status committed = t.commit(); !committed)
        return committed.error();
    return {};
}

Station &station()
{
    static Station *s = [] {
        auto *s = new Station;
        auto created = schema::createMainDatabase(s->dir.filePath(QStringLiteral("VT480_DB200.db")));
        if (!created) {
            s->error = created.error();
            return s;
        }
        s->db = std::move(created.value());
        s->error = fillPanels(s->db, s->panels, 0);
        if (!s->error.isEmpty())
            return s;
        db::Transaction t(s->db);
        QSqlQuery group(s->db.connection());
        group.prepare(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (?, ?)"));
        for (int g = 1; g <= kGroups; ++g) {
            group.addBindValue(g);
            group.addBindValue(QStringLiteral("Grup %1").arg(g));
            if (!group.exec()) {
                s->error = group.lastError().text();
                return s;
            }
        }
        // The copy the raw insert writes into: the same columns and index.
        s->db.exec(QStringLiteral("CREATE TABLE RawDetail AS SELECT * FROM GroupsDetail WHERE 0"));
        s->db.exec(QStringLiteral("CREATE INDEX RawDetail_GrupPanel ON RawDetail ([Grup No], [Panel No])"));
        t.commit();
        return s;
    }();
    return *s;
}

// The same 81,920 rows inserted the plainest way.
qint64 rawInsertNs(db::Database &db, const PanelTable &panels)
{
    QElapsedTimer timer;
    timer.start();
    {
        db::Transaction t(db);
        QSqlQuery q(db.connection());
        q.prepare(QStringLiteral("INSERT INTO RawDetail ([Grup No], [Grup Adi], [Panel No], [Seri No], Kapi1, "
                                 "Kapi2, Kapi3, Kapi4, [Kapi1 Global Bolge No], [Kapi2 Global Bolge No], "
                                 "[Kapi3 Global Bolge No], [Kapi4 Global Bolge No], [Kapi1 Zaman Grup No], "
                                 "[Kapi2 Zaman Grup No], [Kapi3 Zaman Grup No], [Kapi4 Zaman Grup No], "
                                 "[Gecis Sayisi]) VALUES (?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, ?, 1, 1, 1, 1, 0)"));
        for (int g = 1; g <= kGroups; ++g) {
            const QString name = QStringLiteral("Grup %1").arg(g);
            for (int s = 1; s <= kPanelSlots; ++s) {
                const PanelRecord &p = panels.slot(s);
                q.bindValue(0, g);
                q.bindValue(1, name);
                q.bindValue(2, s);
                q.bindValue(3, p.seriNo);
                for (int d = 0; d < 4; ++d)
                    q.bindValue(4 + d, p.panelGlobalBolge[size_t(p.kapiLokalBolge[size_t(d)] - 1)]);
                q.exec();
            }
        }
        t.commit();
    }
    const qint64 ns = timer.nsecsElapsed();
    db.exec(QStringLiteral("DELETE FROM RawDetail"));
    return ns;
}

void BM_RawBatchedInsert(benchmark::State &state)
{
    Station &s = station();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(double(rawInsertNs(s.db, s.panels)) / 1e9);
    state.counters["rows"] = kGroups * kPanelSlots;
}
BENCHMARK(BM_RawBatchedInsert)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_UpdateAllGroups(benchmark::State &state)
{
    Station &s = station();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    ScriptedMessages messages;
    OperatorSession session;
    session.loggedInAs(QStringLiteral("bench"), true);
    SupervisorGate gate(session, messages, [] {});
    int suspend = 0;
    AccessGroupEditor editor(GroupServices{s.db, messages, gate, s.panels, suspend});
    editor.open();
    // The first walk builds every group's 64 rows; the measured walks
    // rewrite them.
    editor.UpdateAllGroups();

    std::vector<qint64> raw;
    for (int i = 0; i < 5; ++i)
        raw.push_back(rawInsertNs(s.db, s.panels));
    std::sort(raw.begin(), raw.end());
    const double rawNs = double(raw[raw.size() / 2]);

    QElapsedTimer timer;
    qint64 walkingNs = 0;
    qint64 walks = 0;
    QString fillFailed;
    for (auto _ : state) {
        fillFailed = fillPanels(s.db, s.panels, int(walks) + 1);
        if (!fillFailed.isEmpty()) {
            state.SkipWithError(fillFailed.toUtf8().constData());
            break;
        }
        timer.start();
        editor.UpdateAllGroups();
        const qint64 ns = timer.nsecsElapsed();
        walkingNs += ns;
        state.SetIterationTime(double(ns) / 1e9);
        ++walks;
    }
    if (!fillFailed.isEmpty())
        return;
    auto rows = s.db.scalar(QStringLiteral("SELECT count(*) FROM GroupsDetail"));
    auto current = s.db.scalar(QStringLiteral("SELECT count(*) FROM GroupsDetail WHERE [Seri No] = :serial"),
                               {{QStringLiteral(":serial"), s.panels.slot(1).seriNo}});
    if (!messages.shown().isEmpty() || !rows || rows->toInt() != kGroups * kPanelSlots || !current
        || current->toInt() != kGroups)
        state.SkipWithError("the walk did not rewrite every group's rows");
    state.counters["rows"] = kGroups * kPanelSlots;
    state.counters["raw_insert_ms"] = rawNs / 1e6;
    state.counters["x_raw_insert"] = walks > 0 ? double(walkingNs) / double(walks) / rawNs : 0.0;
}
BENCHMARK(BM_UpdateAllGroups)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace
