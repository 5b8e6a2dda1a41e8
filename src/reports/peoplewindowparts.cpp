/*
 * Builds what the people windows share: a named grid over the rows, the button column, the
 * company/department box and the field-list filling. PeopleReportOutput owns the printer, the
 * preview callback and the export target. PeopleReportFrame is the base widget; a window sets its
 * protected control pointers, then calls startLayout, openRules and translateCaptions. showRead
 * and fieldClicked dereference lblRecordCount, lstFields, cmbSearchCriter, grdReports and m_model,
 * so these must be set first. Both end in showGrid, which pushes m_layout into the model and the
 * view.
 */
#include "reports/peoplewindowparts.h"

#include "widgets/bandpreview.h"
#include "widgets/designsize.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "reports/cardholderreport.h"
#include "reports/reportcolumns.h"
#include "reports/reportwindowparts.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace vt::reports {

AllBoxRule allBoxRule(const char *box, QStringList disabledWhenTicked)
{
    AllBoxRule r;
    r.box = QString::fromLatin1(box);
    r.disabledWhenTicked = std::move(disabledWhenTicked);
    return r;
}

QTableView *rowsGrid(const char *name, db::RowSet &rows, QWidget *window, grid::GridModel *&model)
{
    // Placed by the window's layout.
    QTableView *grid = reportGrid(window, QRect());
    grid->setObjectName(QString::fromLatin1(name));
    // The model is parented to the window, which deletes it, and is handed back through the
    // reference.
    model = new grid::GridModel(&rows, window);
    grid->setModel(model);
    return grid;
}

ReportButtons addReportButtons(QWidget *window, QBoxLayout *band, const db::RowSet &report)
{
    auto *buttons = new QVBoxLayout;
    ReportButtons b;
    b.cmdMakeReport = ui::button("cmdMakeReport", QStringLiteral("Rapor Oluştur"), window);
    b.cmdPrint = ui::button("cmdPrint", QStringLiteral("Yazdır"), window);
    b.cmdExportExcel = ui::button("cmdExportExcel", QStringLiteral("Excel'e Aktar"), window);
    QPushButton *cmdClose = ui::button("cmdClose", QStringLiteral("Kapat"), window);
    // Order of the list is top-to-bottom order; the stretch below keeps the buttons at the top of
    // the band.
    for (QPushButton *button : {b.cmdMakeReport, b.cmdPrint, b.cmdExportExcel, cmdClose})
        buttons->addWidget(button);
    buttons->addStretch(1);
    exportFollowsReport(b.cmdExportExcel, report);
    band->addLayout(buttons);
    QObject::connect(cmdClose, &QPushButton::clicked, window, &QWidget::close);
    return b;
}

// Rows 0 to 3 hold each "all" box above its label and combo. Row 4 stretches to push them up, and
// column 1 stretches to widen the combos.
QGroupBox *companyDepartmentBox(const char *name, QWidget *parent, QComboBox *&cmbSirket, QComboBox *&cmbDepartman)
{
    auto *box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *l = new QGridLayout(box);
    l->addWidget(allBox("chkAllSirket", QStringLiteral("Tüm Şirketler"), box), 0, 0, 1, 2);
    l->addWidget(filterLabel("lblSirket", QStringLiteral("Şirket Seç:"), box), 1, 0);
    cmbSirket = lookupCombo("cmbSirket", box);
    l->addWidget(cmbSirket, 1, 1);
    l->addWidget(allBox("chkAllDepartman", QStringLiteral("Tüm Departmanlar"), box), 2, 0, 1, 2);
    l->addWidget(filterLabel("lblDepartman", QStringLiteral("Departman Seç:"), box), 3, 0);
    cmbDepartman = lookupCombo("cmbDepartman", box);
    l->addWidget(cmbDepartman, 3, 1);
    l->setRowStretch(4, 1);
    l->setColumnStretch(1, 1);
    return box;
}

