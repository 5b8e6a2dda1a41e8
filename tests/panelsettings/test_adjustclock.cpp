// The clock window: the selected-panel and all-panels runs against fake
// panels that keep a clock, with scripted answers, and its PC clock label.

#include "database/database.h"
#include "fakeclock.h"
#include "loopbackpanels.h"
#include "panels/panellistmodel.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "panelsettings/frmadjustclock.h"
#include "panelsettings/panelclock.h"
#include "platform/clock.h"
#include "protocol/commandchannel.h"
#include "runrecorders.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::panels;
using vt::panelsettings::frmAdjustClock;

namespace {

// The run tests compare the whole list of message texts, so these three are matched exactly:
// kAskOne opens every selected-panel run, kAskAll every all-panels run, and kAllDone closes an
// all-panels run that reached its end.
const QString kAllDone = QStringLiteral("Saat gönderildi");
const QString kAskAll = QStringLiteral("PC saatini tüm panellere göndermek istediğinizden emin misiniz?");
const QString kAskOne = QStringLiteral("PC saatini panele göndermek istediğinizden emin misiniz?");

class AdjustClock : public ::testing::Test
{
protected:
    // The channel is made fast and the panel lists written before Form_Load, because loading the
    // window fills its choices and starts its clock label.
    void SetUp() override
    {
        test::useFastChannel(channel, busy);
        lists.writeRows(table, StationAccess::serverStation());
        window.Form_Load();
    }
    // The Panel ID is set apart from the slot so the tests can tell which number a message or
    // address carries; each FakePanelState is kept in order of adding, so states.front() is the
    // first panel's clock.
    fake::FakePanel &addPanel(int slot, int panelId)
    {
        fake::FakePanel &p = test::addLoopbackPanel(table, fakes, slot);
        table.slot(slot).panelId = panelId;
        states.push_back(std::make_unique<fake::FakePanelState>(p));
        return p;
    }
    // The slot is configured with a port nothing listens on, so it passes the configured test but
    // every connection to it fails.
    void addUnreachable(int slot, int panelId)
    {
        test::configureLoopbackSlot(table, slot, test::unusedLoopbackPort());
        table.slot(slot).panelId = panelId;
    }
    // Option 0 is the selected panel and option 1 all panels; the click returns the run's outcome.
    RunOutcome click(bool allPanels)
    {
        window.opsPanelOption[allPanels ? 1 : 0]->setChecked(true);
        return window.cmdAdjustClock_Click();
    }

    PanelTable table;
    PanelListModel lists;
    ScriptedMessages messages;
    StationAccess station = StationAccess::serverStation();
    OpenPanelSettingsEditor openEditor;
    PanelSelection selection{table, lists, station, messages, openEditor};
    // The label format follows this clock: 9 March 2025 14:05:07 shows as "09/03/2025 14:05:07",
    // day before month.
    ManualClock clock{QDateTime(QDate(2025, 3, 9), QTime(14, 5, 7))};
    protocol::CommandChannel channel{clock};
    test::RecordingBusy busy;
    OperatorSession session;
    int logins = 0;
    // Every run test expects logins to stay 0, so none of these runs asks the supervisor gate for
    // a login.
    SupervisorGate gate{session, messages, [this] { ++logins; }};
    test::RecordingProgress progress;
    db::Database db;
    PanelRunServices services{db, channel, selection, messages, gate, &progress, nullptr};
    test::FakePanels fakes;
    std::vector<std::unique_ptr<fake::FakePanelState>> states;
    // The window gets its run services through this callback, each time returning a copy of the
    // fixture's services.
    frmAdjustClock window{table, clock, [this] { return std::optional<PanelRunServices>(services); }};
};

} // namespace

