// The group calendar editor over a real database and the calendar sends to
// fake panels on loopback: the rows it shows, writing on a row change and
// on save (and telling a refusal), the end of the dialog, the record a row
// makes, and the sends' order and endings.

#include "groupcalendar_fixture.h"

#include "protocol/calendarcommands.h"
#include "timegroups/groupcalendar.h"
#include "timegroups/groupcalendarsend.h"

#include <QSignalSpy>

// GoogleTest uses this overload when a QString appears in a failed expectation, so the message
// shows the text in quotes instead of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::timegroups;
using panels::RunOutcome;

namespace {

// Shown only when a send run ends completed; the tests check that it is absent after an
// unreachable or stopped run.
const QString kDone = QStringLiteral("Tüm işlemler tamamlandı!");
// Told when no calendar numbered below nine is left to send.
const QString kEmpty = QStringLiteral("Geçiş grup takvimi listesi boş!");

class GroupCalendarTest : public test::CalendarFixture
{
protected:
    // Seeds two named groups and fills calendars 1 and 2; calendar 1 also refers to group 77,
    // which GroupsMaster lacks. Calendars 9 and 12 lie above the shown range.
    void SetUp() override
    {
        // Runs first because it creates the database that exec writes to.
        CalendarFixture::SetUp();
        exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Kantin')"));
        // Calendar 1 spans two dates. Its record appears in the send test as
        // 1108301745010726310826000100770002, with group 77 carried as 0077 although no group has
        // that number.
        exec(QStringLiteral("UPDATE TimeZoneCalendar SET [Grup Takvimi Adi] = 'Yaz', [Grup Takvimi Tipi] = "
                            "'İki Tarih Arası', [Grup No 1] = 1, [Grup No 2] = 77, [Grup No 3] = 2, "
                            "[Tarih 1] = '2026-07-01', [Tarih 2] = '2026-08-31', [Saat 1] = '08:30:00', "
                            "[Saat 2] = '17:45:00' WHERE [Grup Takvimi No] = 1"));
        // Calendar 2 is between two times and has no dates, so its record holds zeros where the
        // dates go.
        exec(QStringLiteral("UPDATE TimeZoneCalendar SET [Grup Takvimi Tipi] = 'İki Saat Arası', "
                            "[Grup No 1] = 2, [Saat 1] = '12:00:00', [Saat 2] = '13:30:00' "
                            "WHERE [Grup Takvimi No] = 2"));
        // Calendars 9 and above are never shown or sent.
        exec(QStringLiteral("INSERT INTO TimeZoneCalendar ([Grup Takvimi No], [Grup Takvimi Adi]) "
                            "VALUES (9, 'Dokuz'), (12, 'Oniki')"));
    }

    GroupCalendarServices editorServices()
    {
        // The third service is left null. The callable counts reads of the card holder calendar
        // list, which the end test expects exactly once.
        return {db, messages, nullptr, [this] { ++calendarListReads; }};
    }
    // Passes the progress recorder so tests can read the shown count and whether the progress
    // stays visible.
    CalendarPanelServices sendServices() { return {db, channel, selection, messages, gate, &progress}; }
    // Each send builds a fresh GroupCalendarSend, so no state carries from one send to the next
    // within a test.
    RunOutcome sendSelected() { return GroupCalendarSend(sendServices()).cmdSendCalendarSelectedPanel_Click(); }
    RunOutcome sendAll() { return GroupCalendarSend(sendServices()).cmdSendCalendarZoneAllPanels_Click(); }

    static QList<QByteArray> bodies(const fake::FakePanel &p)
    {
        QList<QByteArray> out;
        // Only CZ frames count, in the order the fake panel received them.
        for (const fake::ReceivedFrame &f : p.framesWithCode("CZ"))
            out << f.body;
        return out;
    }

    // The records of the calendars as saved, in ascending number.
    QList<QByteArray> expectedBodies()
    {
        db::RowSet rows;
        // Uses the same query as the sender, so comparing against it checks both order and content
        // without writing every body by hand.
        EXPECT_TRUE(rows.query(db, groupCalendarSendRows()).ok());
        QList<QByteArray> out;
        for (int r = 0; r < rows.rowCount(); ++r) {
            // A row that yields no record fails the expectation below and is left out of the list.
            const auto rec = calendarRecordOf([&](const QString &c) { return rows.value(r, c); });
            EXPECT_TRUE(rec.has_value());
            if (rec)
                out << rec->body().bytes();
        }
        return out;
    }

