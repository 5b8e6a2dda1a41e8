#pragma once

// The rows of a report on screen, reordered by the sort box: ascending by
// one of the report's own columns, rows with equal values keeping the order
// the statement gave them (newest first). Only a column name of the set can
// order it; any other text leaves the rows as they are, so a caption that
// does not map back to a column never reaches SQL or a wrong column.

#include "database/rowset.h"
#include "widgets/gridlayout.h"

#include <QString>
#include <optional>

namespace vt::reports {

// Whether the rows are a report that was read: the window's opening read or
// a report made since, with no report refused or failed after it. A read
// gives its columns even when it finds no rows (a zone with nobody inside
// is a report of count 0); a report refused or failed leaves the rows
// cleared, with no columns. Only such rows are printed or exported: a
// cleared set is no report, not a list of nobody.
bool holdsReport(const db::RowSet &rows);

// True when the rows were reordered (column names compare exactly).
bool Sort(db::RowSet &rows, const QString &column);

// The order Sort uses: no value first, then numbers by value, then texts in
// the language's order.
int compareReportValues(const QVariant &a, const QVariant &b);

// The sort box's choice: its caption back to the column through the
// language, then Sort; a caption that names no column sorts nothing.
bool sortByCaption(db::RowSet &rows, const QString &caption, const grid::TranslateFn &reverseTranslate);

// The value of column at row of a lookup list, when the row exists and
// holds one.
std::optional<QVariant> chosenRowValue(const db::RowSet &rows, int row, const QString &column);
// The number of the zone at row of the zone list, its name set to name;
// no zone there: none, the name as it was.
std::optional<int> chosenZone(const db::RowSet &zones, int row, QString &name);
// "Adi Soyadi" of a person's row; no row: empty.
QString rowPersonName(const db::RowSet &rows, int row);

} // namespace vt::reports
