// The type settings dialog offscreen over the page's editor: the frame per
// type, the date pickers' close-up, the extra-hour toolbars, the month
// days, "Kapat" writing the page's and the dialog's edits together (and
// telling a refused write), what the boxes show and refuse, and per type
// the panel record that what was entered gives.

#include "timegroup_fixture.h"

#include "protocol/timegroupcommands.h"
#include "timegroups/frmtimegroupsettings.h"
#include "timegroups/timegroupsettings.h"
#include "timegroups/timegrouppage.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QToolBar>

using namespace vt;
using namespace vt::timegroups;

namespace {

// Drives the settings dialog over a live page. The page is built only in start(), so rows changed
// with setType before start() are what the page reads when it opens. shownFrame keeps the frame
// the page's own dialog reported; it stays empty for a type that has no frame.
class Dialog : public test::TimeGroupFixture
{
public:
    void start()
    {
        // The page shares the fixture's database and scripted messages, so stored() and
        // messages.shown() see what the page and the dialog do.
        page = std::make_unique<TimeGroupPage>(services());
        page->open();
        page->resize(900, 400);
        page->show();
    }

    // The dialog as "Zaman Bölge Ayarları" opens it, shown without waiting.
    frmTimeGroupSettings &openDialog()
    {
        // The runner stands in for the modal run. It records the frame the page's dialog showed
        // and returns at once, so cmdTimeGroupSettings_Click does not block.
        page->setSettingsDialogRunner([this](frmTimeGroupSettings &d) { shownFrame = d.shownFrame(); });
        page->cmdTimeGroupSettings_Click();
        // A second dialog over the same editor is the one the test drives. Assigning to the
        // unique_ptr destroys the dialog from any earlier call.
        dialog = std::make_unique<frmTimeGroupSettings>(page->editor(), nullptr, page.get());
        // The frame comes from the combo's current index, not from the stored column. So a type
        // picked in the combo but not yet written still decides the frame, as
        // TheFrameFollowsTheTypeLastChosenInTheCombo expects.
        dialog->showFrameOfType(page->editor().settingsType(page->cmbTimeZoneType()->currentIndex()));
        dialog->show();
        return *dialog;
    }

    // This writes the table directly and bypasses the editor. The page sees the value only if it
    // opens, or is refreshed, afterwards.
    void setType(int no, const QVariant &type)
    {
        exec(QStringLiteral("UPDATE TimeGroups SET [Gecis Sinirlama Tipi] = :t WHERE [Zaman Grup No] = :n"),
             {{QStringLiteral(":t"), type}, {QStringLiteral(":n"), no}});
    }

    // Boxes and checks are looked up by their indexed names, such as "txtFields(24)".
    QLineEdit *box(const char *name) { return dialog->box(QString::fromLatin1(name)); }
    QCheckBox *check(const char *name) { return dialog->check(QString::fromLatin1(name)); }
    // This reads the editor's current row, which holds edits not yet written. stored() reads the
    // table, which changes only after a write.
    QVariant pending(const char *column) { return page->editor().timeGroups().value(QString::fromLatin1(column)); }

    // The record the panel would get for time group `no` as stored now.
    QString record(int no)
    {
        // The record is built from the stored row, so dialog edits show up only after
        // cmdClose_Click has written them.
        auto q = db.select(QStringLiteral("SELECT * FROM TimeGroups WHERE [Zaman Grup No] = :n"),
                           {{QStringLiteral(":n"), no}});
        EXPECT_TRUE(q && q->next());
        // A build that fails carries its reason. The test fails with that reason instead of
        // comparing an empty text.
        const protocol::RecordBuild r = protocol::TimeGroupRecord(q->record());
        EXPECT_TRUE(r.ok()) << r.reason.toStdString();
        return QString::fromLatin1(r.text);
    }

