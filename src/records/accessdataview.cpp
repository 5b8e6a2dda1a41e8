#include "records/accessdataview.h"

#include "database/views.h"
#include "settings/configstore.h"

namespace vt::records {

void AccessDataView::open(mainwindow::MainContext &context)
{
    QList<int> watched;
    for (int n = 1; n <= 64; ++n)
        if (context.config().config().watches(n))
            watched << n;
    const schema::StationMode mode = context.isServer() ? schema::StationMode::Server : schema::StationMode::Client;
    // A view that cannot be read shows empty; the start-up goes on.
    m_rows.query(context.db, schema::views::lastAccessRecords(mode, watched));
}

void AccessDataView::requery(mainwindow::MainContext &context)
{
    m_rows.requery(context.db);
}

} // namespace vt::records
