#pragma once

// What the people-report windows (attendance, staff list, inside/outside)
// share around their filters: the rule of one "all" box, the grid over the
// report's rows, the button column, the field list with its sort box, the
// print and export of the report on show, and the frame holding them.

#include "platform/fileopener.h"
#include "widgets/gridlayout.h"
#include "reports/allboxrules.h"
#include "reports/reportexport.h"
#include "reports/reportprint.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace vt {
class Translator;
}

namespace vt::db {
class RowSet;
}

namespace vt::grid {
class GridModel;
}

namespace vt::reports {

class ReportColumns;
struct CardHolderReportServices;

// One "all" box and the controls it greys while ticked.
AllBoxRule allBoxRule(const char *box, QStringList disabledWhenTicked);

// The report grid, named, over the report's rows; model is the grid's
// model, owned by the window.
QTableView *rowsGrid(const char *name, db::RowSet &rows, QWidget *window, grid::GridModel *&model);

// "Rapor Oluştur", "Yazdır", "Excel'e Aktar", "Kapat" top down in band; the
// export follows the window's report (exportFollowsReport), close closes
// the window.
struct ReportButtons
{
    QPushButton *cmdMakeReport = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExportExcel = nullptr;
};
ReportButtons addReportButtons(QWidget *window, QBoxLayout *band, const db::RowSet &report);

// The company and department choosers, each under its "all" box.
QGroupBox *companyDepartmentBox(const char *name, QWidget *parent, QComboBox *&cmbSirket, QComboBox *&cmbDepartman);

// The field list ticked whole, the sort box holding the same entries with
// none chosen; the list's first entry current.
void fillFieldLists(QListWidget *lstFields, QComboBox *cmbSearchCriter, const ReportColumns &columns);

// Where the print and the export of a people-report window go: the print
// of the rows on show through the window's own printer to the preview; the
// export into a folder (the system's temporary folder unless
// told), opened by the desktop's program unless told.
class PeopleReportOutput
{
public:
    explicit PeopleReportOutput(MessageService &messages);
    ~PeopleReportOutput();

    ReportPrinter &printer() { return *m_printer; }
    const ReportPrinter::Preview &preview() const { return m_preview; }
    void setPreview(ReportPrinter::Preview preview) { m_preview = std::move(preview); }
    void setExportTarget(const QString &folder, FileOpener *opener)
    {
        m_exportFolder = folder;
        m_opener = opener;
    }

    // The export with the grid hidden while it runs (the rows are read in
    // place); afterwards the grid's first row is selected.
    void exportShown(const ExportTable &table, const ExportInput &input, QTableView *grid, grid::GridModel &model);

private:
    std::unique_ptr<ReportPrinter> m_printer;
    ReportPrinter::Preview m_preview;
    DesktopFileOpener m_desktopOpener;
    FileOpener *m_opener = &m_desktopOpener;
    QString m_exportFolder;
    MessageService *m_messages;
};

// The frame of a people-report window: its "all" box rules, its grid's
// model and layout, where its print and export go, and its captions'
// language. The window builds its own controls on it.
class PeopleReportFrame : public QWidget
{
public:
    ~PeopleReportFrame() override;

    // Where a print goes (the window's preview by default; tests catch it).
    void setPreview(ReportPrinter::Preview preview) { m_output.setPreview(std::move(preview)); }
    // Where the export writes (the system's temporary folder by default) and
    // what opens the file (the desktop's program by default).
    void setExportTarget(const QString &folder, FileOpener *opener) { m_output.setExportTarget(folder, opener); }

    const AllBoxRules &rules() const { return m_rules; }

protected:
    PeopleReportFrame(const CardHolderReportServices &services, QList<AllBoxRule> rules, QWidget *parent);

    // Prints go to a preview widthTwips wide that leaves the window free,
    // titled in the station's language.
    void previewModeless(int widthTwips);
    // The window's outer column and the band across its top that the
    // filter groups and the buttons go in.
    QHBoxLayout *startLayout(QVBoxLayout *&outer);
    // Once the controls stand: every "all" box follows its rule, each rule
    // as the window opens.
    void openRules();
    // The grid shown through the layout on hand.
    void showGrid(QTableView *grid);
    // The captions in the operator's language, when one is set.
    void translateCaptions();
    // After a report was made or not: its count, the field list and the
    // sort box after its columns, the grid in its layout.
    void showRead(int count, const ReportColumns &columns, grid::GridLayout layout);
    // A field ticked or unticked: the grid shows or hides its column.
    void fieldClicked(ReportColumns &columns, int item);

    const Translator *m_translator;
    AllBoxRules m_rules;
    grid::GridModel *m_model = nullptr;
    grid::GridLayout m_layout;
    PeopleReportOutput m_output;
    MessageService *m_messages;

    // The choosers every people report filters by.
    QComboBox *cmbSirket = nullptr;
    QComboBox *cmbDepartman = nullptr;
    QComboBox *cmbGroups = nullptr;
    // The count, the sort box, the field list and the grid of a window whose
    // columns the operator picks (null in one without them).
    QLabel *lblRecordCount = nullptr;
    QComboBox *cmbSearchCriter = nullptr;
    QListWidget *lstFields = nullptr;
    QTableView *grdReports = nullptr;
    // False while the window fills its lists.
    bool m_loaded = false;
};

} // namespace vt::reports
