// The two dialogs offscreen: on the main window (the daily-permission
// button beside chkDailyPermission, the calendar editor by the menu entry
// and by cmdGroupCalendar, each leaving the card-holder editor refreshed),
// and on their own over a real database and a fake panel (the type
// switching the pickers, the approval box on the current row, and a send
// that keeps its window open and its buttons off).

#include "windowfixture.h"

#include "groupcalendar_fixture.h"
#include "loopbackslots.h"

#include "cardholders/cardholderpage.h"
#include "protocol/commandchannel.h"
#include "cardholders/cardholdersmodule.h"
#include "groups/accessgrouppage.h"
#include "groups/groupsmodule.h"
#include "timegroups/calendarsmodule.h"
#include "timegroups/dailypermission.h"
#include "timegroups/frmdailypermission.h"
#include "timegroups/frmtimezonecalendar.h"
#include "timegroups/groupcalendar.h"
#include "timegroups/groupcalendarsend.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

using namespace vt;
using namespace vt::timegroups;
using namespace vt::mainwindow;

namespace {

// ------------------------------------------------------------ main window

class CalendarWindow : public test::WindowFolder
{
protected:
    // Writes the server folder before loadWindow reads it, and asserts a Ready start, so every
    // test begins on a fully started and shown window; the module pointers are taken once here and
    // used by the tests while w lives.
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder();
        s = station();
        StartupResult result;
        w = loadWindow(true, result);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready);
        // The window is shown so the tests' isVisible and geometry checks see a laid-out window.
        w->show();
        calendars = &module<CalendarsModule>(*w);
        groupsPage = module<groups::GroupsModule>(*w).page();
        cardHolders = &module<cardholders::CardHoldersModule>(*w);
        ASSERT_NE(groupsPage, nullptr);
    }
    // Closes before reset so the window gets its close while still alive; w can be null when SetUp
    // stopped before loading it.
    void TearDown() override
    {
        if (w)
            w->close();
        w.reset();
    }

    // Runs raw SQL on the database and stops on failure with the statement and the error text; an
    // ASSERT inside a void helper returns only from the helper, so the calling test goes on.
    void exec(const char *sql)
    {
        const db::Status st = s->context.db.exec(QString::fromUtf8(sql));
        ASSERT_TRUE(st.ok()) << sql << ": " << st.error().toStdString();
    }

    // Returns cmbTakvim's texts in display order; the pointer is checked on every pass, so a
    // missing combo box gives an empty list rather than a crash.
    QStringList takvimItems()
    {
        auto *cmbTakvim = w->findChild<QComboBox *>(QStringLiteral("cmbTakvim"));
        QStringList items;
        for (int i = 0; cmbTakvim && i < cmbTakvim->count(); ++i)
            items << cmbTakvim->itemText(i);
        return items;
    }

    // Owns the loaded window; the three pointers below point into it and are only used while it
    // lives.
    std::unique_ptr<frmMain> w;
    CalendarsModule *calendars = nullptr;
    groups::AccessGroupPage *groupsPage = nullptr;
    cardholders::CardHoldersModule *cardHolders = nullptr;
};

