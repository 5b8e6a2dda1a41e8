// "Backup now" (frmAccessDataProc's cmdBackup, both questions answered Yes)
// on an AccessDatas of 1,000,000 rows spread over the year before today
// plus today's first records, against a bare VACUUM INTO of the same file
// followed by a bare DELETE of the same records, in the same run. Each turn
// starts both from a fresh copy of one prepared file, in alternating order;
// the ratio of the two times is the measure. The bare pair is also the
// straightforward way (a DELETE with its WHERE through every index), so the
// ratio says what the backup's own deletion saves; the bare copy's and the
// bare delete's shares are counted apart.

#include "runtempdir.h"
#include "records/backup.h"
#include "database/schema.h"
#include "platform/clock.h"
#include "database/database.h"
#include "records/accessdataproc.h"
#include "startingfile.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace vt;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kToday = 2'000; // records of today, which stay
const QDateTime kNow(QDate(2025, 3, 17), QTime(14, 5, 9));

struct Prepared
{
    bench::RunTempDir dir;
    QString templatePath;
    QString error;
};

Prepared &prepared()
{
    static Prepared *p = [] {
        auto *p = new Prepared;
        p->templatePath = p->dir.filePath(QStringLiteral("template.db"));
        auto created = schema::createMainDatabase(p->templatePath);
        if (!created) {
            p->error = created.error();
            return p;
        }
        db::Database &db = created.value();
        QSqlDatabase c = db.connection();
        QSqlQuery q(c);
        db.beginTransaction();
        q.prepare(bench::insertSampleRecordSql());
        const QDateTime start = QDateTime(kNow.date(), QTime(0, 0)).addDays(-365);
        const qint64 spacing = 365LL * 24 * 3600 / kRows;
        bench::SampleSequence random;
        for (int i = 0; i < kRows + kToday; ++i) {
            const QDateTime when = i < kRows ? start.addSecs(i * spacing)
                                             : QDateTime(kNow.date(), QTime(6, 0)).addSecs(i - kRows);
            const bench::SampleRecord r = bench::drawSampleRecord(random, 20000, db::dateTimeValue(when));
            if (!bench::insertSampleRecord(q, r)) {
                p->error = q.lastError().text();
                return p;
            }
        }
        bench::commitStartingFile(db, p->error);
        return p;
    }();
    return *p;
}

db::Database freshCopy(const QString &path, QString &error)
{
    return bench::freshCopyOf(prepared().templatePath, path, error);
}

qint64 rows(const db::Database &db)
{
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
    return n ? n->toLongLong() : -1;
}

} // namespace

static void BM_BackupNowAgainstBareCopyAndDelete(benchmark::State &state)
{
    Prepared &p = prepared();
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toStdString().c_str());
        return;
    }
    const QString work = p.dir.filePath(QStringLiteral("work.db"));
    const QString folder = p.dir.filePath(QStringLiteral("Yedek"));
    const QString bareCopy = p.dir.filePath(QStringLiteral("bare-copy.db"));
    ManualClock clock(kNow);
    OperatorSession session;
    session.loggedInAs(QStringLiteral("admin"), true);
    double backupSecs = 0, bareSecs = 0, bareCopySecs = 0;
    int failures = 0;
    std::int64_t turns = 0;
    QString error;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool bare = (k == 0) == (turns % 2 == 0);
            QDir(folder).removeRecursively();
            QFile::remove(bareCopy);
            db::Database db = freshCopy(work, error);
            if (!db.isOpen()) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            QElapsedTimer t;
            if (bare) {
                t.start();
                const bool copied = db.exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), bareCopy}}).ok();
                bareCopySecs += t.nsecsElapsed() / 1e9;
                const bool deleted = db.exec(QStringLiteral("DELETE FROM AccessDatas WHERE [Tarih] < :today"),
                                             {{QStringLiteral(":today"), db::dateValue(kNow.date())}})
                                         .ok();
                bareSecs += t.nsecsElapsed() / 1e9;
                if (!copied || !deleted)
                    ++failures;
            } else {
                ScriptedMessages messages;
                messages.setDefaultAnswer(true);
                SupervisorGate gate(session, messages, [] {});
                records::AccessDataProcServices s;
                s.db = &db;
                s.messages = &messages;
                s.gate = &gate;
                s.clock = &clock;
                s.isServer = [] { return true; };
                s.backupFolder = folder;
                records::AccessDataProc proc(s);
                t.start();
                const auto outcome = proc.cmdBackup_Click();
                backupSecs += t.nsecsElapsed() / 1e9;
                if (outcome != records::AccessDataProc::Outcome::Done)
                    ++failures;
            }
            if (rows(db) != kToday)
                ++failures;
        }
        ++turns;
    }
    state.counters["backup_now_ms"] = 1000.0 * backupSecs / double(turns);
    state.counters["bare_copy_delete_ms"] = 1000.0 * bareSecs / double(turns);
    state.counters["bare_copy_ms"] = 1000.0 * bareCopySecs / double(turns);
    state.counters["bare_delete_ms"] = 1000.0 * (bareSecs - bareCopySecs) / double(turns);
    state.counters["backup_vs_bare"] = backupSecs / bareSecs;
    state.counters["failures"] = failures;
}
BENCHMARK(BM_BackupNowAgainstBareCopyAndDelete)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
