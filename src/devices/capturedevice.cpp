/*
 * Holds the preview timing shared by every capture device. The timer runs only while a device is
 * connected and the preview is on. Each tick asks the subclass for its newest frame and keeps the
 * last non-null one as the frame on screen. Connecting, disconnecting, deviceLost and setPreview
 * each end in updateTimer, so the timer always follows both flags.
 */
#include "devices/capturedevice.h"

namespace vt::devices {

CaptureDevice::CaptureDevice(QObject *parent) : QObject(parent)
{
    m_preview.setInterval(m_rateMs);
    connect(&m_preview, &QTimer::timeout, this, [this] { refresh(); });
}

CaptureDevice::~CaptureDevice() = default;

bool CaptureDevice::connectDriver(int index)
{
    if (m_connected)
        disconnectDriver();
    if (!openDevice(index))
        return false;
    m_connected = true;
    ++m_connects;
    updateTimer();
    emit connectionChanged(true);
    return true;
}

void CaptureDevice::disconnectDriver()
{
    if (!m_connected)
        return;
    closeDevice();
    m_connected = false;
    // The frame is dropped, so currentFrame() gives null once disconnected.
    m_shown = QImage();
    updateTimer();
    emit connectionChanged(false);
}

void CaptureDevice::deviceLost()
{
    if (!m_connected)
        return;
    // Unlike disconnectDriver(), this does not call closeDevice().
    m_connected = false;
    m_shown = QImage();
    updateTimer();
    emit connectionChanged(false);
}

void CaptureDevice::setPreviewRate(int ms)
{
    // Zero or a negative rate falls back to the 66 ms default.
    m_rateMs = ms > 0 ? ms : kDefaultPreviewRateMs;
    m_preview.setInterval(m_rateMs);
}

void CaptureDevice::setPreview(bool on)
{
    m_previewOn = on;
    updateTimer();
    // The picture starts at once rather than one interval later.
    if (on)
        refresh();
}

void CaptureDevice::updateTimer()
{
    if (m_connected && m_previewOn)
        m_preview.start();
    else
        m_preview.stop();
}

void CaptureDevice::refresh()
{
    // A null frame, meaning nothing new since the last call, leaves the frame on screen standing.
    if (!m_connected || !m_previewOn)
        return;
    QImage frame = takeNewFrame();
    if (frame.isNull())
        return;
    m_shown = std::move(frame);
    emit frameShown(m_shown);
}

QImage CaptureDevice::currentFrame()
{
    if (!m_connected)
        return {};
    // With the preview off, refresh() returns at once, so the frame standing on screen is the one
    // returned.
    refresh();
    return m_shown;
}

QStringList CaptureDevice::formats() const
{
    return m_connected ? formatList() : QStringList();
}

int CaptureDevice::currentFormat() const
{
    return m_connected ? activeFormat() : -1;
}

bool CaptureDevice::setFormat(int index)
{
    // An index outside formatList() gives false without reaching applyFormat().
    if (!m_connected || index < 0 || index >= formatList().size())
        return false;
    return applyFormat(index);
}

} // namespace vt::devices
