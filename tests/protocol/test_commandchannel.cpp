#include "channelfixture.h"
#include "protocol/commandresult.h"
#include "protocol/panelcommand.h"
#include "runrecorders.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

using namespace vt;
using namespace vt::protocol;
using vt::test::ChannelFixture;

using vt::test::RecordingBusy;

TEST_F(ChannelFixture, ResultsFollowTheTableForEachKind)
{
    connectChannel();
    struct Case { const char *code; const char *script; int want; };
    // script: accept / refuse / silent
    const Case cases[] = {
        {"DC", "accept", 1}, {"DC", "refuse", -1}, {"DC", "silent", 0},        // 16-bit
        {"EM", "accept", 1}, {"EM", "refuse", 1}, {"EM", "silent", -1},        // code test: any $EM passes
        {"MU", "accept", 1}, {"MU", "refuse", -1}, {"MU", "silent", -1},       // 32-bit O test
        {"EG", "accept", 1}, {"EG", "silent", 0},
    };
    for (const auto &c : cases) {
        const QByteArray code(c.code);
        const QByteArray script(c.script);
        if (script == "accept")
            panel.accept(code);
        else if (script == "refuse")
            panel.refuse(code);
        else
            panel.silent(code);
        EXPECT_EQ(runConfirmation(channel, code, kTo), c.want) << c.code << " " << c.script;
    }
}

TEST_F(ChannelFixture, CodeTestFailsOnAnotherCode)
{
    connectChannel();
    panel.setScript("EM", [](const fake::ReceivedFrame &f) {
        return fake::Answer{"$XX" + f.address + "O**"};
    });
    EXPECT_EQ(runConfirmation(channel, "EM", kTo), 0);
}

TEST_F(ChannelFixture, ReplyInThreePiecesIsJoined)
{
    connectChannel();
    panel.inPieces("DC", 3, 10);
    EXPECT_EQ(runConfirmation(channel, "DC", kTo), 1);
}

TEST_F(ChannelFixture, LateReplyIsNotTheAnswerToTheNextCommand)
{
    connectChannel();
    // S = 2 s scaled to 100 ms; the answer to k comes at 150 ms.
    panel.late("DC", 150);
    EXPECT_EQ(runConfirmation(channel, "DC", kTo), 0);
    panel.silent("DT");
    vt::test::pump(100); // the late "$DC...O**" is now waiting in the buffer
    EXPECT_EQ(runConfirmation(channel, "DT", kTo, [] { return QByteArray(16, '0'); }), 0);
    // Same code: a late confirmation of k does not confirm k + 1 either.
    panel.late("DC", 150);
    EXPECT_EQ(runConfirmation(channel, "DC", kTo), 0);
    panel.silent("DC");
    vt::test::pump(100);
    EXPECT_EQ(runConfirmation(channel, "DC", kTo), 0);
}

TEST_F(ChannelFixture, ReplyOfAnotherSerialOrPanelNumberIsHeard)
{
    // The connection names the panel; what it writes in its reply header is
    // its own affair (a panel whose Panel ID differs from its slot).
    connectChannel();
    panel.wrongSerial("DC");
    EXPECT_EQ(runConfirmation(channel, "DC", kTo), 1);
    panel.wrongSerial("EM");
    EXPECT_EQ(runConfirmation(channel, "EM", kTo), 1);
    panel.setScript("DC", [](const fake::ReceivedFrame &f) {
        return fake::Answer{"$DC" + f.address.left(4) + "042O**"};
    });
    EXPECT_EQ(runConfirmation(channel, "DC", kTo), 1);
}

