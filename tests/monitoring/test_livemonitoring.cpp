// The live intake on the real main window against the fake panel's live
// side on loopback: the probe, the status request and its answer on the
// board, access events into AccessDatas, the tab marks and the list
// refresh, the options window; and the live socket's re-making after an
// error.

#include "gapmeter.h"
#include "fakecamera.h"
#include "fakesearch.h"
#include "dbpeerprocess.h"
#include "fakeudp.h"
#include "fileheldbypeer.h"
#include "freeports.h"
#include "windowfixture.h"

#include "devices/cameraeditoropener.h"
#include "settings/languagemenu.h"
#include "monitoring/liveevents.h"
#include "panellists/panellistsmodule.h"
#include "panels/panelsearch.h"
#include "protocol/panelsettingsrecord.h"

#include "monitoring/livemonitoring.h"
#include "monitoring/livesocket.h"
#include "monitoring/frmmonitorsetup.h"
#include "monitoring/monitoringmodule.h"
#include "monitoring/monitoringpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTimer>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vt;
using namespace vt::monitoring;
using vt::fake::FakeUdpPanel;

namespace {

// The deadline only ends a wait whose event never comes: a loaded machine
// may take long, and a wait that is met returns at once.
bool waitFor(const std::function<bool()> &done, int ms = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Card holder 12's passage through door 1 of the sample panel.
vt::fake::LiveEventFields samplePassage(int code = 1, int door = 1)
{
    vt::fake::LiveEventFields e;
    e.serial = "1A2B";
    e.panel = 1;
    e.door = door;
    e.code = code;
    e.userId = 12;
    e.card = 1047211;
    e.when = QDateTime(QDate(2026, 12, 9), QTime(14, 5, 7));
    return e;
}

void settleFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

using test::freeUdpPort;

// A panel that sends one datagram `count` times from a thread of its own to
// the station's live port on 127.0.0.1, perTick of them every 10 ms (500 a
// second at 5): it keeps its rate whatever the window's thread does.
class PacedPanel
{
public:
    PacedPanel(quint16 port, QByteArray datagram, int count, int perTick = 5)
    {
        m_thread = std::thread([this, port, datagram = std::move(datagram), count, perTick] {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            auto next = std::chrono::steady_clock::now();
            for (int i = 0; fd >= 0 && i < count; ++i) {
                if (i > 0 && i % perTick == 0) {
                    next += std::chrono::milliseconds(10);
                    std::this_thread::sleep_until(next);
                }
                if (::sendto(fd, datagram.constData(), size_t(datagram.size()), 0,
                             reinterpret_cast<const sockaddr *>(&to), sizeof to)
                    == datagram.size())
                    ++m_sent;
            }
            if (fd >= 0)
                ::close(fd);
            m_done = true;
        });
    }
    ~PacedPanel() { m_thread.join(); }
    bool done() const { return m_done; }
    int sent() const { return m_sent; }

private:
    std::thread m_thread;
    std::atomic<bool> m_done{false};
    std::atomic<int> m_sent{0};
};

using test::GapMeter;

class LiveWindow : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder();
        {
            auto opened = db::Database::open(folder().mainDatabase());
            ASSERT_TRUE(opened.ok());
            db::Database &db = opened.value();
            ASSERT_TRUE(db.exec(QStringLiteral(
                "UPDATE PanelSettings SET [Panel ID] = 1, [Seri No] = 6699, [Panel IP1] = 127, [Panel IP2] = 0, "
                "[Panel IP3] = 0, [Panel IP4] = 1, [Panel TCP Port] = 5600, [Kapi1 Adi] = 'Giris' "
                "WHERE [Sira No] = 1")));
            ASSERT_TRUE(db.exec(QStringLiteral(
                "INSERT INTO Users (ID, [Kart ID], Adi, [Kullanici Tipi]) VALUES (12, 1047211, 'Ayse', 0)")));
        }
        ASSERT_TRUE(fake.bind(QHostAddress::LocalHost, 0));
        livePort = freeUdpPort();
        ASSERT_NE(livePort, 0);
        NetworkTargets t = test::loopbackTargetsOnFreePorts();
        t.liveEventPort = livePort;
        t.liveProbePort = fake.port();
        folder().writeNetworkTargets(t);
        fake.setLiveTarget(QHostAddress::LocalHost, livePort);
        vt::fake::StatusFields answer;
        answer.panel = 1;
        answer.lines = "0000";
        answer.doors = "1222";
        fake.answerStatusRequests(answer);
    }

    std::unique_ptr<mainwindow::frmMain> open(bool show = true)
    {
        s = station();
        mainwindow::StartupResult result;
        auto w = loadWindow(true, result);
        EXPECT_EQ(result.outcome, mainwindow::StartupOutcome::Ready) << result.detail.toStdString();
        if (show)
            w->show();
        return w;
    }

    static MonitoringPage &page(mainwindow::frmMain &w) { return module<MonitoringModule>(w).page(); }
    static LiveMonitoring &live(mainwindow::frmMain &w)
    {
        auto *l = w.findChild<LiveMonitoring *>();
        EXPECT_NE(l, nullptr);
        return *l;
    }
    QString doorCell(mainwindow::frmMain &w)
    {
        return page(w).board().cell(MonitorBoard::rowOfPanel(1), MonitorBoard::nameColumn(1)).text;
    }
    int accessRows()
    {
        auto v = s->context.db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
        return v ? v->toInt() : -1;
    }
    // Thirty live events waiting in the store of an open window, the file
    // emptied and taking no writes.
    void queueThirtyTheFileRefuses(mainwindow::frmMain &w)
    {
        ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() >= 1; }));
        ASSERT_TRUE(s->context.db.exec(QStringLiteral("DELETE FROM AccessDatas")));
        ASSERT_TRUE(s->context.db.exec(QStringLiteral("PRAGMA query_only = ON")));
        for (int i = 0; i < 30; ++i)
            send(1);
        ASSERT_TRUE(waitFor([&] { return live(w).store().queuedRows() == 30; }));
    }

    void send(int code, int door = 1)
    {
        ASSERT_TRUE(fake.sendLive(FakeUdpPanel::liveEvent(samplePassage(code, door))));
    }

    FakeUdpPanel fake;
    quint16 livePort = 0;
};

// The placeholder of a card holder without a photo is in a SERVER's data
// folder once the start-up has run; a site's own picture is kept.
TEST_F(LiveWindow, TheStartUpLeavesThePlaceholderPictureAndKeepsASitesOwn)
{
    const QString noImage = QDir(path()).filePath(QStringLiteral("Resimler/NoImage.jpg"));
    ASSERT_FALSE(QFile::exists(noImage));
    {
        auto w = open(false);
        EXPECT_FALSE(QImage(noImage).isNull());
    }
    QImage own(4, 4, QImage::Format_RGB32);
    own.fill(Qt::red);
    ASSERT_TRUE(QFile::remove(noImage));
    ASSERT_TRUE(own.save(noImage, "JPG"));
    QFile before(noImage);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    {
        auto w = open(false);
        QFile after(noImage);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes);
    }
}

