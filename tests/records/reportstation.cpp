// Another station at work on the shared main file, in a process of its
// own, for tests and benchmarks that run a long write of this station
// beside it:
//
//   vt_test_reportstation <file> <day yyyy-MM-dd>
//
// Again and again until its standard input closes: the four attendance
// lists of the day, the inside report of the first zone and the
// card-holder report as its window opens. Before and after every report it
// reads from sqlite_master which of AccessDatas' indexes the file has.
// Meanwhile a thread of its own, on a connection of its own, saves one
// access record every 100 ms. It prints "working" after its first round,
// and at the end one line
//
//   rounds <n> missing <reads that found an index missing> failed <reports
//   and saves that failed> save_max_ms <x> report_max_ms <y>
//   report_mean_ms <z> first_round_ms <w> missing_names <names or ->
//   read_max_ms <v> saves <s>
//
// where a report's time is its whole run, its waits for the file included,
// first_round_ms is the whole of the first round, save_max_ms the longest
// save (its wait for the file, mostly) and read_max_ms the longest read of
// the schema (its wait for the file, mostly). Exit status 0 when it could
// tell, 1 otherwise (the reason on stderr).
//
//   vt_test_reportstation <file> <day yyyy-MM-dd> cardholders
//
// reads only the card-holder report as its window opens, again and again,
// with the saves beside it, and looks at each report: its records dated
// before the day must be a state the file held, every record of the table
// OldMoments (the moments of the records before the day as the run began,
// each moment one record's) up to the newest it shows, unless the report
// says it was read across a deletion. At the end one line
//
//   reads <n> failed <f> across <a> mixed <m> restarts <r> save_max_ms <x>
//   report_max_ms <y> saves <s>
//
// where mixed counts the reports that showed no state of the file and did
// not say so, and restarts the reads begun again after a deletion.

#include "database/database.h"
#include "panels/paneltable.h"
#include "reports/attendancereport.h"
#include "reports/cardholderreport.h"
#include "reports/inoutreport.h"
#include "reports/reportdata.h"
#include "reports/reportstatement.h"
#include "platform/pausewait.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSet>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <ctime>
#include <cstdio>
#include <mutex>
#include <thread>
#include <poll.h>
#include <unistd.h>

using namespace vt;

namespace {

const QStringList kIndexes{
    QStringLiteral("AccessDatas_Tarih"),        QStringLiteral("AccessDatas_KartTarih"),
    QStringLiteral("AccessDatas_PanelTarihKapi"), QStringLiteral("AccessDatas_Duplicate"),
    QStringLiteral("AccessDatas_KodTarih"),     QStringLiteral("AccessDatas_KodPanelTarih"),
    QStringLiteral("AccessDatas_VisitorTarih"), QStringLiteral("AccessDatas_BolgeTipKod"),
    QStringLiteral("AccessDatas_IDTarih")};

// True once standard input has closed; looks without waiting.
bool inputClosed()
{
    pollfd in{0, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0)
        return false;
    char buffer[64];
    return ::read(0, buffer, sizeof buffer) <= 0;
}

struct Figures
{
    long rounds = 0, missing = 0, failed = 0, reports = 0;
    double reportMaxMs = 0, reportSumMs = 0, firstRoundMs = 0, readMaxMs = 0;
    QSet<QString> missingNames;
};

// The saves of the station, every 100 ms on a connection of their own.
struct Saves
{
    std::atomic<bool> stop{false};
    std::atomic<long> saves{0}, failed{0};
    std::mutex lock;
    double maxMs = 0;
};

void saveEvery100Ms(const QString &path, const QDate &day, Saves &out)
{
    {
        auto opened = db::Database::open(path);
        if (!opened) {
            ++out.failed;
            std::fprintf(stderr, "saver open: %s\n", qPrintable(opened.error()));
            return;
        }
        db::Database &db = opened.value();
        const QString when = QDateTime(day, QTime(23, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        while (!out.stop.load()) {
            QElapsedTimer save;
            save.start();
            const db::Status saved = db.exec(
                QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
                               "VALUES (9, 1, 1, 1, :t, 1)"),
                {{QStringLiteral(":t"), when}});
            const double ms = save.nsecsElapsed() / 1e6;
            {
                const std::lock_guard<std::mutex> hold(out.lock);
                out.maxMs = qMax(out.maxMs, ms);
            }
            if (saved) {
                ++out.saves;
            } else {
                ++out.failed;
                std::fprintf(stderr, "save: %s\n", qPrintable(saved.error()));
            }
            QThread::msleep(ulong(qMax(0.0, 100 - ms)));
        }
    }
}

// The indexes the file has, read as any station reads its schema.
void checkIndexes(const db::Database &db, Figures &f)
{
    QElapsedTimer read;
    read.start();
    auto q = db.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'AccessDatas'"));
    f.readMaxMs = qMax(f.readMaxMs, read.nsecsElapsed() / 1e6);
    if (!q) {
        ++f.failed;
        std::fprintf(stderr, "sqlite_master: %s\n", qPrintable(q.error()));
        return;
    }
    QSet<QString> present;
    while (q->next())
        present.insert(q->value(0).toString());
    bool whole = true;
    for (const QString &name : kIndexes) {
        if (!present.contains(name)) {
            whole = false;
            f.missingNames.insert(name);
        }
    }
    f.missing += whole ? 0 : 1;
}

template <typename Run>
void report(const db::Database &db, Figures &f, const char *name, Run run)
{
    checkIndexes(db, f);
    QElapsedTimer t;
    t.start();
    const bool ok = run();
    const double ms = t.nsecsElapsed() / 1e6;
    f.reportMaxMs = qMax(f.reportMaxMs, ms);
    f.reportSumMs += ms;
    ++f.reports;
    if (!ok) {
        ++f.failed;
        std::fprintf(stderr, "%s failed\n", name);
    }
    checkIndexes(db, f);
}

// The card-holder report in a loop (see the head of the file).
int cardHolderReports(const db::Database &db, const QString &path, const QDate &day, const ConfigRecord &config)
{
    Saves saves;
    std::thread saver(saveEvery100Ms, path, day, std::ref(saves));
    long reads = 0, failed = 0, across = 0, mixed = 0, restarts = 0;
    double reportMaxMs = 0;
    const QString before = day.toString(Qt::ISODate);
    do {
        reports::ReportPieces pieces;
        pieces.pauseAfterDeletion = [&restarts](int ms) {
            ++restarts;
            return platform::pauseWork(ms);
        };
        db::RowSet rows;
        QElapsedTimer t;
        t.start();
        const db::Status read = reports::readReport(db, reports::initialCardHolderReport(config), rows, pieces);
        reportMaxMs = qMax(reportMaxMs, t.nsecsElapsed() / 1e6);
        if (++reads == 1) {
            std::printf("working\n");
            std::fflush(stdout);
        }
        if (!read) {
            ++failed;
            std::fprintf(stderr, "report: %s\n", qPrintable(read.error()));
            continue;
        }
        if (rows.readAcrossDeletion()) {
            ++across;
            continue;
        }
        const int moment = rows.column(QStringLiteral("Tarih"));
        long old = 0;
        QString newest;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString at = rows.value(r, moment).toString();
            if (at.isEmpty() || at >= before)
                continue;
            ++old;
            newest = qMax(newest, at);
        }
        auto held = db.scalar(QStringLiteral("SELECT COUNT(*) FROM OldMoments WHERE Tarih <= :t"),
                                    {{QStringLiteral(":t"), newest}});
        if (!held) {
            ++failed;
            std::fprintf(stderr, "OldMoments: %s\n", qPrintable(held.error()));
        } else if (held->toLongLong() != old) {
            ++mixed;
            std::fprintf(stderr, "mixed: %ld records before the day shown, the newest %s; the file held %lld up to it\n",
                         old, qPrintable(newest), held->toLongLong());
        }
    } while (!inputClosed());
    saves.stop = true;
    saver.join();
    failed += saves.failed.load();
    std::printf("reads %ld failed %ld across %ld mixed %ld restarts %ld save_max_ms %.1f report_max_ms %.1f saves %ld\n",
                reads, failed, across, mixed, restarts, saves.maxMs, reportMaxMs, saves.saves.load());
    return 0;
}

// With TZ unset, glibc's tzset() (which Qt's and the C library's local
// time conversions call) reads the zone file anew on every call, freeing
// and copying its name under a lock of glibc's own that the thread
// sanitizer does not see: the saver's thread and the reports' then make it
// report a race that is none, and the station end with its status. Named
// once before any thread starts (as the default names it), the zone is
// read once and every later call only compares the name.
void nameTheTimeZoneOnce()
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    tzset();
}

} // namespace