TEST_F(ChannelFixture, EveryReplyIsJudgedAtItsEndNotAtTheDeadline)
{
    // Deadlines five times the real ones: a reply waited out to its deadline
    // would take ten seconds or more; a reply judged when whole takes a
    // round trip.
    channel.setTiming(ChannelTiming::fast(5.0));
    connectChannel();
    for (const CommandSpec &c : allCommands()) {
        const QByteArray code = c.codeView().toByteArray();
        if (code == "DD")
            continue; // the record stream has its own end
        // The reply as long as the command's layout makes it: "$" code
        // serial panel, the data, "**".
        const QByteArray reply = "$" + code + headerAddress(kTo) + "O"
            + QByteArray(c.wholeReply - 13, '0') + "**";
        ASSERT_EQ(reply.size(), c.wholeReply) << c.code;
        panel.rawReply(code, reply);
        QElapsedTimer t;
        t.start();
        const Reply r = channel.RunCommandExchange(c, kTo, [&c] { return QByteArray(c.bodyLength, '0'); });
        const qint64 deadlineMs = channel.scaledMs(c.deadlineSecs);
        EXPECT_TRUE(r.received()) << c.code;
        EXPECT_EQ(r.text, reply) << c.code;
        EXPECT_LT(t.elapsed(), deadlineMs / 2) << c.code << ": the reply waited for its deadline";
    }

    // A reply shorter than its layout is whole at its "**" too, and judged.
    panel.rawReply("LR", "$LR1A2B001X**");
    QElapsedTimer t;
    t.start();
    const Reply r = channel.RunCommandExchange(command("LR"), kTo, [] { return QByteArray("1"); });
    EXPECT_LT(t.elapsed(), channel.scaledMs(2) / 2);
    EXPECT_EQ(r.text, QByteArray("$LR1A2B001X**"));
    EXPECT_FALSE(accepted(command("LR"), r));
}

TEST_F(ChannelFixture, LateReplyOfAnotherCodeConfirmsNoErase)
{
    // The answer to an earlier "%NC" comes in while the erase waits; the
    // panel's serial 12EC puts "EC" inside it.
    channel.setTiming(ChannelTiming::fast(0.01)); // the erase waits 500 ms
    connectChannel();
    const PanelAddress to{0x12, 0xEC, 1};
    struct Case { const char *what; QByteArray arrives; int want; };
    const Case cases[] = {
        {"only the late $NC", "$NC12EC001O**", -1},
        {"late $NC, then the erase's own answer", "$NC12EC001O**$EC12EC001O**", 1},
        {"late $NC, then EC outside any reply", "$NC12EC001O**EC", 1},
    };
    for (const auto &c : cases) {
        panel.rawReply("EC", c.arrives);
        EXPECT_EQ(runConfirmation(channel, "EC", to), c.want) << c.what;
    }
    panel.silent("EC");
    EXPECT_EQ(runConfirmation(channel, "EC", to), 0);
}

TEST_F(ChannelFixture, WholeReplyIsAwaitedBeyondM)
{
    connectChannel();
    // A 41-character "$ZR" reply sent as 26 bytes, then the rest: all of it is taken.
    const QByteArray data = "O" + QByteArray(28, '1');
    panel.setScript("ZR", [data](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, data), 0, 2, 20};
    });
    const Reply r = channel.RunCommandExchange(command("ZR"), kTo, [] { return QByteArray("101"); });
    ASSERT_TRUE(r.received());
    EXPECT_EQ(r.text.size(), 41);
    EXPECT_TRUE(r.text.endsWith("**"));
}

TEST_F(ChannelFixture, NcResendsTheSameFrameThreeTimesToASilentPanel)
{
    connectChannel();
    panel.silent("NC");
    const CommandSpec &nc = command("NC");
    const Reply r = channel.RunCommandExchange(nc, kTo, [] { return QByteArray(42, '0'); });
    EXPECT_EQ(confirmation(nc, r), 0);
    EXPECT_EQ(r.sendsMade, 3);
    const auto frames = panel.framesWithCode("NC");
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[0].raw.size(), 55);
    EXPECT_EQ(frames[0].raw, frames[2].raw);

    panel.clearFrames();
    panel.refuse("NC");
    const Reply r2 = channel.RunCommandExchange(nc, kTo, [] { return QByteArray(42, '0'); });
    EXPECT_EQ(confirmation(nc, r2), -1);
    EXPECT_EQ(panel.framesWithCode("NC").size(), 1);
}

