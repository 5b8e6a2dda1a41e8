/*
 * Works out which file each picture frame shows for an event row, where a station reads pictures
 * from, and the placeholder it falls back to. monitorPictures reads the Resim, Canli Resim and
 * Gecis columns of the row. It passes the first two through photoFile or snapshotFile, both going
 * through pictureFile and bareFileName, and turns Gecis into the direction colour. The folder
 * helpers put Resimler under the data folder and find Snapshots locally, from configuration or in
 * the mount table.
 */
#include "monitoring/eventpictures.h"

#include "platform/wincolor.h"
#include "settings/servername.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

namespace vt::monitoring {

namespace {

const QString kPhotos = QStringLiteral("Resimler");
const QString kSnapshots = QStringLiteral("Snapshots");
const QString kNoImage = QStringLiteral("NoImage.jpg");

std::optional<QVariant> columnValue(const db::RowSet &rows, int row, const QString &column)
{
    const int c = rows.column(column);
    // A negative index means the row set lacks the column, which callers treat apart from a Null
    // value.
    if (c < 0)
        return std::nullopt;
    return rows.value(row, c);
}

// A blank or Null value shows the placeholder; a value that reduces to no
// file name names nothing that exists, and the frame stays empty.
QString pictureFile(const std::optional<QVariant> &value, const QString &folder, const PictureFolders &folders)
{
    // With no such column there is no file at all, not even the placeholder.
    if (!value)
        return {};
    const QString text = value->isNull() ? QString() : value->toString().trimmed();
    if (text.isEmpty())
        return folders.photos.isEmpty() ? QString() : QDir(folders.photos).filePath(kNoImage);
    const QString name = bareFileName(text);
    // For example, "C:\pics\a.jpg" yields a.jpg joined to the folder, while "pics/" leaves no name
    // and so no file.
    if (name.isEmpty() || folder.isEmpty())
        return {};
    return QDir(folder).filePath(name);
}

} // namespace

MonitorPictureView monitorPictureView(int tab)
{
    switch (tab) {
    case 1:
        return MonitorPictureView::RegisteredPhoto;
    case 2:
        return MonitorPictureView::LiveSnapshot;
    default:
        return MonitorPictureView::SideBySide;
    }
}

QString bareFileName(const QString &value)
{
    const QString text = value.trimmed();
    // The later separator wins. With none, both indexes are -1 and the cut starts at 0, keeping
    // the whole text. "x/y\z.jpg" gives z.jpg.
    const qsizetype cut = qMax(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    const QString name = text.mid(cut + 1).trimmed();
    // Joining . or .. would reach the folder itself or its parent, so neither counts as a name.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

QString snapshotFolder(bool server, const QString &dataFolder, const QString &configured,
                       const QString &serverName, const QString &mountTable)
{
    if (server)
        return dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(kSnapshots);
    // A configured folder wins over the mount table; it is trimmed and cleaned but not checked.
    if (!configured.trimmed().isEmpty())
        return QDir::cleanPath(configured.trimmed());
    return mountPointOfShare(serverName, kSnapshots, mountTable);
}

PictureFolders stationPictureFolders(bool server, const QString &dataFolder, const QString &configured,
                                     const QString &serverName, const QString &mountTable)
{
    return PictureFolders{dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(kPhotos),
                          snapshotFolder(server, dataFolder, configured, serverName, mountTable)};
}

QString systemMountTable()
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(mounts.readAll());
}

QString noImageFile(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(kPhotos + QLatin1Char('/') + kNoImage);
}

QImage drawNoImage(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(0xE4, 0xE4, 0xE4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xA8, 0xA8, 0xA8));
    const double s = size;
    // Head and shoulders, centred low in the square.
    p.drawEllipse(QPointF(s * 0.5, s * 0.38), s * 0.17, s * 0.19);
    QPainterPath shoulders;
    shoulders.moveTo(s * 0.16, s);
    shoulders.cubicTo(s * 0.16, s * 0.66, s * 0.30, s * 0.60, s * 0.5, s * 0.60);
    shoulders.cubicTo(s * 0.70, s * 0.60, s * 0.84, s * 0.66, s * 0.84, s);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), qMax(1.0, s / 100)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, s - 1, s - 1));
    return image;
}

bool seedNoImage(const QString &dataFolder)
{
    const QString file = noImageFile(dataFolder);
    if (QFileInfo::exists(file))
        return true;
    // mkpath also succeeds when Resimler already exists, so only a failure to create it stops the
    // write.
    if (!QDir(dataFolder).mkpath(kPhotos))
        return false;
    return drawNoImage().save(file, "JPG", 90);
}

QString photoFile(const std::optional<QVariant> &resim, const PictureFolders &folders)
{
    return pictureFile(resim, folders.photos, folders);
}

QString snapshotFile(const std::optional<QVariant> &canliResim, const PictureFolders &folders)
{
    return pictureFile(canliResim, folders.snapshots, folders);
}

QColor entryColour()
{
    return vt::fromBgr(0x8080FF);
}

QColor exitColour()
{
    return vt::fromBgr(0x80FF80);
}

MonitorPictures monitorPictures(const db::RowSet &rows, int row, MonitorPictureView view,
                                const PictureFolders &folders)
{
    MonitorPictures out;
    // With no rows only emptyList is set, and the caller clears just the left frame.
    if (rows.rowCount() < 1) {
        out.emptyList = true;
        return out;
    }
    // Rows without a current row read as a row without the columns.
    const bool current = row >= 0 && row < rows.rowCount();
    const auto value = [&](const QString &column) {
        return current ? columnValue(rows, row, column) : std::nullopt;
    };
    const std::optional<QVariant> resim = value(QStringLiteral("Resim"));
    const std::optional<QVariant> canli = value(QStringLiteral("Canli Resim"));
    switch (view) {
    case MonitorPictureView::RegisteredPhoto:
        out.left = photoFile(resim, folders);
        break;
    case MonitorPictureView::LiveSnapshot:
        out.left = snapshotFile(canli, folders);
        break;
    case MonitorPictureView::SideBySide:
        // Only the side-by-side view widens the box; the other views keep the narrow default and
        // an empty right file.
        out.boxWidthTwips = kPictureBoxWideTwips;
        out.left = photoFile(resim, folders);
        out.right = snapshotFile(canli, folders);
        break;
    }
    if (const std::optional<QVariant> gecis = value(QStringLiteral("Gecis")); gecis && !gecis->isNull()) {
        bool number = false;
        // Only a number equal to 0 counts as entry: "0" or " 0.0 " gives the entry colour, and "1"
        // or any text gives the exit colour. A missing or Null Gecis leaves the colour invalid.
        const double d = gecis->toString().trimmed().toDouble(&number);
        out.direction = number && d == 0 ? entryColour() : exitColour();
    }
    return out;
}

} // namespace vt::monitoring
