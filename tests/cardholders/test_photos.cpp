// Photos of card holders and visitors offscreen, with scripted file dialogs
// and the fake webcam: files from the photo folder and from elsewhere,
// names that cannot be used, the webcam's file named after the person and
// never replacing another's photo, saves without a frame, the record the
// webcam window was opened for, retargeting, the frozen frame and formats.

#include "visitorpage_fixture.h"

#include "cardholders/cardholderpage.h"
#include "cardholders/photobuttons.h"
#include "dbpeerprocess.h"
#include "openwatch.h"
#include "settings/configrecord.h"
#include "settings/translator.h"
#include "fakecapturedevice.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QPointer>
#include <deque>
#include <optional>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

using namespace vt;
using namespace vt::cardholders;
using fake::FakeCaptureDevice;

namespace {

// Stands in for the station's file dialogs: each request is recorded, and answers come from a
// queue in order, with a queued nullopt or an empty queue acting as a cancelled dialog.
class ScriptedDialogs final : public PhotoDialogs
{
public:
    std::optional<QString> openFile(const FileDialogRequest &request) override
    {
        // Recorded before the answer is taken, so title, folder and filter can be checked even
        // when the dialog is cancelled.
        opened << request;
        return next(openAnswers);
    }
    std::optional<QString> saveFile(const FileDialogRequest &request) override
    {
        saved << request;
        return next(saveAnswers);
    }

    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    QList<FileDialogRequest> opened;
    QList<FileDialogRequest> saved;

private:
    // Takes the front answer and removes it; an empty queue gives nullopt.
    static std::optional<QString> next(std::deque<std::optional<QString>> &answers)
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<QString> a = answers.front();
        answers.pop_front();
        return a;
    }
};

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so a comparison cannot tell it apart from
    // an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What stands at path as stat() tells it, without opening the file (which
