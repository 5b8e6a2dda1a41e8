// The visitor page's manual pass against fake panels on loopback, with
// scripted questions, a fixed clock and a real database file.

#include "database/database.h"
#include "doors/doorcommandrun.h"
#include "doors/manualpass.h"
#include "fakepanel.h"
#include "loopbackpanels.h"
#include "panels/panellistmodel.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "platform/clock.h"
#include "protocol/commandchannel.h"
#include "runrecorders.h"
#include "schemafixture.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs the visitor page's manual pass, `cmdManualAccess_Click`, against fake loopback panels, a
// fixed `ManualClock` and a copy of the schema database in a temporary folder. The `ManualPass`
// fixture builds the services chain in declaration order: table, lists, messages and selection
// feed `PanelRunServices`, which `ManualPassServices` wraps together with the clock, the door
// page's line list and three counting callbacks. `Page` stands in for the visitor page: it
// supplies the visit's day, IDs and door choice and records every status text. `press` queues the
// answer to the confirmation question before each pass, and `rows` reads back the AccessDatas rows
// that the pass stored. `PrintTo` gives gtest readable QString values in its failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::doors;
using namespace vt::panels;

namespace {

// The clock stands just after midnight, so a visit dated one day either side is refused. The
// stored time drops the milliseconds.
const QDateTime kNow(QDate(2026, 12, 9), QTime(0, 0, 3, 640));

// The visit day defaults to the clock's date, and the visit IDs are fixed, so every stored row
// carries the same user, card and visit number.
struct Page final : ManualPassPage
{
    QDate visitDay() const override { return day; }
    QVariant visitUserId() const override { return 41; }
    QVariant visitCardId() const override { return 1047211; }
    QVariant visitNumber() const override { return 305; }
    int doorRowCount() const override { return rows; }
    QVariant currentPanelNo() const override { return panelNo; }
    int selectedGate() const override { return gate; }
    bool withRelay() const override { return relay; }
    // Each status text is appended in order, so the tests can check the whole sequence, which
    // starts with an empty text.
    void setProcessText(const QString &text) override { shown << text; }
    void focusVisitDate() override { ++dateFocus; }

    QDate day = kNow.date();
    int rows = 1;
    QVariant panelNo = 3;
    int gate = 0;
    bool relay = true;
    QStringList shown;
    int dateFocus = 0;
};

struct Lines final : ProcessLines
{
    void clearLines() override { lines.clear(); }
    void addLine(const QString &line) override { lines << line; }
    // The list starts with one line, so an empty list afterwards proves that the pass cleared it.
    QStringList lines{QStringLiteral("earlier")};
};

// The columns of a stored pass.
struct Row
{
    int panel, local, global, door, id;
    qint64 card;
    QString when;
    int pass, code, kind;
    qint64 visit;
    // The defaulted equality lets whole lists of rows be compared in `EXPECT_EQ`. The `operator<<`
    // below prints them when the comparison fails.
    bool operator==(const Row &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Row &r)
{
    return os << r.panel << '/' << r.local << '/' << r.global << '/' << r.door << '/' << r.id << '/' << r.card << '/'
              << r.when.toStdString() << '/' << r.pass << '/' << r.code << '/' << r.kind << '/' << r.visit;
}

class ManualPass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Each test copies the schema database into its own temporary folder, so the rows that one
        // test stores never reach another.
        db = test::copySchemaDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(db.isOpen());
        channel.setTiming(protocol::ChannelTiming::fast(0.05));
        // The channel and the recording busy indicator are linked both ways before any pass runs.
        channel.setBusyIndicator(&busy);
        busy.channel = &channel;
        session.loggedInAs(QStringLiteral("operator"), false);
        // Slot 5 is the selection before every pass. The tests check that it is back at 5
        // afterwards and that the door came from the page's panel, slot 3.
        table.setCurrentPanel(5);
    }

    fake::FakePanel &addPanel(int slot) { return test::addLoopbackPanel(table, fakes, slot); }

