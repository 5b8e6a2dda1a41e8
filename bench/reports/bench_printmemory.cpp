// "Yazdır" of the card-holder window on reports of 10,000, 100,000 and
// 600,000 rows: its time and the memory it takes besides the rows on show.
//
// BM_PrintCeiling_Read: the ceiling, in the same run: the report's rows
// read whole from an SQLite file into a row set, as the window reads them
// before anything is printed (time; peak memory above the start).
// BM_Print_Preview: from the click to the preview on screen with its first
// page drawn: the rows checked, the form made, the pages laid out, the
// window built and painted. Its peak above the rows must not grow with
// the rows: pages are drawn when shown, never kept.
// BM_Print_Pdf: every page written to a PDF (the preview's "PDF Olarak
// Kaydet" and, through the printer's own driver, "Yazdır"): time grows
// with the pages, the peak must not.
//
// "peak_MiB" is the highest resident memory during the step less the
// resident memory just before it (the kernel's high-water mark, reset
// before each step through /proc/self/clear_refs). The rows' own memory is
// the ceiling's peak.

#include "database/database.h"
#include "database/rowset.h"
#include "widgets/bandpreview.h"
#include "reports/reportprint.h"
#include "peakmeter.h"
#include "runtempdir.h"
#include "settings/messageservice.h"

#include <QApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <map>

using namespace vt;
using namespace vt::reports;

