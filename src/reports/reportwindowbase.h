#pragma once

// What the passage report windows (card holders, visitors, other events)
// hold alike: the backup file dialog, where an export goes and what opens
// it, the print and where it is shown, and the controls each of them shows
// for the panels, doors, period, direction, count, sort, database and rows.

#include "widgets/bandpreview.h"
#include "platform/fileopener.h"
#include "reports/allboxrules.h"
#include "reports/cardholderreport.h"
#include "reports/reportdatabasechoice.h"
#include "reports/reportexport.h"
#include "reports/reportpick.h"
#include "monitoring/eventpictures.h"
#include "reports/reportprint.h"
#include "reports/reportwindowparts.h"

#include <QDir>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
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

class PassageReportWindow : public QWidget
{
public:
    // The file dialog behind cmdSelectDB (the program's own by default and
    // for none).
    void setFileDialog(BackupFileDialog *dialog) { m_dialog = dialog ? dialog : &m_qtDialog; }
    // Where the export writes (the system's temporary folder by default) and
    // what opens the file (the desktop's program by default).
    void setExportTarget(const QString &folder, FileOpener *opener)
    {
        m_exportFolder = folder;
        m_opener = opener;
    }
    // Where a print goes (the modal preview by default; tests catch it).
    // It gets the form and the rows the grid shows, in the grid's order.
    void setPreview(ReportPrinter::Preview preview) { m_preview = std::move(preview); }

    // The database choice's two controls.
    void opsDBType_Click(int index) { databaseChoice().opsDBType_Click(index); }
    void cmdSelectDB_Click() { databaseChoice().cmdSelectDB_Click(*m_dialog); }
    // The sort box's choice: the rows in ascending order of that column.
    void cmbSearchCriter_Click();

    const AllBoxRules &rules() const { return m_rules; }

protected:
    PassageReportWindow(const CardHolderReportServices &services, QList<AllBoxRule> rules, QWidget *parent)
        : QWidget(parent), m_rules(std::move(rules)), m_translator(services.translator), m_qtDialog(this),
          m_dialog(&m_qtDialog),
          m_exportFolder(QDir::tempPath()), m_messages(&services.messages),
          m_printer(std::make_unique<ReportPrinter>(services.messages)),
          m_preview([this](const print::BandDesign &design, const db::RowSet &rows) {
              print::showPreview(design, rows, this, previewOptions(*m_messages, m_translator));
          })
    {
    }

    // The window's report; its database choice, and the choice's state on
    // screen.
    virtual PassageReport &passageReport() = 0;
    ReportDatabaseChoice &databaseChoice() { return passageReport().databaseChoice(); }
    void showDatabaseChoice()
    {
        reports::showDatabaseChoice(databaseChoice(), opsDBType, cmdSelectDB, lblCurrentDB);
    }

    // The all-boxes bound to the controls they rule; where a box empties a
    // label (a picked name), the label clears.
    void bindRules(bool clearEmptiedLabels);
    // The database choice's controls in their frame.
    void placeDatabaseControls(QGroupBox *frame);
    // The report grid over the report's rows, at geometry; it follows the
    // window's height, leaving bottom below it, and where right is given
    // its width too, leaving right beside it.
    void placeGrid(const QRect &geometry, int bottom, std::optional<int> right);
    // The period's four pickers.
    void takePeriod(const PeriodPickers &period);
    // The database choice's button and state, and the sort box.
    void connectDatabaseAndSort();

    // Once the controls are placed: they move onto a page that scrolls
    // inside the window, so a window smaller than they need (a small
    // screen, an operator's drag) scrolls them rather than cuts them.
    void scrollControls();

    void resizeEvent(QResizeEvent *event) override;

    // The report on show, as the grid shows it, through the window's print
    // form into the preview.
    void printLastReport(PrintWindow window, const QString &zoneName, const PrintOptions &options);
    // The same for a report with a column choice: the columns ticked in
    // fields, the zone box and the result kind.
    void printColumnReport(PrintWindow window, const QString &zoneName, const QListWidget *fields,
                           int opsAccessResult);

    AllBoxRules m_rules;
    const Translator *m_translator;
    QtBackupFileDialog m_qtDialog;
    BackupFileDialog *m_dialog;
    DesktopFileOpener m_desktopOpener;
    FileOpener *m_opener = &m_desktopOpener;
    QString m_exportFolder;
    MessageService *m_messages;
    std::unique_ptr<ReportPrinter> m_printer;
    ReportPrinter::Preview m_preview;
    grid::GridModel *m_model = nullptr;

    QDateEdit *dateStart = nullptr;
    QDateEdit *dateEnd = nullptr;
    QTimeEdit *dtHourStart = nullptr;
    QTimeEdit *dtHourEnd = nullptr;
    QLabel *lblRecordCount = nullptr;
    QComboBox *cmbSearchCriter = nullptr;
    QListWidget *lstPanel = nullptr;
    std::array<QRadioButton *, 2> opsType{};
    std::array<QCheckBox *, 4> chkReaders{};
    std::array<QRadioButton *, 2> opsDBType{};
    QPushButton *cmdSelectDB = nullptr;
    QLabel *lblCurrentDB = nullptr;
    QTableView *grdReports = nullptr;
    QLabel *lblReadAcrossDeletion = nullptr;

private:
    // What the controls need: the frames and buttons stand where the
    // design put them and keep their size; the grid, which follows the
    // page, needs its own least size and the room the page keeps beside it.
    QSize controlsNeed() const;
    // The grid as tall as the window leaves it, less the line under it
    // while that shows; whether the grid could follow the window.
    bool fitGrid();

    QWidget *m_page = nullptr;
    QSize m_need;
    int m_gridBottom = 0;
    std::optional<int> m_gridRight;
};

// What the card-holder and visitor windows hold alike besides: the column
// list and the grid layout it rules, the row pictures and the pick dialog.
class ColumnReportWindow : public PassageReportWindow
{
public:
    // The folders of the row pictures, asked at each row change; none: the
    // boxes stay empty.
    void setPictureFolders(std::function<monitoring::PictureFolders()> folders) { m_pictureFolders = std::move(folders); }
    // The pick-list dialog behind the choosers (the program's own by default).
    void setPickDialog(PickDialog dialog) { m_pickDialog = std::move(dialog); }
    bool mLoaded() const { return m_loaded; }

    void lstFields_Click(int item);
    void datReports_MoveComplete();

protected:
    ColumnReportWindow(const CardHolderReportServices &services, QList<AllBoxRule> rules, QWidget *parent)
        : PassageReportWindow(services, std::move(rules), parent),
          m_pickDialog(programPickDialog(services.messages, services.translator, this))
    {
    }

    virtual ColumnReport &columnReport() = 0;
    PassageReport &passageReport() final { return columnReport(); }
    // m_layout on the grid.
    void showGrid();

    grid::GridLayout m_layout;
    bool m_loaded = false;
    std::function<monitoring::PictureFolders()> m_pictureFolders;
    PickDialog m_pickDialog;
    QListWidget *lstFields = nullptr;
    QLabel *picMonitor = nullptr;
    QLabel *picMonitorLive = nullptr;
};

} // namespace vt::reports
