/*
 * Photo handling shared by the card-holder and visitor editors. qtFileFilter and QtPhotoDialogs
 * turn the editors' dialog requests into Qt file dialogs. PhotoStation keeps the messages,
 * translator, photo folder, dialogs and camera factory, bundles them into a PhotoContext for each
 * action, and keeps a single webcam window that later presses reuse. CardHolderPhotos adds
 * "Dosyadan" and "Kameradan" under the card-holder picture and handles double-clicks on it. All
 * three entry points go through one EditorPhotoOwner to the station.
 */
#include "cardholders/photobuttons.h"

#include "cardholders/cardholderpage.h"
#include "devices/qtcapturedevice.h"
#include "widgets/filedialog.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWindow>

namespace vt::cardholders {

// -------------------------------------------------------------- dialogs

QString qtFileFilter(const QString &filter)
{
    // Pairs of "text|patterns"; the text already names its patterns.
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Pairs are read two at a time, and a trailing text without patterns is dropped. For example,
    // "Resimler (*.jpg;*.bmp)|*.jpg;*.bmp|Tümü (*.*)|*.*" becomes "Resimler (*.jpg *.bmp);;Tümü
    // (*.*)". An empty filter gives an empty string.
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString text = parts.at(i);
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        // The bracketed part is cut only when '(' is not the first character; otherwise the text
        // is kept whole before Qt's own bracket is added.
        if (open > 0)
            text = text.left(open).trimmed();
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(text, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

std::optional<QString> chooseWithDialog(QWidget *parent, const FileDialogRequest &request,
                                        ui::FileDialogOptions::Mode mode)
{
    ui::FileDialogOptions options;
    options.mode = mode;
    options.title = request.title;
    options.start = request.folder;
    options.filter = qtFileFilter(request.filter);
    // A save asks before an existing file is overwritten.
    options.confirmOverwrite = true;
    const std::optional<QString> chosen = ui::chooseFile(parent, options);
    // A chosen but empty path counts as a cancel.
    if (!chosen || chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace

std::optional<QString> QtPhotoDialogs::openFile(const FileDialogRequest &request)
{
    return chooseWithDialog(m_parent, request, ui::FileDialogOptions::Mode::Open);
}

std::optional<QString> QtPhotoDialogs::saveFile(const FileDialogRequest &request)
{
    return chooseWithDialog(m_parent, request, ui::FileDialogOptions::Mode::Save);
}

void showPictureIn(QLabel *control, const QImage &picture)
{
    // A null control or null image leaves the current picture unchanged.
    if (!control || picture.isNull())
        return;
    control->setPixmap(QPixmap::fromImage(
        picture.scaled(control->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// -------------------------------------------------------------- station

PhotoStation::PhotoStation(MessageService &messages, const Translator *translator, QString photosFolder,
                           QWidget *windowParent, QObject *parent)
    : QObject(parent),
      m_messages(messages),
      m_translator(translator),
      m_folder(std::move(photosFolder)),
      m_windowParent(windowParent),
      m_qtDialogs(std::make_unique<QtPhotoDialogs>(windowParent)),
      m_factory([] { return std::make_unique<devices::QtCaptureDevice>(); })
{
}

// The window has no parent widget, so Qt would not free it with the station.
PhotoStation::~PhotoStation()
{
    // The webcam window is a window of its own; it goes with the station.
    if (m_webcam)
        delete m_webcam.data();
}

void PhotoStation::setDialogs(PhotoDialogs *dialogs)
{
    m_dialogs = dialogs;
}

void PhotoStation::setDeviceFactory(WebcamCapture::DeviceFactory factory)
{
    m_factory = std::move(factory);
}

PhotoContext PhotoStation::context()
{
    // Dialogs given to setDialogs take precedence over the Qt ones; setting null returns to the Qt
    // dialogs.
    return PhotoContext{m_messages, m_translator, m_folder, m_dialogs ? m_dialogs : m_qtDialogs.get()};
}

void PhotoStation::chooseFile(PhotoOwner &owner)
{
    choosePhotoFile(context(), owner);
}

void PhotoStation::openWebcam(PhotoOwner &owner)
{
    // Both names are required after blanks are trimmed, so a first name of "  " counts as empty
    // and no window opens.
    if (trimBlanks(owner.firstName()).isEmpty() || trimBlanks(owner.lastName()).isEmpty()) {
        m_messages.inform(owner.emptyNameMessage());
        return;
    }
    if (!m_webcam) {
        // No parent widget: a disabled main window (busy with a panel run)
        // would disable the webcam window with it. It only stays above it.
        m_webcam = new frmWebcam(context(), m_factory, m_translator, nullptr);
        // winId() creates the native window so that windowHandle() exists. Its transient parent,
        // the main window's top-level handle, keeps it above that window.
        if (m_windowParent) {
            m_webcam->winId();
            if (QWindow *above = m_webcam->windowHandle())
                above->setTransientParent(m_windowParent->window()->windowHandle());
        }
    }
    // Every press aims the existing window at the owner's current record. show, raise and
    // activateWindow then bring it to the front without restarting the camera.
    m_webcam->retarget(owner);
    m_webcam->show();
    m_webcam->raise();
    m_webcam->activateWindow();
}

// ---------------------------------------------------- card-holder buttons

CardHolderPhotos::CardHolderPhotos(CardHolderPage &page, PhotoStation &station)
    : QObject(&page), m_station(station), m_picture(page.picResim())
{
    // The owner's show callback scales each loaded image into picResim.
    QLabel *picture = m_picture;
    m_owner = new EditorPhotoOwner(page.editor().model(), PhotoOwner::Kind::CardHolder,
                                   [picture](const QImage &image) { showPictureIn(picture, image); }, this);

    QGroupBox *group = page.frKimlik(1);
    m_fromFile = new QPushButton(QStringLiteral("Dosyadan"), group);
    m_fromFile->setObjectName(QStringLiteral("cmdFromFile"));
    m_fromCamera = new QPushButton(QStringLiteral("Kameradan"), group);
    m_fromCamera->setObjectName(QStringLiteral("cmdFromCamera"));
    for (QPushButton *b : {m_fromFile, m_fromCamera}) {
        b->setAutoDefault(false);
        // Both buttons take the picture's width so they line up under it.
        b->setFixedWidth(picture->width());
    }
    if (auto *box = qobject_cast<QBoxLayout *>(group->layout())) {
        // indexOf gives -1 when the picture is not directly in this box, and the buttons then go
        // to its top.
        const int at = box->indexOf(picture) + 1;
        box->insertWidget(at, m_fromFile);
        box->insertWidget(at + 1, m_fromCamera);
    } else {
        group->layout()->addWidget(m_fromFile);
        group->layout()->addWidget(m_fromCamera);
    }
    // QLabel has no double-click signal, so the filter catches the double-click instead.
    picture->installEventFilter(this);
    connect(m_fromFile, &QPushButton::clicked, this, [this] { cmdFromFile_Click(); });
    connect(m_fromCamera, &QPushButton::clicked, this, [this] { cmdFromCamera_Click(); });
}

void CardHolderPhotos::cmdFromFile_Click()
{
    m_station.chooseFile(*m_owner);
}

void CardHolderPhotos::picResim_DblClick()
{
    cmdFromFile_Click();
}

void CardHolderPhotos::cmdFromCamera_Click()
{
    m_station.openWebcam(*m_owner);
}

bool CardHolderPhotos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick) {
        picResim_DblClick();
        // Returning true consumes the double-click so the label does not also handle it.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

CardHolderPhotos *addPhotoButtons(CardHolderPage &page, PhotoStation &station)
{
    // The page is the object's QObject parent and frees it, so callers do not delete the returned
    // pointer.
    return new CardHolderPhotos(page, station);
}

} // namespace vt::cardholders
