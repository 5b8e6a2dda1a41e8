#include "reports/reportsmodule.h"

#include "settings/configstore.h"

namespace vt::reports {

ReportsModule::ReportsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context)
{
    setObjectName(QStringLiteral("reportsModule"));
    shell.setWindowOpener(mainwindow::MenuWindow::EmployeeReports, [this] { openEmployeeReports(); });
}

ReportsModule::~ReportsModule()
{
    // The windows have no owner; they go with the program's main window.
    delete m_employeeReports.data();
}

ReportDataEnvironment &ReportsModule::dataEnvironment()
{
    if (!m_environment)
        m_environment = std::make_unique<ReportDataEnvironment>(m_ctx.gDbPath);
    return *m_environment;
}

void ReportsModule::openEmployeeReports()
{
    if (m_employeeReports) {
        m_employeeReports->showNormal();
        m_employeeReports->raise();
        m_employeeReports->activateWindow();
        return;
    }
    CardHolderReportServices services{m_ctx.db,
                                      m_ctx.config().config(),
                                      m_ctx.panels,
                                      &m_ctx.translator(),
                                      m_ctx.messages(),
                                      dataEnvironment(),
                                      m_ctx.gDbPath,
                                      m_ctx.folder().backupFolder()};
    auto *w = new frmReports(std::move(services));
    w->setAttribute(Qt::WA_DeleteOnClose);
    m_employeeReports = w;
    w->Form_Load();
    w->show();
}

ReportsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new ReportsModule(shell, context);
}

} // namespace vt::reports
