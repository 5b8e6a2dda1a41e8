#pragma once

// The door-rights table GroupsDetail: one row per access group and panel
// slot 1..64 with the group's right on each of the slot's four doors, the
// door's time group and global zone. Here: the view of one group's rows,
// the grid layouts of the access-group tab, the door colours, the rule
// that gives a door its global zone, and the writer that rebuilds a
// group's 64 rows inside its caller's transaction.

#include "database/database.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace vt {
class PanelTable;
struct PanelRecord;
} // namespace vt

namespace vt::groups {

using TranslateFn = std::function<QString(const QString &)>;

inline constexpr int kSlots = 64;         // door-rights rows per group
inline constexpr int kHighestGroup = 1280;

// Back colours of a door's check box and time-group combo (0xBBGGRR).
inline constexpr std::uint32_t kDoorAllowedColour = 0x80FF80;   // light green
inline constexpr std::uint32_t kDoorDeniedColour = 0x8080FF;    // light red

// The door-rights view of one group (rows of the slots holding a panel);
// a Null group number (a new group not saved yet) lists nothing.
db::Statement doorRightsOf(const QVariant &grupNo);

// The columns the operator edits on a door-rights row: Kapi1..Kapi4 and
// their time groups.
QStringList doorRightsEditColumns();
// "Kapi" + door 1..4 (+ suffix).
QString doorColumn(int door, const char *suffix = "");

// How one grid column is shown: found by its field name.
struct GridColumn
{
    QString field;
    bool visible = true;
    int widthTwips = 0;   // 0: leave the width
    QString caption;      // empty: the field name stays
};

// grdGroups: every column hidden but the group number and name.
QList<GridColumn> groupGridLayout(const QStringList &columns, const TranslateFn &translate);
// grdGroupsDetail: panel number and name, then right and name of door 1..4.
QList<GridColumn> doorRightsGridLayout(const TranslateFn &translate);

// The global zone door d (0..3) of a panel takes from the panel's local
// zone: local zone 1 -> [Panel Global Bolge1], 2 -> [Panel Global Bolge2];
// none for any other local zone (the stored value stays).
std::optional<int> doorGlobalZone(const PanelRecord &panel, int door);

// Writes a group's door-rights rows. Every call runs inside the caller's
// open transaction; the statements are prepared once per writer, so one
// writer serves a whole walk over the groups. The slots' serial numbers and
// door zones come from PanelSettings, read inside that transaction at the
// writer's first rebuild: the panel table a station loaded at its start
// may hold what another station has saved over since.
class DoorRightsWriter
{
public:
    explicit DoorRightsWriter(db::Database &db);
    ~DoorRightsWriter();

    // An operator's edit of one of the group's rows (the edit columns only).
    // A row that is no longer the group's refuses the save.
    db::Status applyEdit(const QVariant &kayitNo, const QHash<QString, QVariant> &values, int grupNo);
    // Renumbering: rows left under `to` by an earlier group go, the rows of
    // `from` move to `to` with their rights.
    db::Status carry(int from, int to);
    // A new group: every row of the number goes, then one row per slot with
    // the defaults (no door, zones and time groups 1, count 0) and the
    // slot's serial number.
    db::Status rebuildNew(int grupNo, const QVariant &grupAdi);
    // A stored group: per slot the first of its rows (by Kayit No) gets the
    // group's number and name, the slot number, the slot's serial number and
    // the doors' global zones; rights, time groups and count stay. A slot
    // without a row gets one with the defaults.
    db::Status rebuildExisting(int grupNo, const QVariant &grupAdi);

private:
    db::Status ready(QSqlQuery &query, bool &prepared, const QString &sql);
    db::Status run(QSqlQuery &query);
    db::Status insertDefault(int grupNo, const QVariant &grupAdi, int slot);
    // The panel table as PanelSettings holds it, read once per writer.
    db::Status readSlots();

    db::Database &m_db;
    std::unique_ptr<PanelTable> m_panels;
    QSqlQuery m_deleteGroup;
    QSqlQuery m_insert;
    QSqlQuery m_readGroup;
    QSqlQuery m_rewrite;
    bool m_deleteGroupReady = false;
    bool m_insertReady = false;
    bool m_readGroupReady = false;
    bool m_rewriteReady = false;
};

// UpdateGroupsDetailTable's write: the serial number of every slot holding
// a panel (serial and panel ID above 0) into the rows of that slot in every
// group, in one transaction. Other slots' rows keep theirs.
db::Status writeSlotSerials(db::Database &db, const PanelTable &panels);

} // namespace vt::groups
