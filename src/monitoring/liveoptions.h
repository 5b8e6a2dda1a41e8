#pragma once

// The kinds of live event the station does not take, kept in the single
// ProgInit row (LiveAPBInvalid, LiveDeniedInvalid, LiveUnknownInvalid; -1
// set, 0 clear). Read for every event that could be dropped by them, so a
// saved change counts from the next event on.

#include "database/database.h"
#include "monitoring/liveintake.h"

namespace vt::monitoring {

// The stored options; all clear when the row or the columns cannot be read.
LiveOptions readLiveOptions(const db::Database &db);
// Writes the three columns.
db::Status saveLiveOptions(db::Database &db, const LiveOptions &options);

} // namespace vt::monitoring
