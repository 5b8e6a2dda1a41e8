// The main window's panel lists and "Panel Ara", offscreen over fixture data
// folders: a search against fake panels on loopback (the station's network
// targets point at them) that rebuilds the lists, clicks and double clicks
// on the lists, the CLIENT refusal, and the vt-fakepanel program found by a
// search as in the quick start.

#include "windowfixture.h"

#include "fakesearch.h"
#include "mainwindow/frmmain.h"
#include "monitoring/monitoringmodule.h"
#include "panels/panellistmodel.h"
#include "panels/panelsearch.h"
#include "panellists/panellistsmodule.h"
#include "panelsettings/frmpanelsettings.h"
#include "panelsettings/panelsettingsmodule.h"
#include "platform/wincolor.h"
#include "protocol/panelsettingsrecord.h"
#include "settings/supervisorgate.h"
#include "testsupport.h"

#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace vt;
using namespace vt::mainwindow;
using fake::FakeSearchPanel;
using fake::FakeSearchSegment;

namespace {

const QString kServerOnly = QStringLiteral("Bu işlem ancak server üzerinde yapılabilir");
const QString kConfirm =
    QStringLiteral("Sistemdeki paneller bulunarak mevcut panel listesi değiştirilecek. Onaylıyor musunuz?");
const QString kNotFromClient = QStringLiteral("Bu panele Client üzerinden erişilemez!");

QByteArray searchReply(const QByteArray &serial, int panelNo, const QString &name, int tcpPort)
{
    PanelRecord p;
    p.panelAdi = name;
    p.panelIp = {127, 0, 0, 1};
    p.panelTcpPort = tcpPort;
    p.loopTriggerTime = 1;
    for (auto &t : p.kapiKapiTipi)
        t = 1;
    for (auto &z : p.kapiLokalBolge)
        z = 1;
    const protocol::EncodedSettings body = protocol::encodePanelSettingsRecord(p, 1);
    EXPECT_TRUE(body.ok()) << body.error.toStdString();
    return FakeSearchPanel::searchReply(serial, panelNo, body.bytes);
}

class PanelWindow : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        StationFolder::SetUp();
        ASSERT_TRUE(segment.bind());
    }

    // The station's search goes to the segment; replies come back to
    // whatever free port the search binds.
    void pointTargetsAt(quint16 panelSearchPort)
    {
        NetworkTargets t = NetworkTargets::loopback();
        t.pcBroadcastPort = 0;
        t.panelBroadcastPort = panelSearchPort;
        folder().writeNetworkTargets(t);
    }

    FakeSearchPanel &addPanel(const QByteArray &answer)
    {
        auto panel = std::make_unique<FakeSearchPanel>();
        EXPECT_TRUE(panel->bind());
        if (answer.isEmpty())
            panel->setAnswers({});
        else
            panel->setAnswer(answer);
        segment.addPanel(panel.get());
        fakes.push_back(std::move(panel));
        return *fakes.back();
    }

    void writeClientFolder(std::initializer_list<int> watched)
    {
        {
            db::Database db = makeDatabase();
            // Slot 2 is a reachable panel, so a CLIENT that ticks it keeps it.
            ASSERT_TRUE(db.exec(QStringLiteral(
                "UPDATE PanelSettings SET [Panel ID] = 2, [Seri No] = 4660, [Panel IP1] = 127, [Panel IP2] = 0, "
                "[Panel IP3] = 0, [Panel IP4] = 1, [Panel TCP Port] = 5600 WHERE [Sira No] = 2")));
        }
        writeLanguageDatabase();
        writeConfig([this, watched](ConfigRecord &c) {
            c.Configured = ConfigRecord::kConfiguredMarker;
            c.StationMode = 0;
            c.RemoteDbPath = folder().mainDatabase();
            for (int n : watched)
                c.setWatchPanel(n, 1);
        });
    }

    std::unique_ptr<frmMain> startWindow(bool administrator)
    {
        s = station();
        // The later parts' work, in the steps they will join.
        MainEvents &events = s->context.events;
        using panels::MonitorBoardStep;
        using panels::PanelTableFollowUp;
        events.PanelTableFollowUps.join(&laterParts, PanelTableFollowUp::UpdateGroupsDetailTable,
                                        [this] { followUps << "UpdateGroupsDetailTable"; });
        events.PanelTableFollowUps.join(&laterParts, PanelTableFollowUp::UpdateAllGroups,
                                        [this] { followUps << "UpdateAllGroups"; });
        events.initFlexMonitor.join(&laterParts, MonitorBoardStep::InitFlexMonitor,
                                    [this] { followUps << "InitFlexMonitor"; });
        events.initFlexMonitor.join(&laterParts, MonitorBoardStep::SelectMonitorPanel,
                                    [this] { followUps << "SelectMonitorPanel"; });
        StartupResult r;
        auto w = loadWindow(administrator, r);
        EXPECT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
        w->show();
        w->selectPage(4);
        followUps.clear();
        s->messages.clear();
        return w;
    }

    // The ticks come from the test once the replies are in, so nothing
    // waits for three real seconds.
    static panellists::PanelListsModule &panelsOf(frmMain &w) { return module<panellists::PanelListsModule>(w); }
    static panels::PanelSearch *searchOf(frmMain &w) { return panelsOf(w).panelSearch(); }

    void finishSearch(frmMain &w)
    {
        panels::PanelSearch *search = searchOf(w);
        for (int i = 0; i < panels::kSearchTicks; ++i)
            search->TimerS_Timer();
        ASSERT_FALSE(search->isSearching());
    }

    static QTableView *list(frmMain &w, const char *name) { return w.control<QTableView>(QString::fromLatin1(name)); }
    static QString cell(frmMain &w, int slot, int column)
    {
        QAbstractItemModel *m = list(w, "FlexPanel")->model();
        return m->index(panels::PanelListModel::rowOfSlot(slot), column).data().toString().trimmed();
    }
    static QColor background(frmMain &w, const char *name, int slot, int column)
    {
        QAbstractItemModel *m = list(w, name)->model();
        return m->index(panels::PanelListModel::rowOfSlot(slot), column).data(Qt::BackgroundRole).value<QColor>();
    }
    static void clickRow(QTableView *view, int slot, bool twice = false)
    {
        const QPoint at =
            view->visualRect(view->model()->index(panels::PanelListModel::rowOfSlot(slot),
                                                  panels::PanelListModel::NameColumn))
                .center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            // A widget gets the second press of a double click as the
            // double-click event alone.
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
    }

    FakeSearchSegment segment;
    std::vector<std::unique_ptr<FakeSearchPanel>> fakes;
    QObject laterParts;
    QStringList followUps;
};

