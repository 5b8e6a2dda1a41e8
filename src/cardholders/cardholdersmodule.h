#pragma once

// Card holders and visitors on the main window: the card-holder page
// (CardHolderPage) on the settings sub-page frSettings(2), with the
// all-panels option below it, the photo buttons in its photo group and, in
// its frames frAllUsers and frSingleUser, the panel operations on card
// holders (send, read back, erase; the daily send's switch and time) and
// the access-counter buttons; and the visitor page in frMainWindow(1); the
// editors' flags, and the photo station both editors share.
//
// The panel operations need the command channel, which the start-up makes
// between RefreshMonitorGrid and PanelListHeaders: their frames take the
// place of the page's empty ones at PanelListHeaders.
//
// Joins: the start-up's ClearState (the editors add nothing), CardHolders
// (the page opens), Visitors (the visits) and PanelListHeaders (the panel
// frames); the sub-page change's dropCardHolderEdits; cmdRefresh_Click;
// requeryCalendarList; accessGroupsChanged (the visitor page's group list);
// the language change's VisitorGroupCaptions, RefreshGrid,
// RefreshVisitorGrid, cmdVRefresh_Click and cmdRefresh_Click; the daily
// job's runDailyJob step for DailyJob::SendUsers. Raises cardHoldersChanged
// after Users changed (a save, a deletion, a read-back).

#include "cardholders/cardholderservices.h"
#include "cardholders/editorflags.h"
#include "database/rowset.h"
#include "database/rowsetmodel.h"
#include "mainwindow/events.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"

#include <QObject>
#include <memory>

namespace vt {
class SupervisorGate;
namespace records {
class AllUsersCounterButtons;
class SingleUserCounterButtons;
} // namespace records
} // namespace vt

namespace vt::cardholders {

class AllUsersFrame;
class CardHolderPage;
class CardHolderPanelOps;
class CardHolderPhotos;
class PhotoStation;
class SingleUserFrame;
class VisitorPage;

class CardHoldersModule : public QObject
{
    Q_OBJECT
public:
    CardHoldersModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~CardHoldersModule() override;

    CardHolderPage *cardHolderPage() const { return m_cardHolderPage; }
    VisitorPage *visitorPage() const { return m_visitorPage; }
    PhotoStation &photos() { return *m_photos; }
    CardHolderPhotos *cardHolderPhotos() const { return m_cardHolderPhotos; }
    // Null until the start-up has made the command channel.
    CardHolderPanelOps *panelOps() const { return m_panelOps.get(); }
    AllUsersFrame *allUsersFrame() const { return m_allUsers; }
    SingleUserFrame *singleUserFrame() const { return m_singleUser; }

    EditorFlags &editors() { return m_editors; }
    db::RowSet &cardHolders() { return m_users; }
    db::RowSet &visitors() { return m_visitors; }

private:
    void placeCardHolderPage(mainwindow::MainWindowShell &shell);
    void placeVisitorPage(mainwindow::MainWindowShell &shell);
    void placePanelFrames();
    void placeCounterButtons();
    void runDailyJob(mainwindow::DailyJob job);
    CardHolderFollowUps followUps();
    CardHolderServices editorServices();

    class EditorView;
    class ScopeOption;

    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
    SupervisorGate *m_gate;                    // the window's
    PhotoStation *m_photos = nullptr;
    CardHolderPage *m_cardHolderPage = nullptr;
    CardHolderPhotos *m_cardHolderPhotos = nullptr;
    std::unique_ptr<EditorView> m_editorView;
    std::unique_ptr<ScopeOption> m_scope;
    std::unique_ptr<CardHolderPanelOps> m_panelOps;
    AllUsersFrame *m_allUsers = nullptr;
    SingleUserFrame *m_singleUser = nullptr;
    records::AllUsersCounterButtons *m_allCounters = nullptr;
    records::SingleUserCounterButtons *m_singleCounters = nullptr;
    EditorFlags m_editors;
    db::RowSet m_users;
    db::RowSet m_visitors;
    VisitorPage *m_visitorPage = nullptr;
};

CardHoldersModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::cardholders