TEST_F(LiveWindow, TheTicksProbeArrives)
{
    auto w = open(false);
    s->context.events.ensureLiveEventSocket.raise();
    ASSERT_TRUE(waitFor([this] { return fake.probesReceived() == 1; }));
    // The socket is there now: later ticks send nothing more.
    s->context.events.ensureLiveEventSocket.raise();
    settleFor(100);
    EXPECT_EQ(fake.probesReceived(), 1);
    EXPECT_EQ(fake.statusRequestsReceived(), 0);
    w->close();
}

TEST_F(LiveWindow, FirstActivationAsksForStatusAndTheRefreshResetsThenRepaints)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    ASSERT_TRUE(waitFor([&] { return doorCell(*w) == QStringLiteral("Giris - On"); }));
    const MonitorState &state = module<MonitoringModule>(*w).state();
    EXPECT_EQ(state.gDoorState[1][1], 1);

    page(*w).refreshStatusButton()->click();
    // Reset at once; repainted when the panel answers.
    EXPECT_EQ(doorCell(*w), QStringLiteral("Giris - Off"));
    EXPECT_EQ(state.gDoorState[1][1], 3);
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 2; }));
    ASSERT_TRUE(waitFor([&] { return doorCell(*w) == QStringLiteral("Giris - On"); }));
    w->close();
}

TEST_F(LiveWindow, EventsOnAServerAndAClient)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    MonitoringPage &p = page(*w);
    const db::RowSet &list = p.lists().records();

    // An undefined card while tab 1 is shown, "Anlık Güncelle" clear: a row,
    // tab 4 marked only, the list left as it was.
    const int listed = list.rowCount();
    send(4);
    ASSERT_TRUE(waitFor([this] { return accessRows() == 1; }));
    settleFor(50);
    for (int tab = 1; tab <= 10; ++tab)
        EXPECT_EQ(p.isMonitorTabMarked(tab), tab == 4) << tab;
    EXPECT_EQ(w->findChild<QTabBar *>(QStringLiteral("TabMonitoring"))->currentIndex(), 0);
    EXPECT_EQ(list.rowCount(), listed);

    // Ticked: a granted event is in the list at once.
    p.refreshAtOnceBox()->setChecked(true);
    send(1);
    ASSERT_TRUE(waitFor([&] { return list.rowCount() == listed + 1; }));
    EXPECT_EQ(accessRows(), 2);
    EXPECT_TRUE(p.isMonitorTabMarked(1));

    // The same station as a CLIENT: nothing written, yet marked and refreshed
    // (here: a row the server wrote meanwhile shows).
    s->config.config().StationMode = 2;
    ASSERT_TRUE(s->context.db.exec(QStringLiteral(
        "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
        "VALUES (1, 1, 12, 1047211, '2026-12-09 14:05:08', 1)")));
    p.TabMonitoring_Click(1);
    const int before = list.rowCount();
    ASSERT_TRUE(s->context.db.exec(QStringLiteral(
        "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
        "VALUES (1, 1, 12, 1047211, '2026-12-09 14:05:09', 1)")));
    send(1);
    ASSERT_TRUE(waitFor([&] { return list.rowCount() == before + 1; }));
    EXPECT_EQ(accessRows(), 4); // the two the test wrote, none from the client
    EXPECT_TRUE(p.isMonitorTabMarked(1));

    // On another page the list is not refreshed.
    s->config.config().StationMode = 1;
    w->selectPage(4);
    const int hidden = list.rowCount();
    send(1);
    ASSERT_TRUE(waitFor([this] { return accessRows() == 5; }));
    settleFor(50);
    EXPECT_EQ(list.rowCount(), hidden);
    w->close();
}

TEST_F(LiveWindow, OptionsWindowSavesWithItsButtonOnly)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    QPushButton *setup = w->findChild<QPushButton *>(QStringLiteral("cmdMonitorSetup"));
    ASSERT_TRUE(setup && setup->isEnabled());
    // Acts on the window once it shows.
    const auto whenShown = [](const std::function<void(frmMonitorSetup &)> &act) {
        auto *poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            auto *d = qobject_cast<frmMonitorSetup *>(QApplication::activeModalWidget());
            if (d && d->isVisible()) {
                poll->stop();
                act(*d);
            }
        });
        poll->start();
        return poll;
    };

    // The close box: nothing saved.
    std::unique_ptr<QTimer> p1(whenShown([](frmMonitorSetup &d) {
        d.chkNoDenied->setChecked(true);
        d.close();
    }));
    setup->click();
    send(0);
    ASSERT_TRUE(waitFor([this] { return accessRows() == 1; }));

    // "Kaydet - Kapat": the next undefined card is not taken.
    std::unique_ptr<QTimer> p2(whenShown([](frmMonitorSetup &d) {
        EXPECT_FALSE(d.chkNoDenied->isChecked());
        d.chkNoUnknown->setChecked(true);
        d.cmOk->click();
    }));
    setup->click();
    send(4);
    send(1);
    ASSERT_TRUE(waitFor([this] { return accessRows() == 2; }));
    settleFor(100);
    EXPECT_EQ(accessRows(), 2);
    auto kinds = s->context.db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE Kod = 4"));
    EXPECT_EQ(kinds ? kinds->toInt() : -1, 0);
    auto stored = s->context.db.scalar(
        QStringLiteral("SELECT LiveUnknownInvalid * 100 + LiveDeniedInvalid * 10 + LiveAPBInvalid FROM ProgInit"));
    EXPECT_EQ(stored ? stored->toInt() : 0, -100);
    w->close();
}

// Runs act on the options window once it shows, from a timer of the modal
// window's own loop. A window act leaves open is closed by its close box,
// so a fault cannot keep the test waiting for ever.
std::unique_ptr<QTimer> onOptionsWindow(const std::function<void(frmMonitorSetup &)> &act)
{
    auto poll = std::make_unique<QTimer>();
    poll->setInterval(10);
    QTimer *timer = poll.get();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto *d = qobject_cast<frmMonitorSetup *>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return;
        timer->stop();
        act(*d);
        if (d->isVisible())
            d->reject();
    });
    poll->start();
    return poll;
}

// The three options as the file holds them: LiveAPBInvalid,
// LiveDeniedInvalid, LiveUnknownInvalid.
QString storedOptions(db::Database &db)
{
    auto q = db.select(QStringLiteral("SELECT LiveAPBInvalid, LiveDeniedInvalid, LiveUnknownInvalid FROM ProgInit"));
    if (!q || !q->next())
        return QStringLiteral("unread");
    return QStringList{q->value(0).toString(), q->value(1).toString(), q->value(2).toString()}.join(u',');
}

