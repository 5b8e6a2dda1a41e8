#include "reports/reportsmodule.h"

namespace vt::reports {

ReportsModule::ReportsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context)
{
    setObjectName(QStringLiteral("reportsModule"));
}

ReportsModule::~ReportsModule() = default;

ReportDataEnvironment &ReportsModule::dataEnvironment()
{
    if (!m_environment)
        m_environment = std::make_unique<ReportDataEnvironment>(m_ctx.gDbPath);
    return *m_environment;
}

ReportsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new ReportsModule(shell, context);
}

} // namespace vt::reports
