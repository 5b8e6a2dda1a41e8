// The card holders' anti-passback states and access counters, against fake
// panels on loopback with scripted questions and log-in: each button's
// frame and messages on the selected panel, the run over all panels, and
// the read of one card holder's counter.

#include "counterfixture.h"
#include "records/accesscounters.h"

#include <functional>

using namespace vt;
using namespace vt::records;
using panels::RunOutcome;
using panels::RunScope;

namespace {

using test::Reply;

// Fixture for the access-counter buttons; each test reaches fake panels, the message script, the
// progress bar and the operator session through the base fixture's members.
class AccessCounterButtons : public test::CounterFixture
{
protected:
    // The lambda reads holder each time it is called, not when the object is made. A test can
    // therefore reassign holder after building c, as at 719 and 725, and the same AccessCounters
    // sees the new card holder.
    AccessCounters counters()
    {
        return AccessCounters(counterServices(), [this] { return holder; });
    }

    // By default the selected card holder is 12 in group 3. The group picks the limit row added
    // with addGroup, and 12 goes out in the frame body as "00012". Resetting it stands for an
    // empty card-holder list.
    std::optional<CardHolderRef> holder = CardHolderRef{12, 3};
};

// One row per reset button: the frame code and body it must send, the confirmation it asks first,
// and how to press it for a given scope.
struct Handler
{
    const char *name;
    QByteArray code;
    QByteArray body;
    QString question;
    std::function<RunOutcome(AccessCounters &, RunScope)> run;
    bool progress;            // all panels: PrBar runs through the slots
    QString failureOnSlot2;   // slot 2 holds panel 7
};

// The shared tail of the failure question. Each handler's failureOnSlot2 puts its own prefix of
// blanks and a number in front of it.
const QString kErase = QStringLiteral("nolu panelde hata oluştu. İşlem tamamlanamadı! Devam etmek istiyor musunuz?");

// Built once as a function-local static, so every test iterates the same four handlers in the same
// order.
const std::vector<Handler> &handlers()
{
    // The two all-users buttons send an empty body and move the bar through the slots. The two
    // single-holder buttons carry the holder as "00012" and leave the bar alone.
    static const std::vector<Handler> h = {
        {"cmdAPBAllUser", "PA", "",
         "Tüm kullanıcıların Antipassback sayaçlarını silmek istediğinizden emin misiniz?",
         [](AccessCounters &c, RunScope s) { return c.cmdAPBAllUser_Click(s); }, true,
         " 7 nolu panelde tüm kullanıcıların Antipassback sayaç hafızası silinemedi! Devam etmek istiyor musunuz?"},
        {"cmdDeleteAllAccessCounters", "ES", "",
         "Tüm geçiş sayaç hafızasını silmek istediğinizden emin misiniz?\r\n"
         "(Not: Bu işlem her bir panel için yaklaşık 5 saniye sürecektir!)",
         [](AccessCounters &c, RunScope s) { return c.cmdDeleteAllAccessCounters_Click(s); }, true, " 7 " + kErase},
        {"cmdAPBSelectedUser", "SA", "00012",
         "12 nolu kullanıcının Antipassback sayaç hafızasını silmek istediğinizden emin misiniz?",
         [](AccessCounters &c, RunScope s) { return c.cmdAPBSelectedUser_Click(s); }, false, " 7 " + kErase},
        // The slot, not the panel number, after two blanks.
        {"cmdDeleteSingleAccessCounters", "EP", "00012",
         "12 nolu kullanıcının geçiş sayaç hafızasını silmek istediğinizden emin misiniz?",
         [](AccessCounters &c, RunScope s) { return c.cmdDeleteSingleAccessCounters_Click(s); }, false,
         "12 nolu kullanıcının  2 nolu paneldeki geçiş sayaç hafızası silinemedi!\r\nDevam etmek istiyor musunuz?"},
    };
    return h;
}

} // namespace

