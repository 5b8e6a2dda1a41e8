/*
 * Tests how the panel search reads, filters and stores replies, and how a whole search run behaves
 * against fake panels on loopback. The free functions are tested alone: cutting replies out of a
 * buffer, keeping unfinished text per sender, parsing a reply and checking its sender address. The
 * fixture binds a FakeSearchSegment as the panels' broadcast port and builds a PanelSearch whose
 * supervisor hook, progress signal and follow-up steps all log into lists. runSearch confirms the
 * prompt, starts the search, waits for the expected replies and gives the ticks by hand. Tests
 * then compare the database, PanelTable, list model, shown messages and busy changes.
 */
#include "fakesearch.h"
#include "fileheldbypeer.h"
#include "panels/panellistmodel.h"
#include "panels/panelsearch.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "protocol/panelsettingsrecord.h"
#include "runrecorders.h"
#include "settings/messageservice.h"
#include "test_panelfixture.h"
#include "testsupport.h"

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vt;
using namespace vt::panels;
using fake::FakeSearchPanel;
using fake::FakeSearchSegment;

namespace {

// The record a fake panel encodes into its reply. The address defaults to loopback, the address
// the fakes really send from, so the address check accepts it.
PanelRecord settings(const QString &name, std::array<int, 4> ip = {127, 0, 0, 1})
{
    PanelRecord p;
    p.panelAdi = name;
    p.panelIp = ip;
    p.panelTcpPort = 5600;
    p.loopTriggerTime = 2;
    p.panelMRole = {1, 2, 3, 4};
    for (int d = 0; d < 4; ++d) {
        p.kapiAdi[d] = QStringLiteral("Kapı %1").arg(d + 1);
        p.kapiKapiTipi[d] = 1;
        p.kapiLokalBolge[d] = 1;
    }
    return p;
}

// Wraps the encoded settings with the serial text and panel number into one search reply. It uses
// EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
QByteArray reply(const QByteArray &serial, int panelNo, const PanelRecord &p)
{
    const protocol::EncodedSettings body = protocol::encodePanelSettingsRecord(p, 1);
    EXPECT_TRUE(body.ok()) << body.error.toStdString();
    return FakeSearchPanel::searchReply(serial, panelNo, body.bytes);
}

using vt::test::RecordingBusy;

class PanelSearchTest : public vt::test::PanelDbFixture
{
protected:
    // The segment is bound before the targets are built, because the panel broadcast port is its
    // port. Each join below links a step to a lambda that logs its name, so `calls` records which
    // steps ran and in what order.
    void SetUp() override
    {
        PanelDbFixture::SetUp();
        ASSERT_TRUE(segment.bind());
        NetworkTargets targets = NetworkTargets::loopback();
        targets.pcBroadcastPort = 0; // any free port: replies go back to the request's sender
        targets.panelBroadcastPort = segment.port();
        lists.writeRows(panels, StationAccess::serverStation());
        makeSearch(StationAccess::serverStation(), targets);
        using panels::MonitorBoardStep;
        using panels::PanelTableFollowUp;
        board.join(&owner, MonitorBoardStep::InitFlexMonitor, [this] { calls << "InitFlexMonitor"; });
        board.join(&owner, MonitorBoardStep::SelectMonitorPanel, [this] { calls << "SelectMonitorPanel"; });
        followUps.join(&owner, PanelTableFollowUp::UpdateAllGroups, [this] { calls << "UpdateAllGroups"; });
        followUps.join(&owner, PanelTableFollowUp::UpdateGroupsDetailTable,
                       [this] { calls << "UpdateGroupsDetailTable"; });
    }

    void TearDown() override
    {
        search.reset(); // it holds the connection
        PanelDbFixture::TearDown();
    }

