#pragma once

// frmInOutReport: who is inside or outside one global zone now. A thin
// window over InOutReport and the check-box rules; shown without an owner
// and without blocking the main window.
//
// Kept for the print and the export (in report(), replaced by each
// "Rapor"): the last statement ReportSQL() with its values, the person kind
// userType() and direction() of that report, ReportZoneName(), the rows
// ReportRS(); the grid on screen is grid() with gridLayout().

#include "reports/allboxrules.h"
#include "reports/inoutreport.h"
#include "reports/peoplewindowparts.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vt::reports {

// The three "all" boxes of the window and the label and list each governs.
QList<AllBoxRule> inOutBoxRules();

class frmInOutReport : public PeopleReportFrame
{
    Q_OBJECT
public:
    explicit frmInOutReport(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmInOutReport() override;

    void Form_Load();
    void cmdReport_Click();
    void opsUserType_Click(int index);
    void opsInOut_Click(int index);
    // The last report through the form the options at the click ask for,
    // into the modal preview.
    void cmdPrint_Click();
    // The report on show into a new workbook, titled as its print, opened
    // on the desktop.
    void cmdExportExcel_Click();

    InOutReport &report() { return *m_report; }
    InOutChoices choices() const;

    QTableView *grid() const { return grdInOut; }
    const grid::GridLayout &gridLayout() const { return m_layout; }

private:
    void build();

    std::unique_ptr<InOutReport> m_report;

    std::array<QRadioButton *, 2> opsUserType{};
    std::array<QRadioButton *, 2> opsInOut{};
    QComboBox *cmbGlobalBolgeAdi = nullptr;
    QGroupBox *frGroup = nullptr;
    QGroupBox *frSirketDepartman = nullptr;
    QCheckBox *chkAllGroups = nullptr;
    QCheckBox *chkAllSirket = nullptr;
    QCheckBox *chkAllDepartman = nullptr;
    QPushButton *cmdReport = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExportExcel = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *lblRCNT = nullptr;
    QTableView *grdInOut = nullptr;
};

} // namespace vt::reports
