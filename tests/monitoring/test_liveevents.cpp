// A SERVER's rows of live access events on a real database file, and their
// snapshots from a camera page on loopback.

#include "brokentable.h"
#include "fileheldbypeer.h"
#include "steadywriter.h"
#include "fakecamera.h"
#include "fakecamerasdk.h"
#include "loopbackslots.h"
#include "schemafixture.h"

#include "monitoring/camerasnapshots.h"
#include "monitoring/liveevents.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::monitoring;

namespace {

bool waitFor(const std::function<bool()> &done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

LiveAccessEvent event(int door = 1, int code = 1, qint64 card = 1047211, int userId = 12,
                      QDateTime when = QDateTime(QDate(2026, 12, 9), QTime(14, 5, 7)), int direction = 1)
{
    LiveAccessEvent e;
    e.panel = 7;
    e.door = door;
    e.code = code;
    e.direction = direction;
    e.userId = userId;
    e.card = card;
    e.when = when;
    return e;
}

struct Row
{
    int panel, local, global, door, id;
    qint64 card;
    QString when;
    int pass, code, kind;
    qint64 visit;
    QString snapshot;
    bool operator==(const Row &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << r.panel << '/' << r.local << '/' << r.global << '/' << r.door << '/' << r.id << '/' << r.card << '/'
              << r.when.toStdString() << '/' << r.pass << '/' << r.code << '/' << r.kind << '/' << r.visit << '/'
              << r.snapshot.toStdString();
}

class LiveEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = test::copySchemaDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(db.isOpen());
        test::configureLoopbackSlot(panels, 7, 5600);
        PanelRecord &slot = panels.slot(7);
        slot.kapiLokalBolge = {1, 2, 0, 3};
        slot.panelGlobalBolge = {12, 34};
        snapshots = dir.filePath(QStringLiteral("Snapshots"));
        ASSERT_TRUE(QDir().mkpath(snapshots));
        makeStore();
    }

    void makeStore(int deadlineMs = kSnapshotDeadlineMs)
    {
        store = std::make_unique<LiveEventStore>(
            LiveEventStore::Setup{db, panels, snapshots, &camera, CameraCredentialDefaults{}, deadlineMs});
    }

    void exec(const QString &sql)
    {
        const db::Status s = db.exec(sql);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }

    // A camera on door `door` of panel 7 that takes pictures of every kind.
    void addCamera(int number, int door, const QString &address, int type = 1)
    {
        exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Tipi], [IP Adres], [Panel ID], [Kapi ID], "
                            "[Geciste Resim Kayit], [Antipassback Resim Kayit], [Engellenen Resim Kayit], "
                            "[Tanimsiz Resim Kayit]) VALUES (%1, %2, '%3', 7, %4, -1, -1, -1, -1)")
                 .arg(number)
                 .arg(type)
                 .arg(address)
                 .arg(door));
    }

    std::vector<Row> rows()
    {
        std::vector<Row> out;
        auto q = db.select(QStringLiteral(
            "SELECT [Panel ID], [Lokal Bolge No], [Global Bolge No], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
            "Kod, [Kullanici Tipi], [Visitor No], [Canli Resim] FROM AccessDatas ORDER BY [Kayit No]"));
        EXPECT_TRUE(q.ok());
        while (q && q->next())
            out.push_back(Row{q->value(0).toInt(), q->value(1).toInt(), q->value(2).toInt(), q->value(3).toInt(),
                              q->value(4).toInt(), q->value(5).toLongLong(), q->value(6).toString(),
                              q->value(7).toInt(), q->value(8).toInt(), q->value(9).toInt(),
                              q->value(10).toLongLong(), q->value(11).toString()});
        return out;
    }

    QByteArray file(const QString &name) const
    {
        QFile f(QDir(snapshots).filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    QTemporaryDir dir;
    db::Database db;
    PanelTable panels;
    QString snapshots;
    CameraSnapshots camera;
    std::unique_ptr<LiveEventStore> store;
};

// Bytes that begin as a JPEG does, told apart by their tag.
QByteArray jpeg(const QByteArray &tag)
{
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + tag;
}

// A camera page on loopback that takes the station's built-in log-in.
struct Cam : fake::FakeCamera
{
    explicit Cam(const QByteArray &tag = "JPEG-1")
    {
        listen();
        setCredentials(QStringLiteral("david"), QStringLiteral("david"));
        setJpeg(jpeg(tag));
    }
    void late(int ms, const QByteArray &tag)
    {
        setBehaviour(Behaviour::Late);
        setDelay(std::chrono::milliseconds(ms));
        setJpeg(jpeg(tag));
    }
    int pictureRequests() const
    {
        int n = 0;
        for (const Request &r : requests())
            n += r.line.startsWith("GET /jpg/image.jpg") ? 1 : 0;
        return n;
    }
};

const QString kWhen = QStringLiteral("2026-12-09 14:05:07");
const QString kName = QStringLiteral("A0001047211-09122026-140507.jpg");

TEST_F(LiveEvents, RowsOfTheEvents)
{
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (12, 1047211, 0)"));
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (13, 555, 1)"));
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (14, 666, 1)"));
    exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (555, '2026-12-09 09:00:00')"));
    exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (555, '2026-12-09 11:00:00')"));
    exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (555, '2026-12-10 09:00:00')"));
    exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (666, '2026-12-08 09:00:00')"));
    const struct
    {
        const char *name;
        LiveAccessEvent e;
        Row row;
    } cases[] = {
        {"a staff card, door 1 in zone 1", event(1), {7, 1, 12, 1, 12, 1047211, kWhen, 0, 1, 0, 0, {}}},
        {"a card nobody holds", event(1, 1, 424242), {7, 1, 12, 1, 12, 424242, kWhen, 0, 1, 0, 0, {}}},
        {"a visitor with two visits that day: the later", event(1, 1, 555),
         {7, 1, 12, 1, 12, 555, kWhen, 0, 1, 1, 2, {}}},
        {"a visitor without a visit that day", event(1, 1, 666), {7, 1, 12, 1, 12, 666, kWhen, 0, 1, 1, 0, {}}},
        {"door 2 in zone 2: the second global zone", event(2), {7, 2, 34, 2, 12, 1047211, kWhen, 0, 1, 0, 0, {}}},
        {"local zones 0 and 3 are zone 1", event(3), {7, 1, 12, 3, 12, 1047211, kWhen, 0, 1, 0, 0, {}}},
        {"code 3, exit", event(4, 3, 1047211, 12, QDateTime(QDate(2026, 12, 9), QTime(14, 5, 7)), 2),
         {7, 1, 12, 4, 12, 1047211, kWhen, 1, 3, 0, 0, {}}},
        {"a card of ten nines, whole", event(1, 4, 9999999999LL, 0),
         {7, 1, 12, 1, 0, 9999999999LL, kWhen, 0, 4, 0, 0, {}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM AccessDatas"));
        store->takeArrival({c.e});
        EXPECT_EQ(rows(), std::vector<Row>{c.row});
    }
    // Global zones outside 1..999 are zone 1.
    panels.slot(7).panelGlobalBolge = {0, 1000};
    exec(QStringLiteral("DELETE FROM AccessDatas"));
    store->takeArrival({event(1), event(2)});
    const std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].global, 1);
    EXPECT_EQ(r[1].global, 1);
}

TEST_F(LiveEvents, ARefusedRowIsKeptAndWrittenLater)
{
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON AccessDatas BEGIN SELECT RAISE(ABORT, 'no'); END"));
    store->takeArrival({event(1), event(2)});
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(store->queuedRows(), 2);
    exec(QStringLiteral("DROP TRIGGER refuse"));
    store->takeArrival({event(3)});
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(store->queuedRows(), 0);
}

// A card whose kind or visit cannot be read (the read fails, not another
// station's lock) is no staff card: its rows are not written with kind 0
// but wait apart, and are written with their kind and visit once they can
// be read. The rows of every other card are written in their order
// meanwhile, newer arrivals' too, so the waiting row takes the later
// record number.
TEST_F(LiveEvents, AKindOrVisitThatCannotBeReadHoldsBackOnlyItsCard)
{
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (12, 1047211, 0)"));
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (13, 555, 1)"));
    exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (555, '2026-12-09 09:00:00')"));
    const qint64 visit = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM Visitors"))->toLongLong();
    const Row staff1{7, 1, 12, 1, 12, 1047211, kWhen, 0, 1, 0, 0, {}};
    const Row visitor{7, 2, 34, 2, 13, 555, kWhen, 0, 1, 1, visit, {}};
    const Row staff3{7, 1, 12, 3, 12, 1047211, kWhen, 0, 1, 0, 0, {}};
    const Row staff4{7, 1, 12, 4, 12, 1047211, kWhen, 0, 1, 0, 0, {}};
    for (const test::LookedUpColumn &c : test::kKindAndVisit) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM AccessDatas"));
        makeStore();
        test::breakColumn(db.connection(), c, QStringLiteral("[Kart ID] = 555"));
        store->takeArrival({event(1), event(2, 1, 555, 13), event(3)});
        EXPECT_EQ(rows(), (std::vector<Row>{staff1, staff3})) << "only the visitor's row waits";
        EXPECT_EQ(store->queuedRows(), 1);
        EXPECT_EQ(store->heldForLookUp(), 1);
        EXPECT_FALSE(store->waitingForLock()) << "no lock to wait out: tried with the next arrival or tick";
        EXPECT_FALSE(store->flush());
        store->takeArrival({event(4)});
        EXPECT_EQ(rows(), (std::vector<Row>{staff1, staff3, staff4}));

        test::mendColumn(db.connection(), c);
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(rows(), (std::vector<Row>{staff1, staff3, staff4, visitor}));
        EXPECT_EQ(store->queuedRows(), 0);
    }
}

