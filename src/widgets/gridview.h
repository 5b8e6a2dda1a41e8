#pragma once

// Applies a column layout to a table view: hidden columns, widths (a column
// without one gets the view's default width) and word wrap.

#include "widgets/gridlayout.h"

class QTableView;

namespace vt::db {
class RowSetModel;
}

namespace vt::grid {

void applyLayout(QTableView *view, const GridLayout &layout);
// The same over a grid that shows its rows through a RowSetModel, whose
// headers then take the layout's captions.
void applyLayout(QTableView *view, db::RowSetModel &model, const GridLayout &layout);
// Makes `row` the view's current, only selected row (whole row); a negative
// row clears the selection. Lets an editor window show the editor's cursor.
void selectRow(QTableView *view, int row);

} // namespace vt::grid
