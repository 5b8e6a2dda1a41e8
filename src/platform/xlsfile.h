#pragma once

// The older binary workbook (.xls): BIFF5 or BIFF8 records in the "Workbook"
// (or "Book") stream of an OLE2 compound file. Read here from the bytes
// alone, without a library, because a workbook is outside input: every
// offset, length, sector chain and string is checked against what the file
// holds, and anything that does not fit refuses the whole workbook with the
// reason. A formula cell reads as the result the workbook saved with it
// (number, text, yes/no or error); a saved result that cannot be read
// refuses the workbook with the sheet and cell named, it never reads as an
// empty cell.
//
// Rows and columns count from 1. Blank cells are not returned.

#include "platform/workbookreader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <vector>

namespace vt::xls {

enum class SheetKind { Worksheet, Chart, Other };

struct Cell
{
    int row = 0;
    int column = 0;
    int xf = 0; // the cell's format record, an index into Book::xfFormats
    WorkbookCell cell;
};

struct Sheet
{
    QString name;
    SheetKind kind = SheetKind::Worksheet;
    std::vector<Cell> cells; // in file order; a later cell at the same place wins
    // A sheet whose name points at records an earlier sheet already read:
    // that sheet's index (its cells are this one's); -1 for the rest.
    int sameAs = -1;
};

struct Book
{
    bool date1904 = false;
    QList<int> xfFormats;            // each cell format's number-format index
    QList<HorizontalAlign> xfAligns; // and its alignment
    QHash<int, QString> formats;     // the number formats the file defines
    std::vector<Sheet> sheets;
};

// True when the bytes start as an OLE2 compound file.
bool isCompoundFile(const QByteArray &data);

// Reads the workbook; false with error set when it is refused (the reason
// as a Turkish key with its arguments: the caller translates it). maxCells
// bounds the cells kept; stop, when set by another thread, ends the read as
// refused.
bool read(const QByteArray &data, Book &book, WorkbookRefusal &error, qint64 maxCells,
          const std::atomic<bool> *stop = nullptr);

} // namespace vt::xls
