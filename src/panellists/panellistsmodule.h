#pragma once

// The panel lists on the main window: FlexPanelVisitor on the visitors'
// page, FlexPanelGate on the doors' page and FlexPanel with "Panel Ara" on
// the settings page, all over the panel table's list model and the main
// context's one panel selection; and the panel search. FlexPanel and
// FlexPanelVisitor mark the selected panel; FlexPanelGate marks the panel
// the door page shows and acts on (doorPagePanelShown), which stays when
// the selection moves on another page.
//
// Joins: the start-up's PanelListHeaders step and the language change's
// InitAllFlexPanelLists (the lists' headers), and the shut-down's
// EndPanelSearch (a search still running ends with the window).

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"

#include <QObject>
#include <array>
#include <memory>

class QTableView;

namespace vt::panels {
class OwnMarkPanelList;
class PanelSearch;
}

namespace vt::panellists {

class PanelListsModule : public QObject
{
    Q_OBJECT
public:
    PanelListsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~PanelListsModule() override;

    panels::PanelSearch *panelSearch() const { return m_search.get(); }

    // Rows are the lists' own: row n is panel slot n, row 0 the header.
    int FindFirstPanelAtTheList() const;
    void SelectPanel(int TPIndex);
    void FlexPanel_Click(int row);
    // Without a panel settings editor there is nothing to open, and so
    // nothing to refuse either: the double click only selects.
    void FlexPanel_DblClick(int row);
    void FlexPanelGate_Click(int row);
    void FlexPanelVisitor_Click(int row);
    // "Panel Ara": the search over the station's network targets.
    void cmdSearchPanel_Click();

private:
    void placeLists();
    void connectList(QTableView *list, void (PanelListsModule::*click)(int), void (PanelListsModule::*doubleClick)(int));
    void followHighlight(int slot);
    void markDoorPagePanel(int slot);
    static void makeCurrent(QTableView *list, int slot);
    void writeHeaders();
    void endSearch();

    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
    std::unique_ptr<panels::PanelSearch> m_search;
    std::array<QTableView *, 3> m_lists{};   // FlexPanel, FlexPanelVisitor, FlexPanelGate
    panels::OwnMarkPanelList *m_gateMarks = nullptr;   // FlexPanelGate's rows and mark
};

PanelListsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::panellists