TEST_F(AccessCounterButtons, EachResetSendsItsFrameToTheSelectedPanelAndTellsTheOutcomeAfterTheBusyState)
{
    fake::FakePanel &panel = addPanel(3);
    // The expected address below is the same for every handler and reply, so the panel id set here
    // must not change it.
    table.slot(3).panelId = 9; // the header carries the slot
    table.setCurrentPanel(3);
    // Each reply the fake panel can give, with the outcome and closing message it must produce.
    // Refuse and Silent both end as Stopped with the same error text.
    const struct
    {
        Reply reply;
        RunOutcome outcome;
        QString closing;
    } replies[] = {
        {Reply::Accept, RunOutcome::Completed, "İşlem başarı ile tamamlandı!"},
        {Reply::Refuse, RunOutcome::Stopped, "Hata, İşlem tamamlanamadı!"},
        {Reply::Silent, RunOutcome::Stopped, "Hata, İşlem tamamlanamadı!"},
    };
    for (const Handler &h : handlers()) {
        for (const auto &r : replies) {
            SCOPED_TRACE(std::string(h.name) + " reply " + std::to_string(int(r.reply)));
            clearMessages();
            panel.clearFrames();
            // The fake panel answers this button's code in the chosen way, and the scripted dialog
            // says yes to the confirmation.
            answer(panel, h.code, r.reply);
            messages.answerNext(true);
            AccessCounters c = counters();
            EXPECT_EQ(h.run(c, RunScope::SelectedPanel), r.outcome);
            EXPECT_EQ(messages.texts(), (QStringList{h.question, r.closing}));
            // Neither the question nor the closing message is shown while the channel is busy.
            EXPECT_EQ(busyAtMessage, (QList<bool>{false, false}));
            EXPECT_EQ(connectedAtMessage, (QList<bool>{false, true})) << "the socket is closed after the message";
            // Exactly one frame per press: no retry after a refusal or silence.
            ASSERT_EQ(panel.frames().size(), 1);
            EXPECT_EQ(panel.frames()[0].code, h.code);
            EXPECT_EQ(panel.frames()[0].address, "4C03003");
            EXPECT_EQ(panel.frames()[0].body, h.body);
            EXPECT_FALSE(channel.isConnected());
            EXPECT_FALSE(channel.isBusy());
        }
    }
}

TEST_F(AccessCounterButtons, NoAnswerTheGateAndAnUnreachablePanelSendNothing)
{
    // Slot 1 cannot be reached; it is used later to check the Unreachable outcome for the selected
    // panel.
    addUnreachable(1);
    fake::FakePanel &panel = addPanel(2);
    table.setCurrentPanel(2);
    for (const Handler &h : handlers()) {
        SCOPED_TRACE(h.name);
        clearMessages();
        messages.answerNext(false);
        AccessCounters c = counters();
        // A No to the question declines at once, with nothing after it and no connection.
        EXPECT_EQ(h.run(c, RunScope::AllPanels), RunOutcome::Declined);
        EXPECT_EQ(messages.texts(), QStringList{h.question});

        // The gate comes after the question.
        clearMessages();
        // The session now requires the login dialog, so even after a yes the button stops with the
        // permission message. Logging in as admin afterwards lets the next step reach the panel.
        session.loginDialogCreated();
        messages.answerNext(true);
        EXPECT_EQ(h.run(c, RunScope::SelectedPanel), RunOutcome::Declined);
        EXPECT_EQ(messages.texts(), (QStringList{h.question, "Yetki hatası, Yönetici şifresi gerekli!"}));
        session.loggedInAs(QStringLiteral("admin"), true);

        clearMessages();
        table.setCurrentPanel(1);
        messages.answerNext(true);
        EXPECT_EQ(h.run(c, RunScope::SelectedPanel), RunOutcome::Unreachable);
        EXPECT_EQ(messages.texts(), (QStringList{h.question, "TCPIP Portu Açılamadı"}));
        EXPECT_EQ(busyAtMessage.value(1), true) << "told before the busy state ends";
        EXPECT_FALSE(channel.isBusy());
        table.setCurrentPanel(2);
    }
    // Across all four handlers, none of the declined, gated or unreachable runs ever connected to
    // panel 2.
    EXPECT_EQ(panel.connectionCount(), 0);
}

