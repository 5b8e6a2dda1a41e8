#include "devices/liveview.h"

#include "devices/cameralookup.h"
#include "settings/messageservice.h"

namespace vt::devices {

LiveCameraViews::LiveCameraViews(Services services) : m_s(std::move(services)) {}

QString LiveCameraViews::captionOf(const CameraRow &camera)
{
    // Name and address only: the credentials never reach a caption.
    return camera.name + QStringLiteral(" - ") + camera.address;
}

void LiveCameraViews::ShowDoorCamera(int panel, int door)
{
    const int n = CheckCamera(m_s.db, panel, door);
    if (n < 1)
        return;
    const std::optional<CameraRow> camera = readCamera(m_s.db, n);
    if (!camera)
        return;
    const std::optional<CameraKind> kind = camera->cameraKind();
    if (!kind)
        return;
    // The door number is the slot.
    const int slot = door;
    if (slot < 0 || slot >= CameraHandles::kCameras)
        return;
    if (*kind == CameraKind::HttpCamera)
        showHttpCamera(*camera, slot);
    else
        showSdkCamera(*camera, slot);
}

void LiveCameraViews::endEarlierSdkView()
{
    // The one window is about to show another camera: a library view it
    // still shows is ended first, or its log-in and play would live on with
    // nobody to close them (the window's close releases only its new slot).
    const int slot = m_sdkSlot;
    m_sdkSlot = 0;
    if (slot > 0 && m_s.windows.loadedWindow())
        Form_Unload(QString::number(slot));
}

void LiveCameraViews::showHttpCamera(const CameraRow &camera, int slot)
{
    endEarlierSdkView();
    const CameraCredentials credentials = credentialsOf(camera, m_s.defaults());
    LiveViewWindow *w = m_s.windows.loadWindow();
    w->showPicture(camera.address, credentials);
    w->setTag(QString::number(slot));
    w->setCaption(captionOf(camera));
    w->showWindow();
}

void LiveCameraViews::showSdkCamera(const CameraRow &camera, int slot)
{
    const bool endedEarlier = m_sdkSlot > 0 && m_s.windows.loadedWindow();
    endEarlierSdkView();
    // A window whose library view was just ended shows nothing any more: it
    // goes when the new view does not open.
    auto openNothing = [this, endedEarlier] {
        if (endedEarlier)
            m_s.windows.unloadWindow();
    };

    const CameraCredentials credentials = credentialsOf(camera, m_s.defaults());
    CameraSdk &sdk = m_s.sdk();
    CameraHandles &h = m_s.handles;
    const auto i = size_t(slot);

    h.gCameraViewOpen[i] = sdk.NET_DVR_Init();
    if (h.gCameraViewOpen[i] == 0) {
        openNothing();
        return;
    }

    // A row without a usable port cannot log in: the log-in's failure, and
    // the library is not asked.
    const bool portUsable = camera.tcpPort && *camera.tcpPort >= 0 && *camera.tcpPort <= 65535;
    h.gCameraLoginId[i] = portUsable ? sdk.NET_DVR_Login_V30(camera.address.toUtf8(), quint16(*camera.tcpPort),
                                                             credentials.user.toUtf8(),
                                                             credentials.password.toUtf8(), h.gCameraDeviceInfo[i])
                                     : -1;
    if (h.gCameraLoginId[i] < 0) {
        h.gCameraLoginId[i] = -1;
        openNothing();
        m_s.messages.inform(Msg("Kamera Login hatası") + "! " + Msg("IP Adres") + ", " + Msg("Port") + ", " +
                            Msg("Kullanıcı Adı") + " , " + Msg("Şifre") + " " + Msg("kontrol ediniz"));
        return;
    }

    LiveViewWindow *w = m_s.windows.loadWindow();
    w->hidePicture();
    w->setTag(QString::number(slot));
    w->setCaption(captionOf(camera));
    w->showWindow();

    CameraClientInfo &client = h.gCameraClientInfo[i];
    client = CameraClientInfo{};
    client.channel = 1;
    client.linkMode = 0;
    client.playWindow = w->playWindow();
    h.gCameraPlayHandle[i] = sdk.NET_DVR_RealPlay_V30(h.gCameraLoginId[i], client, RealDataCallback, nullptr, true);
    if (h.gCameraPlayHandle[i] != -1) {
        m_sdkSlot = slot;
        return;
    }

    m_s.messages.inform(Msg("Kamera canlı izleme hatası oluştu") + "! " + Msg("Tekrar deneyiniz"));
    if (h.gCameraLoginId[i] >= 0) {
        h.gCameraLogoutResult[i] = sdk.NET_DVR_Logout(h.gCameraLoginId[i]) ? 1 : 0;
        h.gCameraLoginId[i] = -1;
        sdk.NET_DVR_Cleanup();
    }
    // Its close frees the slot.
    m_s.windows.unloadWindow();
}

void LiveCameraViews::Form_Unload(const QString &tag)
{
    bool ok = false;
    const int slot = tag.toInt(&ok);
    if (!ok || slot < 0 || slot >= CameraHandles::kCameras)
        return;
    if (slot == m_sdkSlot)
        m_sdkSlot = 0;
    CameraSdk &sdk = m_s.sdk();
    CameraHandles &h = m_s.handles;
    const auto i = size_t(slot);
    sdk.NET_DVR_StopRealPlay(h.gCameraPlayHandle[i]);
    h.gCameraPlayHandle[i] = -1;
    if (h.gCameraLoginId[i] >= 0) {
        h.gCameraLogoutResult[i] = sdk.NET_DVR_Logout(h.gCameraLoginId[i]) ? 1 : 0;
        h.gCameraLoginId[i] = -1;
        sdk.NET_DVR_Cleanup();
    }
    h.gCameraViewOpen[i] = 0;
}

} // namespace vt::devices
