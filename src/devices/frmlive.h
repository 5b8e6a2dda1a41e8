#pragma once

// frmLive ("Canlı İzleme"): the one live camera window. wwwCamera fills it:
// for an HTTP camera our own picture view, which polls the camera's JPEG,
// keeps the last good frame and says so when the camera stops answering,
// with a button that opens the camera's own page in the desktop's browser
// (the address only: the browser asks for the credentials itself); for a
// library camera it is hidden and the library draws into the window.
// lblCameraType (hidden, "1") lets its close give the slot in Tag back.

#include "devices/camerapoller.h"
#include "devices/liveview.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace vt {
class MessageService;
class Translator;
class UrlOpener;
}

namespace vt::devices {

// wwwCamera: the frame, a state line and the browser button.
class CameraPictureView : public QWidget
{
    Q_OBJECT
public:
    CameraPictureView(UrlOpener &browser, const Translator *translator, QWidget *parent = nullptr);

    CameraPoller &poller() { return *m_poller; }
    QLabel *stateLabel() const { return m_state; }
    QPushButton *browserButton() const { return m_browser; }
    // The text of the state line as shown.
    QString stateText() const;

    void showCamera(const QString &address, const CameraCredentials &credentials);
    void stopCamera();
    // "Tarayıcıda Aç": "http://" + address in the desktop's browser; when
    // no program takes it, the address is told (through messages, when set).
    void cmdBrowser_Click();
    void setMessages(MessageService *messages) { m_messages = messages; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showState();
    QString tr2(const char *key) const;

    CameraPoller *m_poller;
    UrlOpener &m_browserOpener;
    const Translator *m_translator;
    MessageService *m_messages = nullptr;
    QLabel *m_state;
    QPushButton *m_browser;
    QString m_address;
};

class frmLive : public QWidget, public LiveViewWindow
{
    Q_OBJECT
public:
    frmLive(UrlOpener &browser, const Translator *translator, QWidget *parent = nullptr);
    ~frmLive() override;

    CameraPictureView *wwwCamera() const { return m_camera; }
    QLabel *lblCameraType() const { return m_cameraType; }

    // The close's release of Tag's slot (LiveCameraViews::Form_Unload).
    std::function<void(const QString &tag)> onUnload;

    void setTag(const QString &tag) override { m_tag = tag; }
    QString tag() const override { return m_tag; }
    void setCaption(const QString &caption) override;
    void showPicture(const QString &address, const CameraCredentials &credentials) override;
    void hidePicture() override;
    void showWindow() override;
    quintptr playWindow() override;

signals:
    void unloaded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    CameraPictureView *m_camera;
    QLabel *m_cameraType;
    QString m_tag;
    bool m_unloaded = false;
};

// The one frmLive of the program, made on demand.
class FrmLiveHost : public LiveWindowHost
{
public:
    FrmLiveHost(UrlOpener &browser, const Translator *translator);
    ~FrmLiveHost() override;

    // Where the window tells what the operator must know (the browser
    // that did not open); not owned.
    void setMessages(MessageService *messages);

    // The close of the window runs this with its tag.
    void setUnloadHandler(std::function<void(const QString &)> handler) { m_onUnload = std::move(handler); }

    frmLive *window() const { return m_window; }
    LiveViewWindow *loadedWindow() override { return m_window; }
    LiveViewWindow *loadWindow() override;
    void unloadWindow() override;

private:
    UrlOpener &m_browser;
    const Translator *m_translator;
    MessageService *m_messages = nullptr;
    std::function<void(const QString &)> m_onUnload;
    QPointer<frmLive> m_window;
};

} // namespace vt::devices
