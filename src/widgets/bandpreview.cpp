/*
 * Shows a banded report in a preview dialog, then prints it or saves it as a PDF. PreviewRows
 * follows the caller's RowSet and switches to its own copy just before that set is reset, or to an
 * empty set if it is destroyed. PreviewWindow builds a PageRenderer over those rows and gives it
 * to PageView, which stacks the sheets vertically and paints only the visible ones, at a zoom in
 * pixels per twip. Printing and saving refuse any path that belongs to the open database. Failures
 * are reported through the options' warn callback. showPreview runs the dialog modally, while
 * showModelessPreview keeps one window per design name.
 */
#include "widgets/bandpreview.h"

#include "database/database.h"
#include "database/rowset.h"
#include "widgets/filedialog.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vt::print {

// The rows the preview prints: the caller's set while it stands, a copy of
// it taken just before the caller replaces or reorders it.
class PreviewRows
{
public:
    explicit PreviewRows(QObject *context) : m_context(context) {}
    ~PreviewRows() { disconnect(); }

    // Told when the set the preview reads has changed place.
    std::function<void()> moved;

    // Drops any earlier copy and connections before watching the new set; both signals run their
    // slots in m_context, so they stop when the window goes.
    void follow(const db::RowSet &rows)
    {
        disconnect();
        m_copy.reset();
        m_live = &rows;
        m_aboutToReset = QObject::connect(&rows, &db::RowSet::aboutToReset, m_context, [this] { keepCopy(); });
        m_destroyed = QObject::connect(&rows, &QObject::destroyed, m_context, [this] { lose(); });
    }

    const db::RowSet &rows() const
    {
        if (m_copy)
            return *m_copy;
        // Copy first, then the live set, else the empty set, so a reference is always returned.
        return m_live ? *m_live : m_empty;
    }

private:
    void keepCopy()
    {
        if (!m_live)
            return;
        auto copy = std::make_unique<db::RowSet>();
        // Taken from aboutToReset, while the old rows are still there; disconnecting afterwards
        // makes the copy final, so later resets of the caller's set do not reach it.
        copy->setRows(m_live->columns(), m_live->rows());
        disconnect();
        m_copy = std::move(copy);
        m_live = nullptr;
        // PreviewWindow rebuilds its renderer here, because the set it read has just changed.
        if (moved)
            moved();
    }

    // Gone before it could be copied (its window is closing): nothing to show.
    void lose()
    {
        disconnect();
        m_live = nullptr;
        if (moved)
            moved();
    }

    void disconnect()
    {
        QObject::disconnect(m_aboutToReset);
        QObject::disconnect(m_destroyed);
    }

    QObject *m_context;
    const db::RowSet *m_live = nullptr;
    std::unique_ptr<db::RowSet> m_copy;
    db::RowSet m_empty;
    QMetaObject::Connection m_aboutToReset;
    QMetaObject::Connection m_destroyed;
};

// The sheets one under the other; only those on screen are drawn, each
// time it is painted, straight from the rows.
class PageView : public QAbstractScrollArea
{
public:
    explicit PageView(QWidget *parent) : QAbstractScrollArea(parent)
    {
        setObjectName(QStringLiteral("pageView"));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        const QPageLayout layout = reportPageLayout();
        // Twenty twips per point: a sheet 595 points wide is 11900 twips, which at the default
        // zoom of 0.05 is 595 pixels.
        m_sheet = layout.fullRect(QPageLayout::Point).size() * 20.0;
        const QMarginsF margins = layout.margins(QPageLayout::Point);
        m_margin = QPointF(margins.left() * 20.0, margins.top() * 20.0);
        verticalScrollBar()->setSingleStep(20);
        horizontalScrollBar()->setSingleStep(20);
    }

    void setRenderer(PageRenderer *renderer)
    {
        m_renderer = renderer;
        updateGeometry();
        relayout();
    }

    int pageCount() const { return m_renderer ? m_renderer->pageCount() : 0; }
    int drawn() const { return m_drawn; }

    void zoomBy(double factor)
    {
        const int page = currentPage();
        m_fit = false;
        // Zoom is kept between 0.02 and 0.5 pixels per twip; the page on view before the change is
        // scrolled back into view after the relayout.
        m_zoom = std::clamp(m_zoom * factor, 0.02, 0.5);
        relayout();
        showPage(page);
    }

    void fitWidth()
    {
        const int page = currentPage();
        m_fit = true;
        relayout();
        showPage(page);
    }

