#pragma once

// A capture device for tests and screenshots. Drawn: every frame it hands
// over is a drawn picture carrying its own number (so a test can tell which
// frame was saved). NoDevice: there is no camera, connecting fails.
// Failing: connecting succeeds but the device never delivers a frame and
// refuses every format.

#include "devices/capturedevice.h"

#include <QColor>
#include <QSize>

namespace vt::fake {

class FakeCaptureDevice final : public devices::CaptureDevice
{
    Q_OBJECT
public:
    enum class Mode { Drawn, NoDevice, Failing };

    explicit FakeCaptureDevice(Mode mode = Mode::Drawn, QObject *parent = nullptr);
    ~FakeCaptureDevice() override;

    Mode mode() const { return m_mode; }
    // Frames handed over so far; frame n is drawn with frameColor(n).
    int framesDrawn() const { return m_frames; }
    static QColor frameColor(int n);
    // The frame number a saved picture shows (-1: none of ours).
    static int frameNumber(const QImage &picture);
    static QStringList formatNames();

    // What a test checks of the device's use.
    int openCalls() const { return m_opens; }
    int closeCalls() const { return m_closes; }
    QList<int> openedIndexes() const { return m_indexes; }
    // The device goes away, as an unplugged camera does.
    void unplug() { deviceLost(); }

protected:
    bool openDevice(int index) override;
    void closeDevice() override;
    QImage takeNewFrame() override;
    QStringList formatList() const override;
    int activeFormat() const override { return m_format; }
    bool applyFormat(int index) override;

private:
    Mode m_mode;
    int m_frames = 0;
    int m_format = 0;
    int m_opens = 0;
    int m_closes = 0;
    QList<int> m_indexes;
};

} // namespace vt::fake
