#pragma once

// The capture device of this computer's cameras, through Qt Multimedia: the
// camera number n is the n-th video input the system lists. Frames arrive
// in a video sink; only the newest is kept, and it is turned into a picture
// only when the preview or a save asks for it.

#include "devices/capturedevice.h"

#include <QCameraFormat>
#include <QList>
#include <QMediaCaptureSession>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

class QCamera;

namespace vt::devices {

class QtCaptureDevice final : public CaptureDevice
{
    Q_OBJECT
public:
    explicit QtCaptureDevice(QObject *parent = nullptr);
    ~QtCaptureDevice() override;

protected:
    bool openDevice(int index) override;
    void closeDevice() override;
    QImage takeNewFrame() override;
    QStringList formatList() const override;
    int activeFormat() const override;
    bool applyFormat(int index) override;

private:
    std::unique_ptr<QCamera> m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    QList<QCameraFormat> m_formats;
    QVideoFrame m_newest;
    bool m_fresh = false;
};

// A readable text for a camera format: "640 x 480, 30 fps, YUYV".
QString formatText(const QCameraFormat &format);

} // namespace vt::devices
