#pragma once

// The daily sending of every card holder to every configured panel, started
// by the clock timer at the operator's time (DailyJob::SendUsers). Nobody
// sits at the keyboard: no question, no gate and no message box. An
// unreachable panel is passed over; a record that fails is sent once more
// and, failing again, leaves its line in the progress window's lblProcess
// (the next failure replaces it); the count likewise. "İptal" in the
// progress window stops the job before its next record, without a count
// for that panel and with the panel selection left where it stopped.
//
// The job holds the command channel from before it starts until after the
// progress window has closed: a button run meanwhile is refused, and the
// clock timer starts the job only while nothing else holds the channel.
// A cancel request left pending from before stops the job at its first
// record (button runs, which the operator starts, forget it instead); one
// made during the job, even after its last record or during the linger,
// is cleared when the job ends.

#include "cardholders/cardholderpanelservices.h"
#include "panels/paneloperationrun.h"

namespace vt::protocol {
class PanelOperation;
}

namespace vt::cardholders {

// frmSendingUsersAllPanels as the job drives it: its PrBar and lblProcess.
class DailySendView : public panels::RunProgress
{
public:
    // lblProcess.
    virtual void setProcessText(const QString &text) = 0;
    // Shown without waiting for it (its load translates it) / unloaded
    // (nothing when "İptal" has unloaded it already).
    virtual void openWindow() = 0;
    virtual void closeWindow() = 0;
};

class DailySendUsers
{
public:
    explicit DailySendUsers(const PanelOpsServices &services);

    // How long the window stays after the job, in seconds of the channel's
    // timing (its deadline scale shortens it for tests).
    static constexpr double kLingerSecs = 2.0;

    // The clock timer's work for DailyJob::SendUsers: takes the channel and
    // the busy state, shows the window, selects "Tüm Paneller", runs
    // SendAllUsersAllPanel, keeps the window for the linger with the event
    // loop turning, closes it, selects "Seçilen Panel" again and lets the
    // channel go. ChannelBusy when something else held the channel: nothing
    // was shown or sent.
    panels::RunOutcome runDailyJob(DailySendView &window);

    // The job itself, on the lease its caller holds.
    panels::RunOutcome SendAllUsersAllPanel(DailySendView &window, protocol::PanelOperation &lease);

private:
    PanelOpsServices m_s;
};

} // namespace vt::cardholders
