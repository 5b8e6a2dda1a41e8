#pragma once

// The panel lists on the main window: FlexPanelVisitor on the visitors'
// page, FlexPanelGate on the doors' page and FlexPanel with "Panel Ara" on
// the settings page, all over the panel table's list model and the main
// context's one panel selection; and the panel search.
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

class PanelSearch;

class PanelsModule : public QObject
{
    Q_OBJECT
public:
    PanelsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~PanelsModule() override;

    PanelSearch *panelSearch() const { return m_search.get(); }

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
    void connectList(QTableView *list, void (PanelsModule::*click)(int), void (PanelsModule::*doubleClick)(int));
    void followHighlight(int slot);
    void writeHeaders();
    void endSearch();

    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
    std::unique_ptr<PanelSearch> m_search;
    std::array<QTableView *, 3> m_lists{};   // FlexPanel, FlexPanelVisitor, FlexPanelGate
};

PanelsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::panels
