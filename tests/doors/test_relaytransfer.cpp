// The weekly relay schedule sent to and received from a fake panel on
// loopback: the question and the gate, an empty week, an unreachable panel,
// the 112 frames of a full week, a round trip, failed slots answered Yes
// and No, replies without a time of day, a panel whose number is not its
// slot, and a week with missing rows.

#include "doors/relaytransfer.h"
#include "relayfixture.h"

using namespace vt;
using namespace vt::doors;
using panels::RunOutcome;

namespace {

// Fixture that puts fake panels on loopback slots and runs the real send and receive entry points
// against them; each test logs in as admin unless it logs in again itself.
class TransferTest : public test::RelayFixture
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the admin login is the last step and a test that calls
        // loggedInAs again replaces it.
        RelayFixture::SetUp();
        session.loggedInAs(QStringLiteral("admin"), true);
    }

    // Slot `slot` on loopback with the schedule memory; its Panel ID is
    // panelId (the rows are keyed by it).
    fake::FakeSchedule &panelAt(int slot, int panelId)
    {
        fake::FakePanel &p = addPanel(slot);
        // Rows in ProgRelay2 are keyed by panelId, while the slot picks the fake panel and its
        // frame address; making the slot current is what send() and receive() act on.
        table.slot(slot).panelId = panelId;
        table.setCurrentPanel(slot);
        // The panel owns its schedule memory.
        return *new fake::FakeSchedule(p);
    }
    fake::FakePanel &panel(int slot) { return *fakes.at(slot); }

    // receive() passes a callback that only counts calls, so a test can tell whether the run asked
    // for the week to be read again: once after a receive that reached the database, never after a
    // send.
    RunOutcome send() { return cmdSendCalendar_Click(services()); }
    RunOutcome receive()
    {
        return cmdReceiveCalendar_Click(services(), [this] { ++rereads; });
    }

    // A week worth checking: every flag and time differs by slot.
    void varyWeek(int panelNo)
    {
        // Each column follows the day or slot so any swapped row shows up: for day 1, slot 1 this
        // gives Aktif -1, Saat 1 07:03:30 and Saat 2 13:58:00. Cihaz 5 and Role 8 are set on every
        // row, so they can show that devices and relays 5 to 8 never travel.
        exec(QStringLiteral(
                 "UPDATE ProgRelay2 SET Aktif = -([Zaman Dilimi] % 2), "
                 "[Saat 1] = printf('%02d:%02d:30', [Haftanin Gunu] + 6, [Zaman Dilimi] * 3), "
                 "[Saat 2] = printf('%02d:%02d:00', [Haftanin Gunu] + 12, 59 - [Zaman Dilimi]), "
                 "[Cihaz 1] = -([Zaman Dilimi] % 3 = 0), [Cihaz 4] = -([Haftanin Gunu] % 2), "
                 "[Role 2] = -([Zaman Dilimi] > 8), [Role 4] = -([Haftanin Gunu] = 7), "
                 "[Cihaz 5] = -1, [Role 8] = -1 WHERE [Panel No] = %1")
                 .arg(panelNo));
    }

    // Reset by hand in tests that loop over several runs.
    int rereads = 0;
};

// The operator login means the gate counter would move if it were reached; it stays at 0 because
// the No comes first.
TEST_F(TransferTest, NoToTheQuestionAsksNoGateAndTouchesNothing)
{
    session.loggedInAs(QStringLiteral("operator"), false);
    panelAt(3, 3);
    for (bool sending : {true, false}) {
        messages.answerNext(false);
        // Comparing the statement count proves that a declined run neither reads nor writes the
        // database.
        const quint64 statements = db.executedStatements();
        EXPECT_EQ(sending ? send() : receive(), RunOutcome::Declined);
        EXPECT_EQ(db.executedStatements(), statements);
    }
    EXPECT_EQ(gateAsked, 0);
    EXPECT_EQ(panel(3).connectionCount(), 0);
    // Two messages: one question for each of the two declined runs.
    EXPECT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(rereads, 0);
}

