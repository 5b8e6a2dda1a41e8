// The access-group editor without widgets, over a real database and a
// panel table: the save's checks, the new and existing group's door-rights
// rows, renumbering, edits that reach GroupsDetail only through "Kaydet",
// the walks over all groups, the serial update and the deletion.

#include "groups_fixture.h"

#include "brokentable.h"
#include "dbpeerprocess.h"
#include "fileheldbypeer.h"

#include "doors/doorcaptions.h"
#include "groups/accessgroupeditor.h"
#include "groups/doorrights.h"
#include "database/views.h"
#include "panels/panelrecord.h"

#include <memory>

using namespace vt;
using namespace vt::groups;

namespace {

// The refusal a save shows when the group-number box does not pass groupNumberOf: zero, text, an
// empty box and anything above 1280 all end here. The walks also show it for a stored group such
// as 1500.
const QString kNumberMessage = QStringLiteral("Grup numarası 1-1280 arasında sayısal bir ifade olmalıdır!");
// Shown when a new group's number is already in GroupsMaster. The test that uses it checks that
// neither GroupsMaster nor GroupsDetail changed.
const QString kKeyMessage =
    QStringLiteral("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!");
// Shown when a statement of a save fails part way, as with the trigger refusing slot 40 or an
// unreadable door-rights row. The tests then expect the group and its rows as they were before the
// save.
const QString kFailedMessage = QStringLiteral("Çoklu hatalı işlem yürütüldü, Tekrar deneyiniz!");

// Each test sets up the tables it needs first and then calls start(), because open() reads the
// file as it stands at that moment. Tests that loop over cases call start() again so that each
// case gets a page read from that case's rows.
class Editor : public test::GroupsFixture
{
protected:
    // Replaces any earlier editor, so a new page never carries pending edits or a pending new
    // group from an earlier case.
    void start()
    {
        // services() builds a new GroupServices over the fixture's database, messages, gate, panel
        // table and suspend counter on each call.
        editor = std::make_unique<AccessGroupEditor>(services());
        // The walk tests expect exactly one visitor refresh per walk, so this counter is compared
        // to the number of walks run.
        editor->followUps.cmdVRefresh_Click = [this] { ++visitorRefreshes; };
        // Records every busy switch in order. The button walk is expected to give {true, false},
        // while a plain UpdateAllGroups call gives none.
        editor->followUps.setBusy = [this](bool on) { busy << on; };
        // Until open() runs, the group list and the door-rights list hold no rows.
        editor->open();
    }

    // "Yeni", the boxes typed, "Kaydet".
    void addTyped(const QMap<int, QString> &fields)
    {
        // The same button switches between starting a new group ("Yeni") and cancelling it
        // ("Vazgeç"), so the assertion below makes sure this click started one.
        editor->cmdAddNewGroup_Click();
        ASSERT_TRUE(editor->newMode());
        // The field numbers are those the tests use: 12 is the group number, 26 the name, 6 the
        // inside limit and 27 the daily pass count.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            ASSERT_TRUE(editor->setFieldText(it.key(), it.value()));
        // On a refusal the editor stays in new mode with the typed text, so a test can correct one
        // box and save again.
        editor->cmdUpdateGroup_Click();
    }

    // The door-rights list's row of slot (the list shows slots with a serial).
    void moveToSlot(int slot)
    {
        // findRow returns -1 when the slot is not in the list. The assertion stops the test there,
        // so that a following setValue cannot land on another slot's row.
        const int row = editor->rights().rows().findRow(QStringLiteral("Panel No"), slot);
        ASSERT_GE(row, 0) << "slot " << slot << " is not listed";
        ASSERT_TRUE(editor->rights().moveToRow(row));
    }

    // Gives the slots in list order, which lets tests compare the whole list, for example {1, 2,
    // 5}.
    QList<int> listedSlots() const
    {
        QList<int> listed;
        const db::RowSet &rows = editor->rights().rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            listed << rows.value(r, QStringLiteral("Panel No")).toInt();
        return listed;
    }