TEST_F(AdjustClock, OpensOnAllPanelsAndTheLabelFollowsTheClock)
{
    EXPECT_TRUE(window.opsPanelOption[1]->isChecked());
    EXPECT_EQ(window.lblPCRTC->text(), QStringLiteral("09/03/2025 14:05:07"));
    // Moving the clock changes nothing shown until the one-second timer fires.
    clock.set(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
    window.TTimer_Timer();
    EXPECT_EQ(window.lblPCRTC->text(), QStringLiteral("31/12/2025 23:59:59"));
    EXPECT_EQ(window.TTimer->interval(), 1000);
    EXPECT_TRUE(window.TTimer->isActive());
}

TEST_F(AdjustClock, TheSelectedPanelRunsTexts)
{
    fake::FakePanel &p = addPanel(4, 12);
    addUnreachable(6, 13);
    const struct
    {
        const char *what;
        int slot;
        std::function<void()> script;
        QString said;
    } cases[] = {
        {"set", 4, [] {}, QStringLiteral("Saat gönderildi")},
        {"another code", 4, [&] { p.rawReply("DR", "$XX4C04012O**"); }, QStringLiteral("Hata! Saat gönderilemedi")},
        {"unreachable", 6, [] {}, QStringLiteral("Bağlantı Kurulamadı! \r\nPanel No: 6")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        table.setCurrentPanel(c.slot);
        c.script();
        // This answers the confirmation yes; the second text is then the run's own result.
        messages.answerNext(true);
        click(false);
        // The unreachable message names slot 6, not its Panel ID 13.
        EXPECT_EQ(messages.texts(), (QStringList{kAskOne, c.said}));
        EXPECT_EQ(table.currentPanel(), c.slot);
        EXPECT_TRUE(window.isEnabled());
    }
    EXPECT_EQ(logins, 0);
    // The set one got the PC's clock.
    EXPECT_EQ(states.front()->clock().date(), QDate(2025, 3, 9));

    // No: nothing goes.
    p.clearFrames();
    messages.clear();
    messages.answerNext(false);
    table.setCurrentPanel(4);
    // Answering no ends the run before any frame is sent, so only the question is shown.
    click(false);
    EXPECT_TRUE(p.frames().isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{kAskOne});
}

TEST_F(AdjustClock, AllPanelsGoToTheConfiguredSlotsInOrder)
{
    fake::FakePanel &two = addPanel(2, 21);
    fake::FakePanel &five = addPanel(5, 8);
    table.setCurrentPanel(5);
    messages.answerNext(true);
    EXPECT_EQ(click(true), RunOutcome::Completed);
    EXPECT_EQ(messages.texts(), (QStringList{kAskAll, kAllDone}));
    ASSERT_EQ(two.framesWithCode("DR").size(), 1);
    ASSERT_EQ(five.framesWithCode("DR").size(), 1);
    // Slot 2 with Panel ID 21 ends in 02 and 021, slot 5 with ID 8 in 05 and 008.
    EXPECT_EQ(two.framesWithCode("DR").first().address, QByteArray("4C02021"));
    EXPECT_EQ(five.framesWithCode("DR").first().address, QByteArray("4C05008"));
    // The current panel was 5 before the run and ends on slot 2.
    EXPECT_EQ(table.currentPanel(), 2);
    EXPECT_EQ(logins, 0);
    // The bar is shown with 64 steps, the table's row count, not the count of configured slots.
    EXPECT_EQ(progress.events.first(), QStringLiteral("show 64"));
    EXPECT_EQ(progress.events.last(), QStringLiteral("hide"));
}

TEST_F(AdjustClock, NoConfiguredSlotStillRunsTheBar)
{
    messages.answerNext(true);
    EXPECT_EQ(click(true), RunOutcome::Completed);
    QStringList want{QStringLiteral("show 64")};
    // One step per slot, 1 to 64, is recorded even though no slot is configured.
    for (int i = 1; i <= 64; ++i)
        want << QString::number(i);
    want << QStringLiteral("hide");
    EXPECT_EQ(progress.events, want);
    EXPECT_EQ(messages.texts(), (QStringList{kAskAll, kAllDone}));
}

TEST_F(AdjustClock, AFailedSlotAsksAndIsNamedAtTheEnd)
{
    const QString connection = QStringLiteral("Hata! \r\nBağlantı Kurulamadı! \r\nPanel No: 3 \r\nDevam etmek istiyor musunuz?");
    // No: the run stops there, without a final word.
    {
        addUnreachable(3, 9);
        fake::FakePanel &five = addPanel(5, 8);
        // Yes to the confirmation, then no at slot 3's failure: the run ends Unreachable, slot 5
        // is never reached and slot 3 stays current.
        messages.answerNext({true, false});
        EXPECT_EQ(click(true), RunOutcome::Unreachable);
        EXPECT_EQ(messages.texts(), (QStringList{kAskAll, connection}));
        EXPECT_TRUE(five.frames().isEmpty());
        EXPECT_EQ(table.currentPanel(), 3);
    }
    // Yes past it, and past a panel answering another code: both named.
    messages.clear();
    fake::FakePanel &six = addPanel(6, 30);
    six.rawReply("DR", "$XX4C06030O**");
    // Three yeses: the confirmation, going on past slot 3, and going on past slot 6's other code;
    // slot 5 still succeeds, and the closing text lists the failed slots 3 and 6, not their Panel
    // IDs 9 and 30.
    messages.answerNext({true, true, true});
    EXPECT_EQ(click(true), RunOutcome::Completed);
    EXPECT_EQ(messages.texts(),
              (QStringList{kAskAll, connection,
                           QStringLiteral("Hata! Saat gönderilemedi! \r\nPanel No: 6 \r\nDevam etmek istiyor musunuz?"),
                           QStringLiteral("Saat gönderilemedi! \r\nPanel No: 3, 6")}));
}
