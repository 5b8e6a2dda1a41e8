#pragma once

// frmOtherReports, "Diğer Geçiş Raporlar": the report of the door
// operations. A thin window over OtherEventsReport (the statement, the
// rows) and the filter rules (AllBoxRules): it copies the operator's choices
// in and shows what comes back. Opened without an owner and without
// blocking the main window; each opening is a new window with a fresh
// state. No row pictures and no column choice: every column always shows.

#include "reports/allboxrules.h"
#include "reports/otherreport.h"
#include "reports/reportexport.h"
#include "reports/reportwindowbase.h"

namespace vt::reports {

class frmOtherReports : public PassageReportWindow
{
    Q_OBJECT
public:
    frmOtherReports(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmOtherReports() override;

    // The opening: the filters at their first state, the panel list, the
    // initial report, the grid, the captions.
    void Form_Load();

    void cmdMakeReport_Click();
    void opsAccessResult_Click(int index);
    void cmdExportExcel_Click();
    void cmdPrint_Click();

    // The input of an export at this moment.
    ExportInput exportInput() const;
    OtherEventsReport &report() { return *m_report; }
    // The options the window shows now.
    OtherEventsChoices choices() const;

private:
    PassageReport &passageReport() override { return *m_report; }
    void build();
    void showGrid();

    std::unique_ptr<OtherEventsReport> m_report;

    std::array<QRadioButton *, kOperationKinds> opsAccessResult{};
};

} // namespace vt::reports
