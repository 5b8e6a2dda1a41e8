// The main window's panel lists and "Panel Ara", offscreen over fixture data
// folders: a search against fake panels on loopback (the station's network
// targets point at them) that rebuilds the lists, clicks and double clicks
// on the lists, the CLIENT refusal, and the vt-fakepanel program as the
// quick start runs it: found by a search, then answering the settings
// window and the relay schedule.

#include "windowfixture.h"

#include "fakesearch.h"
#include "doors/doorsmodule.h"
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

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>

using namespace vt;
using namespace vt::mainwindow;
using fake::FakeSearchPanel;
using fake::FakeSearchSegment;

namespace {

// The message texts the window shows, compared whole against what s->messages recorded.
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
    // An encoding failure fails the test here, with the encoder's error text, but the reply is
    // still built from whatever bytes came back.
    EXPECT_TRUE(body.ok()) << body.error.toStdString();
    return FakeSearchPanel::searchReply(serial, panelNo, body.bytes);
}

class PanelWindow : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        StationFolder::SetUp();
        // The segment is bound before any test body runs, because pointTargetsAt needs its port.
        ASSERT_TRUE(segment.bind());
    }

    // The station's search goes to the segment; replies come back to the
    // free port the search binds.
    void pointTargetsAt(quint16 panelSearchPort)
    {
        // Every target is on a free loopback port. Only the panel broadcast port is replaced, so
        // the search reaches the given port.
        NetworkTargets t = test::loopbackTargetsOnFreePorts();
        t.panelBroadcastPort = panelSearchPort;
        // Written into the folder, so this must happen before startWindow makes the station.
        folder().writeNetworkTargets(t);
    }

    // Adds a fake panel to the segment. An empty answer gives a panel that hears the request but
    // never replies. fakes owns each panel; the segment gets only its pointer.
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

    // CLIENT station folder: station mode 0, the folder's own main database as the remote path,
    // and the given panel numbers ticked as watched.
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
        // EXPECT and not ASSERT, because Google Test's ASSERT macros only work in functions that
        // return void.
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

    // Drives the search timer for its full number of ticks. After the last tick the search must
    // have stopped.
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
        // The slot is mapped to its row through the model, and the padding around the cell text is
        // trimmed.
        return m->index(panels::PanelListModel::rowOfSlot(slot), column).data().toString().trimmed();
    }
    static QColor background(frmMain &w, const char *name, int slot, int column)
    {
        QAbstractItemModel *m = list(w, name)->model();
        // Reads the row colour from the background role that the model gives the view.
        return m->index(panels::PanelListModel::rowOfSlot(slot), column).data(Qt::BackgroundRole).value<QColor>();
    }
    static void clickRow(QTableView *view, int slot, bool twice = false)
    {
        // Aims at the centre of the name cell in the slot's row.
        const QPoint at =
            view->visualRect(view->model()->index(panels::PanelListModel::rowOfSlot(slot),
                                                  panels::PanelListModel::NameColumn))
                .center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            // A widget gets the second press of a double click as the
            // double-click event alone.
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            // The release ends the double-click press, so the view is not left with a button held
            // down.
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
    }

    FakeSearchSegment segment;
    std::vector<std::unique_ptr<FakeSearchPanel>> fakes;
    QObject laterParts;
    // Names of the follow-up steps in the order they ran since the last clear.
    QStringList followUps;
};