TEST_F(TransferTest, AnEmptyWeekIsToldUntranslatedBySendAndTranslatedByReceive)
{
    panelAt(3, 40);
    exec(QStringLiteral("DELETE FROM ProgRelay2 WHERE [Panel No] = 40"));
    // One Yes for each question; messages 1 and 3 are then the empty-week notices of send and
    // receive.
    messages.answerNext({true, true});
    EXPECT_EQ(send(), RunOutcome::NothingToDo);
    EXPECT_EQ(receive(), RunOutcome::NothingToDo);
    ASSERT_EQ(messages.shown().size(), 4);
    EXPECT_EQ(messages.shown()[1].text, QStringLiteral("Programlanmış işlemler tablosu boş"));
    EXPECT_TRUE(messages.shown()[1].keys.isEmpty()) << "shown as it stands";
    EXPECT_EQ(messages.shown()[3].keys, QStringList{QStringLiteral("Programlanmış işlemler tablosu boş")});
    EXPECT_EQ(panel(3).connectionCount(), 0);
}

TEST_F(TransferTest, AnUnreachablePanelGetsNoFrameAndTheWindowIsFreedAgain)
{
    for (bool sending : {true, false}) {
        messages.clear();
        // A port of 0 means no free port was found, which would make the unreachable case
        // meaningless.
        const quint16 port = test::unusedLoopbackPort();
        ASSERT_NE(port, 0);
        test::configureLoopbackSlot(table, 2, port);
        table.setCurrentPanel(2);
        messages.answerNext(true);
        EXPECT_EQ(sending ? send() : receive(), RunOutcome::Unreachable);
        EXPECT_EQ(messages.texts().last(), QStringLiteral("TCPIP Portu Açılamadı"));
        // After the failed connect the channel must be neither busy nor connected, or the next
        // transfer could not start.
        EXPECT_FALSE(channel.isBusy());
        EXPECT_FALSE(channel.isConnected());
    }
}

TEST_F(TransferTest, AFullSendIs112FramesInDayAndSlotOrder)
{
    fake::FakeSchedule &memory = panelAt(4, 4);
    varyWeek(4);
    exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = -1, [Saat 1] = '07:45:30', [Cihaz 2] = -1, [Cihaz 7] = -1, "
                        "[Role 1] = -1, [Role 6] = -1 WHERE [Panel No] = 4 AND [Haftanin Gunu] = 3 AND [Zaman Dilimi] = 5"));
    messages.answerNext(true);

    EXPECT_EQ(send(), RunOutcome::Completed);

    const QList<fake::ReceivedFrame> frames = panel(4).framesWithCode("ZW");
    ASSERT_EQ(frames.size(), 112);
    for (int i = 0; i < 112; ++i) {
        const QByteArray &b = frames[i].body;
        // The first three bytes are the day and a two-digit slot: frame 17 gives 17/16+1 = 2 and
        // 17%16+1 = 2, so "202".
        EXPECT_EQ(b.left(3), QByteArray::number(i / 16 + 1) + QByteArray::number(i % 16 + 1).rightJustified(2, '0'));
        // Only devices 1 to 4 and relays 1 to 4 carry data; bytes 16 to 19 and 24 to 27 are always
        // zero, even though varyWeek sets Cihaz 5 and Role 8.
        EXPECT_EQ(b.mid(16, 4), "0000") << "devices 5..8";
        EXPECT_EQ(b.mid(24, 4), "0000") << "relays 5..8";
        EXPECT_EQ(frames[i].address, "4C04004");
    }
    // Day 3, slot 5: "305", active "1", 07:45 with the seconds dropped, 15:54 from day+12 and
    // 59-5, devices "0101" (Cihaz 2 and day-odd Cihaz 4), zeros, relays "1000", zeros.
    EXPECT_EQ(memory.slot(3, 5), "3051074515540101000010000000");
    // Slot 2 has Aktif = -(2 % 2) = 0, and its frame is sent all the same.
    EXPECT_EQ(memory.slot(1, 2).mid(3, 1), "0") << "an inactive slot is still sent";
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Tüm işlemler tamamlandı!"));
    EXPECT_EQ(progress.events.first(), QStringLiteral("show 112"));
    // The bar is shown with the row count, reaches 112, and is hidden once the run ends.
    EXPECT_EQ(progress.events.at(progress.events.size() - 2), QStringLiteral("112"));
    EXPECT_FALSE(progress.visible);
    EXPECT_FALSE(channel.isBusy());
}

