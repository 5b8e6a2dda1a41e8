// The local-zone capacity counters through the frame frCapacity, offscreen,
// against a fake panel on loopback: what the write sends or refuses, the
// read's label, the clear, the buttons while a command waits, the zone
// settings to and from the panel table, and the door's local zone.

#include "counterfixture.h"
#include "panels/panelloader.h"
#include "records/frcapacity.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace vt;
using namespace vt::records;
using panels::RunOutcome;
using test::Reply;

namespace {

// Fixture with two fake panels, slot 1 and slot 4, where slot 4 is selected, so any connection to
// slot 1 means a command ignored the selection; the frame is shown and made the active window so
// that the setFocus() and hasFocus() checks below act on an active window.
class Capacity : public test::CounterFixture
{
protected:
    void SetUp() override
    {
        CounterFixture::SetUp();
        other = &addPanel(1);
        panel = &addPanel(4);
        table.setCurrentPanel(4);
        frame = std::make_unique<FrCapacity>(counterServices());
        frame->show();
        QApplication::setActiveWindow(frame.get());
    }

    // Collects the body of each frame that panel 4 (never the other panel) received with the given
    // code, in arrival order; after writing 50 to member 0 with the panel's frames cleared,
    // bodies("GW") is {"010050"}.
    QList<QByteArray> bodies(const QByteArray &code) const
    {
        QList<QByteArray> out;
        for (const fake::ReceivedFrame &f : panel->framesWithCode(code))
            out << f.body;
        return out;
    }

    fake::FakePanel *other = nullptr;
    fake::FakePanel *panel = nullptr;
    std::unique_ptr<FrCapacity> frame;
};

// kInvalid is the only text shown when a write is refused, and kCorrect is the question asked
// before every write that goes out.
const QString kInvalid = QStringLiteral("Lütfen geçerli ve Araç Kapasitesi'nden daha küçük bir sayı giriniz");
const QString kCorrect = QStringLiteral("Mevcut araç/kullanıcı sayısını düzeltmek istiyor musunuz?");

} // namespace

// A non-empty sent is the exact GW body: a two-digit member code (member 0 gives "01", member 1
// gives "02") followed by the counter in four digits, so "30" on member 1 becomes "020030".
TEST_F(Capacity, TheWriteSendsOnlyAValidValueUpToTheTypedCapacity)
{
    struct Case
    {
        const char *counter;
        const char *capacity;
        int member;
        QByteArray sent; // empty: refused, nothing sent
    };
    // The rows show that the counter is read as a number and rounded half to even (12.5 gives 12,
    // 13.5 gives 14), that 10000 is refused even under a capacity of 20000 because the body holds
    // four digits, and that an empty or non-numeric capacity counts as 0, so only a counter of 0
    // passes against it.
    const Case cases[] = {
        {"50", "50", 0, "010050"},
        {"0", "50", 0, "010000"},
        {"51", "50", 0, ""},
        {"12a", "50", 0, ""},
        {"-1", "50", 0, ""},         // negative: would go out as "00-1"
        {"10000", "20000", 0, ""},   // five digits do not fit
        {"9999", "20000", 0, "019999"},
        {"12.5", "50", 0, "010012"}, // half to even
        {"13.5", "50", 0, "010014"},
        {"7", "", 0, ""},            // an empty capacity counts as 0
        {"0", "abc", 0, "010000"},
        {"30", "40", 1, "020030"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.counter) + " / " + c.capacity + " member " + std::to_string(c.member));
        clearMessages();
        panel->clearFrames();
        const size_t k = size_t(c.member);
        frame->txtCounter[k]->setText(QString::fromLatin1(c.counter));
        frame->txtLocalCapacityValue[k]->setText(QString::fromLatin1(c.capacity));
        // The other member's capacity is set to 9999, so a refusal in this case can come only from
        // member k's own capacity.
        frame->txtLocalCapacityValue[1 - k]->setText(QStringLiteral("9999"));
        // Focus starts on the read button, so the hasFocus() check after a refusal proves that the
        // write moved focus back to the counter box.
        frame->cmdReadCounter[k]->setFocus();
        // A refused value shows kInvalid without asking the question, so an answer is queued only
        // for the cases that send.
        if (!c.sent.isEmpty())
            messages.answerNext(true);
        frame->cmdWriteCounter[k]->click();
        if (c.sent.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList{kInvalid});
            EXPECT_TRUE(panel->frames().isEmpty());
            EXPECT_TRUE(frame->txtCounter[k]->hasFocus());
        } else {
            // No word on success.
            EXPECT_EQ(messages.texts(), QStringList{kCorrect});
            // Exactly one GW frame is expected, because the panel's frames were cleared at the
            // start of the case.
            EXPECT_EQ(bodies("GW"), QList<QByteArray>{c.sent});
        }
    }
}

