// A second copy of the program as far as the single-instance lock goes:
// takes the lock in the folder given, says so, and holds it until its
// standard input closes.

#include "settings/instanceguard.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    vt::InstanceGuard guard(QString::fromLocal8Bit(argv[1]));
    std::puts(guard.tryLock() ? "locked" : "busy");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