// With no panel configured, an all-panels run sends no frame and still reports completion.
TEST_F(AccessCounterButtons, AllPanelsWithoutAConfiguredSlotSendNothingAndAreDone)
{
    for (const Handler &h : handlers()) {
        SCOPED_TRACE(h.name);
        clearMessages();
        bar.events.clear();
        bar.last = 0;
        messages.answerNext(true);
        AccessCounters c = counters();
        EXPECT_EQ(h.run(c, RunScope::AllPanels), RunOutcome::Completed);
        EXPECT_EQ(messages.texts().value(1), "Tüm işlemler tamamlandı!");
        EXPECT_TRUE(busyAtMessage.value(1)) << "the closing message comes while busy";
        // Progress handlers show the bar for 64 slots before hiding it. The others only hide it,
        // so bar.last stays at its reset value of 0.
        EXPECT_EQ(bar.events, h.progress ? QStringList({"show 64", "hide"}) : QStringList{"hide"});
        EXPECT_EQ(bar.last, h.progress ? 64 : 0);
    }
    EXPECT_EQ(channel.framesSent(), 0u);
}

TEST_F(AccessCounterButtons, AllPanelsStopAtTheUnreachableSecondOfThree)
{
    for (const Handler &h : handlers()) {
        SCOPED_TRACE(h.name);
        // Fakes and all 64 slots are cleared each iteration, so each handler starts from exactly
        // panels 2, 5 (unreachable) and 9.
        fakes.clear();
        for (int slot = 1; slot <= 64; ++slot)
            table.clearSlot(slot);
        fake::FakePanel &first = addPanel(2);
        addUnreachable(5);
        fake::FakePanel &third = addPanel(9);
        clearMessages();
        bar.events.clear();
        bar.visible = false;
        messages.answerNext(true);
        AccessCounters c = counters();
        // The run stops at slot 5: the first panel got its frame, the third was never contacted,
        // and the unreachable slot stays selected.
        EXPECT_EQ(h.run(c, RunScope::AllPanels), RunOutcome::Unreachable);
        EXPECT_EQ(messages.texts(), (QStringList{h.question, "TCPIP Portu Açılamadı"}));
        EXPECT_EQ(first.framesWithCode(h.code).size(), 1);
        EXPECT_EQ(third.connectionCount(), 0);
        EXPECT_EQ(table.currentPanel(), 5);
        if (h.progress) {
            EXPECT_TRUE(bar.visible);
            EXPECT_EQ(bar.last, 4) << "the slot before the unreachable one";
        } else {
            EXPECT_FALSE(bar.visible);
        }
        EXPECT_FALSE(channel.isBusy());
    }
}

TEST_F(AccessCounterButtons, AFailingPanelAsksItsQuestionNoStopsYesGoesOn)
{
    fake::FakePanel &first = addPanel(1);
    fake::FakePanel &second = addPanel(2);
    fake::FakePanel &third = addPanel(3);
    // Slot 2 holds panel 7, whose number shows in the all-panels failure questions of the first
    // two handlers.
    table.slot(2).panelId = 7;
    lists.writeRows(table, panels::StationAccess::serverStation());
    for (const Handler &h : handlers()) {
        SCOPED_TRACE(h.name);
        // Only the middle panel refuses this handler's code; the first and third accept.
        refuse(second, h.code);
        first.clearFrames();
        third.clearFrames();

        // No: the failing panel stays selected and the bar as it was.
        clearMessages();
        bar.visible = false;
        // Yes to the confirmation, then No to the failure question raised for slot 2.
        messages.answerNext({true, false});
        AccessCounters c = counters();
        EXPECT_EQ(h.run(c, RunScope::AllPanels), RunOutcome::Stopped);
        EXPECT_EQ(messages.texts(), (QStringList{h.question, h.failureOnSlot2}));
        EXPECT_EQ(first.framesWithCode(h.code).size(), 1);
        EXPECT_EQ(third.framesWithCode(h.code).size(), 0);
        EXPECT_EQ(table.currentPanel(), 2);
        EXPECT_EQ(bar.visible, h.progress);
        if (h.progress) {
            // The bar stopped at slot 1, the last slot handled before the failing one.
            EXPECT_EQ(bar.last, 1);
        }

        // Yes: on to the third, and done; the first configured slot again.
        clearMessages();
        // Both answers are yes, so the run goes past slot 2 to the third panel and finishes with
        // the closing message.
        messages.answerNext({true, true});
        EXPECT_EQ(h.run(c, RunScope::AllPanels), RunOutcome::Completed);
        EXPECT_EQ(messages.texts(), (QStringList{h.question, h.failureOnSlot2, "Tüm işlemler tamamlandı!"}));
        EXPECT_EQ(third.framesWithCode(h.code).size(), 1);
        // After completion the selection returns to the first configured slot, here 1.
        EXPECT_EQ(table.currentPanel(), 1);
        EXPECT_FALSE(bar.visible);
        EXPECT_FALSE(channel.isConnected());
    }
}