TEST_F(PanelWindow, SearchFillsTheListsAndAClickMakesARowTheCurrentPanel)
{
    writeGoodServerFolder();
    pointTargetsAt(segment.port());
    addPanel(searchReply("1A2B", 1, QStringLiteral("Giriş"), 5601));
    addPanel(searchReply("0C0D", 5, QStringLiteral("Otopark"), 5605));
    // An operator without rights: the administrator logs in at the gate.
    adminLogsInAtGate = true;
    auto w = startWindow(false);
    auto *bar = w->control<QProgressBar>(QStringLiteral("PrBar"));
    s->context.panels.setCurrentPanel(7);

    s->messages.answerNext(true);
    w->control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(s->messages.texts(), QStringList{kConfirm});
    ASSERT_TRUE(searchOf(*w)->isSearching());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(s->context.channel->isBusy());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 0);

    ASSERT_TRUE(test::waitUntil([&] { return searchOf(*w)->foundCount() == 2; }));
    ASSERT_EQ(segment.requests().size(), 1);
    EXPECT_EQ(segment.requests()[0].data, QByteArray("%US8264**\r"));
    EXPECT_TRUE(segment.requests()[0].sender.isLoopback());
    finishSearch(*w);

    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(s->context.channel->isBusy());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->value(), 3);
    // The rebuilt table is on the list, slot 1 selected, the later parts'
    // work in its place.
    EXPECT_EQ(cell(*w, 1, panels::PanelListModel::SerialColumn), QStringLiteral("1A2B"));
    EXPECT_EQ(cell(*w, 1, panels::PanelListModel::NameColumn), QStringLiteral("Giriş"));
    EXPECT_EQ(cell(*w, 1, panels::PanelListModel::AddressColumn), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(cell(*w, 5, panels::PanelListModel::SerialColumn), QStringLiteral("0C0D"));
    EXPECT_EQ(cell(*w, 5, panels::PanelListModel::PanelNoColumn), QStringLiteral("5"));
    EXPECT_EQ(cell(*w, 5, panels::PanelListModel::NameColumn), QStringLiteral("Otopark"));
    EXPECT_EQ(s->context.panels.slot(5).connectPort, 5605);
    auto stored = s->context.db.scalar(QStringLiteral("SELECT [Seri No] FROM PanelSettings WHERE [Sira No] = 5"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value().toInt(), 0x0C0D);
    EXPECT_EQ(s->context.panels.currentPanel(), 1);
    EXPECT_EQ(s->context.panelLists.highlightedSlot(), 1);
    EXPECT_EQ(followUps, (QStringList{"InitFlexMonitor", "UpdateGroupsDetailTable", "InitFlexMonitor",
                                      "SelectMonitorPanel", "UpdateAllGroups"}));
    EXPECT_EQ(module<monitoring::MonitoringModule>(*w).state().gMonitorPanel, 1);
    EXPECT_EQ(s->messages.texts(), QStringList{kConfirm});

    // A click on panel 5's row.
    s->context.panels.setCurrentDoor(2);
    clickRow(list(*w, "FlexPanel"), 5);
    EXPECT_EQ(s->context.panels.currentPanel(), 5);
    EXPECT_EQ(s->context.panels.currentDoor(), 0);
    const QColor selected = fromBgr(panels::kSelectedRowColour);
    const QColor normal = fromBgr(panels::kNormalRowColour);
    for (const char *name : {"FlexPanel", "FlexPanelGate", "FlexPanelVisitor"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(background(*w, name, 5, panels::PanelListModel::NameColumn), selected);
        EXPECT_EQ(background(*w, name, 1, panels::PanelListModel::NameColumn), normal);
        EXPECT_EQ(list(*w, name)->currentIndex().row(), panels::PanelListModel::rowOfSlot(5));
    }
    EXPECT_EQ(s->messages.texts(), QStringList{kConfirm}); // the clicks add no message
    w->close();
}

TEST_F(PanelWindow, NoAnswerLeavesTheListAndStillSavesTheGroups)
{
    writeGoodServerFolder();
    pointTargetsAt(segment.port());
    addPanel({}); // hears the request, says nothing
    auto w = startWindow(true);
    const QString before = cell(*w, 1, panels::PanelListModel::SerialColumn);

    s->messages.answerNext(true);
    w->control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return !segment.requests().isEmpty(); }));
    finishSearch(*w);
    EXPECT_EQ(searchOf(*w)->foundCount(), 0);
    EXPECT_EQ(followUps, QStringList{"UpdateAllGroups"});
    EXPECT_EQ(cell(*w, 1, panels::PanelListModel::SerialColumn), before);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(loginDialogs, 0);
    w->close();
}