    // Builds a new search for the given station and targets after the old one is destroyed; tests
    // call it again to try a client station or a port already in use.
    void makeSearch(const StationAccess &searchStation, const NetworkTargets &searchTargets)
    {
        search.reset();
        station = searchStation;
        targets = searchTargets;
        PanelSearch::Hooks hooks;
        // Logs "gate" on each check and returns `supervisor`, so a test can refuse authorisation
        // by clearing it.
        hooks.requireSupervisor = [this] { calls << "gate"; return supervisor; };
        search = std::make_unique<PanelSearch>(PanelSearch::Context{database, panels, lists, selection, station,
                                                                    messages, targets, &busy, followUps, board},
                                               hooks);
        // Records each progress call as "value/maximum", with " hidden" when not visible; for
        // example, (3, 3, false) gives "3/3 hidden".
        QObject::connect(search.get(), &PanelSearch::progress, [this](int value, int maximum, bool visible) {
            progress << QStringLiteral("%1/%2%3").arg(value).arg(maximum).arg(visible ? "" : " hidden");
        });
        search->setTickInterval(3600 * 1000); // the test gives the ticks itself
    }

    // The fake sends its answers in reply to a request. `fakes` owns it and the segment keeps a
    // pointer to it. The returned reference stays valid as the vector grows, because only the
    // unique_ptr moves.
    FakeSearchPanel &addPanel(const QList<QByteArray> &answers)
    {
        auto panel = std::make_unique<FakeSearchPanel>();
        EXPECT_TRUE(panel->bind());
        panel->setAnswers(answers);
        segment.addPanel(panel.get());
        fakes.push_back(std::move(panel));
        return *fakes.back();
    }

    // Starts a search, waits for `replies` replies to be read (counted or
    // ignored) and gives the three ticks.
    void runSearch(int replies)
    {
        // Says yes to the confirmation prompt that the click shows.
        messages.answerNext(true);
        ASSERT_EQ(search->cmdSearchPanel_Click(), PanelSearch::Start::Started);
        // Waits both for the request to reach the segment and for `replies` replies to be counted
        // as found or ignored. With 0, it waits only for the request.
        ASSERT_TRUE(vt::test::waitUntil([&] {
            return !segment.requests().isEmpty() && search->foundCount() + search->ignoredCount() >= replies;
        }));
        // The search ends on its kSearchTicks-th tick, so after this loop it must no longer be
        // searching.
        for (int i = 0; i < kSearchTicks; ++i)
            search->TimerS_Timer();
        ASSERT_FALSE(search->isSearching());
    }

    PanelTable panels;
    PanelListModel lists;
    ScriptedMessages messages;
    StationAccess station = StationAccess::serverStation();
    NetworkTargets targets;
    QObject owner;
    panels::PanelTableFollowUps followUps;
    panels::MonitorBoardRebuild board;
    panels::OpenPanelSettingsEditor openEditor;
    // The selection is built from members declared above it, which C++ initialises first.
    PanelSelection selection{panels, lists, station, messages, openEditor};
    RecordingBusy busy;
    bool supervisor = true;
    QStringList calls;
    QStringList progress;
    FakeSearchSegment segment;
    std::vector<std::unique_ptr<FakeSearchPanel>> fakes;
    std::unique_ptr<PanelSearch> search;
};

} // namespace

// Each cut starts at a "$" and ends at a "\r". Bytes before the first "$" are dropped with the
// cut, as "\n\n$USa\r" gives "$USa\r". Text after the last "\r" stays in the buffer for the next
// datagram.
TEST(PanelSearchReplies, CuttingTheBuffer)
{
    struct Case { const char *what; QByteArray buffer; QList<QByteArray> replies; QByteArray left; };
    const Case cases[] = {
        {"two replies in one datagram", "$USa\r$USb\r", {"$USa\r", "$USb\r"}, ""},
        {"no carriage return yet", "$USa", {}, "$USa"},
        {"text before the $ goes with its reply", "\n\n$USa\r$US", {"$USa\r"}, "$US"},
        {"text without any $", "xyz", {}, "xyz"},
    };
    for (const auto &c : cases) {
        QByteArray buffer = c.buffer;
        EXPECT_EQ(cutSearchReplies(buffer), c.replies) << c.what;
        EXPECT_EQ(buffer, c.left) << c.what;
    }

    // However many replies one datagram carries, each is cut once.
    QByteArray many;
    for (int i = 0; i < 200; ++i)
        many += "$US" + QByteArray::number(i) + "\r";
    const QList<QByteArray> cut = cutSearchReplies(many);
    EXPECT_EQ(cut.size(), 200);
    EXPECT_EQ(cut.last(), "$US199\r");
    EXPECT_TRUE(many.isEmpty());
}

