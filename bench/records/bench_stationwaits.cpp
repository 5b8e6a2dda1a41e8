// How long another station waits for the shared file while this station
// runs each of its largest reads and writes, in the rollback journal.
//
// Beside every operation, each in a process of its own (the test helper
// vt_test_dbpeer) with SQLite's 10 s busy time: another station that
// commits one access record every 100 ms, as live intake does, and another
// that reads every 100 ms (the count of one day's records, as a counter
// does). Each reports the longest its statement took, its waits for the
// file's lock included, and how many failed ("database is locked" once the
// busy time has passed).
//
// delete_all_cold and owed_zeroing add op_pieces (their transactions after
// the emptying), op_emptying_pieces (those that emptied the scratch table
// of zeros) and op_zeroed_pages; delete_all_cold op_emptying_ms (from its
// call until the one DELETE that empties the table has committed, its
// waits for the others' locks and the read before it included). delete_all,
// delete_all_cold and delete_all_cold_after_read add op_read_ms (the read of
// the file before the emptying, its pauses included) and
// op_emptying_hold_ms (the emptying's one transaction, from its begin to
// its commit); the cold ones op_emptying_fetched_mb (what this process had
// the kernel fetch from storage from the read's end, or its start, to the
// emptying's commit: read_bytes of /proc/self/io).
//
// The operations, each run through the program's own code on a fresh copy
// of one starting file (stationfile.h) of 1,000,000 or 2,000,000 access
// records, 20,000 card holders and 20,000 staged ones; each call sits in one
// small function below, so a call can follow its operation's changes:
//    0 backup_copy       the backup copy of "backup now" (the whole file)
//    1 backup_deletion   the backup's deletion of the records before today
//    2 delete_all        "Geçiş Verileri Tablosunu Sil"
//    3 download          a 10,000-record download stored
//    4 cardholder_report the card-holder report as its window opens
//    5..8 attendance_*   the attendance window's four reports, for today
//    9 inside_report     who is inside zone 1 (every record is in zone 1)
//   10 monitor_lists     every monitoring list, on a SERVER and on a CLIENT
//   11 import_staging    staging a 100,000-row card-holder workbook
//   12 import_save       "Kaydet" of those 100,000 staged rows, Users cleared
//   13 delete_all_floor  the floor of delete_all: one DELETE FROM AccessDatas
//                        with secure_delete on, every freed page zeroed in
//                        its one transaction
//   14 delete_all_cold   delete_all's deletion (the call the dialog makes,
//                        with its pace) with the file's pages dropped from
//                        the OS cache before it and at every pause after
//                        the table was emptied, by
//                        another process (vt_test_dbpeer uncache), as a
//                        station whose file is larger than its memory, or
//                        on a share, meets it
//   15 owed_zeroing      the start-up's zeroing of the pages a delete-all
//                        left owed (stopped once the table was emptied),
//                        the file out of the cache as in 14; op_ms is the
//                        time the splash shows its share
//   16 delete_all_cold_after_read
//                        as 14, and the file dropped from the cache once
//                        more right after the read before the emptying: a
//                        station whose cache cannot keep the file until
//                        the emptying (less free memory than the file, a
//                        share whose client keeps no cache)
//
// Beside delete_all (2) and its floor (13), a third station makes its reports and saves, round
// after round (the test helper vt_test_reportstation: the four attendance
// lists of today, the inside report, the card-holder report; a record
// saved every 100 ms by a thread of its own), once before the
// deletion for its usual times and once during it: report_usual_mean_ms,
// report_usual_max_ms, report_mean_ms, report_max_ms (a report's whole run,
// its waits included), report_save_max_ms, report_rounds, report_failures
// and report_index_missing (its reads, one before and one after each
// report, that found an index of AccessDatas missing).
//
// VT_BUSY=n starts n processes that each keep one core busy (a hash of
// /dev/zero) for the whole of each case and ends them after it, for the
// figures under load.
//
// A read (4..10) that ends sooner runs again and again until 2 s have
// passed, so the others' statements meet it at every point of its run.
//
// Counters per case: op_ms (the operation's time, the mean of its rounds),
// op_rounds (how many times it ran), op_rows (the rows it wrote, copied or
// deleted, or the rows a read gave), op_part_max_ms (the monitoring lists:
// the longest list; delete_all, delete_all_cold(_after_read), owed_zeroing: its longest
// transaction, the hold of the file; its floor: the DELETE's), op_lock_wait_max_ms (delete_all: its
// longest wait for another station's lock), op_failed (the rounds
// that did not do all their work),
// commit_wait_max_ms, commit_failures, commits, read_wait_max_ms,
// read_failures, reads, busy_processes and load1 (the 1-minute load average
// as the operation ended).
//
//   build/bench/records/bench_stationwaits --benchmark_filter='rows:1000000'
//   build/bench/records/bench_stationwaits --benchmark_filter='op:1[45]/'
//   build/bench/records/bench_stationwaits --benchmark_filter='op:(2|14|16)/'
//   VT_BUSY=6 build/bench/records/bench_stationwaits --benchmark_filter='rows:1000000'