TEST_F(PanelWindow, ClientStationRefusesTheSearchAndSendsNothing)
{
    writeClientFolder({2});
    pointTargetsAt(segment.port());
    addPanel(searchReply("1A2B", 1, QStringLiteral("Giriş"), 5601));
    auto w = startWindow(true);
    ASSERT_FALSE(s->context.isServer());

    w->control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
    EXPECT_EQ(s->messages.texts(), QStringList{kServerOnly});
    EXPECT_FALSE(searchOf(*w)->isSearching());
    EXPECT_EQ(searchOf(*w)->localPort(), 0);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(loginDialogs, 0);
    test::pump(50);
    EXPECT_TRUE(segment.requests().isEmpty());
    w->close();
}

struct DoubleClickCase
{
    const char *name;
    bool server;
    bool editorInstalled;
    int slot;
    bool opens;
    bool refused;
};

TEST_F(PanelWindow, DoubleClickSelectsAndOpensTheEditorOnlyWhereAllowed)
{
    const DoubleClickCase cases[] = {
        {"server, empty slot", true, true, 9, true, false},
        {"client, watched panel", false, true, 2, true, false},
        {"client, panel it does not watch", false, true, 3, false, true},
        {"no editor yet: only selects", false, false, 3, false, false},
    };
    for (const DoubleClickCase &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        if (c.server)
            writeGoodServerFolder();
        else
            writeClientFolder({2});
        auto w = startWindow(false);
        int opened = 0;
        int currentWhenOpened = 0;
        QObject editor;
        // The settings window closes as soon as it shows; without an editor
        // the window's module leaves the event.
        auto &settings = module<panelsettings::PanelSettingsModule>(*w);
        settings.Form_Load.join(&editor, [](panelsettings::frmPanelSettings &f) {
            QTimer::singleShot(0, &f, [&f] { f.cmdClose_Click(); });
        });
        if (!c.editorInstalled)
            s->context.events.openPanelSettingsEditor.leave(&settings);
        if (c.editorInstalled)
            s->context.events.openPanelSettingsEditor.join(&editor, [&] {
                ++opened;
                currentWhenOpened = s->context.panels.currentPanel();
            });
        s->context.panels.setCurrentDoor(3);
        clickRow(list(*w, "FlexPanel"), c.slot, true);
        EXPECT_EQ(s->context.panels.currentPanel(), c.slot);
        EXPECT_EQ(s->context.panels.currentDoor(), 0);
        EXPECT_EQ(s->context.panelLists.highlightedSlot(), c.slot);
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(currentWhenOpened, c.slot);
        }
        EXPECT_EQ(s->messages.texts(), c.refused ? QStringList{kNotFromClient} : QStringList{});
        w->close();
    }
}

