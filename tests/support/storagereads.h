#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>

namespace vt::test {

// The bytes this process has had the kernel fetch from storage so far
// (read_bytes of /proc/self/io: a page found in the OS cache is not
// counted), -1 where that cannot be read.
inline qint64 bytesFromStorage()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = io.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("read_bytes:"))
            return line.mid(11).trimmed().toLongLong();
    return -1;
}

} // namespace vt::test
