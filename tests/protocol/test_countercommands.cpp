#include "channelfixture.h"
#include "protocol/countercommands.h"

#include <functional>

using namespace vt;
using namespace vt::protocol;
using vt::test::ChannelFixture;

namespace {

class CounterCommands : public ChannelFixture
{
protected:
    void SetUp() override
    {
        ChannelFixture::SetUp();
        connectChannel();
    }
};

using Confirm = std::function<int(CommandChannel &)>;

struct ConfirmCase
{
    const char *code;
    Confirm run;
};

const ConfirmCase kConfirmations[] = {
    {"MA", [](CommandChannel &c) { return EraseAllMaxIn(c, 1); }},
    {"MS", [](CommandChannel &c) { return EraseMaxIn(c, 1, 7); }},
    {"GW", [](CommandChannel &c) { return WriteCapacityCounter(c, 1, 1, 150); }},
    {"SA", [](CommandChannel &c) { return ResetUserAntiPassback(c, 1, 12); }},
    {"PA", [](CommandChannel &c) { return ResetAllAntiPassback(c, 1); }},
    {"ES", [](CommandChannel &c) { return EraseAllAccessCounters(c, 1); }},
    {"EP", [](CommandChannel &c) { return EraseUserAccessCounter(c, 1, 12); }},
};

} // namespace

TEST_F(CounterCommands, Bodies)
{
    panel.replyData("MR", "0000");
    panel.replyData("GR", "0000");
    panel.replyData("RP", "000000000");
    struct Case { const char *code; std::function<void()> run; const char *body; };
    const Case cases[] = {
        {"MA", [&] { EraseAllMaxIn(channel, 1); }, ""},
        {"MS", [&] { EraseMaxIn(channel, 1, 7); }, "0007"},
        {"MS", [&] { EraseMaxIn(channel, 1, 1280); }, "1280"},
        {"MR", [&] { ReadMaxIn(channel, 1, 3); }, "0003"},
        {"GR", [&] { ReadCapacityCounter(channel, 1, 2); }, "02"},
        {"GW", [&] { WriteCapacityCounter(channel, 1, 2, 0); }, "020000"},
        {"GW", [&] { WriteCapacityCounter(channel, 1, 1, 150); }, "010150"},
        {"SA", [&] { ResetUserAntiPassback(channel, 1, 12); }, "00012"},
        {"SA", [&] { ResetUserAntiPassback(channel, 1, 20000); }, "20000"},
        {"PA", [&] { ResetAllAntiPassback(channel, 1); }, ""},
        {"ES", [&] { EraseAllAccessCounters(channel, 1); }, ""},
        {"EP", [&] { EraseUserAccessCounter(channel, 1, 345); }, "00345"},
        {"RP", [&] { ReadUserAccessCounter(channel, 1, 7); }, "00007"},
    };
    for (const auto &c : cases) {
        panel.clearFrames();
        c.run();
        ASSERT_EQ(panel.frames().size(), 1) << c.code << " " << c.body;
        const auto &f = panel.frames()[0];
        EXPECT_EQ(f.code, QByteArray(c.code));
        EXPECT_EQ(f.body, QByteArray(c.body)) << c.code;
        EXPECT_EQ(f.raw.size(), 13 + qsizetype(qstrlen(c.body))) << c.code;
    }
}

TEST_F(CounterCommands, ConfirmationResults)
{
    channel.setTiming(ChannelTiming::fast(0.02));
    for (const auto &c : kConfirmations) {
        const QByteArray code(c.code);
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
                  std::function<QByteArray()> run; QByteArray want; };
    auto maxIn = [&] { return ReadMaxIn(channel, 1, 5); };
    auto capacity = [&] { return ReadCapacityCounter(channel, 1, 1); };
    auto counter = [&] { return ReadUserAccessCounter(channel, 1, 12); };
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
    EXPECT_EQ(EraseAllAccessCounters(channel, 1), 1);
    panel.late("PA", 450);
    EXPECT_EQ(ResetAllAntiPassback(channel, 1), -1);
}

TEST_F(CounterCommands, SerialComesFromTheCurrentSlotAndOtherPanelsDoNotAnswer)
{
    table.slot(5).serialHigh = 0xBE;
    table.slot(5).serialLow = 0xEF;
    EXPECT_EQ(EraseMaxIn(channel, 5, 1), 1);
    EXPECT_EQ(panel.framesWithCode("MS").last().address, QByteArray("1A2B005"));

    panel.wrongSerial("MA");
    EXPECT_EQ(EraseAllMaxIn(channel, 1), 0);
    panel.wrongSerial("MR", "0012");
    EXPECT_EQ(ReadMaxIn(channel, 1, 1), QByteArray("ERROR"));
}
