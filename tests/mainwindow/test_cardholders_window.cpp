// The card-holder page's panel work on the main window, offscreen over a
// fixture data folder with fake panels on loopback: the frames and counter
// buttons in place, a send and a read-back from the frames reaching the
// panel, the daily send at its time, a counter button, the photo buttons,
// and the visitor page following the panel list and the language.

#include "windowfixture.h"

#include "cardholders/cardholderpage.h"
#include "cardholders/cardholdersmodule.h"
#include "cardholders/photobuttons.h"
#include "cardholders/visitorpage.h"
#include "fakecapturedevice.h"
#include "fakepanel.h"
#include "groups/accessgroupeditor.h"
#include "groups/accessgrouppage.h"
#include "groups/groupsmodule.h"
#include "loopbackpanels.h"
#include "monitoring/monitoringmodule.h"
#include "monitoring/monitoringpage.h"
#include "panels/panellistmodel.h"
#include "settings/configstore.h"
#include "settings/languagemenu.h"
#include "settings/configrecord.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using namespace vt;
using namespace vt::mainwindow;
using cardholders::CardHoldersModule;

namespace {

QList<int> ids(const fake::FakePanel &p, const QByteArray &code)
{
    QList<int> out;
    for (const fake::ReceivedFrame &f : p.framesWithCode(code))
        out << f.body.left(5).toInt();
    return out;
}

class ScriptedDialogs final : public cardholders::PhotoDialogs
{
public:
    std::optional<QString> openFile(const cardholders::FileDialogRequest &) override { return open; }
    std::optional<QString> saveFile(const cardholders::FileDialogRequest &) override { return std::nullopt; }
    std::optional<QString> open;
};

class CardHolderWindow : public test::WindowFolder
{
protected:
    // A server folder whose Users hold these card holders.
    void writeFolder(const QList<int> &holders)
    {
        writeServerConfig();
        writeLanguageDatabase();
        db::Database db = makeDatabase();
        for (int id : holders) {
            const db::Status st = db.exec(
                QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, Sifre, [Gecis Modu], [Grup No], "
                               "[Grup Takvimi Aktif], [Grup Takvimi No], [Gecici Grup Aktif], [Gecici Grup No], "
                               "[Gecici Grup Saat], [Gecici Grup Tarih]) "
                               "VALUES (:id, :card, :first, :last, :pin, 1, 1, 0, 1, 0, 0, '08:00:00', '2025-06-30')"),
                {{QStringLiteral(":id"), id},
                 {QStringLiteral(":card"), qlonglong(1000000 + id)},
                 {QStringLiteral(":first"), QStringLiteral("Ad%1").arg(id)},
                 {QStringLiteral(":last"), QStringLiteral("Soyad%1").arg(id)},
                 {QStringLiteral(":pin"), id}});
            ASSERT_TRUE(st.ok()) << st.error().toStdString();
        }
    }

    // The window loaded with an administrator logged in; questions are
    // answered Yes unless scripted otherwise.
    std::unique_ptr<frmMain> start()
    {
        s = station();
        StartupResult result;
        auto w = loadWindow(true, result);
        EXPECT_EQ(result.outcome, StartupOutcome::Ready);
        s->messages.setDefaultAnswer(true);
        if (s->context.channel)
            s->context.channel->setTiming(protocol::ChannelTiming::fast(0.05));
        return w;
    }

    // A fake panel in `slot` of the window's panel table, on loopback.
    fake::FakePanel &addPanel(int slot)
    {
        return test::addLoopbackPanel(s->context.panels, fakes, slot);
    }

    template <typename T>
    static T *named(frmMain &w, const char *name)
    {
        return w.control<T>(QString::fromLatin1(name));
    }

    // Clicks the window's button by name; false when there is none.
    static bool click(frmMain &w, const char *name)
    {
        auto *button = named<QPushButton>(w, name);
        if (!button)
            return false;
        button->click();
        return true;
    }

    static bool inside(const QWidget *w, const QWidget *frame)
    {
        for (const QWidget *p = w; p; p = p->parentWidget())
            if (p == frame)
                return true;
        return false;
    }

