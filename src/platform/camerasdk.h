#pragma once

// The network camera library: its calls under their own names, with the
// records they fill or take. The library itself is not part of this program
// and Debian carries none, so this class, the backend the program runs
// with, fails every call: the start-up returns 0, a log-in and a live play
// -1, everything else false. A build that has the library derives from it;
// the tests derive a scripted double (tools/fakecamera/fakecamerasdk.h).

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace vt {

// What the library's log-in fills in about the device; nothing reads it.
struct CameraDeviceInfo
{
    QByteArray serialNumber;
    int channelCount = 0;
    int startChannel = 0;
};

// The live play's client record: which channel, how the stream is
// carried, and the window the library draws into.
struct CameraClientInfo
{
    int channel = 1;
    int linkMode = 0;            // 0: TCP
    quintptr playWindow = 0;     // the native handle of the window drawn into
    QByteArray multicastAddress; // empty: none
};

// Size and quality of a captured picture (0 and 0: the library's defaults).
struct CameraPictureParams
{
    int size = 0;
    int quality = 0;
};

// The shape in which the library hands live stream data to the program.
using CameraDataCallback = void (*)(int realHandle, unsigned dataType, unsigned char *buffer, unsigned bufferSize,
                                    void *user);

// The callback given to every live play. The library draws the picture into
// the client record's window itself; the program takes nothing from the
// stream, so this touches no state, whatever thread calls it.
void RealDataCallback(int realHandle, unsigned dataType, unsigned char *buffer, unsigned bufferSize, void *user);

class CameraSdk
{
public:
    virtual ~CameraSdk();

    // Non-zero: the library is started. Calls nest: every start wants its
    // own clean-up.
    virtual int NET_DVR_Init();
    // The log-in's user id; below 0 on failure. Fills info.
    virtual int NET_DVR_Login_V30(const QByteArray &address, quint16 port, const QByteArray &user,
                                  const QByteArray &password, CameraDeviceInfo &info);
    // Writes one JPEG of the channel to filePath.
    virtual bool NET_DVR_CaptureJPEGPicture(int userId, int channel, const CameraPictureParams &params,
                                            const QString &filePath);
    // The play handle; -1 on failure. With blocking on, returns only once
    // the play has started or failed.
    virtual int NET_DVR_RealPlay_V30(int userId, const CameraClientInfo &client, CameraDataCallback callback,
                                     void *user, bool blocking);
    virtual bool NET_DVR_StopRealPlay(int playHandle);
    virtual bool NET_DVR_Logout(int userId);
    virtual bool NET_DVR_Cleanup();
};

} // namespace vt