    ManualPassOutcome press(bool yes = true)
    {
        // The answer is queued first because the pass asks its question synchronously inside
        // `cmdManualAccess_Click`.
        messages.answerNext(yes);
        return cmdManualAccess_Click(services, page);
    }

    // Returns an empty string when no message was shown, so the comparison fails instead of
    // reading past the end.
    QString lastText() const { return messages.texts().isEmpty() ? QString() : messages.texts().last(); }

    QList<Row> rows()
    {
        QList<Row> out;
        QSqlQuery q(db.connection());
        // The twelfth column, the picture, is selected only to check that it is empty. It is not
        // part of `Row`.
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT [Panel ID], [Lokal Bolge No], [Global Bolge No], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
            "Kod, [Kullanici Tipi], [Visitor No], [Canli Resim] FROM AccessDatas")));
        while (q.next()) {
            out.append(Row{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                           q.value(4).toInt(), q.value(5).toLongLong(), q.value(6).toString(), q.value(7).toInt(),
                           q.value(8).toInt(), q.value(9).toInt(), q.value(10).toLongLong()});
            EXPECT_TRUE(q.value(11).toString().isEmpty()) << "a pass by hand has no picture";
        }
        return out;
    }

    QTemporaryDir dir;
    db::Database db;
    PanelTable table;
    PanelListModel lists;
    ScriptedMessages messages;
    StationAccess station = StationAccess::serverStation();
    OpenPanelSettingsEditor openEditor;
    PanelSelection selection{table, lists, station, messages, openEditor};
    protocol::CommandChannel channel;
    test::RecordingBusy busy;
    OperatorSession session;
    SupervisorGate gate{session, messages, [] {}};
    // These members are initialised in declaration order. `run` and `services` hold references to
    // members declared above them, so moving those declarations below would hand them objects that
    // are not yet constructed.
    PanelRunServices run{db, channel, selection, messages, gate, nullptr, nullptr};
    ManualClock clock{kNow};
    Lines doorLines;
    int requeries = 0;
    QList<int> marked;
    int refreshes = 0;
    // The three callbacks count re-reads of the records, collect the monitoring tabs that are
    // marked, and count refreshes.
    ManualPassServices services{run,
                                clock,
                                &doorLines,
                                [this] { ++requeries; },
                                [this](int tab) { marked << tab; },
                                [this] { ++refreshes; },
                                {}};
    test::FakePanels fakes;
    Page page;
};

} // namespace

