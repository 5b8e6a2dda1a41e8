// Deleting the editor's card holder from the panels ("%DC") and erasing
// the panels' whole card memory ("%EC") against fake panels on loopback:
// the checks before the gate, the questions after a failure, the erase's
// long wait, the closing order, and Users left as it was.

#include "cardholders/cardholdererase.h"
#include "panelops_fixture.h"

#include <QRegularExpression>

using namespace vt;
using namespace vt::cardholders;
using namespace vt::panels;
using vt::test::sentIds;

namespace {

// Each test gets a fresh fixture whose SetUp fills Users, so usersDump() has rows whose survival
// the tests check after every panel run.
class EraseTest : public test::PanelOpsFixture
{
protected:
    // Users gets card holders 5, 10000 and 15000, and holder 5 is put in the editor as the default
    // selection that the later tests delete from panels.
    void SetUp() override
    {
        PanelOpsFixture::SetUp();
        addHolder(5);
        addHolder(10000);
        addHolder(15000);
        showHolder(5);
    }

    // Each call builds a new CardHolderErase over the fixture's services, so no state carries from
    // one run to the next. The RunOutcome is checked only by the multi-panel tests.
    RunOutcome deleteSelected() { return CardHolderErase(services()).cmdDeleteUserSelected_Click(); }
    RunOutcome eraseAll() { return CardHolderErase(services()).cmdDeleteAllUsers_Click(); }

    // The erase's full confirmation text, compared as the first message in the all-panels erase
    // test.
    static QString eraseQuestion()
    {
        return QStringLiteral("Tüm kart hafızasını silmek istediğinizden emin misiniz?\r\n(Not: Bu işlem her bir "
                              "panel için yaklaşık 30 saniye sürecektir!)");
    }
};

TEST_F(EraseTest, TheDeleteChecksItsCardHolderBeforeTheGate)
{
    // rows stands for the editor's row count and id for the selected holder's ID, which may be
    // null.
    struct Case
    {
        const char *what;
        int rows;
        QVariant id;
        QString refusal; // empty: it goes to the panel
    };
    // Traced through the cases: IDs 1 and 10000 reach the panel, while 0, 15000 and a null ID get
    // the ID refusal. With zero rows even the valid ID 5 gets the empty-list refusal instead.
    const Case cases[] = {
        {"ID 10000 is the highest accepted", 3, 10000, {}},
        {"ID 1", 3, 1, {}},
        {"ID 15000", 3, 15000, "Kullanıcı ID hatalı!"},
        {"ID 0", 3, 0, "Kullanıcı ID hatalı!"},
        {"no ID", 3, QVariant(), "Kullanıcı ID hatalı!"},
        {"no card holder", 0, 5, "Kullanıcı listesi boş!"},
    };
    fake::FakePanel &p = addPanel(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts clean: panel frames and recorded messages are cleared, and
        // loginDialogCreated spends the rights, so an accepted case must open the login dialog
        // exactly once, where the lambda logs in as admin.
        p.clearFrames();
        clearRecords();
        editor.rows = c.rows;
        editor.shown = SelectedCardHolder{1, c.id};
        session.loginDialogCreated();
        logInDialogs = 0;
        login = [this] { session.loggedInAs(QStringLiteral("admin"), true); };
        const QStringList before = usersDump();
        // Yes to the opening question; the checks below show the refusal comes only after that
        // question is answered.
        messages.answerNext(true);

        deleteSelected();

        EXPECT_EQ(messages.texts().first(), "Seçilen kullanıcı panelden veya panellerden silmek istiyor musunuz?");
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(logInDialogs, 1);
            EXPECT_EQ(sentIds(p, "DC"), QList<int>{c.id.toInt()});
            // The DC body is the ID zero-padded to five digits: 1 gives "00001", 10000 gives
            // "10000".
            EXPECT_EQ(p.framesWithCode("DC").first().body, QByteArray::number(c.id.toInt()).rightJustified(5, '0'));
            EXPECT_EQ(messages.texts().last(), "İşlem başarı ile tamamlandı!");
        } else {
            // A refusal leaves exactly two messages, the question and the refusal, and nothing
            // reaches the panel.
            EXPECT_EQ(messages.texts(), (QStringList{messages.texts().first(), c.refusal}));
            EXPECT_EQ(logInDialogs, 0) << "refused before the gate";
            EXPECT_TRUE(p.frames().isEmpty());
        }
        // Neither an accepted nor a refused delete touches the Users table.
        EXPECT_EQ(usersDump(), before) << "the card holder stays in Users";
    }
}

