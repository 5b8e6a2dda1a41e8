// Workbooks: any bytes loaded as an .xlsx or .xls file. A refused workbook says why
// and keeps nothing; a loaded one answers every question about its cells
// without reading outside what it holds.
//
// Input: the file's bytes.

#include "fuzzsupport.h"

#include "platform/workbookreader.h"

using namespace vt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    WorkbookReader reader;
    const bool loaded = reader.load(fuzz::bytesOf(data, size).toByteArray());
    if (!loaded) {
        FUZZ_CHECK(!reader.errorString().isEmpty());
        FUZZ_CHECK(reader.sheetNames().isEmpty());
        return 0;
    }
    const QStringList names = reader.sheetNames();
    for (int s = 0; s < names.size(); ++s) {
        const int lastRow = reader.lastRow(s);
        const int lastColumn = reader.lastColumn(s);
        FUZZ_CHECK(lastRow >= 0 && lastRow <= workbook::MaxRows);
        FUZZ_CHECK(lastColumn >= 0 && lastColumn <= workbook::MaxColumns);
        FUZZ_CHECK((lastRow == 0) == (lastColumn == 0));
        // The corner cells and a few around them; each answer is whole.
        for (int row = qMax(1, lastRow - 2); row <= qMin(lastRow + 1, workbook::MaxRows); ++row) {
            for (int column = qMax(1, lastColumn - 2); column <= qMin(lastColumn + 1, workbook::MaxColumns); ++column) {
                const WorkbookCell cell = reader.cell(s, row, column);
                FUZZ_CHECK((cell.type == CellType::Empty) == cell.value.isNull());
                FUZZ_CHECK(!cell.cut || cell.type == CellType::Text);
                if (row > lastRow || column > lastColumn)
                    FUZZ_CHECK(cell.type == CellType::Empty);
                const CellFormat format = reader.format(s, row, column);
                (void)format;
                if (const auto when = reader.dateTime(s, row, column))
                    FUZZ_CHECK(when->isValid() && cell.type == CellType::Number);
            }
        }
        for (const CellRange &range : reader.merges(s)) {
            FUZZ_CHECK(range.firstRow >= 1 && range.lastRow >= range.firstRow && range.lastRow <= workbook::MaxRows);
            FUZZ_CHECK(range.firstColumn >= 1 && range.lastColumn >= range.firstColumn
                       && range.lastColumn <= workbook::MaxColumns);
        }
        for (int column = 1; column <= qMin(lastColumn + 1, 64); ++column) {
            if (const auto width = reader.columnWidth(s, column))
                FUZZ_CHECK(*width == *width);
        }
        FUZZ_CHECK(reader.sheetIndex(names.at(s)) >= 0);
    }
    return 0;
}
