#include "panelsettings/settingsactions.h"

#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "protocol/commandchannel.h"
#include "protocol/settingsupload.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/supervisorgate.h"

namespace vt::panelsettings {

namespace {

// Numeric and within lo..hi, fractions included.
bool numericIn(const QString &text, double lo, double hi)
{
    if (!legacy::IsNumeric(text))
        return false;
    const double v = legacy::Val(text);
    return v >= lo && v <= hi;
}

void repairBox(QString &text, double lo, double hi, const char *fallback)
{
    if (!numericIn(text, lo, hi))
        text = QLatin1String(fallback);
}

bool isHexSerial(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 4)
        return false;
    bool ok = false;
    const int v = t.toInt(&ok, 16);
    return ok && v >= 1;
}

// The panel number the send puts into the frame.
int panelNumberOf(const SaveForm &form)
{
    return int(legacy::RoundHalfEven(legacy::Val(form.panel.txtOldID)));
}

} // namespace

SettingsActions::SettingsActions(SettingsServices services, SettingsForm &form)
    : m_s(std::move(services)), m_form(form)
{
    if (m_s.slot < 1)
        m_s.slot = m_s.panels.currentPanel();
}

void SettingsActions::setBusy(bool busy)
{
    if (busy) {
        m_s.channel.BeginBusy();
        m_form.setFormEnabled(false);
    } else {
        m_s.channel.EndBusy();
        m_form.setFormEnabled(true);
    }
}

bool SettingsActions::checkPanelNumber(const SaveForm &form)
{
    if (numericIn(form.panel.txtOldID, 1, 64))
        return true;
    m_s.messages.inform(Msg("Lütfen Panel No'sunu giriniz (1-64 arası)"));
    m_form.focusBox(QStringLiteral("txtOldID"));
    return false;
}

bool SettingsActions::checkBoxes(const SaveForm &form)
{
    if (!checkPanelNumber(form))
        return false;
    if (!isHexSerial(form.panel.txtPanelMAC)) {
        m_s.messages.inform(Msg("Lütfen Panel Seri Numarasını Giriniz (4 haneli)"));
        m_form.focusBox(QStringLiteral("txtPanelMAC"));
        return false;
    }
    // An octet the panel cannot be dialled at, or a port a 16-bit field
    // would turn negative, is refused before anything is stored.
    const struct
    {
        const std::array<QString, 4> &boxes;
        const char *name;
        Msg label;
    } octets[] = {{form.panel.txtLocalIPAddress, "txtLocalIPAddress", Msg("Panel Lokal IP Adresi:")},
                  {form.panel.txtLocalSubnetMask, "txtLocalSubnetMask", Msg("Panel Alt Ağ Maskesi:")},
                  {form.panel.txtLocalGateway, "txtLocalGateway", Msg("Panel Varsayılan Ag Geçidi:")},
                  {form.panel.txtRemoteIPAddress, "txtRemoteIPAddress", Msg("Remote IP Adresi:")}};
    for (const auto &group : octets)
        for (int i = 0; i < 4; ++i)
            if (!numericIn(group.boxes[std::size_t(i)], 0, 255)) {
                m_s.messages.inform(group.label + " " + QString::number(i + 1) + ". " +
                                    Msg("kutu 0 ile 255 arasında bir sayı olmalıdır."));
                m_form.focusBox(QStringLiteral("%1(%2)").arg(QLatin1String(group.name)).arg(i));
                return false;
            }
    if (!numericIn(form.panel.txtLocalTCPPort, 1, 65535)) {
        m_s.messages.inform(Msg("Panel Lokal TCP Port:") + " " + Msg("1 ile 65535 arasında bir sayı olmalıdır."));
        m_form.focusBox(QStringLiteral("txtLocalTCPPort"));
        return false;
    }
    return true;
}