    int currentPage() const
    {
        const double pitch = sheetHeight() + Gap;
        // Rounds to the nearest sheet: with a pitch of 854 and the scroll at 500, (500 + 427) /
        // 854 gives page 1. Clamped so that an empty report reports page 0.
        return std::clamp(int((verticalScrollBar()->value() + pitch / 2) / pitch), 0, qMax(0, pageCount() - 1));
    }

    void showPage(int page)
    {
        page = std::clamp(page, 0, qMax(0, pageCount() - 1));
        verticalScrollBar()->setValue(int(page * (sheetHeight() + Gap)));
        viewport()->update();
    }

    std::function<void()> scrolled;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(viewport());
        if (!m_renderer)
            return;
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const double pitch = sheetHeight() + Gap;
        const double top = verticalScrollBar()->value();
        const QRect exposed = event->rect();
        // Only sheets that meet the exposed rectangle are drawn; the Gap is subtracted so the gap
        // above a sheet still counts as that sheet.
        const int first = qMax(0, int((top + exposed.top() - Gap) / pitch));
        const int last = qMin(pageCount() - 1, int((top + exposed.bottom()) / pitch));
        // Centred when the viewport is wider than the sheet, otherwise at least Gap from the left
        // edge, shifted by the horizontal scroll.
        const double x = std::floor(qMax(double(Gap), (viewport()->width() - sheetWidth()) / 2.0))
                       - horizontalScrollBar()->value();
        for (int page = first; page <= last; ++page) {
            const double y = Gap + page * pitch - top;
            const QRectF sheet(x, y, sheetWidth(), sheetHeight());
            painter.fillRect(sheet, Qt::white);
            painter.setPen(QPen(palette().color(QPalette::Shadow), 1));
            painter.drawRect(sheet.adjusted(-0.5, -0.5, 0.5, 0.5));
            painter.save();
            painter.setClipRect(sheet);
            // The page origin sits at the sheet's margin; after scaling, the renderer draws in
            // twips.
            painter.translate(x + m_margin.x() * m_zoom, y + m_margin.y() * m_zoom);
            painter.scale(m_zoom, m_zoom);
            m_renderer->drawPage(painter, page);
            painter.restore();
            // Counts every sheet painted; pagesDrawn() reports the total.
            ++m_drawn;
        }
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        const int page = currentPage();
        relayout();
        // In fit-width mode the zoom changes with the width, so the page on view is scrolled back
        // into view; at a fixed zoom the scroll position is kept.
        if (m_fit)
            showPage(page);
    }

    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        if (scrolled)
            scrolled();
    }

private:
    static constexpr int Gap = 12;

    double sheetWidth() const { return m_sheet.width() * m_zoom; }
    double sheetHeight() const { return m_sheet.height() * m_zoom; }

    void relayout()
    {
        if (m_fit) {
            const int room = viewport()->width() - 2 * Gap;
            // Example: viewport 620 pixels wide, room 596, sheet 11900 twips gives 596 / 11900 ≈
            // 0.05. With no room left the zoom falls back to 0.05.
            m_zoom = room > 0 ? std::clamp(room / m_sheet.width(), 0.02, 0.5) : 0.05;
        }
        // Height of all sheets plus a gap above each and one below the last; the range is what
        // exceeds the viewport.
        const double total = Gap + pageCount() * (sheetHeight() + Gap);
        verticalScrollBar()->setRange(0, int(qMax(0.0, total - viewport()->height())));
        verticalScrollBar()->setPageStep(viewport()->height());
        horizontalScrollBar()->setRange(0, int(qMax(0.0, sheetWidth() + 2 * Gap - viewport()->width())));
        horizontalScrollBar()->setPageStep(viewport()->width());
        viewport()->update();
        if (scrolled)
            scrolled();
    }

    PageRenderer *m_renderer = nullptr;
    QSizeF m_sheet;   // twips
    QPointF m_margin; // twips
    double m_zoom = 0.05; // pixels per twip
    bool m_fit = true;
    int m_drawn = 0;
};

namespace {

int toPixels(int twips, const QWidget &w)
{
    const int dpi = w.logicalDpiX() > 0 ? w.logicalDpiX() : 96;
    // 1440 twips to the inch: 14400 twips at 96 dpi gives 960 pixels. A widget reporting no DPI is
    // taken as 96.
    return twips * dpi / 1440;
}

} // namespace

