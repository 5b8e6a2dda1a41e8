#include "cardholders/dailysendusers.h"

#include "cardholders/cardholdersend.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/cardholdercommands.h"
#include "protocol/commandchannel.h"
#include "settings/messageservice.h"

#include <QEventLoop>
#include <QTimer>

namespace vt::cardholders {

using namespace panels;

DailySendUsers::DailySendUsers(const PanelOpsServices &services) : m_s(services) {}

RunOutcome DailySendUsers::runDailyJob(DailySendView &window)
{
    protocol::PanelOperation lease(m_s.run.channel, QStringLiteral("daily card-holder send"));
    if (!lease.acquired())
        return RunOutcome::ChannelBusy;

    window.openWindow();
    m_s.scope.select(1);
    const RunOutcome outcome = SendAllUsersAllPanel(window, lease);

    // The window stays a moment with what the job left in it; the channel
    // stays held, so nothing else starts meanwhile.
    QEventLoop linger;
    QTimer::singleShot(m_s.run.channel.scaledMs(kLingerSecs), &linger, &QEventLoop::quit);
    linger.exec();

    window.closeWindow();
    m_s.scope.select(0);
    // "İptal" during the linger (or after the last record was tested) was
    // pressed for this job: it must not stop tomorrow's before its first
    // record.
    if (m_s.run.cancelRequested)
        *m_s.run.cancelRequested = 0;
    return outcome; // the lease ends: socket closed, busy state ended, channel free
}

RunOutcome DailySendUsers::SendAllUsersAllPanel(DailySendView &window, protocol::PanelOperation &lease)
{
    std::vector<QSqlRecord> rows;
    int count = 0;
    PanelTable &panels = m_s.run.selection.panels();
    auto show = [&](const Msg &text) { window.setProcessText(m_s.run.messages.render(text)); };

    PanelOperationPlan op;
    op.owner = QStringLiteral("daily card-holder send");
    op.select = [&] {
        const std::optional<qint64> highest = highestCardHolderId(m_s.run.db);
        if (!highest)
            return 0;
        count = cardHolderCount(highest);
        rows = selectCardHolders(m_s.run.db);
        if (!rows.empty()) {
            window.setProcessText(QString());
            window.setProgressValue(0);
        }
        return int(rows.size());
    };
    op.scope = RunScope::AllPanels;
    op.unreachable = PanelOperationPlan::Unreachable::NextPanel;
    op.progressMaximum = m_s.editor.rowCount();
    op.testsCancel = true;
    op.clearPendingCancel = false;
    op.channelBusyText.reset(); // nobody at the keyboard
    op.command = [&](protocol::CommandChannel &ch, int slot, int i) {
        const protocol::PanelAddress to = panels.address(slot, slot);
        if (protocol::SendUserRecord(ch, to, rows[size_t(i)]).value == 1)
            return StepResult::Accepted;
        return stepResult(protocol::SendUserRecord(ch, to, rows[size_t(i)]).value);
    };
    op.recordFailure = [&](int i, int slot, RunScope) {
        // One sentence with its numbers in place: each language orders them
        // as it needs.
        show(Msg("%1 nolu kullanıcı %2 nolu panele gönderilemedi",
                 {rows[size_t(i)].value(QStringLiteral("ID")).toString(), QString::number(slot)}));
        return RunFailure::goOn();
    };
    op.followUp = [&](protocol::CommandChannel &ch, int slot) {
        const protocol::PanelAddress to = panels.address(slot, slot);
        if (protocol::SendUserCount(ch, to, count) == 1)
            return StepResult::Accepted;
        return stepResult(protocol::SendUserCount(ch, to, count));
    };
    op.followUpFailure = [&](int slot, RunScope) {
        show(QString::number(slot) + " " + Msg("nolu panele kullanıcı bilgileri gönderildi.") + " "
             + Msg("Ancak kullanıcı sayısı gönderilemedi"));
        return RunFailure::goOn();
    };
    op.doneAll.reset();

    return PanelOperationRun(m_s.run.channel, m_s.run.selection, m_s.run.messages)
        .withProgress(&window)
        .withCancelFlag(m_s.run.cancelRequested)
        .withHeldChannel(&lease)
        .run(op);
}

} // namespace vt::cardholders
