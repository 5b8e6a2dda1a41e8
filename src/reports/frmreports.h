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

class frmReports : public PassageReportWindow
{
    Q_OBJECT
public:
    frmReports(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmReports() override;

    // The opening: lists, the initial report, the grid, the captions.
    void Form_Load();

    void cmdMakeReport_Click();
    void lstFields_Click(int item);
    void cmbGroups_Click(int index);
    void cmdExportExcel_Click();
    void cmdAra_Click();
    void datReports_MoveComplete();

    // The folders of the row pictures, asked at each row change; none: the
    // boxes stay empty.
    void setPictureFolders(std::function<monitoring::PictureFolders()> folders) { m_pictureFolders = std::move(folders); }
    // The pick-list dialog behind cmdAra (the program's own by default).
    void setPickDialog(PickDialog dialog) { m_pickDialog = std::move(dialog); }
    // The input of an export at this moment.
    ExportInput exportInput() const;
    // The last report through the print form into the preview.
    void cmdPrint_Click();

    CardHolderReport &report() { return *m_report; }
    bool mLoaded() const { return m_loaded; }
    // The options the window shows now.
    CardHolderChoices choices() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PassageReport &passageReport() override { return *m_report; }
    void build();
    void showGrid();

    std::unique_ptr<CardHolderReport> m_report;
    grid::GridLayout m_layout;
    bool m_loaded = false;
    std::function<monitoring::PictureFolders()> m_pictureFolders;
    PickDialog m_pickDialog;
    QLabel *picMonitor = nullptr;
    QLabel *picMonitorLive = nullptr;

    QLabel *lblPersonelAdi = nullptr;
    QPushButton *cmdAra = nullptr;
    QComboBox *cmbGroups = nullptr;
    QLineEdit *txtPlate = nullptr;
    QLineEdit *txtDaire = nullptr;
    QComboBox *cmbBlok = nullptr;
    QComboBox *cmbSirket = nullptr;
    QComboBox *cmbDepartman = nullptr;
    QComboBox *cmbZones = nullptr;
    QListWidget *lstFields = nullptr;
    std::array<QRadioButton *, 5> opsAccessResult{};
};

} // namespace vt::reports
