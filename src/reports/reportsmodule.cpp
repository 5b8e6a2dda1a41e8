#include "reports/reportsmodule.h"

#include "monitoring/eventpictures.h"
#include "settings/configstore.h"
#include "settings/stationsettings.h"

namespace vt::reports {

ReportsModule::ReportsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context)
{
    setObjectName(QStringLiteral("reportsModule"));
    shell.setWindowOpener(mainwindow::MenuWindow::EmployeeReports, [this] { openEmployeeReports(); });
    shell.setWindowOpener(mainwindow::MenuWindow::GelmeyenFirstLast, [this] { openAttendanceReports(); });
    shell.setWindowOpener(mainwindow::MenuWindow::EmployeeList, [this] { openEmployeeList(); });
    shell.setWindowOpener(mainwindow::MenuWindow::InOutReports, [this] { openInOutReports(); });
}

ReportsModule::~ReportsModule()
{
    // The windows have no owner; they go with the program's main window.
    delete m_employeeReports.data();
    delete m_attendanceReports.data();
    delete m_employeeList.data();
    delete m_inOutReports.data();
}

ReportDataEnvironment &ReportsModule::dataEnvironment()
{
    if (!m_environment)
        m_environment = std::make_unique<ReportDataEnvironment>(m_ctx.gDbPath);
    return *m_environment;
}

CardHolderReportServices ReportsModule::reportServices()
{
    return CardHolderReportServices{m_ctx.db,
                                    m_ctx.config().config(),
                                    m_ctx.panels,
                                    &m_ctx.translator(),
                                    m_ctx.messages(),
                                    dataEnvironment(),
                                    m_ctx.gDbPath,
                                    m_ctx.folder().backupFolder()};
}

template <typename Window>
Window *ReportsModule::makeOrRaise(QPointer<Window> &slot)
{
    if (slot) {
        slot->showNormal();
        slot->raise();
        slot->activateWindow();
        return nullptr;
    }
    auto *w = new Window(reportServices());
    w->setAttribute(Qt::WA_DeleteOnClose);
    slot = w;
    return w;
}

void ReportsModule::openEmployeeReports()
{
    frmReports *w = makeOrRaise(m_employeeReports);
    if (!w)
        return;
    // Asked at each row: a CLIENT's share can be mounted while the program runs.
    w->setPictureFolders([&ctx = m_ctx] {
        return monitoring::stationPictureFolders(ctx.isServer(), ctx.folder().path(),
                                                 ctx.settings().text(StationSettings::Key::ServerSnapshots),
                                                 ctx.config().config().ServerName, monitoring::systemMountTable());
    });
    w->Form_Load();
    w->show();
}

void ReportsModule::openAttendanceReports()
{
    frmGelmeyenFirstLastReports *w = makeOrRaise(m_attendanceReports);
    if (!w)
        return;
    w->Form_Load();
    w->show();
}

void ReportsModule::openEmployeeList()
{
    frmPersonelListReports *w = makeOrRaise(m_employeeList);
    if (!w)
        return;
    w->Form_Load();
    w->show();
}

void ReportsModule::openInOutReports()
{
    frmInOutReport *w = makeOrRaise(m_inOutReports);
    if (!w)
        return;
    w->Form_Load();
    w->show();
}

ReportsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new ReportsModule(shell, context);
}

} // namespace vt::reports
