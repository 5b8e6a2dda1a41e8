#include "groups/groupsmodule.h"

#include "database/views.h"
#include "mainwindow/pagewidgets.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QTableView>

namespace vt::groups {

using mainwindow::tw;

GroupsModule::GroupsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context)
{
    setObjectName(QStringLiteral("groupsModule"));
    placePage(shell);

    using mainwindow::StartupStep;
    m_ctx.events.startup.join(this, StartupStep::ClearState, [this] { SuspendGroupEvents = 0; });
    m_ctx.events.startup.join(this, StartupStep::AccessGroups, [this] { openViews(); });
}

void GroupsModule::openViews()
{
    namespace v = schema::views;
    // Grids that cannot be read show empty; the start-up goes on.
    m_groups.query(m_ctx.db, v::accessGroups());
    const int firstGroup = m_groups.value(0, QStringLiteral("Grup No")).toInt();
    m_doorRights.query(m_ctx.db, v::doorRights(firstGroup));
}

void GroupsModule::placePage(mainwindow::MainWindowShell &shell)
{
    QGroupBox *f = shell.frame(QStringLiteral("frSettings(1)"));
    auto *col = new QVBoxLayout;
    shell.frameRow(QStringLiteral("frSettings(1)"))->addLayout(col);
    auto *top = new QHBoxLayout;
    top->addWidget(mainwindow::pageArea(f, tw(7485 - 150)));
    QTableView *groups = mainwindow::pageGrid(QStringLiteral("grdGroups"), f);
    groups->setFixedHeight(tw(3510));
    groups->setModel(&m_groupsModel);
    top->addWidget(groups, 1);
    col->addLayout(top);
    QGroupBox *rights = mainwindow::pageFrame(QStringLiteral("frAccessGroups"),
                                              QStringLiteral("Bu Geçiş Grubu İçin Kapı ve Geçiş Ayarları"), f);
    auto *rightsRow = new QHBoxLayout(rights);
    QGroupBox *detail =
        mainwindow::pageFrame(QStringLiteral("frGroupsDetail"), QStringLiteral("Panel 1:  Geçiş Ayarları"), rights);
    detail->setFixedWidth(tw(5340));
    rightsRow->addWidget(detail);
    QTableView *grdGroupsDetail = mainwindow::pageGrid(QStringLiteral("grdGroupsDetail"), rights);
    grdGroupsDetail->setModel(&m_doorRightsModel);
    rightsRow->addWidget(grdGroupsDetail, 1);
    col->addWidget(rights, 1);
    QGroupBox *maxIn = mainwindow::pageFrame(
        QStringLiteral("frGroupsMaxInProcess"),
        QStringLiteral("Seçilen Panel (Soldaki Listeden) İçin İçerdeki Kullanıcı Sayısı İşlemleri"), f);
    maxIn->setFixedHeight(tw(915));
    col->addWidget(maxIn);
}

GroupsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new GroupsModule(shell, context);
}

} // namespace vt::groups
