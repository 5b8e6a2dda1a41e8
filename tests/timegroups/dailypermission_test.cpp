// The daily-permission list over a real database and its send to a fake
// panel on loopback: who may open it, the list and its approvals, approve
// and cancel all, the save, and the send's order (save, question, gate, an
// empty list before connecting, one "%CS" per card holder, the untranslated
// failure question, the cancel request, the closing message).

#include "groupcalendar_fixture.h"

#include "settings/configrecord.h"
#include "settings/translator.h"
#include "timegroups/dailypermission.h"

#include <QFile>

// Lets GoogleTest print a failing QString as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::timegroups;
using panels::RunOutcome;

namespace {

// The Turkish texts the send's messages are compared against: kDoneText is the closing message of
// a finished send, kNoRecords tells of an empty list, and kSendQuestion is asked before anything
// is sent.
const QString kDoneText = QStringLiteral("İşlem Tamamlandı!");
const QString kNoRecords = QStringLiteral("Kayıt yok!");
const QString kSendQuestion = QStringLiteral("Kullanıcı Günlük Geçiş Onay listesini göndermek istiyor musunuz?");

class DailyPermissionTest : public test::CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        // Groups 2 and 4 need daily approval (-1). Group 3 does not, and no card holder is put in
        // it, which makes it the empty-list case.
        exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Gunluk Onay Gerekli]) VALUES "
                            "(2, 'Kantin', -1), (3, 'Boş', 0), (4, 'Misafir', -1)"));
        // Group 2 in a mixed order of rows; 125 has an empty approval.
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Gunluk Gecis Onayi]) VALUES "
                            "(130, 130130, 'Emre', 'Aydın', 2, -1), (101, 101101, 'Ayşe', 'Yılmaz', 2, 0), "
                            "(125, 125125, 'Fatma', 'Şahin', 2, ''), (7, 7007, 'Başka', 'Grup', 4, -1)"));
        // Panel 5 is both the fake that the sends reach and the current slot. panel() and
        // sentBodies() read fakes.at(5), so a test that selects another slot sees nothing there.
        addPanel(5);
        table.setCurrentPanel(5);
    }

    // Every service is one of the fixture's members, so the messages, cancel flag and gate a test
    // prepares are the ones the list uses. The sixth entry is passed as nullptr.
    DailyPermissionServices services(const Translator *translator = nullptr)
    {
        return {{db, channel, selection, messages, gate, nullptr, &cancel}, translator};
    }

    // The opening and the load are both expected to succeed. On a failed opening it records the
    // failure and returns null, so a test only needs ASSERT_TRUE(list).
    std::unique_ptr<DailyPermissionList> openList(int groupNo, const QString &name = QStringLiteral("Kantin"))
    {
        auto opening = openDailyPermission(groupNo, name, services());
        EXPECT_TRUE(opening.has_value());
        if (!opening)
            return nullptr;
        auto list = std::make_unique<DailyPermissionList>(services(), std::move(*opening));
        EXPECT_TRUE(list->open().ok());
        return list;
    }

    fake::FakePanel &panel() { return *fakes.at(5); }

    QList<QByteArray> sentBodies() const
    {
        QList<QByteArray> bodies;
        // Only frames with code CS are kept, in the order the fake received them, so comparisons
        // check each card holder's body and their order.
        for (const fake::ReceivedFrame &f : fakes.at(5)->framesWithCode("CS"))
            bodies << f.body;
        return bodies;
    }

    QVariant storedApproval(int id)
    {
        auto v = db.scalar(QStringLiteral("SELECT [Gunluk Gecis Onayi] FROM Users WHERE ID = :id"),
                           {{QStringLiteral(":id"), id}});
        // When scalar yields nothing, an invalid QVariant comes back, and its toInt() is 0.
        return v ? v.value() : QVariant();
    }

    // Makes every write to Users fail, as a file another station holds.
    void refuseUserWrites()
    {
        // A BEFORE UPDATE trigger that raises ABORT makes every UPDATE on Users fail with 'Users
        // is locked'. The failure tests look for that reason in the message.
        exec(QStringLiteral("CREATE TRIGGER refuse_users BEFORE UPDATE ON Users "
                            "BEGIN SELECT RAISE(ABORT, 'Users is locked'); END"));
    }
};

