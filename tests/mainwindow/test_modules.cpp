// The modules on the main-window shell: where they put their pages, how two
// modules that join one event run, that a module's handlers leave with it,
// the views the modules open at start-up, and the terminals the loopback
// option reaches.

#include "windowfixture.h"

#include "devices/devicesmodule.h"
#include "devices/frmmaingenerictransfer.h"
#include "devices/otherdevicespanel.h"
#include "devices/terminaldownload.h"
#include "doors/doorsmodule.h"
#include "faketerminal.h"
#include "monitoring/monitoringmodule.h"
#include "monitoring/monitoringpage.h"
#include "records/accessdatapage.h"
#include "records/recordsmodule.h"
#include "settings/languagemenu.h"

#include <QAction>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using namespace vt;
using namespace vt::mainwindow;

namespace {

class Modules : public test::WindowFolder
{
protected:
    static bool inside(const QWidget *w, const QWidget *frame)
    {
        for (const QWidget *p = w; p; p = p->parentWidget())
            if (p == frame)
                return true;
        return false;
    }
};

// Every page's contents come from its module, inside the frame the shell
// handed out; the window's shared controls end up on the pages that show
// them.
TEST_F(Modules, EachModulePlacesItsPageInItsFrame)
{
    writeGoodServerFolder();
    s = station();
    StartupResult result;
    auto w = loadWindow(false, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    w->show();

    struct Case { const char *control; const char *frame; };
    const Case cases[] = {
        {"FlexMonitor", "frMainWindow(0)"},      {"grdMonitor", "frMainWindow(0)"},
        {"FlexPanelVisitor", "frMainWindow(1)"}, {"grdVRecords", "frMainWindow(1)"},
        {"FlexPanelGate", "frMainWindow(2)"},    {"grdProgRelay", "frMainWindow(2)"},
        {"FlexPanel", "frMainWindow(3)"},        {"cmdSearchPanel", "frMainWindow(3)"},
        {"grdTimeGroups", "frSettings(0)"},      {"grdGroups", "frSettings(1)"},
        {"grdGroupsDetail", "frSettings(1)"},    {"grdRecords", "frSettings(2)"},
        {"opsPanelOption(1)", "frSettings(2)"},  {"chkDailySendUser", "frSettings(2)"},
        {"frAllUsers", "frSettings(2)"},         {"frSingleUser", "frSettings(2)"},
        {"TabKimlik", "frSettings(2)"},
        {"grdVisitorGroup", "frMainWindow(1)"},   {"dateVisitor", "frMainWindow(1)"},
        {"cmdManualAccess", "frMainWindow(1)"},
        {"grdAccessDatas", "frSettings(3)"},     {"chkDailyReceiveLogs", "frSettings(3)"},
        {"lblProcess", "frSettings(3)"},         {"chkAppendToTextFile", "frSettings(3)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        auto *control = w->control<QWidget>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(inside(control, w->frame(QString::fromLatin1(c.frame))));
        EXPECT_FALSE(control->isHidden());
    }
    // The grids show their row sets.
    for (const char *grid : {"grdTimeGroups", "FlexPanel"})
        EXPECT_GT(w->control<QTableView>(QString::fromLatin1(grid))->model()->rowCount(), 0) << grid;
    w->close();
}

// Two modules join the language change at their own steps: whatever order
// they were installed in, the card holders' grid goes before the access
// records' grid, and a module that goes takes its handlers with it.
class RecordingModule : public QObject
{
public:
    RecordingModule(MainWindowShell &shell, MainContext &context, const char *name, LanguageStep step,
                    QStringList &log)
        : QObject(shell.owner())
    {
        context.events.languageChanged.join(this, step, [&log, name] { log << QString::fromLatin1(name); });
    }
};

TEST_F(Modules, TwoModulesOnOneEventRunInStepOrderAndLeaveWithTheirOwner)
{
    writeGoodServerFolder();
    s = station();
    StartupResult result;
    auto w = loadWindow(false, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);

    QStringList log;
    new RecordingModule(*w, s->context, "records", LanguageStep::RefreshAccessGrid, log);
    auto *cardHolders = new RecordingModule(*w, s->context, "card holders", LanguageStep::RefreshGrid, log);
    new RecordingModule(*w, s->context, "records again", LanguageStep::RefreshAccessGrid, log);

    w->languageMenu()->item(1)->trigger();
    EXPECT_EQ(log, (QStringList{"card holders", "records", "records again"}));

    log.clear();
    delete cardHolders;
    w->languageMenu()->item(0)->trigger();
    EXPECT_EQ(log, (QStringList{"records", "records again"}));

    // The whole window goes: nothing of it stays joined.
    const int joined = s->context.events.languageChanged.size();
    EXPECT_GE(joined, 2);
    w.reset();
    EXPECT_TRUE(s->context.events.languageChanged.isEmpty());
    EXPECT_TRUE(s->context.events.startup.isEmpty());
}

// The views the modules open at start-up: a CLIENT's access-record filter
// is the one of its settings, before the start-up drops the slots it cannot
// reach, and stays so through a requery (a watched panel without an address
// keeps its records in the grid) until a look-back tab opens the view again;
// the relay schedule opens on the panel number of slot 1 and the first
// weekday.
TEST_F(Modules, ViewsOpenOnTheStartUpFilterAndSlotOnesPanel)
{
    const QString remote = filePath(QStringLiteral("server/VT480_DB200.db"));
    QDir().mkpath(QFileInfo(remote).path());
    {
        db::Database db = makeDatabase(remote);
        ASSERT_TRUE(db.exec(QStringLiteral(
            "UPDATE PanelSettings SET [Panel ID] = 9, [Seri No] = 4660, [Panel IP1] = 10, [Panel IP4] = 1, "
            "[Panel TCP Port] = 5600 WHERE [Sira No] = 1")));
        for (int panel : {1, 4, 7})
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                               "VALUES (%1, 1, 1, '2026-01-0%1 08:00:00', 1)")
                                    .arg(panel)));
    }
    writeLanguageDatabase();
    writeConfig([&remote](ConfigRecord &c) {
        c.Configured = 255;
        c.StationMode = 0;
        c.RemoteDbPath = remote;
        c.setWatchPanel(1, 1);
        c.setWatchPanel(4, 1); // slot 4 has no address: pruned from the effective set
    });

