// The record download from other makers' terminals against fake terminals
// on loopback: what is stored, what the message line says, and when a
// terminal's memory is erased (only after every record it delivered was
// committed and it reported their end).

#include "brokentable.h"
#include "devices/terminaldownload.h"
#include "faketerminal.h"
#include "faketerminaldriver.h"
#include "schemafixture.h"

#include "protocol/accessfile.h"

#include <QFile>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::devices;
using fake::FakeTerminal;
using fake::FakeTerminalScript;

namespace {

// Records made with records() or zkRecords() are i seconds after this moment, so no two are alike.
const QDateTime kMorning(QDate(2025, 3, 17), QTime(8, 0));

// Keeps every call the download makes on its view, in order, for the tests to compare.
struct RecordingView : TerminalDownloadView
{
    QList<int> entries;
    QStringList messages;
    QStringList counters;
    void showEntry(int entry) override { entries << entry; }
    void setMessage(const QString &text) override { messages << text; }
    void setCounter(const QString &text) override { counters << text; }
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }
};

std::vector<QByteArray> records(int terminal, int n, int firstPerson = 1)
{
    std::vector<QByteArray> out;
    for (int i = 0; i < n; ++i)
        out.push_back(fake::clockingRecord(terminal, firstPerson + i % 7, i % 2, kMorning.addSecs(i)));
    return out;
}

std::vector<ZkRecord> zkRecords(int n)
{
    std::vector<ZkRecord> out;
    for (int i = 0; i < n; ++i) {
        const QDateTime t = kMorning.addSecs(i);
        // The same pattern as records(), in the second kind's parts, with the person as decimal
        // text.
        out.push_back({QString::number(1 + i % 7), i % 2, t.date().year(), t.date().month(), t.date().day(),
                       t.time().hour(), t.time().minute(), t.time().second()});
    }
    return out;
}

OtherDeviceRecord entryOf(int deviceId, OtherDeviceType type, quint16 port = 0)
{
    OtherDeviceRecord r;
    r.Active = 1;
    r.DeviceID = deviceId;
    r.UseTcp = 1;
    r.ComPort = 1;
    r.BaudRate = 115200;
    // Port 0 by default. Entries of the first kind reach their terminal through bio.route() by
    // device id, so only the second kind needs a real port here.
    r.TcpPort = port;
    r.DeviceType = int(type);
    r.setIpAddress(QStringLiteral("127.0.0.1"));
    return r;
}

