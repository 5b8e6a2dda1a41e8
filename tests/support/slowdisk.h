#pragma once

// A disk that writes (and, if asked, reads) one database slowly, as a busy
// or failing disk, or a share over a slow link, does. While a SlowDisk
// lives, a sync (fdatasync(), with which SQLite makes a commit durable) of
// the database file or of its journal first waits in proportion to the
// bytes written to that descriptor (pwrite64(), SQLite's only way of
// writing) since its last sync, and a read of the database file
// (pread64()) in proportion to the bytes it reads; every other file is
// written, synced and read as the C library does it. A run that goes on
// longer than the test meant is not slowed for good: after a given number
// of slowed calls the disk keeps up again.
//
// Its syncs can also be made to vary, as a real disk's do: each waits its
// bytes' time times a factor drawn for it from a seed (a log-normal spread,
// and now and then a stall many times as long), the same factors in the
// same order for every run with that seed.
//
// A BusyProcessor stands in for a station whose processors are busy: while
// it lives, every sync of the database file itself (one a commit) first
// waits a fixed time, whatever the commit wrote, as a piece of work waits
// for a processor and for its commit however small it is.
//
// It stands in for the C library's pwrite64, fdatasync and pread64 in the
// whole test program (the program's code and SQLite among it), so include
// this header in exactly one source file of a test program.

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

namespace vt::test {

namespace slowdisk {
inline std::atomic<bool> active{false};
inline std::atomic<long long> nsPerKiB{0};
inline std::atomic<long long> readNsPerKiB{0};
inline std::atomic<int> callsLeft{0};
inline std::atomic<long long> delayedNs{0};
// Varying syncs: the seed, the log-normal factor's sigma, one sync in
// stallEvery stallTimes as long (0: never), and the syncs drawn so far.
inline std::atomic<bool> varying{false};
inline std::atomic<unsigned long long> varySeed{0};
inline std::atomic<double> varySigma{0};
inline std::atomic<int> stallEvery{0};
inline std::atomic<double> stallTimes{1};
inline std::atomic<unsigned long long> syncsDrawn{0};
// The bytes written to each descriptor of the file since its last sync.
inline constexpr int kDescriptors = 4096;
inline std::atomic<long long> unsynced[kDescriptors];
inline char file[4096];

// The busy processor's file and its wait at each of the file's syncs.
inline std::atomic<bool> busy{false};
inline std::atomic<long long> busyNsPerSync{0};
inline std::atomic<long long> busySyncs{0};
inline char busyFile[4096];

// Whether fd is the database file `of` or (journal) its journal.
inline bool isTheFile(int fd, bool journal = true, const char *of = file)
{
    if (fd < 0 || fd >= kDescriptors)
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    const size_t length = std::strlen(of);
    return std::strncmp(path, of, length) == 0
           && (path[length] == '\0' || (journal && std::strcmp(path + length, "-journal") == 0));
}

// A uniform value in [0, 1) for draw n of the seed (splitmix64): the same
// n gives the same value whichever thread asks.
inline double drawn(unsigned long long seed, unsigned long long n)
{
    unsigned long long z = seed + (n + 1) * 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return double(z >> 11) * 0x1.0p-53;
}

// The factor of the next sync's wait: 1 unless the syncs vary.
inline double nextSyncFactor()
{
    if (!varying.load())
        return 1;
    const unsigned long long n = 3 * syncsDrawn++;
    const unsigned long long seed = varySeed.load();
    const double a = drawn(seed, n), b = drawn(seed, n + 1), stall = drawn(seed, n + 2);
    const double normal = std::sqrt(-2 * std::log(1 - a)) * std::cos(2 * M_PI * b);
    const int every = stallEvery.load();
    return std::exp(varySigma.load() * normal) * (every > 0 && stall * every < 1 ? stallTimes.load() : 1);
}

// Waits ns, counted, unless the disk keeps up again.
inline void slowedBy(long long ns)
{
    if (ns <= 0 || callsLeft.load() <= 0)
        return;
    --callsLeft;
    timespec wait{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
    delayedNs += ns;
}
} // namespace slowdisk

class SlowDisk
{
public:
    // path: the database file (its journal's writes are slowed too);
    // msPerMiB: how long a sync waits for each MiB written since the last;
    // readMsPerMiB: how long a read of the file waits for each MiB it reads;
    // at most maxCalls syncs and reads are slowed.
    SlowDisk(const QString &path, double msPerMiB, int maxCalls, double readMsPerMiB = 0)
    {
        const QByteArray canonical = QFileInfo(path).canonicalFilePath().toLocal8Bit();
        std::strncpy(slowdisk::file, canonical.constData(), sizeof slowdisk::file - 1);
        for (auto &bytes : slowdisk::unsynced)
            bytes = 0;
        slowdisk::nsPerKiB = static_cast<long long>(msPerMiB * 1e6 / 1024);
        slowdisk::readNsPerKiB = static_cast<long long>(readMsPerMiB * 1e6 / 1024);
        slowdisk::callsLeft = maxCalls;
        slowdisk::delayedNs = 0;
        slowdisk::varying = false;
        slowdisk::active = true;
    }
    ~SlowDisk()
    {
        slowdisk::active = false;
        slowdisk::varying = false;
    }

