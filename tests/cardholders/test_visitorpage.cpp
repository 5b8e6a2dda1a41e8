// The visitor register on its page, offscreen over a fixture database: the
// save with its question and time of day, the card number check, refused
// saves, deletions by key, the pickers, the staff names, Find, Refresh and
// the list's layout.

#include "visitorpage_fixture.h"

#include "database/sqlitehandle.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalSpy>
#include <cstring>

using namespace vt;
using namespace vt::cardholders;

namespace {

// Adds nothing to the fixture; it only gives these TEST_F cases the suite name VisitorPage.
class VisitorPage : public test::VisitorPageFixture
{
};

// Follows one new visit through "Yeni": a save answered No, then a save answered Yes at a set
// clock time, then a second save of the same visit that asks nothing and keeps its stored time.
TEST_F(VisitorPage, ANewVisitSavedWithYesGetsTheClocksTimeAndComesFirst)
{
    // An older visit is present so that the expected list order, Zeynep before Eski, shows where
    // the saved visit is placed.
    addVisit(9001, QStringLiteral("Eski"), QStringLiteral("Ziyaret"),
             {{QStringLiteral("Tarih"), QStringLiteral("2025-03-10")}, {QStringLiteral("Saat"), QStringLiteral("08:00:00")}});
    start();
    click("cmdVAdd");
    EXPECT_TRUE(adding());
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdVAdd"))->text(), QStringLiteral("Vazgeç"));
    // Box 3 is left out of this loop because add mode fills it with the picker's day.
    for (int i : {0, 1, 2, 4, 7, 9, 10})
        EXPECT_TRUE(text(i).isEmpty()) << "box " << i << " of the new visit";
    EXPECT_FALSE(text(3).isEmpty()) << "the day box shows the picker's day";
    // While adding, delete, refresh, find and the list itself are expected to be disabled. Saving,
    // or the same add button now captioned "Vazgeç", are the only ways out.
    for (const char *off : {"cmdVDelete", "cmdVRefresh", "cmdVFind", "grdVRecords"})
        EXPECT_FALSE(child(QString::fromLatin1(off))->isEnabled()) << off;
    EXPECT_TRUE(child(QStringLiteral("cmdVUpdate"))->isEnabled());

    type(0, QStringLiteral("9002"));
    type(1, QStringLiteral("Zeynep"));
    type(2, QStringLiteral("Kaya"));
    // The day is typed as dd.MM.yyyy. After saving, the database holds 2025-03-17 and the box
    // still shows 17.03.2025.
    type(3, QStringLiteral("17.03.2025"));
    type(4, QStringLiteral("Toplantı"));

    // No: nothing written, the typed visit stays in add mode.
    messages.answerNext(false);
    click("cmdVUpdate");
    // The save question is expected to be the only message shown.
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?")});
    EXPECT_TRUE(adding());
    EXPECT_EQ(text(1), QStringLiteral("Zeynep"));
    EXPECT_EQ(text(3), QStringLiteral("17.03.2025"));
    EXPECT_EQ(visitCount(), 1);

    // The clock is set just before the accepted save. The stored Saat of 10:05:07 must come from
    // it, not from the other visit's 08:00:00.
    clock.set(QDateTime(QDate(2025, 3, 17), QTime(10, 5, 7)));
    messages.answerNext(true);
    click("cmdVUpdate");
    EXPECT_FALSE(adding());
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdVAdd"))->text(), QStringLiteral("Yeni"));
    ASSERT_EQ(visitCount(), 2);
    // The highest key is taken as the visit just saved.
    const qlonglong key = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM Visitors"))->toLongLong();
    EXPECT_EQ(visitValue(key, QStringLiteral("Saat")).toString(), QStringLiteral("10:05:07"));
    EXPECT_EQ(visitValue(key, QStringLiteral("Tarih")).toString(), QStringLiteral("2025-03-17"));
    // The card number was typed as text "9002", yet SQLite must hand it back as an integer.
    EXPECT_EQ(visitValue(key, QStringLiteral("Kart ID")).typeId(), QMetaType::LongLong) << "stored as a number";
    EXPECT_EQ(gridNames(), (QStringList{QStringLiteral("Zeynep"), QStringLiteral("Eski")}));
    EXPECT_EQ(shownName(), QStringLiteral("Zeynep"));
    EXPECT_EQ(text(3), QStringLiteral("17.03.2025"));
    EXPECT_TRUE(grid()->isEnabled());

    // An existing visit is saved without a question and keeps its time.
    messages.clear();
    // One hour later on the clock. Saat staying at 10:05:07 shows that a save of an existing visit
    // does not stamp a new time.
    clock.advanceSecs(3600);
    type(4, QStringLiteral("Teslimat"));
    click("cmdVUpdate");
    EXPECT_TRUE(shownKeys().isEmpty());
    EXPECT_EQ(visitValue(key, QStringLiteral("Ziyaret Sebebi")).toString(), QStringLiteral("Teslimat"));
    EXPECT_EQ(visitValue(key, QStringLiteral("Saat")).toString(), QStringLiteral("10:05:07"));
    EXPECT_EQ(gridText(0, QStringLiteral("Ziyaret Sebebi")), QStringLiteral("Teslimat"));
}

// A new visit saved without touching its day box is stored with the day
// the date picker shows: the clock's day as the page opened, or the day
// the operator chose in the picker before "Yeni".
TEST_F(VisitorPage, ANewVisitIsStoredWithTheDayItsPickerShows)
{
    struct Case
    {
        const char *name;
        QDate picked;   // invalid: the picker is left alone
        // The Tarih text expected in the database, in yyyy-MM-dd form.
        QString stored;
    };
    const QList<Case> cases = {
        {"picker untouched", QDate(), QStringLiteral("2025-03-17")},
        {"another day picked", QDate(2025, 2, 3), QStringLiteral("2025-02-03")},
    };
    start();
    // Both cases run on the same page one after another. Each case saves, so the next one starts
    // out of add mode. The second case sets the picker before "Yeni", and its untouched day box
    // takes that day.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.picked.isValid())
            page->dateVisitor()->setDate(c.picked);
        click("cmdVAdd");
        ASSERT_TRUE(adding());
        type(0, QStringLiteral("9002"));
        type(1, QStringLiteral("Zeynep"));
        messages.answerNext(true);
        click("cmdVUpdate");
        ASSERT_FALSE(adding());
        const qlonglong key = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM Visitors"))->toLongLong();
        EXPECT_EQ(visitValue(key, QStringLiteral("Tarih")).toString(), c.stored);
    }
}