// Once a card's look-up works again, its rows go in in their order: the
// rows that waited apart first, then the newer row that found the look-up
// working, in one piece, whenever the timed retry of the held rows would
// come (here: not within the test).
TEST_F(LiveEvents, ACardsRowsThatWaitedForItsLookUpGoInBeforeItsNewerRow)
{
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (12, 1047211, 0)"));
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (13, 555, 1)"));
    exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (555, '2026-12-09 09:00:00')"));
    const qint64 visit = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM Visitors"))->toLongLong();
    const auto visitor = [visit](int door) { return Row{7, door <= 2 ? door : 1, door == 2 ? 34 : 12, door, 13,
                                                        555, kWhen, 0, 1, 1, visit, {}}; };
    const Row staff{7, 1, 12, 1, 12, 1047211, kWhen, 0, 1, 0, 0, {}};
    for (const test::LookedUpColumn &c : test::kKindAndVisit) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM AccessDatas"));
        LiveEventStore::Setup setup{db, panels, snapshots, &camera, CameraCredentialDefaults{}};
        setup.heldRetryMs = 24 * 3600 * 1000;
        store = std::make_unique<LiveEventStore>(setup);
        test::breakColumn(db.connection(), c, QStringLiteral("[Kart ID] = 555"));
        store->takeArrival({event(2, 1, 555, 13), event(4, 1, 555, 13)});
        EXPECT_FALSE(store->flush()) << "tried again: still failing";
        ASSERT_EQ(store->heldForLookUp(), 2);

        test::mendColumn(db.connection(), c);
        store->takeArrival({event(1), event(3, 1, 555, 13)});
        EXPECT_EQ(rows(), (std::vector<Row>{visitor(2), visitor(4), staff, visitor(3)}))
            << "the card's rows in their order";
        EXPECT_EQ(store->queuedRows(), 0);
    }
}

