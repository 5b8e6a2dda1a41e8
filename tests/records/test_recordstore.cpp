// Storing downloaded records into AccessDatas of a real database file: the
// columns of the row, the duplicate test, AccessFile.txt after the commit,
// and the whole download rolled back when a write fails.

#include "brokentable.h"
#include "protocol/accessfile.h"
#include "recordfixture.h"
#include "records/duplicatetest.h"
#include "records/recordstore.h"
#include "records/usercardlookup.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace vt;
using namespace vt::records;
using protocol::OfflineAccessRecord;

namespace {

const QDateTime kDay(QDate(2025, 3, 17), QTime(8, 0));

OfflineAccessRecord rec(int panel, int door, int direction, int code, qint64 user, qint64 card, int second)
{
    OfflineAccessRecord r;
    r.panel = panel;
    r.door = door;
    r.direction = direction;
    r.eventCode = code;
    r.userId = user;
    r.card = card;
    r.date = kDay.addSecs(second);
    return r;
}

PanelRecord slotWithZones(std::array<int, 4> local, std::array<int, 2> global, int panelId = 1)
{
    PanelRecord p;
    p.panelId = panelId;
    p.kapiLokalBolge = local;
    p.panelGlobalBolge = global;
    return p;
}

class Store : public ::testing::Test
{
protected:
    StoreResult store(std::vector<OfflineAccessRecord> records, const PanelRecord &slot = slotWithZones({1, 2, 1, 1}, {7, 8}),
                      StoreOptions options = {})
    {
        const int n = int(records.size());
        buffer.replaceFront(std::move(records));
        return OfflineRecordStore(db.db).storeDownload(buffer, n, slot, options);
    }

    StoreOptions withFile(bool on)
    {
        StoreOptions o;
        o.accessFileFolder = db.dir.path();
        o.updateAccessFile = on;
        return o;
    }

    test::RecordDb db;
    protocol::OfflineRecordBuffer buffer;
};

} // namespace