    // Held by pointer so that start() can drop one editor and build the next.
    std::unique_ptr<AccessGroupEditor> editor;
    int visitorRefreshes = 0;
    QList<bool> busy;
};

// groupNumberOf trims spaces and accepts only whole numbers from 1 to 1280. For example " 0012 "
// gives 12, while "12a", "12.5", "1e3" and "-5" give nothing. A number of type qlonglong or double
// passes under the same range: 1280 and 7.0 are accepted, 1500 is not.
TEST(GroupChecks, GroupNumberAndInsideLimit)
{
    struct Number
    {
        QVariant typed;
        std::optional<int> accepted;
    };
    const Number numbers[] = {
        {QStringLiteral("1"), 1},       {QStringLiteral("1280"), 1280}, {QStringLiteral(" 0012 "), 12},
        {QStringLiteral("0"), {}},      {QStringLiteral("abc"), {}},    {QStringLiteral("1281"), {}},
        {QStringLiteral(""), {}},       {QStringLiteral("12a"), {}},    {QStringLiteral("-5"), {}},
        {QStringLiteral("12.5"), {}},   {QStringLiteral("1e3"), {}},    {QVariant(), {}},
        {qlonglong(1280), 1280},        {qlonglong(1500), {}},          {7.0, 7},
    };
    // The trace prints the typed value, so a failure names the case. A null QVariant prints as an
    // empty string.
    for (const Number &c : numbers) {
        SCOPED_TRACE(c.typed.toString().toStdString());
        EXPECT_EQ(groupNumberOf(c.typed), c.accepted);
    }

    // insideLimitOf never refuses. Text, an empty box and a null give 0, a value past the range
    // gives 0 (10000 and -99999), and "2.5" is cut to 2.
    struct Limit
    {
        QVariant typed;
        qlonglong stored;
    };
    const Limit limits[] = {
        {QStringLiteral("10000"), 0}, {QStringLiteral("x"), 0},   {QStringLiteral("9999"), 9999},
        {QStringLiteral("-5"), -5},   {QStringLiteral(""), 0},    {QVariant(), 0},
        {QStringLiteral(" 25 "), 25}, {QStringLiteral("2.5"), 2}, {QStringLiteral("-99999"), 0},
        {qlonglong(10000), 0},        {qlonglong(40), 40},
    };
    for (const Limit &c : limits) {
        SCOPED_TRACE(c.typed.toString().toStdString());
        EXPECT_EQ(insideLimitOf(c.typed), c.stored);
    }
}

// localDoorCaption gives "n: name" with the name trimmed, or the word with the door number when
// the trimmed name is empty. The third argument translates that word; with an empty one the word
// stays as written.
TEST(DoorRules, CaptionsAndGlobalZones)
{
    struct Caption
    {
        int door;
        const char *name;
        const char *caption;
    };
    const Caption captions[] = {
        {1, "Ana Giriş", "1: Ana Giriş"}, {2, "  Otopark  ", "2: Otopark"}, {3, "", "Kapı 3"}, {4, "   ", "Kapı 4"}};
    for (const Caption &c : captions)
        EXPECT_EQ(doors::localDoorCaption(c.door, QString::fromUtf8(c.name), {}), QString::fromUtf8(c.caption));
    EXPECT_EQ(doors::localDoorCaption(2, QString(), [](const QString &t) { return t == "Kapı" ? "Door" : t; }),
              QStringLiteral("Door 2"));

    // doorGlobalZone picks by the door's local zone: local zone 1 takes panelGlobalBolge[0] and
    // local zone 2 takes panelGlobalBolge[1]. The index is 0-based, so door 0 (local 1) gives 7
    // and door 1 (local 2) gives 9, while local zones 0 and 3 give no zone.
    PanelRecord panel;
    panel.kapiLokalBolge = {1, 2, 0, 3};
    panel.panelGlobalBolge = {7, 9};
    EXPECT_EQ(doorGlobalZone(panel, 0), 7);
    EXPECT_EQ(doorGlobalZone(panel, 1), 9);
    EXPECT_EQ(doorGlobalZone(panel, 2), std::nullopt) << "local zone 0 has no global zone";
    EXPECT_EQ(doorGlobalZone(panel, 3), std::nullopt) << "local zone 3 has no global zone";
}

// cmdLastGroupNo_Click offers the highest stored number plus one, and only in new mode. From
// "1,1279" it offers 1280. From "1,1280" it would offer 1281, so the box stays empty and the limit
// message is shown. An empty table in new mode leaves the box empty with no message.
TEST_F(Editor, NextFreeNumberOnlyForANewGroupAndNeverAbove1280)
{
    struct Case
    {
        const char *stored;   // group numbers in the table
        bool newMode;
        QString shown;        // what the number box shows afterwards
        bool message;
    };
    const Case cases[] = {
        {"1,1279", true, QStringLiteral("1280"), false},
        {"1,1280", true, QString(), true},
        {"1,2", false, QStringLiteral("1"), false},   // browsing: the first group's number stays
        {"", true, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        messages.clear();
        // The table is cleared and refilled for each case before start(), so that the page reads
        // only this case's numbers.
        exec("DELETE FROM GroupsMaster");
        for (const QString &n : QString::fromLatin1(c.stored).split(u',', Qt::SkipEmptyParts))
            exec("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (:n, 'G')", {{":n", n.toInt()}});
        start();
        if (c.newMode)
            editor->cmdAddNewGroup_Click();
        editor->cmdLastGroupNo_Click();
        // While browsing, the box keeps the current group's number, which is 1 here.
        EXPECT_EQ(editor->fieldText(12), c.shown);
        EXPECT_EQ(shownKeys(), c.message ? QStringList{QStringLiteral("Grup No değeri 1280'i geçemez!")} : QStringList{});
    }
}

// A refusal keeps every box as typed and writes nothing. A save stores the number, limit and count
// and gives the group one door-rights row per slot.
TEST_F(Editor, SaveChecksTheGroupNumberAndTheInsideLimit)
{
    start();
    const QString passMessage =
        QStringLiteral("Kullanıcı Günlük Giriş Sayısı 0-255 arasında sayısal bir ifade olmalıdır!");
    const QString insideMessage = QStringLiteral("Grup İçerdeki Kullanıcı/Araç Sınırı sayısal bir ifade olmalıdır!");
    struct Case
    {
        const char *number;
        const char *insideLimit;
        bool saved;
        qlonglong storedLimit;
        const char *passCount = "";
        // An empty message stands for kNumberMessage. The refusals of the inside limit and of the
        // pass count name their own boxes.
        QString message = {};   // the refusal; empty: the group-number one
        // A null value here means the column must be stored as NULL, which is what an empty
        // pass-count box gives.
        QVariant storedPassCount = {};
    };
    // A limit above 9999 typed in the box is saved as 0 rather than refused ("1" with "10000").
    // Text in the limit box is refused. The pass count must be a whole number from 0 to 255: " 255
    // " is trimmed and stored as 255, while "256", "-1" and "1.5" are refused.
    const Case cases[] = {
        {"0", "", false, 0},      {"abc", "", false, 0},      {"1281", "", false, 0},  {"", "", false, 0},
        {"1", "10000", true, 0},  {"30", "9999", true, 9999}, {"31", "-5", true, -5},
        // Text never stands in a numeric column.
        {"40", "x", false, 0, "", insideMessage},
        {"41", "", false, 0, "abc", passMessage},
        {"42", "", false, 0, "256", passMessage},
        {"43", "", false, 0, "-1", passMessage},
        {"44", "", false, 0, "1.5", passMessage},
        {"45", "12", true, 12, " 255 ", {}, qlonglong(255)},
        {"46", "", true, 0, "0", {}, qlonglong(0)},
        {"47", "", true, 0, "", {}, QVariant()},
    };
    // Frees number 1 for the first saved case. The refresh makes the page read the table without
    // that group.
    exec("DELETE FROM GroupsMaster WHERE [Grup No] = 1");
    editor->cmdRefreshGroup_Click();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.number) + " | " + c.insideLimit);
        messages.clear();
        const QList<int> before = groupNumbers();
        // A successful save leaves new mode, so the next case needs a new click. After a refusal
        // the same pending group is retyped.
        if (!editor->newMode())
            editor->cmdAddNewGroup_Click();
        editor->setFieldText(12, QString::fromLatin1(c.number));
        editor->setFieldText(26, QStringLiteral("Grup %1").arg(QString::fromLatin1(c.number)));
        editor->setFieldText(6, QString::fromLatin1(c.insideLimit));
        editor->setFieldText(27, QString::fromLatin1(c.passCount));
        editor->cmdUpdateGroup_Click();
        if (!c.saved) {
            EXPECT_EQ(shownKeys(), QStringList{c.message.isEmpty() ? kNumberMessage : c.message});
            EXPECT_EQ(groupNumbers(), before);
            EXPECT_TRUE(editor->newMode()) << "the operator corrects the number and saves again";
            EXPECT_EQ(editor->fieldText(12), QString::fromLatin1(c.number));
            EXPECT_EQ(editor->fieldText(27), QString::fromLatin1(c.passCount));
            continue;
        }
        // The type check proves that the value was stored as an integer, not as the text " 255 "
        // that was typed.
        const QVariant pass = master(QString::fromLatin1(c.number).toInt(), QStringLiteral("Grup Gecis Sayisi"));
        EXPECT_EQ(pass.isNull(), c.storedPassCount.isNull());
        if (!c.storedPassCount.isNull()) {
            EXPECT_EQ(pass.typeId(), QMetaType::LongLong) << "stored as a number";
            EXPECT_EQ(pass.toLongLong(), c.storedPassCount.toLongLong());
        }
        const int n = QString::fromLatin1(c.number).toInt();
        EXPECT_TRUE(shownKeys().isEmpty()) << shownKeys().join(u'|').toStdString();
        EXPECT_FALSE(editor->newMode());
        EXPECT_EQ(master(n, QStringLiteral("Grup Icerdeki Kisi Sayisi")).toLongLong(), c.storedLimit);
        EXPECT_EQ(editor->currentGroupNo().toInt(), n) << "the saved group is current";
        // 64 is the slot count: every saved group gets exactly one detail row for each slot.
        EXPECT_EQ(detailRows(n), 64);
    }
}

