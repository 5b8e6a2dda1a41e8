// The visit's door list and door options on the visitor page, offscreen:
// which panels are listed and in what order, the option captions from the
// door names and types, the options' enabled state and colour, an option
// cleared when the next panel row does not allow its door, a visit without
// a group, and the panel list click.

#include "visitorpage_fixture.h"

#include "panels/panellistmodel.h"
#include "panels/panelselection.h"
#include "platform/wincolor.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

using namespace vt;
using namespace vt::cardholders;

namespace {

// Fixture helpers that read the four door options of the visitor page, which are always looked at
// together as index 0 to 3.
class VisitorDoorChoice : public test::VisitorPageFixture
{
protected:
    QRadioButton *gate(int i) const { return page->opsGate(i); }
    // Gathers the captions of options 0 to 3 in door order, so one comparison checks all four
    // texts.
    QStringList gateCaptions() const
    {
        QStringList captions;
        for (int i = 0; i < 4; ++i)
            captions << gate(i)->text();
        return captions;
    }
    // Encodes the enabled state of options 0 to 3 as a string of '1' and '0' in door order; for
    // example, doors 1 and 3 enabled give "1010".
    QString enabledGates() const
    {
        QString s;
        for (int i = 0; i < 4; ++i)
            s += gate(i)->isEnabled() ? u'1' : u'0';
        return s;
    }
};

TEST_F(VisitorDoorChoice, ListsOnlyTheGroupsPanelsWithASerialInPanelOrder)
{
    // Rows on all 64 slots; only slots 7 and 3 (written in that order) carry
    // a serial number. Another group's row on slot 5 has one as well.
    for (int slot = 64; slot >= 1; --slot) {
        // Only slot 7 (0x2222) and slot 3 (0x1111) get a serial. Every other slot gets 0, so it
        // must not be listed.
        const int serial = slot == 7 ? 0x2222 : slot == 3 ? 0x1111 : 0;
        // Slot 3 allows doors 1 and 3, giving "EHEH". Slot 7 allows only door 2, giving "HEHH".
        // Rows are written from 64 down, so a list in insertion order would show 7 before 3.
        addDoorRights(2, slot, serial, {slot == 3, slot == 7, slot == 3, false});
    }
    // Has a serial and allows every door, but belongs to group 1; the visit is in group 2, so this
    // row must stay out.
    addDoorRights(1, 5, 0x5555, {true, true, true, true});
    // Has a serial and the right group, but slot 65 lies past the 64 panel slots.
    addDoorRights(2, 65, 0x6565, {true, true, true, true});   // no panel slot
    addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"), {{QStringLiteral("Grup No"), 2}});

    ConfigRecord config;
    config.Language = 1;
    Translator english(config);
    // The translator opens the language database only from the test directory under its fixed file
    // name, so a copy is put there first.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    ASSERT_TRUE(english.open(dir.path()));
    start(&english);

    // Panel order 3 then 7, the reverse of the order the rows were written.
    EXPECT_EQ(doorRows(), (QStringList{QStringLiteral("3:EHEH"), QStringLiteral("7:HEHH")}));
    QAbstractItemModel *m = page->grdVisitorGroup()->model();
    ASSERT_EQ(m->columnCount(), 6);
    QStringList headers;
    for (int c = 0; c < 6; ++c)
        headers << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Serial No"), QStringLiteral("Panel No"), QStringLiteral("Door1"),
                                    QStringLiteral("Door2"), QStringLiteral("Door3"), QStringLiteral("Door4")}));
    // The serial column shows the number in decimal, as QString::number prints it.
    EXPECT_EQ(m->index(0, 0).data().toString(), QString::number(0x1111));
    EXPECT_EQ(page->currentPanelNo().toInt(), 3) << "the list stands on its first row";
}