    QVariant stored(int no, const char *column)
    {
        // The column name is spliced into the SQL text because an identifier cannot be bound; only
        // the calendar number is bound as :n.
        auto v = db.scalar(QStringLiteral("SELECT [%1] FROM TimeZoneCalendar WHERE [Grup Takvimi No] = :n")
                               .arg(QString::fromLatin1(column)),
                           {{QStringLiteral(":n"), no}});
        // A failed read returns an invalid QVariant, so any comparison against a real value fails.
        return v ? v.value() : QVariant();
    }

    int calendarListReads = 0;
};

// ------------------------------------------------------------------ editor

TEST_F(GroupCalendarTest, TheEditorShowsCalendarsBelowNineWithTheirGroupNames)
{
    GroupCalendarEditor editor(editorServices());
    editor.Form_Load();
    const db::RowSet &rows = editor.calendars().rows();
    EXPECT_EQ(rows.columns(),
              (QStringList{QStringLiteral("Grup Takvimi No"), QStringLiteral("Grup Takvimi Adi"),
                           QStringLiteral("Grup Takvimi Tipi"), QStringLiteral("Grup No 1"), QStringLiteral("Grup 1"),
                           QStringLiteral("Tarih 1"), QStringLiteral("Saat 1"), QStringLiteral("Grup No 2"),
                           QStringLiteral("Grup 2"), QStringLiteral("Tarih 2"), QStringLiteral("Saat 2"),
                           QStringLiteral("Grup No 3"), QStringLiteral("Grup 3")}));
    // Calendars 1 to 8 in order. Calendars 9 and 12 from SetUp are filtered out.
    ASSERT_EQ(rows.rowCount(), 8);
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(rows.value(r, QStringLiteral("Grup Takvimi No")).toInt(), r + 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("Grup 1")).toString(), QStringLiteral("Genel"));
    // Group 77 does not exist: no name, the number stays in the row.
    EXPECT_TRUE(rows.value(0, QStringLiteral("Grup 2")).toString().isEmpty());
    EXPECT_EQ(rows.value(0, QStringLiteral("Grup No 2")).toInt(), 77);
    EXPECT_EQ(rows.value(0, QStringLiteral("Grup 3")).toString(), QStringLiteral("Kantin"));
    // After loading, the first row is current.
    EXPECT_EQ(editor.calendars().currentRow(), 0);
    EXPECT_EQ(editor.groups().rowCount(), 2);

    const grid::GridLayout g = editor.InitCalendarGrid();
    // Only the joined group names are visible; the raw group numbers stay in the row but are
    // hidden.
    for (const char *hidden : {"Grup No 1", "Grup No 2", "Grup No 3"})
        EXPECT_TRUE(g.find(QString::fromLatin1(hidden))->hidden) << hidden;
    EXPECT_EQ(g.find(QStringLiteral("Grup 2"))->caption, QStringLiteral("Grup 2"));
    // Widths are a value divided by 15 with integer division: 750 / 15 gives 50 here, and 1700 /
    // 15 gives 113 below.
    EXPECT_EQ(g.find(QStringLiteral("Saat 1"))->width, 750 / 15);
    EXPECT_EQ(g.find(QStringLiteral("Grup Takvimi No"))->width, 1700 / 15);
}

TEST_F(GroupCalendarTest, TheTypeTextChoosesDatesOrTimes)
{
    EXPECT_TRUE(datesEnabled(QStringLiteral("İki Tarih Arası")));
    // Dates are enabled only by the exact text. A trailing space, lower case, empty text or the
    // time type all leave dates off, so the comparison is exact and case-sensitive.
    for (const QString &other : {QStringLiteral("İki Saat Arası"), QString(), QStringLiteral("İki Tarih Arası "),
                                 QStringLiteral("iki tarih arası")})
        EXPECT_FALSE(datesEnabled(other)) << other.toStdString();
}

