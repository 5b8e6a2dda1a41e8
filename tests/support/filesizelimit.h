#pragma once

// Writes past a number of bytes fail (EFBIG) while a FileSizeLimit lives,
// as they would on a full disk; the signal such a write raises is ignored
// meanwhile. Everything the process writes to files is under it: keep only
// the writing under test in its scope.

#include "platform/filesizesignal.h"

#include <sys/resource.h>

#include <csignal>

namespace vt::test {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_signal)(int) = SIG_DFL;
};

// For a child process (a death test's) that saves as the program would:
// the signal a write past the limit raises back at its default, as a
// process starts with it, then handled as the program's start-up handles
// it when asked; and the limit set for the rest of the child's life.
inline void startUnderFileSizeLimit(rlim_t bytes, bool asTheProgramStarts)
{
    std::signal(SIGXFSZ, SIG_DFL);
    if (asTheProgramStarts)
        vt::ignoreFileSizeSignal();
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace vt::test