int main(int argc, char **argv)
{
    nameTheTimeZoneOnce();
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <file> <day yyyy-MM-dd>\n", argv[0]);
        return 1;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QDate day = QDate::fromString(QString::fromLatin1(argv[2]), Qt::ISODate);
    auto opened = db::Database::open(path);
    if (!opened) {
        std::fprintf(stderr, "open: %s\n", qPrintable(opened.error()));
        return 1;
    }
    db::Database &db = opened.value();
    ConfigRecord config;
    config.StationMode = 1;
    PanelTable panels;
    ScriptedMessages messages;
    ReportDataEnvironment environment(path);
    const reports::CardHolderReportServices services{db, config, panels, nullptr, messages, environment, path, QString()};

    if (argc > 3 && QByteArray(argv[3]) == "cardholders")
        return cardHolderReports(db, path, day, config);

    Figures f;
    Saves saves;
    std::thread saver(saveEvery100Ms, path, day, std::ref(saves));
    QElapsedTimer round;
    do {
        round.start();
        for (int type = 0; type < 4; ++type) {
            report(db, f, "attendance", [&] {
                reports::AttendanceReport attendance(services);
                attendance.load();
                reports::AttendanceWindowChoices choices;
                choices.opsReportType = type;
                choices.dateGelmeyen = day;
                return attendance.makeReport(choices).status.ok();
            });
        }
        report(db, f, "inside", [&] {
            reports::InOutReport inside(services);
            inside.load();
            return inside.makeReport(reports::InOutChoices{}).status.ok();
        });
        report(db, f, "cardholder", [&] {
            messages.clear();
            reports::CardHolderReport cardHolders(services);
            cardHolders.load();
            return messages.texts().isEmpty();
        });
        if (++f.rounds == 1) {
            f.firstRoundMs = round.nsecsElapsed() / 1e6;
            std::printf("working\n");
            std::fflush(stdout);
        }
    } while (!inputClosed());
    saves.stop = true;
    saver.join();
    f.failed += saves.failed.load();

    QStringList names(f.missingNames.begin(), f.missingNames.end());
    names.sort();
    std::printf("rounds %ld missing %ld failed %ld save_max_ms %.1f report_max_ms %.1f report_mean_ms %.1f "
                "first_round_ms %.1f missing_names %s read_max_ms %.1f saves %ld\n",
                f.rounds, f.missing, f.failed, saves.maxMs, f.reportMaxMs, f.reportSumMs / double(qMax(1L, f.reports)),
                f.firstRoundMs, names.isEmpty() ? "-" : qPrintable(names.join(QLatin1Char(','))), f.readMaxMs,
                saves.saves.load());
    return 0;
}
