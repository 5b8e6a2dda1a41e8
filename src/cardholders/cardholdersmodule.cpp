/*
 * Builds the card-holder and visitor pages inside the main window and ties them to the window's
 * shared events. The constructor creates one photo station and the scope option, places both
 * pages, then joins start-up, refresh, language, undefined-card and daily-job events. Those events
 * run lambdas that call into the pages. Panel frames and counter buttons are made later, at the
 * PanelListHeaders step, once run services exist; the counter buttons need the frames, so they
 * come second. Both editors receive the same EditorFlags and photo station through editorServices,
 * so their edit state is shared.
 */
#include "cardholders/cardholdersmodule.h"

#include "cardholders/cardholderpage.h"
#include "cardholders/cardholderpanelframes.h"
#include "cardholders/cardholderpanelops.h"
#include "cardholders/frmsendingusersallpanels.h"
#include "cardholders/photobuttons.h"
#include "cardholders/visitorpage.h"
#include "cardholders/visitormanualpass.h"
#include "database/views.h"
#include "mainwindow/pagewidgets.h"
#include "records/cardholdercounterbuttons.h"
#include "settings/supervisorgate.h"

#include <QLineEdit>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QPointer>
#include <QRadioButton>
#include <QTableView>
#include <QTimeEdit>

namespace vt::cardholders {

using mainwindow::tw;

// The card-holder page as the panel operations read it: the list's rows,
// and the card holder the list and the editor stand on.
class CardHoldersModule::EditorView final : public CardHolderEditorView
{
public:
    explicit EditorView(CardHolderPage &page) : m_page(page) {}

    int rowCount() const override { return m_page.cardHolderCount(); }
    std::optional<SelectedCardHolder> current() const override
    {
        CardHolderList &list = m_page.list();
        // A list without a current row (-1) has no card holder to send or count.
        if (list.currentRow() < 0)
            return std::nullopt;
        // The key picks the database row for a send; the ID names the card holder in messages.
        return SelectedCardHolder{list.currentKey(), m_page.currentId()};
    }
    std::optional<records::CardHolderRef> counterRef() const
    {
        if (m_page.list().currentRow() < 0)
            return std::nullopt;
        // The ID is read with toInt, so a value that is no number gives 0.
        return records::CardHolderRef{m_page.currentId().toInt(), m_page.currentGroupNo()};
    }

private:
    CardHolderPage &m_page;
};

// The window's option pair opsPanelOption(0) "Seçilen Panel" and (1) "Tüm
// Paneller".
class CardHoldersModule::ScopeOption final : public PanelScopeOption
{
public:
    explicit ScopeOption(const mainwindow::MainWindowShell &shell)
    {
        // The two buttons are held as QPointer, so one destroyed later reads as null rather than
        // dangling.
        for (int i = 0; i < 2; ++i)
            m_options[size_t(i)] = shell.sharedControls().opsPanelOption[size_t(i)];
    }
    // Every state except the second button present and checked counts as the selected panel (0),
    // including both buttons missing.
    int index() const override { return m_options[1] && m_options[1]->isChecked() ? 1 : 0; }
    void select(int index) override
    {
        // Indexes other than 0 and 1, and a button that no longer exists, change nothing.
        if (index < 0 || index > 1)
            return;
        if (QRadioButton *option = m_options[size_t(index)])
            option->setChecked(true);
    }

private:
    std::array<QPointer<QRadioButton>, 2> m_options;
};

CardHoldersModule::CardHoldersModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context),
      m_gate(&shell.supervisorGate())
{
    setObjectName(QStringLiteral("cardHoldersModule"));
    // One photo station for both editors: one webcam window.
    m_photos = new PhotoStation(m_ctx.messages(), &m_ctx.translator(),
                                m_ctx.folder().filePath(QString::fromLatin1(mainwindow::DataFolder::kPhotosFolder)),
                                shell.window(), this);
    // The photo station and the scope option both exist before the pages are placed; both pages
    // receive the station.
    m_scope = std::make_unique<ScopeOption>(shell);
    // The pages are placed before any event is joined, since every lambda below dereferences them.
    placeCardHolderPage(shell);
    placeVisitorPage(shell);

    using mainwindow::StartupStep;
    mainwindow::MainEvents &events = m_ctx.events;
    events.startup.join(this, StartupStep::ClearState, [this] {
        // A fresh start clears the edit mode and new-record flag that both editors share.
        m_editors = EditorFlags{};
        // The calendar button opens the group calendars when somebody
        // offers them.
        if (!m_ctx.events.openGroupCalendars.isEmpty())
            m_cardHolderPage->setWindowOpener(CardHolderPage::Opener::GroupCalendar,
                                              [this] { m_ctx.events.openGroupCalendars.raise(); });
        // The company, department and block buttons open their editors.
        if (!m_ctx.events.openLookupEditor.isEmpty()) {
            using mainwindow::MenuWindow;
            // Like the calendar opener, these openers are installed only when some part has joined
            // the event.
            for (const auto &[which, item] : {std::pair{CardHolderPage::Opener::Sirketler, MenuWindow::Sirketler},
                                              std::pair{CardHolderPage::Opener::Departmanlar, MenuWindow::Departmanlar},
                                              std::pair{CardHolderPage::Opener::Bloklar, MenuWindow::Bloklar}}) {
                // A named copy per entry gives each lambda its own window value to capture.
                const MenuWindow window = item;
                m_cardHolderPage->setWindowOpener(which, [this, window] { m_ctx.events.openLookupEditor.raise(window); });
            }
        }
    });
    events.requeryCalendarList.join(
        this, [this] { m_cardHolderPage->editor().requeryLookups({CardHolderEditor::Lookup::Calendars}); });
    // A grid that cannot be read shows empty; the start-up goes on.
    events.startup.join(this, StartupStep::CardHolders, [this] { m_cardHolderPage->open(); });
    events.startup.join(this, StartupStep::Visitors, [this] { m_visitorPage->open(); });
    // The command channel exists from here on.
    events.startup.join(this, StartupStep::PanelListHeaders, [this] {
        // Frames first, because placeCounterButtons returns without them.
        placePanelFrames();
        placeCounterButtons();
    });
    events.TabMain_Click.join(this, mainwindow::SubPageStep::dropCardHolderEdits,
                              [this] { m_cardHolderPage->dropCardHolderEdits(); });
    events.cmdRefresh_Click.join(this, [this] { m_cardHolderPage->cmdRefresh_Click(); });
    // A card number from the monitoring list of undefined cards: a new card
    // holder with it, through the editor's own buttons. A refused gate
    // leaves the editor's card holder as it was.
    events.addUndefinedCard.join(this, [this](const QString &card) {
        m_cardHolderPage->cmdAdd_Click();
        // A mode other than -1 after the add means it did not go ahead, as with a refused gate.
        // The card number is then not written into the card holder the editor already shows.
        if (m_editors.gUserEditMode != -1)
            return;
        m_cardHolderPage->cmdLastID_Click();
        m_cardHolderPage->txtFields(2)->setText(card);
        m_cardHolderPage->txtFields(5)->setFocus();
    });
    events.languageChanged.join(this, LanguageStep::VisitorGroupCaptions,
                                [this] { m_visitorPage->captionVisitorGroupGrid(); });
    events.languageChanged.join(this, LanguageStep::RefreshGrid, [this] { m_cardHolderPage->RefreshGrid(); });
    events.languageChanged.join(this, LanguageStep::RefreshVisitorGrid, [this] { m_visitorPage->RefreshVisitorGrid(); });
    events.languageChanged.join(this, LanguageStep::cmdVRefresh_Click, [this] { m_visitorPage->cmdVRefresh_Click(); });
    events.cmdVRefresh_Click.join(this, [this] { m_visitorPage->cmdVRefresh_Click(); });
    events.accessGroupsChanged.join(this, [this] { m_visitorPage->visitors().refreshGroups(); });
    events.languageChanged.join(this, LanguageStep::cmdRefresh_Click, [this] { m_cardHolderPage->cmdRefresh_Click(); });
    // Only the user send is handled here; other jobs are ignored.
    events.runDailyJob.join(this, mainwindow::DailyJobStep::runDailyJob,
                            [this](mainwindow::DailyJob job) { runDailyJob(job); });
}