TEST_F(AccessCounterButtons, AnEmptyCardHolderListStopsTheCardHolderButtonsOnly)
{
    fake::FakePanel &panel = addPanel(1);
    holder.reset();
    for (const Handler &h : handlers()) {
        SCOPED_TRACE(h.name);
        clearMessages();
        messages.answerNext(true);
        AccessCounters c = counters();
        const RunOutcome outcome = h.run(c, RunScope::SelectedPanel);
        // An empty body marks an all-users button, which does not need a card holder and completes
        // as usual.
        if (h.body.isEmpty()) {
            EXPECT_EQ(outcome, RunOutcome::Completed);
        } else {
            EXPECT_EQ(outcome, RunOutcome::NothingToDo);
            EXPECT_EQ(messages.texts(), QStringList{"Kullanıcı listesi boş!"});
            // The scripted yes is still pending: the empty list is reported before any question is
            // asked.
            EXPECT_EQ(messages.pendingAnswers(), 1) << "asked nothing";
        }
    }
    clearMessages();
    AccessCounters c = counters();
    // The counter read also checks for an empty list first and sends no RP frame.
    EXPECT_EQ(c.cmdReadSingleAccessCounter_Click(false, {}), RunOutcome::NothingToDo);
    EXPECT_EQ(messages.texts(), QStringList{"Kullanıcı listesi boş!"});
    EXPECT_EQ(panel.framesWithCode("RP").size(), 0);
    EXPECT_EQ(panel.framesWithCode("SA").size() + panel.framesWithCode("EP").size(), 0);
}

TEST(AccessCounterValues, FirstThreeCharactersReadAsPassesAndMealTimes)
{
    struct Case
    {
        const char *reply;
        int limit;
        AccessCounterValues want;
    };
    // The first three characters are the passes used, and remaining is limit minus passes. For
    // example 20-12=8, 20-21=-1, 0-31=-31, 1000-999=1 and 5-12=-7. Only leading digits count
    // ("7xx" gives 7), and no digits gives 0, so 4-0=4. The meal-time columns are fixed by this
    // table as given.
    const Case cases[] = {
        {"012345678", 20, {12, 8, 0, 3, 0}},
        {"021000000", 20, {21, -1, 1, 1, 1}},
        {"031999999", 0, {31, -31, 3, 3, 1}},
        {"999000000", 1000, {999, 1, 3, 1, 0}},
        {"012", 5, {12, -7, 0, 3, 0}},
        {"7xx999999", 10, {7, 3, 3, 1, 0}},  // leading digits only
        {"abc123456", 4, {0, 4, 0, 0, 0}},   // no digits: 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const AccessCounterValues v = accessCounterValues(QString::fromLatin1(c.reply), c.limit);
        EXPECT_EQ(v.passesUsed, c.want.passesUsed);
        EXPECT_EQ(v.remaining, c.want.remaining);
        EXPECT_EQ(v.mealTime1, c.want.mealTime1);
        EXPECT_EQ(v.mealTime2, c.want.mealTime2);
        EXPECT_EQ(v.mealTime3, c.want.mealTime3);
    }
}