// Another station saves one option while this station's options window is
// open; this window's operator then changes another (or changes one and
// sets it back) and saves: what the other station saved stands, and only
// the box this operator changed is written.
TEST_F(LiveWindow, TheOptionsWindowWritesOnlyTheBoxesItsOperatorChanged)
{
    const struct
    {
        const char *name;
        const char *before;   // the three columns as the window opens
        const char *theirs;   // the other station's save meanwhile
        QStringList clicked;  // this operator's clicks, in order
        const char *after;
    } cases[] = {
        {"they tick one, we tick another", "0,0,0", "UPDATE ProgInit SET LiveAPBInvalid = -1",
         {"chkNoDenied"}, "-1,-1,0"},
        {"they clear one, we clear another", "-1,0,-1", "UPDATE ProgInit SET LiveUnknownInvalid = 0",
         {"chkNoAntipassback"}, "0,0,0"},
        {"we set a box back as it opened", "0,-1,0", "UPDATE ProgInit SET LiveAPBInvalid = -1",
         {"chkNoDenied", "chkNoDenied"}, "-1,-1,0"},
    };
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    w->clockTimer()->stop();
    QPushButton *setup = w->findChild<QPushButton *>(QStringLiteral("cmdMonitorSetup"));
    ASSERT_TRUE(setup && setup->isEnabled());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = QString::fromLatin1(c.before).split(u',');
        ASSERT_TRUE(s->context.db.exec(
            QStringLiteral("UPDATE ProgInit SET LiveAPBInvalid = %1, LiveDeniedInvalid = %2, LiveUnknownInvalid = %3")
                .arg(before[0].toInt())
                .arg(before[1].toInt())
                .arg(before[2].toInt())));
        s->messages.clear();
        bool closed = false;
        const auto poll = onOptionsWindow([&](frmMonitorSetup &d) {
            const test::PeerAnswer theirs =
                test::runDbPeer({QStringLiteral("query"), folder().mainDatabase(), QString::fromLatin1(c.theirs)});
            ASSERT_TRUE(theirs.ok) << theirs.err.toStdString();
            for (const QString &box : c.clicked)
                d.findChild<QCheckBox *>(box)->click();
            d.cmOk->click();
            closed = !d.isVisible() && d.result() == QDialog::Accepted;
        });
        setup->click();
        EXPECT_TRUE(closed);
        EXPECT_EQ(storedOptions(s->context.db), QString::fromLatin1(c.after));
        EXPECT_TRUE(s->messages.texts().isEmpty()) << s->messages.texts().join(u'|').toStdString();
    }
    w->close();
}

// Another station's process holds the file as "Kaydet - Kapat" is pressed:
// the refusal is told in the operator's words and the window stays open
// with the box as its operator ticked it; pressed again after the hold, the
// save is written and the window closes.
TEST_F(LiveWindow, AnOptionsSaveOnAHeldFileIsToldAndWrittenWhenAskedAgain)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    w->clockTimer()->stop();
    QPushButton *setup = w->findChild<QPushButton *>(QStringLiteral("cmdMonitorSetup"));
    ASSERT_TRUE(setup && setup->isEnabled());
    ASSERT_EQ(storedOptions(s->context.db), QStringLiteral("0,0,0"));
    s->messages.clear();
    bool openAfterRefusal = false, closedAfterHold = false;
    const auto poll = onOptionsWindow([&](frmMonitorSetup &d) {
        d.chkNoUnknown->click();
        {
            test::FileHeldByPeer hold(folder().mainDatabase(),
                                      QStringLiteral("UPDATE Users SET Adi = 'another station'"));
            ASSERT_TRUE(hold.held());
            // The refusal comes at once rather than after the busy time.
            db::BusyWaitLimit quick(s->context.db, 0);
            d.cmOk->click();
            QApplication::processEvents();
            openAfterRefusal = d.isVisible() && d.result() != QDialog::Accepted;
            EXPECT_EQ(s->messages.texts(),
                      QStringList{QStringLiteral("Canlı izleme ayarları kaydedilemedi:\nVeritabanı başka bir istasyonda "
                                                 "kullanılıyor. Tekrar deneyiniz!")});
            EXPECT_TRUE(d.chkNoUnknown->isChecked());
            ASSERT_TRUE(hold.release());
        }
        EXPECT_EQ(storedOptions(s->context.db), QStringLiteral("0,0,0"));
        d.cmOk->click();
        closedAfterHold = !d.isVisible() && d.result() == QDialog::Accepted;
    });
    setup->click();
    EXPECT_TRUE(openAfterRefusal) << "the refused save closed the window";
    EXPECT_TRUE(closedAfterHold);
    EXPECT_EQ(storedOptions(s->context.db), QStringLiteral("0,0,-1"));
    EXPECT_EQ(s->messages.texts().size(), 1) << s->messages.texts().join(u'|').toStdString();
    w->close();
}

// The options cannot be read as the window opens (another station's
// process holds the file): that is told, and no box shows a value it does
// not know. The operator sets one box once the hold is over and saves:
// that one is written, the two stored ones stand.
TEST_F(LiveWindow, AFailedOpeningReadOfTheOptionsIsToldAndNoBoxIsTakenForClear)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    w->clockTimer()->stop();
    QPushButton *setup = w->findChild<QPushButton *>(QStringLiteral("cmdMonitorSetup"));
    ASSERT_TRUE(setup && setup->isEnabled());
    ASSERT_TRUE(s->context.db.exec(
        QStringLiteral("UPDATE ProgInit SET LiveAPBInvalid = -1, LiveDeniedInvalid = 0, LiveUnknownInvalid = -1")));
    s->messages.clear();
    std::optional<test::FileHeldByPeer> hold;
    hold.emplace(folder().mainDatabase(), QStringLiteral("UPDATE Users SET Adi = 'another station'"));
    ASSERT_TRUE(hold->held());
    std::optional<db::BusyWaitLimit> quick;
    quick.emplace(s->context.db, 0);
    QList<Qt::CheckState> shown;
    QStringList toldAtOpening;
    bool closed = false;
    const auto poll = onOptionsWindow([&](frmMonitorSetup &d) {
        toldAtOpening = s->messages.texts();
        for (QCheckBox *b : {d.chkNoAntipassback, d.chkNoDenied, d.chkNoUnknown})
            shown << b->checkState();
        quick.reset();
        ASSERT_TRUE(hold->release());
        d.chkNoDenied->click();
        EXPECT_TRUE(d.chkNoDenied->isChecked());
        d.cmOk->click();
        closed = !d.isVisible() && d.result() == QDialog::Accepted;
    });
    setup->click();
    EXPECT_EQ(toldAtOpening, QStringList{QStringLiteral("Canlı izleme ayarları okunamadı:\nVeritabanı başka bir "
                                                        "istasyonda kullanılıyor. Tekrar deneyiniz!")});
    EXPECT_EQ(shown, (QList<Qt::CheckState>{Qt::PartiallyChecked, Qt::PartiallyChecked, Qt::PartiallyChecked}));
    EXPECT_TRUE(closed);
    EXPECT_EQ(storedOptions(s->context.db), QStringLiteral("-1,-1,-1"));
    EXPECT_EQ(s->messages.texts().size(), 1) << s->messages.texts().join(u'|').toStdString();
    w->close();
}