class TerminalDownloadTest : public test::SchemaDatabase
{
protected:
    void SetUp() override
    {
        SchemaDatabase::SetUp();
        // Persons 1 and 2 hold cards 7001 and 7002. Any other person number has no Users row.
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) VALUES (1, 7001, 'A', 'B'), "
                            "(2, 7002, 'C', 'D')"));
        ASSERT_TRUE(fake.listen());
        // Sends device id 5 of the first kind to the fixture's terminal. Tests with their own
        // terminal route it again.
        bio.route(5, fake.port());
    }

    std::vector<TerminalOutcome> run(bool erase = true)
    {
        // The services are built again on each call, so a change to cutOffMs, updateAccessFile,
        // zkDriver or afterBatch between runs takes effect on the next one.
        TerminalDownloadServices s;
        s.db = &db;
        s.bioOffice = &bio;
        // A test that sets zkDriver points it at a local driver, which must still exist when run()
        // is called.
        s.zk = zkDriver ? zkDriver : &zk;
        // The translation is the identity, so expected messages are written in their source text.
        s.translate = [](const QString &text) { return text; };
        s.yield = [this] { ++turns; };
        // Called after each batch. It counts the requeries and gives afterBatch its place between
        // batches.
        s.requeryAccessDatas = [this] {
            ++requeries;
            if (afterBatch)
                afterBatch();
        };
        s.accessFileFolder = dir.path();
        s.updateAccessFile = updateAccessFile;
        s.cutOffMs = cutOffMs;
        TerminalDownload download(std::move(s), view);
        return download.run(list, erase);
    }

    int rows() { return count(QStringLiteral("AccessDatas")); }
    QByteArray accessFile()
    {
        // An empty array when no file was written.
        QFile f(dir.filePath(QString::fromLatin1(protocol::kAccessFileName)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    FakeTerminal fake;
    fake::FakeTerminalBioOffice bio;
    fake::FakeTerminalZk zk;
    fake::FakeTerminalZk *zkDriver = nullptr;
    OtherDeviceList list;
    RecordingView view;
    bool updateAccessFile = true;
    int cutOffMs = 60'000;
    int turns = 0;
    int requeries = 0;
    std::function<void()> afterBatch;
};

} // namespace

TEST_F(TerminalDownloadTest, NoActiveEntryChangesNothing)
{
    list[3] = entryOf(5, OtherDeviceType::BioOffice);
    list[3].Active = 0;
    list[4] = entryOf(5, OtherDeviceType::BioOffice);
    // Only Active == 1 takes part. Entries 3 and 4 are neither shown nor contacted.
    list[4].Active = 2; // only 1 takes part
    EXPECT_TRUE(run().empty());
    EXPECT_TRUE(view.messages.isEmpty());
    EXPECT_TRUE(view.entries.isEmpty());
    EXPECT_TRUE(bio.calls().isEmpty());
    EXPECT_EQ(turns, 100) << "one turn per entry";
}

TEST_F(TerminalDownloadTest, FirstKindCases)
{
    struct Case
    {
        const char *name;
        FakeTerminalScript script;
        int stored;
        int erases;
        QString message;
        bool erase = true;
    };
    FakeTerminalScript full;
    // 2500 records at 1000 per batch arrive as 1000, 1000 and 500.
    full.records = records(3, 2500);
    full.batchSize = 1000;
    FakeTerminalScript empty;
    FakeTerminalScript badParameter = full;
    // A registration result of -2, -4 or any other failure gives a different message. An
    // unreachable terminal shares the message for -4.
    badParameter.registration = -2;
    FakeTerminalScript socketError = full;
    socketError.registration = -4;
    FakeTerminalScript otherFailure = full;
    otherFailure.registration = 0;
    FakeTerminalScript stops = full;
    // The connection drops after two batches. The 2000 records read are kept, and the memory is
    // not erased.
    stops.stopAfter = 2;
    FakeTerminalScript impossible = full;
    // Record 10 gets an impossible date written over its time text. The other 2499 records are
    // stored, and the memory is kept.
    impossible.records[10] = fake::clockingRecord(3, 1, 0, QDateTime());
    impossible.records[10].replace(20, 19, "2025-02-30 08:00:00");
    FakeTerminalScript refused = full;
    // The erase is still requested once. Only the message changes.
    refused.eraseRefused = true;
    FakeTerminalScript unreachable = full;
    unreachable.reachable = false;
    FakeTerminalScript largestBatch;
    // One batch at the largest accepted size goes through like any other.
    largestBatch.records = records(3, kMaxTerminalBatchRecords);
    largestBatch.batchSize = kMaxTerminalBatchRecords;
    const Case cases[] = {
        {"2500 records in batches of 1000", full, 2500, 1, QStringLiteral("5 nolu cihazın geçiş kayıtları silindi")},
        {"without erasing", full, 2500, 0, QString(), false},
        {"an empty terminal", empty, 0, 0, QStringLiteral("5 nolu cihazda yeni geçiş kaydı bulunamadı")},
        {"registration -2", badParameter, 0, 0, QStringLiteral("5 nolu cihaz bağlantı hatası (parametre yanlış)")},
        {"registration -4", socketError, 0, 0, QStringLiteral("5 nolu cihaz bağlantı hatası (TCP socket hata)")},
        {"another registration failure", otherFailure, 0, 0, QStringLiteral("5 nolu cihaz bağlantı hatası")},
        {"unreachable", unreachable, 0, 0, QStringLiteral("5 nolu cihaz bağlantı hatası (TCP socket hata)")},
        {"a stop after two batches", stops, 2000, 0,
         QStringLiteral("5 nolu cihazla bağlantı kesildi, cihaz belleği silinmedi: 2000")},
        {"an impossible date", impossible, 2499, 0,
         QStringLiteral("5 nolu cihazda tarihi geçersiz kayıtlar saklanmadı, cihaz belleği silinmedi: 1")},
        {"an erase refused", refused, 2500, 1, QStringLiteral("5 nolu cihazın geçiş kayıtları silinemedi, hata oluştu")},
        {"one batch of the largest size", largestBatch, kMaxTerminalBatchRecords, 1,
         QStringLiteral("5 nolu cihazın geçiş kayıtları silindi")},
    };
    list[5] = entryOf(5, OtherDeviceType::BioOffice);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM AccessDatas"));
        FakeTerminal terminal;
        ASSERT_TRUE(terminal.listen());
        terminal.setScript(c.script);
        bio.route(5, terminal.port());
        // The view starts empty for each case, so lastMessage() belongs to that case alone.
        view = RecordingView();
        const std::vector<TerminalOutcome> out = run(c.erase);
        // One outcome for the single active entry.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(rows(), c.stored);
        EXPECT_EQ(terminal.eraseCalls(), c.erases);
        EXPECT_EQ(view.lastMessage(), c.message);
        EXPECT_EQ(view.entries, QList<int>{5});
        // The terminal is released after every exchange.
        EXPECT_EQ(bio.calls().last(), QStringLiteral("CKT_UnregisterSnoNet 5"));
    }
}