TEST(PanelSearchReplies, UnfinishedTextPerSender)
{
    SearchReplyBuffers buffers;
    // A full reply is kSearchReplyLength bytes, "$US" plus the body, followed by "\r".
    const QByteArray whole = "$US" + QByteArray(kSearchReplyLength - 3, '0') + "\r";

    // A reply split over two datagrams of one sender is joined; another
    // sender's piece in between neither completes nor spoils it.
    EXPECT_TRUE(buffers.take("a", whole.left(100)).isEmpty());
    EXPECT_TRUE(buffers.take("b", whole.mid(100)).isEmpty());
    EXPECT_EQ(buffers.take("a", whole.mid(100)), QList<QByteArray>{whole});
    EXPECT_EQ(buffers.pendingBytes("a"), 0);
    EXPECT_EQ(buffers.senderCount(), 1) << "a sender with nothing unfinished is forgotten";

    // However much unfinished text arrives, a few replies' worth is kept:
    // the newest, so a reply that begins at the end can still complete.
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(buffers.take("b", QByteArray(60000, '$')).isEmpty());
    EXPECT_EQ(buffers.pendingBytes("b"), kMaxPendingBytes);
    EXPECT_TRUE(buffers.take("b", whole.left(200)).isEmpty());
    EXPECT_EQ(buffers.take("b", whole.mid(200)).size(), 1);

    // Senders beyond the limit keep nothing, but their whole replies count.
    buffers.clear();
    // Each sender leaves "$US" unfinished, but only kMaxPendingSenders of them are kept.
    for (int i = 0; i < kMaxPendingSenders + 50; ++i)
        buffers.take(QString::number(i), "$US");
    EXPECT_EQ(buffers.senderCount(), kMaxPendingSenders);
    // The late sender's whole reply is still returned, while its trailing "$US" is not kept.
    EXPECT_EQ(buffers.take("late", whole + "$US").size(), 1);
    EXPECT_EQ(buffers.pendingBytes("late"), 0);
}

TEST(PanelSearchReplies, ParsingOneReply)
{
    PanelRecord sent = settings(QStringLiteral("Şube İçkapı"), {10, 1, 2, 3});
    sent.panelTcpPort = 40000;
    // reply() returns kSearchReplyLength bytes plus "\r", and the leading "\n" adds one more byte.
    const QByteArray bytes = "\n" + reply("1A2B", 7, sent);
    ASSERT_EQ(bytes.size(), 1 + kSearchReplyLength + 1);

    const std::optional<PanelRecord> got = parseSearchReply(bytes);
    ASSERT_TRUE(got);
    // The serial text "1A2B" splits into a high byte 0x1A and a low byte 0x2B.
    EXPECT_EQ(got->serialHigh, 0x1A);
    EXPECT_EQ(got->serialLow, 0x2B);
    EXPECT_EQ(got->panelId, 7);
    // Names come back padded with spaces to 16 characters.
    EXPECT_EQ(got->panelAdi, "Şube İçkapı     ");
    EXPECT_EQ(got->panelIp, (std::array<int, 4>{10, 1, 2, 3}));
    EXPECT_EQ(got->panelTcpPort, 40000);
    EXPECT_EQ(got->kapiAdi[3], "Kapı 4          ");
    EXPECT_EQ(got->ipText, QString()); // a found record has no address text or port to dial
    EXPECT_EQ(got->connectPort, 0);

    // A reply must start with "$US"; any other prefix gives no record.
    EXPECT_FALSE(parseSearchReply("$DS1A2B007O**\r"));
    // Hexadecimal digits end at the first character that is none.
    const std::optional<PanelRecord> short_ = parseSearchReply("$US1G2B012\r");
    ASSERT_TRUE(short_);
    EXPECT_EQ(short_->serialHigh, 1);
    EXPECT_EQ(short_->panelId, 12);
    EXPECT_EQ(short_->loopTriggerTime, 1); // missing: the value after "else"
    EXPECT_EQ(short_->panelTcpPort, 0);
}