TEST_F(TransferTest, SendThenReceiveIntoAClearedWeekRestoresIt)
{
    panelAt(6, 6);
    varyWeek(6);
    // Only the columns that travel are captured; the times are checked apart because their seconds
    // are lost.
    const QString flags = week(6, QStringLiteral("Aktif")) + week(6, QStringLiteral("Cihaz 1")) +
                          week(6, QStringLiteral("Cihaz 4")) + week(6, QStringLiteral("Role 2")) +
                          week(6, QStringLiteral("Role 4"));
    messages.answerNext(true);
    ASSERT_EQ(send(), RunOutcome::Completed);

    exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = 0, [Saat 1] = '00:00:00', [Saat 2] = '00:00:00', "
                        "[Cihaz 1] = 0, [Cihaz 4] = 0, [Role 2] = 0, [Role 4] = 0 WHERE [Panel No] = 6"));
    const QString untouched = week(6, QStringLiteral("Cihaz 5")) + week(6, QStringLiteral("Role 8"));
    messages.answerNext(true);
    EXPECT_EQ(receive(), RunOutcome::Completed);

    EXPECT_EQ(week(6, QStringLiteral("Aktif")) + week(6, QStringLiteral("Cihaz 1")) + week(6, QStringLiteral("Cihaz 4")) +
                  week(6, QStringLiteral("Role 2")) + week(6, QStringLiteral("Role 4")),
              flags);
    // Seconds never travel: 07:03:30 comes back as 07:03:00.
    EXPECT_EQ(value(QStringLiteral("SELECT [Saat 1] || ' ' || [Saat 2] FROM ProgRelay2 WHERE [Panel No] = 6 "
                                   "AND [Haftanin Gunu] = 1 AND [Zaman Dilimi] = 1")).toString(),
              QStringLiteral("07:03:00 13:58:00"));
    // Every one of the 112 rows now ends in ":00", so each time came from the panel.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM ProgRelay2 WHERE [Panel No] = 6 AND "
                                   "[Saat 1] LIKE '%:00' AND [Saat 2] LIKE '%:00'")).toInt(), 112);
    // Cihaz 5 and Role 8 are not in the reply, so receive leaves them as they were.
    EXPECT_EQ(week(6, QStringLiteral("Cihaz 5")) + week(6, QStringLiteral("Role 8")), untouched);
    EXPECT_EQ(panel(6).framesWithCode("ZR").size(), 112);
    EXPECT_EQ(rereads, 1);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Tüm işlemler tamamlandı!"));
}

TEST_F(TransferTest, AFailedSlotAnsweredYesIsLeftAndNoStopsTheRun)
{
    for (bool sending : {true, false}) {
        SCOPED_TRACE(sending ? "send" : "receive");
        freshDatabase();
        fakes.clear();
        rereads = 0;
        messages.clear();
        fake::FakeSchedule &memory = panelAt(5, 5);
        varyWeek(5);
        // Each stored record is day, two-digit slot and 25 bytes, for example "205" +
        // "1111122221111000011110000" for day 2, slot 5, so a received slot is easy to recognise.
        for (int d = 1; d <= 7; ++d)
            for (int s = 1; s <= 16; ++s)
                memory.setSlot(d, s, QByteArray::number(d) + QByteArray::number(s).rightJustified(2, '0') + "1111122221111000011110000");
        // Day 2, slot 4 is refused and day 5, slot 9 gets no answer; both count as failed slots.
        memory.refuse(2, 4);
        memory.silent(5, 9);
        const QString before = wholeWeek(5);
        // Yes to start, Yes to keep going after day 2's failure, No after day 5's failure.
        messages.answerNext({true, true, false});

        EXPECT_EQ(sending ? send() : receive(), RunOutcome::Stopped);

        const QStringList texts = messages.texts();
        ASSERT_EQ(texts.size(), 3);
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("2 gününe ilişkin programlanmış işlemler ")));
        EXPECT_TRUE(texts[2].startsWith(QStringLiteral("5 gününe ilişkin")));
        // 4 × 16 + 9 = 73 frames: days 1 to 4 in full, then day 5 up to the slot where the No
        // stopped the run.
        EXPECT_EQ(panel(5).framesWithCode(sending ? "ZW" : "ZR").size(), 4 * 16 + 9) << "nothing after the No";
        // A stopped run leaves the progress bar on show, yet the channel is free again.
        EXPECT_TRUE(progress.visible) << "a stopped run leaves the bar where it was";
        EXPECT_FALSE(channel.isBusy());
        if (sending) {
            EXPECT_TRUE(memory.slot(2, 4).endsWith("1111000011110000")) << "the refused slot kept its old record";
            EXPECT_EQ(rereads, 0);
        } else {
            EXPECT_EQ(rereads, 1);
            // Row 16+3 of the earlier dump is day 2, slot 4 in day-and-slot order; fields 4 and 5
            // are its Aktif and Saat 1.
            EXPECT_EQ(value(QStringLiteral("SELECT Aktif || [Saat 1] FROM ProgRelay2 WHERE [Panel No] = 5 AND "
                                           "[Haftanin Gunu] = 2 AND [Zaman Dilimi] = 4")).toString(),
                      before.split(QLatin1Char('\n'))[16 + 3].section(QLatin1Char(','), 4, 4) +
                          before.split(QLatin1Char('\n'))[16 + 3].section(QLatin1Char(','), 5, 5))
                << "the failed slot's row is as it was";
            EXPECT_EQ(value(QStringLiteral("SELECT [Saat 1] FROM ProgRelay2 WHERE [Panel No] = 5 AND "
                                           "[Haftanin Gunu] = 2 AND [Zaman Dilimi] = 5")).toString(),
                      QStringLiteral("11:11:00")) << "the slot after it was stored";
        }
    }
}