    std::unique_ptr<TimeGroupPage> page;
    std::unique_ptr<frmTimeGroupSettings> dialog;
    QString shownFrame;
};

TEST_F(Dialog, EachTypeOpensItsFrame)
{
    // Types 0 and 7 have no frame. Every other listed type maps to one of the settings frames.
    const std::pair<int, const char *> cases[] = {
        {1, "frGroupTwoDate"},         {2, "frGroupTwoDate"},        {3, "frGroupTwoHour"},
        {4, "frGroupTwoHour"},         {5, "frGroupWeekly"},         {6, "frGroupMonthly"},
        {8, "frGroupMultiHourAllow"},  {9, "frGroupMultiHourAllow"}, {10, "frGroupMultiHourAllow"},
        {11, "frGroupSixHourAllow"},   {12, "frGroupSixHourAllow"},  {13, "frGroupWeeklyTimeLimit"},
        {0, ""},                       {7, ""},
    };
    // Groups 1 to 14 take the types in table order. For example, {5, "frGroupWeekly"} goes to
    // group 5, which is row 4, so the second loop counts rows from 0.
    int no = 1;
    for (const auto &[type, frame] : cases)
        setType(no++, type);
    start();
    no = 0;
    for (const auto &[type, frame] : cases) {
        SCOPED_TRACE(type);
        // Moving the current row updates the combo, and openDialog takes its type from there.
        page->editor().timeGroups().moveToRow(no++);
        openDialog();
        EXPECT_EQ(shownFrame, QString::fromLatin1(frame));
        EXPECT_EQ(dialog->shownFrame(), QString::fromLatin1(frame));
        int visible = 0;
        // Counting visible frames checks that exactly one is shown for a typed case and none for
        // types 0 and 7.
        for (const QString &f : settingsFrames())
            visible += dialog->frame(f)->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, *frame ? 1 : 0);
        // The close button stays visible even when no frame is shown.
        EXPECT_TRUE(dialog->findChild<QWidget *>(QStringLiteral("cmdClose"))->isVisible());
    }
}

TEST_F(Dialog, TheFrameFollowsTheTypeLastChosenInTheCombo)
{
    setType(1, 99);   // no TimeZoneIDs row: the combo shows no item
    start();
    openDialog();
    EXPECT_EQ(shownFrame, "") << "the type list's first row is type 0";
    // A type chosen in the combo, not saved: its frame.
    QComboBox *combo = page->cmbTimeZoneType();
    // The type is found by its shown name because its index in the combo depends on the type
    // list's order.
    const int weekly = combo->findText(QStringLiteral("Haftalık Plan"));
    ASSERT_GE(weekly, 0);
    // setCurrentIndex alone does not emit activated. The explicit emit stands in for the
    // operator's choice, which the editor keeps as a pending type.
    combo->setCurrentIndex(weekly);
    emit combo->activated(weekly);
    openDialog();
    EXPECT_EQ(shownFrame, "frGroupWeekly");
    // Another row whose type has no item: the type list keeps the row chosen last.
    setType(2, 99);
    page->editor().timeGroups().moveToRow(1);   // writes group 1 as it leaves
    // Leaving row 0 wrote the combo's choice, so group 1 now holds the weekly type 5.
    EXPECT_EQ(stored(1, QStringLiteral("Gecis Sinirlama Tipi")).toInt(), 5);
    // The refresh re-reads the table, so the 99 just written to group 2 reaches the page.
    page->cmdRefreshTimeGroup_Click();
    page->editor().timeGroups().moveToRow(1);
    // -1 shows that group 2's 99 matched no combo item.
    EXPECT_EQ(combo->currentIndex(), -1);
    openDialog();
    EXPECT_EQ(shownFrame, "frGroupWeekly");
}