// Two rows for slot 1 and one for slot 99 are left under number 7 before the save. The save must
// replace them, so exactly 64 rows are expected, with slots 1 to 64 in order.
TEST_F(Editor, ANewGroupGetsOneDefaultRowPerSlotReplacingRowsLeftUnderItsNumber)
{
    // Rows an earlier group 7 left behind, one of them for slot 1 with a right.
    exec("INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], [Seri No], Kapi1) VALUES "
         "(7, 'Eski', 1, 4097, -1), (7, 'Eski', 1, 4097, -1), (7, 'Eski', 99, 0, -1)");
    start();
    editor->cmdAddNewGroup_Click();
    // The list only fills once the new group is saved.
    EXPECT_EQ(editor->rights().rowCount(), 0) << "a new group has no door rights to show";
    editor->setFieldText(12, QStringLiteral("7"));
    editor->setFieldText(26, QStringLiteral("Yeni Grup"));
    editor->cmdUpdateGroup_Click();
    ASSERT_TRUE(messages.shown().isEmpty());

    ASSERT_EQ(detailRows(7), 64);
    auto q = db.select(QStringLiteral(
        "SELECT [Panel No], [Seri No], [Grup Adi], Kapi1, Kapi2, Kapi3, Kapi4, [Kapi1 Global Bolge No], "
        "[Kapi2 Global Bolge No], [Kapi3 Global Bolge No], [Kapi4 Global Bolge No], [Kapi1 Zaman Grup No], "
        "[Kapi2 Zaman Grup No], [Kapi3 Zaman Grup No], [Kapi4 Zaman Grup No], [Gecis Sayisi] "
        "FROM GroupsDetail WHERE [Grup No] = 7 ORDER BY [Panel No]"));
    ASSERT_TRUE(q);
    int slot = 0;
    while (q->next()) {
        ++slot;
        SCOPED_TRACE(slot);
        EXPECT_EQ(q->value(0).toInt(), slot);
        // The serial comes from the slot. The fixture keeps PanelSettings and the panel table the
        // same, so either source gives this value.
        EXPECT_EQ(q->value(1).toInt(), panels.slot(slot).seriNo);
        EXPECT_EQ(q->value(2).toString(), QStringLiteral("Yeni Grup"));
        // Columns 3 to 6 are the four door ticks; all start at 0.
        for (int c = 3; c <= 6; ++c)
            EXPECT_EQ(q->value(c).toInt(), 0) << "no door";
        // A new row's global zones and time groups all start at 1. The doors' own zones are only
        // written by a later save of a stored group.
        for (int c = 7; c <= 14; ++c)
            EXPECT_EQ(q->value(c).toInt(), 1) << "zones and time groups 1";
        EXPECT_EQ(q->value(15).toInt(), 0);
    }
    EXPECT_EQ(slot, 64);
    EXPECT_EQ(listedSlots(), (QList<int>{1, 2, 5})) << "the list shows the slots with a serial number";
    // Row 1 of the list is slot 2, because only slots 1, 2 and 5 hold a serial.
    EXPECT_EQ(editor->rights().rows().value(1, QStringLiteral("Panel Adi")).toString(), QStringLiteral("Depo"))
        << "a row names the panel of its slot, not the panel whose own number is the slot";
}

