// The weekly relay schedule's editing over a real database: copy from
// Monday, clear all, the shown row's edits and "Kaydet", writes the
// database refuses, and the grid's columns in both languages.

#include "doors/relayschedule.h"
#include "relayfixture.h"
#include "settings/configrecord.h"
#include "settings/translator.h"

#include <QFile>

using namespace vt;
using namespace vt::doors;

namespace {

// Edits the weekly relay schedule, table ProgRelay2, through `RelaySchedule` over a real database
// from `RelayFixture`, and checks the rows left in the file. A test first loads one panel's day
// with `LoadProgRelayDay`; copy from Monday, clear all and "Kaydet" then write and, on success,
// emit `reread` and reload the shown day. `fillMonday` seeds panel 7's Monday with distinct
// values, and `day` and `wholeWeek` dump rows as text so that states before and after compare as
// strings. A refused write is simulated with an SQLite trigger and must leave the file unchanged
// and show exactly one message.
class ScheduleTest : public test::RelayFixture
{
protected:
    // Monday of panel number 7: slot n active with n:05 - n:35, device n%4+1
    // and every relay 5..8 on.
    void fillMonday()
    {
        // The `printf` calls give slot 1 the times "01:05:00" and "01:35:00". Each comparison
        // yields 1 or 0, and multiplying it by -1 stores -1 for set and 0 for clear.
        exec(QStringLiteral(
            "UPDATE ProgRelay2 SET Aktif = -1, [Saat 1] = printf('%02d:05:00', [Zaman Dilimi]), "
            "[Saat 2] = printf('%02d:35:00', [Zaman Dilimi]), [Cihaz 1] = ([Zaman Dilimi] % 4 = 0) * -1, "
            "[Cihaz 2] = ([Zaman Dilimi] % 4 = 1) * -1, [Role 3] = -1, [Cihaz 5] = -1, [Cihaz 8] = -1, "
            "[Role 5] = -1, [Role 8] = -1 WHERE [Panel No] = 7 AND [Haftanin Gunu] = 1"));
    }
    // Rows are ordered by time slot, fields are joined by commas and rows by newlines, so two
    // dumps are equal only when every value matches slot by slot.
    QString day(int panelNo, int d, const QString &columns)
    {
        QSqlQuery q(db.connection());
        q.exec(QStringLiteral("SELECT %1 FROM ProgRelay2 WHERE [Panel No] = %2 AND [Haftanin Gunu] = %3 "
                              "ORDER BY [Zaman Dilimi]")
                   .arg(columns)
                   .arg(panelNo)
                   .arg(d));
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c).toString();
            out << row.join(QLatin1Char(','));
        }
        return out.join(QLatin1Char('\n'));
    }
    // The nineteen value columns are listed without the key columns, so comparing two days
    // compares their contents and not their identity.
    const QString values = QStringLiteral(
        "Aktif, [Saat 1], [Saat 2], [Cihaz 1], [Cihaz 2], [Cihaz 3], [Cihaz 4], [Cihaz 5], [Cihaz 6], [Cihaz 7], "
        "[Cihaz 8], [Role 1], [Role 2], [Role 3], [Role 4], [Role 5], [Role 6], [Role 7], [Role 8]");

    RelaySchedule schedule{db, messages};
};

