#include "monitoring/monitoringmodule.h"

#include "mainwindow/pagewidgets.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>

namespace vt::monitoring {

using mainwindow::tw;

MonitoringModule::MonitoringModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner())
{
    setObjectName(QStringLiteral("monitoringModule"));
    placePage(shell);

    using mainwindow::StartupStep;
    mainwindow::MainEvents &events = context.events;
    events.startup.join(this, StartupStep::ClearState, [this] { m_state = MonitorState{}; });
    events.startup.join(this, StartupStep::RefreshMonitorGrid, [this] { m_state.gMonitorMode = 1; });
    events.startup.join(this, StartupStep::DoorStates, [this] { m_state.markAllDoorsUnreported(); });
    events.initFlexMonitor.join(this, panels::MonitorBoardStep::SelectMonitorPanel,
                                [this] { m_state.gMonitorPanel = 1; });
}

void MonitoringModule::placePage(mainwindow::MainWindowShell &shell)
{
    QGroupBox *page = shell.frame(QStringLiteral("frMainWindow(0)"));
    QBoxLayout *row = shell.frameRow(QStringLiteral("frMainWindow(0)"));
    QTableView *board = mainwindow::pageGrid(QStringLiteral("FlexMonitor"), page);
    board->setFixedWidth(tw(8790));
    row->addWidget(board);

    auto *picRecords = new QFrame(page);
    picRecords->setObjectName(QStringLiteral("picRecords"));
    picRecords->setFrameShape(QFrame::StyledPanel);
    auto *col = new QVBoxLayout(picRecords);
    col->setContentsMargins(4, 4, 4, 4);
    auto *picMonitorA = new QLabel(picRecords);
    picMonitorA->setObjectName(QStringLiteral("picMonitorA"));
    picMonitorA->setFrameShape(QFrame::Box);
    picMonitorA->setFixedSize(tw(5130), tw(6390 - 180 - 150));
    col->addWidget(picMonitorA);
    // The event grid and the coloured event list share one rectangle.
    auto *events = new QGridLayout;
    events->addWidget(mainwindow::pageGrid(QStringLiteral("grdMonitor"), picRecords), 0, 0);
    QTableView *coloured = mainwindow::pageGrid(QStringLiteral("flexAccessRecords"), picRecords);
    coloured->hide();
    events->addWidget(coloured, 0, 0);
    col->addLayout(events, 1);
    row->addWidget(picRecords, 1);
}

MonitoringModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new MonitoringModule(shell, context);
}

} // namespace vt::monitoring
