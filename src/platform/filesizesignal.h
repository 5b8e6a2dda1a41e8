#pragma once

// A write past the process's file size limit (ulimit -f) raises SIGXFSZ,
// whose default action ends the program on the spot, with nothing told and
// half a file on the disk. Ignored, the write fails instead with EFBIG
// ("File too large"), and the save that made it tells that and cleans up
// like any other failed write. Called first thing at start-up, by the
// program and by the test programs alike.

#include <csignal>

namespace vt {

inline void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace vt
