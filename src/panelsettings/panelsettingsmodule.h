#pragma once

// The panel settings window on the main window: "Panel Ayarları" beside
// "Panel Ara" above FlexPanel, and the double click on that list (the
// event openPanelSettingsEditor) open frmPanelSettings modally for the
// chosen slot, each after the CLIENT station's watch check.
//
// Form_Load: every opening hands the loaded window to its handlers before it
// shows, so the panel clock, the UHF reader buttons and the global zones
// button get their actions from the module that owns them.

#include "mainwindow/maincontext.h"
#include "mainwindow/mainwindowshell.h"
#include "platform/event.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QPushButton;

namespace vt::protocol {
class SettingsBroadcastChannel;
}

namespace vt::panelsettings {

class frmPanelSettings;
class frmPanelGroups;
class frmAdjustClock;

class PanelSettingsModule : public QObject
{
    Q_OBJECT
public:
    PanelSettingsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~PanelSettingsModule() override;

    // "Panel Ayarları": the current row of FlexPanel.
    void cmdPanelSettings_Click();
    // The window for slot gCurrentPanel, modally (after the watch check).
    void openEditor();

    // The window while it is open; null otherwise.
    frmPanelSettings *window() const { return m_window; }

    // Joined by the modules that act on the window's other buttons.
    Event<frmPanelSettings &> Form_Load;

    protocol::SettingsBroadcastChannel &broadcastChannel() { return *m_broadcast; }

    // The global zone chooser of cmdFindPG: the pick list over GlobalZones
    // unless another is set (tests script the choice).
    using GlobalZonePicker = std::function<std::optional<std::pair<QString, QString>>(QWidget *parent)>;
    void setGlobalZonePicker(GlobalZonePicker picker) { m_picker = std::move(picker); }

    // "Panel Saat Ayarı", modeless; the one open window if there is one.
    frmAdjustClock *openAdjustClock();
    // "Global Kapı Bölgeleri" (menu and cmdGlobalZones), modally.
    void openGlobalZones(QWidget *parent = nullptr);
    // Tests drive the modal editor from here, before it shows.
    void setGlobalZonesHook(std::function<void(frmPanelGroups &)> hook) { m_onGlobalZonesOpen = std::move(hook); }

private:
    void placeButton();

    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
    std::unique_ptr<protocol::SettingsBroadcastChannel> m_broadcast;
    QPushButton *m_button = nullptr;
    frmPanelSettings *m_window = nullptr;
    GlobalZonePicker m_picker;
    std::function<void(frmPanelGroups &)> m_onGlobalZonesOpen;
    QPointer<frmAdjustClock> m_adjustClock;
};

PanelSettingsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::panelsettings