TEST_F(TerminalDownloadTest, SecondKindCases)
{
    struct Case
    {
        const char *name;
        FakeTerminalScript script;
        int stored;
        int erases;
        QString message;
    };
    FakeTerminalScript full;
    full.zkRecords = zkRecords(300);
    FakeTerminalScript empty;
    FakeTerminalScript unreachable = full;
    unreachable.reachable = false;
    FakeTerminalScript stops = full;
    stops.stopAfter = 120;
    FakeTerminalScript impossible = full;
    impossible.zkRecords[4].month = 13;
    FakeTerminalScript refused = full;
    refused.eraseRefused = true;
    const Case cases[] = {
        {"300 records", full, 300, 1, QStringLiteral("7 nolu cihazın geçiş kayıtları silindi")},
        {"an empty terminal", empty, 0, 0, QStringLiteral("7 nolu cihazda yeni geçiş kaydı bulunamadı")},
        {"unreachable", unreachable, 0, 0, QStringLiteral("7 nolu cihaz bağlantı hatası")},
        {"a stop after 120 records", stops, 120, 0,
         QStringLiteral("7 nolu cihazla bağlantı kesildi, cihaz belleği silinmedi: 120")},
        {"an impossible date", impossible, 299, 0,
         QStringLiteral("7 nolu cihazda tarihi geçersiz kayıtlar saklanmadı, cihaz belleği silinmedi: 1")},
        {"an erase refused", refused, 300, 1, QStringLiteral("7 nolu cihazın geçiş kayıtları silinemedi, hata oluştu")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM AccessDatas"));
        FakeTerminal terminal;
        ASSERT_TRUE(terminal.listen());
        terminal.setScript(c.script);
        // The second kind goes to the port in its entry, so each case points entry 2 at its own
        // terminal.
        list[2] = entryOf(7, OtherDeviceType::ZkTeco, terminal.port());
        view = RecordingView();
        fake::FakeTerminalZk driver;
        zkDriver = &driver;
        run();
        EXPECT_EQ(rows(), c.stored);
        EXPECT_EQ(terminal.eraseCalls(), c.erases);
        EXPECT_EQ(view.lastMessage(), c.message);
        // Finished and closed after every exchange, a failed connection too.
        const QStringList calls = driver.calls();
        ASSERT_GE(calls.size(), 2);
        EXPECT_EQ(calls.mid(calls.size() - 2), (QStringList{QStringLiteral("ZkFinish 150"), QStringLiteral("ZkClose")}));
        // The driver's log starts with the pre-connect setting, whatever the case.
        EXPECT_EQ(calls.first(), QStringLiteral("ZkPreConnectSetting 1"));
    }
}

TEST_F(TerminalDownloadTest, AnEntryOfAnotherKindIsOnlyShown)
{
    list[9] = entryOf(5, OtherDeviceType::BioOffice);
    // Type 5 is neither kind. The entry is shown and its message set to an empty text, but no
    // driver is called.
    list[9].DeviceType = 5;
    run();
    EXPECT_EQ(view.entries, QList<int>{9});
    EXPECT_EQ(view.messages, QStringList{QString()});
    EXPECT_TRUE(bio.calls().isEmpty());
    EXPECT_TRUE(zk.calls().isEmpty());
}

TEST_F(TerminalDownloadTest, TheRowsOfTheRecordsAndTheirLines)
{
    FakeTerminalScript s;
    // Person 1 has a Users row with card 7001. Person 40000 is beyond the short ids. Person 9 has
    // no Users row.
    s.records = {fake::clockingRecord(3, 1, 0, kMorning), fake::clockingRecord(3, 40000, 1, kMorning.addSecs(5)),
                 fake::clockingRecord(3, 9, 1, kMorning.addSecs(9))};
    fake.setScript(s);
    list[1] = entryOf(5, OtherDeviceType::BioOffice);
    run();
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT [Panel ID], [Global Bolge No], [Kapi ID], ID, [Kart ID], Tarih, "
                                      "[Gecis Tipi], Kod, [Kullanici Tipi], [Visitor No], [Lokal Bolge No] "
                                      "FROM AccessDatas ORDER BY [Kayit No]")));
    QStringList got;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < 11; ++i)
            row << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        got << row.join(QLatin1Char(','));
    }
    // Lokal Bolge No is not written: the table's default. Terminal 3 read
    // through the entry of terminal 5 is panel 67; person
    // 40000 has no card and no line; person 9 has no Users row: card 0.
    EXPECT_EQ(got, (QStringList{QStringLiteral("67,1,1,1,7001,2025-03-17 08:00:00,0,1,0,0,1"),
                                QStringLiteral("67,1,1,40000,null,2025-03-17 08:00:05,1,1,0,0,1"),
                                QStringLiteral("67,1,1,9,0,2025-03-17 08:00:09,1,1,0,0,1")}))
        << got.join(QLatin1Char('\n')).toStdString();
    // Person 40000 gets no line. The stored flag 0 or 1 becomes direction 1 or 2 in the line.
    EXPECT_EQ(accessFile(), QByteArray("067,1,0001,0000007001,1,2025/03/17,08:00:00\r\n"
                                       "067,1,0009,0000000000,2,2025/03/17,08:00:09\r\n"));
    // The counter shows the records handled out of the records read.
    EXPECT_EQ(view.counters.last(), QStringLiteral("3 /  3"));

    // Off: the rows again (the table was emptied; the terminal holds the
    // records again), and no line.
    exec(QStringLiteral("DELETE FROM AccessDatas"));
    QFile::remove(dir.filePath(QString::fromLatin1(protocol::kAccessFileName)));
    fake.setScript(s);
    // With the file update off, the rows are still stored but no line is written.
    updateAccessFile = false;
    run();
    EXPECT_EQ(rows(), 3);
    EXPECT_TRUE(accessFile().isEmpty());
}