TEST_F(DailyPermissionTest, OnlyAGroupNumberAboveZeroOpensTheList)
{
    // Zero, an empty string, a null value, non-numeric text, a negative number and a fraction are
    // each refused with the same single message.
    const QVariant refused[] = {QVariant(0), QVariant(QString()), QVariant(), QVariant(QStringLiteral("abc")),
                                QVariant(-3), QVariant(QStringLiteral("2.5"))};
    for (const QVariant &no : refused) {
        messages.clear();
        EXPECT_FALSE(openDailyPermission(no, QStringLiteral("Kantin"), services()).has_value()) << no.toString().toStdString();
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Grup numarası 0'dan büyük olmalıdır")});
    }
    messages.clear();
    const auto opening = openDailyPermission(QVariant(qlonglong(2)), QStringLiteral("Kantin"), services());
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(opening->groupNo, 2);
    EXPECT_EQ(opening->caption, QStringLiteral("'Kantin' Grubu İçin Günlük Geçiş Onay Listesi"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DailyPermissionTest, TheCaptionKeepsTheGroupNameQuotedInEveryLanguage)
{
    // The build's language database is copied into the fixture directory under the Translator's
    // file name, so translator.open(dir.path()) finds it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    ConfigRecord english;
    english.Language = 1;
    Translator translator(english);
    ASSERT_TRUE(translator.open(dir.path()));
    const auto opening = openDailyPermission(2, QStringLiteral("Kantin"), services(&translator));
    ASSERT_TRUE(opening.has_value());
    EXPECT_EQ(opening->caption, QStringLiteral("'Kantin' Group Daily Access Approval List"));
}

TEST_F(DailyPermissionTest, TheListHoldsTheGroupsCardHoldersInAscendingIdWithYesAndNo)
{
    auto list = openList(2);
    ASSERT_TRUE(list);
    const db::RowSet &rows = list->approvals().rows();
    EXPECT_EQ(rows.columns(), (QStringList{QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adi"),
                                           QStringLiteral("Soyadi"), QStringLiteral("Gunluk Gecis Onayi")}));
    // Card holder 7 is in group 4 and stays out. Group 2's rows, inserted as 130, 101, 125, come
    // back as 101, 125, 130.
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("ID")).toInt(), 101);
    EXPECT_EQ(rows.value(1, QStringLiteral("ID")).toInt(), 125);
    EXPECT_EQ(rows.value(2, QStringLiteral("ID")).toInt(), 130);
    EXPECT_EQ(list->approvals().currentRow(), 0);

    const grid::GridLayout g = list->UpdateDailyPermGrid();
    // Widths are divided by 15 in integer arithmetic: 800/15 is 53 and 1850/15 is 123.
    EXPECT_EQ(g.find(QStringLiteral("ID"))->width, 800 / 15);
    EXPECT_EQ(g.find(QStringLiteral("Gunluk Gecis Onayi"))->width, 1850 / 15);
    const int approval = g.indexOf(QStringLiteral("Gunluk Gecis Onayi"));
    // -1 shows as Evet. Both 0 and the empty approval show as Hayır.
    EXPECT_EQ(g.displayText(approval, -1), QStringLiteral("Evet"));
    EXPECT_EQ(g.displayText(approval, 0), QStringLiteral("Hayır"));
    EXPECT_EQ(g.displayText(approval, QString()), QStringLiteral("Hayır"));
}

