/*
 * Drives offline record downloads through the fake panel and checks what reaches the record
 * buffer. The fixture feeds ReceiveOfflineRecords a card lookup backed by a map and records which
 * user IDs it was asked for. The fake panel holds record bodies and streams them in chunks, with
 * noise and pauses as scripted. Tests cover chunk boundaries, noise, malformed and damaged
 * records, stream and buffer limits, unreadable cards and progress texts, and a failed download
 * leaves the previous buffer contents in place. Record counting and clearing, the stream splitter,
 * the parser and the access file writer are tested too.
 */
#include "channelfixture.h"
#include "protocol/accessfile.h"
#include "protocol/offlinerecords.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>

using namespace vt;
using namespace vt::protocol;
using fake::FakePanel;
using fake::RecordStream;

namespace {

// Record times are offsets from this instant, so each record's time tells which body it came from.
const QDateTime kWhen(QDate(2024, 3, 5), QTime(8, 9, 10));

// A card number above 32 bits, so a narrowing anywhere shows.
qint64 cardOf(qint64 id) { return 9'000'000'000LL + id; }

class RecordsFixture : public vt::test::ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        // Users 1..300, 20008 and one above the 16-bit range.
        for (qint64 id = 1; id <= 300; ++id)
            cards[id] = cardOf(id);
        // 20008 has a card row, yet as a panel operation it is never looked up.
        cards[20008] = cardOf(20008);
        // 40000 exceeds 16 bits, and its card must come through with the ID.
        cards[40000] = cardOf(40000);
        connectChannel();
    }

    // Runs one download into the fixture's buffer; asked is cleared first so it holds only this
    // download's look-ups.
    OfflineDownload download(DownloadProgress *progress = nullptr)
    {
        asked.clear();
        // The lookup answers nullopt for an unreadable ID and card 0 for an ID with no row.
        const CardLookup lookup = [this](qint64 id) -> std::optional<qint64> {
            asked << id;
            if (unreadable.contains(id))
                return std::nullopt;
            const auto it = cards.find(id);
            return it == cards.end() ? 0 : it->second;
        };
        return ReceiveOfflineRecords(channel, address, panelId, buffer, lookup, progress);
    }

    // Builds n bodies cycling door 1..4, direction 1..2, event 0..10 and user firstUser + i % 300,
    // timed kWhen + i seconds. For i = 5 and firstUser 1 that is door 2, direction 2, event 5,
    // user 6.
    static QList<QByteArray> bodies(int n, int firstUser = 1)
    {
        QList<QByteArray> out;
        for (int i = 0; i < n; ++i)
            out << FakePanel::recordBody(1 + i % 4, 1 + i % 2, i % 11, firstUser + i % 300, kWhen.addSecs(i));
        return out;
    }

    std::map<qint64, qint64> cards; // the card holders' card numbers
    QList<qint64> unreadable;       // IDs whose card cannot be read
    QList<qint64> asked;            // the IDs the last download looked up
    OfflineRecordBuffer buffer;
    PanelAddress address = kTo;
    int panelId = kPanelNo;
};

// Brackets every translated source, so the test sees which parts went through translate.
class RecordingProgress : public DownloadProgress
{
public:
    QString translate(const QString &source) const override { return "[" + source + "]"; }
    void showProgress(const QString &text) override { texts << text; }
    QStringList texts;
};

} // namespace