TEST_F(VisitorPage, TheCardBoxMustHoldACardNumber)
{
    start();
    // The spy records focusRequested so the test can check that a refused card number sends focus
    // to box 0 by its name.
    QSignalSpy focus(&page->visitors(), &VisitorRegister::focusRequested);
    struct Case
    {
        QString typed;
        bool saved;
    };
    // Only " 0042 " may save. The blanks are trimmed and the leading zeros dropped, so the box
    // later shows 42. Zero in any spelling, blanks, empty text, letters, digits mixed with letters
    // and negatives are all refused.
    const QList<Case> cases = {
        {QStringLiteral("0"), false},      {QStringLiteral("   "), false}, {QString(), false},
        {QStringLiteral("abc"), false},    {QStringLiteral("0000"), false}, {QStringLiteral("12abc"), false},
        {QStringLiteral("-5"), false},     {QStringLiteral(" 0042 "), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A refused case leaves the page in add mode, so "Yeni" is pressed only at the start or
        // after a case that saved.
        if (!adding())
            click("cmdVAdd");
        // A name is typed so that a refused case can check the typed visit survives.
        type(1, QStringLiteral("Can"));
        type(0, c.typed);
        // The messages and the spy are cleared each round, so the keys and counts belong to this
        // click only.
        messages.clear();
        focus.clear();
        messages.answerNext(true);
        const int before = visitCount();
        click("cmdVUpdate");
        if (c.saved) {
            EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?")});
            EXPECT_EQ(visitCount(), before + 1);
            EXPECT_FALSE(adding());
            EXPECT_EQ(text(0), QStringLiteral("42"));
        } else {
            EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Bir Ziyaretçi Kart ID Seçiniz!")}) << "asked nothing";
            ASSERT_EQ(focus.count(), 1);
            // The first argument of focusRequested is the object name of the box to focus.
            EXPECT_EQ(focus.at(0).at(0).toString(), QStringLiteral("txtVFields(0)"));
            EXPECT_EQ(visitCount(), before);
            EXPECT_TRUE(adding());
            EXPECT_EQ(text(1), QStringLiteral("Can")) << "the typed visit stays";
        }
    }
}

TEST_F(VisitorPage, ARefusedSaveIsToldAndKeepsTheTypedVisit)
{
    // One stored visit, so a count still at 1 shows the refused insert wrote nothing.
    addVisit(9001, QStringLiteral("Eski"), QStringLiteral("Ziyaret"));
    // The file refuses every new visit for now (another station's lock, a
    // full disk, ...).
    exec("CREATE TRIGGER refuse BEFORE INSERT ON Visitors BEGIN SELECT RAISE(ABORT, 'refused'); END");
    start();
    click("cmdVAdd");
    type(0, QStringLiteral("9002"));
    type(1, QStringLiteral("Zeynep"));
    type(3, QStringLiteral("18.03.2025"));
    messages.answerNext(true);
    click("cmdVUpdate");
    // last() is used because the save question is shown before the error.
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Ziyaretçi kaydedilemedi, Tekrar deneyiniz!"));
    EXPECT_TRUE(adding());
    EXPECT_EQ(text(0), QStringLiteral("9002"));
    EXPECT_EQ(text(1), QStringLiteral("Zeynep"));
    EXPECT_EQ(visitCount(), 1);

    // A day that is no date is refused before anything is written.
    type(3, QStringLiteral("32.13.2025"));
    messages.clear();
    messages.answerNext(true);
    click("cmdVUpdate");
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Lütfen geçerli bir tarih giriniz!"));
    EXPECT_EQ(text(3), QStringLiteral("32.13.2025"));
    EXPECT_TRUE(adding());

    // Corrected and the file writable again: the same typed visit is saved.
    exec("DROP TRIGGER refuse");
    // A slash-separated day without leading zeros must still be read as 2025-03-18.
    type(3, QStringLiteral("18/3/2025"));
    messages.answerNext(true);
    click("cmdVUpdate");
    EXPECT_FALSE(adding());
    // visitNames orders by Kayit No, so the new Zeynep comes after Eski.
    EXPECT_EQ(visitNames(), (QStringList{QStringLiteral("Eski"), QStringLiteral("Zeynep")}));
    const qlonglong key = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM Visitors"))->toLongLong();
    EXPECT_EQ(visitValue(key, QStringLiteral("Tarih")).toString(), QStringLiteral("2025-03-18"));
}

// Each case empties the table and inserts A, B and C in that order, so the list shows C, B, A
// before the deletion.
TEST_F(VisitorPage, DeletingStandsOnTheVisitThatFollowedItAndRemovesOnlyTheShownOne)
{
    struct Case
    {
        const char *name;
        QString shown;        // the visit deleted
        bool otherStation;    // another station adds a visit before the deletion
        // The name the list shows after the deletion. It is not checked for the outdated list.
        QString standsOn;
    };
    // The list reads C, B, A. Deleting the middle B moves to A below it. Deleting the bottom row A
    // moves to the top row C. Deleting the top row C moves to B.
    const QList<Case> cases = {
        {"middle", QStringLiteral("B"), false, QStringLiteral("A")},
        {"last", QStringLiteral("A"), false, QStringLiteral("C")},
        {"first", QStringLiteral("C"), false, QStringLiteral("B")},
        {"list outdated", QStringLiteral("B"), true, QStringLiteral("A")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Visitors");
        for (const char *n : {"A", "B", "C"})
            addVisit(9001, QString::fromLatin1(n), QStringLiteral("Ziyaret"));
        start();
        ASSERT_EQ(gridNames(), (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
        clickRow(rowOfName(c.shown));
        ASSERT_EQ(text(1), c.shown);
        // D is written after the page read its list, so the list no longer matches the table when
        // the deletion runs.
        if (c.otherStation)
            addVisit(9002, QStringLiteral("D"), QStringLiteral("Başka"));
        messages.clear();
        messages.answerNext(true);
        click("cmdVDelete");
        // The question is shown as it is, in every language.
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Bu Ziyaretçiyi Silmek İstiyor musunuz?")});
        EXPECT_TRUE(messages.shown().at(0).keys.isEmpty());
        EXPECT_FALSE(visitNames().contains(c.shown));
        // With D added, three of the four visits remain; otherwise two of three.
        EXPECT_EQ(visitCount(), c.otherStation ? 3 : 2);
        if (!c.otherStation)
            EXPECT_EQ(shownName(), c.standsOn);
        else
            EXPECT_TRUE(visitNames().contains(QStringLiteral("D")));
        EXPECT_EQ(text(1), shownName()) << "the boxes show the visit the list stands on";
        // Edit mode is back to 0 after the deletion.
        EXPECT_EQ(flags.gVisitorEditMode, 0);
    }
}

// Three paths through the delete. A No answer keeps the visit. Rights that have run out open the
// login dialog and report the rights error without deleting. An empty list still asks first and
// then says the list is empty.
TEST_F(VisitorPage, TheDeletionAsksAndPassesTheGate)
{
    addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"));
    start();

    messages.answerNext(false);
    click("cmdVDelete");
    EXPECT_EQ(visitCount(), 1) << "answered No";

    session.loginDialogCreated();   // the rights have run out
    click("cmdVDelete");
    // loginDialogs counts the login dialogs the gate opened; exactly one is expected.
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(shownKeys().last(), QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!"));
    EXPECT_EQ(visitCount(), 1);

    adminLogsInAtGate = true;
    exec("DELETE FROM Visitors");
    // Refresh after emptying the table, so the page's list is empty as well.
    page->cmdVRefresh_Click();
    messages.clear();
    messages.answerNext(true);
    click("cmdVDelete");
    // The order matters: the question comes before the empty-list message.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Bu Ziyaretçiyi Silmek İstiyor musunuz?"),
                                             QStringLiteral("Ziyaretçi listesi boş!")}));
}

TEST_F(VisitorPage, PickingTheStaffMemberTakesHisGroupAndNames)
{
    const qlonglong key = addVisit(9001, QStringLiteral("Can"), QStringLiteral("Er"),
                                   {{QStringLiteral("ID"), 1}, {QStringLiteral("Grup No"), 1}});
    // Door rights exist only for group 2, on panel 4, with the first door on and the other three
    // off. They appear as "4:EHHH" once the visit's group turns to 2.
    addDoorRights(2, 4, 0x1234, {true, false, false, false});
    start();
    EXPECT_EQ(text(5), QStringLiteral("Ayşe"));
    EXPECT_EQ(page->cmbGrupNoV()->currentText(), QStringLiteral("Genel"));
    EXPECT_TRUE(doorRows().isEmpty()) << "group 1 has no door rights";

    // The answer finds the staff row with ID 2 and returns its values in the order of
    // returnFields.
    pickAnswer = [](const VisitorPickRequest &request) {
        // The cast assumes the request's rows are a RowSetModel.
        const db::RowSet *rows = static_cast<db::RowSetModel *>(request.rows)->rowSet();
        const int row = rows->findRow(QStringLiteral("ID"), 2);
        VisitorPickAnswer answer{true, {}};
        for (const QString &field : request.returnFields)
            answer.values << rows->value(row, field);
        return answer;
    };
    click("cmdSelectP");
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.at(0).title, QStringLiteral("Ziyaret Edilecek Personel Seçimi"));
    EXPECT_EQ(picks.at(0).returnFields, (QStringList{QStringLiteral("ID"), QStringLiteral("Adi"),
                                                     QStringLiteral("Soyadi"), QStringLiteral("Grup No")}));
    // The returned values fill box 7 with the ID, boxes 5 and 6 with the names, and the group box
    // with Grup No.
    EXPECT_EQ(text(7), QStringLiteral("2"));
    EXPECT_EQ(text(5), QStringLiteral("Mehmet"));
    EXPECT_EQ(text(6), QStringLiteral("Demir"));
    EXPECT_EQ(page->cmbGrupNoV()->currentText(), QStringLiteral("Misafir"));
    EXPECT_EQ(doorRows(), QStringList{QStringLiteral("4:EHHH")}) << "the visit's new group lists its doors";
    // Picking only fills the boxes; the database keeps group 1 until the save.
    EXPECT_EQ(visitValue(key, QStringLiteral("Grup No")).toInt(), 1) << "nothing saved yet";

    click("cmdVUpdate");
    EXPECT_EQ(visitValue(key, QStringLiteral("Grup No")).toInt(), 2);
    EXPECT_EQ(visitValue(key, QStringLiteral("ID")).toInt(), 2);

    // The card picker offers visitor cards only and fills the card and its ID.
    pickAnswer = [](const VisitorPickRequest &request) {
        const db::RowSet *rows = static_cast<db::RowSetModel *>(request.rows)->rowSet();
        // Only the two cards of kind 1, IDs 20 and 21, may be offered; the staff members are left
        // out.
        EXPECT_EQ(rows->rowCount(), 2) << "two visitor cards";
        const int row = rows->findRow(QStringLiteral("ID"), 21);
        // The values follow returnFields: Kart ID first, then ID.
        return VisitorPickAnswer{true, {rows->value(row, QStringLiteral("Kart ID")), rows->value(row, QStringLiteral("ID"))}};
    };
    click("cmdSelectVisitor");
    EXPECT_EQ(picks.last().title, QStringLiteral("Ziyaretçi Kartı Seçimi"));
    EXPECT_EQ(picks.last().returnFields, (QStringList{QStringLiteral("Kart ID"), QStringLiteral("ID")}));
    EXPECT_EQ(text(0), QStringLiteral("9002"));
    click("cmdVUpdate");
    EXPECT_EQ(visitValue(key, QStringLiteral("Kart ID")).toLongLong(), 9002);
    // The card's ID is stored in User ID, apart from the staff ID column.
    EXPECT_EQ(visitValue(key, QStringLiteral("User ID")).toInt(), 21);

    // A pick list closed without a choice changes nothing.
    pickAnswer = {};
    click("cmdSelectP");
    // Box 7 still showing 2 proves the staff boxes were left alone.
    EXPECT_EQ(text(7), QStringLiteral("2"));
}

// The visits have a null ID, ID 0, staff ID 2 and card ID 20. Only ID 2 names a staff member. The
// cases alternate with Personel, so each of the other visits must clear the names left on screen.
TEST_F(VisitorPage, AVisitWithoutAStaffMemberShowsEmptyNames)
{
    addVisit(9001, QStringLiteral("Null"), QStringLiteral("Ziyaret"));
    addVisit(9001, QStringLiteral("Sifir"), QStringLiteral("Ziyaret"), {{QStringLiteral("ID"), 0}});
    addVisit(9001, QStringLiteral("Personel"), QStringLiteral("Ziyaret"), {{QStringLiteral("ID"), 2}});
    addVisit(9001, QStringLiteral("Kart"), QStringLiteral("Ziyaret"), {{QStringLiteral("ID"), 20}});
    start();
    struct Case
    {
        QString visit;
        QString first;
        QString last;
    };
    // From a visit with names to each of the others and back.
    const QList<Case> cases = {
        {QStringLiteral("Personel"), QStringLiteral("Mehmet"), QStringLiteral("Demir")},
        {QStringLiteral("Sifir"), {}, {}},
        {QStringLiteral("Personel"), QStringLiteral("Mehmet"), QStringLiteral("Demir")},
        {QStringLiteral("Null"), {}, {}},
        {QStringLiteral("Personel"), QStringLiteral("Mehmet"), QStringLiteral("Demir")},
        {QStringLiteral("Kart"), {}, {}},   // ID 20 is a visitor card, no staff member
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.visit.toStdString());
        clickRow(rowOfName(c.visit));
        EXPECT_EQ(text(1), c.visit);
        EXPECT_EQ(text(5), c.first);
        EXPECT_EQ(text(6), c.last);
    }
    // The list's Personel Adı column shows the staff name too.
    EXPECT_EQ(gridText(rowOfName(QStringLiteral("Personel")), QStringLiteral("Personel Adı")), QStringLiteral("Mehmet"));
}

