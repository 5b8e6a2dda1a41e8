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
#include "platform/fileopener.h"
#include "reports/reportprint.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimeEdit;

namespace vt::grid {
class GridModel;
}

namespace vt::reports {

// The open-file dialog of the program.
class QtBackupFileDialog final : public BackupFileDialog
{
public:
    explicit QtBackupFileDialog(QWidget *parent) : m_parent(parent) {}
    std::optional<QString> getOpenFileName(const QString &title, const QString &folder,
                                           const QString &filter) override;

private:
    QWidget *m_parent;
};

class frmReports : public QWidget
{
    Q_OBJECT
public:
    frmReports(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmReports() override;

    // The opening: lists, the initial report, the grid, the captions.
    void Form_Load();

    // The file dialog behind cmdSelectDB (the program's own by default).
    void setFileDialog(BackupFileDialog *dialog) { m_dialog = dialog; }

    void cmdMakeReport_Click();
    void cmbSearchCriter_Click();
    void lstFields_Click(int item);
    void opsDBType_Click(int index);
    void cmdSelectDB_Click();
    void cmbGroups_Click(int index);
    void cmdExportExcel_Click();
    void cmdAra_Click();
    void datReports_MoveComplete();

    // Where the export writes (the system's temporary folder by default) and
    // what opens the file (the desktop's program by default).
    void setExportTarget(const QString &folder, FileOpener *opener)
    {
        m_exportFolder = folder;
        m_opener = opener;
    }
    // The folders of the row pictures, asked at each row change; none: the
    // boxes stay empty.
    void setPictureFolders(std::function<monitoring::PictureFolders()> folders) { m_pictureFolders = std::move(folders); }
    // The pick-list dialog behind cmdAra (the program's own by default).
    void setPickDialog(PickDialog dialog) { m_pickDialog = std::move(dialog); }
    // The input of an export at this moment.
    ExportInput exportInput() const;
    // The last report through the print form into the preview.
    void cmdPrint_Click();
    // Where a print goes (the modal preview by default; tests catch it).
    void setPreview(ReportPrinter::Preview preview) { m_preview = std::move(preview); }

    CardHolderReport &report() { return *m_report; }
    const AllBoxRules &rules() const { return m_rules; }
    bool mLoaded() const { return m_loaded; }
    // The options the window shows now.
    CardHolderChoices choices() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void bindRules();
    void showGrid();
    void showDatabaseChoice();

    std::unique_ptr<CardHolderReport> m_report;
    const Translator *m_translator;
    AllBoxRules m_rules;
    QtBackupFileDialog m_qtDialog;
    BackupFileDialog *m_dialog;
    grid::GridModel *m_model = nullptr;
    grid::GridLayout m_layout;
    bool m_loaded = false;
    DesktopFileOpener m_desktopOpener;
    FileOpener *m_opener = &m_desktopOpener;
    QString m_exportFolder;
    MessageService *m_messages;
    std::function<monitoring::PictureFolders()> m_pictureFolders;
    PickDialog m_pickDialog;
    QLabel *picMonitor = nullptr;
    QLabel *picMonitorLive = nullptr;
    std::unique_ptr<ReportPrinter> m_printer;
    ReportPrinter::Preview m_preview;

    QLabel *lblPersonelAdi = nullptr;
    QPushButton *cmdAra = nullptr;
    QComboBox *cmbGroups = nullptr;
    QDateEdit *dateStart = nullptr;
    QDateEdit *dateEnd = nullptr;
    QTimeEdit *dtHourStart = nullptr;
    QTimeEdit *dtHourEnd = nullptr;
    QLineEdit *txtPlate = nullptr;
    QLineEdit *txtDaire = nullptr;
    QComboBox *cmbBlok = nullptr;
    QComboBox *cmbSirket = nullptr;
    QComboBox *cmbDepartman = nullptr;
    QComboBox *cmbZones = nullptr;
    QLabel *lblRecordCount = nullptr;
    QListWidget *lstFields = nullptr;
    QComboBox *cmbSearchCriter = nullptr;
    QListWidget *lstPanel = nullptr;
    std::array<QRadioButton *, 2> opsType{};
    std::array<QCheckBox *, 4> chkReaders{};
    std::array<QRadioButton *, 5> opsAccessResult{};
    std::array<QRadioButton *, 2> opsDBType{};
    QPushButton *cmdSelectDB = nullptr;
    QLabel *lblCurrentDB = nullptr;
    QTableView *grdReports = nullptr;
};

} // namespace vt::reports
