/*
 * Drives the counter commands through a channel to the fake panel and checks what they send and
 * what they return. Each call must send one frame whose body holds its arguments as zero-padded
 * fixed-width fields. Confirmations give 1 when accepted, 0 for a reply under another code and -1
 * for silence, and reads give the reply's data as text or "ERROR". Deadlines differ by command,
 * replies carrying another panel number still count, and arguments too wide for their fields are
 * refused before anything is sent.
 */
#include "channelfixture.h"
#include "protocol/countercommands.h"

#include <functional>

using namespace vt;
using namespace vt::protocol;
using vt::test::ChannelFixture;

namespace {

// Connects the channel before each test, so every call below reaches the fake panel.
class CounterCommands : public ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        connectChannel();
    }
};

// Serial 0x1A/0x2B and panel 1, matched by the "1A2B001" header of each scripted reply.
constexpr PanelAddress kTo{0x1A, 0x2B, 1}; // the fixture's panel

using Confirm = std::function<int(CommandChannel &)>;

// Pairs a code with a call reduced to its int result; calls that take an argument return an
// outcome whose value is used.
struct ConfirmCase
{
    const char *code;
    Confirm run;
};

const ConfirmCase kConfirmations[] = {
    {"MA", [](CommandChannel &c) { return EraseAllMaxIn(c, kTo); }},
    {"MS", [](CommandChannel &c) { return EraseMaxIn(c, kTo, 7).value; }},
    {"GW", [](CommandChannel &c) { return WriteCapacityCounter(c, kTo, 1, 150).value; }},
    {"SA", [](CommandChannel &c) { return ResetUserAntiPassback(c, kTo, 12).value; }},
    {"PA", [](CommandChannel &c) { return ResetAllAntiPassback(c, kTo); }},
    {"ES", [](CommandChannel &c) { return EraseAllAccessCounters(c, kTo); }},
    {"EP", [](CommandChannel &c) { return EraseUserAccessCounter(c, kTo, 12).value; }},
};

} // namespace

TEST_F(CounterCommands, Bodies)
{
    // Gives each read command a reply of its data width (four characters for MR and GR, nine for
    // RP) so the read cases below are answered.
    panel.replyData("MR", "0000");
    panel.replyData("GR", "0000");
    panel.replyData("RP", "000000000");
    struct Case { const char *code; std::function<void()> run; const char *body; };
    // Field widths seen here: access group four digits, zone two, count four, card holder five.
    // For example, zone 1 and count 150 give "01" + "0150".
    const Case cases[] = {
        {"MA", [&] { EraseAllMaxIn(channel, kTo); }, ""},
        {"MS", [&] { EraseMaxIn(channel, kTo, 7); }, "0007"},
        {"MS", [&] { EraseMaxIn(channel, kTo, 1280); }, "1280"},
        {"MR", [&] { ReadMaxIn(channel, kTo, 3); }, "0003"},
        {"GR", [&] { ReadCapacityCounter(channel, kTo, 2); }, "02"},
        {"GW", [&] { WriteCapacityCounter(channel, kTo, 2, 0); }, "020000"},
        {"GW", [&] { WriteCapacityCounter(channel, kTo, 1, 150); }, "010150"},
        {"SA", [&] { ResetUserAntiPassback(channel, kTo, 12); }, "00012"},
        {"SA", [&] { ResetUserAntiPassback(channel, kTo, 20000); }, "20000"},
        {"PA", [&] { ResetAllAntiPassback(channel, kTo); }, ""},
        {"ES", [&] { EraseAllAccessCounters(channel, kTo); }, ""},
        {"EP", [&] { EraseUserAccessCounter(channel, kTo, 345); }, "00345"},
        {"RP", [&] { ReadUserAccessCounter(channel, kTo, 7); }, "00007"},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so frames() holds only the frame this call sent.
        panel.clearFrames();
        c.run();
        ASSERT_EQ(panel.frames().size(), 1) << c.code << " " << c.body;
        const auto &f = panel.frames()[0];
        EXPECT_EQ(f.code, QByteArray(c.code));
        EXPECT_EQ(f.body, QByteArray(c.body)) << c.code;
        // 13 header and trailer bytes plus the body, so nothing else is added to the frame.
        EXPECT_EQ(f.raw.size(), 13 + qsizetype(qstrlen(c.body))) << c.code;
    }
}

TEST_F(CounterCommands, ConfirmationResults)
{
    // Scales each deadline to 2% of the panel's, so the silent case of every command ends quickly.
    channel.setTiming(ChannelTiming::fast(0.02));
    for (const auto &c : kConfirmations) {
        const QByteArray code(c.code);
        // Each command is scripted three ways in turn, and the script set last for that code
        // answers the next call.
        panel.accept(code);
        EXPECT_EQ(c.run(channel), 1) << c.code;
        panel.rawReply(code, "$XX1A2B001O**");
        EXPECT_EQ(c.run(channel), 0) << c.code;
        panel.silent(code);
        EXPECT_EQ(c.run(channel), -1) << c.code;
    }
}

