#pragma once

// The program's events: every operation that crosses subsystems exists once,
// here, as an ordered list that the subsystems' modules join (EventList in
// platform/event.h). A handler joins at a named step and leaves with the
// object that owns it. The main context holds one MainEvents for the life
// of the process.
//
// Event                    raised by                      order
// -----------------------  -----------------------------  ----------------------------------------------
// startup                  StartupSequence, each step at  StartupStep: the load's steps, each raised at
//                          its place in the load          its place (raiseAt), between the sequence's own
//                                                         work; within a step, in the order modules joined
// mainDatabaseReadOnly     StartupSequence, when the main  join order: each handler adds to the one
//                          file opened read-only, before   warning what the file's being read-only
//                          it warns of it                  keeps undone (a line of its own)
// languageChanged          the language menu, after the   LanguageStep (settings/languagechanged.h)
//                          window's captions
// PanelTableFollowUps      the panel search               PanelTableFollowUp: UpdateGroupsDetailTable
//                                                         after the reload, UpdateAllGroups at the end
// initFlexMonitor          every reload of the panel      MonitorBoardStep: InitFlexMonitor alone after a
//                          table, the start-up, the       reload and at start-up step 36; the start-up's
//                          search, the camera editor      SelectMonitorPanel at step 38; a whole rebuild
//                                                         (the search's and the camera editor's
//                                                         rebuildMonitorBoard) raises both
// openPanelSettingsEditor  a double click on FlexPanel    join order
// UpdateStatusData         the panel settings' save, for  join order (the monitoring board repaints the
//                          each panel with a serial       door cells of that panel number)
// requeryAccessDatas       every writer of AccessDatas     join order
//                          (downloads, backups), after
//                          it changed the table
// clockTick                ClockTimer, every tick         ClockTickStep: the clock after the
//                                                         administrator countdown; the jobs that come
//                                                         after the daily jobs, in ticks on which no
//                                                         daily job runs
// clockJobRunning          ClockTimer, before it starts   join order: a handler whose job of an earlier
//                          a daily job that is due        tick still runs sets the flag, and the daily
//                                                         job waits for a later tick
// RefreshMonitorGrid       the database dialog, after a   join order (the monitoring grid in its
//                          backup                         current gMonitorMode)
// markMonitorTab           the visitor page's manual      join order (the monitoring page marks tab n
//                          pass, after its row            without selecting it)
// ensureLiveEventSocket    ClockTimer, every tick, after  join order
//                          the clock
// runDailyJob              ClockTimer, when a daily job   DailyJobStep: before, the job, after; raised
//                          is due                         only when somebody does the job, inside the
//                                                         busy state
// cmdRefresh_Click         the master-data and calendar   join order
//                          windows of the menu, after
//                          they closed
// cmdVRefresh_Click        the access-group walk over     join order (the visitor register reloads)
//                          all groups, after it ended
// reloadAfterTimeGroups    the time-group editor, after   join order (the access groups' time-group
//                          a save and a refresh           lists)
// openGroupCalendars       the card-holder page's         join order (the group-calendar window)
//                          calendar button
// openLookupEditor         the card-holder page's         join order (the company, department or block
//                          company, department and block  editor of the menu entry named)
//                          buttons
// requeryCalendarList      the group-calendar window, at  join order (the card-holder editor's
//                          its end                        calendar list)
// cmdDailyPermission_Click the access-group page's daily  join order (the daily-permission list of the
//                          list button, with the current  group)
//                          group's number and name
// accessGroupsChanged      the access-group editor, after join order (the visitor page's group list)
//                          a group was saved or deleted
// cmdRefreshGroup_Click    the import, after groups were  join order (the access-group page's list read
//                          added to GroupsMaster          again)
// cardHoldersChanged       the card-holder editor, list   CardHoldersChangedStep: the access-group list,
//                          and read-back, after Users     then the monitoring grid in its current mode
//                          changed
// TabMain_Click            a change of settings sub-page  SubPageStep: dropAccessGroupEdits, then
//                          (after the frames changed)     dropCardHolderEdits
// Form_Activate            the window's first activation  ActivationStep: relay weekday tabs, record
//                          (after the page tabs)          tabs, then the monitoring board's rows
// TabMainWindow_Click      a change of page, with the     join order (the door page marks its selected
//                          page number 1..4, after the    day tab)
//                          frames changed
// FlexPanelGate_Click      a click on a panel of the      join order (door captions, then the relay
//                          door page's list, with the     schedule of the panel)
//                          slot, after the selection
// doorPagePanelShown       the door page, whenever it     join order (the door page's list marks that
//                          sets the panel it shows and    panel, whatever the other lists mark)
//                          acts on, with the slot
// addUndefinedCard         the monitoring list of         join order (the card-holder editor starts a
//                          undefined cards, with the      new card holder with the card number, once
//                          card number, after the editor  its page is on screen)
//                          page was selected
// ShowDoorCamera           the monitoring board's double  join order (the live camera view of the
//                          click on a door's camera cell, door's camera)
//                          with the panel and the door
// shutdown                 the window's unload            ShutdownStep: the search first; after the
//                                                         command socket, the live-event socket, then
//                                                         the cameras