TEST_F(PanelWindow, DoorAndVisitorListsSelectTheClickedPanel)
{
    writeGoodServerFolder();
    auto w = startWindow(false);
    const std::pair<int, const char *> pages[] = {{3, "FlexPanelGate"}, {2, "FlexPanelVisitor"}};
    int slot = 4;
    for (const auto &[page, name] : pages) {
        SCOPED_TRACE(name);
        w->selectPage(page);
        s->context.panels.setCurrentDoor(1);
        clickRow(list(*w, name), slot);
        EXPECT_EQ(s->context.panels.currentPanel(), slot);
        EXPECT_EQ(s->context.panels.currentDoor(), 0);
        EXPECT_EQ(background(*w, "FlexPanel", slot, panels::PanelListModel::PanelNoColumn),
                  fromBgr(panels::kSelectedRowColour));
        ++slot;
    }
    // The public calls other windows use.
    panelsOf(*w).SelectPanel(12);
    EXPECT_EQ(s->context.panels.currentPanel(), 5);
    EXPECT_EQ(s->context.panelLists.highlightedSlot(), 12);
    EXPECT_EQ(panelsOf(*w).FindFirstPanelAtTheList(), 1);
    w->close();
}

#ifdef VT_FAKEPANEL_PATH
// The quick start's fake panel program answers the window's search with a
// panel the command channel can dial.
TEST_F(PanelWindow, FakePanelProgramIsFoundBySearch)
{
    QProcess fake;
    fake.setProgram(QStringLiteral(VT_FAKEPANEL_PATH));
    fake.setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--search-port"), QStringLiteral("0")});
    fake.start();
    ASSERT_TRUE(fake.waitForStarted(10000));
    QByteArray output;
    const QRegularExpression commandLine(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    const QRegularExpression searchLine(QStringLiteral("searches on 127\\.0\\.0\\.1:(\\d+)"));
    const bool ready = test::waitUntil(
        [&] {
            output += fake.readAllStandardOutput();
            return searchLine.match(QString::fromLatin1(output)).hasMatch();
        },
        10000);
    ASSERT_TRUE(ready) << output.toStdString();
    const int commandPort = commandLine.match(QString::fromLatin1(output)).captured(1).toInt();
    const quint16 searchPort = quint16(searchLine.match(QString::fromLatin1(output)).captured(1).toUInt());

    writeGoodServerFolder();
    pointTargetsAt(searchPort);
    auto w = startWindow(true);
    s->messages.answerNext(true);
    w->control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
    ASSERT_TRUE(test::waitUntil([&] { return searchOf(*w)->foundCount() == 1; }, 10000));
    finishSearch(*w);

    EXPECT_EQ(cell(*w, 1, panels::PanelListModel::SerialColumn), QStringLiteral("1A2B"));
    EXPECT_EQ(cell(*w, 1, panels::PanelListModel::NameColumn), QStringLiteral("Fake Panel"));
    EXPECT_TRUE(s->context.panels.isPanelConfigured(1));
    EXPECT_EQ(s->context.panels.slot(1).connectPort, commandPort);
    EXPECT_EQ(s->context.panels.slot(1).ipText.trimmed(), QStringLiteral("127.0.0.1"));
    w->close();

    fake.kill();
    fake.waitForFinished(5000);
}
#endif

} // namespace