// The gate comes first: a session whose login dialog was created but never completed gets the
// rights error and no question, because messages holds only that one text.
TEST_F(Capacity, TheWritePassesTheGateBeforeItsQuestionAndTellsOnlyAFailure)
{
    frame->txtLocalCapacityValue[0]->setText(QStringLiteral("50"));
    frame->txtCounter[0]->setText(QStringLiteral("20"));
    session.loginDialogCreated();
    frame->cmdWriteCounter[0]->click();
    EXPECT_EQ(messages.texts(), QStringList{"Yetki hatası, Yönetici şifresi gerekli!"});
    // From here on the administrator gate passes.
    session.loggedInAs(QStringLiteral("admin"), true);

    clearMessages();
    // Answering No returns Declined and sends nothing, so the two GW frames counted after the loop
    // come only from the Refuse and Silent passes.
    messages.answerNext(false);
    EXPECT_EQ(frame->cmdWriteCounter_Click(0), RunOutcome::Declined);

    // A refusing reply and no reply end the same way: Stopped, the question, then the failure
    // text.
    for (auto reply : {Reply::Refuse, Reply::Silent}) {
        clearMessages();
        answer(*panel, "GW", reply);
        messages.answerNext(true);
        EXPECT_EQ(frame->cmdWriteCounter_Click(0), RunOutcome::Stopped);
        EXPECT_EQ(messages.texts(), (QStringList{kCorrect, "Hata, İşlem tamamlanamadı!"}));
        // The failure text, which is the second message, must appear while the fixture reports the
        // channel as not busy.
        EXPECT_EQ(busyAtMessage.value(1), false);
    }
    EXPECT_EQ(panel->framesWithCode("GW").size(), 2);
    // The unselected panel is never connected during the whole test.
    EXPECT_EQ(other->connectionCount(), 0);
}

// The clear puts "0" in the box whatever happens next: after No, and after a refused gate, the box
// reads "0" and nothing is sent. Only Yes with the gate passed sends "020000", which is member
// code "02" with a counter of 0.
TEST_F(Capacity, TheClearLeavesZeroInTheBoxWhateverTheAnswer)
{
    const QString question = QStringLiteral("Mevcut araç/kullanıcı sayısını silmek istiyor musunuz?");
    frame->txtCounter[1]->setText(QStringLiteral("25"));
    messages.answerNext(false);
    EXPECT_EQ(frame->cmdClearCounter_Click(1), RunOutcome::Declined);
    EXPECT_EQ(frame->txtCounter[1]->text(), "0");
    EXPECT_EQ(messages.texts(), QStringList{question});

    frame->txtCounter[1]->setText(QStringLiteral("25"));
    session.loginDialogCreated();
    // The gate is refused here, yet the box still becomes "0" and the panel gets no frame.
    frame->cmdClearCounter[1]->click();
    EXPECT_EQ(frame->txtCounter[1]->text(), "0");
    EXPECT_TRUE(panel->frames().isEmpty());
    session.loggedInAs(QStringLiteral("admin"), true);

    clearMessages();
    messages.answerNext(true);
    EXPECT_EQ(frame->cmdClearCounter_Click(1), RunOutcome::Completed);
    EXPECT_EQ(bodies("GW"), QList<QByteArray>{"020000"});
    // A clear that succeeds shows only its question and adds no closing message.
    EXPECT_EQ(messages.texts(), QStringList{question});
}

