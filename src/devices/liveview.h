#pragma once

// The live picture of the camera that watches a door: ShowDoorCamera finds
// the door's camera, reads its row afresh and opens the one live window for
// it. An HTTP camera's window polls the camera's picture; a camera reached
// through the camera library logs in and plays into the window, in the slot
// of the door number (door k of every panel shares slot k). Closing the
// window (Form_Unload) and the program's shut-down give the slot back. No
// widgets: the window is behind LiveWindowHost.

#include "devices/cameraaccess.h"
#include "devices/camerasdk.h"

#include <QObject>
#include <QString>
#include <functional>

namespace vt {
class MessageService;
}

namespace vt::devices {

// What the opener sets on the live window.
class LiveViewWindow
{
public:
    virtual ~LiveViewWindow() = default;
    // The slot number as text; the window's close gives that slot back.
    virtual void setTag(const QString &tag) = 0;
    virtual QString tag() const = 0;
    virtual void setCaption(const QString &caption) = 0;
    // An HTTP camera: the picture view shown, polling the camera at address;
    // the credentials are given only when the camera asks for them.
    virtual void showPicture(const QString &address, const CameraCredentials &credentials) = 0;
    // A library camera: the picture view hidden, the library draws.
    virtual void hidePicture() = 0;
    // Shown without blocking and brought to the front.
    virtual void showWindow() = 0;
    // The native handle the library draws into.
    virtual quintptr playWindow() = 0;
};

// The one live window: made on demand, closed on request. Its close runs
// LiveCameraViews::Form_Unload with the window's tag.
class LiveWindowHost
{
public:
    virtual ~LiveWindowHost() = default;
    virtual LiveViewWindow *loadedWindow() = 0;   // null when not loaded
    virtual LiveViewWindow *loadWindow() = 0;     // the loaded one, or a new one
    virtual void unloadWindow() = 0;
};

class LiveCameraViews
{
public:
    struct Services
    {
        const db::Database &db;
        CameraHandles &handles;
        std::function<CameraSdk &()> sdk;
        std::function<CameraDefaults()> defaults;
        MessageService &messages;
        LiveWindowHost &windows;
    };

    explicit LiveCameraViews(Services services);

    // panel: the door's panel number ([Panel ID]); door 1..4. Opens the live
    // window or shows a message; a door without a camera, an unknown camera
    // or kind, and a library that does not start open nothing.
    void ShowDoorCamera(int panel, int door);

    // The window's close: the slot named by tag back to free (stop the play,
    // log out and release the library when logged in, view flag 0).
    void Form_Unload(const QString &tag);

    // The slot of the library view the window shows; 0 when it shows none.
    int sdkViewSlot() const { return m_sdkSlot; }

private:
    void showHttpCamera(const CameraRow &camera, int slot);
    void showSdkCamera(const CameraRow &camera, int slot);
    void endEarlierSdkView();
    static QString captionOf(const CameraRow &camera);

    Services m_s;
    int m_sdkSlot = 0;
};

} // namespace vt::devices
