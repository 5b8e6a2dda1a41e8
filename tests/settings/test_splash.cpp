/*
 * These tests cover the start-up splash. Form_Load reads the saved settings and opens the language
 * file; when that fails, it shows a message naming the file and ends the start. Its timer hands
 * over to the main window on a fixed tick, or at once on a key or click. The instance guard
 * refuses a second copy and a lock file that cannot be made, each with its own exit code. The
 * status label shows the database update and the zeroing share under a wait cursor.
 */
#include "langfixture.h"
#include "settings/configstore.h"
#include "settings/frmsplash.h"
#include "settings/instanceguard.h"
#include "settings/messageservice.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>

using namespace vt;
using vt::test::LangFixture;

namespace {

// The store, the language database and the guard all work over the LangFixture's folder. The
// signal handlers only count, so each test checks what the splash asked for.
class SplashTest : public LangFixture
{
protected:
    void SetUp() override
    {
        LangFixture::SetUp();
        // LoadReadsTheSettingsAndTranslatesItself expects this text on the label after loading
        // language 1.
        caption(QStringLiteral("frmSplash"), QStringLiteral("lblProductName"), QStringLiteral("VT-480 Access Control System"));
        splash = std::make_unique<frmSplash>(store, lang, messages, guard);
        QObject::connect(splash.get(), &frmSplash::mainWindowRequested, [this] {
            ++handedOver;
            // The tick count and visibility are taken when the signal fires, so the test sees the
            // splash as it was at hand-over, not after it hid.
            ticksAtHandOver = splash->tickCount();
            splashVisibleAtHandOver = splash->isVisible();
        });
        QObject::connect(splash.get(), &frmSplash::secondCopyRefused, [this] { ++refused; });
        QObject::connect(splash.get(), &frmSplash::startRefused, [this](int code) { exitCodes.append(code); });
    }

    // A separate ConfigStore writes Config.cfg as an earlier run would. The fixture's store only
    // picks it up in Form_Load.
    void saveLanguage(int language)
    {
        ConfigStore s(dir.path());
        s.config().Language = qint16(language);
        ASSERT_TRUE(s.SaveConfig());
    }

    // The store is declared before lang, because lang is built over store.config().
    ConfigStore store{dir.path()};
    Translator lang{store.config()};
    ScriptedMessages messages;
    InstanceGuard guard{dir.path()};
    // Declared after everything it uses, so it is destroyed first.
    std::unique_ptr<frmSplash> splash;
    int handedOver = 0;
    int refused = 0;
    QList<int> exitCodes;
    int ticksAtHandOver = -1;
    bool splashVisibleAtHandOver = false;
};

} // namespace

TEST_F(SplashTest, LoadReadsTheSettingsAndTranslatesItself)
{
    saveLanguage(1);
    ASSERT_TRUE(splash->Form_Load());
    EXPECT_EQ(store.config().Language, 1);
    EXPECT_TRUE(lang.isOpen());
    EXPECT_EQ(splash->findChild<QLabel *>(QStringLiteral("lblProductName"))->text(),
              QStringLiteral("VT-480 Access Control System"));
    EXPECT_FALSE(splash->findChild<QLabel *>(QStringLiteral("picVeltranoLogo"))->isHidden());
}

TEST_F(SplashTest, WithoutAUsableLanguageDatabaseTheTurkishMessageNamesTheFileAndEndsTheProgram)
{
    const QString langFile = dir.filePath(QString::fromLatin1(Translator::kFileName));
    struct Case { const char *what; std::function<void()> spoil; const char *reason; };
    // Each spoils the file a little further.
    const Case cases[] = {
        {"without its tables", [&] { exec(QStringLiteral("DROP TABLE IF EXISTS ChPO")); },
         "Dosyada ChLS ve ChPO tabloları yok:"},
        {"empty", [&] { QFile f(langFile); ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)); },
         "Dosya boş:"},
        {"missing", [&] { QFile::remove(langFile); }, "Dosya bulunamadı:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool configured : {false, true}) {
            SCOPED_TRACE(configured ? "Config.cfg saved before" : "first start");
            // Config.cfg is removed every round, so the first-start round really has none.
            QFile::remove(store.filePath());
            if (configured)
                saveLanguage(1);
            // The spoils add up across cases. DROP TABLE IF EXISTS lets the second round repeat
            // the first step on a file that is already missing the table.
            c.spoil();
            messages.clear();
            // Each round gets a new splash, so no earlier load is carried over.
            splash = std::make_unique<frmSplash>(store, lang, messages, guard);
            EXPECT_FALSE(splash->Form_Load());
            EXPECT_EQ(messages.texts(),
                      QStringList{QStringLiteral("Dil seçenekleri veritabanına bağlantı sağlanamadı. Program kapatılacak!\n")
                                  + QString::fromUtf8(c.reason) + u' ' + QDir::toNativeSeparators(langFile)});
            EXPECT_EQ(handedOver + refused, 0);
            // A first start leaves nothing behind; saved settings stay.
            EXPECT_EQ(QFile::exists(store.filePath()), configured);
        }
    }
}