TEST_F(PanelWindow, SearchFillsTheListsAndAClickMakesARowTheCurrentPanel)
{
    writeGoodServerFolder();
    pointTargetsAt(segment.port());
    // Slot 1 answers with serial 1A2B on port 5601, and slot 5 with serial 0C0D on port 5605.
    addPanel(searchReply("1A2B", 1, QStringLiteral("Giriş"), 5601));
    addPanel(searchReply("0C0D", 5, QStringLiteral("Otopark"), 5605));
    // An operator without rights: the administrator logs in at the gate.
    adminLogsInAtGate = true;
    auto w = startWindow(false);
    auto *bar = w->control<QProgressBar>(QStringLiteral("PrBar"));
    // Current panel 7 before the search. The search moves it to slot 1, as checked further down.
    s->context.panels.setCurrentPanel(7);

    // Answers yes to the confirmation question the click raises.
    s->messages.answerNext(true);
    w->control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
    // The operator has no rights, so one log-in dialog is shown before the confirmation.
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(s->messages.texts(), QStringList{kConfirm});
    // While searching, the window is disabled, the channel is busy, and the progress bar is shown
    // with a range of 0 to 3.
    ASSERT_TRUE(searchOf(*w)->isSearching());
    EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(s->context.channel->isBusy());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->maximum(), 3);
    EXPECT_EQ(bar->value(), 0);

    // Both replies must be in before the ticks are driven, or finishSearch would end the search
    // without them.
    ASSERT_TRUE(test::waitUntil([&] { return searchOf(*w)->foundCount() == 2; }));
    ASSERT_EQ(segment.requests().size(), 1);
    // Exactly one request, with these exact bytes, sent from a loopback address.
    EXPECT_EQ(segment.requests()[0].data, QByteArray("%US8264**\r"));
    EXPECT_TRUE(segment.requests()[0].sender.isLoopback());
    finishSearch(*w);

    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(s->context.channel->isBusy());
    EXPECT_TRUE(bar->isHidden());
    // The bar ends at its maximum and is hidden again.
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
    // The serial text 0C0D is stored as a hexadecimal number: 0x0C0D is 3085.
    EXPECT_EQ(stored.value().toInt(), 0x0C0D);
    EXPECT_EQ(s->context.panels.currentPanel(), 1);
    EXPECT_EQ(s->context.panelLists.highlightedSlot(), 1);
    // InitFlexMonitor runs twice: once before the groups detail update, and once followed by
    // SelectMonitorPanel. UpdateAllGroups runs last.
    EXPECT_EQ(followUps, (QStringList{"InitFlexMonitor", "UpdateGroupsDetailTable", "InitFlexMonitor",
                                      "SelectMonitorPanel", "UpdateAllGroups"}));
    EXPECT_EQ(module<monitoring::MonitoringModule>(*w).state().gMonitorPanel, 1);
    EXPECT_EQ(s->messages.texts(), QStringList{kConfirm});

    // A click on panel 5's row.
    s->context.panels.setCurrentDoor(2);
    clickRow(list(*w, "FlexPanel"), 5);
    EXPECT_EQ(s->context.panels.currentPanel(), 5);
    EXPECT_EQ(s->context.panels.currentDoor(), 0);
    // Both colours are kept in BGR order and converted before the comparison.
    const QColor selected = fromBgr(panels::kSelectedRowColour);
    const QColor normal = fromBgr(panels::kNormalRowColour);
    // The door page's list keeps marking the panel the door page shows
    // (slot 1 since the start-up), the panel its commands go to.
    const std::pair<const char *, int> marks[] = {{"FlexPanel", 5}, {"FlexPanelVisitor", 5}, {"FlexPanelGate", 1}};
    for (const auto &[name, marked] : marks) {
        SCOPED_TRACE(name);
        // The other one of slots 1 and 5, which must have the normal colour.
        const int other = marked == 5 ? 1 : 5;
        EXPECT_EQ(background(*w, name, marked, panels::PanelListModel::NameColumn), selected);
        EXPECT_EQ(background(*w, name, other, panels::PanelListModel::NameColumn), normal);
        // The marked row is also the view's current index, not only coloured.
        EXPECT_EQ(list(*w, name)->currentIndex().row(), panels::PanelListModel::rowOfSlot(marked));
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
    // Slot 1's serial before the search, to show that the list is unchanged when nobody answers.
    const QString before = cell(*w, 1, panels::PanelListModel::SerialColumn);

    s->messages.answerNext(true);
    w->control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
    // Waits until the request has reached the segment, so the ticks cannot end the search before
    // it is sent.
    ASSERT_TRUE(test::waitUntil([&] { return !segment.requests().isEmpty(); }));
    finishSearch(*w);
    EXPECT_EQ(searchOf(*w)->foundCount(), 0);
    // With no answer, the only follow-up is saving the groups; none of the list rebuild steps run.
    EXPECT_EQ(followUps, QStringList{"UpdateAllGroups"});
    EXPECT_EQ(cell(*w, 1, panels::PanelListModel::SerialColumn), before);
    EXPECT_TRUE(w->isEnabled());
    // The operator started as administrator, so no log-in dialog is shown.
    EXPECT_EQ(loginDialogs, 0);
    w->close();
}

