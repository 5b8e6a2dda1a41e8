/*
 * Builds the main context from a data folder and the shared services, reading the network targets
 * from the folder's settings file and holding a camera SDK that is never left null.
 */
#include "mainwindow/startupstate.h"

#include "protocol/commandchannel.h"
#include "settings/configstore.h"

namespace vt::mainwindow {

MainContext::MainContext(DataFolder folder, ConfigStore &config, Translator &translator, MessageService &messages,
                         const Clock &clock)
    : m_folder(std::move(folder)), m_settings(m_folder.settingsFile()), m_config(config), m_translator(translator), m_messages(messages),
      m_clock(&clock), m_cameraSdk(std::make_unique<CameraSdk>())
{
    cameras.reset();
    targets = m_settings.networkTargets();
}

MainContext::~MainContext() = default;

bool MainContext::isServer() const
{
    return m_config.config().isServer();
}

void MainContext::setCameraSdk(std::unique_ptr<CameraSdk> sdk)
{
    // A null argument gets a fresh default CameraSdk instead, so m_cameraSdk stays non-null.
    m_cameraSdk = sdk ? std::move(sdk) : std::make_unique<CameraSdk>();
}

} // namespace vt::mainwindow