TEST_F(Dialog, ClosingTheStartCalendarWritesItsDateIntoTheBox)
{
    setType(1, 1);
    start();
    openDialog();
    EXPECT_FALSE(page->editor().timeGroups().hasPending()) << "opening touches no date";
    // With no stored date, the picker starts at today's date.
    EXPECT_EQ(dialog->dtStart()->date(), QDate::currentDate());
    dialog->dtStart()->setDate(QDate(2024, 3, 5));
    // Calling the close-up by hand writes the picker's date into txtFields(24) as day/month/year.
    // It also stores the date as a pending QDate, so 2024-03-05 shows as "05/03/2024".
    dialog->dtStart_CloseUp();
    EXPECT_EQ(box("txtFields(24)")->text(), "05/03/2024");
    EXPECT_EQ(pending("Baslangic Tarihi"), QVariant(QDate(2024, 3, 5)));
    // The end picker's drop-down calendar closing is its close-up.
    dialog->dtEnd()->setDate(QDate(2024, 12, 31));
    QWidget *popup = dialog->dtEnd()->calendarWidget()->window();
    popup->show();
    popup->hide();
    // QTRY_COMPARE processes events and retries until the box matches or it times out, because the
    // close-up may arrive after hide() returns.
    QTRY_COMPARE(box("txtFields(25)")->text(), QStringLiteral("31/12/2024"));
    dialog->cmdClose_Click();
    // One Close writes both pending dates, and they are read back as ISO text.
    EXPECT_EQ(stored(1, QStringLiteral("Baslangic Tarihi")).toString(), "2024-03-05");
    EXPECT_EQ(stored(1, QStringLiteral("Bitis Tarihi")).toString(), "2024-12-31");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Dialog, ToolbarButtonsWriteTheExtraHour)
{
    setType(1, 8);
    start();
    openDialog();
    QToolBar *bar = dialog->TBarHInsert();
    // On both bars the action at index i writes i+1. Index 2 gives 3 into txtFields(18) and "Ek
    // Saat"; index 6 on the six-hour bar gives 7 into txtFields(8) and "Ek Saat 2".
    ASSERT_EQ(bar->actions().size(), 8);
    EXPECT_EQ(bar->actions().at(2)->text(), "3");
    bar->actions().at(2)->trigger();
    EXPECT_EQ(box("txtFields(18)")->text(), "3");
    EXPECT_EQ(pending("Ek Saat").toInt(), 3);
    dialog->TBarInsertSixHour()->actions().at(6)->trigger();
    EXPECT_EQ(box("txtFields(8)")->text(), "7");
    EXPECT_EQ(pending("Ek Saat 2").toInt(), 7);
}

TEST_F(Dialog, SelectAndCancelAllLeaveTheFocusOnTheLastDay)
{
    setType(1, 6);
    start();
    openDialog();
    // The dialog is made the active window so that the focus the buttons set can be read back
    // through focusWidget.
    QApplication::setActiveWindow(dialog.get());
    dialog->cmdSelectAll_Click();
    // Day n is column "Gun" followed by n and is shown by chkMonFields(n-1). A checked day is
    // stored as -1.
    for (int n = 1; n <= 31; ++n)
        EXPECT_EQ(pending(QStringLiteral("Gun%1").arg(n).toLatin1()).toInt(), -1) << n;
    // Focus ends on the 31st day's box, index 30, after selecting all.
    EXPECT_EQ(dialog->focusWidget(), check("chkMonFields(30)"));
    EXPECT_EQ(check("chkMonFields(30)")->text(), "31.Gün");
    dialog->cmdCancelAll_Click();
    for (int n = 0; n < 31; ++n)
        EXPECT_FALSE(check(QStringLiteral("chkMonFields(%1)").arg(n).toLatin1())->isChecked()) << n;
    // Cancelling all clears every box, and the focus still ends on the last day.
    EXPECT_EQ(dialog->focusWidget(), check("chkMonFields(30)"));
}

TEST_F(Dialog, CloseWritesThePagesAndTheDialogsEdits)
{
    setType(1, 3);
    start();
    // The page's name field is edited before the dialog opens, so the edit is pending on the
    // shared editor.
    page->txtTimeGroupFields(1)->setText(QStringLiteral("Vardiya"));
    openDialog();
    box("txtFields(22)")->setText(QStringLiteral("07:45:00"));
    // A single Close writes the page's name and the dialog's start time together and leaves
    // nothing pending.
    dialog->cmdClose_Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(stored(1, QStringLiteral("Zaman Grup Adi")).toString(), "Vardiya");
    EXPECT_EQ(stored(1, QStringLiteral("Baslangic Saati")).toString(), "07:45:00");
    EXPECT_FALSE(page->editor().timeGroups().hasPending());
}

