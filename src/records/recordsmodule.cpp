#include "records/recordsmodule.h"

#include "mainwindow/pagewidgets.h"
#include "protocol/commandchannel.h"
#include "records/accessdatapage.h"
#include "records/accessrecorddeletion.h"
#include "records/dailydownload.h"
#include "records/frmaccessdataproc.h"
#include "records/frmreceivingalllogsallpanels.h"
#include "records/paintedwait.h"
#include "settings/configstore.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimeEdit>
#include <QWindow>

namespace vt::records {

using mainwindow::tw;

RecordsModule::RecordsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context),
      m_lblProcess(shell.sharedControls().lblProcess, true),
      m_lblRecordCounter(shell.sharedControls().lblRecordCounter)
{
    setObjectName(QStringLiteral("recordsModule"));
    placePage();

    using mainwindow::StartupStep;
    mainwindow::MainEvents &events = m_ctx.events;
    // The pages of deleted records that a deletion stopped (a kill, a quit)
    // before it had overwritten are overwritten first.
    events.startup.join(this, StartupStep::AccessDatas, [this] { finishOwedZeroing(); });
    // A file opened read-only keeps them as they are: its warning says so.
    events.mainDatabaseReadOnly.join(this, [this](Msg &warning) {
        if (const std::optional<Msg> kept = owedZeroingNote())
            warning += QStringLiteral("\n") + *kept;
    });
    // A view that cannot be read shows empty; the start-up goes on.
    events.startup.join(this, StartupStep::AccessDatas, [this] { buildAccessDataPage(); });
    events.startup.join(this, StartupStep::PanelListHeaders, [this] { buildLogMemoryPanel(); });
    events.requeryAccessDatas.join(this, [this] {
        if (m_page)
            m_page->Refresh();
    });
    events.languageChanged.join(this, LanguageStep::RefreshAccessGrid, [this] {
        if (m_page)
            m_page->RefreshAccessGrid();
    });
    // The day tabs' captions come again by a round over another tab.
    events.languageChanged.join(this, LanguageStep::TabLastDaysData, [this] {
        if (m_page) {
            m_page->selectLastDaysTab(2);
            m_page->selectLastDaysTab(0);
        }
    });
    events.Form_Activate.join(this, mainwindow::ActivationStep::TabLastDays, [this] {
        if (m_page)
            m_page->selectLastDaysTab(0);
    });
    events.runDailyJob.join(this, mainwindow::DailyJobStep::runDailyJob, [this](mainwindow::DailyJob job) {
        if (job == mainwindow::DailyJob::ReceiveLogs)
            ReceiveAllLogsAllPanel();
    });
    joinAutomaticBackup();
}

void RecordsModule::joinAutomaticBackup()
{
    AutomaticBackupServices services;
    services.db = &m_ctx.db;
    services.messages = &m_ctx.messages();
    services.backupFolder = m_ctx.folder().backupFolder();
    services.isServer = [this] { return m_ctx.isServer(); };
    services.panelOperationRuns = [this] { return m_ctx.channel && m_ctx.channel->isHeld(); };
    services.setBusy = [this](bool busy) {
        if (!m_ctx.channel)
            return;
        if (busy)
            m_ctx.channel->BeginBusy();
        else
            m_ctx.channel->EndBusy();
    };
    services.refreshAccessView = [this] { m_ctx.events.requeryAccessDatas.raise(); };
    services.mainWindow = [this]() -> QObject * {
        QWidget *main = m_shell.window();
        return main ? main->windowHandle() : nullptr;
    };
    m_automaticBackup = new AutomaticBackup(std::move(services), this);

    mainwindow::MainEvents &events = m_ctx.events;
    events.startup.join(this, mainwindow::StartupStep::StartClockTimer,
                        [this] { m_automaticBackup->removeLeftovers(); });
    events.clockTick.join(this, mainwindow::ClockTickStep::AfterDailyJobs, [this](const QDateTime &now) {
        if (!m_dialogOperationRuns)
            m_automaticBackup->tick(now);
    });
    events.clockJobRunning.join(this, [this](bool &running) {
        running = running || m_automaticBackup->isRunning() || m_dialogOperationRuns;
    });
}