TEST_F(DailyPermissionTest, ApproveAllAndCancelAllSetTheWholeGroupAndNobodyElse)
{
    auto list = openList(2);
    ASSERT_TRUE(list);
    // A tick not saved yet gives way to the whole group's setting.
    list->approvals().moveToRow(2);
    list->approvals().setValue(kApprovalColumn, 0);
    // Card holder 7 of group 4 is set to 0, so approve all reaching beyond group 2 would show up
    // here.
    exec(QStringLiteral("UPDATE Users SET [Gunluk Gecis Onayi] = 0 WHERE ID = 7"));

    EXPECT_TRUE(list->cmdAllSign_Click());
    for (int id : {101, 125, 130})
        EXPECT_EQ(storedApproval(id).toInt(), -1) << id;
    EXPECT_EQ(storedApproval(7).toInt(), 0);
    EXPECT_FALSE(list->approvals().hasPending());
    // Row 1 (ID 125, empty before) reads -1 in the list's own rows as well, not only in the
    // database.
    EXPECT_EQ(list->approvals().rows().value(1, kApprovalColumn).toInt(), -1);
    EXPECT_EQ(list->DailyPermBusy(), 0);

    EXPECT_TRUE(list->cmdAllCancel_Click());
    for (int id : {101, 125, 130})
        EXPECT_EQ(storedApproval(id).toInt(), 0) << id;
    EXPECT_TRUE(messages.texts().isEmpty());
    // Neither button connects to the panel or shows a message.
    EXPECT_EQ(panel().connectionCount(), 0);
}

TEST_F(DailyPermissionTest, AFailedWriteIsToldWithItsReason)
{
    auto list = openList(2);
    ASSERT_TRUE(list);
    // Row 0 (ID 101) gets -1 before the trigger is added, so the save has a change to write when
    // it fails.
    list->approvals().setValue(kApprovalColumn, -1);
    refuseUserWrites();

    EXPECT_FALSE(list->cmdSave_Click());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Değişiklikler kaydedilemedi:")));
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("Users is locked")));
    EXPECT_TRUE(list->approvals().hasPending());   // the tick stays to be saved again

    messages.clear();
    // Approve all writes Users too and fails the same way. The busy count is back at 0 afterwards.
    EXPECT_FALSE(list->cmdAllSign_Click());
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("Users is locked")));
    EXPECT_EQ(list->DailyPermBusy(), 0);

    // A send whose save failed stops there: no question, nothing sent.
    messages.clear();
    // Any question would be answered yes, so exactly one shown entry of kind Message proves the
    // save's failure ended the send before the question.
    messages.setDefaultAnswer(true);
    EXPECT_EQ(list->cmdSend_Click(&progress), RunOutcome::Stopped);
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().kind, ScriptedMessages::Kind::Message);
    EXPECT_EQ(panel().connectionCount(), 0);
    EXPECT_FALSE(list->sending());
}

TEST_F(DailyPermissionTest, ApproveAllThenSendGivesEveryCardHolderAOneInAscendingId)
{
    auto list = openList(2);
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->cmdAllSign_Click());
    bool sendingDuringRun = false;
    // onShown runs while a message shows, during the send. sendingDuringRun then tells whether
    // sending() was set mid-run; the check after cmdSend_Click shows it cleared.
    messages.onShown = [&](const ScriptedMessages::Shown &) { sendingDuringRun = list->sending(); };
    messages.answerNext(true);

    EXPECT_EQ(list->cmdSend_Click(&progress), RunOutcome::Completed);
    // Each body is the ID in five digits followed by 1 for approved: 101 gives "00101" plus "1",
    // that is "001011".
    EXPECT_EQ(sentBodies(), (QList<QByteArray>{"001011", "001251", "001301"}));
    EXPECT_EQ(messages.texts(), (QStringList{kSendQuestion, kDoneText}));
    // Progress is shown with the count of 3, steps once per card holder, then hides.
    EXPECT_EQ(progress.events, (QStringList{QStringLiteral("show 3"), QStringLiteral("1"), QStringLiteral("2"),
                                            QStringLiteral("3"), QStringLiteral("hide")}));
    EXPECT_TRUE(sendingDuringRun);
    EXPECT_FALSE(list->sending());
    EXPECT_EQ(list->DailyPermBusy(), 0);
    // The serial number and panel number of the selected slot.
    EXPECT_EQ(panel().framesWithCode("CS").first().address, QByteArray("4C05005"));
    expectClosedAndIdle();
}

