/*
 * One SystemClock, built on the first call and shared for the rest of the process.
 */
#include "clock.h"

namespace vt {

const Clock &systemClock()
{
    static const SystemClock clock;
    return clock;
}

} // namespace vt