TEST_F(LiveWindow, ShutDownClosesTheSocket)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    EXPECT_TRUE(live(*w).socket().isBound());
    w->close();
    EXPECT_FALSE(live(*w).socket().exists());
    // Nothing is made again by a late tick.
    s->context.events.ensureLiveEventSocket.raise();
    EXPECT_FALSE(live(*w).socket().exists());
}

// The ways a write of the events' rows fails here: the file full (its page
// limit reached) and a database that takes no writes. Each is set and lifted
// on the window's own connection, the one the rows are written through.
struct FailingWrite
{
    const char *name;
    QString fail;
    QString lift;
};

std::vector<FailingWrite> failingWrites(db::Database &db)
{
    auto pages = db.scalar(QStringLiteral("PRAGMA page_count"));
    const int count = pages ? pages->toInt() : 1;
    return {
        {"the disk is full", QStringLiteral("PRAGMA max_page_count = %1").arg(count),
         QStringLiteral("PRAGMA max_page_count = 1073741823")},
        {"the database is read-only", QStringLiteral("PRAGMA query_only = ON"), QStringLiteral("PRAGMA query_only = OFF")},
    };
}

TEST_F(LiveWindow, EventsTheDatabaseRefusesAreCountedOnTheStatusLineAndWrittenWhenItTakesThemAgain)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    auto *line = w->findChild<QLabel *>(QStringLiteral("lblLiveUnwritten"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisibleTo(w.get())) << "nothing to say yet";
    LiveEventStore &store = live(*w).store();
    int sent = 0;
    for (const FailingWrite &f : failingWrites(s->context.db)) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(s->context.db.exec(f.fail));
        for (int i = 0; i < 120; ++i, ++sent)
            send(1 + i % 2, 1 + i % 4);
        ASSERT_TRUE(waitFor([&] { return accessRows() + store.queuedRows() == sent; }));
        ASSERT_GT(store.queuedRows(), 0);
        settleFor(50);
        EXPECT_TRUE(line->isVisibleTo(w.get()));
        EXPECT_EQ(line->text(), QStringLiteral("Veritabanına yazılamayan canlı olaylar bekliyor: %1")
                                    .arg(store.queuedRows()));

        // Space again: from the next tick on they are written, a piece at a
        // time with the file left to the other stations between pieces, and
        // the line goes.
        ASSERT_TRUE(s->context.db.exec(f.lift));
        s->context.events.ensureLiveEventSocket.raise();
        ASSERT_TRUE(waitFor([&] { return store.queuedRows() == 0; }));
        EXPECT_EQ(accessRows(), sent) << "every event written once";
        EXPECT_EQ(store.queuedRows(), 0);
        EXPECT_FALSE(line->isVisibleTo(w.get()));
    }
    EXPECT_TRUE(s->messages.shown().isEmpty());
    w->close();
}

TEST_F(LiveWindow, ClosingTellsHowManyEventsAreLostOrWaitsForThem)
{
    struct Case
    {
        const char *name;
        int liftAfterMs;   // -1: the database keeps refusing
        QStringList told;
        int written;
    };
    const Case cases[] = {
        {"still refused at the end of the wait", -1,
         {QStringLiteral("Veritabanına yazılamayan canlı olaylar kayboldu: 30")}, 0},
        {"taken again during the wait", 150, {}, 30},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open();
        ASSERT_NO_FATAL_FAILURE(queueThirtyTheFileRefuses(*w));
        live(*w).setClosingWaitMs(1500);
        QTimer lift;
        lift.setSingleShot(true);
        QObject::connect(&lift, &QTimer::timeout, [this] {
            ASSERT_TRUE(s->context.db.exec(QStringLiteral("PRAGMA query_only = OFF")));
        });
        if (c.liftAfterMs >= 0)
            lift.start(c.liftAfterMs);
        QElapsedTimer closing;
        closing.start();
        w->close();
        EXPECT_LT(closing.elapsed(), 5000) << "the wait is bounded";
        EXPECT_EQ(s->messages.texts(), c.told);
        ASSERT_TRUE(s->context.db.exec(QStringLiteral("PRAGMA query_only = OFF")));
        EXPECT_EQ(accessRows(), c.written);
        w.reset();
        fake.clearDatagrams();
    }
}

