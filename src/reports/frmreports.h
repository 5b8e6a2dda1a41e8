#pragma once

// frmReports, "Personel Raporları": the card-holder report window. A thin
// window over CardHolderReport (the lists, the statement, the rows) and the
// filter rules (AllBoxRules): it copies the operator's choices in and shows
// what comes back. Opened without an owner and without blocking the main
// window; each opening is a new window with a fresh state.

#include "reports/allboxrules.h"
#include "reports/cardholderreport.h"
#include "reports/reportexport.h"
#include "reports/reportpick.h"
#include "monitoring/eventpictures.h"
#include "reports/reportwindowbase.h"

class QGroupBox;
class QLineEdit;

namespace vt::reports {

class frmReports : public ColumnReportWindow
{
    Q_OBJECT
public:
    frmReports(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmReports() override;

    // The opening: lists, the initial report, the grid, the captions.
    void Form_Load();

    void cmdMakeReport_Click();
    void cmbGroups_Click(int index);
    void cmdExportExcel_Click();
    void cmdAra_Click();

    // The input of an export at this moment.
    ExportInput exportInput() const;
    // The last report through the print form into the preview.
    void cmdPrint_Click();

    CardHolderReport &report() { return *m_report; }
    // The options the window shows now.
    CardHolderChoices choices() const;

private:
    ColumnReport &columnReport() override { return *m_report; }
    void build();

    std::unique_ptr<CardHolderReport> m_report;

    QLabel *lblPersonelAdi = nullptr;
    QPushButton *cmdAra = nullptr;
    QComboBox *cmbGroups = nullptr;
    QLineEdit *txtPlate = nullptr;
    QLineEdit *txtDaire = nullptr;
    QComboBox *cmbBlok = nullptr;
    QComboBox *cmbSirket = nullptr;
    QComboBox *cmbDepartman = nullptr;
    QComboBox *cmbZones = nullptr;
    std::array<QRadioButton *, 5> opsAccessResult{};
};

} // namespace vt::reports
