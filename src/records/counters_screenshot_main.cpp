// vt480-counters-screenshot <folder>: draws, offscreen, the dialog
// frmAccessDataProc (access-data-proc.png) and the panel settings form's
// capacity frame after a read of both zones from a fake panel on loopback
// (capacity-counters.png). The database lives in a temporary folder.

#include "fakepanel.h"
#include "database/schema.h"
#include "panels/panellistmodel.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "records/frcapacity.h"
#include "records/frmaccessdataproc.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

using namespace vt;

// Exits with 64 when the folder argument is missing, 1 when the database, the listener or either
// image fails, and 0 after both images are written.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: vt480-counters-screenshot <folder>" << Qt::endl;
        return 64;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // By default QTemporaryDir removes the folder, and the database in it, when dir goes out of
    // scope at the end of main.
    QTemporaryDir dir;
    auto created = schema::createMainDatabase(dir.filePath(QString::fromLatin1(schema::kMainDatabaseFileName)));
    if (!created) {
        err << created.error() << Qt::endl;
        return 1;
    }
    db::Database &db = created.value();
    db.exec(QStringLiteral("UPDATE ProgInit SET [BackupPeriode] = 3, [BackupDay] = 5"));

    ScriptedMessages messages;
    OperatorSession session;
    session.loggedInAs(QStringLiteral("david"), true);
    SupervisorGate gate(session, messages, [] {});

    records::AccessDataProcServices services;
    services.db = &db;
    services.messages = &messages;
    services.gate = &gate;
    services.isServer = [] { return true; };
    services.backupFolder = dir.filePath(QStringLiteral("Yedek"));
    records::frmAccessDataProc dialog(services);
    dialog.show();
    // grab renders the shown widget into a pixmap even offscreen, and a failed save stops the
    // program with 1.
    if (!dialog.grab().save(out.filePath(QStringLiteral("access-data-proc.png")))) {
        err << "cannot write access-data-proc.png" << Qt::endl;
        return 1;
    }
    dialog.close();

    // The capacity frame on a panel in slot 1 whose zones hold 37 and 112.
    fake::FakePanel fake;
    // Port 0 lets the system pick a free port, which the slot then takes from fake.port().
    if (!fake.listen(QHostAddress::LocalHost, 0)) {
        err << "cannot listen on loopback" << Qt::endl;
        return 1;
    }
    // Body "01" gets one count and any other body the other, so the two reads give different
    // captions.
    fake.setScript("GR", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, f.body == "01" ? "0037" : "0112")};
    });
    PanelTable table;
    PanelRecord &slot = table.slot(1);
    slot.panelId = 1;
    // The IP text is brought to the record's fixed width, as the table keeps it.
    slot.ipText = fixedText(QStringLiteral("127.0.0.1"), PanelRecord::kIpTextWidth);
    slot.connectPort = fake.port();
    slot.serialHigh = 0x1A;
    slot.serialLow = 0x2B;
    // Both zones are active and only zone 2 is cleared at night. The capacities of 50 and 150 are
    // above the scripted counts.
    slot.panelLocalCapacity = {1, 1};
    slot.panelLocalCapacityClear = {0, 1};
    slot.panelLocalCapacityValue = {50, 150};
    table.setCurrentPanel(1);
    panels::PanelListModel lists;
    lists.writeRows(table, panels::StationAccess::serverStation());
    panels::StationAccess station = panels::StationAccess::serverStation();
    panels::OpenPanelSettingsEditor openEditor;
    panels::PanelSelection selection(table, lists, station, messages, openEditor);
    protocol::CommandChannel channel;
    // Fast timing keeps the two loopback reads short.
    channel.setTiming(protocol::ChannelTiming::fast(0.05));

    records::FrCapacity frame(
        {.db = db, .channel = channel, .selection = selection, .messages = messages, .gate = gate});
    frame.loadFrom(table.current());
    frame.show();
    // Member 0 reads zone 1 and member 1 reads zone 2, one after the other on the same channel.
    frame.cmdReadCounter_Click(0);
    frame.cmdReadCounter_Click(1);
    // Zone 2's box is edited after its read, so the image shows a typed value next to the caption
    // that was read.
    frame.txtCounter[1]->setText(QStringLiteral("110"));
    if (!frame.grab().save(out.filePath(QStringLiteral("capacity-counters.png")))) {
        err << "cannot write capacity-counters.png" << Qt::endl;
        return 1;
    }
    return 0;
}
