/*
 * Reads and sets panel clocks for the settings window and plans the clock window's run.
 * SettingsClock works on one stored slot through onPanel, which disables the form and holds a
 * PanelOperation while it connects and runs the command. onPanel then re-enables the form, and
 * only after that does it report a connection failure. adjustClockPlan fills a PanelOperationPlan
 * for the selected panel or for all panels. In an all-panels run each failure records its slot in
 * notSet and asks whether to go on, so the caller can build the closing with allPanelsClosing.
 */
#include "panelsettings/panelclock.h"

#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "settings/messageservice.h"

namespace vt::panelsettings {

namespace {
// Line break used between the lines of the questions and closings.
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

// A slot below 1 is replaced by the current panel once, here at construction, so later changes of
// the current panel do not move these buttons.
SettingsClock::SettingsClock(PanelTable &panels, MessageService &messages, protocol::CommandChannel &channel,
                             ClockForm &form, int slot)
    : m_panels(panels), m_messages(messages), m_channel(channel), m_form(form),
      m_slot(slot >= 1 ? slot : panels.currentPanel())
{
}

template <typename Command>
bool SettingsClock::onPanel(Command &&command)
{
    bool connected = false;
    m_form.setFormEnabled(false);
    {
        protocol::PanelOperation op(m_channel, QStringLiteral("panel clock"));
        PanelRecord &slot = m_panels.slot(m_slot);
        // Nothing is dialled unless the operation got the channel; the command gets the address
        // built from the slot's stored panel number.
        connected = op.acquired() && op.connectPanel(slot.ipText, slot.connectPort);
        if (connected)
            command(op.channel(), m_panels.address(m_slot, slot.panelId));
    }
    m_form.setFormEnabled(true);
    if (!connected)
        m_messages.inform(Msg("TCPIP Portu Açılamadı"));
    return connected;
}

void SettingsClock::cmdReceiveRTC_Click()
{
    onPanel([this](protocol::CommandChannel &ch, const protocol::PanelAddress &to) {
        (void)protocol::ReadPanelClock(ch, to, &m_form);
    });
}

void SettingsClock::cmdSendRTC_Click()
{
    if (!m_messages.ask(Msg("PC saatini panele göndermek istediğinizden emin misiniz?")))
        return;
    // r stays -1 unless the command ran; only 1 counts as success.
    int r = -1;
    if (!onPanel([&r](protocol::CommandChannel &ch, const protocol::PanelAddress &to) {
            r = protocol::SetPanelClock(ch, to);
        }))
        return;
    m_messages.inform(Msg(r == 1 ? "İşlem başarı ile tamamlandı!" : "Hata, İşlem tamamlanamadı!"));
}

Msg connectionQuestion(int slot)
{
    return Msg("Hata") + "! " + kCrLf + Msg("Bağlantı Kurulamadı") + "! " + kCrLf + Msg("Panel No") + ": " +
           QString::number(slot) + " " + kCrLf + Msg("Devam etmek istiyor musunuz") + "?";
}

Msg clockQuestion(int slot)
{
    return Msg("Hata") + "! " + Msg("Saat gönderilemedi") + "! " + kCrLf + Msg("Panel No") + ": " +
           QString::number(slot) + " " + kCrLf + Msg("Devam etmek istiyor musunuz") + "?";
}

Msg allPanelsClosing(const std::vector<int> &notSet)
{
    // With no failed slot the closing is plain success; otherwise it lists the slots, for example
    // {3, 7} gives "Panel No: 3, 7".
    if (notSet.empty())
        return Msg("Saat gönderildi");
    QStringList numbers;
    for (int s : notSet)
        numbers << QString::number(s);
    return Msg("Saat gönderilemedi") + "! " + kCrLf + Msg("Panel No") + ": " + numbers.join(QStringLiteral(", "));
}

panels::PanelOperationPlan adjustClockPlan(panels::RunScope scope, const PanelTable &panels, std::vector<int> *notSet)
{
    using panels::PanelOperationPlan;
    using panels::RunFailure;
    using panels::RunScope;
    PanelOperationPlan op;
    op.owner = QStringLiteral("panel clock");
    op.scope = scope;
    op.unreachable = PanelOperationPlan::Unreachable::OwnAnswer;
    // Questions and messages come once the busy state has ended.
    op.finalMessage = PanelOperationPlan::FinalMessage::AfterBusy;
    // The command holds panels by reference, so the table must outlive any run of the plan; the
    // third argument is ignored.
    op.command = [&panels](protocol::CommandChannel &ch, int slot, int) {
        return panels::stepResult(protocol::SetPanelClock(ch, panels.address(slot, panels.slot(slot).panelId)));
    };
    // A selected-panel run asks once, only informs on failure and shows no per-slot progress.
    if (scope == RunScope::SelectedPanel) {
        op.checks = {panels::RunCheck::question(Msg("PC saatini panele göndermek istediğinizden emin misiniz") + "?")};
        op.unreachableFailure = [](int slot, RunScope) {
            return RunFailure::inform(Msg("Bağlantı Kurulamadı") + "! " + kCrLf + Msg("Panel No") + ": " +
                                      QString::number(slot));
        };
        op.recordFailure = [](int, int, RunScope) {
            return RunFailure::inform(Msg("Hata") + "! " + Msg("Saat gönderilemedi"));
        };
        op.doneSelected = Msg("Saat gönderildi");
        op.progress = PanelOperationPlan::Progress::None;
        return op;
    }
    op.checks = {
        panels::RunCheck::question(Msg("PC saatini tüm panellere göndermek istediğinizden emin misiniz") + "?")};
    op.progress = PanelOperationPlan::Progress::PerSlot;
    // notSet is captured as a pointer, so a null one collects nothing, and a non-null one must
    // outlive the run.
    op.unreachableFailure = [notSet](int slot, RunScope) {
        if (notSet)
            notSet->push_back(slot);
        return RunFailure::ask(connectionQuestion(slot));
    };
    op.recordFailure = [notSet](int, int slot, RunScope) {
        if (notSet)
            notSet->push_back(slot);
        return RunFailure::ask(clockQuestion(slot));
    };
    // The closing depends on what failed: the caller says it.
    op.doneAll.reset();
    return op;
}

} // namespace vt::panelsettings