TEST_F(TerminalDownloadTest, ZkPersonsThatAreNoNumberAndTheEntrysPanel)
{
    FakeTerminalScript s;
    s.zkRecords = zkRecords(2);
    // A person text that is no number is stored with ID and card NULL and gets no line.
    s.zkRecords[1].person = QStringLiteral("X-12");
    FakeTerminal terminal;
    ASSERT_TRUE(terminal.listen());
    terminal.setScript(s);
    list[1] = entryOf(8, OtherDeviceType::ZkTeco, terminal.port());
    run(false);
    // Entry device 8 is what sets the panel for both records.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Panel ID] = 72")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE ID IS NULL AND [Kart ID] IS NULL")).toInt(), 1);
    EXPECT_EQ(accessFile().count('\n'), 1);
    // Downloaded again (not erased): the passage without a number is the
    // one already stored without one.
    terminal.setScript(s);
    const std::vector<TerminalOutcome> again = run(false);
    ASSERT_EQ(again.size(), 1u);
    // On the second run both records count as present, the one without a number included, so
    // nothing is added.
    EXPECT_EQ(again[0].present, 2);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM AccessDatas")).toInt(), 2);
}

TEST_F(TerminalDownloadTest, SerialEntriesGoByTheirPort)
{
    FakeTerminalScript s;
    s.records = records(5, 4);
    s.zkRecords = zkRecords(4);
    fake.setScript(s);
    // Both drivers send serial port 3 to the fixture's terminal.
    bio.routeSerial(3, fake.port());
    zk.routeSerial(3, fake.port());
    list[1] = entryOf(5, OtherDeviceType::BioOffice);
    list[1].UseTcp = 0;
    list[1].ComPort = 3;
    // A serial entry ignores its address.
    list[1].setIpAddress(QStringLiteral("10.0.0.9")); // not used over a serial line
    list[2] = entryOf(6, OtherDeviceType::ZkTeco);
    list[2].UseTcp = 0;
    list[2].ComPort = 3;
    // The ZK serial connect carries the port, the device id and this baud rate.
    list[2].BaudRate = 9600;
    run(false);
    EXPECT_TRUE(bio.calls().contains(QStringLiteral("CKT_RegisterSno 5 3")));
    EXPECT_TRUE(zk.calls().contains(QStringLiteral("ZkConnectSerial 3 6 9600")));
    // Four records from each kind.
    EXPECT_EQ(rows(), 8);
    EXPECT_TRUE(fake.calls().contains(QStringLiteral("REGSNO 5 3")));
}

