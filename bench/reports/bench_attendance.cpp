// The four attendance reports on a table of a million access records and
// 20,000 card holders, each read whole into the report's row set as the
// window reads it: who came on a day, who did not, first in / last out of
// the day, and who made no passage for 45 days. Beside each, in the same
// run and on the same file, the ceiling it is held to: the plain
// card-holder list (the reports' people query without its sub-select) read
// into a row set, plus a bare forward-only walk of the report's window of
// approved staff records on a second connection. "x_ceiling" is the
// report's best time over the ceiling's best.

#include "database/rowset.h"
#include "database/schema.h"
#include "panels/paneltable.h"
#include "reports/attendancequery.h"
#include "sampledatabase.h"
#include "settings/configrecord.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::reports;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kBatch = 20'000;
constexpr int kUsers = 20'000;
const QDate kDay(2024, 6, 10);

bool fill(db::Database &db, QString &error)
{
    {
        db::Transaction t(db);
        bench::insertSampleMasterData(db);
        QSqlQuery users(db.connection());
        users.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], "
                                     "[Departman No], [Blok No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int id = 1; id <= kUsers; ++id) {
            for (const QVariant &v : {QVariant(id), QVariant(100000 + id), QVariant(QStringLiteral("Ad %1").arg(id)),
                                      QVariant(QStringLiteral("Soyad %1").arg(id)), QVariant(1 + id % 2),
                                      QVariant(1 + id % 2), QVariant(1 + id % 2), QVariant(1 + id % 2)})
                users.addBindValue(v);
            if (!users.exec()) {
                error = users.lastError().text();
                return false;
            }
        }
        t.commit();
    }
    // A year of records; the people of the last 45 days are a part only of
    // the card holders, so every report has rows.
    return bench::insertSampleYear(
        db, kRows, kBatch,
        [](bench::SampleSequence &random, const QVariant &when) {
            const int user = 1 + int(random.next() % kUsers);
            const int kod = random.next() % 10 < 8 ? 1 : 0;
            return bench::SampleRecord{1 + int(random.next() % 64),
                                       1 + int(random.next() % 4),
                                       user,
                                       100000 + user,
                                       when,
                                       int(random.next() % 2),
                                       kod};
        },
        error);
}

bench::SampleDatabase &filled()
{
    static bench::SampleDatabase *f = bench::makeSampleDatabase(fill);
    return *f;
}

AttendanceStatement statementFor(AttendanceReportType type)
{
    ConfigRecord server;
    server.StationMode = 1;
    const PanelTable panels;
    AttendanceChoices c;
    c.type = type;
    c.day = kDay;
    c.lastDayText = QStringLiteral("45");
    return attendanceStatement(c, server, panels, [](const QString &t) { return t; });
}

// The plain card-holder list: the people query up to its filters.
db::Statement plainList()
{
    QString sql = statementFor(AttendanceReportType::Present).statement.sql();
    sql.truncate(sql.indexOf(QStringLiteral(" AND Users.[Kart ID] IN")));
    return {sql, {}};
}

// The bare walk of the report's window of approved staff records.
qint64 windowWalk(const db::Database &db, AttendanceReportType type)
{
    const int days = type == AttendanceReportType::Passive ? 45 : 0;
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT AccessDatas.[Kart ID], AccessDatas.ID, AccessDatas.Tarih FROM AccessDatas "
                             "WHERE AccessDatas.[Kullanici Tipi] = 0 AND AccessDatas.Kod = 1 "
                             "AND AccessDatas.Tarih >= :from AND AccessDatas.Tarih <= :to"));
    q.bindValue(QStringLiteral(":from"), db::dateTimeValue(QDateTime(kDay.addDays(-days), QTime(0, 0, 1))));
    q.bindValue(QStringLiteral(":to"), db::dateTimeValue(QDateTime(kDay, QTime(23, 59, 59))));
    q.exec();
    qint64 sink = 0;
    while (q.next())
        sink += q.value(0).toLongLong() + q.value(2).toString().size();
    return sink;
}

const char *const kNames[] = {"present", "absent", "first_in_last_out", "passive_45_days"};

void BM_Attendance(benchmark::State &state)
{
    bench::SampleDatabase *ready = bench::readyOrSkip(state, filled());
    if (!ready)
        return;
    bench::SampleDatabase &f = *ready;
    const auto type = AttendanceReportType(state.range(0));
    const db::Statement st = statementFor(type).statement.statement();
    const db::Statement plain = plainList();
    state.SetLabel(kNames[state.range(0)]);
    // The ceiling: the plain list read and the window's walk done bare.
    const bench::ReadBesideWalks best = bench::readBesideWalks(state, f, st, {[&] {
        db::RowSet list;
        readReport(f.db, plain, list);
        benchmark::DoNotOptimize(windowWalk(f.bare, type));
    }});
    if (!best.read)
        return;
    state.counters["rows"] = best.rows;
    state.counters["best_ms"] = best.report * 1000;
    state.counters["ceiling_ms"] = best.walks[0] * 1000;
    state.counters["x_ceiling"] = best.report / best.walks[0];
}

BENCHMARK(BM_Attendance)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(0.5);

} // namespace
