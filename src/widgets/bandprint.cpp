#include "widgets/bandprint.h"

#include "database/rowset.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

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

QFont makeFont(const FontSpec &spec, QPaintDevice *device)
{
    QFont font(spec.family);
    font.setPointSizeF(spec.pointSize);
    font.setBold(spec.bold);
    // The design's widths were set for these faces: no hinting that moves
    // glyphs off their metrics, no substitution of a wider style.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return QFont(font, device);
}

struct PreparedControl
{
    const BandControl *control = nullptr;
    QFont font;
    QFontMetricsF metrics{QFont()};
    int column = -1;
    QRectF rect; // device units, relative to the section's top-left
    // Advances of the characters met so far (Latin and Turkish letters);
    // negative for one not yet measured.
    mutable std::vector<double> advances = std::vector<double>(0x180, -1.0);
    int flags = 0;
};

struct PreparedSection
{
    double height = 0; // device units
    std::vector<PreparedControl> controls;
};

class Renderer
{
public:
    Renderer(const BandDesign &design, const db::RowSet &rows, QPainter &painter, QPagedPaintDevice &device,
             const RenderOptions &options)
        : m_design(design), m_rows(rows), m_painter(painter), m_device(device), m_formatter(options.locale)
    {
        m_sx = device.logicalDpiX() / TwipsPerInch;
        m_sy = device.logicalDpiY() / TwipsPerInch;
        const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiY());
        m_pageHeight = paint.height();
        for (int i = 0; i < SectionCount; ++i)
            m_sections[size_t(i)] = prepare(design.sections[size_t(i)]);
    }

    RenderResult run()
    {
        const PreparedSection &detail = m_sections[size_t(SectionKind::Detail)];
        const PreparedSection &footer = m_sections[size_t(SectionKind::ReportFooter)];
        const double limit = m_pageHeight - m_sections[size_t(SectionKind::PageFooter)].height;

        startPage(true);
        const int count = m_rows.rowCount();
        for (int row = 0; row < count; ++row) {
            placeBand(detail, limit);
            draw(detail, row);
            m_y += detail.height;
        }
        placeBand(footer, limit);
        draw(footer, -1);
        m_y += footer.height;
        finishPage();
        RenderResult result;
        result.ok = true;
        result.pages = m_pages;
        return result;
    }

private:
    PreparedSection prepare(const BandSection &section)
    {
        PreparedSection out;
        out.height = section.height * m_sy;
        for (const BandControl &c : section.controls) {
            if (!c.visible)
                continue;
            PreparedControl p;
            p.control = &c;
            p.font = makeFont(c.font, &m_device);
            p.metrics = QFontMetricsF(p.font, &m_device);
            p.rect = QRectF(c.left * m_sx, c.top * m_sy, c.width * m_sx, c.height * m_sy);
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

    // Moves to a new page when the band does not fit whole above the page
    // footer; a band taller than an empty page prints where it is.
    void placeBand(const PreparedSection &band, double limit)
    {
        if (band.height > 0 && m_y + band.height > limit + 1e-6 && m_y > m_bodyTop + 1e-6) {
            finishPage();
            startPage(false);
        }
    }

    void startPage(bool first)
    {
        if (!first)
            m_device.newPage();
        m_textPen = false;
        m_font = nullptr;
        ++m_pages;
        m_y = 0;
        if (first) {
            draw(m_sections[size_t(SectionKind::ReportHeader)], -1);
            m_y += m_sections[size_t(SectionKind::ReportHeader)].height;
        }
        draw(m_sections[size_t(SectionKind::PageHeader)], -1);
        m_y += m_sections[size_t(SectionKind::PageHeader)].height;
        m_bodyTop = m_y;
    }

    void finishPage()
    {
        const PreparedSection &footer = m_sections[size_t(SectionKind::PageFooter)];
        const double y = m_y;
        m_y = m_pageHeight - footer.height;
        draw(footer, -1);
        m_y = y;
    }

    void draw(const PreparedSection &section, int row)
    {
        for (const PreparedControl &p : section.controls) {
            const BandControl &c = *p.control;
            const QRectF rect = p.rect.translated(0, m_y);
            if (c.kind == ControlKind::Line) {
                m_painter.setPen(QPen(Qt::black, RuleWidth * m_sy));
                m_painter.drawLine(QPointF(rect.left(), rect.top()), QPointF(rect.right(), rect.top()));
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
                m_painter.setPen(Qt::black);
                m_textPen = true;
            }
            if (m_font != &p) {
                m_painter.setFont(p.font);
                m_font = &p;
            }
            m_painter.drawText(rect, p.flags, text);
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

    static QString cut(const QString &text, const QFontMetricsF &metrics, double width)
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

    const BandDesign &m_design;
    const db::RowSet &m_rows;
    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    FieldFormatter m_formatter;
    bool m_textPen = false;
    const PreparedControl *m_font = nullptr;
    std::array<PreparedSection, SectionCount> m_sections;
    double m_sx = 1;
    double m_sy = 1;
    double m_pageHeight = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    int m_pages = 0;
};

} // namespace

QString fieldText(const BandControl &control, const QVariant &value, const QLocale &locale)
{
    return FieldFormatter(locale).text(control, value);
}

QString fitText(const QString &text, const QFont &font, QPaintDevice *device, double width)
{
    const QFontMetricsF metrics(font, device);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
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

RenderResult render(const BandDesign &design, const db::RowSet &rows, QPainter &painter, QPagedPaintDevice &device,
                    const RenderOptions &options)
{
    return Renderer(design, rows, painter, device, options).run();
}

RenderResult render(const BandDesign &design, const db::RowSet &rows, QPagedPaintDevice &device,
                    const RenderOptions &options)
{
    device.setPageLayout(reportPageLayout());
    QPainter painter;
    if (!painter.begin(&device)) {
        RenderResult r;
        r.error = QStringLiteral("the report cannot be drawn on this device");
        return r;
    }
    RenderResult r = render(design, rows, painter, device, options);
    painter.end();
    return r;
}

RenderResult writePdf(const BandDesign &design, const db::RowSet &rows, const QString &path,
                      const RenderOptions &options)
{
    QPdfWriter pdf(path);
    // One device unit per twip: the design's numbers go to the page as they are.
    pdf.setResolution(int(TwipsPerInch));
    pdf.setTitle(design.caption);
    pdf.setCreator(QStringLiteral("VT-480"));
    pdf.setPageLayout(reportPageLayout());
    QPainter painter;
    if (!painter.begin(&pdf)) {
        RenderResult r;
        r.error = QStringLiteral("the file %1 cannot be written").arg(path);
        return r;
    }
    RenderResult r = render(design, rows, painter, pdf, options);
    painter.end();
    return r;
}

} // namespace vt::print
