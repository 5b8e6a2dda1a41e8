#pragma once

// The kinds of live event the station does not take, kept in the single
// ProgInit row (LiveAPBInvalid, LiveDeniedInvalid, LiveUnknownInvalid; -1
// set, 0 clear). Read for every event that could be dropped by them, so a
// saved change counts from the next event on.

#include "database/database.h"
#include "monitoring/liveintake.h"

#include <optional>

namespace vt::monitoring {

// The stored options, or why they could not be read. A file without the
// row reads as all clear, the columns' default.
db::Result<LiveOptions> readStoredLiveOptions(const db::Database &db);
// The stored options; all clear when the row or the columns cannot be read.
LiveOptions readLiveOptions(const db::Database &db);

// The options an operator changed; the others are left as the file holds
// them (another station may have saved them meanwhile).
struct LiveOptionsChange
{
    std::optional<bool> noAntipassback;
    std::optional<bool> noDenied;
    std::optional<bool> noUnknown;
};

// Writes the changed columns only; with none changed nothing is written.
db::Status saveLiveOptions(db::Database &db, const LiveOptionsChange &changed);

} // namespace vt::monitoring