TEST_F(VisitorPage, ARefreshDiscardsANewVisitStillPending)
{
    addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"));
    start();
    click("cmdVAdd");
    type(0, QStringLiteral("9002"));
    type(1, QStringLiteral("Yarım"));
    // The group save refreshes the page while the operator is adding.
    page->cmdVRefresh_Click();
    EXPECT_FALSE(adding());
    // Both flags are back to 0 once the pending visit is thrown away.
    EXPECT_EQ(flags.newVisitorRecord, 0);
    EXPECT_EQ(flags.gVisitorEditMode, 0);
    EXPECT_EQ(text(1), QStringLiteral("A"));
    EXPECT_TRUE(grid()->isEnabled());
    // Nothing of the discarded visit is saved later.
    click("cmdVUpdate");
    EXPECT_EQ(visitNames(), QStringList{QStringLiteral("A")});

    // "Vazgeç" discards the same way and shows the visit again.
    click("cmdVAdd");
    type(1, QStringLiteral("Yarım"));
    // The second press hits the same button, now "Vazgeç", and cancels.
    click("cmdVAdd");
    EXPECT_FALSE(adding());
    EXPECT_EQ(text(1), QStringLiteral("A"));
    EXPECT_EQ(visitNames(), QStringList{QStringLiteral("A")});
}

