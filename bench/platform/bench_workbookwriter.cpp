// A 100,000-row, 15-column report sheet written to an .xlsx file.
//
// BM_WorkbookWriter: WorkbookWriter from the row set's values (the styles
// laid over each other, each value converted by its type), the sheet laid
// out as the report exports lay it out.
// BM_WorkbookWriter_Ceiling: libxlsxwriter alone writing the same cells
// with the same formats and workbook options, from values converted before
// the clock starts (xlsxceiling.h).
// The writer's own cost is the difference; an export built on it adds its
// walk over the report.
//
// BM_WorkbookReadBack: the check a save ends with, on the ceiling's
// workbook (every part inflated, its checksum matched, every XML part
// scanned to its end and the sheet's rows counted), in alternation with
// its floor: the same parts inflated by libzip and a bare walk over their
// bytes that only finds each '<' with memchr. Goal: the check within 1.3
// times the floor (check_vs_bare_pct at least 77).
// BM_WorkbookReadBack_Inflate: the same parts only inflated (libzip alone):
// what reading the file back costs before anything looks at it.

#include "alternate.h"
#include "xlsxceiling.h"

#include "platform/workbookcheck.h"
#include "platform/workbookwriter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <zip.h>

using namespace vt;

namespace {

constexpr int Rows = 100000;
constexpr int Columns = 15;
constexpr int DateColumn = 14; // from 0

const std::vector<QList<QVariant>> &rows()
{
    static const std::vector<QList<QVariant>> data = [] {
        std::vector<QList<QVariant>> out;
        out.reserve(Rows);
        const QStringList names{QStringLiteral("Ahmet"), QStringLiteral("Ayşe"), QStringLiteral("Mehmet"),
                                QStringLiteral("Zeynep"), QStringLiteral("Çağrı")};
        const QDateTime base(QDate(2026, 3, 1), QTime(7, 0));
        for (int i = 0; i < Rows; ++i) {
            out.push_back({Rows - i, QStringLiteral("%1").arg(10000000 + i * 7), names[i % 5],
                           QStringLiteral("Yılmazoğlu"), QStringLiteral("1234567890%1").arg(i % 10),
                           QStringLiteral("Örnek A.Ş."), QStringLiteral("Üretim"), QStringLiteral("34 ABC %1").arg(i % 999),
                           QStringLiteral("B%1").arg(i % 4), i % 120, QStringLiteral("Tüm Kapılar"), 1 + i % 8,
                           1 + i % 4, i % 2 ? QStringLiteral("Çıkış") : QStringLiteral("Giriş"), base.addSecs(-37 * i)});
        }
        return out;
    }();
    return data;
}

const QStringList Headers{QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adı"), QStringLiteral("Soyadı"),
                          QStringLiteral("TCKimlik"), QStringLiteral("Sirket"), QStringLiteral("Departman"),
                          QStringLiteral("Plaka_Sicil"), QStringLiteral("Blok"), QStringLiteral("Daire"),
                          QStringLiteral("Grup Adı"), QStringLiteral("Panel"), QStringLiteral("Kapı"),
                          QStringLiteral("Geçiş"), QStringLiteral("Tarih")};
const std::vector<double> Widths{5, 9, 10, 10, 9, 9, 9, 9, 6, 4, 9, 4, 4, 4, 15};
const QString DateFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");

void BM_WorkbookWriter(benchmark::State &state)
{
    QTemporaryDir dir;
    const auto &data = rows();
    for (auto _ : state) {
        WorkbookWriter::Options o;
        o.constantMemory = true;
        o.temporaryFolder = dir.path();
        WorkbookWriter book(dir.filePath(QStringLiteral("writer.xlsx")), o);
        const int s = book.addSheet(QStringLiteral("Personel Raporu"));
        book.setSheetStyle(s, CellStyle().withFont(QStringLiteral("Calibri")).withSize(8).centred());
        book.mergeRange(s, {1, 1, 1, 6}, QStringLiteral("Personel Raporu"), CellStyle().withSize(14).withBold());
        for (int c = 0; c < Columns; ++c) {
            book.setColumnWidth(s, c + 1, Widths[size_t(c)]);
            if (c == DateColumn)
                book.setColumnStyle(s, c + 1, CellStyle().withNumberFormat(DateFormat));
            book.writeText(s, 3, c + 1, Headers[c], CellStyle().withBold());
        }
        int row = 4;
        for (const auto &values : data) {
            for (int c = 0; c < Columns; ++c)
                book.writeValue(s, row, c + 1, values[c]);
            ++row;
        }
        row += 2;
        book.writeText(s, row, 2, QStringLiteral("Kayıt Sayısı:"), CellStyle().withBold().withSize(12));
        book.writeNumber(s, row, 4, Rows, CellStyle().withBold().withSize(12));
        if (!book.save())
            state.SkipWithError("the workbook could not be written");
    }
    state.counters["rows"] = Rows;
}

const bench::CeilingRows &ceilingCells()
{
    static const bench::CeilingRows cells = [] {
        bench::CeilingRows out;
        out.columns = Columns;
        out.cells.reserve(size_t(Rows) * Columns);
        for (const auto &values : rows()) {
            for (const QVariant &v : values)
                out.append(v);
        }
        return out;
    }();
    return cells;
}

bench::CeilingSheet ceilingSheet()
{
    bench::CeilingSheet sheet;
    sheet.sheetName = QStringLiteral("Personel Raporu");
    sheet.title = QStringLiteral("Personel Raporu");
    sheet.headers = Headers;
    sheet.widths = Widths;
    sheet.dateColumn = DateColumn;
    sheet.dateFormat = DateFormat;
    sheet.countLabel = QStringLiteral("Kayıt Sayısı:");
    return sheet;
}

void BM_WorkbookWriter_Ceiling(benchmark::State &state)
{
    QTemporaryDir dir;
    const bench::CeilingRows &cells = ceilingCells();
    const bench::CeilingSheet sheet = ceilingSheet();
    for (auto _ : state) {
        if (!bench::writeCeilingWorkbook(dir.filePath(QStringLiteral("ceiling.xlsx")), dir.path(), sheet, cells))
            state.SkipWithError("the workbook could not be written");
    }
    state.counters["rows"] = Rows;
}

// Every part of the workbook at path inflated into buffer, each piece
// handed to take(begin, end). False when the zip cannot be opened or a
// part not read to its end.
template <class Take>
bool inflateParts(const QString &path, std::vector<char> &buffer, Take take)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        return false;
    bool whole = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            whole = false;
            continue;
        }
        zip_int64_t got = 0;
        while ((got = zip_fread(f, buffer.data(), buffer.size())) > 0)
            take(buffer.data(), buffer.data() + got);
        whole = whole && got == 0;
        zip_fclose(f);
    }
    zip_discard(z);
    return whole;
}

