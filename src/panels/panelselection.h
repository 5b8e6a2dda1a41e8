#pragma once

// Selecting a panel on the panel lists. Every operation that works through
// all panels keeps one calling order: for each configured slot,
// beginPanel(slot) before the first command goes to it; when the run ends,
// even early, endOfRun(). The highlight and the current panel stay in step
// only because everybody does.

#include "panels/paneltableevents.h"
#include "panels/panelstation.h"

namespace vt {
class MessageService;
class PanelTable;
}

namespace vt::panels {

class PanelListModel;

// The first configured slot 1..64; 1 when there is none, so the result can
// always be used as a slot.
int FindFirstPanelAtTheList(const PanelTable &panels);

class PanelSelection
{
public:
    // station is the station's own set, read at every double click.
    // openPanelSettingsEditor opens the settings editor for the current
    // panel (its window: load, SelectPanelNEW, RefreshReaderListNEW,
    // SelectReaderNEW, show modally); the panel settings editor joins it.
    PanelSelection(PanelTable &panels, PanelListModel &lists, const StationAccess &station,
                   MessageService &messages, OpenPanelSettingsEditor &openPanelSettingsEditor);

    // True when somebody has joined the editor's event.
    bool hasPanelSettingsEditor() const { return !m_openEditor.isEmpty(); }

    // Paints slot TPIndex as the selected row of the three lists. Changes no
    // current panel or door.
    void SelectPanel(int TPIndex);

    // A click on row `row` of FlexPanel (row 0 is the header).
    void FlexPanel_Click(int row);
    // A double click: the click, then the editor when this station may
    // work with the panel.
    void FlexPanel_DblClick(int row);

    // The calling order of an all-panels run.
    void beginPanel(int slot);
    void endOfRun();

    PanelTable &panels() { return m_panels; }

private:
    PanelTable &m_panels;
    PanelListModel &m_lists;
    const StationAccess &m_station;   // the station's own set, settled by the start-up
    MessageService &m_messages;
    OpenPanelSettingsEditor &m_openEditor;
};

} // namespace vt::panels
