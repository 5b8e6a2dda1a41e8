// Sending card holders ("Tümünü Gönder", "Seçileni Gönder") from a real
// Users table to fake panels on loopback: what goes out and in which
// order, the count that follows, the ID range check, and what the operator
// is asked and told on each way.

#include "cardholders/cardholdersend.h"
#include "panelops_fixture.h"
#include "protocol/cardholdercommands.h"

using namespace vt;
using namespace vt::cardholders;
using namespace vt::panels;
using vt::test::sentCounts;
using vt::test::sentIds;

namespace {

// Drives the two send buttons of CardHolderSend against a real Users table and fake panels
// listening on loopback, then inspects what each panel received, the operator's messages, the busy
// state and which panel ends up current. The fixture seeds card holders 3, 5, 7, 9, 12 and 15, a
// row with ID 0 and a visitor; sendAll and sendSelected build a new CardHolderSend over services()
// for each click. A panel gets one "NC" frame per card holder in ID order and then one "MU" frame
// with the count. Tests script the operator's answers with messages.answerNext before the click,
// the first answer going to the confirmation question.
class CardHolderSendTest : public test::PanelOpsFixture
{
protected:
    void SetUp() override
    {
        PanelOpsFixture::SetUp();
        // Stored out of ID order; a row with ID 0 is never sent; a visitor
        // card goes like a staff card.
        for (int id : {15, 3, 12, 7, 5})
            addHolder(id);
        addHolder(0);
        // The visitor's card number 4294967296 is 2^32, one above the largest 32-bit unsigned
        // value; TheRecordCarriesTheRowsOwnValues expects its ten digits sent whole.
        addHolder(9, {{"Kullanici Tipi", 1}, {"Kart ID", qlonglong(4294967296LL)}});
    }

    RunOutcome sendAll(const IdRangeInput &in) { return CardHolderSend(services()).cmdSendUserAll_Click(in); }
    RunOutcome sendSelected() { return CardHolderSend(services()).cmdSendUserSelected_Click(); }

