#pragma once

// The program ends in one place, the main window's unload: the last
// operator's name is saved, the clock timer stops, the command and
// live-event sockets close, every camera view and log-in is released and
// the camera library is cleaned up. Nothing else is written.

namespace vt::mainwindow {

class ClockTimer;
class MainContext;

// Form_Unload's steps; the other subsystems' work is the shutdown event's
// steps (the panel search, the live-event socket, the cameras). clockTimer
// may be null (a start-up that ended at the log-in never started it).
void runShutdown(MainContext &context, ClockTimer *clockTimer);

// mnuClose's quiet period before the unload: gClosing is set and the clock
// timer stops at once, so no daily job or backup starts during the wait.
void beginClosing(MainContext &context, ClockTimer *clockTimer);

} // namespace vt::mainwindow
