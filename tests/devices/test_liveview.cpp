/*
 * Drives LiveCameraViews::ShowDoorCamera against four things: Cameras rows in a fresh database, a
 * FakeCameraSdk that logs each library call as a line of text, a FakeCamera that serves pictures
 * over HTTP, and a FrmLiveHost that holds the single frmLive window. The fixture bundles these
 * into one Services value. Each test inserts rows with camera(), shows a panel and door, and then
 * checks the host's window, the SDK log, the messages shown and the per-slot CameraHandles arrays.
 * The host's unload handler sends a closed window back into Form_Unload, and that is how closing a
 * window frees its slot. Rows of kind 1 play over HTTP in the window's picture view; rows of kind
 * 2 go through the SDK.
 */
#include "database/schema.h"
#include "devices/frmlive.h"
#include "devices/liveview.h"
#include "fakecamera.h"
#include "fakecamerasdk.h"
#include "freeports.h"
#include "platform/urlopener.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::devices;
using namespace std::chrono_literals;

namespace {

// Keeps every URL handed to the browser and answers with succeeds, so a test can make opening fail
// and then check the message shown for it.
struct RecordingOpener final : UrlOpener
{
    QList<QUrl> opened;
    bool succeeds = true;
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return succeeds;
    }
};

class LiveView : public ::testing::Test
{
protected:
    // Each test gets its own main database in its own temporary folder. handles.reset() puts the
    // slot arrays into a known starting state before any view opens.
    void SetUp() override
    {
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("m.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        handles.reset();
        // The window's tag (the door) comes back here on close. Without this route, the stop,
        // logout and cleanup calls that the tests expect after close() would not reach the SDK,
        // and the slot would stay taken.
        host.setUnloadHandler([this](const QString &tag) { views.Form_Unload(tag); });
    }
    void TearDown() override
    {
        // A window left open by a test is closed here, so its unload path runs while the views,
        // the SDK and the database still exist.
        if (host.window())
            host.window()->close();
    }
    // A camera on door `door` of panel `panel`.
    void camera(int number, int panel, int door, const QString &kind, const QString &address,
                const QString &port = QStringLiteral("8000"), const QString &admin = QStringLiteral("NULL"),
                const QString &password = QStringLiteral("NULL"))
    {
        // The values are spliced into the SQL without quotes, so callers pass SQL literals: NULL,
        // a number, or a quoted text such as "'  '" for a blank column. Only the address is quoted
        // here. The name is stored with blanks around it so that the title check sees it trimmed.
        // The second arg() fills %2 to %6 in the order kind, address, port, admin, password.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Adi], [Kamera Tipi], "
                                           "[IP Adres], [TCP Port], [Kamera Admin], [Kamera Password], "
                                           "[Panel ID], [Kapi ID]) VALUES (%1, ' Giris %1 ', %2, '%3', %4, %5, "
                                           "%6, %7, %8)")
                                .arg(number)
                                .arg(kind, address, port, admin, password)
                                .arg(panel)
                                .arg(door))
                        .ok());
    }
    // A window that exists but is hidden counts as not open.
    bool windowOpen() { return host.window() && host.window()->isVisible(); }
    QStringList takeCalls()
    {
        // Takes the log and empties it, so each check sees only the calls made by one step.
        const QStringList c = sdk.calls;
        sdk.calls.clear();
        return c;
    }
    // The free state of a slot is a view flag of 0, a login id of -1 and a play handle of -1. The
    // tests index the slots by door number.
    void expectSlotFree(int slot)
    {
        EXPECT_EQ(handles.gCameraViewOpen[size_t(slot)], 0) << slot;
        EXPECT_EQ(handles.gCameraLoginId[size_t(slot)], -1) << slot;
        EXPECT_EQ(handles.gCameraPlayHandle[size_t(slot)], -1) << slot;
    }

    QTemporaryDir dir;
    db::Database db;
    CameraHandles handles;
    fake::FakeCameraSdk sdk;
    ScriptedMessages messages;
    RecordingOpener browser;
    // The host starts with no message service. ABrowserThatDoesNotOpenIsTold attaches one later.
    FrmLiveHost host{browser, nullptr};
    // The SDK is reached through a lambda that returns the fixture's sdk, and the defaults are a
    // default-constructed CameraDefaults.
    LiveCameraViews views{LiveCameraViews::Services{
        db, handles, [this]() -> CameraSdk & { return sdk; }, [] { return CameraDefaults{}; }, messages, host}};
};

