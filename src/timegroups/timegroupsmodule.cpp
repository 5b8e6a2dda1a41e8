#include "timegroups/timegroupsmodule.h"

#include "database/views.h"
#include "mainwindow/pagewidgets.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QTableView>

namespace vt::timegroups {

using mainwindow::tw;

TimeGroupsModule::TimeGroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context)
{
    setObjectName(QStringLiteral("timeGroupsModule"));
    placePage(shell);

    using mainwindow::StartupStep;
    m_ctx.events.startup.join(this, StartupStep::ClearState, [this] { NewRecordTimeGroup = 0; });
    // A grid that cannot be read shows empty; the start-up goes on.
    m_ctx.events.startup.join(this, StartupStep::TimeGroups,
                              [this] { m_timeGroups.query(m_ctx.db, schema::views::timeGroups()); });
}

void TimeGroupsModule::placePage(mainwindow::MainWindowShell &shell)
{
    QGroupBox *f = shell.frame(QStringLiteral("frSettings(0)"));
    QBoxLayout *row = shell.frameRow(QStringLiteral("frSettings(0)"));
    row->addWidget(mainwindow::pageArea(f, tw(6135 - 150)));
    auto *col = new QVBoxLayout;
    col->addSpacing(tw(1000 - 400));
    QTableView *grid = mainwindow::pageGrid(QStringLiteral("grdTimeGroups"), f);
    grid->setModel(&m_timeGroupsModel);
    col->addWidget(grid, 1);
    row->addLayout(col, 1);
}

TimeGroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new TimeGroupsModule(shell, context);
}

} // namespace vt::timegroups