namespace {

constexpr int kMostRows = 600'000;

const QStringList kColumns{
    QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adi"), QStringLiteral("Soyadi"),
    QStringLiteral("TCKimlik"), QStringLiteral("Sirket"), QStringLiteral("Departman"), QStringLiteral("Plaka_Sicil"),
    QStringLiteral("Blok"), QStringLiteral("Daire"), QStringLiteral("Grup Adi"), QStringLiteral("Panel"),
    QStringLiteral("Kapi"), QStringLiteral("Gecis"), QStringLiteral("Tarih"), QStringLiteral("Resim"),
    QStringLiteral("Canli Resim")};

using vt::bench::PeakMeter;

// The report's table, the largest count of rows once per run, with
// values like a card-holder report's: names with Turkish letters,
// companies, plates, panels, doors, directions and passage times.
const QString &sampleFile()
{
    static const QString path = [] {
        static bench::RunTempDir dir;
        const QString file = dir.filePath(QStringLiteral("report.db"));
        QStringList script{QStringLiteral(
            "CREATE TABLE R (ID INTEGER, [Kart ID] TEXT, Adi TEXT, Soyadi TEXT, TCKimlik TEXT, Sirket TEXT, "
            "Departman TEXT, Plaka_Sicil TEXT, Blok TEXT, Daire INTEGER, [Grup Adi] TEXT, Panel INTEGER, Kapi INTEGER, "
            "Gecis INTEGER, Tarih TEXT, Resim TEXT, [Canli Resim] TEXT)")};
        auto created = db::Database::create(file, script);
        if (!created.ok())
            return QString();
        db::Database db = std::move(created.value());
        db::Transaction t(db);
        QSqlQuery insert(db.connection());
        insert.prepare(QStringLiteral("INSERT INTO R VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QStringList names{QStringLiteral("Ahmet"), QStringLiteral("Ayşe"), QStringLiteral("Mehmet"),
                                QStringLiteral("Zeynep"), QStringLiteral("Çağrı"), QStringLiteral("Şule"),
                                QStringLiteral("İsmail"), QStringLiteral("Ömer")};
        const QDateTime base(QDate(2026, 3, 1), QTime(7, 0));
        for (int i = 0; i < kMostRows; ++i) {
            const int user = 1 + i % 20'000;
            const QVariantList values{
                user, QStringLiteral("%1").arg(100000 + user), names[user % names.size()],
                QStringLiteral("Yılmazoğlu %1").arg(user % 97), QStringLiteral("%1").arg(10000000000LL + user),
                QStringLiteral("Örnek A.Ş."), QStringLiteral("Üretim"), QStringLiteral("34 ABC %1").arg(user % 999),
                QStringLiteral("B%1").arg(user % 4), user % 120, QStringLiteral("Genel"), 1 + i % 64, 1 + i % 4, i % 2,
                base.addSecs(-37LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString(), QString()};
            for (const QVariant &v : values)
                insert.addBindValue(v);
            if (!insert.exec())
                return QString();
        }
        t.commit();
        return file;
    }();
    return path;
}

db::Statement firstRows(int count)
{
    return {QStringLiteral("SELECT * FROM R ORDER BY rowid LIMIT %1").arg(count), {}};
}

db::Database &reader()
{
    static db::Database db = [] {
        auto opened = db::Database::open(sampleFile());
        return opened.ok() ? std::move(opened.value()) : db::Database();
    }();
    return db;
}

// The rows on show in the window, read once per count.
const db::RowSet &shownRows(int count)
{
    static std::map<int, std::unique_ptr<db::RowSet>> sets;
    std::unique_ptr<db::RowSet> &set = sets[count];
    if (!set) {
        set = std::make_unique<db::RowSet>();
        set->query(reader(), firstRows(count));
    }
    return *set;
}

void BM_PrintCeiling_Read(benchmark::State &state)
{
    const int count = int(state.range(0));
    if (sampleFile().isEmpty() || !reader().isOpen()) {
        state.SkipWithError("the sample file could not be made");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        db::RowSet rows;
        const PeakMeter meter;
        if (!rows.query(reader(), firstRows(count))) {
            state.SkipWithError("the rows could not be read");
            return;
        }
        peak = std::max(peak, meter.mib());
        benchmark::DoNotOptimize(rows.rowCount());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["rows"] = count;
}

void BM_Print_Preview(benchmark::State &state)
{
    const int count = int(state.range(0));
    if (sampleFile().isEmpty()) {
        state.SkipWithError("the sample file could not be made");
        return;
    }
    const db::RowSet &rows = shownRows(count);
    ScriptedMessages messages;
    ReportPrinter printer(messages);
    PrintOptions options;
    options.ticks = QList<bool>(17, true);
    const auto preview = [](const print::BandDesign &design, const db::RowSet &shown, int *pages) {
        print::PreviewWindow window;
        window.setReport(design, shown, 0);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.grab());
        if (pages)
            *pages = window.pageCount();
    };
    // The fonts and the window's style are loaded once per program, at its
    // first preview: not part of any one print.
    static const bool warm = [&] {
        printer.print(PrintWindow::CardHolder, shownRows(100), QString(), options, {},
                      [&](const print::BandDesign &design, const db::RowSet &shown) { preview(design, shown, nullptr); });
        return true;
    }();
    benchmark::DoNotOptimize(warm);
    double peak = 0;
    int pages = 0;
    bool resettable = true;
    for (auto _ : state) {
        const PeakMeter meter;
        resettable = meter.reset();
        printer.print(PrintWindow::CardHolder, rows, QString(), options, {},
                      [&](const print::BandDesign &design, const db::RowSet &shown) { preview(design, shown, &pages); });
        QApplication::processEvents();
        peak = std::max(peak, meter.mib());
    }
    if (!resettable)
        state.SkipWithError("the peak memory cannot be reset here (/proc/self/clear_refs)");
    state.counters["peak_MiB"] = peak;
    state.counters["pages"] = pages;
    state.counters["rows"] = count;
}

void BM_Print_Pdf(benchmark::State &state)
{
    const int count = int(state.range(0));
    if (sampleFile().isEmpty()) {
        state.SkipWithError("the sample file could not be made");
        return;
    }
    const db::RowSet &rows = shownRows(count);
    PrintOptions options;
    options.ticks = QList<bool>(17, true);
    const print::BandDesign design = printDesign(PrintWindow::CardHolder, options, QString(), {});
    bench::RunTempDir dir;
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    double peak = 0;
    int pages = 0;
    for (auto _ : state) {
        const PeakMeter meter;
        const print::RenderResult r = print::writePdf(design, rows, pdf);
        if (!r.ok) {
            state.SkipWithError("the PDF could not be written");
            return;
        }
        pages = r.pages;
        peak = std::max(peak, meter.mib());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["pages"] = pages;
    state.counters["rows"] = count;
    state.counters["pdf_MiB"] = double(QFile(pdf).size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(BM_PrintCeiling_Read)->Arg(10'000)->Arg(100'000)->Arg(600'000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Print_Preview)->Arg(10'000)->Arg(100'000)->Arg(600'000)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Print_Pdf)->Arg(10'000)->Arg(100'000)->Arg(600'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
