// Reading a panel's record count and erasing its record memory, against
// fake panels on loopback with scripted questions and log-in.

#include "recordfixture.h"
#include "records/recordmemory.h"

using namespace vt;
using namespace vt::records;
using panels::RunOutcome;
using panels::RunScope;

namespace {

// Each test gets a RecordMemory built over the fixture's services and a recording label, so the
// test can read back what the code wrote to the counter.
class Memory : public test::DownloadFixture
{
protected:
    // Each call builds a new RecordMemory, but all of them share lblRecordCounter, so the label's
    // text carries over between calls within a test.
    RecordMemory memory() { return RecordMemory(services(), lblRecordCounter); }
    test::RecordingLabel lblRecordCounter;
};

} // namespace

// The label is expected to be one less than the panel's number ("00025" gives "24", "00001" gives
// "0"). "00000", non-digit text or silence empty the label and bring the one error message.
TEST_F(Memory, TheCountReadShowsTheStoredRecordsOrAnEmptyLabelAndTheError)
{
    struct Case
    {
        const char *what;
        QByteArray reply; // "%RC" data; empty: no reply
        // The expected label text; empty means the read failed.
        QString label;
    };
    const Case cases[] = {
        {"00001: none stored", "00001", "0"},
        {"00025", "00025", "24"},
        {"00000 is no count", "00000", ""},
        {"text", "12A4B", ""},
        {"silence", "", ""},
    };
    // No administrator rights are needed.
    session = OperatorSession();
    // Each case adds a panel at slot 1 again and clears the messages, so frames and texts from
    // earlier cases are not counted.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        fake::FakePanel &panel = addPanel(1);
        if (c.reply.isEmpty())
            panel.silent("RC");
        else
            panel.replyData("RC", c.reply);
        // Seeding "99" shows that a failed read empties the label rather than leaving the old
        // value.
        lblRecordCounter.setText(QStringLiteral("99"));
        const int beeps = beeper.beeps;

        memory().cmdReadCounter_Click(false, {});

        EXPECT_EQ(lblRecordCounter.current, c.label);
        EXPECT_EQ(messages.texts(), c.label.isEmpty() ? QStringList{"Hata, İşlem tamamlanamadı!"} : QStringList{});
        // Every read beeps exactly once, whether or not it succeeded.
        EXPECT_EQ(beeper.beeps, beeps + 1);
        EXPECT_EQ(panel.framesWithCode("RC").size(), 1);
        // The channel is closed after each read, on success and on failure.
        EXPECT_FALSE(channel.isConnected());
    }
}

// With all panels chosen, the question comes first. A No returns Declined before panel 2 is
// contacted or the callback runs. A Yes reads only the selected panel 2, showing its 7 records and
// running the callback once, while panel 1 gets no connection.
TEST_F(Memory, TheCountReadOnAllPanelsAsksAndThenReadsTheSelectedPanelOnly)
{
    addPanel(1).holdRecords(test::bodies(4));
    addPanel(2).holdRecords(test::bodies(7));
    table.setCurrentPanel(2);
    int chosen = 0;

    messages.answerNext(false);
    EXPECT_EQ(memory().cmdReadCounter_Click(true, [&] { ++chosen; }), RunOutcome::Declined);
    EXPECT_EQ(fakes[2]->connectionCount(), 0);
    EXPECT_EQ(chosen, 0);

    messages.answerNext(true);
    EXPECT_EQ(memory().cmdReadCounter_Click(true, [&] { ++chosen; }), RunOutcome::Completed);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(lblRecordCounter.current, "7");
    EXPECT_EQ(fakes[1]->connectionCount(), 0);
    EXPECT_EQ(messages.texts(),
              (QStringList(2, "Bu işlem sadece seçilen panel için yapılacak, Devam etmek istiyor musunuz?")));
}