TEST_F(CalendarWindow, TheDailyPermissionButtonOpensTheListOfTheCurrentGroupOnly)
{
    auto *button = w->findChild<QPushButton *>(QStringLiteral("cmdDailyPermission"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Günlük Geçiş Listesi (Hergün Güncellenmelidir)"));
    auto *check = w->findChild<QCheckBox *>(QStringLiteral("chkDailyPermission"));
    ASSERT_NE(check, nullptr);
    // The button must sit in the groups page's general-settings frame, the frame whose layout
    // places it beside the check box.
    EXPECT_EQ(button->parentWidget(), groupsPage->frGeneralGroupSettings());
    // Beside the check box: on its row, to its right.
    w->selectPage(4);
    w->selectSubPage(2);
    QApplication::processEvents();
    ASSERT_TRUE(button->isVisible());
    // Dividing both centres by 4 compares them in 4-pixel bands, so a small offset still counts as
    // one row: centres 41 and 43 both give 10.
    EXPECT_EQ(button->geometry().center().y() / 4, check->geometry().center().y() / 4);
    EXPECT_GT(button->x(), check->x());

    int dialogs = 0;
    QString caption;
    int rows = -1;
    // The hook replaces the modal run: it only counts the call and reads the caption and the
    // grid's row count as the dialog would open.
    calendars->runDialog = [&](QDialog &d) {
        ++dialogs;
        caption = d.windowTitle();
        rows = d.findChild<QTableView *>(QStringLiteral("grdDailyPerm"))->model()->rowCount();
    };

    // No group yet.
    button->click();
    // With no group current, the button shows the group-number message and runs no dialog.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(s->messages.texts().last(), QStringLiteral("Grup numarası 0'dan büyük olmalıdır"));

    // Group 5 gets no users, so it gives the empty-list case below.
    exec("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (2, 'Kantin'), (5, 'Boş')");
    exec("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES (10, 1, 'A', 'B', 2), (11, 2, 'C', 'D', 2)");
    // The refresh makes the group editor load the rows just inserted.
    groupsPage->cmdRefreshGroup_Click();
    EditingModel &groupRows = groupsPage->editor().groups();
    groupRows.moveToRow(groupRows.rows().findRow(QStringLiteral("Grup No"), 2));
    button->click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(caption, QStringLiteral("'Kantin' Grubu İçin Günlük Geçiş Onay Listesi"));
    // Users 10 and 11 are the two card holders in group 2.
    EXPECT_EQ(rows, 2);

    groupRows.moveToRow(groupRows.rows().findRow(QStringLiteral("Grup No"), 5));
    button->click();
    EXPECT_EQ(dialogs, 2);
    // Group 5 still opens a dialog, with an empty grid.
    EXPECT_EQ(rows, 0);
}

// Each pass first puts the card-holder editor into add mode, then saves a new calendar name
// through the dialog, and afterwards checks that the name reached cmbTakvim and that add mode has
// ended.
TEST_F(CalendarWindow, ClosingTheCalendarsLeavesTheCardHolderEditorWithTheSavedNamesOutOfAddMode)
{
    cardholders::CardHolderPage *page = cardHolders->cardHolderPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(takvimItems().contains(QStringLiteral("Grup Takvimi 1")));

    struct Case
    {
        const char *how;
        const char *name;
    };
    // The first case goes through the menu entry and closes by the window frame, the second
    // through cmdGroupCalendar and its close button.
    const Case cases[] = {{"menu entry, window frame", "Yaz Tatili"}, {"cmdGroupCalendar, Ka&pat", "Kış"}};
    int opened = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        page->cmdAdd_Click();
        ASSERT_TRUE(page->editor().addMode());
        // opened is raised only inside the hook, so it is 0 on the first pass, which makes the
        // first pass the menu case.
        const bool byMenu = opened == 0;
        // The hook captures c and byMenu by reference; this is sound because the dialog runs
        // synchronously within trigger or click, while both loop locals are still in scope.
        calendars->runDialog = [&](QDialog &d) {
            ++opened;
            auto &dialog = dynamic_cast<frmTimeZoneCalendar &>(d);
            dialog.show();
            // A run's busy state disables the main window, never the
            // dialog that runs it.
            w->setBusy(true);
            EXPECT_TRUE(dialog.isEnabled());
            EXPECT_TRUE(dialog.cmdUpdatePG->isEnabled());
            w->setBusy(false);
            dialog.txtCalendarName->setText(QString::fromUtf8(c.name));
            // The name is saved before closing, so the refresh on close has something new to show.
            dialog.cmdUpdatePG->click();
            if (byMenu)
                dialog.close();
            else
                dialog.cmdClose->click();
            EXPECT_FALSE(dialog.isVisible());
        };
        if (byMenu) {
            w->selectPage(4);
            QAction *entry = w->menuItem(MenuWindow::TimeZoneCalendar);
            ASSERT_TRUE(entry && entry->isEnabled());
            entry->trigger();
        } else {
            auto *button = w->findChild<QPushButton *>(QStringLiteral("cmdGroupCalendar"));
            ASSERT_TRUE(button && button->isEnabled());
            button->click();
        }
        // One dialog per pass, so the second pass brings the count to 2.
        EXPECT_EQ(opened, byMenu ? 1 : 2);
        EXPECT_TRUE(takvimItems().contains(QString::fromUtf8(c.name)));
        // Closing the calendars ended the add mode started by cmdAdd_Click.
        EXPECT_FALSE(page->editor().addMode());
    }
    // The name saved on the second pass is first in the refreshed list.
    EXPECT_EQ(takvimItems().first(), QStringLiteral("Kış"));
    EXPECT_TRUE(takvimItems().contains(QStringLiteral("Grup Takvimi 2")));
}

// The calendar dialog as the window opens it sends with the window's
// channel, panel selection and progress bar: the selected panel gets every
// calendar below 9 in ascending number, as edited and saved in the dialog;
// No to the question sends nothing.
TEST_F(CalendarWindow, TheOpenedCalendarsSendToTheSelectedPanel)
{
    // The send needs the window's channel; fast timing keeps the run short in the test.
    ASSERT_TRUE(s->context.channel);
    s->context.channel->setTiming(protocol::ChannelTiming::fast(0.5));
    // The fake panel listens on a free local port (0 lets the system choose it), is wired into
    // slot 2, and slot 2 is made current, so the selected-panel send reaches it.
    fake::FakePanel panel;
    ASSERT_TRUE(panel.listen(QHostAddress::LocalHost, 0));
    test::configureLoopbackSlot(s->context.panels, 2, panel.port());
    s->context.panels.setCurrentPanel(2);
    exec("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (3, 'Kantin')");
    // Calendar 9 exists only to show that numbers from 9 up are not sent.
    exec("INSERT INTO TimeZoneCalendar ([Grup Takvimi No], [Grup Takvimi Adi]) VALUES (9, 'Dokuz')");
    auto *PrBar = w->control<QProgressBar>(QStringLiteral("PrBar"));
    ASSERT_NE(PrBar, nullptr);

    // answer is read when the hook calls answerNext, so setting it to false before the second
    // trigger turns the reply into No.
    bool answer = true;
    QStringList texts;
    int opened = 0;
    calendars->runDialog = [&](QDialog &d) {
        ++opened;
        auto &dialog = dynamic_cast<frmTimeZoneCalendar &>(d);
        dialog.show();
        ASSERT_TRUE(dialog.cmdSendCalendarSelectedPanel->isEnabled());
        // Calendar 2 between two times for group 3, saved.
        dialog.grdTimeZoneCalendar->selectRow(1);
        dialog.cmbZoneCalendarType->setCurrentIndex(0);
        dialog.dtTime[0]->setTime(QTime(12, 0));
        dialog.dtTime[1]->setTime(QTime(13, 30));
        dialog.cmbTimeZoneID[2]->setCurrentIndex(dialog.cmbTimeZoneID[2]->findText(QStringLiteral("Kantin")));
        dialog.cmdUpdatePG->click();
        // Cleared here so texts holds only what the send shows.
        s->messages.clear();
        s->messages.answerNext(answer);
        dialog.cmdSendCalendarSelectedPanel->click();
        texts = s->messages.texts();
        // The progress bar is hidden again once the send has returned.
        EXPECT_FALSE(PrBar->isVisible());
        dialog.cmdClose->click();
    };
    w->selectPage(4);
    QAction *entry = w->menuItem(MenuWindow::TimeZoneCalendar);
    ASSERT_TRUE(entry && entry->isEnabled());
    entry->trigger();
    ASSERT_EQ(opened, 1);
    QList<QByteArray> sent;
    // Bodies are collected in arrival order, which gives the ascending calendar order checked
    // below.
    for (const fake::ReceivedFrame &f : panel.framesWithCode("CZ"))
        sent << f.body;
    // Eight frames, calendars 1 to 8; calendar 9 is left out.
    ASSERT_EQ(sent.size(), 8);
    EXPECT_EQ(sent.at(0), QByteArray("1100000000000000000000000000000000"));
    // Calendar 2's body starts with its number, carries the saved 12:00 and 13:30 as 1200 and
    // 1330, and has group 3 further in.
    EXPECT_EQ(sent.at(1), QByteArray("2012001330000000000000000300000000"));
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(sent.at(i), QByteArray::number(i + 1) + QByteArray("100000000000000000000000000000000"));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Geçiş grup takvimini seçilen panele göndermek istiyor musunuz?"),
                                  QStringLiteral("Tüm işlemler tamamlandı!")}));
    // The send disconnects afterwards and leaves the main window enabled.
    EXPECT_FALSE(s->context.channel->isConnected());
    EXPECT_TRUE(w->isEnabled());

    // No: nothing goes out, not even a connection.
    answer = false;
    panel.clearFrames();
    // The count taken before the second run shows that No opens no connection at all.
    const int connections = panel.connectionCount();
    entry->trigger();
    ASSERT_EQ(opened, 2);
    EXPECT_EQ(texts, QStringList{QStringLiteral("Geçiş grup takvimini seçilen panele göndermek istiyor musunuz?")});
    EXPECT_TRUE(panel.frames().isEmpty());
    EXPECT_EQ(panel.connectionCount(), connections);
}

