#include "widgets/bandpreview.h"

#include "database/rowset.h"

#include <QHash>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QWidget>

namespace vt::print {

namespace {

int toPixels(int twips, const QWidget &w)
{
    const int dpi = w.logicalDpiX() > 0 ? w.logicalDpiX() : 96;
    return twips * dpi / 1440;
}

void setUp(QPrintPreviewDialog &dialog, QPrinter &printer, const BandDesign &design)
{
    printer.setPageLayout(reportPageLayout());
    printer.setDocName(design.caption);
    dialog.setObjectName(design.name);
    dialog.setWindowTitle(design.caption);
}

void sizePreview(QPrintPreviewDialog &dialog, int widthTwips, int heightTwips)
{
    const int width = toPixels(widthTwips, dialog);
    const int height = heightTwips > 0 ? toPixels(heightTwips, dialog) : width * 3 / 4;
    dialog.resize(width, qMax(dialog.sizeHint().height(), height));
}

// Built before the dialog that draws on it and gone after it.
struct PreviewPrinter
{
    QPrinter m_printer{QPrinter::HighResolution};
};

// A modeless preview owning what it draws: the printer, the design and the
// rows as they were at the print.
class ModelessPreview : private PreviewPrinter, public QPrintPreviewDialog
{
public:
    explicit ModelessPreview(QWidget *parent) : QPrintPreviewDialog(&m_printer, parent)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowModality(Qt::NonModal);
        // Drawn again for every printer or page change, from the copies.
        connect(this, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter *target) { print::render(m_design, m_rows, *target, m_options); });
    }

    void show(const BandDesign &design, const db::RowSet &rows, int widthTwips, const RenderOptions &options)
    {
        const bool redraw = isVisible();
        m_design = design;
        m_rows.setRows(rows.columns(), rows.rows());
        m_options = options;
        setUp(*this, m_printer, design);
        sizePreview(*this, widthTwips, design.previewHeight);
        if (redraw) {
            if (auto *view = findChild<QPrintPreviewWidget *>())
                view->updatePreview();
        }
        QPrintPreviewDialog::show();
        raise();
        activateWindow();
    }

private:
    BandDesign m_design;
    db::RowSet m_rows;
    RenderOptions m_options;
};

QHash<QString, QPointer<ModelessPreview>> &openPreviews()
{
    static QHash<QString, QPointer<ModelessPreview>> previews;
    return previews;
}

} // namespace

void showPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent, const RenderOptions &options)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    setUp(dialog, printer, design);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The dialog draws the pages again for every printer or page change: a
    // copy of the design keeps each drawing independent of the caller's.
    const BandDesign copy = design;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&copy, &rows, options](QPrinter *target) { render(copy, rows, *target, options); });
    sizePreview(dialog, design.previewWidth > 0 ? design.previewWidth : PreviewWidth,
         design.previewWidth > 0 ? design.previewHeight : 0);
    dialog.exec();
}

QWidget *showModelessPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent, int widthTwips,
                             const RenderOptions &options)
{
    QPointer<ModelessPreview> &slot = openPreviews()[design.name];
    if (!slot || slot->parentWidget() != parent) {
        if (slot)
            slot->close();
        slot = new ModelessPreview(parent);
    }
    slot->show(design, rows, widthTwips, options);
    return slot;
}

} // namespace vt::print