RecordsModule::~RecordsModule() = default;

SupervisorGate &RecordsModule::gate()
{
    return m_shell.supervisorGate();
}

void RecordsModule::placePage()
{
    const QString name = QStringLiteral("frSettings(3)");
    QGroupBox *f = m_shell.frame(name);
    m_column = new QVBoxLayout;
    m_shell.frameRow(name)->addLayout(m_column);

    // The access-data page goes above (built at the start-up's AccessDatas).
    auto *bottom = new QHBoxLayout;
    QGroupBox *memory =
        mainwindow::pageFrame(QStringLiteral("frLOGMemory"), QStringLiteral("Offline Olay-Geçiş Verilerinin Alınması"), f);
    memory->setMinimumHeight(tw(1815));
    m_memoryGrid = new QGridLayout(memory);
    // Row 0 takes the record-memory controls once the command channel
    // exists; the daily download, AccessFile.txt and the progress line are
    // the window's controls.
    auto place = [this](QWidget *w, int row, int column, int columns, Qt::Alignment align) {
        if (w)
            m_memoryGrid->addWidget(w, row, column, 1, columns, align);
    };
    const mainwindow::SharedControls shared = m_shell.sharedControls();
    place(shared.chkDailyReceiveLogs, 1, 0, 1, {});
    place(shared.dtDailyReceiveLogsTime, 1, 1, 1, Qt::AlignLeft);
    place(shared.chkAppendToTextFile, 1, 2, 1, {});
    place(shared.lblProcess, 2, 0, 3, {});
    m_memoryGrid->setColumnStretch(3, 1);
    bottom->addWidget(memory, 1);
    QGroupBox *other = mainwindow::pageFrame(QStringLiteral("frLOGMemoryOther"), QStringLiteral("Diğer Cihaz Verileri"), f);
    other->setFixedWidth(tw(3630));
    other->setMinimumHeight(tw(1815));
    bottom->addWidget(other);
    m_column->addLayout(bottom);
}

std::optional<Msg> RecordsModule::owedZeroingNote() const
{
    const db::Result<bool> owed = readZeroingOwed(m_ctx.db);
    if (!owed)
        return owedZeroingUnread(owed.status());
    if (owed.value())
        return owedZeroingKeptByReadOnlyFile();
    return std::nullopt;
}

void RecordsModule::finishOwedZeroing()
{
    // On a file that cannot be written the start's read-only warning told
    // what is owed (owedZeroingNote); nothing is tried.
    if (!m_ctx.db.isOpen() || !canWrite(m_ctx.db))
        return;
    // Whether any is owed is read, not taken for none when the read fails.
    const db::Result<bool> owed = readZeroingOwed(m_ctx.db);
    if (!owed) {
        qWarning("whether the pages of deleted access records are to be overwritten could not be read: %s",
                 qPrintable(owed.error()));
        m_ctx.messages().inform(owedZeroingUnread(owed.status()), MsgIcon::Warning);
        return;
    }
    if (!owed.value())
        return;
    // The splash says what the start waits for, with its share.
    const auto shown = [this](int percent) {
        if (m_ctx.owedZeroingShown)
            m_ctx.owedZeroingShown(percent);
    };
    shown(0);
    const auto progress = [&shown](const DeletionProgress &p) { shown(qBound(0, p.zeroedPercent, 100)); };
    // In pieces with the deletion's pauses, so the other stations work
    // meanwhile; a quit asked meanwhile leaves the rest to the next start.
    const DeletionResult r = records::finishOwedZeroing(
        m_ctx.db, [](int ms) { return waitPainting(ms); }, {}, progress);
    m_lastOwedZeroing = r;
    shown(-1);
    if (r.ok || r.quitting)
        return;
    qWarning("the pages of deleted access records could not be overwritten: %s", qPrintable(r.error));
    // Told at every start that cannot finish it: why, and that the space
    // is still to be overwritten (it was owed when the start began).
    DeletionResult told = r;
    told.zeroingOwed = true;
    m_ctx.messages().inform(deletionFailure(told), MsgIcon::Warning);
}