// While the start-up brings an older database up to date the splash says
// so in the station's language, under the wait cursor; both go when it is
// done, or when the splash goes first.
TEST_F(SplashTest, DatabaseUpdateNoteInTheStationsLanguageUnderTheWaitCursor)
{
    // Gives the Turkish note an English text, so language 1 can show it.
    message(QStringLiteral("Veritabanı güncelleniyor..."), QStringLiteral("English"),
            QStringLiteral("Updating the database..."));
    struct Case { int language; const char *note; };
    for (const Case &c : {Case{0, "Veritabanı güncelleniyor..."}, Case{1, "Updating the database..."}}) {
        SCOPED_TRACE(c.note);
        saveLanguage(c.language);
        splash = std::make_unique<frmSplash>(store, lang, messages, guard);
        ASSERT_TRUE(splash->Form_Load());
        splash->show();
        auto *note = splash->findChild<QLabel *>(QStringLiteral("lblStatus"));
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->text().isEmpty());
        // No wait cursor before the note, so the one seen later belongs to showDatabaseUpdate.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        splash->showDatabaseUpdate();
        splash->showDatabaseUpdate();   // once is enough: one cursor to take back
        EXPECT_EQ(note->text(), QString::fromUtf8(c.note));
        EXPECT_TRUE(note->isVisible());
        // The label must be at least as wide as its text needs.
        EXPECT_GE(note->width(), note->sizeHint().width()) << "the note is cut";
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        splash->endDatabaseUpdate();
        EXPECT_TRUE(note->text().isEmpty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

        // The note is shown again and the splash destroyed without endDatabaseUpdate; its
        // destruction must take the cursor back.
        splash->showDatabaseUpdate();
        splash.reset();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "a splash gone leaves the wait cursor";
    }
}

// While the start-up overwrites the space of records a deletion left, the
// same place says so with its share in the station's language, whole in
// the splash, under the wait cursor; both go when it is done.
TEST_F(SplashTest, OwedZeroingNoteWithItsShareInTheStationsLanguage)
{
    // In the Turkish text, arg() fills the %1 inside "%%1" and leaves the first % as it is, so a
    // share of 0 reads "%0". The English text puts the sign after the number.
    message(QStringLiteral("Silinen kayıtların yeri sıfırlanıyor: %%1"), QStringLiteral("English"),
            QStringLiteral("Overwriting the space of the deleted records: %1%"));
    struct Case { int language; const char *at0; const char *at100; };
    for (const Case &c : {Case{0, "Silinen kayıtların yeri sıfırlanıyor: %0", "Silinen kayıtların yeri sıfırlanıyor: %100"},
                          Case{1, "Overwriting the space of the deleted records: 0%",
                               "Overwriting the space of the deleted records: 100%"}}) {
        SCOPED_TRACE(c.at0);
        saveLanguage(c.language);
        splash = std::make_unique<frmSplash>(store, lang, messages, guard);
        ASSERT_TRUE(splash->Form_Load());
        splash->show();
        auto *note = splash->findChild<QLabel *>(QStringLiteral("lblStatus"));
        ASSERT_NE(note, nullptr);

        splash->showOwedZeroing(0);
        EXPECT_EQ(note->text(), QString::fromUtf8(c.at0));
        splash->showOwedZeroing(100);
        EXPECT_EQ(note->text(), QString::fromUtf8(c.at100));
        EXPECT_TRUE(note->isVisible());
        EXPECT_GE(note->width(), note->sizeHint().width()) << "the note is cut";
        // The splash itself grows to fit the longest share.
        EXPECT_GE(splash->width(), splash->sizeHint().width());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

        // A negative share ends the note and the cursor, even after two shares were shown.
        splash->showOwedZeroing(-1);
        EXPECT_TRUE(note->text().isEmpty());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "one cursor taken back for every share shown";
    }
}

