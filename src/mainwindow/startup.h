#pragma once

// The program's start-up, from the main window's load to the running
// program: settings and the first-run dialog, the language and main
// databases, the program options row, the log-in, the schema upgrade and
// the views, the panel table, the command channel and the clock timer.
//
// The other subsystems' steps (the grids, the monitoring board, the door
// captions, ...) are the start-up event's steps, raised at their places;
// the two modal dialogs are the caller's. So the sequence runs in tests over
// fixture data folders without a window. A failed check shows its message
// through the MessageService and the sequence returns; nobody calls exit()
// from inside.

#include "database/upgrade.h"
#include "mainwindow/maincontext.h"
#include "settings/messageservice.h"

#include <QString>
#include <functional>

namespace vt {
struct ConfigRecord;
}

namespace vt::mainwindow {

enum class StartupOutcome {
    Ready,        // the main window may be shown
    Fatal,        // a check failed; its message has been shown
    LoginFailed,  // nobody logged in; the program ends through the shut-down
};

// Exit codes of the program.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitStartupFailed = 1;

// Which check ended a start-up.
enum class StartupCheck { None, Settings, LanguageDatabase, MainDatabase, ProgramOptions };

struct StartupResult
{
    StartupOutcome outcome = StartupOutcome::Ready;
    StartupCheck failedCheck = StartupCheck::None;
    QString detail;   // the database layer's reason, for the console; never shown
    // What the schema upgrade did; its failures have been shown.
    schema::UpgradeReport upgrade;
    int exitCode() const { return outcome == StartupOutcome::Fatal ? kExitStartupFailed : kExitNormal; }
};

// The two modal dialogs of the start-up; both answer, so they are the
// caller's services rather than events.
struct StartupDialogs
{
    // frmStart, shown modally; it saves Config.cfg itself.
    std::function<void()> firstRunDialog;
    // frmPassword with the name pre-filled, shown modally; true when an
    // operator logged in. Not set: nobody can log in.
    std::function<bool(const QString &lastUserName)> logIn;
    // Called with true just before the schema upgrade starts changing an
    // older file (new indexes over a large table take seconds) and with
    // false when it is done, before anything is shown: the splash says
    // what the wait is for. Not called for an up-to-date file.
    std::function<void(bool updating)> databaseUpdate;
};

class StartupSequence
{
public:
    StartupSequence(MainContext &context, StartupDialogs dialogs);

    // Runs the load steps in order. Ready when every check passed.
    StartupResult run();

private:
    // The message: reason, "Program kapatılacak!" and, on a line of its
    // own, what the operator needs to mend it (shown only when given).
    StartupResult fatal(StartupCheck check, const Msg &reason, const QString &detail = {},
                        const Msg &shownDetail = {});
    // False with the layer's reason and its kind when the file cannot be used.
    bool openMainDatabase(QString &error, db::ErrorKind &refusal);
    bool openProgramOptions(QString &error);
    void upgradeSchema();
    // Adds what an upgrade did and refused to m_upgrade.
    void note(const schema::UpgradeReport &report);
    // Loads the panel table; the rows it skips are shown the first time.
    void loadPanelTable();
    void step(StartupStep step);

    MainContext &m_ctx;
    StartupDialogs m_dialogs;
    schema::UpgradeReport m_upgrade;
    bool m_skippedRowsShown = false;
};

// The main database's path for this station: the data folder's file on a
// SERVER, the trimmed remote path on a CLIENT.
QString mainDatabasePath(const MainContext &context);

// True when nothing can be saved in db: SQLite opened it read-only (no
// write permission, a read-only medium or share).
bool isReadOnlyDatabase(const db::Database &db);

// The panels a station watches after start-up. A SERVER watches none (it
// sees every slot anyway). A CLIENT keeps each ticked slot that has an
// address, a port and a serial number or panel number; the slots' address
// texts are trimmed on the way. The settings record is not changed.
panels::StationAccess effectiveStation(const ConfigRecord &config, PanelTable &panels);

// The window title: the product name in the current language and the
// station mode.
QString mainWindowTitle(const Translator &translator, bool server);

} // namespace vt::mainwindow
