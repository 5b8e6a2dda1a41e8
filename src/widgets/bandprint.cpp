#include "widgets/bandprint.h"

#include "database/rowset.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vt::print {

QPageLayout reportPageLayout()
{
    // In points (20 twips each): 300 twips at the sides, 400 at top and foot.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 20, 15, 20),
                       QPageLayout::Point);
}

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr int RuleWidth = 15; // twips: one pixel on a screen of 96 dots per inch

// The locale's long time without the time zone, which a printed passage
// time does not carry.
QString longTimeFormat(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.trimmed();
}

std::optional<QDateTime> storedDateTime(const QString &text)
{
    // The database keeps date-times as ISO text; nothing else looks like it.
    if (text.size() != 19)
        return std::nullopt;
    const QChar *c = text.constData();
    auto digits = [c](int from, int count, int &out) {
        out = 0;
        for (int i = from; i < from + count; ++i) {
            if (c[i] < u'0' || c[i] > u'9')
                return false;
            out = out * 10 + (c[i].unicode() - u'0');
        }
        return true;
    };
    int y, mo, d, h, mi, se;
    if (c[4] != u'-' || c[7] != u'-' || (c[10] != u' ' && c[10] != u'T') || c[13] != u':' || c[16] != u':'
        || !digits(0, 4, y) || !digits(5, 2, mo) || !digits(8, 2, d) || !digits(11, 2, h) || !digits(14, 2, mi)
        || !digits(17, 2, se))
        return std::nullopt;
    const QDate date(y, mo, d);
    const QTime time(h, mi, se);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time);
}

} // namespace

// Formats a field's values; dates and times go through the locale once per
// distinct day and second, which a long report repeats many times.
class FieldFormatter
{
public:
    explicit FieldFormatter(const QLocale &locale)
        : m_locale(locale), m_dateFormat(locale.dateFormat(QLocale::ShortFormat)), m_timeFormat(longTimeFormat(locale))
    {
    }

    QString text(const BandControl &control, const QVariant &value)
    {
        if (!value.isValid() || value.isNull())
            return QString();
        if (control.booleanFormat) {
            if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
                return QString();
            bool ok = false;
            const double n = value.toDouble(&ok);
            return ok && n == 0 ? control.booleanFormat->zero : control.booleanFormat->other;
        }
        switch (value.typeId()) {
        case QMetaType::QDateTime:
            return dateTime(value.toDateTime());
        case QMetaType::QDate:
            return date(value.toDate());
        case QMetaType::QTime:
            return time(value.toTime());
        case QMetaType::QString: {
            QString text = value.toString();
            if (const auto when = storedDateTime(text))
                return dateTime(*when);
            return text;
        }
        default:
            return value.toString();
        }
    }

private:
    QString dateTime(const QDateTime &when)
    {
        if (when.time() == QTime(0, 0))
            return date(when.date());
        return date(when.date()) + QLatin1Char(' ') + time(when.time());
    }

    QString date(const QDate &d)
    {
        auto it = m_dates.constFind(d.toJulianDay());
        if (it == m_dates.constEnd())
            it = m_dates.insert(d.toJulianDay(), m_locale.toString(d, m_dateFormat));
        return *it;
    }

    QString time(const QTime &t)
    {
        if (t.msec() != 0)
            return m_locale.toString(t, m_timeFormat);
        const int key = t.msecsSinceStartOfDay();
        auto it = m_times.constFind(key);
        if (it == m_times.constEnd())
            it = m_times.insert(key, m_locale.toString(t, m_timeFormat));
        return *it;
    }

    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    QHash<qint64, QString> m_dates;
    QHash<int, QString> m_times;
};