// The read asks nothing and checks no rights: the session is reset to a plain operator, and any
// call to login fails the test.
TEST_F(Capacity, TheReadShowsTheValueInItsOwnZonesLabel)
{
    session = OperatorSession();
    login = [] { ADD_FAILURE() << "the read passes no gate"; };
    // The data "0037" shows as 37 without its leading zeros, only in member 0's label, and the
    // read's body is the member code alone, "01".
    panel->replyData("GR", "0037");
    frame->cmdReadCounter[0]->click();
    EXPECT_EQ(frame->lblCounter[0]->text(), "37");
    EXPECT_EQ(frame->lblCounter[1]->text(), "0");
    EXPECT_EQ(bodies("GR"), QList<QByteArray>{"01"});

    panel->replyData("GR", "0102");
    frame->cmdReadCounter[1]->click();
    EXPECT_EQ(frame->lblCounter[0]->text(), "37");
    EXPECT_EQ(frame->lblCounter[1]->text(), "102");
    // value(1) is the second GR frame, because the panel's frames are not cleared between the two
    // reads.
    EXPECT_EQ(bodies("GR").value(1), "02");

    // When the panel does not answer, the failure text goes into the zone's label rather than a
    // message box, and the typed counter is left as it was.
    panel->silent("GR");
    frame->txtCounter[1]->setText(QStringLiteral("8"));
    EXPECT_EQ(frame->cmdReadCounter_Click(1), RunOutcome::Stopped);
    EXPECT_EQ(frame->lblCounter[1]->text(), "Hata, İşlem tamamlanamadı!");
    EXPECT_EQ(frame->txtCounter[1]->text(), "8");
    EXPECT_TRUE(messages.texts().isEmpty()) << "no message box";
}

TEST_F(Capacity, TheCounterButtonsAreOffWhileACommandWaits)
{
    QList<bool> enabledWhileWaiting;
    // Runs inside the fake panel as each frame arrives, so it sees the buttons while the command
    // waits; it records all six counter buttons, which gives 12 values for the two commands.
    auto record = [&](const fake::ReceivedFrame &f) {
        for (size_t k = 0; k < 2; ++k)
            enabledWhileWaiting << frame->cmdWriteCounter[k]->isEnabled() << frame->cmdReadCounter[k]->isEnabled()
                                << frame->cmdClearCounter[k]->isEnabled();
        // GR is answered with the data "0001", and every other code (GW here) with the reply built
        // from "O".
        return fake::Answer{fake::FakePanel::reply(f, f.code == "GR" ? "0001" : "O")};
    };
    panel->setScript("GR", record);
    panel->setScript("GW", record);
    frame->cmdReadCounter[0]->click();
    // A counter of 3 against a capacity of 10 passes the check, so the write reaches the question
    // and, after Yes, the panel.
    frame->txtLocalCapacityValue[1]->setText(QStringLiteral("10"));
    frame->txtCounter[1]->setText(QStringLiteral("3"));
    messages.answerNext(true);
    frame->cmdWriteCounter[1]->click();
    ASSERT_EQ(enabledWhileWaiting.size(), 12);
    EXPECT_EQ(enabledWhileWaiting, QList<bool>(12, false));
    // Once both commands have returned, every counter button and the frame itself are enabled
    // again.
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_TRUE(frame->cmdWriteCounter[k]->isEnabled());
        EXPECT_TRUE(frame->cmdReadCounter[k]->isEnabled());
        EXPECT_TRUE(frame->cmdClearCounter[k]->isEnabled());
    }
    EXPECT_TRUE(frame->isEnabled());
}

