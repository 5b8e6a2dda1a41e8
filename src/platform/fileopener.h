#pragma once

// Opening a file in the program the desktop associates with it (a text
// file in the text editor). The window build uses DesktopFileOpener; tests
// pass a script, or a DesktopFileOpener whose opener command is a fake.

#include <QString>
#include <QUrl>
#include <functional>

namespace vt {

class FileOpener
{
public:
    virtual ~FileOpener() = default;
    // True when a program took the file; false when none did (a missing
    // file included).
    virtual bool openFile(const QString &path) = 0;
};

// Through the desktop's opener command, whose exit status says whether a
// program took the file (xdg-open's rule: 0 when one did; 3 when the
// desktop has no program for that kind of file). Without the command,
// through QDesktopServices, which can only say whether it found an opener.
class DesktopFileOpener final : public FileOpener
{
public:
    struct Options
    {
        // Run with the file's path as its one argument; a name is sought
        // on PATH.
        QString command = QStringLiteral("xdg-open");
        // How long the command may run before it counts as having opened
        // the file (an opener that stays with the program it started).
        // The window repaints meanwhile and takes no clicks.
        int waitMs = 10000;
        // Where the file goes when the command cannot be run; none:
        // QDesktopServices.
        std::function<bool(const QUrl &)> fallback;
    };

    DesktopFileOpener();
    explicit DesktopFileOpener(Options options);
    bool openFile(const QString &path) override;
    // Openers let go of while still running, not yet ended.
    static int runningOpeners();

private:
    Options m_options;
};

} // namespace vt