TEST_F(AccessCounterButtons, TheReadShowsBothReadingsOfTheCounterWithTheGroupsLimit)
{
    fake::FakePanel &panel = addPanel(4);
    table.setCurrentPanel(4);
    addGroup(3, QStringLiteral("Personel"), 20);
    addGroup(5, QStringLiteral("Ziyaretçi"), 5);
    // A fresh session and a login hook that fails the test check that reading a counter never asks
    // for login.
    session = OperatorSession(); // no gate: nobody is asked to log in
    login = [] { ADD_FAILURE() << "the read passes no gate"; };

    panel.replyData("RP", "012345678");
    AccessCounters c = counters();
    // Group 3 has limit 20 and the reply starts "012", so 20-12 shows "Kalan: 8". Only that one
    // message is shown, and it appears outside the busy state.
    EXPECT_EQ(c.cmdReadSingleAccessCounter_Click(false, {}), RunOutcome::Completed);
    EXPECT_EQ(messages.texts(), QStringList{"12 nolu kullanıcı geçiş sayaç değerleri; \r\n"
                                            "Standart Geçiş Sınırlama Tipi >> Kalan: 8\r\n"
                                            "Yemekhane Geçiş Sınırlama Tipi >> Saat 1: 0 ,  Saat 2: 3 ,  Saat 3: 0"});
    EXPECT_EQ(busyAtMessage, QList<bool>{false});
    EXPECT_EQ(panel.framesWithCode("RP").value(0).body, "00012");

    // A negative remainder carries its sign right after the colon.
    clearMessages();
    // Group 5 has limit 5, so 5-12 gives -7, printed with no blank after the colon.
    holder = CardHolderRef{12, 5};
    c.cmdReadSingleAccessCounter_Click(false, {});
    EXPECT_TRUE(messages.texts().value(0).contains("Kalan:-7\r\n")) << messages.texts().value(0).toStdString();

    // A group without a row shows nothing; an unanswered read the error.
    clearMessages();
    // Group 44 has no row and the group value at 728 is null. Both complete or return silently
    // with no message.
    holder = CardHolderRef{12, 44};
    EXPECT_EQ(c.cmdReadSingleAccessCounter_Click(false, {}), RunOutcome::Completed);
    EXPECT_TRUE(messages.texts().isEmpty());
    holder = CardHolderRef{12, QVariant()};
    c.cmdReadSingleAccessCounter_Click(false, {});
    EXPECT_TRUE(messages.texts().isEmpty());
    // A silent RP reply ends as Stopped with the error message and a closed socket.
    panel.silent("RP");
    EXPECT_EQ(c.cmdReadSingleAccessCounter_Click(false, {}), RunOutcome::Stopped);
    EXPECT_EQ(messages.texts(), QStringList{"Hata, İşlem tamamlanamadı!"});
    EXPECT_FALSE(channel.isConnected());
}

TEST_F(AccessCounterButtons, TheReadOnAllPanelsAsksAndTurnsTheChoiceToTheSelectedPanel)
{
    fake::FakePanel &other = addPanel(1);
    fake::FakePanel &selected = addPanel(2);
    table.setCurrentPanel(2);
    addGroup(3, QStringLiteral("Personel"), 20);
    // The reply starts "001" against group 3's limit of 20, so the message must show 19 remaining.
    selected.replyData("RP", "001000000");
    int chosen = 0;
    AccessCounters c = counters();

    messages.answerNext(false);
    // Declining the only-selected-panel question leaves the choice callback uncalled and opens no
    // connection.
    EXPECT_EQ(c.cmdReadSingleAccessCounter_Click(true, [&] { ++chosen; }), RunOutcome::Declined);
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(selected.connectionCount(), 0);

    clearMessages();
    messages.answerNext(true);
    // On yes the callback runs once and only the selected panel is read; the other panel is never
    // contacted.
    EXPECT_EQ(c.cmdReadSingleAccessCounter_Click(true, [&] { ++chosen; }), RunOutcome::Completed);
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(messages.texts().value(0),
              "Bu işlem sadece seçilen panel için yapılacak, Devam etmek istiyor musunuz?");
    EXPECT_TRUE(messages.texts().value(1).contains("Kalan: 19"));
    EXPECT_EQ(other.connectionCount(), 0);
}
