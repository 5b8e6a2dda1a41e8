#pragma once

// Renders a banded design over the rows of a row set with QPainter, on any
// paged device: a PDF writer, a printer, the preview's page view.
//
// Layout: the pages are worked out from the sections' heights alone (every
// detail band has the design's height), so a report of any length is laid
// out at once into a page index of a few numbers, and a page is drawn only
// when it is shown or written: nothing of a drawn page is kept. The report
// header prints once at the top of the first page, the page header at the
// top of every page, then one detail band per row; a band that does not
// fit above the page footer goes whole to the next page, never split. The
// page footer prints at the foot of every page, the report footer once
// after the last row. A text is cut to its control: what does not fit its
// width is not printed.
//
// Drawing happens in twips (1/1440 inch) from the page's printable corner,
// scaled to the device: the same fonts, cuts and places on a PDF, a
// printer of any resolution and the screen.
//
// Values print as the row set holds them, except: a field with a Boolean
// format prints its texts; a date-time (or a stored ISO date-time text,
// "yyyy-MM-dd HH:mm:ss") prints in the locale's short date and long time,
// the date alone when the time is midnight.

#include "platform/banddesign.h"

#include <QLocale>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class QPrinter;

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

// Told after each page written (pages done, pages in all); false stops
// the writing.
using PageProgress = std::function<bool(int done, int total)>;

struct RenderResult
{
    bool ok = false;
    bool cancelled = false;
    int pages = 0; // pages written
    QString error;
    // Why a file could not be written, in the system's words ("No space
    // left on device"); empty when the writing did not fail on the file.
    QString reason;
};

// Which rows each page prints, from the heights of the design's sections
// and the page's printable height: a few numbers whatever the row count.
class PageIndex
{
public:
    PageIndex() = default;
    PageIndex(const BandDesign &design, int rowCount, const QPageLayout &layout = reportPageLayout());

    int pageCount() const { return m_pages; }
    int rowCount() const { return m_rows; }
    // The first row of the page and how many it prints.
    int firstRow(int page) const;
    int rowsOn(int page) const;

private:
    int m_rows = 0;
    int m_firstPageRows = 0; // rows the first page holds (under the report header)
    int m_pageRows = 0;      // rows each later page holds
    int m_pages = 1;
};

// Draws the pages of one report on demand. Keeps the design and a
// reference to the rows, which must stay as they are while it draws.
class PageRenderer
{
public:
    PageRenderer(const BandDesign &design, const db::RowSet &rows, const RenderOptions &options = {},
                 const QPageLayout &layout = reportPageLayout());
    ~PageRenderer();
    PageRenderer(const PageRenderer &) = delete;
    PageRenderer &operator=(const PageRenderer &) = delete;

    const PageIndex &index() const;
    int pageCount() const { return index().pageCount(); }
    // The printable area, in twips.
    QSizeF pageSize() const;

    // One page on a painter whose origin is the page's printable corner and
    // whose unit is one twip (see twipsTransform).
    void drawPage(QPainter &painter, int page);

    // The pages chosen, from 0 and in order: pages counts from 1, as a print
    // dialog does; none chosen: every page. Pages past the report's last
    // are no pages of it.
    std::vector<int> chosenPages(const QPageRanges &pages) const;

    // The chosen pages on a paged device, starting a new page for each;
    // the device's page layout is set first. Stops early when progress says
    // so; not ok when none of the chosen pages is in the report.
    RenderResult render(QPagedPaintDevice &device, const PageProgress &progress = {},
                        const QPageRanges &pages = {});

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

// The scale from twips to a device of that resolution.
double twipsScale(int dotsPerInch);

// Sets the device's page layout and paints the report on it.
RenderResult render(const BandDesign &design, const db::RowSet &rows, QPagedPaintDevice &device,
                    const RenderOptions &options = {}, const PageProgress &progress = {});

// The report as a PDF file; the result says why when it cannot be written.
// The file is written under a temporary name and renamed when whole: a
// writing stopped by progress or failed (a full disk) leaves no file, and an
// older file of that name as it was.
RenderResult writePdf(const BandDesign &design, const db::RowSet &rows, const QString &path,
                      const RenderOptions &options = {}, const PageProgress &progress = {},
                      const QPageRanges &pages = {});

// What a value prints as in a field of that control.
QString fieldText(const BandControl &control, const QVariant &value, const QLocale &locale);

// The longest start of `text` that fits `width` device units in `font`.
QString fitText(const QString &text, const QFont &font, QPaintDevice *device, double width);

} // namespace vt::print