TEST_F(RecordsFixture, ThousandRecordsInRandomChunksArriveWithTheirCardNumbers)
{
    QList<QByteArray> held = bodies(1000);
    // Panel operations carry no card; a user without a row gets card 0.
    held[10] = FakePanel::recordBody(2, 2, 5, 20005, kWhen);
    held[11] = FakePanel::recordBody(2, 2, 5, 20008, kWhen);
    held[12] = FakePanel::recordBody(3, 1, 1, 777, kWhen);
    held[13] = FakePanel::recordBody(3, 1, 1, 40000, kWhen);

    // A fixed seed gives the same chunk sizes on each run.
    QRandomGenerator rng(20240305);
    RecordStream how;
    // 64 chunk sizes, each from 1 to 149 bytes.
    for (int i = 0; i < 64; ++i)
        how.chunkSizes << rng.bounded(1, 150);
    how.gapMs = 1;
    panel.holdRecords(held, how);

    const OfflineDownload d = download();
    EXPECT_TRUE(d.complete());
    EXPECT_EQ(d.result(), 1000);
    EXPECT_EQ(d.malformed, 0);
    EXPECT_GT(d.chunks, 10) << "the stream must really arrive in pieces";
    EXPECT_EQ(buffer.latestCount(), 1000);

    // Buffer positions start at 1; position i holds held[i - 1].
    for (int i = 1; i <= 1000; ++i) {
        const OfflineAccessRecord &r = buffer.at(i);
        const QByteArray &b = held.at(i - 1);
        // A 21-byte body holds the door at 0, direction at 1, event at 2..3 and user ID at 4..8.
        ASSERT_EQ(r.userId, b.mid(4, 5).toLongLong()) << i;
        EXPECT_EQ(r.panel, kPanelNo);
        EXPECT_EQ(r.door, b.mid(0, 1).toInt());
        EXPECT_EQ(r.direction, b.mid(1, 1).toInt());
        EXPECT_EQ(r.eventCode, b.mid(2, 2).toInt());
        // Records 11 to 14 were replaced with bodies timed at kWhen itself.
        const QDateTime want = i >= 11 && i <= 14 ? kWhen : kWhen.addSecs(i - 1);
        EXPECT_EQ(r.date.date(), want.date()) << i;
        EXPECT_EQ(r.date.time(), want.time()) << i;
    }
    EXPECT_EQ(buffer.at(1).card, cardOf(1));
    EXPECT_EQ(buffer.at(11).card, 0);    // 20005: no query
    EXPECT_EQ(buffer.at(12).card, 0);    // 20008: a panel operation, even with a row
    EXPECT_EQ(buffer.at(13).card, 0);    // no Users row
    EXPECT_EQ(buffer.at(14).card, cardOf(40000));
    EXPECT_EQ(buffer.at(14).userId, 40000);
    // 998 is the 1000 records less the two panel-operation IDs, 20005 and 20008.
    EXPECT_EQ(asked.size(), 998) << "one look-up per record, none for the panel's own IDs";
    EXPECT_FALSE(asked.contains(20005));
    EXPECT_FALSE(asked.contains(20008));
    // The download sends one DD request: the header with no body.
    EXPECT_EQ(panel.framesWithCode("DD").size(), 1);
    EXPECT_EQ(panel.framesWithCode("DD").at(0).raw, QByteArray("%DD1A2B001**\r"));
}

TEST_F(RecordsFixture, ChunkBoundariesNeverDecideTheOutcome)
{
    // The stream's pace is the fake's timer, one chunk a tick, which a
    // loaded machine may hold back past the fixture's shortened idle
    // deadline (100 ms for a stream of 170 one-byte chunks). Here the
    // download waits the panel's real deadline, so only the chunking
    // decides; every case ends at its end marker, none waits it out.
    channel.setTiming(protocol::ChannelTiming::fast(1.0));
    const QList<QByteArray> held = bodies(5);
    // Every record message is 33 bytes, so 165 bytes come before the end marker; a first chunk of
    // records + 1 ends on the marker's "$".
    const int records = 5 * 33;
    struct Case { const char *what; QList<int> sizes; int gapMs; };
    const Case cases[] = {
        {"end marker split after its $", {records + 1, 100}, 8},
        {"end marker split after $F", {records + 2, 100}, 8},
        {"a record split in its middle", {50, 1000}, 8},
        {"a record split inside its **", {32, 1000}, 8},
        {"last records and end marker together", {33, 1000}, 8},
        {"one byte at a time", {1}, 1},
    };
    for (const auto &c : cases) {
        RecordStream how;
        how.chunkSizes = c.sizes;
        how.gapMs = c.gapMs;
        panel.holdRecords(held, how);
        const OfflineDownload d = download();
        EXPECT_TRUE(d.complete()) << c.what;
        EXPECT_EQ(d.result(), 5) << c.what;
        // At least two chunks shows the stream really was split.
        EXPECT_GE(d.chunks, 2) << c.what;
        EXPECT_EQ(buffer.at(5).userId, 5) << c.what;
    }
}

TEST_F(RecordsFixture, NoiseBetweenMessagesIsSkipped)
{
    RecordStream how;
    // Noise placed between messages: line ends, stray characters, a short reply of another code
    // and a fragment starting with "$".
    how.between = "\r\n~~$ZZ1A2B001O**x$Q*";
    how.chunkSizes = {70};
    how.gapMs = 1;
    panel.holdRecords(bodies(40), how);
    const OfflineDownload d = download();
    EXPECT_EQ(d.result(), 40);
    EXPECT_EQ(d.malformed, 0);
    EXPECT_EQ(buffer.at(40).userId, 40);
}

