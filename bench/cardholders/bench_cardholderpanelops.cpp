// 20,000 card holders between a real database and the fake panel on
// loopback, settle pacing at zero, each operation against its bare command
// loop in the same process and on the same panel:
//   send:     "Tümünü Gönder" (selection from Users, the panel-operation
//             run, "%NC" per card holder, "%MU") against the bare
//             SendUserRecord loop over the same rows;
//   readback: "Tümünü Al" 1..20000 (the run, "%UC" per ID, the parse and
//             the bound write of every card holder, one transaction)
//             against the bare ReadUserRecord loop over the same IDs.
// The operation's own cost per record is the difference between the rates.

#include "alternate.h"
#include "cardholders/cardholderreadback.h"
#include "cardholders/cardholdersend.h"
#include "loopbackpanel.h"
#include "database/schema.h"
#include "panels/panellistmodel.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "database/database.h"
#include "protocol/cardholdercommands.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

using namespace vt;
using namespace vt::cardholders;

namespace {

constexpr int kHolders = 20000;

struct EditorRows final : CardHolderEditorView
{
    int rowCount() const override { return kHolders; }
    std::optional<SelectedCardHolder> current() const override { return std::nullopt; }
};

struct NoProgress final : panels::RunProgress
{
    void showProgress(int) override {}
    void setProgressValue(int) override {}
    void hideProgress() override {}
};

// A station with 20,000 card holders and the fake panel in slot 1.
struct Station
{
    QTemporaryDir dir;
    db::Database db;
    bench::LoopbackPanel lp;
    PanelTable table;
    panels::PanelListModel lists;
    ScriptedMessages messages;
    panels::StationAccess station = panels::StationAccess::serverStation();
    panels::OpenPanelSettingsEditor openEditor;
    panels::PanelSelection selection{table, lists, station, messages, openEditor};
    OperatorSession session;
    SupervisorGate gate{session, messages, [] {}};
    EditorRows editor;
    ScopeValue scope;
    NoProgress progress;
    int cancel = 0;
    QString error;

    bool start()
    {
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        if (!created) {
            error = created.error();
            return false;
        }
        db = std::move(created.value());
        db::Transaction tx(db);
        for (int id = 1; id <= kHolders; ++id) {
            const db::Status s = db.exec(
                QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, Sifre, [Gecis Modu], [Grup No], "
                               "[Grup Takvimi Aktif], [Grup Takvimi No], [Gecici Grup Aktif], [Gecici Grup No], "
                               "[Gecici Grup Saat], [Gecici Grup Tarih]) VALUES (:id, :card, 'Ad', 'Soyad', :pin, 1, "
                               ":grp, 0, 1, 0, 0, '08:00:00', '2025-06-30')"),
                {{QStringLiteral(":id"), id},
                 {QStringLiteral(":card"), qlonglong(3000000000LL + id)},
                 {QStringLiteral(":pin"), id % 10000},
                 {QStringLiteral(":grp"), 1 + id % 50}});
            if (!s) {
                error = s.error();
                return false;
            }
        }
        if (!tx.commit()) {
            error = QStringLiteral("commit");
            return false;
        }
        if (!lp.start(bench::Pacing::None)) {
            error = QStringLiteral("fake panel not reachable");
            return false;
        }
        lp.channel.CloseCommandSocket(); // the operations connect through the panel table
        lp.panel.keepCards();
        PanelRecord &p = table.slot(1);
        p.panelId = 1;
        p.ipText = QStringLiteral("127.0.0.1");
        p.connectPort = lp.panel.port();
        p.serialHigh = bench::LoopbackPanel::kTo.serialHigh;
        p.serialLow = bench::LoopbackPanel::kTo.serialLow;
        table.setCurrentPanel(1);
        session.loggedInAs(QStringLiteral("admin"), true);
        messages.setDefaultAnswer(true);
        return true;
    }

    PanelOpsServices services()
    {
        PanelOpsServices s{{db, lp.channel, selection, messages, gate, &progress, &cancel}, editor, scope, {}, {}};
        return s;
    }

    protocol::PanelAddress to() const { return table.address(1, 1); }
};

// The operation against its bare command loop; each counts a failed turn.
void compare(benchmark::State &state, const std::function<bool()> &bare, const std::function<bool()> &operation)
{
    int failures = 0;
    bench::compareAlternating(
        state, [&] { failures += bare() ? 0 : 1; }, [&] { failures += operation() ? 0 : 1; }, kHolders, "op",
        failures);
}

} // namespace

static void BM_SendAllCardHoldersAgainstBareLoop(benchmark::State &state)
{
    Station st;
    if (!st.start()) {
        state.SkipWithError(st.error.toStdString().c_str());
        return;
    }
    const std::vector<QSqlRecord> rows = selectCardHolders(st.db);
    CardHolderSend send(st.services());

    auto bare = [&] {
        int failed = 0;
        PanelRecord &p = st.table.slot(1);
        st.lp.channel.ConnectPanel(p.ipText, p.connectPort);
        for (const QSqlRecord &row : rows)
            if (protocol::SendUserRecord(st.lp.channel, st.to(), row).value != 1)
                ++failed;
        if (protocol::SendUserCount(st.lp.channel, st.to(), kHolders) != 1)
            ++failed;
        st.lp.channel.CloseCommandSocket();
        return failed == 0;
    };
    auto operation = [&] {
        st.messages.clear();
        return send.cmdSendUserAll_Click({}) == panels::RunOutcome::Completed
            && st.lp.panel.cards().size() == kHolders;
    };
    compare(state, bare, operation);
    st.lp.panel.clearFrames();
}
BENCHMARK(BM_SendAllCardHoldersAgainstBareLoop)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ReadBackCardHoldersAgainstBareLoop(benchmark::State &state)
{
    Station st;
    if (!st.start()) {
        state.SkipWithError(st.error.toStdString().c_str());
        return;
    }
    // The panel holds every card holder of the table.
    {
        CardHolderSend send(st.services());
        if (send.cmdSendUserAll_Click({}) != panels::RunOutcome::Completed || st.lp.panel.cards().size() != kHolders) {
            state.SkipWithError("could not fill the panel");
            return;
        }
    }
    CardHolderReadback readback(st.services());
    IdRangeInput range;
    range.first = QStringLiteral("1");
    range.last = QString::number(kHolders);

    auto bare = [&] {
        int failed = 0;
        PanelRecord &p = st.table.slot(1);
        st.lp.channel.ConnectPanel(p.ipText, p.connectPort);
        for (int id = 1; id <= kHolders; ++id) {
            const QString r = protocol::ReadUserRecord(st.lp.channel, st.to(), id).text;
            if (!r.startsWith(QLatin1String("$UC")))
                ++failed;
        }
        st.lp.channel.CloseCommandSocket();
        return failed == 0;
    };
    auto operation = [&] {
        st.messages.clear();
        const bool done = readback.cmdReceiveUser_Click(range) == panels::RunOutcome::Completed;
        return done && st.messages.texts().size() == 2; // the confirmation and "Tüm işlemler tamamlandı!"
    };
    compare(state, bare, operation);
}
BENCHMARK(BM_ReadBackCardHoldersAgainstBareLoop)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