#include "busyprocesses.h"
#include "database/database.h"
#include "database/schema.h"
#include "masterdata/importer.h"
#include "masterdata/importworkbook.h"
#include "monitoring/monitorlists.h"
#include "panels/panelrecord.h"
#include "panels/panelstation.h"
#include "panels/paneltable.h"
#include "records/accessdataproc.h"
#include "records/accessrecorddeletion.h"
#include "records/backup.h"
#include "records/recordstore.h"
#include "reports/attendancereport.h"
#include "reports/cardholderreport.h"
#include "reports/inoutreport.h"
#include "reports/reportdata.h"
#include "runtempdir.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "stationfile.h"
#include "steadywriter.h"
#include "storagereads.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>
#include <vector>

using namespace vt;
using namespace vt::bench::station;

namespace {

constexpr int kImportRows = 100'000;

// What an operation works on: the station's main connection to a fresh
// copy of the starting file, the copy's path and a folder of its own.
struct Run
{
    db::Database &db;
    QString path;
    QString folder;
    int rows;
};

// What it did: false when it did not do all its work; the rows it wrote,
// copied or deleted, or the rows a read gave; for an operation of several
// reads, the longest of them.
struct Done
{
    bool ok = false;
    qint64 rows = 0;
    double longestPartMs = 0;
    double lockWaitMs = 0;
    int pieces = 0, emptyingPieces = 0, zeroedPages = 0;
    double emptyingMs = -1; // delete_all_cold: from its call until the table was emptied (committed)
    double readMs = -1;     // the read of the file before the emptying
    double emptyingHoldMs = -1; // the emptying's transaction
    double emptyingFetchedMb = -1; // what the emptying had fetched from storage
};

// ---- The operations: one call of the program's code each. ----

Done backupCopy(Run &r)
{
    const records::BackupCopy copy = records::copyForBackup(r.path, r.folder + QStringLiteral("/Yedek"), kNow);
    return {copy.ok, copy.copiedRecords};
}

Done backupDeletion(Run &r)
{
    const qint64 before = count(r.db, QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
    const bool ok = deleteBefore(r.db, kNow.date(), r.folder);
    return {ok, before - count(r.db, QStringLiteral("SELECT COUNT(*) FROM AccessDatas"))};
}

Done deleteAll(Run &r)
{
    ScriptedMessages messages;
    messages.setDefaultAnswer(true);
    OperatorSession session;
    session.loggedInAs(QStringLiteral("admin"), true);
    SupervisorGate gate(session, messages, [] {});
    records::AccessDataProcServices s;
    s.db = &r.db;
    s.messages = &messages;
    s.gate = &gate;
    s.isServer = [] { return true; };
    s.language = [] { return 0; };
    s.backupFolder = r.folder + QStringLiteral("/Yedek");
    const qint64 before = count(r.db, QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
    records::AccessDataProc proc(s);
    const bool ok = proc.cmdDeleteLogs_Click() == records::AccessDataProc::Outcome::Done;
    Done done{ok, before, double(proc.lastDeletion().longestPieceMs), double(proc.lastDeletion().longestLockWaitMs)};
    done.readMs = double(proc.lastDeletion().readMs);
    done.emptyingHoldMs = double(proc.lastDeletion().emptyingMs);
    return done;
}

// The file's pages (and its journal's) out of the OS cache, dropped by
// another process: this one holds the file open through SQLite.
bool uncache(const QString &path)
{
    return QProcess::execute(QStringLiteral(VT_DBPEER), {QStringLiteral("uncache"), path, path + QStringLiteral("-journal")})
           == 0;
}

// A pause of the deletion's pace with the file dropped from the cache
// first.
bool coldPause(const QString &path, int ms)
{
    uncache(path);
    QThread::msleep(ulong(qMax(0, ms)));
    return true;
}

Done ofDeletion(const records::DeletionResult &d, qint64 rows)
{
    Done done{d.ok, rows, double(d.longestPieceMs), double(d.longestLockWaitMs)};
    done.readMs = double(d.readMs);
    done.emptyingHoldMs = double(d.emptyingMs);
    done.pieces = d.pieces;
    done.emptyingPieces = d.emptyingPieces;
    done.zeroedPages = d.zeroedPages;
    return done;
}


// afterRead: the file dropped once more as the read before the emptying
// has ended. The pauses before the emptying (the read's, the tries for
// another station's lock) keep what was read.
Done deleteAllCold(Run &r, bool afterRead)
{
    uncache(r.path);
    QElapsedTimer t;
    t.start();
    double emptyingMs = -1;
    // From the read's end (or the start) to the emptying's commit.
    qint64 fetchedBefore = test::bytesFromStorage(), fetchedAfter = -1;
    const auto pause = [&r, &emptyingMs](int ms) {
        if (emptyingMs >= 0)
            return coldPause(r.path, ms);
        QThread::msleep(ulong(qMax(0, ms)));
        return true;
    };
    const auto count = [&r, afterRead, &fetchedBefore](const records::DeletionProgress &p) {
        if (p.readPercent != 100)
            return;
        if (afterRead)
            uncache(r.path);
        fetchedBefore = test::bytesFromStorage();
    };
    const records::DeletionResult d =
        records::deleteAllAccessRecords(r.db, pause, records::AccessDataProcServices().deletionPace, count, [&] {
            emptyingMs = t.nsecsElapsed() / 1e6;
            fetchedAfter = test::bytesFromStorage();
        });
    Done done = ofDeletion(d, d.deleted);
    if (fetchedBefore >= 0 && fetchedAfter >= 0)
        done.emptyingFetchedMb = double(fetchedAfter - fetchedBefore) / (1 << 20);
    done.emptyingMs = emptyingMs;
    return done;
}

// The zeroing a delete-all stopped once the table was emptied left owed:
// the pauses before the emptying (the read's) go on, the first after it
// stops the run.
bool leaveZeroingOwed(Run &r)
{
    bool emptied = false;
    const records::DeletionResult d = records::deleteAllAccessRecords(
        r.db, [&emptied](int) { return !emptied; }, {}, {}, [&emptied] { emptied = true; });
    return d.zeroingOwed && records::zeroingOwed(r.db);
}

Done owedZeroing(Run &r)
{
    uncache(r.path);
    const qint64 owed = count(r.db, QStringLiteral("PRAGMA freelist_count"));
    const records::DeletionResult d =
        records::finishOwedZeroing(r.db, [&r](int ms) { return coldPause(r.path, ms); });
    return ofDeletion(d, owed);
}

// The same records gone in one zeroing DELETE: the least work that leaves
// nothing of them in the file, holding the file throughout.
Done deleteAllFloor(Run &r)
{
    const qint64 before = count(r.db, QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
    QElapsedTimer held;
    held.start();
    const bool ok = r.db.exec(QStringLiteral("PRAGMA secure_delete = 1")).ok()
                    && r.db.exec(QStringLiteral("DELETE FROM AccessDatas")).ok();
    return {ok, before, held.nsecsElapsed() / 1e6};
}

Done download(Run &r)
{
    PanelRecord slot;
    slot.panelId = 1;
    slot.kapiLokalBolge = {1, 1, 2, 2};
    slot.panelGlobalBolge = {3, 4};
    const records::StoreResult stored = records::OfflineRecordStore(r.db).storeDownload(downloaded(), kDownload, slot);
    return {stored.ok() && stored.stored == kDownload, stored.stored};
}

// The report windows' services on the station's connection: a SERVER with
// no panel narrowed.
struct ReportStation
{
    explicit ReportStation(Run &r)
        : environment(r.path), services{r.db, config, panels, nullptr, messages, environment, r.path, QString()}
    {
        config.StationMode = 1;
    }
    ConfigRecord config;
    PanelTable panels;
    ScriptedMessages messages;
    ReportDataEnvironment environment;
    reports::CardHolderReportServices services;
};

Done cardHolderReport(Run &r)
{
    ReportStation station(r);
    reports::CardHolderReport report(station.services);
    report.load();
    return {report.mReportRS().rowCount() > 0 && station.messages.texts().isEmpty(), report.mReportRS().rowCount()};
}

Done attendanceReport(Run &r, int type)
{
    ReportStation station(r);
    reports::AttendanceReport report(station.services);
    report.load();
    reports::AttendanceWindowChoices choices;
    choices.opsReportType = type;
    choices.dateGelmeyen = kNow.date();
    const reports::AttendanceReport::Outcome out = report.makeReport(choices);
    return {out.status.ok(), out.count};
}

Done insideReport(Run &r)
{
    ReportStation station(r);
    reports::InOutReport report(station.services);
    report.load();
    const reports::InOutReport::Outcome out = report.makeReport(reports::InOutChoices{});
    return {out.status.ok() && out.count > 0, out.count};
}

Done monitorLists(Run &r)
{
    Done done{true, 0};
    for (const panels::StationAccess &station :
         {panels::StationAccess::serverStation(), panels::StationAccess::clientStation({1, 2, 3})}) {
        monitoring::MonitorLists lists(r.db, station, [](const QString &t) { return t; });
        for (int tab = 1; tab <= monitoring::kMonitorTabs; ++tab) {
            QElapsedTimer t;
            t.start();
            lists.TabMonitoring_Click(tab);
            done.longestPartMs = qMax(done.longestPartMs, t.nsecsElapsed() / 1e6);
            done.rows += lists.records().rowCount();
        }
    }
    return done;
}

// The workbook of kImportRows card holders (IDs 1..kImportRows), in a
// folder of its own made once for the run.
const QString &importFolder(QString &error)
{
    static bench::RunTempDir *dir = nullptr;
    static QString folder;
    if (!dir) {
        dir = new bench::RunTempDir;
        if (bench::writeImportWorkbook(dir->filePath(QStringLiteral("import.xlsx")), kImportRows, 0, 2'000'000, error))
            folder = dir->path();
    }
    if (folder.isEmpty() && error.isEmpty())
        error = QStringLiteral("the workbook could not be written");
    return folder;
}

Done importStaging(Run &r)
{
    QString error;
    ScriptedMessages messages;
    messages.setDefaultAnswer(true);
    masterdata::Importer importer({r.db, messages, importFolder(error)});
    importer.processEvents = [] { QCoreApplication::processEvents(); };
    const masterdata::StageOutcome staged =
        importer.stage(masterdata::ImportKind::Users, QStringLiteral("import.xlsx"), true);
    return {staged.opened && !staged.failed && staged.staged == kImportRows, staged.staged};
}

Done importSave(Run &r)
{
    QString error;
    ScriptedMessages messages;
    messages.setDefaultAnswer(true);
    masterdata::Importer importer({r.db, messages, importFolder(error)});
    const masterdata::TransferOutcome moved = importer.transfer(masterdata::ImportKind::Users, true);
    return {moved.done && moved.added == kImportRows, moved.added};
}

// ---- The cases. ----

enum Op {
    BackupCopy, BackupDeletion, DeleteAll, Download, CardHolderReport, AttendancePresent, AttendanceAbsent,
    AttendanceFirstLast, AttendancePassive, InsideReport, MonitorLists, ImportStaging, ImportSave, DeleteAllFloor,
    DeleteAllCold, OwedZeroing, DeleteAllColdAfterRead, OpCount
};

// The third station beside delete_all: its figures at its end; nullopt when
// it did not run or tell.
struct ReportStationFigures
{
    long rounds = 0, missing = 0, failed = 0;
    double saveMaxMs = 0, reportMaxMs = 0, reportMeanMs = 0;
};

class ReportingStation
{
public:
    explicit ReportingStation(const QString &file)
    {
        m_process.start(QStringLiteral(VT_REPORTSTATION), {file, kNow.date().toString(Qt::ISODate)});
    }
    ~ReportingStation()
    {
        if (m_process.state() != QProcess::NotRunning)
            stop();
    }
    // Waits until its first round is done.
    bool waitWorking()
    {
        if (!m_process.waitForReadyRead(600000))
            return false;
        return m_process.readLine().trimmed() == QByteArray("working");
    }
    std::optional<ReportStationFigures> stop()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(600000)) {
            m_process.kill();
            m_process.waitForFinished();
            return std::nullopt;
        }
        const QList<QByteArray> words = m_process.readAllStandardOutput().trimmed().split(' ');
        if (m_process.exitCode() != 0 || words.size() < 16)
            return std::nullopt;
        ReportStationFigures f;
        f.rounds = words[1].toLong();
        f.missing = words[3].toLong();
        f.failed = words[5].toLong();
        f.saveMaxMs = words[7].toDouble();
        f.reportMaxMs = words[9].toDouble();
        f.reportMeanMs = words[11].toDouble();
        return f;
    }

private:
    QProcess m_process;
};

const char *const kOpNames[OpCount] = {
    "backup_copy", "backup_deletion", "delete_all", "download", "cardholder_report", "attendance_present",
    "attendance_absent", "attendance_first_last", "attendance_passive_45", "inside_report", "monitor_lists",
    "import_staging", "import_save", "delete_all_floor", "delete_all_cold", "owed_zeroing",
    "delete_all_cold_after_read"};

// Before the other stations start: what an operation needs done first
// (the rows "Kaydet" saves are staged). False when that failed.
bool prepareOp(Op op, Run &r)
{
    if (op == ImportSave)
        return importStaging(r).ok;
    if (op == OwedZeroing)
        return leaveZeroingOwed(r);
    return true;
}

Done runOp(Op op, Run &r)
{
    switch (op) {
    case BackupCopy: return backupCopy(r);
    case BackupDeletion: return backupDeletion(r);
    case DeleteAll: return deleteAll(r);
    case Download: return download(r);
    case CardHolderReport: return cardHolderReport(r);
    case AttendancePresent:
    case AttendanceAbsent:
    case AttendanceFirstLast:
    case AttendancePassive: return attendanceReport(r, op - AttendancePresent);
    case InsideReport: return insideReport(r);
    case MonitorLists: return monitorLists(r);
    case ImportStaging: return importStaging(r);
    case ImportSave: return importSave(r);
    case DeleteAllFloor: return deleteAllFloor(r);
    case DeleteAllCold: return deleteAllCold(r, false);
    case DeleteAllColdAfterRead: return deleteAllCold(r, true);
    case OwedZeroing: return owedZeroing(r);
    case OpCount: break;
    }
    return {};
}

using bench::BusyProcesses;
using bench::busyWanted;
using bench::loadAverage;

// The other two stations: one commits, one reads, every 100 ms each.
const QString kCommit = QStringLiteral(
    "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
    "VALUES (1, 1, 1, 3000000001, strftime('%Y-%m-%d %H:%M:%S', 'now'), 0)");
const QString kRead = QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE Tarih >= '%1' AND Tarih < '%2'")
                          .arg(kNow.date().toString(Qt::ISODate), kNow.date().addDays(1).toString(Qt::ISODate));
constexpr int kEveryMs = 100;

// The reads, which leave the file as it was and may run again.
bool isRead(Op op)
{
    return op >= CardHolderReport && op <= MonitorLists;
}
constexpr int kReadForMs = 2000;
// How long the third station makes its reports before the deletion, for
// their usual times (after its first round).
constexpr int kUsualReportsMs = 8000;

struct Figures
{
    int rounds = 0;
    double opMs = 0;
    qint64 opRows = 0;
    double opPartMaxMs = 0, opLockWaitMaxMs = 0;
    int opFailed = 0;
    int pieces = 0, emptyingPieces = 0, zeroedPages = 0;
    double emptyingMs = -1, readMs = -1, emptyingHoldMs = -1, emptyingFetchedMb = -1;
    double commitMaxMs = 0, readMaxMs = 0;
    long commitFailures = 0, readFailures = 0, commits = 0, reads = 0;
    int peerFailures = 0;
    double load1 = 0;
    std::optional<ReportStationFigures> usual, during;
};

void BM_StationWaits(benchmark::State &state)
{
    const auto op = Op(state.range(0));
    const int rows = int(state.range(1));
    state.SetLabel(kOpNames[op]);
    Prepared &p = prepared(rows);
    QString error;
    if (p.error.isEmpty() && (op == ImportStaging || op == ImportSave))
        importFolder(error);
    if (!p.error.isEmpty() || !error.isEmpty()) {
        state.SkipWithError((p.error + error).toUtf8().constData());
        return;
    }
    const BusyProcesses busy(busyWanted());
    const QString work = p.dir.filePath(QStringLiteral("work.db"));
    const QString folder = p.dir.filePath(QStringLiteral("work"));
    Figures f;
    for (auto _ : state) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        db::Database db = bench::freshCopyOf(p.templatePath, work, error, bench::rollbackJournal());
        if (!db.isOpen()) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        Run run{db, work, folder, rows};
        if (!prepareOp(op, run)) {
            state.SkipWithError("the operation could not be prepared");
            return;
        }
        test::SteadyWriter committer(QStringLiteral(VT_DBPEER), work, kEveryMs, kCommit);
        test::SteadyWriter reader(QStringLiteral(VT_DBPEER), work, kEveryMs, kRead);
        if (!committer.waitWriting() || !reader.waitWriting()) {
            state.SkipWithError("the other stations did not start");
            return;
        }
        // Beside the deletion, the third station's usual report times first
        // (a few rounds), then its station at work during the deletion.
        std::optional<ReportingStation> reports;
        if (op == DeleteAll || op == DeleteAllFloor) {
            ReportingStation usual(work);
            if (!usual.waitWorking()) {
                state.SkipWithError("the report station did not start");
                return;
            }
            QThread::msleep(kUsualReportsMs);
            f.usual = usual.stop();
            reports.emplace(work);
            if (!reports->waitWorking()) {
                state.SkipWithError("the report station did not start");
                return;
            }
        }
        // A read shorter than the others' rhythm is run again for a while,
        // so their statements meet it at every point of its run.
        QElapsedTimer t;
        t.start();
        do {
            const Done done = runOp(op, run);
            ++f.rounds;
            f.opRows = done.rows;
            f.opPartMaxMs = qMax(f.opPartMaxMs, done.longestPartMs);
            f.opLockWaitMaxMs = qMax(f.opLockWaitMaxMs, done.lockWaitMs);
            f.opFailed += done.ok ? 0 : 1;
            f.pieces = done.pieces;
            f.emptyingPieces = done.emptyingPieces;
            f.zeroedPages = done.zeroedPages;
            f.emptyingMs = done.emptyingMs;
            f.readMs = done.readMs;
            f.emptyingHoldMs = done.emptyingHoldMs;
            f.emptyingFetchedMb = done.emptyingFetchedMb;
        } while (isRead(op) && t.elapsed() < kReadForMs);
        f.opMs += t.nsecsElapsed() / 1e6;
        f.load1 = loadAverage();
        if (reports)
            f.during = reports->stop();
        const test::SteadyWriter::Outcome wrote = committer.stop();
        const test::SteadyWriter::Outcome read = reader.stop();
        f.peerFailures += (wrote.ok ? 0 : 1) + (read.ok ? 0 : 1);
        f.commitMaxMs = qMax(f.commitMaxMs, wrote.longestMs);
        f.readMaxMs = qMax(f.readMaxMs, read.longestMs);
        f.commitFailures += wrote.failures;
        f.readFailures += read.failures;
        f.commits += wrote.commits;
        f.reads += read.commits;
    }
    QDir(folder).removeRecursively();
    for (const char *suffix : {"", "-journal"})
        QFile::remove(work + QLatin1String(suffix));
    state.counters["op_ms"] = f.opMs / double(f.rounds);
    state.counters["op_rounds"] = f.rounds;
    state.counters["op_rows"] = double(f.opRows);
    if (f.opPartMaxMs > 0)
        state.counters["op_part_max_ms"] = f.opPartMaxMs;
    const bool deletesAll = op == DeleteAll || op == DeleteAllCold || op == DeleteAllColdAfterRead;
    if (deletesAll || op == OwedZeroing)
        state.counters["op_lock_wait_max_ms"] = f.opLockWaitMaxMs;
    if (op == DeleteAllCold || op == DeleteAllColdAfterRead || op == OwedZeroing) {
        state.counters["op_pieces"] = f.pieces;
        state.counters["op_emptying_pieces"] = f.emptyingPieces;
        state.counters["op_zeroed_pages"] = f.zeroedPages;
        if (op != OwedZeroing) {
            state.counters["op_emptying_ms"] = f.emptyingMs;
            state.counters["op_emptying_fetched_mb"] = f.emptyingFetchedMb;
        }
    }
    if (deletesAll) {
        state.counters["op_read_ms"] = f.readMs;
        state.counters["op_emptying_hold_ms"] = f.emptyingHoldMs;
    }
    state.counters["op_failed"] = f.opFailed;
    state.counters["commit_wait_max_ms"] = f.commitMaxMs;
    state.counters["commit_failures"] = double(f.commitFailures);
    state.counters["commits"] = double(f.commits);
    state.counters["read_wait_max_ms"] = f.readMaxMs;
    state.counters["read_failures"] = double(f.readFailures);
    state.counters["reads"] = double(f.reads);
    state.counters["peer_failures"] = f.peerFailures;
    if (op == DeleteAll || op == DeleteAllFloor) {
        const ReportStationFigures none{-1, -1, -1, -1, -1, -1};
        const ReportStationFigures usual = f.usual.value_or(none), during = f.during.value_or(none);
        state.counters["report_usual_mean_ms"] = usual.reportMeanMs;
        state.counters["report_usual_max_ms"] = usual.reportMaxMs;
        state.counters["report_mean_ms"] = during.reportMeanMs;
        state.counters["report_max_ms"] = during.reportMaxMs;
        state.counters["report_save_max_ms"] = during.saveMaxMs;
        state.counters["report_rounds"] = double(during.rounds);
        state.counters["report_failures"] = double(during.failed);
        state.counters["report_index_missing"] = double(during.missing);
    }
    state.counters["busy_processes"] = busy.count();
    state.counters["load1"] = f.load1;
}

void cases(benchmark::internal::Benchmark *b)
{
    for (int rows : {1'000'000, 2'000'000})
        for (int op = 0; op < OpCount; ++op)
            b->Args({op, rows});
}

} // namespace

BENCHMARK(BM_StationWaits)
    ->ArgNames({"op", "rows"})
    ->Apply(cases)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
