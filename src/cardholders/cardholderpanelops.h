#pragma once

// Every panel operation of the card-holder tab behind one object, as the
// card-holder module wires them: the frames' buttons call the handlers, and
// the module's handler of the runDailyJob event (mainwindow/events.h) calls
// dailySend().runDailyJob() for DailyJob::SendUsers.
//
//     PanelOpsServices services{*ctx.runServices(), editorView, scopeOption};
//     services.refresh = [&] { cardHolderPage.cmdRefresh_Click(); ... };
//     CardHolderPanelOps ops(services);

#include "cardholders/cardholdererase.h"
#include "cardholders/cardholderreadback.h"
#include "cardholders/cardholdersend.h"
#include "cardholders/dailysendusers.h"

namespace vt::cardholders {

class CardHolderPanelOps
{
public:
    explicit CardHolderPanelOps(const PanelOpsServices &services)
        : m_send(services), m_readback(services), m_erase(services), m_daily(services)
    {
    }

    panels::RunOutcome cmdSendUserAll_Click(const IdRangeInput &range) { return m_send.cmdSendUserAll_Click(range); }
    panels::RunOutcome cmdSendUserSelected_Click() { return m_send.cmdSendUserSelected_Click(); }
    panels::RunOutcome cmdReceiveUser_Click(const IdRangeInput &range) { return m_readback.cmdReceiveUser_Click(range); }
    panels::RunOutcome cmdReceiveUserSelected_Click() { return m_readback.cmdReceiveUserSelected_Click(); }
    panels::RunOutcome cmdDeleteUserSelected_Click() { return m_erase.cmdDeleteUserSelected_Click(); }
    panels::RunOutcome cmdDeleteAllUsers_Click() { return m_erase.cmdDeleteAllUsers_Click(); }

    DailySendUsers &dailySend() { return m_daily; }

private:
    CardHolderSend m_send;
    CardHolderReadback m_readback;
    CardHolderErase m_erase;
    DailySendUsers m_daily;
};

} // namespace vt::cardholders