// The closing gives up at once, counted with the rest, the rows whose
// card's look-up keeps failing (a damaged table, which waiting does not
// mend): it does not wait the whole closing time for them. Every other row
// is written.
TEST_F(LiveEvents, AClosingGivesUpAtOnceTheRowsWhoseLookUpKeepsFailing)
{
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (12, 1047211, 0)"));
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (13, 555, 1)"));
    exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (555, '2026-12-09 09:00:00')"));
    for (const test::LookedUpColumn &c : test::kKindAndVisit) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM AccessDatas"));
        store = std::make_unique<LiveEventStore>(LiveEventStore::Setup{
            db, panels, snapshots, &camera, CameraCredentialDefaults{}, kSnapshotDeadlineMs, kLiveBusyWaitMs});
        test::breakColumn(db.connection(), c, QStringLiteral("[Kart ID] = 555"));
        store->takeArrival({event(1), event(2, 1, 555, 13)});
        store->takeArrival({event(3, 1, 555, 13), event(4)});
        ASSERT_TRUE(waitFor([this] { return store->queuedRows() == 2 && store->heldForLookUp() == 2; }, 20000));
        QElapsedTimer closing;
        closing.start();
        EXPECT_EQ(store->shutdown(kClosingWriteWaitMs), 2) << "both rows counted as lost";
        // Giving up is told apart from waiting the closing time out.
        EXPECT_LT(closing.elapsed(), kClosingWriteWaitMs / 2) << "the closing waited for a look-up that fails";
        EXPECT_EQ(rows().size(), 2u);
        EXPECT_EQ(store->queuedRows(), 0);
        test::mendColumn(db.connection(), c);
    }
}

