// The frames frAllUsers and frSingleUser: their controls as designed, each
// button reaching its operation on a fake panel, and the range boxes read
// as typed (a refused range puts the focus back in the first box).

#include "cardholders/cardholderpanelframes.h"
#include "cardholders/frmsendingusersallpanels.h"
#include "panelops_fixture.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

using namespace vt;
using namespace vt::cardholders;
using vt::test::sentIds;

namespace {

// Holders 2, 3 and 4 are in the table and holder 3 is shown in the editor. Both frames sit in one
// row on one page, so a findChild on the page reaches the controls of either frame.
class FramesTest : public test::PanelOpsFixture
{
protected:
    void SetUp() override
    {
        PanelOpsFixture::SetUp();
        for (int id : {2, 3, 4})
            addHolder(id);
        showHolder(3);
        // ops is built only after the holders exist, and both frames are built on it. ops is
        // declared before page, so it is destroyed after page and after the frames page owns.
        ops = std::make_unique<CardHolderPanelOps>(services());
        // The layout and both frames have page as their parent, so page deletes them; the two raw
        // pointers below are never deleted by hand.
        auto *row = new QHBoxLayout(&page);
        all = new AllUsersFrame(*ops, &page);
        single = new SingleUserFrame(*ops, &page);
        row->addWidget(all);
        row->addWidget(single);
    }

    std::unique_ptr<CardHolderPanelOps> ops;
    QWidget page;
    AllUsersFrame *all = nullptr;
    SingleUserFrame *single = nullptr;
};

TEST_F(FramesTest, ControlsAsDesigned)
{
    // Each pair is an object name and its expected caption. The lookup below is by
    // QAbstractButton, so one table covers the push buttons and the chkSendAllUsers check box
    // alike.
    const std::pair<const char *, const char *> captions[] = {
        {"cmdSendUserAll", "Tümünü Gönder"},     {"chkSendAllUsers", "Tüm Liste"},
        {"cmdReceiveUser", "Tümünü Al"},         {"cmdDeleteAllUsers", "Tümünü Panelden Sil"},
        {"cmdSendUserSelected", "Seçileni Gönder"}, {"cmdReceiveUserSelected", "Seçileni Al"},
        {"cmdDeleteUserSelected", "Seçileni Sil"},
    };
    for (const auto &[name, caption] : captions) {
        auto *b = page.findChild<QAbstractButton *>(QString::fromLatin1(name));
        // A missing control stops this test, naming the control, before text() could be called on
        // a null pointer.
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromUtf8(caption));
    }
    EXPECT_EQ(page.findChild<QGroupBox *>("frAllUsers")->title(), "Tüm Kullanıcılar");
    EXPECT_EQ(page.findChild<QGroupBox *>("frSingleUser")->title(), "Seçilen Kullanıcı");
    EXPECT_EQ(page.findChild<QLabel *>("lblFirstID")->text(), "İlk ID:");
    EXPECT_EQ(page.findChild<QLabel *>("lblLastID")->text(), "Son ID:");
    // The range boxes start as 1 and 50, and "Tüm Liste" starts checked; the next test unchecks it
    // to make the typed range count.
    EXPECT_EQ(page.findChild<QLineEdit *>("txtNumOfUser(0)")->text(), "1");
    EXPECT_EQ(page.findChild<QLineEdit *>("txtNumOfUser(1)")->text(), "50");
    EXPECT_TRUE(all->chkSendAllUsers->isChecked());
}

TEST_F(FramesTest, EachButtonReachesItsOperation)
{
    struct Case
    {
        const char *button;
        QByteArray code;
        QList<int> ids;
    };
    // The ids of the cmdSendUserAll entry are not used: that button is checked by its own branch
    // below.
    const Case cases[] = {
        {"cmdSendUserAll", "NC", {3}},       {"cmdReceiveUser", "UC", {3, 4}},
        {"cmdDeleteAllUsers", "EC", {0}},    {"cmdSendUserSelected", "NC", {3}},
        {"cmdReceiveUserSelected", "UC", {3}}, {"cmdDeleteUserSelected", "DC", {3}},
    };
    // With "Tüm Liste" unchecked, the operations that take a range read the boxes, 3 to 4, instead
    // of the whole list.
    all->chkSendAllUsers->setChecked(false);
    all->txtNumOfUser[0]->setText("3");
    all->txtNumOfUser[1]->setText("4");
    // Every question the operations ask is answered yes, so each button runs through to its
    // frames.
    messages.setDefaultAnswer(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // Each case gets a fresh panel that keeps the cards it is sent, so sentIds counts only
        // this button's frames.
        fakes.clear();
        fake::FakePanel &p = addPanel(1);
        p.keepCards();

        page.findChild<QPushButton *>(QString::fromLatin1(c.button))->click();

        // Deleting all is checked by its single EC frame, not by ids.
        if (c.code == "EC") {
            EXPECT_EQ(p.framesWithCode("EC").size(), 1);
        } else if (c.button == std::string("cmdSendUserAll")) {
            EXPECT_EQ(sentIds(p, c.code), (QList<int>{3, 4})) << "the range as typed";
        } else {
            // The "selected" buttons use holder 3, shown in SetUp, and "Tümünü Al" reads the typed
            // range 3 to 4.
            EXPECT_EQ(sentIds(p, c.code), c.ids);
        }
    }
}

