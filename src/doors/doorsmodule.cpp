#include "doors/doorsmodule.h"

#include "database/views.h"
#include "doors/doorprocessframe.h"
#include "mainwindow/pagewidgets.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QTabBar>
#include <QTableView>

namespace vt::doors {

using mainwindow::tw;

DoorsModule::DoorsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context)
{
    setObjectName(QStringLiteral("doorsModule"));
    placePage(shell);

    using mainwindow::StartupStep;
    mainwindow::MainEvents &events = m_ctx.events;
    events.startup.join(this, StartupStep::ClearState, [this] { relayWeekday = 1; });
    // The schedule opens on the panel in slot 1; a grid that cannot be read
    // shows empty and the start-up goes on.
    events.startup.join(this, StartupStep::ProgRelay, [this] {
        m_relay.query(m_ctx.db, schema::views::relaySchedule(m_ctx.panels.slot(1).panelId, relayWeekday));
    });
    events.Form_Activate.join(this, mainwindow::ActivationStep::TabRingDays, [this] { selectFirstWeekday(); });
}

void DoorsModule::selectFirstWeekday()
{
    // Tab 2 first, then tab 1: choosing a tab that was not chosen is what
    // loads its schedule.
    relayWeekday = 1;
    TabRingDays->setCurrentIndex(1);
    relayWeekday = 1;
    TabRingDays->setCurrentIndex(0);
}

void DoorsModule::placePage(mainwindow::MainWindowShell &shell)
{
    QGroupBox *page = shell.frame(QStringLiteral("frMainWindow(2)"));
    auto *col = new QVBoxLayout;
    QGroupBox *manual = mainwindow::pageFrame(QStringLiteral("frRelay(1)"), QStringLiteral("Manuel İşlemler"), page);
    manual->setFixedHeight(tw(1560));
    auto *manualRow = new QHBoxLayout(manual);
    m_doorProcess = new DoorProcessFrame([this] { return m_ctx.runServices(); }, manual);
    manualRow->addWidget(m_doorProcess);
    col->addWidget(manual);
    QGroupBox *weekly = mainwindow::pageFrame(QStringLiteral("frRelay(0)"),
                                              QStringLiteral("Haftalık Programlı Kapı Açma İşlemleri"), page);
    auto *weeklyCol = new QVBoxLayout(weekly);
    TabRingDays = mainwindow::pageTabs(QStringLiteral("TabRingDays"),
                                       {QStringLiteral("Pazartesi"), QStringLiteral("Salı"), QStringLiteral("Çarşamba"),
                                        QStringLiteral("Perşembe"), QStringLiteral("Cuma"),
                                        QStringLiteral("Cumartesi"), QStringLiteral("Pazar")},
                                       weekly);
    weeklyCol->addWidget(TabRingDays);
    QTableView *grdProgRelay = mainwindow::pageGrid(QStringLiteral("grdProgRelay"), weekly);
    grdProgRelay->setModel(&m_relayModel);
    weeklyCol->addWidget(grdProgRelay, 1);
    col->addWidget(weekly, 1);
    shell.frameRow(QStringLiteral("frMainWindow(2)"))->addLayout(col, 1);
}

DoorsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new DoorsModule(shell, context);
}

} // namespace vt::doors