TEST_F(Dialog, ARefusedCloseIsToldAndTheEditsStayPending)
{
    setType(1, 3);
    start();
    openDialog();
    box("txtFields(23)")->setText(QStringLiteral("18:30:00"));
    // The trigger aborts every update of TimeGroups with the text 'kilitli', so the write fails
    // and reports that text.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON TimeGroups BEGIN SELECT RAISE(ABORT, 'kilitli'); END");
    dialog->cmdClose_Click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << "it closes anyway";
    ASSERT_EQ(messages.shown().size(), 1);
    // The first key is the message heading, and the database's reason is carried in the message
    // text.
    EXPECT_EQ(messages.shown().at(0).keys.value(0), "Zaman grup ayarları kaydedilemedi:");
    EXPECT_TRUE(messages.shown().at(0).text.contains(QStringLiteral("kilitli")));
    // The refused end time stays pending as a QTime, while the column stays null.
    EXPECT_EQ(pending("Bitis Saati"), QVariant(QTime(18, 30)));
    EXPECT_TRUE(stored(1, QStringLiteral("Bitis Saati")).isNull());
}

TEST_F(Dialog, BoxesShowHoursAndMinutesAndPlainNumbers)
{
    // Only this column is set here. The other expected texts are what the row holds as created,
    // and the stored seconds are dropped in these boxes.
    exec("UPDATE TimeGroups SET [Baslangic Saati 1] = '08:00:00' WHERE [Zaman Grup No] = 1");
    setType(1, 13);
    start();
    openDialog();
    EXPECT_EQ(box("txtWeeklyTwoTime(3)")->text(), "08:00");
    EXPECT_EQ(box("txtWeeklyTwoTime(2)")->text(), "18:00");
    EXPECT_EQ(box("txtFields(21)")->text(), "08:00");
    EXPECT_EQ(box("txtFields(9)")->text(), "6");
    EXPECT_EQ(box("txtFields(29)")->text(), "16");
}

TEST_F(Dialog, ABoxLeftShowsWhatItsColumnHolds)
{
    exec("UPDATE TimeGroups SET [Baslangic Saati 1] = '07:30:00', [Baslangic Tarihi] = '2024-03-05', "
         "[Baslangic Saati] = '06:00:00', [Ek Saat] = 3 WHERE [Zaman Grup No] = 1");
    setType(1, 13);
    start();
    openDialog();
    struct Case
    {
        const char *box;
        const char *typed;   // over the whole text; nothing: the box emptied
        const char *shown;   // once the focus has left it
    };
    // Each case is traced on focus-out. For example, "08:" cannot be kept, so txtFields(21) goes
    // back to the stored 07:30. "8:05" is kept and is shown padded as 08:05. txtFields(22) shows
    // seconds, so its 06:00:00 comes back whole.
    const Case cases[] = {
        {"txtFields(21)", "08:", "07:30"},            // half-typed: the stored time
        {"txtFields(21)", "8:05", "08:05"},           // stored, shown as stored
        {"txtWeeklyTwoTime(3)", "", "08:00"},         // emptied, but the column needs a time
        {"txtFields(24)", "05/0", "05/03/2024"},
        {"txtFields(22)", "06:", "06:00:00"},
        {"txtFields(18)", "", ""},                    // emptied, and the column takes no value
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " <- " + c.typed);
        QLineEdit *b = box(c.box);
        ASSERT_NE(b, nullptr);
        // Selecting all first makes the typed text replace the whole content.
        b->selectAll();
        // Typing an empty string sends no keys, so Delete empties the selection instead.
        if (*c.typed == 0)
            QTest::keyClick(b, Qt::Key_Delete);
        QTest::keyClicks(b, QString::fromLatin1(c.typed));
        // The box accepts the start of a value while it is being typed; it is judged only on
        // leaving.
        EXPECT_EQ(b->text(), QString::fromLatin1(c.typed)) << "typed as the operator types it";
        // Sending FocusOut directly runs the box's leave handling without another widget having to
        // take the focus.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(b, &out);
        EXPECT_EQ(b->text(), QString::fromLatin1(c.shown));
        // textInput gives the box's column and kind, and inputText formats the pending value as
        // that kind. Equality shows that the box never displays text other than what would be
        // saved.
        const auto input = textInput(QString::fromLatin1(c.box));
        ASSERT_TRUE(input.has_value());
        EXPECT_EQ(b->text(), inputText(input->kind, pending(input->column.toLatin1().constData())))
            << "the box shows the value kept for the save";
    }
    // Text set by code that is not even the start of a value gives way at once.
    box("txtFields(9)")->setText(QStringLiteral("ab"));
    EXPECT_EQ(box("txtFields(9)")->text(), "6");
}