// Edits to several visits are held while the list moves between them. Kaydet writes all of them:
// A's plate and B's surname. Leaving through "Yeni" then "Vazgeç", or through a refresh, throws
// both away.
TEST_F(VisitorPage, AnEditIsKeptAcrossListMovesUntilKaydetOrADiscard)
{
    const qlonglong a = addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"));
    const qlonglong b = addVisit(9002, QStringLiteral("B"), QStringLiteral("Ziyaret"));
    start();
    struct End
    {
        const char *how;
        std::function<void()> end;
        bool saved;
    };
    const End ends[] = {
        {"Kaydet on another visit", [this] { click("cmdVUpdate"); }, true},
        {"Yeni then Vazgeç", [this] { click("cmdVAdd"); click("cmdVAdd"); }, false},
        {"a refresh", [this] { click("cmdVRefresh"); }, false},
    };
    for (const End &e : ends) {
        SCOPED_TRACE(e.how);
        // Resets both visits each round, because a saved round leaves the plate and surname
        // written.
        exec("UPDATE Visitors SET Plaka = NULL, Soyadi = 'Ziyaret'");
        // Moving to B and back to A makes A the shown visit, wherever the previous round left the
        // list.
        clickRow(rowOfName(QStringLiteral("B")));
        clickRow(rowOfName(QStringLiteral("A")));
        ASSERT_EQ(text(1), QStringLiteral("A"));
        // Box 10 holds the plate (Plaka) and box 2 the surname (Soyadi).
        type(10, QStringLiteral("06 AB 42"));
        clickRow(rowOfName(QStringLiteral("B")));
        EXPECT_EQ(text(10), QString()) << "the other visit shows its own plate";
        type(2, QStringLiteral("Misafir"));
        clickRow(rowOfName(QStringLiteral("A")));
        EXPECT_EQ(text(10), QStringLiteral("06 AB 42")) << "the typed plate is still there";
        clickRow(rowOfName(QStringLiteral("B")));
        // Moving between rows has written nothing yet.
        EXPECT_TRUE(visitValue(a, QStringLiteral("Plaka")).isNull()) << "nothing written before the end";
        e.end();
        EXPECT_EQ(visitValue(a, QStringLiteral("Plaka")).toString(), e.saved ? QStringLiteral("06 AB 42") : QString());
        EXPECT_EQ(visitValue(b, QStringLiteral("Soyadi")).toString(),
                  e.saved ? QStringLiteral("Misafir") : QStringLiteral("Ziyaret"));
        // No edit stays pending after any of the three ends.
        EXPECT_FALSE(page->visitors().model().hasPending());
        clickRow(rowOfName(QStringLiteral("A")));
        EXPECT_EQ(text(10), e.saved ? QStringLiteral("06 AB 42") : QString());
    }
}