// The closing write of the events' rows shows the wait cursor, whether the
// window's close box or the menu's close asked for it: the rows the
// database refused until then go in during it.
TEST_F(LiveWindow, TheClosingWriteShowsTheWaitCursorWhicheverWayTheCloseIsAsked)
{
    struct Case
    {
        const char *name;
        std::function<void(mainwindow::frmMain &)> close;
    };
    const Case cases[] = {
        {"the close box", [](mainwindow::frmMain &w) { w.close(); }},
        {"the menu", [](mainwindow::frmMain &w) { w.mnuClose_Click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open();
        ASSERT_NO_FATAL_FAILURE(queueThirtyTheFileRefuses(*w));
        LiveEventStore &store = live(*w).store();
        // The database takes them again once the closing has begun.
        QTimer::singleShot(0, [this] { ASSERT_TRUE(s->context.db.exec(QStringLiteral("PRAGMA query_only = OFF"))); });
        int written = 0;
        QList<int> cursors;
        QObject::connect(&store, &LiveEventStore::rowsWritten, [&](int n) {
            written += n;
            const QCursor *cursor = QApplication::overrideCursor();
            cursors << (cursor ? int(cursor->shape()) : -1);
        });
        c.close(*w);
        EXPECT_TRUE(w->unloaded());
        EXPECT_EQ(written, 30) << "written during the closing";
        ASSERT_FALSE(cursors.isEmpty());
        for (const int shape : std::as_const(cursors))
            EXPECT_EQ(shape, int(Qt::WaitCursor));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back after the close";
        EXPECT_EQ(accessRows(), 30);
        EXPECT_TRUE(s->messages.shown().isEmpty());
        w.reset();
        fake.clearDatagrams();
    }
}

// Another station holds the database's write lock while a panel sends 500
// events a second: the window's thread never stands still for the file's
// busy timeout (10 s), its socket is read meanwhile, the rows wait counted
// on the status line and all go in once the lock is gone. Closing while the
// lock is held again tells every event it could not write.
TEST_F(LiveWindow, EventsWhileAnotherStationHoldsTheWriteLockWaitAndNoneIsLost)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    auto *line = w->findChild<QLabel *>(QStringLiteral("lblLiveUnwritten"));
    ASSERT_NE(line, nullptr);
    LiveEventStore &store = live(*w).store();
    const int before = accessRows();
    const QByteArray datagram = FakeUdpPanel::liveDatagram(FakeUdpPanel::liveEvent(samplePassage()));
    auto holder = db::Database::open(folder().mainDatabase());
    ASSERT_TRUE(holder.ok()) << holder.error().toStdString();
    auto sendPaced = [&](int count) {
        PacedPanel panel(livePort, datagram, count);
        ASSERT_TRUE(waitFor([&panel] { return panel.done(); }));
        ASSERT_EQ(panel.sent(), count);
    };

    constexpr int kEvents = 1000;
    GapMeter gaps;
    ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN IMMEDIATE")));
    sendPaced(kEvents);
    ASSERT_TRUE(waitFor([&] { return store.queuedRows() == kEvents; })) << store.queuedRows() << " taken";
    EXPECT_EQ(accessRows(), before);
    EXPECT_TRUE(line->isVisibleTo(w.get()));
    EXPECT_EQ(line->text(), QStringLiteral("Veritabanına yazılamayan canlı olaylar bekliyor: %1").arg(kEvents));
    ASSERT_TRUE(holder->exec(QStringLiteral("COMMIT")));
    ASSERT_TRUE(waitFor([&] { return accessRows() == before + kEvents; })) << accessRows() - before << " written";
    EXPECT_EQ(store.queuedRows(), 0);
    EXPECT_FALSE(line->isVisibleTo(w.get()));
    EXPECT_LT(gaps.longest(), 2000) << "the window stood still";

    constexpr int kAtClosing = 200;
    ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN IMMEDIATE")));
    sendPaced(kAtClosing);
    ASSERT_TRUE(waitFor([&] { return store.queuedRows() == kAtClosing; })) << store.queuedRows() << " taken";
    live(*w).setClosingWaitMs(300);
    QElapsedTimer closing;
    closing.start();
    w->close();
    EXPECT_LT(closing.elapsed(), 5000) << "the wait is bounded";
    // (The closing's automatic backup meets the lock too and says so.)
    EXPECT_EQ(s->messages.texts().filter(QStringLiteral("canlı olaylar")),
              QStringList{QStringLiteral("Veritabanına yazılamayan canlı olaylar kayboldu: %1").arg(kAtClosing)});
    ASSERT_TRUE(holder->exec(QStringLiteral("ROLLBACK")));
    EXPECT_EQ(accessRows(), before + kEvents);
}

// Another station's process holds the file in a long write, which keeps
// readers out too, while the panel sends events to the shown monitoring
// page with "Anlık Güncelle" ticked: the list's refresh after each arrival
// waits for the file as briefly as the rows do, so the window's thread
// never stands still for the busy time (10 s), and the list keeps what it
// showed rather than going empty. Once the hold is over the rows go in.
// (The clock's tick is stopped meanwhile: the automatic backup's check of
// its schedule reads with the busy time, which is not the live intake's.)
TEST_F(LiveWindow, AListRefreshDuringAnotherStationsHoldNeitherWaitsNorEmptiesTheList)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    auto *clock = w->findChild<QTimer *>(QStringLiteral("ClockTimer"));
    ASSERT_NE(clock, nullptr);
    MonitoringPage &p = page(*w);
    p.refreshAtOnceBox()->setChecked(true);
    const db::RowSet &list = p.lists().records();
    send(1);
    ASSERT_TRUE(waitFor([&] { return accessRows() == 1 && list.rowCount() == 1; }));
    clock->stop();
    GapMeter gaps;
    {
        test::FileHeldByPeer hold(folder().mainDatabase(),
                                  QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                                 "VALUES (9, 1, 40, '2026-12-09 14:00:30', 1)"));
        ASSERT_TRUE(hold.held());
        for (int i = 0; i < 3; ++i) {
            send(1, 2 + i);
            settleFor(300);
        }
        EXPECT_EQ(live(*w).store().queuedRows(), 3);
        EXPECT_EQ(list.rowCount(), 1) << "the list went empty";
    }
    const qint64 longest = gaps.longest();
    clock->start();
    ASSERT_TRUE(waitFor([&] { return live(*w).store().queuedRows() == 0; }));
    EXPECT_EQ(accessRows(), 5);
    ASSERT_TRUE(waitFor([&] { return list.rowCount() == 5; })) << "the list was not read again: " << list.rowCount();
    EXPECT_LT(longest, 2000) << "the window stood still";
    w->close();
}

// The operator's own save waits on the window's thread for the whole busy
// timeout while another station holds the write lock, and a panel sends 500
// events a second meanwhile: the socket is read on its own thread, so once
// the window goes on every event is stored and none was dropped.
TEST_F(LiveWindow, EventsWhileTheWindowWaitsOutASaveAreAllStored)
{
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    auto *dropped = w->findChild<QLabel *>(QStringLiteral("lblLiveDropped"));
    ASSERT_NE(dropped, nullptr);
    const int before = accessRows();
    const QByteArray datagram = FakeUdpPanel::liveDatagram(FakeUdpPanel::liveEvent(samplePassage()));
    auto holder = db::Database::open(folder().mainDatabase());
    ASSERT_TRUE(holder.ok()) << holder.error().toStdString();
    ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN IMMEDIATE")));

    constexpr int kEvents = 3000; // six seconds' worth
    PacedPanel panel(livePort, datagram, kEvents);
    const db::Status save = s->context.db.exec(QStringLiteral("UPDATE ProgInit SET LiveAPBInvalid = 0"));
    EXPECT_EQ(save.kind(), db::ErrorKind::BusyOrLocked) << "the save did not wait for the lock";
    ASSERT_TRUE(holder->exec(QStringLiteral("COMMIT")));

    ASSERT_TRUE(waitFor([&panel] { return panel.done(); }));
    ASSERT_EQ(panel.sent(), kEvents);
    ASSERT_TRUE(waitFor([&] { return accessRows() == before + kEvents; })) << accessRows() - before << " stored";
    EXPECT_EQ(live(*w).socket().droppedCount(), 0);
    EXPECT_FALSE(dropped->isVisibleTo(w.get()));
    w->close();
}

