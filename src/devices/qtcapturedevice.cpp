/*
 * Implements CaptureDevice over Qt Multimedia. openDevice picks a system video input by index,
 * binds it to a capture session whose sink receives frames, and starts it. takeNewFrame converts
 * only the latest frame, and only once per arrival. The format list is captured from the input at
 * open time. activeFormat and applyFormat index into that list, so the indexes hold only until
 * closeDevice clears it.
 */
#include "devices/qtcapturedevice.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaDevices>
#include <QVideoFrameFormat>

namespace vt::devices {

QString formatText(const QCameraFormat &format)
{
    const QSize size = format.resolution();
    QString text = QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
    // The rate is shown only when it is positive and is rounded, so 29.97 prints as "30 fps".
    if (format.maxFrameRate() > 0)
        text += QStringLiteral(", %1 fps").arg(qRound(format.maxFrameRate()));
    const QString pixels = QVideoFrameFormat::pixelFormatToString(format.pixelFormat());
    // The pixel part is omitted when Qt gives no name for the format.
    if (!pixels.isEmpty())
        text += QStringLiteral(", ") + pixels;
    return text;
}

QtCaptureDevice::QtCaptureDevice(QObject *parent) : CaptureDevice(parent)
{
    // The sink stays attached for the object's lifetime; only the camera in the session changes.
    m_session.setVideoSink(&m_sink);
    // Each frame replaces the previous one, so frames not taken before the next one arrives are
    // dropped.
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        m_newest = frame;
        m_fresh = true;
    });
}

QtCaptureDevice::~QtCaptureDevice()
{
    disconnectDriver();
}

bool QtCaptureDevice::openDevice(int index)
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (index < 0 || index >= inputs.size())
        return false;
    // A camera that reports an error is discarded before any member is changed.
    auto camera = std::make_unique<QCamera>(inputs.at(index));
    if (camera->error() != QCamera::NoError)
        return false;
    m_formats = inputs.at(index).videoFormats();
    m_camera = std::move(camera);
    m_session.setCamera(m_camera.get());
    // Any later camera error is reported as the device being lost.
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error error) {
        if (error != QCamera::NoError)
            deviceLost();
    });
    m_camera->start();
    // A start that raises an error returns false, but the camera stays set until closeDevice.
    return m_camera->error() == QCamera::NoError;
}

void QtCaptureDevice::closeDevice()
{
    if (m_camera) {
        m_camera->stop();
        // The camera is detached from the session before it is destroyed.
        m_session.setCamera(nullptr);
        m_camera.reset();
    }
    m_formats.clear();
    m_newest = QVideoFrame();
    m_fresh = false;
}

QImage QtCaptureDevice::takeNewFrame()
{
    if (!m_fresh)
        return {};
    // The flag is cleared so the same frame is never returned twice; with no new frame the result
    // is a null QImage.
    m_fresh = false;
    return m_newest.toImage();
}

QStringList QtCaptureDevice::formatList() const
{
    QStringList texts;
    for (const QCameraFormat &f : m_formats)
        texts << formatText(f);
    return texts;
}

int QtCaptureDevice::activeFormat() const
{
    if (!m_camera)
        return -1;
    // Returns -1 when the camera's current format is not one of the listed formats.
    return int(m_formats.indexOf(m_camera->cameraFormat()));
}

bool QtCaptureDevice::applyFormat(int index)
{
    if (!m_camera || index < 0 || index >= m_formats.size())
        return false;
    m_camera->setCameraFormat(m_formats.at(index));
    return true;
}

} // namespace vt::devices
