// vt-fakepanel: a panel on loopback for trying the program without hardware.
// It accepts every command with "O" and prints the frames it receives.

#include "fakepanel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vt-fakepanel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A panel on loopback that accepts every command."));
    parser.addHelpOption();
    QCommandLineOption hostOpt(QStringLiteral("host"), QStringLiteral("Loopback address to listen on."),
                               QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP port of the command channel."),
                               QStringLiteral("port"), QStringLiteral("5600"));
    parser.addOption(hostOpt);
    parser.addOption(portOpt);
    parser.process(app);

    QTextStream out(stdout);
    const QHostAddress host(parser.value(hostOpt));
    if (!host.isLoopback()) {
        out << "refusing to listen on a non-loopback address\n";
        return 2;
    }
    vt::fake::FakePanel panel;
    if (!panel.listen(host, quint16(parser.value(portOpt).toUInt()))) {
        out << "cannot listen on " << parser.value(hostOpt) << ':' << parser.value(portOpt) << '\n';
        return 1;
    }
    out << "fake panel listening on " << panel.address().toString() << ':' << panel.port() << Qt::endl;
    QObject::connect(&panel, &vt::fake::FakePanel::frameReceived, [&out](const vt::fake::ReceivedFrame &f) {
        // Card-holder frames carry PINs: show the code and length only.
        out << "frame %" << f.code << " (" << f.raw.size() << " bytes)" << Qt::endl;
    });
    return app.exec();
}
