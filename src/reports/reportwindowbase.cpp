/*
 * Builds and wires the parts every passage report window shares: the database choice controls, the
 * report grid over the report's row set, the period pickers and the print calls. placeGrid ties
 * the grid and its note label to the report's rows, and each reset of those rows refits the grid.
 * resizeEvent refits the grid as well, and widens the scrolling page whenever the grid cannot
 * follow the window. scrollControls measures the visible controls as they stand, so it belongs
 * after they are all placed. printColumnReport gathers the field ticks and options and hands them
 * to printLastReport, which prints the report's rows through the shared printer.
 */
#include "reports/reportwindowbase.h"

#include "widgets/gridmodel.h"
#include "widgets/filedialog.h"
#include "widgets/gridview.h"
#include "widgets/windowplacement.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace vt::reports {

std::optional<QString> QtBackupFileDialog::getOpenFileName(const QString &title, const QString &folder,
                                                           const QString &filter)
{
    // Uses the program's chooser, parented on the widget given to the constructor.
    return ui::chooseFileToOpen(m_parent, title, folder, filter);
}

void PassageReportWindow::cmbSearchCriter_Click()
{
    // The current text, not the index, goes to the report.
    passageReport().cmbSearchCriter_Click(cmbSearchCriter->currentText());
}

void PassageReportWindow::bindRules(bool clearEmptiedLabels)
{
    // bindAllBoxes sets onEnabled and onValue and hooks the toggles; onEmptied is replaced only
    // when asked for, so otherwise it keeps what it held.
    bindAllBoxes(this, m_rules);
    if (!clearEmptiedLabels)
        return;
    m_rules.onEmptied = [this](const QString &name) {
        // The label is looked up by object name; a name with no QLabel is ignored.
        if (auto *l = findChild<QLabel *>(name))
            l->clear();
    };
}

void PassageReportWindow::placeDatabaseControls(QGroupBox *frame)
{
    const DatabaseControls database = databaseControls(frame, [this](int i) { opsDBType_Click(i); });
    opsDBType = database.opsDBType;
    cmdSelectDB = database.cmdSelectDB;
    lblCurrentDB = database.lblCurrentDB;
}

void PassageReportWindow::placeGrid(const QRect &geometry, int bottom, std::optional<int> right)
{
    grdReports = reportGrid(this, geometry);
    m_gridBottom = bottom;
    m_gridRight = right;
    // The model is parented to the window, so Qt deletes it with the window, and it reads the
    // report's row set by address.
    m_model = new grid::GridModel(&passageReport().mReportRS(), this);
    grdReports->setModel(m_model);
    // Under the grid, which gives up the room while it shows.
    lblReadAcrossDeletion = readAcrossDeletionLabel(this, passageReport().mReportRS(), *m_messages);
    // readAcrossDeletionLabel connected its own reset slot first, and Qt runs slots in connection
    // order, so the label's visibility is already current when fitGrid decides whether to make
    // room for it.
    connect(&passageReport().mReportRS(), &db::RowSet::reset, this, [this] { fitGrid(); });
}

bool PassageReportWindow::fitGrid()
{
    const bool followed = growGrid(this, grdReports, m_gridBottom, m_gridRight);
    // A hidden label leaves the grid at growGrid's size, and the return value is growGrid's alone.
    // Example: a grid 600 high with a 30 pixel note becomes 566, and the label starts 3 pixels
    // below its bottom edge.
    if (lblReadAcrossDeletion && !lblReadAcrossDeletion->isHidden()) {
        const QRect grid = grdReports->geometry();
        const int line = lblReadAcrossDeletion->heightForWidth(grid.width());
        const int least = grdReports->minimumSizeHint().expandedTo(grdReports->minimumSize()).height();
        grdReports->resize(grid.width(), qMax(least, grid.height() - line - 4));
        lblReadAcrossDeletion->setGeometry(grid.left(), grdReports->geometry().bottom() + 3, grid.width(), line);
    }
    return followed;
}

void PassageReportWindow::scrollControls()
{
    // Measured before scrollContent builds the page.
    m_need = controlsNeed();
    m_page = ui::scrollContent(this);
    m_page->setMinimumSize(m_need);
    // The window opens as large as its controls ask (a small screen's free
    // area then makes it smaller).
    resize(size().expandedTo(m_need));
}

void PassageReportWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!grdReports)
        return;
    const bool followed = fitGrid();
    // A grid that keeps a size the window cannot give it stays whole on the
    // page, which scrolls it.
    const QRect grid = grdReports->geometry();
    if (m_page)
        m_page->setMinimumSize(followed ? m_need : m_need.expandedTo(QSize(grid.right() + 1, grid.bottom() + 1)));
}

QSize PassageReportWindow::controlsNeed() const
{
    QRect need;
    // Only visible direct children count, so hidden controls and separate windows ask no room.
    for (const QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != grdReports && !child->isWindow() && !child->isHidden())
            need |= child->geometry();
    if (grdReports) {
        const QSize least = grdReports->minimumSizeHint().expandedTo(grdReports->minimumSize());
        need |= QRect(grdReports->pos(),
                      QSize(m_gridRight ? least.width() + *m_gridRight : grdReports->width(),
                            least.height() + m_gridBottom));
    }
    // With no children the rect is null, its right() is -1, and expandedTo keeps the size at 0 by
    // 0.
    return QSize(need.right() + 1, need.bottom() + 1).expandedTo(QSize(0, 0));
}

void PassageReportWindow::takePeriod(const PeriodPickers &period)
{
    dateStart = period.dateStart;
    dateEnd = period.dateEnd;
    dtHourStart = period.dtHourStart;
    dtHourEnd = period.dtHourEnd;
}

void PassageReportWindow::connectDatabaseAndSort()
{
    connect(cmdSelectDB, &QPushButton::clicked, this, [this] { cmdSelectDB_Click(); });
    // QComboBox::activated fires only on the user's choice, so filling the box from code does not
    // sort.
    connect(cmbSearchCriter, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbSearchCriter_Click(); });
    // A later assignment to changed replaces this one.
    databaseChoice().changed = [this] { showDatabaseChoice(); };
}

void PassageReportWindow::printLastReport(PrintWindow window, const QString &zoneName, const PrintOptions &options)
{
    PassageReport &report = passageReport();
    m_printer->print(window, report.mReportRS(), zoneName, options,
                     [&report](const QString &t) { return report.translate(t); }, m_preview);
}

void PassageReportWindow::printColumnReport(PrintWindow window, const QString &zoneName, const QListWidget *fields,
                                            int opsAccessResult)
{
    PrintOptions options;
    // One tick per list item, in list order; a missing chkAllZones box counts as unticked.
    options.ticks = fieldTicks(fields);
    options.chkAllZones = isTicked(this, "chkAllZones");
    options.opsAccessResult = opsAccessResult;
    printLastReport(window, zoneName, options);
}

void ColumnReportWindow::lstFields_Click(int item)
{
    // The grid is laid out again only when the columns report a change; fieldTicked returns false
    // when the item is out of range.
    if (fieldTicked(lstFields, columnReport().columns(), item, m_loaded, m_layout))
        showGrid();
}

void ColumnReportWindow::datReports_MoveComplete()
{
    showRowPictures(grdReports, passageReport().mReportRS(), m_pictureFolders, picMonitor, picMonitorLive);
}

void ColumnReportWindow::showGrid()
{
    // The model takes the layout before applyLayout sizes the view from it.
    m_model->setLayout(m_layout);
    grid::applyLayout(grdReports, *m_model, m_layout);
}

} // namespace vt::reports