TEST_F(TerminalDownloadTest, OtherAddressesAreRefusedWithoutAPacket)
{
    FakeTerminalScript s;
    s.records = records(5, 4);
    fake.setScript(s);
    list[1] = entryOf(5, OtherDeviceType::BioOffice);
    // Both entries name an address that neither driver connects to. The terminal sees no call at
    // all, and nothing is stored.
    list[1].setIpAddress(QStringLiteral("192.168.2.101"));
    list[2] = entryOf(6, OtherDeviceType::ZkTeco, fake.port());
    list[2].setIpAddress(QStringLiteral("192.168.2.101"));
    run();
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(fake.calls().isEmpty());
    // Entry 2 is handled last, so its connection error is the last message.
    EXPECT_EQ(view.messages.last(), QStringLiteral("6 nolu cihaz bağlantı hatası"));
}

TEST_F(TerminalDownloadTest, TheCutOffKeepsWhatWasReadAndErasesNothing)
{
    FakeTerminalScript s;
    s.records = records(5, 50);
    s.batchSize = 10;
    // Five batches of 10 records, 150 ms apart, take about 750 ms. The 400 ms cut-off stops the
    // download partway.
    s.batchDelayMs = 150;
    fake.setScript(s);
    list[1] = entryOf(5, OtherDeviceType::BioOffice);
    cutOffMs = 400;
    const std::vector<TerminalOutcome> out = run();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].cutOff);
    EXPECT_GT(rows(), 0);
    EXPECT_LT(rows(), 50);
    // What was read before the cut-off is stored, and the outcome counts exactly those rows.
    EXPECT_EQ(rows(), out[0].stored);
    EXPECT_EQ(fake.eraseCalls(), 0);
    EXPECT_EQ(view.lastMessage(), QStringLiteral("5 nolu cihazın kayıtları süre içinde alınamadı, cihaz belleği "
                                                 "silinmedi: %1")
                                      .arg(rows()));
}

TEST_F(TerminalDownloadTest, AWriteLockFromTheSecondBatchOnKeepsTheFirstAndErasesNothing)
{
    // A short wait for the lock, so the test does not sit out the default.
    db = db::Database();
    auto reopened = db::Database::open(path(), db::OpenOptions{db::JournalMode::Rollback, 100, {}});
    ASSERT_TRUE(reopened.ok());
    db = std::move(reopened.value());

    // A second connection to the same file, used to hold the write lock.
    auto other = db::Database::open(path());
    ASSERT_TRUE(other.ok());
    // Runs after each batch. After the first batch has committed, the other connection takes BEGIN
    // IMMEDIATE, so the second batch cannot write.
    afterBatch = [&other] {
        QSqlQuery q(other.value().connection());
        q.exec(QStringLiteral("BEGIN IMMEDIATE"));
    };
    FakeTerminalScript s;
    s.records = records(5, 30);
    s.batchSize = 10;
    fake.setScript(s);
    list[1] = entryOf(5, OtherDeviceType::BioOffice);
    const std::vector<TerminalOutcome> out = run();
    // The hook is cleared and the lock rolled back, so later writes are not blocked.
    afterBatch = nullptr;
    QSqlQuery(other.value().connection()).exec(QStringLiteral("ROLLBACK"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].storeFailed);
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(fake.eraseCalls(), 0);
    EXPECT_TRUE(view.lastMessage().startsWith(
        QStringLiteral("5 nolu cihazın kayıtları veritabanına yazılamadı, cihaz belleği silinmedi")))
        << view.lastMessage().toStdString();
    EXPECT_EQ(accessFile().count('\n'), 10) << "lines only for the committed batch";
}