TEST_F(RecordsFixture, SerialHoldingTheCodeLettersDownloadsNormally)
{
    struct Case { int high; int low; };
    // Each serial puts the letters of DD or FD into its hex digits; 0xFD, 0xDD gives the header
    // "$DDFDDD001".
    for (const Case c : {Case{0xFD, 0xDD}, Case{0xDD, 0xFD}, Case{0x0F, 0xD0}}) {
        address.serialHigh = c.high;
        address.serialLow = c.low;
        RecordStream how;
        how.chunkSizes = {5};
        how.gapMs = 1;
        panel.holdRecords(bodies(3, 20), how);
        const OfflineDownload d = download();
        EXPECT_TRUE(d.complete()) << c.high << "/" << c.low;
        EXPECT_EQ(d.result(), 3) << c.high << "/" << c.low;
        EXPECT_EQ(d.malformed, 0) << c.high << "/" << c.low;
        // bodies(3, 20) gives users 20, 21 and 22.
        EXPECT_EQ(buffer.at(3).userId, 22) << c.high << "/" << c.low;
    }
}

TEST_F(RecordsFixture, MalformedRecordsAreSkippedCountedAndTheNextIsRead)
{
    const QByteArray good = FakePanel::recordBody(1, 1, 1, 7, kWhen);
    struct Case { const char *what; QByteArray body; };
    const Case bad[] = {
        {"** one early", good.left(20)},
        {"** one late", good + "0"},
        {"31 February", "110100007" "310224" "080910"},
        {"month 13", "110100007" "051324" "080910"},
        {"hour 24", "110100007" "050324" "240910"},
        {"letters in the user ID", "11010A007" "050324" "080910"},
    };
    QList<QByteArray> held;
    for (const auto &c : bad) {
        // Guards the table: no bad body equals the good one.
        EXPECT_TRUE(c.body.size() != 21 || c.body != good) << c.what;
        // Each bad body is followed by the good one, which must still be read.
        held << c.body << good;
    }
    held << FakePanel::recordBody(1, 1, 1, 0, kWhen); // no card holder: dropped, not malformed
    panel.holdRecords(held);

    const OfflineDownload d = download();
    EXPECT_TRUE(d.complete());
    // Six good records are stored and six bad ones counted; the user-0 record adds to neither.
    EXPECT_EQ(d.result(), 6);
    EXPECT_EQ(d.malformed, 6);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(buffer.at(i).userId, 7) << i;
}

TEST(OfflineStreamSplit, ARecordWithADamagedHeaderIsCountedAsUnreadable)
{
    // Records of panel 7 for users 1 and 2; the end marker closes the stream.
    const QByteArray a = "$DD1A2B007110100001050324080910**";
    const QByteArray b = "$DD1A2B007110100002050324080910**";
    const QByteArray end = "$FD1A2B001**";
    struct Case
    {
        const char *what;
        QByteArray damaged; // stands between a and b
        int malformed;
    };
    const Case cases[] = {
        {"$ replaced", "#DD1A2B007110100003050324080910**", 1},
        {"$ lost", "DD1A2B007110100003050324080910**", 1},
        {"$ replaced after line noise", "\r\n#DD1A2B007110100003050324080910**", 1},
        {"$ replaced after noise holding a $", "x$Q*#DD1A2B007110100003050324080910**", 1},
        {"DD replaced", "$DX1A2B007110100003050324080910**", 1},
        {"DD lost", "$1A2B007110100003050324080910**", 1},
        {"two in a row", "#DD1A2B007110100003050324080910**$XD1A2B007110100004050324080910**", 2},
        {"a short reply of another code", "$ZZ1A2B001O**", 0},
        {"line noise ending in stars", "\r\n**", 0},
    };
    for (const Case &c : cases) {
        // The split's messages are views into the stream: it must outlive them.
        const QByteArray stream = a + c.damaged + b + end;
        const OfflineStreamSplit cut = splitOfflineRecordStream(stream);
        EXPECT_EQ(cut.malformed, c.malformed) << c.what;
        // The end marker yields no message, so only a and b remain once the damage is skipped.
        ASSERT_EQ(cut.messages.size(), 2u) << c.what;
        EXPECT_EQ(cut.messages[0], a) << c.what;
        EXPECT_EQ(cut.messages[1], b) << c.what << ": the record after it is still read";
    }
}