    s = station();
    StartupResult result;
    auto w = loadWindow(false, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    ASSERT_FALSE(s->context.station.watches(4));

    records::AccessDataPage *page = module<records::RecordsModule>(*w).accessDataPage();
    ASSERT_NE(page, nullptr);
    const db::RowSet &records = page->view().rows();
    auto panelsShown = [&records] {
        QList<int> shown;
        for (int r = 0; r < records.rowCount(); ++r)
            shown << records.value(r, QStringLiteral("Panel")).toInt();
        return shown;
    };
    EXPECT_EQ(panelsShown(), (QList<int>{4, 1}));
    // The monitoring list of the start-up filters the same way.
    EXPECT_EQ(module<monitoring::MonitoringModule>(*w).page().lists().records().rowCount(), 2);
    s->context.events.requeryAccessDatas.raise();
    EXPECT_EQ(panelsShown(), (QList<int>{4, 1}));
    EXPECT_EQ(w->control<QTableView>(QStringLiteral("grdAccessDatas"))->model()->rowCount(), 2);
    // A look-back tab opens the view again for the watch set the start-up
    // has narrowed: slot 4, without an address, is no longer watched.
    page->TabLastDaysData_Click();
    EXPECT_EQ(panelsShown(), (QList<int>{1}));
    EXPECT_EQ(w->control<QTableView>(QStringLiteral("grdAccessDatas"))->model()->rowCount(), 1);

    const db::RowSet &relay = module<doors::DoorsModule>(*w).relaySchedule();
    ASSERT_GT(relay.rowCount(), 0);
    for (int r = 0; r < relay.rowCount(); ++r) {
        EXPECT_EQ(relay.value(r, QStringLiteral("Panel No")).toInt(), 9);
        EXPECT_EQ(relay.value(r, QStringLiteral("Haftanin Gunu")).toInt(), 1);
    }
}

} // namespace