    // Builds a limited-range input from the texts exactly as typed; focusFirst sets *focused when
    // a pointer is given, so a test can see that the sender asked to focus the first ID field.
    static IdRangeInput range(const QString &first, const QString &last, bool *focused = nullptr)
    {
        IdRangeInput in;
        in.wholeList = false;
        in.first = first;
        in.last = last;
        in.focusFirst = [focused] {
            if (focused)
                *focused = true;
        };
        return in;
    }
};

TEST_F(CardHolderSendTest, EachSelectionGoesInIdOrderThenTheHighestIdOfTheWholeTable)
{
    struct Case
    {
        const char *what;
        enum { All, Range, Selected } kind;
        QString first, last;
        bool withHighId; // a card holder with ID 25000 in the table
        QList<int> ids;
        int count;
        QString done;
    };
    const QString sent = QStringLiteral("Kullanıcı bilgileri gönderme işlemi tamamlandı!");
    const QString ok = QStringLiteral("İşlem başarı ile tamamlandı!");
    // IDs go out in ID order within the selection, and the count is 15, the highest ID of the
    // table, whatever the selection; once ID 25000 is in the table the count reads 20000. The
    // fraction case rounds 4.5 to 4 and 5.5 to 6, so the range 4 to 6 holds only 5.
    const Case cases[] = {
        {"every card holder", Case::All, {}, {}, false, {3, 5, 7, 9, 12, 15}, 15, sent},
        {"a range", Case::Range, "5", "12", false, {5, 7, 9, 12}, 15, sent},
        {"the widest range", Case::Range, "1", "20000", false, {3, 5, 7, 9, 12, 15}, 15, sent},
        {"a range of one", Case::Range, "5", "5", false, {5}, 15, sent},
        {"a fraction rounds half to even", Case::Range, "4.5", "5.5", false, {5}, 15, sent},
        {"the selected one", Case::Selected, {}, {}, false, {12}, 15, ok},
        {"every card holder, highest above 20000", Case::All, {}, {}, true, {3, 5, 7, 9, 12, 15, 25000}, 20000, sent},
        {"a range, highest above 20000", Case::Range, "3", "7", true, {3, 5, 7}, 20000, sent},
        {"the selected one, highest above 20000", Case::Selected, {}, {}, true, {12}, 20000, ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Panels are recreated per case at slots 1 and 2 with panel 2 current, so slot 1 must stay
        // silent.
        fakes.clear();
        fake::FakePanel &other = addPanel(1);
        fake::FakePanel &p = addPanel(2);
        table.setCurrentPanel(2);
        // ID 25000 is added once and kept for the later cases; every case without it comes before
        // the first that needs it.
        if (c.withHighId && !kayitNoOf(25000).isValid())
            addHolder(25000);
        showHolder(12);
        clearRecords();
        // The table dump taken before the click is compared afterwards to show that sending only
        // reads Users.
        const QStringList before = usersDump();
        // One Yes answers the confirmation; with nothing refused no other question follows.
        messages.answerNext(true);

        const RunOutcome out = c.kind == Case::All        ? sendAll({})
                               : c.kind == Case::Range    ? sendAll(range(c.first, c.last))
                                                          : sendSelected();

        EXPECT_EQ(out, RunOutcome::Completed);
        EXPECT_EQ(sentIds(p), c.ids);
        EXPECT_EQ(sentCounts(p), QList<int>{c.count});
        ASSERT_FALSE(p.frames().isEmpty());
        EXPECT_EQ(p.frames().last().code, QByteArray("MU")) << "the count comes after the card holders";
        for (const fake::ReceivedFrame &f : p.frames())
            EXPECT_EQ(f.address, address(2));
        EXPECT_TRUE(other.frames().isEmpty());
        // Exactly two messages: the confirmation and the done text, which differs between the two
        // buttons.
        ASSERT_EQ(messages.texts().size(), 2);
        EXPECT_EQ(messages.texts().last(), c.done);
        if (c.kind != Case::Selected) {
            // The bar counts every card holder of the editor, also for a range.
            EXPECT_EQ(progress.events.first(), QStringLiteral("show %1").arg(editor.rows));
        }
        EXPECT_EQ(usersDump(), before) << "a send writes nothing";
        expectClosedAndIdle();
    }
}

TEST_F(CardHolderSendTest, TheRecordCarriesTheRowsOwnValues)
{
    fake::FakePanel &p = addPanel(1);
    messages.answerNext(true);

    // The range 9 to 9 sends only the visitor row, whose frame body is then checked by position.
    ASSERT_EQ(sendAll(range("9", "9")), RunOutcome::Completed);

    ASSERT_EQ(p.framesWithCode("NC").size(), 1);
    const QByteArray body = p.framesWithCode("NC").first().body;
    // The body opens with the ID as five zero-padded digits, then the ten-character card number,
    // and its length must equal the protocol's fixed record length.
    EXPECT_EQ(body.left(5), QByteArray("00009"));
    EXPECT_EQ(body.mid(5, 10), QByteArray("4294967296")) << "a ten-digit card number goes whole";
    EXPECT_EQ(body.size(), protocol::kUserRecordLength);
}

TEST_F(CardHolderSendTest, ARefusedRangeSaysSoAndSendsNothing)
{
    const QString message = QStringLiteral(
        "Sınırlı kullanıcı gönderme işlemini seçtiniz. Ancak, İlk ID veya Son ID değerleri hatalı! Lütfen kontrol "
        "ediniz!\r\n İlk ID ve Son ID değerleri 20.000'den büyük olamaz. İlk ID değeri Son ID değerinden küçük "
        "olmalıdır.");
    // Refused because: a first below 1, a last above 20000, a first above the last, an empty
    // field, letters in either field, or a first above 20000 even with a valid last.
    const std::pair<const char *, const char *> refused[] = {
        {"0", "50"}, {"1", "20001"}, {"9", "3"}, {"", "50"}, {"1", ""}, {"abc", "50"}, {"1", "5x"}, {"40000", "50"},
    };
    fake::FakePanel &p = addPanel(1);
    for (const auto &[first, last] : refused) {
        SCOPED_TRACE(std::string(first) + " - " + last);
        clearRecords();
        bool focused = false;
        // Yes to the confirmation: the range check comes after it, so the refusal is the second
        // message.
        messages.answerNext(true);

        EXPECT_EQ(sendAll(range(first, last, &focused)), RunOutcome::Declined);

        ASSERT_EQ(messages.texts().size(), 2);
        EXPECT_EQ(messages.texts()[1], message);
        // The first sentence is shown as written, never looked up.
        EXPECT_FALSE(messages.shown()[1].keys.contains(QStringLiteral("Sınırlı kullanıcı gönderme işlemini seçtiniz.")));
        EXPECT_TRUE(focused);
        // A refusal ends the run before the busy state is set or any panel is connected.
        EXPECT_TRUE(busy.changes.isEmpty());
        EXPECT_EQ(p.connectionCount(), 0);
    }
}

TEST_F(CardHolderSendTest, ARangeWithoutCardHoldersIsAnEmptyListBeforeTheBusyState)
{
    fake::FakePanel &p = addPanel(1);
    messages.answerNext(true);

    // IDs 100 to 200 pass the range check but match no card holder, so the run ends as NothingToDo
    // with the empty-list message, before the busy state or a connection.
    EXPECT_EQ(sendAll(range("100", "200")), RunOutcome::NothingToDo);

    EXPECT_EQ(messages.texts(),
              (QStringList{"Kullanıcı listesini göndermek istiyor musunuz?", "Kullanıcı listesi boş!"}));
    EXPECT_TRUE(busy.changes.isEmpty());
    EXPECT_EQ(p.connectionCount(), 0);
}

TEST_F(CardHolderSendTest, TheSelectedSendNeedsARowTheDatabaseStillHolds)
{
    struct Case
    {
        const char *what;
        int editorRows;
        QVariant kayitNo;
        int logInDialogs; // the gate comes after the row test
    };
    // With no editor row the run is Declined before the login gate; a key that matches nothing, a
    // text key included, passes the gate and then finds no row, ending as NothingToDo.
    const Case cases[] = {
        {"the editor has no row", 0, QVariant(), 0},
        {"its row is gone from the table", 7, QVariant(9999), 1},
        {"a key that is no number", 7, QVariant(QStringLiteral("1 OR 1=1")), 1},
    };
    fake::FakePanel &p = addPanel(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearRecords();
        editor.rows = c.editorRows;
        editor.shown = SelectedCardHolder{c.kayitNo, 12};
        session.loginDialogCreated(); // no rights: the gate shows the dialog
        logInDialogs = 0;
        // The login dialog, once opened, logs in as admin with rights, so the run can go on to the
        // row lookup.
        login = [this] { session.loggedInAs(QStringLiteral("admin"), true); };
        messages.answerNext(true);

        EXPECT_EQ(sendSelected(), c.editorRows == 0 ? RunOutcome::Declined : RunOutcome::NothingToDo);

        EXPECT_EQ(messages.texts(), (QStringList{"Seçilen kullanıcı bilgisini göndermek istiyor musunuz?",
                                                 "Kullanıcı listesi boş!"}));
        EXPECT_EQ(logInDialogs, c.logInDialogs);
        EXPECT_EQ(p.connectionCount(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Users").toInt(), 7) << "the key travelled as a value";
    }
}

TEST_F(CardHolderSendTest, ARefusedSelectedRecordOnTheCurrentPanelSendsNoCount)
{
    for (bool allPanels : {false, true}) {
        SCOPED_TRACE(allPanels ? "all panels, Yes" : "current panel");
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        fake::FakePanel &next = addPanel(2);
        // Panel 1 refuses every "NC" frame, so the selected card holder 12 is refused on the first
        // panel served.
        p.refuse("NC");
        scope.select(allPanels ? 1 : 0);
        showHolder(12);
        clearRecords();
        // Two Yes answers: the confirmation, and the question that only the all-panels scope asks
        // after the refusal.
        messages.answerNext({true, true});

        // On the current panel the refusal ends the run as Stopped after an OK-only message;
        // across all panels Yes goes on, still sends panel 1 its count and then serves panel 2.
        EXPECT_EQ(sendSelected(), allPanels ? RunOutcome::Completed : RunOutcome::Stopped);

        EXPECT_EQ(sentIds(p), QList<int>{12}) << "one try by the run; the command itself repeats only a silence";
        if (allPanels) {
            EXPECT_EQ(messages.shown()[1].kind, ScriptedMessages::Kind::Question);
            EXPECT_EQ(messages.texts()[1],
                      "12 nolu kullanıcı 1 nolu panele gönderilemedi, Devam etmek istiyor musunuz?");
            EXPECT_EQ(sentCounts(p), QList<int>{15}) << "Yes: the count still follows";
            EXPECT_EQ(sentIds(next), QList<int>{12});
            EXPECT_EQ(messages.texts().last(), "Tüm işlemler tamamlandı!");
        } else {
            EXPECT_EQ(messages.shown()[1].kind, ScriptedMessages::Kind::Message) << "OK only";
            EXPECT_EQ(messages.texts()[1], "12 nolu kullanıcı bilgisi gönderilemedi, Devam etmek istiyor musunuz?");
            EXPECT_EQ(messages.texts().size(), 2);
            EXPECT_TRUE(sentCounts(p).isEmpty());
            EXPECT_EQ(next.connectionCount(), 0);
        }
        expectClosedAndIdle();
    }
    scope.select(0);
}

TEST_F(CardHolderSendTest, ARefusedRecordAsksAndNoEndsTheRunClosedAndIdle)
{
    struct Case
    {
        const char *what;
        bool allPanels;
        QString question;
    };
    const Case cases[] = {
        {"current panel", false, "7 nolu kullanıcı bilgisi gönderilemedi, Devam etmek istiyor musunuz?"},
        {"all panels", true, "7 nolu kullanıcı 2 nolu panele gönderilemedi, Devam etmek istiyor musunuz?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        fake::FakePanel &refusing = addPanel(2);
        fake::FakePanel &next = addPanel(3);
        // Panel 2 refuses only the record whose body starts with ID 00007 and accepts every other.
        refusing.setScript("NC", [](const fake::ReceivedFrame &f) {
            return fake::Answer{fake::FakePanel::reply(f, f.body.startsWith("00007") ? "X" : "O")};
        });
        table.setCurrentPanel(2);
        scope.select(c.allPanels ? 1 : 0);
        clearRecords();
        // Yes to the confirmation, No to the question about the refused record.
        messages.answerNext({true, false});

        EXPECT_EQ(sendAll({}), RunOutcome::Stopped);

        EXPECT_EQ(messages.texts(), (QStringList{"Kullanıcı listesini göndermek istiyor musunuz?", c.question}));
        EXPECT_EQ(messages.shown()[1].kind, ScriptedMessages::Kind::Question);
        EXPECT_EQ(sentIds(refusing), (QList<int>{3, 5, 7})) << "nothing after the refused record";
        EXPECT_TRUE(sentCounts(refusing).isEmpty()) << "No: no count either";
        EXPECT_EQ(next.connectionCount(), 0);
        // The busy state is set once and cleared once.
        EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
        EXPECT_FALSE(busy.openWhenEnded) << "the socket closes before the busy state ends";
        expectClosedAndIdle();
    }
    scope.select(0);
}

TEST_F(CardHolderSendTest, ACountRefusedTwiceFollowsItsBranch)
{
    struct Case
    {
        const char *what;
        bool selected; // "Seçileni Gönder" instead of "Tümünü Gönder"
        bool allPanels;
        bool goOn;
        RunOutcome want;
        QString text;
        QStringList kinds; // M message, Q question, after the confirmation
    };
    // With the count refused, the current panel gets a message only, its text naming panel 3 for
    // the selected send but not for the whole list; across all panels a question follows, Yes
    // completes by serving panel 4 with its count, No stops with panel 4 untouched.
    const Case cases[] = {
        {"all, current panel", false, false, false, RunOutcome::Stopped,
         "Kullanıcılar gönderildi, Ancak kullanıcı sayısı gönderilemedi. Tekrar deneyiniz!", {"M"}},
        {"all, all panels, Yes", false, true, true, RunOutcome::Completed,
         "3 nolu panele kullanıcı bilgileri gönderildi. Ancak kullanıcı sayısı gönderilemedi. Devam etmek istiyor "
         "musunuz?",
         {"Q", "M"}},
        {"all, all panels, No", false, true, false, RunOutcome::Stopped,
         "3 nolu panele kullanıcı bilgileri gönderildi. Ancak kullanıcı sayısı gönderilemedi. Devam etmek istiyor "
         "musunuz?",
         {"Q"}},
        {"selected, current panel", true, false, false, RunOutcome::Stopped,
         "3 nolu panele kullanıcı bilgileri gönderildi. Ancak kullanıcı sayısı gönderilemedi. Tekrar deneyiniz!",
         {"M"}},
        {"selected, all panels, Yes", true, true, true, RunOutcome::Completed,
         "3 nolu panele kullanıcı bilgileri gönderildi. Ancak kullanıcı sayısı gönderilemedi. Devam etmek istiyor "
         "musunuz?",
         {"Q", "M"}},
        {"selected, all panels, No", true, true, false, RunOutcome::Stopped,
         "3 nolu panele kullanıcı bilgileri gönderildi. Ancak kullanıcı sayısı gönderilemedi. Devam etmek istiyor "
         "musunuz?",
         {"Q"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        fake::FakePanel &refusing = addPanel(3);
        fake::FakePanel &next = addPanel(4);
        // Panel 3 refuses every count frame, so the count and its one retry both fail while every
        // record was accepted.
        refusing.refuse("MU");
        table.setCurrentPanel(3);
        scope.select(c.allPanels ? 1 : 0);
        showHolder(12);
        clearRecords();
        messages.answerNext({true, c.goOn});

        EXPECT_EQ(c.selected ? sendSelected() : sendAll({}), c.want);

        EXPECT_EQ(sentCounts(refusing), (QList<int>{15, 15})) << "one retry with the same count";
        ASSERT_GE(messages.texts().size(), 2);
        EXPECT_EQ(messages.texts()[1], c.text);
        QStringList kinds;
        // Kinds are collected from the second message on, leaving out the confirmation.
        for (qsizetype i = 1; i < messages.shown().size(); ++i)
            kinds << (messages.shown()[i].kind == ScriptedMessages::Kind::Question ? "Q" : "M");
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(next.connectionCount(), c.goOn ? 1 : 0);
        EXPECT_EQ(sentCounts(next), c.goOn ? QList<int>{15} : QList<int>{});
        expectClosedAndIdle();
    }
    scope.select(0);
}

TEST_F(CardHolderSendTest, AllPanelsServesEveryConfiguredSlotAndEndsOnTheFirstConfigured)
{
    fake::FakePanel &a = addPanel(2);
    fake::FakePanel &b = addPanel(5);
    fake::FakePanel &c = addPanel(9);
    // Panel 5 refuses record 7 only; the Yes to the question lets it go on with 9, 12 and 15.
    b.setScript("NC", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, f.body.startsWith("00007") ? "X" : "O")};
    });
    // Slot 7 gets a panel number but no address or port and no listening panel, and the run passes
    // it with no connection and no message.
    table.slot(7).panelId = 7; // not configured: no address, no port
    table.setCurrentPanel(9);
    scope.select(1);
    messages.answerNext({true, true});

    EXPECT_EQ(sendAll({}), RunOutcome::Completed);

    for (auto [slot, p] : {std::pair{2, &a}, std::pair{5, &b}, std::pair{9, &c}}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(sentIds(*p), (QList<int>{3, 5, 7, 9, 12, 15}));
        EXPECT_EQ(sentCounts(*p), QList<int>{15});
        for (const fake::ReceivedFrame &f : p->frames())
            EXPECT_EQ(f.address, address(slot));
    }
    EXPECT_EQ(messages.texts(), (QStringList{"Kullanıcı listesini göndermek istiyor musunuz?",
                                             "7 nolu kullanıcı 5 nolu panele gönderilemedi, Devam etmek istiyor musunuz?",
                                             "Tüm işlemler tamamlandı!"}));
    // After the last panel the run makes the first configured slot, 2, current again and
    // highlights it.
    EXPECT_EQ(table.currentPanel(), 2);
    EXPECT_EQ(lists.highlightedSlot(), 2);
    EXPECT_EQ(scope.index(), 1) << "a button run leaves the scope as the operator chose it";
    expectClosedAndIdle();
}

TEST_F(CardHolderSendTest, AllPanelsStopsAtAnUnreachablePanel)
{
    fake::FakePanel &first = addPanel(1);
    // Slot 2 is configured but nothing accepts its connection, so the run ends there as
    // Unreachable.
    addUnreachable(2);
    fake::FakePanel &third = addPanel(3);
    scope.select(1);
    messages.answerNext(true);

    EXPECT_EQ(sendAll({}), RunOutcome::Unreachable);

    EXPECT_EQ(sentIds(first), (QList<int>{3, 5, 7, 9, 12, 15}));
    EXPECT_EQ(sentCounts(first), QList<int>{15});
    EXPECT_EQ(third.connectionCount(), 0);
    EXPECT_EQ(messages.texts().last(), "TCPIP Portu Açılamadı");
    // The unreachable slot stays current, and slot 3 is never tried.
    EXPECT_EQ(table.currentPanel(), 2);
    expectClosedAndIdle();
}

TEST_F(CardHolderSendTest, AllPanelsWithNoConfiguredSlotEndsDoneOnSlotOne)
{
    // A panel listens, but its slot has no panel number: not configured.
    fake::FakePanel &unnumbered = addPanel(4);
    // Panel number 0 marks the slot as not configured even though a panel listens at its address.
    table.slot(4).panelId = 0;
    table.setCurrentPanel(4);
    scope.select(1);
    messages.answerNext(true);

    EXPECT_EQ(sendAll({}), RunOutcome::Completed);

    EXPECT_EQ(messages.texts(),
              (QStringList{"Kullanıcı listesini göndermek istiyor musunuz?", "Tüm işlemler tamamlandı!"}));
    EXPECT_EQ(unnumbered.connectionCount(), 0);
    // With no configured slot served, slot 1 becomes current and highlighted.
    EXPECT_EQ(table.currentPanel(), 1);
    EXPECT_EQ(lists.highlightedSlot(), 1);
    expectClosedAndIdle();
    scope.select(0);
}

TEST_F(CardHolderSendTest, AButtonRunForgetsACancelRequestLeftPending)
{
    fake::FakePanel &p = addPanel(1);
    cancel = -1; // "İptal" pressed after the daily job's last record test
    messages.answerNext(true);

    EXPECT_EQ(sendAll({}), RunOutcome::Completed);

    EXPECT_EQ(sentIds(p), (QList<int>{3, 5, 7, 9, 12, 15}));
    // The button run sets the pending request back to 0 instead of acting on it, so all six card
    // holders still go out.
    EXPECT_EQ(cancel, 0);
}

} // namespace
