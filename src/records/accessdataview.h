#pragma once

// The last 100 access records behind grdAccessDatas. A SERVER sees every
// panel; a CLIENT the panels ticked in its settings when the view was
// opened at start-up. The filter is fixed then: a requery (after a
// download or the backup) reuses it, even after the station has dropped
// panels it cannot reach from its effective watch set.

#include "database/rowset.h"
#include "mainwindow/startupstate.h"

namespace vt::records {

class AccessDataView
{
public:
    // Opens the view with the station's settings as they are now.
    void open(mainwindow::MainContext &context);
    // The same statement again.
    void requery(mainwindow::MainContext &context);

    db::RowSet &rows() { return m_rows; }

private:
    db::RowSet m_rows;
};

} // namespace vt::records