TEST_F(VisitorDoorChoice, TheOptionsNameEachDoorWithItsDirection)
{
    // Covers an empty name, a name padded with spaces, and door types 1, 2, 0 and 3.
    nameDoors(3, {"Ana Giriş", "", "Depo", "   Arka   "}, {1, 2, 0, 3});
    addDoorRights(2, 3, 0x1111, {true, false, true, false});
    addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"), {{QStringLiteral("Grup No"), 2}});
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Turkish");
        ConfigRecord config;
        config.Language = english ? 1 : 0;
        Translator translator(config);
        if (english) {
            // English needs the language database; the Turkish run starts with no translator and
            // gets the built-in Turkish texts.
            ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
            ASSERT_TRUE(translator.open(dir.path()));
        }
        start(english ? &translator : nullptr);
        const QString in = english ? QStringLiteral("Entry") : QStringLiteral("Giriş");
        const QString out = english ? QStringLiteral("Exit") : QStringLiteral("Çıkış");
        // Each caption is the trimmed name, then " -", then the direction. Only type 1 reads as
        // entry; types 2, 0 and 3 all read as exit. So the empty name gives " -Exit" and "   Arka
        // " gives "Arka -Exit".
        EXPECT_EQ(gateCaptions(), (QStringList{QStringLiteral("Ana Giriş -") + in, QStringLiteral(" -") + out,
                                               QStringLiteral("Depo -") + out, QStringLiteral("Arka -") + out}));
        // Follows the panel-3 rights {true, false, true, false}.
        EXPECT_EQ(enabledGates(), QStringLiteral("1010"));
        const VisitorDoors &doors = page->doors();
        EXPECT_EQ(doors.gates()[0].background, fromBgr(0x80FF80));
        EXPECT_FALSE(doors.gates()[1].background.has_value()) << "a door not allowed keeps the button face";
        // The allowed colour reaches the widget through its style sheet, by the colour's name.
        EXPECT_TRUE(gate(0)->styleSheet().contains(fromBgr(0x80FF80).name()));
        EXPECT_TRUE(gate(1)->styleSheet().isEmpty());
        // Drops the page so the next language builds a fresh one through start().
        page.reset();
    }
}

TEST_F(VisitorDoorChoice, AnOptionTheNextPanelRowDoesNotAllowIsCleared)
{
    nameDoors(1, {"A1", "A2", "A3", "A4"}, {1, 1, 2, 2});
    nameDoors(2, {"B1", "B2", "B3", "B4"}, {1, 1, 2, 2});
    // Panel 1 allows doors 1 and 2; panel 2 allows only door 1. Changing rows must therefore
    // disable door 2.
    addDoorRights(2, 1, 0x1111, {true, true, false, false});
    addDoorRights(2, 2, 0x2222, {true, false, false, false});
    addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"), {{QStringLiteral("Grup No"), 2}});
    start();

    gate(1)->click();
    EXPECT_EQ(page->selectedGate(), 1);
    EXPECT_TRUE(gate(1)->isChecked());
    gate(0)->click();
    EXPECT_EQ(page->selectedGate(), 0) << "one option at a time";
    EXPECT_FALSE(gate(1)->isChecked());
    gate(1)->click();

    // The second door row is panel 2. It disables door 2, which was the chosen option, so the
    // choice falls to -1.
    clickDoorRow(1);
    EXPECT_EQ(page->currentPanelNo().toInt(), 2);
    EXPECT_EQ(enabledGates(), QStringLiteral("1000"));
    // The caption now comes from panel 2's door names, in Turkish because no translator was given.
    EXPECT_EQ(gate(1)->text(), QStringLiteral("B2 -Giriş"));
    EXPECT_EQ(page->selectedGate(), -1) << "door 2 of panel 2 cannot be the door of the pass";
    EXPECT_FALSE(gate(1)->isChecked());

    // A disabled door cannot be chosen; an allowed one stays across rows.
    gate(1)->click();
    EXPECT_EQ(page->selectedGate(), -1);
    // Choosing door 3 is refused, since panel 2 does not allow it.
    EXPECT_FALSE(page->doors().selectGate(2));
    gate(0)->click();
    // Door 1 is allowed on both panels, so the choice stays when going back to row 0.
    clickDoorRow(0);
    EXPECT_EQ(page->selectedGate(), 0);
    EXPECT_EQ(enabledGates(), QStringLiteral("1100"));
}