// Card holders that cannot be read (the read of Users breaks off after its
// first row) are no card 0, whatever the cause: nothing of the records is
// stored and no line written, the terminal keeps its memory, and the line
// says the store failed. Once Users reads again, every record comes with
// its card.
TEST_F(TerminalDownloadTest, CardsThatCannotBeReadStoreNothingAndEraseNothing)
{
    // Reading Users' card column now breaks off at the row with ID = 2, so the card look-up for
    // these records cannot complete.
    test::breakColumn(db.connection(), QStringLiteral("Users"), QStringLiteral("Kart ID"), "ID = 2");
    for (const OtherDeviceType type : {OtherDeviceType::BioOffice, OtherDeviceType::ZkTeco}) {
        const bool firstKind = type == OtherDeviceType::BioOffice;
        SCOPED_TRACE(firstKind ? "the first kind" : "the second kind");
        FakeTerminal terminal;
        ASSERT_TRUE(terminal.listen());
        FakeTerminalScript script;
        if (firstKind)
            script.records = records(5, 4);
        else
            script.zkRecords = zkRecords(4);
        terminal.setScript(script);
        bio.route(5, terminal.port());
        // The list is reset for each kind, so only entry 1 takes part.
        list = OtherDeviceList();
        // One entry serves either kind. The first kind ignores the port and goes by bio.route, the
        // second goes by the port.
        list[1] = entryOf(5, type, terminal.port());
        fake::FakeTerminalZk driver;
        zkDriver = &driver;
        view = RecordingView();

        const std::vector<TerminalOutcome> out = run();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(out[0].storeFailed);
        EXPECT_EQ(rows(), 0);
        // No line either, because lines follow only committed rows.
        EXPECT_TRUE(accessFile().isEmpty());
        EXPECT_EQ(terminal.eraseCalls(), 0);
        EXPECT_TRUE(view.lastMessage().startsWith(
            QStringLiteral("5 nolu cihazın kayıtları veritabanına yazılamadı, cihaz belleği silinmedi")))
            << view.lastMessage().toStdString();
    }
    // With Users readable again, a full download succeeds and the memory is erased.
    test::mendColumn(db.connection(), QStringLiteral("Users"));
    FakeTerminalScript script;
    script.records = records(5, 4);
    fake.setScript(script);
    bio.route(5, fake.port());
    list = OtherDeviceList();
    list[1] = entryOf(5, OtherDeviceType::BioOffice);
    run();
    // Persons 3 and 4 have no Users row: card 0.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat([Kart ID]) FROM "
                                   "(SELECT [Kart ID] FROM AccessDatas ORDER BY [Kayit No])"))
                  .toString(),
              QStringLiteral("7001,7002,0,0"));
    EXPECT_EQ(fake.eraseCalls(), 1);
}

TEST_F(TerminalDownloadTest, ADownloadRepeatedAfterAnInterruptionStoresNothingTwice)
{
    list[5] = entryOf(5, OtherDeviceType::BioOffice);
    // 2500 first-kind records from terminal 3, which every case and every following download
    // delivers again.
    const std::vector<QByteArray> all = records(3, 2500);
    struct Case
    {
        const char *what;
        // What reached AccessDatas before the whole download that follows.
        std::function<void(FakeTerminal &)> before;
        int presentAfter; // records the whole download finds already stored
    };
    const Case cases[] = {
        {"the connection dropped after two batches",
         [&](FakeTerminal &terminal) {
             FakeTerminalScript s;
             s.records = all;
             s.stopAfter = 2;
             terminal.setScript(s);
             const std::vector<TerminalOutcome> out = run();
             ASSERT_EQ(out.size(), 1u);
             EXPECT_FALSE(out[0].reachedEnd);
             EXPECT_EQ(terminal.eraseCalls(), 0);
         },
         2000},
        {"the program killed after the first batch was committed",
         [&](FakeTerminal &) {
             // The first 1000 records are committed directly through TerminalRecordStore, the
             // state a batch leaves when nothing runs after it.
             std::vector<TerminalRecord> first;
             for (int i = 0; i < 1000; ++i)
                 first.push_back(fromClockingRecord(*parseClockingRecord(all[size_t(i)])));
             ASSERT_TRUE(TerminalRecordStore(db).store(first).committed);
         },
         1000},
        {"two whole downloads without erasing",
         [&](FakeTerminal &terminal) {
             for (int i = 0; i < 2; ++i) {
                 FakeTerminalScript s;
                 s.records = all;
                 terminal.setScript(s);
                 // run(false) twice. The second run already finds all 2500 records present.
                 run(false);
             }
         },
         2500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM AccessDatas"));
        FakeTerminal terminal;
        ASSERT_TRUE(terminal.listen());
        bio.route(5, terminal.port());
        c.before(terminal);
        // The terminal still holds every record: the next download brings
        // them all again.
        FakeTerminalScript s;
        s.records = all;
        terminal.setScript(s);
        view = RecordingView();
        const std::vector<TerminalOutcome> out = run();
        ASSERT_EQ(out.size(), 1u);
        // Every record is read again. Those already stored count as present, and only the rest are
        // stored.
        EXPECT_EQ(out[0].read, 2500);
        EXPECT_EQ(out[0].present, c.presentAfter);
        EXPECT_EQ(out[0].stored, 2500 - c.presentAfter);
        EXPECT_EQ(rows(), 2500);
        // Counting distinct rows over these columns shows that no passage was stored twice.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT ID, [Panel ID], [Kapi ID], Kod, Tarih "
                                       "FROM AccessDatas)"))
                      .toInt(),
                  2500);
        // The download reached the end with everything stored, so the memory is erased.
        EXPECT_EQ(terminal.eraseCalls(), 1) << "everything is stored now: the memory is erased";
        EXPECT_EQ(view.lastMessage(), QStringLiteral("5 nolu cihazın geçiş kayıtları silindi"));
    }
}

