/*
 * Opens the report windows of the reports menu. The constructor gives the shell one opener per
 * menu item, and each opener goes through openWindow. If that window is already open, openWindow
 * brings it forward; otherwise it makes a new one with the module's services, loads it and shows
 * it. Each window lives in a QPointer slot that reads null once the window closes and deletes
 * itself. The report data environment is made on first need and shared by every window made after
 * it.
 */
#include "reports/reportsmodule.h"

#include "monitoring/eventpictures.h"
#include "settings/configstore.h"
#include "settings/stationsettings.h"

namespace vt::reports {

// The module is parented to the shell's owner and goes with it. Each opener captures this and
// calls back into the module.
ReportsModule::ReportsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context)
{
    setObjectName(QStringLiteral("reportsModule"));
    shell.setWindowOpener(mainwindow::MenuWindow::EmployeeReports, [this] { openEmployeeReports(); });
    shell.setWindowOpener(mainwindow::MenuWindow::GelmeyenFirstLast, [this] { openAttendanceReports(); });
    shell.setWindowOpener(mainwindow::MenuWindow::EmployeeList, [this] { openEmployeeList(); });
    shell.setWindowOpener(mainwindow::MenuWindow::VisitorReports, [this] { openVisitorReports(); });
    shell.setWindowOpener(mainwindow::MenuWindow::OtherReports, [this] { openOtherReports(); });
    shell.setWindowOpener(mainwindow::MenuWindow::InOutReports, [this] { openInOutReports(); });
}

ReportsModule::~ReportsModule()
{
    // The windows have no owner; they go with the program's main window.
    delete m_employeeReports.data();
    // A closed window's slot already reads null, and deleting null does nothing, so only windows
    // still open are deleted here.
    delete m_attendanceReports.data();
    delete m_employeeList.data();
    delete m_visitorReports.data();
    delete m_otherReports.data();
    delete m_inOutReports.data();
}

ReportDataEnvironment &ReportsModule::dataEnvironment()
{
    // It is made on the first call rather than in the constructor, so gDbPath is read when the
    // first report window is made.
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
    // The slot holds a window only while it is open: WA_DeleteOnClose deletes it on close, and the
    // QPointer then reads null.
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

template <typename Window>
void ReportsModule::openWindow(QPointer<Window> &slot)
{
    Window *w = makeOrRaise(slot);
    if (!w)
        return;
    // A window that shows the rows' pictures asks where they are.
    if constexpr (requires { w->setPictureFolders(pictureFolders()); })
        w->setPictureFolders(pictureFolders());
    // Form_Load runs before show. A window that is only brought forward is not loaded again and
    // keeps its state.
    w->Form_Load();
    w->show();
}

std::function<monitoring::PictureFolders()> ReportsModule::pictureFolders()
{
    // The lambda reads the station's folders each time it is called, not once here, so a share
    // mounted later is still found.
    return [&ctx = m_ctx] {
        return monitoring::stationPictureFolders(ctx.isServer(), ctx.folder().path(),
                                                 ctx.settings().text(StationSettings::Key::ServerSnapshots),
                                                 ctx.config().config().ServerName, monitoring::systemMountTable());
    };
}

void ReportsModule::openEmployeeReports()
{
    openWindow(m_employeeReports);
}

void ReportsModule::openAttendanceReports()
{
    openWindow(m_attendanceReports);
}

void ReportsModule::openEmployeeList()
{
    openWindow(m_employeeList);
}

void ReportsModule::openInOutReports()
{
    openWindow(m_inOutReports);
}

void ReportsModule::openOtherReports()
{
    openWindow(m_otherReports);
}

void ReportsModule::openVisitorReports()
{
    openWindow(m_visitorReports);
}

ReportsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new ReportsModule(shell, context);
}

} // namespace vt::reports