#include "mainwindow/dailyjobs.h"
#include "mainwindow/mainwindowshell.h"
#include "panels/paneltableevents.h"
#include "platform/event.h"
#include "settings/languagechanged.h"
#include "settings/messageservice.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace vt::mainwindow {

// The start-up steps that other subsystems join, numbered as the load's
// steps. The sequence's own work runs between them: the databases, the
// log-in and the schema upgrade before Lookups; the panel table between
// RawTables and Visitors and again after PanelListHeaders; the command
// channel between RefreshMonitorGrid and PanelListHeaders.
enum class StartupStep {
    ClearState = 3,              // shared switches cleared, camera handles reset, camera library started
    Lookups = 17,                // Departmanlar, Sirketler, Bloklar
    PanelSettings = 18,          // gPanelSettingsRS
    Cameras = 19,                // CameraTypes, Cameras
    GlobalZones = 20,            // GlobalZones, TimeZoneIDs
    TimeGroups = 21,             // RefreshTimeGroupGrid
    AccessGroups = 22,           // RefreshGroupGrid, RefreshGroupsDetailGrid, the group calendars
    CardHolders = 23,            // UserTypes, AccessModes, the editor's Users, RefreshGrid
    RawTables = 24,              // RawGroups, RawUsers
    Visitors = 26,               // RefreshVisitorGrid
    AccessDatas = 27,            // RefreshAccessGrid
    ProgRelay = 28,              // InitProgRelayGrid
    RefreshMonitorGrid = 30,     // gMonitorMode = 1 and the event list
    PanelListHeaders = 32,       // the three panel lists' header rows
    UpdateLocalDoorsGroups = 33, // door captions of the current panel, modes 1 and 2
    DoorStates = 34,             // every door not reported yet
    StartClockTimer = 37,
};

enum class ClockTickStep {
    ShowClock = 20,         // the date and the clock labels
    AfterDailyJobs = 60,    // the automatic backup (SERVER only)
};

enum class DailyJobStep {
    Before = 10,       // the window shows "Tüm Paneller"
    runDailyJob = 20,  // the job itself (card holders, access records)
    After = 30,        // the window shows "Seçilen Panel" again
};

enum class CardHoldersChangedStep {
    RefreshGroupGrid = 10,    // access groups: the group list laid out again
    RefreshMonitorGrid = 20,  // live monitoring: the event list in its gMonitorMode
};

enum class SubPageStep {
    dropAccessGroupEdits = 10,
    dropCardHolderEdits = 20,
};

enum class ActivationStep {
    TabRingDays = 10,          // the relay schedule's weekday tabs
    TabLastDays = 20,          // the access records' day tabs
    activateMonitoring = 30,   // board rows of the configured panels, status request
};

enum class ShutdownStep {
    EndPanelSearch = 10,         // before anything else: the search socket and its busy state
    closeLiveEventSocket = 20,   // after the command socket
    ReleaseCameras = 30,         // views, log-ins, then the camera library
};

struct MainEvents
{
    EventList<StartupStep> startup;
    Event<Msg &> mainDatabaseReadOnly;
    LanguageChanged languageChanged;
    panels::PanelTableFollowUps PanelTableFollowUps;
    panels::MonitorBoardRebuild initFlexMonitor;
    panels::OpenPanelSettingsEditor openPanelSettingsEditor;
    Event<int> UpdateStatusData;
    Event<> requeryAccessDatas;
    Event<> RefreshMonitorGrid;
    Event<int> markMonitorTab;
    EventList<ClockTickStep, const QDateTime &> clockTick;
    Event<bool &> clockJobRunning;
    Event<> ensureLiveEventSocket;
    EventList<DailyJobStep, DailyJob> runDailyJob;
    Event<> cmdRefresh_Click;
    Event<> cmdVRefresh_Click;
    Event<> reloadAfterTimeGroups;
    Event<> openGroupCalendars;
    Event<MenuWindow> openLookupEditor;
    Event<> requeryCalendarList;
    Event<const QVariant &, const QString &> cmdDailyPermission_Click;
    Event<> accessGroupsChanged;
    Event<> cmdRefreshGroup_Click;
    // The global zones editor closed: the zone lists shown elsewhere read
    // GlobalZones again.
    Event<> globalZonesChanged;
    EventList<CardHoldersChangedStep> cardHoldersChanged;
    EventList<SubPageStep> TabMain_Click;
    EventList<ActivationStep> Form_Activate;
    Event<int> TabMainWindow_Click;
    Event<int> FlexPanelGate_Click;
    Event<int> doorPagePanelShown;
    Event<const QString &> addUndefinedCard;
    Event<int, int> ShowDoorCamera;   // panel ([Panel ID]), door 1..4
    EventList<ShutdownStep> shutdown;
};

} // namespace vt::mainwindow