// Another connection holds the write lock (another station's import): the
// rows wait in memory and the arrival does not stand still for the file's
// busy timeout (10 s here); arrivals meanwhile only queue, and the retry
// writes every row, in order, once the lock is gone, with no arrival to
// push it. A shut-down while the lock is still held counts every row.
TEST_F(LiveEvents, RowsWaitOutAnotherConnectionsWriteLock)
{
    ASSERT_EQ(db.busyTimeoutMs(), 10000);
    store = std::make_unique<LiveEventStore>(LiveEventStore::Setup{db, panels, snapshots, &camera,
                                                                   CameraCredentialDefaults{}, kSnapshotDeadlineMs,
                                                                   kLiveBusyWaitMs});
    QList<int> told;
    QObject::connect(store.get(), &LiveEventStore::unwrittenChanged, [&told](int n) { told.append(n); });
    auto holder = db::Database::open(db.path());
    ASSERT_TRUE(holder.ok()) << holder.error().toStdString();
    ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN IMMEDIATE")));

    QElapsedTimer t;
    t.start();
    store->takeArrival({event(1), event(2)});
    store->takeArrival({event(3)});
    EXPECT_LT(t.elapsed(), 2000) << "an arrival waited for the lock";
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(store->queuedRows(), 3);
    EXPECT_TRUE(store->waitingForLock());
    EXPECT_EQ(told, (QList<int>{2, 3}));

    ASSERT_TRUE(holder->exec(QStringLiteral("COMMIT")));
    ASSERT_TRUE(waitFor([this] { return rows().size() == 3u; }, 20000));
    const std::vector<Row> r = rows();
    EXPECT_EQ((std::vector<int>{r[0].door, r[1].door, r[2].door}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(store->queuedRows(), 0);
    EXPECT_FALSE(store->waitingForLock());
    EXPECT_EQ(told, (QList<int>{2, 3, 0}));

    ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN IMMEDIATE")));
    store->takeArrival({event(1), event(2), event(4)});
    t.restart();
    EXPECT_EQ(store->shutdown(300), 3);
    EXPECT_LT(t.elapsed(), 5000) << "the closing's wait is bounded";
    ASSERT_TRUE(holder->exec(QStringLiteral("ROLLBACK")));
    EXPECT_EQ(rows().size(), 3u);
}

// Another station's process holds the file in a long write, which in the
// rollback journal keeps readers out as well as writers: an arrival neither
// stands still for the file's busy timeout (10 s) nor drops or miswrites
// its events. They wait in memory, the card look-ups with them, and are
// stored once the write ends, a visitor's kind and visit read then; a door
// whose camera was read before still gets its picture. The other station's
// own row is there too.
TEST_F(LiveEvents, EventsWaitOutAnotherProcessesLongWrite)
{
    const QString path = db.path();
    store.reset();
    db = db::Database();
    db::OpenOptions rollback;
    rollback.journal = db::JournalMode::Rollback;
    auto reopened = db::Database::open(path, rollback);
    ASSERT_TRUE(reopened.ok()) << reopened.error().toStdString();
    db = std::move(reopened.value());
    ASSERT_EQ(db.journalMode(), QStringLiteral("delete"));
    ASSERT_EQ(db.busyTimeoutMs(), 10000);
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (12, 1047211, 0)"));
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (13, 555, 1)"));
    exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (555, '2026-12-09 09:00:00')"));
    const qint64 visit = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM Visitors"))->toLongLong();
    Cam cam;
    addCamera(1, 1, cam.address());
    store = std::make_unique<LiveEventStore>(LiveEventStore::Setup{db, panels, snapshots, &camera,
                                                                   CameraCredentialDefaults{}, kSnapshotDeadlineMs,
                                                                   kLiveBusyWaitMs});
    const QDateTime before(QDate(2026, 12, 9), QTime(14, 0, 0));
    store->takeArrival({event(1, 1, 1047211, 12, before)});
    ASSERT_TRUE(waitFor([this] { return rows().size() == 1u; }));

    QProcess peer;
    peer.start(QStringLiteral(VT_DBPEER),
               {QStringLiteral("hold"), path,
                QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                               "VALUES (9, 1, 40, '2026-12-09 14:00:30', 1)")});
    ASSERT_TRUE(peer.waitForReadyRead(10000)) << peer.readAllStandardError().toStdString();
    ASSERT_EQ(peer.readLine().trimmed(), QByteArray("held"));

    QElapsedTimer t;
    t.start();
    store->takeArrival({event(1), event(2, 1, 555, 13)});
    store->takeArrival({event(3)});
    EXPECT_LT(t.elapsed(), 2000) << "an arrival waited for the other station's write";
    ASSERT_TRUE(waitFor([this] { return store->waitingForPicture() == 0; }));
    EXPECT_EQ(store->queuedRows(), 3);
    // The first try comes once the file was left free after the write
    // before: from then on the rows wait for the lock's end.
    EXPECT_TRUE(waitFor([this] { return store->waitingForLock(); }, 20000))
        << "the rows do not wait for the lock to pass";
    EXPECT_EQ(store->queuedRows(), 3);

    peer.write("\n");
    peer.closeWriteChannel();
    ASSERT_TRUE(peer.waitForFinished(20000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    ASSERT_TRUE(waitFor([this] { return rows().size() == 5u; }, 20000)) << rows().size() << " rows";
    EXPECT_EQ(store->queuedRows(), 0);
    std::vector<Row> r = rows();
    EXPECT_EQ(r[1].panel, 9) << "the other station's row";
    std::vector<Row> ours(r.begin() + 2, r.end());
    std::sort(ours.begin(), ours.end(), [](const Row &a, const Row &b) { return a.door < b.door; });
    const std::vector<Row> expected = {
        {7, 1, 12, 1, 12, 1047211, kWhen, 0, 1, 0, 0, kName},
        {7, 2, 34, 2, 13, 555, kWhen, 0, 1, 1, visit, {}},
        {7, 1, 12, 3, 12, 1047211, kWhen, 0, 1, 0, 0, {}},
    };
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(file(kName), jpeg("JPEG-1"));
}

// The main file as every station runs it: the rollback journal, 10 s busy
// time; the store waits briefly for the lock, as the window's does.
void reopenForStations(db::Database &db)
{
    const QString path = db.path();
    db = db::Database();
    db::OpenOptions rollback;
    rollback.journal = db::JournalMode::Rollback;
    auto reopened = db::Database::open(path, rollback);
    ASSERT_TRUE(reopened.ok()) << reopened.error().toStdString();
    db = std::move(reopened.value());
    ASSERT_EQ(db.journalMode(), QStringLiteral("delete"));
    ASSERT_EQ(db.busyTimeoutMs(), 10000);
}

const QString kPeersRow = QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                         "VALUES (9, 1, 40, '2026-12-09 14:00:30', 1)");

// Another station's process holds the file while events keep coming, with
// two more stations beside it: one reads in pieces without pause, one
// saves a record every 20 ms. Once the hold ends, the backlog goes in
// oldest first in pieces of a few hundred rows, each its own transaction,
// within seconds, while new events keep coming; no save of the other
// station fails, nor any read.
TEST_F(LiveEvents, ABacklogGoesInPiecesBesideOtherStations)
{
    store.reset();
    reopenForStations(db);
    store = std::make_unique<LiveEventStore>(LiveEventStore::Setup{db, panels, snapshots, &camera,
                                                                   CameraCredentialDefaults{}, kSnapshotDeadlineMs,
                                                                   kLiveBusyWaitMs});
    int written = 0, largestPiece = 0;
    QObject::connect(store.get(), &LiveEventStore::rowsWritten, [&](int n) {
        written += n;
        largestPiece = std::max(largestPiece, n);
    });
    test::SteadyWriter reader(QStringLiteral(VT_DBPEER), db.path(), 0,
                              QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM AccessDatas "
                                             "ORDER BY Tarih DESC LIMIT 500)"));
    test::SteadyWriter saver(QStringLiteral(VT_DBPEER), db.path(), 20,
                             QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                            "VALUES (9, 2, 41, '2026-12-09 15:00:00', 1)"));
    ASSERT_TRUE(reader.waitWriting());
    ASSERT_TRUE(saver.waitWriting());

    constexpr int kBacklog = 6000;
    const QDateTime start(QDate(2026, 12, 9), QTime(8, 0, 0));
    int sent = 0;
    const auto next = [&] {
        const int i = sent++;
        return event(1 + i % 4, 1, 1047211, 12, start.addSecs(i));
    };
    {
        test::FileHeldByPeer hold(db.path(), kPeersRow);
        ASSERT_TRUE(hold.held());
        while (sent < kBacklog) {
            QList<LiveAccessEvent> arrival;
            while (arrival.size() < 500)
                arrival.append(next());
            store->takeArrival(arrival);
        }
        EXPECT_EQ(store->queuedRows(), kBacklog);
        EXPECT_EQ(written, 0);
    }
    // The hold is over; a panel goes on at 100 events a second.
    QElapsedTimer drained;
    drained.start();
    QTimer panel;
    panel.setInterval(10);
    QObject::connect(&panel, &QTimer::timeout, [&] {
        if (sent < kBacklog + 200)
            store->takeArrival({next()});
    });
    panel.start();
    ASSERT_TRUE(waitFor([&] { return sent == kBacklog + 200 && store->queuedRows() == 0; }, 60000))
        << store->queuedRows() << " rows still wait";
    EXPECT_LT(drained.elapsed(), 20000) << "the backlog took long to go";
    EXPECT_EQ(written, kBacklog + 200);
    // A few hundred rows a transaction, whose changed pages stay in memory.
    EXPECT_LE(largestPiece, kLivePieceRows);
    EXPECT_LE(largestPiece, 500);

    const test::SteadyWriter::Outcome saved = saver.stop();
    const test::SteadyWriter::Outcome read = reader.stop();
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(saved.failures, 0) << saved.error.toStdString();
    EXPECT_EQ(read.failures, 0) << read.error.toStdString();
    EXPECT_GT(saved.commits, 0);

    // Oldest first: our rows' record numbers follow their events' times.
    auto q = db.select(QStringLiteral("SELECT Tarih FROM AccessDatas WHERE [Panel ID] = 7 ORDER BY [Kayit No]"));
    ASSERT_TRUE(q.ok());
    QStringList times;
    while (q->next())
        times << q->value(0).toString();
    EXPECT_EQ(times.size(), kBacklog + 200);
    QStringList sorted = times;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(times == sorted) << "written out of order";
}

