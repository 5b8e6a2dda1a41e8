#pragma once

// Opening a file in the program the desktop associates with it (a text
// file in the text editor). The window build uses DesktopFileOpener; tests
// pass a script. No program path and no command line are ever built.

#include <QString>

namespace vt {

class FileOpener
{
public:
    virtual ~FileOpener() = default;
    // True when the desktop took the file; false when it could not be
    // opened (a missing file included).
    virtual bool openFile(const QString &path) = 0;
};

// Through QDesktopServices.
class DesktopFileOpener final : public FileOpener
{
public:
    bool openFile(const QString &path) override;
};

} // namespace vt