// Opening reads the visits once: every row the database hands out of
// Visitors is counted; the list takes each visit once, the shown visit is
// read again by its key, and nothing else reads them.
TEST_F(VisitorPage, OpeningReadsEachVisitOnce)
{
    // 30 visits inserted from Z0 to Z29. The list is expected to show Z29 first.
    constexpr int kVisits = 30;
    for (int i = 0; i < kVisits; ++i)
        addVisit(9001, QStringLiteral("Z%1").arg(i), QStringLiteral("Ziyaret"));
    int visitRows = 0;
    // SQLITE_TRACE_ROW calls back once for each result row a statement yields. Only rows of
    // statements whose SQL contains "FROM Visitors" are counted.
    sqlite3_trace_v2(
        db::sqliteHandle(db), SQLITE_TRACE_ROW,
        [](unsigned, void *context, void *statement, void *) {
            const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
            if (sql && std::strstr(sql, "FROM Visitors"))
                ++*static_cast<int *>(context);
            return 0;
        },
        &visitRows);
    start();
    // A mask of 0 removes the trace, so later reads are not counted and the callback stops using
    // the local counter.
    sqlite3_trace_v2(db::sqliteHandle(db), 0, nullptr, nullptr);

    // 31 rows: 30 for the list and 1 for the shown visit read again by its key.
    EXPECT_EQ(visitRows, kVisits + 1);
    EXPECT_EQ(grid()->model()->rowCount(), kVisits);
    EXPECT_EQ(shownName(), QStringLiteral("Z29"));
    EXPECT_EQ(text(1), QStringLiteral("Z29"));
    // A visit chosen afterwards shows, and an edit of it is kept.
    clickRow(rowOfName(QStringLiteral("Z3")));
    EXPECT_EQ(text(1), QStringLiteral("Z3"));
    type(10, QStringLiteral("34 ZZ 1"));
    clickRow(rowOfName(QStringLiteral("Z4")));
    clickRow(rowOfName(QStringLiteral("Z3")));
    EXPECT_EQ(text(10), QStringLiteral("34 ZZ 1"));
}

