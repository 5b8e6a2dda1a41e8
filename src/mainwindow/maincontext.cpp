/*
 * Builds the process-wide main context and hands out its members. The constructor wires the one
 * panel selection to the panel table, the panel lists, the station view, the messages and the
 * event that opens the panel settings editor. It then opens the station settings file from the
 * data folder and reads the network targets from it. runServices bundles members for a panel run
 * once the command channel and the window's gate both exist.
 */
#include "mainwindow/maincontext.h"

#include "protocol/commandchannel.h"
#include "settings/configstore.h"

namespace vt::mainwindow {

// selection takes references to panels, panelLists, station and events, which are declared before
// it and so are already constructed when it is built.
MainContext::MainContext(DataFolder folder, ConfigStore &config, Translator &translator, MessageService &messages,
                         const Clock &clock)
    : selection(panels, panelLists, station, messages, events.openPanelSettingsEditor),
      m_folder(std::move(folder)), m_settings(m_folder.settingsFile()), m_config(config), m_translator(translator), m_messages(messages),
      m_clock(&clock)
{
    // Done in the body because m_settings, built from m_folder in the initializer list, must be
    // open first.
    targets = m_settings.networkTargets();
}

MainContext::~MainContext() = default;

std::optional<panels::PanelRunServices> MainContext::runServices()
{
    // The start-up makes the channel only after the log-in, and the window sets the gate, so a run
    // asked for earlier gets nothing.
    if (!channel || !gate)
        return std::nullopt;
    // cancelRequested points at this context's own flag, so the bundle holds only while the
    // context lives.
    return panels::PanelRunServices{.db = db,
                                    .channel = *channel,
                                    .selection = selection,
                                    .messages = messages(),
                                    .gate = *gate,
                                    .progress = progress,
                                    .cancelRequested = &gCancelRequested};
}

bool MainContext::isServer() const
{
    // Read through the store on each call, so the answer follows whatever LoadConfig last loaded.
    return m_config.config().isServer();
}

} // namespace vt::mainwindow
