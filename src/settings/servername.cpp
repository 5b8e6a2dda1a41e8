/*
 * Derives the server's host name from a database path. A path in network form (two leading slashes
 * or backslashes) names the host directly. A local path is matched against a mount-table text, and
 * the deepest mount point containing it supplies an SMB source //host/share or an NFS source
 * host:/export. mountPointOfShare works the other way, from a share to the point where it is
 * mounted.
 */
#include "settings/servername.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace vt {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

// The mount table escapes blanks, tabs, line breaks and backslashes as
// three octal digits.
QString unescapeMountField(const QString &field)
{
    QString out;
    // A backslash followed by three octal digits becomes one character: "\040" is octal 32, a
    // blank, so "my\040share" gives "my share". A backslash not followed by three octal digits is
    // copied unchanged.
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field.at(i);
    }
    return out;
}

QString hostOfMountSource(const QString &source)
{
    // The appended separator lets a source with no share, such as //srv, still yield "srv",
    // because serverNameFromNetworkPath rejects a host with no separator after it.
    if (source.size() > 2 && isSeparator(source.at(0)) && isSeparator(source.at(1)))
        return serverNameFromNetworkPath(source + QLatin1Char('/'));
    // NFS: host:/export ([v6 address]:/export is left alone)
    const qsizetype colon = source.indexOf(QStringLiteral(":/"));
    // A colon at index 0, a bracketed address, or a slash before the colon means the source is no
    // NFS host, so "srv:/export" gives "srv".
    if (colon > 0 && !source.startsWith(QLatin1Char('[')) && !source.left(colon).contains(QLatin1Char('/')))
        return source.left(colon);
    return {};
}

} // namespace

QString serverNameFromNetworkPath(const QString &rawPath)
{
    const QString path = rawPath.trimmed();
    if (path.size() < 3 || !isSeparator(path.at(0)) || !isSeparator(path.at(1)))
        return {};
    qsizetype end = 2;
    while (end < path.size() && !isSeparator(path.at(end)))
        ++end;
    if (end == path.size()) // \\HOST alone names no share
        return {};
    return path.mid(2, end - 2);
}

QString serverNameFromMounts(const QString &rawPath, const QString &mountTable)
{
    const QString path = QDir::cleanPath(rawPath.trimmed());
    // Only an absolute path can lie under a mount point; a relative one gives empty.
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    QString bestPoint;
    QString bestSource;
    bool found = false;
    const QStringList lines = mountTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 2)
            continue;
        // The escaping keeps blanks out of the fields, so splitting at blanks is enough: field 0
        // is the source and field 1 the mount point.
        const QString point = QDir::cleanPath(unescapeMountField(f.at(1)));
        // A prefix match needs a following slash, so /mnt/ab is not under /mnt/a, and the root
        // contains every path. For example, /mnt/share/db with lines for / and for //srv/share at
        // /mnt/share picks /mnt/share and gives "srv".
        const bool contains = point == QLatin1String("/") || path == point
                              || path.startsWith(point + QLatin1Char('/'));
        // Later lines mount over earlier ones at the same point.
        if (contains && (!found || point.size() >= bestPoint.size())) {
            bestPoint = point;
            bestSource = unescapeMountField(f.at(0));
            found = true;
        }
    }
    // A local-disk source such as /dev/sda1 fits neither form, so the result is empty.
    return found ? hostOfMountSource(bestSource) : QString();
}

QString mountPointOfShare(const QString &rawHost, const QString &rawShare, const QString &mountTable)
{
    const QString host = rawHost.trimmed();
    const QString share = rawShare.trimmed();
    if (host.isEmpty() || share.isEmpty())
        return {};
    QString found;
    const QStringList lines = mountTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 2)
            continue;
        const QString source = unescapeMountField(f.at(0));
        if (source.size() < 3 || !isSeparator(source.at(0)) || !isSeparator(source.at(1)))
            continue;
        // Only a source made of exactly a host and a share qualifies; //srv/share/sub has three
        // parts and is skipped.
        QStringList parts = source.mid(2).split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
        if (parts.size() != 2 || parts.at(0).compare(host, Qt::CaseInsensitive) != 0
            || parts.at(1).compare(share, Qt::CaseInsensitive) != 0)
            continue;
        const QString point = QDir::cleanPath(unescapeMountField(f.at(1)));
        // Something mounted over the point later hides the share.
        if (serverNameFromMounts(point, mountTable).compare(host, Qt::CaseInsensitive) == 0)
            found = point;
    }
    return found;
}

QString serverNameForDatabase(const QString &path)
{
    const QString host = serverNameFromNetworkPath(path);
    if (!host.isEmpty())
        return host;
    // Without a readable /proc/self/mounts no host can be found, and the result is empty.
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    return serverNameFromMounts(path, QString::fromUtf8(mounts.readAll()));
}

} // namespace vt
