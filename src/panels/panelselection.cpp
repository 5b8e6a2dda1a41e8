/*
 * Keeps the panel lists' highlight and the table's current panel and door in step. A click sets
 * the current panel and repaints the highlight from it. A double click adds the station's check
 * before raising the editor. The all-panels run's begin and end move the highlight and the current
 * panel together.
 */
#include "panels/panelselection.h"

#include "panels/panellistmodel.h"
#include "panels/paneltable.h"
#include "settings/messageservice.h"

namespace vt::panels {

int FindFirstPanelAtTheList(const PanelTable &panels)
{
    // Only the panel slots 1..64 are looked at, never the table's further slots up to 255.
    for (int n = 1; n <= PanelTable::kPanelSlots; ++n)
        if (panels.isPanelConfigured(n))
            return n;
    return 1;
}

PanelSelection::PanelSelection(PanelTable &panels, PanelListModel &lists, const StationAccess &station,
                               MessageService &messages, OpenPanelSettingsEditor &openPanelSettingsEditor)
    : m_panels(panels), m_lists(lists), m_station(station), m_messages(messages),
      m_openEditor(openPanelSettingsEditor)
{
}

void PanelSelection::SelectPanel(int TPIndex)
{
    m_lists.setHighlightedSlot(TPIndex);
}

void PanelSelection::FlexPanel_Click(int row)
{
    if (row < 1)
        return;
    m_panels.setCurrentPanel(row);
    SelectPanel(m_panels.currentPanel());
    // The door goes back to 0, so no door of the previously selected panel stays current.
    m_panels.setCurrentDoor(0);
}

void PanelSelection::FlexPanel_DblClick(int row)
{
    if (row < 1)
        return;
    FlexPanel_Click(row);
    if (!m_station.mayUse(m_panels.currentPanel())) {
        m_messages.inform(Msg("Bu panele Client üzerinden erişilemez!"));
        return;
    }
    m_openEditor.raise();
}

void PanelSelection::beginPanel(int slot)
{
    SelectPanel(slot);
    m_panels.setCurrentPanel(slot);
}

void PanelSelection::endOfRun()
{
    // Falls back to slot 1 when nothing is configured, so the current panel is always a usable
    // slot number after a run.
    m_panels.setCurrentPanel(FindFirstPanelAtTheList(m_panels));
    SelectPanel(m_panels.currentPanel());
}

} // namespace vt::panels
