#pragma once

// The rules of the settings window's option groups. Each rule is a pure
// function of the slot, the current door and the option chosen: it gives
// the slot's changes, the states of the controls it drives, a message, and
// the options it chooses in turn. OptionState runs them as the window's
// groups do: choosing the option already chosen runs nothing, and an
// option a rule chooses runs its own rule at once.
//
// The groups without a rule (working mode, button use, same-tag options,
// status options) are read when the slot is saved.

#include "panels/panelrecord.h"
#include "settings/messageservice.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <optional>

namespace vt::panelsettings {

enum class OptionGroup {
    opsPanelModel,       // 0 "VT-480", 2 "VT-480 OP"
    opsReaderModel,      // 0..4
    opsRelayOption,      // 0..2
    opsRelayNo,          // 0 "İptal", 1..4
    opsAccessMode,       // 0..2
    opsReaderDoorType,   // 0 "Giriş", 1 "Çıkış"
    opsReaderButtonLoop, // 0 "Çıkış Butonu", 1 "Araç Dedektörü"
    opsSingleUart,       // 0 one port, 1 two ports
};

// What the rules drive besides the slot. -1: no option chosen.
struct OptionControls
{
    int opsPanelModel = 0;
    int opsReaderModel = 0;
    int opsRelayOption = 0;
    int opsRelayNo = 1;
    int opsAccessMode = 0;
    int opsReaderDoorType = 0;
    int opsReaderButtonLoop = 0;
    int opsSingleUart = -1;
    std::array<bool, 3> relayOptionEnabled{true, true, true};
    QString accessMode1Caption = QStringLiteral("Sadece Kart"); // Turkish: the window translates it
    bool accessMode2Visible = true;
    bool uhfEnabled = true;                 // the UHF controls and their label
    std::array<bool, 2> picSingleUartVisible{true, true};

    int &chosen(OptionGroup group);
    int chosen(OptionGroup group) const { return const_cast<OptionControls *>(this)->chosen(group); }
};

struct RuleResult
{
    PanelRecord slot;                          // the slot after the rule
    OptionControls controls;                   // the controls after the rule (before its choices run)
    Msg message;                               // shown before the choices run; empty: none
    QList<QPair<OptionGroup, int>> choices;    // options the rule chooses, in order
    std::optional<QString> txtSameTag;         // the block-time box, when the rule sets it
    bool refreshReaderList = false;            // the door list's "Aktif" column follows the slot
};

// The rule of `group` for option `index` on door `door` (0..3). The option
// is already the chosen one in the result's controls.
RuleResult runRule(OptionGroup group, int index, const PanelRecord &slot, int door, const OptionControls &controls);

// The door active box: ticked stores 1, else 0; the door list follows.
RuleResult chkReaderActive_Click(bool ticked, const PanelRecord &slot, int door, const OptionControls &controls);

// The door relay time box, on every change: the whole seconds to store,
// nullopt to store nothing (not a number, 0 or less, above 30, or rounding
// to 0 as "0.5" does).
std::optional<int> txtRelayTime_Change(const QString &text);

// The rules as the window runs them on its slot and controls.
class OptionState
{
public:
    OptionState(PanelRecord &slot, int &door, OptionControls &controls)
        : m_slot(slot), m_door(door), m_controls(controls)
    {
    }

    struct Effects
    {
        QList<Msg> messages;
        std::optional<QString> txtSameTag;
        bool refreshReaderList = false;
        bool ran = false; // some rule ran
    };

    // Chooses option index of group: runs nothing when it is already the
    // chosen one; otherwise its rule, then the options the rule chose.
    Effects choose(OptionGroup group, int index);
    Effects readerActive(bool ticked);

private:
    void apply(const RuleResult &r, Effects &out);

    PanelRecord &m_slot;
    int &m_door;
    OptionControls &m_controls;
};

} // namespace vt::panelsettings