TEST_F(GroupCalendarTest, AnEditIsWrittenWhenAnotherRowBecomesCurrentAndBySave)
{
    GroupCalendarEditor editor(editorServices());
    editor.Form_Load();
    EditingModel &m = editor.calendars();
    m.setValue(QStringLiteral("Grup Takvimi Adi"), QStringLiteral("Yaz Tatili"));
    // Moving to another row writes the pending edit of row 0 (calendar 1) before row 2 becomes
    // current.
    EXPECT_TRUE(editor.selectRow(2));
    EXPECT_EQ(stored(1, "Grup Takvimi Adi").toString(), QStringLiteral("Yaz Tatili"));
    EXPECT_EQ(m.currentRow(), 2);

    m.setValue(QStringLiteral("Grup No 1"), 2);
    QSignalSpy reloaded(&editor, &GroupCalendarEditor::rowsReloaded);
    // Save writes the edit to calendar 3 and then reads the rows again once. Because group 2 is
    // Kantin, the joined name changes after the reload.
    EXPECT_TRUE(editor.cmdUpdatePG_Click());
    EXPECT_EQ(stored(3, "Grup No 1").toInt(), 2);
    EXPECT_EQ(reloaded.count(), 1);
    EXPECT_EQ(m.rows().value(2, QStringLiteral("Grup 1")).toString(), QStringLiteral("Kantin"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(GroupCalendarTest, SaveWithNothingChangedOnlyReadsAgain)
{
    GroupCalendarEditor editor(editorServices());
    editor.Form_Load();
    editor.selectRow(3);
    exec(QStringLiteral("UPDATE TimeZoneCalendar SET [Grup Takvimi Adi] = 'Başka' WHERE [Grup Takvimi No] = 2"));
    // The statement count proves that save runs no write when nothing is pending.
    const quint64 before = db.executedStatements();
    QSignalSpy reloaded(&editor, &GroupCalendarEditor::rowsReloaded);
    EXPECT_TRUE(editor.cmdUpdatePG_Click());
    EXPECT_EQ(db.executedStatements(), before);
    EXPECT_EQ(reloaded.count(), 1);
    // The reload picks up the change made outside the editor to calendar 2, and the current row
    // stays at 3.
    EXPECT_EQ(editor.calendars().rows().value(1, QStringLiteral("Grup Takvimi Adi")).toString(),
              QStringLiteral("Başka"));
    EXPECT_EQ(editor.calendars().currentRow(), 3);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(GroupCalendarTest, ARefusedWriteIsToldAndTheEditStays)
{
    GroupCalendarEditor editor(editorServices());
    editor.Form_Load();
    // Every update to the table now aborts with the text "calendar locked", so each write the
    // editor tries fails.
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON TimeZoneCalendar "
                        "BEGIN SELECT RAISE(ABORT, 'calendar locked'); END"));
    editor.calendars().setValue(QStringLiteral("Grup Takvimi Adi"), QStringLiteral("Kış"));

    // On a change of row: the row stays current with its edit.
    EXPECT_FALSE(editor.selectRow(4));
    // The refused row change keeps calendar 1 current with its edit, and the message carries the
    // database error text after the fixed prefix.
    EXPECT_EQ(editor.calendars().currentRow(), 0);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(QStringLiteral("Değişiklikler kaydedilemedi:")));
    EXPECT_TRUE(messages.texts().first().contains(QStringLiteral("calendar locked")));

    // By "Kaydet": told, nothing read again.
    messages.clear();
    QSignalSpy reloaded(&editor, &GroupCalendarEditor::rowsReloaded);
    // A refused save neither reloads nor drops the edit, and the stored name stays Yaz.
    EXPECT_FALSE(editor.cmdUpdatePG_Click());
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(reloaded.count(), 0);
    EXPECT_EQ(editor.calendars().value(QStringLiteral("Grup Takvimi Adi")).toString(), QStringLiteral("Kış"));
    EXPECT_EQ(stored(1, "Grup Takvimi Adi").toString(), QStringLiteral("Yaz"));
}

TEST_F(GroupCalendarTest, ANumberOutsideOneToEightOrTakenIsRefusedAndARenumberedCalendarShowsUnderIt)
{
    GroupCalendarEditor editor(editorServices());
    editor.Form_Load();
    const QString range = QStringLiteral("Grup Takvimi No, 1-8 arasında bir sayı olmalıdır!");
    const QString taken = QStringLiteral("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!");
    // 2 is in range but already taken. The rest are out of 1 to 8 or not whole numbers. 9 exists
    // as a calendar yet gets the range message, so the range message wins when both apply.
    const std::pair<const char *, QString> cases[] = {
        {"2", taken},   {"10", range}, {"9", range},  {"0", range},
        {"-3", range},  {"abc", range}, {"", range},  {"1.5", range},
    };
    // Snapshot used to show that no refused try renumbers anything.
    const QList<int> before = calendarNumbers();
    for (const auto &[typed, message] : cases) {
        SCOPED_TRACE(typed);
        // Typed as text; after each refusal the value stays exactly as typed.
        editor.calendars().setValue(QStringLiteral("Grup Takvimi No"), QString::fromLatin1(typed));
        // On a change of row and by "Kaydet" alike.
        messages.clear();
        EXPECT_FALSE(editor.selectRow(5));
        EXPECT_EQ(messages.texts(), QStringList{message});
        EXPECT_EQ(editor.calendars().currentRow(), 0) << "the calendar stays shown for the correction";
        messages.clear();
        EXPECT_FALSE(editor.cmdUpdatePG_Click());
        EXPECT_EQ(messages.texts(), QStringList{message});
        EXPECT_EQ(valueText(editor.calendars().value(QStringLiteral("Grup Takvimi No"))), QString::fromLatin1(typed));
        EXPECT_EQ(calendarNumbers(), before);
        EXPECT_EQ(stored(1, "Grup Takvimi Adi").toString(), QStringLiteral("Yaz"));
    }

    // A free number in range: the calendar shows under it.
    exec(QStringLiteral("DELETE FROM TimeZoneCalendar WHERE [Grup Takvimi No] = 7"));
    messages.clear();
    // Spaces around the number are accepted once 7 is free.
    editor.calendars().setValue(QStringLiteral("Grup Takvimi No"), QStringLiteral(" 7 "));
    EXPECT_TRUE(editor.selectRow(5));
    EXPECT_TRUE(messages.texts().isEmpty());
    // Calendar 1 is now stored as number 7 and keeps its name.
    EXPECT_EQ(stored(7, "Grup Takvimi Adi").toString(), QStringLiteral("Yaz"));
    const db::RowSet &rows = editor.calendars().rows();
    // Rows 1 to 6 and 8 minus calendar 1, plus the new 7, gives 2,3,4,5,6,7,8: seven rows, with 2
    // first.
    ASSERT_EQ(rows.rowCount(), 7);
    EXPECT_EQ(rows.value(0, QStringLiteral("Grup Takvimi No")).toInt(), 2);
    // selectRow(5) chose calendar 6 from the rows as first loaded. After the reload the same
    // calendar 6 is current, although the renumbering moved it to index 4.
    EXPECT_EQ(editor.calendars().value(QStringLiteral("Grup Takvimi No")).toInt(), 6);
}

TEST_F(GroupCalendarTest, KaydetWithoutACalendarShownSaysSo)
{
    // Only 9 and 12 remain, and the editor shows neither, so no calendar is shown.
    exec(QStringLiteral("DELETE FROM TimeZoneCalendar WHERE [Grup Takvimi No] < 9"));
    GroupCalendarEditor editor(editorServices());
    editor.Form_Load();
    EXPECT_FALSE(editor.cmdUpdatePG_Click());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Kayıt yok!")});
}

TEST_F(GroupCalendarTest, TheEndReadsTheCardHolderCalendarListAgain)
{
    GroupCalendarEditor editor(editorServices());
    editor.Form_Load();
    // Unloading calls the list-read callback once.
    editor.Form_Unload();
    EXPECT_EQ(calendarListReads, 1);
}

// ------------------------------------------------------------------ record

TEST_F(GroupCalendarTest, ARowMakesItsRecordEmptyValuesAsZerosAndNoNumberNone)
{
    using Row = QHash<QString, QVariant>;
    const auto record = [](const Row &row) {
        // Adapts a hash to the column lookup that calendarRecordOf takes; a missing column gives
        // an invalid QVariant.
        return calendarRecordOf([&](const QString &c) { return row.value(c); });
    };
    const Row full{{QStringLiteral("Grup Takvimi No"), 3},
                   {QStringLiteral("Grup Takvimi Tipi"), QStringLiteral("İki Saat Arası")},
                   {QStringLiteral("Tarih 1"), QStringLiteral("2026-07-01")},
                   {QStringLiteral("Tarih 2"), QStringLiteral("2026-08-31 00:00:00")},
                   {QStringLiteral("Saat 1"), QStringLiteral("08:30:00")},
                   {QStringLiteral("Saat 2"), QStringLiteral("1899-12-30 17:45:00")},
                   {QStringLiteral("Grup No 1"), 1},
                   {QStringLiteral("Grup No 2"), 77},
                   {QStringLiteral("Grup No 3"), 1280}};
    auto r = record(full);
    ASSERT_TRUE(r.has_value());
    // Traced: number 3; type digit 0 for İki Saat Arası; times 0830 and 1745 (the 1899 date part
    // dropped); dates 010726 and 310826 as ddMMyy (the time part dropped); groups 0001 0077 1280.
    // Dates are sent even for the time type.
    EXPECT_EQ(r->body().bytes(), QByteArray("3008301745010726310826000100771280"));

    const Row empties{{QStringLiteral("Grup Takvimi No"), 4},
                      {QStringLiteral("Grup Takvimi Tipi"), QVariant()},
                      {QStringLiteral("Tarih 1"), QString()},
                      {QStringLiteral("Grup No 2"), QString()}};
    r = record(empties);
    ASSERT_TRUE(r.has_value());
    // A missing type gives digit 1, the same as the date-range calendar 1 in the send test. Every
    // absent or empty value becomes zeros: 32 of them after the number and type.
    EXPECT_EQ(r->body().bytes(), QByteArray("4100000000000000000000000000000000"));

    // A null, empty, zero, negative or non-numeric number yields no record at all.
    for (const QVariant &no : {QVariant(), QVariant(QString()), QVariant(0), QVariant(-1),
                               QVariant(QStringLiteral("x"))}) {
        Row row = full;
        row[QStringLiteral("Grup Takvimi No")] = no;
        EXPECT_FALSE(record(row).has_value()) << no.toString().toStdString();
    }
}

// -------------------------------------------------------------------- send

TEST_F(GroupCalendarTest, TheSelectedPanelGetsEveryCalendarBelowNineAsSavedInAscendingOrder)
{
    fake::FakePanel &p = addPanel(4);
    // The current panel is the target of the selected-panel send.
    table.setCurrentPanel(4);
    // Yes to the confirmation question.
    messages.answerNext(true);
    EXPECT_EQ(sendSelected(), RunOutcome::Completed);
    const QList<QByteArray> sent = bodies(p);
    // One frame for each of calendars 1 to 8; 9 and 12 are never sent.
    ASSERT_EQ(sent.size(), 8);
    EXPECT_EQ(sent, expectedBodies());
    // Frames as the panel reads them: number, type digit (0 between two
    // times), HHmm HHmm, ddMMyy ddMMyy (no date: zeros), three groups.
    EXPECT_EQ(sent.at(0), QByteArray("1108301745010726310826000100770002"));
    EXPECT_EQ(sent.at(1), QByteArray("2012001330000000000000000200000000"));
    // Calendar 3 is untouched since creation: only its number and type digit 1 are nonzero.
    EXPECT_EQ(sent.at(2), QByteArray("3100000000000000000000000000000000"));
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("Geçiş grup takvimini seçilen panele göndermek istiyor musunuz?"), kDone}));
    // Progress is shown first with the count 8 and is hidden again at the end.
    EXPECT_EQ(progress.events.first(), QStringLiteral("show 8"));
    EXPECT_FALSE(progress.visible);
    expectClosedAndIdle();
}

