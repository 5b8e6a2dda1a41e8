#pragma once

// What a station may see of the panel table: a SERVER sees every slot, a
// CLIENT only the slots ticked for it in its settings record. The panel code
// takes this small value instead of the whole settings record, so it can be
// tested without one.

#include "settings/configrecord.h"

#include <QString>
#include <array>
#include <functional>

namespace vt::panels {

using TranslateFn = std::function<QString(const QString &)>;

struct StationAccess
{
    bool server = true;
    std::array<bool, 65> watched{}; // slot 1..64; index 0 unused

    static StationAccess serverStation() { return {}; }

    static StationAccess clientStation(std::initializer_list<int> watchedSlots)
    {
        StationAccess s;
        s.server = false;
        for (int n : watchedSlots)
            if (n >= 1 && n <= 64)
                s.watched[std::size_t(n)] = true;
        return s;
    }

    // StationMode 1 is a server; any other value is a client.
    static StationAccess fromConfig(const ConfigRecord &config)
    {
        StationAccess s;
        s.server = config.isServer();
        for (int n = 1; n <= 64; ++n)
            s.watched[std::size_t(n)] = config.watches(n);
        return s;
    }

    bool watches(int slot) const { return slot >= 1 && slot <= 64 && watched[std::size_t(slot)]; }

    // May this station show and open the panel of slot?
    bool mayUse(int slot) const { return server || watches(slot); }
};

} // namespace vt::panels