CardHoldersModule::~CardHoldersModule() = default;

// What both editors are handed: one set for the card holders and the
// visitors.
CardHolderServices CardHoldersModule::editorServices()
{
    // Every call hands out the same flags reference, so a change of mode in one editor is visible
    // to the other.
    return {.db = m_ctx.db,
            .messages = m_ctx.messages(),
            .gate = *m_gate,
            .clock = m_ctx.clock(),
            .flags = m_editors,
            .photosFolder = m_ctx.folder().filePath(QString::fromLatin1(mainwindow::DataFolder::kPhotosFolder)),
            .translator = &m_ctx.translator()};
}

void CardHoldersModule::placeCardHolderPage(mainwindow::MainWindowShell &shell)
{
    // The frame and its row are looked up by the window's names; the page and the scope row stack
    // in one column.
    QGroupBox *f = shell.frame(QStringLiteral("frSettings(2)"));
    auto *col = new QVBoxLayout;
    shell.frameRow(QStringLiteral("frSettings(2)"))->addLayout(col);
    const CardHolderServices services = editorServices();
    // m_editorView wraps this page, so it can be created only after the page exists.
    m_cardHolderPage = new CardHolderPage(services, &m_users, f);
    m_cardHolderPage->setFollowUps(followUps());
    m_cardHolderPhotos = addPhotoButtons(*m_cardHolderPage, *m_photos);
    m_editorView = std::make_unique<EditorView>(*m_cardHolderPage);
    // Stretch factor 1 gives the page the spare height while the scope row stays fixed.
    col->addWidget(m_cardHolderPage, 1);

    // The scope option is the window's control; it sits below the list and
    // the panel frames, one row high. The daily send waits beside it until
    // the frame frAllUsers takes it.
    auto *picUsers = new QFrame(f);
    picUsers->setObjectName(QStringLiteral("picUsers"));
    picUsers->setFrameShape(QFrame::StyledPanel);
    picUsers->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(picUsers);
    const mainwindow::SharedControls shared = shell.sharedControls();
    // Adding the window's own radio buttons to this layout moves them into picUsers; missing ones
    // are skipped.
    for (QRadioButton *option : shared.opsPanelOption)
        if (option)
            row->addWidget(option);
    row->addSpacing(tw(600));
    // The daily-send controls sit here until placePanelFrames hands them to the all-users frame.
    if (shared.chkDailySendUser)
        row->addWidget(shared.chkDailySendUser);
    if (shared.dtDailySendUserTime)
        row->addWidget(shared.dtDailySendUserTime);
    row->addStretch(1);
    col->addWidget(picUsers);
}

