#include "fakecapturedevice.h"

#include <QPainter>

namespace vt::fake {

namespace {

const QList<QSize> kSizes{{320, 240}, {640, 480}, {160, 120}};

} // namespace

FakeCaptureDevice::FakeCaptureDevice(Mode mode, QObject *parent) : CaptureDevice(parent), m_mode(mode) {}

FakeCaptureDevice::~FakeCaptureDevice()
{
    disconnectDriver();
}

QStringList FakeCaptureDevice::formatNames()
{
    QStringList names;
    for (const QSize &s : kSizes)
        names << QStringLiteral("%1 x %2, 30 fps, RGB24").arg(s.width()).arg(s.height());
    return names;
}

QColor FakeCaptureDevice::frameColor(int n)
{
    // Distinct, exactly representable colours: BMP keeps them as they are.
    return QColor((40 + 17 * n) % 256, (200 - 13 * n + 256 * 8) % 256, (90 + 29 * n) % 256);
}

int FakeCaptureDevice::frameNumber(const QImage &picture)
{
    if (picture.isNull())
        return -1;
    const QColor corner = picture.pixelColor(2, 2);
    for (int n = 1; n <= 255; ++n)
        if (frameColor(n) == corner)
            return n;
    return -1;
}

bool FakeCaptureDevice::openDevice(int index)
{
    ++m_opens;
    m_indexes << index;
    return m_mode != Mode::NoDevice && index == 0;
}

void FakeCaptureDevice::closeDevice()
{
    ++m_closes;
}

QImage FakeCaptureDevice::takeNewFrame()
{
    if (m_mode != Mode::Drawn)
        return {};
    ++m_frames;
    const QSize size = kSizes.at(m_format);
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(frameColor(m_frames));
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing);
    // A head and shoulders in front of the plain background, and the
    // frame's number, so a picture shows which frame it was.
    const qreal w = size.width();
    const qreal h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x3c, 0x4a, 0x5e));
    p.drawEllipse(QPointF(w / 2, h * 0.40), w * 0.16, h * 0.24);
    p.drawRoundedRect(QRectF(w * 0.22, h * 0.68, w * 0.56, h * 0.5), w * 0.2, w * 0.2);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, h - 20, w - 6, 18), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Fake webcam - frame %1").arg(m_frames));
    p.end();
    // The corner that frameNumber() reads stays the background colour.
    return frame;
}

QStringList FakeCaptureDevice::formatList() const
{
    return formatNames();
}

bool FakeCaptureDevice::applyFormat(int index)
{
    if (m_mode != Mode::Drawn)
        return false;
    m_format = index;
    return true;
}

} // namespace vt::fake