namespace {

// The longest start of text that fits in width.
QString cut(const QString &text, const QFontMetricsF &metrics, double width)
{
    qsizetype lo = 0, hi = text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(lo);
}

// A font sized in twips: drawn under a painter scaled from twips to the
// device, it has the same size and metrics on every device.
QFont makeFont(const FontSpec &spec)
{
    QFont font(spec.family);
    font.setPixelSize(qMax(1, qRound(spec.pointSize * 20)));
    font.setBold(spec.bold);
    // The design's widths were set for these faces: no hinting that moves
    // glyphs off their metrics, no substitution of a wider style.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

struct PreparedControl
{
    const BandControl *control = nullptr;
    QFont font;
    QFontMetricsF metrics{QFont()};
    int column = -1;
    QRectF rect; // twips, relative to the section's top-left
    // Advances of the characters met so far (Latin and Turkish letters);
    // negative for one not yet measured.
    mutable std::vector<double> advances = std::vector<double>(0x180, -1.0);
    int flags = 0;
};

struct PreparedSection
{
    double height = 0; // twips
    std::vector<PreparedControl> controls;
};

// A band that ends this close past the limit still fits: the heights are
// whole twips, the page's height is not.
constexpr double Slack = 1e-6;

double printableHeight(const QPageLayout &layout)
{
    return layout.paintRect(QPageLayout::Point).height() * 20.0;
}

// The rows a page holds when its rows start at bodyTop: at least one (a
// band taller than an empty page prints where it is), every row when the
// detail band has no height.
qint64 capacity(double bodyTop, double limit, double detail)
{
    if (detail <= 0)
        return std::numeric_limits<int>::max();
    return qMax<qint64>(1, qint64(std::floor((limit + Slack - bodyTop) / detail)));
}

} // namespace

PageIndex::PageIndex(const BandDesign &design, int rowCount, const QPageLayout &layout)
    : m_rows(qMax(0, rowCount))
{
    const double pageHeight = printableHeight(layout);
    const double limit = pageHeight - design.section(SectionKind::PageFooter).height;
    const double header = design.section(SectionKind::PageHeader).height;
    const double firstTop = design.section(SectionKind::ReportHeader).height + header;
    const double detail = design.section(SectionKind::Detail).height;
    const double footer = design.section(SectionKind::ReportFooter).height;

    const qint64 first = capacity(firstTop, limit, detail);
    const qint64 later = capacity(header, limit, detail);
    m_firstPageRows = int(qMin<qint64>(first, std::numeric_limits<int>::max()));
    m_pageRows = int(qMin<qint64>(later, std::numeric_limits<int>::max()));

    qint64 pages = 1;
    qint64 onLast = m_rows;
    double lastTop = firstTop;
    if (m_rows > first) {
        const qint64 rest = m_rows - first;
        const qint64 more = (rest + later - 1) / later;
        pages += more;
        onLast = rest - (more - 1) * later;
        lastTop = header;
    }
    // The report footer after the last row, or alone on a page of its own.
    const double y = lastTop + double(onLast) * qMax(0.0, detail);
    if (footer > 0 && y + footer > limit + Slack && y > lastTop + Slack)
        ++pages;
    m_pages = int(qMin<qint64>(pages, std::numeric_limits<int>::max()));
}

int PageIndex::firstRow(int page) const
{
    if (page <= 0)
        return 0;
    const qint64 row = qint64(m_firstPageRows) + qint64(page - 1) * m_pageRows;
    return int(qMin<qint64>(row, m_rows));
}

int PageIndex::rowsOn(int page) const
{
    if (page < 0 || page >= m_pages)
        return 0;
    return firstRow(page + 1) - firstRow(page);
}

double twipsScale(int dotsPerInch)
{
    return dotsPerInch / TwipsPerInch;
}

class PageRenderer::Impl
{
public:
    Impl(const BandDesign &design, const db::RowSet &rows, const RenderOptions &options, const QPageLayout &layout)
        : m_design(design), m_rows(rows), m_formatter(options.locale), m_layout(layout),
          m_index(m_design, rows.rowCount(), layout), m_pageHeight(printableHeight(layout))
    {
        for (int i = 0; i < SectionCount; ++i)
            m_sections[size_t(i)] = prepare(m_design.sections[size_t(i)]);
    }

    void drawPage(QPainter &painter, int page)
    {
        if (page < 0 || page >= m_index.pageCount())
            return;
        m_painter = &painter;
        m_textPen = false;
        m_font = nullptr;
        m_y = 0;
        if (page == 0)
            band(SectionKind::ReportHeader, -1);
        band(SectionKind::PageHeader, -1);
        const int first = m_index.firstRow(page);
        const int last = first + m_index.rowsOn(page);
        for (int row = first; row < last; ++row)
            band(SectionKind::Detail, row);
        if (page == m_index.pageCount() - 1)
            band(SectionKind::ReportFooter, -1);
        m_y = m_pageHeight - m_sections[size_t(SectionKind::PageFooter)].height;
        band(SectionKind::PageFooter, -1);
        m_painter = nullptr;
    }

