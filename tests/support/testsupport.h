#pragma once

#include <QDeadlineTimer>
#include <functional>

namespace vt::test {

// Runs the event loop until pred() holds or timeoutMs passes; returns pred().
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 2000);

// Runs the event loop for ms milliseconds.
void pump(int ms);

// While it lives, file permissions bind this process as they bind an
// operator: when the tests run as root (who passes every permission check)
// the effective user and group become nobody's; for any other user it does
// nothing. Folders the test made must be open to others to be entered.
class WithoutRootRights
{
public:
    WithoutRootRights();
    ~WithoutRootRights();
    WithoutRootRights(const WithoutRootRights &) = delete;
    WithoutRootRights &operator=(const WithoutRootRights &) = delete;

private:
    bool m_dropped = false;
};

} // namespace vt::test