TEST_F(DailyPermissionTest, AnEmptyApprovalGoesAsZeroAndAPendingTickIsSavedBeforeItIsSent)
{
    auto list = openList(2);
    ASSERT_TRUE(list);
    // 101 ticked in the list, not saved; 125 stays empty.
    list->approvals().setValue(kApprovalColumn, -1);
    messages.answerNext(true);

    EXPECT_EQ(list->cmdSend_Click(&progress), RunOutcome::Completed);
    EXPECT_EQ(storedApproval(101).toInt(), -1);
    // 125's empty approval goes as 0: "00125" plus "0".
    EXPECT_EQ(sentBodies(), (QList<QByteArray>{"001011", "001250", "001301"}));
}

TEST_F(DailyPermissionTest, NoToTheQuestionKeepsTheSavedTicksAndSendsNothing)
{
    auto list = openList(2);
    ASSERT_TRUE(list);
    // Row 1 is ID 125.
    list->approvals().moveToRow(1);
    list->approvals().setValue(kApprovalColumn, -1);
    messages.answerNext(false);

    EXPECT_EQ(list->cmdSend_Click(&progress), RunOutcome::Declined);
    // The save comes before the question, so answering no still leaves 125 at -1 in the database.
    EXPECT_EQ(storedApproval(125).toInt(), -1);
    EXPECT_EQ(messages.texts(), QStringList{kSendQuestion});
    EXPECT_EQ(panel().connectionCount(), 0);
}

TEST_F(DailyPermissionTest, WithoutRightsNothingIsSent)
{
    // A session without administrator rights. The question is answered yes, then the gate stops
    // the send with the rights message: outcome Declined and no connection.
    session.loggedInAs(QStringLiteral("ali"), false);
    auto list = openList(2);
    ASSERT_TRUE(list);
    messages.answerNext(true);
    EXPECT_EQ(list->cmdSend_Click(&progress), RunOutcome::Declined);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!"));
    EXPECT_EQ(panel().connectionCount(), 0);
}

TEST_F(DailyPermissionTest, AGroupWithoutCardHoldersOpensEmptyAndItsSendConnectsNobody)
{
    // Group 3 has no card holders, yet the list keeps its five columns.
    auto list = openList(3, QStringLiteral("Boş"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->approvals().rowCount(), 0);
    EXPECT_EQ(list->approvals().rows().columnCount(), 5);
    messages.answerNext(true);

    // The empty list is told right after the question and before any connection, and busy records
    // no change.
    EXPECT_EQ(list->cmdSend_Click(&progress), RunOutcome::Declined);
    EXPECT_EQ(messages.texts(), (QStringList{kSendQuestion, kNoRecords}));
    EXPECT_EQ(panel().connectionCount(), 0);
    EXPECT_TRUE(busy.changes.isEmpty());
}

TEST_F(DailyPermissionTest, KaydetOnAnEmptyListSaysSo)
{
    auto list = openList(3, QStringLiteral("Boş"));
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->cmdSave_Click());
    EXPECT_EQ(messages.texts(), QStringList{kNoRecords});
}

TEST_F(DailyPermissionTest, AListEmptiedMeanwhileIsToldAfterConnecting)
{
    auto list = openList(2);
    ASSERT_TRUE(list);
    // Another station moves the group's card holders while the question
    // is open.
    messages.onShown = [this](const ScriptedMessages::Shown &shown) {
        // The card holders leave group 2 while the question shows. The send connects once, then
        // finds no rows, sends no CS frame and ends as NothingToDo.
        if (shown.kind == ScriptedMessages::Kind::Question)
            exec(QStringLiteral("UPDATE Users SET [Grup No] = 9 WHERE [Grup No] = 2"));
    };
    messages.answerNext(true);
    EXPECT_EQ(list->cmdSend_Click(&progress), RunOutcome::NothingToDo);
    EXPECT_EQ(messages.texts(), (QStringList{kSendQuestion, kNoRecords}));
    EXPECT_EQ(panel().connectionCount(), 1);
    EXPECT_TRUE(sentBodies().isEmpty());
    expectClosedAndIdle();
}