TEST_F(FramesTest, ARefusedRangePutsTheFocusInTheFirstBox)
{
    // The page is shown and made the active window, because hasFocus() can only be true for a
    // widget in the active window.
    page.show();
    QApplication::setActiveWindow(&page);
    all->chkSendAllUsers->setChecked(false);
    // The first ID, 9, is greater than the last, 3, so both range buttons must refuse the range.
    all->txtNumOfUser[0]->setText("9");
    all->txtNumOfUser[1]->setText("3");
    for (QPushButton *b : {all->cmdSendUserAll, all->cmdReceiveUser}) {
        SCOPED_TRACE(b->objectName().toStdString());
        // The focus is put in the second box before each click, so the check below can only pass
        // if the click moves it back to the first box.
        all->txtNumOfUser[1]->setFocus();
        messages.clear();
        messages.setDefaultAnswer(true);

        b->click();

        EXPECT_TRUE(all->txtNumOfUser[0]->hasFocus());
        EXPECT_TRUE(messages.texts().last().contains("İlk ID veya Son ID değerleri hatalı!"));
    }
}

} // namespace

namespace {

// The generated language database in a folder of the test's own, English
// chosen.
struct English
{
    English()
    {
        // The comment above this type says the value 1 picks English.
        config.Language = 1;
        // ok stays false if either the copy of the database into the temporary folder or the
        // translator's open fails; the test asserts ok before it uses the translator.
        ok = QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)) && translator.open(dir.path());
    }
    QTemporaryDir dir;
    ConfigRecord config;
    // translator is declared after config and is built from it, so config is already set up when
    // translator is constructed.
    Translator translator{config};
    bool ok = false;
};

TEST_F(FramesTest, TheFramesAndTheProgressWindowHaveTheirEnglishCaptions)
{
    English en;
    ASSERT_TRUE(en.ok);
    // The frames are translated as part of the main window.
    page.setObjectName(QStringLiteral("frmMain"));
    TranslateForm(&page, en.translator);
    EXPECT_EQ(all->title(), "All Users");
    EXPECT_EQ(all->cmdSendUserAll->text(), "Send All");
    EXPECT_EQ(all->lblFirstID->text(), "First ID:");
    EXPECT_EQ(single->cmdDeleteUserSelected->text(), "Delete Selected");

    int flag = 0;
    // The window is given the flag by pointer; a click on Cancel sets it to -1, as the next test
    // checks.
    frmSendingUsersAllPanels window(&flag, &en.translator);
    window.openWindow(); // its load translates it
    EXPECT_EQ(window.windowTitle(), "Sending Users To All Panels ...");
    EXPECT_EQ(window.Label1->text(), "Sending all users to the panels, please wait...");
    EXPECT_EQ(window.cmdCancel->text(), "Cancel");
    window.closeWindow();
}

TEST_F(FramesTest, TheProgressWindowStaysUsableWhileTheMainWindowIsBusy)
{
    int flag = 0;
    page.show();
    // Built with no translator and with page as its parent, so the disabled page below is the
    // window's parent.
    frmSendingUsersAllPanels window(&flag, nullptr, &page);
    window.openWindow();
    page.setEnabled(false); // the busy state, begun or begun again around the job

    // The Cancel button must stay enabled and work while its parent page is disabled.
    EXPECT_TRUE(window.cmdCancel->isEnabled());
    window.cmdCancel->click();
    EXPECT_EQ(flag, -1);
    EXPECT_FALSE(window.isVisible()) << "closed at once";
}

} // namespace
