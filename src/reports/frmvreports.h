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

class frmVReports : public PassageReportWindow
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
    void lstFields_Click(int item);
    void cmbGroups_Click(int index);
    void cmdExportExcel_Click();
    void cmdPrint_Click();
    void datReports_MoveComplete();
    // The visitor grid's layout over the report on show.
    void UpdateRepVisitorGrid();

    void setPictureFolders(std::function<monitoring::PictureFolders()> folders) { m_pictureFolders = std::move(folders); }
    void setPickDialog(PickDialog dialog) { m_pickDialog = std::move(dialog); }
    ExportInput exportInput() const;

    VisitorReport &report() { return *m_report; }
    bool mLoaded() const { return m_loaded; }
    VisitorChoices choices() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    PassageReport &passageReport() override { return *m_report; }
    void build();
    void showGrid();

    std::unique_ptr<VisitorReport> m_report;
    grid::GridLayout m_layout;
    bool m_loaded = false;
    std::function<monitoring::PictureFolders()> m_pictureFolders;
    PickDialog m_pickDialog;

    QLabel *lblVisitor = nullptr;
    QLabel *lblUser = nullptr;
    QPushButton *cmdAra = nullptr;
    QPushButton *cmdAraUsers = nullptr;
    QComboBox *cmbGroups = nullptr;
    QComboBox *cmbZones = nullptr;
    QListWidget *lstFields = nullptr;
    QLabel *picMonitor = nullptr;
    QLabel *picMonitorLive = nullptr;
    std::array<QRadioButton *, 4> opsAccessResult{};
};

} // namespace vt::reports