TEST_F(Store, EachRecordBecomesOneRowWithItsHolderVisitZonesAndDirection)
{
    // Card 5002 is held twice: the lower Kayit No (a visitor card) decides.
    // Card 5003 is a visitor card with a visit the day before and two on the
    // record's day (one stored as a date, one as a date and time); 5004 has
    // only the day before's. A Users row with card 0 must not make card 0
    // anybody's.
    db.addUser(1, 5001, 0);
    db.addUser(2, 5002, 1);
    db.addUser(3, 5002, 0);
    db.addUser(4, 5003, 1);
    db.addUser(5, 5004, 1);
    db.addUser(6, 0, 1);
    const QString visit = QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (?, ?)");
    db.exec(visit, {5003, QStringLiteral("2025-03-16")});
    db.exec(visit, {5003, QStringLiteral("2025-03-17")});
    db.exec(visit, {5003, QStringLiteral("2025-03-17 00:00:00")});
    db.exec(visit, {5003, QStringLiteral("2025-03-18")});
    db.exec(visit, {5004, QStringLiteral("2025-03-16 00:00:00")});
    const qint64 dayVisit = db.value("SELECT MAX([Kayit No]) FROM Visitors WHERE Tarih LIKE '2025-03-17%'").toLongLong();

    struct Case
    {
        const char *what;
        OfflineAccessRecord r;
        PanelRecord slot;
        // Panel ID, local, global, Gecis Tipi, Kullanici Tipi, Visitor No
        std::array<qint64, 6> want;
    };
    const PanelRecord plain = slotWithZones({1, 2, 0, 3}, {7, 8});
    const Case cases[] = {
        {"staff card, entry", rec(1, 1, 1, 1, 1, 5001, 0), plain, {1, 1, 7, 0, 0, 0}},
        {"direction 0 is an exit", rec(1, 1, 0, 1, 1, 5001, 1), plain, {1, 1, 7, 1, 0, 0}},
        {"direction 2 is an exit", rec(1, 1, 2, 1, 1, 5001, 2), plain, {1, 1, 7, 1, 0, 0}},
        {"direction 9 is an exit", rec(1, 1, 9, 1, 1, 5001, 3), plain, {1, 1, 7, 1, 0, 0}},
        {"lower Kayit No decides the kind", rec(1, 1, 1, 1, 2, 5002, 4), plain, {1, 1, 7, 0, 1, 0}},
        {"visitor card: the day's highest visit", rec(1, 1, 1, 1, 4, 5003, 5), plain, {1, 1, 7, 0, 1, dayVisit}},
        {"visitor card without a visit that day", rec(1, 1, 1, 1, 5, 5004, 6), plain, {1, 1, 7, 0, 1, 0}},
        {"card 0 is nobody's", rec(1, 1, 1, 1, 6, 0, 7), plain, {1, 1, 7, 0, 0, 0}},
        {"card without a holder", rec(1, 1, 1, 4, 77, 5005, 8), plain, {1, 1, 7, 0, 0, 0}},
        {"door in local zone 2", rec(1, 2, 1, 1, 1, 5001, 9), plain, {1, 2, 8, 0, 0, 0}},
        {"local zone 0 counts as 1", rec(1, 3, 1, 1, 1, 5001, 10), plain, {1, 1, 7, 0, 0, 0}},
        {"local zone 3 counts as 1", rec(1, 4, 1, 1, 1, 5001, 11), plain, {1, 1, 7, 0, 0, 0}},
        {"door 5 has no zone field", rec(1, 5, 1, 1, 1, 5001, 12), plain, {1, 1, 7, 0, 0, 0}},
        {"door 0 has no zone field", rec(1, 0, 1, 1, 1, 5001, 13), plain, {1, 1, 7, 0, 0, 0}},
        {"global zone 0 counts as 1", rec(1, 1, 1, 1, 1, 5001, 14), slotWithZones({1, 2, 1, 1}, {0, 8}), {1, 1, 1, 0, 0, 0}},
        {"global zone 1000 counts as 1", rec(1, 2, 1, 1, 1, 5001, 15), slotWithZones({1, 2, 1, 1}, {7, 1000}), {1, 2, 1, 0, 0, 0}},
        {"another panel number keeps its own, with the slot's zones", rec(9, 2, 1, 1, 1, 5001, 16), plain, {9, 2, 8, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const StoreResult r = store({c.r}, c.slot);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.stored, 1);
        QSqlQuery q(db.db.connection());
        ASSERT_TRUE(q.exec("SELECT [Panel ID], [Lokal Bolge No], [Global Bolge No], [Gecis Tipi], [Kullanici Tipi], "
                           "[Visitor No], [Kapi ID], ID, [Kart ID], Kod, Tarih, [Canli Resim] FROM AccessDatas "
                           "ORDER BY [Kayit No] DESC LIMIT 1"));
        ASSERT_TRUE(q.next());
        std::array<qint64, 6> got{};
        for (int k = 0; k < 6; ++k)
            got[size_t(k)] = q.value(k).toLongLong();
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(q.value(6).toInt(), c.r.door);
        EXPECT_EQ(q.value(7).toLongLong(), c.r.userId);
        EXPECT_EQ(q.value(8).toLongLong(), c.r.card);
        EXPECT_EQ(q.value(9).toInt(), c.r.eventCode);
        EXPECT_EQ(q.value(10).toString(), c.r.date.toString("yyyy-MM-dd HH:mm:ss"));
        EXPECT_TRUE(q.value(11).isNull());
    }
    EXPECT_EQ(db.accessRows(), int(std::size(cases)));
}

TEST_F(Store, DuplicateTestComparesUserPanelDoorCodeAndTheSecond)
{
    // A programmed opening of two doors in one second, a denied and then a
    // granted attempt in one second, and one record twice in a download.
    const std::vector<OfflineAccessRecord> first = {
        rec(1, 1, 1, 1, 1, 1001, 0),     rec(1, 1, 1, 1, 1, 1001, 0),     rec(1, 1, 1, 9, 20005, 0, 5),
        rec(1, 2, 1, 9, 20005, 0, 5),    rec(1, 1, 1, 0, 3, 1003, 7),     rec(1, 1, 1, 1, 3, 1003, 7),
    };
    StoreResult r = store(first);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.stored, 5);
    EXPECT_EQ(r.present, 1);
    EXPECT_EQ(db.accessRows(), 5);

    // The same download again, with the same user a second later and the
    // same record from another panel.
    std::vector<OfflineAccessRecord> again = first;
    again.push_back(rec(1, 1, 1, 1, 1, 1001, 1));
    again.push_back(rec(2, 1, 1, 1, 1, 1001, 0));
    r = store(again);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.stored, 2);
    EXPECT_EQ(r.present, 6);
    EXPECT_EQ(r.failed, 0);
    EXPECT_EQ(db.accessRows(), 7);
}

