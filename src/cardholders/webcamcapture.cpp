#include "cardholders/webcamcapture.h"

#include <QDir>

namespace vt::cardholders {

namespace {

QString fileNameOf(const QString &path)
{
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

WebcamCapture::WebcamCapture(PhotoContext context, DeviceFactory factory, QObject *parent)
    : QObject(parent), m_context(std::move(context)), m_factory(std::move(factory))
{
}

WebcamCapture::~WebcamCapture() = default;

void WebcamCapture::retarget(PhotoOwner &owner)
{
    m_tag = QString::number(owner.tag());
    m_name = trimBlanks(owner.firstName());
    m_surname = trimBlanks(owner.lastName());
    m_owner = &owner;
    m_ownerObject = dynamic_cast<QObject *>(&owner);
    m_ownerTracked = !m_ownerObject.isNull();
    m_record = owner.currentRecord();
    emit targetChanged();
}

// ------------------------------------------------------- capture window

void WebcamCapture::createCaptureWindow()
{
    // The earlier capture window goes first, so the device is never
    // connected twice.
    m_device.reset();
    if (m_factory)
        m_device = m_factory();
    emit deviceChanged(m_device.get());
    if (m_device) {
        m_device->connectDriver(0);
        m_device->setPreviewRate(kPreviewRateMs);
        m_device->setPreview(true);
    }
    emit started(cameraFound());
}

void WebcamCapture::Form_Load()
{
    createCaptureWindow();
}

void WebcamCapture::Cmd1_Click()
{
    createCaptureWindow();
}

void WebcamCapture::Cmd2_Click()
{
    if (!m_device || !chooseFormat)
        return;
    const QStringList formats = m_device->formats();
    if (formats.isEmpty())
        return;
    if (const std::optional<int> chosen = chooseFormat(formats, m_device->currentFormat()))
        m_device->setFormat(*chosen);
}

void WebcamCapture::Cmd3_Click()
{
    if (m_device)
        m_device->disconnectDriver();
}

void WebcamCapture::cmdClose_Click()
{
    if (m_device)
        m_device->disconnectDriver();
}

// ----------------------------------------------------------------- save

std::optional<WebcamCapture::Target> WebcamCapture::nameFromLabels()
{
    const QString wanted =
        photoName(trimBlanks(m_name) + QLatin1Char('_') + trimBlanks(m_surname) + QStringLiteral(".jpg"));
    if (wanted.isEmpty()) {
        m_context.messages.inform(Msg("Geçersiz dosya adı!"));
        return std::nullopt;
    }
    QString carried;
    int limit = 0;
    if (PhotoOwner *o = owner()) {
        carried = photoName(trimBlanks(o->recordedName(m_record)));
        limit = o->maxNameLength();
    }
    // Another person's photo of the same name is never replaced.
    const QString name = freePhotoName(m_context.photosFolder, wanted, carried, limit);
    if (name.isEmpty()) {
        m_context.messages.inform(Msg("Geçersiz dosya adı!"));
        return std::nullopt;
    }
    return Target{QDir(m_context.photosFolder).filePath(name), name};
}

std::optional<WebcamCapture::Target> WebcamCapture::nameFromDialog()
{
    // The picture stands still while the operator names the file; that
    // frame is the one saved.
    if (m_device)
        m_device->setPreview(false);
    if (!m_context.dialogs)
        return std::nullopt;
    const std::optional<QString> chosen = m_context.dialogs->saveFile(
        {m_context.Translate(QStringLiteral("Kaydet")), m_context.photosFolder, m_context.pictureFilter()});
    if (!chosen)
        return std::nullopt;
    const QString name = fileNameOf(*chosen);
    if (photoName(name).isEmpty()) {
        m_context.messages.inform(Msg("Geçersiz dosya adı!"));
        return std::nullopt;
    }
    return Target{*chosen, name};
}

bool WebcamCapture::Cmd4_Click()
{
    // Made before the name is chosen: the save dialog opens in it, and a
    // name from the labels is written into it.
    m_context.makePhotoFolder();
    const std::optional<Target> target = saveThisName ? nameFromLabels() : nameFromDialog();
    if (!target)
        return false;
    // Written over the database or made as its journal, a picture would
    // destroy the database or be taken for its journal; nothing is written.
    if (m_context.isDatabaseFile(target->path)) {
        m_context.messages.inform(Msg("Resim bu isimle kaydedilemez, dosya programın veritabanına ait!"));
        return false;
    }
    const QImage frame = m_device ? m_device->currentFrame() : QImage();
    const bool written = saveBitmap(frame, target->path);
    if (m_device)
        m_device->setPreview(true);
    if (!written) {
        // No camera, no picture from it, or a file that could not be
        // written: the record keeps its photo.
        m_context.messages.inform(Msg("Resim kaydedilemedi!"));
        return false;
    }
    PhotoOwner *o = owner();
    if (!o || !o->isCurrent(m_record)) {
        m_context.messages.inform(
            Msg("Resim kaydedildi, fakat fotoğrafı çekilen kayıt artık seçili değil. Hiçbir kayıt değiştirilmedi:")
            + "\n" + QDir::toNativeSeparators(target->path));
        return false;
    }
    QString name = target->name;
    if (!saveThisName) {
        name = placeInPhotoFolder(m_context, *o, target->path);
        if (name.isEmpty())
            return false;
    }
    o->takePhoto(name, loadPhoto(QDir(m_context.photosFolder).filePath(name)));
    return true;
}

PhotoOwner *WebcamCapture::owner() const
{
    if (m_ownerTracked && m_ownerObject.isNull())
        return nullptr;
    return m_owner;
}

} // namespace vt::cardholders