    // From here, each sync waits its bytes' time times a factor drawn from
    // seed: e^(sigma x a standard normal), and one sync in stallEvery
    // (0: none) stallTimes as long besides.
    void varySyncs(unsigned long long seed, double sigma, int stallEvery, double stallTimes)
    {
        slowdisk::varySeed = seed;
        slowdisk::varySigma = sigma;
        slowdisk::stallEvery = stallEvery;
        slowdisk::stallTimes = stallTimes;
        slowdisk::syncsDrawn = 0;
        slowdisk::varying = true;
    }
    SlowDisk(const SlowDisk &) = delete;
    SlowDisk &operator=(const SlowDisk &) = delete;

    // The time the syncs and reads waited so far, in all.
    static double delayedMs() { return double(slowdisk::delayedNs.load()) / 1e6; }
    // Whether it still slows them (it stands aside after maxCalls).
    static bool slowing() { return slowdisk::active.load() && slowdisk::callsLeft.load() > 0; }
};

class BusyProcessor
{
public:
    // path: the database file; msPerSync: the wait at each of its syncs.
    BusyProcessor(const QString &path, int msPerSync)
    {
        const QByteArray canonical = QFileInfo(path).canonicalFilePath().toLocal8Bit();
        std::strncpy(slowdisk::busyFile, canonical.constData(), sizeof slowdisk::busyFile - 1);
        slowdisk::busyNsPerSync = msPerSync * 1'000'000LL;
        slowdisk::busySyncs = 0;
        slowdisk::busy = true;
    }
    ~BusyProcessor() { slowdisk::busy = false; }
    BusyProcessor(const BusyProcessor &) = delete;
    BusyProcessor &operator=(const BusyProcessor &) = delete;

    // The syncs it held so far.
    static long long syncs() { return slowdisk::busySyncs.load(); }
};

} // namespace vt::test

extern "C" ssize_t pwrite64(int fd, const void *buffer, size_t count, off64_t offset)
{
    using Real = ssize_t (*)(int, const void *, size_t, off64_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pwrite64"));
    const ssize_t written = real(fd, buffer, count, offset);
    if (written > 0 && vt::test::slowdisk::active.load() && vt::test::slowdisk::isTheFile(fd))
        vt::test::slowdisk::unsynced[fd] += written;
    return written;
}

extern "C" int fdatasync(int fd)
{
    namespace slow = vt::test::slowdisk;
    if (slow::active.load() && fd >= 0 && fd < slow::kDescriptors) {
        const long long bytes = slow::unsynced[fd].exchange(0);
        if (bytes > 0)
            slow::slowedBy(static_cast<long long>(double(bytes * slow::nsPerKiB.load() / 1024) * slow::nextSyncFactor()));
    }
    if (slow::busy.load() && slow::isTheFile(fd, false, slow::busyFile)) {
        const long long ns = slow::busyNsPerSync.load();
        timespec wait{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
        ++slow::busySyncs;
    }
    using Real = int (*)(int);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}

extern "C" ssize_t pread64(int fd, void *buffer, size_t count, off64_t offset)
{
    using Real = ssize_t (*)(int, void *, size_t, off64_t);
    static const auto real = reinterpret_cast<Real>(::dlsym(RTLD_NEXT, "pread64"));
    const ssize_t read = real(fd, buffer, count, offset);
    namespace slow = vt::test::slowdisk;
    if (read > 0 && slow::active.load() && slow::readNsPerKiB.load() > 0 && slow::isTheFile(fd, false))
        slow::slowedBy(read * slow::readNsPerKiB.load() / 1024);
    return read;
}
