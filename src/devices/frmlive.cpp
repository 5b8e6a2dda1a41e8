/*
 * Shows one door camera live. CameraPictureView owns a CameraPoller, paints its latest frame
 * scaled to fit on black, lays a state line over it and offers to open the camera's page in a
 * browser. frmLive is the top-level window holding that view and reports its close once, through
 * onUnload and unloaded(). FrmLiveHost creates the window on demand, passes its unload to the
 * handler it was given and forgets the window once it is unloaded; the window deletes itself on
 * close.
 */
#include "devices/frmlive.h"

#include "platform/urlopener.h"
#include "settings/messageservice.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::devices {

CameraPictureView::CameraPictureView(UrlOpener &browser, const Translator *translator, QWidget *parent)
    : QWidget(parent), m_poller(new CameraPoller(this)), m_browserOpener(browser), m_translator(translator)
{
    setObjectName(QStringLiteral("wwwCamera"));
    setAutoFillBackground(false);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblCameraState"));
    // Readable over any picture.
    m_state->setStyleSheet(QStringLiteral("color: white; background-color: rgba(0, 0, 0, 170); padding: 2px 6px;"));
    m_browser = new QPushButton(QStringLiteral("Tarayıcıda Aç"), this);
    m_browser->setObjectName(QStringLiteral("cmdBrowser"));
    m_browser->setEnabled(false);
    // Disabled until showCamera() gives a non-empty address.
    connect(m_browser, &QPushButton::clicked, this, &CameraPictureView::cmdBrowser_Click);

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_state);
    bar->addStretch(1);
    bar->addWidget(m_browser);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The stretch above the bar pushes the state line and button to the bottom edge.
    layout->addStretch(1);
    layout->addLayout(bar);

    // Each new frame repaints the view. qOverload picks the update() that takes no arguments.
    connect(m_poller, &CameraPoller::frameChanged, this, qOverload<>(&QWidget::update));
    connect(m_poller, &CameraPoller::stateChanged, this, &CameraPictureView::showState);
    // Sets the starting text from the poller's Stopped state, which gives empty text and a hidden
    // label.
    showState();
}

QString CameraPictureView::tr2(const char *key) const
{
    const QString text = QString::fromUtf8(key);
    // Without a translator, the key text itself is shown.
    return m_translator ? m_translator->Translate(text) : text;
}

void CameraPictureView::showCamera(const QString &address, const CameraCredentials &credentials)
{
    m_address = address;
    // An empty address leaves the browser button disabled.
    m_browser->setEnabled(!address.isEmpty());
    m_poller->start(address, credentials);
}

void CameraPictureView::stopCamera()
{
    m_poller->stop();
    m_address.clear();
    m_browser->setEnabled(false);
}

void CameraPictureView::cmdBrowser_Click()
{
    if (m_address.isEmpty())
        return;
    // The address alone: the camera's page asks the browser for the
    // credentials, and the operator types them there.
    const QUrl url(QStringLiteral("http://") + m_address);
    // The message appears only when the opener fails and a message service has been set.
    if (!m_browserOpener.openUrl(url) && m_messages)
        m_messages->inform(Msg("Kamera sayfasının adresi:") + "\n" + Msg::raw(url.toString()) + "\n"
                           + Msg("Adresi hiçbir program açmadı."));
}

QString CameraPictureView::stateText() const
{
    return m_state->text();
}

void CameraPictureView::showState()
{
    QString text;
    switch (m_poller->state()) {
    case CameraPoller::State::Stopped:
        // Stopped and Live give empty text, which hides the label.
        break;
    case CameraPoller::State::Connecting:
        text = tr2("Kameraya bağlanılıyor...");
        break;
    case CameraPoller::State::Live:
        break;
    case CameraPoller::State::NotAnswering:
        // The text says whether a last good frame still stands behind it.
        text = m_poller->frame().isNull() ? tr2("Kamera yanıt vermiyor")
                                          : tr2("Kamera yanıt vermiyor, son görüntü gösteriliyor");
        break;
    }
    m_state->setText(text);
    m_state->setVisible(!text.isEmpty());
}

