// The all-panel alarm cancel: one datagram per press to the fake panel's
// settings port on loopback; the question and the gate send nothing.

#include "doors/alarmbroadcast.h"
#include "fakeudp.h"
#include "platform/networktargets.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>

using namespace vt;

namespace {

class AlarmBroadcast : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(panel.bind(QHostAddress::LocalHost, 0));
        targets = NetworkTargets::loopback();
        targets.panelBroadcastPort = panel.port();
        // The probe binds port 0 only to learn a free local port; it is destroyed when SetUp
        // returns, so that port is unbound again when the command sends from it as the PC's side.
        QUdpSocket probe; // a free local port for the PC's side
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        targets.pcBroadcastPort = probe.localPort();
        // Starting as an administrator lets the first test's presses pass the gate without any
        // log-in.
        session.loggedInAs(QStringLiteral("admin"), true);
    }

    // Waits until `n` datagrams arrived, or a short while for none more.
    void waitFor(qsizetype n)
    {
        QElapsedTimer t;
        t.start();
        // Polls for up to 500 ms until `n` datagrams have arrived. With n = 0 the first loop ends
        // at once, and the settle loop still waits 100 ms, so a stray datagram would be counted.
        while (t.elapsed() < 500 && panel.datagrams().size() < n)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const qint64 settle = t.elapsed() + 100;
        while (t.elapsed() < settle)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    fake::FakeUdpPanel panel;
    NetworkTargets targets;
    ScriptedMessages messages;
    OperatorSession session;
    bool letIn = false;
    // The gate's log-in step makes the session an administrator only when `letIn` is set, so each
    // case chooses whether the log-in succeeds.
    SupervisorGate gate{session, messages, [this] {
                            if (letIn)
                                session.loggedInAs(QStringLiteral("admin"), true);
                        }};
};

} // namespace

TEST_F(AlarmBroadcast, EachPressSendsOneDatagramFromThePcPort)
{
    ASSERT_TRUE(targets.broadcastAddress.isLoopback());
    // One yes answer is queued for each press, since every press asks the question again.
    messages.answerNext({true, true});

    EXPECT_TRUE(doors::cmdClearFireAlarm_Click(messages, gate, targets));
    EXPECT_TRUE(doors::cmdClearFireAlarm_Click(messages, gate, targets));
    waitFor(2);

    ASSERT_EQ(panel.datagrams().size(), 2);
    for (const fake::UdpDatagram &d : panel.datagrams()) {
        EXPECT_EQ(d.data, QByteArray("%AS0000000**\r"));
        EXPECT_EQ(d.senderPort, targets.pcBroadcastPort);
    }
    EXPECT_EQ(messages.texts(),
              QStringList(2, "Sistemdeki panellerin alarm-yangın durumları iptal edilecek. Onaylıyor musunuz?"))
        << "no message follows the send";

    // The port is free again for the search and the settings upload.
    QUdpSocket search;
    // This bind succeeds only if the command has released the PC port after each send.
    EXPECT_TRUE(search.bind(QHostAddress::LocalHost, targets.pcBroadcastPort));
}

TEST_F(AlarmBroadcast, NoOrARefusedGateSendsNothing)
{
    struct Case
    {
        const char *name;
        bool yes;
        bool administrator;
        bool loginSucceeds;
        bool sends;
    };
    // The fields are name, answer, administrator, log-in result, sends. "No" stops before the
    // gate. "gate refused" is a non-administrator whose log-in fails. The last case passes the
    // gate through a successful log-in.
    const QList<Case> cases{
        {"No", false, true, false, false},
        {"gate refused", true, false, false, false},
        {"gate passed by a log-in", true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Datagrams are cleared so that each case counts only its own sends.
        panel.clearDatagrams();
        session.loggedInAs(QStringLiteral("op"), c.administrator);
        letIn = c.loginSucceeds;
        messages.answerNext(c.yes);

        EXPECT_EQ(doors::cmdClearFireAlarm_Click(messages, gate, targets), c.sends);
        waitFor(c.sends ? 1 : 0);

        EXPECT_EQ(panel.datagrams().size(), c.sends ? 1 : 0);
    }
}
