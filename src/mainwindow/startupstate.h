#pragma once

// What the main window owns for the life of the process, in one object: the
// settings record's store, the translator, the main database connection and
// its path, the panel table with its lists and the station's effective view
// of it, the command channel, the last operator's name, and the small shared
// states the start-up puts in place (monitoring, editors, cameras). The
// program creates one; every test creates its own over a fixture folder.

#include "mainwindow/datafolder.h"
#include "panels/panellistmodel.h"
#include "panels/panelstation.h"
#include "panels/paneltable.h"
#include "platform/clock.h"
#include "platform/database.h"
#include "platform/networktargets.h"
#include "settings/operators.h"
#include "settings/operatorsession.h"

#include <QString>
#include <array>
#include <functional>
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

// The network camera library's life-cycle calls. The library itself is
// outside this program; without it every call does nothing.
class CameraSdk
{
public:
    virtual ~CameraSdk() = default;
    virtual void NET_DVR_Init() {}
    virtual void NET_DVR_StopRealPlay(int /*playHandle*/) {}
    virtual bool NET_DVR_Logout(int /*loginId*/) { return false; }
    virtual void NET_DVR_Cleanup() {}
};

// Camera handles by camera number 0..255; -1 (and 0 for the view flag) is none.
struct CameraHandles
{
    static constexpr int kCameras = 256;
    std::array<int, kCameras> gCameraPlayHandle{};
    std::array<int, kCameras> gCameraLoginId{};
    std::array<int, kCameras> gCameraViewOpen{};
    std::array<int, kCameras> gCameraLogoutResult{};

    void reset()
    {
        gCameraPlayHandle.fill(-1);
        gCameraLoginId.fill(-1);
        gCameraViewOpen.fill(0);
    }
};

// The live monitoring page's shared state (panels 1..64, doors 1..4).
struct MonitorState
{
    int gFireAlarmActive = 0;
    int gFillingAccessRecords = 0;
    int gLiveIntakePaused = 0;
    int gMonitorMode = 1;   // Granted
    int gMonitorPanel = 1;
    std::array<std::array<int, 5>, 65> gDoorState{};
    std::array<std::array<int, 5>, 65> gDoorLineState{};

    // No door has reported yet: line state 2, door state 3.
    void markAllDoorsUnreported()
    {
        for (int p = 1; p <= 64; ++p)
            for (int d = 1; d <= 4; ++d) {
                gDoorLineState[size_t(p)][size_t(d)] = 2;
                gDoorState[size_t(p)][size_t(d)] = 3;
            }
    }
};

// The editors' add-record flags and the other switches the start-up clears.
struct EditorFlags
{
    int gUserEditMode = 0;
    int gVisitorEditMode = 0;
    int gCancelRequested = 0;
    int SuspendGroupEvents = 0;
    int newUserRecord = 0;      // the card-holder editor's own add-record flag
    int newVisitorRecord = 0;   // the visitor editor's
    int NewRecordTimeGroup = 0; // the time-group editor's
    int relayWeekday = 1;       // the highlighted tab of TabRingDays
};

// Work of the access groups and the live monitoring that has to follow a
// change of the panel table (the end of a panel search). Each does nothing
// until its own part of the program installs the real one.
struct PanelTableFollowUps
{
    std::function<void()> UpdateGroupsDetailTable = [] {};  // new serials into the groups' door rights
    std::function<void()> UpdateAllGroups = [] {};          // every access group saved again
    std::function<void()> InitFlexMonitor = [] {};          // the monitoring board from the panel table
    std::function<void(int row)> SelectMonitorPanel = [](int) {};
};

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

    CameraHandles cameras;
    MonitorState monitor;
    EditorFlags editors;
    PanelTableFollowUps followUps;

    CameraSdk &cameraSdk() { return *m_cameraSdk; }
    void setCameraSdk(std::unique_ptr<CameraSdk> sdk);

private:
    DataFolder m_folder;
    ConfigStore &m_config;
    Translator &m_translator;
    MessageService &m_messages;
    const Clock *m_clock;
    std::unique_ptr<CameraSdk> m_cameraSdk;
};

} // namespace vt::mainwindow
