#pragma once

// The event lists of the live monitoring page: which records each monitor
// mode lists, the query that reads the newest 100 of them, and the colours
// of the lists. The SQL text is built from fixed pieces and the mode's and
// watched panels' validated integers only.

#include "database/schema.h"
#include "database/database.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace vt::monitoring {

// The kind of records the monitoring event list shows (gMonitorMode).
enum class MonitorMode : int {
    Denied = 0,
    Granted = 1,
    AntiPassback = 2,
    UnknownCard = 4,
    ManualTrigger = 5,
    ManualOpenClose = 6,
    ButtonOperations = 8,
    ProgrammedOpenClose = 9,
    AllPassages = 20,
    AllOperations = 21,
};

// A stored or passed mode value; any value outside the table is Granted.
MonitorMode monitorModeFrom(int value);

// The mode a tab of the monitoring tab strip selects (tabs 1..10 give
// 1, 2, 0, 4, 20, 5, 6, 9, 8, 21; any other tab gives 1).
int monitorModeOfTab(int tab);
inline constexpr int kMonitorTabs = 10;

// The query families and the columns each gives, in order.
enum class QueryFamily { CardHolder, AllPassages, UndefinedCard, Operation, AllOperations };
QueryFamily queryFamily(MonitorMode mode);
QStringList familyColumns(QueryFamily family);

// The result codes (Kod) a mode lists.
QList<int> listedCodes(MonitorMode mode);

// Modes whose list merges records equal in every listed column into one row.
bool mergesEqualRows(MonitorMode mode);

// The two "all" modes show their records in the colour-coded list.
bool usesColourList(MonitorMode mode);

// Background of the data grid for a mode, 0xBBGGRR; none for the two "all"
// modes, which leave it as it is.
std::optional<std::uint32_t> listBackgroundBgr(MonitorMode mode);

// Background of a record in the colour-coded list by its result code.
std::uint32_t codeColourBgr(int kod);
QColor codeColour(int kod);

// The newest 100 records of a mode, newest first. A SERVER lists every
// panel; a CLIENT the panels of its filter (200, then the watched panels
// 1..64), except in the undefined-card list, which has no station filter.
db::Statement monitorList(MonitorMode mode, schema::StationMode station, const QList<int> &watchedPanels);

} // namespace vt::monitoring
