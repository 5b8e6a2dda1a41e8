#pragma once

// The one pause of the records' long operations (a backup's copy and
// deletion, deleting every record, the start-up's overwriting of the pages
// of deleted records): the window's thread waits with its event loop
// turning, so the windows paint, timers fire and queued work (live events)
// goes on, but no click or key is taken meanwhile.

#include <QEventLoop>

namespace vt::records {

// Runs loop until it quits, keeping the operator's input out of it.
void waitPainting(QEventLoop &loop);

// Waits ms painting. False when the wait was cut short because the program
// is quitting: a nested loop then returns at once, so a caller that went on
// would run the rest of its work with no pause at all.
bool waitPainting(int ms);

} // namespace vt::records