    void expectIdle(frmMain &w)
    {
        EXPECT_TRUE(w.isEnabled());
        EXPECT_FALSE(s->context.channel->isHeld());
        EXPECT_FALSE(s->context.channel->isConnected());
    }

    QVariant usersValue(int id, const QString &column)
    {
        auto v = s->context.db.scalar(QStringLiteral("SELECT [%1] FROM Users WHERE ID = :id").arg(column),
                                      {{QStringLiteral(":id"), id}});
        return v ? v.value() : QVariant();
    }

    test::FakePanels fakes;
};

// Every control of the card holders' panel work sits in its frame on the
// card-holder sub-page, each frame once, and shows with the sub-page.
TEST_F(CardHolderWindow, PanelFramesCountersAndPhotoButtonsSitOnTheCardHolderPage)
{
    writeFolder({1});
    auto w = start();
    w->show();
    w->selectPage(4);
    w->selectSubPage(3);

    ASSERT_EQ(w->findChildren<QGroupBox *>(QStringLiteral("frAllUsers")).size(), 1);
    ASSERT_EQ(w->findChildren<QGroupBox *>(QStringLiteral("frSingleUser")).size(), 1);
    auto *page = w->frame(QStringLiteral("frSettings(2)"));
    struct Case { const char *control; const char *frame; };
    const Case cases[] = {
        {"cmdSendUserAll", "frAllUsers"},       {"chkSendAllUsers", "frAllUsers"},
        {"txtNumOfUser(0)", "frAllUsers"},      {"txtNumOfUser(1)", "frAllUsers"},
        {"cmdReceiveUser", "frAllUsers"},       {"cmdDeleteAllUsers", "frAllUsers"},
        {"chkDailySendUser", "frAllUsers"},     {"dtDailySendUserTime", "frAllUsers"},
        {"cmdAPBAllUser", "frAllUsers"},        {"cmdDeleteAllAccessCounters", "frAllUsers"},
        {"cmdSendUserSelected", "frSingleUser"}, {"cmdReceiveUserSelected", "frSingleUser"},
        {"cmdDeleteUserSelected", "frSingleUser"}, {"cmdAPBSelectedUser", "frSingleUser"},
        {"cmdDeleteSingleAccessCounters", "frSingleUser"}, {"cmdReadSingleAccessCounter", "frSingleUser"},
        {"cmdFromFile", "frKimlik(1)"},         {"cmdFromCamera", "frKimlik(1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        auto *control = named<QWidget>(*w, c.control);
        auto *frame = named<QGroupBox>(*w, c.frame);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(inside(control, frame));
        EXPECT_TRUE(inside(frame, page));
        EXPECT_TRUE(control->isVisible());
    }
    // The scope option stays below the list, outside the frames.
    EXPECT_TRUE(inside(named<QWidget>(*w, "opsPanelOption(1)"), page));
    EXPECT_FALSE(inside(named<QWidget>(*w, "opsPanelOption(1)"), named<QGroupBox>(*w, "frAllUsers")));
    w->close();
}

// Without administrator rights a send asks the window's log-in once and,
// refused, says so once and sends nothing; logged in at the gate, it goes.
TEST_F(CardHolderWindow, SendWithoutRightsAsksTheWindowsLogInOnce)
{
    writeFolder({1, 2});
    s = station();
    StartupResult result;
    auto w = loadWindow(false, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    s->messages.setDefaultAnswer(true);
    s->context.channel->setTiming(protocol::ChannelTiming::fast(0.05));
    fake::FakePanel &panel = addPanel(1);
    s->context.panels.setCurrentPanel(1);
    s->messages.clear();
    loginDialogs = 0;

    ASSERT_TRUE(click(*w, "cmdSendUserAll"));
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(s->messages.texts().count(QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!")), 1);
    EXPECT_TRUE(ids(panel, "NC").isEmpty());
    expectIdle(*w);

    adminLogsInAtGate = true;
    ASSERT_TRUE(click(*w, "cmdSendUserAll"));
    EXPECT_EQ(loginDialogs, 2);
    EXPECT_EQ(ids(panel, "NC"), (QList<int>{1, 2}));
    w->close();
}

// "Tüm Gruplar Kaydet" on the access-group page reloads the visit list
// when its walk over the groups has ended.
TEST_F(CardHolderWindow, SavingAllGroupsReloadsTheVisitList)
{
    writeFolder({1});
    auto w = start();
    ASSERT_TRUE(
        s->context.db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')")).ok());
    ASSERT_TRUE(click(*w, "cmdRefreshGroup"));
    CardHoldersModule &m = module<CardHoldersModule>(*w);
    const int before = m.visitorPage()->visitors().rows().rowCount();
    ASSERT_TRUE(s->context.db
                    .exec(QStringLiteral("INSERT INTO Visitors ([User ID], [Kart ID], Adi, Soyadi, Tarih) "
                                         "VALUES (501, 9001, 'Ayse', 'Demir', :today)"),
                          {{QStringLiteral(":today"), QDate::currentDate().toString(Qt::ISODate)}})
                    .ok());

    ASSERT_TRUE(click(*w, "cmdUpdateAllGroups"));
    EXPECT_EQ(m.visitorPage()->visitors().rows().rowCount(), before + 1);
    EXPECT_TRUE(w->isEnabled());
    w->close();
}

// A group saved (new or renamed) or deleted on the access-group page is
// offered as it is now in the visitor page's group list, without a refresh.
TEST_F(CardHolderWindow, TheVisitorsGroupListFollowsTheAccessGroups)
{
    writeFolder({});
    auto w = start();
    auto *combo = named<QComboBox>(*w, "cmbGrupNoV");
    ASSERT_NE(combo, nullptr);
    const auto offered = [combo] {
        QStringList names;
        for (int i = 0; i < combo->count(); ++i)
            names << combo->itemText(i);
        return names;
    };
    const QStringList before = offered();
    groups::AccessGroupEditor &editor = module<groups::GroupsModule>(*w).page()->editor();

    ASSERT_TRUE(click(*w, "cmdAddNewGroup"));
    editor.setFieldText(12, QStringLiteral("7"));
    editor.setFieldText(26, QStringLiteral("Misafir"));
    ASSERT_TRUE(click(*w, "cmdUpdateGroup"));
    EXPECT_EQ(offered(), before + QStringList{QStringLiteral("Misafir")});

    editor.setFieldText(26, QStringLiteral("Misafirler"));
    ASSERT_TRUE(click(*w, "cmdUpdateGroup"));
    EXPECT_EQ(offered(), before + QStringList{QStringLiteral("Misafirler")});

    ASSERT_EQ(editor.currentGroupNo().toInt(), 7);
    ASSERT_TRUE(click(*w, "cmdDeleteGroup"));
    EXPECT_EQ(offered(), before);
    w->close();
}

// "Tümünü Gönder" sends every card holder to the selected panel, then, with
// "Tüm Paneller" chosen, to every configured panel; the window's progress
// bar runs and hides.
TEST_F(CardHolderWindow, SendFromTheAllUsersFrameReachesThePanels)
{
    writeFolder({1, 2, 3});
    auto w = start();
    fake::FakePanel &first = addPanel(1);
    s->context.panels.setCurrentPanel(1);

    ASSERT_TRUE(click(*w, "cmdSendUserAll"));
    EXPECT_EQ(ids(first, "NC"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(ids(first, "MU"), (QList<int>{3}));
    EXPECT_EQ(s->messages.texts().first(), QStringLiteral("Kullanıcı listesini göndermek istiyor musunuz?"));
    EXPECT_EQ(s->messages.texts().last(), QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı!"));
    EXPECT_FALSE(named<QProgressBar>(*w, "PrBar")->isVisible());
    expectIdle(*w);

    fake::FakePanel &third = addPanel(3);
    first.clearFrames();
    named<QRadioButton>(*w, "opsPanelOption(1)")->setChecked(true);
    ASSERT_TRUE(click(*w, "cmdSendUserAll"));
    EXPECT_EQ(ids(first, "NC"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(ids(third, "NC"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(ids(third, "MU"), (QList<int>{3}));
    expectIdle(*w);

    // The selected card holder from the other frame.
    CardHoldersModule &m = module<CardHoldersModule>(*w);
    cardholders::CardHolderList &list = m.cardHolderPage()->list();
    list.setCurrentRow(list.rows().findRow(QStringLiteral("ID"), 2));
    named<QRadioButton>(*w, "opsPanelOption(0)")->setChecked(true);
    first.clearFrames();
    ASSERT_TRUE(click(*w, "cmdSendUserSelected"));
    EXPECT_EQ(ids(first, "NC"), (QList<int>{2}));
    expectIdle(*w);
    EXPECT_EQ(s->messages.unscriptedQuestions(), 3);
}

// "Tümünü Al" reads the card holders back into Users; the card-holder page
// shows them and the access groups' and monitoring grids are refreshed
// through the window's event. "Seçileni Al" leaves the list on the card
// holder it read.
TEST_F(CardHolderWindow, ReadBackFromTheFramesRefreshesThePageAndTheOtherGrids)
{
    writeFolder({1, 2, 3});
    auto w = start();
    fake::FakePanel &panel = addPanel(1);
    panel.keepCards();
    s->context.panels.setCurrentPanel(1);
    ASSERT_TRUE(click(*w, "cmdSendUserAll"));
    ASSERT_EQ(panel.cards().size(), 3);

    ASSERT_TRUE(s->context.db.exec(QStringLiteral("UPDATE Users SET [Kart ID] = 7, Sifre = 0")));
    QStringList refreshed;
    QObject otherGrids;
    s->context.events.cardHoldersChanged.join(&otherGrids, CardHoldersChangedStep::RefreshMonitorGrid,
                                              [&] { refreshed << QStringLiteral("monitor"); });
    s->context.events.cardHoldersChanged.join(&otherGrids, CardHoldersChangedStep::RefreshGroupGrid,
                                              [&] { refreshed << QStringLiteral("groups"); });
    named<QLineEdit>(*w, "txtNumOfUser(1)")->setText(QStringLiteral("3"));
    ASSERT_TRUE(click(*w, "cmdReceiveUser"));
    for (int id : {1, 2, 3}) {
        EXPECT_EQ(usersValue(id, QStringLiteral("Kart ID")).toLongLong(), 1000000 + id) << id;
        EXPECT_EQ(usersValue(id, QStringLiteral("Adi")).toString(), QStringLiteral("Ad%1").arg(id));
    }
    EXPECT_EQ(refreshed, (QStringList{"groups", "monitor"}));
    CardHoldersModule &m = module<CardHoldersModule>(*w);
    const db::RowSet &rows = m.cardHolders();
    EXPECT_EQ(rows.value(rows.findRow(QStringLiteral("ID"), 2), QStringLiteral("Kart ID")).toLongLong(), 1000002);
    expectIdle(*w);

    cardholders::CardHolderList &list = m.cardHolderPage()->list();
    list.setCurrentRow(list.rows().findRow(QStringLiteral("ID"), 3));
    ASSERT_TRUE(s->context.db.exec(QStringLiteral("UPDATE Users SET [Kart ID] = 7 WHERE ID = 3")));
    panel.clearFrames();
    ASSERT_TRUE(click(*w, "cmdReceiveUserSelected"));
    EXPECT_EQ(ids(panel, "UC"), (QList<int>{3}));
    EXPECT_EQ(usersValue(3, QStringLiteral("Kart ID")).toLongLong(), 1000003);
    EXPECT_EQ(m.cardHolderPage()->currentId().toInt(), 3);
    expectIdle(*w);
}

// The daily send at its time: every card holder to every configured panel,
// without a question or a message, on "Tüm Paneller", leaving "Seçilen
// Panel" chosen. The access records' job sends no card holder.
TEST_F(CardHolderWindow, DailySendRunsAtItsTimeOverEveryConfiguredPanel)
{
    writeFolder({4, 5});
    auto w = start();
    fake::FakePanel &first = addPanel(1);
    fake::FakePanel &third = addPanel(3);
    ConfigRecord &config = s->config.config();
    config.DailyReceiveLogs = 1;
    config.DailyReceiveLogsTime = timeOfDayToOle(QTime(6, 0, 0));
    // Only the ticks below run the jobs: the window's own timer would run
    // them at the real time of day.
    w->clockTimer()->stop();
    DailyJobs &jobs = w->clockTimer()->dailyJobs();
    jobs.tick(QDateTime(QDate(2025, 1, 2), QTime(5, 59, 59)));
    jobs.tick(QDateTime(QDate(2025, 1, 2), QTime(6, 0, 0)));
    EXPECT_TRUE(first.framesWithCode("NC").isEmpty());
    EXPECT_TRUE(third.framesWithCode("NC").isEmpty());

    config.DailySendUsers = 1;
    config.DailySendUsersTime = timeOfDayToOle(QTime(7, 0, 0));
    named<QRadioButton>(*w, "opsPanelOption(0)")->setChecked(true);
    s->messages.clear();
    jobs.tick(QDateTime(QDate(2025, 1, 2), QTime(6, 59, 59)));
    jobs.tick(QDateTime(QDate(2025, 1, 2), QTime(7, 0, 0)));
    EXPECT_EQ(jobs.lastRunDay(DailyJob::SendUsers), QDate(2025, 1, 2));
    for (fake::FakePanel *p : {&first, &third}) {
        EXPECT_EQ(ids(*p, "NC"), (QList<int>{4, 5}));
        EXPECT_EQ(ids(*p, "MU"), (QList<int>{5}));
    }
    EXPECT_TRUE(s->messages.shown().isEmpty());
    EXPECT_TRUE(named<QRadioButton>(*w, "opsPanelOption(0)")->isChecked());
    expectIdle(*w);
}

// A counter button of the page resets the anti-passback state of the card
// holder the list stands on, on the selected panel.
TEST_F(CardHolderWindow, CounterButtonWorksOnTheShownCardHolder)
{
    writeFolder({1, 2, 3});
    auto w = start();
    fake::FakePanel &panel = addPanel(2);
    s->context.panels.setCurrentPanel(2);
    cardholders::CardHolderList &list = module<CardHoldersModule>(*w).cardHolderPage()->list();
    list.setCurrentRow(list.rows().findRow(QStringLiteral("ID"), 2));

    ASSERT_TRUE(click(*w, "cmdAPBSelectedUser"));
    EXPECT_EQ(ids(panel, "SA"), (QList<int>{2}));
    EXPECT_EQ(s->messages.texts().last(), QStringLiteral("İşlem başarı ile tamamlandı!"));
    expectIdle(*w);
}

// The single card holder's counter buttons send the ID the shown card
// holder is saved under: not what is typed into its box meanwhile, and
// never an ID below 1 (a new card holder not saved yet has none).
TEST_F(CardHolderWindow, SingleCardHolderCountersTakeTheSavedIdAndRefuseOneBelowOne)
{
    const QString refused = QStringLiteral("Kullanıcı ID, 1-20000 arasında bir sayı olmalıdır!");
    struct Case
    {
        const char *what;
        int shown;       // the saved ID the list stands on
        const char *typed; // typed into the ID box, not saved (null: nothing)
        bool addNew;     // "Yeni" pressed: an empty, unsaved card holder
        int sent;        // the ID the frames carry (0: refused, nothing sent)
    };
    const Case cases[] = {
        {"a saved card holder", 2, nullptr, false, 2},
        {"another ID typed into the box", 2, "9", false, 2},
        {"the ID box emptied", 2, "", false, 2},
        {"a new card holder not saved yet", 2, nullptr, true, 0},
        {"saved under ID 0", 0, nullptr, false, 0},
    };
    const std::pair<const char *, QByteArray> buttons[] = {
        {"cmdAPBSelectedUser", "SA"}, {"cmdDeleteSingleAccessCounters", "EP"}, {"cmdReadSingleAccessCounter", "RP"}};
    writeFolder({0, 1, 2, 3});
    std::unique_ptr<frmMain> w;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A window of its own: nothing typed in one case is pending in the next.
        w.reset();
        fakes.clear();
        w = start();
        fake::FakePanel &panel = addPanel(2);
        s->context.panels.setCurrentPanel(2);
        cardholders::CardHolderPage &page = *module<CardHoldersModule>(*w).cardHolderPage();
        cardholders::CardHolderList &list = page.list();
        list.setCurrentRow(list.rows().findRow(QStringLiteral("ID"), c.shown));
        if (c.typed) {
            QLineEdit *box = named<QLineEdit>(*w, "txtFields(1)");
            ASSERT_TRUE(box);
            box->setText(QString::fromLatin1(c.typed));
        }
        if (c.addNew) {
            ASSERT_TRUE(click(*w, "cmdAdd"));
            ASSERT_TRUE(page.editor().addMode());
        }
        for (const auto &[name, code] : buttons) {
            SCOPED_TRACE(name);
            panel.clearFrames();
            s->messages.clear();

            QPushButton *button = named<QPushButton>(*w, name);
            ASSERT_TRUE(button);
            button->click();

            EXPECT_EQ(ids(panel, code), c.sent ? QList<int>{c.sent} : QList<int>{});
            // A new card holder's page keeps the buttons disabled; where
            // one can be pressed, the refusal says why nothing was sent.
            if (!c.sent && button->isEnabled()) {
                EXPECT_EQ(s->messages.texts(), QStringList{refused});
            }
            expectIdle(*w);
        }
    }
}

// "Dosyadan" sets the shown card holder's photo from the photo folder; the
// visitor page shares the same photo station (one webcam window).
TEST_F(CardHolderWindow, PhotoButtonsSetTheShownCardHoldersPhoto)
{
    writeFolder({1});
    const QString photos = folder().filePath(QStringLiteral("Resimler"));
    ASSERT_TRUE(QDir().mkpath(photos));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(photos + QStringLiteral("/ali.bmp"), "BMP"));
    auto w = start();

    CardHoldersModule &m = module<CardHoldersModule>(*w);
    ScriptedDialogs dialogs;
    dialogs.open = photos + QStringLiteral("/ali.bmp");
    m.photos().setDialogs(&dialogs);
    ASSERT_TRUE(click(*w, "cmdFromFile"));
    EXPECT_EQ(m.cardHolderPage()->editor().model().value(QStringLiteral("Resim")).toString(), QStringLiteral("ali.bmp"));
    EXPECT_FALSE(named<QLabel>(*w, "picResim")->pixmap().isNull());
    EXPECT_EQ(&m.visitorPage()->photos(), &m.photos());
    m.photos().setDialogs(nullptr);

    // "Kameradan" opens the one webcam window, over the main window, for
    // the shown card holder.
    m.photos().setDeviceFactory([] { return std::make_unique<fake::FakeCaptureDevice>(); });
    ASSERT_TRUE(click(*w, "cmdFromCamera"));
    cardholders::frmWebcam *webcam = m.photos().webcam();
    ASSERT_NE(webcam, nullptr);
    EXPECT_TRUE(webcam->isVisible());
    EXPECT_EQ(webcam->lblName()->text(), QStringLiteral("Ad1"));
    EXPECT_EQ(webcam->lblSurname()->text(), QStringLiteral("Soyad1"));
    // A panel run disables the main window; the webcam window stays usable.
    w->setBusy(true);
    EXPECT_TRUE(webcam->isEnabled());
    EXPECT_TRUE(webcam->findChild<QPushButton *>(QStringLiteral("Cmd4"))->isEnabled());
    w->setBusy(false);
    webcam->close();
}

// A photo is saved into the data folder's Resimler even where nobody made
// the folder: on a CLIENT, and on a station whose first-run dialog made it
// a SERVER (whose board then shows its camera icons). Both ways in: a file
// copied in by "Dosyadan", a webcam picture saved by "Kaydet".
TEST_F(CardHolderWindow, APhotoIsSavedWhereNoPhotoFolderWasMade)
{
    struct Case
    {
        const char *name;
        bool client;
    };
    for (const Case &c : {Case{"CLIENT", true}, Case{"first run", false}}) {
        SCOPED_TRACE(c.name);
        freshFolder();
        const QString server = dir.filePath(QStringLiteral("server-%1.db").arg(c.name));
        {
            db::Database db = makeDatabase(c.client ? server : QString());
            ASSERT_TRUE(db.exec(QStringLiteral(
                "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, Sifre, [Gecis Modu], [Grup No]) "
                "VALUES (1, 1000001, 'Ad1', 'Soyad1', 1, 1, 1)")));
            ASSERT_TRUE(db.exec(QStringLiteral(
                "UPDATE PanelSettings SET [Panel ID] = 1, [Seri No] = 4660, [Panel IP1] = 127, [Panel IP4] = 1, "
                "[Panel TCP Port] = 5600 WHERE [Sira No] = 1")));
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Panel ID], [Kapi ID]) VALUES (1, 1, 2)")));
        }
        writeLanguageDatabase();
        if (c.client)
            writeConfig([&server](ConfigRecord &config) {
                config.Configured = ConfigRecord::kConfiguredMarker;
                config.StationMode = 0;
                config.RemoteDbPath = server;
                config.setWatchPanel(1, 1);
            });

        s = station();
        auto w = makeWindow();
        w->firstRunDialog = [this] {
            s->config.config().Configured = ConfigRecord::kConfiguredMarker;
            s->config.config().StationMode = 1;
            s->config.SaveConfig();
        };
        w->logIn = [this](const QString &) {
            s->context.session.loggedInAs(QStringLiteral("ali"), true);
            return true;
        };
        ASSERT_EQ(w->Form_Load().outcome, StartupOutcome::Ready);
        ASSERT_EQ(s->context.isServer(), !c.client);
        const QString photos = folder().filePath(QStringLiteral("Resimler"));
        if (c.client)
            ASSERT_FALSE(QDir(photos).exists());
        else
            EXPECT_FALSE(module<monitoring::MonitoringModule>(*w).page().board().cell(2, 7).picture.isNull())
                << "camera icon of panel 1, door 2";

        CardHoldersModule &m = module<CardHoldersModule>(*w);
        ScriptedDialogs dialogs;
        const QString elsewhere = dir.filePath(QStringLiteral("ali.bmp"));
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(elsewhere, "BMP"));
        dialogs.open = elsewhere;
        m.photos().setDialogs(&dialogs);
        QDir(photos).removeRecursively();
        ASSERT_TRUE(click(*w, "cmdFromFile"));
        EXPECT_EQ(m.cardHolderPage()->editor().model().value(QStringLiteral("Resim")).toString(),
                  QStringLiteral("ali.bmp"));
        EXPECT_TRUE(QFileInfo::exists(photos + QStringLiteral("/ali.bmp")));

        QDir(photos).removeRecursively();
        m.photos().setDeviceFactory([] { return std::make_unique<fake::FakeCaptureDevice>(); });
        ASSERT_TRUE(click(*w, "cmdFromCamera"));
        ASSERT_NE(m.photos().webcam(), nullptr);
        m.photos().webcam()->findChild<QPushButton *>(QStringLiteral("Cmd4"))->click();
        EXPECT_EQ(m.cardHolderPage()->editor().model().value(QStringLiteral("Resim")).toString(),
                  QStringLiteral("Ad1_Soyad1.jpg"));
        EXPECT_TRUE(QFileInfo::exists(photos + QStringLiteral("/Ad1_Soyad1.jpg")));
        EXPECT_EQ(s->messages.texts(), QStringList());
        m.photos().setDialogs(nullptr);
        w->close();
    }
}

// The visitor page's panel list selects the panel; a language change lays
// the visit list out again and refreshes it (a pending new visit goes).
TEST_F(CardHolderWindow, VisitorPageFollowsThePanelListAndTheLanguage)
{
    writeFolder({});
    auto w = start();
    addPanel(3);
    cardholders::VisitorPage *visitors = module<CardHoldersModule>(*w).visitorPage();
    visitors->FlexPanelVisitor_Click(3);
    EXPECT_EQ(s->context.panels.currentPanel(), 3);
    // A click on the page's panel list selects too.
    auto *list = named<QTableView>(*w, "FlexPanelVisitor");
    ASSERT_NE(list, nullptr);
    emit list->clicked(list->model()->index(panels::PanelListModel::rowOfSlot(5), 0));
    EXPECT_EQ(s->context.panels.currentPanel(), 5);

    visitors->visitors().cmdVAdd_Click();
    ASSERT_TRUE(visitors->visitors().addMode());
    w->languageMenu()->item(1)->trigger();
    EXPECT_FALSE(visitors->visitors().addMode());
    w->languageMenu()->item(0)->trigger();
}

} // namespace
