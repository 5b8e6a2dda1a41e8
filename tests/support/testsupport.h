#pragma once

#include <QDeadlineTimer>
#include <functional>

namespace vt::test {

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 2000);

// Runs the event loop for ms milliseconds.
void pump(int ms);

} // namespace vt::test