// ---------------------------------------------------------------- dialogs

class CalendarDialogs : public test::CalendarFixture
{
protected:
    void SetUp() override
    {
        CalendarFixture::SetUp();
        // Groups 1 and 2 exist; group 77, set below on calendar 1, has no row, which gives the
        // unknown-group case.
        exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Kantin')"));
        exec(QStringLiteral("UPDATE TimeZoneCalendar SET [Grup Takvimi Tipi] = 'İki Saat Arası', [Grup No 1] = 1, "
                            "[Grup No 2] = 77 WHERE [Grup Takvimi No] = 1"));
        // Calendar 3 gets an empty type, which the next test checks.
        exec(QStringLiteral("UPDATE TimeZoneCalendar SET [Grup Takvimi Tipi] = '' WHERE [Grup Takvimi No] = 3"));
        // Three card holders in group 2: users 10 and 11 unapproved (0), user 12 approved (-1).
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Gunluk Gecis Onayi]) VALUES "
                            "(10, 1, 'A', 'B', 2, 0), (11, 2, 'C', 'D', 2, 0), (12, 3, 'E', 'F', 2, -1)"));
        // Panel 3 is added and made current, so fakes.at(3) receives the selected-panel sends.
        addPanel(3);
        table.setCurrentPanel(3);
    }

    // findChildren searches recursively, so buttons nested in frames or group boxes are included.
    static QList<QPushButton *> buttons(QWidget &dialog)
    {
        return dialog.findChildren<QPushButton *>();
    }
};