// The sender must be the panel's reported address; an IPv4-mapped IPv6 form of it also matches. An
// octet of 257 matches no sender, and it is not carried into the next octet as 127.0.1.1.
TEST(PanelSearchReplies, TrustedOnlyFromTheReportedAddress)
{
    PanelRecord p = settings("x", {127, 0, 0, 1});
    EXPECT_TRUE(replyFromReportedAddress(p, QHostAddress("127.0.0.1")));
    EXPECT_TRUE(replyFromReportedAddress(p, QHostAddress("::ffff:127.0.0.1")));
    EXPECT_FALSE(replyFromReportedAddress(p, QHostAddress("127.0.0.2")));
    p.panelIp = {127, 0, 0, 257};
    EXPECT_FALSE(replyFromReportedAddress(p, QHostAddress("127.0.1.1")));

    // The test on the text agrees with the test on the parsed reply.
    for (const std::array<int, 4> ip : {std::array<int, 4>{127, 0, 0, 1}, std::array<int, 4>{10, 9, 8, 7}}) {
        const QByteArray text = reply("0101", 1, settings("y", ip));
        for (const char *sender : {"127.0.0.1", "10.9.8.7"}) {
            const QHostAddress from{QString::fromLatin1(sender)};
            EXPECT_EQ(replyTextFromReportedAddress(text, from), replyFromReportedAddress(*parseSearchReply(text), from))
                << sender;
        }
    }
    // Text too short to hold an address is rejected.
    EXPECT_FALSE(replyTextFromReportedAddress("$US\r", QHostAddress("127.0.0.1")));
}

