#pragma once

// The network camera library's life-cycle calls, and the handles of the
// cameras' views and log-ins. The library itself is outside this program;
// without it every call does nothing.

#include <array>

namespace vt::devices {

class CameraSdk
{
public:
    virtual ~CameraSdk() = default;
    virtual void NET_DVR_Init() {}
    virtual void NET_DVR_StopRealPlay(int /*playHandle*/) {}
    virtual bool NET_DVR_Logout(int /*loginId*/) { return false; }
    virtual void NET_DVR_Cleanup() {}
};

// Camera handles by camera number 0..255; -1 (and 0 for the view flag) is none.
struct CameraHandles
{
    static constexpr int kCameras = 256;
    std::array<int, kCameras> gCameraPlayHandle{};
    std::array<int, kCameras> gCameraLoginId{};
    std::array<int, kCameras> gCameraViewOpen{};
    std::array<int, kCameras> gCameraLogoutResult{};

    void reset()
    {
        gCameraPlayHandle.fill(-1);
        gCameraLoginId.fill(-1);
        gCameraViewOpen.fill(0);
    }
};

} // namespace vt::devices
