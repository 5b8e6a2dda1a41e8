/*
 * Checks how panels get selected. FindFirstPanelAtTheList should pick the lowest configured slot.
 * SelectPanel should repaint the row highlight without changing the current panel. Clicks and
 * double-clicks should make a row current, with the editor opening only where the station has
 * access. A run over the configured panels should end back on the first one. The Selection fixture
 * wires a panel table, list model, scripted messages and station access into one PanelSelection
 * and records which panel was current each time the editor opened.
 */
#include "panels/panellistmodel.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "platform/wincolor.h"
#include "settings/messageservice.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::panels;

namespace {

// Gives the slot a non-blank address, a nonzero serial (high 0x1A, low equal to the slot) and a
// panel id equal to the slot. The first-slot cases treat this as a configured slot, and they undo
// it by clearing the serial or blanking the address.
void configure(PanelTable &t, int slot)
{
    PanelRecord &p = t.slot(slot);
    p.ipText = fixedText(QStringLiteral("127.0.0.1"), PanelRecord::kIpTextWidth);
    p.connectPort = 5600;
    p.serialHigh = 0x1A;
    p.serialLow = slot;
    p.panelId = slot;
}

// Maps the slot to its row with rowOfSlot, so the checks do not depend on how many header rows the
// model has.
QColor background(const PanelListModel &m, int slot, int column)
{
    return m.data(m.index(PanelListModel::rowOfSlot(slot), column), Qt::BackgroundRole).value<QColor>();
}

// Members are constructed in declaration order, so every object passed by reference to the
// PanelSelection constructor exists before it runs.
struct Selection
{
    explicit Selection(const StationAccess &access = StationAccess::serverStation())
        : station(access), selection(panels, lists, station, messages, openEditor)
    {
        // Writes rows for the table's slots before any test selects one, so the highlight has rows
        // to paint.
        lists.writeRows(panels, station);
        // Each time openEditor fires, the table's current panel at that moment is appended, so
        // `opened` lists the opened panels in order.
        openEditor.join(&editor, [this] { opened.append(panels.currentPanel()); });
    }
    PanelTable panels;
    PanelListModel lists;
    ScriptedMessages messages;
    StationAccess station;
    QObject editor;
    OpenPanelSettingsEditor openEditor;
    // Declared after everything it receives, so it is built last.
    PanelSelection selection;
    QList<int> opened;
};

} // namespace

TEST(PanelSelection, FirstConfiguredSlot)
{
    struct Case { const char *what; std::function<void(PanelTable &)> setUp; int want; };
    // Each case sets up a fresh empty table, and the expected value is the slot the search should
    // return.
    const Case cases[] = {
        {"none configured falls back to 1", [](PanelTable &) {}, 1},
        {"3 and 7 configured", [](PanelTable &t) { configure(t, 7); configure(t, 3); }, 3},
        {"serial 0 is skipped",
         [](PanelTable &t) { configure(t, 2); t.slot(2).serialHigh = 0; t.slot(2).serialLow = 0; configure(t, 4); }, 4},
        {"a blank address is skipped",
         [](PanelTable &t) { configure(t, 2); t.slot(2).ipText = QString(17, u' '); configure(t, 9); }, 9},
        {"slots past 64 do not count", [](PanelTable &t) { configure(t, 65); }, 1},
    };
    // A slot above 64 leaves the result at the empty-table fallback of 1, because the search only
    // looks at slots 1 to 64.
    for (const auto &c : cases) {
        PanelTable t;
        c.setUp(t);
        EXPECT_EQ(FindFirstPanelAtTheList(t), c.want) << c.what;
    }
}