TEST_F(Memory, TheSelectedPanelsEraseAsksWithItsNumberAndReportsTheOutcome)
{
    fake::FakePanel &panel = addPanel(12);
    table.setCurrentPanel(12);
    panel.holdRecords(test::bodies(5));
    messages.answerNext(true);
    EXPECT_EQ(memory().cmdClearCounter_Click(RunScope::SelectedPanel), RunOutcome::Completed);
    EXPECT_EQ(messages.texts(), (QStringList{" 12. Panelde offline geçiş hafızasını silmek istediğinizden emin misiniz?",
                                             "İşlem başarı ile tamamlandı!"}));
    EXPECT_TRUE(panel.heldRecords().isEmpty());

    // A panel that stays silent to "EM" ends the run as Stopped, with the error shown as the
    // second message after the question.
    messages.clear();
    panel.silent("EM");
    messages.answerNext(true);
    EXPECT_EQ(memory().cmdClearCounter_Click(RunScope::SelectedPanel), RunOutcome::Stopped);
    EXPECT_EQ(messages.texts().value(1), "Hata, İşlem tamamlanamadı!");

    messages.clear();
    // After a log-in dialog is created, the erase is refused as Declined with only the rights
    // message and no question. The "EM" count stays at 2, from the two earlier runs.
    session.loginDialogCreated();
    EXPECT_EQ(memory().cmdClearCounter_Click(RunScope::SelectedPanel), RunOutcome::Declined);
    EXPECT_EQ(messages.texts(), QStringList{"Yetki hatası, Yönetici şifresi gerekli!"});
    EXPECT_EQ(panel.framesWithCode("EM").size(), 2);
}

// Slots 1, 2 and 5 are erased in ascending order, even though slot 5 is selected. The test expects
// the bar to end at 64 and be hidden, with the selection left on slot 1.
TEST_F(Memory, AllPanelsEraseGoesThroughTheConfiguredSlotsInOrder)
{
    QList<int> order;
    for (int slot : {1, 2, 5}) {
        fake::FakePanel &p = addPanel(slot);
        p.holdRecords(test::bodies(3));
        // The lambda captures order by reference and slot by value, so each panel tags its own
        // slot number as its "EM" frame arrives.
        QObject::connect(&p, &fake::FakePanel::frameReceived, [&order, slot](const fake::ReceivedFrame &f) {
            if (f.code == "EM")
                order << slot;
        });
    }
    table.setCurrentPanel(5);
    messages.answerNext(true);

    EXPECT_EQ(memory().cmdClearCounter_Click(RunScope::AllPanels), RunOutcome::Completed);

    EXPECT_EQ(order, (QList<int>{1, 2, 5}));
    EXPECT_EQ(messages.texts(), (QStringList{"Tüm panellerde offline geçiş hafızasını silmek istediğinizden emin misiniz?",
                                             "Tüm işlemler tamamlandı!"}));
    EXPECT_EQ(bar.last, 64);
    EXPECT_FALSE(bar.visible);
    EXPECT_EQ(table.currentPanel(), 1);
}

// The unreachable slot 2 ends the run as Unreachable after slot 1 was erased. Slot 3 is never
// contacted, the bar stays visible and the selection rests on slot 2.
TEST_F(Memory, AllPanelsEraseStopsAtAnUnreachableSlotOrOnNo)
{
    fake::FakePanel &first = addPanel(1);
    addUnreachable(2);
    fake::FakePanel &third = addPanel(3);
    messages.answerNext(true);
    EXPECT_EQ(memory().cmdClearCounter_Click(RunScope::AllPanels), RunOutcome::Unreachable);
    EXPECT_EQ(messages.texts().value(1), "TCPIP Portu Açılamadı");
    EXPECT_EQ(first.framesWithCode("EM").size(), 1);
    EXPECT_EQ(third.connectionCount(), 0);
    EXPECT_TRUE(bar.visible) << "the bar stays with its last value";
    EXPECT_EQ(table.currentPanel(), 2);

    // Slot 2 back, not acknowledging: the question names its panel; No ends the run.
    table.clearSlot(2);
    fake::FakePanel &second = addPanel(2);
    second.silent("EM");
    messages.clear();
    // Yes to the opening question and No to the question after slot 2 fails: the run stops with
    // exactly two messages, and slot 3 is still untouched.
    messages.answerNext({true, false});
    EXPECT_EQ(memory().cmdClearCounter_Click(RunScope::AllPanels), RunOutcome::Stopped);
    EXPECT_EQ(messages.texts().value(1),
              " 2 nolu panelde hata oluştu. İşlem tamamlanamadı! Devam etmek istiyor musunuz?");
    EXPECT_EQ(third.connectionCount(), 0);
    EXPECT_EQ(messages.texts().size(), 2);
}

// With no panel configured, the confirmed run sends no frame and still reports completion.
TEST_F(Memory, AllPanelsEraseWithoutAConfiguredSlotSendsNothingAndIsDone)
{
    messages.answerNext(true);
    EXPECT_EQ(memory().cmdClearCounter_Click(RunScope::AllPanels), RunOutcome::Completed);
    EXPECT_EQ(messages.texts().value(1), "Tüm işlemler tamamlandı!");
    EXPECT_EQ(channel.framesSent(), 0u);
}