void CardHoldersModule::placeVisitorPage(mainwindow::MainWindowShell &shell)
{
    QGroupBox *f = shell.frame(QStringLiteral("frMainWindow(1)"));
    const CardHolderServices services = editorServices();
    m_visitorPage = new VisitorPage(services, m_ctx.panels, &m_visitors, nullptr, m_photos, f);
    // The one selection every panel list shares.
    m_visitorPage->setPanelSelection(&m_ctx.selection);
    installManualPass(*m_visitorPage, m_ctx);
    shell.frameRow(QStringLiteral("frMainWindow(1)"))->addWidget(m_visitorPage, 1);
}

CardHolderFollowUps CardHoldersModule::followUps()
{
    using mainwindow::CardHoldersChangedStep;
    CardHolderFollowUps f;
    // The group grid is refreshed by raising the shared event at its step, not by a direct call
    // into another part.
    f.RefreshGroupGrid = [this] { m_ctx.events.cardHoldersChanged.raiseAt(CardHoldersChangedStep::RefreshGroupGrid); };
    // The monitoring page refreshes in its own current mode.
    f.RefreshMonitorGrid = [this](int) {
        m_ctx.events.cardHoldersChanged.raiseAt(CardHoldersChangedStep::RefreshMonitorGrid);
    };
    f.EndBusy = [this] { m_shell.setBusy(false); };
    return f;
}

void CardHoldersModule::placePanelFrames()
{
    const std::optional<panels::PanelRunServices> run = m_ctx.runServices();
    // Runs once. A repeat call, or one made before run services exist, returns without effect.
    if (m_panelOps || !run)
        return;
    PanelOpsServices services{.run = *run,
                              .editor = *m_editorView,
                              .scope = *m_scope,
                              // After a read-back: the card-holder tab's refresh, whose follow-ups
                              // lay out the access groups' and the monitoring page's grids.
                              .refresh = [this] { m_cardHolderPage->cmdRefresh_Click(); },
                              .showCardHolder = [this](int id) { m_cardHolderPage->list().moveToId(id); }};
    m_panelOps = std::make_unique<CardHolderPanelOps>(services);

    m_allUsers = new AllUsersFrame(*m_panelOps);
    m_singleUser = new SingleUserFrame(*m_panelOps);
    // The page receives both frames and shows them.
    m_cardHolderPage->setPanelFrames(m_singleUser, m_allUsers);
    const mainwindow::SharedControls shared = m_shell.sharedControls();
    // Moves the daily-send controls out of the scope row into the all-users frame.
    m_allUsers->placeDailySendControls(shared.chkDailySendUser, shared.dtDailySendUserTime);
}

void CardHoldersModule::placeCounterButtons()
{
    const std::optional<panels::PanelRunServices> services = m_ctx.runServices();
    // Needs both frames and run services; once the buttons exist it never builds them again.
    if (m_allCounters || !m_allUsers || !m_singleUser || !services)
        return;
    records::CardHolderPageInputs inputs;
    inputs.currentCardHolder = [this] { return m_editorView->counterRef(); };
    // Read at the moment a counter button runs, so it follows the option as it stands then.
    inputs.panelOption = [this] { return m_scope->allPanels() ? panels::RunScope::AllPanels : panels::RunScope::SelectedPanel; };
    // Lets the counter buttons switch the window back to the selected panel.
    inputs.chooseSelectedPanel = [this] { m_scope->select(0); };

    m_allCounters = new records::AllUsersCounterButtons(*services, inputs, m_allUsers);
    m_allUsers->placeButtonColumn(m_allCounters);
    m_singleCounters = new records::SingleUserCounterButtons(*services, inputs, m_singleUser);
    m_singleUser->placeButtonColumn(m_singleCounters);
}

void CardHoldersModule::runDailyJob(mainwindow::DailyJob job)
{
    // The access records' download is another module's.
    if (job != mainwindow::DailyJob::SendUsers || !m_panelOps)
        return;
    // The run shares the context's cancel flag, so it sees a cancel request raised during the
    // daily job.
    frmSendingUsersAllPanels::runDailyJob(m_panelOps->dailySend(), &m_ctx.gCancelRequested, &m_ctx.translator(),
                                          m_shell.window());
}

CardHoldersModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    // The constructor parents the module to the shell's owner, so Qt deletes it with that owner.
    return new CardHoldersModule(shell, context);
}

} // namespace vt::cardholders
