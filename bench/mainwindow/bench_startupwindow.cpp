// Log-in to a usable main window, the real one: the window with every module
// installed, its pages built and opened by the start-up, over a loopback
// station as the quick start makes it. The ceiling is the same start with
// the five sample card holders, measured in the same run in alternation;
// the measured case has 20,000 card holders. Reports both times, their
// ratio (goal: at most 2), and how much more memory the 20,000 card holders
// keep once the window stands (goal: under 15 MiB).

#include "app/modules.h"
#include "mainwindow/datafolder.h"
#include "mainwindow/clocktimer.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/startupstate.h"
#include "settings/configstore.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/translator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

using namespace vt;
using namespace vt::mainwindow;

namespace {

constexpr int kManyHolders = 20'000;

struct Station
{
    QTemporaryDir dir;
    QString error;
};

// A loopback station with the five sample card holders, and with more up
// to `holders`.
std::unique_ptr<Station> makeStation(int holders)
{
    auto s = std::make_unique<Station>();
    const DataFolder folder(s->dir.path());
    SeedOptions seed;
#ifdef VT_LANG_DB
    seed.languageDatabaseSource = QStringLiteral(VT_LANG_DB);
#endif
    const SeedReport report = seedLoopbackFolder(folder, seed);
    if (!report.ok) {
        s->error = report.error;
        return s;
    }
    auto opened = db::Database::open(folder.mainDatabase());
    if (!opened) {
        s->error = opened.error();
        return s;
    }
    db::Database &db = opened.value();
    auto count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM Users"));
    const int have = count ? count->toInt() : 0;
    QSqlQuery user(db.connection());
    user.prepare(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, Sifre, [Grup No], [Sirket No], "
                                "[Departman No], Plaka, TCKimlik, Adres) VALUES (?, ?, ?, ?, '1234', 1, 0, 0, ?, ?, ?)"));
    db::Transaction t(db);
    for (int id = have + 1; id <= holders; ++id) {
        user.addBindValue(id);
        user.addBindValue(100000 + id);
        user.addBindValue(QStringLiteral("Adı %1").arg(id));
        user.addBindValue(QStringLiteral("Soyadı %1").arg(id));
        user.addBindValue(QStringLiteral("34 ABC %1").arg(id % 1000));
        user.addBindValue(QString::number(10000000000LL + id));
        user.addBindValue(QStringLiteral("Cadde %1 No %2").arg(id % 300).arg(id % 97));
        if (!user.exec()) {
            s->error = user.lastError().text();
            return s;
        }
    }
    t.commit();
    return s;
}

// The program's objects, built and loaded as main() does after the splash,
// and torn down again.
struct Window
{
    explicit Window(const QString &path)
        : config(path), translator(config.config()), context(DataFolder(path), config, translator, messages),
          window(context)
    {
        installModules(window, context);
        window.logIn = [this](const QString &) {
            context.session.loggedInAs(QStringLiteral("bench"), true);
            return true;
        };
    }
    ~Window()
    {
        if (window.clockTimer())
            window.clockTimer()->stop();
    }
    bool load() { return window.Form_Load().outcome == StartupOutcome::Ready; }

    ConfigStore config;
    Translator translator;
    ScriptedMessages messages;
    MainContext context;
    frmMain window;
};

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double heapMiB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

struct Growth
{
    double resident = 0;
    double heap = 0;
};

// What one window over the station adds to the process while it stands,
// from a trimmed heap.
Growth growthOf(const QString &path, bool &ok)
{
    malloc_trim(0);
    const double rss0 = residentMiB();
    const double heap0 = heapMiB();
    Window w(path);
    ok = w.load() && ok;
    return {residentMiB() - rss0, heapMiB() - heap0};
}

void BM_LoginToMainWindow(benchmark::State &state)
{
    static std::unique_ptr<Station> few = makeStation(0);
    static std::unique_ptr<Station> many = makeStation(kManyHolders);
    for (Station *s : {few.get(), many.get()})
        if (!s->error.isEmpty()) {
            state.SkipWithError(s->error.toUtf8().constData());
            return;
        }
    const QString fewPath = few->dir.path();
    const QString manyPath = many->dir.path();

    // Once before the clock runs: Qt's plug-ins, fonts and styles are
    // loaded by the first window, so neither case pays for them.
    bool ok = true;
    growthOf(fewPath, ok);
    const Growth fewGrowth = growthOf(fewPath, ok);
    const Growth manyGrowth = growthOf(manyPath, ok);

    double fewSecs = 0, manySecs = 0;
    std::int64_t turns = 0;
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            const bool isFew = (k == 0) == (turns % 2 == 0);
            QElapsedTimer t;
            t.start();
            {
                Window w(isFew ? fewPath : manyPath);
                ok = w.load() && ok;
            }
            (isFew ? fewSecs : manySecs) += t.nsecsElapsed() / 1e9;
        }
        ++turns;
    }
    if (!ok) {
        state.SkipWithError("a start-up did not reach the main window");
        return;
    }
    state.counters["five_holders_ms"] = 1e3 * fewSecs / double(turns);
    state.counters["many_holders_ms"] = 1e3 * manySecs / double(turns);
    state.counters["ratio_to_five"] = manySecs / fewSecs;
    state.counters["ratio_ceiling"] = 2.0;
    state.counters["rss_growth_MiB"] = manyGrowth.resident - fewGrowth.resident;
    state.counters["heap_growth_MiB"] = manyGrowth.heap - fewGrowth.heap;
    state.counters["growth_ceiling_MiB"] = 15.0;
    state.counters["card_holders"] = kManyHolders;
}
BENCHMARK(BM_LoginToMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
