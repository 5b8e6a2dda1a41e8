#include "panellists/panellistsmodule.h"

#include "widgets/gridview.h"
#include "mainwindow/pagewidgets.h"
#include "panels/panellistmodel.h"
#include "panels/panelsearch.h"
#include "panels/panelselection.h"
#include "protocol/commandchannel.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>

namespace vt::panellists {

using mainwindow::tw;
using panels::PanelList;
using panels::PanelListModel;
using panels::PanelSearch;

namespace {

void setPanelListColumnWidths(QTableView *list, PanelList which)
{
    const std::array<int, 4> widths = panelListColumnWidthsTwips(which);
    QHeaderView *header = list->horizontalHeader();
    header->setStretchLastSection(false);
    const int last = PanelListModel::kColumns - 1;
    for (int c = 0; c < last; ++c)
        header->resizeSection(c, tw(widths[size_t(c)]));
    // A caption wider than its designed column widens it; the address, the
    // last column, gives that room back as far as its own caption and
    // values let it, and takes the rest of the list.
    header->resizeSection(last, 1);
    grid::widenToText(list);
    const int others = header->length() - header->sectionSize(last);
    const int room = list->width() - 2 * list->frameWidth() - list->verticalScrollBar()->sizeHint().width();
    header->resizeSection(last, std::max(header->sectionSize(last), std::min(tw(widths[size_t(last)]), room - others)));
    header->setStretchLastSection(true);
}

// One of the three panel lists over the shared rows, 3885 twips wide with
// its designed column widths; the operator may widen a column.
QTableView *panelList(PanelList which, QAbstractItemModel *model, QWidget *parent)
{
    QTableView *list = mainwindow::pageGrid(QString::fromLatin1(panelListObjectName(which)), parent);
    list->setFixedWidth(tw(3885));
    list->setModel(model);
    list->verticalHeader()->hide();
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // The current row follows the selected panel without scrolling the list.
    list->setAutoScroll(false);
    // The designed widths hold the serial, the panel number and an address
    // in a small font, as in the design.
    QFont font = list->font();
    font.setPointSizeF(7.5);
    list->setFont(font);
    list->horizontalHeader()->setFont(font);
    list->horizontalHeader()->setMinimumSectionSize(tw(300));
    // The address column takes what the list has left beside the scroll bar.
    list->horizontalHeader()->setStretchLastSection(true);
    setPanelListColumnWidths(list, which);
    return list;
}

} // namespace

// The busy state of the search is the window's (WindowBusy): through the
// command channel, so the channel knows the window is taken; before the
// channel exists, the window itself turns busy.
PanelListsModule::PanelListsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context)
{
    setObjectName(QStringLiteral("panelListsModule"));
    mainwindow::MainEvents &events = m_ctx.events;

    PanelSearch::Hooks hooks;
    hooks.requireSupervisor = [this] { return m_shell.supervisorGate().RequireSupervisor(); };
    m_search = std::make_unique<PanelSearch>(
        PanelSearch::Context{m_ctx.db, m_ctx.panels, m_ctx.panelLists, m_ctx.selection, m_ctx.station, m_ctx.messages(),
                             m_ctx.targets, m_ctx.busy, events.PanelTableFollowUps, events.initFlexMonitor},
        std::move(hooks));
    if (auto *bar = m_shell.sharedControls().PrBar)
        connect(m_search.get(), &PanelSearch::progress, bar, [bar](int value, int maximum, bool visible) {
            bar->setRange(0, maximum);
            bar->setValue(value);
            bar->setVisible(visible);
        });

    placeLists();

    // New headers lay the columns out again: back to the designed widths,
    // widened where a caption needs it.
    const auto layOutLists = [this] {
        writeHeaders();
        setPanelListColumnWidths(m_lists[0], PanelList::FlexPanel);
        setPanelListColumnWidths(m_lists[1], PanelList::FlexPanelVisitor);
        setPanelListColumnWidths(m_lists[2], PanelList::FlexPanelGate);
    };
    events.startup.join(this, mainwindow::StartupStep::PanelListHeaders, layOutLists);
    events.languageChanged.join(this, LanguageStep::InitAllFlexPanelLists, layOutLists);
    events.shutdown.join(this, mainwindow::ShutdownStep::EndPanelSearch, [this] { endSearch(); });
}

PanelListsModule::~PanelListsModule() = default;