TEST_F(GroupCalendarTest, AllPanelsGetTheSameCalendarsAndAnUnreachableOneEndsTheRun)
{
    fake::FakePanel &first = addPanel(1);
    addUnreachable(2);
    fake::FakePanel &third = addPanel(3);
    messages.answerNext(true);
    // Slot 1 gets every calendar. The closed port on slot 2 ends the run, so slot 3 is never
    // contacted.
    EXPECT_EQ(sendAll(), RunOutcome::Unreachable);
    EXPECT_EQ(bodies(first), expectedBodies());
    EXPECT_TRUE(third.frames().isEmpty());
    EXPECT_EQ(messages.texts().last(), QStringLiteral("TCPIP Portu Açılamadı"));
    EXPECT_FALSE(messages.texts().contains(kDone));
    // The current panel is left on the failing slot.
    EXPECT_EQ(table.currentPanel(), 2);
    expectClosedAndIdle();

    // Reachable, every configured slot gets them, slot 1 selected after.
    fake::FakePanel &second = addPanel(2);
    // Slot 2 now points at a fake panel; old frames and messages are cleared so the second run is
    // checked alone.
    first.clearFrames();
    messages.clear();
    messages.answerNext(true);
    EXPECT_EQ(sendAll(), RunOutcome::Completed);
    EXPECT_EQ(bodies(first), expectedBodies());
    EXPECT_EQ(bodies(second), expectedBodies());
    EXPECT_EQ(bodies(third), expectedBodies());
    EXPECT_EQ(messages.texts().last(), kDone);
    // After a completed all-panels run, slot 1 is current.
    EXPECT_EQ(table.currentPanel(), 1);
}