TEST_F(Store, DuplicateTestAnswersAlikeInAQuietAndABusySpanOfTime)
{
    // The rows of the download's span are read at once when they are few
    // and tested one record at a time when they are many: same answers.
    const auto at = [](int second) { return kDay.addSecs(second).toString("yyyy-MM-dd HH:mm:ss"); };
    struct Case
    {
        const char *what;
        int otherRows; // other card holders' rows inside the span
    };
    for (const Case c : {Case{"quiet", 0}, Case{"busy", 3000}}) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM AccessDatas");
        const QString insert = "INSERT INTO AccessDatas (ID, [Panel ID], [Kapi ID], Kod, Tarih) VALUES (?, ?, ?, ?, ?)";
        db.exec(insert, {1, 1, 1, 1, at(0)});                                  // stored before
        db.exec(insert, {2, 1, 1, 1, kDay.addSecs(3).toString(Qt::ISODate)}); // another text form
        db.exec(insert, {4, 1, 1, QVariant(), at(4)});                         // no Kod
        db.exec("BEGIN");
        for (int i = 0; i < c.otherRows; ++i)
            db.exec(insert, {1000 + i, 1, 1, 1, at(i % 10)});
        db.exec("COMMIT");

        const StoreResult r = store({
            rec(1, 1, 1, 1, 1, 1001, 0),  // present
            rec(1, 2, 1, 1, 1, 1001, 0),  // another door
            rec(1, 1, 1, 1, 2, 1002, 3),  // the stored row's Tarih is written otherwise
            rec(1, 1, 1, 1, 4, 1004, 4),  // the stored row has no Kod
            rec(1, 3, 1, 1, 5, 1005, 9),
            rec(1, 3, 1, 1, 5, 1005, 9),  // twice in the download
        });
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.present, 2);
        EXPECT_EQ(r.stored, 4);
        EXPECT_EQ(db.accessRows(), 3 + c.otherRows + 4);
    }
}

TEST_F(Store, HolderKindIsTheSameForASmallAndALargeDownload)
{
    // A large download reads every card's kind at once, a small one asks
    // per card: the lowest Kayit No holding a card decides either way.
    db.addUser(101, 5000, 1);
    db.addUser(102, 5000, 0);
    db.addUser(103, 6000, 0);
    db.addUser(104, 6000, 1);
    db.exec("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (105, NULL, 1)");
    struct Case
    {
        const char *what;
        int padding; // records of a card nobody holds
    };
    for (const Case c : {Case{"small", 0}, Case{"large", 2500}}) {
        SCOPED_TRACE(c.what);
        db.exec("DELETE FROM AccessDatas");
        std::vector<OfflineAccessRecord> records = {
            rec(1, 1, 1, 1, 101, 5000, 0),
            rec(1, 1, 1, 1, 103, 6000, 1),
            rec(1, 1, 1, 1, 7, 7777, 2),
        };
        for (int i = 0; i < c.padding; ++i)
            records.push_back(rec(1, 2, 1, 1, 9, 8888, 10 + i));
        const StoreResult r = store(records);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.stored, 3 + c.padding);
        EXPECT_EQ(db.value("SELECT [Kullanici Tipi] FROM AccessDatas WHERE [Kart ID] = 5000").toInt(), 1);
        EXPECT_EQ(db.value("SELECT [Kullanici Tipi] FROM AccessDatas WHERE [Kart ID] = 6000").toInt(), 0);
        EXPECT_EQ(db.value("SELECT [Kullanici Tipi] FROM AccessDatas WHERE [Kart ID] = 7777").toInt(), 0);
        EXPECT_EQ(db.value("SELECT COUNT(*) FROM AccessDatas WHERE [Kullanici Tipi] <> 0").toInt(), 1);
    }
}

