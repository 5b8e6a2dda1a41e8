// vt480-records-screenshot <folder>: draws, offscreen, the record download
// controls after a download (record-download.png) and the daily download's
// window after its job (receiving-all-logs.png). The panels are fake panels
// on loopback; the database lives in a temporary folder.

#include "fakepanel.h"
#include "database/schema.h"
#include "panels/panellistmodel.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "records/dailydownload.h"
#include "records/frmreceivingalllogsallpanels.h"
#include "records/logmemorypanel.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextStream>
#include <QVBoxLayout>
#include <memory>

using namespace vt;

namespace {

QList<QByteArray> sampleRecords(int count)
{
    QList<QByteArray> bodies;
    const QDateTime start(QDate(2025, 3, 17), QTime(8, 0));
    for (int i = 0; i < count; ++i)
        bodies << fake::FakePanel::recordBody(1 + i % 2, i % 2 ? 1 : 0, i % 9 == 0 ? 0 : 1, 1 + i % 4,
                                              start.addSecs(i * 97));
    return bodies;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: vt480-records-screenshot <folder>" << Qt::endl;
        // Returns 64 when no output folder is given, before any database or socket is made.
        return 64;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The temporary folder and the database created in it are removed when main returns.
    QTemporaryDir dir;
    const QString dbPath = dir.filePath(QString::fromLatin1(schema::kMainDatabaseFileName));
    auto created = schema::createMainDatabase(dbPath);
    if (!created) {
        err << created.error() << Qt::endl;
        return 1;
    }
    db::Database &db = created.value();

    // Two panels on loopback, slots 1 and 2.
    PanelTable table;
    std::vector<std::unique_ptr<fake::FakePanel>> fakes;
    for (int slot = 1; slot <= 2; ++slot) {
        auto p = std::make_unique<fake::FakePanel>();
        // Port 0 lets the system choose a free loopback port, read back with port() for the slot's
        // connect port.
        if (!p->listen(QHostAddress::LocalHost, 0)) {
            err << "cannot listen on loopback" << Qt::endl;
            return 1;
        }
        PanelRecord &r = table.slot(slot);
        r.panelId = slot;
        r.ipText = fixedText(QStringLiteral("127.0.0.1"), PanelRecord::kIpTextWidth);
        r.connectPort = p->port();
        r.serialHigh = 0x1A;
        r.serialLow = 0x2A + slot;
        r.kapiLokalBolge = {1, 1, 2, 2};
        r.panelGlobalBolge = {1, 2};
        fakes.push_back(std::move(p));
    }
    // Slot 1 becomes the selected panel, so the download controls read fakes[0].
    table.setCurrentPanel(1);
    panels::PanelListModel lists;
    lists.writeRows(table, panels::StationAccess::serverStation());
    ScriptedMessages messages;
    // Every question is answered Yes, so no run waits for an operator.
    messages.setDefaultAnswer(true);
    panels::StationAccess station = panels::StationAccess::serverStation();
    panels::OpenPanelSettingsEditor openEditor;
    panels::PanelSelection selection(table, lists, station, messages, openEditor);
    protocol::CommandChannel channel;
    // Short deadlines keep the runs, and the pause before each stream, brief.
    channel.setTiming(protocol::ChannelTiming::fast(0.05));
    OperatorSession session;
    session.loggedInAs(QStringLiteral("david"), true);
    SupervisorGate gate(session, messages, [] {});
    protocol::OfflineRecordBuffer buffer;
    // Zero means no cancel; the services and the daily window share this flag.
    int cancel = 0;

    records::RecordServices services;
    services.channel = &channel;
    services.selection = &selection;
    services.messages = &messages;
    services.db = &db;
    services.buffer = &buffer;
    services.gate = &gate;
    services.cancelRequested = &cancel;

    // The download controls: the count read, then the selected panel's
    // records received, stored and erased.
    fakes[0]->holdRecords(sampleRecords(312));
    QGroupBox frame(QStringLiteral("Offline Olay-Geçiş Verilerinin Alınması"));
    frame.setObjectName(QStringLiteral("frLOGMemory"));
    auto *layout = new QVBoxLayout(&frame);
    auto *panel = new records::LogMemoryPanel(services, nullptr, nullptr, &frame);
    layout->addWidget(panel);
    // Checked so the download erases the panel's memory once its records are stored.
    panel->chkClearRAM->setChecked(true);
    frame.show();
    // The count is read first so the counter label holds a number when the download picture is
    // taken.
    panel->cmdReadCounter_Click();
    panel->cmdReadData_Click();
    // grab paints the frame offscreen into an image, which is saved as PNG.
    if (!frame.grab().save(out.filePath(QStringLiteral("record-download.png")))) {
        err << "cannot write record-download.png" << Qt::endl;
        return 1;
    }

    // The daily job's window after a job over both panels.
    fakes[0]->holdRecords(sampleRecords(40));
    fakes[1]->holdRecords(sampleRecords(57));
    records::LabelStatus mainLabel;
    records::DailyDownload job(services, mainLabel);
    // Always true, so each panel whose download was whole has its memory erased.
    job.clearAfterRead = [] { return true; };
    records::frmReceivingAllLogsAllPanels window(&cancel);
    window.show();
    // The job writes its lines into the window's process label, which the second picture shows.
    job.ReceiveAllLogsAllPanel(window.processLabel());
    if (!window.grab().save(out.filePath(QStringLiteral("receiving-all-logs.png")))) {
        err << "cannot write receiving-all-logs.png" << Qt::endl;
        return 1;
    }
    window.close();
    return 0;
}
