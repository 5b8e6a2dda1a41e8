#pragma once

// The views the schema's tables are opened through at start-up: the queries
// behind the main window's grids and data controls, as the schema defines
// them. Each returns fixed SQL text with its values as bindings; read it
// into a RowSet (or run it with Database::select()). Result columns carry
// explicit names, in the order the grids lay them out. A subsystem's other
// queries live beside its own logic.

#include "database/schema.h"
#include "database/database.h"

#include <QList>

namespace vt::schema::views {

// Program options and lookup tables.
db::Statement programOptions();
db::Statement departments();
db::Statement companies();
db::Statement blocks();

// Panel, camera, zone and restriction-type tables.
db::Statement panelSettings();
db::Statement cameraTypes();
db::Statement cameras();
db::Statement globalZones();
db::Statement timeZoneIds();

// Time groups with the name of their restriction type.
db::Statement timeGroups();
// Access groups by number.
db::Statement accessGroups();
// Door rights of one group on the panels that have a serial number, with the
// names of the panel and doors in that panel-table slot: a row's Panel No is
// the slot ([Sira No]), whatever number the panel itself reports.
db::Statement doorRights(int grupNo);
// Group calendars 1..8 with the names of their three groups.
db::Statement groupCalendars();
db::Statement userTypes();
db::Statement accessModes();
// The card-holder editor's rows, by ID (highest first when descending).
db::Statement cardHolderEditor(bool descending = false);
// The card-holder list with company, department, block and group names, in
// the same order.
db::Statement cardHolderList(bool descending = false);

// Visits, newest first, with the visited staff member's names.
db::Statement visitors();

// The panel numbers a CLIENT's record lists take: 200 (no panel; it keeps
// the list valid when nothing is watched) and then each watched panel 1..64
// once, ascending. Numbers outside 1..64 are dropped.
QList<int> clientPanelFilter(const QList<int> &watchedPanels);

// The 100 newest access records with their card holder, group, lookups and
// result text. A SERVER sees every panel; a CLIENT only the panels it
// watches (numbers outside 1..64 are ignored; none watched: no records).
db::Statement lastAccessRecords(StationMode mode, const QList<int> &watchedPanels);

// The relay schedule of one panel and weekday (1 = Monday).
db::Statement relaySchedule(int panelNo, int weekday);

// Column names of the time-group view, in order (shared with the grid).
QStringList timeGroupColumns();

} // namespace vt::schema::views
