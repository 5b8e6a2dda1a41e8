#pragma once

// Cameras and other devices: the camera library and the live views' slots,
// for the life of the program, and the live camera window.
//
// Joins: the start-up's ClearState (no camera open, the library started),
// ShowDoorCamera (the live view of a door's camera) and the shut-down's
// ReleaseCameras (every view and log-in, then the library). Places the
// other-terminal button into frLOGMemoryOther.

#include "devices/camerasdk.h"
#include "devices/frmlive.h"
#include "devices/liveview.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"

#include <QObject>
#include <memory>

namespace vt {
class UrlOpener;
}

namespace vt::devices {

class OtherDevicesPanel;

class DevicesModule : public QObject
{
    Q_OBJECT
public:
    DevicesModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~DevicesModule() override;

    CameraHandles &cameras() { return m_cameras; }
    CameraSdk &cameraSdk() { return *m_cameraSdk; }
    // null: the program's own backend, which fails every call.
    void setCameraSdk(std::unique_ptr<CameraSdk> sdk);
    // null: the desktop's browser.
    void setUrlOpener(std::unique_ptr<UrlOpener> opener);

    LiveCameraViews &liveViews() { return *m_views; }
    // The live window, when it is loaded.
    frmLive *liveWindow() const { return m_windows->window(); }

    // Each camera's view and log-in, then the library itself.
    void releaseCameras();

    // The other makers' terminals: their list, window and download.
    OtherDevicesPanel &otherDevices() { return *m_otherDevices; }

private:
    CameraHandles m_cameras;
    std::unique_ptr<CameraSdk> m_cameraSdk;
    OtherDevicesPanel *m_otherDevices = nullptr;
    std::unique_ptr<UrlOpener> m_urlOpener;
    std::unique_ptr<UrlOpener> m_forwardOpener;
    std::unique_ptr<FrmLiveHost> m_windows;
    std::unique_ptr<LiveCameraViews> m_views;
};

DevicesModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

// The other-terminal button and its window on the access-data sub-page
// (otherdevicespanel.cpp).
OtherDevicesPanel *placeOtherDevices(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context,
                                     QObject *parent);

} // namespace vt::devices
