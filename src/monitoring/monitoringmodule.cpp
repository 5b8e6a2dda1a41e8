#include "monitoring/monitoringmodule.h"

#include "devices/cameraicon.h"
#include "doors/alarmbroadcast.h"
#include "monitoring/boardactions.h"
#include "monitoring/eventpictures.h"
#include "monitoring/livemonitoring.h"
#include "monitoring/monitoringpage.h"
#include "monitoring/undefinedcard.h"
#include "panels/paneltable.h"
#include "platform/wincolor.h"
#include "settings/configstore.h"
#include "settings/supervisorgate.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace vt::monitoring {

namespace {

// A label on the window's status line, seen on every page; the line is
// hidden while it has nothing to say.
QLabel *liveStatusLine(QWidget *window, const QString &name)
{
    auto *main = qobject_cast<QMainWindow *>(window);
    if (!main)
        return nullptr;
    auto *line = new QLabel(main);
    line->setObjectName(name);
    QPalette p = line->palette();
    p.setColor(QPalette::WindowText, fromBgr(0x000080));
    line->setPalette(p);
    main->statusBar()->addWidget(line, 1);
    main->statusBar()->hide();
    return line;
}

} // namespace

MonitoringModule::MonitoringModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner())
{
    setObjectName(QStringLiteral("monitoringModule"));
    placePage(shell, context);

    using mainwindow::StartupStep;
    mainwindow::MainEvents &events = context.events;
    events.startup.join(this, StartupStep::ClearState, [this] { m_state = MonitorState{}; });
    // A SERVER's data folder holds the placeholder picture of a card holder
    // without a photo before any grid shows a row (a site's own one stays);
    // the station's mode is known from this step on.
    events.startup.join(this, StartupStep::Lookups, [&context] {
        if (context.isServer())
            seedNoImage(context.folder().path());
    });
    events.startup.join(this, StartupStep::RefreshMonitorGrid, [this] {
        m_state.gMonitorMode = 1;
        m_page->RefreshMonitorGrid(1);
    });
    events.startup.join(this, StartupStep::DoorStates, [this] { m_state.markAllDoorsUnreported(); });
    // A SERVER's board shows the camera icon from its data folder; the icon
    // is written there before each build, because a first run becomes a
    // SERVER only in its first-run dialog, after the page was placed. Its
    // snapshots go beside the photos, from the first live event on.
    events.initFlexMonitor.join(this, panels::MonitorBoardStep::InitFlexMonitor, [this, &context] {
        if (context.isServer()) {
            context.folder().makePictureFolders();
            devices::seedCameraIcon(context.folder().path());
        }
        m_page->InitFlexMonitor();
    });
    events.initFlexMonitor.join(this, panels::MonitorBoardStep::SelectMonitorPanel, [this] {
        m_state.gMonitorPanel = 1;
        m_page->SelectMonitorPanel(2);
    });
    // The first activation draws the board row of every configured slot:
    // the row of the slot's panel number, which need not be the slot's own.
    events.Form_Activate.join(this, mainwindow::ActivationStep::activateMonitoring, [this, &context] {
        for (int slot = 1; slot <= PanelTable::kPanelSlots; ++slot)
            if (context.panels.isPanelConfigured(slot))
                m_page->UpdateStatusData(context.panels.slot(slot).panelId);
    });
    events.UpdateStatusData.join(this, [this](int panel) { m_page->UpdateStatusData(panel); });
    events.languageChanged.join(this, LanguageStep::InitFlexMonitor, [this] { m_page->languageChanged(); });
    events.languageChanged.join(this, LanguageStep::RefreshMonitorGrid, [this] { RefreshMonitorGrid(); });
    events.cardHoldersChanged.join(this, mainwindow::CardHoldersChangedStep::RefreshMonitorGrid,
                                   [this] { RefreshMonitorGrid(); });
    events.RefreshMonitorGrid.join(this, [this] { RefreshMonitorGrid(); });
    events.markMonitorTab.join(this, [this](int tab) { m_page->markMonitorTab(tab); });
    // The live intake joins after the board's first rows are drawn.
    auto *live = new LiveMonitoring(context, m_state, *m_page, shell.frame(QStringLiteral("frMainWindow(0)")), this);
    live->setStatusLine(liveStatusLine(shell.window(), QStringLiteral("lblLiveUnwritten")),
                        liveStatusLine(shell.window(), QStringLiteral("lblLiveDropped")),
                        liveStatusLine(shell.window(), QStringLiteral("lblLivePort")));
}

MonitoringModule::~MonitoringModule() = default;

void MonitoringModule::RefreshMonitorGrid()
{
    m_page->RefreshMonitorGrid(m_state.gMonitorMode);
}

namespace {

// Asked at each showing: a first run becomes a SERVER only in its first-run
// dialog, and a CLIENT's share can be mounted while the program runs.
std::function<PictureFolders()> pictureFolders(mainwindow::MainContext &context)
{
    return [&context] {
        return stationPictureFolders(context.isServer(), context.folder().path(),
                                     context.settings().text(StationSettings::Key::ServerSnapshots),
                                     context.config().config().ServerName, systemMountTable());
    };
}

} // namespace

void MonitoringModule::placePage(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    const QString dataFolder = context.folder().path();
    QGroupBox *frame = shell.frame(QStringLiteral("frMainWindow(0)"));
    m_page = new MonitoringPage(MonitoringServices{context.db, context.panels, context.station, m_state.gDoorLineState,
                                                   m_state.gDoorState, context.translator(), context.messages(),
                                                   shell.supervisorGate(), dataFolder, &m_state.gMonitorMode,
                                                   &m_state.gFillingAccessRecords, pictureFolders(context)},
                                frame);
    m_page->setObjectName(QStringLiteral("monitoringPage"));
    shell.frameRow(QStringLiteral("frMainWindow(0)"))->addWidget(m_page, 1);
    // The undefined card of the current event to the card-holder editor,
    // which the card holders' module starts once its page is on screen.
    m_page->setCardButtonHandler([this, &shell, &context] {
        AddUndefinedCardToUsers(
            m_page->lists(), context.messages(),
            [&shell] {
                shell.selectPage(4);
                shell.selectSubPage(3);
            },
            [&context](const QString &card) { context.events.addUndefinedCard.raise(card); });
    });
    // The board's clicks and the all-panel alarm cancel beside it.
    m_boardActions = std::make_unique<BoardActions>(BoardActionServices{
        m_page->board(), [&context] { return context.runServices(); }, m_state.gMonitorPanel,
        [&context](int panelId, int door) { context.events.ShowDoorCamera.raise(panelId, door); }});
    connect(m_page, &MonitoringPage::boardClicked, this,
            [this](int row, int column) { m_boardActions->FlexMonitor_Click(row, column); });
    connect(m_page, &MonitoringPage::boardDoubleClicked, this,
            [this](int row, int column) { m_boardActions->FlexMonitor_DblClick(row, column); });
    m_page->setClearFireAlarmHandler([&context] {
        if (context.gate)
            doors::cmdClearFireAlarm_Click(context.messages(), *context.gate, context.targets);
    });
}

MonitoringModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new MonitoringModule(shell, context);
}

} // namespace vt::monitoring