void SettingsActions::repair(SaveForm &form)
{
    panels::PanelControls &c = form.panel;
    for (QString &relay : c.txtRelayTime)
        repairBox(relay, 1, 30, "1");
    for (std::size_t z = 0; z < 2; ++z) {
        repairBox(c.txtGroupNo[z], 1, 64, "1");
        repairBox(c.txtLocalCapacityValue[z], 1, 9999, "9999");
    }
    repairBox(c.txtSameTag, 0, 60, "0");
    repairBox(c.txtLoopTriggerTime, 1, 9, "1");
}

SettingsActions::Outcome SettingsActions::store(SaveForm &form, bool clear)
{
    setBusy(true);
    // A save writes the columns this window changed; the clear writes the
    // whole row.
    const SaveResult saved = SaveSettingsNEW(m_s.db, m_s.panels, m_s.slot, m_s.panels.currentDoor(), form,
                                             clear ? SaveScope::WholeRow : SaveScope::ChangedColumns);
    m_form.showForm(form);

    if (saved.outcome == SaveOutcome::WriteFailed || saved.outcome == SaveOutcome::NotRead) {
        // Nothing of the file changed: the views show what they showed, and
        // the window keeps what the operator entered for the next try. The
        // reload and the follow-ups would only meet the same refusal (a
        // file another station holds, each after its busy time).
        if (clear)
            m_form.RefreshReaderListNEW();
        setBusy(false);
        Msg why = saved.outcome == SaveOutcome::NotRead
                      ? Msg("Panel ayarları okunamadı; pencereyi kapatıp yeniden açınız.")
                      : databaseFailureReason(db::Status::failure(saved.error, saved.errorKind));
        m_s.messages.inform(Msg("Ayarlar kaydedilemedi!") + "\n" + why, MsgIcon::Warning);
        return Outcome::NotWritten;
    }

    if (clear)
        m_form.setReaderListVisible(false);
    else if (m_s.setFlexPanelVisible)
        m_s.setFlexPanelVisible(false);
    // The views show the table as stored.
    const db::Status reloaded = m_s.RefreshPanelList ? m_s.RefreshPanelList() : db::Status::success();
    // A reload the file refused left the station's copy as it was: the
    // follow-ups would meet the same refusal, and those that write would
    // write that copy over what other stations saved. The next save that
    // reads the file again brings them.
    const bool followUps = reloaded.ok();
    m_form.RefreshReaderListNEW();
    if (followUps && !clear && m_s.UpdateGroupsDetailTable)
        m_s.UpdateGroupsDetailTable();
    m_form.SelectPanelNEW();
    if (followUps && m_s.InitFlexMonitor)
        m_s.InitFlexMonitor();
    if (clear) {
        if (followUps && m_s.UpdateAllGroups)
            m_s.UpdateAllGroups();
        m_form.setReaderListVisible(true);
    } else {
        if (followUps && m_s.UpdateStatusData)
            for (int i = 1; i <= PanelTable::kPanelSlots; ++i)
                if (m_s.panels.slot(i).seriNo >= 1)
                    m_s.UpdateStatusData(m_s.panels.slot(i).panelId);
        if (m_s.setFlexPanelVisible)
            m_s.setFlexPanelVisible(true);
        if (followUps && m_s.UpdateAllGroups)
            m_s.UpdateAllGroups();
    }
    setBusy(false);

    if (saved.outcome == SaveOutcome::NoRow) {
        m_s.messages.inform(Msg("Panel veritabanında bulunamadı."));
        return Outcome::SaveFailed;
    }
    if (!reloaded) {
        // The save stands; what the station holds of the panel is not the
        // file's row.
        m_s.messages.inform(Msg("Panel ayarları okunamadı:") + "\n" + databaseFailureReason(reloaded),
                            MsgIcon::Warning);
        return Outcome::SavedNotRead;
    }
    return clear ? Outcome::Cleared : Outcome::Saved;
}

SettingsActions::Outcome SettingsActions::save(bool ask)
{
    if (!m_s.gate.RequireSupervisor())
        return Outcome::Stopped;
    if (ask && !m_s.messages.ask(Msg("Değişiklikleri Kaydetmek İstiyor musunuz?")))
        return Outcome::Stopped;
    SaveForm form = m_form.readForm();
    if (!checkBoxes(form))
        return Outcome::Stopped;
    repair(form);
    m_form.showForm(form);
    return store(form, false);
}

