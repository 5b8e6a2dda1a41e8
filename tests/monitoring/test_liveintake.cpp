// The live intake without a socket: datagrams with their senders in, the
// messages cut and judged out; and the status messages on the door tables
// and the message cells.

#include "monitoring/liveintake.h"
#include "monitoring/panelstatus.h"

#include <QMap>
#include <gtest/gtest.h>
#include <vector>

using namespace vt;
using namespace vt::monitoring;

namespace {

// Tests the live intake and the panel status handler without a socket, by passing raw datagram
// bytes and a sender address to take() and checking the verdict of each message it cuts out.
// Helpers build event text from Ev's field defaults and status text from chosen door digits, zone
// counts and a fire digit, and padded() raises a datagram to the 43 bytes the cases show the
// intake needs. The Intake fixture fills four panel slots before each test and counts how often
// its intake reads the options. The Status fixture fills the door tables with fixed values and
// records repaints and cell texts through the painter callbacks.
const QHostAddress kPanelAddress(QStringLiteral("127.0.0.1"));
// A second loopback address that no configured slot lists; the cases expect its messages to get
// the Sender verdict and its halves never to join with halves from kPanelAddress.
const QHostAddress kOtherAddress(QStringLiteral("127.0.0.2"));

// Fields of one access event as fixed-width text, in the default case a valid event for panel 7
// door 1; text() gives 3 + 4 + 3 + 1 + 1 + 1 + 5 + 10 + 12 + 2 = 42 bytes, one short of the 43 a
// datagram needs, so a bare event is ignored until padded.
struct Ev
{
    QByteArray serial = "4C07";
    QByteArray panel = "007";
    QByteArray door = "1";
    QByteArray code = "1";
    QByteArray direction = "1";
    QByteArray user = "00012";
    QByteArray card = "0001047211";
    QByteArray date = "091226140507"; // DDMMYYhhmmss

    QByteArray text() const { return "%CD" + serial + panel + door + code + direction + user + card + date + "**"; }
};

// A default event; the template below applies an edit lambda to a default Ev first, for example
// setting door to "5" to get one Door verdict.
QByteArray ev() { return Ev{}.text(); }
template <typename F>
QByteArray ev(F edit)
{
    Ev e;
    edit(e);
    return e.text();
}

// Builds a status message for serial 4C07 of 8 + 3 + 4 + 4 + 4 + 4 + 2 + 1 + 2 = 32 bytes; the
// digit before the closing ** is the fire digit, and the two zeros before it sit in a field the
// reader skips.
QByteArray status(const QByteArray &panel = "007", const QByteArray &lines = "0000", const QByteArray &doors = "2222",
                   const QByteArray &count1 = "0000", const QByteArray &count2 = "0000", char fire = '0')
{
    return "%CMS4C07" + panel + lines + doors + count1 + count2 + "00" + fire + "**";
}

// A datagram of at least 43 bytes around the text.
QByteArray padded(const QByteArray &text)
{
    // The carriage return comes first, so a 42-byte event becomes exactly 43 bytes with no spaces,
    // while a 32-byte status message gets ten spaces; text already 43 bytes or longer is returned
    // with only the '\r' added.
    QByteArray d = text + '\r';
    return d.size() >= 43 ? d : d + QByteArray(43 - d.size(), ' ');
}

// One datagram of a case; the sender defaults to the configured panel address so most cases list
// only bytes.
struct Datagram
{
    QByteArray bytes;
    QHostAddress sender = kPanelAddress;
};

class Intake : public ::testing::Test
{
protected:
    // Slot 7 matches the default event; slots 9, 10 and 11 show which port and serial settings
    // count as a slot in use, and slot 12 is left empty for the free-slot case.
    void SetUp() override
    {
        auto slot = [this](int n, const char *ip, int port, int serialHigh, int serialLow) {
            PanelRecord &r = panels.slot(n);
            r.ipText = QString::fromLatin1(ip).leftJustified(PanelRecord::kIpTextWidth);
            r.connectPort = port;
            r.serialHigh = serialHigh;
            r.serialLow = serialLow;
            r.panelId = n;
        };
        slot(7, "127.0.0.1", 5600, 0x4C, 0x07);
        slot(9, "127.0.0.1", 0, 0x4C, 0x09);   // a serial and no port: in use here
        slot(10, "127.0.0.1", 0, 0, 0);        // neither: not in use
        slot(11, "127.0.0.1", 5600, 0, 0);     // a port and no serial: in use here
    }