void CameraPictureView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QImage &frame = m_poller->frame();
    if (frame.isNull())
        return;
    QSize size = frame.size();
    // For example, a 640x480 frame in a 660x520 view scales to 660x495, so the target is (0, 12)
    // with that size.
    size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, frame);
}

frmLive::frmLive(UrlOpener &browser, const Translator *translator, QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmLive"));
    setWindowTitle(QStringLiteral("Canlı İzleme"));
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    m_camera = new CameraPictureView(browser, translator, this);
    // Hidden label whose text decides, in closeEvent, whether onUnload runs. It starts as "1".
    m_cameraType = new QLabel(QStringLiteral("1"), this);
    m_cameraType->setObjectName(QStringLiteral("lblCameraType"));
    m_cameraType->hide();
    resize(660, 520);
    if (translator)
        TranslateForm(this, *translator);
}

frmLive::~frmLive() = default;

void frmLive::setCaption(const QString &caption)
{
    setWindowTitle(caption);
}

void frmLive::showPicture(const QString &address, const CameraCredentials &credentials)
{
    m_camera->show();
    // The picture is sized to the window's inside before the poller starts.
    m_camera->setGeometry(rect());
    m_camera->showCamera(address, credentials);
}

void frmLive::hidePicture()
{
    m_camera->stopCamera();
    m_camera->hide();
}

void frmLive::showWindow()
{
    show();
    raise();
    activateWindow();
}

quintptr frmLive::playWindow()
{
    // The native window id as an integer. Calling winId() gives the widget a native window if it
    // had none.
    return quintptr(winId());
}

void frmLive::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture covers the window's inside (its client area; the outer
    // size would reach under the frame).
    m_camera->setGeometry(rect());
}

void frmLive::closeEvent(QCloseEvent *event)
{
    // Close handling runs only once. With WA_DeleteOnClose, the accepted close then deletes the
    // window.
    if (!m_unloaded) {
        m_unloaded = true;
        m_camera->stopCamera();
        // onUnload can be null, for example after FrmLiveHost's destructor clears it.
        if (m_cameraType->text() == QLatin1String("1") && onUnload)
            onUnload(m_tag);
        emit unloaded();
    }
    event->accept();
}

FrmLiveHost::FrmLiveHost(UrlOpener &browser, const Translator *translator)
    : m_browser(browser), m_translator(translator)
{
}

void FrmLiveHost::setMessages(MessageService *messages)
{
    m_messages = messages;
    // A window already loaded gets the new service now; a later window gets it in loadWindow().
    if (m_window)
        m_window->wwwCamera()->setMessages(messages);
}

FrmLiveHost::~FrmLiveHost()
{
    // The program's shut-down releases every slot itself; a window left
    // open goes without its own close.
    if (m_window) {
        // onUnload captures this host, which is being destroyed, so it is cleared before the
        // window goes.
        m_window->onUnload = nullptr;
        delete m_window.data();
    }
}

LiveViewWindow *FrmLiveHost::loadWindow()
{
    if (!m_window) {
        m_window = new frmLive(m_browser, m_translator);
        m_window->wwwCamera()->setMessages(m_messages);
        m_window->onUnload = [this](const QString &tag) {
            if (m_onUnload)
                m_onUnload(tag);
        };
        // unloaded() clears m_window, so the next loadWindow() builds a fresh window. The window
        // itself is the connection's context.
        QObject::connect(m_window, &frmLive::unloaded, m_window, [this] { m_window = nullptr; });
    }
    return m_window;
}

void FrmLiveHost::unloadWindow()
{
    // close() runs closeEvent, which unloads the window and, through WA_DeleteOnClose, deletes it.
    if (m_window)
        m_window->close();
}

} // namespace vt::devices