TEST_F(RecordsFixture, ParserRejectsWhatThePanelCannotHaveMeant)
{
    const QByteArray header = "$DD1A2B007";
    const QByteArray good = header + FakePanel::recordBody(4, 2, 10, 20000, QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59))) + "**";
    // 10 header bytes, 21 body bytes and "**".
    ASSERT_EQ(good.size(), 33);
    const auto r = parseOfflineRecordReply(good);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->panel, 7);
    EXPECT_EQ(r->door, 4);
    EXPECT_EQ(r->direction, 2);
    EXPECT_EQ(r->eventCode, 10);
    EXPECT_EQ(r->userId, 20000);
    EXPECT_EQ(r->date.date(), QDate(2099, 12, 31));
    EXPECT_EQ(r->date.time(), QTime(23, 59, 59));

    const QByteArray leap = header + "110100007" "290224" "000000" "**";
    EXPECT_TRUE(parseOfflineRecordReply(leap)) << "29 February 2024 exists";
    // 2023 is not a leap year.
    const QByteArray notLeap = QByteArray(leap).replace("290224", "290223");
    EXPECT_FALSE(parseOfflineRecordReply(notLeap));
    // The end marker's code is not a record code.
    EXPECT_FALSE(parseOfflineRecordReply(QByteArray(good).replace(0, 3, "$FD")));
    // One byte short of a whole record.
    EXPECT_FALSE(parseOfflineRecordReply(good.left(32)));
    // The trailer bytes at positions 31 and 32 are replaced by "*0".
    EXPECT_FALSE(parseOfflineRecordReply(QByteArray(good).replace(31, 2, "*0")));
}

TEST_F(RecordsFixture, SilentPanelAfterFiveHundredRecordsIsAFailureAndKeepsTheBuffer)
{
    // A first download fills the buffer with users 100 to 102, so the failure can be seen to keep
    // them.
    panel.holdRecords(bodies(3, 100));
    ASSERT_EQ(download().result(), 3);

    RecordStream how;
    // The panel stops after 500 of 1000 records, sent in chunks of 330 bytes, ten records each.
    how.stopAfter = 500;
    how.chunkSizes = {330};
    how.gapMs = 1;
    panel.holdRecords(bodies(1000), how);
    const OfflineDownload d = download();
    EXPECT_EQ(d.result(), -1);
    EXPECT_FALSE(d.endReceived);
    EXPECT_FALSE(d.complete());
    EXPECT_EQ(d.stored, 0);
    // The bytes of all 500 records arrived, yet none was stored without an end marker.
    EXPECT_EQ(d.bytes, 500 * 33);
    EXPECT_EQ(buffer.latestCount(), 3);
    EXPECT_EQ(buffer.at(1).userId, 100);
    EXPECT_EQ(buffer.at(3).userId, 102);
}

TEST_F(RecordsFixture, EmptyStreamIsMinusOneAndKeepsTheBuffer)
{
    panel.holdRecords(bodies(2, 50));
    ASSERT_EQ(download().result(), 2);
    // The only record has user 0 and is dropped, so a complete download stores nothing and gives
    // -1.
    panel.holdRecords({FakePanel::recordBody(1, 1, 1, 0, kWhen)});
    const OfflineDownload d = download();
    EXPECT_TRUE(d.complete());
    EXPECT_EQ(d.result(), -1);
    EXPECT_EQ(buffer.at(2).userId, 51);
}

// A card that cannot be read ends the look-ups: no record goes into the
// buffer with a card it could not read (the buffer keeps the last
// download), and the download is no whole download.
TEST_F(RecordsFixture, ACardThatCannotBeReadKeepsTheBufferAndAsksNoMore)
{
    panel.holdRecords(bodies(2, 50));
    ASSERT_EQ(download().result(), 2);
    // bodies(6) has users 1..6, and the card of user 3 cannot be read.
    unreadable = {3};
    panel.holdRecords(bodies(6));
    const OfflineDownload d = download();
    EXPECT_TRUE(d.endReceived);
    EXPECT_TRUE(d.cardsUnread);
    EXPECT_FALSE(d.complete());
    EXPECT_EQ(d.result(), -1);
    EXPECT_EQ(d.stored, 0);
    EXPECT_EQ(asked, (QList<qint64>{1, 2, 3})) << "asked on after a card it could not read";
    EXPECT_EQ(buffer.latestCount(), 2);
    EXPECT_EQ(buffer.at(1).userId, 50);
    EXPECT_EQ(buffer.at(1).card, cardOf(50));
}

