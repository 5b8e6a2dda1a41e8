#pragma once

// The server station's host name, derived from the database path a client
// chose. A network path names it directly (\\host\share\file or
// //host/share/file); on Linux a client usually opens the server's share
// through a mount point, and then the host comes from the mount table
// (//host/share for SMB, host:/export for NFS).

#include <QString>

namespace vt {

// The host of a network path, or empty when the path is not one or names
// no share after the host.
QString serverNameFromNetworkPath(const QString &path);

// The host behind a local path: the network source of the deepest mount
// point that contains path, given the text of a mount table
// (/proc/self/mounts format). Empty when the path is on a local disk.
QString serverNameFromMounts(const QString &path, const QString &mountTable);

// Where the share //host/share is mounted, given the text of a mount table:
// the mount point of the last line whose source is that share (host and
// share compared without regard to case) and which nothing later mounts
// over. Empty when the share is not mounted or host or share is blank.
QString mountPointOfShare(const QString &host, const QString &share, const QString &mountTable);

// The network form first, then the running system's mount table.
QString serverNameForDatabase(const QString &path);

} // namespace vt
