#pragma once

// The records of a download from panel 1, as the benchmarks that store
// downloads draw them.

#include "protocol/offlinerecords.h"

#include <QDateTime>

namespace vt::bench {

// Record i: card holder 1 + (i * 7919) % holders (a spread over all of
// them) with card 3'000'000'000 + ID, doors 1..4 and entry and exit in
// turn, one in 25 denied, stepSecs apart from start (the panel's wall
// clock, no zone).
inline protocol::OfflineAccessRecord sampleDownloadRecord(int i, int holders, const QDateTime &start, int stepSecs)
{
    protocol::OfflineAccessRecord r;
    const int id = 1 + (i * 7919) % holders;
    r.panel = 1;
    r.door = 1 + i % 4;
    r.direction = 1 + i % 2;
    r.eventCode = i % 25 == 0 ? 0 : 1;
    r.userId = id;
    r.card = 3'000'000'000LL + id;
    r.date = QDateTime(start.date(), start.time(), Qt::UTC).addSecs(qint64(stepSecs) * i);
    return r;
}

} // namespace vt::bench