TEST_F(TransferTest, AReplyWithoutATimeOfDayWritesItsFlagsAndKeepsTheTimes)
{
    fake::FakeSchedule &memory = panelAt(2, 2);
    exec(QStringLiteral("UPDATE ProgRelay2 SET [Saat 1] = '09:10:00', [Saat 2] = '10:20:00' WHERE [Panel No] = 2"));
    // Day 4, slot 7, active, devices 1 and 3, relays 2 and 4; the times in the record are ignored
    // because the reply carries no time of day.
    memory.setSlot(4, 7, "4071123412341010000001010000");
    memory.noTimeOfDay(4, 7);
    messages.answerNext(true);

    EXPECT_EQ(receive(), RunOutcome::Completed);

    EXPECT_EQ(value(QStringLiteral("SELECT Aktif || ' ' || [Saat 1] || ' ' || [Saat 2] || ' ' || [Cihaz 1] || [Cihaz 3] "
                                   "|| [Role 2] || [Role 4] || [Cihaz 2] FROM ProgRelay2 WHERE [Panel No] = 2 "
                                   "AND [Haftanin Gunu] = 4 AND [Zaman Dilimi] = 7")).toString(),
              QStringLiteral("-1 09:10:00 10:20:00 -1-1-1-10"));
    // Only the opening question and the final message; a reply without times is not treated as a
    // failure.
    EXPECT_EQ(messages.texts().size(), 2) << "no question for it";
}

TEST_F(TransferTest, APanelWhoseNumberIsNotItsSlotUsesItsRowsAndTheSlotInTheFrames)
{
    // Slot 3 holds panel number 21, so the frames go to slot 3's address while the data comes from
    // panel 21's rows.
    fake::FakeSchedule &memory = panelAt(3, 21);
    varyWeek(21);
    // Panel 3's rows are marked active everywhere, so a send that read them would show slot 2 as
    // active.
    exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = -1, [Cihaz 3] = -1 WHERE [Panel No] = 3"));
    messages.answerNext(true);
    ASSERT_EQ(send(), RunOutcome::Completed);
    for (const fake::ReceivedFrame &f : panel(3).framesWithCode("ZW"))
        ASSERT_EQ(f.address, "4C03003") << "the slot's serial and number";
    // In panel 21's rows slot 3 has Aktif = -(3 % 2) = -1, so it goes out active, while slot 2
    // does not.
    EXPECT_EQ(memory.slot(1, 3).mid(3, 1), "1") << "panel number 21's row (slot 3 active), not panel number 3's";
    EXPECT_EQ(memory.slot(1, 2).mid(3, 1), "0");

    const QString panel3 = wholeWeek(3);
    exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = 0 WHERE [Panel No] = 21"));
    messages.answerNext(true);
    ASSERT_EQ(receive(), RunOutcome::Completed);
    EXPECT_EQ(value(QStringLiteral("SELECT Aktif FROM ProgRelay2 WHERE [Panel No] = 21 AND [Haftanin Gunu] = 1 "
                                   "AND [Zaman Dilimi] = 3")).toInt(), -1);
    EXPECT_EQ(wholeWeek(3), panel3);
}

