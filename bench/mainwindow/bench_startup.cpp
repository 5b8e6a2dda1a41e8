// Start-up to a usable main window on a SERVER whose AccessDatas holds a
// million records: settings, both databases, ProgInit, the log-in, the
// schema probe, every view behind the grids read whole into row sets at the
// start-up steps the grids' modules join, the panel table twice, the command
// channel.

#include "database/rowset.h"
#include "database/schema.h"
#include "database/views.h"
#include "mainwindow/datafolder.h"
#include "mainwindow/startup.h"
#include "mainwindow/startupstate.h"
#include "records/accessdataview.h"
#include "settings/configstore.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::mainwindow;

namespace {

constexpr int kRows = 1'000'000;
constexpr int kBatch = 20'000;

// The grids' row sets, opened at the steps their modules join.
struct GridViews
{
    explicit GridViews(MainContext &context)
    {
        namespace v = schema::views;
        auto &startup = context.events.startup;
        auto read = [&context](db::RowSet &rows, db::Statement statement) { rows.query(context.db, statement); };
        startup.join(&owner, StartupStep::TimeGroups, [&, read] { read(timeGroups, v::timeGroups()); });
        startup.join(&owner, StartupStep::AccessGroups, [&, read] {
            read(groups, v::accessGroups());
            read(doorRights, v::doorRights(groups.value(0, QStringLiteral("Grup No")).toInt()));
        });
        startup.join(&owner, StartupStep::CardHolders, [&, read] { read(users, v::cardHolderList()); });
        startup.join(&owner, StartupStep::Visitors, [&, read] { read(visitors, v::visitors()); });
        startup.join(&owner, StartupStep::AccessDatas, [&] { accessDatas.open(context); });
        startup.join(&owner, StartupStep::ProgRelay,
                     [&, read] { read(relay, v::relaySchedule(context.panels.slot(1).panelId, 1)); });
    }
    QObject owner;
    db::RowSet timeGroups, groups, doorRights, users, visitors, relay;
    records::AccessDataView accessDatas;
};

struct Folder
{
    QTemporaryDir dir;
    QString error;
};

Folder &folder()
{
    static Folder *f = [] {
        auto *f = new Folder;
        const DataFolder data(f->dir.path());
        ConfigStore config(data.path());
        config.config().Configured = ConfigRecord::kConfiguredMarker;
        config.config().StationMode = 1;
        config.SaveConfig();
        {
            QSqlDatabase lang = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchlang"));
            lang.setDatabaseName(data.languageDatabase());
            lang.open();
            const QString cols = QStringLiteral(
                "Turkce TEXT, English TEXT, Arabic TEXT, Bosnian TEXT, Macedonian TEXT, Albanian TEXT, "
                "Spanish TEXT, Polish TEXT, Romanian TEXT, Russian TEXT, [Bahasa Melayu] TEXT");
            QSqlQuery(lang).exec(QStringLiteral("CREATE TABLE ChLS (%1)").arg(cols));
            QSqlQuery(lang).exec(QStringLiteral("CREATE TABLE ChPO (FName TEXT, OName TEXT, %1)").arg(cols));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("benchlang"));

        auto created = schema::createMainDatabase(data.mainDatabase());
        if (!created) {
            f->error = created.error();
            return f;
        }
        db::Database &db = created.value();
        db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel ID] = [Sira No], [Seri No] = 4096 + [Sira No], "
                               "[Panel IP1] = 127, [Panel IP4] = 1, [Panel TCP Port] = 5600"));
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        QSqlQuery insert(db.connection());
        insert.prepare(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                      "[Gecis Tipi], Kod) VALUES (?, ?, ?, ?, ?, ?, 1)"));
        for (int done = 0; done < kRows;) {
            db::Transaction t(db);
            for (int i = 0; i < kBatch && done < kRows; ++i, ++done) {
                insert.addBindValue(1 + done % 64);
                insert.addBindValue(1 + done % 4);
                insert.addBindValue(1 + done % 2000);
                insert.addBindValue(100000 + done % 2000);
                insert.addBindValue(db::dateTimeValue(start.addSecs(qint64(done) * 31)));
                insert.addBindValue(done % 2);
                if (!insert.exec()) {
                    f->error = insert.lastError().text();
                    return f;
                }
            }
            t.commit();
        }
        return f;
    }();
    return *f;
}

void BM_StartupMillionAccessRecords(benchmark::State &state)
{
    Folder &f = folder();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    int accessRows = 0;
    for (auto _ : state) {
        ConfigStore config(f.dir.path());
        Translator translator(config.config());
        ScriptedMessages messages;
        MainContext context(DataFolder(f.dir.path()), config, translator, messages);
        GridViews views(context);
        StartupDialogs dialogs;
        dialogs.logIn = [&context](const QString &) {
            context.session.loggedInAs(QStringLiteral("bench"), true);
            return true;
        };
        const StartupResult r = StartupSequence(context, dialogs).run();
        if (r.outcome != StartupOutcome::Ready) {
            state.SkipWithError("start-up failed");
            return;
        }
        accessRows = views.accessDatas.rows().rowCount();
    }
    state.counters["access_rows_shown"] = accessRows;
    state.counters["records"] = kRows;
}
BENCHMARK(BM_StartupMillionAccessRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