TEST_F(ManualPass, TheDoorItsRelaysAndZonesMakeTheFrameAndTheRow)
{
    struct Case
    {
        const char *name;
        int gate;
        int roleSecimi, roleNo, kapiTipi, lokalBolge;
        bool relay;
        QByteArray frame; // empty: nothing sent
        int local, global, pass;
    };
    // Each case sets one door of slot 3 and gives the expected frame body, zones and pass type. In
    // the first case, door 2 with relay option 1 and number 3 sends "0100000000100000" and stores
    // local zone 1 with global zone 12.
    const QList<Case> cases{
        {"door 2, option 1, master 3", 1, 1, 3, 1, 1, true, "0100000000100000", 1, 12, 0},
        {"option 0 ignores the relay number", 0, 0, 3, 1, 1, true, "1000000000000000", 1, 12, 0},
        {"option 2 without a relay number", 2, 2, 0, 1, 1, true, "0010000000000000", 1, 12, 0},
        {"option 2, master 4", 3, 2, 4, 1, 1, true, "0001000000010000", 1, 12, 0},
        {"zone 2 takes the second global zone", 1, 0, 0, 1, 2, true, "0100000000000000", 2, 640, 0},
        {"an exit door", 0, 0, 0, 2, 1, true, "1000000000000000", 1, 12, 1},
        {"a local zone outside 1..2 is zone 1", 0, 0, 0, 1, 3, true, "1000000000000000", 1, 12, 0},
        {"no gate chosen is door 1", -1, 0, 0, 1, 1, true, "1000000000000000", 1, 12, 0},
        {"no trigger: no connection", 1, 1, 3, 1, 1, false, "", 1, 12, 0},
    };
    fake::FakePanel &panel = addPanel(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The table and the fake's frames are emptied at the start of each case, so every case
        // expects exactly one row and at most one frame.
        QSqlQuery(db.connection()).exec(QStringLiteral("DELETE FROM AccessDatas"));
        panel.clearFrames();
        PanelRecord &slot = table.slot(3);
        // The two global zones are 12 and 640. A local zone of 2 picks 640, and any other value
        // picks 12.
        slot.panelGlobalBolge = {12, 640};
        // A gate of -1 falls back to door index 0. The stored door is that index plus one.
        const size_t d = size_t(c.gate < 0 ? 0 : c.gate);
        slot.kapiRoleSecimi[d] = c.roleSecimi;
        slot.kapiRoleNo[d] = c.roleNo;
        slot.kapiKapiTipi[d] = c.kapiTipi;
        slot.kapiLokalBolge[d] = c.lokalBolge;
        page.gate = c.gate;
        page.relay = c.relay;
        page.shown.clear();

        EXPECT_EQ(press(), ManualPassOutcome::Recorded);

        if (c.frame.isEmpty()) {
            EXPECT_TRUE(panel.frames().isEmpty());
            // Without the relay trigger the pass sends nothing and shows only the empty text, yet
            // it still stores the row.
            EXPECT_EQ(page.shown, QStringList{QString()});
        } else {
            ASSERT_EQ(panel.frames().size(), 1);
            EXPECT_EQ(panel.frames()[0].code, QByteArray("DT"));
            EXPECT_EQ(panel.frames()[0].body, c.frame);
            EXPECT_EQ(page.shown, (QStringList{QString(), "Panel  3 : Bağlanılıyor...",
                                               "Panel  3 : İşlem başarı ile tamamlandı!"}));
        }
        EXPECT_EQ(rows(), QList<Row>{(Row{3, c.local, c.global, int(d) + 1, 41, 1047211,
                                          QStringLiteral("2026-12-09 00:00:03"), c.pass, 1, 1, 305})});
        EXPECT_EQ(lastText(), QStringLiteral("Tüm işlemler tamamlandı!"));
        // Each pass moves the selection to its panel and then back, leaving the selection where
        // SetUp put it.
        EXPECT_EQ(table.currentPanel(), 5) << "the selection goes back to FlexPanel's row";
        EXPECT_FALSE(channel.isConnected());
        EXPECT_FALSE(channel.isBusy());
    }
}

TEST_F(ManualPass, TheRowAndTheFrameNameTheSlotsPanelIdAndAGlobalZoneOutOfRangeIsOne)
{
    fake::FakePanel &panel = addPanel(3);
    PanelRecord &slot = table.slot(3);
    slot.panelId = 9;
    // The global zone pair is {0, 1000}. The expected stored global zone is 1, not 1000, which is
    // the case the test name calls out of range and stored as one.
    slot.panelGlobalBolge = {0, 1000};
    slot.kapiLokalBolge[0] = 2;

    EXPECT_EQ(press(), ManualPassOutcome::Recorded);

    ASSERT_EQ(panel.frames().size(), 1);
    // The address is "4C", slot 3 as "03" and the panel ID 9 as "009". The status text and the
    // stored row also use the ID 9, not the slot number.
    EXPECT_EQ(panel.frames()[0].address, QByteArray("4C03009")) << "slot 3's serial with Panel ID 9";
    EXPECT_EQ(page.shown.last(), QStringLiteral("Panel  9 : İşlem başarı ile tamamlandı!"));
    const QList<Row> stored = rows();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].panel, 9);
    EXPECT_EQ(stored[0].local, 2);
    EXPECT_EQ(stored[0].global, 1);
}

