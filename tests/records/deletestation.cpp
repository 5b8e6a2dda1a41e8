// A station deleting every access record of the shared main file with the
// program's deletion, or finishing the zeroing such a deletion left owed,
// in a process of its own, for tests that kill it part way or run two side
// by side:
//
//   vt_test_deletestation <file> <stop at pause n | emptying>
//       deletes every record. Before each piece it prints "pause <n>" (the
//       first comes once the table is emptied); at pause n, or at the pause
//       after the first piece that emptied part of the scratch table (then
//       it prints "emptying" too), it waits for its standard input to
//       close, and a test kills it there.
//   vt_test_deletestation finish <file>
//       finishes the owed zeroing, one piece per line on its standard
//       input: before each piece it prints "pause <n>" and waits for a
//       line. At the end it prints "done <ok> <pages zeroed> <pieces that
//       emptied the scratch table>".
//
// The freed pages are zeroed a few pages a piece. Exit status 0 when the
// work ended whole, 1 otherwise.

#include "database/database.h"
#include "records/accessrecorddeletion.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace vt;

namespace {

void waitForTheEndOfInput()
{
    char buffer[64];
    while (::read(0, buffer, sizeof buffer) > 0) {
    }
}

bool readLine()
{
    char c = 0;
    while (::read(0, &c, 1) == 1)
        if (c == '\n')
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool finishing = argc == 3 && std::strcmp(argv[1], "finish") == 0;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <file> <stop at pause n | emptying> | finish <file>\n", argv[0]);
        return 1;
    }
    auto opened = db::Database::open(QString::fromLocal8Bit(finishing ? argv[2] : argv[1]));
    if (!opened) {
        std::fprintf(stderr, "open: %s\n", qPrintable(opened.error()));
        return 1;
    }
    db::Database &db = opened.value();
    // Small pieces, each of the same size (not sized by time), so that two
    // stations finishing one zeroing take turns many times.
    records::DeletionPace pace;
    pace.zeroPages = 10;
    pace.holdMs = 0;
    int pauses = 0;
    if (finishing) {
        const records::DeletionResult r = records::finishOwedZeroing(db, [&](int) {
            std::printf("pause %d\n", ++pauses);
            std::fflush(stdout);
            return readLine();
        }, pace);
        std::printf("done %d %d %d\n", r.ok ? 1 : 0, r.zeroedPages, r.emptyingPieces);
        std::fflush(stdout);
        if (!r.ok)
            std::fprintf(stderr, "finish: %s\n", qPrintable(r.error));
        return r.ok ? 0 : 1;
    }
    const bool atEmptying = std::strcmp(argv[2], "emptying") == 0;
    const int stopAt = atEmptying ? -1 : std::atoi(argv[2]);
    int emptyingPauses = 0;
    const records::DeletionResult r = records::deleteAllAccessRecords(db, [&](int) {
        std::printf("pause %d\n", ++pauses);
        bool stop = pauses == stopAt;
        if (atEmptying) {
            auto mark = db.scalar(QStringLiteral("PRAGMA user_version"));
            // After a piece of the emptying: the table is part way.
            stop = mark && mark->toLongLong() == records::kZeroingEmptying && ++emptyingPauses == 2;
            if (stop)
                std::printf("emptying\n");
        }
        std::fflush(stdout);
        if (stop)
            waitForTheEndOfInput();
        return true;
    }, pace);
    if (!r.ok)
        std::fprintf(stderr, "delete: %s\n", qPrintable(r.error));
    return r.ok ? 0 : 1;
}