TEST_F(ChannelFixture, DeadlineLastsTheWholeScaledTime)
{
    connectChannel();
    panel.silent("PA"); // S = 5 s, scaled to 250 ms
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(runConfirmation(channel, "PA", kTo), -1);
    EXPECT_GE(t.elapsed(), 240);
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(ChannelFixture, SecondExchangeWhileOneRunsIsRefused)
{
    connectChannel();
    panel.late("DC", 50);
    Reply inner;
    bool ran = false;
    QTimer::singleShot(10, &channel, [&] {
        inner = channel.RunCommandExchange(command("EM"), kTo);
        ran = true;
    });
    EXPECT_EQ(runConfirmation(channel, "DC", kTo), 1);
    ASSERT_TRUE(ran);
    EXPECT_EQ(inner.status, Reply::Status::Refused);
    EXPECT_EQ(panel.framesWithCode("EM").size(), 0);

    EXPECT_TRUE(channel.tryAcquire("download"));
    EXPECT_FALSE(channel.tryAcquire("daily send"));
    channel.release();
    EXPECT_TRUE(channel.tryAcquire("daily send"));
    channel.release();
}

TEST_F(ChannelFixture, ConnectReusesOnlyTheSameHostAndPort)
{
    connectChannel();
    EXPECT_EQ(panel.connectionCount(), 1);
    channel.ConnectPanel(QStringLiteral("  127.0.0.1  "), panel.port());
    EXPECT_EQ(panel.connectionCount(), 1);

    fake::FakePanel other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    channel.ConnectPanel(QStringLiteral("127.0.0.1"), other.port());
    ASSERT_TRUE(channel.isConnected());
    EXPECT_EQ(channel.remotePort(), other.port());
    EXPECT_TRUE(vt::test::waitUntil([&] { return other.connectionCount() == 1; }));

    // Ports above 32767 are ports, not negative numbers.
    channel.ConnectPanel(QStringLiteral("127.0.0.1"), 0);
    EXPECT_FALSE(channel.isConnected());
    channel.ConnectPanel(QStringLiteral("127.0.0.1"), 70000);
    EXPECT_FALSE(channel.isConnected());
    channel.ConnectPanel(QStringLiteral("not an address"), 5600);
    EXPECT_FALSE(channel.isConnected());
}

TEST_F(ChannelFixture, RefusedPortLeavesTheChannelUnconnectedQuickly)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    QElapsedTimer t;
    t.start();
    channel.ConnectPanel(QStringLiteral("127.0.0.1"), closedPort);
    EXPECT_FALSE(channel.isConnected());
    EXPECT_LT(t.elapsed(), 2500);
}

TEST_F(ChannelFixture, CloseDiscardsWhatWaits)
{
    connectChannel();
    panel.late("DC", 200);
    EXPECT_EQ(runConfirmation(channel, "DC", kTo), 0);
    channel.CloseCommandSocket();
    EXPECT_FALSE(channel.isConnected());
    connectChannel();
    panel.silent("EM");
    vt::test::pump(200);
    EXPECT_EQ(runConfirmation(channel, "EM", kTo), -1);
}

TEST_F(ChannelFixture, BusyStateDoesNotNestAndTheRoadAlwaysCloses)
{
    RecordingBusy busy;
    channel.setBusyIndicator(&busy);
    channel.BeginBusy();
    channel.BeginBusy();
    channel.EndBusy();
    EXPECT_FALSE(channel.isBusy());
    channel.EndBusy();
    EXPECT_FALSE(channel.isBusy());

    {
        PanelOperation op(channel, QStringLiteral("send users"));
        ASSERT_TRUE(op.acquired());
        EXPECT_TRUE(channel.isBusy());
        PanelOperation second(channel, QStringLiteral("daily job"));
        EXPECT_FALSE(second.acquired());
        QString ipText = QStringLiteral("  127.0.0.1 ");
        EXPECT_TRUE(op.connectPanel(ipText, panel.port()));
        EXPECT_EQ(ipText, QStringLiteral("127.0.0.1"));
    }
    EXPECT_FALSE(channel.isBusy());
    EXPECT_FALSE(channel.isConnected());
    EXPECT_FALSE(channel.isHeld());
}

TEST_F(ChannelFixture, FrameCarriesTheAddressItIsGiven)
{
    connectChannel();
    EXPECT_EQ(runConfirmation(channel, "EC", PanelAddress{0xAB, 0x01, 300}), 1);
    ASSERT_EQ(panel.framesWithCode("EC").size(), 1);
    EXPECT_EQ(panel.framesWithCode("EC")[0].raw, QByteArray("%ECAB01300**\r"));
}

TEST_F(ChannelFixture, FakePanelLogsACopyOfEachFrame)
{
    // A frame kept as a slice of the socket's read buffer keeps that whole
    // buffer alive: thousands of logged frames would hold megabytes.
    connectChannel();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runConfirmation(channel, "DC", kTo, QByteArray("00001")), 1);
    ASSERT_EQ(panel.frames().size(), 3);
    for (const fake::ReceivedFrame &f : panel.frames()) {
        EXPECT_EQ(f.raw.size(), 18);
        EXPECT_LT(f.raw.capacity(), 256);
    }
}
