// vt-faketerminal: a fake terminal of another maker on 127.0.0.1, holding
// sample records of both kinds, until it is stopped.
//
//   vt-faketerminal [--port N] [--records N] [--terminal T] [--lie huge-batch|trickle|huge-line]
//
// --lie makes it answer the download as a hostile terminal would: a batch
// of 2,000,000,000 records, reply lines at one byte every 3 s, or reply
// lines of 400 MB.

#include "devices/terminaldrivers.h"
#include "faketerminal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    // The port the program's --loopback seeks the terminals at.
    parser.addOption({QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: a free one)"),
                      QStringLiteral("N"), QString::number(vt::devices::kLoopbackTerminalPort)});
    parser.addOption({QStringLiteral("records"), QStringLiteral("sample records"), QStringLiteral("N"),
                      QStringLiteral("100")});
    parser.addOption({QStringLiteral("terminal"), QStringLiteral("terminal number in the records"),
                      QStringLiteral("T"), QStringLiteral("1")});
    parser.addOption({QStringLiteral("lie"), QStringLiteral("huge-batch, trickle or huge-line"), QStringLiteral("MODE")});
    parser.process(app);

    vt::fake::FakeTerminalScript script;
    const int terminal = parser.value(QStringLiteral("terminal")).toInt();
    const QDateTime start(QDate::currentDate(), QTime(8, 0));
    for (int i = 0; i < parser.value(QStringLiteral("records")).toInt(); ++i) {
        const QDateTime when = start.addSecs(37 * i);
        script.records.push_back(vt::fake::clockingRecord(terminal, 1 + i % 5, i % 2, when));
        script.zkRecords.push_back({QString::number(1 + i % 5), i % 2, when.date().year(), when.date().month(),
                                    when.date().day(), when.time().hour(), when.time().minute(),
                                    when.time().second()});
    }
    const QString lie = parser.value(QStringLiteral("lie"));
    if (lie == QLatin1String("huge-batch")) {
        script.announcedBatch = 2'000'000'000;
    } else if (lie == QLatin1String("trickle")) {
        script.trickleMs = 3000;
    } else if (lie == QLatin1String("huge-line")) {
        script.hugeLineBytes = 400LL * 1024 * 1024;
    } else if (!lie.isEmpty()) {
        QTextStream(stderr) << "unknown --lie mode: " << lie << '\n';
        return 1;
    }
    vt::fake::FakeTerminal fake;
    fake.setScript(script);
    if (!fake.listen(QHostAddress(QHostAddress::LocalHost), quint16(parser.value(QStringLiteral("port")).toUInt()))) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << parser.value(QStringLiteral("port")) << '\n';
        return 1;
    }
    QTextStream(stdout) << "fake terminal on 127.0.0.1:" << fake.port() << '\n';
    return app.exec();
}
