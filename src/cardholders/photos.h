#pragma once

// Photos of card holders and visitors. A photo is a picture file (BMP or
// JPEG, read by its content whatever its extension) in the photo folder
// Resimler; the record keeps only its bare file name in Resim.
//
// Two editors take photos the same way (the card-holder editor and the
// visitor register); each is a PhotoOwner. Choosing a file:
//
//     PhotoContext context{messages, translator, photosFolder, &dialogs};
//     choosePhotoFile(context, owner);   // "Dosyadan", "Dosyadan Al"
//
// The recorded name always names a file in Resimler: a file chosen from
// elsewhere (or whose name the record cannot keep as it is) is copied in
// under a free name, and a name is never joined to the folder before it is
// reduced to a bare one. A picture another record uses is never replaced.
// Nothing here saves: the name is a pending value of the owner's current
// record and reaches the database with it.

#include "cardholders/cardholderlist.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace vt {
class EditingModel;
}

namespace vt::cardholders {

// --------------------------------------------------------------- files

// A name for a new file in folder: wanted itself when no file has it (or
// when it is mayReplace, the name the record already carries), else the
// first of "stem_2.ext", "stem_3.ext", ... that no file has. maxLength > 0
// shortens the stem so the name fits. Empty when wanted is no bare name.
QString freePhotoName(const QString &folder, const QString &wanted, const QString &mayReplace = {},
                      int maxLength = 0);

// The picture in a file, read by its content: a ".jpg" holding BMP data
// shows. Null when the file is missing or is no picture, and without
// reading it when it is a file of a database the program has open.
QImage loadPhoto(const QString &path);

// Writes the frame as a device-independent bitmap (BMP data whatever the
// extension). The file appears whole or not at all; false when nothing was
// written.
bool saveBitmap(const QImage &frame, const QString &path);

// True when path lies directly in folder.
bool isInFolder(const QString &path, const QString &folder);

// ------------------------------------------------------------- dialogs

// One file dialog: its title, starting folder and filter, written as
// "Text (*.bmp;*.jpg)|*.bmp;*.jpg".
struct FileDialogRequest
{
    QString title;
    QString folder;
    QString filter;
};

// The open-file and save-file dialogs (the window shows QFileDialog, tests
// answer from a script). nullopt: cancelled.
class PhotoDialogs
{
public:
    virtual ~PhotoDialogs() = default;
    virtual std::optional<QString> openFile(const FileDialogRequest &request) = 0;
    // The save dialog asks before an existing file is overwritten.
    virtual std::optional<QString> saveFile(const FileDialogRequest &request) = 0;
};

// ------------------------------------------------------------- owners

// Which record a photo is for: a stored record by its key, or the new
// record an editor is adding (counted, so a later new record is another).
struct PhotoRecord
{
    bool isNew = false;
    quint64 newRecord = 0;
    QVariant key;
};

class PhotoOwner
{
public:
    enum class Kind { CardHolder, Visitor };

    virtual ~PhotoOwner() = default;

    virtual Kind kind() const = 0;
    // The webcam window's tag: "0" card holder, "1" visitor.
    int tag() const { return kind() == Kind::CardHolder ? 0 : 1; }
    // Shown when the first or the last name is empty.
    Msg emptyNameMessage() const;
    // A visitor's file name loses its outer blanks; a card holder's is kept.
    bool trimsFileName() const { return kind() == Kind::Visitor; }
    // The longest name the record keeps (0: no limit).
    int maxNameLength() const { return kind() == Kind::Visitor ? 50 : 0; }

    // The texts of the name fields.
    virtual QString firstName() const = 0;
    virtual QString lastName() const = 0;

    // The record shown now; false when there is none.
    virtual bool hasRecord() const = 0;
    virtual PhotoRecord currentRecord() const = 0;
    // Whether the editor still shows that record.
    virtual bool isCurrent(const PhotoRecord &record) const = 0;
    // The name that record carries as the editor holds it (empty: none).
    virtual QString recordedName(const PhotoRecord &record) const = 0;
    // Writes name into the current record's Resim and shows picture (a
    // null picture leaves the shown one as it is).
    virtual void takePhoto(const QString &name, const QImage &picture) = 0;
};

// The owner over an editor's model: Adi and Soyadi are the name fields,
// Resim the photo; show puts a picture into the editor's picture control.
class EditorPhotoOwner final : public QObject, public PhotoOwner
{
    Q_OBJECT
public:
    EditorPhotoOwner(EditingModel &model, Kind kind, std::function<void(const QImage &)> show,
                     QObject *parent = nullptr);

    Kind kind() const override { return m_kind; }
    QString firstName() const override;
    QString lastName() const override;
    bool hasRecord() const override;
    PhotoRecord currentRecord() const override;
    bool isCurrent(const PhotoRecord &record) const override;
    QString recordedName(const PhotoRecord &record) const override;
    void takePhoto(const QString &name, const QImage &picture) override;

private:
    void follow();
    QVariant highestKey() const;

    EditingModel &m_model;
    Kind m_kind;
    std::function<void(const QImage &)> m_show;
    bool m_wasNew = false;
    quint64 m_newRecord = 0;
    QVariant m_highestBeforeNew;   // keys above it were written since the new record began
    QVariant m_savedKey;           // the key the new record m_newRecord was saved under
};

// ------------------------------------------------------------ the work

struct PhotoContext
{
    MessageService &messages;
    const Translator *translator = nullptr;
    QString photosFolder;
    PhotoDialogs *dialogs = nullptr;

    QString Translate(const QString &text) const { return translator ? translator->Translate(text) : text; }
    // Makes the photo folder when it is missing (a CLIENT station, a data
    // folder nobody prepared); false when it cannot be made.
    bool makePhotoFolder() const;
    // "Resim Dosyaları (*.bmp;*.jpg)|*.bmp;*.jpg", translated.
    QString pictureFilter() const;
    // True when path is the file of a database the program has open or one
    // of its journal files, told without opening it. Such a file is never
    // read as a picture nor written by one: a plain open and close of it by
    // this process drops every lock the process holds on it.
    bool isDatabaseFile(const QString &path) const;
};

// The name under which the file at path is recorded for owner. The file is
// used where it lies when it is in the photo folder under a name the record
// keeps as it is; otherwise it is copied in under a free name. Empty when
// the copy failed or the file is one of the database's (the operator has
// been told; a file of the database is neither read nor copied).
QString placeInPhotoFolder(const PhotoContext &context, const PhotoOwner &owner, const QString &path);

// "Dosyadan" / a double click on the card holder's picture / "Dosyadan Al".
void choosePhotoFile(const PhotoContext &context, PhotoOwner &owner);

} // namespace vt::cardholders
