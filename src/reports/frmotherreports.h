#pragma once

// frmOtherReports, "Diğer Geçiş Raporlar": the report of the door
// operations. A thin window over OtherEventsReport (the statement, the
// rows) and the filter rules (AllBoxRules): it copies the operator's choices
// in and shows what comes back. Opened without an owner and without
// blocking the main window; each opening is a new window with a fresh
// state. No row pictures and no column choice: every column always shows.

#include "platform/fileopener.h"
#include "reports/allboxrules.h"
#include "reports/frmreports.h"
#include "reports/otherreport.h"
#include "reports/reportexport.h"
#include "reports/reportprint.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimeEdit;

namespace vt::grid {
class GridModel;
}

namespace vt::reports {

class frmOtherReports : public QWidget
{
    Q_OBJECT
public:
    frmOtherReports(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmOtherReports() override;

    // The opening: the filters at their first state, the panel list, the
    // initial report, the grid, the captions.
    void Form_Load();

    void cmdMakeReport_Click();
    void cmbSearchCriter_Click();
    void opsAccessResult_Click(int index);
    void opsDBType_Click(int index);
    void cmdSelectDB_Click();
    void cmdExportExcel_Click();
    void cmdPrint_Click();

    // The file dialog behind cmdSelectDB (the program's own by default).
    void setFileDialog(BackupFileDialog *dialog) { m_dialog = dialog ? dialog : &m_qtDialog; }
    // Where the export writes (the system's temporary folder by default) and
    // what opens the file (the desktop's program by default).
    void setExportTarget(const QString &folder, FileOpener *opener)
    {
        m_exportFolder = folder;
        m_opener = opener;
    }
    // Where a print goes (the modal preview by default; tests catch it).
    void setPreview(ReportPrinter::Preview preview) { m_preview = std::move(preview); }

    // The input of an export at this moment.
    ExportInput exportInput() const;
    OtherEventsReport &report() { return *m_report; }
    const AllBoxRules &rules() const { return m_rules; }
    // The options the window shows now.
    OtherEventsChoices choices() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void bindRules();
    void showGrid();
    void showDatabaseChoice();

    std::unique_ptr<OtherEventsReport> m_report;
    const Translator *m_translator;
    AllBoxRules m_rules;
    QtBackupFileDialog m_qtDialog;
    BackupFileDialog *m_dialog;
    grid::GridModel *m_model = nullptr;
    DesktopFileOpener m_desktopOpener;
    FileOpener *m_opener = &m_desktopOpener;
    QString m_exportFolder;
    MessageService *m_messages;
    std::unique_ptr<ReportPrinter> m_printer;
    ReportPrinter::Preview m_preview;

    QDateEdit *dateStart = nullptr;
    QDateEdit *dateEnd = nullptr;
    QTimeEdit *dtHourStart = nullptr;
    QTimeEdit *dtHourEnd = nullptr;
    QLabel *lblRecordCount = nullptr;
    QComboBox *cmbSearchCriter = nullptr;
    QListWidget *lstPanel = nullptr;
    std::array<QRadioButton *, kOperationKinds> opsAccessResult{};
    std::array<QRadioButton *, 2> opsType{};
    std::array<QCheckBox *, 4> chkReaders{};
    std::array<QRadioButton *, 2> opsDBType{};
    QPushButton *cmdSelectDB = nullptr;
    QLabel *lblCurrentDB = nullptr;
    QTableView *grdReports = nullptr;
};

} // namespace vt::reports
