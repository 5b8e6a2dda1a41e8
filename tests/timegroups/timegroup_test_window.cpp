// The time-group page's three panel buttons on the loaded main window, with
// fake panels on loopback: "Seçilen Panele Gönder" loads the selected panel,
// "Tüm Panellere Gönder" erases and loads every configured one, and the
// erase asks its question first (No sends nothing, Yes erases the selected
// panel only).

#include "windowfixture.h"

#include "fakepanel.h"
#include "loopbackpanels.h"

#include "protocol/commandchannel.h"

#include <QProgressBar>
#include <QPushButton>

using namespace vt;
using namespace vt::mainwindow;

namespace {

// The message every run that completes shows last.
const QString kDone = QStringLiteral("Tüm işlemler tamamlandı!");

// Group numbers from the NG frames in arrival order, read from the first four characters of each
// body.
QList<int> sentGroups(const fake::FakePanel &p)
{
    QList<int> groups;
    for (const fake::ReceivedFrame &f : p.framesWithCode("NG"))
        groups << f.body.left(4).toInt();
    return groups;
}

// Loads the whole main window from a server folder written for the test, with fake panels on the
// window's own panel table.
class TimeGroupWindow : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder();
        s = station();
        StartupResult result;
        w = loadWindow(true, result);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready);
        ASSERT_TRUE(s->context.channel);
        // Short channel timing keeps a silent fake panel from holding up a button's run.
        s->context.channel->setTiming(protocol::ChannelTiming::fast(0.05));
        w->show();
        // The page and sub-page that hold the three buttons; the first test checks that they are
        // visible.
        w->selectPage(4);
        w->selectSubPage(0);
        // Drops the messages shown while loading, so tests see only their own.
        s->messages.clear();

        // The stored group numbers in ascending order are the sequence each send must produce;
        // asserting it non-empty keeps those comparisons from passing on nothing.
        auto q = s->context.db.select(QStringLiteral("SELECT [Zaman Grup No] FROM TimeGroups ORDER BY 1"));
        ASSERT_TRUE(q);
        while (q->next())
            stored << q->value(0).toInt();
        ASSERT_FALSE(stored.isEmpty());
    }
    // w stays null if SetUp stopped before the window loaded, so the window is closed only if it
    // exists.
    void TearDown() override
    {
        if (w)
            w->close();
        w.reset();
    }

    fake::FakePanel &addPanel(int slot)
    {
        return test::addLoopbackPanel(s->context.panels, fakes, slot);
    }

    QPushButton *button(const char *name) { return w->control<QPushButton>(QString::fromLatin1(name)); }

    // After any run, the window is enabled again, the channel is closed and idle, and the progress
    // bar PrBar is hidden.
    void expectIdle()
    {
        EXPECT_TRUE(w->isEnabled());
        EXPECT_FALSE(s->context.channel->isConnected());
        EXPECT_FALSE(s->context.channel->isBusy());
        EXPECT_FALSE(w->control<QProgressBar>(QStringLiteral("PrBar"))->isVisible());
    }

    std::unique_ptr<frmMain> w;
    QList<int> stored;
    test::FakePanels fakes;
};

// The checks right after each click() expect the button's run to have finished by the time click()
// returns.
TEST_F(TimeGroupWindow, ThePanelButtonsAreWiredToTheirRuns)
{
    for (const char *name : {"cmdSendTimeGroups", "cmdSendTimeGroupsAllPanels", "cmdEraseAllTimeGroups"}) {
        SCOPED_TRACE(name);
        QPushButton *b = button(name);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(b->isEnabled());
    }
    fake::FakePanel &first = addPanel(1);
    fake::FakePanel &second = addPanel(2);
    s->context.panels.setCurrentPanel(1);

    // The selected panel only, every row in ascending number.
    s->messages.answerNext(true);
    button("cmdSendTimeGroups")->click();
    EXPECT_EQ(sentGroups(first), stored);
    EXPECT_TRUE(first.framesWithCode("EG").isEmpty());
    EXPECT_TRUE(second.frames().isEmpty());
    EXPECT_EQ(s->messages.texts(),
              (QStringList{QStringLiteral("Zaman grup ayarlarını seçilen panele göndermek istiyor musunuz?"), kDone}));
    expectIdle();

    // Every configured panel: erased, then loaded.
    first.clearFrames();
    s->messages.clear();
    s->messages.answerNext(true);
    button("cmdSendTimeGroupsAllPanels")->click();
    // On both panels the erase comes first, then every stored row.
    for (fake::FakePanel *p : {&first, &second}) {
        ASSERT_FALSE(p->frames().isEmpty());
        EXPECT_EQ(p->frames().first().code, QByteArray("EG"));
        EXPECT_EQ(sentGroups(*p), stored);
    }
    EXPECT_EQ(s->messages.texts(),
              (QStringList{QStringLiteral("Zaman grup ayarlarını tüm panellere göndermek istiyor musunuz?"), kDone}));
    expectIdle();

    // The erase asks first; No sends nothing.
    first.clearFrames();
    second.clearFrames();
    // Recorded so that the No answer can be shown to open no new connection.
    const int connections = first.connectionCount();
    s->messages.clear();
    s->messages.answerNext(false);
    button("cmdEraseAllTimeGroups")->click();
    // On No, the question is the only message shown.
    ASSERT_EQ(s->messages.shown().size(), 1);
    EXPECT_EQ(s->messages.shown().at(0).text,
              QStringLiteral("Tüm zaman grup hafızasını silmek istediğinizden emin misiniz?\r\n"
                             "(Not: Bu işlem 5-6 saniye sürecektir!)"));
    EXPECT_EQ(first.connectionCount(), connections);
    EXPECT_TRUE(first.frames().isEmpty());
    expectIdle();

    // Yes erases the selected panel only.
    s->messages.clear();
    s->messages.answerNext(true);
    button("cmdEraseAllTimeGroups")->click();
    EXPECT_EQ(first.framesWithCode("EG").size(), 1);
    EXPECT_TRUE(second.frames().isEmpty());
    EXPECT_EQ(s->messages.texts().last(), QStringLiteral("İşlem başarı ile tamamlandı!"));
    expectIdle();
}

} // namespace
