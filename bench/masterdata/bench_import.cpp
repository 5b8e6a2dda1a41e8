// The import of a 20,000-row card-holder workbook, in one run:
//
// - staging: the importer reads the workbook of the backup folder, turns the
//   event loop once per row and writes the rows in short transactions,
//   against the ceiling of a bare WorkbookReader walk of the same cells plus
//   one prepared INSERT of the rows into RawUsers in one transaction;
// - transfer: the staged rows added to a Users of 20,000 rows (each key
//   tested against the table, one transaction), against the ceiling of one
//   prepared INSERT of the same rows into the same Users in one transaction.
//
// Each turn starts both sides from fresh copies of one prepared file; the
// ratios are the measure (goal: at most 2 each).

#include "importworkbook.h"
#include "runtempdir.h"
#include "database/database.h"
#include "database/schema.h"
#include "masterdata/importer.h"
#include "platform/workbookreader.h"
#include "settings/messageservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::masterdata;

namespace {

// Users rows already in the template; the transfer adds the workbook rows on top of them.
constexpr int kHolders = 20'000;
// Workbook rows, not counting the header row; both stage and transfer must report this many.
constexpr int kRows = 20'000;

struct Prepared
{
    bench::RunTempDir dir;
    QString templatePath;
    QString backup;
    QString error;
};

Prepared &prepared()
{
    // Built once: a template database holding the existing card holders and a backup folder with
    // the workbook, which every turn copies fresh.
    static Prepared *p = [] {
        auto *p = new Prepared;
        p->templatePath = p->dir.filePath(QStringLiteral("template.db"));
        p->backup = p->dir.filePath(QStringLiteral("Yedek"));
        QDir().mkpath(p->backup);
        auto created = schema::createMainDatabase(p->templatePath);
        if (!created) {
            p->error = created.error();
            return p;
        }
        db::Database &db = created.value();
        // The 20,000 existing holders get IDs 1 to 20,000 and cards 1,000,001 to 1,020,000, in one
        // transaction.
        db.beginTransaction();
        QSqlQuery insert(db.connection());
        insert.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES (?, ?, ?, ?)"));
        for (int id = 1; id <= kHolders; ++id) {
            insert.bindValue(0, id);
            insert.bindValue(1, 1'000'000 + id);
            insert.bindValue(2, QStringLiteral("Ad%1").arg(id));
            insert.bindValue(3, QStringLiteral("Soyad%1").arg(id));
            insert.exec();
        }
        insert.finish();
        db.commit();

        // A failure while writing the workbook lands in p->error, which makes the benchmark skip.
        bench::writeImportWorkbook(QDir(p->backup).filePath(QStringLiteral("import.xlsx")), kRows, kHolders,
                                   2'000'000, p->error);
        return p;
    }();
    return *p;
}

db::Database freshCopy(const QString &name, QString &error)
{
    Prepared &p = prepared();
    const QString path = p.dir.filePath(name);
    // QFile::copy does not overwrite an existing file, and a leftover journal next to the new copy
    // would be taken by SQLite as belonging to it, so both are removed first.
    for (const QString &suffix : {QString(), QStringLiteral("-journal")})
        QFile::remove(path + suffix);
    if (!QFile::copy(p.templatePath, path)) {
        error = QStringLiteral("cannot copy the template");
        // Returns an empty database; callers test error, not the returned object.
        return {};
    }
    auto opened = db::Database::open(path);
    if (!opened) {
        error = opened.error();
        return {};
    }
    return std::move(opened.value());
}

void BM_ImportAgainstBareWalkAndInsert(benchmark::State &state)
{
    Prepared &p = prepared();
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toStdString().c_str());
        return;
    }
    // Summed over turns and divided by turns at the end, so each counter is a per-turn mean.
    double stageSecs = 0, bareStageSecs = 0, transferSecs = 0, bareTransferSecs = 0;
    int failures = 0, turns = 0;
    for (auto _ : state) {
        QString error;
        {
            db::Database db = freshCopy(QStringLiteral("import.db"), error);
            if (!error.isEmpty()) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            ScriptedMessages messages;
            // Every question the importer asks is answered yes, so no dialog stops the run.
            messages.setDefaultAnswer(true);
            Importer importer({db, messages, p.backup});
            // The importer turns the event loop through this hook, as the program does; the bare
            // side has no such cost.
            importer.processEvents = [] { QCoreApplication::processEvents(); };
            QElapsedTimer t;
            t.start();
            // Stage and transfer run on the same fresh copy and are timed separately; a turn
            // counts as failed unless both reach 20,000 rows.
            const StageOutcome staged = importer.stage(ImportKind::Users, QStringLiteral("import.xlsx"), true);
            stageSecs += t.nsecsElapsed() / 1e9;
            t.restart();
            const TransferOutcome moved = importer.transfer(ImportKind::Users, false);
            transferSecs += t.nsecsElapsed() / 1e9;
            if (staged.staged != kRows || moved.added != kRows)
                ++failures;
        }
        {
            // The bare side gets its own fresh copy, so neither side sees rows the other wrote.
            db::Database db = freshCopy(QStringLiteral("bare.db"), error);
            if (!error.isEmpty()) {
                state.SkipWithError(error.toStdString().c_str());
                return;
            }
            QSqlDatabase c = db.connection();
            QList<QVariantList> values;
            values.reserve(kRows);
            QElapsedTimer t;
            // The bare timer includes opening the workbook and walking its cells, the same work
            // the importer's staging covers.
            t.start();
            WorkbookReader reader;
            if (!reader.open(QDir(p.backup).filePath(QStringLiteral("import.xlsx"))))
                ++failures;
            // Row 1 is the header; columns 1 to 8 of sheet 0 map in order onto the eight RawUsers
            // columns bound below.
            for (int row = 2; row <= reader.lastRow(0); ++row) {
                QVariantList v;
                for (int column = 1; column <= 8; ++column)
                    v << reader.cell(0, row, column).value;
                values << v;
            }
            // BEGIN IMMEDIATE takes the write lock at once, and all 20,000 rows go in under it
            // with one commit.
            QSqlQuery(c).exec(QStringLiteral("BEGIN IMMEDIATE"));
            QSqlQuery insert(c);
            insert.prepare(QStringLiteral("INSERT INTO RawUsers (ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, "
                                          "[Sirket No], [Departman No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const QVariantList &v : std::as_const(values)) {
                for (int i = 0; i < 8; ++i)
                    insert.bindValue(i, v.at(i));
                if (!insert.exec())
                    ++failures;
            }
            insert.finish();
            QSqlQuery(c).exec(QStringLiteral("COMMIT"));
            bareStageSecs += t.nsecsElapsed() / 1e9;

            t.restart();
            QSqlQuery(c).exec(QStringLiteral("BEGIN IMMEDIATE"));
            QSqlQuery users(c);
            // The same eight values, plus zeros for the two Users columns the workbook does not
            // carry.
            users.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, [Sirket No], "
                                         "[Departman No], [Kullanici Tipi], [Grup Takvimi Aktif]) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"));
            for (const QVariantList &v : std::as_const(values)) {
                for (int i = 0; i < 8; ++i)
                    users.bindValue(i, v.at(i));
                if (!users.exec())
                    ++failures;
            }
            users.finish();
            QSqlQuery(c).exec(QStringLiteral("COMMIT"));
            bareTransferSecs += t.nsecsElapsed() / 1e9;
        }
        ++turns;
    }
    state.counters["stage_ms"] = 1000.0 * stageSecs / double(turns);
    state.counters["bare_walk_insert_ms"] = 1000.0 * bareStageSecs / double(turns);
    // For example, 3,000 ms staged against 1,500 ms bare gives 2.0, exactly at the goal.
    state.counters["stage_vs_bare"] = stageSecs / bareStageSecs;
    state.counters["transfer_ms"] = 1000.0 * transferSecs / double(turns);
    state.counters["bare_insert_ms"] = 1000.0 * bareTransferSecs / double(turns);
    state.counters["transfer_vs_bare"] = transferSecs / bareTransferSecs;
    state.counters["failures"] = failures;
}
// Three turns, timed by wall clock, since the importer spends part of its time in the event loop.
BENCHMARK(BM_ImportAgainstBareWalkAndInsert)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
