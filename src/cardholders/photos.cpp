/*
 * Puts a picture file chosen by the operator into the photo folder and writes its bare name into
 * the editor's current record. choosePhotoFile asks the dialogs for a file and passes its path to
 * placeInPhotoFolder, which keeps a file already in the folder under an acceptable name or copies
 * it in under a name from freePhotoName; loadPhoto then reads the folder's file for the owner's
 * takePhoto. EditorPhotoOwner follows its model's current-row changes, counting new records and
 * catching the key a new record is saved under, so isCurrent and recordedName can still name a
 * record after the editor moves.
 */
#include "cardholders/photos.h"

#include "database/database.h"
#include "widgets/editingmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QSet>

namespace vt::cardholders {

namespace {

const QString kFirstName = QStringLiteral("Adi");
const QString kLastName = QStringLiteral("Soyadi");
const QString kPhoto = QStringLiteral("Resim");

// Two null keys never match, so an unsaved record equals nothing. Keys that both read as whole
// numbers compare as numbers, so 7 and "7" match; otherwise their texts are compared.
bool sameKey(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return false;
    bool okA = false;
    bool okB = false;
    const qlonglong na = a.toLongLong(&okA);
    const qlonglong nb = b.toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString() == b.toString();
}

// Names present in folder, in lower case (the old file system ignored
// letter case).
QSet<QString> takenNames(const QString &folder)
{
    QSet<QString> taken;
    // Hidden and system entries count too, so a name such a file holds is never handed out.
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString &e : entries)
        taken.insert(e.toLower());
    return taken;
}

// The chosen file's name without its folder, as a dialog returns it.
QString chosenFileName(const QString &path)
{
    QString name = path;
    // Both separators end a folder. A name with no separator gives lastIndexOf -1, so mid(0) keeps
    // the whole text.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// ---------------------------------------------------------------- files

QString freePhotoName(const QString &folder, const QString &wanted, const QString &mayReplace, int maxLength)
{
    const QString bare = photoName(wanted);
    // With no bare name there is no candidate to try.
    if (bare.isEmpty())
        return {};
    // dot > 0: a leading dot belongs to the stem, so ".jpg" has no extension.
    const qsizetype dot = bare.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? bare.left(dot) : bare;
    const QString ext = dot > 0 ? bare.mid(dot) : QString();
    const auto fit = [&](const QString &suffix) {
        QString s = stem;
        if (maxLength > 0) {
            // With maxLength 50, suffix "_2" and ".jpg", the stem keeps 50-2-4 = 44 characters and
            // the name is exactly 50. At least one stem character stays, so a suffix and extension
            // longer than the limit give a longer name.
            const qsizetype room = qMax<qsizetype>(1, maxLength - suffix.size() - ext.size());
            s = s.left(room);
        }
        return s + suffix + ext;
    };
    const QSet<QString> taken = takenNames(folder);
    // Lower case on both sides, as in takenNames, so names differing only in letter case collide.
    const QString replaceable = photoName(mayReplace).toLower();
    // n = 1 tries the wanted name itself; from 2 on "_n" goes before the extension: "ali.jpg",
    // "ali_2.jpg", "ali_3.jpg". If every try is taken, the result is empty.
    for (int n = 1; n < 1000000; ++n) {
        const QString candidate = fit(n == 1 ? QString() : QStringLiteral("_%1").arg(n));
        const QString lower = candidate.toLower();
        if (!taken.contains(lower) || (!replaceable.isEmpty() && lower == replaceable))
            return candidate;
    }
    return {};
}

QImage loadPhoto(const QString &path)
{
    // A picture named by a row or a choice may be the database itself (or a
    // link to it): reading it would drop the program's locks on the file.
    if (path.isEmpty() || db::isFileOfOpenDatabase(path))
        return {};
    QImageReader reader(path);
    // The extension is ignored for the format, so a ".jpg" holding BMP data still reads.
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

bool saveBitmap(const QImage &frame, const QString &path)
{
    if (frame.isNull() || path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves any earlier file there untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!frame.save(&file, "BMP")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool isInFolder(const QString &path, const QString &folder)
{
    const QFileInfo file(path);
    // canonicalPath is empty for a folder that does not exist; then the cleaned absolute paths are
    // compared instead, without resolving links.
    const QString canonicalFolder = QDir(folder).canonicalPath();
    const QString canonicalParent = QDir(file.absolutePath()).canonicalPath();
    if (!canonicalFolder.isEmpty() && !canonicalParent.isEmpty())
        return canonicalFolder == canonicalParent;
    return QDir::cleanPath(QDir(folder).absolutePath()) == QDir::cleanPath(file.absolutePath());
}

// --------------------------------------------------------------- owners

Msg PhotoOwner::emptyNameMessage() const
{
    return kind() == Kind::CardHolder ? Msg("Lütfen kullanıcı adını ve soyadını giriniz")
                                      : Msg("Lütfen ziyaretçi adını ve soyadını giriniz");
}

EditorPhotoOwner::EditorPhotoOwner(EditingModel &model, Kind kind, std::function<void(const QImage &)> show,
                                   QObject *parent)
    : QObject(parent), m_model(model), m_kind(kind), m_show(std::move(show)), m_wasNew(model.atNewRow())
{
    connect(&m_model, &EditingModel::currentChanged, this, [this] { follow(); });
}

QVariant EditorPhotoOwner::highestKey() const
{
    const db::RowSet &rows = m_model.rows();
    const int column = rows.column(m_model.target().keyColumn);
    // Null keys are skipped; with no rows or no keys the result stays null.
    QVariant highest;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant key = rows.value(r, column);
        if (!key.isNull() && (highest.isNull() || key.toLongLong() > highest.toLongLong()))
            highest = key;
    }
    return highest;
}

void EditorPhotoOwner::follow()
{
    const bool isNew = m_model.atNewRow();
    if (isNew && !m_wasNew) {
        // A new counter value makes any request taken for an earlier new record stop matching this
        // one.
        ++m_newRecord;
        m_savedKey = QVariant();
        m_highestBeforeNew = highestKey();
    } else if (!isNew && m_wasNew) {
        // Keys are handed out in rising order: a key above every key of the
        // rows the new record started among is the new record, saved.
        const QVariant key = m_model.currentKey();
        // Example: the highest key was 41 when the new record began; leaving the new row onto key
        // 42 records 42, while moving onto row 17 records nothing. With no earlier keys, any
        // non-null key counts.
        if (!key.isNull() && (m_highestBeforeNew.isNull() || key.toLongLong() > m_highestBeforeNew.toLongLong()))
            m_savedKey = key;
    }
    m_wasNew = isNew;
}

QString EditorPhotoOwner::firstName() const
{
    return m_model.value(kFirstName).toString();
}

QString EditorPhotoOwner::lastName() const
{
    return m_model.value(kLastName).toString();
}

bool EditorPhotoOwner::hasRecord() const
{
    return m_model.hasCurrent();
}

PhotoRecord EditorPhotoOwner::currentRecord() const
{
    PhotoRecord record;
    record.isNew = m_model.atNewRow();
    // Stored records always carry newRecord 0.
    record.newRecord = record.isNew ? m_newRecord : 0;
    record.key = m_model.currentKey();
    return record;
}

bool EditorPhotoOwner::isCurrent(const PhotoRecord &record) const
{
    if (!m_model.hasCurrent())
        return false;
    if (record.isNew) {
        if (record.newRecord != m_newRecord)
            return false;
        if (m_model.atNewRow())
            return true;
        // The new record has left the new row: it is current only while the editor shows the row
        // it was saved under.
        return !m_savedKey.isNull() && sameKey(m_model.currentKey(), m_savedKey);
    }
    return !m_model.atNewRow() && sameKey(m_model.currentKey(), record.key);
}

QString EditorPhotoOwner::recordedName(const PhotoRecord &record) const
{
    if (isCurrent(record))
        return m_model.value(kPhoto).toString();
    QVariant key = record.key;
    // An earlier new record, or this one before it was saved, has no key, so its name is empty.
    if (record.isNew)
        key = record.newRecord == m_newRecord ? m_savedKey : QVariant();
    if (key.isNull())
        return {};
    const db::RowSet &rows = m_model.rows();
    const int row = rows.findRow(m_model.target().keyColumn, key);
    return row < 0 ? QString() : rows.value(row, kPhoto).toString();
}

void EditorPhotoOwner::takePhoto(const QString &name, const QImage &picture)
{
    // The name is a pending value; the model decides when it is written.
    m_model.setValue(kPhoto, name);
    if (!picture.isNull() && m_show)
        m_show(picture);
}

// ------------------------------------------------------------- the work

QString PhotoContext::pictureFilter() const
{
    // Only the words are translated; the pattern is appended as it is.
    return Translate(QStringLiteral("Resim Dosyaları")) + QStringLiteral(" (*.bmp;*.jpg)|*.bmp;*.jpg");
}

bool PhotoContext::isDatabaseFile(const QString &path) const
{
    return db::isFileOfOpenDatabase(path);
}

bool PhotoContext::makePhotoFolder() const
{
    // mkpath also succeeds when the folder already exists.
    return !photosFolder.isEmpty() && QDir().mkpath(photosFolder);
}

QString placeInPhotoFolder(const PhotoContext &context, const PhotoOwner &owner, const QString &path)
{
    // Checked before anything opens path.
    if (context.isDatabaseFile(path)) {
        context.messages.inform(Msg("Seçilen dosya programın veritabanına ait, resim olarak açılamaz!"));
        return {};
    }
    const QString fileName = chosenFileName(path);
    const QString wanted = photoName(owner.trimsFileName() ? trimBlanks(fileName) : fileName);
    if (wanted.isEmpty())
        return {};
    const int limit = owner.maxNameLength();
    const bool fits = limit <= 0 || wanted.size() <= limit;
    // Kept where it lies only when the name fits, is unchanged by trimming and reduction, and the
    // file's folder is the photo folder; a visitor file " ali.jpg" in the folder is therefore
    // copied as "ali.jpg" or a free variant.
    if (fits && fileName == wanted && isInFolder(path, context.photosFolder))
        return wanted;
    // Anything else is copied in under a name of its own, so the record
    // names a file in the folder and no other picture is replaced.
    context.makePhotoFolder();
    // mayReplace is empty, so no taken name is reused; QFile::copy also fails rather than
    // overwrite an existing file.
    const QString name = freePhotoName(context.photosFolder, wanted, {}, limit);
    if (name.isEmpty() || !QFile::copy(path, QDir(context.photosFolder).filePath(name))) {
        context.messages.inform(Msg("Resim dosyası Resimler klasörüne kopyalanamadı!"));
        return {};
    }
    return name;
}

void choosePhotoFile(const PhotoContext &context, PhotoOwner &owner)
{
    // Without dialogs or a shown record the click does nothing.
    if (!context.dialogs || !owner.hasRecord())
        return;
    // The title in the station's language, as every other dialog's.
    const std::optional<QString> chosen =
        context.dialogs->openFile({context.Translate(QStringLiteral("Aç")), context.photosFolder,
                                   context.pictureFilter()});
    if (!chosen)
        return;
    // A choice that reduces to no bare name is refused here with its own message, before
    // placeInPhotoFolder.
    if (photoName(chosenFileName(*chosen)).isEmpty()) {
        context.messages.inform(Msg("Geçersiz dosya adı!"));
        return;
    }
    const QString name = placeInPhotoFolder(context, owner, *chosen);
    if (name.isEmpty())
        return;
    // The picture is read from the folder's file, not the chosen path. An unreadable picture still
    // records the name but leaves the shown picture as it was.
    owner.takePhoto(name, loadPhoto(QDir(context.photosFolder).filePath(name)));
}

} // namespace vt::cardholders