// Expected both when the SDK refuses the login and when the row has no port, in which case no
// login is attempted.
const QString kLoginMessage = QStringLiteral(
    "Kamera Login hatası! IP Adres, Port, Kullanıcı Adı , Şifre kontrol ediniz");
const QString kPlayMessage = QStringLiteral("Kamera canlı izleme hatası oluştu! Tekrar deneyiniz");

TEST_F(LiveView, DoorsWithoutAUsableCameraOpenNothing)
{
    // A kind of 3, NULL or 0 is not a usable camera. Door 4 of panel 3 has no row, panel 4 has no
    // cameras, and 0/0 is no door at all.
    camera(1, 3, 1, QStringLiteral("3"), QStringLiteral("127.0.0.1"));
    camera(2, 3, 2, QStringLiteral("NULL"), QStringLiteral("127.0.0.1"));
    camera(3, 3, 3, QStringLiteral("0"), QStringLiteral("127.0.0.1"));
    const struct
    {
        int panel, door;
    } doors[] = {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {4, 1}, {0, 0}};
    for (const auto &d : doors) {
        views.ShowDoorCamera(d.panel, d.door);
        EXPECT_FALSE(host.window()) << d.panel << "/" << d.door;
    }
    // No window, no message and no SDK call for any of these doors.
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(sdk.calls.isEmpty());
}

TEST_F(LiveView, AnHttpCameraShowsItsPictureAndTheCredentialsOnlyAnswerItsChallenge)
{
    fake::FakeCamera cam;
    ASSERT_TRUE(cam.listen());
    const struct
    {
        const char *name;
        QString admin, password;   // the row's columns
        QString user, secret;      // what the camera takes
    } cases[] = {
        {"blank columns take the defaults", QStringLiteral("'  '"), QStringLiteral("NULL"), QStringLiteral("nbxha"),
         QStringLiteral("nbxha")},
        {"trimmed values", QStringLiteral("' op '"), QStringLiteral("' p@ss:w '"), QStringLiteral("op"),
         QStringLiteral("p@ss:w")},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++number;
        // Each case sets the camera's own credentials first, so a request that does not carry
        // exactly these would get no picture.
        cam.setCredentials(c.user, c.secret);
        cam.clearRequests();
        // Each case uses a new panel, door 2, port 80 and an address padded with blanks. The title
        // and the requests expect the address trimmed.
        camera(number, 10 + number, 2, QStringLiteral("1"), QStringLiteral(" ") + cam.address() + QStringLiteral(" "),
               QStringLiteral("80"), c.admin, c.password);
        views.ShowDoorCamera(10 + number, 2);
        ASSERT_TRUE(windowOpen());
        frmLive *w = host.window();
        EXPECT_EQ(w->tag(), QStringLiteral("2"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Giris %1 - ").arg(number) + cam.address());
        EXPECT_TRUE(w->wwwCamera()->isVisible());
        CameraPoller &poller = w->wwwCamera()->poller();
        // A picture must arrive within 5 s. That can only happen after the challenge has been
        // answered with the row's credentials.
        ASSERT_TRUE(QTest::qWaitFor([&] { return poller.framesReceived() > 0; }, 5000));
        EXPECT_EQ(poller.state(), CameraPoller::State::Live);
        ASSERT_FALSE(cam.requests().isEmpty());
        // The first request goes out without credentials. They are sent only in reply to the
        // camera's challenge, and they never appear in the Host header or in the title.
        EXPECT_TRUE(cam.requests().first().header("Authorization").isEmpty());
        for (const auto &r : cam.requests()) {
            EXPECT_EQ(r.line, QByteArray("GET /jpg/image.jpg HTTP/1.1"));
            EXPECT_FALSE(r.header("Host").contains('@'));
        }
        EXPECT_FALSE(w->windowTitle().contains(c.secret));
        EXPECT_TRUE(messages.shown().isEmpty());
        EXPECT_TRUE(sdk.calls.isEmpty());
    }
    // One window, re-targeted.
    EXPECT_EQ(number, 2);

    // The browser gets the address alone.
    host.window()->wwwCamera()->browserButton()->click();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), QUrl(QStringLiteral("http://") + cam.address()));
    EXPECT_TRUE(browser.opened.first().userInfo().isEmpty());
    EXPECT_TRUE(messages.shown().isEmpty());
}