    const PageIndex &index() const { return m_index; }
    const QPageLayout &layout() const { return m_layout; }

private:
    PreparedSection prepare(const BandSection &section)
    {
        PreparedSection out;
        out.height = section.height;
        for (const BandControl &c : section.controls) {
            if (!c.visible)
                continue;
            PreparedControl p;
            p.control = &c;
            p.font = makeFont(c.font);
            p.metrics = QFontMetricsF(p.font);
            p.rect = QRectF(c.left, c.top, c.width, c.height);
            if (c.kind == ControlKind::Field)
                p.column = m_rows.column(c.dataField);
            const int h = c.align == TextAlign::Centre ? Qt::AlignHCenter
                        : c.align == TextAlign::Right  ? Qt::AlignRight
                                                       : Qt::AlignLeft;
            p.flags = h | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
            out.controls.push_back(p);
        }
        return out;
    }

    void band(SectionKind kind, int row)
    {
        const PreparedSection &section = m_sections[size_t(kind)];
        draw(section, row);
        m_y += section.height;
    }

    void draw(const PreparedSection &section, int row)
    {
        QPainter &painter = *m_painter;
        for (const PreparedControl &p : section.controls) {
            const BandControl &c = *p.control;
            const QRectF rect = p.rect.translated(0, m_y);
            if (c.kind == ControlKind::Line) {
                painter.setPen(QPen(Qt::black, RuleWidth));
                painter.drawLine(QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()));
                m_textPen = false;
                continue;
            }
            QString text;
            switch (c.kind) {
            case ControlKind::Label:
                text = c.caption == QLatin1String("%i") ? m_design.title : c.caption;
                break;
            case ControlKind::Field:
                if (row >= 0 && p.column >= 0)
                    text = m_formatter.text(c, m_rows.value(row, p.column));
                break;
            case ControlKind::RowCount:
                text = QString::number(m_rows.rowCount());
                break;
            case ControlKind::Line:
                break;
            }
            if (text.isEmpty())
                continue;
            if (!surelyFits(p, text, rect.width()) && p.metrics.horizontalAdvance(text) > rect.width())
                text = cut(text, p.metrics, rect.width());
            // Each change of the painter's state is written into the page;
            // most texts need none.
            if (!m_textPen) {
                painter.setPen(Qt::black);
                m_textPen = true;
            }
            if (m_font != &p) {
                painter.setFont(p.font);
                m_font = &p;
            }
            painter.drawText(rect, p.flags, text);
        }
    }

    // The sum of the characters' own advances, well inside the width, fits
    // whatever kerning does; only texts near or over the edge are measured
    // whole.
    static bool surelyFits(const PreparedControl &p, const QString &text, double width)
    {
        double sum = 0;
        for (const QChar c : text) {
            const ushort u = c.unicode();
            if (u >= p.advances.size())
                return false;
            double &a = p.advances[u];
            if (a < 0)
                a = p.metrics.horizontalAdvance(c);
            sum += a;
            if (sum > width * 0.95)
                return false;
        }
        return true;
    }

    const BandDesign m_design;
    const db::RowSet &m_rows;
    FieldFormatter m_formatter;
    QPageLayout m_layout;
    PageIndex m_index;
    double m_pageHeight = 0;
    std::array<PreparedSection, SectionCount> m_sections;
    QPainter *m_painter = nullptr;
    bool m_textPen = false;
    const PreparedControl *m_font = nullptr;
    double m_y = 0;
};

PageRenderer::PageRenderer(const BandDesign &design, const db::RowSet &rows, const RenderOptions &options,
                           const QPageLayout &layout)
    : d(std::make_unique<Impl>(design, rows, options, layout))
{
}

PageRenderer::~PageRenderer() = default;

const PageIndex &PageRenderer::index() const
{
    return d->index();
}

QSizeF PageRenderer::pageSize() const
{
    const QRectF paint = d->layout().paintRect(QPageLayout::Point);
    return paint.size() * 20.0;
}

void PageRenderer::drawPage(QPainter &painter, int page)
{
    d->drawPage(painter, page);
}

