#pragma once

// A main database with the real schema, made once for a whole benchmark run
// in a temporary folder and filled by the benchmark, then read as a station
// reads it: the file opened again as it stands (without statistics, the
// program's files have none), once for the code measured and once more on
// its own connection for the ceiling beside it.

#include "database/database.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "reports/reportstatement.h"
#include "runtempdir.h"
#include "samplerecords.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace vt::bench {

struct SampleDatabase
{
    RunTempDir dir;
    db::Database db;      // the connection the code measured reads
    db::Database bare;    // a second connection, for the ceiling
    QString error;        // empty when the file is ready
};

// Creates the file, fills it through fill (which says what failed in its
// second argument) and opens it twice. Never null; error tells a failure.
inline SampleDatabase *makeSampleDatabase(const std::function<bool(db::Database &, QString &)> &fill)
{
    auto *f = new SampleDatabase;
    auto created = schema::createMainDatabase(f->dir.filePath(QStringLiteral("bench.db")));
    if (!created) {
        f->error = created.error();
        return f;
    }
    if (!fill(created.value(), f->error))
        return f;
    const QString path = created.value().path();
    created.value() = db::Database();
    auto reopened = db::Database::open(path);
    auto second = db::Database::open(path);
    if (!reopened || !second)
        f->error = !reopened ? reopened.error() : second.error();
    else {
        f->db = std::move(reopened.value());
        f->bare = std::move(second.value());
    }
    return f;
}

// The file when it is ready; otherwise the benchmark is skipped with the
// reason and null comes back.
inline SampleDatabase *readyOrSkip(benchmark::State &state, SampleDatabase &f)
{
    if (f.error.isEmpty())
        return &f;
    state.SkipWithError(f.error.toUtf8().constData());
    return nullptr;
}

// The bare walk a report's read is compared with: the statement run
// forward-only, every value of its first columns read and dropped in every
// row; rows tells how many there were.
inline qint64 bareWalk(const db::Database &db, const db::Statement &st, int columns, int *rows)
{
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.prepare(st.sql);
    for (const auto &b : st.bindings)
        q.bindValue(b.first, b.second);
    q.exec();
    qint64 sink = 0;
    int n = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            sink += q.value(c).isNull() ? 0 : 1;
        ++n;
    }
    *rows = n;
    return sink;
}

// The best (least) seconds a report's read and each walk beside it took.
struct ReadBesideWalks
{
    bool read = false;          // false: a read failed and the benchmark is skipped
    int rows = 0;               // how many rows the last read gave
    double report = 1e9;        // the read
    std::vector<double> walks;  // each walk, in the order given
};

// Each iteration reads st whole into a row set on f.db, as a window reads
// it, and then runs each walk in turn, timed apart, so all meet the same
// load on the machine; the iteration's time is the read's.
inline ReadBesideWalks readBesideWalks(benchmark::State &state, SampleDatabase &f, const db::Statement &st,
                                       const std::vector<std::function<void()>> &walks)
{
    ReadBesideWalks best;
    best.walks.assign(walks.size(), 1e9);
    for (auto _ : state) {
        db::RowSet set;
        QElapsedTimer t;
        t.start();
        if (const db::Status read = reports::readReport(f.db, st, set); !read) {
            state.SkipWithError(read.error().toUtf8().constData());
            return best;
        }
        const double report = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(report);
        best.report = std::min(best.report, report);
        best.rows = set.rowCount();
        set.clear();
        for (std::size_t w = 0; w < walks.size(); ++w) {
            t.restart();
            walks[w]();
            best.walks[w] = std::min(best.walks[w], t.nsecsElapsed() / 1e9);
        }
    }
    best.read = true;
    return best;
}

// Two of each of companies, departments and blocks, and the groups 1 and 2
// the card holders are spread over.
inline void insertSampleMasterData(db::Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Acme'), ('Beta')"));
    db.exec(QStringLiteral("INSERT INTO Departmanlar (Adi) VALUES ('Muhasebe'), ('Depo')"));
    db.exec(QStringLiteral("INSERT INTO Bloklar (Adi) VALUES ('A Blok'), ('B Blok')"));
    db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Kantin')"));
}

// count card holders 1..count with cards cardBase + ID, spread over the two
// groups, companies, departments and blocks of insertSampleMasterData.
inline bool insertSampleHolders(db::Database &db, int count, qlonglong cardBase, QString &error)
{
    QSqlQuery users(db.connection());
    users.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], "
                                 "[Departman No], [Blok No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int id = 1; id <= count; ++id) {
        for (const QVariant &v : {QVariant(id), QVariant(cardBase + id), QVariant(QStringLiteral("Ad %1").arg(id)),
                                  QVariant(QStringLiteral("Soyad %1").arg(id)), QVariant(1 + id % 2),
                                  QVariant(1 + id % 2), QVariant(1 + id % 2), QVariant(1 + id % 2)})
            users.addBindValue(v);
        if (!users.exec()) {
            error = users.lastError().text();
            return false;
        }
    }
    return true;
}

// rows records evenly spaced over the year 2024, written in transactions of
// batch records as a download writes them; record(random, when) draws one.
inline bool insertSampleYear(db::Database &db, int rows, int batch,
                             const std::function<SampleRecord(SampleSequence &, const QVariant &)> &record,
                             QString &error)
{
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    const qint64 spacing = 365LL * 24 * 3600 / rows;
    QSqlQuery insert(db.connection());
    insert.prepare(insertSampleRecordSql());
    SampleSequence random;
    for (int done = 0; done < rows;) {
        db::Transaction t(db);
        for (int i = 0; i < batch && done < rows; ++i, ++done) {
            if (!insertSampleRecord(insert, record(random, db::dateTimeValue(start.addSecs(done * spacing))))) {
                error = insert.lastError().text();
                return false;
            }
        }
        t.commit();
    }
    return true;
}

} // namespace vt::bench
