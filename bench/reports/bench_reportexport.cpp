// The export of a 100,000-row card-holder report, all 15 columns, and of a
// 100,000-row staff list for one zone, all 12 columns, to an .xlsx file.
//
// BM_ReportExport: the export as the window runs it: the column table, the
// walk over the report's rows (numbers, texts, the direction number turned
// into its word, the stored date text into a date), the styles, the file.
// BM_ReportExport_Ceiling: libxlsxwriter alone writing the same cells with
// the same formats and workbook options from values converted before the
// clock starts (xlsxceiling.h). Goal: the export within 1.5 times the
// ceiling.
// BM_StaffListExport: the staff list's export as its window runs it (its
// column table, the walk, the zone column from the rows' own field);
// BM_StaffListExport_Ceiling: libxlsxwriter alone writing the same cells.
// Goal: within 1.5 times the ceiling.

#include "../platform/xlsxceiling.h"

#include "reports/peopleexport.h"
#include "reports/reportexport.h"
#include "reports/reportstatement.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vt;
using namespace vt::reports;

namespace {

constexpr int Rows = 100000;

// The report's rows as the database gives them: Tarih as stored text, Gecis
// as the direction number, the two picture names last.
const db::RowSet &report()
{
    static const std::unique_ptr<db::RowSet> set = [] {
        const QStringList names{QStringLiteral("Ahmet"), QStringLiteral("Ayşe"), QStringLiteral("Mehmet"),
                                QStringLiteral("Zeynep"), QStringLiteral("Çağrı")};
        const QDateTime base(QDate(2026, 3, 1), QTime(7, 0));
        QList<db::Row> rows;
        rows.reserve(Rows);
        for (int i = 0; i < Rows; ++i) {
            rows.push_back({Rows - i, QStringLiteral("%1").arg(10000000 + i * 7), names[i % 5],
                            QStringLiteral("Yılmazoğlu"), QStringLiteral("1234567890%1").arg(i % 10),
                            QStringLiteral("Örnek A.Ş."), QStringLiteral("Üretim"), QStringLiteral("34 ABC %1").arg(i % 999),
                            QStringLiteral("B%1").arg(i % 4), i % 120, QStringLiteral("Tüm Kapılar"), 1 + i % 8,
                            1 + i % 4, i % 2, base.addSecs(-37 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                            QStringLiteral("p%1.jpg").arg(i), QString()});
        }
        auto out = std::make_unique<db::RowSet>();
        out->setRows(cardHolderReportColumns(), rows);
        return out;
    }();
    return *set;
}

void BM_ReportExport(benchmark::State &state)
{
    QTemporaryDir dir;
    ExportInput in;
    in.rows = &report();
    in.fieldNames = QStringList{QString()} + cardHolderReportColumns();
    for (auto _ : state) {
        const ExportResult r = writeReportWorkbook(cardHolderExportTable(), in, dir.filePath(QStringLiteral("export.xlsx")));
        if (!r.saved)
            state.SkipWithError("the workbook could not be written");
    }
    state.counters["rows"] = Rows;
}

void BM_ReportExport_Ceiling(benchmark::State &state)
{
    QTemporaryDir dir;
    const db::RowSet &rows = report();
    bench::CeilingRows cells;
    cells.columns = 15;
    cells.cells.reserve(size_t(Rows) * 15);
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < 15; ++c) {
            QVariant v = rows.value(r, c);
            if (c == 13)
                v = v.toInt() == 0 ? QStringLiteral("Giriş") : QStringLiteral("Çıkış");
            else if (c == 14)
                v = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            cells.append(v);
        }
    }
    bench::CeilingSheet sheet;
    sheet.sheetName = QStringLiteral("Personel Raporu");
    sheet.title = QStringLiteral("Personel Raporu");
    for (const ExportColumnSpec &spec : cardHolderExportTable().columns) {
        if (spec.cell == ExportCell::Zone)
            continue;
        sheet.headers << QString::fromUtf8(spec.header);
        sheet.widths.push_back(spec.width);
    }
    sheet.dateColumn = 14;
    sheet.countLabel = QStringLiteral("Kayıt Sayısı:");
    for (auto _ : state) {
        if (!bench::writeCeilingWorkbook(dir.filePath(QStringLiteral("ceiling.xlsx")), dir.path(), sheet, cells))
            state.SkipWithError("the workbook could not be written");
    }
    state.counters["rows"] = Rows;
}

