#pragma once

// The live monitoring page's shared state (panels 1..64, doors 1..4).

#include <array>
#include <cstddef>

namespace vt::monitoring {

struct MonitorState
{
    int gFireAlarmActive = 0;
    int gFillingAccessRecords = 0;
    int gLiveIntakePaused = 0;
    int gMonitorMode = 1;   // Granted
    int gMonitorPanel = 1;
    std::array<std::array<int, 5>, 65> gDoorState{};
    std::array<std::array<int, 5>, 65> gDoorLineState{};

    // No door has reported yet: line state 2, door state 3.
    void markAllDoorsUnreported()
    {
        for (std::size_t p = 1; p <= 64; ++p)
            for (std::size_t d = 1; d <= 4; ++d) {
                gDoorLineState[p][d] = 2;
                gDoorState[p][d] = 3;
            }
    }
};

} // namespace vt::monitoring