TEST_F(PanelWindow, ClientStationRefusesTheSearchAndSendsNothing)
{
    // Slot 2 is a reachable panel in this folder and is watched by the client.
    writeClientFolder({2});
    pointTargetsAt(segment.port());
    addPanel(searchReply("1A2B", 1, QStringLiteral("Giriş"), 5601));
    auto w = startWindow(true);
    ASSERT_FALSE(s->context.isServer());

    w->control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
    EXPECT_EQ(s->messages.texts(), QStringList{kServerOnly});
    EXPECT_FALSE(searchOf(*w)->isSearching());
    // A local port of 0 means the search never bound a socket.
    EXPECT_EQ(searchOf(*w)->localPort(), 0);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(loginDialogs, 0);
    // Gives any stray datagram 50 ms to arrive before the segment is checked for requests.
    test::pump(50);
    EXPECT_TRUE(segment.requests().isEmpty());
    w->close();
}

// One double-click case: the station role, whether an editor handler is joined, the slot that is
// clicked, and whether the editor opens or the refusal message is shown.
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
    // A server opens even an empty slot. A client opens only a panel it watches. Without an editor
    // handler, the double click only selects, and no message is shown.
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
        // Every settings window closes itself on the next event loop turn, so the double click
        // returns instead of staying in the window.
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
        // Door 3 is set so the double click's reset of the door to 0 can be seen.
        s->context.panels.setCurrentDoor(3);
        clickRow(list(*w, "FlexPanel"), c.slot, true);
        EXPECT_EQ(s->context.panels.currentPanel(), c.slot);
        EXPECT_EQ(s->context.panels.currentDoor(), 0);
        EXPECT_EQ(s->context.panelLists.highlightedSlot(), c.slot);
        EXPECT_EQ(opened, c.opens ? 1 : 0);
        if (c.opens) {
            // The clicked slot is already current when the editor opens, so the selection happens
            // before the open.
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
    // The door page's list is clicked on slot 4 and then the visitor page's list on slot 5.
    const std::pair<int, const char *> pages[] = {{3, "FlexPanelGate"}, {2, "FlexPanelVisitor"}};
    int slot = 4;
    for (const auto &[page, name] : pages) {
        SCOPED_TRACE(name);
        w->selectPage(page);
        s->context.panels.setCurrentDoor(1);
        clickRow(list(*w, name), slot);
        EXPECT_EQ(s->context.panels.currentPanel(), slot);
        EXPECT_EQ(s->context.panels.currentDoor(), 0);
        // The settings page's list marks every slot that is clicked on the other pages too.
        EXPECT_EQ(background(*w, "FlexPanel", slot, panels::PanelListModel::PanelNoColumn),
                  fromBgr(panels::kSelectedRowColour));
        ++slot;
    }
    // The visitor page's click moved the selection to slot 5; the door
    // page's list still marks slot 4, whose doors the door page shows.
    EXPECT_EQ(background(*w, "FlexPanelGate", 4, panels::PanelListModel::PanelNoColumn),
              fromBgr(panels::kSelectedRowColour));
    EXPECT_EQ(background(*w, "FlexPanelGate", 5, panels::PanelListModel::PanelNoColumn),
              fromBgr(panels::kNormalRowColour));
    EXPECT_EQ(module<doors::DoorsModule>(*w).shownSlot(), 4);
    // The public calls other windows use.
    panelsOf(*w).SelectPanel(12);
    EXPECT_EQ(s->context.panels.currentPanel(), 5);
    EXPECT_EQ(s->context.panelLists.highlightedSlot(), 12);
    EXPECT_EQ(panelsOf(*w).FindFirstPanelAtTheList(), 1);
    w->close();
}