TEST_F(VisitorDoorChoice, EveryVisitShowsItsOwnGroupsDoorsOrNone)
{
    addDoorRights(1, 1, 0x1111, {true, false, false, false});
    addDoorRights(2, 2, 0x2222, {false, true, false, false});
    // NoGroup has no "Grup No" field at all; NoStaff has ID 0 but a group.
    addVisit(9001, QStringLiteral("NoGroup"), QStringLiteral("Ziyaret"), {{QStringLiteral("ID"), 1}});
    addVisit(9001, QStringLiteral("NoStaff"), QStringLiteral("Ziyaret"),
             {{QStringLiteral("ID"), 0}, {QStringLiteral("Grup No"), 2}});
    addVisit(9001, QStringLiteral("Staff"), QStringLiteral("Ziyaret"),
             {{QStringLiteral("ID"), 1}, {QStringLiteral("Grup No"), 1}});
    start();
    struct Case
    {
        QString visit;
        QStringList doors;
    };
    // Staff is visited again at the end to show that its list comes back after an empty one.
    const QList<Case> cases = {
        {QStringLiteral("Staff"), {QStringLiteral("1:EHHH")}},
        {QStringLiteral("NoGroup"), {}},
        {QStringLiteral("NoStaff"), {QStringLiteral("2:HEHH")}},
        {QStringLiteral("Staff"), {QStringLiteral("1:EHHH")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.visit.toStdString());
        clickRow(rowOfName(c.visit));
        EXPECT_EQ(doorRows(), c.doors);
        EXPECT_EQ(page->doorRowCount(), c.doors.size());
        // The panel number is null exactly when the door list is empty.
        EXPECT_EQ(page->currentPanelNo().isNull(), c.doors.isEmpty());
    }

    // A new visit has no group yet: no doors; its group lists them.
    click("cmdVAdd");
    EXPECT_TRUE(doorRows().isEmpty());
    // Setting the new visit's group on the model is enough to fill the door list, without saving.
    page->visitors().model().setValue(QStringLiteral("Grup No"), 2);
    EXPECT_EQ(doorRows(), QStringList{QStringLiteral("2:HEHH")});
    // A second cmdVAdd click brings back the doors of the visit shown before, Staff in group 1.
    click("cmdVAdd");
    EXPECT_EQ(doorRows(), QStringList{QStringLiteral("1:EHHH")}) << "the shown visit's doors again";
}

TEST_F(VisitorDoorChoice, WhatTheManualPassReadsOfThePage)
{
    addDoorRights(2, 6, 0x1111, {true, true, true, true});
    const qlonglong key = addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"),
                                   {{QStringLiteral("Grup No"), 2},
                                    {QStringLiteral("User ID"), 20},
                                    {QStringLiteral("Tarih"), QStringLiteral("2025-03-17")}});
    start();
    // The button stays disabled until a handler is installed.
    EXPECT_FALSE(page->cmdManualAccess()->isEnabled()) << "no pass installed yet";
    int passes = 0;
    // Counts how many times the handler runs, to check that one click calls it exactly once.
    page->setManualAccessHandler([&passes] { ++passes; });
    ASSERT_TRUE(page->cmdManualAccess()->isEnabled());
    page->cmdManualAccess()->click();
    EXPECT_EQ(passes, 1);

    gate(2)->click();
    page->chkWithRelay()->setChecked(true);
    // The visit snapshot is read from the record: kayitNo is the key addVisit returned, and kartId
    // is the card number passed to addVisit.
    const CurrentVisit visit = page->currentVisit();
    EXPECT_EQ(visit.kayitNo.toLongLong(), key);
    EXPECT_EQ(visit.userId.toInt(), 20);
    EXPECT_EQ(visit.kartId.toLongLong(), 9001);
    EXPECT_EQ(visit.tarih, QDate(2025, 3, 17));
    EXPECT_EQ(page->currentPanelNo().toInt(), 6);
    EXPECT_EQ(page->selectedGate(), 2);
    EXPECT_TRUE(page->withRelay());
    // The process text goes straight to the manual label.
    page->setProcessText(QStringLiteral("Panel 6 : Bağlanılıyor..."));
    EXPECT_EQ(page->lblProcessManuel()->text(), QStringLiteral("Panel 6 : Bağlanılıyor..."));
}

TEST_F(VisitorDoorChoice, APanelListClickSelectsThePanelAndLeavesTheDoors)
{
    addDoorRights(2, 6, 0x1111, {true, false, false, false});
    addVisit(9001, QStringLiteral("A"), QStringLiteral("Ziyaret"), {{QStringLiteral("Grup No"), 2}});
    start();
    panels::PanelListModel lists;
    const panels::StationAccess station{};
    panels::OpenPanelSettingsEditor openEditor;
    // The selection works on the fixture's panels and messages, so the checks below read the same
    // objects.
    panels::PanelSelection selection(panels, lists, station, messages, openEditor);
    page->setPanelSelection(&selection);
    // A non-zero door makes it visible whether a panel click resets it.
    panels.setCurrentDoor(3);

    // Row 0 of the panel list is the heading; clicking it leaves the current panel at 1 and the
    // door at 3.
    page->FlexPanelVisitor_Click(0);
    EXPECT_EQ(panels.currentPanel(), 1) << "the heading row changes nothing";
    EXPECT_EQ(panels.currentDoor(), 3);
    // Row 9 selects panel 9, resets the door to 0 and highlights slot 9.
    page->FlexPanelVisitor_Click(9);
    EXPECT_EQ(panels.currentPanel(), 9);
    EXPECT_EQ(panels.currentDoor(), 0);
    EXPECT_EQ(lists.highlightedSlot(), 9);
    // The visit's door list and its panel, 6, stay unchanged after the panel list click.
    EXPECT_EQ(doorRows(), QStringList{QStringLiteral("6:EHHH")});
    EXPECT_EQ(page->currentPanelNo().toInt(), 6) << "the pass takes its panel from the door list";
}

} // namespace
