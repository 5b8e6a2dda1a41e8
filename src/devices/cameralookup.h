#pragma once

// Which camera watches a door: the first camera of the Cameras table bound
// to a panel's door, by camera number.

#include "database/database.h"

namespace vt::devices {

// The query, with panel and door bound.
db::Statement cameraOfDoor(int panelNo, int readerNo);

// [Kamera No] of the first camera bound to door readerNo of panel panelNo;
// 0 when there is none or the query fails. Reads only.
int CheckCamera(const db::Database &db, int TPanelNo, int TReaderNo);
// The same, with a query that fails told as a failure, not as no camera.
db::Result<int> cameraNumberOfDoor(const db::Database &db, int panelNo, int readerNo);

} // namespace vt::devices