// Three fakes each answer the single request once. Each panel lands in the row equal to its panel
// number, whatever order the replies arrive in.
TEST_F(PanelSearchTest, ThreePanelsAnswerOneRequest)
{
    addPanel({reply("0A01", 12, settings("Ambar"))});
    addPanel({reply("0A02", 3, settings("Giriş"))});
    addPanel({reply("0A03", 7, settings("Otopark"))});
    panels.setCurrentPanel(9);
    panels.setCurrentDoor(2);

    runSearch(3);

    ASSERT_EQ(segment.requests().size(), 1);
    EXPECT_EQ(segment.requests()[0].data, "%US8264**\r");
    EXPECT_EQ(search->foundCount(), 3);
    EXPECT_EQ(panels.foundPanels().size(), 3u);
    ASSERT_TRUE(search->lastOutcome().rebuilt);

    EXPECT_EQ(rowCount(), 64);
    const struct { int row; int serial; const char *name; } want[] = {
        {3, 0x0A02, "Giriş"}, {7, 0x0A03, "Otopark"}, {12, 0x0A01, "Ambar"}};
    for (const auto &w : want) {
        EXPECT_EQ(cell(w.row, "Panel ID").toInt(), w.row);
        EXPECT_EQ(cell(w.row, "Seri No").toInt(), w.serial);
        EXPECT_EQ(cell(w.row, "Panel Adi").toString().trimmed(), QString::fromUtf8(w.name));
        EXPECT_TRUE(panels.isPanelConfigured(w.row));
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM PanelSettings WHERE [Panel ID] <> 0").toInt(), 3);
    // Column 0 of the list model shows the serial text, and column 3 shows the address.
    EXPECT_EQ(lists.cellText(7, 0), "0A03");
    EXPECT_EQ(lists.cellText(7, 3).trimmed(), "127.0.0.1");

    // The current panel and door set before the search are reset to panel 1 and door 0.
    EXPECT_EQ(panels.currentPanel(), 1);
    EXPECT_EQ(panels.currentDoor(), 0);
    EXPECT_EQ(lists.highlightedSlot(), 1);
    EXPECT_EQ(calls, (QStringList{"gate", "InitFlexMonitor", "UpdateGroupsDetailTable", "InitFlexMonitor",
                                  "SelectMonitorPanel", "UpdateAllGroups"}));
    // The first progress call comes at the start and one comes on each tick; the last one hides
    // the bar.
    EXPECT_EQ(progress, (QStringList{"0/3", "1/3", "2/3", "3/3", "3/3 hidden"}));
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
    EXPECT_TRUE(messages.shown().size() == 1); // only the confirmation
    EXPECT_EQ(search->localPort(), 0);          // the search socket is gone
}

// The third datagram carries two replies, for panel numbers 0 and 65. Both are counted as found,
// but neither has a row.
TEST_F(PanelSearchTest, ALaterDuplicateWinsAndTheLosersAreReported)
{
    // One panel's datagrams keep their order on loopback.
    addPanel({reply("0B01", 5, settings("Önceki")), reply("0B02", 5, settings("Sonraki")),
              reply("0B03", 0, settings("Sıfır")) + reply("0B04", 65, settings("Fazla"))});

    runSearch(4);

    EXPECT_EQ(search->foundCount(), 4);
    EXPECT_EQ(cell(5, "Panel Adi").toString().trimmed(), "Sonraki");
    EXPECT_EQ(cell(5, "Seri No").toInt(), 0x0B02);
    EXPECT_EQ(value("SELECT COUNT(*) FROM PanelSettings WHERE [Panel ID] <> 0").toInt(), 1);

    const RebuildReport &r = search->lastOutcome().rebuild;
    // Dropped panels are listed in reply order: the earlier panel 5, then the two with no slot.
    ASSERT_EQ(r.dropped.size(), 3);
    EXPECT_EQ(r.dropped[0].serial, "0B01");
    EXPECT_EQ(r.dropped[0].reason, DroppedPanel::Reason::Overwritten);
    EXPECT_EQ(r.dropped[1].serial, "0B03");
    EXPECT_EQ(r.dropped[2].serial, "0B04");

    ASSERT_EQ(messages.shown().size(), 2);
    const auto &shown = messages.shown()[1];
    // The message's first line is a header, followed by one reason line for each dropped panel.
    // The text names each panel as "serial / number".
    EXPECT_EQ(shown.keys, (QStringList{"Şu paneller panel listesine yazılmadı:",
                                       "Aynı panel numarasıyla daha sonra cevap veren panel yazıldı.",
                                       "Panel numarası 1-64 arasında değil.", "Panel numarası 1-64 arasında değil."}));
    EXPECT_TRUE(shown.text.contains("0B01 / 5")) << shown.text.toStdString();
}

// A reply whose reported address is not its sender's, and text that is not a search reply, are
// both counted as ignored and never stored.
TEST_F(PanelSearchTest, AReplyFromAnotherAddressIsIgnored)
{
    addPanel({reply("0C01", 4, settings("Gerçek"))});
    // Claims to be a panel at 10.9.8.7 but speaks from loopback.
    addPanel({reply("0C02", 6, settings("Sahte", {10, 9, 8, 7}))});
    // Not a search reply at all.
    addPanel({QByteArray("$XX") + QByteArray(233, '0') + "\r"});

    runSearch(3);

    EXPECT_EQ(search->foundCount(), 1);
    EXPECT_EQ(search->ignoredCount(), 2);
    EXPECT_EQ(cell(4, "Panel Adi").toString().trimmed(), "Gerçek");
    EXPECT_EQ(cell(6, "Panel ID").toInt(), 0);
}

// Panel 13's write is refused, so the whole rebuild fails and the ten old rows stay.
TEST_F(PanelSearchTest, AFailedRebuildKeepsTheOldPanelList)
{
    for (int n = 1; n <= 10; ++n)
        insertRow({{"Sira No", n}, {"Panel ID", n}, {"Seri No", 0x100 + n}, {"Panel Adi", "Eski"},
                   {"Panel IP1", 127}, {"Panel IP2", 0}, {"Panel IP3", 0}, {"Panel IP4", 1}, {"Panel TCP Port", 5600}});
    exec("CREATE TRIGGER refuse_13 BEFORE UPDATE ON PanelSettings WHEN NEW.[Panel ID] = 13 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    addPanel({reply("0D01", 2, settings("Yeni")), reply("0D02", 13, settings("Reddedilen"))});

    runSearch(2);

    EXPECT_FALSE(search->lastOutcome().rebuilt);
    EXPECT_EQ(rowCount(), 10);
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(cell(n, "Seri No").toInt(), 0x100 + n);
    EXPECT_EQ(cell(2, "Panel Adi").toString(), "Eski");
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[1].keys.first(), "Panel listesi kaydedilemedi, önceki panel listesi korundu.");
    // Nothing that follows a new panel table runs; the groups are saved as
    // after any search, and the window takes input again.
    EXPECT_EQ(calls, (QStringList{"gate", "UpdateAllGroups"}));
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
}

// Another station's process holds the file past the busy time as the search
// ends: the refusal is told once, in the operator's words, the stored panel
// list stays, what the panels reported stays found, and nothing further
// goes to the file that refused it (the groups are not saved). The next
// search, after the hold, writes what the panels report.
TEST_F(PanelSearchTest, ARebuildOnAHeldFileIsToldOnceKeepsWhatWasFoundAndTheNextSearchWritesIt)
{
    insertRow({{"Sira No", 1}, {"Panel ID", 1}, {"Seri No", 0x101}, {"Panel Adi", "Eski"}});
    addPanel({reply("0F01", 4, settings("Bulunan"))});
    {
        vt::test::FileHeldByPeer hold(path(), QStringLiteral("UPDATE Users SET Adi = 'another station'"));
        ASSERT_TRUE(hold.held());
        // Past a short busy time; every statement that gives up on the
        // hold is counted.
        db::BusyWaitLimit busyTime(database, 300);
        runSearch(1);
        EXPECT_EQ(busyTime.locksMet() - busyTime.waits(), 1) << "statements refused by the hold";
        ASSERT_TRUE(hold.release());
    }
    // The found panels stay in the PanelTable even though the stored list was not rewritten.
    EXPECT_FALSE(search->lastOutcome().rebuilt);
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.texts().value(1), "Panel listesi kaydedilemedi, önceki panel listesi korundu.\n"
                                         "Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!")
        << messages.texts().value(1).toStdString();
    EXPECT_EQ(calls, QStringList{"gate"}) << calls.join(u'|').toStdString();
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
    ASSERT_EQ(panels.foundPanels().size(), 1u);
    EXPECT_EQ(panels.foundPanels().front().panelAdi.trimmed(), "Bulunan");
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(cell(1, "Panel Adi").toString(), "Eski");

    // The logs are cleared so the second search's messages and steps are counted alone.
    messages.clear();
    calls.clear();
    runSearch(1);
    EXPECT_TRUE(search->lastOutcome().rebuilt);
    EXPECT_EQ(rowCount(), 64);
    EXPECT_EQ(cell(4, "Panel Adi").toString().trimmed(), "Bulunan");
    EXPECT_EQ(messages.shown().size(), 1) << messages.texts().join(u'|').toStdString(); // the confirmation
    EXPECT_TRUE(calls.contains("UpdateAllGroups"));
}

