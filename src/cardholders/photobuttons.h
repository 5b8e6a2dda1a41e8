#pragma once

// The photo buttons of the two editors and what they open: the file
// dialogs and the one webcam window both editors share.
//
//     PhotoStation photos(messages, translator, photosFolder, mainWindow);
//     addPhotoButtons(cardHolderPage, photos);   // "Dosyadan", "Kameradan",
//                                                 // double click on picResim
//     VisitorPage visitors(..., &photos);        // "Dosyadan Al", "Kameradan Al"
//
// Tests hand the station scripted dialogs and a fake capture device.

#include "cardholders/frmwebcam.h"
#include "cardholders/photos.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;

namespace vt::cardholders {

class CardHolderPage;

// "Text (*.bmp;*.jpg)|*.bmp;*.jpg" as a QFileDialog filter.
QString qtFileFilter(const QString &filter);

// The program's open-file and save-file dialogs (Qt's own, listing by
// names alone).
class QtPhotoDialogs final : public PhotoDialogs
{
public:
    explicit QtPhotoDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    std::optional<QString> openFile(const FileDialogRequest &request) override;
    std::optional<QString> saveFile(const FileDialogRequest &request) override;

private:
    QWidget *m_parent;
};

class PhotoStation : public QObject
{
    Q_OBJECT
public:
    // windowParent: the window the dialogs belong to and the webcam window
    // stays above.
    PhotoStation(MessageService &messages, const Translator *translator, QString photosFolder,
                 QWidget *windowParent = nullptr, QObject *parent = nullptr);
    ~PhotoStation() override;

    // Not owned; null: the platform's dialogs.
    void setDialogs(PhotoDialogs *dialogs);
    // The webcam window's capture device (by default this computer's first
    // camera through Qt Multimedia).
    void setDeviceFactory(WebcamCapture::DeviceFactory factory);

    PhotoContext context();

    // "Dosyadan" / "Dosyadan Al" and the double click on picResim.
    void chooseFile(PhotoOwner &owner);
    // "Kameradan" / "Kameradan Al": names checked, the window opened or
    // retargeted and brought to the front.
    void openWebcam(PhotoOwner &owner);
    // The webcam window while it is open; null otherwise.
    frmWebcam *webcam() const { return m_webcam; }

private:
    MessageService &m_messages;
    const Translator *m_translator;
    QString m_folder;
    QWidget *m_windowParent;
    std::unique_ptr<QtPhotoDialogs> m_qtDialogs;
    PhotoDialogs *m_dialogs = nullptr;
    WebcamCapture::DeviceFactory m_factory;
    QPointer<frmWebcam> m_webcam;
};

// The card holder's photo buttons in the photo group frKimlik(1) of the
// card-holder page: cmdFromFile "Dosyadan", cmdFromCamera "Kameradan" and
// the double click on picResim.
class CardHolderPhotos : public QObject
{
    Q_OBJECT
public:
    CardHolderPhotos(CardHolderPage &page, PhotoStation &station);

    void cmdFromFile_Click();
    void picResim_DblClick();
    void cmdFromCamera_Click();

    EditorPhotoOwner &owner() { return *m_owner; }
    QPushButton *cmdFromFile() const { return m_fromFile; }
    QPushButton *cmdFromCamera() const { return m_fromCamera; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PhotoStation &m_station;
    // The page's picture, kept here: the filter still sees its events while
    // the page is being destroyed, when the page can no longer be asked.
    QLabel *m_picture = nullptr;
    EditorPhotoOwner *m_owner = nullptr;
    QPushButton *m_fromFile = nullptr;
    QPushButton *m_fromCamera = nullptr;
};

// Adds the buttons to the page; the page owns what it returns.
CardHolderPhotos *addPhotoButtons(CardHolderPage &page, PhotoStation &station);

// Shows a picture in a picture control, scaled to fit.
void showPictureIn(QLabel *control, const QImage &picture);

} // namespace vt::cardholders