TEST_F(Dialog, TextAColumnCannotHoldNeverReachesIt)
{
    setType(1, 8);
    start();
    openDialog();
    QLineEdit *first = box("txtFields(21)");
    first->clear();
    first->setFocus();
    // Keys that would make an impossible time are refused one by one, so the text never reaches
    // "25:70".
    QTest::keyClicks(first, QStringLiteral("25:70"));
    EXPECT_NE(first->text(), "25:70") << "refused as it is typed";
    QLineEdit *extra = box("txtFields(18)");
    extra->clear();
    // Letters are refused entirely in this numeric box, which leaves it empty.
    QTest::keyClicks(extra, QStringLiteral("ab"));
    EXPECT_EQ(extra->text(), "");
    // Text set from outside the keyboard is not stored either.
    first->setText(QStringLiteral("25:70"));
    extra->setText(QStringLiteral("ab"));
    box("txtFields(9)")->setText(QStringLiteral("ab"));
    // The pending values are unchanged: a null start time, 0 extra hours and the 6 already held.
    EXPECT_TRUE(pending("Baslangic Saati 1").isNull());
    EXPECT_EQ(pending("Ek Saat").toInt(), 0);
    EXPECT_EQ(pending("Saat 1").toInt(), 6);
    dialog->cmdClose_Click();
    EXPECT_TRUE(stored(1, QStringLiteral("Baslangic Saati 1")).isNull());
    EXPECT_EQ(stored(1, QStringLiteral("Ek Saat")).toInt(), 0);
    EXPECT_EQ(stored(1, QStringLiteral("Saat 1")).toInt(), 6);
    // The first twelve body characters, after the 6-character header, stay zeros because nothing
    // refused was stored.
    EXPECT_EQ(record(1).mid(6, 12), QString(12, u'0'));
}