TEST_F(GroupCalendarTest, WithNoConfiguredSlotTheRunStillEndsDoneOnSlotOne)
{
    // Slot 7 is current but nothing is configured. The run still completes and selects slot 1.
    table.setCurrentPanel(7);
    messages.answerNext(true);
    EXPECT_EQ(sendAll(), RunOutcome::Completed);
    EXPECT_EQ(messages.texts().last(), kDone);
    EXPECT_EQ(table.currentPanel(), 1);
}

TEST_F(GroupCalendarTest, AnEmptyCalendarListIsToldBeforeConnectingForAllAndAfterForTheSelected)
{
    exec(QStringLiteral("DELETE FROM TimeZoneCalendar WHERE [Grup Takvimi No] < 9"));
    fake::FakePanel &p = addPanel(1);
    table.setCurrentPanel(1);

    messages.answerNext(true);
    // The all-panels send checks the list before connecting, so the connection count stays 0.
    EXPECT_EQ(sendAll(), RunOutcome::NothingToDo);
    EXPECT_EQ(messages.texts().last(), kEmpty);
    EXPECT_EQ(p.connectionCount(), 0);

    messages.clear();
    messages.answerNext(true);
    EXPECT_EQ(sendSelected(), RunOutcome::NothingToDo);
    EXPECT_EQ(messages.texts().last(), kEmpty);
    // The selected-panel send connects first and only then finds the list empty, hence exactly one
    // connection.
    EXPECT_EQ(p.connectionCount(), 1);
    expectClosedAndIdle();
}

