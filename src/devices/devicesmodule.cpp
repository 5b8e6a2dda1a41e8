/*
 * Builds the devices module once for the program. It owns the camera library, the per-door handle
 * slots, the URL opener, the live window host and the live views, and wires them into the
 * start-up, door-camera and shut-down events. The live views reach the library through a lambda,
 * so a library swapped in by setCameraSdk is the one they call next. releaseCameras stops each
 * open view and logs out each log-in before cleaning up the library.
 */
#include "devices/devicesmodule.h"

#include "devices/cameraeditoropener.h"
#include "platform/urlopener.h"

namespace vt::devices {

DevicesModule::DevicesModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()),
      m_cameraSdk(std::make_unique<CameraSdk>()),
      m_urlOpener(std::make_unique<DesktopUrlOpener>())
{
    setObjectName(QStringLiteral("devicesModule"));
    m_otherDevices = placeOtherDevices(shell, context, this);
    // Slots start empty: handles at -1 and views closed. ClearState at start-up empties them again
    // and starts the library.
    m_cameras.reset();
    // The window reaches the opener through this forwarder, so a test's
    // opener set later is the one it uses.
    struct Forward final : UrlOpener
    {
        explicit Forward(DevicesModule &m) : module(m) {}
        bool openUrl(const QUrl &url) override { return module.m_urlOpener->openUrl(url); }
        DevicesModule &module;
    };
    m_forwardOpener = std::make_unique<Forward>(*this);
    // Forward holds a reference to this module. m_windows is declared after m_forwardOpener, so it
    // is destroyed before the forwarder it uses.
    m_windows = std::make_unique<FrmLiveHost>(*m_forwardOpener, &context.translator());
    m_windows->setMessages(&context.messages());
    m_views = std::make_unique<LiveCameraViews>(LiveCameraViews::Services{
        context.db,
        m_cameras,
        [this]() -> CameraSdk & { return *m_cameraSdk; },
        [&context] { return CameraDefaults::from(context.settings()); },
        context.messages(),
        *m_windows,
    });
    m_windows->setUnloadHandler([this](const QString &tag) { m_views->Form_Unload(tag); });
    context.events.ShowDoorCamera.join(this, [this](int panel, int door) { m_views->ShowDoorCamera(panel, door); });
    context.events.startup.join(this, mainwindow::StartupStep::ClearState, [this] {
        m_cameras.reset();
        m_cameraSdk->NET_DVR_Init();
    });
    context.events.shutdown.join(this, mainwindow::ShutdownStep::ReleaseCameras, [this] { releaseCameras(); });
    new CameraEditorOpener(shell, context, this);
}

DevicesModule::~DevicesModule() = default;

void DevicesModule::setCameraSdk(std::unique_ptr<CameraSdk> sdk)
{
    // A null argument gives a fresh default library. Handles already in the slots stay as they
    // were.
    m_cameraSdk = sdk ? std::move(sdk) : std::make_unique<CameraSdk>();
}

void DevicesModule::setUrlOpener(std::unique_ptr<UrlOpener> opener)
{
    m_urlOpener = opener ? std::move(opener) : std::make_unique<DesktopUrlOpener>();
}

void DevicesModule::releaseCameras()
{
    for (int n = 0; n < CameraHandles::kCameras; ++n) {
        const auto i = size_t(n);
        // -1 means no handle; 0 and up is a live one.
        if (m_cameras.gCameraPlayHandle[i] > -1) {
            m_cameraSdk->NET_DVR_StopRealPlay(m_cameras.gCameraPlayHandle[i]);
            m_cameras.gCameraPlayHandle[i] = -1;
        }
        if (m_cameras.gCameraLoginId[i] > -1) {
            // Each slot keeps its logout result as 1 or 0.
            m_cameras.gCameraLogoutResult[i] = m_cameraSdk->NET_DVR_Logout(m_cameras.gCameraLoginId[i]) ? 1 : 0;
            m_cameras.gCameraLoginId[i] = -1;
        }
        m_cameras.gCameraViewOpen[i] = 0;
    }
    // Cleanup comes only after every slot has been released.
    m_cameraSdk->NET_DVR_Cleanup();
}

DevicesModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new DevicesModule(shell, context);
}

} // namespace vt::devices
