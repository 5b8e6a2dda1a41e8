#pragma once

// Every subsystem's module on the main window, in one call: the program,
// vt480-screenshot and the window tests all start from the same window.

#include "devices/terminaldrivers.h"

namespace vt::mainwindow {

class MainContext;
class MainWindowShell;

struct ModuleOptions
{
    // Other makers' terminals through the loopback backends (--loopback):
    // every terminal registered by number or serial port is sought at
    // 127.0.0.1:terminalPort, where the fake terminal listens; a network
    // entry of the second kind at its own loopback address and port.
    // Otherwise the build's backends, which reach no terminal.
    bool loopbackTerminals = false;
    quint16 terminalPort = devices::kLoopbackTerminalPort;
};

// Installs each module once, before the start-up runs. Where two modules
// join the same step of an event, the order here is the order they run in.
void installModules(MainWindowShell &shell, MainContext &context, const ModuleOptions &options = {});

} // namespace vt::mainwindow