TEST_F(Store, AccessFileGetsEveryGrantedRecordOfACommittedDownload)
{
    const std::vector<OfflineAccessRecord> download = {rec(1, 2, 1, 1, 12345, 4000000000LL, 0),
                                                       rec(1, 1, 0, 0, 7, 1007, 1), rec(3, 4, 0, 1, 8, 1008, 2)};
    ASSERT_TRUE(store(download, slotWithZones({1, 1, 1, 1}, {1, 1}), withFile(true)).ok());
    // Downloaded again (the panel was not erased): one row each, the lines again.
    const StoreResult again = store(download, slotWithZones({1, 1, 1, 1}, {1, 1}), withFile(true));
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.present, 3);
    EXPECT_EQ(again.fileLines, 2);
    ASSERT_TRUE(store({rec(1, 1, 1, 1, 9, 1009, 3)}, slotWithZones({1, 1, 1, 1}, {1, 1}), withFile(false)).ok());

    const QByteArray a = protocol::accessFileLine(1, 2, 12345, 4000000000LL, 1, kDay.date(), kDay.time());
    const QByteArray b = protocol::accessFileLine(3, 4, 8, 1008, 0, kDay.date(), kDay.addSecs(2).time());
    const QStringList want = {QString::fromLatin1(a).trimmed(), QString::fromLatin1(b).trimmed(),
                              QString::fromLatin1(a).trimmed(), QString::fromLatin1(b).trimmed()};
    EXPECT_EQ(db.accessFileLines(), want);
    EXPECT_EQ(db.accessRows(), 4);
}

TEST_F(Store, AFailingWriteRollsTheWholeDownloadBackAndWritesNoLine)
{
    // A write that fails after three rows (as a full disk would), with the
    // file switch on, and a timer that must not run inside the transaction.
    db.exec("CREATE TRIGGER stop_after_three AFTER INSERT ON AccessDatas "
            "WHEN (SELECT COUNT(*) FROM AccessDatas) >= 3 BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    std::vector<OfflineAccessRecord> download;
    for (int i = 0; i < 10; ++i)
        download.push_back(rec(1, 1 + i % 4, 1, 1, 1 + i, 1001 + i, i));
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    test::RecordingLabel label;
    StoreOptions options = withFile(true);
    options.label = &label;
    options.recordText = [](int i) { return QStringLiteral("record %1").arg(i); };

    StoreResult r = store(download, slotWithZones({1, 1, 1, 1}, {1, 1}), options);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains("disk full")) << r.error.toStdString();
    EXPECT_EQ(r.stored, 0);
    EXPECT_EQ(r.failed, 10);
    EXPECT_EQ(db.accessRows(), 0);
    EXPECT_TRUE(db.accessFileLines().isEmpty());
    EXPECT_FALSE(timerRan) << "the event loop ran inside the transaction";
    EXPECT_TRUE(label.texts.isEmpty()) << "progress inside the transaction is painted, not queued";
    EXPECT_EQ(label.painted.value(0), QStringLiteral("record 1"));

    // The next download of the same records stores every one of them once.
    db.exec("DROP TRIGGER stop_after_three");
    r = store(download, slotWithZones({1, 1, 1, 1}, {1, 1}), options);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.stored, 10);
    EXPECT_EQ(db.accessRows(), 10);
    EXPECT_EQ(db.accessFileLines().size(), 10);
}

TEST_F(Store, AnotherWriterHoldingTheLockLeavesTheTableAsThatWriterMadeIt)
{
    const QString other = QStringLiteral("other-writer");
    {
        QSqlDatabase w = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        w.setDatabaseName(db.path);
        ASSERT_TRUE(w.open());
        QSqlQuery q(w);
        ASSERT_TRUE(q.exec("BEGIN IMMEDIATE"));
        ASSERT_TRUE(q.exec("INSERT INTO AccessDatas ([Panel ID], ID, Tarih, Kod) VALUES (5, 99, '2025-03-17 07:00:00', 1)"));

        const std::vector<OfflineAccessRecord> download = {rec(1, 1, 1, 1, 1, 1001, 0), rec(1, 1, 1, 1, 2, 1002, 1)};
        StoreResult r = store(download, slotWithZones({1, 1, 1, 1}, {1, 1}), withFile(true));
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.failed, 2);
        EXPECT_TRUE(db.accessFileLines().isEmpty());

        ASSERT_TRUE(q.exec("COMMIT"));
        EXPECT_EQ(db.accessRows(), 1) << "the other writer's row stays";

        r = store(download, slotWithZones({1, 1, 1, 1}, {1, 1}), withFile(true));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.stored, 2);
        EXPECT_EQ(db.accessRows(), 3);
        w.close();
    }
    QSqlDatabase::removeDatabase(other);
}