TEST_F(TerminalDownloadTest, ARecordWithAnImpossibleDateDoesNotMultiplyTheOthers)
{
    FakeTerminalScript s;
    s.records = records(3, 1000);
    // Record 500 gets an impossible date written over its time text, starting at byte 20.
    s.records[500].replace(20, 19, "2025-02-30 08:00:00");
    list[5] = entryOf(5, OtherDeviceType::BioOffice);
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        fake.setScript(s);
        const std::vector<TerminalOutcome> out = run();
        ASSERT_EQ(out.size(), 1u);
        // Only the first run stores anything. Later runs find the 999 valid records present, and
        // the invalid one stays counted every time.
        EXPECT_EQ(out[0].stored, time == 1 ? 999 : 0);
        EXPECT_EQ(out[0].present, time == 1 ? 0 : 999);
        EXPECT_EQ(out[0].invalid, 1);
        EXPECT_EQ(rows(), 999);
        // The record that cannot be stored keeps the memory from being erased.
        EXPECT_EQ(fake.eraseCalls(), 0);
        EXPECT_EQ(view.lastMessage(),
                  QStringLiteral("5 nolu cihazda tarihi geçersiz kayıtlar saklanmadı, cihaz belleği silinmedi: 1"));
    }
}

TEST_F(TerminalDownloadTest, TheSameRecordTwiceInOneDownloadIsStoredOnce)
{
    FakeTerminalScript s;
    s.records = records(3, 12);
    // With the insert below, the 14 records in batches of 5 are r0 r0 r1 r2 r3 | r4 … r8 | r9 r10
    // r11 r4. That puts a copy both inside batch one and across batches two and three.
    s.records.push_back(s.records[4]);       // a second copy in another batch
    s.records.insert(s.records.begin() + 1, s.records[0]); // and in the same batch
    s.batchSize = 5;
    fake.setScript(s);
    list[5] = entryOf(5, OtherDeviceType::BioOffice);
    const std::vector<TerminalOutcome> out = run();
    ASSERT_EQ(out.size(), 1u);
    // 14 read, 12 stored and 2 present, so duplicates are caught both within and across batches.
    EXPECT_EQ(out[0].read, 14);
    EXPECT_EQ(out[0].stored, 12);
    EXPECT_EQ(out[0].present, 2);
    EXPECT_EQ(rows(), 12);
    // The text export gets a line per record delivered, as a panel
    // download writes them.
    EXPECT_EQ(accessFile().count('\n'), 14);
}

TEST_F(TerminalDownloadTest, ARecordDiffersByEachColumnTheTestCompares)
{
    // One stored passage; each record below differs from it in one thing
    // and is stored beside it.
    FakeTerminalScript first;
    first.records = {fake::clockingRecord(3, 1, 0, kMorning)};
    fake.setScript(first);
    list[5] = entryOf(5, OtherDeviceType::BioOffice);
    run(false);
    ASSERT_EQ(rows(), 1);
    FakeTerminalScript s;
    s.records = {fake::clockingRecord(3, 1, 0, kMorning),            // the same: not stored again
                 fake::clockingRecord(3, 2, 0, kMorning),            // another card holder
                 fake::clockingRecord(4, 1, 0, kMorning),            // another terminal: another panel
                 fake::clockingRecord(3, 1, 0, kMorning.addSecs(1)), // another second
                 fake::clockingRecord(3, 1, 1, kMorning)};           // the exit of the same second: the same passage
    fake.setScript(s);
    const std::vector<TerminalOutcome> out = run(false);
    ASSERT_EQ(out.size(), 1u);
    // Stored: another holder, another terminal and another second. Present: the same record, and
    // the exit in the same second.
    EXPECT_EQ(out[0].stored, 3);
    EXPECT_EQ(out[0].present, 2);
    EXPECT_EQ(rows(), 4);
}

