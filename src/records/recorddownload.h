#pragma once

// The operator's download of the access records stored in the panels
// (cmdReadData "Geçiş Verilerini Al - Kaydet"), for the selected panel or
// for every configured panel, on the panel-operation run.
//
// Reading one panel: its record count ("%RC"), the stream of its records
// ("%DD"), one transaction that stores them (OfflineRecordStore), the
// access view refreshed, and, when asked, its record memory erased ("%EM",
// once more when the first erase fails). The memory is erased only when
// the stream ended with its end marker, every record it carried could be
// read and the store was committed; otherwise the records stay in the panel
// for the next download (which stores each of them once). When the card
// numbers of the records cannot be read (another station holds the file
// past the busy time), nothing is stored or erased and the panel's line
// says so, as for a failed store. Right before the erase the count is read
// again: a panel that recorded a passage while the download was stored, or
// whose stream held fewer messages than it counted, keeps its memory, and
// the line says so.
//
// Every step writes its line into lblProcess through a StatusLabel; the
// daily job (DailyDownload) reads the panels the same way and differs only
// where its mode says.

#include "database/database.h"
#include "panels/paneloperationrun.h"
#include "protocol/offlinerecords.h"
#include "records/recordstore.h"
#include "settings/messageservice.h"

#include <QString>
#include <functional>
#include <vector>

namespace vt {
class SupervisorGate;
}
namespace vt::protocol {
class CommandChannel;
}
namespace vt::panels {
class PanelSelection;
}

namespace vt::records {

class Beeper;
class StatusLabel;

// What the downloads and the record-memory commands work with: the main
// window's objects, or a test's.
struct RecordServices
{
    // The main window's run services (gDb, the channel, the selection, the
    // messages, the administrator gate, PrBar, gCancelRequested).
    panels::PanelRunServices run;
    protocol::OfflineRecordBuffer *buffer = nullptr;  // gOfflineRecords
    Beeper *beeper = nullptr;                         // the system beep
    // AccessFile.txt: the data folder, and the UpdateAccessFile switch of
    // ProgInit (MainContext::updateAccessFile), read at each download.
    QString accessFileFolder;
    std::function<bool()> updateAccessFile;
    // After AccessDatas changed: requery the access views (raise the
    // events' requeryAccessDatas).
    std::function<void()> refreshAccessView;
};

// How the erase of one panel's memory ended.
enum class EraseOutcome {
    NotAsked, // chkClearRAM clear, or the panel was not read
    Erased,   // the first "%EM" was accepted
    ErasedOnRetry,
    Failed,   // refused (or unanswered) twice
    Withheld, // not sent: the download was not whole (unreadable or surplus records),
              // or the count read again before it was not answered
    Kept,     // not sent: the panel holds records this download did not bring
};

// What happened at one panel, for the caller and the tests.
struct PanelReadReport
{
    int slot = 0;
    int panelId = 0;
    int count = -1;                   // the panel's record count
    int recount = -1;                 // the count read again before the erase
    bool downloaded = false;          // the stream was asked for
    protocol::OfflineDownload download;
    QString cardsError;               // why the card numbers could not be read
    bool storeRan = false;
    StoreResult store;
    EraseOutcome erase = EraseOutcome::NotAsked;
};

// Reading one panel, as both downloads do it.
class PanelRecordReader
{
public:
    enum class Mode {
        OnePanel,  // the operator's selected panel: failures leave the panel
        AllPanels, // the operator's run: a failure asks whether to go on
        Daily,     // the unattended job: failures are shown and it goes on
    };

    // label: where the steps show their lines. downloadLabel: where the
    // record stream shows its own progress (the main window's lblProcess).
    PanelRecordReader(const RecordServices &services, Mode mode, StatusLabel &label, StatusLabel &downloadLabel,
                      std::function<bool()> clearAfterRead);

    // Reads the panel of `slot` on the connection to it. Failed (all-panels
    // mode only) comes with failureText(); the other modes leave the panel.
    panels::StepResult read(protocol::CommandChannel &channel, int slot);
    // The question after a failure: its text, ", ", CR LF, "Devam Etmek
    // İstiyor musunuz?".
    Msg failureQuestion() const;

    const std::vector<PanelReadReport> &reports() const { return m_reports; }

private:
    panels::StepResult fail(const Msg &text);
    void show(const Msg &text);
    EraseOutcome erase(protocol::CommandChannel &channel, int slot, const QString &p);
    void tellAccessFileFailure(const StoreResult &store);

    RecordServices m_s;
    Mode m_mode;
    StatusLabel &m_label;
    StatusLabel &m_downloadLabel;
    std::function<bool()> m_clearAfterRead;
    Msg m_failure;
    bool m_accessFileFailureTold = false;
    std::vector<PanelReadReport> m_reports;
};

// The pause before the stream is asked for: until the clock, read to the
// second, is more than one second past the second it started in (one to
// two seconds), scaled with the channel's deadlines; the event loop runs.
void pauseBeforeDownload(const protocol::CommandChannel &channel);

class RecordDownload
{
public:
    // lblProcess: the main window's progress line.
    RecordDownload(const RecordServices &services, StatusLabel &lblProcess);

    // cmdReadData_Click: opsPanelOptionR(0) chosen gives the selected
    // panel, otherwise all panels; clearAfterRead is chkClearRAM.
    panels::RunOutcome cmdReadData_Click(panels::RunScope scope, bool clearAfterRead);

    // The panels of the last run, in the order they were read.
    const std::vector<PanelReadReport> &lastReports() const { return m_reports; }

private:
    RecordServices m_s;
    StatusLabel &m_label;
    std::vector<PanelReadReport> m_reports;
};

} // namespace vt::records
