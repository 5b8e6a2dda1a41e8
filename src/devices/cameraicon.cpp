/*
 * Paints a camera icon in a 32-unit drawing space scaled to the requested size, and writes it to
 * an image file. seedCameraIcon ties these together: it computes dataFolder/Resimler/Cam1.ico and
 * leaves an existing file untouched. Otherwise it creates the folder and writes a freshly drawn
 * 32-pixel icon.
 */
#include "devices/cameraicon.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QPainterPath>

namespace vt::devices {

QImage drawCameraIcon(int size)
{
    // Sizes are clamped to 8..256, so 4 draws at 8 and 1000 at 256.
    size = qBound(8, size, 256);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 32 by 32 grid; at size 64 the scale is 2, and the lens centre
    // (16, 18) lands at (32, 36).
    p.scale(size / 32.0, size / 32.0);

    // Viewfinder bump on top of the body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 70));
    p.drawRoundedRect(QRectF(9, 6, 10, 5), 1.5, 1.5);
    // Body.
    QLinearGradient body(0, 9, 0, 27);
    body.setColorAt(0, QColor(95, 100, 115));
    body.setColorAt(1, QColor(40, 42, 50));
    p.setBrush(body);
    p.setPen(QPen(QColor(25, 25, 30), 1));
    p.drawRoundedRect(QRectF(3, 9.5, 26, 17), 3, 3);
    // Lens: ring, glass, glint.
    p.setBrush(QColor(200, 205, 215));
    p.drawEllipse(QPointF(16, 18), 6.5, 6.5);
    QRadialGradient glass(QPointF(15, 17), 5);
    glass.setColorAt(0, QColor(70, 130, 210));
    glass.setColorAt(1, QColor(10, 25, 60));
    p.setBrush(glass);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 18), 4.5, 4.5);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(14, 16), 1.3, 1.3);
    // Recording light.
    p.setBrush(QColor(230, 40, 40));
    p.drawEllipse(QPointF(25, 13), 1.4, 1.4);
    // The painter is ended before the image is returned, so no painting is still pending on it.
    p.end();
    return image;
}

QString cameraIconFile(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Resimler/Cam1.ico"));
}

bool writeCameraIcon(const QString &path, int size)
{
    QImageWriter writer(path);
    // Only an .ico ending sets the format; any other ending is left to QImageWriter to judge from
    // the file name.
    if (QFileInfo(path).suffix().compare(QStringLiteral("ico"), Qt::CaseInsensitive) == 0)
        writer.setFormat("ico");
    return writer.write(drawCameraIcon(size));
}

bool seedCameraIcon(const QString &dataFolder)
{
    const QString path = cameraIconFile(dataFolder);
    if (QFileInfo(path).isFile())
        return true;
    // mkpath also succeeds when the folder already exists.
    if (!QDir(dataFolder).mkpath(QStringLiteral("Resimler")))
        return false;
    return writeCameraIcon(path);
}

} // namespace vt::devices