TEST_F(ScheduleTest, CopyFromMondayStoresEveryValueAtOnceAndKeepsTheKeys)
{
    fillMonday();
    const QString keysBefore = day(7, 4, QStringLiteral("[Kayit No], [Panel No], [Haftanin Gunu], [Zaman Dilimi]"));
    // Thursday, day 4, is loaded first because copy from Monday writes onto the shown day.
    schedule.LoadProgRelayDay(7, 4);
    int rereads = 0;
    QObject::connect(&schedule, &RelaySchedule::reread, [&] { ++rereads; });

    EXPECT_TRUE(schedule.cmdCopyFromMonday_Click(7));

    // Stored without "Kaydet": the file holds Monday's values on Thursday.
    EXPECT_EQ(day(7, 4, values), day(7, 1, values));
    EXPECT_EQ(day(7, 4, QStringLiteral("[Kayit No], [Panel No], [Haftanin Gunu], [Zaman Dilimi]")), keysBefore);
    // The first reloaded row shows Monday's slot 1 time, which proves that the shown day was read
    // again after the write.
    EXPECT_EQ(schedule.rows().rows().value(0, QStringLiteral("Saat 1")).toString(), QStringLiteral("01:05:00"))
        << "the shown day is read again";
    EXPECT_EQ(rereads, 1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ScheduleTest, CopyFromMondayOntoADayOfAnotherSizeChangesNothingAndSaysNothing)
{
    fillMonday();
    const struct
    {
        const char *what;
        const char *sql;
    } cases[] = {
        {"the shown day has fewer rows", "DELETE FROM ProgRelay2 WHERE [Panel No] = 7 AND [Haftanin Gunu] = 3 AND [Zaman Dilimi] = 16"},
        {"Monday has fewer rows", "DELETE FROM ProgRelay2 WHERE [Panel No] = 7 AND [Haftanin Gunu] = 1 AND [Zaman Dilimi] = 2"},
        {"Monday has no row", "DELETE FROM ProgRelay2 WHERE [Panel No] = 7 AND [Haftanin Gunu] = 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh database, so a row deleted in one case does not carry over
        // into the next.
        freshDatabase();
        fillMonday();
        exec(QString::fromUtf8(c.sql));
        const QString before = wholeWeek(7);
        schedule.LoadProgRelayDay(7, 3);
        EXPECT_FALSE(schedule.cmdCopyFromMonday_Click(7));
        EXPECT_EQ(wholeWeek(7), before);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST_F(ScheduleTest, ClearAllClearsEveryFlagOfTheWeekAndKeepsTheTimes)
{
    // Panel 8 gets the same values as panel 7, so the check on panel 8 proves that clear all
    // touches only the given panel.
    exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = -1, [Saat 1] = '06:30:00', [Saat 2] = '07:00:00', "
                        "[Cihaz 1] = -1, [Cihaz 6] = -1, [Role 4] = -1, [Role 7] = -1 WHERE [Panel No] IN (7, 8)"));
    const QString otherPanel = wholeWeek(8);
    schedule.LoadProgRelayDay(7, 5);

    EXPECT_TRUE(schedule.cmdClearAll_Click(7));

    // Every flag column must be zero afterwards. The two time columns are skipped because clear
    // all keeps them.
    for (const QString &flag : values.split(QStringLiteral(", "))) {
        if (flag.startsWith(QStringLiteral("[Saat")))
            continue;
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM ProgRelay2 WHERE [Panel No] = 7 AND %1 <> 0").arg(flag)).toInt(), 0)
            << flag.toStdString();
    }
    // 112 is seven days of 16 time slots each, so every row of the week kept its times.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM ProgRelay2 WHERE [Panel No] = 7 AND [Saat 1] = '06:30:00' "
                                   "AND [Saat 2] = '07:00:00'")).toInt(), 112);
    EXPECT_EQ(wholeWeek(8), otherPanel);
    EXPECT_EQ(schedule.rows().rows().value(0, QStringLiteral("Aktif")).toInt(), 0) << "the shown day is read again";
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ScheduleTest, ClearAllOfAPanelWithoutRowsReadsNothingAgain)
{
    schedule.LoadProgRelayDay(7, 2);
    int rereads = 0;
    QObject::connect(&schedule, &RelaySchedule::reread, [&] { ++rereads; });
    // Panel 99 has no rows, so clear all returns false and neither rereads nor shows a message.
    EXPECT_FALSE(schedule.cmdClearAll_Click(99));
    EXPECT_EQ(rereads, 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ScheduleTest, TheShownRowsEditIsWrittenOnLeavingTheRowAndByKaydet)
{
    schedule.LoadProgRelayDay(7, 2);
    EditingModel &rows = schedule.rows();
    ASSERT_EQ(rows.rowCount(), 16);
    // Row index 2 is time slot 3. The edit is held as pending until another row becomes current.
    rows.moveToRow(2);
    rows.setValue(QStringLiteral("Aktif"), -1);
    rows.setValue(QStringLiteral("Saat 1"), QTime(6, 15));
    EXPECT_EQ(value(QStringLiteral("SELECT Aktif FROM ProgRelay2 WHERE [Panel No] = 7 AND [Haftanin Gunu] = 2 "
                                   "AND [Zaman Dilimi] = 3")).toInt(), 0) << "pending until the row is left";
    rows.moveToRow(5);
    EXPECT_EQ(value(QStringLiteral("SELECT Aktif || ' ' || [Saat 1] FROM ProgRelay2 WHERE [Panel No] = 7 "
                                   "AND [Haftanin Gunu] = 2 AND [Zaman Dilimi] = 3")).toString(),
              QStringLiteral("-1 06:15:00"));

    // This edit is made on row 5, time slot 6. It is written by "Kaydet" alone, and the current
    // row stays where it was.
    rows.setValue(QStringLiteral("Role 2"), -1);
    EXPECT_TRUE(schedule.cmdUpdateZilTakvimi_Click());
    EXPECT_EQ(value(QStringLiteral("SELECT [Role 2] FROM ProgRelay2 WHERE [Panel No] = 7 AND [Haftanin Gunu] = 2 "
                                   "AND [Zaman Dilimi] = 6")).toInt(), -1);
    EXPECT_EQ(rows.currentRow(), 5);
}

// A write the file refuses half-way keeps nothing of it and is told; the
// shown day stays as it was, with the operator's edit, for the next press.
TEST_F(ScheduleTest, ARefusedWriteKeepsNothingIsToldAndKeepsTheShownDayWithItsEdit)
{
    const struct
    {
        const char *what;
        std::function<bool(RelaySchedule &)> write;
        bool edited;
    } cases[] = {
        {"copy from Monday", [](RelaySchedule &s) { return s.cmdCopyFromMonday_Click(7); }, false},
        {"clear all", [](RelaySchedule &s) { return s.cmdClearAll_Click(7); }, false},
        {"save", [](RelaySchedule &s) {
             s.rows().moveToRow(9);
             s.rows().setValue(QStringLiteral("Aktif"), 0);
             return s.cmdUpdateZilTakvimi_Click();
         }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        messages.clear();
        fillMonday();
        // Tuesday's rows are all set active first, so each of the three writes would really change
        // slot 10.
        exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = -1 WHERE [Panel No] = 7 AND [Haftanin Gunu] = 2"));
        // Slot 10 of Tuesday cannot be written; slots before it can.
        exec(QStringLiteral("CREATE TRIGGER refuse_slot BEFORE UPDATE ON ProgRelay2 WHEN OLD.[Panel No] = 7 "
                            "AND OLD.[Haftanin Gunu] = 2 AND OLD.[Zaman Dilimi] = 10 "
                            "BEGIN SELECT RAISE(ABORT, 'slot locked'); END"));
        const QString before = wholeWeek(7);
        schedule.LoadProgRelayDay(7, 2);
        int rereads = 0;
        const auto conn = QObject::connect(&schedule, &RelaySchedule::reread, [&] { ++rereads; });

        EXPECT_FALSE(c.write(schedule));

        // The week must be unchanged even though slots before 10 could be written, so the whole
        // write was undone when the trigger refused.
        EXPECT_EQ(wholeWeek(7), before);
        ASSERT_EQ(messages.shown().size(), 1);
        // The one message carries the fixed key and the database's own error text, taken from the
        // trigger.
        EXPECT_EQ(messages.shown().first().keys, QStringList{QStringLiteral("Haftalık program kaydedilemedi:")});
        EXPECT_TRUE(messages.shown().first().text.contains(QStringLiteral("slot locked")));
        EXPECT_EQ(rereads, 0);
        EXPECT_EQ(schedule.rows().hasPending(), c.edited);
        if (c.edited) {
            EXPECT_EQ(schedule.rows().value(QStringLiteral("Aktif")).toInt(), 0);
        }
        // The connection and the trigger are removed at the end of each case, so the next case
        // counts only its own rereads and creates the trigger again.
        QObject::disconnect(conn);
        exec(QStringLiteral("DROP TRIGGER refuse_slot"));
    }
}

TEST_F(ScheduleTest, TheGridShowsFourteenColumnsInTheLanguageOfTheCall)
{
    schedule.LoadProgRelayDay(7, 1);
    // The columns come from a loaded day, so the layout is built from the names the query really
    // returned.
    const QStringList columns = schedule.rows().rows().columns();

    // The language database is copied into the temporary folder under the translator's file name,
    // and an English config, language 1, opens it there.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    ConfigRecord english;
    english.Language = 1;
    Translator translator(english);
    ASSERT_TRUE(translator.open(dir.path()));

    const struct
    {
        const char *what;
        grid::TranslateFn translate;
        QStringList captions;
        QStringList yesNo;       // Aktif false/true, relay false/true
    } cases[] = {
        {"Turkish", {},
         {"Panel No", "Haftanin Gunu", "Zaman Dilimi", "Aktif", "Saat 1", "Saat 2", "1. Cihaz", "2. Cihaz",
          "3. Cihaz", "4. Cihaz", "1. Role", "2. Role", "3. Role", "4. Role"},
         {"Hayır", "Evet", "Bırak", "Aç"}},
        {"English", [&translator](const QString &k) { return translator.Translate(k); },
         {"Panel No", "Weekday", "Time Slot", "Active", "Time 1", "Time 2", "1. Device", "2. Device", "3. Device",
          "4. Device", "1. Relay", "2. Relay", "3. Relay", "4. Relay"},
         {"No", "Yes", "Release", "Open"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const grid::GridLayout g = InitProgRelayGrid(columns, c.translate);
        QStringList shown;
        // Only 14 of the columns are visible. Devices 5 to 8, relays 5 to 8 and the record key do
        // not appear in either language.
        for (const QString &name : g.visibleColumns())
            shown << g.find(name)->caption;
        EXPECT_EQ(shown, c.captions);
        // Widths are given in twips and converted with `grid::twipsToPixels`, so the checks hold
        // at any screen scale.
        EXPECT_EQ(g.find(QStringLiteral("Panel No"))->width, grid::twipsToPixels(900));
        EXPECT_EQ(g.find(QStringLiteral("Haftanin Gunu"))->width, grid::twipsToPixels(1350));
        EXPECT_EQ(g.find(QStringLiteral("Zaman Dilimi"))->width, grid::twipsToPixels(1250));
        const int aktif = g.indexOf(QStringLiteral("Aktif"));
        const int relay = g.indexOf(QStringLiteral("Role 3"));
        // The stored values 0 and -1 are shown as words, and the active column and the relay
        // columns use different word pairs.
        EXPECT_EQ((QStringList{g.displayText(aktif, 0), g.displayText(aktif, -1), g.displayText(relay, 0),
                               g.displayText(relay, -1)}),
                  c.yesNo);
    }
}

} // namespace