TEST_F(ManualPass, AfterTheRowTheRecordsAreReadAgainAndTheFirstMonitoringTabMarked)
{
    addPanel(3);
    // Without the trigger no frame is sent. The follow-up after the row still runs once: one
    // re-read, tab 1 marked and one refresh.
    page.relay = false;
    EXPECT_EQ(press(), ManualPassOutcome::Recorded);
    EXPECT_EQ(requeries, 1);
    EXPECT_EQ(marked, QList<int>{1});
    EXPECT_EQ(refreshes, 1);
}

TEST_F(ManualPass, TheVisitorGroupPanelIsUsedOverTheDoorPagesPanel)
{
    // Slot 5 is the selected panel, while the page's `currentPanelNo` is 3. Both slots get a fake
    // panel, so the test can show which one received the frame.
    fake::FakePanel &selected = addPanel(5);
    fake::FakePanel &group = addPanel(3);
    EXPECT_EQ(press(), ManualPassOutcome::Recorded);
    EXPECT_TRUE(selected.frames().isEmpty());
    EXPECT_EQ(group.frames().size(), 1);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows()[0].panel, 3);
    EXPECT_EQ(doorLines.lines, QStringList{}) << "a trigger clears the door page's list";
}

TEST_F(ManualPass, StopsThatStoreNothing)
{
    struct Case
    {
        const char *name;
        bool yes;
        int rows;
        QDate day;
        int roleSecimi;
        QString lastMessage;
        int dateFocus;
    };
    const QString question = QStringLiteral("Kapı işlemini gerçekleştirmek istiyor musunuz?");
    // In the first two cases the question is the last message, so nothing is shown after it. A
    // visit day other than the clock's date shows a refusal and moves the focus to the visit date
    // once.
    const QList<Case> cases{
        {"No", false, 1, kNow.date(), 0, question, 0},
        {"no panel row", true, 0, kNow.date(), 0, question, 0},
        {"yesterday's visit just after midnight", true, 1, kNow.date().addDays(-1), 0,
         QStringLiteral("Bu ziyaretçi bugün geçiş yapamaz. Lütfen tarihi düzeltiniz."), 1},
        {"tomorrow's visit", true, 1, kNow.date().addDays(1), 0,
         QStringLiteral("Bu ziyaretçi bugün geçiş yapamaz. Lütfen tarihi düzeltiniz."), 1},
    };
    fake::FakePanel &panel = addPanel(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        page.rows = c.rows;
        page.day = c.day;
        page.dateFocus = 0;
        EXPECT_EQ(press(c.yes), ManualPassOutcome::Declined);
        EXPECT_EQ(lastText(), c.lastMessage);
        EXPECT_EQ(page.dateFocus, c.dateFocus);
        EXPECT_TRUE(panel.frames().isEmpty());
        EXPECT_TRUE(rows().isEmpty());
        EXPECT_EQ(requeries, 0);
    }
}

TEST_F(ManualPass, AnUnreachablePanelStoresNothingARefusedTriggerIsStored)
{
    // A port with no listener makes the connection fail, so the pass returns Unreachable, stores
    // no row and still gives the selection and the busy state back.
    test::configureLoopbackSlot(table, 3, test::unusedLoopbackPort());
    EXPECT_EQ(press(), ManualPassOutcome::Unreachable);
    EXPECT_EQ(page.shown.last(), QStringLiteral("Panel  3 : Bağlantı Kurulamadı!"));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(table.currentPanel(), 5);
    EXPECT_FALSE(channel.isBusy());

    fake::FakePanel &panel = addPanel(3);
    // When the fake panel refuses DT, the pass still counts as Recorded and stores its row, and
    // only the status text tells of the refusal.
    panel.refuse("DT");
    EXPECT_EQ(press(), ManualPassOutcome::Recorded);
    EXPECT_EQ(page.shown.last(), QStringLiteral("Panel  3 : Hata, İşlem tamamlanamadı!"));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_EQ(lastText(), QStringLiteral("Tüm işlemler tamamlandı!"));
}
