#pragma once

// Opening a web address in the desktop's browser. The window build uses
// DesktopUrlOpener; tests pass a script that records the address.

#include <QUrl>

namespace vt {

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // True when the desktop took the address.
    virtual bool openUrl(const QUrl &url) = 0;
};

// Through QDesktopServices.
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
};

} // namespace vt
