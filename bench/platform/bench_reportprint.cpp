// A printed card-holder report of 10,000 rows, rendered to PDF.
//
// The engine: the band print engine over a row set of the report's columns:
// layout, paging, field formatting (the direction words, the dates in the
// station's form), text cut to its control, drawing, the file written under
// a temporary name and renamed.
// The ceiling: QPainter alone drawing the same texts at the same places, in
// the same fonts, on the same kind of device (a PDF writer at 1,440 dots per
// inch), from texts prepared before the clock starts: the cost of the
// drawing itself, which the engine cannot go below.
// Both take turns, which goes first alternating (bench::compareAlternating;
// the ceiling is its "bare" side), over several iterations; ratio_x is the
// engine's time over the ceiling's, cpu_ratio_x the same in the thread's CPU
// time. Goal: ratio_x at most 1.5.

#include "alternate.h"
#include "database/rowset.h"
#include "widgets/bandprint.h"
#include "platform/reportdesigns.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::print;

namespace {

constexpr int Rows = 10000;

const QStringList Columns{
    QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adi"), QStringLiteral("Soyadi"),
    QStringLiteral("TCKimlik"), QStringLiteral("Sirket"), QStringLiteral("Departman"), QStringLiteral("Plaka_Sicil"),
    QStringLiteral("Blok"), QStringLiteral("Daire"), QStringLiteral("Grup Adi"), QStringLiteral("Panel"),
    QStringLiteral("Kapi"), QStringLiteral("Gecis"), QStringLiteral("Tarih"), QStringLiteral("Resim"),
    QStringLiteral("Canli Resim")};

const db::RowSet &rows()
{
    static db::RowSet *set = [] {
        auto *s = new db::RowSet;
        QList<db::Row> data;
        data.reserve(Rows);
        const QStringList names{QStringLiteral("Ahmet"), QStringLiteral("Ayşe"), QStringLiteral("Mehmet"),
                                QStringLiteral("Zeynep"), QStringLiteral("Çağrı")};
        const QDateTime base(QDate(2026, 3, 1), QTime(7, 0));
        for (int i = 0; i < Rows; ++i) {
            data.append({Rows - i, QStringLiteral("%1").arg(10000000 + i * 7),
                         names[i % 5], QStringLiteral("Yılmazoğlu"), QStringLiteral("1234567890%1").arg(i % 10),
                         QStringLiteral("Örnek A.Ş."), QStringLiteral("Üretim"), QStringLiteral("34 ABC %1").arg(i % 999),
                         QStringLiteral("B%1").arg(i % 4), i % 120, QStringLiteral("Tüm Kapılar"), 1 + i % 8,
                         1 + i % 4, i % 2, base.addSecs(-37 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                         QString(), QString()});
        }
        s->setRows(Columns, data);
        return s;
    }();
    return *set;
}

BandDesign design()
{
    BandDesign d = designs::genelRapor();
    d.title = QStringLiteral("Personel Raporu - Tüm Kayıtlar");
    return d;
}

struct Text
{
    int font;
    QRectF rect;
    int flags;
    QString text;
};

struct Line
{
    QPointF from, to;
};

// One page's drawing: the texts and rules in device units (twips here).
struct PagePlan
{
    std::vector<Text> texts;
    std::vector<Line> lines;
};

// The engine's layout written out flat: which text goes where, page by page.
std::vector<PagePlan> plan(std::vector<QFont> &fonts, QPdfWriter &device)
{
    const BandDesign d = design();
    const db::RowSet &set = rows();
    const QLocale locale;
    const QRect paint = device.pageLayout().paintRectPixels(device.resolution());
    const double footerTop = paint.height() - d.section(SectionKind::PageFooter).height;
    auto fontIndex = [&](const FontSpec &spec) {
        QFont f(spec.family);
        f.setPointSizeF(spec.pointSize);
        f.setBold(spec.bold);
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setStyleStrategy(QFont::PreferOutline);
        for (size_t i = 0; i < fonts.size(); ++i) {
            if (fonts[i] == f)
                return int(i);
        }
        fonts.push_back(QFont(f, &device));
        return int(fonts.size() - 1);
    };
    auto flags = [](const BandControl &c) {
        return (c.align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine
             | Qt::TextDontClip;
    };
    std::vector<PagePlan> pages;
    double y = 0;
    auto place = [&](const BandSection &s, int row) {
        for (const BandControl &c : s.controls) {
            if (!c.visible)
                continue;
            const QRectF r(c.left, y + c.top, c.width, c.height);
            if (c.kind == ControlKind::Line) {
                pages.back().lines.push_back({r.topLeft(), r.topRight()});
                continue;
            }
            QString t = c.kind == ControlKind::Field ? fieldText(c, set.value(row, c.dataField), locale)
                      : c.kind == ControlKind::RowCount ? QString::number(set.rowCount())
                      : c.caption == QLatin1String("%i") ? d.title : c.caption;
            const int f = fontIndex(c.font);
            t = fitText(t, fonts[size_t(f)], &device, c.width);
            if (!t.isEmpty())
                pages.back().texts.push_back({f, r, int(flags(c)), t});
        }
        y += s.height;
    };
    auto newPage = [&] {
        pages.emplace_back();
        y = 0;
        place(d.section(SectionKind::PageHeader), -1);
    };
    newPage();
    const double detail = d.section(SectionKind::Detail).height;
    for (int row = 0; row < set.rowCount(); ++row) {
        if (y + detail > footerTop)
            newPage();
        place(d.section(SectionKind::Detail), row);
    }
    if (y + d.section(SectionKind::ReportFooter).height > footerTop)
        newPage();
    place(d.section(SectionKind::ReportFooter), -1);
    return pages;
}

void BM_ReportPrint_EngineAgainstCeiling(benchmark::State &state)
{
    QTemporaryDir dir;
    const BandDesign d = design();
    const db::RowSet &set = rows();
    const QString enginePath = dir.filePath(QStringLiteral("engine.pdf"));
    const QString ceilingPath = dir.filePath(QStringLiteral("ceiling.pdf"));
    std::vector<QFont> fonts;
    std::vector<PagePlan> pages;
    {
        QPdfWriter probe(ceilingPath);
        probe.setResolution(1440);
        probe.setPageLayout(reportPageLayout());
        pages = plan(fonts, probe);
    }
    int failures = 0;
    int enginePages = 0;
    const auto ceiling = [&] {
        QPdfWriter pdf(ceilingPath);
        pdf.setResolution(1440);
        pdf.setPageLayout(reportPageLayout());
        QPainter painter(&pdf);
        bool first = true;
        for (const PagePlan &page : pages) {
            if (!first)
                pdf.newPage();
            first = false;
            painter.setPen(QPen(Qt::black, 15));
            for (const Line &l : page.lines)
                painter.drawLine(l.from, l.to);
            for (const Text &t : page.texts) {
                painter.setFont(fonts[size_t(t.font)]);
                painter.drawText(t.rect, t.flags, t.text);
            }
        }
        painter.end();
    };
    const auto engine = [&] {
        const RenderResult r = writePdf(d, set, enginePath);
        if (!r.ok)
            ++failures;
        enginePages = r.pages;
    };
    bench::compareAlternating(state, ceiling, engine, Rows, "engine", failures);
    state.counters["ratio_x"] = state.counters["bare_records_per_s"].value / state.counters["engine_records_per_s"].value;
    state.counters["cpu_ratio_x"] =
        state.counters["engine_cpu_us_per_record"].value / state.counters["bare_cpu_us_per_record"].value;
    state.counters["pages"] = enginePages;
    state.counters["ceiling_pages"] = double(pages.size());
    state.counters["rows"] = Rows;
}

} // namespace

BENCHMARK(BM_ReportPrint_EngineAgainstCeiling)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();
