#pragma once

// Renders a banded design over the rows of a row set with QPainter, on any
// paged device: a PDF writer, a printer, the print preview's pages.
//
// Layout: twips map to device units exactly (x * resolution / 1440, no
// rounding in between; on a device of 1440 dots per inch one twip is one
// unit). The report header prints once at the top of the first page, the
// page header at the top of every page, then one detail band per row; a
// band that does not fit above the page footer goes whole to the next page,
// never split. The page footer prints at the foot of every page, the report
// footer once after the last row. A text is cut to its control: what does
// not fit its width is not printed.
//
// Values print as the row set holds them, except: a field with a Boolean
// format prints its texts; a date-time (or a stored ISO date-time text,
// "yyyy-MM-dd HH:mm:ss") prints in the locale's short date and long time,
// the date alone when the time is midnight.

#include "platform/banddesign.h"

#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

class QFont;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace vt::db {
class RowSet;
}

namespace vt::print {

// A4 portrait with margins that leave 11,306 twips across for the widest
// design (11,280) and a little for printers that cannot print to the edge.
QPageLayout reportPageLayout();

struct RenderOptions
{
    QLocale locale;
};

struct RenderResult
{
    bool ok = false;
    int pages = 0;
    QString error;
};

// Sets the device's page layout and paints the report on it.
RenderResult render(const BandDesign &design, const db::RowSet &rows, QPagedPaintDevice &device,
                    const RenderOptions &options = {});
// On a painter already begun on a paged device whose layout is set (the
// print preview hands one over this way).
RenderResult render(const BandDesign &design, const db::RowSet &rows, QPainter &painter,
                    QPagedPaintDevice &device, const RenderOptions &options = {});

// The report as a PDF file; the result says why when it cannot be written.
RenderResult writePdf(const BandDesign &design, const db::RowSet &rows, const QString &path,
                      const RenderOptions &options = {});

// What a value prints as in a field of that control.
QString fieldText(const BandControl &control, const QVariant &value, const QLocale &locale);

// The longest start of `text` that fits `width` device units in `font`.
QString fitText(const QString &text, const QFont &font, QPaintDevice *device, double width);

} // namespace vt::print
