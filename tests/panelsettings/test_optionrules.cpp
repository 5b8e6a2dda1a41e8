// The door and model option rules, run as the window runs them: a choice,
// the rules it sets off, the slot and the controls afterwards.

#include "panelsettings/optionrules.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::panelsettings;

namespace {

using G = OptionGroup;

// Bundles the stored slot, the index of the current door and the window's controls that an
// OptionState works on. state is declared last, so it is built only after the members it is given.
// The checks read slot and controls straight after calls on state, so every case relies on state
// writing into these same members.
struct Editor
{
    PanelRecord slot;
    int door = 0;
    OptionControls controls;
    OptionState state{slot, door, controls};
};

// Which of the three relay options stay enabled. A wired reader enables the first two. A UHF
// reader enables only the third, index 2, which is the relay option the UHF cases expect to be
// chosen.
const std::array<bool, 3> kNonUhfRelays{true, true, false};
const std::array<bool, 3> kUhfRelays{false, false, true};

} // namespace

TEST(OptionRules, ChoicesAndWhatTheySetOff)
{
    // before puts the slot and controls into a starting state. group and index name the choice
    // passed to choose. check receives the editor afterwards, together with the Effects that
    // choose returned.
    struct Case
    {
        const char *what;
        std::function<void(Editor &)> before;
        G group;
        int index;
        std::function<void(const Editor &, const OptionState::Effects &)> check;
    };
    const Case cases[] = {
        {"VT-480 OP turns a wired reader into a UHF reader on the master relay only",
         [](Editor &e) { e.slot.kapiModeli[0] = 1; e.controls.opsReaderModel = 1; },
         G::opsPanelModel, 2,
         [](const Editor &e, const auto &) {
             EXPECT_EQ(e.slot.panelModel, 2);
             // Panel model 2 turns a wired reader model 1 into 3 and moves both the slot and the
             // control to relay option 2. That is the only option kUhfRelays leaves enabled.
             EXPECT_EQ(e.slot.kapiModeli[0], 3);
             EXPECT_EQ(e.controls.opsReaderModel, 3);
             EXPECT_EQ(e.slot.kapiRoleSecimi[0], 2);
             EXPECT_EQ(e.controls.opsRelayOption, 2);
             EXPECT_EQ(e.controls.relayOptionEnabled, kUhfRelays);
             EXPECT_TRUE(e.controls.uhfEnabled);
         }},
        {"VT-480 OP keeps a V2 UHF reader and its relay choice",
         [](Editor &e) {
             e.slot.kapiModeli[0] = 4;
             e.controls.opsReaderModel = 4;
             e.slot.kapiRoleSecimi[0] = 2;
             e.controls.opsRelayOption = 2;
         },
         G::opsPanelModel, 2,
         [](const Editor &e, const auto &) {
             // Reader model 4 is already UHF, so it is not turned into 3 and its relay choice of 2
             // stays.
             EXPECT_EQ(e.slot.kapiModeli[0], 4);
             EXPECT_EQ(e.slot.kapiRoleSecimi[0], 2);
         }},
        {"VT-480 OP lifts a block time of 1 to 2, in the slot and the box",
         [](Editor &e) { e.slot.panelSameTagBlock = 1; },
         G::opsPanelModel, 2,
         [](const Editor &e, const auto &fx) {
             // A block time of 1 is raised to 2. Effects then carries the new text for the box,
             // while the unchanged case below leaves txtSameTag empty.
             EXPECT_EQ(e.slot.panelSameTagBlock, 2);
             ASSERT_TRUE(fx.txtSameTag);
             EXPECT_EQ(*fx.txtSameTag, "2");
         }},
        {"VT-480 OP leaves a block time of 2 or more",
         [](Editor &e) { e.slot.panelSameTagBlock = 5; },
         G::opsPanelModel, 2,
         [](const Editor &e, const auto &fx) {
             EXPECT_EQ(e.slot.panelSameTagBlock, 5);
             EXPECT_FALSE(fx.txtSameTag);
         }},
        {"VT-480 turns a UHF reader back into a wired one on the door relay",
         [](Editor &e) {
             e.controls.opsPanelModel = 2;
             e.slot.panelModel = 2;
             e.slot.kapiModeli[0] = 3;
             e.controls.opsReaderModel = 3;
             e.slot.kapiRoleSecimi[0] = 2;
             e.controls.opsRelayOption = 2;
         },
         G::opsPanelModel, 0,
         [](const Editor &e, const auto &) {
             // Going back to model 0 resets the door's reader, its relay option in the slot and in
             // the control, and the enabled options to the wired pattern.
             EXPECT_EQ(e.slot.panelModel, 0);
             EXPECT_EQ(e.slot.kapiModeli[0], 0);
             EXPECT_EQ(e.slot.kapiRoleSecimi[0], 0);
             EXPECT_EQ(e.controls.opsRelayOption, 0);
             EXPECT_EQ(e.controls.relayOptionEnabled, kNonUhfRelays);
             EXPECT_FALSE(e.controls.uhfEnabled);
         }},
        {"only the current door is adjusted",
         [](Editor &e) { e.door = 2; },
         G::opsPanelModel, 2,
         [](const Editor &e, const auto &) {
             // kapiModeli is indexed by the zero-based door, so door 2 is converted while door 0
             // keeps its default of 0.
             EXPECT_EQ(e.slot.kapiModeli[2], 3);
             EXPECT_EQ(e.slot.kapiModeli[0], 0);
         }},
        {"VT-665PD reads a card or a PIN and has no PIN-only mode; the stored mode stays",
         [](Editor &e) { e.slot.kapiGecisModu[0] = 2; e.controls.opsAccessMode = 2; },
         G::opsReaderModel, 2,
         [](const Editor &e, const auto &) {
             // Reader model 2 relabels the first access mode and hides the second one. The stored
             // mode of 2 is not rewritten even though its control is hidden.
             EXPECT_EQ(e.controls.accessMode1Caption, "Kart veya Şifre");
             EXPECT_FALSE(e.controls.accessMode2Visible);
             EXPECT_EQ(e.slot.kapiGecisModu[0], 2);
             EXPECT_EQ(e.slot.kapiModeli[0], 2);
         }},
        {"any other model shows card only and the PIN-only mode again",
         [](Editor &e) {
             e.controls.opsReaderModel = 2;
             e.controls.accessMode1Caption = "Kart veya Şifre";
             e.controls.accessMode2Visible = false;
         },
         G::opsReaderModel, 1,
         [](const Editor &e, const auto &) {
             EXPECT_EQ(e.controls.accessMode1Caption, "Sadece Kart");
             EXPECT_TRUE(e.controls.accessMode2Visible);
             EXPECT_EQ(e.controls.relayOptionEnabled, kNonUhfRelays);
         }},
        {"no master relay while master-relay-only is refused with the door's own relay",
         [](Editor &e) {
             e.door = 2;
             e.controls.opsRelayOption = 2;
             e.slot.kapiRoleSecimi[2] = 2;
             e.controls.opsRelayNo = 1;
             e.slot.kapiRoleNo[2] = 1;
         },
         G::opsRelayNo, 0,
         [](const Editor &e, const auto &fx) {
             // With relay option 2, master relay 0 is refused with one message. Relay number 3 is
             // then written to both the control and door 2's slot entry.
             ASSERT_EQ(fx.messages.size(), 1);
             EXPECT_EQ(fx.messages.at(0).turkish(),
                       "Sadece Panel Master Röle seçimi yaptınız, 1-4 arası Master Röle seçmelisiniz!");
             EXPECT_EQ(e.controls.opsRelayNo, 3);
             EXPECT_EQ(e.slot.kapiRoleNo[2], 3);
         }},
        {"no master relay beside the door relay is stored as 0",
         [](Editor &e) { e.controls.opsRelayOption = 1; e.slot.kapiRoleNo[0] = 1; },
         G::opsRelayNo, 0,
         [](const Editor &e, const auto &fx) {
             // With relay option 1, index 0 is accepted without a message and stored as 0.
             EXPECT_TRUE(fx.messages.isEmpty());
             EXPECT_EQ(e.slot.kapiRoleNo[0], 0);
         }},
        {"master relay 4", [](Editor &) {}, G::opsRelayNo, 4,
         [](const Editor &e, const auto &) { EXPECT_EQ(e.slot.kapiRoleNo[0], 4); }},
        {"the relay option is stored and nothing else checked",
         [](Editor &e) { e.slot.kapiRoleNo[0] = 0; }, G::opsRelayOption, 1,
         [](const Editor &e, const auto &) {
             // Storing the relay option does not touch the relay number, even though it is 0.
             EXPECT_EQ(e.slot.kapiRoleSecimi[0], 1);
             EXPECT_EQ(e.slot.kapiRoleNo[0], 0);
         }},
        {"exit stores door type 2", [](Editor &) {}, G::opsReaderDoorType, 1,
         [](const Editor &e, const auto &) { EXPECT_EQ(e.slot.kapiKapiTipi[0], 2); }},
        {"entry stores door type 1",
         [](Editor &e) { e.controls.opsReaderDoorType = 1; e.slot.kapiKapiTipi[0] = 2; }, G::opsReaderDoorType, 0,
         [](const Editor &e, const auto &) { EXPECT_EQ(e.slot.kapiKapiTipi[0], 1); }},
        {"vehicle detector", [](Editor &) {}, G::opsReaderButtonLoop, 1,
         [](const Editor &e, const auto &) { EXPECT_EQ(e.slot.kapiButtonLoop[0], 1); }},
        {"access mode PIN only", [](Editor &) {}, G::opsAccessMode, 2,
         [](const Editor &e, const auto &) { EXPECT_EQ(e.slot.kapiGecisModu[0], 2); }},
        {"the port pictures follow the option", [](Editor &) {}, G::opsSingleUart, 1,
         [](const Editor &e, const auto &) {
             // Index 1 shows only the second port picture. The slot's singleUart stays at its
             // default of 0.
             EXPECT_EQ(e.controls.picSingleUartVisible, (std::array<bool, 2>{false, true}));
             EXPECT_EQ(e.slot.singleUart, 0) << "stored by the save only";
         }},
        {"choosing the option already chosen runs nothing",
         [](Editor &e) { e.slot.kapiModeli[0] = 1; e.slot.kapiRoleSecimi[0] = 2; e.controls.opsReaderModel = 1; },
         G::opsReaderModel, 1,
         [](const Editor &e, const auto &fx) {
             // The index matches both the control and the slot, so no rule runs and ran is false.
             // Relay option 2 therefore survives, although reader model 1 normally belongs with
             // the wired relay pattern.
             EXPECT_FALSE(fx.ran);
             EXPECT_EQ(e.slot.kapiRoleSecimi[0], 2);
         }},
    };
    // Each case gets a fresh Editor, so no setup or result leaks into the next case. SCOPED_TRACE
    // tags any failure with the case's text.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        c.before(e);
        const OptionState::Effects fx = e.state.choose(c.group, c.index);
        c.check(e, fx);
    }
}

