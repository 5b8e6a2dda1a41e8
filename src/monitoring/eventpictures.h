#pragma once

// The pictures of an access event: the card holder's registered photo and
// the camera snapshot taken when the event arrived, and which file each
// picture frame of the monitoring page shows for a row of the event list.
//
// Everything here is a pure function of the row, the chosen view and the
// station's folders, without widgets, so every window that shows an event's
// pictures picks the same files:
//
//     const PictureFolders folders = stationPictureFolders(server, dataFolder,
//                                        configuredSnapshots, serverName, systemMountTable());
//     const MonitorPictures p = monitorPictures(rows, row, monitorPictureView(tab), folders);
//
// The picture columns hold bare file names; a value carrying a folder is cut
// down to its last part before it is joined to a folder, so no row can point
// a frame outside Resimler or Snapshots.

#include "database/rowset.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>

namespace vt::monitoring {

// The picture box's designed sizes in twips: one frame wide, two frames
// wide, its height, and the square frames.
inline constexpr int kPictureBoxNarrowTwips = 5130;
inline constexpr int kPictureBoxWideTwips = 10260;
inline constexpr int kPictureBoxHeightTwips = 5070;
inline constexpr int kPictureFrameTwips = 5100;

// The view the picture tab strip chooses (tabs 1..3).
enum class MonitorPictureView { RegisteredPhoto = 1, LiveSnapshot = 2, SideBySide = 3 };
// Tab 1 and 2 are their own views; any other tab shows both.
MonitorPictureView monitorPictureView(int tab);

// Where this station reads the pictures. An empty folder reaches nothing:
// every file in it is missing.
struct PictureFolders
{
    QString photos;      // <data folder>/Resimler (photos and the placeholder)
    QString snapshots;   // the SERVER's Snapshots folder as this station reaches it
};

// The value of a picture column cut down to a bare file name: trimmed, and
// only what follows the last / or \. Empty when nothing usable remains
// (blank, ".", "..", a value ending in a separator).
QString bareFileName(const QString &value);

// The folder of the snapshots: a SERVER's own Snapshots folder; on a CLIENT
// the configured folder when one is set, else the mount point of the
// server's share //serverName/Snapshots in mountTable (/proc/self/mounts
// format); empty when there is none (no share mounted, no server name).
QString snapshotFolder(bool server, const QString &dataFolder, const QString &configured,
                       const QString &serverName, const QString &mountTable);
PictureFolders stationPictureFolders(bool server, const QString &dataFolder, const QString &configured,
                                     const QString &serverName, const QString &mountTable);
// The running system's mount table (empty when it cannot be read).
QString systemMountTable();

// <data folder>/Resimler/NoImage.jpg, the placeholder of a row without a photo.
QString noImageFile(const QString &dataFolder);
// The placeholder: our own drawing of a head and shoulders on grey.
QImage drawNoImage(int size = 340);
// Writes the placeholder when the data folder has none (an existing one,
// the site's own, is kept). True when the file is there afterwards.
bool seedNoImage(const QString &dataFolder);

// The file a frame shows for a column value; std::nullopt: the row has no
// such column. Empty result: the frame stays empty. A blank or Null photo
// or snapshot shows the placeholder; a value that names a file shows that
// file, whether it exists or not (a missing file leaves the frame empty).
QString photoFile(const std::optional<QVariant> &resim, const PictureFolders &folders);
QString snapshotFile(const std::optional<QVariant> &canliResim, const PictureFolders &folders);

// What one showing of the current row changes.
struct MonitorPictures
{
    // The list has no rows: only the left frame is cleared; the right frame,
    // the box width and the direction colour stay as they were.
    bool emptyList = false;
    QString left;                  // the left frame's file; empty: cleared
    QString right;                 // the right frame's file; empty: cleared
    int boxWidthTwips = kPictureBoxNarrowTwips;
    // The direction field's background: light red for an entry, light
    // green for any other direction; invalid (the field's own) when the row
    // cannot be read or has no direction.
    QColor direction;
};

MonitorPictures monitorPictures(const db::RowSet &rows, int row, MonitorPictureView view,
                                const PictureFolders &folders);

// The direction field's colours.
QColor entryColour();   // light red
QColor exitColour();    // light green

} // namespace vt::monitoring