TEST_F(Store, ProgressIsPaintedForTheFirstRecordAndThenAtMostEveryInterval)
{
    std::vector<OfflineAccessRecord> download;
    for (int i = 0; i < 3000; ++i)
        download.push_back(rec(1, 1, 1, 1, 1 + i % 50, 1001 + i % 50, i));
    test::RecordingLabel label;
    StoreOptions options;
    options.label = &label;
    int built = 0;
    options.recordText = [&built](int i) {
        ++built;
        return QString::number(i);
    };
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(store(download, slotWithZones({1, 1, 1, 1}, {1, 1}), options).ok());
    const qint64 ms = t.elapsed();
    ASSERT_FALSE(label.painted.isEmpty());
    EXPECT_EQ(label.painted.first(), QStringLiteral("1"));
    EXPECT_LE(label.painted.size(), 1 + ms / 100);
    EXPECT_EQ(built, label.painted.size()) << "a text is built only when it is painted";
}

// A holder kind or a visit that cannot be read (the read fails on that
// card's row) is no 0: the store fails whole, as for a write that fails,
// and writes no line. Once it reads again, the rows get their kind and visit.
TEST_F(Store, AKindOrVisitThatCannotBeReadFailsTheStore)
{
    db.addUser(1, 5001, 0);
    db.addUser(2, 5002, 1);
    db.exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Tarih) VALUES (5002, '2025-03-17')"));
    const qint64 visit = db.value("SELECT MAX([Kayit No]) FROM Visitors").toLongLong();
    for (const test::LookedUpColumn &c : test::kKindAndVisit) {
        SCOPED_TRACE(c.what);
        const auto records = [] { return std::vector{rec(1, 1, 1, 1, 1, 5001, 0), rec(1, 1, 1, 1, 2, 5002, 1)}; };
        test::breakColumn(db.db.connection(), c, QStringLiteral("[Kart ID] = 5002"));
        const StoreResult failed = store(records(), slotWithZones({1, 2, 1, 1}, {7, 8}), withFile(true));
        EXPECT_FALSE(failed.ok());
        EXPECT_FALSE(failed.error.isEmpty());
        EXPECT_EQ(failed.failed, 2);
        EXPECT_EQ(db.accessRows(), 0);
        EXPECT_TRUE(db.accessFileLines().isEmpty());

        test::mendColumn(db.db.connection(), c);
        ASSERT_TRUE(store(records()).ok());
        EXPECT_EQ(db.value("SELECT [Kullanici Tipi] || '/' || [Visitor No] FROM AccessDatas WHERE ID = 2").toString(),
                  QStringLiteral("1/%1").arg(visit));
        db.exec(QStringLiteral("DELETE FROM AccessDatas"));
    }
}

// The rows of a download's span of time that break off while they are read
// are no span: a row after the break is never answered as absent (it would
// be stored twice).
TEST(DuplicateTest, ASpanThatBreaksOffIsNoAnswer)
{
    test::RecordDb db;
    const QString when[] = {QStringLiteral("2025-03-17 08:00:00"), QStringLiteral("2025-03-17 08:00:01"),
                            QStringLiteral("2025-03-17 08:00:02")};
    for (int id = 1; id <= 3; ++id)
        db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Kod, Tarih) VALUES (1, 1, ?, 1, ?)"),
                {id, when[id - 1]});
    test::breakColumn(db.db.connection(), QStringLiteral("AccessDatas"), QStringLiteral("Kod"), "ID = 2");
    DuplicateTest test(db.db.connection());
    ASSERT_TRUE(test.ok()) << test.error().toStdString();
    test.readSpan(when[0], when[2], 100);
    for (int id : {1, 3})
        EXPECT_NE(test.isPresent({id, 1, 1, 1, when[id - 1]}), std::optional<bool>(false)) << id;
    test.finish();
}

namespace {

// The rollback journal, and a wait of 100 ms for another connection's lock.
db::OpenOptions shortWait()
{
    db::OpenOptions rollback;
    rollback.journal = db::JournalMode::Rollback;
    rollback.busyTimeoutMs = 100;
    return rollback;
}

db::Database shortWaitDatabase(const QTemporaryDir &dir)
{
    return test::copySchemaDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")), shortWait());
}

} // namespace

