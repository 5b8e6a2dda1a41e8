#include "monitoring/monitoringmodule.h"

#include "devices/cameraicon.h"
#include "monitoring/livemonitoring.h"
#include "monitoring/monitoringpage.h"
#include "panels/paneltable.h"
#include "settings/supervisorgate.h"

#include <QBoxLayout>
#include <QGroupBox>

namespace vt::monitoring {

MonitoringModule::MonitoringModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner())
{
    setObjectName(QStringLiteral("monitoringModule"));
    placePage(shell, context);

    using mainwindow::StartupStep;
    mainwindow::MainEvents &events = context.events;
    events.startup.join(this, StartupStep::ClearState, [this] { m_state = MonitorState{}; });
    events.startup.join(this, StartupStep::RefreshMonitorGrid, [this] {
        m_state.gMonitorMode = 1;
        m_page->RefreshMonitorGrid(1);
    });
    events.startup.join(this, StartupStep::DoorStates, [this] { m_state.markAllDoorsUnreported(); });
    // A SERVER's board shows the camera icon from its data folder; the icon
    // is written there before each build, because a first run becomes a
    // SERVER only in its first-run dialog, after the page was placed.
    events.initFlexMonitor.join(this, panels::MonitorBoardStep::InitFlexMonitor, [this, &context] {
        if (context.isServer())
            devices::seedCameraIcon(context.folder().path());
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
    events.languageChanged.join(this, LanguageStep::InitFlexMonitor, [this] { m_page->languageChanged(); });
    events.languageChanged.join(this, LanguageStep::RefreshMonitorGrid, [this] { RefreshMonitorGrid(); });
    events.cardHoldersChanged.join(this, mainwindow::CardHoldersChangedStep::RefreshMonitorGrid,
                                   [this] { RefreshMonitorGrid(); });
    events.RefreshMonitorGrid.join(this, [this] { RefreshMonitorGrid(); });
    // The live intake joins after the board's first rows are drawn.
    new LiveMonitoring(context, m_state, *m_page, shell.frame(QStringLiteral("frMainWindow(0)")), this);
}

MonitoringModule::~MonitoringModule() = default;

void MonitoringModule::RefreshMonitorGrid()
{
    m_page->RefreshMonitorGrid(m_state.gMonitorMode);
}

void MonitoringModule::placePage(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    const QString dataFolder = context.folder().path();
    QGroupBox *frame = shell.frame(QStringLiteral("frMainWindow(0)"));
    m_page = new MonitoringPage(MonitoringServices{context.db, context.panels, context.station, m_state.gDoorLineState,
                                                   m_state.gDoorState, context.translator(), context.messages(),
                                                   shell.supervisorGate(), dataFolder, &m_state.gMonitorMode,
                                                   &m_state.gFillingAccessRecords},
                                frame);
    m_page->setObjectName(QStringLiteral("monitoringPage"));
    shell.frameRow(QStringLiteral("frMainWindow(0)"))->addWidget(m_page, 1);
}

MonitoringModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new MonitoringModule(shell, context);
}

} // namespace vt::monitoring
