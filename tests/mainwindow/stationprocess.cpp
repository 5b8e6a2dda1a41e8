// A station, or another program, in a process of its own, for tests that
// need the main database file shared between processes as stations share
// it over a network.
//
//   vt_test_station station <folder> [busy-ms]
//       the real main window with every module over the data folder, as the
//       program starts it. Prints "ready <journal mode>" once it runs, or a
//       line "said <text>" for each message and "ended <exit code>" when the
//       start-up ends it. Then takes commands on stdin, one a line:
//         add <first id> <count>   card holders, each written on its own;
//                                  answers "added <written> <first error>"
//         grid                     the card-holder page reads its grid again;
//                                  answers "grid <rows> <ids, comma-separated>"
//       The end of stdin closes the window; a line "said <text>" for each
//       message it showed meanwhile ends the output.
//   vt_test_station holdwal <file> [ms]
//       opens the file through SQLite in WAL mode, reads it, prints "held"
//       and keeps the connection for ms milliseconds, or until stdin ends.
//   vt_test_station commit <file> <busy-ms>
//       another program's writes: begins, writes a row into Probe and
//       commits, again and again with short pauses, each step waiting at
//       most busy-ms for a lock. Prints "ok <n>" after each commit and
//       "failed <step>: <error>" for a refusal; stops when stdin ends, with
//       exit status 1 when any step failed.
//   vt_test_station header <file>
//       prints bytes 18 and 19 of the file's header (1 1: rollback journal,
//       2 2: WAL). Never run it in a process that holds the file.

#include "app/modules.h"
#include "cardholders/cardholdersmodule.h"
#include "mainwindow/clocktimer.h"
#include "mainwindow/frmmain.h"
#include "settings/configstore.h"
#include "settings/messageservice.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QApplication>
#include <QFile>
#include <QMetaObject>
#include <QThread>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

using namespace vt;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A line "said <text>" for each message shown, its line breaks as \n.
void sayMessages(const ScriptedMessages &messages)
{
    for (const QString &text : messages.texts())
        say(QStringLiteral("said ") + QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")));
}

// Whether stdin has ended; read on a thread of its own.
std::atomic<bool> g_inputEnded{false};

void waitForEndOfInput()
{
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    g_inputEnded = true;
}

int header(const char *file)
{
    QFile f(QString::fromLocal8Bit(file));
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = f.read(20);
    if (bytes.size() < 20)
        return 1;
    std::printf("%d %d\n", int(quint8(bytes.at(18))), int(quint8(bytes.at(19))));
    return 0;
}

bool run(sqlite3 *db, const char *sql, QString *firstValue = nullptr)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (firstValue && firstValue->isNull())
                *firstValue = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

sqlite3 *openFile(const char *file, int busyMs)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "open: %s\n", db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyMs);
    return db;
}