// Another station's process holds the file as the window closes, and lets
// go within the busy time (10 s): the closing waits for it, the window's
// event loop turning meanwhile, and gives up no row.
TEST_F(LiveEvents, AClosingWaitsOutAHoldThatEndsWithinTheBusyTime)
{
    store.reset();
    reopenForStations(db);
    store = std::make_unique<LiveEventStore>(LiveEventStore::Setup{db, panels, snapshots, &camera,
                                                                   CameraCredentialDefaults{}, kSnapshotDeadlineMs,
                                                                   kLiveBusyWaitMs});
    constexpr int kEvents = 300;
    auto hold = std::make_unique<test::FileHeldByPeer>(db.path(), kPeersRow);
    ASSERT_TRUE(hold->held());
    QList<LiveAccessEvent> arrival;
    for (int i = 0; i < kEvents; ++i)
        arrival.append(event(1 + i % 4, 1, 1047211, 12, QDateTime(QDate(2026, 12, 9), QTime(9, 0)).addSecs(i)));
    store->takeArrival(arrival);
    ASSERT_EQ(store->queuedRows(), kEvents);

    int turns = 0;
    QTimer turning;
    turning.setInterval(50);
    QObject::connect(&turning, &QTimer::timeout, [&turns] { ++turns; });
    turning.start();
    QTimer::singleShot(3000, [&hold] { hold->release(); });
    QElapsedTimer closing;
    closing.start();
    EXPECT_EQ(store->shutdown(), 0);
    EXPECT_GE(closing.elapsed(), 2900);
    EXPECT_GT(turns, 20) << "the event loop stood still while the closing waited";
    EXPECT_EQ(rows().size(), size_t(kEvents) + 1);
}

// Rows that wait unwritten are kept up to a bound (an hour of events at
// 100 a second); those beyond it are dropped and counted, and the bound
// makes room again as rows go in.
TEST_F(LiveEvents, RowsBeyondTheBoundAreDroppedAndCounted)
{
    static_assert(kLiveRowsKept >= 3600 * 100);
    LiveEventStore::Setup setup{db, panels, snapshots, &camera, CameraCredentialDefaults{}, kSnapshotDeadlineMs,
                                kLiveBusyWaitMs};
    setup.rowsKept = 5;
    store = std::make_unique<LiveEventStore>(setup);
    QList<int> dropped;
    QObject::connect(store.get(), &LiveEventStore::rowsDropped, [&dropped](int n) { dropped.append(n); });
    auto holder = db::Database::open(db.path());
    ASSERT_TRUE(holder.ok()) << holder.error().toStdString();
    ASSERT_TRUE(holder->exec(QStringLiteral("BEGIN IMMEDIATE")));
    store->takeArrival({event(1), event(2), event(3)});
    store->takeArrival({event(4), event(1, 0), event(2, 0), event(3, 0)});
    EXPECT_EQ(store->queuedRows(), 5);
    EXPECT_EQ(store->droppedRows(), 2);
    EXPECT_EQ(dropped, (QList<int>{1, 2}));
    ASSERT_TRUE(holder->exec(QStringLiteral("COMMIT")));
    ASSERT_TRUE(waitFor([this] { return store->queuedRows() == 0; }, 20000));
    const std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[3].door, 4);
    EXPECT_EQ(r[4].code, 0) << "the rows kept are the first five";
    store->takeArrival({event(1)});
    EXPECT_TRUE(waitFor([this] { return rows().size() == 6u; }));
    EXPECT_EQ(store->droppedRows(), 2);
}

