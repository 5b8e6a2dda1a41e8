// Workbooks of under a megabyte whose one long text inflates to 200 MB, read
// as the import reads them (texts kept to its 50 characters):
//
// BM_WorkbookReader_HugeSharedString: the text in the shared-string part.
// BM_WorkbookReader_HugeSheetPart: the text inline in the sheet part.
// BM_WorkbookReader_HugeSheetPartWhole: the sheet part again, every text
// kept to the most a cell holds (32,767 characters).
//
// "peak_MiB" is the highest resident memory during a read less the resident
// memory just before it (the kernel's high-water mark, reset before each
// read through /proc/self/clear_refs): what the read costs whatever the
// part inflates to.

#include "longzippart.h"
#include "peakmeter.h"

#include "platform/workbookreader.h"

#include <QFile>
#include <benchmark/benchmark.h>

using namespace vt;

namespace {

constexpr qint64 Huge = 200'000'000;

const QByteArray Workbook =
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"Liste\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
const QByteArray Rels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/></Relationships>";
const QByteArray SheetHead = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray SheetTail = "</sheetData></worksheet>";

const QByteArray &sharedStringBook()
{
    static const QByteArray bytes = [] {
        test::LongPart text{"<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>", 'x',
                            Huge, "</t></si></sst>"};
        return test::zipWithLongPart(
            {{QStringLiteral("xl/workbook.xml"), Workbook},
             {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels},
             {QStringLiteral("xl/worksheets/sheet1.xml"),
              SheetHead + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" + SheetTail}},
            QStringLiteral("xl/sharedStrings.xml"), text);
    }();
    return bytes;
}

const QByteArray &sheetPartBook()
{
    static const QByteArray bytes = [] {
        test::LongPart text{SheetHead + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>", 'x', Huge,
                            "</t></is></c></row>" + SheetTail};
        return test::zipWithLongPart({{QStringLiteral("xl/workbook.xml"), Workbook},
                                      {QStringLiteral("xl/_rels/workbook.xml.rels"), Rels}},
                                     QStringLiteral("xl/worksheets/sheet1.xml"), text);
    }();
    return bytes;
}


void read(benchmark::State &state, const QByteArray &book, qsizetype textLimit)
{
    if (book.isEmpty()) {
        state.SkipWithError("the workbook could not be made");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const vt::bench::PeakMeter meter;
        state.ResumeTiming();
        WorkbookReader reader;
        reader.setTextLimit(textLimit);
        if (!reader.load(book)) {
            state.SkipWithError(reader.errorString().toUtf8().constData());
            return;
        }
        benchmark::DoNotOptimize(reader.cell(0, 1, 1));
        peak = qMax(peak, meter.mib());
    }
    state.counters["peak_MiB"] = peak;
    state.counters["file_KiB"] = double(book.size()) / 1024.0;
}

void BM_WorkbookReader_HugeSharedString(benchmark::State &state)
{
    read(state, sharedStringBook(), 50);
}

void BM_WorkbookReader_HugeSheetPart(benchmark::State &state)
{
    read(state, sheetPartBook(), 50);
}

void BM_WorkbookReader_HugeSheetPartWhole(benchmark::State &state)
{
    read(state, sheetPartBook(), WorkbookReader::DefaultTextLimit);
}

} // namespace

BENCHMARK(BM_WorkbookReader_HugeSharedString)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkbookReader_HugeSheetPart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkbookReader_HugeSheetPartWhole)->Unit(benchmark::kMillisecond)->UseRealTime();