TEST_F(TransferTest, AWeekWithMissingRowsTransfersEachRowWithItsOwnDayAndSlot)
{
    fake::FakeSchedule &memory = panelAt(8, 8);
    // Seventeen rows are removed (Monday's slot 16 and all 16 of Saturday's), leaving 95.
    exec(QStringLiteral("DELETE FROM ProgRelay2 WHERE [Panel No] = 8 AND (([Haftanin Gunu] = 1 AND [Zaman Dilimi] = 16) "
                        "OR [Haftanin Gunu] = 6)"));
    exec(QStringLiteral("UPDATE ProgRelay2 SET Aktif = -1 WHERE [Panel No] = 8 AND [Haftanin Gunu] = 2 AND [Zaman Dilimi] = 1"));
    messages.answerNext(true);
    ASSERT_EQ(send(), RunOutcome::Completed);

    const QList<fake::ReceivedFrame> frames = panel(8).framesWithCode("ZW");
    ASSERT_EQ(frames.size(), 112 - 17);
    // Frame 15 is day 2, slot 1, active ("2011"), so a missing row leaves no gap and no shifted
    // day or slot.
    EXPECT_EQ(frames[15].body.left(4), "2011") << "Tuesday's first row, not in Monday 16's place";
    EXPECT_TRUE(memory.slot(1, 16).isEmpty());
    EXPECT_TRUE(memory.slot(6, 1).isEmpty());
    EXPECT_EQ(progress.events.first(), QStringLiteral("show 95"));

    memory.setSlot(2, 1, "2010000000000000000000000000");
    messages.answerNext(true);
    ASSERT_EQ(receive(), RunOutcome::Completed);
    // Receive asks only for the 95 rows that exist, and the inactive record written into day 2,
    // slot 1 clears its Aktif.
    EXPECT_EQ(panel(8).framesWithCode("ZR").size(), 95);
    EXPECT_EQ(value(QStringLiteral("SELECT Aktif FROM ProgRelay2 WHERE [Panel No] = 8 AND [Haftanin Gunu] = 2 "
                                   "AND [Zaman Dilimi] = 1")).toInt(), 0);
}

TEST(ReceivedRelaySlot, TheRecordIsReadByPlace)
{
    // Day 1, slot 1, active, the two times, devices 1 and 3, relays 2 and 4.
    const auto reply = [](const QByteArray &t1, const QByteArray &t2) {
        // A whole reply is 41 bytes: "$ZR", the 7-byte address, "O", day, slot and active flag
        // (4), two 4-byte times, 16 flag bytes and "**"; left(30) cuts it inside the device flags.
        return "$ZR4C01001O" + QByteArray("1011") + t1 + t2 + "1010000001010000**";
    };
    const struct
    {
        const char *what;
        QByteArray reply;
        bool read;
        bool time1;
        bool time2;
    } cases[] = {
        {"whole", reply("1234", "2359"), true, true, true},
        {"noise before", "xx" + reply("1234", "2359"), true, true, true},
        {"hour 25", reply("2534", "2359"), true, false, true},
        {"minute 61", reply("1234", "2361"), true, true, false},
        {"letters in a time", reply("12A4", "2359"), true, false, true},
        {"refused", "$ZR4C01001X**", false, false, false},
        {"cut short", reply("1234", "2359").left(30), false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = parseReceivedRelaySlot(c.reply);
        ASSERT_EQ(got.has_value(), c.read);
        if (!got)
            continue;
        EXPECT_TRUE(got->active);
        EXPECT_EQ(got->time1.has_value(), c.time1);
        EXPECT_EQ(got->time2.has_value(), c.time2);
        EXPECT_EQ(got->devices, (std::array<bool, 4>{true, false, true, false}));
        EXPECT_EQ(got->relays, (std::array<bool, 4>{false, true, false, true}));
    }
    // "1234" reads as 12:34 with no seconds.
    EXPECT_EQ(*parseReceivedRelaySlot(reply("1234", "2359"))->time1, QTime(12, 34));
}

} // namespace
