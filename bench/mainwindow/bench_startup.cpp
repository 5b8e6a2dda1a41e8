// Start-up to a usable main window on a SERVER whose AccessDatas holds a
// million records and Users 20,000 card holders, with the language database
// the program ships: settings, both databases, ProgInit, the log-in, the
// schema probe, every view behind the grids read whole into row sets at the
// start-up steps the grids' modules join, the panel table twice, the command
// channel.

#include "runtempdir.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "database/views.h"
#include "mainwindow/datafolder.h"
#include "mainwindow/startup.h"
#include "mainwindow/maincontext.h"
#include "panels/panellistmodel.h"
#include "panels/panelloader.h"
#include "panels/paneltable.h"
#include "records/accessview.h"
#include "settings/configstore.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::mainwindow;

namespace {

// One million records, and 20,000 card holders, are loaded into the database the start-up opens.
constexpr int kRows = 1'000'000;
constexpr int kUsers = 20'000;
// Rows per transaction: 50 commits fill AccessDatas.
constexpr int kBatch = 20'000;

// The grids' row sets, opened at the steps their modules join.
struct GridViews
{
    // Only registers callbacks; each row set is read when the start-up sequence reaches the joined
    // step, so a GridViews must exist before run() and outlive it, since the callbacks hold this
    // by reference.
    explicit GridViews(MainContext &context)
        : accessDatas(context.db, context.station)
    {
        namespace v = schema::views;
        auto &startup = context.events.startup;
        // Shared reader: every grid except the access records runs its statement through
        // context.db into its own row set.
        auto read = [&context](db::RowSet &rows, db::Statement statement) { rows.query(context.db, statement); };
        startup.join(&owner, StartupStep::TimeGroups, [&, read] { read(timeGroups, v::timeGroups()); });
        startup.join(&owner, StartupStep::AccessGroups, [&, read] {
            read(groups, v::accessGroups());
            // Door rights depend on the group list just read, using the Grup No of its first row,
            // so the two reads must stay in this order.
            read(doorRights, v::doorRights(groups.value(0, QStringLiteral("Grup No")).toInt()));
        });
        startup.join(&owner, StartupStep::CardHolders, [&, read] { read(users, v::cardHolderList()); });
        startup.join(&owner, StartupStep::Visitors, [&, read] { read(visitors, v::visitors()); });
        // The access view queries on its own, with the database and station it was given at
        // construction.
        startup.join(&owner, StartupStep::AccessDatas, [&] { accessDatas.open(); });
        startup.join(&owner, StartupStep::ProgRelay,
                     [&, read] { read(relay, v::relaySchedule(context.panels.slot(1).panelId, 1)); });
    }
    QObject owner;
    db::RowSet timeGroups, groups, doorRights, users, visitors, relay;
    records::AccessView accessDatas;
};

struct Folder
{
    bench::RunTempDir dir;
    QString error;
};

// Built once per process: the config, the language database, the main database, 20,000 users and
// one million records, all before any benchmark starts timing.
Folder &folder()
{
    static Folder *f = [] {
        auto *f = new Folder;
        const DataFolder data(f->dir.path());
        ConfigStore config(data.path());
        config.config().Configured = ConfigRecord::kConfiguredMarker;
        config.config().StationMode = 1;
        // The config is saved before the databases exist, so every ConfigStore the benchmarks open
        // later reads these values.
        config.SaveConfig();
#ifdef VT_LANG_DB
        // VT_LANG_DB is a build-time path; without it, or if the copy fails, every benchmark in
        // the file skips.
        if (!QFile::copy(QStringLiteral(VT_LANG_DB), data.languageDatabase())) {
            f->error = QStringLiteral("cannot copy the language database");
            return f;
        }
#else
        f->error = QStringLiteral("built without the language database");
        return f;
#endif

        auto created = schema::createMainDatabase(data.mainDatabase());
        if (!created) {
            f->error = created.error();
            return f;
        }
        db::Database &db = created.value();
        // Each panel row gets its id from Sira No, serial 4096 + Sira No and address 127.x.x.1 on
        // port 5600; for Sira No 3 that is Panel ID 3, Seri No 4099.
        db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel ID] = [Sira No], [Seri No] = 4096 + [Sira No], "
                               "[Panel IP1] = 127, [Panel IP4] = 1, [Panel TCP Port] = 5600"));
        {
            QSqlQuery user(db.connection());
            user.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sifre], [Grup No], "
                                        "[Sirket No], [Departman No], [Plaka], [TCKimlik], [Adres]) "
                                        "VALUES (?, ?, ?, ?, '1234', ?, 0, 0, ?, ?, ?)"));
            // All 20,000 users are written in one transaction; ID i + 1 carries card 100000 + i,
            // and Grup No cycles through 1 to 20.
            db::Transaction t(db);
            for (int i = 0; i < kUsers; ++i) {
                user.addBindValue(i + 1);
                user.addBindValue(100000 + i);
                user.addBindValue(QStringLiteral("Adı %1").arg(i));
                user.addBindValue(QStringLiteral("Soyadı %1").arg(i));
                user.addBindValue(1 + i % 20);
                user.addBindValue(QStringLiteral("34 ABC %1").arg(i % 1000));
                user.addBindValue(QString::number(10000000000LL + i));
                user.addBindValue(QStringLiteral("Cadde %1 No %2").arg(i % 300).arg(i % 97));
                if (!user.exec()) {
                    f->error = user.lastError().text();
                    return f;
                }
            }
            t.commit();
        }
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        QSqlQuery insert(db.connection());
        insert.prepare(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                      "[Gecis Tipi], Kod) VALUES (?, ?, ?, ?, ?, ?, 1)"));
        // Records are spread round-robin rather than at random: for done = 20005, panel 38, door
        // 2, ID 6, card 100005, type 1.
        for (int done = 0; done < kRows;) {
            db::Transaction t(db);
            for (int i = 0; i < kBatch && done < kRows; ++i, ++done) {
                insert.addBindValue(1 + done % 64);
                insert.addBindValue(1 + done % 4);
                insert.addBindValue(1 + done % kUsers);
                insert.addBindValue(100000 + done % kUsers);
                // Records are 31 s apart, so the last one, 999,999 × 31 s, lands about 358.8 days
                // into 2024.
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
    // Every iteration builds the config, translator, context, grids and start-up from the files
    // again, so each pass is a full start with warm file caches.
    for (auto _ : state) {
        ConfigStore config(f.dir.path());
        Translator translator(config.config());
        ScriptedMessages messages;
        MainContext context(DataFolder(f.dir.path()), config, translator, messages);
        // Created before the sequence runs so its joins are registered when the steps fire.
        GridViews views(context);
        StartupDialogs dialogs;
        // Stands in for the log-in dialog: the session is marked logged in and the start-up
        // continues without UI.
        dialogs.logIn = [&context](const QString &) {
            context.session.loggedInAs(QStringLiteral("bench"), true);
            return true;
        };
        const StartupResult r = StartupSequence(context, dialogs).run();
        if (r.outcome != StartupOutcome::Ready) {
            state.SkipWithError("start-up failed");
            return;
        }
        // Taken from the last iteration; it shows how many of the million rows the access grid
        // actually holds.
        accessRows = views.accessDatas.rows().rowCount();
    }
    state.counters["access_rows_shown"] = accessRows;
    state.counters["records"] = kRows;
    state.counters["card_holders"] = kUsers;
}
// Keeps repeating the full start-up until at least two seconds have been measured.
BENCHMARK(BM_StartupMillionAccessRecords)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One load of the 64-row panel table with the three lists, as the start-up
// runs it twice.
void BM_LoadPanelTable(benchmark::State &state)
{
    Folder &f = folder();
    if (!f.error.isEmpty()) {
        state.SkipWithError(f.error.toUtf8().constData());
        return;
    }
    // Opened once outside the loop, so only the panel-list refresh is timed.
    auto opened = db::Database::open(DataFolder(f.dir.path()).mainDatabase());
    if (!opened) {
        state.SkipWithError(opened.error().toUtf8().constData());
        return;
    }
    // The same table and lists are refilled on every pass, as the start-up's second load refills
    // the first.
    PanelTable panels;
    panels::PanelListModel lists;
    int loaded = 0;
    for (auto _ : state) {
        const panels::PanelLoadReport r = panels::RefreshPanelList(
            *opened, panels, lists, panels::StationAccess::serverStation(), {});
        loaded = r.rowsLoaded;
    }
    state.counters["rows"] = loaded;
}
BENCHMARK(BM_LoadPanelTable)->Unit(benchmark::kMicrosecond);

} // namespace
