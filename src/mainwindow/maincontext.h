#pragma once

// What the main window owns for the life of the process, in one object: the
// shared core every subsystem reads. The settings record's store and the
// station's settings file, the translator and the messages, the main
// database connection and its path, the panel table with its lists and the
// station's effective view of it, the command channel, the operator session,
// the clock, the network targets, and the program's events; and what the
// modules share for their panel runs: the one panel selection, the cancel
// request, and the window's progress bar, busy state and administrator
// gate. A subsystem's own state lives in its module, not here; what one
// module asks of another goes through an event. The program creates one;
// every test creates its own over a fixture folder.

#include "mainwindow/datafolder.h"
#include "mainwindow/events.h"
#include "panels/panellistmodel.h"
#include "panels/paneloperationrun.h"
#include "panels/panelselection.h"
#include "panels/panelstation.h"
#include "panels/paneltable.h"
#include "platform/clock.h"
#include "database/database.h"
#include "platform/networktargets.h"
#include "settings/operators.h"
#include "settings/operatorsession.h"
#include "settings/stationsettings.h"

#include <QString>
#include <memory>
#include <functional>
#include <optional>

namespace vt {
class ConfigStore;
class MessageService;
class QtTranslations;
class SupervisorGate;
class Translator;
namespace protocol {
class BusyIndicator;
class CommandChannel;
}
} // namespace vt

namespace vt::mainwindow {

class MainContext
{
public:
    MainContext(DataFolder folder, ConfigStore &config, Translator &translator, MessageService &messages,
                const Clock &clock = systemClock());
    ~MainContext();
    MainContext(const MainContext &) = delete;
    MainContext &operator=(const MainContext &) = delete;

    const DataFolder &folder() const { return m_folder; }
    ConfigStore &config() { return m_config; }
    const ConfigStore &config() const { return m_config; }
    Translator &translator() { return m_translator; }
    MessageService &messages() { return m_messages; }
    const Clock &clock() const { return *m_clock; }
    // The station's settings file (VT-480.ini), open for the process.
    StationSettings &settings() { return m_settings; }

    bool isServer() const;

    // Qt's own texts in the station's language (none: Qt's texts stay as they are).
    QtTranslations *qtTranslations = nullptr;

    // Where the panel search and the broadcasts go, from the data folder's
    // settings file (loopback for the quick start and the tests).
    NetworkTargets targets;

    // gDb and gDbPath.
    db::Database db;
    QString gDbPath;
    // How long a statement of gDb waits for another station's lock before
    // it fails; the start-up opens gDb with it.
    int databaseBusyTimeoutMs = 10000;

    PanelTable panels;
    panels::PanelListModel panelLists;
    // What this station shows and watches: a SERVER every slot, a CLIENT
    // the watched slots that can be reached. Settings saved later write the
    // operator's own choice from the settings record, never this set.
    panels::StationAccess station;

    std::unique_ptr<protocol::CommandChannel> channel;

    // gLoggedIn, gSupervisor, gSupervisorTimer and gLastUserName.
    OperatorSession session;
    // The operator accounts in ProgInit (open with db) and the
    // administrator's log-in name from the station's settings.
    std::unique_ptr<OperatorAccounts> accounts;
    AdministratorName administrator;
    int gClosing = 0;
    bool updateAccessFile = false;   // UpdateAccessFile of ProgInit

    // The operations that cross subsystems (events.h).
    MainEvents events;

    // The one panel selection of the program, over the station's own
    // watch set: every panel list and every panel run share it.
    panels::PanelSelection selection;
    // gCancelRequested: -1 requested, 0 not. One request for every long
    // run (the daily jobs' windows set it with "İptal"); the start-up
    // clears it.
    int gCancelRequested = 0;

    // The window's share in every run, set by the window for its life:
    // its progress bar PrBar as a run's progress (the one adapter every
    // module hands on), its busy state for work that is no panel run
    // (WindowBusy: the command channel's once it exists), and its
    // administrator gate. None without a window.
    panels::RunProgress *progress = nullptr;
    protocol::BusyIndicator *busy = nullptr;
    SupervisorGate *gate = nullptr;

    // While the start-up overwrites the space of records a deletion left
    // (it holds the start until done): the share so far, 0 to 100, and -1
    // once it is done. The program shows it on the splash; none in tests
    // unless they watch it.
    std::function<void(int zeroedPercent)> owedZeroingShown;

    // What a panel run from the window goes with: the database, the
    // channel, the selection, the messages, the gate, the progress and the
    // cancel request. None before the start-up has made the command
    // channel, or without a window's gate.
    std::optional<panels::PanelRunServices> runServices();

private:
    DataFolder m_folder;
    StationSettings m_settings;
    ConfigStore &m_config;
    Translator &m_translator;
    MessageService &m_messages;
    const Clock *m_clock;
};

} // namespace vt::mainwindow