TEST_F(LiveEvents, SnapshotAnswers)
{
    using B = fake::FakeCamera::Behaviour;
    // Every camera but the late one is given as long as it takes: the first
    // fetch starts the network thread and goes through a 401 first, which a
    // loaded machine may take seconds for, and the row shows as soon as the
    // answer is there. The late camera never answers in time at all, so its
    // short deadline always ends the wait.
    constexpr int kAsLongAsItTakes = 120000;
    constexpr int kShortDeadline = 400;
    Cam cam;
    addCamera(1, 1, cam.address());
    const struct
    {
        const char *name;
        B behaviour;
        int deadlineMs;
        QByteArray jpeg;
        QString snapshot;
        QByteArray file;
    } cases[] = {
        {"a picture", B::Answer, kAsLongAsItTakes, "JPEG-A", kName, jpeg("JPEG-A")},
        {"late", B::Late, kShortDeadline, "JPEG-B", {}, "<none>"},
        {"an HTML log-in page", B::Html, kAsLongAsItTakes, "JPEG-F", {}, "<none>"},
        {"a GIF", B::Gif, kAsLongAsItTakes, "JPEG-G", {}, "<none>"},
        {"404", B::NotFound, kAsLongAsItTakes, "JPEG-C", {}, "<none>"},
        {"over 10 MiB", B::Oversized, kAsLongAsItTakes, "JPEG-D", {}, "<none>"},
        {"refused", B::Refuse, kAsLongAsItTakes, "JPEG-E", {}, "<none>"},
    };
    cam.setDelay(std::chrono::hours(1));
    cam.setOversizeBytes(kSnapshotMaxBytes + 1);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeStore(c.deadlineMs);
        exec(QStringLiteral("DELETE FROM AccessDatas"));
        QFile::remove(QDir(snapshots).filePath(kName));
        cam.setBehaviour(c.behaviour);
        cam.setJpeg(jpeg(c.jpeg));
        store->takeArrival({event(1)});
        EXPECT_TRUE(rows().empty()) << "written before its picture";
        ASSERT_TRUE(waitFor([this] { return rows().size() == 1; }, kAsLongAsItTakes));
        EXPECT_EQ(rows()[0].snapshot, c.snapshot);
        EXPECT_EQ(file(kName), c.file);
    }
    // Asked for the path only; the built-in log-in given in a header.
    ASSERT_FALSE(cam.requests().isEmpty());
    EXPECT_TRUE(cam.requests()[0].line.startsWith("GET /jpg/image.jpg "));
    bool authorized = false;
    for (const auto &r : cam.requests())
        authorized = authorized || r.header("Authorization") == "Basic " + QByteArray("david:david").toBase64();
    EXPECT_TRUE(authorized);
}

TEST_F(LiveEvents, ARefusedCameraGivesNoName)
{
    addCamera(1, 1, QStringLiteral("127.0.0.1:%1").arg(test::unusedLoopbackPort()));
    store->takeArrival({event(1)});
    ASSERT_TRUE(waitFor([this] { return rows().size() == 1; }));
    EXPECT_EQ(rows()[0].snapshot, QString());
}

TEST_F(LiveEvents, NamedByThePanelsTime)
{
    Cam cam;
    addCamera(1, 1, cam.address());
    store->takeArrival({event(1, 1, 123, 12, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)))});
    ASSERT_TRUE(waitFor([this] { return rows().size() == 1; }));
    EXPECT_EQ(rows()[0].snapshot, QStringLiteral("A0000000123-31122026-235959.jpg"));
    EXPECT_EQ(file(QStringLiteral("A0000000123-31122026-235959.jpg")), jpeg("JPEG-1"));
}

TEST_F(LiveEvents, NoFolderNamesTheFileAndWritesNone)
{
    Cam cam;
    addCamera(1, 1, cam.address());
    ASSERT_TRUE(QDir(snapshots).removeRecursively());
    store->takeArrival({event(1)});
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].snapshot, kName);
    EXPECT_FALSE(QDir(snapshots).exists());
    EXPECT_TRUE(cam.requests().isEmpty());
}

TEST_F(LiveEvents, TwoCamerasOnADoorTheLowerNumberTakesIt)
{
    Cam lower, higher;
    addCamera(5, 1, higher.address()); // added first, numbered higher
    addCamera(2, 1, lower.address());
    store->takeArrival({event(1)});
    ASSERT_TRUE(waitFor([this] { return rows().size() == 1; }));
    EXPECT_EQ(lower.picturesServed(), 1);
    EXPECT_TRUE(higher.requests().isEmpty());
}

TEST_F(LiveEvents, OneCardTwiceInASecondKeepsTheLaterPicture)
{
    // The same card in the same second at two doors: the earlier event's
    // camera answers last.
    Cam slow, quick("LATER");
    slow.late(500, "EARLIER");
    addCamera(1, 1, slow.address());
    addCamera(2, 2, quick.address());
    store->takeArrival({event(1)});
    store->takeArrival({event(2)});
    ASSERT_TRUE(waitFor([this] { return rows().size() == 2; }));
    const std::vector<Row> r = rows();
    EXPECT_EQ(r[0].snapshot, kName);
    EXPECT_EQ(r[1].snapshot, kName);
    EXPECT_EQ(r[0].door, 2); // the later event's picture came first
    EXPECT_EQ(slow.picturesServed(), 1);
    EXPECT_EQ(file(kName), jpeg("LATER"));
}