// The trigger fires when row 64 is inserted and adds rows numbered 300 and 0. The reload skips
// them, and the message lists their numbers in ascending order.
TEST_F(PanelSearchTest, RowsTheReloadSkipsAreShown)
{
    // Something beside the program (another station's tool, a trigger)
    // leaves rows in the new table that name no slot (the key keeps a slot
    // from being named twice).
    exec("CREATE TRIGGER stray AFTER INSERT ON PanelSettings WHEN NEW.[Sira No] = 64 "
         "BEGIN INSERT INTO PanelSettings ([Sira No], [Panel ID]) VALUES (300, 99), (0, 98); END");
    addPanel({reply("0A05", 5, settings("Beşinci"))});

    runSearch(1);

    ASSERT_TRUE(search->lastOutcome().rebuilt);
    EXPECT_EQ(panels.slot(5).panelAdi.trimmed(), "Beşinci");
    ASSERT_EQ(messages.shown().size(), 2);
    const auto &said = messages.shown()[1];
    EXPECT_EQ(said.keys,
              QStringList{"PanelSettings tablosunda panel sırası (Sira No) geçersiz veya tekrarlanan satırlar yüklenmedi:"});
    EXPECT_TRUE(said.text.endsWith(": 0, 300")) << said.text.toStdString();
}