TEST_F(Editor, ARepeatedNumberIsRefusedAndWritesNothing)
{
    start();
    // Saving group 1 as it stands gives it 64 rows, so the count taken next also covers
    // door-rights rows.
    editor->cmdUpdateGroup_Click();   // group 1 gets its rows
    const int rowsBefore = count(QStringLiteral("SELECT count(*) FROM GroupsDetail"));
    messages.clear();
    addTyped({{12, QStringLiteral("1")}, {26, QStringLiteral("İkinci")}});
    EXPECT_EQ(shownKeys(), QStringList{kKeyMessage});
    EXPECT_EQ(groupNumbers(), (QList<int>{1, 2}));
    EXPECT_EQ(master(1, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Genel"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupsDetail")), rowsBefore);
    // Group 1's rows keep its own name; the refused name "İkinci" reached no row.
    EXPECT_EQ(detail(1, 1, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Genel"));
    // The typed group is still there to be corrected.
    EXPECT_TRUE(editor->newMode());
    EXPECT_EQ(editor->fieldText(26), QStringLiteral("İkinci"));
    // The same pending group is saved under a free number. It keeps the name that was typed before
    // the refusal.
    editor->setFieldText(12, QStringLiteral("3"));
    messages.clear();
    editor->cmdUpdateGroup_Click();
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(master(3, QStringLiteral("Grup Adi")).toString(), QStringLiteral("İkinci"));
    EXPECT_EQ(detailRows(3), 64);
}

TEST_F(Editor, SavingAStoredGroupKeepsItsRightsAndTakesItsNameAndDoorZones)
{
    start();
    editor->cmdUpdateGroup_Click();   // group 1 gets its 64 rows
    // Every row gets zone 42 and a pass count of 6, so the test can tell which zones the save
    // overwrote. Slot 10's row is then deleted, so the save must add a row for it.
    exec("UPDATE GroupsDetail SET [Kapi1 Global Bolge No] = 42, [Kapi2 Global Bolge No] = 42, "
         "[Kapi3 Global Bolge No] = 42, [Kapi4 Global Bolge No] = 42, [Gecis Sayisi] = 6");
    exec("DELETE FROM GroupsDetail WHERE [Grup No] = 1 AND [Panel No] = 10");
    // The refresh makes the page read the changed rows before any edit.
    editor->cmdRefreshGroup_Click();

    // Door rights on two rows; moving between them keeps both.
    moveToSlot(1);
    // -1 marks a ticked door and 0 an unticked one, as the later checks show.
    editor->rights().setValue(QStringLiteral("Kapi2"), -1);
    editor->rights().setValue(QStringLiteral("Kapi2 Zaman Grup No"), 3);
    moveToSlot(2);
    editor->rights().setValue(QStringLiteral("Kapi1"), -1);
    // Moving between rows keeps the edit in memory; nothing is written until "Kaydet".
    moveToSlot(1);
    EXPECT_EQ(editor->rights().value(QStringLiteral("Kapi2")).toInt(), -1);
    editor->setFieldText(26, QStringLiteral("Personel"));
    editor->cmdUpdateGroup_Click();
    ASSERT_TRUE(messages.shown().isEmpty());

    EXPECT_EQ(detailRows(1), 64) << "the missing slot got its row";
    EXPECT_EQ(detail(1, 1, QStringLiteral("Kapi2")).toInt(), -1);
    EXPECT_EQ(detail(1, 1, QStringLiteral("Kapi2 Zaman Grup No")).toInt(), 3);
    EXPECT_EQ(detail(1, 2, QStringLiteral("Kapi1")).toInt(), -1);
    EXPECT_EQ(detail(1, 2, QStringLiteral("Kapi2")).toInt(), 0);
    EXPECT_EQ(detail(1, 1, QStringLiteral("Gecis Sayisi")).toInt(), 6) << "the count stays";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupsDetail WHERE [Grup No] = 1 "
                                   "AND [Grup Adi] = 'Personel'")),
              64);
    EXPECT_EQ(master(1, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Personel"));
    // Slot 1's doors are in local zones 1, 2, 0 and 3; slot 2's in 2, 2, 1, 1.
    const int zones1[] = {7, 9, 42, 42};
    const int zones2[] = {5, 5, 4, 4};
    for (int d = 1; d <= 4; ++d) {
        EXPECT_EQ(detail(1, 1, doorColumn(d, " Global Bolge No")).toInt(), zones1[d - 1]) << "door " << d;
        EXPECT_EQ(detail(1, 2, doorColumn(d, " Global Bolge No")).toInt(), zones2[d - 1]) << "door " << d;
    }
    // The row added for slot 10 gets the defaults (zone 1, count 0), not the 42 and 6 of its
    // neighbours.
    EXPECT_EQ(detail(1, 10, QStringLiteral("Kapi1 Global Bolge No")).toInt(), 1) << "the added row has defaults";
    EXPECT_EQ(detail(1, 10, QStringLiteral("Gecis Sayisi")).toInt(), 0);
    // Group 2 had no rows before and has none after.
    EXPECT_EQ(detailRows(2), 0) << "another group is not touched";
}

TEST_F(Editor, ASaveWritesTheSerialsAndDoorZonesTheFileHoldsNotThoseOfTheStart)
{
    // This station loaded its panel table at its start; another station
    // then saved slot 1's global zone of local zone 1 and slot 2's serial.
    start();
    // The first save only creates default rows with zone 1. The second save, now of a stored
    // group, writes the doors' zones, which the assertion checks as 7.
    editor->cmdUpdateGroup_Click(); // the group's rows, with the defaults
    editor->cmdUpdateGroup_Click(); // and the doors' zones
    ASSERT_EQ(detail(1, 1, QStringLiteral("Kapi1 Global Bolge No")).toInt(), 7);
    // runDbPeer writes through a separate process. This editor's panel table still holds zone 7
    // and serial 0x1002.
    const test::PeerAnswer a = test::runDbPeer(
        {QStringLiteral("query"), dir.filePath(QStringLiteral("VT480_DB200.db")),
         QStringLiteral("UPDATE PanelSettings SET [Panel Global Bolge1] = 5 WHERE [Sira No] = 1")});
    ASSERT_TRUE(a.ok) << a.err.toStdString();
    const test::PeerAnswer b = test::runDbPeer(
        {QStringLiteral("query"), dir.filePath(QStringLiteral("VT480_DB200.db")),
         QStringLiteral("UPDATE PanelSettings SET [Seri No] = 8194 WHERE [Sira No] = 2")});
    ASSERT_TRUE(b.ok) << b.err.toStdString();

    // The group's save, then the walk over every group, as after a panel's save.
    for (const bool walk : {false, true}) {
        SCOPED_TRACE(walk ? "the walk over all groups" : "the group's save");
        // Each pass first sets every row's zone and serial to 1, so a stale value cannot pass the
        // checks by chance.
        exec("UPDATE GroupsDetail SET [Kapi1 Global Bolge No] = 1, [Seri No] = 1");
        if (walk)
            editor->UpdateAllGroups();
        else
            editor->cmdUpdateGroup_Click();
        EXPECT_TRUE(messages.shown().isEmpty());
        // Slot 1's doors are in local zones 1, 2, 0 and 3.
        EXPECT_EQ(detail(1, 1, QStringLiteral("Kapi1 Global Bolge No")).toInt(), 5);
        EXPECT_EQ(detail(1, 1, QStringLiteral("Kapi2 Global Bolge No")).toInt(), 9);
        // Slot 2's serial must be the file's 8194, not the table's 0x1002.
        EXPECT_EQ(detail(1, 2, QStringLiteral("Seri No")).toInt(), 8194);
        EXPECT_EQ(detail(1, 1, QStringLiteral("Seri No")).toInt(), 0x1001);
    }
}

TEST_F(Editor, SavesWriteOnlyWhatThisStationTypedOfTheGroupsLimitAndName)
{
    // This station read its page; another station then saved group 1's
    // inside limit and name, and a limit of "abc" for group 2.
    const QString file = dir.filePath(QStringLiteral("VT480_DB200.db"));
    // An ASSERT inside the lambda ends only the lambda; the test records the failure and goes on.
    const auto otherStation = [&file](const char *sql) {
        const test::PeerAnswer a = test::runDbPeer({QStringLiteral("query"), file, QString::fromUtf8(sql)});
        ASSERT_TRUE(a.ok) << a.err.toStdString();
    };
    struct Case
    {
        const char *how;
        std::function<void(AccessGroupEditor &)> save;
        // A null pointer means the case types nothing in box 6, so the page's stale limit must not
        // overwrite the file.
        const char *typedLimit;   // null: the operator leaves the box alone
        qlonglong limit;          // group 1's stored limit afterwards
        bool walk;                // every group saved
    };
    const auto walk = [](AccessGroupEditor &e) { e.UpdateAllGroups(); };
    const auto daily = [](AccessGroupEditor &e) {
        e.setFieldText(27, QStringLiteral("5"));
        e.cmdUpdateGroup_Click();
    };
    const auto all = [](AccessGroupEditor &e) { e.cmdUpdateAllGroups_Click(); };
    // Without typing, the 25 another station stored stays. A typed 40 is written. A typed 10000 is
    // written as 0 instead of being refused.
    const Case cases[] = {
        {"the walk after a panel's save", walk, nullptr, 25, true},
        {"group 1 saved with the daily count typed", daily, nullptr, 25, false},
        {"Tüm Gruplar Kaydet", all, nullptr, 25, true},
        {"the walk, a limit typed", walk, "40", 40, true},
        {"group 1 saved, a limit typed", daily, "40", 40, false},
        {"Tüm Gruplar Kaydet, a limit typed", all, "40", 40, true},
        {"group 1 saved, a limit above 9999 typed", daily, "10000", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // Group 1's name, limit and count, group 2's limit and group 1's detail names are reset
        // before each case, and start() reads them in that state.
        exec("UPDATE GroupsMaster SET [Grup Adi] = 'Genel', [Grup Icerdeki Kisi Sayisi] = 0, "
             "[Grup Gecis Sayisi] = 0 WHERE [Grup No] = 1");
        exec("UPDATE GroupsMaster SET [Grup Icerdeki Kisi Sayisi] = 0 WHERE [Grup No] = 2");
        exec("UPDATE GroupsDetail SET [Grup Adi] = 'Genel' WHERE [Grup No] = 1");
        start();
        // Only the first case finds no detail rows. The walk creates them so the name checks have
        // 64 rows to count.
        if (detailRows(1) == 0)
            editor->UpdateAllGroups();
        ASSERT_EQ(detail(1, 64, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Genel"));
        messages.clear();

        otherStation("UPDATE GroupsMaster SET [Grup Icerdeki Kisi Sayisi] = 25, [Grup Adi] = 'Yeni' "
                     "WHERE [Grup No] = 1");
        // The column takes the text 'abc' as stored, so group 2 holds a limit that the save's
        // check would refuse.
        otherStation("UPDATE GroupsMaster SET [Grup Icerdeki Kisi Sayisi] = 'abc' WHERE [Grup No] = 2");
        ASSERT_EQ(editor->currentGroupNo().toInt(), 1);
        // The page still shows what it read before the other station's writes.
        ASSERT_EQ(editor->fieldText(26), QStringLiteral("Genel")) << "the page shows what it read";
        if (c.typedLimit)
            editor->setFieldText(6, QString::fromLatin1(c.typedLimit));
        c.save(*editor);

        EXPECT_TRUE(shownKeys().isEmpty()) << shownKeys().join(u'|').toStdString();
        const QVariant limit = master(1, QStringLiteral("Grup Icerdeki Kisi Sayisi"));
        EXPECT_EQ(limit.toLongLong(), c.limit);
        // The name was not typed, so the file's 'Yeni' stays and the door rows are renamed to
        // match it.
        EXPECT_EQ(master(1, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Yeni"));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupsDetail WHERE [Grup No] = 1 AND [Grup Adi] = 'Yeni'")),
                  64)
            << "the door rows name the group as GroupsMaster does";
        if (!c.walk) {
            // Only the single-save cases type 5 in box 27.
            EXPECT_EQ(master(1, QStringLiteral("Grup Gecis Sayisi")).toInt(), 5) << "the typed count is written";
        }
        // A stored limit the save's check refuses becomes 0 when the walk
        // saves its group; a save of another group leaves it.
        const QVariant other = master(2, QStringLiteral("Grup Icerdeki Kisi Sayisi"));
        // A walk saves group 2 as well, turning 'abc' into the integer 0. A save of group 1 alone
        // leaves group 2's text.
        if (c.walk) {
            EXPECT_EQ(other.typeId(), QMetaType::LongLong) << other.toString().toStdString();
            EXPECT_EQ(other.toLongLong(), 0);
        } else {
            EXPECT_EQ(other.toString(), QStringLiteral("abc"));
        }
        // After the save the page reads the file again, so the other station's name appears.
        EXPECT_EQ(editor->fieldText(26), QStringLiteral("Yeni")) << "the page shows the file after the save";
    }
}

// Kept: -7, ' 25 ', 9999, '-3', 2.5 and -99999. Replaced with the integer 0: 'abc', '', 12000,
// '10000' and NULL. Because quote() shows the stored type, a text ' 25 ' that stays text counts as
// kept.
TEST_F(Editor, AStoredLimitIsKeptUnlessTheChecksRefuseIt)
{
    // Stored limits the walk meets on groups nobody edited on this station.
    struct Case
    {
        const char *stored;
        QVariant written;   // Null: the stored value stays as it was
    };
    const Case cases[] = {
        {"'abc'", qlonglong(0)},  {"''", qlonglong(0)}, {"12000", qlonglong(0)}, {"'10000'", qlonglong(0)},
        {"NULL", qlonglong(0)},   {"-7", QVariant()},   {"' 25 '", QVariant()},  {"9999", QVariant()},
        {"'-3'", QVariant()},     {"2.5", QVariant()},  {"-99999", QVariant()},
    };
    start();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Group 2 is rebuilt in each case with the value spliced into the SQL as a literal, so its
        // stored type is the one written in the case.
        exec("DELETE FROM GroupsMaster WHERE [Grup No] = 2");
        const QString insert = QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Grup Icerdeki Kisi "
                                              "Sayisi]) VALUES (2, 'Misafir', %1)")
                                   .arg(QString::fromLatin1(c.stored));
        ASSERT_TRUE(db.exec(insert).ok());
        // quote() returns the SQL literal, so 25 and ' 25 ' compare as different.
        const QVariant before = scalar(QStringLiteral("SELECT quote([Grup Icerdeki Kisi Sayisi]) FROM GroupsMaster "
                                                      "WHERE [Grup No] = 2"));
        editor->UpdateAllGroups();
        EXPECT_TRUE(messages.shown().isEmpty());
        const QVariant after = scalar(QStringLiteral("SELECT quote([Grup Icerdeki Kisi Sayisi]) FROM GroupsMaster "
                                                     "WHERE [Grup No] = 2"));
        // A null expectation means the value must be exactly as it was before the walk.
        EXPECT_EQ(after.toString(), c.written.isNull() ? before.toString() : c.written.toString());
    }
}

TEST_F(Editor, AFileHeldByAnotherStationIsToldInTheOperatorsWordsAndTheSaveGoesThroughAfterIt)
{
    const QString held = QStringLiteral("Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
    struct Case
    {
        const char *how;
        std::function<void(AccessGroupEditor &)> save;
    };
    const Case cases[] = {
        {"Kaydet", [](AccessGroupEditor &e) { e.cmdUpdateGroup_Click(); }},
        {"Tüm Gruplar Kaydet", [](AccessGroupEditor &e) { e.cmdUpdateAllGroups_Click(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        exec("UPDATE GroupsMaster SET [Grup Adi] = 'Genel' WHERE [Grup No] = 1");
        start();
        messages.clear();
        editor->setFieldText(26, QStringLiteral("Tutuldu"));
        {
            // The other process holds a write statement open on the file until release().
            // BusyWaitLimit shortens this connection's busy wait for the scope, so the save fails
            // soon instead of waiting.
            test::FileHeldByPeer peer(dir.filePath(QStringLiteral("VT480_DB200.db")),
                                      QStringLiteral("UPDATE GroupsMaster SET [Grup Gecis Sayisi] = 0"));
            ASSERT_TRUE(peer.held());
            db::BusyWaitLimit shortWait(db, 50);
            c.save(*editor);
            // Only the message saying the file is held is expected, not kFailedMessage.
            EXPECT_EQ(shownKeys(), QStringList{held});
            ASSERT_TRUE(peer.release());
        }
        // Nothing reached the file. The page still holds the typed name for the next attempt.
        EXPECT_EQ(master(1, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Genel"));
        EXPECT_EQ(editor->fieldText(26), QStringLiteral("Tutuldu")) << "the typed name waits for the next save";
        messages.clear();
        // The same save runs again once the file is free, and now goes through with the waiting
        // name.
        c.save(*editor);
        EXPECT_TRUE(shownKeys().isEmpty()) << shownKeys().join(u'|').toStdString();
        EXPECT_EQ(master(1, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Tutuldu"));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupsDetail WHERE [Grup Adi] = 'Tutuldu'")), 64);
    }
}

TEST_F(Editor, ARenumberedGroupTakesItsRightsAlong)
{
    start();
    // The first save gives group 1 its rows; the tick on slot 2's third door is then saved.
    editor->cmdUpdateGroup_Click();
    moveToSlot(2);
    editor->rights().setValue(QStringLiteral("Kapi3"), -1);
    editor->cmdUpdateGroup_Click();
    // Rows an earlier group 9 left behind.
    exec("INSERT INTO GroupsDetail ([Grup No], [Panel No], [Seri No], Kapi4) VALUES (9, 2, 4098, -1)");

    // A new number typed on stored group 1 renumbers it. The leftover row under 9 is dropped, and
    // group 1's rows, tick included, move to 9.
    editor->setFieldText(12, QStringLiteral("9"));
    editor->cmdUpdateGroup_Click();
    ASSERT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(groupNumbers(), (QList<int>{2, 9}));
    EXPECT_EQ(detailRows(1), 0);
    EXPECT_EQ(detailRows(9), 64);
    EXPECT_EQ(detail(9, 2, QStringLiteral("Kapi3")).toInt(), -1);
    EXPECT_EQ(detail(9, 2, QStringLiteral("Kapi4")).toInt(), 0) << "the leftover row went";
    EXPECT_EQ(editor->currentGroupNo().toInt(), 9);
    // The list is read again under the new number and still shows the slots with a serial.
    EXPECT_EQ(listedSlots(), (QList<int>{1, 2, 5}));
}

TEST_F(Editor, EditsAreKeptAcrossGroupMovesUntilKaydetOrADiscard)
{
    start();
    editor->cmdUpdateGroup_Click();   // both groups get their rows
    editor->groups().moveToRow(1);
    editor->cmdUpdateGroup_Click();
    struct End
    {
        const char *how;
        std::function<void()> end;
        bool saved;
    };
    // Only "Kaydet" writes. Cancelling a new group, a refresh and dropAccessGroupEdits each
    // discard the pending edits of every group.
    const End ends[] = {
        {"Kaydet", [this] { editor->cmdUpdateGroup_Click(); }, true},
        {"Yeni then Vazgeç", [this] { editor->cmdAddNewGroup_Click(); editor->cmdAddNewGroup_Click(); }, false},
        {"refresh", [this] { editor->cmdRefreshGroup_Click(); }, false},
        {"sub-page change", [this] { editor->dropAccessGroupEdits(); }, false},
    };
    for (const End &e : ends) {
        SCOPED_TRACE(e.how);
        // Each end starts from unticked doors and group 1 named 'Genel'. The refresh reads them
        // and drops what the last round left.
        exec("UPDATE GroupsDetail SET Kapi1 = 0");
        exec("UPDATE GroupsMaster SET [Grup Adi] = 'Genel' WHERE [Grup No] = 1");
        editor->cmdRefreshGroup_Click();
        ASSERT_EQ(editor->currentGroupNo().toInt(), 1);
        moveToSlot(1);
        editor->rights().setValue(QStringLiteral("Kapi1"), -1);
        editor->setFieldText(26, QStringLiteral("Degisti"));
        // Changing group keeps group 1's edits in memory; group 2 shows its own stored ticks.
        editor->groups().moveToRow(1);
        moveToSlot(1);
        EXPECT_EQ(editor->rights().value(QStringLiteral("Kapi1")).toInt(), 0) << "group 2 shows its own door";
        moveToSlot(2);
        editor->rights().setValue(QStringLiteral("Kapi1"), -1);
        editor->groups().moveFirst();
        moveToSlot(1);
        EXPECT_EQ(editor->rights().value(QStringLiteral("Kapi1")).toInt(), -1) << "the ticked door is still ticked";
        EXPECT_EQ(editor->fieldText(26), QStringLiteral("Degisti"));
        // The file is unchanged until the end action runs.
        EXPECT_EQ(detail(1, 1, QStringLiteral("Kapi1")).toInt(), 0) << "nothing written before the end";
        e.end();
        const int written = e.saved ? -1 : 0;
        EXPECT_EQ(detail(1, 1, QStringLiteral("Kapi1")).toInt(), written);
        // Kaydet on group 1 also writes group 2's edit, and a discard drops it.
        EXPECT_EQ(detail(2, 2, QStringLiteral("Kapi1")).toInt(), written) << "the group left goes along";
        EXPECT_EQ(detail(2, 1, QStringLiteral("Kapi1")).toInt(), 0);
        EXPECT_EQ(master(1, QStringLiteral("Grup Adi")).toString(),
                  e.saved ? QStringLiteral("Degisti") : QStringLiteral("Genel"));
        // After any end, no group holds pending edits.
        EXPECT_FALSE(editor->hasPendingEdits());
        editor->groups().moveToRow(1);
        moveToSlot(2);
        // Group 2 read again shows what the file now holds.
        EXPECT_EQ(editor->rights().value(QStringLiteral("Kapi1")).toInt(), written);
    }
}

// Group 1 is left with "abc" and group 2 gets a new name. Kaydet checks both, moves the list back
// to group 1 to show the refusal, and writes nothing, not even group 2's name.
TEST_F(Editor, KaydetChecksEveryEditedGroupAndShowsTheRefusedOne)
{
    start();
    editor->setFieldText(12, QStringLiteral("abc"));   // left wrong on group 1
    editor->groups().moveToRow(1);
    editor->setFieldText(26, QStringLiteral("Konuk"));
    editor->cmdUpdateGroup_Click();
    EXPECT_EQ(shownKeys(), QStringList{kNumberMessage});
    EXPECT_EQ(editor->currentGroupNo().toInt(), 1) << "the list shows the group to correct";
    EXPECT_EQ(editor->fieldText(12), QStringLiteral("abc"));
    EXPECT_EQ(master(2, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Misafir")) << "nothing written";

    messages.clear();
    // With the number corrected, both edits are written: group 1 becomes 12 and group 2 takes the
    // name "Konuk".
    editor->setFieldText(12, QStringLiteral("12"));
    editor->cmdUpdateGroup_Click();
    EXPECT_TRUE(shownKeys().isEmpty());
    EXPECT_EQ(groupNumbers(), (QList<int>{2, 12})) << "group 1 renumbered";
    EXPECT_EQ(master(2, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Konuk"));
    EXPECT_EQ(detailRows(2), 64);
}

TEST_F(Editor, KaydetWithoutAGroupShownSaysSo)
{
    exec("DELETE FROM GroupsMaster");
    start();
    editor->cmdUpdateGroup_Click();
    // With GroupsMaster empty there is no group to save, so only the no-record message appears.
    EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Kayıt yok!")});
    EXPECT_TRUE(groupNumbers().isEmpty());
}

TEST_F(Editor, AGroupAndItsRowsAreSavedTogetherOrNotAtAll)
{
    start();
    // The trigger aborts the insert of slot 40's row, so the save fails after slots 1 to 39 were
    // already written.
    exec("CREATE TRIGGER refuse_slot_40 BEFORE INSERT ON GroupsDetail WHEN NEW.[Panel No] = 40 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    addTyped({{12, QStringLiteral("8")}, {26, QStringLiteral("Yarım")}});
    // The new group 8 and its first 39 rows are gone together, and the editor stays in new mode
    // with the typed name.
    EXPECT_EQ(shownKeys(), QStringList{kFailedMessage});
    EXPECT_EQ(groupNumbers(), (QList<int>{1, 2}));
    EXPECT_EQ(detailRows(8), 0);
    EXPECT_TRUE(editor->newMode());
    EXPECT_EQ(editor->fieldText(26), QStringLiteral("Yarım"));

    // A stored group: its new name stays off the table with its rows.
    editor->cmdAddNewGroup_Click();   // Vazgeç
    messages.clear();
    editor->setFieldText(26, QStringLiteral("Adı Değişti"));
    editor->cmdUpdateGroup_Click();
    EXPECT_EQ(shownKeys(), QStringList{kFailedMessage});
    EXPECT_EQ(master(1, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Genel"));
    // The name change is undone together with the rows, so group 1 keeps 'Genel' and still has no
    // rows.
    EXPECT_EQ(detailRows(1), 0);
}

namespace {

// A broken table the statements of a save still write to: its view takes
// inserts, updates and deletes into the stored rows.
void writableThroughView(const QSqlDatabase &connection, const QString &table)
{
    // Reads the columns from the table named with the "_rows" suffix; field 1 of each table_info
    // row is the column name.
    QSqlQuery info(connection);
    ASSERT_TRUE(info.exec(QStringLiteral("PRAGMA table_info([%1_rows])").arg(table)));
    QStringList columns, values, sets;
    while (info.next()) {
        // Names are bracketed because the column names hold spaces.
        const QString c = QStringLiteral("[%1]").arg(info.value(1).toString());
        columns << c;
        values << QStringLiteral("NEW.") + c;
        sets << c + QStringLiteral(" = NEW.") + c;
    }
    // The update and delete triggers find the stored row by [Kayit No], so each row of the view
    // must carry its own stored key.
    const QStringList triggers{
        QStringLiteral("CREATE TRIGGER [%1 insert] INSTEAD OF INSERT ON [%1] BEGIN "
                       "INSERT INTO [%1_rows] (%2) VALUES (%3); END")
            .arg(table, columns.join(u','), values.join(u',')),
        QStringLiteral("CREATE TRIGGER [%1 update] INSTEAD OF UPDATE ON [%1] BEGIN "
                       "UPDATE [%1_rows] SET %2 WHERE [Kayit No] = OLD.[Kayit No]; END")
            .arg(table, sets.join(u',')),
        QStringLiteral("CREATE TRIGGER [%1 delete] INSTEAD OF DELETE ON [%1] BEGIN "
                       "DELETE FROM [%1_rows] WHERE [Kayit No] = OLD.[Kayit No]; END")
            .arg(table)};
    // Each trigger is run as its own statement through a separate query.
    for (const QString &sql : triggers) {
        QSqlQuery q(connection);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
}

} // namespace

// A door-rights row that cannot be read (a damaged page) ends the save's
// read of the group's rows: that is no end of the rows, and the slots after
// it keep their one row each. The save fails whole and says so.
TEST_F(Editor, ADoorRightsRowThatCannotBeReadFailsTheSave)
{
    start();
    // The first save gives group 1 its 64 rows, so the failing save below meets stored rows.
    editor->cmdUpdateGroup_Click();
    ASSERT_EQ(detailRows(1), 64);
    ASSERT_TRUE(messages.shown().isEmpty());
    // From here on, reading group 1's row for slot 20 fails.
    test::breakColumn(db.connection(), QStringLiteral("GroupsDetail"), QStringLiteral("Kapi1 Global Bolge No"),
                      QStringLiteral("[Grup No] = 1 AND [Panel No] = 20"));
    writableThroughView(db.connection(), QStringLiteral("GroupsDetail"));
    // Read in slot order a row at a time: the slots before the broken one
    // come before the failure.
    exec("CREATE INDEX GroupsDetailRowsOrder ON GroupsDetail_rows ([Grup No], [Panel No], [Kayit No])");

    editor->setFieldText(26, QStringLiteral("Personel"));
    editor->cmdUpdateGroup_Click();
    EXPECT_EQ(shownKeys(), QStringList{kFailedMessage});
    // Still 64 rows: the failed read was not taken as the end of the rows, so no extra rows were
    // added for slots 21 to 64.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupsDetail_rows WHERE [Grup No] = 1")), 64);
    // The largest row count per slot is 1, so no slot got a second row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupsDetail_rows WHERE [Grup No] = 1 "
                                   "GROUP BY [Panel No] ORDER BY count(*) DESC LIMIT 1")),
              1)
        << "a slot with two rows";
    // The name stays in the table, and the typed name stays on the page.
    EXPECT_EQ(master(1, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Genel"));
    EXPECT_EQ(editor->fieldText(26), QStringLiteral("Personel"));
}

TEST_F(Editor, SerialUpdateWritesOnlySlotsHoldingAPanel)
{
    // The recursive query builds a row for every slot 1 to 64 in every group, each with serial
    // 111.
    exec("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 64) "
         "INSERT INTO GroupsDetail ([Grup No], [Panel No], [Seri No]) "
         "SELECT g.[Grup No], n.k, 111 FROM n, GroupsMaster g");
    // This change exists only in the in-memory panel table. The expected 0x2001 shows that
    // UpdateGroupsDetailTable reads the table, not PanelSettings.
    panels.slot(1).seriNo = 0x2001;
    // Slot 4 has a panel ID but no serial, and slot 5 a serial but no panel ID. Both keep 111, as
    // does the empty slot 6, while slots 1 and 2, which hold both, are written.
    panels.slot(4).panelId = 5;   // a panel ID but serial 0
    // slot 5 holds serial 0x1005 without a panel ID
    start();
    editor->UpdateGroupsDetailTable();
    for (int g : {1, 2}) {
        SCOPED_TRACE(g);
        EXPECT_EQ(detail(g, 1, QStringLiteral("Seri No")).toInt(), 0x2001);
        EXPECT_EQ(detail(g, 2, QStringLiteral("Seri No")).toInt(), 0x1002);
        EXPECT_EQ(detail(g, 4, QStringLiteral("Seri No")).toInt(), 111);
        EXPECT_EQ(detail(g, 5, QStringLiteral("Seri No")).toInt(), 111);
        EXPECT_EQ(detail(g, 6, QStringLiteral("Seri No")).toInt(), 111);
    }
    // All 64 rows are listed because every row still holds a serial above 0, even though only
    // three slots in the table have one.
    EXPECT_EQ(listedSlots().size(), 64) << "every row still shows a serial above 0";
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Editor, WalksSaveEveryGroupOnceAndTellOnlyWhatWasRefused)
{
    // Group 3's limit of 12000 is refused and becomes 0. Group 1500 is out of range and has one
    // leftover row.
    exec("INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Grup Icerdeki Kisi Sayisi]) "
         "VALUES (3, 'Aktarılan', 12000), (1500, 'Fazla', 0)");
    exec("INSERT INTO GroupsDetail ([Grup No], [Panel No], [Seri No], Kapi1) VALUES (1500, 1, 5, -1)");
    start();
    // The group on screen goes with its unsaved name.
    editor->setFieldText(26, QStringLiteral("Ekranda"));

    // The walk saves group 1 with the name typed on the page, groups 2 and 3 as stored, and
    // refuses 1500.
    editor->UpdateAllGroups();
    EXPECT_EQ(shownKeys(), QStringList{kNumberMessage}) << "group 1500 is refused";
    // A plain UpdateAllGroups call never switches the busy state.
    EXPECT_TRUE(busy.isEmpty()) << "the callers hold the busy state";
    EXPECT_EQ(visitorRefreshes, 1);
    for (int g : {1, 2, 3})
        EXPECT_EQ(detailRows(g), 64) << g;
    // Both the master row and the door rows take the typed name.
    EXPECT_EQ(master(1, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Ekranda"));
    EXPECT_EQ(detail(1, 64, QStringLiteral("Grup Adi")).toString(), QStringLiteral("Ekranda"));
    EXPECT_EQ(master(3, QStringLiteral("Grup Icerdeki Kisi Sayisi")).toInt(), 0);
    // The refused group's single row is left as it was.
    EXPECT_EQ(detailRows(1500), 1) << "a refused group's rows stay as they are";
    EXPECT_EQ(editor->currentGroupNo().toInt(), 1) << "the list stands on its first group";
    EXPECT_EQ(listedSlots(), (QList<int>{1, 2, 5}));

    // The button: the same walk under the busy state; a second walk adds nothing.
    messages.clear();
    // The button runs the same walk wrapped in busy on and off.
    editor->cmdUpdateAllGroups_Click();
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_EQ(visitorRefreshes, 2);
    EXPECT_EQ(shownKeys(), QStringList{kNumberMessage});
    // Three groups with 64 rows each, plus 1500's one row: the second walk added nothing.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupsDetail")), 3 * 64 + 1);
}

TEST_F(Editor, NoWalkRunsWhileANewGroupIsPendingOrWithoutGroups)
{
    start();
    editor->cmdAddNewGroup_Click();
    // In new mode the lock names the all-groups button and stands disabled.
    EXPECT_TRUE(editor->lock().names().contains(QStringLiteral("cmdUpdateAllGroups")));
    EXPECT_FALSE(editor->lock().enabled());
    editor->cmdUpdateAllGroups_Click();
    editor->UpdateAllGroups();
    // Group 1 had no rows and none were written, so neither walk ran.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupsDetail")), 0);
    EXPECT_TRUE(busy.isEmpty());
    EXPECT_EQ(visitorRefreshes, 0);
    EXPECT_TRUE(editor->newMode()) << "the pending group stays";

    // This click cancels the new group. The table is then emptied and refreshed, and with no group
    // both walks do nothing and show nothing.
    editor->cmdAddNewGroup_Click();
    exec("DELETE FROM GroupsMaster");
    editor->cmdRefreshGroup_Click();
    editor->cmdUpdateAllGroups_Click();
    editor->UpdateAllGroups();
    EXPECT_TRUE(busy.isEmpty());
    EXPECT_EQ(visitorRefreshes, 0);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(Editor, DeleteRemovesTheGroupWithItsRowsOrKeepsItWhole)
{
    exec("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (3, 'Üçüncü')");
    start();
    // The walk gives all three groups their rows before the deletions.
    editor->UpdateAllGroups();
    ASSERT_EQ(count(QStringLiteral("SELECT count(*) FROM GroupsDetail")), 3 * 64);

    // A failing statement: the group and all its rows stay.
    exec("CREATE TRIGGER keep_groups BEFORE DELETE ON GroupsMaster BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // The next question is answered yes; the question itself appears among the shown messages.
    messages.answerNext(true);
    editor->cmdDeleteGroup_Click();
    EXPECT_EQ(shownKeys(), (QStringList{QStringLiteral("Bu grubu silmek istiyor musunuz?"),
                                        QStringLiteral("Sınırlama seçenekleri silinemediği için grup silinemedi, "
                                                       "Tekrar deneyiniz!")}));
    EXPECT_EQ(groupNumbers(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(detailRows(1), 64);
    // The failed deletion leaves group 1 current with its list.
    EXPECT_EQ(editor->currentGroupNo().toInt(), 1);
    EXPECT_EQ(listedSlots(), (QList<int>{1, 2, 5}));
    exec("DROP TRIGGER keep_groups");

    // The next group becomes current; the list of door rights stays empty.
    messages.clear();
    messages.answerNext(true);
    // Group 1 is deleted. The next group, 2, becomes current, the door-rights list is expected to
    // be empty, and the caption already names Misafir.
    editor->cmdDeleteGroup_Click();
    EXPECT_EQ(groupNumbers(), (QList<int>{2, 3}));
    EXPECT_EQ(detailRows(1), 0);
    EXPECT_EQ(editor->currentGroupNo().toInt(), 2);
    EXPECT_EQ(editor->rights().rowCount(), 0);
    EXPECT_TRUE(editor->frAccessGroupsCaption().startsWith(QStringLiteral("\"Misafir\" ")));

    // The last group: the new last group becomes current.
    editor->groups().moveLast();
    // Deleting the last group, 3, makes the new last group, 2, current.
    messages.answerNext(true);
    editor->cmdDeleteGroup_Click();
    EXPECT_EQ(groupNumbers(), (QList<int>{2}));
    EXPECT_EQ(editor->currentGroupNo().toInt(), 2);

    // No answers Yes: nothing.
    messages.answerNext(false);
    // Answered no, the question changes nothing.
    editor->cmdDeleteGroup_Click();
    EXPECT_EQ(groupNumbers(), (QList<int>{2}));
}

TEST_F(Editor, NewCancelRefreshAndFindLeaveNoPendingGroup)
{
    start();
    editor->groups().moveToRow(1);
    const std::pair<const char *, std::function<void()>> ends[] = {
        {"cancel", [this] { editor->cmdAddNewGroup_Click(); }},
        {"refresh", [this] { editor->cmdRefreshGroup_Click(); }},
        {"find", [this] { editor->cmdFindGroup_Click(); }},
        {"sub-page change", [this] { editor->dropAccessGroupEdits(); }},
    };
    // Every find gets a default PickAnswer without a dialog.
    editor->runPickList = [](const PickRequest &) { return PickAnswer{}; };
    for (const auto &[what, end] : ends) {
        SCOPED_TRACE(what);
        // Each round starts a new group and types 77. None of the ends may leave that group
        // pending or save it.
        editor->cmdAddNewGroup_Click();
        ASSERT_TRUE(editor->newMode());
        EXPECT_EQ(editor->cmdAddNewGroupCaption(), QStringLiteral("Vazgeç"));
        editor->setFieldText(12, QStringLiteral("77"));
        end();
        EXPECT_FALSE(editor->newMode());
        EXPECT_FALSE(editor->groups().hasPending());
        EXPECT_EQ(editor->cmdAddNewGroupCaption(), QStringLiteral("Yeni"));
        EXPECT_TRUE(editor->lock().enabled());
        // A stored group row stays current after each end.
        EXPECT_TRUE(editor->groups().currentRow() >= 0);
        EXPECT_EQ(groupNumbers(), (QList<int>{1, 2}));
    }
    editor->groups().moveToRow(1);
    // Starting a new group on group 2 and cancelling it returns to group 2.
    editor->cmdAddNewGroup_Click();
    editor->cmdAddNewGroup_Click();
    EXPECT_EQ(editor->currentGroupNo().toInt(), 2) << "Cancel goes back to the group shown before";

    // Without administrator rights nothing changes.
    session.loginDialogCreated();
    messages.clear();
    editor->cmdAddNewGroup_Click();
    editor->cmdUpdateGroup_Click();
    editor->cmdDeleteGroup_Click();
    EXPECT_FALSE(editor->newMode());
    EXPECT_EQ(loginDialogs, 3);
    EXPECT_EQ(shownKeys(), QStringList(3, QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!")));
    EXPECT_EQ(groupNumbers(), (QList<int>{1, 2}));
}

TEST_F(Editor, FindAndZonePickersMoveAndFillTheGroup)
{
    start();
    QList<PickRequest> asked;
    QVariant answer;
    // Records every request and answers it as chosen, with the current value of answer.
    editor->runPickList = [&](const PickRequest &r) {
        asked << r;
        return PickAnswer{true, answer, {}};
    };
    answer = 2;
    // Finding group 2 makes it current. The request names its title and the field to return.
    editor->cmdFindGroup_Click();
    EXPECT_EQ(editor->currentGroupNo().toInt(), 2);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.last().title, QStringLiteral("Grup Arama"));
    EXPECT_EQ(asked.last().returnField, QStringLiteral("Grup No"));

    // A zone chosen on a new group goes with its save.
    editor->cmdAddNewGroup_Click();
    answer = 3;
    // The inside-limit zone picker puts 3 into the pending group's row. The pass-count zone picker
    // then puts 4 in its own column, and the new group 5 saves both.
    editor->cmdSelectMaxInCountZone_Click();
    answer = 4;
    editor->cmdSelectAccessCountZone_Click();
    EXPECT_EQ(asked.last().title, QStringLiteral("Global Bölge Seçimi"));
    EXPECT_EQ(asked.last().returnField2, QStringLiteral("Global Bolge Adi"));
    EXPECT_EQ(editor->groups().value(QStringLiteral("Grup Icerdeki Kisi Sayisi Global Bolge No")).toInt(), 3);
    editor->setFieldText(12, QStringLiteral("5"));
    editor->cmdUpdateGroup_Click();
    EXPECT_EQ(master(5, QStringLiteral("Grup Icerdeki Kisi Sayisi Global Bolge No")).toInt(), 3);
    EXPECT_EQ(master(5, QStringLiteral("Grup Gecis Sayisi Global Bolge No")).toInt(), 4);
}

TEST_F(Editor, CaptionsAndColoursFollowTheCurrentRows)
{
    start();
    editor->cmdUpdateGroup_Click();
    moveToSlot(2);
    editor->rights().setValue(QStringLiteral("Kapi3"), -1);
    editor->cmdUpdateGroup_Click();
    // The caption quotes the current group's name.
    EXPECT_EQ(editor->frAccessGroupsCaption(), QStringLiteral("\"Genel\" Geçiş Grubu İçin Kapı ve Geçiş Ayarları"));

    moveToSlot(1);
    // The panel number in this caption is the row's position in the list: slot 1 is first, and
    // slot 5 is third because of the serial filter.
    EXPECT_EQ(editor->frGroupsDetailCaption(), QStringLiteral("Grup:\"Genel\", Panel: 1"));
    // Slot 1's captions come from the panel table's door names: door 2 is empty and falls back to
    // "Kapı 2", and door 3's " Otopark " is trimmed.
    EXPECT_EQ(editor->doorCaptions(),
              (std::array<QString, 4>{QStringLiteral("1: Ana Giriş"), QStringLiteral("Kapı 2"),
                                      QStringLiteral("3: Otopark"), QStringLiteral("4: Arka")}));
    moveToSlot(5);
    EXPECT_EQ(editor->frGroupsDetailCaption(), QStringLiteral("Grup:\"Genel\", Panel: 3"))
        << "the position in the list, not the slot";
    moveToSlot(2);
    // Slot 2 has only door 3 ticked, so door 3 alone has the allowed colour.
    EXPECT_EQ(editor->doorCaptions()[0], QStringLiteral("1: Rampa"));
    EXPECT_EQ(editor->doorColours(),
              (std::array<std::uint32_t, 4>{kDoorDeniedColour, kDoorDeniedColour, kDoorAllowedColour,
                                            kDoorDeniedColour}));

    // A group without a name.
    exec("INSERT INTO GroupsMaster ([Grup No]) VALUES (4)");
    editor->cmdRefreshGroup_Click();
    editor->groups().moveLast();
    EXPECT_EQ(editor->frAccessGroupsCaption(), QStringLiteral("\"\" Geçiş Grubu İçin Kapı ve Geçiş Ayarları"));
}

TEST_F(Editor, GridLayoutsShowTheirColumnsWithCaptions)
{
    start();
    QStringList shown;
    // Only visible columns are counted: the group grid shows number and name, each captioned with
    // its field name.
    for (const GridColumn &c : editor->groupGridColumns())
        if (c.visible)
            shown << c.field + QLatin1Char('=') + c.caption;
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Grup No=Grup No"), QStringLiteral("Grup Adi=Grup Adi")}));

    shown.clear();
    for (const GridColumn &c : editor->doorRightsGridColumns())
        if (c.visible)
            shown << c.caption;
    // The door-rights grid's first visible column has an empty caption. Panel Name follows, then a
    // tick column and a name column for each of the four doors.
    EXPECT_EQ(shown, (QStringList{QString(), QStringLiteral("Panel Name"), QStringLiteral("Kapı1"),
                                  QStringLiteral("Kapı Adı1"), QStringLiteral("Kapı2"), QStringLiteral("Kapı Adı2"),
                                  QStringLiteral("Kapı3"), QStringLiteral("Kapı Adı3"), QStringLiteral("Kapı4"),
                                  QStringLiteral("Kapı Adı4")}));
}

} // namespace