TEST_F(RecordsFixture, MoreRecordsThanTheBufferHoldsIsATruncatedDownload)
{
    // Three records more than the buffer holds.
    panel.holdRecords(bodies(OfflineRecordBuffer::kCapacity + 3));
    const OfflineDownload d = download();
    EXPECT_TRUE(d.endReceived);
    EXPECT_TRUE(d.truncated);
    EXPECT_FALSE(d.complete());
    EXPECT_EQ(d.beyondCapacity, 3);
    EXPECT_EQ(d.result(), OfflineRecordBuffer::kCapacity);
    EXPECT_EQ(buffer.at(OfflineRecordBuffer::kCapacity).userId, 1 + (OfflineRecordBuffer::kCapacity - 1) % 300);
    // The slot past capacity reads as user 0, so no record landed there.
    EXPECT_EQ(buffer.at(OfflineRecordBuffer::kCapacity + 1).userId, 0);
}

TEST_F(RecordsFixture, StreamLongerThanAnyRecordMemoryStopsAndKeepsTheBuffer)
{
    // The fake's timer paces the 4 MB stream; on a loaded machine it may
    // fall silent past the fixture's shortened idle deadline before the
    // limit is met. The panel's real deadline leaves the limit to decide.
    channel.setTiming(protocol::ChannelTiming::fast(1.0));
    panel.holdRecords(bodies(2, 60));
    ASSERT_EQ(download().result(), 2);

    // More messages than the count field allows, past the room left for
    // noise between them: the end marker comes too late, however the
    // stream is read.
    const int records = int(kMaxOfflineStreamBytes / 33) + 10;
    RecordStream how;
    // 64 KiB chunks.
    how.chunkSizes = {64 * 1024};
    how.gapMs = 1;
    panel.holdRecords(bodies(records), how);
    const OfflineDownload d = download();
    EXPECT_TRUE(d.oversized);
    EXPECT_FALSE(d.endReceived);
    EXPECT_FALSE(d.complete());
    EXPECT_EQ(d.result(), -1);
    EXPECT_EQ(d.stored, 0);
    // More bytes than the limit were read before the download stopped.
    EXPECT_GT(d.bytes, kMaxOfflineStreamBytes);
    EXPECT_EQ(buffer.latestCount(), 2);
    EXPECT_EQ(buffer.at(2).userId, 61);
}

TEST_F(RecordsFixture, ProgressTextsNameThePanelAndBlink)
{
    // The texts show this panel ID, not the number in the address.
    panelId = 9;
    RecordingProgress progress;
    panel.holdRecords(bodies(3));
    ASSERT_EQ(download(&progress).result(), 3);
    const QStringList want = {
        "[Offline Geçici Kayıtlar Düzenleniyor...] Panel: 9,   [BEKLEYİNİZ...]",
        "[Offline Geçici Kayıtlar Düzenlendi], Panel: 9,   [BEKLEYİNİZ...]",
    };
    EXPECT_EQ(progress.texts, want);

    // A long download: the long form at 0, the short one at 100, per cycle
    // of 201 steps.
    progress.texts.clear();
    panel.holdRecords(bodies(150));
    const OfflineDownload d = download(&progress);
    ASSERT_EQ(d.result(), 150);
    // One chunk means the reception step added no text.
    ASSERT_EQ(d.chunks, 1); // one write on loopback: no reception step
    // 150 records reach step 100, so the short form, without the bracketed suffix, appears once
    // after the long form.
    const QStringList longRun = {
        "[Offline Geçici Kayıtlar Düzenleniyor...] Panel: 9,   [BEKLEYİNİZ...]",
        "[Offline Geçici Kayıtlar Düzenleniyor...] Panel: 9",
        "[Offline Geçici Kayıtlar Düzenlendi], Panel: 9,   [BEKLEYİNİZ...]",
        "[Offline Gerçek Kayıtlar Oluşturuluyor...] Panel: 9,   [BEKLEYİNİZ...]",
    };
    EXPECT_EQ(progress.texts, longRun);
}

