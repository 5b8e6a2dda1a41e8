#pragma once

// Applies a column layout to a table view: hidden columns, widths (a column
// without one gets the view's default width) and word wrap.

#include "platform/gridlayout.h"

class QTableView;

namespace vt::grid {

void applyLayout(QTableView *view, const GridLayout &layout);

} // namespace vt::grid