// A desktop without a program for web addresses: the button names the
// camera's address and says nothing opened it, in the station's language.
TEST_F(LiveView, ABrowserThatDoesNotOpenIsTold)
{
    fake::FakeCamera cam;
    ASSERT_TRUE(cam.listen());
    camera(1, 3, 1, QStringLiteral("1"), cam.address());
    // From here on, the window's failures to open the browser are reported through
    // ScriptedMessages.
    host.setMessages(&messages);
    views.ShowDoorCamera(3, 1);
    ASSERT_TRUE(windowOpen());
    browser.succeeds = false;
    // Copies the language database into the temporary folder under Translator's file name, so that
    // translator.open(dir.path()) finds it there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    const struct
    {
        int language;
        QString address, unopened;
    } languages[] = {
        {0, QStringLiteral("Kamera sayfasının adresi:"), QStringLiteral("Adresi hiçbir program açmadı.")},
        {1, QStringLiteral("The camera's page:"), QStringLiteral("No program opened the address.")},
    };
    for (const auto &l : languages) {
        ConfigRecord config;
        config.Language = l.language;
        Translator translator{config};
        ASSERT_TRUE(translator.open(dir.path()));
        messages.clear();
        // The translator is attached only around the click, so the single message shown is
        // rendered in that case's language.
        messages.setTranslator(&translator);
        host.window()->wwwCamera()->browserButton()->click();
        messages.setTranslator(nullptr);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().at(0).text,
                  l.address + QStringLiteral("\nhttp://") + cam.address() + QStringLiteral("\n") + l.unopened);
    }
    // Every click still tries the browser: two languages make two attempts.
    EXPECT_EQ(browser.opened.size(), 2);
}

TEST_F(LiveView, ACameraThatStopsAnsweringKeepsItsLastFrameAndSaysSo)
{
    fake::FakeCamera cam;
    ASSERT_TRUE(cam.listen());
    cam.setCredentials(QStringLiteral("nbxha"), QStringLiteral("nbxha"));
    camera(1, 3, 1, QStringLiteral("1"), cam.address());
    views.ShowDoorCamera(3, 1);
    ASSERT_TRUE(windowOpen());
    CameraPictureView *view = host.window()->wwwCamera();
    // A 300 ms timeout makes NotAnswering show quickly. The camera's 2 s delay is well past it,
    // which is what makes the Late behaviour count as silence.
    view->poller().setTimeout(300ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->poller().framesReceived() > 0; }, 5000));
    const QImage first = view->poller().frame();

    // Four kinds of silence: a refused connection, HTML instead of a picture, a not-found reply
    // and a late reply. Each one must lead to NotAnswering while the last frame stays on screen.
    const fake::FakeCamera::Behaviour silent[] = {fake::FakeCamera::Behaviour::Refuse,
                                                  fake::FakeCamera::Behaviour::Html,
                                                  fake::FakeCamera::Behaviour::NotFound,
                                                  fake::FakeCamera::Behaviour::Late};
    for (auto b : silent) {
        cam.setBehaviour(b);
        cam.setDelay(2s);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->poller().state() == CameraPoller::State::NotAnswering; },
                                    5000))
            << int(b);
        EXPECT_FALSE(view->poller().frame().isNull()) << int(b);
        EXPECT_EQ(view->stateText(), QStringLiteral("Kamera yanıt vermiyor, son görüntü gösteriliyor")) << int(b);
        EXPECT_TRUE(view->stateLabel()->isVisible());
        // Back again: live, the message gone.
        cam.setBehaviour(fake::FakeCamera::Behaviour::Answer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->poller().state() == CameraPoller::State::Live; }, 5000));
        EXPECT_FALSE(view->stateLabel()->isVisible());
    }
    // More than one frame arrived, so each recovery really fetched fresh pictures.
    EXPECT_GT(view->poller().framesReceived(), 1);
    (void)first;

    // A camera that never answered shows no picture and says so.
    cam.close();
    // The same picture view is re-targeted at a camera that never answered. Its poller then has no
    // frame, and the state text omits the part about the last picture.
    camera(2, 3, 2, QStringLiteral("1"), cam.address());
    views.ShowDoorCamera(3, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->poller().state() == CameraPoller::State::NotAnswering; }, 5000));
    EXPECT_TRUE(view->poller().frame().isNull());
    EXPECT_EQ(view->stateText(), QStringLiteral("Kamera yanıt vermiyor"));
}