// What is entered in each frame, saved with "Kapat", reaches the panel
// record as the record's layout promises.
TEST_F(Dialog, WhatIsEnteredIsWhatThePanelRecordCarries)
{
    struct Case
    {
        // type is written to the case's own group, and enter fills that type's frame through the
        // dialog.
        int type;
        std::function<void(Dialog &)> enter;
        QString body;   // the 60-character body
        QString extra;  // the last character
    };
    // Each case's leading characters are followed by zeros up to the 60-character body.
    const QString z48(48, u'0');
    // Cases traced through the expected bodies: dates 05/03/2024 and 31/12/2025 become "050324"
    // and "311225". The time "17:45" is padded to "174500" beside "081530". Type 9's three times
    // become HHmm pairs, and toolbar index 2 puts "3" in the last character.
    const std::vector<Case> cases = {
        {1,
         [](Dialog &t) {
             t.box("txtFields(24)")->setText(QStringLiteral("05/03/2024"));
             t.box("txtFields(25)")->setText(QStringLiteral("31/12/2025"));
         },
         QStringLiteral("050324311225") + z48, QStringLiteral("0")},
        {4,
         [](Dialog &t) {
             t.box("txtFields(22)")->setText(QStringLiteral("08:15:30"));
             t.box("txtFields(23)")->setText(QStringLiteral("17:45"));
         },
         QStringLiteral("081530174500") + z48, QStringLiteral("0")},
        {5,
         [](Dialog &t) {
             t.check("chkWeekFields(0)")->setChecked(true);
             t.check("chkWeekFields(4)")->setChecked(true);
             t.check("chkWeeklyTwoTime")->setChecked(true);
             t.box("txtWeeklyTwoTime(0)")->setText(QStringLiteral("07:30:00"));
             t.box("txtWeeklyTwoTime(1)")->setText(QStringLiteral("19:00:00"));
         },
         QStringLiteral("11010730") + QStringLiteral("1900") + z48, QStringLiteral("0")},
        {6,
         [](Dialog &t) {
             t.check("chkMonFields(0)")->setChecked(true);
             t.check("chkMonFields(8)")->setChecked(true);
             t.check("chkMonFields(30)")->setChecked(true);
         },
         QStringLiteral("010100400000") + z48, QStringLiteral("0")},
        {9,
         [](Dialog &t) {
             t.box("txtFields(21)")->setText(QStringLiteral("06:30"));
             t.box("txtFields(20)")->setText(QStringLiteral("12:00"));
             t.box("txtFields(19)")->setText(QStringLiteral("18:45"));
             t.dialog->TBarHInsert()->actions().at(2)->trigger();
         },
         QStringLiteral("063012001845") + z48, QStringLiteral("3")},
        {12,
         [](Dialog &t) {
             t.box("txtFields(9)")->setText(QStringLiteral("5"));
             t.box("txtFields(10)")->setText(QStringLiteral("7"));
             t.box("txtFields(11)")->setText(QStringLiteral("9"));
             t.box("txtFields(15)")->setText(QStringLiteral("23"));
             t.box("txtFields(28)")->setText(QStringLiteral("24"));
             t.box("txtFields(29)")->setText(QStringLiteral("0"));
             t.dialog->TBarInsertSixHour()->actions().at(3)->trigger();
         },
         QStringLiteral("050709230000") + z48, QStringLiteral("4")},
        {13,
         [](Dialog &t) {
             t.check("chkWeek2Fields(0)")->setChecked(true);
             t.check("chkWeek2Fields(1)")->setChecked(true);
             t.box("txtWeeklyTwoTime(5)")->setText(QStringLiteral("09:15"));
             t.box("txtWeeklyTwoTime(4)")->setText(QStringLiteral("17:30"));
         },
         QStringLiteral("03") + QStringLiteral("08001800") + QStringLiteral("09151730")
             + QStringLiteral("08001800").repeated(5) + QStringLiteral("00"),
         QStringLiteral("0")},
    };
    // Groups 1 to 7 take the cases' types in order, so case k uses row k-1 and group k.
    int no = 1;
    for (const Case &c : cases)
        setType(no++, c.type);
    start();
    no = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        page->editor().timeGroups().moveToRow(no - 1);
        openDialog();
        c.enter(*this);
        dialog->cmdClose_Click();
        // The record is read only after Close, so it reflects what was saved.
        const QString r = record(no);
        ASSERT_EQ(r.size(), protocol::kTimeGroupRecordLength);
        // The header is the group number in 4 digits followed by the type in 2. For example, group
        // 3 with type 5 gives "000305".
        EXPECT_EQ(r.left(6), QStringLiteral("%1%2").arg(no, 4, 10, QLatin1Char('0')).arg(c.type, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(r.mid(6, 60), c.body);
        EXPECT_EQ(r.right(1), c.extra);
        ++no;
    }
    // An empty message list shows that none of the seven writes was refused.
    EXPECT_TRUE(messages.shown().isEmpty());
}

} // namespace
