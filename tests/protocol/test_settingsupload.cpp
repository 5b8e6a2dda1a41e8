/*
 * Tests the upload of a panel settings record as a "%DS" frame, both to a fake panel over the
 * command channel and as a UDP datagram from SettingsBroadcastChannel to a fake UDP panel on
 * loopback. SetUp fills a sample settings record, binds the fake UDP panel to a free loopback
 * port, points the channel's panel port at it and scales the channel's waits down. Each test then
 * uploads and checks what the fakes received. A result of 1 means acknowledged, 0 means no answer
 * that counts, and -1 means refused or not sendable. The last two tests call
 * isSettingsAcknowledgement and isBroadcastAddress directly.
 */
#include "channelfixture.h"
#include "fakeudp.h"
#include "protocol/panelcommand.h"
#include "protocol/panelsettingsrecord.h"
#include "protocol/settingsupload.h"
#include "test_panelsettingsrecord_sample.h"
#include "testsupport.h"

#include <QUdpSocket>

using namespace vt;
using namespace vt::protocol;
using vt::test::ChannelFixture;

namespace {

class SettingsUpload : public ChannelFixture
{
protected:
    // Serial bytes 0x12 and 0xAB with panel number 7 are written in the frame as "12AB007", as
    // expectedFrame shows.
    static constexpr PanelAddress kSettingsTo{0x12, 0xAB, 7};

    void SetUp() override
    {
        ChannelFixture::SetUp();
        settings = vt::test::samplePanelSettings();

        ASSERT_TRUE(udpPanel.bind(QHostAddress::LocalHost, 0));
        targets = NetworkTargets::loopback();
        targets.pcBroadcastPort = 0; // any free port
        // Datagrams meant for the panel go to the fake's bound port, so the fake receives each
        // upload.
        targets.panelBroadcastPort = udpPanel.port();
        udp.setTargets(targets);
        udp.setTiming(ChannelTiming::fast(0.02)); // ten seconds become 200 ms
    }

    QByteArray expectedFrame() const
    {
        // The whole frame is the code and address, the encoded record built with the same last
        // argument 1, then "**" and a carriage return. Every frame check compares against this.
        return "%DS12AB007" + encodePanelSettingsRecord(settings, 1).bytes + "**\r";
    }

    PanelRecord settings;
    fake::FakeUdpPanel udpPanel;
    NetworkTargets targets;
    // Built with plain loopback targets; SetUp replaces them with setTargets, and a test that
    // needs other targets calls setTargets again.
    SettingsBroadcastChannel udp{NetworkTargets::loopback()};
};

} // namespace

TEST_F(SettingsUpload, FrameIs237BytesForEveryPanelNumber)
{
    // The numbers run from one to three digits, and each must give 237 bytes, so the panel number
    // is padded to three characters: 7 becomes "007".
    for (int panelNo : {0, 7, 99, 255}) {
        const SettingsFrame f = panelSettingsFrame(settings, PanelAddress{0x12, 0xAB, panelNo}, 1);
        ASSERT_TRUE(f.ok());
        EXPECT_EQ(f.bytes.size(), 237) << panelNo;
    }
    EXPECT_EQ(panelSettingsFrame(settings, kSettingsTo, 1).bytes, expectedFrame());
}

TEST_F(SettingsUpload, OverTheCommandChannel)
{
    connectChannel();
    struct Case { const char *what; std::function<void()> script; int want; };
    // Each script sets the fake's next answer to DS before the upload; want is the value
    // SendPanelSettings must return.
    const Case cases[] = {
        {"accepted", [&] { panel.accept("DS"); }, 1},
        {"another code", [&] { panel.rawReply("DS", "$XX12AB007O**"); }, -1},
        {"silent", [&] { panel.silent("DS"); }, 0},
        // The first byte alone is no answer: the reply is awaited whole.
        {"one byte at a time", [&] { panel.inPieces("DS", 13, 3); }, 1},
        {"no dollar, begins with DS", [&] { panel.rawReply("DS", "DS12AB007O**\r"); }, 1},
    };
    for (const auto &c : cases) {
        c.script();
        // Frames from earlier cases are dropped, so the count below sees only this upload.
        panel.clearFrames();
        QString error;
        EXPECT_EQ(SendPanelSettings(channel, settings, kSettingsTo, 1, &error), c.want) << c.what;
        // Even a refusal or silence leaves error empty; the text is set only when the frame cannot
        // be built.
        EXPECT_TRUE(error.isEmpty()) << c.what;
        const auto frames = panel.framesWithCode("DS");
        // A silent panel still gets exactly one frame, so the upload is not repeated.
        ASSERT_EQ(frames.size(), 1) << c.what;
        EXPECT_EQ(frames[0].raw, expectedFrame()) << c.what;
    }
}

TEST_F(SettingsUpload, UnsendableNameSendsNothing)
{
    connectChannel();
    // Index 1 is door 2: the reason names "Kapı 2 adı". The added character cannot be encoded, so
    // building the record fails.
    settings.kapiAdi[1] = QStringLiteral("Kapı ā");
    QString error;
    EXPECT_EQ(SendPanelSettings(channel, settings, kSettingsTo, 1, &error), -1);
    EXPECT_TRUE(error.contains(QStringLiteral("Kapı 2 adı"))) << error.toStdString();
    // The UDP path rejects the same record before anything is sent.
    EXPECT_EQ(BroadcastPanelSettings(udp, settings, kSettingsTo, 1, &error), -1);
    // Pumping the event loop lets any stray frame or datagram arrive before the emptiness checks.
    vt::test::pump(20);
    EXPECT_TRUE(panel.framesWithCode("DS").isEmpty());
    EXPECT_TRUE(udpPanel.datagrams().isEmpty());
}

