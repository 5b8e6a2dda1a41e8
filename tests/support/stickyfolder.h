#pragma once

// A folder every account may write to and only an entry's owner may remove
// from (mode 01777), as the system's temporary folder is: the test's own,
// made under the system's temporary folder and removed with what it holds
// (links removed, never followed).

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace vt::test {

class StickyFolder
{
public:
    StickyFolder()
    {
        QByteArray name = QFile::encodeName(QDir::tempPath()) + "/vt-sticky-XXXXXX";
        if (!::mkdtemp(name.data()))
            return;
        m_path = QFile::decodeName(name);
        m_valid = ::chmod(name.constData(), 01777) == 0;
    }
    ~StickyFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    StickyFolder(const StickyFolder &) = delete;
    StickyFolder &operator=(const StickyFolder &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }

private:
    QString m_path;
    bool m_valid = false;
};

// A symbolic link at path pointing at target (which need not be there).
inline bool makeLink(const QString &target, const QString &path)
{
    return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

// Where the link at path points; empty when no link stands there.
inline QString linkTarget(const QString &path)
{
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n > 0 ? QFile::decodeName(QByteArray(buffer, n)) : QString();
}

} // namespace vt::test