// The staff list for one zone as its report gives it: the zone's name in
// every row's zone column.
const db::RowSet &staffList()
{
    static const std::unique_ptr<db::RowSet> set = [] {
        const QStringList names{QStringLiteral("Ahmet"), QStringLiteral("Ayşe"), QStringLiteral("Mehmet"),
                                QStringLiteral("Zeynep"), QStringLiteral("Çağrı")};
        QList<db::Row> rows;
        rows.reserve(Rows);
        for (int i = 0; i < Rows; ++i) {
            rows.push_back({i + 1, 10000000 + i * 7, names[i % 5], QStringLiteral("Yılmazoğlu"),
                            QStringLiteral("1234567890%1").arg(i % 10), QStringLiteral("Örnek A.Ş."),
                            QStringLiteral("Üretim"), QStringLiteral("34 ABC %1").arg(i % 999),
                            QStringLiteral("B%1").arg(i % 4), i % 120, QStringLiteral("Tüm Kapılar"),
                            QStringLiteral("Ana Bina")});
        }
        auto out = std::make_unique<db::RowSet>();
        out->setRows({QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adi"), QStringLiteral("Soyadi"),
                      QStringLiteral("TCKimlik"), QStringLiteral("Şirket"), QStringLiteral("Departman"),
                      QStringLiteral("Plaka_Sicil"), QStringLiteral("Blok"), QStringLiteral("Daire"),
                      QStringLiteral("Geçiş Grubu"), QStringLiteral("Global Bolge Adi")},
                     rows);
        return out;
    }();
    return *set;
}

void BM_StaffListExport(benchmark::State &state)
{
    QTemporaryDir dir;
    ExportInput in;
    in.rows = &staffList();
    in.fieldNames = QStringList{QString()} + staffList().columns();
    in.allZones = false;
    in.zoneName = QStringLiteral("Ana Bina");
    for (auto _ : state) {
        const ExportResult r =
            writeReportWorkbook(staffListExportTable(), in, dir.filePath(QStringLiteral("staff.xlsx")));
        if (!r.saved)
            state.SkipWithError("the workbook could not be written");
    }
    state.counters["rows"] = Rows;
}

void BM_StaffListExport_Ceiling(benchmark::State &state)
{
    QTemporaryDir dir;
    const db::RowSet &rows = staffList();
    bench::CeilingRows cells;
    cells.columns = 12;
    cells.cells.reserve(size_t(Rows) * 12);
    for (int r = 0; r < rows.rowCount(); ++r)
        for (int c = 0; c < 12; ++c)
            cells.append(rows.value(r, c));
    bench::CeilingSheet sheet;
    sheet.sheetName = QStringLiteral("Personel Listesi");
    sheet.title = QStringLiteral("Personel Listesi - Global Bölge : Ana Bina");
    for (const ExportColumnSpec &spec : staffListExportTable().columns) {
        sheet.headers << QString::fromUtf8(spec.header);
        sheet.widths.push_back(spec.width);
    }
    sheet.countLabel = QStringLiteral("Kayıt Sayısı:");
    for (auto _ : state) {
        if (!bench::writeCeilingWorkbook(dir.filePath(QStringLiteral("ceiling.xlsx")), dir.path(), sheet, cells))
            state.SkipWithError("the workbook could not be written");
    }
    state.counters["rows"] = Rows;
}

} // namespace

BENCHMARK(BM_StaffListExport_Ceiling)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StaffListExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportExport_Ceiling)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportExport)->Unit(benchmark::kMillisecond)->UseRealTime();