TEST(PanelSelection, SelectPanelRepaintsTheHighlightOnly)
{
    Selection s;
    s.panels.setCurrentPanel(9);
    s.selection.SelectPanel(2);
    s.selection.SelectPanel(5);

    // The row colours are stored as BGR values; the selected colour must convert to RGB
    // 255,128,128.
    const QColor white = fromBgr(kNormalRowColour), red = fromBgr(kSelectedRowColour);
    EXPECT_EQ(red, QColor(0xFF, 0x80, 0x80));
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(background(s.lists, 2, c), white) << c;
        EXPECT_EQ(background(s.lists, 5, c), red) << c;
    }
    // The serial column is fixed and keeps its own colour.
    EXPECT_FALSE(s.lists.data(s.lists.index(PanelListModel::rowOfSlot(5), 0), Qt::BackgroundRole).isValid());
    // Moving the highlight twice never touched the current panel set before it.
    EXPECT_EQ(s.panels.currentPanel(), 9);
}

TEST(PanelSelection, ClickMakesTheRowCurrent)
{
    Selection s;
    s.panels.setCurrentPanel(3);
    s.panels.setCurrentDoor(2);
    // Row 0 is the header, so the click leaves the panel and door unchanged and highlightedSlot
    // stays 0.
    s.selection.FlexPanel_Click(0); // the header row
    EXPECT_EQ(s.panels.currentPanel(), 3);
    EXPECT_EQ(s.panels.currentDoor(), 2);
    EXPECT_EQ(s.lists.highlightedSlot(), 0);

    // An unconfigured slot still becomes current and resets the door to 0. A single click never
    // opens the editor.
    s.selection.FlexPanel_Click(12); // not configured: selected all the same
    EXPECT_EQ(s.panels.currentPanel(), 12);
    EXPECT_EQ(s.panels.currentDoor(), 0);
    EXPECT_EQ(s.lists.highlightedSlot(), 12);
    EXPECT_TRUE(s.opened.isEmpty());
}

TEST(PanelSelection, DoubleClickOpensTheEditorWhereTheStationMay)
{
    {
        Selection server;
        // A server station opens the editor for any slot without showing a message.
        server.selection.FlexPanel_DblClick(6); // an empty slot opens too
        EXPECT_EQ(server.opened, QList<int>{6});
        EXPECT_TRUE(server.messages.shown().isEmpty());
    }
    {
        // A client allowed only slot 3 still selects slot 5 and resets the door, but shows one
        // message and does not open the editor. Slot 3 opens, and the header row opens nothing.
        Selection client(StationAccess::clientStation({3}));
        client.panels.setCurrentDoor(3);
        client.selection.FlexPanel_DblClick(5);
        EXPECT_TRUE(client.opened.isEmpty());
        EXPECT_EQ(client.panels.currentPanel(), 5);
        EXPECT_EQ(client.panels.currentDoor(), 0);
        EXPECT_EQ(client.lists.highlightedSlot(), 5);
        ASSERT_EQ(client.messages.shown().size(), 1);
        EXPECT_EQ(client.messages.shown()[0].keys, QStringList{"Bu panele Client üzerinden erişilemez!"});

        client.selection.FlexPanel_DblClick(3);
        EXPECT_EQ(client.opened, QList<int>{3});
        client.selection.FlexPanel_DblClick(0);
        EXPECT_EQ(client.opened, QList<int>{3});
    }
}

TEST(PanelSelection, AllPanelsRunEndsOnTheFirstConfiguredSlot)
{
    Selection s;
    configure(s.panels, 4);
    configure(s.panels, 8);
    QList<int> worked;
    for (int i = 1; i <= 64; ++i) {
        if (!s.panels.isPanelConfigured(i))
            continue;
        // beginPanel makes each configured slot current and highlights it while the run works on
        // it.
        s.selection.beginPanel(i);
        worked.append(s.panels.currentPanel());
        EXPECT_EQ(s.lists.highlightedSlot(), i);
    }
    // After the run, endOfRun returns both the current panel and the highlight to the first
    // configured slot, 4, rather than leaving them on the last one worked, 8.
    s.selection.endOfRun();
    EXPECT_EQ(worked, (QList<int>{4, 8}));
    EXPECT_EQ(s.panels.currentPanel(), 4);
    EXPECT_EQ(s.lists.highlightedSlot(), 4);
}