// With no replies, the stored row stays. Only the gate and the group save run, and the progress
// bar still ends hidden.
TEST_F(PanelSearchTest, NoAnswerChangesNothing)
{
    insertRow({{"Sira No", 1}, {"Panel ID", 1}, {"Seri No", 77}});
    runSearch(0);
    EXPECT_EQ(search->foundCount(), 0);
    EXPECT_EQ(segment.requests().size(), 1);
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(calls, (QStringList{"gate", "UpdateAllGroups"}));
    EXPECT_EQ(progress.last(), "3/3 hidden");
}

// Each refusal returns before any request is sent or the busy state is set: a declined prompt, a
// failed supervisor check, and a client station, which also shows a message.
TEST_F(PanelSearchTest, RefusedBeforeAnythingIsSent)
{
    addPanel({reply("0E01", 1, settings("P"))});
    {
        messages.answerNext(false);
        EXPECT_EQ(search->cmdSearchPanel_Click(), PanelSearch::Start::NotConfirmed);
    }
    {
        supervisor = false;
        EXPECT_EQ(search->cmdSearchPanel_Click(), PanelSearch::Start::NotAuthorised);
        supervisor = true;
    }
    {
        NetworkTargets t = NetworkTargets::loopback();
        t.pcBroadcastPort = 0;
        t.panelBroadcastPort = segment.port();
        makeSearch(StationAccess::clientStation({1}), t);
        EXPECT_EQ(search->cmdSearchPanel_Click(), PanelSearch::Start::NotServer);
        EXPECT_EQ(messages.shown().last().keys, QStringList{"Bu işlem ancak server üzerinde yapılabilir"});
    }
    vt::test::pump(20);
    EXPECT_TRUE(segment.requests().isEmpty());
    EXPECT_TRUE(busy.changes.isEmpty());
    EXPECT_FALSE(search->isSearching());
}

// A real 10 ms timer drives the ticks here, and `finished` must fire once, with no tick after the
// third.
TEST_F(PanelSearchTest, TimerSEndsTheSearchOnItsThirdTick)
{
    search->setTickInterval(10);
    int finished = 0;
    QObject::connect(search.get(), &PanelSearch::finished, [&] { ++finished; });
    messages.answerNext(true);
    ASSERT_EQ(search->cmdSearchPanel_Click(), PanelSearch::Start::Started);
    ASSERT_TRUE(vt::test::waitUntil([&] { return finished > 0; }, 5000));
    EXPECT_FALSE(search->isSearching());
    EXPECT_EQ(progress, (QStringList{"0/3", "1/3", "2/3", "3/3", "3/3 hidden"}));
    vt::test::pump(50); // no tick after the third
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(progress.size(), 5);
}

// The fake has no answers; it is only used to send a reply by hand after the search ends.
TEST_F(PanelSearchTest, RepliesAfterTheSearchAreNotRead)
{
    FakeSearchPanel &late = addPanel({});
    runSearch(0);
    // The port the search used is closed: nothing more reaches the search.
    ASSERT_EQ(segment.requests().size(), 1);
    // The reply goes to the port the request came from, which the search no longer reads.
    late.sendTo(QHostAddress::LocalHost, segment.requests()[0].senderPort, reply("1001", 9, settings("Geç")));
    vt::test::pump(20);
    EXPECT_EQ(search->foundCount(), 0);
    EXPECT_TRUE(panels.foundPanels().empty());
}

namespace {

// Sends datagrams of `size` copies of "$" from its own loopback socket to
// 127.0.0.1:port, as fast as it can, until stopped.
class LoopbackFlood
{
public:
    // Binds to any free loopback port and keeps that port, so the test can ask how many bytes the
    // search still holds for this sender.
    LoopbackFlood(quint16 port, int size) : m_data(size_t(size), '$')
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local);
        socklen_t len = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&local), &len);
        m_port = ntohs(local.sin_port);
        m_to.sin_family = AF_INET;
        m_to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_to.sin_port = htons(port);
        // The sending thread starts only after the target address is filled in, because the thread
        // reads it.
        m_thread = std::thread([this] {
            while (!m_stop.load())
                ::sendto(m_fd, m_data.data(), m_data.size(), 0, reinterpret_cast<const sockaddr *>(&m_to), sizeof m_to);
        });
    }
    // Stop is set and the thread joined before the descriptor is closed, so no sendto runs on a
    // closed socket.
    ~LoopbackFlood()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }

private:
    std::string m_data;
    int m_fd = -1;
    quint16 m_port = 0;
    sockaddr_in m_to{};
    // Atomic because the sending thread reads it while the destructor writes it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// For each datagram size, a search is started and flooded from one sender. Each wake of the event
// dispatcher counts as one turn, and the loop stops after 400 datagrams read, or after 60 seconds
// at most.
TEST_F(PanelSearchTest, AFloodOfDollarsLeavesTheWindowResponsive)
{
    // Big datagrams cost the most per datagram, small ones pile up in the
    // socket by the hundred: neither may hold the event loop.
    for (const int size : {60000, kSearchReplyLength}) {
        SCOPED_TRACE(size);
        messages.answerNext(true);
        ASSERT_EQ(search->cmdSearchPanel_Click(), PanelSearch::Start::Started);
        const int target = 400;
        int turns = 0;
        int seen = 0;
        int mostBetweenTurns = 0;
        bool floodRan = false;
        qsizetype pending = 0;
        {
            LoopbackFlood flood(search->localPort(), size);
            QEventLoop loop;
            // A turn is one pass of the loop: the dispatcher wakes, serves
            // what is ready (timers, posted events, sockets) and may sleep.
            const QMetaObject::Connection counting =
                QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
                    ++turns;
                    // Records the largest number of datagrams read between two wakes.
                    mostBetweenTurns = std::max(mostBetweenTurns, search->datagramsRead() - seen);
                    seen = search->datagramsRead();
                    if (seen >= target) {
                        floodRan = true;
                        loop.quit();
                    }
                });
            QTimer giveUp;
            giveUp.setSingleShot(true);
            QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
            giveUp.start(60000);
            loop.exec();
            QObject::disconnect(counting);
            // Read while the flood still exists, because its port names the sender.
            pending = search->pendingBytes(QHostAddress::LocalHost, flood.port());
        }
        ASSERT_TRUE(floodRan) << "read " << search->datagramsRead() << " datagrams in " << turns << " turns";
        // Each turn of the loop reads its share and no more.
        EXPECT_LE(mostBetweenTurns, kDatagramsPerTurn);
        EXPECT_GE(turns, target / kDatagramsPerTurn);
        EXPECT_LE(pending, kMaxPendingBytes);
        // Datagrams of "$" alone never form a reply, so nothing is found.
        EXPECT_EQ(search->foundCount(), 0);
        for (int i = 0; i < kSearchTicks; ++i)
            search->TimerS_Timer();
        ASSERT_FALSE(search->isSearching());
    }
}

// The holder binds the station's reply port first, so the search cannot bind it and must report
// the failure with that port number.
TEST_F(PanelSearchTest, APortThatCannotBeOpenedIsReported)
{
    QUdpSocket holder;
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
    NetworkTargets t = NetworkTargets::loopback();
    t.pcBroadcastPort = holder.localPort();
    t.panelBroadcastPort = segment.port();
    makeSearch(StationAccess::serverStation(), t);
    addPanel({reply("0F01", 1, settings("P"))});

    messages.answerNext(true);
    ASSERT_EQ(search->cmdSearchPanel_Click(), PanelSearch::Start::Started);
    vt::test::pump(20);
    for (int i = 0; i < kSearchTicks; ++i)
        search->TimerS_Timer();
    ASSERT_FALSE(search->isSearching());

    EXPECT_FALSE(search->lastOutcome().bindError.isEmpty());
    EXPECT_TRUE(segment.requests().isEmpty()) << "nothing is asked that could not be heard";
    ASSERT_EQ(messages.shown().size(), 2);
    const auto &said = messages.shown()[1];
    EXPECT_EQ(said.keys, QStringList{"Panel arama için UDP portu açılamadı:"});
    EXPECT_TRUE(said.text.contains(QString::number(holder.localPort()))) << said.text.toStdString();
    // The search itself ran its course: the window takes input again.
    EXPECT_EQ(calls, (QStringList{"gate", "UpdateAllGroups"}));
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
}
