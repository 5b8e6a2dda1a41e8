/*
 * Works out what choosing an option in one of the settings window's option groups does to the
 * edited slot and to the controls those groups drive. runRule copies the slot and controls into a
 * RuleResult and marks the index as chosen. For a door from 0 to 3 it then applies the group's
 * rule to that door's fields, and the panel-model, reader-model and relay-number rules can queue
 * further choices. OptionState holds references to the window's slot, door and controls. Its
 * choose skips an option already chosen; otherwise apply copies the result back and runs each
 * queued choice through choose in turn, merging messages, the same-tag text and the reader-list
 * refresh into one Effects.
 */
#include "panelsettings/optionrules.h"

#include "platform/legacynumbers.h"

namespace vt::panelsettings {

namespace {

// Reader models 3 and 4 count as UHF here; panelModel's thresholds of 3 use the same split.
bool isUhf(int model) { return model == 3 || model == 4; }

// Marking the index chosen here is what stops a queued choice of the same option from running this
// rule again.
RuleResult start(OptionGroup group, int index, const PanelRecord &slot, const OptionControls &controls)
{
    RuleResult r;
    r.slot = slot;
    r.controls = controls;
    r.controls.chosen(group) = index;
    return r;
}

void panelModel(RuleResult &r, int index, std::size_t d)
{
    PanelRecord &p = r.slot;
    // Only index 2 is the UHF-capable panel; any other index, 1 or out of range included, stores
    // panel model 0.
    if (index == 2) {
        p.panelModel = 2;
        // A UHF-capable panel takes UHF readers; a V2 reader stays one.
        if (p.kapiModeli[d] <= 3) {
            p.kapiModeli[d] = 3;
            r.choices.append({OptionGroup::opsReaderModel, 3});
        }
        r.controls.uhfEnabled = true;
        // The same-tag block time is raised to at least 2, and the text box is told to show it; a
        // value already 2 or more is left alone.
        if (p.panelSameTagBlock < 2) {
            p.panelSameTagBlock = 2;
            r.txtSameTag = QStringLiteral("2");
        }
        return;
    }
    p.panelModel = 0;
    // Leaving the UHF panel drops readers 3 and 4 to model 0 through the reader-model rule.
    if (p.kapiModeli[d] >= 3) {
        p.kapiModeli[d] = 0;
        r.choices.append({OptionGroup::opsReaderModel, 0});
    }
    r.controls.uhfEnabled = false;
}

void readerModel(RuleResult &r, int index, std::size_t d)
{
    PanelRecord &p = r.slot;
    // An index outside 0 to 4 stores model 0 in the slot, while the controls keep the raw index
    // that start recorded; for example, index 7 stores 0 and leaves 7 chosen.
    const int model = index >= 0 && index <= 4 ? index : 0;
    p.kapiModeli[d] = model;
    if (isUhf(model)) {
        // A UHF reader opens the door through the panel's master relay only.
        if (p.kapiRoleSecimi[d] != 2) {
            p.kapiRoleSecimi[d] = 2;
            r.choices.append({OptionGroup::opsRelayOption, 2});
        }
        r.controls.relayOptionEnabled = {false, false, true};
    } else {
        // Leaving a UHF reader moves option 2 back to 0 and enables options 0 and 1 only.
        if (p.kapiRoleSecimi[d] == 2) {
            p.kapiRoleSecimi[d] = 0;
            r.choices.append({OptionGroup::opsRelayOption, 0});
        }
        r.controls.relayOptionEnabled = {true, true, false};
    }
    // The pin pad reader reads a card or a PIN; it has no PIN-only mode.
    r.controls.accessMode1Caption = model == 2 ? QStringLiteral("Kart veya Şifre") : QStringLiteral("Sadece Kart");
    r.controls.accessMode2Visible = model != 2;
}

void relayNo(RuleResult &r, int index, std::size_t d, int previousRelayOption)
{
    PanelRecord &p = r.slot;
    // n is the door's own relay number: door index 2 gives relay 3.
    const int n = int(d) + 1;
    // previousRelayOption is the relay option chosen before this rule. Choosing 0 while it is 2 is
    // refused: the message is queued, relay n is stored, and choosing n runs this rule again,
    // which then stores n.
    if (previousRelayOption == 2 && index == 0) {
        r.message = Msg("Sadece Panel Master Röle seçimi yaptınız, 1-4 arası Master Röle seçmelisiniz!");
        r.choices.append({OptionGroup::opsRelayNo, n});
        p.kapiRoleNo[d] = n;
        return;
    }
    p.kapiRoleNo[d] = index;
}

} // namespace

// opsSingleUart falls through to its own field after the switch, so every group maps to exactly
// one field.
int &OptionControls::chosen(OptionGroup group)
{
    switch (group) {
    case OptionGroup::opsPanelModel: return opsPanelModel;
    case OptionGroup::opsReaderModel: return opsReaderModel;
    case OptionGroup::opsRelayOption: return opsRelayOption;
    case OptionGroup::opsRelayNo: return opsRelayNo;
    case OptionGroup::opsAccessMode: return opsAccessMode;
    case OptionGroup::opsReaderDoorType: return opsReaderDoorType;
    case OptionGroup::opsReaderButtonLoop: return opsReaderButtonLoop;
    case OptionGroup::opsSingleUart: break;
    }
    return opsSingleUart;
}

RuleResult runRule(OptionGroup group, int index, const PanelRecord &slot, int door, const OptionControls &controls)
{
    RuleResult r = start(group, index, slot, controls);
    // Outside 0 to 3 the result differs from the input only in the chosen index.
    if (door < 0 || door > 3)
        return r; // no door to act on
    const std::size_t d = std::size_t(door);
    PanelRecord &p = r.slot;
    switch (group) {
    case OptionGroup::opsPanelModel:
        panelModel(r, index, d);
        break;
    case OptionGroup::opsReaderModel:
        readerModel(r, index, d);
        break;
    case OptionGroup::opsRelayOption:
        p.kapiRoleSecimi[d] = index;
        break;
    case OptionGroup::opsRelayNo:
        relayNo(r, index, d, controls.opsRelayOption);
        break;
    case OptionGroup::opsAccessMode:
        // An access mode outside 0 to 2 stores 0.
        p.kapiGecisModu[d] = index >= 0 && index <= 2 ? index : 0;
        break;
    case OptionGroup::opsReaderDoorType:
        // Index 0 stores 1 and any other index stores 2, so the stored value is one more than the
        // choice.
        p.kapiKapiTipi[d] = index == 0 ? 1 : 2;
        break;
    case OptionGroup::opsReaderButtonLoop:
        p.kapiButtonLoop[d] = index == 0 ? 0 : 1;
        break;
    case OptionGroup::opsSingleUart:
        // Index 0 shows only the first control and index 1 only the second; any other index hides
        // both.
        r.controls.picSingleUartVisible = {index == 0, index == 1};
        break;
    }
    return r;
}

// No option is marked chosen here, and a door outside 0 to 3 leaves the slot alone but still asks
// for the reader list refresh.
RuleResult chkReaderActive_Click(bool ticked, const PanelRecord &slot, int door, const OptionControls &controls)
{
    RuleResult r;
    r.slot = slot;
    r.controls = controls;
    if (door >= 0 && door <= 3)
        r.slot.kapiAktif[std::size_t(door)] = ticked ? 1 : 0;
    r.refreshReaderList = true;
    return r;
}

std::optional<int> txtRelayTime_Change(const QString &text)
{
    if (!legacy::IsNumeric(text))
        return std::nullopt;
    const double v = legacy::Val(text);
    // The negated test also rejects NaN. Examples: "1.5" gives 2, "30" gives 30, "30.5" gives
    // nothing.
    if (!(v > 0) || v > 30)
        return std::nullopt;
    const int rounded = int(legacy::RoundHalfEven(v));
    if (rounded < 1)
        return std::nullopt;
    return rounded;
}

// The state takes the result before the queued choices run, so each one sees the slot and controls
// this rule left. The rule's own message comes before any message its choices add, and a later
// same-tag text replaces an earlier one.
void OptionState::apply(const RuleResult &r, Effects &out)
{
    m_slot = r.slot;
    m_controls = r.controls;
    out.ran = true;
    if (!r.message.keys().isEmpty())
        out.messages.append(r.message);
    if (r.txtSameTag)
        out.txtSameTag = r.txtSameTag;
    out.refreshReaderList = out.refreshReaderList || r.refreshReaderList;
    // Each choice goes through choose, so one already chosen is skipped. Because every rule marks
    // its own option chosen before it queues more, a chain cannot run the same option twice.
    for (const auto &[group, index] : r.choices) {
        Effects inner = choose(group, index);
        out.messages += inner.messages;
        if (inner.txtSameTag)
            out.txtSameTag = inner.txtSameTag;
        out.refreshReaderList = out.refreshReaderList || inner.refreshReaderList;
    }
}

OptionState::Effects OptionState::choose(OptionGroup group, int index)
{
    Effects out;
    // The check reads the controls, not the slot: a slot value already equal to the index still
    // runs the rule.
    if (m_controls.chosen(group) == index)
        return out;
    apply(runRule(group, index, m_slot, m_door, m_controls), out);
    return out;
}

OptionState::Effects OptionState::readerActive(bool ticked)
{
    Effects out;
    // Unlike choose, a tick always runs, even when it matches the stored flag.
    apply(chkReaderActive_Click(ticked, m_slot, m_door, m_controls), out);
    return out;
}

} // namespace vt::panelsettings
