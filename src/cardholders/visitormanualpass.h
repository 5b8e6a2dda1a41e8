#pragma once

// Joins "Manuel Geçiş Ver" of the visitor page to the manual pass: the
// page's visit and door choice, the program's command channel, clock and
// events (the access records read again, the monitoring page's first tab
// marked and its event list reloaded).

namespace vt::mainwindow {
class MainContext;
}

namespace vt::cardholders {

class VisitorPage;

void installManualPass(VisitorPage &page, mainwindow::MainContext &context);

} // namespace vt::cardholders
