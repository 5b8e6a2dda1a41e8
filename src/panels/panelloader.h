#pragma once

// Loading the panel table from PanelSettings: the row conversions, the
// defaults of a slot without a row, and RefreshPanelList, which reloads the
// table and rewrites the three panel lists from it.
//
// A row lands in the slot its [Sira No] names. The settings editor writes a
// slot back to the row with that [Sira No] and the rebuild after a search
// puts a panel into the row of its panel number, so reading the rows by
// position would let a gap in the numbering shift every later panel into
// the wrong slot and have its settings saved over a neighbour's row.

#include "panels/panelrecord.h"
#include "panels/panelstation.h"
#include "settings/messageservice.h"

#include <QList>
#include "database/database.h"
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QSqlQuery;
class QSqlRecord;

namespace vt {
class PanelTable;
}

namespace vt::panels {

class PanelListModel;

inline constexpr const char *kPanelSettingsQuery = "SELECT * FROM PanelSettings ORDER BY [Sira No]";

// "Kapi" + door 1..4 + suffix (" Aktif", " Adi", ...).
QString doorColumn(int door, const char *suffix);
// base + zone 1..2 ("Panel Global Bolge" + 1).
QString zoneColumn(const char *base, int zone);

// The four octets as the command channel dials them, "192.168.1.15", with
// no blanks or leading zeros.
QString dottedAddress(const std::array<int, 4> &octets);

// The serial's two bytes as the protocol writes them: the four hexadecimal
// digits of seriNo, "0000" when it needs more than four.
void splitSerial(std::int32_t seriNo, int &serialHigh, int &serialLow);

// Where each column of a PanelSettings result sits, -1 for a column the
// table lacks: Sira No, and each column of panelSettingsColumns() (at[k]
// for column k). Looked up once per query by name; every row is then read
// by position.
struct PanelColumns
{
    explicit PanelColumns(const QSqlRecord &header);

    int siraNo;
    std::vector<int> at;
};

// The current row of query (laid out as columns says) into a slot that has
// been cleared. A column that is missing, Null or out of range leaves its
// field zero (names blank).
void loadPanelRow(const QSqlQuery &query, const PanelColumns &columns, PanelRecord &slot);

// The values of a panel slot without a row. Door n (0-based d) is named
// "Kapi <d + 1>".
void applySlotDefaults(PanelRecord &slot);

struct PanelLoadReport
{
    // Every row was read and the table is the file's now; false leaves the
    // table as it was (the query did not run, or a row could not be read).
    bool opened = false;
    QString error;           // why not
    db::ErrorKind errorKind = db::ErrorKind::None;
    int rowsLoaded = 0;
    // [Sira No] of rows that name no slot (outside 1..255, not a number) or
    // repeat one already loaded; such rows are not loaded.
    QList<QString> skippedRows;
};

// What the operator is told of the skipped rows: which [Sira No] values
// were not loaded. Empty when none was skipped.
Msg skippedRowsMessage(const PanelLoadReport &report);

// Loads each row into the slot of its [Sira No] (slots 1..255 that get no
// row are all zeros), gives panel slots 1..64 without a row the defaults,
// and keeps each slot's row as read. When the query cannot run or a row
// cannot be read, the table is left as it was, rows as read included.
PanelLoadReport loadPanelTable(const db::Database &db, PanelTable &panels);

// Reloads the panel table and rewrites the lists' rows (a CLIENT only the
// watched ones), then rebuilds the monitoring board.
PanelLoadReport RefreshPanelList(const db::Database &db, PanelTable &panels, PanelListModel &lists,
                                 const StationAccess &station,
                                 const std::function<void()> &initFlexMonitor);

} // namespace vt::panels
