// The memory a large report leaves resident once its rows are let go, in a
// process of its own: reportheap <database> <kept|starting>.
//
//   kept      the heap as the program runs it (the thresholds the database
//             layer sets as it loads);
//   starting  the C library's starting thresholds set again first: its
//             heap gives freed memory back at least as soon as with its own
//             raising of them.
//
// The SERVER's card-holder report is read whole as the window reads it,
// the window then takes some small memory of its own (which the heap puts
// above the rows), and the rows are let go. Prints three figures in KiB,
// from /proc/self/statm: resident before the read, with the rows, and once
// they are let go.

#include "reports/reportstatement.h"
#include "settings/configrecord.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

using namespace vt;

namespace {

qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[2], "starting") == 0) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    } else if (argc != 3 || qstrcmp(argv[2], "kept") != 0) {
        std::fputs("usage: reportheap <database> <kept|starting>\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    auto opened = db::Database::open(QString::fromLocal8Bit(argv[1]));
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 1;
    }
    db::Database &db = opened.value();
    ConfigRecord server;
    server.StationMode = 1;
    const reports::ReportStatement report = reports::initialCardHolderReport(server);
    // A first small read: the driver, SQLite's caches and the statement's
    // pieces are what every later read finds.
    {
        db::RowSet few;
        if (!few.query(db, {QStringLiteral("SELECT * FROM Users LIMIT 10"), {}})) {
            std::fputs("the first read failed\n", stderr);
            return 1;
        }
    }
    const qint64 before = residentKiB();
    auto rows = std::make_unique<db::RowSet>();
    if (const db::Status read = reports::readReport(db, report, *rows); !read) {
        std::fprintf(stderr, "%s\n", qPrintable(read.error()));
        return 1;
    }
    const qint64 held = residentKiB();
    // What the window keeps meanwhile: captions, a model's rows, a print's
    // settings, taken after the rows and so above them.
    std::vector<std::unique_ptr<char[]>> windowsOwn;
    for (int i = 0; i < 4096; ++i)
        windowsOwn.push_back(std::make_unique<char[]>(256));
    const int count = rows->rowCount();
    rows.reset();
    const qint64 after = residentKiB();
    std::printf("%lld %lld %lld %d\n", before, held, after, count);
    return 0;
}