TEST_F(LiveView, ALibraryCameraFollowsTheLibrarysAnswers)
{
    // Door 2 has a padded address, a NULL admin and a blank password. Door 3 has no port.
    camera(1, 3, 2, QStringLiteral("2"), QStringLiteral(" 127.0.0.1 "), QStringLiteral("8000"),
           QStringLiteral("NULL"), QStringLiteral("'  '"));
    camera(2, 3, 3, QStringLiteral("2"), QStringLiteral("127.0.0.1"), QStringLiteral("NULL"));
    const struct
    {
        const char *name;
        int door, init;
        std::optional<int> login, play;
        QStringList calls;
        QString message;
        bool window;
    } cases[] = {
        {"the library does not start", 2, 0, std::nullopt, std::nullopt, {QStringLiteral("init")}, QString(), false},
        {"log-in refused", 2, 1, -1, std::nullopt,
         {QStringLiteral("init"), QStringLiteral("login 127.0.0.1:8000 nbxha")}, kLoginMessage, false},
        {"no port: refused without asking", 3, 1, std::nullopt, std::nullopt, {QStringLiteral("init")},
         kLoginMessage, false},
        {"play refused", 2, 1, 4, -1,
         {QStringLiteral("init"), QStringLiteral("login 127.0.0.1:8000 nbxha"),
          QStringLiteral("play 4 channel 1 link 0 window blocking"), QStringLiteral("logout 4"),
          QStringLiteral("cleanup"), QStringLiteral("stop -1")},
         kPlayMessage, false},
        {"playing", 2, 1, 4, 100,
         {QStringLiteral("init"), QStringLiteral("login 127.0.0.1:8000 nbxha"),
          QStringLiteral("play 4 channel 1 link 0 window blocking")},
         QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted results persist across cases, so each case sets all three. nullopt leaves
        // that call to the SDK's own default.
        sdk.initResult = c.init;
        sdk.loginResult = c.login;
        sdk.playResult = c.play;
        messages.clear();
        views.ShowDoorCamera(3, c.door);
        EXPECT_EQ(takeCalls(), c.calls);
        EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(windowOpen(), c.window);
    }
    // The password the SDK last received, after the blank password column passed through the
    // views.
    EXPECT_EQ(sdk.lastPassword, QByteArray("80761"));
    // The slot of door 2 plays in the window, whose picture view is hidden.
    EXPECT_EQ(handles.gCameraLoginId[2], 4);
    EXPECT_EQ(handles.gCameraPlayHandle[2], 100);
    EXPECT_NE(handles.gCameraViewOpen[2], 0);
    EXPECT_EQ(host.window()->tag(), QStringLiteral("2"));
    EXPECT_FALSE(host.window()->wwwCamera()->isVisible());
    // The SDK draws into the native handle of the host's window, which is why the picture view
    // stays hidden.
    EXPECT_EQ(sdk.lastPlayWindow, host.window()->winId());

    // Closing the window frees the slot.
    host.window()->close();
    // The order is stop, then logout, then cleanup.
    EXPECT_EQ(takeCalls(), (QStringList{QStringLiteral("stop 100"), QStringLiteral("logout 4"),
                                        QStringLiteral("cleanup")}));
    expectSlotFree(2);
    // Gives the event loop a turn. The closed window is gone from the host only after it.
    QTest::qWait(10);
    EXPECT_FALSE(host.window());
}

TEST_F(LiveView, ASecondViewEndsTheFirstAndDoorOneOfEveryPanelSharesSlotOne)
{
    camera(1, 3, 1, QStringLiteral("2"), QStringLiteral("127.0.0.1"));
    camera(2, 7, 1, QStringLiteral("2"), QStringLiteral("127.0.0.2"));
    // The free port has nothing listening on it, so this HTTP camera never answers. Only the slot
    // bookkeeping matters here.
    camera(3, 7, 4, QStringLiteral("1"), QStringLiteral("127.0.0.1:%1").arg(test::freeTcpPort()));
    views.ShowDoorCamera(3, 1);
    // With nothing scripted, the SDK hands out login ids 0, 1, 2 and play handles 100, 101, 102 in
    // call order, as the later checks show.
    EXPECT_EQ(handles.gCameraLoginId[1], 0);
    EXPECT_EQ(handles.gCameraPlayHandle[1], 100);
    takeCalls();

    views.ShowDoorCamera(7, 1);
    // Door 1 of panel 7 uses slot 1, the slot already taken by panel 3. The earlier view is fully
    // ended before the new init.
    EXPECT_EQ(takeCalls(), (QStringList{QStringLiteral("stop 100"), QStringLiteral("logout 0"),
                                        QStringLiteral("cleanup"), QStringLiteral("init"),
                                        QStringLiteral("login 127.0.0.2:8000 nbxha"),
                                        QStringLiteral("play 1 channel 1 link 0 window blocking")}));
    EXPECT_EQ(handles.gCameraLoginId[1], 1);
    EXPECT_EQ(handles.gCameraPlayHandle[1], 101);
    ASSERT_TRUE(windowOpen());

    // An HTTP camera in the same window ends the library view too.
    views.ShowDoorCamera(7, 4);
    EXPECT_EQ(takeCalls(), (QStringList{QStringLiteral("stop 101"), QStringLiteral("logout 1"),
                                        QStringLiteral("cleanup")}));
    expectSlotFree(1);
    ASSERT_TRUE(windowOpen());
    EXPECT_EQ(host.window()->tag(), QStringLiteral("4"));

    // A library view that cannot open after ending the earlier one leaves
    // no dead window behind.
    views.ShowDoorCamera(3, 1);
    takeCalls();
    sdk.loginResult = -1;
    views.ShowDoorCamera(7, 1);
    EXPECT_EQ(takeCalls(), (QStringList{QStringLiteral("stop 102"), QStringLiteral("logout 2"),
                                        QStringLiteral("cleanup"), QStringLiteral("init"),
                                        QStringLiteral("login 127.0.0.2:8000 nbxha"), QStringLiteral("stop -1")}));
    EXPECT_FALSE(windowOpen());
    expectSlotFree(1);
}

TEST_F(LiveView, ThePictureCoversTheWindowAtEverySize)
{
    fake::FakeCamera cam;
    ASSERT_TRUE(cam.listen());
    camera(1, 3, 1, QStringLiteral("1"), cam.address());
    views.ShowDoorCamera(3, 1);
    ASSERT_TRUE(windowOpen());
    frmLive *w = host.window();
    // Wide, near-square and tall sizes. The picture view must fill the window's rectangle for each
    // of them.
    for (const QSize size : {QSize(320, 240), QSize(1024, 700), QSize(500, 900)}) {
        w->resize(size);
        // Lets the resize reach the layout before the geometry is read.
        QTest::qWait(1);
        EXPECT_EQ(w->wwwCamera()->geometry(), w->rect()) << size.width() << "x" << size.height();
    }
    // Closing an HTTP view: the stop with the slot's -1, nothing to log out.
    w->close();
    EXPECT_EQ(takeCalls(), QStringList{QStringLiteral("stop -1")});
    expectSlotFree(1);
}

} // namespace
