#pragma once

// A folder that takes no new file, as one without write permission (for a
// user who is not root: EACCES) or on a read-only mount or share (EROFS),
// while the files that stand in it stay writable. The tests run as root,
// whom permissions do not stop, and mount nothing: while an
// UnwritableFolder lives, open64() (which SQLite and Qt open files with)
// refuses with that error to create a file that does not exist yet
// directly in the folder; every other open goes through. It stands in for
// the C library's open64 in the whole test program, so include this
// header in exactly one source file of a test program.

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace vt::test {

namespace unwritable {
inline std::atomic<bool> active{false};
inline std::atomic<int> error{EROFS};
inline std::atomic<int> refused{0};
inline char folder[4096];

// Whether path names a new file directly in the folder.
inline bool refuses(const char *path, int flags)
{
    if (!active.load() || !path || !(flags & O_CREAT))
        return false;
    const char *slash = std::strrchr(path, '/');
    if (!slash)
        return false;
    const size_t length = size_t(slash - path);
    if (length != std::strlen(folder) || std::strncmp(path, folder, length) != 0)
        return false;
    return ::access(path, F_OK) != 0;
}
} // namespace unwritable

class UnwritableFolder
{
public:
    // error: EROFS (a read-only mount) or EACCES (no write permission).
    explicit UnwritableFolder(const QString &folder, int error = EROFS)
    {
        const QByteArray path = QFileInfo(folder).canonicalFilePath().toLocal8Bit();
        std::strncpy(unwritable::folder, path.constData(), sizeof unwritable::folder - 1);
        unwritable::error = error;
        unwritable::refused = 0;
        unwritable::active = true;
    }
    ~UnwritableFolder() { unwritable::active = false; }
    UnwritableFolder(const UnwritableFolder &) = delete;
    UnwritableFolder &operator=(const UnwritableFolder &) = delete;

    // The files it refused to make so far.
    int refused() const { return unwritable::refused.load(); }
};

} // namespace vt::test

extern "C" int open64(const char *path, int flags, ...)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    if (vt::test::unwritable::refuses(path, flags)) {
        ++vt::test::unwritable::refused;
        errno = vt::test::unwritable::error.load();
        return -1;
    }
    using Real = int (*)(const char *, int, ...);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "open64"));
    return real(path, flags, mode);
}