#ifdef VT_FAKEPANEL_PATH
// The quick start's fake panel program, started as the quick start starts
// it but with every socket on a free port; its "ready" line names them.
class FakePanelProgram
{
public:
    // Kills a program that is still running and waits up to five seconds, so none outlives the
    // object.
    ~FakePanelProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // probePort 0: a free one as well.
    bool start(quint16 probePort = 0)
    {
        process.setProgram(QStringLiteral(VT_FAKEPANEL_PATH));
        // Command and search ports of 0 let the program pick free ones. The probe port is whatever
        // the caller gives.
        process.setArguments({QStringLiteral("--host"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                              QStringLiteral("0"), QStringLiteral("--search-port"), QStringLiteral("0"),
                              QStringLiteral("--probe-port"), QString::number(probePort)});
        process.start();
        if (!process.waitForStarted(10000))
            return false;
        // The ready line: command and search ports as numbers, and the status port as a number or
        // the word none.
        const QRegularExpression ready(QStringLiteral("ready command=(\\d+) search=(\\d+) status=(\\d+|none)"));
        return test::waitUntil(
            [&] {
                // Standard output is gathered into output and matched as a whole, because the
                // ready line can arrive in pieces.
                output += process.readAllStandardOutput();
                const QRegularExpressionMatch m = ready.match(QString::fromLatin1(output));
                if (!m.hasMatch())
                    return process.state() == QProcess::NotRunning; // gone: no use waiting
                commandPort = quint16(m.captured(1).toUInt());
                searchPort = quint16(m.captured(2).toUInt());
                statusPort = m.captured(3);
                return true;
            },
            10000) && commandPort != 0;
    }

    QProcess process;
    QByteArray output;
    quint16 commandPort = 0;
    quint16 searchPort = 0;
    // Kept as text, because the program can report none here.
    QString statusPort;
};

// A window whose slot 1 is the fake panel program, found by "Panel Ara".
class FakePanelProgramWindow : public PanelWindow
{
protected:
    // Starts the program, writes a good server folder, and points the search straight at the
    // program's search port. It then starts the window as administrator, confirms the search, and
    // waits up to ten seconds for one panel. Messages are cleared so a test sees only its own.
    std::unique_ptr<frmMain> startFound(quint16 probePort = 0)
    {
        EXPECT_TRUE(fake.start(probePort)) << fake.output.toStdString();
        writeGoodServerFolder();
        pointTargetsAt(fake.searchPort);
        auto w = startWindow(true);
        s->messages.answerNext(true);
        w->control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
        EXPECT_TRUE(test::waitUntil([&] { return searchOf(*w)->foundCount() == 1; }, 10000));
        finishSearch(*w);
        s->messages.clear();
        return w;
    }

    // Opens the settings window of the current slot and runs script in it.
    bool inSettingsWindow(frmMain &w, const std::function<void(panelsettings::frmPanelSettings &)> &script)
    {
        bool ran = false;
        QObject owner;
        auto &settings = module<panelsettings::PanelSettingsModule>(w);
        settings.Form_Load.join(&owner, [&](panelsettings::frmPanelSettings &f) {
            QTimer::singleShot(0, &f, [&] {
                ran = true;
                script(f);
                f.cmdClose_Click();
            });
        });
        settings.cmdPanelSettings_Click();
        return ran;
    }

    // One column of panel 1's relay schedule row for the given day and slot. The column name is
    // put into the query text, and the day and slot are bound as parameters.
    QVariant relayColumn(int day, int slot, const char *column) const
    {
        return s->context.db
            .scalar(QStringLiteral("SELECT [%1] FROM ProgRelay2 WHERE [Panel No] = 1 AND [Haftanin Gunu] = :d "
                                   "AND [Zaman Dilimi] = :s")
                        .arg(QString::fromUtf8(column)),
                    {{QStringLiteral(":d"), day}, {QStringLiteral(":s"), slot}})
            .value();
    }

