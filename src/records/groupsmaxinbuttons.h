#pragma once

// The buttons of the access-group page's frame frGroupsMaxInProcess
// ("Seçilen Panel (Soldaki Listeden) İçin İçerdeki Kullanıcı Sayısı
// İşlemleri"), as a small widget for that frame. The page gives the group
// highlighted in its list.

#include "records/groupinsidecounts.h"

#include <QWidget>

class QPushButton;

namespace vt::records {

class GroupsMaxInButtons : public QWidget
{
    Q_OBJECT
public:
    GroupsMaxInButtons(const panels::PanelRunServices &services, CurrentAccessGroup currentGroup, QWidget *parent = nullptr);

    QPushButton *cmdEraseMaxIn = nullptr;
    QPushButton *cmdReadMaxIn = nullptr;
    QPushButton *cmdEraseAllMaxIn = nullptr;

    panels::RunOutcome cmdEraseMaxIn_Click() { return m_counts.cmdEraseMaxIn_Click(); }
    panels::RunOutcome cmdReadMaxIn_Click() { return m_counts.cmdReadMaxIn_Click(); }
    panels::RunOutcome cmdEraseAllMaxIn_Click() { return m_counts.cmdEraseAllMaxIn_Click(); }

private:
    GroupInsideCounts m_counts;
};

} // namespace vt::records