TEST_F(LiveEvents, OneCardAtAnHttpAndALibraryCameraInOneDatagramKeepsTheLaterPicture)
{
    // The same card in the same second at doors 1 and 2, both events in one
    // arrival; the library writes its picture at once, the HTTP camera's
    // comes back afterwards.
    const struct
    {
        const char *name;
        int firstDoorType; // the camera of door 1; door 2 has the other kind
        QByteArray file;
    } cases[] = {
        {"the HTTP camera first, the library later", 1, "LIBRARY"},
        {"the library first, the HTTP camera later", 2, jpeg("HTTP")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM Cameras"));
        exec(QStringLiteral("DELETE FROM AccessDatas"));
        QFile::remove(QDir(snapshots).filePath(kName));
        Cam http("HTTP");
        fake::FakeCameraSdk sdk;
        sdk.captureJpeg = "LIBRARY";
        CameraSnapshots access(&sdk);
        store = std::make_unique<LiveEventStore>(
            LiveEventStore::Setup{db, panels, snapshots, &access, CameraCredentialDefaults{}, kSnapshotDeadlineMs});
        const int secondDoorType = 3 - c.firstDoorType;
        addCamera(1, 1, c.firstDoorType == 1 ? http.address() : QStringLiteral("127.0.0.1"), c.firstDoorType);
        addCamera(2, 2, secondDoorType == 1 ? http.address() : QStringLiteral("127.0.0.1"), secondDoorType);

        store->takeArrival({event(1), event(2)});
        ASSERT_TRUE(waitFor([this] { return rows().size() == 2; }));

        for (const Row &r : rows())
            EXPECT_EQ(r.snapshot, kName) << r;
        EXPECT_EQ(http.picturesServed(), 1);
        EXPECT_EQ(sdk.calls.filter(QStringLiteral("capture")).size(), 1);
        EXPECT_EQ(file(kName), c.file);
        store.reset();
    }
}

TEST_F(LiveEvents, AnEventDuringAWaitKeepsBothRowsRight)
{
    Cam cam;
    cam.late(300, "JPEG");
    addCamera(1, 1, cam.address());
    store->takeArrival({event(1, 1, 1047211, 12)});
    EXPECT_EQ(store->waitingForPicture(), 1);
    // Door 2 has no camera: its row is written at once, with its own values.
    store->takeArrival({event(2, 0, 777, 5, QDateTime(QDate(2026, 12, 9), QTime(14, 5, 8)), 2)});
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0], (Row{7, 2, 34, 2, 5, 777, QStringLiteral("2026-12-09 14:05:08"), 1, 0, 0, 0, {}}));
    ASSERT_TRUE(waitFor([this] { return rows().size() == 2; }));
    EXPECT_EQ(rows()[1], (Row{7, 1, 12, 1, 12, 1047211, kWhen, 0, 1, 0, 0, kName}));
}

TEST_F(LiveEvents, ShutDownWritesTheWaitingRowWithoutAPicture)
{
    Cam cam;
    cam.late(1500, "JPEG");
    addCamera(1, 1, cam.address());
    store->takeArrival({event(1)});
    EXPECT_TRUE(rows().empty());
    store->shutdown();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].snapshot, QString());
}

TEST_F(LiveEvents, FlagsAndCameraKinds)
{
    Cam cam;
    // Only the flag of denied events is set; a camera of an unknown kind on door 2.
    exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Tipi], [IP Adres], [Panel ID], [Kapi ID], "
                        "[Engellenen Resim Kayit], [Geciste Resim Kayit]) VALUES (1, 1, '%1', 7, 1, -1, 1)")
             .arg(cam.address()));
    addCamera(2, 2, cam.address(), 3);
    addCamera(3, 3, cam.address(), 2); // the camera library: its log-in fails here
    store->takeArrival({event(1, 1), event(2, 1), event(3, 1)});
    // Granted on door 1: the flag holds 1, not -1; the other kinds take none.
    EXPECT_EQ(rows().size(), 3u);
    store->takeArrival({event(1, 0)});
    ASSERT_TRUE(waitFor([this] { return rows().size() == 4; }));
    for (const Row &r : rows())
        EXPECT_EQ(r.snapshot, r.code == 0 ? kName : QString()) << r;
    EXPECT_EQ(cam.picturesServed(), 1);
}

} // namespace

namespace {

// The camera library through the access interface: a scripted log-in.
class ScriptedLibrary : public SnapshotCameraAccess
{
public:
    bool loginWorks = true;
    QStringList calls;
    void fetch(const QUrl &, const QString &, const QString &, int,
               std::function<void(std::optional<QByteArray>)> done) override
    {
        done(std::nullopt);
    }
    void cancelAll() override {}
    bool capture(const QString &address, int port, const QString &user, const QString &password,
                 const QString &path) override
    {
        calls << QStringLiteral("%1 %2 %3 %4 %5").arg(address).arg(port).arg(user, password, QFileInfo(path).fileName());
        return loginWorks; // the capture itself writes nothing here
    }
};

TEST_F(LiveEvents, TheCameraLibraryNamesTheFileWhateverTheCaptureDoes)
{
    ScriptedLibrary library;
    store = std::make_unique<LiveEventStore>(
        LiveEventStore::Setup{db, panels, snapshots, &library, CameraCredentialDefaults{}, kSnapshotDeadlineMs});
    exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Tipi], [IP Adres], [TCP Port], [Panel ID], "
                        "[Kapi ID], [Geciste Resim Kayit]) VALUES (1, 2, ' 10.0.0.9 ', 8000, 7, 1, -1)"));
    store->takeArrival({event(1)});
    library.loginWorks = false;
    store->takeArrival({event(1, 1, 1047212)});
    const std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].snapshot, kName);   // logged in: named, though no file was written
    EXPECT_EQ(r[1].snapshot, QString()); // the log-in failed
    EXPECT_EQ(library.calls.value(0), QStringLiteral("10.0.0.9 8000 david 80761 ") + kName);
}

} // namespace

