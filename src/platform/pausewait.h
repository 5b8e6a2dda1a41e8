#pragma once

// A pause of ms milliseconds for work that lets other stations have the
// file between two of its pieces. On the application's own thread the
// event loop turns meanwhile: windows paint and timers fire (live rows
// are written), but no click or key is taken until the pause ends (they
// wait in the queue). On any other thread, or with no application, a
// plain sleep.
//
// False when the pause was cut short because the program is quitting: a
// nested loop then returns at once, so a caller that went on would run
// the rest of its work with no pause at all.

#include <functional>

class QEventLoop;

namespace vt::platform {

bool pauseWork(int ms);

// Runs `run` with a loop that quits once ms have passed. True when they
// have: a loop that returned earlier was cut short (a quit of the program).
bool runTimedLoop(int ms, const std::function<void(QEventLoop &)> &run);

} // namespace vt::platform
