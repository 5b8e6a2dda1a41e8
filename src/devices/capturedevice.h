#pragma once

// A video capture device as the webcam window drives it: connect a device
// by its number, set the preview rate, switch the preview on and off, take
// the frame on screen, list and choose the device's formats, disconnect.
//
//     device->connectDriver(0);
//     device->setPreviewRate(66);
//     device->setPreview(true);          // frameShown() at the preview rate
//     ...
//     device->setPreview(false);         // the picture stands still
//     const QImage frame = device->currentFrame();   // that frame
//
// The preview timing lives here, shared by every device: a device only says
// how it opens and closes and hands over its newest frame when asked. While
// the preview is off the frame on screen stands still, and that frame is the
// one currentFrame() gives. Without a connected device there is no frame.
// A device class calls disconnectDriver() in its own destructor.

#include <QImage>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace vt::devices {

class CaptureDevice : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultPreviewRateMs = 66;

    explicit CaptureDevice(QObject *parent = nullptr);
    ~CaptureDevice() override;

    // Connects device number index (0: the first). A device that is still
    // connected is disconnected first. False when there is no such device
    // or it cannot be opened.
    bool connectDriver(int index);
    void disconnectDriver();
    bool isConnected() const { return m_connected; }
    // Connections made so far (a retargeted window does not make another).
    int connectCount() const { return m_connects; }

    // Milliseconds between two preview frames.
    void setPreviewRate(int ms);
    int previewRate() const { return m_rateMs; }
    void setPreview(bool on);
    bool previewOn() const { return m_previewOn; }

    // The frame a save writes: while the preview runs the newest one (which
    // is shown then), while it is off the frame that stands on screen. Null
    // when not connected or when the device has delivered nothing.
    QImage currentFrame();

    // The device's formats as readable texts, and the one in use (-1: none
    // known). Empty while not connected.
    QStringList formats() const;
    int currentFormat() const;
    bool setFormat(int index);

signals:
    // A new frame on screen.
    void frameShown(const QImage &frame);
    // Connected or disconnected (also when the device went away).
    void connectionChanged(bool connected);

protected:
    // Opens device index; false when it cannot.
    virtual bool openDevice(int index) = 0;
    virtual void closeDevice() = 0;
    // The newest frame if one arrived since the last call; null otherwise.
    virtual QImage takeNewFrame() = 0;
    virtual QStringList formatList() const = 0;
    virtual int activeFormat() const = 0;
    virtual bool applyFormat(int index) = 0;

    // A device that stopped working: treated as disconnected.
    void deviceLost();

private:
    // Shows a newer frame, if the device has one.
    void refresh();
    void updateTimer();

    QTimer m_preview;
    QImage m_shown;
    int m_rateMs = kDefaultPreviewRateMs;
    int m_connects = 0;
    bool m_connected = false;
    bool m_previewOn = false;
};

} // namespace vt::devices