// More datagrams come than the queue keeps while the window's thread turns
// no loop at all: what fits is stored once it goes on, the rest is dropped
// and counted on the status line, and the count stays told.
TEST_F(LiveWindow, DatagramsBeyondTheQueueAreDroppedAndCountedOnTheStatusLine)
{
    auto w = open();
    // The panel's status answer is in: only the events come from here on.
    ASSERT_TRUE(waitFor([&] { return doorCell(*w) == QStringLiteral("Giris - On"); }));
    auto *line = w->findChild<QLabel *>(QStringLiteral("lblLiveDropped"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisibleTo(w.get()));
    LiveSocket &socket = live(*w).socket();
    const QByteArray datagram = FakeUdpPanel::liveDatagram(FakeUdpPanel::liveEvent(samplePassage()));
    constexpr int kKept = 10, kSent = 50;
    socket.setQueueBytes(kKept * (datagram.size() + kLiveQueuedOverhead));
    const int before = accessRows();

    for (int i = 0; i < kSent; ++i)
        send(1);
    QElapsedTimer reading;
    reading.start();
    while (socket.pendingCount() + socket.droppedCount() < kSent && reading.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(socket.pendingCount(), kKept);
    EXPECT_EQ(socket.droppedCount(), kSent - kKept);

    ASSERT_TRUE(waitFor([&] { return accessRows() == before + kKept; }));
    settleFor(50);
    EXPECT_EQ(accessRows(), before + kKept);
    EXPECT_TRUE(line->isVisibleTo(w.get()));
    EXPECT_EQ(line->text(), QStringLiteral("Okunamadan atılan canlı olay mesajları: %1").arg(kSent - kKept));
    EXPECT_FALSE(w->findChild<QLabel *>(QStringLiteral("lblLiveUnwritten"))->isVisibleTo(w.get()));
    w->close();
}

// Another socket holds the live-event port when the window opens: no
// event can come in, and the status line says so, for as long as the port
// stays taken (the socket is made again and again meanwhile). Once the
// port is free the socket takes it, the line goes, and events come in.
TEST_F(LiveWindow, ALiveEventPortHeldByAnotherSocketIsToldOnTheStatusLineUntilItIsFree)
{
    auto occupant = std::make_unique<QUdpSocket>();
    ASSERT_TRUE(occupant->bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    const quint16 taken = occupant->localPort();
    NetworkTargets t = test::loopbackTargetsOnFreePorts();
    t.liveEventPort = taken;
    t.liveProbePort = fake.port();
    folder().writeNetworkTargets(t);
    fake.setLiveTarget(QHostAddress::LocalHost, taken);

    auto w = open();
    auto *line = w->findChild<QLabel *>(QStringLiteral("lblLivePort"));
    ASSERT_NE(line, nullptr);
    LiveSocket &socket = live(*w).socket();
    socket.setRemakeGapMs(50);
    const QString told = QStringLiteral("Canlı olay portu %1 başka bir program tarafından kullanılıyor, canlı olaylar "
                                        "alınamıyor.")
                             .arg(taken);
    ASSERT_TRUE(waitFor([&] { return line->isVisibleTo(w.get()); }));
    EXPECT_EQ(line->text(), told);
    EXPECT_TRUE(line->parentWidget()->isVisibleTo(w.get())) << "the status bar stays hidden";
    // Tried again and again, and told all the while.
    const int made = socket.madeCount();
    ASSERT_TRUE(waitFor([&] { return socket.madeCount() >= made + 3; }));
    EXPECT_FALSE(socket.isBound());
    EXPECT_TRUE(line->isVisibleTo(w.get()));
    EXPECT_EQ(line->text(), told);
    EXPECT_EQ(accessRows(), 0);

    occupant.reset();
    ASSERT_TRUE(waitFor([&] { return socket.isBound() && !line->isVisibleTo(w.get()); }));
    EXPECT_FALSE(line->parentWidget()->isVisibleTo(w.get()));
    send(1);
    ASSERT_TRUE(waitFor([this] { return accessRows() == 1; }));
    w->close();
}

// An event the intake took before the closing began is written, whether
// its arrival ends during the closing's quiet period or not before the
// shut-down itself.
TEST_F(LiveWindow, EventsTakenBeforeTheClosingAreWritten)
{
    const struct
    {
        const char *name;
        bool arrivalEndsWhileClosing;
    } cases[] = {{"the arrival ends in the quiet period", true}, {"the shut-down comes first", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = open();
        ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() >= 1; }));
        ASSERT_TRUE(s->context.db.exec(QStringLiteral("DELETE FROM AccessDatas")));
        live(*w).takeDatagram(FakeUdpPanel::liveDatagram(FakeUdpPanel::liveEvent(samplePassage())),
                              QHostAddress::LocalHost);
        s->context.gClosing = -1;
        if (c.arrivalEndsWhileClosing)
            live(*w).endArrival();
        w->close();
        EXPECT_EQ(accessRows(), 1);
        w.reset();
        fake.clearDatagrams();
    }
}

namespace {

// Camera 1 (kamera / gizli at address) on panel 1's door 1, taking a
// picture at every pass.
void addDoorOneCamera(const QString &mainDatabase, const QString &address)
{
    auto opened = db::Database::open(mainDatabase);
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(opened.value().exec(
        QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Tipi], [IP Adres], [Kamera Admin], "
                       "[Kamera Password], [Panel ID], [Kapi ID], [Geciste Resim Kayit]) "
                       "VALUES (1, 1, :address, 'kamera', 'gizli', 1, 1, -1)"),
        {{QStringLiteral(":address"), address}}));
}

} // namespace

// A real site's folder has no Snapshots: a SERVER makes it beside Resimler,
// and the first event's picture is kept there.
TEST_F(LiveWindow, AServerMakesItsSnapshotsFolderAndKeepsTheFirstPicture)
{
    const QString snapshots = folder().filePath(QStringLiteral("Snapshots"));
    ASSERT_FALSE(QDir(snapshots).exists());
    fake::FakeCamera camera;
    ASSERT_TRUE(camera.listen());
    camera.setCredentials(QStringLiteral("kamera"), QStringLiteral("gizli"));
    addDoorOneCamera(folder().mainDatabase(), camera.address());
    auto w = open();
    EXPECT_TRUE(QDir(folder().filePath(QStringLiteral("Resimler"))).exists());
    EXPECT_TRUE(QDir(snapshots).exists());
    send(1);
    const QString picture = QDir(snapshots).filePath(QStringLiteral("A0001047211-09122026-140507.jpg"));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(picture); }));
    ASSERT_TRUE(waitFor([this] { return accessRows() == 1; }));
    auto named = s->context.db.scalar(QStringLiteral("SELECT [Canli Resim] FROM AccessDatas"));
    EXPECT_EQ(named ? named->toString() : QString(), QStringLiteral("A0001047211-09122026-140507.jpg"));
    w->close();
}

