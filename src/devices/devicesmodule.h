#pragma once

// Cameras and other devices: the camera library and the cameras' handles,
// for the life of the program.
//
// Joins: the start-up's ClearState (no camera open, the library started)
// and the shut-down's ReleaseCameras (every view and log-in, then the
// library). Places the other-terminal button into frLOGMemoryOther.

#include "devices/camerasdk.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"

#include <QObject>
#include <memory>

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
    // null: the library is missing and every call does nothing.
    void setCameraSdk(std::unique_ptr<CameraSdk> sdk);

    // Each camera's view and log-in, then the library itself.
    void releaseCameras();

    // The other makers' terminals: their list, window and download.
    OtherDevicesPanel &otherDevices() { return *m_otherDevices; }

private:
    CameraHandles m_cameras;
    std::unique_ptr<CameraSdk> m_cameraSdk;
    OtherDevicesPanel *m_otherDevices = nullptr;
};

DevicesModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

// The other-terminal button and its window on the access-data sub-page
// (otherdevicespanel.cpp).
OtherDevicesPanel *placeOtherDevices(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context,
                                     QObject *parent);

} // namespace vt::devices
