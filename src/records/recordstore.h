#pragma once

// Storing a downloaded record memory into AccessDatas: every record of the
// download becomes at most one new row, all of them in one transaction.
//
// Per record: the duplicate test (same ID, Panel ID, Kapi ID, Kod and Tarih
// to the second, also against the rows this download added before it; the
// rows of the download's span of time are read once when they are few), the
// holder kind of the card (the Users row with the lowest Kayit No holding
// it; card 0 is nobody's), the visit number of a visitor card (the highest
// Visitors.Kayit No of that card on the record's day), the door's local and
// global zone from the panel slot being read, the direction. A kind or a
// visit that cannot be read fails the store as a write that fails does.
//
// The transaction is the unit: when any write fails (database locked, disk
// full, a trigger aborting) the whole download is rolled back and nothing
// of it stays. AccessFile.txt receives its lines only after the commit: one
// for every granted record of the download, already present or not.
//
// The event loop never runs inside the transaction (another writer's row
// would otherwise share its fate); the progress line is painted directly,
// at most once per paint interval.

#include "database/database.h"
#include "protocol/offlinerecords.h"

#include <QString>
#include <functional>

namespace vt {
struct PanelRecord;
}

namespace vt::records {

class StatusLabel;

// The zones of a door: its local zone from the panel record (1 or 2; any
// other value, and a door outside 1..4, gives 1) and the panel's global
// zone of that local zone (outside 1..999 gives 1).
struct DoorZones
{
    int local = 1;
    int global = 1;
};
DoorZones doorZones(const PanelRecord &slot, int door);

// Gecis Tipi from the record's direction digit: 1 (entry) gives 0, any
// other digit 1 (exit).
inline int passDirection(int directionDigit) { return directionDigit == 1 ? 0 : 1; }

struct StoreOptions
{
    // AccessFile.txt: its folder, and the UpdateAccessFile switch of ProgInit.
    QString accessFileFolder;
    bool updateAccessFile = false;

    // The per-record progress line ("... Kayıt: : i"), painted for record 1
    // and then whenever paintIntervalMs have passed.
    StatusLabel *label = nullptr;
    std::function<QString(int record)> recordText;
    int paintIntervalMs = 100;
};

struct StoreResult
{
    int stored = 0;   // new rows
    int present = 0;  // already in AccessDatas (or earlier in this download)
    int failed = 0;   // not stored because the store was rolled back
    bool committed = false;
    QString error;    // why the store was rolled back

    int fileLines = 0;     // AccessFile.txt lines written
    int fileLinesLost = 0; // lines that could not be written
    QString fileError;

    // Every record of the download is in AccessDatas now.
    bool ok() const { return committed; }
};

class OfflineRecordStore
{
public:
    explicit OfflineRecordStore(db::Database &db);

    // Stores entries 1..count of buffer, read from the panel in `slot`
    // (its zones; each row keeps the panel number its record carries).
    StoreResult storeDownload(const protocol::OfflineRecordBuffer &buffer, int count, const PanelRecord &slot,
                              const StoreOptions &options = {});

private:
    db::Database &m_db;
};

} // namespace vt::records
