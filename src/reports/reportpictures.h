#pragma once

// The two pictures beside a report grid for the row the operator is on:
// the person's stored photo (Resim) and the camera snapshot of the passage
// (Canli Resim), by the same rule as the event pictures of the monitoring
// page: bare file names only, the photo and the placeholder from this
// station's Resimler, the snapshot from the SERVER's Snapshots as this
// station reaches it.

#include "database/rowset.h"
#include "monitoring/eventpictures.h"

#include <QString>

namespace vt::reports {

// The files the two boxes load; an empty name leaves its box empty (each
// box is cleared before its load, so a failed load never shows the
// previous row's picture).
struct ReportPictures
{
    QString photo;      // picMonitor
    QString snapshot;   // picMonitorLive
    bool operator==(const ReportPictures &) const = default;
};

// For row `row` of the report; no current row (an empty report, a row
// outside the set): both empty, without the placeholder.
ReportPictures reportPictures(const db::RowSet &rows, int row, const monitoring::PictureFolders &folders);

} // namespace vt::reports
