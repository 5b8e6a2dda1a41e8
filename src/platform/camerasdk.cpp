/*
 * Bodies that ignore every argument and return each call's failure value, so code running on this
 * backend always sees the library as unavailable.
 */
#include "platform/camerasdk.h"

namespace vt {

// Does nothing with the stream data it receives.
void RealDataCallback(int, unsigned, unsigned char *, unsigned, void *) {}

CameraSdk::~CameraSdk() = default;

int CameraSdk::NET_DVR_Init()
{
    return 0;
}

int CameraSdk::NET_DVR_Login_V30(const QByteArray &, quint16, const QByteArray &, const QByteArray &,
                                 CameraDeviceInfo &)
{
    return -1;
}

bool CameraSdk::NET_DVR_CaptureJPEGPicture(int, int, const CameraPictureParams &, const QString &)
{
    return false;
}

int CameraSdk::NET_DVR_RealPlay_V30(int, const CameraClientInfo &, CameraDataCallback, void *, bool)
{
    return -1;
}

bool CameraSdk::NET_DVR_StopRealPlay(int)
{
    return false;
}

bool CameraSdk::NET_DVR_Logout(int)
{
    return false;
}

bool CameraSdk::NET_DVR_Cleanup()
{
    return false;
}

} // namespace vt
