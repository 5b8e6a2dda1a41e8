// The live intake on the real main window against the fake panel's live
// side on loopback: the probe, the status request and its answer on the
// board, access events into AccessDatas, the tab marks and the list
// refresh, the options window; and the live socket's re-making after an
// error.

#include "fakeudp.h"
#include "windowfixture.h"

#include "monitoring/livemonitoring.h"
#include "monitoring/livesocket.h"
#include "monitoring/frmmonitorsetup.h"
#include "monitoring/monitoringmodule.h"
#include "monitoring/monitoringpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTimer>
#include <QUdpSocket>

using namespace vt;
using namespace vt::monitoring;
using vt::fake::FakeUdpPanel;

namespace {

bool waitFor(const std::function<bool()> &done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void settleFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

quint16 freeUdpPort()
{
    QUdpSocket s;
    return s.bind(QHostAddress::LocalHost, 0) ? s.localPort() : 0;
}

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
        NetworkTargets t = NetworkTargets::loopback();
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
    void send(int code, int door = 1)
    {
        vt::fake::LiveEventFields e;
        e.serial = "1A2B";
        e.panel = 1;
        e.door = door;
        e.code = code;
        e.userId = 12;
        e.card = 1047211;
        e.when = QDateTime(QDate(2026, 12, 9), QTime(14, 5, 7));
        ASSERT_TRUE(fake.sendLive(FakeUdpPanel::liveEvent(e)));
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

// The socket alone: an error re-makes it, but not more than once per gap.
TEST(LiveSocketErrors, AnErrorRemakesTheSocketOnceAGap)
{
    FakeUdpPanel panel;
    ASSERT_TRUE(panel.bind(QHostAddress::LocalHost, 0));
    auto occupant = std::make_unique<QUdpSocket>();
    ASSERT_TRUE(occupant->bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    NetworkTargets t = NetworkTargets::loopback();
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
    ASSERT_TRUE(waitFor([&socket] { return socket.isBound(); }, 1000));
    const int made = socket.madeCount();
    ASSERT_TRUE(waitFor([&panel] { return panel.probesReceived() == 1; }));
    settleFor(450);
    EXPECT_EQ(socket.madeCount(), made);
    EXPECT_EQ(panel.probesReceived(), 1);
}

} // namespace
