/*
 * Checks the command table against the frame builder and the reply tests. Every table entry must
 * have a code no other entry has, must build a frame of 13 bytes plus its body, and must be found
 * again through findCommand. Header fields are checked at their edges, and a sample of entries is
 * checked for its exchange parameters and for how many reply bytes it waits for. codeTest, oTest
 * and codeAnywhereTest are run side by side over the same replies.
 */
#include "protocol/commandtable.h"
#include "protocol/panelcommand.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vt::protocol;

// The 13 fixed bytes are "%", the two-letter code, four hex serial digits, three panel-number
// digits and "**\r": 1 + 2 + 4 + 3 + 3.
TEST(CommandFrames, EveryCommandBuildsThirteenPlusBodyBytes)
{
    // Holds the codes seen so far, so a code used by two entries fails the loop.
    QSet<QByteArray> seen;
    for (const CommandSpec &c : allCommands()) {
        const QByteArray code = c.codeView().toByteArray();
        EXPECT_FALSE(seen.contains(code)) << code.constData();
        seen.insert(code);
        // Serial 0x1A/0x2B and panel 7 give the header "1A2B007", and a body of bodyLength '0'
        // characters makes the expected size exact.
        const QByteArray frame = PanelCommand(code, 0x1A, 0x2B, 7, QByteArray(c.bodyLength, '0'));
        EXPECT_EQ(frame.size(), 13 + c.bodyLength) << code.constData();
        EXPECT_TRUE(frame.startsWith("%" + code + "1A2B007")) << frame.constData();
        EXPECT_TRUE(frame.endsWith("**\r"));
        // Nothing waits for more than the reply the panel sends.
        EXPECT_LE(c.takeAtLeast(), c.wholeReply) << code.constData();
        // Comparing addresses requires findCommand, given the code with its leading "%", to return
        // the table entry itself.
        EXPECT_EQ(findCommand("%" + code), &c);
    }
    EXPECT_EQ(seen.size(), 37);
    EXPECT_EQ(findCommand("ZZ"), nullptr);
}

TEST(CommandFrames, HeaderFollowsPanelNumberAndSerial)
{
    EXPECT_EQ(PanelCommand("EC", 0xAB, 0xCD, 255), QByteArray("%ECABCD255**\r"));
    // Out-of-range values: 300 and -1 each become "00" as a hex byte, while 1000 keeps all four
    // digits, so this frame is 14 bytes, one more than usual.
    EXPECT_EQ(PanelCommand("EC", 300, -1, 1000), QByteArray("%EC00001000**\r"));
    EXPECT_EQ(PanelCommand("EC", 1, 2, 1), QByteArray("%EC0102001**\r"));
}

TEST(CommandFrames, ExchangeParametersOfTheTable)
{
    struct Case { const char *code; int n; int s; int m; AcceptTest test; ResultKind kind; int sends; };
    const Case cases[] = {
        {"NC", 2001, 2, 13, AcceptTest::O, ResultKind::Confirm16, 3},
        {"EC", 2001, 50, 13, AcceptTest::CodeAnywhere, ResultKind::Confirm16, 1},
        {"NG", kTickSettle, 2, 13, AcceptTest::O, ResultKind::Confirm16, 1},
        {"CZ", 1001, 2, 13, AcceptTest::O, ResultKind::Confirm16, 1},
        {"AS", 2001, 1, 13, AcceptTest::Code, ResultKind::Confirm32Code, 1},
        {"UC", 2001, 2, 54, AcceptTest::Special, ResultKind::ReadText, 1},
        {"ES", 2001, 15, 13, AcceptTest::Code, ResultKind::Confirm32Code, 1},
        {"MU", 2001, 2, 13, AcceptTest::O, ResultKind::Confirm32O, 1},
    };
    for (const auto &c : cases) {
        const CommandSpec &s = command(c.code);
        EXPECT_EQ(s.settlePasses, c.n) << c.code;
        EXPECT_EQ(s.deadlineSecs, c.s) << c.code;
        EXPECT_EQ(s.minBytes, c.m) << c.code;
        EXPECT_EQ(s.test, c.test) << c.code;
        EXPECT_EQ(s.kind, c.kind) << c.code;
        EXPECT_EQ(s.sends, c.sends) << c.code;
    }
    // Reads wait for their whole reply, not just the first bytes, and never
    // for more than it holds: "%LR" answers 15 bytes, "%UR" 24.
    EXPECT_EQ(command("LR").takeAtLeast(), 15);
    EXPECT_EQ(command("UR").takeAtLeast(), 24);
    EXPECT_EQ(command("ZR").takeAtLeast(), 41);
    EXPECT_EQ(command("RP").takeAtLeast(), 21);
    EXPECT_EQ(command("DS").takeAtLeast(), 13);
    EXPECT_EQ(command("RC").takeAtLeast(), 17);
}

TEST(CommandFrames, AcceptTests)
{
    // The three flags are the expected results of codeTest, oTest and codeAnywhereTest for reply r
    // and the given code.
    struct Case { const char *r; const char *code; bool code_, o, anywhere; };
    const Case cases[] = {
        {"$NC1A2B001O**", "NC", true, true, true},
        {"$NC1A2B001X**", "NC", true, false, true},
        {"xx$NC1A2B001O**", "NC", true, true, true},
        // No "$": the code test looks at the first two characters, the O test
        // at the 10th.
        {"NC1A2B001O**", "NC", true, true, true},
        {"AB1A2B001O**", "NC", false, true, false},
        {"$DC1A2B001O**$NC1A2B001O**", "NC", false, true, true},
        {"garbage EC here", "EC", false, false, true},
        // Whole replies of other codes are no place to find the code in.
        {"$NC12EC001O**", "EC", false, false, false},
        {"$NC12EC001O**$DC1AEC001O**", "EC", false, false, false},
        {"$NC12EC001O**$EC12EC001O**", "EC", false, true, true},
        {"$NC12EC001O**EC", "EC", false, false, true},
        {"$NC12EC001O", "EC", false, false, true},          // not whole: still read
        {"$EC12EC001X**", "EC", true, false, true},
        {"", "NC", false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(codeTest(QByteArray(c.r), c.code), c.code_) << c.r;
        EXPECT_EQ(oTest(QByteArray(c.r), c.code), c.o) << c.r;
        EXPECT_EQ(codeAnywhereTest(QByteArray(c.r), c.code), c.anywhere) << c.r;
    }
    // replyData skips the 10-byte header "$MR1A2B001" and takes the given number of bytes, here
    // "0042".
    EXPECT_EQ(replyData("$MR1A2B0010042**", "MR", 4), QByteArray("0042"));
    // No trailer check: a reply with one data byte yields that byte plus "**", which is 3 bytes
    // where 4 were asked for.
    EXPECT_EQ(replyData("$MR1A2B0010**", "MR", 4), QByteArray("0**"));
}