int holdWal(const char *file, int ms)
{
    sqlite3 *db = openFile(file, 10000);
    if (!db)
        return 1;
    QString mode;
    if (!run(db, "PRAGMA journal_mode=WAL", &mode) || mode != QLatin1String("wal")
        || !run(db, "SELECT count(*) FROM sqlite_master")) {
        std::fprintf(stderr, "cannot hold the file in WAL mode: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
        return 1;
    }
    say(QStringLiteral("held"));
    if (ms >= 0)
        QThread::msleep(ulong(ms));
    else
        waitForEndOfInput();
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}

int commitRepeatedly(const char *file, int busyMs)
{
    sqlite3 *db = openFile(file, busyMs);
    if (!db)
        return 1;
    std::thread input(waitForEndOfInput);
    bool failed = false;
    for (int n = 1; !g_inputEnded; ++n) {
        bool ok = true;
        for (const char *step : {"BEGIN", "INSERT INTO Probe (n) VALUES (1)", "COMMIT"}) {
            if (!run(db, step)) {
                say(QStringLiteral("failed %1: %2").arg(QLatin1String(step), QString::fromUtf8(sqlite3_errmsg(db))));
                run(db, "ROLLBACK");
                ok = false;
                failed = true;
                break;
            }
        }
        if (ok)
            say(QStringLiteral("ok %1").arg(n));
        QThread::msleep(20);
    }
    input.join();
    return sqlite3_close(db) == SQLITE_OK && !failed ? 0 : 1;
}

// The program's objects over the folder, as main() makes them.
int station(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    ConfigStore config(folder);
    Translator translator(config.config());
    ScriptedMessages messages;
    messages.setDefaultAnswer(true);
    mainwindow::MainContext context{mainwindow::DataFolder(folder), config, translator, messages};
    if (argc > 3)
        context.databaseBusyTimeoutMs = QString::fromLocal8Bit(argv[3]).toInt();
    SupervisorGate gate(context.session, messages,
                        [&context] { context.session.loggedInAs(QStringLiteral("david"), true); });
    mainwindow::frmMain window(context);
    window.setSupervisorGate(&gate);
    mainwindow::installModules(window, context);
    window.setCloseWaitMs(10);
    window.logIn = [&context](const QString &) {
        context.session.loggedInAs(QStringLiteral("david"), true);
        return true;
    };
    const mainwindow::StartupResult result = window.Form_Load();
    if (result.outcome != mainwindow::StartupOutcome::Ready) {
        sayMessages(messages);
        say(QStringLiteral("ended %1").arg(result.exitCode()));
        return result.exitCode();
    }
    // No clock job (a backup, a daily send) runs beside the test's work.
    window.clockTimer()->stop();
    window.show();
    say(QStringLiteral("ready ") + context.db.journalMode());

    auto *cardHolders = window.findChild<cardholders::CardHoldersModule *>();
    const auto command = [&](const QString &line) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString verb = words.value(0);
        if (verb == QLatin1String("add") && words.size() == 3) {
            const int first = words.at(1).toInt();
            const int count = words.at(2).toInt();
            int written = 0;
            QString firstError = QStringLiteral("-");
            for (int id = first; id < first + count; ++id) {
                const db::Status st = context.db.exec(
                    QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (:id, :card, :name)"),
                    {{QStringLiteral(":id"), id},
                     {QStringLiteral(":card"), 1000000 + id},
                     {QStringLiteral(":name"), QStringLiteral("Kişi %1").arg(id)}});
                if (st)
                    ++written;
                else if (firstError == QLatin1String("-"))
                    firstError = st.error();
            }
            say(QStringLiteral("added %1 %2").arg(written).arg(firstError));
        } else if (verb == QLatin1String("grid") && cardHolders) {
            context.events.cmdRefresh_Click.raise();
            const db::RowSet &rows = cardHolders->cardHolders();
            QStringList ids;
            for (int r = 0; r < rows.rowCount(); ++r)
                ids << rows.value(r, QStringLiteral("ID")).toString();
            say(QStringLiteral("grid %1 %2").arg(rows.rowCount()).arg(ids.join(QLatin1Char(','))));
        } else {
            say(QStringLiteral("unknown ") + line);
        }
    };
    std::thread input([&app, &command, &window] {
        std::string line;
        while (std::getline(std::cin, line))
            QMetaObject::invokeMethod(
                &app, [&command, text = QString::fromStdString(line)] { command(text); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(
            &app,
            [&window] {
                window.close();
                QApplication::quit();
            },
            Qt::QueuedConnection);
    });
    const int code = app.exec();
    input.join();
    sayMessages(messages);
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "station" && argc >= 3)
        return station(argc, argv);
    if (mode == "holdwal" && (argc == 3 || argc == 4))
        return holdWal(argv[2], argc == 4 ? std::atoi(argv[3]) : -1);
    if (mode == "commit" && argc == 4)
        return commitRepeatedly(argv[2], std::atoi(argv[3]));
    if (mode == "header" && argc == 3)
        return header(argv[2]);
    std::fprintf(stderr, "usage: %s station <folder> [busy-ms] | holdwal <file> [ms] | commit <file> <busy-ms> | "
                         "header <file>\n",
                 argv[0]);
    return 2;
}