PreviewWindow::PreviewWindow(QWidget *parent) : QDialog(parent), m_rows(std::make_unique<PreviewRows>(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbPreview"));
    const auto action = [this, bar](const char *name, auto slot) {
        QAction *a = bar->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    action("cmdPrint", [this] { printClicked(); });
    action("cmdSavePdf", [this] { saveClicked(); });
    bar->addSeparator();
    action("cmdZoomOut", [this] { m_view->zoomBy(1 / 1.25); });
    action("cmdZoomIn", [this] { m_view->zoomBy(1.25); });
    action("cmdFitWidth", [this] { m_view->fitWidth(); });
    bar->addSeparator();
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("lblPage"));
    m_pageLabel->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_pageLabel);
    bar->addSeparator();
    action("cmdClose", [this] { close(); });
    layout->addWidget(bar);
    m_view = new PageView(this);
    m_view->scrolled = [this] { updatePageLabel(); };
    layout->addWidget(m_view, 1);
    // Detached first, so the view never holds a pointer to a destroyed renderer while the new one
    // is built over the copy or over the empty set.
    m_rows->moved = [this] {
        // The pages now come from the kept copy (or from nothing).
        m_view->setRenderer(nullptr);
        m_renderer = std::make_unique<PageRenderer>(m_design, m_rows->rows(), m_options.render);
        m_view->setRenderer(m_renderer.get());
    };
}

PreviewWindow::~PreviewWindow()
{
    // The view is cleared, then the renderer, then the rows it was built over, so nothing outlives
    // what it points at.
    m_view->setRenderer(nullptr);
    m_renderer.reset();
    m_rows.reset();
}

QString PreviewWindow::tr(const QString &text) const
{
    return m_options.translate ? m_options.translate(text) : text;
}

void PreviewWindow::setReport(const BandDesign &design, const db::RowSet &rows, int widthTwips,
                              const PreviewOptions &options)
{
    m_design = design;
    m_options = options;
    // The view drops the old renderer before that renderer is destroyed; follow() is then called
    // before the new renderer is built, so the new renderer reads the newly followed set.
    m_view->setRenderer(nullptr);
    m_renderer.reset();
    m_rows->follow(rows);
    m_renderer = std::make_unique<PageRenderer>(m_design, m_rows->rows(), m_options.render);
    m_view->setRenderer(m_renderer.get());
    m_view->showPage(0);

    setObjectName(design.name);
    setWindowTitle(design.caption);
    const struct
    {
        const char *name;
        QString caption;
    } captions[] = {
        {"cmdPrint", tr(QStringLiteral("Yazdır"))},
        {"cmdSavePdf", tr(QStringLiteral("PDF Olarak Kaydet"))},
        {"cmdZoomOut", tr(QStringLiteral("Uzaklaştır"))},
        {"cmdZoomIn", tr(QStringLiteral("Yakınlaştır"))},
        {"cmdFitWidth", tr(QStringLiteral("Sayfa Genişliği"))},
        {"cmdClose", tr(QStringLiteral("Kapat"))},
    };
    for (const auto &c : captions) {
        if (QAction *a = findChild<QAction *>(QString::fromLatin1(c.name)))
            a->setText(c.caption);
    }
    updatePageLabel();

    // widthTwips 0 or less uses the design's preview size, or PreviewWidth with no height when the
    // design has no width. Any other width uses the design's height. With no height, the window is
    // made 3/4 as tall as it is wide: 960 pixels wide gives 720.
    const bool designed = widthTwips <= 0;
    const int width = designed ? (design.previewWidth > 0 ? design.previewWidth : PreviewWidth) : widthTwips;
    const int height = designed ? (design.previewWidth > 0 ? design.previewHeight : 0) : design.previewHeight;
    const int w = toPixels(width, *this);
    const int h = height > 0 ? toPixels(height, *this) : w * 3 / 4;
    resize(w, qMax(minimumSizeHint().height(), h));
}

int PreviewWindow::pageCount() const
{
    return m_view->pageCount();
}

int PreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

void PreviewWindow::showPage(int page)
{
    m_view->showPage(page);
    updatePageLabel();
}

int PreviewWindow::pagesDrawn() const
{
    return m_view->drawn();
}

void PreviewWindow::updatePageLabel()
{
    m_pageLabel->setText(tr(QStringLiteral("Sayfa")) + QStringLiteral(" %1 / %2")
                                                          .arg(m_view->currentPage() + 1)
                                                          .arg(m_view->pageCount()));
}