void BM_WorkbookReadBack(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ceiling.xlsx"));
    if (!bench::writeCeilingWorkbook(path, dir.path(), ceilingSheet(), ceilingCells()))
        return state.SkipWithError("the workbook could not be written");
    // The title, the headers, the rows and the count line.
    const std::vector<int> sheetRows{Rows + 3};
    std::vector<char> buffer(256 * 1024);
    int failures = 0;
    qint64 lessThans = 0;
    const auto floor = [&] {
        qint64 found = 0;
        const bool read = inflateParts(path, buffer, [&found](const char *p, const char *end) {
            while ((p = static_cast<const char *>(std::memchr(p, '<', size_t(end - p))))) {
                ++found;
                ++p;
            }
        });
        if (!read || found == 0)
            ++failures;
        lessThans = found;
    };
    const auto check = [&] {
        if (!workbook::damageIn(path, sheetRows).isEmpty())
            ++failures;
    };
    bench::compareAlternating(state, floor, check, Rows, "check", failures);
    state.counters["bytes"] = double(QFileInfo(path).size());
    state.counters["tags"] = double(lessThans);
}

void BM_WorkbookReadBack_Inflate(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ceiling.xlsx"));
    if (!bench::writeCeilingWorkbook(path, dir.path(), ceilingSheet(), ceilingCells()))
        return state.SkipWithError("the workbook could not be written");
    std::vector<char> buffer(256 * 1024);
    qint64 inflated = 0;
    for (auto _ : state) {
        inflated = 0;
        if (!inflateParts(path, buffer, [&inflated](const char *p, const char *end) { inflated += end - p; }))
            return state.SkipWithError("the workbook cannot be read");
    }
    state.counters["rows"] = Rows;
    state.counters["inflated"] = double(inflated);
}

} // namespace

BENCHMARK(BM_WorkbookWriter_Ceiling)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkbookWriter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkbookReadBack_Inflate)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkbookReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();
