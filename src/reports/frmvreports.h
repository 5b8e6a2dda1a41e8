#pragma once

// frmVReports, "Ziyaretçi Raporları": the visitor report window. A thin
// window over VisitorReport (the lists, the statement, the rows) and the
// filter rules (AllBoxRules): it copies the operator's choices in and shows
// what comes back. Opened without an owner and without blocking the main
// window; each opening is a new window with a fresh state.

#include "monitoring/eventpictures.h"
#include "reports/allboxrules.h"
#include "reports/reportexport.h"
#include "reports/reportpick.h"
#include "reports/reportwindowbase.h"
#include "reports/visitorreport.h"

namespace vt::reports {

class frmVReports : public ColumnReportWindow
{
    Q_OBJECT
public:
    frmVReports(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmVReports() override;

    // The opening: lists, the opening report, the grid, the captions.
    void Form_Load();

    void cmdMakeReport_Click();
    void cmdAra_Click();
    void cmdAraUsers_Click();
    void cmbGroups_Click(int index);
    void cmdExportExcel_Click();
    void cmdPrint_Click();
    // The visitor grid's layout over the report on show.
    void UpdateRepVisitorGrid();

    ExportInput exportInput() const;

    VisitorReport &report() { return *m_report; }
    VisitorChoices choices() const;

private:
    ColumnReport &columnReport() override { return *m_report; }
    void build();

    std::unique_ptr<VisitorReport> m_report;

    QLabel *lblVisitor = nullptr;
    QLabel *lblUser = nullptr;
    QPushButton *cmdAra = nullptr;
    QPushButton *cmdAraUsers = nullptr;
    QComboBox *cmbGroups = nullptr;
    QComboBox *cmbZones = nullptr;
    std::array<QRadioButton *, 4> opsAccessResult{};
};

} // namespace vt::reports