// The caller receives the dialog and deletes it. The returned step updates the bar and returns
// false once the bar is gone or cancelled. The QPointer is checked again after processEvents,
// since the dialog may go away while events run.
PageProgress PreviewWindow::progress(QWidget *&dialog)
{
    auto *bar = new QProgressDialog(this);
    bar->setObjectName(QStringLiteral("prgPrint"));
    bar->setWindowTitle(windowTitle());
    bar->setLabelText(tr(QStringLiteral("Yazdırılıyor...")));
    bar->setCancelButtonText(tr(QStringLiteral("İptal")));
    bar->setWindowModality(Qt::WindowModal);
    bar->setAutoClose(false);
    bar->setAutoReset(false);
    // The bar appears only if the job is still running after half a second.
    bar->setMinimumDuration(500);
    bar->setRange(0, qMax(1, pageCount()));
    bar->setValue(0);
    dialog = bar;
    QPointer<QProgressDialog> guard(bar);
    return [guard](int done, int total) {
        if (!guard)
            return false;
        guard->setMaximum(total);
        guard->setValue(done);
        // The bar moves and its button answers while the pages are drawn.
        QCoreApplication::processEvents();
        return guard && !guard->wasCanceled();
    };
}

namespace {

const QString kDatabaseFileRefused = QStringLiteral("PDF bu isimle kaydedilemez, dosya programın veritabanına ait!");
const QString kPrintDialogUnguarded =
    QStringLiteral("Yazdırma penceresi açılmadı: bu Qt sürümünde pencerenin dosya seçimi programın "
                   "veritabanını açmadan denetlenemiyor. Raporu PDF Olarak Kaydet ile kaydedebilirsiniz.");

// The file and why it could not be written, as the operator is told.
QString fileAndReason(const QString &path, const RenderResult &r)
{
    return r.reason.isEmpty() ? path : QStringLiteral("%1 (%2)").arg(path, r.reason);
}

} // namespace

RenderResult PreviewWindow::writeFile(const QString &path, const QPageRanges &pages)
{
    QWidget *dialog = nullptr;
    const PageProgress step = progress(dialog);
    const RenderResult r = writePdf(m_design, m_rows->rows(), path, m_options.render, step, pages);
    delete dialog;
    return r;
}

QPageRanges PreviewWindow::chosenPages(const QPrinter &printer) const
{
    switch (printer.printRange()) {
    case QPrinter::PageRange:
        return printer.pageRanges();
    case QPrinter::CurrentPage: {
        QPageRanges current;
        // QPageRanges counts from 1; currentPage counts from 0.
        current.addPage(currentPage() + 1);
        return current;
    }
    case QPrinter::AllPages:
    // All pages and a selection fall through to an empty QPageRanges.
    case QPrinter::Selection: // never offered: a report has no selection
        break;
    }
    return {};
}

void PreviewWindow::warn(const QString &message, const QString &what) const
{
    if (m_options.warn)
        m_options.warn(message, what);
}

bool PreviewWindow::refusesFile(const QString &path) const
{
    // Written over the database (or as its journal), the PDF would take the
    // place of every record.
    if (!db::isFileOfOpenDatabase(path))
        return false;
    warn(kDatabaseFileRefused, path);
    return true;
}

bool PreviewWindow::savePdf(const QString &path)
{
    if (refusesFile(path))
        return false;
    const RenderResult r = writeFile(path);
    if (r.ok)
        return true;
    if (!r.cancelled)
        warn(QStringLiteral("PDF dosyası yazılamadı:"), fileAndReason(path, r));
    return false;
}