TEST_F(SplashTest, HandsOverOnTheSixthTickOnce)
{
    ASSERT_TRUE(splash->Form_Load());
    splash->show();
    for (int i = 1; i <= 5; ++i) {
        // Five ticks keep the splash up and ask for nothing.
        splash->tmSplash_Timer();
        EXPECT_EQ(handedOver, 0) << i;
    }
    splash->tmSplash_Timer();
    EXPECT_EQ(handedOver, 1);
    EXPECT_TRUE(splashVisibleAtHandOver) << "the splash stays behind the main window's start-up";
    EXPECT_FALSE(splash->isVisible());
    // The hand-over leaves the instance lock held.
    EXPECT_TRUE(guard.isLocked());
    // A tick and a key after the hand-over ask for nothing more.
    splash->tmSplash_Timer();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(splash.get(), &key);
    EXPECT_EQ(handedOver, 1);
}

TEST_F(SplashTest, TheTimerDrivesTheHandOver)
{
    // Ticks are 2 ms apart here, so the hand-over comes within the 5000 ms wait.
    splash->setTickInterval(2); // the count of ticks is what matters, not 300 ms
    ASSERT_TRUE(splash->Form_Load());
    splash->show();
    ASSERT_TRUE(vt::test::waitUntil([&] { return handedOver == 1; }, 5000));
    EXPECT_EQ(ticksAtHandOver, frmSplash::kTicksShown);
    // At 300 ms a tick, as the comment above says, kTicksShown + 1 ticks make 1800 ms, so the
    // hand-over tick is the sixth.
    EXPECT_EQ(frmSplash::kTickMs * (frmSplash::kTicksShown + 1), 1800);
}

TEST_F(SplashTest, AKeyOrAClickHandsOverAtOnce)
{
    for (const char *how : {"key", "click on the window", "click on a label"}) {
        SCOPED_TRACE(how);
        handedOver = 0;
        // The previous round's hand-over left the lock held, so it is released before the next
        // splash starts.
        guard.unlock();
        splash = std::make_unique<frmSplash>(store, lang, messages, guard);
        QObject::connect(splash.get(), &frmSplash::mainWindowRequested, [this] { ++handedOver; });
        ASSERT_TRUE(splash->Form_Load());
        splash->show();
        const QString h = QString::fromLatin1(how);
        if (h == QLatin1String("key")) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
            QCoreApplication::sendEvent(splash.get(), &key);
        } else {
            // The click on the version label must count as much as a click on the window.
            QWidget *target = h.endsWith(QLatin1String("label"))
                                  ? static_cast<QWidget *>(splash->findChild<QLabel *>(QStringLiteral("lblVersion")))
                                  : splash.get();
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &press);
        }
        EXPECT_EQ(handedOver, 1);
        // The hand-over came before any tick.
        EXPECT_EQ(splash->tickCount(), 0);
    }
}

TEST_F(SplashTest, ASecondCopyShowsTheMessageAndNeverHandsOver)
{
    InstanceGuard first(dir.path());
    // Another holder takes the folder's lock before this splash loads.
    ASSERT_TRUE(first.tryLock());
    ASSERT_TRUE(splash->Form_Load());
    splash->show();
    splash->close();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(handedOver, 0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown()[0].text,
              QStringLiteral("Veltrano VT-480 Geçiş Kontrol Paneli Yazılımı V2.1 şu anda zaten çalışıyor, veya düzgün "
                             "kapatılmamış.\nWindows Görev Yöneticisi -> İşlemler sekmesini kullanarak sonlandırınız!"));
    EXPECT_FALSE(splash->isVisible());
    // A tick after the refusal neither refuses again nor hands over.
    splash->tmSplash_Timer();
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(exitCodes, QList<int>{frmSplash::kExitSecondCopy});
}

// A data folder in which the lock file cannot be made: the second of the
// two is a file where the folder should be.
class LockFolderTest : public SplashTest
{
protected:
    // Makes a path where the lock file cannot be created. It is either a plain file, or a folder
    // with read and execute rights but no write.
    QString unwritableFolder(bool notAFolder)
    {
        const QString path = dir.filePath(notAFolder ? QStringLiteral("file") : QStringLiteral("readonly"));
        if (notAFolder) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        } else {
            EXPECT_TRUE(QDir().mkdir(path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                            | QFile::ReadOther | QFile::ExeOther);
        }
        // The temporary folder itself must be open for the unprivileged user.
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
        return path;
    }
};