void PanelListsModule::placeLists()
{
    QWidget *visitorPage = m_shell.frame(QStringLiteral("frMainWindow(1)"));
    QWidget *doorPage = m_shell.frame(QStringLiteral("frMainWindow(2)"));
    QWidget *settingsPage = m_shell.frame(QStringLiteral("frMainWindow(3)"));

    m_shell.frameRow(QStringLiteral("frMainWindow(1)"))
        ->insertWidget(0, panelList(PanelList::FlexPanelVisitor, &m_ctx.panelLists, visitorPage));
    // The door page's list marks the panel the door page shows and acts on.
    m_gateMarks = new panels::OwnMarkPanelList(m_ctx.panelLists, this);
    m_shell.frameRow(QStringLiteral("frMainWindow(2)"))
        ->insertWidget(0, panelList(PanelList::FlexPanelGate, m_gateMarks, doorPage));

    // "Panel Ara" sits above the panel list it fills.
    auto *listCol = new QVBoxLayout;
    auto *cmdSearchPanel = new QPushButton(QStringLiteral("Panel Ara"), settingsPage);
    cmdSearchPanel->setObjectName(QStringLiteral("cmdSearchPanel"));
    cmdSearchPanel->setFixedHeight(tw(660 - 240));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSearchPanel);
    buttons->addStretch();
    listCol->addLayout(buttons);
    listCol->addWidget(panelList(PanelList::FlexPanel, &m_ctx.panelLists, settingsPage), 1);
    m_shell.frameRow(QStringLiteral("frMainWindow(3)"))->insertLayout(0, listCol);
    connect(cmdSearchPanel, &QPushButton::clicked, this, [this] { cmdSearchPanel_Click(); });

    m_lists = {m_shell.control<QTableView>(QStringLiteral("FlexPanel")),
               m_shell.control<QTableView>(QStringLiteral("FlexPanelVisitor")),
               m_shell.control<QTableView>(QStringLiteral("FlexPanelGate"))};
    connectList(m_lists[0], &PanelListsModule::FlexPanel_Click, &PanelListsModule::FlexPanel_DblClick);
    connectList(m_lists[1], &PanelListsModule::FlexPanelVisitor_Click, nullptr);
    connectList(m_lists[2], &PanelListsModule::FlexPanelGate_Click, nullptr);
    connect(&m_ctx.panelLists, &PanelListModel::highlightedSlotChanged, this,
            [this](int slot) { followHighlight(slot); });
    m_ctx.events.doorPagePanelShown.join(this, [this](int slot) { markDoorPagePanel(slot); });
}

void PanelListsModule::connectList(QTableView *list, void (PanelListsModule::*click)(int),
                               void (PanelListsModule::*doubleClick)(int))
{
    connect(list, &QTableView::clicked, this, [this, click](const QModelIndex &index) {
        (this->*click)(PanelListModel::slotOfRow(index.row()));
    });
    if (doubleClick)
        connect(list, &QTableView::doubleClicked, this, [this, doubleClick](const QModelIndex &index) {
            (this->*doubleClick)(PanelListModel::slotOfRow(index.row()));
        });
}

void PanelListsModule::followHighlight(int slot)
{
    // The door page's list keeps its own mark.
    for (QTableView *list : {m_lists[0], m_lists[1]})
        makeCurrent(list, slot);
}

void PanelListsModule::markDoorPagePanel(int slot)
{
    m_gateMarks->setMarkedSlot(slot);
    makeCurrent(m_lists[2], slot);
}

void PanelListsModule::makeCurrent(QTableView *list, int slot)
{
    const QModelIndex current =
        list->model()->index(PanelListModel::rowOfSlot(slot), PanelListModel::AddressColumn);
    if (current.isValid())
        list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void PanelListsModule::writeHeaders()
{
    const Translator &tr = m_ctx.translator();
    m_ctx.panelLists.InitAllFlexPanelLists([&tr](const QString &t) { return tr.Translate(t); });
}

void PanelListsModule::endSearch()
{
    // The search socket and its hold on the window go with the window.
    if (m_search && m_search->isSearching() && m_ctx.busy)
        m_ctx.busy->setBusy(false);
    m_search.reset();
}

int PanelListsModule::FindFirstPanelAtTheList() const
{
    return panels::FindFirstPanelAtTheList(m_ctx.panels);
}

void PanelListsModule::SelectPanel(int TPIndex)
{
    m_ctx.selection.SelectPanel(TPIndex);
}

void PanelListsModule::FlexPanel_Click(int row)
{
    m_ctx.selection.FlexPanel_Click(row);
}

void PanelListsModule::FlexPanel_DblClick(int row)
{
    if (m_ctx.selection.hasPanelSettingsEditor())
        m_ctx.selection.FlexPanel_DblClick(row);
    else
        m_ctx.selection.FlexPanel_Click(row);
}

void PanelListsModule::FlexPanelGate_Click(int row)
{
    if (row < 1)
        return;
    m_ctx.selection.FlexPanel_Click(row);
    // The door page follows its panel: door captions, the relay schedule.
    m_ctx.events.FlexPanelGate_Click.raise(row);
}

void PanelListsModule::FlexPanelVisitor_Click(int row)
{
    m_ctx.selection.FlexPanel_Click(row);
}

void PanelListsModule::cmdSearchPanel_Click()
{
    if (m_search)
        m_search->cmdSearchPanel_Click();
}

PanelListsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new PanelListsModule(shell, context);
}

} // namespace vt::panellists