TEST(OptionRules, TheDoorActiveBoxRedrawsTheList)
{
    Editor e;
    e.door = 3;
    // readerActive writes 1 or 0 into kapiAktif at the current door, index 3 here. Its Effects ask
    // for the door list to be redrawn.
    const OptionState::Effects fx = e.state.readerActive(true);
    EXPECT_EQ(e.slot.kapiAktif[3], 1);
    EXPECT_TRUE(fx.refreshReaderList);
    e.state.readerActive(false);
    EXPECT_EQ(e.slot.kapiAktif[3], 0);
}

TEST(OptionRules, TheDoorRelayTimeStoresWholeSecondsOneToThirty)
{
    struct Case
    {
        const char *text;
        std::optional<int> stored;
    };
    // Only whole seconds from 1 to 30 are stored. Out-of-range values such as 45, 31 and 0 are
    // refused rather than clamped. Text with trailing characters, a sign or nothing at all is
    // refused too. The pairs 1.5→2 and 2.5→2 show that halves go to the even whole number, so 0.5
    // becomes 0 and is refused.
    const Case cases[] = {{"4", 4},  {"45", std::nullopt}, {"30", 30}, {"31", std::nullopt},
                          {"0", std::nullopt}, {"0.5", std::nullopt}, {"1.5", 2}, {"2.5", 2},
                          {"-1", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"4a", std::nullopt}};
    // txtRelayTime_Change returns the value to store, or nullopt when nothing is stored. Streaming
    // c.text names the failing input.
    for (const Case &c : cases)
        EXPECT_EQ(txtRelayTime_Change(QString::fromLatin1(c.text)), c.stored) << c.text;
}
