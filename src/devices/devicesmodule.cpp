#include "devices/devicesmodule.h"

#include "devices/cameraeditoropener.h"

namespace vt::devices {

DevicesModule::DevicesModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_cameraSdk(std::make_unique<CameraSdk>())
{
    setObjectName(QStringLiteral("devicesModule"));
    m_otherDevices = placeOtherDevices(shell, context, this);
    m_cameras.reset();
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
    m_cameraSdk = sdk ? std::move(sdk) : std::make_unique<CameraSdk>();
}

void DevicesModule::releaseCameras()
{
    for (int n = 0; n < CameraHandles::kCameras; ++n) {
        const auto i = size_t(n);
        if (m_cameras.gCameraPlayHandle[i] > -1) {
            m_cameraSdk->NET_DVR_StopRealPlay(m_cameras.gCameraPlayHandle[i]);
            m_cameras.gCameraPlayHandle[i] = -1;
        }
        if (m_cameras.gCameraLoginId[i] > -1) {
            m_cameras.gCameraLogoutResult[i] = m_cameraSdk->NET_DVR_Logout(m_cameras.gCameraLoginId[i]) ? 1 : 0;
            m_cameras.gCameraLoginId[i] = -1;
        }
        m_cameras.gCameraViewOpen[i] = 0;
    }
    m_cameraSdk->NET_DVR_Cleanup();
}

DevicesModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new DevicesModule(shell, context);
}

} // namespace vt::devices
