#pragma once

// Every subsystem's module on the main window, in one call: the program,
// vt480-screenshot and the window tests all start from the same window.

namespace vt::mainwindow {

class MainContext;
class MainWindowShell;

// Installs each module once, before the start-up runs. Where two modules
// join the same step of an event, the order here is the order they run in.
void installModules(MainWindowShell &shell, MainContext &context);

} // namespace vt::mainwindow
