// vt-fakepanel: a panel on loopback for trying the program without hardware.
// It accepts every command with "O" and prints the frames it receives, keeps
// the card holders it is sent (to be read back and erased again), its weekly
// relay schedule, its clock and its UHF readers' settings, answers a panel
// search on its search port with its own settings (so the program's "Panel
// Ara" finds it) and acknowledges settings sent there by UDP. Its record
// memory holds a few hundred sample access records (--records), for the
// record download to fetch.
//
// Port 0 for any of its sockets takes a free port; once every socket is
// open it prints one line naming them all, for whoever started it:
//   ready command=5600 search=4113 status=11000
// (status=none when the status-request port was taken and it goes on
// without its live side).

#include "fakeclock.h"
#include "fakepanel.h"
#include "fakeschedule.h"
#include "fakeudp.h"
#include "samplerecords.h"
#include "samplesearchreply.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>

namespace {

constexpr quint16 kSearchPort = 4113; // where panels listen for a search
constexpr quint16 kLivePort = 11001;   // where the station takes live messages
constexpr quint16 kProbePort = 11000;  // where panels take the status request

// The sample card holders of a fresh quick-start folder: ID and card.
constexpr std::pair<int, qint64> kSampleHolders[] = {
    {1, 1047211}, {2, 1047388}, {3, 1049902}, {4, 1050017}, {5, 1050150}};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vt-fakepanel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A panel on loopback that accepts every command, keeps the card holders it is sent "
                       "and answers a panel search."));
    parser.addHelpOption();
    QCommandLineOption hostOpt(QStringLiteral("host"), QStringLiteral("Loopback address to listen on."),
                               QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP port of the command channel."),
                               QStringLiteral("port"), QStringLiteral("5600"));
    QCommandLineOption searchPortOpt(QStringLiteral("search-port"),
                                     QStringLiteral("UDP port on which the panel answers a panel search."),
                                     QStringLiteral("port"), QString::number(kSearchPort));
    QCommandLineOption recordsOpt(QStringLiteral("records"),
                                  QStringLiteral("Sample access records held in the record memory (0 to 99998)."),
                                  QStringLiteral("count"), QStringLiteral("300"));
    QCommandLineOption livePortOpt(QStringLiteral("live-port"),
                                   QStringLiteral("UDP port of the station's live messages."), QStringLiteral("port"),
                                   QString::number(kLivePort));
    QCommandLineOption probePortOpt(QStringLiteral("probe-port"),
                                    QStringLiteral("UDP port on which the panel takes the status request."),
                                    QStringLiteral("port"), QString::number(kProbePort));
    QCommandLineOption liveEventsOpt(QStringLiteral("live-events"),
                                     QStringLiteral("Send a granted access event every N seconds (0: none)."),
                                     QStringLiteral("seconds"), QStringLiteral("0"));
    parser.addOption(livePortOpt);
    parser.addOption(probePortOpt);
    parser.addOption(liveEventsOpt);
    parser.addOption(hostOpt);
    parser.addOption(portOpt);
    parser.addOption(searchPortOpt);
    parser.addOption(recordsOpt);
    parser.process(app);

    QTextStream out(stdout);
    const QHostAddress host(parser.value(hostOpt));
    if (!host.isLoopback() || host.protocol() != QAbstractSocket::IPv4Protocol) {
        out << "refusing to listen on anything but an IPv4 loopback address\n";
        return 2;
    }
    bool portOk = false, searchPortOk = false;
    const uint port = parser.value(portOpt).toUInt(&portOk);
    const uint searchPort = parser.value(searchPortOpt).toUInt(&searchPortOk);
    if (!portOk || port > 65535 || !searchPortOk || searchPort > 65535) {
        out << "ports are numbers from 0 to 65535\n";
        return 2;
    }
    bool recordsOk = false;
    const int records = parser.value(recordsOpt).toInt(&recordsOk);
    if (!recordsOk || records < 0 || records > 99998) {
        out << "the record count is a number from 0 to 99998\n";
        return 2;
    }

    vt::fake::FakePanel panel;
    if (!panel.listen(host, quint16(port))) {
        out << "cannot listen on " << host.toString() << ':' << port << '\n';
        return 1;
    }
    // Card holders sent to it can be read back and erased again.
    panel.keepCards();
    // What the settings window and the relay schedule read back: what was
    // last set, or a panel's own defaults.
    vt::fake::FakeSchedule schedule(panel);
    vt::fake::FakePanelState state(panel);
    out << "fake panel listening on " << panel.address().toString() << ':' << panel.port() << Qt::endl;
    // Erased by "%EM" until the next start.
    panel.holdRecords(vt::fake::sampleRecords(records, QDateTime::currentDateTime()));
    out << "holding " << records << " access records" << Qt::endl;
    QObject::connect(&panel, &vt::fake::FakePanel::frameReceived, [&out](const vt::fake::ReceivedFrame &f) {
        // Card-holder frames carry PINs: show the code and length only.
        out << "frame %" << f.code << " (" << f.raw.size() << " bytes)" << Qt::endl;
    });

    QString error;
    const QByteArray reply = vt::fake::sampleSearchReply(host, panel.port(), error);
    if (reply.isEmpty()) {
        out << "cannot build the search reply: " << error << '\n';
        return 1;
    }
    // The search port is also the settings port: a "%DS" sent there by UDP
    // is acknowledged (FakeUdpPanel does that unless told otherwise).
    vt::fake::FakeUdpPanel search;
    if (!search.bind(host, quint16(searchPort))) {
        out << "cannot listen for a panel search on " << host.toString() << ':' << searchPort << '\n';
        return 1;
    }
    search.setScript("US", [reply](const vt::fake::UdpDatagram &) { return vt::fake::UdpAnswer{reply}; });
    QObject::connect(&search, &vt::fake::FakeUdpPanel::datagramReceived, [&out](const vt::fake::UdpDatagram &d) {
        if (d.data.startsWith('%'))
            out << "datagram %" << d.code() << " (" << d.data.size() << " bytes)" << Qt::endl;
    });
    out << "answering panel searches and settings on " << search.address().toString() << ':' << search.port()
        << Qt::endl;

    bool liveOk = false, probeOk = false, everyOk = false;
    const uint livePort = parser.value(livePortOpt).toUInt(&liveOk);
    const uint probePort = parser.value(probePortOpt).toUInt(&probeOk);
    const int every = parser.value(liveEventsOpt).toInt(&everyOk);
    if (!liveOk || livePort < 1 || livePort > 65535 || !probeOk || probePort > 65535 || !everyOk || every < 0
        || every > 3600) {
        out << "live ports are numbers from 1 to 65535, the event interval 0 to 3600 seconds\n";
        return 2;
    }
    // The live side is a convenience: a station already holding the
    // status-request port (another fake panel, a test) leaves the rest of
    // the panel worth having.
    vt::fake::FakeUdpPanel live;
    const bool liveSide = live.bind(host, quint16(probePort));
    if (liveSide) {
        live.setLiveTarget(host, quint16(livePort));
        live.answerStatusRequests(vt::fake::StatusFields{});
        out << "live messages to " << host.toString() << ':' << livePort << ", status requests on " << live.port()
            << Qt::endl;
    } else {
        out << "cannot listen for the status request on " << host.toString() << ':' << probePort
            << "; going on without live messages" << Qt::endl;
    }
    QTimer events;
    int next = 0;
    if (liveSide && every > 0) {
        QObject::connect(&events, &QTimer::timeout, [&] {
            const auto [id, card] = kSampleHolders[next++ % 5];
            vt::fake::LiveEventFields e;
            e.userId = id;
            e.card = card;
            e.door = 1 + next % 2;
            e.direction = e.door;
            e.when = QDateTime::currentDateTime();
            live.sendLive(vt::fake::FakeUdpPanel::liveEvent(e));
            out << "live event: card " << card << " at door " << e.door << Qt::endl;
        });
        events.start(every * 1000);
    }
    out << "ready command=" << panel.port() << " search=" << search.port() << " status="
        << (liveSide ? QString::number(live.port()) : QStringLiteral("none")) << Qt::endl;
    return app.exec();
}