namespace {

TEST_F(LiveEvents, TheCameraLibraryThroughTheCameraAccess)
{
    fake::FakeCameraSdk sdk;
    sdk.captureResult = false;
    CameraSnapshots access(&sdk);
    store = std::make_unique<LiveEventStore>(
        LiveEventStore::Setup{db, panels, snapshots, &access, CameraCredentialDefaults{}, kSnapshotDeadlineMs});
    exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Tipi], [IP Adres], [TCP Port], [Panel ID], "
                        "[Kapi ID], [Geciste Resim Kayit]) VALUES (1, 2, '127.0.0.1', 8000, 7, 1, -1)"));
    store->takeArrival({event(1)});
    sdk.loginResult = -1;
    store->takeArrival({event(1, 1, 1047212)});
    const std::vector<Row> r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].snapshot, kName);     // a failed capture still names the file
    EXPECT_EQ(r[1].snapshot, QString()); // a failed log-in names none
    ASSERT_GE(sdk.calls.size(), 4);
    EXPECT_TRUE(sdk.calls[0].startsWith(QStringLiteral("login 127.0.0.1:8000 david")));
    EXPECT_TRUE(sdk.calls[1].startsWith(QStringLiteral("capture 0 1 ")));
    EXPECT_EQ(sdk.calls[2], QStringLiteral("logout 0"));
    EXPECT_EQ(sdk.lastPassword, "80761");
}

// Another station's process holds the file when events come for doors
// that had no event yet: each still takes its door's picture at once,
// because every door's camera was read while the file was free, at the
// start and again after the cameras were edited (a camera moved to another
// door, one added). A read of the cameras that finds the file held keeps
// what was known, and is owed until one succeeds.
TEST_F(LiveEvents, AnEventWhileAnotherStationHoldsTheFileTakesTheCameraItsDoorHadWhenTheFileWasFree)
{
    reopenForStations(db);
    exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (12, 1047211, 0)"));
    Cam first("JPEG-1"), second("JPEG-2");
    addCamera(1, 1, first.address());
    store = std::make_unique<LiveEventStore>(LiveEventStore::Setup{db, panels, snapshots, &camera,
                                                                   CameraCredentialDefaults{}, kSnapshotDeadlineMs,
                                                                   kLiveBusyWaitMs});
    ASSERT_TRUE(store->readDoorCameras());
    EXPECT_FALSE(store->doorCamerasOwed());

    const auto at = [](int minute) { return QDateTime(QDate(2026, 12, 9), QTime(15, minute, 0)); };
    const auto name = [](int minute) { return QStringLiteral("A0001047211-09122026-15%1").arg(minute, 2, 10, QChar(u'0')) + QStringLiteral("00.jpg"); };
    // While held: the arrivals' pictures are taken, their rows wait.
    const auto whileHeld = [&](const QList<LiveAccessEvent> &events, const std::function<void()> &meanwhile) {
        test::FileHeldByPeer hold(db.path(), kPeersRow);
        ASSERT_TRUE(hold.held());
        store->takeArrival(events);
        ASSERT_TRUE(waitFor([this] { return store->waitingForPicture() == 0; }, 20000));
        EXPECT_EQ(store->queuedRows(), events.size()) << "written while the file was held";
        meanwhile();
    };
    whileHeld({event(1, 1, 1047211, 12, at(1))}, [&] {
        // The cameras cannot be read now: what was read stays.
        EXPECT_FALSE(store->readDoorCameras());
        EXPECT_TRUE(store->doorCamerasOwed());
        store->takeArrival({event(1, 1, 1047211, 12, at(2))});
        ASSERT_TRUE(waitFor([this] { return store->waitingForPicture() == 0; }, 20000));
    });
    ASSERT_TRUE(waitFor([this] { return store->queuedRows() == 0; }, 20000));
    EXPECT_EQ(first.picturesServed(), 2);

    // The cameras edited: the first moves to door 2, the second comes to door 1.
    exec(QStringLiteral("UPDATE Cameras SET [Kapi ID] = 2 WHERE [Kamera No] = 1"));
    addCamera(2, 1, second.address());
    ASSERT_TRUE(store->readDoorCameras());
    EXPECT_FALSE(store->doorCamerasOwed());
    whileHeld({event(1, 1, 1047211, 12, at(3)), event(2, 1, 1047211, 12, at(4))}, [] {});
    ASSERT_TRUE(waitFor([this] { return store->queuedRows() == 0; }, 20000));
    EXPECT_EQ(second.picturesServed(), 1);
    EXPECT_EQ(first.picturesServed(), 3);

    // Each row as its picture came.
    QStringList named;
    for (const Row &r : rows())
        if (r.panel == 7)
            named << r.snapshot;
    named.sort();
    EXPECT_EQ(named, (QStringList{name(1), name(2), name(3), name(4)}));
    EXPECT_EQ(file(name(2)), jpeg("JPEG-1"));
    EXPECT_EQ(file(name(3)), jpeg("JPEG-2"));
    EXPECT_EQ(file(name(4)), jpeg("JPEG-1"));
}

} // namespace
