#include "platform/bandpreview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

namespace vt::print {

void showPreview(const BandDesign &design, const db::RowSet &rows, QWidget *parent, const RenderOptions &options)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reportPageLayout());
    printer.setDocName(design.caption);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(design.name);
    dialog.setWindowTitle(design.caption);
    dialog.setWindowModality(Qt::ApplicationModal);
    // The dialog draws the pages again for every printer or page change: a
    // copy of the design keeps each drawing independent of the caller's.
    const BandDesign copy = design;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&copy, &rows, options](QPrinter *target) { render(copy, rows, *target, options); });
    const int dpi = dialog.logicalDpiX() > 0 ? dialog.logicalDpiX() : 96;
    const int width = PreviewWidth * dpi / 1440;
    dialog.resize(width, qMax(dialog.sizeHint().height(), width * 3 / 4));
    dialog.exec();
}

} // namespace vt::print
