#pragma once

// The daily download of every panel's access records, run by the clock
// timer without anybody at the keyboard (DailyJob::ReceiveLogs). It reads
// the panels as the operator's all-panels download does, with these
// differences: no administrator gate and no question; an unreachable panel
// is passed over without a word and the panels after it are still read; a
// failed read, store or erase leaves its line in the progress window and
// the job goes on; no closing message.
//
// It holds the command channel for its whole run: a button run started
// meanwhile is refused, and the job itself is started only while nothing
// else holds the channel (DailyJobs waits). Before each configured slot it
// tests the shared cancel request (the "İptal" of its progress window):
// a request ends the job there, is cleared, and nobody is contacted after it.

#include "panels/paneloperationrun.h"
#include "records/recorddownload.h"

#include <functional>
#include <vector>

namespace vt::records {

class StatusLabel;

class DailyDownload
{
public:
    // mainLabel: the main window's lblProcess, where the record stream
    // shows its own progress.
    DailyDownload(const RecordServices &services, StatusLabel &mainLabel);

    // chkClearRAM of the access-data page, read after each panel's records
    // were stored.
    std::function<bool()> clearAfterRead;

    // The job: every text goes to the progress window's lblProcess. The
    // caller's busy state is kept as it was.
    panels::RunOutcome ReceiveAllLogsAllPanel(StatusLabel &windowLabel);

    const std::vector<PanelReadReport> &lastReports() const { return m_reports; }

private:
    RecordServices m_s;
    StatusLabel &m_mainLabel;
    std::vector<PanelReadReport> m_reports;
};

} // namespace vt::records