TEST_F(TerminalDownloadTest, ASecondDownloadWithoutErasingStoresNothingAgain)
{
    FakeTerminalScript s;
    s.records = records(5, 25);
    s.batchSize = 10;
    // 25 records at 10 per batch is three batches per run. Two runs give 6 requeries.
    fake.setScript(s);
    list[1] = entryOf(5, OtherDeviceType::BioOffice);
    run(false);
    run(false);
    EXPECT_EQ(rows(), 25);
    EXPECT_EQ(fake.eraseCalls(), 0);
    // The requery follows every batch, even when that batch stored nothing new.
    EXPECT_EQ(requeries, 6) << "after every batch";
}

TEST_F(TerminalDownloadTest, HostileRepliesEndTheDownloadAtTheFirstLie)
{
    // Ten honest records of each kind, one to a batch; the lie comes with
    // the first reply of the download. The driver gives up on that reply:
    // nothing stored, nothing erased, no second request of the download,
    // and only what the sockets between them hold was ever sent.
    struct Case
    {
        const char *name;
        OtherDeviceType kind;
        std::function<void(FakeTerminalScript &)> lie;
        QString message;
    };
    // Each driver waits at most 1000 ms for a reply. A trickle of one piece every 250 ms makes the
    // first reply line take seconds, well past that.
    constexpr int kTimeoutMs = 1000;
    constexpr int kTrickleMs = 250; // the first reply line takes seconds
    const QString broken = QStringLiteral("5 nolu cihazla bağlantı kesildi, cihaz belleği silinmedi: 0");
    const QString nothing = QStringLiteral("7 nolu cihazda yeni geçiş kaydı bulunamadı");
    const Case cases[] = {
        {"a batch of 2,000,000,000 records", OtherDeviceType::BioOffice,
         [](FakeTerminalScript &s) { s.announcedBatch = 2'000'000'000; }, broken},
        {"a batch of more records than the count", OtherDeviceType::BioOffice,
         [](FakeTerminalScript &s) { s.announcedBatch = 11; }, broken},
        {"a batch line trickling in", OtherDeviceType::BioOffice,
         [](FakeTerminalScript &s) { s.trickleMs = kTrickleMs; }, broken},
        {"a batch line of 400 MB", OtherDeviceType::BioOffice,
         [](FakeTerminalScript &s) { s.hugeLineBytes = 400LL * 1024 * 1024; }, broken},
        {"a record line trickling in", OtherDeviceType::ZkTeco,
         [](FakeTerminalScript &s) { s.trickleMs = kTrickleMs; }, nothing},
        {"a record line of 400 MB", OtherDeviceType::ZkTeco,
         [](FakeTerminalScript &s) { s.hugeLineBytes = 400LL * 1024 * 1024; }, nothing},
    };
    bio.setReplyTimeoutMs(kTimeoutMs);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeTerminal terminal;
        ASSERT_TRUE(terminal.listen());
        FakeTerminalScript script;
        script.records = records(5, 10);
        script.zkRecords = zkRecords(10);
        // One record per batch, so an honest terminal would need ten requests. The lie comes with
        // the first.
        script.batchSize = 1;
        c.lie(script);
        terminal.setScript(script);
        list = OtherDeviceList();
        fake::FakeTerminalZk driver;
        driver.setReplyTimeoutMs(kTimeoutMs);
        zkDriver = &driver;
        if (c.kind == OtherDeviceType::BioOffice) {
            bio.route(5, terminal.port());
            list[1] = entryOf(5, c.kind);
        } else {
            list[1] = entryOf(7, c.kind, terminal.port());
        }
        view = RecordingView();
        const std::vector<TerminalOutcome> out = run();
        ASSERT_EQ(out.size(), 1u);
        EXPECT_FALSE(out[0].reachedEnd);
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(terminal.eraseCalls(), 0);
        EXPECT_EQ(view.lastMessage(), c.message);
        const QString next = c.kind == OtherDeviceType::BioOffice ? QStringLiteral("NEXT ") : QStringLiteral("ZKNEXT ");
        qsizetype asked = 0;
        // Exactly one NEXT or ZKNEXT request, so the driver never asked for a second reply.
        for (const QString &call : terminal.calls())
            asked += call.startsWith(next) ? 1 : 0;
        EXPECT_EQ(asked, 1);
        // Far less than the 400 MB line was ever sent, so the driver stopped reading long before
        // its end.
        EXPECT_LT(terminal.bytesStreamed(), 32LL * 1024 * 1024);
        // The driver is local to this iteration, so the pointer is cleared before it goes away.
        zkDriver = nullptr;
    }
}
