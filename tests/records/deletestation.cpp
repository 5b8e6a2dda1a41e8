// A station deleting every access record of the shared main file with the
// program's deletion, in a process of its own, for tests that kill it part
// way:
//
//   vt_test_deletestation <file> <stop at pause n>
//
// The freed pages are zeroed a few pages a piece. Before each piece it
// prints "pause <n>" (the first comes once the table is emptied); at pause
// n it waits for its standard input to close, and a test kills it there.
// Exit status 0 when the deletion ended whole, 1 otherwise.

#include "database/database.h"
#include "records/accessrecorddeletion.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

using namespace vt;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <file> <stop at pause n>\n", argv[0]);
        return 1;
    }
    auto opened = db::Database::open(QString::fromLocal8Bit(argv[1]));
    if (!opened) {
        std::fprintf(stderr, "open: %s\n", qPrintable(opened.error()));
        return 1;
    }
    const int stopAt = std::atoi(argv[2]);
    int pauses = 0;
    records::DeletionPace pace;
    pace.zeroPages = 10;
    const records::DeletionResult r = records::deleteAllAccessRecords(opened.value(), [&](int) {
        std::printf("pause %d\n", ++pauses);
        std::fflush(stdout);
        if (pauses == stopAt) {
            char buffer[64];
            while (::read(0, buffer, sizeof buffer) > 0) {
            }
        }
        return true;
    }, pace);
    if (!r.ok)
        std::fprintf(stderr, "delete: %s\n", qPrintable(r.error));
    return r.ok ? 0 : 1;
}
