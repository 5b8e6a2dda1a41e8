/*
 * Answers each camera-library call from the fields a test set, and appends one line of text per
 * call to `calls` in the order made. Log-in and play handles come from loginResult and playResult
 * when these are set, and otherwise from private counters that rise by one per call. A test can
 * therefore match a later "stop" or "logout" line to the handle it was given.
 */
#include "fakecamerasdk.h"

#include <QFile>

namespace vt::fake {

int FakeCameraSdk::NET_DVR_Init()
{
    calls << QStringLiteral("init");
    return initResult;
}

int FakeCameraSdk::NET_DVR_Login_V30(const QByteArray &address, quint16 port, const QByteArray &user,
                                     const QByteArray &password, CameraDeviceInfo &info)
{
    // The log line holds address, port and user only; the password goes to lastPassword and never
    // into `calls`.
    calls << QStringLiteral("login %1:%2 %3").arg(QString::fromUtf8(address)).arg(port).arg(QString::fromUtf8(user));
    lastPassword = password;
    // With loginResult unset, successive log-ins return 0, 1, 2. A negative loginResult makes the
    // log-in fail and leaves info untouched.
    const int id = loginResult ? *loginResult : m_nextLogin++;
    if (id >= 0) {
        info.serialNumber = "FAKE-SDK-0001";
        info.channelCount = 1;
        info.startChannel = 1;
    }
    return id;
}

bool FakeCameraSdk::NET_DVR_CaptureJPEGPicture(int userId, int channel, const CameraPictureParams &,
                                               const QString &filePath)
{
    calls << QStringLiteral("capture %1 %2 %3").arg(userId).arg(channel).arg(filePath);
    // A failed capture writes no file. Success needs the file to open and every byte of
    // captureJpeg to be written, so an empty captureJpeg still succeeds with an empty file.
    if (!captureResult)
        return false;
    QFile f(filePath);
    return f.open(QIODevice::WriteOnly) && f.write(captureJpeg) == captureJpeg.size();
}

int FakeCameraSdk::NET_DVR_RealPlay_V30(int userId, const CameraClientInfo &client, CameraDataCallback, void *,
                                        bool blocking)
{
    calls << QStringLiteral("play %1 channel %2 link %3%4%5")
                 .arg(userId)
                 .arg(client.channel)
                 .arg(client.linkMode)
                 .arg(client.playWindow ? QStringLiteral(" window") : QString())
                 .arg(blocking ? QStringLiteral(" blocking") : QString());
    lastPlayWindow = client.playWindow;
    // With playResult unset, plays return 100, 101 and so on; the callback and its user pointer
    // are ignored.
    return playResult ? *playResult : m_nextPlay++;
}

bool FakeCameraSdk::NET_DVR_StopRealPlay(int playHandle)
{
    calls << QStringLiteral("stop %1").arg(playHandle);
    // Only non-negative handles stop, so stopping a failed play (-1) returns false.
    return playHandle >= 0;
}

bool FakeCameraSdk::NET_DVR_Logout(int userId)
{
    calls << QStringLiteral("logout %1").arg(userId);
    return userId >= 0;
}

bool FakeCameraSdk::NET_DVR_Cleanup()
{
    calls << QStringLiteral("cleanup");
    return true;
}

} // namespace vt::fake
