#pragma once

// The reports: the report data environment the report windows print from,
// made on first use over the main database's path (gDbPath), so it is made
// after the start-up has settled the path.

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "reports/reportdata.h"

#include <QObject>
#include <memory>

namespace vt::reports {

class ReportsModule : public QObject
{
    Q_OBJECT
public:
    ReportsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~ReportsModule() override;

    ReportDataEnvironment &dataEnvironment();

private:
    mainwindow::MainContext &m_ctx;
    std::unique_ptr<ReportDataEnvironment> m_environment;
};

ReportsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::reports
