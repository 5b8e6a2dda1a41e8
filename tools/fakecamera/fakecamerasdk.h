#pragma once

// A scripted stand-in for the camera library: it records every call in
// order, as text that never holds a password, and returns what the test
// set. By default every call succeeds: start 1, log-ins 0, 1, 2 ..., plays
// 100, 101 ....

#include "platform/camerasdk.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vt::fake {

class FakeCameraSdk : public CameraSdk
{
public:
    // "init", "login 127.0.0.1:8000 user", "capture 0 1 /path",
    // "play 0 channel 1 link 0 window", "stop 100", "logout 0", "cleanup".
    QStringList calls;
    // The password of the last log-in, for the tests that check it.
    QByteArray lastPassword;
    quintptr lastPlayWindow = 0;

    int initResult = 1;
    std::optional<int> loginResult;    // none: 0, 1, 2 ... in turn
    std::optional<int> playResult;     // none: 100, 101 ... in turn
    bool captureResult = true;
    QByteArray captureJpeg;            // written by a capture that succeeds

    int NET_DVR_Init() override;
    int NET_DVR_Login_V30(const QByteArray &address, quint16 port, const QByteArray &user,
                          const QByteArray &password, CameraDeviceInfo &info) override;
    bool NET_DVR_CaptureJPEGPicture(int userId, int channel, const CameraPictureParams &params,
                                    const QString &filePath) override;
    int NET_DVR_RealPlay_V30(int userId, const CameraClientInfo &client, CameraDataCallback callback, void *user,
                             bool blocking) override;
    bool NET_DVR_StopRealPlay(int playHandle) override;
    bool NET_DVR_Logout(int userId) override;
    bool NET_DVR_Cleanup() override;

private:
    int m_nextLogin = 0;
    int m_nextPlay = 100;
};

} // namespace vt::fake
