#pragma once

// The drivers of both kinds of terminal over the fake terminal's protocol:
// what tests and benchmarks put where the makers' components would be. They
// are the program's own loopback backends (the program takes them with
// --loopback), routed by the test to fakes on ports of their own.

#include "devices/terminaldrivers.h"

namespace vt::fake {

using FakeTerminalBioOffice = devices::LoopbackBioOffice;
using FakeTerminalZk = devices::LoopbackZkControl;

} // namespace vt::fake