// Another station's process holds the file when the first event of a door
// comes: its picture is taken all the same, because the window read every
// door's camera while the file was free, at its start and again when the
// camera editor closed (here the camera moved to another door meanwhile).
// (The clock's tick is stopped during the holds: the automatic backup's
// check of its schedule reads with the busy time, which is not the live
// intake's.)
TEST_F(LiveWindow, AnEventWhileAnotherStationHoldsTheFileTakesItsDoorsPicture)
{
    fake::FakeCamera camera;
    ASSERT_TRUE(camera.listen());
    camera.setCredentials(QStringLiteral("kamera"), QStringLiteral("gizli"));
    addDoorOneCamera(folder().mainDatabase(), camera.address());
    auto w = open();
    ASSERT_TRUE(waitFor([this] { return fake.statusRequestsReceived() == 1; }));
    auto *clock = w->findChild<QTimer *>(QStringLiteral("ClockTimer"));
    ASSERT_NE(clock, nullptr);
    auto *opener = w->findChild<devices::CameraEditorOpener *>();
    ASSERT_NE(opener, nullptr);
    opener->runDialog = [](QDialog &d) { d.reject(); };
    const QString snapshots = folder().filePath(QStringLiteral("Snapshots"));
    const struct
    {
        const char *name;
        int door;
        std::function<void()> before;
    } cases[] = {
        {"read at the start", 1, [] {}},
        {"read again when the camera editor closed", 2,
         [&] {
             ASSERT_TRUE(s->context.db.exec(QStringLiteral("UPDATE Cameras SET [Kapi ID] = 2")));
             w->openMenuWindow(mainwindow::MenuWindow::Cameras);
         }},
    };
    int served = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const int before = accessRows();
        clock->stop();
        {
            test::FileHeldByPeer hold(folder().mainDatabase(),
                                      QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                                     "VALUES (9, 1, 40, '2026-12-09 14:00:30', 1)"));
            ASSERT_TRUE(hold.held());
            send(1, c.door);
            ASSERT_TRUE(waitFor([&] { return camera.picturesServed() == served + 1; }))
                << "no picture while the file was held";
            ASSERT_TRUE(waitFor([&] { return live(*w).store().queuedRows() == 1; }));
        }
        clock->start();
        ++served;
        ASSERT_TRUE(waitFor([&] { return accessRows() == before + 2; }));
        auto named = s->context.db.scalar(
            QStringLiteral("SELECT [Canli Resim] FROM AccessDatas WHERE [Panel ID] = 1 AND [Kapi ID] = :door "
                           "ORDER BY [Kayit No] DESC LIMIT 1"),
            {{QStringLiteral(":door"), c.door}});
        ASSERT_TRUE(named.ok());
        EXPECT_EQ(named->toString(), QStringLiteral("A0001047211-09122026-140507.jpg"));
        EXPECT_TRUE(QFileInfo::exists(QDir(snapshots).filePath(QStringLiteral("A0001047211-09122026-140507.jpg"))));
    }
    w->close();
}

// The board keeps what the panels reported over every rebuild, not only a
// change of language: after "Panel Ara" and after the camera editor closed.
TEST_F(LiveWindow, TheBoardKeepsItsDoorStatesOverPanelAraAndTheCameraEditor)
{
    fake::FakeSearchSegment segment;
    ASSERT_TRUE(segment.bind());
    fake::FakeSearchPanel searched;
    ASSERT_TRUE(searched.bind());
    {
        PanelRecord p;
        p.panelAdi = QStringLiteral("Giris Paneli");
        p.panelIp = {127, 0, 0, 1};
        p.panelTcpPort = 5600;
        p.loopTriggerTime = 1;
        p.kapiAdi[0] = QStringLiteral("Giris");
        for (auto &t : p.kapiKapiTipi)
            t = 1;
        for (auto &z : p.kapiLokalBolge)
            z = 1;
        const protocol::EncodedSettings body = protocol::encodePanelSettingsRecord(p, 1);
        ASSERT_TRUE(body.ok()) << body.error.toStdString();
        searched.setAnswer(fake::FakeSearchPanel::searchReply("1A2B", 1, body.bytes));
    }
    segment.addPanel(&searched);
    NetworkTargets t = test::loopbackTargetsOnFreePorts();
    t.liveEventPort = livePort;
    t.liveProbePort = fake.port();
    t.panelBroadcastPort = segment.port();
    folder().writeNetworkTargets(t);

    auto w = open();
    ASSERT_TRUE(waitFor([&] { return doorCell(*w) == QStringLiteral("Giris - On"); }));
    MonitorBoard &board = page(*w).board();
    const int row = MonitorBoard::rowOfPanel(1);
    ASSERT_EQ(board.cell(row, MonitorBoard::stateColumn(1)).text, QStringLiteral("A"));
    page(*w).UpdateMesajData(QStringLiteral("Yangın"), 1);

    auto *opener = w->findChild<devices::CameraEditorOpener *>();
    ASSERT_NE(opener, nullptr);
    opener->runDialog = [](QDialog &d) { d.reject(); };
    const struct
    {
        const char *name;
        std::function<void()> rebuild;
    } rebuilds[] = {
        {"Panel Ara",
         [&] {
             s->messages.answerNext(true);
             w->control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
             panels::PanelSearch *search = module<panellists::PanelListsModule>(*w).panelSearch();
             ASSERT_TRUE(waitFor([search] { return search->foundCount() == 1; }));
             for (int i = 0; i < panels::kSearchTicks; ++i)
                 search->TimerS_Timer();
             ASSERT_FALSE(search->isSearching());
             EXPECT_EQ(s->context.panels.slot(1).panelAdi.trimmed(), QStringLiteral("Giris Paneli"));
         }},
        {"the camera editor closed", [&] { w->openMenuWindow(mainwindow::MenuWindow::Cameras); }},
    };
    for (const auto &r : rebuilds) {
        SCOPED_TRACE(r.name);
        r.rebuild();
        EXPECT_EQ(doorCell(*w), QStringLiteral("Giris - On"));
        EXPECT_EQ(board.cell(row, MonitorBoard::stateColumn(1)).text, QStringLiteral("A"));
        EXPECT_EQ(board.cell(row, MonitorBoard::stateColumn(2)).text, QStringLiteral("K"));
        EXPECT_EQ(board.cell(row, MonitorBoard::kMessageColumn).text, QStringLiteral("Yangın"));
        EXPECT_EQ(fake.statusRequestsReceived(), 1) << "kept, not asked again";
    }
    w->close();
}