bool PreviewWindow::printTo(QPrinter &printer)
{
    // The pages the operator chose; a choice wholly past the report's end
    // prints nothing, not some other page.
    const QPageRanges pages = chosenPages(printer);
    PageRenderer renderer(m_design, m_rows->rows(), m_options.render);
    // The renderer resolves the chosen ranges against the report's real page count; pages past the
    // end are not in the result.
    const std::vector<int> chosen = renderer.chosenPages(pages);
    const QString file = printer.outputFileName();
    if (chosen.empty()) {
        warn(QStringLiteral("Seçilen sayfalar raporda yok."), file.isEmpty() ? printer.printerName() : file);
        return false;
    }

    // A print to a file is the PDF "PDF Olarak Kaydet" writes: whole or
    // not at all.
    if (!file.isEmpty()) {
        if (refusesFile(file))
            return false;
        // A file target goes through writePdf with the chosen ranges, with the same database check
        // as Save.
        const RenderResult r = writeFile(file, pages);
        if (r.cancelled)
            warn(QStringLiteral("Yazdırma iptal edildi."), file);
        else if (!r.ok)
            warn(QStringLiteral("Rapor yazdırılamadı."), fileAndReason(file, r));
        return r.ok;
    }

    printer.setPageLayout(reportPageLayout());
    printer.setDocName(m_design.caption);
    QPainter painter;
    if (!painter.begin(&printer)) {
        warn(QStringLiteral("Rapor yazdırılamadı."), printer.printerName());
        return false;
    }
    QWidget *dialog = nullptr;
    const PageProgress step = progress(dialog);
    const int total = int(chosen.size());
    bool cancelled = false;
    // Every page after the first starts a new printer page.
    for (int i = 0; i < total; ++i) {
        if (i > 0)
            printer.newPage();
        painter.save();
        // Scaled separately on each axis, since a printer's horizontal and vertical DPI may
        // differ.
        painter.scale(twipsScale(printer.logicalDpiX()), twipsScale(printer.logicalDpiY()));
        renderer.drawPage(painter, chosen[size_t(i)]);
        painter.restore();
        // A cancel on the last page is not counted, because that page has already been sent.
        if (!step(i + 1, total) && i + 1 < total) {
            cancelled = true;
            break;
        }
    }
    // A cancelled job sends no further page; it is withdrawn whole where
    // the print system allows it.
    if (cancelled)
        printer.abort();
    painter.end();
    delete dialog;
    if (cancelled)
        warn(QStringLiteral("Yazdırma iptal edildi."), printer.printerName());
    return !cancelled;
}

void PreviewWindow::saveClicked()
{
    QString path;
    if (m_chooseFile) {
        path = m_chooseFile();
    } else {
        ui::FileDialogOptions options;
        options.mode = ui::FileDialogOptions::Mode::Save;
        options.title = tr(QStringLiteral("PDF Olarak Kaydet"));
        options.start = QDir::home().filePath(m_design.caption + ".pdf");
        options.filter = QStringLiteral("PDF (*.pdf)");
        // Every name gets the ending in the dialog, before it asks about an
        // existing file: the file asked about is the file written.
        options.defaultSuffix = QStringLiteral("pdf");
        options.suffixRequired = true;
        // A dialog closed without a choice gives an empty path, and nothing is written.
        path = ui::chooseFile(this, options).value_or(QString());
    }
    if (path.isEmpty())
        return;
    savePdf(path);
}

void PreviewWindow::printClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reportPageLayout());
    // Kept at least 1..1, so the dialog has a valid range even for a report with no pages.
    printer.setFromTo(1, qMax(1, pageCount()));
    printer.setPrintRange(QPrinter::AllPages);
    printer.setDocName(m_design.caption);
    QPrintDialog dialog(&printer, this);
    // Before the event loop turns: its file-name completion lists the home
    // folder already.
    const ui::PrintDialogGuard guard =
        ui::guardPrintDialog(dialog, {[this](const QString &file) { return refusesFile(file); }, {}});
    // A dialog whose file choice or OK the guard could not reach would
    // read the files it lists, or open the database as its output.
    if (!guard.complete()) {
        // The dialog is not shown at all; the operator is told to use Save as PDF instead.
        qWarning("the print dialog is not shown: not found in Qt's print dialog: %s",
                 qUtf8Printable(guard.missing()));
        warn(kPrintDialogUnguarded, QStringLiteral("(%1)").arg(guard.missing()));
        return;
    }
    // Every page, some of them, or the one on view; a report has no
    // selection to print.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setMinMax(1, qMax(1, pageCount()));
    if (dialog.exec() == QDialog::Accepted)
        printTo(printer);
}

void showPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent, const PreviewOptions &options)
{
    // Built on the stack, so the caller's rows only need to outlive exec().
    PreviewWindow dialog(parent);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setReport(design, rows, 0, options);
    dialog.exec();
}

PreviewWindow *showModelessPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent,
                                   int widthTwips, const PreviewOptions &options)
{
    // One window per design name; the QPointer becomes null when a window closes and deletes
    // itself, so the next call opens a new one.
    static QHash<QString, QPointer<PreviewWindow>> open;
    QPointer<PreviewWindow> &slot = open[design.name];
    // A window under a different parent is closed and replaced; otherwise it is reused, and
    // setReport loads the new rows into it.
    if (!slot || slot->parentWidget() != parent) {
        if (slot)
            slot->close();
        slot = new PreviewWindow(parent);
        slot->setAttribute(Qt::WA_DeleteOnClose);
        slot->setWindowModality(Qt::NonModal);
    }
    slot->setReport(design, rows, widthTwips, options);
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

} // namespace vt::print