TEST_F(CalendarDialogs, TheTypeSwitchesThePickersAndAnUnknownGroupShowsEmpty)
{
    GroupCalendarEditor editor({db, messages, nullptr, {}});
    frmTimeZoneCalendar dialog(editor, nullptr);
    dialog.show();
    // The first value is true when both date pickers are enabled, the second when both time edits
    // are.
    const auto datesOn = [&] {
        return std::make_pair(dialog.DTPicker1->isEnabled() && dialog.DTPicker2->isEnabled(),
                              dialog.dtTime[0]->isEnabled() && dialog.dtTime[1]->isEnabled());
    };
    // Calendar 1, between two times.
    EXPECT_EQ(dialog.cmbZoneCalendarType->currentText(), QStringLiteral("İki Saat Arası"));
    EXPECT_EQ(datesOn(), std::make_pair(false, true));
    EXPECT_EQ(dialog.cmbTimeZoneID[2]->currentText(), QStringLiteral("Genel"));
    EXPECT_EQ(dialog.cmbTimeZoneID[0]->currentIndex(), -1);
    // The unknown group 77 stays in the model even though no picker can show it.
    EXPECT_EQ(editor.calendars().value(QStringLiteral("Grup No 2")).toInt(), 77);
    // Loading the row into the pickers leaves no pending edit.
    EXPECT_FALSE(editor.calendars().hasPending());

    // The operator picks the other type.
    dialog.cmbZoneCalendarType->setCurrentIndex(1);
    EXPECT_EQ(datesOn(), std::make_pair(true, false));
    EXPECT_EQ(editor.calendars().value(QStringLiteral("Grup Takvimi Tipi")).toString(),
              QStringLiteral("İki Tarih Arası"));

    // Another row becomes current: calendar 2 as created, calendar 3 with
    // an empty type.
    dialog.grdTimeZoneCalendar->selectRow(1);
    EXPECT_EQ(datesOn(), std::make_pair(true, false));
    dialog.grdTimeZoneCalendar->selectRow(2);
    // An empty type enables the time edits, as the between-two-times type does.
    EXPECT_TRUE(dialog.cmbZoneCalendarType->currentText().isEmpty());
    EXPECT_EQ(datesOn(), std::make_pair(false, true));
    dialog.close();
}

