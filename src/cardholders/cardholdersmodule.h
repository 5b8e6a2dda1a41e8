#pragma once

// Card holders and visitors on the main window: the card-holder page
// (CardHolderPage) on the settings sub-page frSettings(2) (with the
// all-panels option and the daily send below it) and the visits grdVRecords
// in the visitor entry of frMainWindow(1); and the editors' flags.
//
// Joins: the start-up's ClearState (the editors add nothing), CardHolders
// (the page opens) and Visitors (the visits); the sub-page change's
// dropCardHolderEdits; cmdRefresh_Click; the language change's RefreshGrid
// and cmdRefresh_Click.

#include "cardholders/editorflags.h"
#include "database/rowset.h"
#include "database/rowsetmodel.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/startupstate.h"

#include <QObject>
#include <memory>

namespace vt {
class SupervisorGate;
}

namespace vt::cardholders {

class CardHolderPage;
class VisitorPage;

class CardHoldersModule : public QObject
{
    Q_OBJECT
public:
    CardHoldersModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~CardHoldersModule() override;

    CardHolderPage *cardHolderPage() const { return m_cardHolderPage; }

    EditorFlags &editors() { return m_editors; }
    db::RowSet &cardHolders() { return m_users; }
    db::RowSet &visitors() { return m_visitors; }

private:
    void placeCardHolderPage(mainwindow::MainWindowShell &shell);
    void placeVisitorPage(mainwindow::MainWindowShell &shell);

    mainwindow::MainContext &m_ctx;
    std::unique_ptr<SupervisorGate> m_gate;
    CardHolderPage *m_cardHolderPage = nullptr;
    EditorFlags m_editors;
    db::RowSet m_users;
    db::RowSet m_visitors;
    VisitorPage *m_visitorPage = nullptr;
};

CardHoldersModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::cardholders