std::vector<int> PageRenderer::chosenPages(const QPageRanges &pages) const
{
    const int count = pageCount();
    std::vector<int> chosen;
    if (pages.isEmpty()) {
        chosen.resize(size_t(count));
        for (int page = 0; page < count; ++page)
            chosen[size_t(page)] = page;
        return chosen;
    }
    // The ranges come sorted and merged; each is cut to the report first,
    // so a range of a billion pages costs no more than the report has.
    for (const QPageRanges::Range &range : pages.toRangeList()) {
        const int from = std::max(range.from, 1);
        const int to = std::min(range.to, count);
        for (int page = from; page <= to; ++page)
            chosen.push_back(page - 1);
    }
    return chosen;
}

RenderResult PageRenderer::render(QPagedPaintDevice &device, const PageProgress &progress, const QPageRanges &pages)
{
    RenderResult result;
    const std::vector<int> chosen = chosenPages(pages);
    if (chosen.empty()) {
        result.error = QStringLiteral("none of the pages chosen is in the report");
        return result;
    }
    device.setPageLayout(d->layout());
    QPainter painter;
    if (!painter.begin(&device)) {
        result.error = QStringLiteral("the report cannot be drawn on this device");
        return result;
    }
    const int total = int(chosen.size());
    for (int i = 0; i < total; ++i) {
        if (i > 0)
            device.newPage();
        painter.save();
        painter.scale(twipsScale(device.logicalDpiX()), twipsScale(device.logicalDpiY()));
        d->drawPage(painter, chosen[size_t(i)]);
        painter.restore();
        result.pages = i + 1;
        if (progress && !progress(i + 1, total) && i + 1 < total) {
            result.cancelled = true;
            break;
        }
    }
    painter.end();
    result.ok = !result.cancelled;
    return result;
}

QString fieldText(const BandControl &control, const QVariant &value, const QLocale &locale)
{
    return FieldFormatter(locale).text(control, value);
}

QString fitText(const QString &text, const QFont &font, QPaintDevice *device, double width)
{
    const QFontMetricsF metrics(font, device);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    return cut(text, metrics, width);
}

RenderResult render(const BandDesign &design, const db::RowSet &rows, QPagedPaintDevice &device,
                    const RenderOptions &options, const PageProgress &progress)
{
    return PageRenderer(design, rows, options).render(device, progress);
}

RenderResult writePdf(const BandDesign &design, const db::RowSet &rows, const QString &path,
                      const RenderOptions &options, const PageProgress &progress, const QPageRanges &pages)
{
    RenderResult r;
    const auto fail = [&r, &path](const QString &reason) {
        r.ok = false;
        r.reason = reason;
        r.error = QStringLiteral("the file %1 cannot be written: %2").arg(path, reason);
        return r;
    };
    // A file is written under a temporary name beside it and takes its
    // name only when written whole: a cancelled or failed writing leaves
    // no half a report, and an older file of that name as it was. A device
    // or a pipe has no name to take and is written straight.
    const QFileInfo target(path);
    std::unique_ptr<QFileDevice> file;
    if (target.exists() && !target.isFile() && !target.isDir())
        file = std::make_unique<QFile>(path);
    else
        file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return fail(file->errorString());
    {
        QPdfWriter pdf(file.get());
        // One device unit per twip: the design's numbers go to the page as they are.
        pdf.setResolution(int(TwipsPerInch));
        pdf.setTitle(design.caption);
        pdf.setCreator(QStringLiteral("VT-480"));
        r = PageRenderer(design, rows, options).render(pdf, progress, pages);
    }
    if (!r.ok) {
        if (auto *save = qobject_cast<QSaveFile *>(file.get()))
            save->cancelWriting();
        if (!r.cancelled && r.error.isEmpty())
            return fail(QStringLiteral("the report cannot be drawn"));
        return r;
    }
    // A write that failed (a full disk, a file size limit) is kept by the
    // file until it is flushed; its reason is read before the temporary
    // file is let go.
    if (!file->flush() || file->error() != QFileDevice::NoError)
        return fail(file->errorString());
    if (auto *save = qobject_cast<QSaveFile *>(file.get()); save && !save->commit())
        return fail(save->errorString());
    return r;
}

} // namespace vt::print
