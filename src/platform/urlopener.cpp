/*
 * Implements UrlOpener by passing each address straight to QDesktopServices::openUrl.
 */
#include "platform/urlopener.h"

#include <QDesktopServices>

namespace vt {

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace vt