// loadFrom copies the record's three two-element arrays into the boxes; here 1 ticks a checkbox
// and 0 leaves it unticked.
TEST_F(Capacity, ZoneSettingsComeFromTheSlotAndGoBackWithinRange)
{
    PanelRecord slot;
    slot.panelLocalCapacityValue = {250, 1000};
    slot.panelLocalCapacity = {1, 0};
    slot.panelLocalCapacityClear = {0, 1};
    frame->loadFrom(slot);
    EXPECT_EQ(frame->txtLocalCapacityValue[0]->text(), "250");
    EXPECT_EQ(frame->txtLocalCapacityValue[1]->text(), "1000");
    EXPECT_TRUE(frame->chkLocalCapacityActive[0]->isChecked());
    EXPECT_FALSE(frame->chkLocalCapacityActive[1]->isChecked());
    EXPECT_FALSE(frame->chkLocalCapacityClear[0]->isChecked());
    EXPECT_TRUE(frame->chkLocalCapacityClear[1]->isChecked());

    struct Case
    {
        const char *typed;
        int stored;
    };
    // storeTo keeps a typed value from 1 to 9999 as it is, and "40.5" stores 40; 0, negative
    // values, values above 9999, text and an empty box all store 9999.
    const Case cases[] = {{"300", 300}, {"9999", 9999}, {"1", 1}, {"0", 9999}, {"-5", 9999},
                          {"10000", 9999}, {"abc", 9999}, {"", 9999}, {"40.5", 40}, {"99999999", 9999}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        frame->txtLocalCapacityValue[1]->setText(QString::fromLatin1(c.typed));
        frame->chkLocalCapacityActive[1]->setChecked(true);
        frame->chkLocalCapacityClear[1]->setChecked(false);
        PanelRecord out;
        frame->storeTo(out);
        EXPECT_EQ(out.panelLocalCapacityValue[1], c.stored);
        // Member 0 keeps the 250 loaded above, and each checkbox is stored as 1 when ticked and 0
        // when not.
        EXPECT_EQ(out.panelLocalCapacityValue[0], 250);
        EXPECT_EQ(out.panelLocalCapacity, (std::array<int, 2>{1, 1}));
        EXPECT_EQ(out.panelLocalCapacityClear, (std::array<int, 2>{0, 0}));
    }
}

// Choosing a door's local zone changes only the slot in the panel table held in memory: the
// database column keeps 1, and reloading the table brings 1 back.
TEST_F(Capacity, TheDoorsZoneStaysInThePanelTableUntilItIsReloaded)
{
    store.exec(QStringLiteral("UPDATE PanelSettings SET [Kapi1 Lokal Bolge] = 1, [Kapi2 Lokal Bolge] = 1, "
                              "[Kapi3 Lokal Bolge] = 1, [Kapi4 Lokal Bolge] = 1 WHERE [Sira No] = 4"));
    ASSERT_TRUE(panels::loadPanelTable(store.db, table).opened);
    table.setCurrentPanel(4);
    table.setCurrentDoor(2);
    // With door 2 current, list position 1 stores 2 in kapiLokalBolge[2], and the other doors keep
    // 1.
    cmbLocalGroup_Click(table, 1);
    EXPECT_EQ(table.slot(4).kapiLokalBolge, (std::array<int, 4>{1, 1, 2, 1}));
    // A list position or a door outside the valid range leaves the array exactly as it was.
    cmbLocalGroup_Click(table, 5); // no such list position
    table.setCurrentDoor(7);       // no such door
    cmbLocalGroup_Click(table, 0);
    EXPECT_EQ(table.slot(4).kapiLokalBolge, (std::array<int, 4>{1, 1, 2, 1}));
    EXPECT_EQ(store.value(QStringLiteral("SELECT [Kapi3 Lokal Bolge] FROM PanelSettings WHERE [Sira No] = 4")).toInt(), 1)
        << "nothing is saved";

    ASSERT_TRUE(panels::loadPanelTable(store.db, table).opened);
    EXPECT_EQ(table.slot(4).kapiLokalBolge[2], 1);
}