TEST_F(RecordsFixture, CountReadsTheWholeCountField)
{
    // Count fields are five digits and the result is one less: "00002" gives 1 and "00001" gives
    // 0, while "00000" and non-digits give -1.
    struct Case { const char *what; QByteArray data; int pieces; int want; };
    const Case cases[] = {
        {"one stored", "00002", 1, 1},
        {"count 1 means none", "00001", 1, 0},
        {"count 0", "00000", 1, -1},
        {"not a number", "12a45", 1, -1},
        {"count field in a second piece", "40001", 2, 40000},
    };
    for (const auto &c : cases) {
        const QByteArray data = c.data;
        const int pieces = c.pieces;
        // The reply carries the case's data in the case's number of pieces; "40001" arriving in
        // two pieces still gives 40000.
        panel.setScript("RC", [data, pieces](const fake::ReceivedFrame &f) {
            return fake::Answer{FakePanel::reply(f, data), 0, pieces, 20};
        });
        EXPECT_EQ(GetOfflineRecordCount(channel, kTo), c.want) << c.what;
    }
    // A reply under EM is not a count.
    panel.setScript("RC", [](const fake::ReceivedFrame &f) {
        return fake::Answer{"$EM" + f.address + "00005**"};
    });
    EXPECT_EQ(GetOfflineRecordCount(channel, kTo), -1);
    panel.silent("RC");
    EXPECT_EQ(GetOfflineRecordCount(channel, kTo), -1);

    // Twelve held records are counted, ClearOfflineRecords confirms with 1, and the count is 0
    // afterwards.
    panel.holdRecords(bodies(12));
    EXPECT_EQ(GetOfflineRecordCount(channel, kTo), 12);
    EXPECT_EQ(ClearOfflineRecords(channel, kTo), 1);
    EXPECT_EQ(GetOfflineRecordCount(channel, kTo), 0);
}

TEST(AccessFile, LinesKeepTheirLayoutAndWideIdsKeepTheirDigits)
{
    const QDate d(2024, 3, 5);
    const QTime t(8, 9, 10);
    // Fields: the panel padded to three digits, the door, a third field padded to four digits, a
    // ten-digit card, then the date as yyyy/MM/dd and the time, ending in CRLF.
    EXPECT_EQ(accessFileLine(7, 1, 123, 4567, 1, d, t), QByteArray("007,1,0123,0000004567,1,2024/03/05,08:09:10\r\n"));
    EXPECT_EQ(accessFileLine(7, 1, 9999, 4567, 1, d, t), QByteArray("007,1,9999,0000004567,1,2024/03/05,08:09:10\r\n"));
    // 12345 is wider than four digits and keeps them all.
    EXPECT_EQ(accessFileLine(7, 1, 12345, 4567, 1, d, t), QByteArray("007,1,12345,0000004567,1,2024/03/05,08:09:10\r\n"));
    // A card beyond 32 bits keeps all ten digits.
    EXPECT_EQ(accessFileLine(64, 4, 1, 9876543210LL, 2, d, QTime(23, 0, 0)),
              QByteArray("064,4,0001,9876543210,2,2024/03/05,23:00:00\r\n"));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The writer appends to AccessFile.txt in the given directory; two appends leave two lines in
    // order.
    AccessFileWriter w(dir.path());
    ASSERT_TRUE(w.append(7, 1, 123, 4567, 1, d, t));
    ASSERT_TRUE(w.append(7, 1, 12345, 4567, 1, d, t));
    QFile f(dir.filePath(QStringLiteral("AccessFile.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("007,1,0123,0000004567,1,2024/03/05,08:09:10\r\n"
                                      "007,1,12345,0000004567,1,2024/03/05,08:09:10\r\n"));
}

TEST(AccessFile, FailedAppendIsReportedOncePerDownload)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Something that is no file stands where the file belongs.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("AccessFile.txt")));
    int reports = 0;
    QString reportedPath;
    // The reporter gets the file path and a message, and is called once however many appends fail.
    AccessFileWriter w(dir.path(), [&](const QString &path, const QString &) {
        ++reports;
        reportedPath = path;
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(w.append(1, 1, i, 0, 1, QDate(2024, 1, 1), QTime(0, 0)));
    EXPECT_EQ(reports, 1);
    // Every failed append counts as a lost line.
    EXPECT_EQ(w.linesLost(), 3);
    EXPECT_TRUE(w.failed());
    EXPECT_EQ(reportedPath, dir.filePath(QStringLiteral("AccessFile.txt")));

    QString error;
    // The free function reports its failure through the error out-parameter.
    EXPECT_FALSE(AppendAccessFile(dir.path(), 1, 1, 1, 0, 1, QDate(2024, 1, 1), QTime(0, 0), &error));
    EXPECT_FALSE(error.isEmpty());
}