TEST_F(CounterCommands, ReadsGiveTheDataOrError)
{
    struct Case { const char *what; const char *code; std::function<void()> script;
                  std::function<QString()> run; QString want; };
    // Each lambda returns only the text of the read outcome, which is either the data or "ERROR".
    auto maxIn = [&] { return ReadMaxIn(channel, kTo, 5).text; };
    auto capacity = [&] { return ReadCapacityCounter(channel, kTo, 1).text; };
    auto counter = [&] { return ReadUserAccessCounter(channel, kTo, 12).text; };
    const Case cases[] = {
        {"inside count", "MR", [&] { panel.replyData("MR", "0012"); }, maxIn, "0012"},
        {"inside count, another code", "MR", [&] { panel.rawReply("MR", "$XX1A2B0010012**"); }, maxIn, "ERROR"},
        {"inside count, silent", "MR", [&] { panel.silent("MR"); }, maxIn, "ERROR"},
        {"capacity", "GR", [&] { panel.replyData("GR", "0150"); }, capacity, "0150"},
        {"capacity unchecked", "GR", [&] { panel.replyData("GR", "A 1x"); }, capacity, "A 1x"},
        {"capacity, silent", "GR", [&] { panel.silent("GR"); }, capacity, "ERROR"},
        {"access counter", "RP", [&] { panel.replyData("RP", "123456789"); }, counter, "123456789"},
        // Nine characters are awaited, not the first three that make 13 bytes.
        {"access counter in pieces", "RP", [&] { panel.inPieces("RP", 3, 15, "123456789"); }, counter, "123456789"},
        {"access counter, another code", "RP", [&] { panel.rawReply("RP", "$XX1A2B001123456789**"); }, counter, "ERROR"},
    };
    for (const auto &c : cases) {
        c.script();
        EXPECT_EQ(c.run(), c.want) << c.what;
    }
}

TEST_F(CounterCommands, LongOperationsWaitLonger)
{
    // Deadlines scaled by 1/20: 5 s -> 250 ms, 15 s -> 750 ms.
    panel.late("ES", 450);
    // ES waits 750 ms, so a reply 450 ms late is still accepted.
    EXPECT_EQ(EraseAllAccessCounters(channel, kTo), 1);
    panel.late("PA", 450);
    // PA waits only 250 ms, so the same 450 ms delay counts as silence.
    EXPECT_EQ(ResetAllAntiPassback(channel, kTo), -1);
}

TEST_F(CounterCommands, RepliesOfAnotherPanelNumberAreHeard)
{
    // A panel whose Panel ID differs from its slot answers with its own.
    panel.setScript("MA", [](const fake::ReceivedFrame &f) { return fake::Answer{"$MA" + f.address.left(4) + "042O**"}; });
    EXPECT_EQ(EraseAllMaxIn(channel, kTo), 1);
    // MR's reply is scripted through wrongSerial, and the data in it is still returned.
    panel.wrongSerial("MR", "0012");
    EXPECT_EQ(ReadMaxIn(channel, kTo, 1).text, QStringLiteral("0012"));
}

TEST_F(CounterCommands, ValuesTooWideForTheirFieldsSendNothing)
{
    // Cut to its field, group 12345 would clear group 1234's count and card
    // holder 123456 another card holder's state.
    struct Case { const char *what; std::function<QString()> run; const char *mentions; };
    const Case cases[] = {
        {"MS group", [&] { return EraseMaxIn(channel, kTo, 12345).reason; }, "access group"},
        {"MS negative group", [&] { return EraseMaxIn(channel, kTo, -1).reason; }, "access group"},
        {"MR group", [&] { return ReadMaxIn(channel, kTo, 10000).reason; }, "access group"},
        {"GR zone", [&] { return ReadCapacityCounter(channel, kTo, 100).reason; }, "zone"},
        {"GW zone", [&] { return WriteCapacityCounter(channel, kTo, 123, 5).reason; }, "zone"},
        {"GW count", [&] { return WriteCapacityCounter(channel, kTo, 1, 10000).reason; }, "count"},
        {"GW negative count", [&] { return WriteCapacityCounter(channel, kTo, 1, -5).reason; }, "count"},
        {"SA user", [&] { return ResetUserAntiPassback(channel, kTo, 123456).reason; }, "card holder"},
        {"EP user", [&] { return EraseUserAccessCounter(channel, kTo, 100000).reason; }, "card holder"},
        {"RP user", [&] { return ReadUserAccessCounter(channel, kTo, -12).reason; }, "card holder"},
    };
    // Each refusal gives a reason naming the field that did not fit.
    for (const auto &c : cases) {
        const QString reason = c.run();
        EXPECT_TRUE(reason.contains(QString::fromLatin1(c.mentions))) << c.what << ": " << reason.toStdString();
    }
    // A refused confirmation has value -1 and a refused read the text "ERROR".
    EXPECT_EQ(EraseMaxIn(channel, kTo, 12345).value, -1);
    EXPECT_EQ(ReadMaxIn(channel, kTo, 12345).text, QStringLiteral("ERROR"));
    // None of the refused calls put a frame on the channel.
    EXPECT_TRUE(panel.frames().isEmpty());
    // The widest values that fit go out whole.
    EXPECT_EQ(WriteCapacityCounter(channel, kTo, 99, 9999).value, 1);
    EXPECT_EQ(panel.frames().last().body, QByteArray("999999"));
}
