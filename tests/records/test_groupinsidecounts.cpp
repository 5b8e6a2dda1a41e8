// The access groups' inside counts on the selected panel, against fake
// panels on loopback: the three buttons' frames, questions and messages.

#include "counterfixture.h"
#include "records/groupinsidecounts.h"

using namespace vt;
using namespace vt::records;
using panels::RunOutcome;

namespace {

using test::Reply;

class InsideCounts : public test::CounterFixture
{
protected:
    // Panel 6 is selected, and panel 1 must never be connected; group is a member so that tests
    // can rename it or reset it.
    void SetUp() override
    {
        CounterFixture::SetUp();
        other = &addPanel(1);
        panel = &addPanel(6);
        table.setCurrentPanel(6);
    }

    GroupInsideCounts counts()
    {
        // The closure reads group each time it is called, so a change made after counts() is still
        // seen.
        return GroupInsideCounts(counterServices(), [this] { return group; });
    }

    fake::FakePanel *other = nullptr;
    fake::FakePanel *panel = nullptr;
    std::optional<AccessGroupRef> group = AccessGroupRef{7, QStringLiteral("Muhasebe")};
};

} // namespace

TEST_F(InsideCounts, TheErasesAskPassTheGateAndTellTheOutcome)
{
    struct Case
    {
        const char *what;
        QByteArray code;
        QByteArray body;
        QString question;
        std::function<RunOutcome(GroupInsideCounts &)> run;
    };
    // MA carries an empty body, and MS carries group 7 as the four digits "0007".
    const Case cases[] = {
        {"all groups", "MA", "",
         "Tüm geçiş grupları için içerdeki kullanıcı sayısını silmek istediğinizden emin misiniz?",
         [](GroupInsideCounts &c) { return c.cmdEraseAllMaxIn_Click(); }},
        {"this group", "MS", "0007",
         "'Muhasebe' geçiş grubu için içerdeki kullanıcı sayısını silmek istediğinizden emin misiniz?",
         [](GroupInsideCounts &c) { return c.cmdEraseMaxIn_Click(); }},
    };
    // The closing message for each reply: a refusal and silence share the same failure text.
    const struct
    {
        Reply reply;
        QString closing;
    } replies[] = {
        {Reply::Accept, "İşlem başarı ile tamamlandı!"},
        {Reply::Refuse, "Hata, İşlem tamamlanamadı!"},
        {Reply::Silent, "Hata, İşlem tamamlanamadı!"},
    };
    for (const Case &c : cases) {
        for (const auto &r : replies) {
            SCOPED_TRACE(std::string(c.what) + " reply " + std::to_string(int(r.reply)));
            clearMessages();
            panel->clearFrames();
            answer(*panel, c.code, r.reply);
            messages.answerNext(true);
            GroupInsideCounts g = counts();
            c.run(g);
            EXPECT_EQ(messages.texts(), (QStringList{c.question, r.closing}));
            // The closing message appears while the fixture reports the channel as not busy.
            EXPECT_EQ(busyAtMessage.value(1), false);
            ASSERT_EQ(panel->frames().size(), 1);
            EXPECT_EQ(panel->frames()[0].code, c.code);
            EXPECT_EQ(panel->frames()[0].address, "4C06006");
            EXPECT_EQ(panel->frames()[0].body, c.body);
        }

        // Here the question comes before the gate: after Yes, an unfinished login gives Declined
        // and the rights error, and no frame is sent.
        SCOPED_TRACE(c.what);
        clearMessages();
        messages.answerNext(false);
        GroupInsideCounts g = counts();
        EXPECT_EQ(c.run(g), RunOutcome::Declined);
        clearMessages();
        session.loginDialogCreated();
        messages.answerNext(true);
        EXPECT_EQ(c.run(g), RunOutcome::Declined);
        EXPECT_EQ(messages.texts(), (QStringList{c.question, "Yetki hatası, Yönetici şifresi gerekli!"}));
        session.loggedInAs(QStringLiteral("admin"), true);
    }
    // The only frame is from the last reply case (Silent) after its clear; the No run and the
    // refused gate added none.
    EXPECT_EQ(panel->frames().size(), 1) << "No and the refused gate sent nothing";
    EXPECT_EQ(other->connectionCount(), 0) << "only the selected panel";
}

// The read checks no rights and asks nothing: the count is shown without leading zeros, the name
// is quoted even when empty, and the body is "0007".
TEST_F(InsideCounts, TheReadShowsTheCountWithoutLeadingZeros)
{
    session = OperatorSession();
    login = [] { ADD_FAILURE() << "the read passes no gate"; };
    struct Case
    {
        QByteArray data;
        QString name;
        QString shown;
    };
    const Case cases[] = {
        {"0012", "Muhasebe", "'Muhasebe' grubuna ait içerdeki kullanıcı sayısı: 12"},
        {"0000", "Muhasebe", "'Muhasebe' grubuna ait içerdeki kullanıcı sayısı: 0"},
        {"0310", "", "'' grubuna ait içerdeki kullanıcı sayısı: 310"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.data.constData());
        clearMessages();
        panel->clearFrames();
        panel->replyData("MR", c.data);
        group->name = c.name;
        GroupInsideCounts g = counts();
        EXPECT_EQ(g.cmdReadMaxIn_Click(), RunOutcome::Completed);
        EXPECT_EQ(messages.texts(), QStringList{c.shown});
        // Exactly one message is shown, and it appears while the channel is not busy.
        EXPECT_EQ(busyAtMessage, QList<bool>{false});
        EXPECT_EQ(panel->frames().value(0).body, "0007");
    }
    clearMessages();
    panel->silent("MR");
    GroupInsideCounts g = counts();
    // With no answer, the read returns Stopped, shows the failure text, and leaves the channel
    // disconnected.
    EXPECT_EQ(g.cmdReadMaxIn_Click(), RunOutcome::Stopped);
    EXPECT_EQ(messages.texts(), QStringList{"Hata, İşlem tamamlanamadı!"});
    EXPECT_FALSE(channel.isConnected());
}

TEST_F(InsideCounts, AnEmptyGroupListStopsTheThisGroupButtonsOnly)
{
    // With no group, the two buttons for one group return NothingToDo with the empty-list message
    // and never connect, while the erase for all groups still runs.
    group.reset();
    GroupInsideCounts g = counts();
    for (auto run : {&GroupInsideCounts::cmdEraseMaxIn_Click, &GroupInsideCounts::cmdReadMaxIn_Click}) {
        clearMessages();
        EXPECT_EQ((g.*run)(), RunOutcome::NothingToDo);
        EXPECT_EQ(messages.texts(), QStringList{"Geçiş grup listesi boş!"});
    }
    EXPECT_EQ(panel->connectionCount(), 0);

    clearMessages();
    messages.answerNext(true);
    EXPECT_EQ(g.cmdEraseAllMaxIn_Click(), RunOutcome::Completed);
    EXPECT_EQ(panel->framesWithCode("MA").size(), 1);
}

TEST_F(InsideCounts, AnUnreachablePanelIsTold)
{
    // Slot 6 is cleared and added again as unreachable; the read returns Unreachable, shows the
    // port message, and leaves the channel not busy.
    table.clearSlot(6);
    addUnreachable(6);
    GroupInsideCounts g = counts();
    EXPECT_EQ(g.cmdReadMaxIn_Click(), RunOutcome::Unreachable);
    EXPECT_EQ(messages.texts(), QStringList{"TCPIP Portu Açılamadı"});
    EXPECT_FALSE(channel.isBusy());
}
