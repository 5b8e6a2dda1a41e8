#pragma once

// Sees every open and close of the files in one folder, by any process,
// while it lives (inotify). A plain open and close of the station's
// database by the program drops its locks on the file: a test that must
// show nothing opened the file counts here, beside the lock checks that
// tell the harm.
//
//     OpenWatch watch(dataFolder);
//     ... show the dialog ...
//     EXPECT_EQ(watch.take({"VT480_DB200.db"}), QStringList());

#include <QFile>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vt::test {

class OpenWatch
{
public:
    explicit OpenWatch(const QString &folder)
    {
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0 &&
            ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool ok() const { return m_fd >= 0; }

    // The opens and closes of the files named since the watch began or was
    // last taken from, as "open NAME" / "close NAME"; any other file's are
    // passed over.
    QStringList take(const QStringList &names)
    {
        QStringList seen;
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->len == 0)
                    continue;
                const QString name = QFile::decodeName(event->name);
                if (!names.contains(name))
                    continue;
                seen << ((event->mask & IN_OPEN) ? QStringLiteral("open ") : QStringLiteral("close ")) + name;
            }
        }
        return seen;
    }

private:
    int m_fd = -1;
};

} // namespace vt::test