TEST(UserCardLookup, BindsTheWholeIdAndPassesThePanelsOwnCodesThrough)
{
    test::RecordDb store;
    const auto cardOf = [](qint64 id) { return 9'000'000'000LL + id; };
    for (int id : {1, 300, 20008, 40000})
        store.addUser(id, cardOf(id));
    struct Case { qint64 id; qint64 want; };
    const Case cases[] = {
        {1, cardOf(1)},
        {300, cardOf(300)},
        {40000, cardOf(40000)}, // beyond 16 bits
        {777, 0},               // no row
        {20005, 20005},         // passed through, no query
        {20007, 20007},
        {20008, cardOf(20008)}, // looked up
        {-1, 0},
    };
    UserCardLookup download(store.db);
    for (const auto &c : cases) {
        EXPECT_EQ(LookupUserCardId(store.db, c.id), c.want) << c.id;
        EXPECT_EQ(download(c.id), c.want) << c.id;
    }
    download.finish();

    // A database that is not open answers nothing; the pass-through needs
    // none.
    db::Database none;
    EXPECT_EQ(LookupUserCardId(none, 1), std::nullopt);
    EXPECT_EQ(LookupUserCardId(none, 20003), 20003);
    UserCardLookup closed(none);
    EXPECT_EQ(closed(1), std::nullopt);
    EXPECT_EQ(closed(20003), 20003);
}

// A read that fails answers nothing, never 0, and leaves nothing behind:
// another connection holding the file past the busy time, or a read of
// Users that breaks off after its first row (the cards read before the
// break are no answer either). Once Users reads again, the same look-up
// answers every card.
TEST(UserCardLookup, AReadThatFailsAnswersNothingAndIsReadAgain)
{
    QTemporaryDir dir;
    db::Database db = shortWaitDatabase(dir);
    ASSERT_TRUE(db.isOpen());
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (%1, %2)").arg(id).arg(100 + id)));
    auto other = db::Database::open(db.path(), shortWait());
    ASSERT_TRUE(other.ok()) << other.error().toStdString();
    const struct
    {
        const char *what;
        std::function<void()> spoil;
        std::function<void()> mend;
    } cases[] = {
        {"the file held", [&] { ASSERT_TRUE(other->exec(QStringLiteral("BEGIN EXCLUSIVE"))); },
         [&] { ASSERT_TRUE(other->exec(QStringLiteral("COMMIT"))); }},
        {"a read that breaks off",
         [&] { test::breakColumn(db.connection(), QStringLiteral("Users"), QStringLiteral("Kart ID"), "ID = 2"); },
         [&] { test::mendColumn(db.connection(), QStringLiteral("Users")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        UserCardLookup cards(db);
        c.spoil();
        for (qint64 id : {1, 3, 4})
            EXPECT_EQ(cards(id), std::nullopt) << id;
        EXPECT_FALSE(cards.error().isEmpty());
        EXPECT_EQ(cards(20003), 20003) << "the panel's own codes need no read";
        EXPECT_EQ(LookupUserCardId(db, 2), std::nullopt);
        c.mend();
        EXPECT_EQ(cards(3), 103) << "the same look-up reads again";
        EXPECT_EQ(cards(4), 0) << "no Users row";
        EXPECT_EQ(LookupUserCardId(db, 2), 102);
        EXPECT_EQ(LookupUserCardId(db, 4), 0);
    }
}

// A download waits on its panel between two look-ups, for as long as the
// records take to come: nothing may stay open on the file meanwhile, or in
// the rollback journal no other station could commit. The first look-up
// reads every card; finish() lets a later one see what changed since. In a
// caller's transaction the look-ups leave it as it was.
TEST(UserCardLookup, HoldsNothingOpenBetweenLookUps)
{
    QTemporaryDir dir;
    db::Database db = shortWaitDatabase(dir);
    ASSERT_EQ(db.journalMode(), QStringLiteral("delete"));
    auto other = db::Database::open(db.path(), shortWait());
    ASSERT_TRUE(other.ok()) << other.error().toStdString();
    ASSERT_TRUE(other->exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (5, 55)")));
    {
        UserCardLookup cards(db);
        EXPECT_EQ(cards(5), 55);
        EXPECT_FALSE(db.inTransaction());
        EXPECT_TRUE(other->exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (6, 66)")))
            << "another station commits between two look-ups";
        EXPECT_EQ(cards(6), 0) << "the cards as the first look-up read them";
        cards.finish();
        EXPECT_EQ(cards(6), 66) << "a look-up after finish reads again";
    }
    ASSERT_TRUE(db.beginTransaction());
    {
        UserCardLookup cards(db);
        EXPECT_EQ(cards(5), 55);
    }
    EXPECT_TRUE(db.inTransaction());
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID]) VALUES (7, 77)")));
    EXPECT_TRUE(db.commit());
    EXPECT_EQ(LookupUserCardId(db, 7), 77);
}
