#include "channelfixture.h"
#include "protocol/commandresult.h"
#include "protocol/panelcommand.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

using namespace vt;
using namespace vt::protocol;
using vt::test::ChannelFixture;

namespace {
class RecordingBusy : public BusyIndicator
{
public:
    void setBusy(bool busy) override { states.append(busy); }
    QList<bool> states;
};
} // namespace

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
        EXPECT_EQ(runConfirmation(channel, code, kSlot, kPanelNo), c.want) << c.code << " " << c.script;
    }
}

TEST_F(ChannelFixture, CodeTestFailsOnAnotherCode)
{
    connectChannel();
    panel.setScript("EM", [](const fake::ReceivedFrame &f) {
        return fake::Answer{"$XX" + f.address + "O**"};
    });
    EXPECT_EQ(runConfirmation(channel, "EM", kSlot, kPanelNo), 0);
}

TEST_F(ChannelFixture, ReplyInThreePiecesIsJoined)
{
    connectChannel();
    panel.inPieces("DC", 3, 10);
    EXPECT_EQ(runConfirmation(channel, "DC", kSlot, kPanelNo), 1);
}

TEST_F(ChannelFixture, LateReplyIsNotTheAnswerToTheNextCommand)
{
    connectChannel();
    // S = 2 s scaled to 100 ms; the answer to k comes at 150 ms.
    panel.late("DC", 150);
    EXPECT_EQ(runConfirmation(channel, "DC", kSlot, kPanelNo), 0);
    panel.silent("DT");
    vt::test::pump(100); // the late "$DC...O**" is now waiting in the buffer
    EXPECT_EQ(runConfirmation(channel, "DT", kSlot, kPanelNo, [] { return QByteArray(16, '0'); }), 0);
    // Same code: a late confirmation of k does not confirm k + 1 either.
    panel.late("DC", 150);
    EXPECT_EQ(runConfirmation(channel, "DC", kSlot, kPanelNo), 0);
    panel.silent("DC");
    vt::test::pump(100);
    EXPECT_EQ(runConfirmation(channel, "DC", kSlot, kPanelNo), 0);
}

TEST_F(ChannelFixture, ReplyOfAnotherPanelIsNotAcceptance)
{
    connectChannel();
    panel.wrongSerial("DC");
    EXPECT_EQ(runConfirmation(channel, "DC", kSlot, kPanelNo), -1);
    panel.wrongSerial("EM");
    EXPECT_EQ(runConfirmation(channel, "EM", kSlot, kPanelNo), 0);
}

TEST_F(ChannelFixture, WholeReplyIsAwaitedBeyondM)
{
    connectChannel();
    // A 41-character "$ZR" reply sent as 26 bytes, then the rest: all of it is taken.
    const QByteArray data = "O" + QByteArray(28, '1');
    panel.setScript("ZR", [data](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, data), 0, 2, 20};
    });
    const Reply r = channel.RunCommandExchange(command("ZR"), kSlot, kPanelNo, [] { return QByteArray("101"); });
    ASSERT_TRUE(r.received());
    EXPECT_EQ(r.text.size(), 41);
    EXPECT_TRUE(r.text.endsWith("**"));
}

TEST_F(ChannelFixture, NcResendsTheSameFrameThreeTimesToASilentPanel)
{
    connectChannel();
    panel.silent("NC");
    const CommandSpec &nc = command("NC");
    const Reply r = channel.RunCommandExchange(nc, kSlot, kPanelNo, [] { return QByteArray(42, '0'); });
    EXPECT_EQ(confirmation(nc, r), 0);
    EXPECT_EQ(r.sendsMade, 3);
    const auto frames = panel.framesWithCode("NC");
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[0].raw.size(), 55);
    EXPECT_EQ(frames[0].raw, frames[2].raw);

    panel.clearFrames();
    panel.refuse("NC");
    const Reply r2 = channel.RunCommandExchange(nc, kSlot, kPanelNo, [] { return QByteArray(42, '0'); });
    EXPECT_EQ(confirmation(nc, r2), -1);
    EXPECT_EQ(panel.framesWithCode("NC").size(), 1);
}

TEST_F(ChannelFixture, DeadlineLastsTheWholeScaledTime)
{
    connectChannel();
    panel.silent("PA"); // S = 5 s, scaled to 250 ms
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(runConfirmation(channel, "PA", kSlot, kPanelNo), -1);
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
        inner = channel.RunCommandExchange(command("EM"), kSlot, kPanelNo);
        ran = true;
    });
    EXPECT_EQ(runConfirmation(channel, "DC", kSlot, kPanelNo), 1);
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
    EXPECT_EQ(runConfirmation(channel, "DC", kSlot, kPanelNo), 0);
    channel.CloseCommandSocket();
    EXPECT_FALSE(channel.isConnected());
    connectChannel();
    panel.silent("EM");
    vt::test::pump(200);
    EXPECT_EQ(runConfirmation(channel, "EM", kSlot, kPanelNo), -1);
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
        table.slot(kSlot).ipText = QStringLiteral("  127.0.0.1 ");
        EXPECT_TRUE(op.connectSlot(kSlot));
        EXPECT_EQ(table.slot(kSlot).ipText, QStringLiteral("127.0.0.1"));
    }
    EXPECT_FALSE(channel.isBusy());
    EXPECT_FALSE(channel.isConnected());
    EXPECT_FALSE(channel.isHeld());
}

TEST_F(ChannelFixture, FrameIsBuiltAfterTheSettleFromTheSlotSerial)
{
    connectChannel();
    table.slot(kSlot).serialHigh = 0xAB;
    table.slot(kSlot).serialLow = 0x01;
    EXPECT_EQ(runConfirmation(channel, "EC", kSlot, 300), 1);
    ASSERT_EQ(panel.framesWithCode("EC").size(), 1);
    EXPECT_EQ(panel.framesWithCode("EC")[0].raw, QByteArray("%ECAB01300**\r"));
}
