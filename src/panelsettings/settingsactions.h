#pragma once

// The three buttons that finish the editing of a slot: "Ayarları Kaydet"
// checks the window's boxes, repairs some, stores the slot and refreshes
// every view that shows panels; "Ayarları Gönder" saves without asking and
// sends the slot's settings to the panel, by UDP or over the command
// channel; "Paneli Kaldır" returns the slot to a free slot's values and
// saves it. The window is reached through SettingsForm, so the steps can
// run against a scripted form.

#include "panelsettings/settingssave.h"

#include <QString>
#include <functional>

namespace vt {
class MessageService;
class PanelTable;
class SupervisorGate;
namespace db {
class Database;
}
namespace protocol {
class CommandChannel;
class SettingsBroadcastChannel;
}
} // namespace vt

namespace vt::panelsettings {

// What the operations need of the settings window.
class SettingsForm
{
public:
    virtual ~SettingsForm() = default;
    virtual SaveForm readForm() const = 0;
    // The boxes a save repaired (and what it read).
    virtual void showForm(const SaveForm &form) = 0;
    virtual void focusBox(const QString &objectName) = 0;
    virtual void setFormEnabled(bool enabled) = 0;
    virtual bool useUdp() const = 0;
    // The clear's defaults into the controls (the door blocks of the slot
    // are the operation's): panel number and serial "0", working mode and
    // panel model option 0, the name empty, address and mask octets and the
    // port "0", the button active, both anti-passbacks off, master relays 1
    // and 2 "1", both global zones "0", the current door's name and relay
    // time as the slot's door block now holds them.
    virtual void writeClearDefaults(const PanelRecord &slot, int door) = 0;
    // The window's door list hidden while a clear reloads it.
    virtual void setReaderListVisible(bool visible) = 0;
    // RefreshReaderListNEW, SelectPanelNEW and SelectReaderNEW of the
    // current slot and door, after the panel table was reloaded.
    virtual void RefreshReaderListNEW() = 0;
    virtual void SelectPanelNEW() = 0;
};

// The program around the window.
struct SettingsServices
{
    db::Database &db;
    PanelTable &panels;
    MessageService &messages;
    SupervisorGate &gate;
    protocol::CommandChannel &channel;
    // The UDP socket of the settings upload (bound only while it waits).
    protocol::SettingsBroadcastChannel &broadcast;

    // The main window: FlexPanel shown or hidden, the panel table reloaded
    // (RefreshPanelList), the access groups' follow-ups, the monitoring
    // board rebuilt and one panel's door cells repainted.
    std::function<void(bool)> setFlexPanelVisible;
    // The reload tells whether the file gave the table.
    std::function<db::Status()> RefreshPanelList;
    std::function<void()> UpdateGroupsDetailTable;
    std::function<void()> UpdateAllGroups;
    std::function<void()> InitFlexMonitor;
    std::function<void(int panelId)> UpdateStatusData;

    // The slot the window edits; 0: the current panel when the actions
    // are made (the window opens on it). Every button works on it until
    // the window closes.
    int slot = 0;
};

class SettingsActions
{
public:
    // A save writes the columns the operator changed from the slot's row
    // as the station's panel table last read it (PanelTable::rowAsRead).
    SettingsActions(SettingsServices services, SettingsForm &form);

    enum class Outcome {
        Saved,
        Stopped,     // refused at the gate, by the operator or by a check: nothing saved
        SaveFailed,  // no row for the slot (the operator was told); the slot holds the new values
        NotWritten,  // the row could not be written or was never read (the operator was told): the
                     // file holds what it held, the window what the operator entered
        SavedNotRead, // written, but the reload after it failed (the operator was told): the
                      // station's copy of the panel is not the file's row, and nothing is sent
        Sent,
        NotSent,     // the send failed (the operator was told)
        Cleared,
    };

    Outcome cmdSaveSettings_Click() { return save(true); }
    Outcome cmdSend_Click();
    Outcome cmdClearPanel_Click();

    int slot() const { return m_s.slot; }

private:
    Outcome save(bool ask);
    // The checks of the panel number, serial number, address and port.
    bool checkBoxes(const SaveForm &form);
    bool checkPanelNumber(const SaveForm &form);
    static void repair(SaveForm &form);
    Outcome store(SaveForm &form, bool clear);
    void setBusy(bool busy);

    SettingsServices m_s;
    SettingsForm &m_form;
};

} // namespace vt::panelsettings
