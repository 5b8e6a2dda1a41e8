#include "doors/doorsmodule.h"

#include "doors/doorcaptions.h"
#include "doors/doorprocessframe.h"
#include "doors/relayscheduleframe.h"
#include "mainwindow/pagewidgets.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QCheckBox>

#include <QBoxLayout>
#include <QGroupBox>
#include <QTabBar>

namespace vt::doors {

using mainwindow::tw;

namespace {
constexpr int kDoorPage = 3;   // "Kapı İşlemleri" on TabMainWindow
}

DoorsModule::DoorsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_ctx(context)
{
    setObjectName(QStringLiteral("doorsModule"));
    placePage(shell);
    // The door boxes show the door names of the panel on show, written
    // here; the window's translation (at the end of the start-up and at
    // every change of language) must not put the design captions back.
    for (size_t d = 0; d < 4; ++d)
        for (QCheckBox *box : {m_doorProcess->chkReader[d], m_schedule->chkProgRelay[d]})
            box->setProperty(kCaptionFromData, true);

    using mainwindow::StartupStep;
    mainwindow::MainEvents &events = m_ctx.events;
    // The schedule opens on the panel in slot 1; a grid that cannot be read
    // shows empty and the start-up goes on.
    events.startup.join(this, StartupStep::ProgRelay, [this] { m_schedule->loadAtStartup(); });
    events.startup.join(this, StartupStep::UpdateLocalDoorsGroups,
                        [this] { UpdateLocalDoorsGroups(m_ctx.panels.currentPanel(), 2); });
    events.Form_Activate.join(this, mainwindow::ActivationStep::TabRingDays, [this] { selectFirstWeekday(); });
    events.languageChanged.join(this, LanguageStep::cmdRefreshZilTakvimi_Click, [this] {
        m_schedule->cmdRefreshZilTakvimi_Click();
        // A door without a name reads the translated "Kapı".
        UpdateLocalDoorsGroups(m_shownSlot, 2);
    });
    events.TabMainWindow_Click.join(this, [this](int page) {
        if (page == kDoorPage)
            m_schedule->highlightSelectedDay();
    });
    // A search rebuilds the panel table: the page shows the same slot with
    // what it holds now (its door names, its panel's week).
    events.PanelTableFollowUps.join(this, panels::PanelTableFollowUp::UpdateGroupsDetailTable, [this] {
        UpdateLocalDoorsGroups(m_shownSlot, 2);
        m_schedule->panelTableReloaded();
    });
    events.FlexPanelGate_Click.join(this, [this](int slot) {
        UpdateLocalDoorsGroups(slot, 2);
        m_schedule->panelChosen();
    });
}

void DoorsModule::UpdateLocalDoorsGroups(int slot, int mode)
{
    if (mode != 2)
        return;
    if (slot < 1 || slot > PanelTable::kPanelSlots)
        return;
    // The page shows this panel now: its door commands go to it, and the
    // page's list marks it.
    m_shownSlot = slot;
    m_doorProcess->setShownSlot(slot);
    m_ctx.events.doorPagePanelShown.raise(slot);
    const Translator &translator = m_ctx.translator();
    const auto captions = localDoorCaptions(m_ctx.panels.slot(slot),
                                            [&translator](const QString &t) { return translator.Translate(t); });
    for (size_t d = 0; d < 4; ++d) {
        m_doorProcess->chkReader[d]->setText(captions[d]);
        // The schedule's device boxes read what the door relays read.
        m_schedule->chkProgRelay[d]->setText(m_doorProcess->chkReader[d]->text());
    }
}

const db::RowSet &DoorsModule::relaySchedule() const
{
    return m_schedule->schedule().rows().rows();
}

void DoorsModule::selectFirstWeekday()
{
    // Tab 2 first, then tab 1: choosing a tab that was not chosen is what
    // loads its schedule.
    m_schedule->TabRingDays->setCurrentIndex(1);
    m_schedule->TabRingDays->setCurrentIndex(0);
}

void DoorsModule::placePage(mainwindow::MainWindowShell &shell)
{
    QGroupBox *page = shell.frame(QStringLiteral("frMainWindow(2)"));
    auto *col = new QVBoxLayout;
    QGroupBox *manual = mainwindow::pageFrame(QStringLiteral("frRelay(1)"), QStringLiteral("Manuel İşlemler"), page);
    // As tall as its controls need; the weekly schedule takes the rest.
    manual->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *manualRow = new QHBoxLayout(manual);
    m_doorProcess = new DoorProcessFrame([this] { return m_ctx.runServices(); }, manual);
    manualRow->addWidget(m_doorProcess);
    col->addWidget(manual);
    QGroupBox *weekly = mainwindow::pageFrame(QStringLiteral("frRelay(0)"),
                                              QStringLiteral("Haftalık Programlı Kapı Açma İşlemleri"), page);
    auto *weeklyCol = new QVBoxLayout(weekly);
    m_schedule = new RelayScheduleFrame(m_ctx, weekly);
    weeklyCol->addWidget(m_schedule, 1);
    col->addWidget(weekly, 1);
    shell.frameRow(QStringLiteral("frMainWindow(2)"))->addLayout(col, 1);
}

DoorsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new DoorsModule(shell, context);
}

} // namespace vt::doors