// A's bad date is left pending while B is edited. Kaydet checks every pending visit, finds A's
// date, moves the list back to A and writes neither visit.
TEST_F(VisitorPage, KaydetChecksEveryPendingVisitAndShowsTheRefusedOne)
{
    addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"));
    const qlonglong b = addVisit(9002, QStringLiteral("B"), QStringLiteral("Ziyaret"));
    start();
    clickRow(rowOfName(QStringLiteral("A")));
    type(3, QStringLiteral("31.02.2025"));   // a day that is no date, left behind
    clickRow(rowOfName(QStringLiteral("B")));
    type(1, QStringLiteral("Bora"));
    click("cmdVUpdate");
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Lütfen geçerli bir tarih giriniz!")});
    EXPECT_EQ(text(1), QStringLiteral("A")) << "the list shows the visit to correct";
    EXPECT_EQ(text(3), QStringLiteral("31.02.2025"));
    EXPECT_EQ(visitValue(b, QStringLiteral("Adi")).toString(), QStringLiteral("B")) << "nothing written";

    messages.clear();
    type(3, QStringLiteral("28.02.2025"));
    // With the date corrected, both edits are written and no message appears.
    click("cmdVUpdate");
    EXPECT_TRUE(shownKeys().isEmpty());
    EXPECT_EQ(visitNames(), (QStringList{QStringLiteral("A"), QStringLiteral("Bora")}));
}