// The socket alone: datagrams its thread read before the close are handed
// on, in order and as one arrival, before the close returns; its thread has
// ended then, and nothing is made or handed on later.
TEST(LiveSocketClosing, WhatWasReadIsHandedOnBeforeTheCloseReturns)
{
    FakeUdpPanel panel;
    ASSERT_TRUE(panel.bind(QHostAddress::LocalHost, 0));
    NetworkTargets t = test::loopbackTargetsOnFreePorts();
    t.liveProbePort = panel.port();
    LiveSocket socket(t);
    QList<QByteArray> handed;
    int arrivals = 0;
    QObject::connect(&socket, &LiveSocket::datagramArrived,
                     [&handed](const QByteArray &data, const QHostAddress &) { handed.append(data); });
    QObject::connect(&socket, &LiveSocket::arrivalEnded, [&arrivals] { ++arrivals; });
    socket.ensureLiveEventSocket();
    ASSERT_TRUE(socket.isBound());

    QList<QByteArray> sent;
    QUdpSocket sender;
    for (int i = 0; i < 5; ++i) {
        sent.append("datagram " + QByteArray::number(i));
        ASSERT_EQ(sender.writeDatagram(sent.last(), QHostAddress::LocalHost, socket.localPort()), sent.last().size());
    }
    // Read while this thread turns no loop.
    QElapsedTimer reading;
    reading.start();
    while (socket.pendingCount() < 5 && reading.elapsed() < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(socket.pendingCount(), 5);
    EXPECT_TRUE(handed.isEmpty());

    socket.closeLiveEventSocket();
    EXPECT_EQ(handed, sent);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(socket.exists());
    EXPECT_FALSE(socket.hasPending());
    socket.ensureLiveEventSocket();
    socket.sendStatusRequest();
    settleFor(100);
    EXPECT_FALSE(socket.exists());
    EXPECT_EQ(handed.size(), 5);
    EXPECT_EQ(panel.statusRequestsReceived(), 0);
}

// The socket alone: an error re-makes it, but not more than once per gap.
TEST(LiveSocketErrors, AnErrorRemakesTheSocketOnceAGap)
{
    FakeUdpPanel panel;
    ASSERT_TRUE(panel.bind(QHostAddress::LocalHost, 0));
    auto occupant = std::make_unique<QUdpSocket>();
    ASSERT_TRUE(occupant->bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    NetworkTargets t = test::loopbackTargetsOnFreePorts();
    t.liveEventPort = occupant->localPort();
    t.liveProbePort = panel.port();

    LiveSocket socket(t);
    socket.setRemakeGapMs(200);
    socket.ensureLiveEventSocket();
    EXPECT_FALSE(socket.isBound());
    EXPECT_EQ(socket.madeCount(), 1);
    settleFor(100);
    EXPECT_EQ(socket.madeCount(), 1) << "re-made before its gap";
    // Still taken: a few more tries, one a gap, no spinning.
    settleFor(700);
    EXPECT_GE(socket.madeCount(), 3);
    EXPECT_LE(socket.madeCount(), 6);
    EXPECT_EQ(panel.probesReceived(), 0); // an unbound socket sends nothing

    occupant.reset();
    ASSERT_TRUE(waitFor([&socket] { return socket.isBound(); }));
    const int made = socket.madeCount();
    ASSERT_TRUE(waitFor([&panel] { return panel.probesReceived() == 1; }));
    settleFor(450);
    EXPECT_EQ(socket.madeCount(), made);
    EXPECT_EQ(panel.probesReceived(), 1);
}

// Another station holds the file past the busy time while the board is
// built again (a change of language with "Dil", the camera editor's close):
// the build reads the door cameras once, so it waits for the file once and
// tells so once, in the operator's words, and the board keeps its rows, its
// door states and messages, only without camera marks. Once the file is
// free the next build shows them again, with nothing told.
//
// Every statement that meets the other station's lock gives up at once and
// is counted (db::BusyWaitLimit with no wait): one meeting is one wait for
// the file, whatever the machine's speed. The build's share is the count
// from its start to its repaint of the whole board.
TEST_F(LiveWindow, ABoardBuiltAgainWhileAnotherStationHoldsTheFileWaitsOnceAndTellsOnce)
{
    {
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE(opened.value().exec(
            QStringLiteral("INSERT INTO Cameras ([Kamera No], [Panel ID], [Kapi ID]) VALUES (1, 1, 1), (2, 1, 3)")));
    }
    auto w = open();
    ASSERT_TRUE(waitFor([&] { return doorCell(*w) == QStringLiteral("Giris - On"); }));
    MonitoringPage &monitoring = page(*w);
    MonitorBoard &board = monitoring.board();
    const int row = MonitorBoard::rowOfPanel(1);
    const auto cameraMarks = [&] {
        QList<int> doors;
        for (int d = 1; d <= 4; ++d)
            if (!board.cell(row, MonitorBoard::cameraColumn(d)).picture.isNull())
                doors << d;
        return doors;
    };
    ASSERT_EQ(cameraMarks(), (QList<int>{1, 3}));
    monitoring.UpdateMesajData(QStringLiteral("Yangın"), 1);
    auto *flex = monitoring.findChild<QWidget *>(QStringLiteral("FlexMonitor"));
    ASSERT_NE(flex, nullptr);

    // The count as the build starts: the camera editor's own opening reads
    // come before it.
    std::optional<db::BusyWaitLimit> counted;
    int atStart = 0;
    int atBuilt = -1;
    QObject::connect(&board, &MonitorBoard::cellsChanged, &board, [&](int first, int last) {
        if (counted && first == 0 && last == MonitorBoard::kRows - 1 && atBuilt < 0)
            atBuilt = counted->locksMet();
    });
    auto *opener = w->findChild<devices::CameraEditorOpener *>();
    ASSERT_NE(opener, nullptr);
    opener->runDialog = [&](QDialog &d) {
        atStart = counted ? counted->locksMet() : 0;
        d.reject();
    };
    const struct
    {
        const char *name;
        std::function<void()> build;
        std::function<void()> buildFree;
    } builds[] = {
        {"Dil", [&] { w->languageMenu()->mnuChangeLanguage_Click(1); },
         [&] { w->languageMenu()->mnuChangeLanguage_Click(0); }},
        {"the camera editor closed", [&] { w->openMenuWindow(mainwindow::MenuWindow::Cameras); },
         [&] { w->openMenuWindow(mainwindow::MenuWindow::Cameras); }},
    };
    for (const auto &b : builds) {
        SCOPED_TRACE(b.name);
        test::FileHeldByPeer hold(folder().mainDatabase(), QStringLiteral("UPDATE Users SET Adi = 'another station'"));
        ASSERT_TRUE(hold.held());
        s->messages.clear();
        atStart = 0;
        atBuilt = -1;
        counted.emplace(s->context.db, 0);
        b.build();
        counted.reset();
        QApplication::processEvents();

        EXPECT_EQ(atBuilt - atStart, 1) << "the build waited for the file once per door";
        ASSERT_EQ(s->messages.shown().size(), 1) << s->messages.texts().join(u'|').toStdString();
        EXPECT_EQ(s->messages.shown().first().text,
                  QStringLiteral("Kapı kameraları okunamadı:\nVeritabanı başka bir istasyonda kullanılıyor. "
                                 "Tekrar deneyiniz!"));
        // Usable: shown, with what the panels reported and the message.
        EXPECT_TRUE(flex->isVisible() && flex->isEnabled());
        EXPECT_EQ(doorCell(*w), QStringLiteral("Giris - On"));
        EXPECT_EQ(board.cell(row, MonitorBoard::stateColumn(1)).background, BoardColour::LightGreen);
        EXPECT_EQ(board.cell(row, MonitorBoard::kMessageColumn).text, QStringLiteral("Yangın"));
        EXPECT_EQ(cameraMarks(), QList<int>{}) << "no camera is shown as none";

        ASSERT_TRUE(hold.release());
        s->messages.clear();
        b.buildFree();
        EXPECT_EQ(cameraMarks(), (QList<int>{1, 3}));
        EXPECT_TRUE(s->messages.shown().isEmpty()) << s->messages.texts().join(u'|').toStdString();
    }
    w->close();
}

} // namespace