SettingsActions::Outcome SettingsActions::cmdSend_Click()
{
    // After a save refused at the gate, stopped by a check or without a
    // row the send goes on with the slot as it stands in memory; after a
    // write that failed, or a save whose reload the file refused, it stops:
    // the panel would get what the file does not hold.
    if (const Outcome saved = save(false); saved == Outcome::NotWritten || saved == Outcome::SavedNotRead)
        return saved;
    const SaveForm form = m_form.readForm();
    if (!checkPanelNumber(form))
        return Outcome::Stopped;
    if (!m_s.messages.ask(Msg("Panele yeni ayarları göndermek istiyor musunuz?")))
        return Outcome::Stopped;
    if (!m_s.gate.RequireSupervisor())
        return Outcome::Stopped;

    const int slotNo = m_s.slot;
    const int panelNo = panelNumberOf(form);
    const Msg failed = Msg("Ayarlar gönderilemedi.") + " (" + Msg("Hata oluştu") + ")";

    if (m_form.useUdp()) {
        setBusy(true);
        const int r = protocol::BroadcastPanelSettings(m_s.broadcast, m_s.panels.slot(slotNo),
                                                        m_s.panels.address(slotNo, panelNo), 1);
        setBusy(false);
        if (r == 1) {
            m_s.messages.inform(Msg("Ayarlar gönderildi."));
            return Outcome::Sent;
        }
        m_s.messages.inform(failed);
        return Outcome::NotSent;
    }

    int r = 0;
    bool connected = false;
    m_form.setFormEnabled(false);
    {
        // Holds the channel and the busy state; the connection closes and
        // the window is free again before any word to the operator.
        protocol::PanelOperation op(m_s.channel, QStringLiteral("panel settings"));
        PanelRecord &slot = m_s.panels.slot(slotNo);
        connected = op.acquired() && op.connectPanel(slot.ipText, slot.connectPort);
        if (connected)
            r = protocol::SendPanelSettings(op.channel(), slot, m_s.panels.address(slotNo, panelNo), 1);
    }
    m_form.setFormEnabled(true);
    if (!connected) {
        m_s.messages.inform(Msg("TCPIP Portu Açılamadı"));
        return Outcome::NotSent;
    }
    if (r == 1) {
        m_s.messages.inform(Msg("Ayarlar gönderildi."));
        return Outcome::Sent;
    }
    m_s.messages.inform(r == -1 ? failed : Msg("Ayarlar gönderilemedi.") + " (" + Msg("Zaman aşımı") + ")");
    return Outcome::NotSent;
}

SettingsActions::Outcome SettingsActions::cmdClearPanel_Click()
{
    const int slotNo = m_s.slot;
    if (!m_s.messages.ask(Msg::raw(QString::number(slotNo) + u' ') + Msg("nolu paneli sistemden kaldırmak istiyor musunuz?")))
        return Outcome::Stopped;
    if (!m_s.gate.RequireSupervisor())
        return Outcome::Stopped;

    PanelRecord &p = m_s.panels.slot(slotNo);
    for (std::size_t d = 0; d < 4; ++d) {
        p.kapiAktif[d] = 0;
        p.kapiAdi[d] = fixedText(m_s.messages.render(Msg("Kapi")) + u' ' + QString::number(d + 1),
                                 PanelRecord::kNameWidth);
        p.kapiRole[d] = 1;
        p.kapiCalismaModu[d] = 1;
        p.kapiKapiTipi[d] = 1;
        p.kapiGecisModu[d] = 1;
        p.kapiModeli[d] = 0;
        p.kapiLokalBolge[d] = d < 2 ? 1 : 2;
    }
    m_form.writeClearDefaults(p, m_s.panels.currentDoor());
    SaveForm form = m_form.readForm();
    const Outcome out = store(form, true);
    return out;
}

} // namespace vt::panelsettings