    // The reader bumps optionReads and returns the fixture's current options on each call, so a
    // test can change options between two take() calls and count the reads.
    LiveIntake intake{panels, [this] {
                          ++optionReads;
                          return options;
                      }};
    PanelTable panels;
    LiveOptions options;
    int optionReads = 0;
};

using Verdicts = std::vector<LiveCheck>;

TEST_F(Intake, DatagramsCutAndJudged)
{
    const QByteArray longFlood = "%" + QByteArray(1023, 'A');
    struct Case
    {
        const char *name;
        std::vector<Datagram> datagrams;
        // One entry per datagram, in order; an empty entry means that datagram completed no
        // message.
        std::vector<Verdicts> arrivals; // the verdicts of each datagram's messages
        // All options off unless the case sets them.
        LiveOptions options{};
    };
    // 64 four-byte messages of an unknown kind followed by one whole event, 256 + 42 = 298 bytes;
    // the last case expects 64 Kind verdicts on the first arrival and the event only on the next
    // one.
    QByteArray sixtyFive;
    for (int i = 0; i < 64; ++i)
        sixtyFive += "%X**";
    sixtyFive += ev();
    // In the split cases the halves are sized to the 43-byte floor: 20 filler bytes plus 25 event
    // bytes make 45, and the remaining 17 bytes plus 26 spaces make 43. In the date cases 29
    // February is rejected for year 23 and taken for year 24.
    const Case cases[] = {
        {"42 bytes, a whole event: ignored", {{ev()}}, {{}}},
        {"43 bytes: taken", {{ev() + '\r'}}, {{LiveCheck::Taken}}},
        {"a status message in 37 bytes: ignored", {{status() + "\r    "}}, {{}}},
        {"a status message in 43 bytes: taken", {{padded(status())}}, {{LiveCheck::Taken}}},
        {"an event split over two datagrams",
         {{QByteArray(20, 'x') + ev().left(25)}, {ev().mid(25) + QByteArray(26, ' ')}},
         {{}, {LiveCheck::Taken}}},
        {"the halves from two senders complete nothing",
         {{QByteArray(20, 'x') + ev().left(25)}, {ev().mid(25) + QByteArray(26, ' '), kOtherAddress}},
         {{}, {}}},
        {"two messages, the first dropped", {{ev([](Ev &e) { e.door = "5"; }) + ev() + '\r'}},
         {{LiveCheck::Door, LiveCheck::Taken}}},
        {"text before the first %", {{"garbage**" + ev()}}, {{LiveCheck::Taken}}},
        {"another kind", {{padded("%XY" + QByteArray(37, '0') + "**")}}, {{LiveCheck::Kind}}},
        {"an event one character short", {{padded(ev().left(39) + "**")}}, {{LiveCheck::Length}}},
        {"a status message one character long", {{padded(status().left(30) + "0**")}}, {{LiveCheck::Length}}},
        {"user 20000 / 20001",
         {{padded(ev([](Ev &e) { e.user = "20000"; }))}, {padded(ev([](Ev &e) { e.user = "20001"; }))}},
         {{LiveCheck::Taken}, {LiveCheck::UserId}}},
        {"panel 0 / 65",
         {{padded(ev([](Ev &e) { e.panel = "000"; }))}, {padded(ev([](Ev &e) { e.panel = "065"; }))}},
         {{LiveCheck::Panel}, {LiveCheck::Panel}}},
        {"door 0 / 4",
         {{padded(ev([](Ev &e) { e.door = "0"; }))}, {padded(ev([](Ev &e) { e.door = "4"; }))}},
         {{LiveCheck::Door}, {LiveCheck::Taken}}},
        {"code 5", {{padded(ev([](Ev &e) { e.code = "5"; }))}}, {{LiveCheck::Code}}},
        {"direction 0 / 3 / 2",
         {{padded(ev([](Ev &e) { e.direction = "0"; }))},
          {padded(ev([](Ev &e) { e.direction = "3"; }))},
          {padded(ev([](Ev &e) { e.direction = "2"; }))}},
         {{LiveCheck::Direction}, {LiveCheck::Direction}, {LiveCheck::Taken}}},
        {"31 April, month 13, 29 February 2023 / 2024, 24 o'clock",
         {{padded(ev([](Ev &e) { e.date = "310426120000"; }))},
          {padded(ev([](Ev &e) { e.date = "011326120000"; }))},
          {padded(ev([](Ev &e) { e.date = "290223120000"; }))},
          {padded(ev([](Ev &e) { e.date = "290224120000"; }))},
          {padded(ev([](Ev &e) { e.date = "010126240000"; }))}},
         {{LiveCheck::Date}, {LiveCheck::Date}, {LiveCheck::Date}, {LiveCheck::Taken}, {LiveCheck::Date}}},
        {"a field with a blank or a letter reads its leading digits",
         {{padded(ev([](Ev &e) { e.user = "  12x"; }))}, {padded(ev([](Ev &e) { e.door = "x"; }))}},
         {{LiveCheck::Taken}, {LiveCheck::Door}}},
        {"every option set: codes 2, 0, 4 dropped, 1 and 3 taken",
         {{padded(ev([](Ev &e) { e.code = "2"; }))},
          {padded(ev([](Ev &e) { e.code = "0"; }))},
          {padded(ev([](Ev &e) { e.code = "4"; }))},
          {padded(ev([](Ev &e) { e.code = "1"; }))},
          {padded(ev([](Ev &e) { e.code = "3"; }))}},
         {{LiveCheck::Option}, {LiveCheck::Option}, {LiveCheck::Option}, {LiveCheck::Taken}, {LiveCheck::Taken}},
         LiveOptions{true, true, true}},
        {"no option set: codes 2, 0, 4 taken",
         {{padded(ev([](Ev &e) { e.code = "2"; }) + ev([](Ev &e) { e.code = "0"; }))},
          {padded(ev([](Ev &e) { e.code = "4"; }))}},
         {{LiveCheck::Taken, LiveCheck::Taken}, {LiveCheck::Taken}}},
        {"slots in use by serial or by port, not by neither; a free slot",
         {{padded(ev([](Ev &e) { e.panel = "009"; }))},
          {padded(ev([](Ev &e) { e.panel = "011"; }))},
          {padded(ev([](Ev &e) { e.panel = "010"; }))},
          {padded(ev([](Ev &e) { e.panel = "012"; }))},
          {padded(status("010"))}},
         {{LiveCheck::Taken}, {LiveCheck::Taken}, {LiveCheck::Slot}, {LiveCheck::Slot}, {LiveCheck::Slot}}},
        {"another sender: dropped, event and status alike",
         {{padded(ev()), kOtherAddress}, {padded(status()), kOtherAddress}},
         {{LiveCheck::Sender}, {LiveCheck::Sender}}},
        {"another serial: taken", {{padded(ev([](Ev &e) { e.serial = "FFFF"; }))}}, {{LiveCheck::Taken}}},
        {"65 messages: the 65th at the next arrival",
         {{sixtyFive.left(1024)}, {QByteArray(43, ' ')}},
         {Verdicts(64, LiveCheck::Kind), {LiveCheck::Taken}}},
    };
    // Each case gets its own intake, so text left buffered by one case cannot complete a message
    // in the next, and its options come from the case rather than the fixture.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiveIntake fresh(panels, [&c] { return c.options; });
        ASSERT_EQ(c.datagrams.size(), c.arrivals.size());
        for (size_t i = 0; i < c.datagrams.size(); ++i) {
            const LiveArrival a = fresh.take(c.datagrams[i].bytes, c.datagrams[i].sender);
            Verdicts got;
            for (const LiveMessage &m : a.messages)
                got.push_back(m.verdict);
            // Verdicts are compared as names so a failing case prints readable names instead of
            // enum numbers.
            std::vector<std::string> names, wanted;
            for (LiveCheck v : got)
                names.emplace_back(liveCheckName(v));
            for (LiveCheck v : c.arrivals[i])
                wanted.emplace_back(liveCheckName(v));
            EXPECT_EQ(names, wanted) << "arrival " << i + 1;
            // Every cut message, dropped or taken, must span exactly from its % to its closing **.
            for (const LiveMessage &m : a.messages)
                EXPECT_TRUE(m.text.startsWith('%') && m.text.endsWith("**")) << m.text.constData();
        }
    }
}

