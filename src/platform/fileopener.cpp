#include "platform/fileopener.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vt {

bool DesktopFileOpener::openFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

} // namespace vt
