#pragma once

// What the main window owns for the life of the process, in one object: the
// shared core every subsystem reads. The settings record's store and the
// station's settings file, the translator and the messages, the main
// database connection and its path, the panel table with its lists and the
// station's effective view of it, the command channel, the operator session,
// the clock, the network targets, and the program's events. A subsystem's
// own state lives in its module, not here. The program creates one; every
// test creates its own over a fixture folder.

#include "mainwindow/datafolder.h"
#include "mainwindow/events.h"
#include "panels/panellistmodel.h"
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

namespace vt {
class ConfigStore;
class MessageService;
class QtTranslations;
class Translator;
namespace protocol {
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

private:
    DataFolder m_folder;
    StationSettings m_settings;
    ConfigStore &m_config;
    Translator &m_translator;
    MessageService &m_messages;
    const Clock *m_clock;
};

} // namespace vt::mainwindow