TEST_F(CalendarDialogs, TheCalendarNumberBoxTakesOnlyAFreeNumberFromOneToEight)
{
    GroupCalendarEditor editor({db, messages, nullptr, {}});
    frmTimeZoneCalendar dialog(editor, nullptr);
    dialog.show();
    // The line edit is found by its object name, parentheses included.
    QLineEdit *number = dialog.findChild<QLineEdit *>(QStringLiteral("txtFields(11)"));
    ASSERT_NE(number, nullptr);
    const QString range = QStringLiteral("Grup Takvimi No, 1-8 arasında bir sayı olmalıdır!");
    const QString taken = QStringLiteral("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!");
    // Out of range, negative, non-numeric and empty input give the range message; 2 is an existing
    // calendar, so it gives the duplicate-key message.
    const std::pair<const char *, QString> cases[] = {
        {"10", range}, {"0", range}, {"-3", range}, {"abc", range}, {"", range}, {"2", taken},
    };
    const QList<int> before = calendarNumbers();
    for (const auto &[typed, message] : cases) {
        SCOPED_TRACE(typed);
        // The box is cleared and the value typed key by key, as an operator would enter it.
        number->selectAll();
        QTest::keyClick(number, Qt::Key_Delete);
        QTest::keyClicks(number, QString::fromLatin1(typed));
        messages.clear();
        dialog.cmdUpdatePG->click();
        EXPECT_EQ(messages.texts(), QStringList{message});
        EXPECT_EQ(number->text(), QString::fromLatin1(typed)) << "left for the correction";
        // Compared with the numbers read before the loop, so a failed save must leave the table
        // unchanged.
        EXPECT_EQ(calendarNumbers(), before) << "no calendar vanishes or appears";
        EXPECT_EQ(dialog.grdTimeZoneCalendar->model()->rowCount(), 8);
    }
    dialog.close();
}

TEST_F(CalendarDialogs, ACalendarSendKeepsItsWindowAndItsButtonsOff)
{
    GroupCalendarEditor editor({db, messages, nullptr, {}});
    // The run hook builds a new GroupCalendarSend from the fixture's services for each run and
    // picks the send by scope.
    frmTimeZoneCalendar dialog(editor, nullptr, [this](panels::RunScope scope) {
        GroupCalendarSend send({db, channel, selection, messages, gate, &progress});
        if (scope == panels::RunScope::AllPanels)
            send.cmdSendCalendarZoneAllPanels_Click();
        else
            send.cmdSendCalendarSelectedPanel_Click();
    });
    dialog.show();
    int checks = 0;
    // Every question is answered yes, so the send runs to its end.
    messages.setDefaultAnswer(true);
    // The hook runs while each message is on screen, that is, in the middle of the send: every
    // button must be off, and both close and reject must leave the dialog open.
    messages.onShown = [&](const ScriptedMessages::Shown &) {
        ++checks;
        for (QPushButton *b : buttons(dialog))
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        dialog.close();
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
    };
    dialog.cmdSendCalendarSelectedPanel->click();
    EXPECT_EQ(checks, 2);   // the question and the closing message
    // Panel 3 received the eight calendars.
    EXPECT_EQ(fakes.at(3)->framesWithCode("CZ").size(), 8);
    messages.onShown = {};
    // Once the send has returned, every button is on again.
    for (QPushButton *b : buttons(dialog))
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    dialog.cmdClose->click();
    EXPECT_FALSE(dialog.isVisible());
}

