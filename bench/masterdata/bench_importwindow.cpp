// Staging a 100,000-row card-holder workbook through the import window
// against staging the same workbook with the importer alone, in one run.
//
// The window's grid follows the run (refreshed a few times a second and at
// the end); the goal is that it costs little: through the window at most
// 1.5 times the staging alone (window_vs_alone). Each side starts from an
// empty staging table of the same database file.

#include "importworkbook.h"
#include "runtempdir.h"
#include "database/database.h"
#include "database/schema.h"
#include "masterdata/frmimport.h"
#include "masterdata/importer.h"
#include "settings/messageservice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::masterdata;

namespace {

constexpr int kRows = 100'000;

struct Prepared
{
    bench::RunTempDir dir;
    QString backup;
    db::Database db;
    QString error;
};

Prepared &prepared()
{
    static Prepared *p = [] {
        auto *p = new Prepared;
        p->backup = p->dir.filePath(QStringLiteral("Yedek"));
        QDir().mkpath(p->backup);
        auto created = schema::createMainDatabase(p->dir.filePath(QStringLiteral("import.db")));
        if (!created) {
            p->error = created.error();
            return p;
        }
        p->db = std::move(created.value());
        bench::writeImportWorkbook(QDir(p->backup).filePath(QStringLiteral("import.xlsx")), kRows, 0, 1'000'000,
                                   p->error);
        return p;
    }();
    return *p;
}

void BM_StagingThroughTheWindowAgainstStagingAlone(benchmark::State &state)
{
    Prepared &p = prepared();
    if (!p.error.isEmpty()) {
        state.SkipWithError(p.error.toStdString().c_str());
        return;
    }
    double aloneSecs = 0, windowSecs = 0;
    int failures = 0, turns = 0;
    for (auto _ : state) {
        ScriptedMessages messages;
        messages.setDefaultAnswer(true);
        {
            Importer importer({p.db, messages, p.backup});
            importer.processEvents = [] { QCoreApplication::processEvents(); };
            QElapsedTimer t;
            t.start();
            if (importer.stage(ImportKind::Users, QStringLiteral("import.xlsx"), true).staged != kRows)
                ++failures;
            aloneSecs += t.nsecsElapsed() / 1e9;
        }
        {
            Importer importer({p.db, messages, p.backup});
            frmImport window(importer, p.db, messages, nullptr, {});
            window.show();
            window.findChild<QLineEdit *>(QStringLiteral("txtUsersFile"))->setText(QStringLiteral("import.xlsx"));
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            window.cmdImportUsers_Click();
            QCoreApplication::processEvents();
            windowSecs += t.nsecsElapsed() / 1e9;
            if (window.usersGrid()->model()->rowCount() != kRows)
                ++failures;
        }
        ++turns;
    }
    state.counters["alone_ms"] = 1000.0 * aloneSecs / double(turns);
    state.counters["window_ms"] = 1000.0 * windowSecs / double(turns);
    state.counters["window_vs_alone"] = windowSecs / aloneSecs;
    state.counters["failures"] = failures;
}
BENCHMARK(BM_StagingThroughTheWindowAgainstStagingAlone)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