TEST_F(Intake, AnUnfinishedTailLosesOnlyItsOwnMessage)
{
    // A datagram that ends in the first characters of a message whose rest
    // never comes, then a whole message from the same panel.
    const QByteArray eventTail = ev().left(12), statusTail = status().left(9);
    // Writes "%C" over the two skipped bytes at offsets 27 and 28 of the 32-byte status message;
    // the case expects the intake not to start a new message there.
    QByteArray fireInTheUnreadField = status();
    fireInTheUnreadField.replace(27, 2, "%C");
    // Eleven events for users 10 to 20, each followed by the same 12-byte event head, so every
    // slice below ends in a tail whose rest never comes.
    QByteArray elevenTails;
    for (int i = 0; i < 11; ++i)
        elevenTails += ev([i](Ev &e) { e.user = QByteArray::number(10 + i).rightJustified(5, '0'); }) + eventTail;
    struct Case
    {
        const char *name;
        std::vector<QByteArray> datagrams;
        int taken; // events and status messages taken in all
        // 12 is the default Ev user; the eleven-datagram case expects user 20, the last event.
        int lastEventUser = 12;
    };
    const Case cases[] = {
        {"an event's tail, then an event", {padded(ev() + eventTail), padded(ev())}, 2},
        {"a status message's tail, then an event", {padded(status() + statusTail), padded(ev())}, 2},
        {"an event's tail, then a status message", {padded(ev() + eventTail), padded(status())}, 2},
        {"a tail of another kind, then an event", {padded(ev() + "%XY12"), padded(ev())}, 2},
        {"the tail and the event in one datagram", {padded(eventTail + ev())}, 1},
        {"a tail in every datagram, eleven datagrams", {}, 11, 20},
        {"a %C in a status message's unread field is no message start", {padded(fireInTheUnreadField)}, 1},
        {"a message split over two datagrams still joins",
         {QByteArray(31, 'x') + eventTail, ev().mid(12) + QByteArray(13, ' ')}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiveIntake fresh(panels, {});
        std::vector<QByteArray> datagrams = c.datagrams;
        // A case with no datagrams of its own uses elevenTails, cut into slices of
        // kLiveEventLength plus the tail length.
        if (datagrams.empty())
            for (qsizetype at = 0; at < elevenTails.size(); at += kLiveEventLength + eventTail.size())
                datagrams.push_back(elevenTails.mid(at, kLiveEventLength + eventTail.size()));
        // lastUser stays -1 when no event is taken, and the user check below is then skipped.
        int taken = 0, lastUser = -1;
        for (const QByteArray &d : datagrams)
            for (const LiveMessage &m : fresh.take(d, kPanelAddress).messages) {
                taken += m.taken() ? 1 : 0;
                if (m.taken() && m.kind == LiveKind::Event)
                    lastUser = m.event.userId;
            }
        EXPECT_EQ(taken, c.taken);
        if (lastUser >= 0) {
            EXPECT_EQ(lastUser, c.lastEventUser);
        }
    }
}

TEST_F(Intake, AnEventsFieldsWhole)
{
    // Sets every field to its largest valid value so none of them is cut short when read; code 4
    // and direction 2 are taken because the fixture's options are all off.
    const LiveArrival a = intake.take(
        padded(ev([](Ev &e) {
            e.card = "9999999999";
            e.door = "3";
            e.code = "4";
            e.direction = "2";
            e.user = "20000";
            e.date = "311226235959";
        })),
        kPanelAddress);
    ASSERT_EQ(a.messages.size(), 1);
    ASSERT_TRUE(a.messages[0].taken());
    const LiveAccessEvent &e = a.messages[0].event;
    // The two-digit year on the next check is read as a year in the 2000s.
    EXPECT_EQ(e.card, 9999999999LL); // beyond 32 bits, kept whole
    EXPECT_EQ(e.panel, 7);
    EXPECT_EQ(e.door, 3);
    EXPECT_EQ(e.code, 4);
    EXPECT_EQ(e.direction, 2);
    EXPECT_EQ(e.userId, 20000);
    EXPECT_EQ(e.when, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
}

TEST_F(Intake, OptionsAreReadForEveryEventThatTheyCouldDrop)
{
    // The first code-2 event is dropped with noAntipassback set; clearing the flag before the
    // second shows that the options are read again rather than kept from the first read.
    options.noAntipassback = true;
    EXPECT_EQ(intake.take(padded(ev([](Ev &e) { e.code = "2"; })), kPanelAddress).messages[0].verdict,
              LiveCheck::Option);
    options.noAntipassback = false; // saved in between: the next event is taken
    EXPECT_TRUE(intake.take(padded(ev([](Ev &e) { e.code = "2"; })), kPanelAddress).messages[0].taken());
    // One read for each of the two code-2 events.
    EXPECT_EQ(optionReads, 2);
}

TEST_F(Intake, ClosingIgnoresArrivals)
{
    // While closing, take() marks the arrival as ignored and cuts nothing; clearing the flag makes
    // the next event come through again.
    intake.setClosing(true);
    const LiveArrival a = intake.take(padded(ev()), kPanelAddress);
    EXPECT_TRUE(a.ignored);
    EXPECT_TRUE(a.messages.isEmpty());
    intake.setClosing(false);
    EXPECT_EQ(intake.take(padded(ev()), kPanelAddress).messages.size(), 1);
}

TEST_F(Intake, FloodsKeepTheBufferBounded)
{
    const struct
    {
        const char *name;
        QByteArray datagram;
        // The most bytes pendingBytes may report after each flood datagram; 0 means text with no %
        // is never kept.
        qsizetype bound;
    } floods[] = {
        {"a % that never ends", "%" + QByteArray(1023, 'A'), kLiveDatagramFloor},
        {"no % at all", QByteArray(1024, 'B'), 0},
        {"a % every few bytes", QByteArray(1024, '%'), kLiveDatagramFloor},
        {"tiny messages, more than 64 an arrival", QByteArray("%X**").repeated(256), kLiveBufferCap},
        {"longer than a read", QByteArray(5000, 'C') + "%", kLiveDatagramFloor},
    };
    for (const auto &f : floods) {
        SCOPED_TRACE(f.name);
        LiveIntake fresh(panels, {});
        for (int i = 0; i < 2000; ++i) {
            fresh.take(f.datagram, kPanelAddress);
            ASSERT_LE(fresh.pendingBytes(kPanelAddress), f.bound) << "after datagram " << i + 1;
        }
        // A whole event after the flood is still taken.
        bool taken = false;
        // Up to 400 tries, since a backlog of tiny messages can take several arrivals to drain
        // before the event is cut.
        for (int i = 0; i < 400 && !taken; ++i)
            for (const LiveMessage &m : fresh.take(padded(ev()), kPanelAddress).messages)
                taken = taken || m.taken();
        EXPECT_TRUE(taken);
    }
}

TEST_F(Intake, SendersEachKeepTheirOwnText)
{
    for (int i = 1; i <= 1000; ++i)
        intake.take(QByteArray(30, 'x') + ev().left(20),
                    QHostAddress(quint32((127u << 24) | quint32(i))));
    EXPECT_LE(intake.senderCount(), kLiveMaxSenders);
    const LiveArrival a = intake.take(ev().mid(20) + QByteArray(30, ' '), QHostAddress(quint32((127u << 24) | 1u)));
    ASSERT_EQ(a.messages.size(), 1);
    EXPECT_TRUE(a.messages[0].taken());
}

// --- Status messages ---------------------------------------------------

class Status : public ::testing::Test
{
protected:
    // Every line entry starts at 2 and every door entry at 3, so a test can tell which digits
    // changed an entry and which left it as it was; slots 3, 5 and 7 are configured.
    void SetUp() override
    {
        for (int p = 1; p <= 64; ++p)
            for (int d = 1; d <= 4; ++d) {
                line[size_t(p)][size_t(d)] = 2;
                door[size_t(p)][size_t(d)] = 3;
            }
        for (int n : {3, 5, 7}) {
            PanelRecord &r = panels.slot(n);
            r.ipText = QStringLiteral("127.0.0.1").leftJustified(PanelRecord::kIpTextWidth);
            r.connectPort = 5600;
            r.serialHigh = 0x4C;
            r.serialLow = n;
            r.panelId = n;
        }
    }

    // A panel whose cell was never painted reads "<untouched>", which keeps it apart from a cell
    // painted with empty text.
    QString cell(int panel) const { return cells.value(panel, QStringLiteral("<untouched>")); }

    PanelTable panels;
    DoorStates line{};
    DoorStates door{};
    int fire = 0;
    QMap<int, QString> cells;
    int repaints = 0;
    // The repaint painter counts calls and the cell painter records the last text painted for each
    // panel.
    PanelStatus status{panels, line, door, fire,
                       BoardPainters{[this](int) { ++repaints; },
                                     [this](const QString &text, int panel) { cells[panel] = text; }}};
};

TEST_F(Status, DoorDigits)
{
    // The first argument is the panel the message is taken for; the line digits are "09x3" and the
    // door digits "1203".
    status.take(7, ::status("007", "09x3", "1203"));
    EXPECT_EQ(line[7][1], 0);
    EXPECT_EQ(line[7][2], 2); // 9: left as it was
    EXPECT_EQ(line[7][3], 0); // not a digit reads 0
    EXPECT_EQ(line[7][4], 3);
    EXPECT_EQ(door[7][1], 1);
    EXPECT_EQ(door[7][2], 2);
    EXPECT_EQ(door[7][3], 3); // 0 and 3: left as they were
    EXPECT_EQ(door[7][4], 3);
    EXPECT_GT(repaints, 0);
}

TEST_F(Status, MessageCell)
{
    struct Step
    {
        int panel;
        QByteArray count1, count2;
        char fire;
        QString cell; // the sender's cell afterwards
    };
    struct Case
    {
        const char *name;
        // A nonzero control turns on the capacity check for that zone, whose count is then
        // compared with its capacity: 499 of 500 paints empty text, while 500, 750 and 1200 of
        // 1000 paint "Dolu".
        std::array<int, 2> control;   // capacity control of zones 1 and 2
        std::array<int, 2> capacity;
        std::vector<Step> steps;
    };
    const QString dolu = QStringLiteral("Dolu"), yangin = QStringLiteral("Yangın"), none = QString(),
                  untouched = QStringLiteral("<untouched>");
    const Case cases[] = {
        {"fire beats a full zone", {1, 0}, {500, 0}, {{7, "0750", "0000", '1', yangin}}},
        {"fire digit 2 is no fire", {0, 0}, {0, 0}, {{7, "0000", "0000", '2', untouched}}},
        {"a message after a fire empties the sender's cell", {0, 0}, {0, 0},
         {{7, "0000", "0000", '1', yangin}, {7, "0000", "0000", '0', none}}},
        {"no fire after no fire leaves the cell", {0, 0}, {0, 0},
         {{7, "0000", "0000", '0', untouched}, {7, "0000", "0000", '0', untouched}}},
        {"zone 1 at 499 / 500 / 750 of 500", {1, 0}, {500, 0},
         {{7, "0499", "0000", '0', none}, {7, "0500", "0000", '0', dolu}, {7, "0750", "0000", '0', dolu}}},
        {"whole numbers: 1200 of 1000", {1, 0}, {1000, 0},
         {{7, "1200", "0000", '0', dolu}}},
        {"9998 of 9999", {0, 1}, {0, 9999}, {{7, "0000", "9998", '0', none}}},
        {"no capacity control: the counts are not looked at", {0, 0}, {1, 1},
         {{7, "9999", "9999", '0', untouched}}},
        {"zone 1 full, zone 2 below: Dolu", {1, 1}, {100, 100}, {{7, "0100", "0050", '0', dolu}}},
        {"zone 1 below, zone 2 full: Dolu", {1, 1}, {100, 100}, {{7, "0050", "0100", '0', dolu}}},
        {"both below", {1, 1}, {100, 100}, {{7, "0050", "0050", '0', none}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cells and the station fire flag are reset and a new status handler with no repaint
        // painter is built, so one case's fire cannot carry into the next.
        cells.clear();
        fire = 0;
        PanelStatus fresh(panels, line, door, fire,
                          BoardPainters{{}, [this](const QString &text, int panel) { cells[panel] = text; }});
        for (int z = 0; z < 2; ++z) {
            // Capacity settings are written to slot 7 before any step, since every step is a
            // status message for panel 7.
            panels.slot(7).panelLocalCapacity[size_t(z)] = c.control[size_t(z)];
            panels.slot(7).panelLocalCapacityValue[size_t(z)] = c.capacity[size_t(z)];
        }
        for (const Step &s : c.steps) {
            fresh.take(s.panel, ::status("007", "0000", "2222", s.count1, s.count2, s.fire));
            EXPECT_EQ(cell(s.panel), s.cell);
        }
    }
}

TEST_F(Status, EachPanelEndsItsOwnFire)
{
    // A fire digit of 1 paints "Yangın" in panel 3's cell and sets the station flag to -1.
    status.take(3, ::status("003", "0000", "2222", "0000", "0000", '1'));
    EXPECT_EQ(cell(3), QStringLiteral("Yangın"));
    EXPECT_EQ(fire, -1);
    // Panel 5's normal message clears the station flag (and its own cell).
    status.take(5, ::status("005"));
    EXPECT_EQ(fire, 0);
    EXPECT_EQ(cell(3), QStringLiteral("Yangın"));
    // Panel 3's own next message without fire ends its alarm.
    status.take(3, ::status("003"));
    EXPECT_EQ(cell(3), QString());
    EXPECT_FALSE(status.panelFire(3));
}

// Only slots 3, 5 and 7 are configured, so resetConfigured() must put their door entries back to 2
// and 3, leave slot 8's edited entries alone, and repaint once for each configured panel.
TEST_F(Status, RefreshResetsConfiguredPanelsOnly)
{
    line[7][1] = 0;
    door[7][1] = 1;
    line[8][1] = 0; // slot 8 is not configured
    door[8][1] = 1;
    repaints = 0;
    status.resetConfigured();
    EXPECT_EQ(line[7][1], 2);
    EXPECT_EQ(door[7][1], 3);
    EXPECT_EQ(line[8][1], 0);
    EXPECT_EQ(door[8][1], 1);
    EXPECT_EQ(repaints, 3); // panels 3, 5 and 7
}

} // namespace
