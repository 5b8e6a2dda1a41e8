// The counter buttons as the pages host them: the scope each takes from the
// card-holder page, the group from the access-group page, and captions
// from the language database.

#include "counterfixture.h"
#include "records/cardholdercounterbuttons.h"
#include "records/frcapacity.h"
#include "records/groupsmaxinbuttons.h"
#include "settings/configrecord.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace vt;
using namespace vt::records;
using panels::RunScope;

namespace {

class CounterButtons : public test::CounterFixture
{
protected:
    // Builds the page callbacks: the card holder is always {12, 3}, and the panel scope is read
    // from the radio buttons at the moment of each call.
    CardHolderPageInputs inputs()
    {
        CardHolderPageInputs in;
        in.currentCardHolder = [] { return std::optional<CardHolderRef>(CardHolderRef{12, 3}); };
        // A ticked second radio button means AllPanels; any other state means SelectedPanel.
        in.panelOption = [this] { return opsPanelOption[1]->isChecked() ? RunScope::AllPanels : RunScope::SelectedPanel; };
        // The read test below checks that this ticks the first radio button.
        in.chooseSelectedPanel = [this] { opsPanelOption[0]->setChecked(true); };
        return in;
    }

    void SetUp() override
    {
        CounterFixture::SetUp();
        // Both radio buttons are children of page, so they are deleted along with it.
        opsPanelOption[0] = new QRadioButton(QStringLiteral("Seçilen Panel"), &page);
        opsPanelOption[1] = new QRadioButton(QStringLiteral("Tüm Paneller"), &page);
        opsPanelOption[0]->setChecked(true);
    }

    QWidget page;
    std::array<QRadioButton *, 2> opsPanelOption{};
};

} // namespace

TEST_F(CounterButtons, TheCardHolderButtonsFollowThePagesPanelOption)
{
    fake::FakePanel &first = addPanel(1);
    fake::FakePanel &second = addPanel(2);
    table.setCurrentPanel(2);
    addGroup(3, QStringLiteral("Personel"), 20);
    second.replyData("RP", "002000000");
    AllUsersCounterButtons all(counterServices(), inputs(), &page);
    SingleUserCounterButtons single(counterServices(), inputs(), &page);

    // "Seçilen Panel": the selected panel only.
    messages.answerNext(true);
    // With the first option ticked, PA goes only to the selected panel 2.
    all.cmdAPBAllUser->click();
    EXPECT_EQ(first.framesWithCode("PA").size(), 0);
    EXPECT_EQ(second.framesWithCode("PA").size(), 1);

    // "Tüm Paneller": every configured panel.
    opsPanelOption[1]->setChecked(true);
    messages.answerNext(true);
    // With the second option ticked, EP goes to both configured panels, and the final message
    // reports that every operation is done.
    single.cmdDeleteSingleAccessCounters->click();
    EXPECT_EQ(first.framesWithCode("EP").size(), 1);
    EXPECT_EQ(second.framesWithCode("EP").size(), 1);
    EXPECT_EQ(messages.texts().last(), "Tüm işlemler tamamlandı!");

    // The read asks, reads the selected panel and leaves "Seçilen Panel"
    // (the run over all panels ended on the first one).
    EXPECT_EQ(table.currentPanel(), 1);
    // Panel 2 is selected again, because the run over all panels left panel 1 current.
    table.setCurrentPanel(2);
    messages.clear();
    messages.answerNext(true);
    // The read asks its question, reads only panel 2, and ticks the first option through
    // chooseSelectedPanel.
    single.cmdReadSingleAccessCounter->click();
    EXPECT_TRUE(opsPanelOption[0]->isChecked());
    EXPECT_EQ(second.framesWithCode("RP").size(), 1);
    EXPECT_EQ(first.framesWithCode("RP").size(), 0);
    // The second message holds the value the read took from panel 2's RP data.
    EXPECT_TRUE(messages.texts().value(1).contains("Kalan: 18"));
}

TEST_F(CounterButtons, TheInsideCountButtonsTakeThePagesGroup)
{
    fake::FakePanel &panel = addPanel(1);
    panel.replyData("MR", "0004");
    // The group comes from the closure: group 21 goes out as the body "0021" in both the MR and MS
    // frames.
    GroupsMaxInButtons buttons(counterServices(),
                               [] { return std::optional<AccessGroupRef>(AccessGroupRef{21, "Depo"}); });
    buttons.cmdReadMaxIn->click();
    // The read asks nothing and shows the count 4, taken from "0004", next to the group name.
    EXPECT_EQ(messages.texts(), QStringList{"'Depo' grubuna ait içerdeki kullanıcı sayısı: 4"});
    EXPECT_EQ(panel.framesWithCode("MR").value(0).body, "0021");
    messages.answerNext(true);
    buttons.cmdEraseMaxIn->click();
    EXPECT_EQ(panel.framesWithCode("MS").value(0).body, "0021");
    messages.answerNext(true);
    buttons.cmdEraseAllMaxIn->click();
    EXPECT_EQ(panel.framesWithCode("MA").size(), 1);
}

TEST_F(CounterButtons, CaptionsComeFromTheLanguageDatabase)
{
    ConfigRecord english;
    english.Language = 1;
    Translator translator(english);
    // QFile::copy returns false when the target already exists, so this assert also catches a
    // leftover file in the store directory.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), store.dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(translator.open(store.dir.path()));

    QWidget frmMain;
    // Each top widget gets its object name before TranslateForm runs, and the captions checked are
    // the ones expected for that form.
    frmMain.setObjectName(QStringLiteral("frmMain"));
    // The buttons are created with new under frmMain, which deletes them when it goes out of
    // scope.
    auto *all = new AllUsersCounterButtons(counterServices(), inputs(), &frmMain);
    auto *single = new SingleUserCounterButtons(counterServices(), inputs(), &frmMain);
    // An empty group callback is passed because here only captions are read and no button is
    // clicked.
    auto *groups = new GroupsMaxInButtons(counterServices(), {}, &frmMain);
    TranslateForm(&frmMain, translator);
    EXPECT_EQ(all->cmdDeleteAllAccessCounters->text(), "Erase All Access Counters");
    EXPECT_EQ(single->cmdReadSingleAccessCounter->text(), "Read Access Counter");
    EXPECT_EQ(groups->cmdEraseAllMaxIn->text(), "All Groups - Erase the Inside Counts");

    QWidget frmPanelSettings;
    frmPanelSettings.setObjectName(QStringLiteral("frmPanelSettings"));
    auto *capacity = new FrCapacity(counterServices(), &frmPanelSettings);
    TranslateForm(&frmPanelSettings, translator);
    EXPECT_EQ(capacity->title(), "Capacity Control (for Car Parks and the Like)");
    EXPECT_EQ(capacity->frCapacityZone[1]->title(), "Local Zone 2 - Capacity Settings");
    EXPECT_EQ(capacity->cmdWriteCounter[1]->text(), "Change Capacity Counter");
    EXPECT_EQ(capacity->lblCapacity[0]->text(), "Capacity:");
}
