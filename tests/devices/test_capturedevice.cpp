// The capture device's own rules, shown with the fake webcam: connecting by
// number, the preview at its rate, the frame that stands still while the
// preview is off, no frame without a connection, and the formats; and the
// Qt Multimedia device for a camera number the system does not list.

#include "devices/qtcapturedevice.h"
#include "fakecapturedevice.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using vt::fake::FakeCaptureDevice;

namespace {

// Checks the capture device's rules through FakeCaptureDevice and one case of QtCaptureDevice.
// Connecting by number succeeds only where the fake's mode offers a device, emits
// connectionChanged once per success and makes formats available; connecting again closes the open
// device first. The preview test follows a fixed order of calls: preview before a connection does
// nothing, then connect, set the rate and preview, switch the preview off to freeze the frame,
// switch it on to resume, and unplug to lose the frame. Choosing a format is bounded by the
// device's list and is refused while disconnected or on a failing device.
TEST(CaptureDevice, ConnectsOnlyAnExistingDeviceAndNeverTwice)
{
    struct Case
    {
        FakeCaptureDevice::Mode mode;
        int index;
        bool connects;
    };
    // Index 1 fails even in Drawn mode, so the fake offers one device; Failing still connects and
    // shows its failure only later, in setFormat and in the frames.
    const Case cases[] = {
        {FakeCaptureDevice::Mode::Drawn, 0, true},
        {FakeCaptureDevice::Mode::Drawn, 1, false},
        {FakeCaptureDevice::Mode::NoDevice, 0, false},
        {FakeCaptureDevice::Mode::Failing, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        FakeCaptureDevice device(c.mode);
        QSignalSpy connection(&device, &vt::devices::CaptureDevice::connectionChanged);
        EXPECT_EQ(device.connectDriver(c.index), c.connects);
        EXPECT_EQ(device.isConnected(), c.connects);
        // The signal fires only for a connection that succeeds; a refused one emits nothing.
        EXPECT_EQ(connection.count(), c.connects ? 1 : 0);
        // Formats are listed exactly when connected, so an empty list is the sign of a failed
        // connect.
        EXPECT_EQ(device.formats().isEmpty(), !c.connects) << "formats only while connected";
    }

    // Connecting a connected device closes it first.
    FakeCaptureDevice device;
    ASSERT_TRUE(device.connectDriver(0));
    // The second connect closes the first before opening again: two opens, one close and two
    // counted connects.
    ASSERT_TRUE(device.connectDriver(0));
    EXPECT_EQ(device.openCalls(), 2);
    EXPECT_EQ(device.closeCalls(), 1);
    EXPECT_EQ(device.connectCount(), 2);
}

TEST(CaptureDevice, ThePreviewRunsAtItsRateAndStandsStillWhileOff)
{
    FakeCaptureDevice device;
    QSignalSpy shown(&device, &vt::devices::CaptureDevice::frameShown);
    // Asking for the preview with no device emits nothing and leaves no frame.
    device.setPreview(true);
    EXPECT_EQ(shown.count(), 0) << "nothing before a device is connected";
    EXPECT_TRUE(device.currentFrame().isNull());

    ASSERT_TRUE(device.connectDriver(0));
    device.setPreviewRate(10);
    EXPECT_EQ(device.previewRate(), 10);
    device.setPreview(true);
    // One frame comes at once when the preview is switched on, before any timer tick.
    EXPECT_EQ(shown.count(), 1) << "the picture starts at once";
    EXPECT_TRUE(vt::test::waitUntil([&] { return shown.count() >= 4; }));

    device.setPreview(false);
    // With the preview off, 50 ms of event pumping adds no frames; the current frame keeps its
    // number, which is also the last one emitted.
    const int frozen = FakeCaptureDevice::frameNumber(device.currentFrame());
    const qsizetype count = shown.count();
    vt::test::pump(50);
    EXPECT_EQ(shown.count(), count);
    EXPECT_EQ(FakeCaptureDevice::frameNumber(device.currentFrame()), frozen);
    EXPECT_EQ(FakeCaptureDevice::frameNumber(shown.last().at(0).value<QImage>()), frozen)
        << "the saved frame is the one on screen";

    device.setPreview(true);
    // Switching back on replaces the frozen frame at once with a later one.
    EXPECT_GT(FakeCaptureDevice::frameNumber(device.currentFrame()), frozen);

    device.unplug();
    EXPECT_FALSE(device.isConnected());
    EXPECT_TRUE(device.currentFrame().isNull()) << "a device that went away has no frame";
    // A rate of 0 is not stored; the default rate is used instead.
    device.setPreviewRate(0);
    EXPECT_EQ(device.previewRate(), vt::devices::CaptureDevice::kDefaultPreviewRateMs);
}

TEST(CaptureDevice, AFormatIsChosenAmongTheDevicesOwn)
{
    FakeCaptureDevice device;
    EXPECT_FALSE(device.setFormat(0)) << "not connected";
    ASSERT_TRUE(device.connectDriver(0));
    device.setPreview(true);
    EXPECT_EQ(device.currentFormat(), 0);
    // Both 3 and -1 are refused, so the fake's formats are numbered 0 to 2.
    EXPECT_FALSE(device.setFormat(3));
    EXPECT_FALSE(device.setFormat(-1));
    ASSERT_TRUE(device.setFormat(2));
    EXPECT_EQ(device.currentFormat(), 2);
    // After setFormat returns, the current frame already has format 2's size of 160 by 120.
    EXPECT_EQ(device.currentFrame().size(), QSize(160, 120));

    FakeCaptureDevice failing(FakeCaptureDevice::Mode::Failing);
    ASSERT_TRUE(failing.connectDriver(0));
    failing.setPreview(true);
    // A failing device connects but refuses a format and has no frame.
    EXPECT_FALSE(failing.setFormat(1));
    EXPECT_TRUE(failing.currentFrame().isNull());
}

TEST(QtCaptureDevice, ADeviceNumberTheSystemDoesNotListConnectsNothing)
{
    vt::devices::QtCaptureDevice device;
    // Numbers that the system does not list, 1000 and -1, connect nothing and leave neither
    // formats nor a frame.
    EXPECT_FALSE(device.connectDriver(1000));
    EXPECT_FALSE(device.connectDriver(-1));
    EXPECT_FALSE(device.isConnected());
    EXPECT_TRUE(device.currentFrame().isNull());
    EXPECT_TRUE(device.formats().isEmpty());
}

} // namespace