// On an empty table, Kaydet reports that there is no record and inserts nothing.
TEST_F(VisitorPage, KaydetWithoutAVisitShownSaysSo)
{
    start();
    click("cmdVUpdate");
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Kayıt yok!")});
    EXPECT_EQ(visitCount(), 0);
}

TEST_F(VisitorPage, FindStandsOnTheChosenVisit)
{
    addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"));
    const qlonglong b = addVisit(9001, QStringLiteral("B"), QStringLiteral("Ziyaret"));
    addVisit(9001, QStringLiteral("C"), QStringLiteral("Ziyaret"));
    start();
    ASSERT_EQ(shownName(), QStringLiteral("C"));
    // The answer's single value is B's Kayit No, matching the one return field.
    pickAnswer = [b](const VisitorPickRequest &) { return VisitorPickAnswer{true, {b}}; };
    click("cmdVFind");
    ASSERT_EQ(picks.size(), 1);
    EXPECT_EQ(picks.at(0).title, QStringLiteral("Ziyaretçi Arama"));
    EXPECT_EQ(picks.at(0).returnFields, QStringList{QStringLiteral("Kayit No")});
    EXPECT_EQ(picks.at(0).hidden, QStringList{QStringLiteral("Kayit No")});
    // Eight column headers are passed to the search list, with Kayit No hidden in it.
    EXPECT_EQ(picks.at(0).headers.size(), 8);
    EXPECT_EQ(shownName(), QStringLiteral("B"));
    EXPECT_EQ(text(1), QStringLiteral("B"));

    pickAnswer = {};
    click("cmdVFind");
    EXPECT_EQ(shownName(), QStringLiteral("B")) << "closed without a choice";
}

TEST_F(VisitorPage, TheListShowsNineColumnsInTheOperatorsLanguage)
{
    addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"));
    ConfigRecord config;
    // Language 1 gives the English captions checked below.
    config.Language = 1;
    Translator english(config);
    // The language database is copied into the test folder under the translator's file name, and
    // that folder is then opened.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    ASSERT_TRUE(english.open(dir.path()));
    start(&english);
    QStringList shown;
    // Hidden columns are skipped, so only the nine shown captions are compared, in order.
    for (int c = 0; c < grid()->model()->columnCount(); ++c)
        if (!grid()->isColumnHidden(c))
            shown << grid()->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Card ID"), QStringLiteral("Name"), QStringLiteral("Surname"),
                                  QStringLiteral("ID Number"), QStringLiteral("Plate"), QStringLiteral("Date"),
                                  QStringLiteral("Reason of Visit"), QStringLiteral("Staff Name"),
                                  QStringLiteral("Staff Surname")}));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("cmdVAdd"))->text(), QStringLiteral("New"));
}

} // namespace