TEST_F(LockFolderTest, ALockFileThatCannotBeMadeIsNoSecondCopy)
{
    for (const bool notAFolder : {false, true}) {
        SCOPED_TRACE(notAFolder ? "not a folder" : "folder without write permission");
        const QString folder = unwritableFolder(notAFolder);
        {
            // Root ignores permission bits, so the check runs without root rights; otherwise the
            // read-only folder would still take the lock file.
            vt::test::WithoutRootRights asAnOperator;
            InstanceGuard guard(folder);
            // acquire() tells a lock file that cannot be made apart from one held by another copy.
            EXPECT_EQ(guard.acquire(), InstanceGuard::Lock::CannotCreate);
        }

        InstanceGuard blocked(folder);
        messages.clear();
        handedOver = refused = 0;
        exitCodes.clear();
        // Its own handlers are connected here, because this splash replaces the one the fixture
        // connected.
        splash = std::make_unique<frmSplash>(store, lang, messages, blocked);
        QObject::connect(splash.get(), &frmSplash::mainWindowRequested, [this] { ++handedOver; });
        QObject::connect(splash.get(), &frmSplash::secondCopyRefused, [this] { ++refused; });
        QObject::connect(splash.get(), &frmSplash::startRefused, [this](int code) { exitCodes.append(code); });
        ASSERT_TRUE(splash->Form_Load());
        splash->show();
        {
            // The refusal comes while the splash closes, so this runs without root rights too.
            vt::test::WithoutRootRights asAnOperator;
            splash->close();
        }
        EXPECT_EQ(handedOver, 0);
        EXPECT_EQ(refused, 0) << "it is not reported as another running copy";
        EXPECT_EQ(exitCodes, QList<int>{frmSplash::kExitNoLockFile});
        // A non-zero code, so the process does not end as a normal run.
        EXPECT_NE(frmSplash::kExitNoLockFile, 0);
        ASSERT_EQ(messages.shown().size(), 1);
        const auto &said = messages.shown()[0];
        EXPECT_EQ(said.keys, (QStringList{"Kilit dosyası oluşturulamadı, veri klasörüne yazılamıyor:", "Program kapatılacak"}));
        // The message must name the lock file's path in native separators.
        EXPECT_TRUE(said.text.contains(QDir::toNativeSeparators(blocked.lockFilePath()))) << said.text.toStdString();
    }
}

TEST(InstanceLock, OneHolderPerDataFolder)
{
    QTemporaryDir a;
    QTemporaryDir b;
    InstanceGuard first(a.path());
    InstanceGuard second(a.path());
    InstanceGuard elsewhere(b.path());
    EXPECT_TRUE(first.tryLock());
    // A second tryLock by the holder succeeds, and another folder's lock is independent.
    EXPECT_TRUE(first.tryLock()); // holding it already
    EXPECT_FALSE(second.tryLock());
    EXPECT_TRUE(elsewhere.tryLock());
    first.unlock();
    EXPECT_TRUE(second.tryLock());
}

TEST(InstanceLock, AnotherProcessHoldsItUntilItEndsOrCrashes)
{
    QTemporaryDir dir;
    InstanceGuard guard(dir.path());
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "holder killed" : "holder ended");
        QProcess holder;
        // The helper prints "locked" once it holds the folder's lock.
        holder.start(QStringLiteral(VT_LOCKHOLDER), {dir.path()});
        ASSERT_TRUE(holder.waitForStarted());
        ASSERT_TRUE(holder.waitForReadyRead(10000));
        ASSERT_EQ(holder.readAll().trimmed(), QByteArray("locked"));
        EXPECT_FALSE(guard.tryLock());
        // kill() stands for a crash. Closing the helper's input ends it normally.
        if (crash)
            holder.kill();
        else
            holder.closeWriteChannel();
        ASSERT_TRUE(holder.waitForFinished(10000));
        EXPECT_TRUE(guard.tryLock()) << "a dead holder must not lock the station out";
        // Released, so the next round's helper can take the lock.
        guard.unlock();
    }
}
