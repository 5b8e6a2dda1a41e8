/*
 * The webcam window, which owns a WebcamCapture and only shows that capture's state. The five
 * buttons and the check box forward to the capture's handlers and field. The capture's
 * deviceChanged, targetChanged and started signals update the picture and the name labels. Frames
 * from the current device are scaled into the fixed picture area. The window deletes itself on
 * close, taking the capture with it.
 */
#include "cardholders/frmwebcam.h"

#include "widgets/designsize.h"
#include "settings/translateform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::cardholders {

using ui::button;

frmWebcam::frmWebcam(PhotoContext context, WebcamCapture::DeviceFactory factory, const Translator *translator,
                     QWidget *parent)
    : QWidget(parent, Qt::Window),
      m_capture(std::make_unique<WebcamCapture>(std::move(context), std::move(factory))),
      m_translator(translator)
{
    setObjectName(QStringLiteral("frmWebcam"));
    setWindowTitle(QStringLiteral("Webcam"));
    // Closing frees the window and its capture, so the photo station makes a new one on the next
    // camera press.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    // The capture's signals are connected before Form_Load, so the device, target and start
    // signals raised during the load already reach the window.
    connect(m_capture.get(), &WebcamCapture::deviceChanged, this, &frmWebcam::followDevice);
    connect(m_capture.get(), &WebcamCapture::targetChanged, this, &frmWebcam::showTarget);
    connect(m_capture.get(), &WebcamCapture::started, this, &frmWebcam::showStart);
    // The driver's format choice, over this window.
    m_capture->chooseFormat = [this](const QStringList &formats, int current) -> std::optional<int> {
        bool ok = false;
        const QString chosen = QInputDialog::getItem(this, QStringLiteral("Format"), QStringLiteral("Format"), formats,
                                                     current < 0 ? 0 : current, false, &ok);
        if (!ok)
            return std::nullopt;
        return int(formats.indexOf(chosen));
    };
    Form_Load(translator);
}

frmWebcam::~frmWebcam() = default;

void frmWebcam::build()
{
    auto *page = new QVBoxLayout(this);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("PicWebCam"));
    // A fixed picture size keeps showFrame's scaling target the same for every frame.
    m_picture->setFixedSize(320, 240);
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setStyleSheet(QStringLiteral("QLabel#PicWebCam { background: black; color: white; }"));
    // Word wrap lets the "no camera" text fit inside the 320-pixel picture.
    m_picture->setWordWrap(true);
    page->addWidget(m_picture, 0, Qt::AlignHCenter);

    auto *names = new QGridLayout;
    auto *nameCaption = new QLabel(QStringLiteral("Adı:"), this);
    nameCaption->setObjectName(QStringLiteral("Label1"));
    auto *surnameCaption = new QLabel(QStringLiteral("Soyadı:"), this);
    surnameCaption->setObjectName(QStringLiteral("Label2"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblName"));
    m_surname = new QLabel(this);
    m_surname->setObjectName(QStringLiteral("lblSurname"));
    names->addWidget(nameCaption, 0, 0);
    names->addWidget(m_name, 0, 1);
    names->addWidget(surnameCaption, 1, 0);
    names->addWidget(m_surname, 1, 1);
    names->setColumnStretch(1, 1);
    page->addLayout(names);

    m_saveThisName = new QCheckBox(QStringLiteral("Bu İsimle Kaydet"), this);
    m_saveThisName->setObjectName(QStringLiteral("chkSaveThisName"));
    m_saveThisName->setChecked(true);
    page->addWidget(m_saveThisName);

    auto *buttons = new QHBoxLayout;
    Cmd1 = button("Cmd1", QStringLiteral("Başlat"), this);
    Cmd2 = button("Cmd2", QStringLiteral("Format"), this);
    Cmd3 = button("Cmd3", QStringLiteral("Durdur"), this);
    Cmd4 = button("Cmd4", QStringLiteral("Kaydet"), this);
    cmdClose = button("cmdClose", QStringLiteral("Kapat"), this);
    for (QPushButton *b : {Cmd1, Cmd2, Cmd3, Cmd4, cmdClose})
        buttons->addWidget(b);
    page->addLayout(buttons);

    WebcamCapture *c = m_capture.get();
    // The capture is the connection context, so these connections end when the capture is
    // destroyed.
    connect(Cmd1, &QPushButton::clicked, c, [c] { c->Cmd1_Click(); });
    connect(Cmd2, &QPushButton::clicked, c, [c] { c->Cmd2_Click(); });
    connect(Cmd3, &QPushButton::clicked, c, [c] { c->Cmd3_Click(); });
    connect(Cmd4, &QPushButton::clicked, c, [c] { c->Cmd4_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(m_saveThisName, &QCheckBox::toggled, c, [c](bool on) { c->saveThisName = on; });
}

void frmWebcam::Form_Load(const Translator *translator)
{
    // The capture's load comes first, then the captions are translated; with no translator they
    // stay Turkish.
    m_capture->Form_Load();
    if (translator)
        TranslateForm(this, *translator);
}

void frmWebcam::retarget(PhotoOwner &owner)
{
    m_capture->retarget(owner);
}

void frmWebcam::showTarget()
{
    m_name->setText(m_capture->lblName());
    m_surname->setText(m_capture->lblSurname());
}

void frmWebcam::followDevice(devices::CaptureDevice *device)
{
    // The last picture is cleared on every device change. A null device leaves the area black.
    m_picture->clear();
    if (!device)
        return;
    connect(device, &devices::CaptureDevice::frameShown, this, &frmWebcam::showFrame);
    connect(device, &devices::CaptureDevice::connectionChanged, this, [this](bool connected) {
        // When the device drops its connection the last frame is removed rather than left frozen.
        if (!connected)
            m_picture->clear();
    });
}

void frmWebcam::showStart(bool found)
{
    // When a camera was found nothing is written, because its frames will fill the picture.
    if (found)
        return;
    const QString text = QStringLiteral("Kamera bulunamadı!");
    m_picture->setText(m_translator ? m_translator->Translate(text) : text);
}

void frmWebcam::showFrame(const QImage &frame)
{
    // The frame keeps its aspect ratio inside the label's contents rect. A 16:9 frame, for
    // example, fills the width and leaves black bands (the style sheet's background) above and
    // below.
    m_picture->setPixmap(QPixmap::fromImage(
        frame.scaled(m_picture->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void frmWebcam::cmdClose_Click()
{
    // The capture's close runs first, and close() then deletes the window through
    // WA_DeleteOnClose.
    m_capture->cmdClose_Click();
    close();
}

} // namespace vt::cardholders