void fillFieldLists(QListWidget *lstFields, QComboBox *cmbSearchCriter, const ReportColumns &columns)
{
    // Signals are blocked so clearing and refilling the list do not reach the item handlers that
    // show or hide grid columns.
    const QSignalBlocker block(lstFields);
    lstFields->clear();
    addFieldItems(lstFields, columns.lstFields());
    showSortEntries(cmbSearchCriter, columns.lstFields());
    // Sets a current row only when the list has entries.
    if (lstFields->count() > 0)
        lstFields->setCurrentRow(0);
}

// The export defaults to the system temporary folder. m_opener defaults to the member
// m_desktopOpener. messages is stored as a pointer and must outlive this object.
PeopleReportOutput::PeopleReportOutput(MessageService &messages)
    : m_printer(std::make_unique<ReportPrinter>(messages)), m_exportFolder(QDir::tempPath()),
      m_messages(&messages)
{
}

PeopleReportOutput::~PeopleReportOutput() = default;

void PeopleReportOutput::exportShown(const ExportTable &table, const ExportInput &input, QTableView *grid,
                                     grid::GridModel &model)
{
    // The grid stays hidden for the whole export and is shown again afterwards. Row 0 is then
    // selected, or none (-1) when the model is empty.
    grid->hide();
    exportReport(table, input, m_exportFolder, QDateTime::currentDateTime(), *m_opener, *m_messages);
    grid->show();
    grid::selectRow(grid, model.rowCount() > 0 ? 0 : -1);
}

PeopleReportFrame::PeopleReportFrame(const CardHolderReportServices &services, QList<AllBoxRule> rules,
                                     QWidget *parent)
    : QWidget(parent), m_translator(services.translator), m_rules(std::move(rules)),
      m_output(services.messages), m_messages(&services.messages)
{
}

PeopleReportFrame::~PeopleReportFrame() = default;

void PeopleReportFrame::previewModeless(int widthTwips)
{
    // Captures this, so the preview must not run after the frame is destroyed. The design is
    // copied, so only the preview's caption is translated.
    m_output.setPreview([this, widthTwips](const print::BandDesign &design, const db::RowSet &rows) {
        // The window's title is the form's caption, in the station's
        // language as the printed title is.
        print::BandDesign shown = design;
        if (m_translator)
            shown.caption = m_translator->Translate(design.caption);
        print::showModelessPreview(shown, rows, this, widthTwips, previewOptions(*m_messages, m_translator));
    });
}

QHBoxLayout *PeopleReportFrame::startLayout(QVBoxLayout *&outer)
{
    outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(4);
    auto *band = new QHBoxLayout;
    band->setSpacing(6);
    outer->addLayout(band);
    return band;
}

void PeopleReportFrame::openRules()
{
    // The boxes are bound before the rules are opened, so opening applies each rule to controls
    // that are already connected.
    bindAllBoxes(this, m_rules);
    m_rules.open();
}

void PeopleReportFrame::showGrid(QTableView *grid)
{
    // The layout goes into the model and also into the view; the two must agree on which columns
    // are shown.
    m_model->setLayout(m_layout);
    grid::applyLayout(grid, *m_model, m_layout);
}

void PeopleReportFrame::translateCaptions()
{
    if (m_translator)
        TranslateForm(this, *m_translator);
}

void PeopleReportFrame::showRead(int count, const ReportColumns &columns, grid::GridLayout layout)
{
    lblRecordCount->setText(QString::number(count));
    fillFieldLists(lstFields, cmbSearchCriter, columns);
    // The layout is replaced only after the field list is refilled, then the grid is redrawn with
    // it.
    m_layout = std::move(layout);
    showGrid(grdReports);
}

void PeopleReportFrame::fieldClicked(ReportColumns &columns, int item)
{
    // The grid is redrawn only when fieldTicked reports that the layout changed.
    if (fieldTicked(lstFields, columns, item, m_loaded, m_layout))
        showGrid(grdReports);
}

} // namespace vt::reports
