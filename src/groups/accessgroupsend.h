#pragma once

// The access groups on the panels: the three panel buttons of the
// access-group tab, each on the panel-operation run's road.
//   cmdSendZoneSelectedPanel  "Seçilen Panele Gönder": every group to the
//                             selected panel; the group list is read once
//                             the panel is connected, the closing message
//                             comes while the main window is still busy
//   cmdSendTimeZoneAllPanels  "Tüm Panellere Gönder": every group to every
//                             configured panel; the group list is read
//                             before anything else, the closing message
//                             comes after the busy state has ended
//   cmdEraseAllGroups         "Seçilen Paneli Temizle": the selected panel's
//                             whole access-group memory ("%TE", waiting up
//                             to 12 s scaled by the channel's timing); the
//                             busy state ends, then the message, then the
//                             socket closes
// One "%TN" per group and panel: the group's GroupsMaster values with the
// group's GroupsDetail row of that slot (the first by Kayit No). A group
// without a row for the slot is passed over without a word; the progress
// goes on. Nothing is written to the database.

#include "panels/paneloperationrun.h"
#include "protocol/accessgroupcommands.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace vt::groups {

// What the panel buttons are handed by the main window.
using GroupPanelServices = panels::PanelRunServices;

// The values a group's "%TN" carries, from its GroupsMaster row (value
// reads a column): a count that is no number, below 0 or above its limit
// (9999 inside, 255 per day) goes as 0; a zone that is no number, below 1
// or above 2 (all panels) / 100 (the selected panel) goes as 1; an option
// is 1 only when the column is set.
protocol::AccessGroupValues accessGroupValues(const std::function<QVariant(const QString &)> &value,
                                              panels::RunScope scope);

class AccessGroupSend
{
public:
    explicit AccessGroupSend(const GroupPanelServices &services);

    panels::RunOutcome cmdSendZoneSelectedPanel_Click();
    panels::RunOutcome cmdSendTimeZoneAllPanels_Click();
    panels::RunOutcome cmdEraseAllGroups_Click();

private:
    panels::RunOutcome send(panels::RunScope scope);

    GroupPanelServices m_s;
};

} // namespace vt::groups
