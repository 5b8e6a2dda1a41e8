#pragma once

// What the workbook writer and reader share: a sheet's limits, cell
// references ("C1", "A1:F1") and the horizontal alignment of a cell.

#include <QString>
#include <QStringView>

namespace vt {

enum class HorizontalAlign { General, Left, Centre, Right };

// A block of cells, first and last row and column, all from 1.
struct CellRange
{
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;
    bool operator==(const CellRange &) const = default;
};

namespace workbook {

// The sheet's limits, as the file format sets them.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// "A" for 1, "Z" for 26, "AA" for 27 ... "XFD" for 16384; empty outside.
QString columnName(int column);
// "C1" for row 1, column 3; empty outside the sheet.
QString cellReference(int row, int column);
// Reads "C1" or "$C$1"; false (row and column untouched) for anything
// else or a cell outside the sheet.
bool parseCellReference(QStringView reference, int &row, int &column);
// Reads "A1:F1" (or a single cell, as a one-cell range).
bool parseRange(QStringView reference, CellRange &range);
QString rangeReference(const CellRange &range);

} // namespace workbook
} // namespace vt