// would drop the process's locks on a database): device, inode, size and
// the time of the last write. nullopt when nothing is there.
using FileState = std::tuple<dev_t, ino_t, off_t, time_t, long>;
// Two states compare equal only with the same device, inode, size and write time to the
// nanosecond, so any write to the file, or any replacement of it, changes the value.
std::optional<FileState> fileState(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return FileState{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

class Photos : public test::VisitorPageFixture
{
protected:
    void SetUp() override
    {
        VisitorPageFixture::SetUp();
        ASSERT_TRUE(other.isValid());
        // No translator is given, so the dialogs and messages checked in these tests use the
        // Turkish texts.
        station = std::make_unique<PhotoStation>(messages, nullptr, photosFolder());
        station->setDialogs(&dialogs);
        // The mode is read when each device is made, so a test can change deviceMode between
        // starts; every device made is noted through a QPointer, which turns null once that device
        // is deleted.
        station->setDeviceFactory([this] {
            auto device = std::make_unique<FakeCaptureDevice>(deviceMode);
            made << device.get();
            return device;
        });
    }
    void TearDown() override
    {
        station.reset();
        cardPage.reset();
        VisitorPageFixture::TearDown();
    }

    void startCardHolders()
    {
        cardPage = std::make_unique<CardHolderPage>(services());
        cardPage->open();
        cardPage->show();
        // The photo buttons are added to this page; cardPhotos is what the card holder tests
        // click.
        cardPhotos = addPhotoButtons(*cardPage, *station);
    }
    void startVisitors() { start(nullptr, station.get()); }

    // The card holder with this ID shown in the list and the editor.
    void showCardHolder(int id)
    {
        CardHolderList &list = cardPage->list();
        // Moves the list to the row with this ID; the assertion confirms the editor followed it.
        list.setCurrentRow(list.rows().findRow(QStringLiteral("ID"), id));
        ASSERT_EQ(cardPage->editor().currentId().toInt(), id);
    }
    // Read from the editor's model, so it shows what the buttons set before any save reaches the
    // database.
    QString cardResim() const { return cardPage->editor().model().value(QStringLiteral("Resim")).toString(); }
    QString visitResim() const { return page->visitors().model().value(QStringLiteral("Resim")).toString(); }
    bool cardPictureShown() const { return !cardPage->picResim()->pixmap().isNull(); }
    bool visitPictureShown() const { return !page->picVisitorResim()->pixmap().isNull(); }

    QStringList photoFiles() const
    {
        // Hidden files are listed too and sorted by name, so a stray copy under any name shows up
        // in the comparisons.
        return QDir(photosFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    frmWebcam *webcam() const { return station->webcam(); }
    FakeCaptureDevice *device() const
    {
        // The cast holds because the factory makes only FakeCaptureDevice objects; with no window
        // the result is nullptr.
        return webcam() ? static_cast<FakeCaptureDevice *>(webcam()->capture().device()) : nullptr;
    }
    void save() { webcam()->findChild<QPushButton *>(QStringLiteral("Cmd4"))->click(); }
    // Frame numbers grow with later captures, so comparing them tells which capture a saved file
    // holds.
    int savedFrame(const QString &name) const { return FakeCaptureDevice::frameNumber(loadPhoto(photoPath(name))); }

    QTemporaryDir other;   // a folder that is not the photo folder
    ScriptedDialogs dialogs;
    FakeCaptureDevice::Mode deviceMode = FakeCaptureDevice::Mode::Drawn;
    QList<QPointer<devices::CaptureDevice>> made;
    std::unique_ptr<PhotoStation> station;
    std::unique_ptr<CardHolderPage> cardPage;
    CardHolderPhotos *cardPhotos = nullptr;
};

TEST_F(Photos, AFileInThePhotoFolderIsRecordedByItsName)
{
    ASSERT_TRUE(drawPicture(photoPath(QStringLiteral("ali.jpg")), Qt::red));
    ASSERT_TRUE(drawPicture(photoPath(QStringLiteral("veli.bmp")), Qt::blue, "BMP"));
    startCardHolders();
    showCardHolder(1);
    // The file is already in the photo folder, so the record gets its bare name and nothing is
    // copied.
    dialogs.openAnswers.push_back(photoPath(QStringLiteral("ali.jpg")));
    cardPhotos->cmdFromFile()->click();
    ASSERT_EQ(dialogs.opened.size(), 1);
    EXPECT_EQ(dialogs.opened.at(0).title, QStringLiteral("Aç"));
    EXPECT_EQ(QDir(dialogs.opened.at(0).folder), QDir(photosFolder()));
    EXPECT_EQ(dialogs.opened.at(0).filter, QStringLiteral("Resim Dosyaları (*.bmp;*.jpg)|*.bmp;*.jpg"));
    EXPECT_EQ(cardResim(), QStringLiteral("ali.jpg"));
    EXPECT_TRUE(cardPictureShown());
    // The button changes only the editor; the row is written by cmdUpdate_Click below.
    EXPECT_TRUE(userValue(1, QStringLiteral("Resim")).isNull()) << "nothing saved by the button";
    cardPage->editor().cmdUpdate_Click();
    EXPECT_EQ(userValue(1, QStringLiteral("Resim")).toString(), QStringLiteral("ali.jpg"));

    // A double click on the picture is the same button.
    dialogs.openAnswers.push_back(photoPath(QStringLiteral("veli.bmp")));
    QTest::mouseDClick(cardPage->picResim(), Qt::LeftButton);
    EXPECT_EQ(dialogs.opened.size(), 2);
    EXPECT_EQ(cardResim(), QStringLiteral("veli.bmp"));
    EXPECT_EQ(photoFiles(), (QStringList{QStringLiteral("ali.jpg"), QStringLiteral("veli.bmp")})) << "nothing copied";
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Photos, AFileFromElsewhereIsCopiedInWithoutReplacingAnother)
{
    ASSERT_TRUE(drawPicture(photoPath(QStringLiteral("ali.jpg")), Qt::blue));
    // The bytes of the photo already in the folder, kept to prove the copy from outside does not
    // replace it.
    const QByteArray others = fileBytes(photoPath(QStringLiteral("ali.jpg")));
    const QString outside = other.filePath(QStringLiteral("ali.jpg"));
    ASSERT_TRUE(drawPicture(outside, Qt::red));
    // Sixty letters plus ".jpg" make 64 characters; the visit check below expects 50 ending in
    // ".jpg", so only 46 letters of the stem remain.
    const QString longName = QString(60, u'u') + QStringLiteral(".jpg");
    ASSERT_TRUE(drawPicture(other.filePath(longName), Qt::green));
    addVisit(9001, QStringLiteral("Zeynep"), QStringLiteral("Kaya"));
    startCardHolders();
    startVisitors();

    showCardHolder(1);
    dialogs.openAnswers.push_back(outside);
    cardPhotos->cmdFromFile_Click();
    // The outside file has the same name as one already in the folder, so its copy gets the suffix
    // "_2".
    EXPECT_EQ(cardResim(), QStringLiteral("ali_2.jpg"));
    EXPECT_EQ(fileBytes(photoPath(QStringLiteral("ali_2.jpg"))), fileBytes(outside));
    EXPECT_EQ(fileBytes(photoPath(QStringLiteral("ali.jpg"))), others) << "the other photo stays";
    EXPECT_TRUE(cardPictureShown());

    // A visit keeps at most 50 characters of a name.
    dialogs.openAnswers.push_back(other.filePath(longName));
    click("cmdVisFromFile");
    EXPECT_EQ(visitResim().size(), 50);
    EXPECT_TRUE(visitResim().endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(QFileInfo::exists(photoPath(visitResim())));
    EXPECT_TRUE(visitPictureShown());
}

TEST_F(Photos, ACancelOrANameThatIsNoFileChangesNothing)
{
    ASSERT_TRUE(drawPicture(photoPath(QStringLiteral("eski.jpg")), Qt::blue));
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"), {{QStringLiteral("Resim"), QStringLiteral("eski.jpg")}});
    startCardHolders();
    showCardHolder(5);
    struct Case
    {
        const char *name;
        std::optional<QString> chosen;
        QStringList messages;
    };
    // A cancel shows nothing; a blank name, a folder path and ".." are refused as names; a name
    // with no file behind it fails at the copy. In every case the record and the folder stay as
    // they were.
    const QList<Case> cases = {
        {"cancelled", std::nullopt, {}},
        {"blank name", other.filePath(QStringLiteral("   ")), {QStringLiteral("Geçersiz dosya adı!")}},
        {"a folder", photosFolder() + QLatin1Char('/'), {QStringLiteral("Geçersiz dosya adı!")}},
        {"dots", other.filePath(QStringLiteral("..")), {QStringLiteral("Geçersiz dosya adı!")}},
        {"missing file", other.filePath(QStringLiteral("yok.jpg")),
         {QStringLiteral("Resim dosyası Resimler klasörüne kopyalanamadı!")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        dialogs.openAnswers.push_back(c.chosen);
        cardPhotos->cmdFromFile_Click();
        EXPECT_EQ(shownKeys(), c.messages);
        EXPECT_EQ(cardResim(), QStringLiteral("eski.jpg"));
        EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("eski.jpg")});
    }
}

TEST_F(Photos, AVisitorsFileNameLosesItsLeadingBlankACardHoldersKeepsIt)
{
    ASSERT_TRUE(drawPicture(photoPath(QStringLiteral(" ali.jpg")), Qt::red));
    addVisit(9001, QStringLiteral("Zeynep"), QStringLiteral("Kaya"));
    startCardHolders();
    startVisitors();

    showCardHolder(1);
    dialogs.openAnswers.push_back(photoPath(QStringLiteral(" ali.jpg")));
    cardPhotos->cmdFromFile_Click();
    // The card holder keeps the leading blank, and the stored name still leads to the file.
    EXPECT_EQ(cardResim(), QStringLiteral(" ali.jpg"));
    EXPECT_TRUE(cardPictureShown());
    cardPage->editor().cmdUpdate_Click();
    // The picture is cleared and the row left and shown again, so what shows is read anew from the
    // stored name.
    cardPage->picResim()->clear();
    showCardHolder(2);
    showCardHolder(1);
    EXPECT_TRUE(cardPictureShown()) << "the list finds the name with its blank";

    dialogs.openAnswers.push_back(photoPath(QStringLiteral(" ali.jpg")));
    click("cmdVisFromFile");
    // The visit trims the blank; since only " ali.jpg" was drawn, the check below shows a file was
    // made under the trimmed name.
    EXPECT_EQ(visitResim(), QStringLiteral("ali.jpg"));
    EXPECT_TRUE(QFileInfo::exists(photoPath(QStringLiteral("ali.jpg")))) << "the trimmed name names a file";
    click("cmdVUpdate");
    // After the save the picture is cleared and the page refreshed, so the picture shown must come
    // from the stored, trimmed name.
    page->picVisitorResim()->clear();
    page->cmdVRefresh_Click();
    EXPECT_TRUE(visitPictureShown());
}

TEST_F(Photos, TheWebcamNamesThePhotoAfterThePersonAndNeverReplacesAnothers)
{
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"));
    // Holder 6's first name differs from holder 5's only by blanks; the webcam trims them, so both
    // want the name "Ali_Can.jpg".
    addUser(6, 5006, QStringLiteral(" Ali "), QStringLiteral("Can"));
    startCardHolders();
    showCardHolder(5);
    cardPhotos->cmdFromCamera()->click();
    ASSERT_NE(webcam(), nullptr);
    EXPECT_TRUE(webcam()->isVisible());
    // The tag reads "0" for a card holder here and "1" for a visit in the retargeting test.
    EXPECT_EQ(webcam()->capture().tag(), QStringLiteral("0"));
    EXPECT_EQ(webcam()->lblName()->text(), QStringLiteral("Ali"));
    EXPECT_EQ(webcam()->lblSurname()->text(), QStringLiteral("Can"));
    EXPECT_TRUE(webcam()->chkSaveThisName()->isChecked());
    ASSERT_NE(device(), nullptr);
    EXPECT_TRUE(device()->isConnected());
    EXPECT_EQ(device()->openedIndexes(), QList<int>{0});
    EXPECT_EQ(device()->previewRate(), 66);
    EXPECT_TRUE(device()->previewOn());
    EXPECT_FALSE(webcam()->PicWebCam()->pixmap().isNull()) << "the fake camera's picture";

    save();
    // The file named .jpg starts with the BMP signature "BM", and the picture still shows from it.
    EXPECT_EQ(fileBytes(photoPath(QStringLiteral("Ali_Can.jpg"))).left(2), QByteArray("BM"));
    EXPECT_EQ(cardResim(), QStringLiteral("Ali_Can.jpg"));
    EXPECT_TRUE(cardPictureShown()) << "a .jpg holding BMP data shows";
    const int first = savedFrame(QStringLiteral("Ali_Can.jpg"));
    EXPECT_GT(first, 0);
    cardPage->editor().cmdUpdate_Click();

    // The second Ali Can gets a name of his own.
    showCardHolder(6);
    // Holder 6 wants the name that holder 5's photo already has, so the new file gets "_2".
    cardPhotos->cmdFromCamera_Click();
    save();
    EXPECT_EQ(cardResim(), QStringLiteral("Ali_Can_2.jpg"));
    EXPECT_EQ(savedFrame(QStringLiteral("Ali_Can.jpg")), first) << "the first Ali Can's photo stays";
    cardPage->editor().cmdUpdate_Click();

    // The first one photographed again replaces his own photo.
    showCardHolder(5);
    EXPECT_TRUE(cardPictureShown()) << "the list shows BMP data under .jpg";
    // Holder 5's record names Ali_Can.jpg, so that file may be replaced and no "_3" file is made.
    cardPhotos->cmdFromCamera_Click();
    save();
    EXPECT_EQ(cardResim(), QStringLiteral("Ali_Can.jpg"));
    EXPECT_GT(savedFrame(QStringLiteral("Ali_Can.jpg")), first);
    EXPECT_EQ(photoFiles(), (QStringList{QStringLiteral("Ali_Can.jpg"), QStringLiteral("Ali_Can_2.jpg")}));
    EXPECT_EQ(device()->openCalls(), 1) << "one camera connection for all three";
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Photos, WithoutAFrameNothingIsWrittenAndTheRecordKeepsItsPhoto)
{
    ASSERT_TRUE(drawPicture(photoPath(QStringLiteral("eski.jpg")), Qt::blue));
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"), {{QStringLiteral("Resim"), QStringLiteral("eski.jpg")}});
    struct Case
    {
        const char *name;
        FakeCaptureDevice::Mode mode;
        bool byDialog;
    };
    // Two ways the camera gives no frame, and one where a frame exists but the save dialog's path
    // lies in folders that do not exist.
    const QList<Case> cases = {
        {"no camera", FakeCaptureDevice::Mode::NoDevice, false},
        {"a camera that fails", FakeCaptureDevice::Mode::Failing, false},
        {"a file that cannot be written", FakeCaptureDevice::Mode::Drawn, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        deviceMode = c.mode;
        // Each case builds a new page, so the record starts again from its stored photo.
        startCardHolders();
        showCardHolder(5);
        cardPhotos->cmdFromCamera_Click();
        ASSERT_NE(webcam(), nullptr);
        if (c.byDialog) {
            // Unticked, the save goes through the save dialog, which answers with the path that
            // cannot be written.
            webcam()->chkSaveThisName()->setChecked(false);
            dialogs.saveAnswers.push_back(other.filePath(QStringLiteral("no/such/folder/x.bmp")));
        }
        messages.clear();
        save();
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Resim kaydedilemedi!")});
        EXPECT_EQ(cardResim(), QStringLiteral("eski.jpg"));
        EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("eski.jpg")});
        // The other folder stays empty as well; even the missing folders of the third case are not
        // created.
        EXPECT_TRUE(QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        webcam()->cmdClose_Click();
        // Runs pending deleteLater calls, so the closed window is actually destroyed before
        // webcam() is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(webcam(), nullptr) << "Kapat unloads the window";
    }
}

// The program's own database chosen as a picture is neither read nor
// copied (a plain open and close of it by the process drops every lock the
// process holds on it), and the webcam never writes over it nor makes a file
// under a journal's name. Each file stands as it does while the program
// runs: the rollback journal while a transaction writes, the log and its
// index while the file is in WAL mode.
TEST_F(Photos, TheDatabaseAndItsJournalFilesAreNeitherReadNorWrittenAsPictures)
{
    ASSERT_TRUE(drawPicture(photoPath(QStringLiteral("eski.jpg")), Qt::blue));
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"), {{QStringLiteral("Resim"), QStringLiteral("eski.jpg")}});
    startCardHolders();
    showCardHolder(5);
    cardPhotos->cmdFromCamera_Click();
    ASSERT_NE(webcam(), nullptr);
    webcam()->chkSaveThisName()->setChecked(false);

    const QString mainFile = db.path();
    const QString underAnotherName = other.filePath(QStringLiteral("kopya.jpg"));
    // A hard link: the same file under another name and folder, which must still be recognised as
    // the database.
    ASSERT_EQ(::link(QFile::encodeName(mainFile).constData(), QFile::encodeName(underAnotherName).constData()), 0);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const auto expectTheProgramHoldsItsLock = [&] {
        // A separate process reports which process holds the lock on the database; it must be this
        // one.
        const test::PeerAnswer holder = test::runDbPeer({QStringLiteral("holder"), mainFile});
        ASSERT_TRUE(holder.ok) << holder.err.toStdString();
        EXPECT_EQ(holder.out, pid) << "the program no longer holds its lock on its database";
    };

    enum class State { Writing, Idle, Wal };
    struct Case
    {
        const char *what;
        State state;
        QString path;
    };
    // The WAL cases expect the log and index files to exist; the idle case expects no journal file
    // at all.
    const QList<Case> cases = {
        {"the database file", State::Writing, mainFile},
        {"its rollback journal", State::Writing, mainFile + QStringLiteral("-journal")},
        {"the journal's name while nothing writes", State::Idle, mainFile + QStringLiteral("-journal")},
        {"its write-ahead log", State::Wal, mainFile + QStringLiteral("-wal")},
        {"its shared-memory index", State::Wal, mainFile + QStringLiteral("-shm")},
        {"the database file under another name", State::Writing, underAnotherName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString mode = c.state == State::Wal ? QStringLiteral("wal") : QStringLiteral("delete");
        const auto switched = db.scalar(QStringLiteral("PRAGMA journal_mode=") + mode);
        ASSERT_TRUE(switched.ok()) << switched.error().toStdString();
        ASSERT_EQ(switched.value().toString(), mode);
        std::optional<db::Transaction> writing;
        // An open transaction plus an insert makes the rollback journal appear and keeps the lock
        // held through both attempts.
        if (c.state == State::Writing)
            writing.emplace(db);
        if (c.state != State::Idle)
            exec("INSERT INTO Sirketler (Adi) VALUES ('Yazılıyor')");   // in WAL mode, into the log
        const std::optional<FileState> before = fileState(c.path);
        // In the idle case the journal name must not exist, and the comparison after each attempt
        // requires it still not to exist, so no file is made under it.
        ASSERT_EQ(before.has_value(), c.state != State::Idle) << "the file stands as it does while the program runs";
        const QStringList photos = photoFiles();

        // Each path is tried twice: first chosen through the open dialog, then given to the
        // webcam's save dialog.
        for (const bool saving : {false, true}) {
            SCOPED_TRACE(saving ? "saved by the webcam" : "chosen as a picture");
            messages.clear();
            if (saving) {
                dialogs.saveAnswers.push_back(c.path);
                save();
            } else {
                dialogs.openAnswers.push_back(c.path);
                cardPhotos->cmdFromFile_Click();
            }
            EXPECT_EQ(shownKeys(),
                      QStringList{saving ? QStringLiteral("Resim bu isimle kaydedilemez, dosya programın veritabanına ait!")
                                         : QStringLiteral("Seçilen dosya programın veritabanına ait, resim olarak açılamaz!")});
            EXPECT_EQ(cardResim(), QStringLiteral("eski.jpg"));
            EXPECT_EQ(photoFiles(), photos) << "nothing is copied into the photo folder";
            EXPECT_EQ(fileState(c.path), before) << "nothing is written";
            // Skipped when idle, since no write holds a lock there that could be lost.
            if (c.state != State::Idle)
                expectTheProgramHoldsItsLock();
        }
    }

    // An ordinary picture still opens and saves while the program writes.
    ASSERT_EQ(db.scalar(QStringLiteral("PRAGMA journal_mode=DELETE"))->toString(), QStringLiteral("delete"));
    // Outside the loop, in rollback-journal mode with a write under way, an ordinary picture must
    // still open and a frame must still save.
    db::Transaction writing(db);
    exec("INSERT INTO Sirketler (Adi) VALUES ('Yazılıyor')");
    ASSERT_TRUE(drawPicture(other.filePath(QStringLiteral("yeni.jpg")), Qt::red));
    messages.clear();
    dialogs.openAnswers.push_back(other.filePath(QStringLiteral("yeni.jpg")));
    cardPhotos->cmdFromFile_Click();
    EXPECT_EQ(cardResim(), QStringLiteral("yeni.jpg"));
    dialogs.saveAnswers.push_back(photoPath(QStringLiteral("cekilen.bmp")));
    save();
    EXPECT_EQ(cardResim(), QStringLiteral("cekilen.bmp"));
    EXPECT_GT(savedFrame(QStringLiteral("cekilen.bmp")), 0);
    EXPECT_TRUE(messages.shown().isEmpty());
    expectTheProgramHoldsItsLock();
    // After the commit, a separate process checks that the database is intact.
    ASSERT_TRUE(writing.commit().ok());
    const test::PeerAnswer check =
        test::runDbPeer({QStringLiteral("query"), mainFile, QStringLiteral("PRAGMA integrity_check")});
    ASSERT_TRUE(check.ok) << check.err.toStdString();
    EXPECT_EQ(check.out, QStringLiteral("ok"));
}

// A stored picture name is read when its row is shown. One that leads to
// the database (a link left in the photo folder) shows no picture and is
// not read: the program keeps its lock while it writes.
TEST_F(Photos, AStoredPictureNameThatLeadsToTheDatabaseIsNotRead)
{
    // A symbolic link in the photo folder leads to the database, and holder 6 stores its name as a
    // picture.
    ASSERT_TRUE(QFile::link(db.path(), photoPath(QStringLiteral("kisayol.jpg"))));
    ASSERT_TRUE(drawPicture(photoPath(QStringLiteral("ali.jpg")), Qt::red));
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"), {{QStringLiteral("Resim"), QStringLiteral("ali.jpg")}});
    addUser(6, 5006, QStringLiteral("Veli"), QStringLiteral("Can"),
            {{QStringLiteral("Resim"), QStringLiteral("kisayol.jpg")}});
    startCardHolders();
    // The open write keeps the database locked while both rows are shown.
    db::Transaction writing(db);
    exec("INSERT INTO Sirketler (Adi) VALUES ('Yazılıyor')");
    // Watches opens in the database's folder; after both rows are shown, none may have touched the
    // database or its journal.
    test::OpenWatch watch(QFileInfo(db.path()).absolutePath());
    ASSERT_TRUE(watch.ok());
    showCardHolder(5);
    EXPECT_TRUE(cardPictureShown());
    showCardHolder(6);
    // The link leads to the database, so no picture shows.
    EXPECT_FALSE(cardPictureShown());
    const QString name = QFileInfo(db.path()).fileName();
    EXPECT_EQ(watch.take({name, name + QStringLiteral("-journal")}), QStringList());
    const test::PeerAnswer holder = test::runDbPeer({QStringLiteral("holder"), db.path()});
    ASSERT_TRUE(holder.ok) << holder.err.toStdString();
    EXPECT_EQ(holder.out, QString::number(QCoreApplication::applicationPid()))
        << "the program no longer holds its lock on its database";
    ASSERT_TRUE(writing.commit().ok());
}

// Without a camera the webcam window says so where the picture would be;
// "Başlat" looks again, and once a camera is there its picture replaces
// the text.
TEST_F(Photos, WithoutACameraTheWebcamWindowSaysSo)
{
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"));
    deviceMode = FakeCaptureDevice::Mode::NoDevice;
    startCardHolders();
    showCardHolder(5);
    cardPhotos->cmdFromCamera_Click();
    ASSERT_NE(webcam(), nullptr);
    QLabel *picture = webcam()->PicWebCam();
    EXPECT_EQ(picture->text(), QStringLiteral("Kamera bulunamadı!"));

    QPushButton *start = webcam()->findChild<QPushButton *>(QStringLiteral("Cmd1"));
    // "Cmd1" is the "Başlat" button; with the mode still NoDevice, the device made next finds no
    // camera again.
    start->click();
    EXPECT_EQ(picture->text(), QStringLiteral("Kamera bulunamadı!")) << "still no camera";

    // The next start makes a device in Drawn mode, whose picture replaces the text.
    deviceMode = FakeCaptureDevice::Mode::Drawn;
    start->click();
    EXPECT_TRUE(picture->text().isEmpty());
    EXPECT_FALSE(picture->pixmap().isNull());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Photos, ATypedNameNeverLeavesThePhotoFolder)
{
    // The visitor's first name climbs out of the folder; the save keeps only its last part.
    addVisit(9001, QStringLiteral("../../../evil"), QStringLiteral("Can"));
    // A listing of the fixture's folder taken before the save, to prove nothing new appears there.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    startVisitors();
    click("cmdVisFromCamera");
    ASSERT_NE(webcam(), nullptr);
    save();
    EXPECT_EQ(visitResim(), QStringLiteral("evil_Can.jpg"));
    EXPECT_EQ(photoFiles(), QStringList{QStringLiteral("evil_Can.jpg")});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The folder one level above the fixture's folder must not get the file either.
    QDir up(dir.path());
    up.cdUp();
    EXPECT_FALSE(up.exists(QStringLiteral("evil_Can.jpg")));
}

TEST_F(Photos, ACameraButtonRetargetsTheOpenWindowWithoutRestartingTheCamera)
{
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"));
    addVisit(9001, QStringLiteral(" Zeynep"), QStringLiteral("Kaya "));
    startCardHolders();
    startVisitors();
    showCardHolder(5);
    cardPhotos->cmdFromCamera_Click();
    frmWebcam *window = webcam();
    ASSERT_NE(window, nullptr);
    devices::CaptureDevice *camera = window->capture().device();

    // The visit's camera button is pressed while the window is already open: the same window and
    // device are used, with one device made and one connection opened.
    click("cmdVisFromCamera");
    EXPECT_EQ(webcam(), window);
    EXPECT_EQ(window->capture().device(), camera);
    EXPECT_EQ(device()->openCalls(), 1);
    EXPECT_EQ(made.size(), 1);
    EXPECT_EQ(window->capture().tag(), QStringLiteral("1"));
    EXPECT_EQ(window->lblName()->text(), QStringLiteral("Zeynep"));
    // The blanks around the visitor's names are trimmed on the labels.
    EXPECT_EQ(window->lblSurname()->text(), QStringLiteral("Kaya"));

    save();
    EXPECT_EQ(visitResim(), QStringLiteral("Zeynep_Kaya.jpg"));
    EXPECT_TRUE(visitPictureShown());
    // The save goes only to the visit, the record the window now serves.
    EXPECT_TRUE(cardResim().isEmpty()) << "the card holder is not touched";
}

TEST_F(Photos, AnEmptyNameKeepsTheWindowClosed)
{
    addUser(5, 5005, QStringLiteral("   "), QStringLiteral("Can"));
    addUser(6, 5006, QStringLiteral("Ali"), QString());
    addVisit(9001, QStringLiteral("Zeynep"), QStringLiteral("   "));
    startCardHolders();
    startVisitors();
    // Holder 5 has a blank first name and holder 6 an empty surname; both are refused before a
    // window opens.
    for (int id : {5, 6}) {
        SCOPED_TRACE(id);
        messages.clear();
        showCardHolder(id);
        cardPhotos->cmdFromCamera_Click();
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Lütfen kullanıcı adını ve soyadını giriniz")});
    }
    messages.clear();
    click("cmdVisFromCamera");
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Lütfen ziyaretçi adını ve soyadını giriniz")});
    EXPECT_EQ(webcam(), nullptr);
    // No device was made, so the camera was never started for any of the three.
    EXPECT_TRUE(made.isEmpty()) << "no camera was started";
}

TEST_F(Photos, TheWindowWritesOnlyToTheRecordItWasOpenedFor)
{
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"));
    startCardHolders();
    startVisitors();
    showCardHolder(5);
    cardPhotos->cmdFromCamera_Click();
    // The list moves to holder 1 while the window still serves holder 5.
    showCardHolder(1);
    save();
    // The file is written but no record changes, neither the one shown nor the one the window was
    // opened for.
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral(
                               "Resim kaydedildi, fakat fotoğrafı çekilen kayıt artık seçili değil. Hiçbir kayıt "
                               "değiştirilmedi:")});
    EXPECT_TRUE(QFileInfo::exists(photoPath(QStringLiteral("Ali_Can.jpg")))) << "the file is kept";
    EXPECT_TRUE(cardResim().isEmpty());
    showCardHolder(5);
    EXPECT_TRUE(cardResim().isEmpty());

    // A new visit saved while the window is open is still the same visit.
    click("cmdVAdd");
    type(0, QStringLiteral("9001"));
    type(1, QStringLiteral("Yeni"));
    type(2, QStringLiteral("Kişi"));
    // The window is opened while the new visit is still being added.
    click("cmdVisFromCamera");
    messages.clear();
    // The visit's save asks a question, answered yes; the assertion confirms the row is no longer
    // being added.
    messages.answerNext(true);
    click("cmdVUpdate");
    ASSERT_FALSE(adding());
    save();
    // Only the save's question was shown; the webcam's save added no message, and the new visit
    // got the photo's name.
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?")});
    EXPECT_EQ(visitResim(), QStringLiteral("Yeni_Kişi.jpg"));

    // A new visit given up is not the next new visit.
    click("cmdVAdd");
    type(1, QStringLiteral("Vazgeçilen"));
    type(2, QStringLiteral("Kişi"));
    // The window opens for another new visit, which the two further add clicks leave behind.
    click("cmdVisFromCamera");
    click("cmdVAdd");
    click("cmdVAdd");
    messages.clear();
    save();
    // The save shows a single message, and the row now being added gets no picture name.
    EXPECT_EQ(shownKeys().size(), 1);
    EXPECT_TRUE(visitResim().isEmpty());
}

// The open-file dialog's title follows the station's language as its filter
// does: an English screen shows "Open", not the Turkish "Aç", and a change
// of language holds from the next click on.
TEST_F(Photos, TheOpenDialogsTitleIsInTheStationsLanguage)
{
    ConfigRecord config;
    config.Language = 1;
    // The translator is given the config object, and the test expects each later change of
    // config.Language to show in the next dialog.
    Translator translator(config);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    ASSERT_TRUE(translator.open(dir.path()));
    // The station from SetUp is replaced by one given the translator.
    station = std::make_unique<PhotoStation>(messages, &translator, photosFolder());
    station->setDialogs(&dialogs);
    startCardHolders();
    showCardHolder(1);
    const struct
    {
        int language;
        QString title;
        QString filter;
    } cases[] = {{1, QStringLiteral("Open"), QStringLiteral("Picture Files (*.bmp;*.jpg)|*.bmp;*.jpg")},
                 {0, QStringLiteral("Aç"), QStringLiteral("Resim Dosyaları (*.bmp;*.jpg)|*.bmp;*.jpg")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        config.Language = c.language;
        // A cancel, so only the dialog's request is examined.
        dialogs.openAnswers.push_back(std::nullopt);
        cardPhotos->cmdFromFile()->click();
        ASSERT_FALSE(dialogs.opened.isEmpty());
        EXPECT_EQ(dialogs.opened.last().title, c.title);
        EXPECT_EQ(dialogs.opened.last().filter, c.filter);
    }
    EXPECT_TRUE(cardResim().isEmpty()) << "cancelled";
}

TEST_F(Photos, UntickedTheSaveDialogGetsTheFrameThatStoodStill)
{
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"));
    startCardHolders();
    showCardHolder(5);
    cardPhotos->cmdFromCamera_Click();
    // Unticked, a save goes through the save dialog instead of naming the file after the person.
    webcam()->chkSaveThisName()->setChecked(false);

    // Cancelled: the picture stays frozen.
    save();
    // The dialog opened once, titled and pointed at the photo folder; after the cancel the preview
    // stays off.
    ASSERT_EQ(dialogs.saved.size(), 1);
    EXPECT_EQ(dialogs.saved.at(0).title, QStringLiteral("Kaydet"));
    EXPECT_EQ(QDir(dialogs.saved.at(0).folder), QDir(photosFolder()));
    EXPECT_FALSE(device()->previewOn());
    const int frozen = FakeCaptureDevice::frameNumber(device()->currentFrame());
    test::pump(150);   // two preview intervals: nothing moves while frozen
    EXPECT_EQ(FakeCaptureDevice::frameNumber(device()->currentFrame()), frozen);

    // Saved outside the photo folder: the file is there, and its copy in
    // the photo folder is what the record names.
    dialogs.saveAnswers.push_back(other.filePath(QStringLiteral("x.bmp")));
    save();
    // The file outside holds the frozen frame, and its copy in the photo folder, under the same
    // bare name, is what the record names.
    EXPECT_EQ(FakeCaptureDevice::frameNumber(loadPhoto(other.filePath(QStringLiteral("x.bmp")))), frozen);
    EXPECT_EQ(cardResim(), QStringLiteral("x.bmp"));
    EXPECT_EQ(savedFrame(QStringLiteral("x.bmp")), frozen);
    // A completed save turns the preview back on.
    EXPECT_TRUE(device()->previewOn());
}

TEST_F(Photos, StartStopAndFormatDriveTheCaptureDevice)
{
    addUser(5, 5005, QStringLiteral("Ali"), QStringLiteral("Can"));
    startCardHolders();
    showCardHolder(5);
    cardPhotos->cmdFromCamera_Click();
    QStringList offered;
    // -2 marks that the hook has not been called; it must receive index 0, the format in use.
    int current = -2;
    // The hook records the offered names and the current index, then picks index 1.
    webcam()->capture().chooseFormat = [&](const QStringList &formats, int in) {
        offered = formats;
        current = in;
        return std::optional<int>(1);
    };
    webcam()->findChild<QPushButton *>(QStringLiteral("Cmd2"))->click();
    EXPECT_EQ(offered, FakeCaptureDevice::formatNames());
    EXPECT_EQ(current, 0);
    save();
    // The photo saved after the change has the size the fake gives for that format.
    EXPECT_EQ(loadPhoto(photoPath(QStringLiteral("Ali_Can.jpg"))).size(), QSize(640, 480));

    // "Durdur": no picture, so nothing to save.
    webcam()->findChild<QPushButton *>(QStringLiteral("Cmd3"))->click();
    // "Durdur" disconnects the device, so the next save finds no frame.
    EXPECT_FALSE(device()->isConnected());
    messages.clear();
    save();
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Resim kaydedilemedi!")});

    // "Başlat": a new capture device, connected with the preview on.
    QPointer<devices::CaptureDevice> old = made.last();
    // "Başlat" deletes the old device before a second one is made.
    webcam()->findChild<QPushButton *>(QStringLiteral("Cmd1"))->click();
    EXPECT_TRUE(old.isNull()) << "the old one is gone first";
    ASSERT_EQ(made.size(), 2);
    EXPECT_TRUE(device()->isConnected());
    EXPECT_TRUE(device()->previewOn());
}

TEST(PhotoNames, AreBareNamesAndNewFilesNeverTakeAnotherFilesName)
{
    // Trailing blanks go and leading ones stay; everything up to the last slash or backslash is
    // dropped; names made only of dots or blanks, and a trailing slash, give an empty name.
    const QList<std::pair<QString, QString>> bare = {
        {QStringLiteral("ali.jpg"), QStringLiteral("ali.jpg")},
        {QStringLiteral(" ali.jpg"), QStringLiteral(" ali.jpg")},
        {QStringLiteral("ali.jpg  "), QStringLiteral("ali.jpg")},
        {QStringLiteral("a/b\\c.jpg"), QStringLiteral("c.jpg")},
        {QStringLiteral("Ali/../x_Can.jpg"), QStringLiteral("x_Can.jpg")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("..."), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("x/"), QString()},
    };
    for (const auto &[text, name] : bare)
        EXPECT_EQ(photoName(text), name) << text.toStdString();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Files already taken in the folder: a mixed-case name, a lower-case "_2" name and a
    // ten-character name.
    for (const char *taken : {"Ali_Can.jpg", "ali_can_2.JPG", "Uzunis.jpg"}) {
        QFile f(folder.filePath(QString::fromLatin1(taken)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        QString wanted;
        QString mayReplace;
        int maxLength;
        QString name;
    };
    // "Ali_Can.jpg" and "ali_can_2.JPG" are both taken regardless of case, so the next free name
    // ends in "_3". mayReplace matches case-insensitively after trimming and lets the wanted name
    // stand. With maxLength 10 the cut name "Uzunis.jpg" is taken, so the expected answer shortens
    // the stem to fit "_2", giving "Uzun_2.jpg", again ten characters.
    const QList<Case> cases = {
        {QStringLiteral("Yeni.jpg"), {}, 0, QStringLiteral("Yeni.jpg")},
        // Letter case does not make another name, as on the old file system.
        {QStringLiteral("Ali_Can.jpg"), {}, 0, QStringLiteral("Ali_Can_3.jpg")},
        {QStringLiteral("ALI_CAN.jpg"), {}, 0, QStringLiteral("ALI_CAN_3.jpg")},
        {QStringLiteral("Ali_Can.jpg"), QStringLiteral("ali_can.jpg  "), 0, QStringLiteral("Ali_Can.jpg")},
        {QStringLiteral("Ali_Can.jpg"), QStringLiteral("Veli.jpg"), 0, QStringLiteral("Ali_Can_3.jpg")},
        {QStringLiteral("Uzunisim_Soyad.jpg"), {}, 10, QStringLiteral("Uzun_2.jpg")},
        {QStringLiteral("Kisa.jpg"), {}, 10, QStringLiteral("Kisa.jpg")},
        {QStringLiteral("../.."), {}, 0, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(freePhotoName(folder.path(), c.wanted, c.mayReplace, c.maxLength), c.name) << c.wanted.toStdString();
}

} // namespace
