#pragma once

// The reports: the report data environment the report windows print from,
// made on first use over the main database's path (gDbPath), so it is made
// after the start-up has settled the path; and the report windows of the
// menu "Raporlar", each shown without an owner and without blocking the
// main window, one at a time: a second choice brings the open one forward,
// and a closed window is made anew (a fresh state) at the next choice.

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frmpersonellistreports.h"
#include "reports/frmotherreports.h"
#include "reports/frminoutreport.h"
#include "reports/frmreports.h"
#include "reports/frmvreports.h"
#include "reports/reportdata.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace vt::reports {

class ReportsModule : public QObject
{
    Q_OBJECT
public:
    ReportsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~ReportsModule() override;

    ReportDataEnvironment &dataEnvironment();

    // mnuEmployeeReports: frmReports.
    void openEmployeeReports();
    frmReports *employeeReports() const { return m_employeeReports; }
    // mnuGelmeyenFirstLast: frmGelmeyenFirstLastReports.
    void openAttendanceReports();
    frmGelmeyenFirstLastReports *attendanceReports() const { return m_attendanceReports; }
    // mnuEmployeeList: frmPersonelListReports.
    void openEmployeeList();
    frmPersonelListReports *employeeList() const { return m_employeeList; }
    // mnuVisitorReports: frmVReports.
    void openVisitorReports();
    frmVReports *visitorReports() const { return m_visitorReports; }
    // mnuOtherReports: frmOtherReports.
    void openOtherReports();
    frmOtherReports *otherReports() const { return m_otherReports; }
    // mnuInOutReports: frmInOutReport.
    void openInOutReports();
    frmInOutReport *inOutReports() const { return m_inOutReports; }

private:
    CardHolderReportServices reportServices();
    // Brings an open window forward and gives nullptr, or makes a new one
    // (deleted on close) in slot, not yet loaded nor shown.
    template <typename Window>
    Window *makeOrRaise(QPointer<Window> &slot);
    // makeOrRaise; a new window loaded and shown.
    template <typename Window>
    void openWindow(QPointer<Window> &slot);
    // The folders of the row pictures, asked at each row: a CLIENT's share
    // can be mounted while the program runs.
    std::function<monitoring::PictureFolders()> pictureFolders();

    mainwindow::MainContext &m_ctx;
    std::unique_ptr<ReportDataEnvironment> m_environment;
    QPointer<frmReports> m_employeeReports;
    QPointer<frmGelmeyenFirstLastReports> m_attendanceReports;
    QPointer<frmPersonelListReports> m_employeeList;
    QPointer<frmVReports> m_visitorReports;
    QPointer<frmOtherReports> m_otherReports;
    QPointer<frmInOutReport> m_inOutReports;
};

ReportsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::reports