// Shrunk as far as it goes, the permission dialog keeps its designed area
// and every button its whole caption, also a longer one set later (as a
// translation does).
TEST_F(CalendarDialogs, ThePermissionDialogNeverClipsItsCaptions)
{
    DailyPermissionServices services{{db, channel, selection, messages, gate, nullptr, &cancel}};
    // openDailyPermission must return a value here, because it is dereferenced without a check.
    DailyPermissionList list(services, *openDailyPermission(2, QStringLiteral("Kantin"), services));
    list.open();
    frmDailyPermission dialog(list, nullptr);
    // The grid is filled before the dialog is shown, so the first layout already includes it.
    dialog.UpdateDailyPermGrid();
    dialog.show();
    // Resizing to 1 by 1 leaves the size to the minimums, so each check below holds the dialog at
    // its smallest.
    const auto captionsFit = [&] {
        dialog.resize(1, 1);
        QApplication::processEvents();
        // Integer division gives 506 wide and 459 high.
        EXPECT_GE(dialog.width(), 7590 / 15);
        EXPECT_GE(dialog.height(), 6885 / 15);
        // The equality holds only when the dialog's minimum size is at least the layout's minimum
        // in both width and height.
        EXPECT_TRUE(dialog.minimumSize().expandedTo(dialog.layout()->minimumSize()) == dialog.minimumSize());
        for (QPushButton *b : buttons(dialog)) {
            // An unlaid-out button with the same text and font gives the width the whole caption
            // needs.
            QPushButton plain(b->text());
            plain.setFont(b->font());
            EXPECT_GE(b->width(), plain.sizeHint().width()) << b->text().toStdString();
            // 585 / 15 is 39 pixels.
            EXPECT_GE(b->height(), 585 / 15) << b->text().toStdString();
            EXPECT_TRUE(dialog.rect().contains(b->geometry())) << b->text().toStdString();
        }
    };
    captionsFit();
    // Longer captions are set after the dialog is shown; the second check shows that the layout
    // grows to fit them.
    dialog.cmdSend->setText(QStringLiteral("Send the approval list to the selected panel now"));
    dialog.cmdAllCancel->setText(QStringLiteral("Cancel the approval of every card holder"));
    captionsFit();
    dialog.close();
}

TEST_F(CalendarDialogs, TheApprovalBoxEditsTheCurrentRowAndHidesWhileASendRuns)
{
    DailyPermissionServices services{{db, channel, selection, messages, gate, nullptr, &cancel}};
    DailyPermissionList list(services, *openDailyPermission(2, QStringLiteral("Kantin"), services));
    list.open();
    frmDailyPermission dialog(list, nullptr);
    dialog.UpdateDailyPermGrid();
    dialog.show();
    QApplication::processEvents();

    // The box sits on the approval cell of the row the operator chose.
    dialog.grdDailyPerm->selectRow(1);
    ASSERT_EQ(list.approvals().currentRow(), 1);
    ASSERT_TRUE(dialog.chkSave->isVisible());
    // The approval column is looked up by name, so the cell check does not depend on the column
    // order.
    const int approval = list.approvals().rows().column(kApprovalColumn);
    const QRect cell = dialog.grdDailyPerm->visualRect(dialog.grdDailyPerm->model()->index(1, approval));
    EXPECT_TRUE(cell.contains(dialog.chkSave->geometry().center()));
    // Row 1 is unapproved, so the box starts unchecked; clicking it writes "Evet" into the cell.
    EXPECT_FALSE(dialog.chkSave->isChecked());
    dialog.chkSave->click();
    EXPECT_EQ(dialog.grdDailyPerm->model()->index(1, approval).data().toString(), QStringLiteral("Evet"));

    int checks = 0;
    messages.setDefaultAnswer(true);
    messages.onShown = [&](const ScriptedMessages::Shown &shown) {
        ++checks;
        for (QPushButton *b : buttons(dialog))
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        dialog.close();
        dialog.reject();
        EXPECT_TRUE(dialog.isVisible());
        // By the time the closing message shows, the box is hidden and PR is no longer visible.
        if (shown.text == QStringLiteral("İşlem Tamamlandı!")) {
            EXPECT_TRUE(dialog.chkSave->isHidden());
            EXPECT_FALSE(dialog.PR->isVisible());
        }
    };
    dialog.cmdSend->click();
    EXPECT_EQ(checks, 2);
    messages.onShown = {};
    QList<QByteArray> sent;
    for (const fake::ReceivedFrame &f : fakes.at(3)->framesWithCode("CS"))
        sent << f.body;
    // One CS frame per card holder in group 2, in row order.
    EXPECT_EQ(sent, (QList<QByteArray>{"000100", "000111", "000121"}));
    for (QPushButton *b : buttons(dialog))
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // The box returns on the current row once the send ends.
    EXPECT_TRUE(dialog.chkSave->isVisible());
    dialog.cmdClose->click();
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