void RecordsModule::buildAccessDataPage()
{
    if (m_page) {
        // Opened again for the station as it is now.
        m_page->TabLastDaysData_Click();
        return;
    }
    // The view's filter is the station's watch set as it stands at each
    // opening (during the start-up, the settings record's flags; afterwards
    // the set narrowed to the reachable slots). A requery keeps the filter
    // the view was opened with.
    QGroupBox *f = m_shell.frame(QStringLiteral("frSettings(3)"));
    m_page = new AccessDataPage(AccessDataServices{m_ctx.db, m_ctx.station, m_ctx.translator(), m_ctx.messages(),
                                                   gate(), m_opener, m_ctx.folder().path()},
                                f);
    m_page->setObjectName(QStringLiteral("accessDataPage"));
    m_page->setAccessDataProcOpener([this] { showAccessDataProc(); });
    m_column->insertWidget(0, m_page, 1);
}

void RecordsModule::showAccessDataProc()
{
    AccessDataProcServices services;
    services.db = &m_ctx.db;
    services.messages = &m_ctx.messages();
    services.gate = &gate();
    services.busy = m_ctx.busy;
    services.clock = &m_ctx.clock();
    services.isServer = [this] { return m_ctx.isServer(); };
    services.language = [this] { return m_ctx.translator().language(); };
    services.backupFolder = m_ctx.folder().backupFolder();
    services.refreshAccessView = [this] { m_ctx.events.requeryAccessDatas.raise(); };
    services.refreshMonitorGrid = [this] { m_ctx.events.RefreshMonitorGrid.raise(); };
    services.running = [this](bool running) { m_dialogOperationRuns = running; };
    frmAccessDataProc dialog(services, &m_ctx.translator(), m_shell.window());
    dialog.exec();
}

std::optional<RecordServices> RecordsModule::recordServices()
{
    const std::optional<panels::PanelRunServices> run = m_ctx.runServices();
    if (!run)
        return std::nullopt;
    return RecordServices{.run = *run,
                          .buffer = &m_buffer,
                          .beeper = &m_beeper,
                          .accessFileFolder = m_ctx.folder().path(),
                          .updateAccessFile = [this] { return m_ctx.updateAccessFile; },
                          .refreshAccessView = [this] { m_ctx.events.requeryAccessDatas.raise(); }};
}

void RecordsModule::buildLogMemoryPanel()
{
    // Built on the command channel the start-up has just made: a later
    // start-up with a new channel builds the controls again.
    if (m_logMemory && m_logMemoryChannel == m_ctx.channel.get())
        return;
    const std::optional<RecordServices> services = recordServices();
    if (!services)
        return;
    QWidget *frame = m_memoryGrid->parentWidget();
    auto *counter = m_shell.sharedControls().lblRecordCounter;
    if (m_logMemory) {
        // The window's label stays the window's.
        if (counter)
            counter->setParent(frame);
        delete m_logMemory;
    }
    m_logMemory = new LogMemoryPanel(*services, &m_lblProcess, &m_lblRecordCounter, frame);
    m_logMemory->placeCounterLabel(counter);
    m_logMemoryChannel = &services->run.channel;
    m_memoryGrid->addWidget(m_logMemory, 0, 0, 1, 4);
}

panels::RunOutcome RecordsModule::ReceiveAllLogsAllPanel()
{
    const std::optional<RecordServices> services = recordServices();
    if (!m_logMemory || !services)
        return panels::RunOutcome::NothingToDo;
    DailyDownload daily(*services, m_lblProcess);
    // chkClearRAM of the page, read after each panel's records were stored.
    QPointer<LogMemoryPanel> panel = m_logMemory;
    daily.clearAfterRead = [panel] { return panel && panel->clearAfterRead(); };
    return frmReceivingAllLogsAllPanels::runDailyJob(daily, &m_ctx.gCancelRequested, &m_ctx.translator(), m_shell.window(),
                                                     dailyWindowLingerMs);
}

RecordsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new RecordsModule(shell, context);
}

} // namespace vt::records