TEST_F(DailyPermissionTest, ARefusedCardHolderAsksUntranslatedInEveryLanguage)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    ConfigRecord english;
    english.Language = 1;
    Translator translator(english);
    ASSERT_TRUE(translator.open(dir.path()));
    messages.setTranslator(&translator);
    // The fake answers X to the frame for card holder 125 (the body starts with "00125") and O to
    // every other.
    panel().setScript("CS", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, f.body.startsWith("00125") ? "X" : "O")};
    });
    // The expected question is Turkish even though messages have the English translator.
    const QString question =
        QStringLiteral("125 nolu kullanıcı Günlük Geçiş Onay bilgisi gönderilemedi, Devam etmek istiyor musunuz?");

    struct Case
    {
        bool goOn;
        RunOutcome outcome;
        QList<QByteArray> sent;
        bool progressShowing;
    };
    // Going on sends 130 too, ends Completed with progress hidden and shows the English closing
    // message. Stopping ends after 125 with progress still showing and no closing message.
    const Case cases[] = {
        {true, RunOutcome::Completed, {"001010", "001250", "001301"}, false},
        {false, RunOutcome::Stopped, {"001010", "001250"}, true},
    };
    for (const Case &c : cases) {
        panel().clearFrames();
        messages.clear();
        // The fake progress, the frames and the messages are reset so each case starts from
        // nothing.
        progress = {};
        auto list = std::make_unique<DailyPermissionList>(
            services(&translator), *openDailyPermission(2, QStringLiteral("Kantin"), services(&translator)));
        list->open();
        // The first answer is for the send question, the second for the failure question about
        // 125.
        messages.answerNext({true, c.goOn});
        EXPECT_EQ(list->cmdSend_Click(&progress), c.outcome);
        EXPECT_EQ(sentBodies(), c.sent);
        ASSERT_GE(messages.shown().size(), 2);
        EXPECT_EQ(messages.shown().at(1).text, question);
        EXPECT_EQ(messages.shown().at(1).kind, ScriptedMessages::Kind::Question);
        EXPECT_EQ(progress.visible, c.progressShowing);
        EXPECT_EQ(messages.texts().contains(QStringLiteral("Operation completed!")), c.goOn);
        expectClosedAndIdle();
    }
}

TEST_F(DailyPermissionTest, ACancelRequestStopsBeforeTheNextCardHolder)
{
    auto list = openList(2);
    ASSERT_TRUE(list);
    // The daily sending's "İptal" is pressed while the first card holder
    // is on its way.
    QObject::connect(&panel(), &fake::FakePanel::frameReceived, &panel(), [this] { cancel = -1; });
    messages.answerNext(true);

    EXPECT_EQ(list->cmdSend_Click(&progress), RunOutcome::Cancelled);
    EXPECT_EQ(sentBodies().size(), 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_TRUE(progress.visible);
    EXPECT_EQ(messages.texts(), QStringList{kSendQuestion});
    EXPECT_EQ(list->DailyPermBusy(), 0);
    expectClosedAndIdle();
}

TEST_F(DailyPermissionTest, AnUnreachablePanelIsToldAndNothingIsSent)
{
    // Slot 6 cannot be reached: the send ends Unreachable with the port message last, and the busy
    // count is back at 0.
    addUnreachable(6);
    table.setCurrentPanel(6);
    auto list = openList(2);
    ASSERT_TRUE(list);
    messages.answerNext(true);
    EXPECT_EQ(list->cmdSend_Click(&progress), RunOutcome::Unreachable);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("TCPIP Portu Açılamadı"));
    EXPECT_EQ(list->DailyPermBusy(), 0);
    expectClosedAndIdle();
}

} // namespace