namespace {

// The access-group page sits in its sub-page with the inside-count buttons
// in its frame, and the panel search's first follow-up reaches it.
TEST_F(Modules, AccessGroupPageSitsInItsSubPageAndFollowsThePanelSearch)
{
    writeGoodServerFolder();
    s = station();
    StartupResult result;
    auto w = loadWindow(false, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    w->show();

    auto *groups = w->control<QTableView>(QStringLiteral("grdGroups"));
    ASSERT_NE(groups, nullptr);
    EXPECT_TRUE(inside(groups, w->frame(QStringLiteral("frSettings(1)"))));
    auto *maxIn = w->control<QGroupBox>(QStringLiteral("frGroupsMaxInProcess"));
    ASSERT_NE(maxIn, nullptr);
    auto *erase = w->control<QWidget>(QStringLiteral("cmdEraseMaxIn"));
    ASSERT_NE(erase, nullptr);
    EXPECT_TRUE(inside(erase, maxIn));

    auto *detail = w->control<QTableView>(QStringLiteral("grdGroupsDetail"));
    ASSERT_NE(detail, nullptr);
    const int rows = detail->model()->rowCount();
    s->context.events.PanelTableFollowUps.raiseAt(panels::PanelTableFollowUp::UpdateGroupsDetailTable);
    EXPECT_EQ(detail->model()->rowCount(), rows);
    w->close();
}

} // namespace

namespace {

// The program's --loopback seeks other makers' terminals at the fake
// terminal on 127.0.0.1: the first kind (registered by number) at the
// given port, the second at its entry's own address and port. Without it
// the build's backends reach neither, and nothing is stored.
TEST_F(Modules, LoopbackTerminalsAreReachedOnlyWithTheLoopbackOption)
{
    fake::FakeTerminal byNumber, byAddress;
    ASSERT_TRUE(byNumber.listen());
    ASSERT_TRUE(byAddress.listen());
    const QDateTime morning(QDate(2026, 3, 2), QTime(8, 0));
    for (bool loopback : {false, true}) {
        SCOPED_TRACE(loopback ? "loopback" : "site");
        fake::FakeTerminalScript first, second;
        for (int i = 0; i < 3; ++i)
            first.records.push_back(fake::clockingRecord(1, 1 + i, i % 2, morning.addSecs(60 * i)));
        second.zkRecords.push_back({QStringLiteral("4"), 0, 2026, 3, 2, 9, 0, 0});
        byNumber.setScript(first);
        byAddress.setScript(second);

        freshFolder();
        writeGoodServerFolder();
        devices::OtherDeviceList list;
        const auto entry = [&list](int e, devices::OtherDeviceType type, quint16 port) {
            devices::OtherDeviceRecord &r = list[e];
            r.Active = 1;
            r.DeviceID = e;
            r.UseTcp = 1;
            r.ComPort = 1;
            r.BaudRate = 115200;
            r.TcpPort = port;
            r.DeviceType = std::int32_t(type);
            r.setIpAddress(QStringLiteral("127.0.0.1"));
        };
        entry(1, devices::OtherDeviceType::BioOffice, devices::kLoopbackTerminalPort);
        entry(2, devices::OtherDeviceType::ZkTeco, byAddress.port());
        ASSERT_TRUE(devices::SaveOtherDevices(
                        folder().filePath(QString::fromLatin1(devices::kOtherDevicesFileName)), list)
                        .ok);

        moduleOptions = {};
        moduleOptions.loopbackTerminals = loopback;
        moduleOptions.terminalPort = byNumber.port();
        s = station();
        StartupResult result;
        auto w = loadWindow(true, result);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready);
        devices::OtherDevicesPanel &panel = module<devices::DevicesModule>(*w).otherDevices();
        std::vector<devices::TerminalOutcome> outcomes;
        // Once the window runs, as the operator's press would.
        panel.onOpened = [&outcomes](devices::frmMainGenericTransfer &t) {
            QTimer::singleShot(0, &t, [&outcomes, &t] {
                outcomes = t.cmdReceiveLog_Click();
                t.close();
            });
        };
        panel.cmdOtherDevices_Click();
        ASSERT_EQ(outcomes.size(), 2u);
        EXPECT_EQ(outcomes[0].stored, loopback ? 3 : 0);
        EXPECT_EQ(outcomes[1].stored, loopback ? 1 : 0);
        const int rows = s->context.db
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Panel ID] IN (65, 66)"))
                             .value()
                             .toInt();
        EXPECT_EQ(rows, loopback ? 4 : 0);
        w->close();
    }
    EXPECT_EQ(byNumber.recordsLeft(), 0);
}

} // namespace
