#pragma once

// The live views' hold on the camera library: one slot per door number (door
// k of every panel shares slot k), what the library handed back for it, and
// the library itself (platform/camerasdk.h).

#include "platform/camerasdk.h"

#include <array>

namespace vt::devices {

using vt::CameraSdk;

// Slots 0..255; -1 (and 0 for the view flag) is none.
struct CameraHandles
{
    static constexpr int kCameras = 256;
    std::array<int, kCameras> gCameraPlayHandle{};
    std::array<int, kCameras> gCameraLoginId{};
    std::array<int, kCameras> gCameraViewOpen{};
    std::array<int, kCameras> gCameraLogoutResult{};
    std::array<CameraDeviceInfo, kCameras> gCameraDeviceInfo{};
    std::array<CameraClientInfo, kCameras> gCameraClientInfo{};

    void reset()
    {
        gCameraPlayHandle.fill(-1);
        gCameraLoginId.fill(-1);
        gCameraViewOpen.fill(0);
    }
};

} // namespace vt::devices
