#pragma once

// The inside counts a panel keeps for each access group: the three buttons
// of the access-group page's frame frGroupsMaxInProcess, on the selected
// panel only (opsPanelOption of the card-holder page plays no part).
//   cmdEraseMaxIn     erase the count of the group highlighted in the list
//   cmdReadMaxIn      read and show it
//   cmdEraseAllMaxIn  erase the counts of all groups

#include "records/counterrun.h"

#include <QString>
#include <functional>
#include <optional>

namespace vt::records {

// The access-group list's current row (datGroupsMaster).
struct AccessGroupRef
{
    int groupNo = 0;   // [Grup No], 1..1280
    QString name;      // [Grup Adi]
};

// The access-group page: nullopt when the group list has no row.
using CurrentAccessGroup = std::function<std::optional<AccessGroupRef>()>;

// The count a "%MR" reply shows: the leading digits of its four
// characters, without leading zeros.
QString insideCountText(const QString &reply);

class GroupInsideCounts
{
public:
    GroupInsideCounts(const panels::PanelRunServices &services, CurrentAccessGroup currentGroup);

    panels::RunOutcome cmdEraseAllMaxIn_Click();
    panels::RunOutcome cmdEraseMaxIn_Click();
    panels::RunOutcome cmdReadMaxIn_Click();

private:
    std::optional<AccessGroupRef> currentGroup() const;

    panels::PanelRunServices m_s;
    CurrentAccessGroup m_current;
};

} // namespace vt::records