TEST_F(GroupCalendarTest, NoToAFailureLeavesTheProgressShowingWithoutTheClosingMessage)
{
    fake::FakePanel &p = addPanel(2);
    table.setCurrentPanel(2);
    // The panel answers X to calendar 3's body and O to the rest.
    p.setScript("CZ", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, f.body.startsWith("3") ? "X" : "O")};
    });
    // Yes to the confirmation, then no to the question about continuing.
    messages.answerNext({true, false});
    EXPECT_EQ(sendSelected(), RunOutcome::Stopped);
    // Calendars 1 and 2 go through, and the refused calendar 3 is the last frame.
    EXPECT_EQ(bodies(p).size(), 3);
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("3 nolu geçiş grup takvimi gönderilemedi, Devam etmek istiyor musunuz?"));
    EXPECT_FALSE(messages.texts().contains(kDone));
    // Stopping this way leaves the progress visible.
    EXPECT_TRUE(progress.visible);
    expectClosedAndIdle();
}

TEST_F(GroupCalendarTest, ARowWithoutANumberAboveZeroSendsNothingAndAsks)
{
    // Calendar 5 becomes 0; it still falls below nine and so stays in the list.
    exec(QStringLiteral("UPDATE TimeZoneCalendar SET [Grup Takvimi No] = 0 WHERE [Grup Takvimi No] = 5"));
    fake::FakePanel &p = addPanel(1);
    table.setCurrentPanel(1);
    messages.answerNext({true, true});
    EXPECT_EQ(sendSelected(), RunOutcome::Completed);
    // Number 0 sorts first, so its question comes right after the confirmation. The second yes
    // lets the other seven go.
    EXPECT_EQ(messages.texts().at(1),
              QStringLiteral("0 nolu geçiş grup takvimi gönderilemedi, Devam etmek istiyor musunuz?"));
    ASSERT_EQ(bodies(p).size(), 7);
    EXPECT_EQ(bodies(p).first().left(1), QByteArray("1"));
    EXPECT_EQ(messages.texts().last(), kDone);
}

TEST_F(GroupCalendarTest, WithoutRightsOrAYesNothingIsSent)
{
    fake::FakePanel &p = addPanel(1);
    table.setCurrentPanel(1);
    // No to the confirmation declines before any connection.
    messages.answerNext(false);
    EXPECT_EQ(sendSelected(), RunOutcome::Declined);
    // A login without the administrator flag is stopped by the gate with the rights message, even
    // though a yes is queued.
    session.loggedInAs(QStringLiteral("ali"), false);
    messages.answerNext(true);
    EXPECT_EQ(sendAll(), RunOutcome::Declined);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!"));
    EXPECT_EQ(p.connectionCount(), 0);
}

} // namespace