TEST_F(EraseTest, OnTheSelectedPanelAFailureIsNeverReportedAsSuccess)
{
    // erase picks EC over DC; panel is how the selected panel answers that one code; text is the
    // closing message expected.
    struct Case
    {
        const char *what;
        bool erase;
        fake::FakePanel::Behaviour panel;
        QString text;
    };
    const QString ok = QStringLiteral("İşlem başarı ile tamamlandı!");
    const QString failed = QStringLiteral("Hata, İşlem tamamlanamadı!");
    const Case cases[] = {
        {"delete accepted", false, fake::FakePanel::Behaviour::Accept, ok},
        {"delete refused", false, fake::FakePanel::Behaviour::Refuse, failed},
        {"delete unanswered", false, fake::FakePanel::Behaviour::Silent, failed},
        {"erase accepted", true, fake::FakePanel::Behaviour::Accept, ok},
        // Any reply that holds "EC" confirms an erase: only silence fails it.
        {"erase unanswered", true, fake::FakePanel::Behaviour::Silent, failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        // Panel 2 is current and the scope stays on the current panel, so panel 1 must never be
        // connected.
        fake::FakePanel &other = addPanel(1);
        fake::FakePanel &p = addPanel(2);
        table.setCurrentPanel(2);
        // Only the code under test gets the behaviour. The timing set next scales the erase's 50 s
        // wait to 200 ms (50 × 0.004), and the delete's wait by 0.05.
        p.behave(c.erase ? "EC" : "DC", c.panel);
        // The erase waits 50 s: a shorter scale keeps the silent case short.
        channel.setTiming(protocol::ChannelTiming::fast(c.erase ? 0.004 : 0.05));
        clearRecords();
        bool busyAtMessage = false, connectedAtMessage = false;
        // Captures the channel state at the moment the closing message (kind Message, not the
        // question) is shown.
        messages.onShown = [&](const ScriptedMessages::Shown &s) {
            if (s.kind == ScriptedMessages::Kind::Message) {
                busyAtMessage = channel.isBusy();
                connectedAtMessage = channel.isConnected();
            }
        };
        messages.answerNext(true);

        // With one panel there is no failure question, so the single Yes leaves exactly two
        // messages: the question and the result.
        c.erase ? eraseAll() : deleteSelected();

        messages.onShown = nullptr;
        EXPECT_EQ(messages.texts().size(), 2);
        EXPECT_EQ(messages.texts().last(), c.text);
        EXPECT_EQ(p.framesWithCode(c.erase ? "EC" : "DC").size(), 1);
        EXPECT_EQ(other.connectionCount(), 0);
        // The delete tells while busy and connected; the erase ends the busy
        // state first and closes the socket after its message.
        EXPECT_EQ(busyAtMessage, !c.erase);
        EXPECT_TRUE(connectedAtMessage);
        // openWhenEnded is true when the busy state ended while the socket was still open, which
        // is the erase's order only.
        EXPECT_EQ(busy.openWhenEnded, c.erase);
        EXPECT_TRUE(progress.events.isEmpty()) << "one panel: no progress";
        expectClosedAndIdle();
    }
}

TEST_F(EraseTest, AllPanelsStopAtTheThirdOfFiveWhenItIsUnreachable)
{
    // The same unreachable-panel scenario runs once for the delete and once for the erase.
    for (bool erase : {false, true}) {
        SCOPED_TRACE(erase ? "erase" : "delete");
        fakes.clear();
        fake::FakePanel &p1 = addPanel(1);
        fake::FakePanel &p2 = addPanel(2);
        addUnreachable(3);
        fake::FakePanel &p4 = addPanel(4);
        fake::FakePanel &p5 = addPanel(5);
        // keepCards makes the fake panels store cards, so p1's card 5 can be seen gone after
        // either code reaches it.
        for (fake::FakePanel *p : {&p1, &p2, &p4, &p5})
            p->keepCards();
        p1.setCard(5, "x");
        // Scope 1 sends the run to every configured panel instead of only the current one.
        scope.select(1);
        clearRecords();
        const QStringList before = usersDump();
        messages.answerNext(true);

        // Slot 3 stops the run: panels 1 and 2 got their frame, panels 4 and 5 are never
        // connected, and the table stays on slot 3.
        EXPECT_EQ(erase ? eraseAll() : deleteSelected(), RunOutcome::Unreachable);

        const QByteArray code = erase ? "EC" : "DC";
        EXPECT_EQ(p1.framesWithCode(code).size(), 1);
        EXPECT_EQ(p2.framesWithCode(code).size(), 1);
        EXPECT_TRUE(p1.cards().isEmpty());
        EXPECT_EQ(p4.connectionCount(), 0);
        EXPECT_EQ(p5.connectionCount(), 0);
        EXPECT_EQ(messages.texts().last(), "TCPIP Portu Açılamadı");
        EXPECT_EQ(table.currentPanel(), 3);
        if (erase) {
            // The erase's progress counts 64 slots and had reached 1 and 2 when it stopped, with
            // no hide event recorded.
            EXPECT_EQ(progress.events, (QStringList{"show 64", "1", "2"}));
        }
        EXPECT_EQ(usersDump(), before);
        expectClosedAndIdle();
    }
    scope.select(0);
}

TEST_F(EraseTest, TheFailureQuestionNamesTheSlotForADeleteAndThePanelNumberForAnErase)
{
    struct Case
    {
        bool erase;
        bool goOn;
        QString question;
    };
    const Case cases[] = {
        {false, true, "5 nolu kullanıcı 7 nolu panelden silinemedi, Devam etmek istiyor musunuz?"},
        {false, false, "5 nolu kullanıcı 7 nolu panelden silinemedi, Devam etmek istiyor musunuz?"},
        {true, true, "12 nolu panelde hata oluştu. İşlem tamamlanamadı! Devam etmek istiyor musunuz?"},
        {true, false, "12 nolu panelde hata oluştu. İşlem tamamlanamadı! Devam etmek istiyor musunuz?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.erase ? "erase" : "delete") + (c.goOn ? ", Yes" : ", No"));
        fakes.clear();
        fake::FakePanel &failing = addPanel(7);
        // Slot 7 carries panel ID 12. The delete question names holder 5 and slot 7, while the
        // erase question names panel 12, so the two numbers can be told apart.
        table.slot(7).panelId = 12;
        fake::FakePanel &next = addPanel(9);
        if (c.erase) {
            failing.silent("EC");
            channel.setTiming(protocol::ChannelTiming::fast(0.004));
        } else {
            failing.refuse("DC");
        }
        scope.select(1);
        clearRecords();
        // Two scripted answers: Yes to the opening question, then goOn to the failure question.
        messages.answerNext({true, c.goOn});

        // Yes goes on to slot 9 and ends Completed; No ends Stopped without contacting slot 9.
        EXPECT_EQ(c.erase ? eraseAll() : deleteSelected(), c.goOn ? RunOutcome::Completed : RunOutcome::Stopped);

        ASSERT_GE(messages.texts().size(), 2);
        EXPECT_EQ(messages.texts()[1], c.question);
        EXPECT_EQ(messages.shown()[1].kind, ScriptedMessages::Kind::Question);
        EXPECT_EQ(next.framesWithCode(c.erase ? "EC" : "DC").size(), c.goOn ? 1 : 0);
        if (c.goOn) {
            EXPECT_EQ(messages.texts().last(), "Tüm işlemler tamamlandı!");
            // A completed run leaves the table on its first panel, here slot 7, as slot 2 in the
            // all-panels erase test.
            EXPECT_EQ(table.currentPanel(), 7);
        }
        if (c.erase) {
            // The busy state ends while the socket is still open; the erase's
            // progress reached the slot where it ended.
            EXPECT_TRUE(busy.openWhenEnded);
            // Only a continued erase reaches progress slot 64; a stopped one ends earlier.
            EXPECT_EQ(progress.events.contains("64"), c.goOn);
        } else {
            EXPECT_FALSE(busy.openWhenEnded);
            // The regex keeps only numeric slot events, so the delete shows no slot progress at
            // all.
            EXPECT_TRUE(progress.events.filter(QRegularExpression("^\\d+$")).isEmpty()) << "no progress shown";
        }
        expectClosedAndIdle();
    }
    scope.select(0);
}

TEST_F(EraseTest, TheEraseWaitsItsLongDeadline)
{
    // 50 s, scaled down with the channel's timing.
    channel.setTiming(protocol::ChannelTiming::fast(0.02));
    // With scale 0.02 the 50 s deadline becomes 1000 ms; the assertion pins this so the case times
    // below mean what they say.
    const int deadlineMs = channel.scaledMs(50);
    ASSERT_EQ(deadlineMs, 1000);
    struct Case
    {
        int answerAtMs;
        QString text;
    };
    // An answer at 800 ms falls inside the deadline and succeeds; one at 1300 ms comes past it and
    // fails.
    const Case cases[] = {
        {deadlineMs * 8 / 10, "İşlem başarı ile tamamlandı!"},
        {deadlineMs * 13 / 10, "Hata, İşlem tamamlanamadı!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answerAtMs);
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        // The fake panel answers EC only after the given number of milliseconds.
        p.late("EC", c.answerAtMs);
        clearRecords();
        messages.answerNext(true);

        eraseAll();

        EXPECT_EQ(messages.texts().last(), c.text);
    }
}

TEST_F(EraseTest, AnEraseOfAllPanelsCountsTheSlotsAndEmptiesEachMemory)
{
    // Panels sit at slots 2 and 40; the progress still counts every slot from 1 to 64, filled or
    // not, then hides.
    fake::FakePanel &a = addPanel(2);
    fake::FakePanel &b = addPanel(40);
    for (fake::FakePanel *p : {&a, &b}) {
        p->keepCards();
        p->setCard(5, "x");
    }
    scope.select(1);
    const QStringList before = usersDump();
    bool busyAtMessage = false;
    messages.onShown = [&](const ScriptedMessages::Shown &s) {
        if (s.kind == ScriptedMessages::Kind::Message)
            busyAtMessage = channel.isBusy();
    };
    messages.answerNext(true);

    EXPECT_EQ(eraseAll(), RunOutcome::Completed);

    messages.onShown = nullptr;
    EXPECT_EQ(messages.texts(), (QStringList{eraseQuestion(), "Tüm işlemler tamamlandı!"}));
    // With all panels the final message comes while the channel is still busy, unlike the
    // single-panel erase.
    EXPECT_TRUE(busyAtMessage);
    EXPECT_TRUE(a.cards().isEmpty());
    EXPECT_TRUE(b.cards().isEmpty());
    QStringList want{"show 64"};
    for (int slot = 1; slot <= 64; ++slot)
        want << QString::number(slot);
    want << "hide";
    EXPECT_EQ(progress.events, want);
    // The table returns to slot 2, the first configured panel of the run.
    EXPECT_EQ(table.currentPanel(), 2);
    EXPECT_EQ(usersDump(), before);
    expectClosedAndIdle();
}

} // namespace
