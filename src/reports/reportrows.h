#pragma once

// The rows of a report on screen, reordered by the sort box: ascending by
// one of the report's own columns, rows with equal values keeping the order
// the statement gave them (newest first). Only a column name of the set can
// order it; any other text leaves the rows as they are, so a caption that
// does not map back to a column never reaches SQL or a wrong column.

#include "database/rowset.h"

#include <QString>

namespace vt::reports {

// True when the rows were reordered (column names compare exactly).
bool Sort(db::RowSet &rows, const QString &column);

// The order Sort uses: no value first, then numbers by value, then texts in
// the language's order.
int compareReportValues(const QVariant &a, const QVariant &b);

} // namespace vt::reports
