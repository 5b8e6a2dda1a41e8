#pragma once

// Access records on the settings sub-page frSettings(3) "Geçiş Verileri":
// the access-data page (the newest 100 records in grdAccessDatas, the
// look-back tabs, the details switch, the AccessFile.txt viewer and the
// database operations and backup dialog frmAccessDataProc), and below it
// the frame frLOGMemory with the record-memory controls (the download
// cmdReadData in both scopes, chkClearRAM, the record count and its erase)
// beside the window's daily-download controls, AccessFile.txt switch and
// progress labels; and the frame of the other devices' records.
//
// Joins: the start-up's AccessDatas (the pages a stopped delete-all left
// to overwrite are overwritten, then the page is built and opens its view)
// and PanelListHeaders (the record-memory controls, once the command
// channel exists); requeryAccessDatas (every writer of AccessDatas); the
// language change's RefreshAccessGrid; the daily job's runDailyJob step for
// DailyJob::ReceiveLogs. On a SERVER the automatic backup runs at the clock
// tick's step after the daily jobs (clockJobRunning holds a daily job back
// while its copy runs); its leftover scratch files go at StartClockTimer.
// While the dialog's backup or deletion runs (the window painting
// meanwhile), clockJobRunning holds the daily jobs back and the automatic
// backup waits too.

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "panels/paneloperationrun.h"
#include "platform/fileopener.h"
#include "protocol/offlinerecords.h"
#include "records/accessrecorddeletion.h"
#include "records/automaticbackup.h"
#include "records/logmemorypanel.h"

#include <QObject>
#include <memory>
#include <optional>

class QGridLayout;
class QVBoxLayout;

namespace vt {
class SupervisorGate;
}

namespace vt::records {

class AccessDataPage;

class RecordsModule : public QObject
{
    Q_OBJECT
public:
    RecordsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~RecordsModule() override;

    // Null until the start-up has built them.
    AccessDataPage *accessDataPage() const { return m_page; }
    LogMemoryPanel *logMemoryPanel() const { return m_logMemory; }

    // ReceiveAllLogsAllPanel as the clock timer runs it for
    // DailyJob::ReceiveLogs (inside the busy state the timer holds): the
    // window frmReceivingAllLogsAllPanels around the job over every
    // configured panel, left on screen dailyWindowLingerMs after it.
    panels::RunOutcome ReceiveAllLogsAllPanel();
    int dailyWindowLingerMs = 2000;

    // frmAccessDataProc, modally (cmdAccessDataSetings after the gate).
    void showAccessDataProc();

    AutomaticBackup &automaticBackup() { return *m_automaticBackup; }

    // What the last start-up's zeroing of a deletion's freed pages did
    // (nothing run: not ok, no piece).
    const DeletionResult &lastOwedZeroing() const { return m_lastOwedZeroing; }

private:
    void placePage();
    void finishOwedZeroing();
    // What the start's read-only warning adds: that the space of deleted
    // records is still to be overwritten, or that whether it is could not
    // be read; none when nothing is owed.
    std::optional<Msg> owedZeroingNote() const;
    void buildAccessDataPage();
    void buildLogMemoryPanel();
    void joinAutomaticBackup();
    SupervisorGate &gate();
    // None before the start-up has made the command channel.
    std::optional<RecordServices> recordServices();

    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
    DesktopFileOpener m_opener;
    ApplicationBeeper m_beeper;
    protocol::OfflineRecordBuffer m_buffer;   // gOfflineRecords
    LabelStatus m_lblProcess;                 // the window's lblProcess
    LabelStatus m_lblRecordCounter;           // the window's lblRecordCounter

    QVBoxLayout *m_column = nullptr;          // frSettings(3): the page above frLOGMemory
    QGridLayout *m_memoryGrid = nullptr;      // frLOGMemory
    AccessDataPage *m_page = nullptr;
    LogMemoryPanel *m_logMemory = nullptr;
    const protocol::CommandChannel *m_logMemoryChannel = nullptr;
    AutomaticBackup *m_automaticBackup = nullptr;
    bool m_dialogOperationRuns = false;       // frmAccessDataProc's backup or deletion
    DeletionResult m_lastOwedZeroing;
};

RecordsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::records
