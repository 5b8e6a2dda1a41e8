/*
 * Checks the relay mask layout and the door commands built on it. A mask is four door flags padded
 * to eight characters, followed by four master flags padded to eight. The door commands send the
 * mask after the header, while CancelFireAlarm sends a header alone. Bad commands and panel
 * numbers are refused before sending, and each command judges replies by its own code.
 */
#include "channelfixture.h"
#include "protocol/doorcommands.h"

using namespace vt;
using namespace vt::protocol;

TEST(RelayMaskLayout, DoorsThenMastersEachPaddedToEight)
{
    // Door flags "1000" are padded to "10000000", then the master flags the same way, giving 16
    // characters.
    EXPECT_EQ(RelayMask({true, false, false, false}, {true, false, false, false}).text(), "1000000010000000");
    EXPECT_EQ(RelayMask({false, true, false, true}, {false, false, true, true}).text(), "0101000000110000");
    // A default mask selects no relay and reads as 16 zeros.
    EXPECT_TRUE(RelayMask().selectsNothing());
    EXPECT_EQ(RelayMask().text(), QByteArray(16, '0'));
    const auto m = RelayMask::fromText("0101000000110000");
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, RelayMask({false, true, false, true}, {false, false, true, true}));
    // fromText needs exactly 16 characters (15 here), each either '0' or '1'.
    EXPECT_FALSE(RelayMask::fromText("010100000011000"));
    EXPECT_FALSE(RelayMask::fromText("01010000001100x0"));
}

class DoorFixture : public vt::test::ChannelFixture
{
protected:
    // Selects door 1 and master 1, mask text "1000000010000000".
    const RelayMask door1{{true, false, false, false}, {true, false, false, false}};
};

TEST_F(DoorFixture, EachCommandSendsItsCodeAndMask)
{
    connectChannel();
    struct Case { DoorCommand cmd; const char *frame; };
    const Case cases[] = {
        {DoorCommand::Trigger, "%DT1A2B0011000000010000000**\r"},
        {DoorCommand::ForceOpen, "%FO1A2B0011000000010000000**\r"},
        {DoorCommand::ForceClose, "%FC1A2B0011000000010000000**\r"},
    };
    for (const auto &c : cases) {
        panel.clearFrames();
        EXPECT_EQ(SendDoorCommand(channel, kTo, c.cmd, door1).value, 1) << c.frame;
        ASSERT_EQ(panel.frames().size(), 1);
        EXPECT_EQ(panel.frames().at(0).raw, QByteArray(c.frame));
        // 29 bytes: 13 for header and trailer plus the 16-character mask.
        EXPECT_EQ(panel.frames().at(0).raw.size(), 29);
    }
}

TEST_F(DoorFixture, InvalidCommandOrPanelSendsNothing)
{
    // A panel number outside 1..255 has no three-digit header field: the
    // frame would shift and the panel read the mask from the wrong place.
    connectChannel();
    struct Case { const char *what; PanelAddress to; DoorCommand cmd; const char *mentions; };
    const Case cases[] = {
        {"command 3", kTo, static_cast<DoorCommand>(3), "3"},
        {"command -1", kTo, static_cast<DoorCommand>(-1), "-1"},
        {"panel 0", to(0), DoorCommand::Trigger, "0"},
        {"panel 256", to(256), DoorCommand::ForceOpen, "256"},
        {"panel 1000", to(1000), DoorCommand::ForceClose, "1000"},
    };
    for (const auto &c : cases) {
        // A refused call has value 0 and a reason naming the bad value.
        const CommandOutcome out = SendDoorCommand(channel, c.to, c.cmd, door1);
        EXPECT_EQ(out.value, 0) << c.what;
        EXPECT_TRUE(out.reason.contains(QString::fromLatin1(c.mentions))) << c.what << ": " << out.reason.toStdString();
    }
    // CancelFireAlarm refuses the same panel numbers with -1 and reports that nothing was sent.
    for (int panelNo : {0, 256, -3}) {
        const CommandOutcome out = CancelFireAlarm(channel, to(panelNo));
        EXPECT_EQ(out.value, -1) << panelNo;
        EXPECT_FALSE(out.sent()) << panelNo;
    }
    EXPECT_TRUE(panel.frames().isEmpty());
}

TEST_F(DoorFixture, HeaderCarriesTheAddressItIsGiven)
{
    // The callers take the serial from the slot numbered like the Panel ID.
    connectChannel();
    // Serial 0x0C/0x0D and panel 5 give the header "0C0D005".
    const PanelAddress other{0x0C, 0x0D, 5};
    EXPECT_EQ(SendDoorCommand(channel, other, DoorCommand::Trigger, door1).value, 1);
    EXPECT_EQ(CancelFireAlarm(channel, other).value, 1);
    ASSERT_EQ(panel.frames().size(), 2);
    EXPECT_EQ(panel.frames().at(0).raw, QByteArray("%DT0C0D0051000000010000000**\r"));
    EXPECT_EQ(panel.frames().at(1).raw, QByteArray("%AS0C0D005**\r"));
}

TEST_F(DoorFixture, RepliesAreJudgedByTheCodeSent)
{
    connectChannel();
    // An accepting reply under another door command's code is no acceptance.
    panel.setScript("DT", [](const fake::ReceivedFrame &f) { return fake::Answer{"$FO" + f.address + "O**"}; });
    EXPECT_EQ(SendDoorCommand(channel, kTo, DoorCommand::Trigger, door1).value, -1);
    panel.refuse("FO");
    EXPECT_EQ(SendDoorCommand(channel, kTo, DoorCommand::ForceOpen, door1).value, -1);
    // For door commands silence gives 0, while a refusal or a wrong code gives -1.
    panel.silent("FC");
    EXPECT_EQ(SendDoorCommand(channel, kTo, DoorCommand::ForceClose, door1).value, 0);
    // Fewer than 13 bytes by the deadline is no reply.
    panel.rawReply("FC", "$FC1A2B00O*");
    EXPECT_EQ(SendDoorCommand(channel, kTo, DoorCommand::ForceClose, door1).value, 0);

    struct Case { const char *script; int want; };
    // CancelFireAlarm ranks them the other way: a reply under another code gives 0 and silence
    // gives -1.
    for (const Case &c : {Case{"accept", 1}, Case{"other", 0}, Case{"silent", -1}}) {
        const QByteArray s(c.script);
        if (s == "accept")
            panel.accept("AS");
        else if (s == "other")
            panel.setScript("AS", [](const fake::ReceivedFrame &f) { return fake::Answer{"$DT" + f.address + "O**"}; });
        else
            panel.silent("AS");
        EXPECT_EQ(CancelFireAlarm(channel, kTo).value, c.want) << c.script;
    }
}