    FakePanelProgram fake;
};

// The program answers the window's search with a panel the command channel
// can dial, whose global zones are the ones its settings window shows; it
// goes on without its live side when the status-request port is taken.
TEST_F(FakePanelProgramWindow, IsFoundBySearchWithTheZonesItsWindowShows)
{
    // Holds a loopback port without sharing, so the program finds its probe port taken.
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    auto w = startFound(holder.localPort());
    // The program reports no status port and goes on with its command and search sides.
    EXPECT_EQ(fake.statusPort, QStringLiteral("none"));
    EXPECT_TRUE(fake.output.contains("going on without live messages")) << fake.output.toStdString();

    EXPECT_EQ(cell(*w, 1, panels::PanelListModel::SerialColumn), QStringLiteral("1A2B"));
    EXPECT_EQ(cell(*w, 1, panels::PanelListModel::NameColumn), QStringLiteral("Fake Panel"));
    EXPECT_TRUE(s->context.panels.isPanelConfigured(1));
    // The slot dials the program's own command port on loopback.
    EXPECT_EQ(s->context.panels.slot(1).connectPort, fake.commandPort);
    EXPECT_EQ(s->context.panels.slot(1).ipText.trimmed(), QStringLiteral("127.0.0.1"));

    // Stored as found, and shown as stored: no save is needed before the
    // zone reports find the panel's doors.
    EXPECT_EQ(s->context.panels.slot(1).panelGlobalBolge, (std::array<int, 2>{1, 1}));
    // Both global zone columns are stored as 1 in slot 1's table row.
    for (const char *column : {"Panel Global Bolge1", "Panel Global Bolge2"})
        EXPECT_EQ(s->context.db
                      .scalar(QStringLiteral("SELECT [%1] FROM PanelSettings WHERE [Sira No] = 1")
                                  .arg(QString::fromLatin1(column)))
                      .value()
                      .toInt(),
                  1)
            << column;
    // The script's checks run inside the window; the call must return true, so the window really
    // showed.
    EXPECT_TRUE(inSettingsWindow(*w, [](panelsettings::frmPanelSettings &f) {
        EXPECT_EQ(f.txtGroupNo[0]->text(), QStringLiteral("1"));
        EXPECT_EQ(f.txtGroupNo[1]->text(), QStringLiteral("1"));
    }));
    w->close();
}

// What the settings window and the relay schedule read back from the
// program is what was set there, without a question on the way; the
// settings sent by UDP are acknowledged.
TEST_F(FakePanelProgramWindow, AnswersTheClockTheUhfReaderTheSettingsAndTheRelayWeek)
{
    auto w = startFound();
    adminLogsInAtGate = true;
    // The completion message that follows each confirmed action.
    const QString done = QStringLiteral("İşlem başarı ile tamamlandı!");
    EXPECT_TRUE(inSettingsWindow(*w, [&](panelsettings::frmPanelSettings &f) {
        f.cmdReceiveRTC->click();
        EXPECT_TRUE(f.lblDeviceRTC->text().startsWith(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))))
            << f.lblDeviceRTC->text().toStdString();
        // Each answerNext(true) answers the confirmation that the following click raises.
        s->messages.answerNext(true);
        f.cmdSendRTC->click();

        // The UHF frames serve the UHF-capable model only.
        f.opsPanelModel[2]->click();
        f.txtUHFPower->setText(QStringLiteral("21"));
        s->messages.answerNext(true);
        f.cmdSetUHFPower->click();
        // Cleared before the read, so the 21 that comes back can only come from the program.
        f.txtUHFPower->clear();
        f.cmdGetUHFPower->click();
        EXPECT_EQ(f.txtUHFPower->text(), QStringLiteral("21"));
        f.chkBuzzer->setChecked(false);
        f.chkLed->setChecked(true);
        s->messages.answerNext(true);
        f.cmdSetBuzzerLed->click();
        // The controls are flipped before the read, so the read has to restore buzzer off and led
        // on.
        f.chkBuzzer->setChecked(true);
        f.chkLed->setChecked(false);
        f.cmdGetBuzzerLed->click();
        EXPECT_FALSE(f.chkBuzzer->isChecked());
        EXPECT_TRUE(f.chkLed->isChecked());

        // An ASSERT failure returns only from this script; the window is still closed afterwards.
        ASSERT_TRUE(f.chkUseUDP->isChecked());
        s->messages.answerNext(true);
        f.cmdSend->click();
    }));
    const QString askPower = QStringLiteral("Çıkış gücünün değiştirilmesini onaylıyor musunuz?");
    const QString askBuzzer =
        QStringLiteral("1 nolu panele bağlı 1 nolu UHF okuyucunun Buzzer ve Led ayarlarını değiştirmek istiyor musunuz?");
    // Only the sends add messages: a question and then its result. The reads of the clock, power
    // and buzzer add none.
    EXPECT_EQ(s->messages.texts(),
              (QStringList{QStringLiteral("PC saatini panele göndermek istediğinizden emin misiniz?"), done, askPower,
                           done, askBuzzer, done, QStringLiteral("Panele yeni ayarları göndermek istiyor musunuz?"),
                           QStringLiteral("Ayarlar gönderildi.")}));

    // A week sent and read back: the slot set here comes back after the
    // table lost it; every other slot answers as a panel keeps it.
    ASSERT_TRUE(s->context.db.exec(
        QStringLiteral("UPDATE ProgRelay2 SET [Aktif] = -1, [Saat 1] = '07:45:00', [Saat 2] = '08:10:00', "
                       "[Role 2] = -1 WHERE [Panel No] = 1 AND [Haftanin Gunu] = 3 AND [Zaman Dilimi] = 9")));
    s->messages.clear();
    s->messages.answerNext(true);
    // Sends panel 1's week, with day 3, slot 9 active from 07:45 to 08:10 on relay 2.
    w->control<QPushButton>(QStringLiteral("cmdSendCalendar"))->click();
    // Panel 1's rows are wiped after the send, so after the receive their values can only have
    // come from the program.
    ASSERT_TRUE(s->context.db.exec(QStringLiteral(
        "UPDATE ProgRelay2 SET [Aktif] = 0, [Saat 1] = '00:00:00', [Saat 2] = '00:00:00', [Role 2] = 0 "
        "WHERE [Panel No] = 1")));
    s->messages.answerNext(true);
    w->control<QPushButton>(QStringLiteral("cmdReceiveCalendar"))->click();
    EXPECT_EQ(s->messages.texts(),
              (QStringList{QStringLiteral("Programlı kapı işlemlerini seçilen panele göndermek istiyor musunuz?"),
                           QStringLiteral("Tüm işlemler tamamlandı!"),
                           QStringLiteral("Seçilen panel için programlanmış işlemleri almak istiyor musunuz?"),
                           QStringLiteral("Tüm işlemler tamamlandı!")}));
    // Day 3, slot 9 comes back as set, with the times as text.
    EXPECT_NE(relayColumn(3, 9, "Aktif").toInt(), 0);
    EXPECT_EQ(relayColumn(3, 9, "Saat 1").toString(), QStringLiteral("07:45:00"));
    EXPECT_EQ(relayColumn(3, 9, "Saat 2").toString(), QStringLiteral("08:10:00"));
    EXPECT_NE(relayColumn(3, 9, "Role 2").toInt(), 0);
    // The neighbouring slot 10 comes back inactive, with relay 2 off.
    EXPECT_EQ(relayColumn(3, 10, "Aktif").toInt(), 0);
    EXPECT_EQ(relayColumn(3, 10, "Role 2").toInt(), 0);
    w->close();
}
#endif

} // namespace
