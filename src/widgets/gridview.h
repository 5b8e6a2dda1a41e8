#pragma once

// Applies a column layout to a table view: hidden columns, widths (a column
// without one gets the view's default width) and word wrap. A column whose
// caption or shown values need more room than the layout gives it is
// widened to them, so no header or value is cut in any language.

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
// Widens each shown column to its caption and to the values of its first
// kFitRows rows (their text, unless the view wraps it); never narrows.
inline constexpr int kFitRows = 200;
void widenToText(QTableView *view);
// Keeps widening the view's columns as its model's captions change (a new
// language) or its rows are replaced, once per turn of the event loop.
// applyLayout does this for the grids it lays out; calling it again does
// nothing more.
void keepTextWhole(QTableView *view);
// Makes `row` the view's current, only selected row (whole row); a negative
// row clears the selection. Lets an editor window show the editor's cursor.
void selectRow(QTableView *view, int row);

} // namespace vt::grid