TEST_F(SettingsUpload, UdpAcknowledgementOfTheAddressedPanel)
{
    quint16 pcPort = 0;
    // opened reports the local port the channel bound; the panel must see that same port as the
    // sender port.
    QObject::connect(&udp, &SettingsBroadcastChannel::opened, [&](quint16 p) { pcPort = p; });
    QString error;
    EXPECT_EQ(BroadcastPanelSettings(udp, settings, kSettingsTo, 1, &error), 1) << error.toStdString();
    ASSERT_EQ(udpPanel.datagrams().size(), 1);
    EXPECT_EQ(udpPanel.datagrams()[0].data, expectedFrame());
    EXPECT_EQ(udpPanel.datagrams()[0].senderPort, pcPort);
    // The socket is closed again once the upload returns.
    EXPECT_FALSE(udp.isOpen());

    // The upload may be what gives the panel its new number: an answer
    // under another panel number is still the addressed panel's.
    udpPanel.ackSettingsAsPanel(8);
    EXPECT_EQ(BroadcastPanelSettings(udp, settings, kSettingsTo, 1), 1);
}

TEST_F(SettingsUpload, UdpAnswersThatDoNotCount)
{
    struct Case { const char *what; std::function<void()> script; };
    // Each case must give 0, the same result as silence, while exactly one datagram still goes
    // out. For "after the wait", ackSettings(350) answers 350 ms later, past the 200 ms the scaled
    // wait allows.
    const Case cases[] = {
        {"silent", [&] { udpPanel.silentSettings(); }},
        {"another serial", [&] { udpPanel.ackSettingsAsSerial("12AC"); }},
        {"longer than 18 bytes", [&] { udpPanel.rawSettingsAnswer("$DS12AB007O**......"); }},
        {"search reply", [&] { udpPanel.rawSettingsAnswer("$US12AB007O**"); }},
        {"after the wait", [&] { udpPanel.ackSettings(350); }},
    };
    for (const auto &c : cases) {
        c.script();
        udpPanel.clearDatagrams();
        EXPECT_EQ(BroadcastPanelSettings(udp, settings, kSettingsTo, 1), 0) << c.what;
        EXPECT_EQ(udpPanel.datagrams().size(), 1) << c.what;
        EXPECT_FALSE(udp.isOpen()) << c.what;
    }
    // The late acknowledgement finds no one listening, and counts for no
    // later upload either.
    vt::test::pump(250);
    udpPanel.silentSettings();
    EXPECT_EQ(BroadcastPanelSettings(udp, settings, kSettingsTo, 1), 0);
}

TEST_F(SettingsUpload, UdpAcknowledgementFromAnotherSenderIsIgnored)
{
    fake::FakeUdpPanel impostor;
    ASSERT_TRUE(impostor.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    udpPanel.silentSettings();
    bool sent = false;
    QObject::connect(&udpPanel, &fake::FakeUdpPanel::datagramReceived, [&](const fake::UdpDatagram &d) {
        sent = impostor.sendTo(d.sender, d.senderPort, fake::FakeUdpPanel::settingsAck(d));
    });
    EXPECT_EQ(BroadcastPanelSettings(udp, settings, kSettingsTo, 1), 0);
    // sent shows that the impostor's reply did go out, so the 0 comes from rejecting its sender
    // and not from silence.
    EXPECT_TRUE(sent);
}

TEST_F(SettingsUpload, UdpPortInUseFailsAtOnce)
{
    QUdpSocket holder;
    // Holding this port makes the channel's own bind on it fail.
    ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
    NetworkTargets t = targets;
    t.pcBroadcastPort = holder.localPort();
    udp.setTargets(t);
    QString error;
    EXPECT_EQ(BroadcastPanelSettings(udp, settings, kSettingsTo, 1, &error), -1);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Panel ayarları için UDP portu açılamadı: 127.0.0.1:%1\n")
                                     .arg(holder.localPort())))
        << error.toStdString();
    EXPECT_GT(error.size(), error.indexOf(u'\n') + 1) << "the system's reason follows";
    EXPECT_FALSE(udp.isOpen());
    vt::test::pump(20);
    // No datagram goes out when the socket cannot be opened.
    EXPECT_TRUE(udpPanel.datagrams().isEmpty());
}

TEST(SettingsAcknowledgement, ShapeOfAnAcknowledgement)
{
    struct Case { QByteArray datagram; bool want; };
    const Case cases[] = {
        {"$DS12AB007O**", true},
        {"$DS12AB007O**\r", true},
        {"\n$DS12AB007", true},
        {"DS12AB007O**", true},          // no "$": read from the start
        {"$DS12AB008O**", true},         // another panel number: the upload may set it
        {"$DS12AB", true},               // the serial is all that is compared
        {"$DS12AC007O**", false},        // another serial
        {"$US12AB007O**", false},
        {"$DS12A", false},               // too short to name the panel
        {"$DS12AB007O**.....", true},    // 18 bytes
        {"$DS12AB007O**......", false},  // 19 bytes
        {"xx$US$DS12AB007", false},      // only the first "$" is read
    };
    // Every datagram is checked against serial "12AB"; the comment on each case gives the rule it
    // shows.
    for (const auto &c : cases)
        EXPECT_EQ(isSettingsAcknowledgement(c.datagram, "12AB"), c.want) << c.datagram.constData();
}

TEST(SettingsAcknowledgement, BroadcastAddresses)
{
    // Only the limited broadcast address and a loopback address are checked.
    EXPECT_TRUE(isBroadcastAddress(QHostAddress(QStringLiteral("255.255.255.255"))));
    EXPECT_FALSE(isBroadcastAddress(QHostAddress(QStringLiteral("127.0.0.1"))));
}
