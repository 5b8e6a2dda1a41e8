#include "cardholders/cardholdersmodule.h"

#include "cardholders/cardholderpage.h"
#include "cardholders/visitorpage.h"
#include "database/views.h"
#include "mainwindow/pagewidgets.h"
#include "settings/supervisorgate.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableView>
#include <QTimeEdit>

namespace vt::cardholders {

using mainwindow::tw;

CardHoldersModule::CardHoldersModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context),
      // The window's gate is set after the modules are installed; this one
      // asks it for the log-in when rights are missing.
      m_gate(std::make_unique<SupervisorGate>(context.session, context.messages(), [&shell] {
          if (SupervisorGate *gate = shell.supervisorGate())
              gate->RequireSupervisor(true);
      }))
{
    setObjectName(QStringLiteral("cardHoldersModule"));
    placeCardHolderPage(shell);
    placeVisitorPage(shell);

    using mainwindow::StartupStep;
    mainwindow::MainEvents &events = m_ctx.events;
    events.startup.join(this, StartupStep::ClearState, [this] { m_editors = EditorFlags{}; });
    // A grid that cannot be read shows empty; the start-up goes on.
    events.startup.join(this, StartupStep::CardHolders, [this] { m_cardHolderPage->open(); });
    events.startup.join(this, StartupStep::Visitors, [this] { m_visitorPage->open(); });
    events.TabMain_Click.join(this, mainwindow::SubPageStep::dropCardHolderEdits,
                              [this] { m_cardHolderPage->dropCardHolderEdits(); });
    events.cmdRefresh_Click.join(this, [this] { m_cardHolderPage->cmdRefresh_Click(); });
    events.languageChanged.join(this, LanguageStep::RefreshGrid, [this] { m_cardHolderPage->RefreshGrid(); });
    events.languageChanged.join(this, LanguageStep::cmdRefresh_Click, [this] { m_cardHolderPage->cmdRefresh_Click(); });
}

CardHoldersModule::~CardHoldersModule() = default;

void CardHoldersModule::placeCardHolderPage(mainwindow::MainWindowShell &shell)
{
    QGroupBox *f = shell.frame(QStringLiteral("frSettings(2)"));
    auto *col = new QVBoxLayout;
    shell.frameRow(QStringLiteral("frSettings(2)"))->addLayout(col);
    CardHolderServices services{m_ctx.db,
                                m_ctx.messages(),
                                *m_gate,
                                m_ctx.clock(),
                                m_editors,
                                m_ctx.folder().filePath(QString::fromLatin1(mainwindow::DataFolder::kPhotosFolder)),
                                &m_ctx.translator()};
    m_cardHolderPage = new CardHolderPage(services, &m_users, f);
    col->addWidget(m_cardHolderPage, 1);

    // The all-panels option and the daily send are the window's controls;
    // they sit below the list.
    auto *picUsers = new QFrame(f);
    picUsers->setObjectName(QStringLiteral("picUsers"));
    picUsers->setFrameShape(QFrame::StyledPanel);
    picUsers->setFixedHeight(tw(1680));
    auto *grid = new QGridLayout(picUsers);
    for (int i = 0; i < 2; ++i)
        if (auto *option = shell.control<QRadioButton>(QStringLiteral("opsPanelOption(%1)").arg(i)))
            grid->addWidget(option, i, 0);
    if (auto *daily = shell.control<QCheckBox>(QStringLiteral("chkDailySendUser")))
        grid->addWidget(daily, 0, 1);
    if (auto *time = shell.control<QTimeEdit>(QStringLiteral("dtDailySendUserTime")))
        grid->addWidget(time, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    col->addWidget(picUsers);
}

void CardHoldersModule::placeVisitorPage(mainwindow::MainWindowShell &shell)
{
    QGroupBox *f = shell.frame(QStringLiteral("frMainWindow(1)"));
    CardHolderServices services{m_ctx.db,
                                m_ctx.messages(),
                                *m_gate,
                                m_ctx.clock(),
                                m_editors,
                                m_ctx.folder().filePath(QString::fromLatin1(mainwindow::DataFolder::kPhotosFolder)),
                                &m_ctx.translator()};
    m_visitorPage = new VisitorPage(services, m_ctx.panels, &m_visitors, nullptr, nullptr, f);
    shell.frameRow(QStringLiteral("frMainWindow(1)"))->addWidget(m_visitorPage, 1);
}

CardHoldersModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new CardHoldersModule(shell, context);
}

} // namespace vt::cardholders
