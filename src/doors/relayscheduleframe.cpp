/*
 * Builds the weekly relay schedule's widgets, binds the detail controls to the RelaySchedule's
 * editing model, and routes the day tabs, the grid selection and the buttons to the schedule.
 * Every read of the schedule emits reread, which lays the grid out again and reselects the model's
 * current row. The model's currentChanged and the grid's currentRowChanged keep the grid's row and
 * the model's row in step. m_shownSlot is the slot whose week is on show, while the copy, the
 * clear and the transfers act on the panel number the schedule last loaded.
 */
#include "doors/relayscheduleframe.h"

#include "doors/relaytransfer.h"
#include "mainwindow/maincontext.h"
#include "mainwindow/pagewidgets.h"
#include "widgets/gridview.h"
#include "widgets/widgetbinder.h"
#include "settings/translator.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableView>
#include <QTimeEdit>

namespace vt::doors {

using mainwindow::tw;

// The grid model holds a pointer to the schedule's row set, so m_schedule must stay declared
// before m_gridModel in the class.
RelayScheduleFrame::RelayScheduleFrame(mainwindow::MainContext &context, QWidget *parent)
    : QWidget(parent), m_ctx(context), m_schedule(context.db, context.messages(), this),
      m_gridModel(&m_schedule.rows().rowSet(), this)
{
    setObjectName(QStringLiteral("relayScheduleFrame"));
    build();
    // The reread handler uses lblUnread and grdProgRelay, which only exist once build() has run.
    connect(&m_schedule, &RelaySchedule::reread, this, [this] {
        InitProgRelayGrid();
        showCurrentRow();
    });
    // A change of the model's current row, such as a move to a key after "Kaydet", moves the
    // grid's selection to it.
    connect(&m_schedule.rows(), &EditingModel::currentChanged, this, [this] { showCurrentRow(); });
}

RelayScheduleFrame::~RelayScheduleFrame() = default;

void RelayScheduleFrame::build()
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    TabRingDays = mainwindow::pageTabs(QStringLiteral("TabRingDays"),
                                       {QStringLiteral("Pazartesi"), QStringLiteral("Salı"), QStringLiteral("Çarşamba"),
                                        QStringLiteral("Perşembe"), QStringLiteral("Cuma"),
                                        QStringLiteral("Cumartesi"), QStringLiteral("Pazar")},
                                       this);
    col->addWidget(TabRingDays);
    grdProgRelay = mainwindow::pageGrid(QStringLiteral("grdProgRelay"), this);
    grdProgRelay->setModel(&m_gridModel);
    col->addWidget(grdProgRelay, 1);
    // An empty grid is no empty week: while the week could not be read, the
    // grid itself says so.
    lblUnread = new QLabel(grdProgRelay->viewport());
    lblUnread->setObjectName(QStringLiteral("lblUnread"));
    lblUnread->setWordWrap(true);
    lblUnread->setAlignment(Qt::AlignCenter);
    lblUnread->hide();
    auto *over = new QVBoxLayout(grdProgRelay->viewport());
    over->addWidget(lblUnread, 0, Qt::AlignCenter);

    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    auto check = [this](const QString &name, const QString &text) {
        auto *c = new QCheckBox(text, this);
        c->setObjectName(name);
        return c;
    };
    auto *details = new QGridLayout;
    // The check box has no text of its own; the "Aktif:" label beside it names it.
    chkTimeUsed = check(QStringLiteral("chkTimeUsed"), QString());
    details->addWidget(label(QStringLiteral("lblProgramedRelay"), QStringLiteral("Aktif:")), 0, 0);
    details->addWidget(chkTimeUsed, 0, 1);
    details->addWidget(label(QStringLiteral("lblProgRelayTimes"), QStringLiteral("Başlangıç/Bitiş Saati:")), 0, 2);
    auto *times = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        dtTime[size_t(i)] = new QTimeEdit(this);
        dtTime[size_t(i)]->setObjectName(QStringLiteral("dtTime(%1)").arg(i));
        dtTime[size_t(i)]->setDisplayFormat(QStringLiteral("HH:mm"));
        times->addWidget(dtTime[size_t(i)]);
    }
    times->addStretch(1);
    details->addLayout(times, 0, 3, 1, 4);
    details->addWidget(label(QStringLiteral("lblProgRelayDevices"), QStringLiteral("Cihaz Röleleri:")), 1, 0, 1, 2);
    details->addWidget(label(QStringLiteral("lblProgRelayMasters"), QStringLiteral("Master Röleler:")), 2, 0, 1, 2);
    // Only relays 1..4 get controls, matching the grid, which hides the columns of relays 5..8.
    for (int i = 0; i < 4; ++i) {
        chkProgRelay[size_t(i)] = check(QStringLiteral("chkProgRelay(%1)").arg(i), QStringLiteral("Cihaz %1").arg(i + 1));
        chkMasterRelayDB[size_t(i)] =
            check(QStringLiteral("chkMasterRelayDB(%1)").arg(i), QStringLiteral("Master Röle %1").arg(i + 1));
        details->addWidget(chkProgRelay[size_t(i)], 1, 2 + i);
        details->addWidget(chkMasterRelayDB[size_t(i)], 2, 2 + i);
    }
    details->setColumnStretch(6, 1);
    col->addLayout(details);

    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    cmdUpdateZilTakvimi = button(QStringLiteral("cmdUpdateZilTakvimi"), QStringLiteral("Kaydet"));
    cmdRefreshZilTakvimi = button(QStringLiteral("cmdRefreshZilTakvimi"), QStringLiteral("Güncelle"));
    cmdCopyFromMonday = button(QStringLiteral("cmdCopyFromMonday"), QStringLiteral("Pazartesi'den Aktar"));
    cmdClearAll = button(QStringLiteral("cmdClearAll"), QStringLiteral("Bu Panelin İşlemlerini İptal Et"));
    cmdSendCalendar = button(QStringLiteral("cmdSendCalendar"), QStringLiteral("Seçilen Panele Gönder"));
    cmdReceiveCalendar = button(QStringLiteral("cmdReceiveCalendar"), QStringLiteral("Seçilen Panelden Al"));
    // The copy stays off until loadShown loads a day after Monday; loadAtStartup never turns it
    // on.
    cmdCopyFromMonday->setEnabled(false);
    auto *edits = new QHBoxLayout;
    for (QPushButton *b : {cmdUpdateZilTakvimi, cmdRefreshZilTakvimi, cmdCopyFromMonday, cmdClearAll})
        edits->addWidget(b);
    edits->addStretch(1);
    col->addLayout(edits);
    auto *transfer = new QHBoxLayout;
    for (QPushButton *b : {cmdSendCalendar, cmdReceiveCalendar})
        transfer->addWidget(b);
    transfer->addStretch(1);
    col->addLayout(transfer);

    m_binder = new WidgetBinder(m_schedule.rows(), this);
    m_binder->bindCheck(chkTimeUsed, QStringLiteral("Aktif"));
    m_binder->bindTime(dtTime[0], QStringLiteral("Saat 1"));
    m_binder->bindTime(dtTime[1], QStringLiteral("Saat 2"));
    for (int i = 0; i < 4; ++i) {
        // Device box i writes "Cihaz i+1" and master box i writes "Role i+1" of the current row.
        m_binder->bindCheck(chkProgRelay[size_t(i)], QStringLiteral("Cihaz %1").arg(i + 1));
        m_binder->bindCheck(chkMasterRelayDB[size_t(i)], QStringLiteral("Role %1").arg(i + 1));
    }

    connect(TabRingDays, &QTabBar::currentChanged, this, [this] { TabRingDays_Click(); });
    connect(grdProgRelay->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now) {
                // The row check breaks the loop between this handler and showCurrentRow: moving
                // the model emits currentChanged, and selecting the grid's row emits
                // currentRowChanged again.
                if (now.isValid() && now.row() != m_schedule.rows().currentRow())
                    m_schedule.rows().moveToRow(now.row());
                showCurrentRow();
            });
    connect(cmdUpdateZilTakvimi, &QPushButton::clicked, this, [this] { cmdUpdateZilTakvimi_Click(); });
    // The button goes straight to the schedule so a failed read is told; the frame's own
    // cmdRefreshZilTakvimi_Click goes through retranslate and stays silent.
    connect(cmdRefreshZilTakvimi, &QPushButton::clicked, this, [this] { m_schedule.cmdRefreshZilTakvimi_Click(); });
    connect(cmdCopyFromMonday, &QPushButton::clicked, this, [this] { cmdCopyFromMonday_Click(); });
    connect(cmdClearAll, &QPushButton::clicked, this, [this] { cmdClearAll_Click(); });
    connect(cmdSendCalendar, &QPushButton::clicked, this, [this] { cmdSendCalendar_Click(); });
    connect(cmdReceiveCalendar, &QPushButton::clicked, this, [this] { cmdReceiveCalendar_Click(); });
}

int RelayScheduleFrame::selectedDay() const
{
    // Tab indexes 0..6 become weekdays 1..7, so tab 0 is Monday (1).
    return TabRingDays->currentIndex() + 1;
}

int RelayScheduleFrame::shownPanelNo() const
{
    return m_schedule.panelNo();
}

void RelayScheduleFrame::showCurrentRow()
{
    const int row = m_schedule.rows().currentRow();
    QItemSelectionModel *sel = grdProgRelay->selectionModel();
    // A negative row means the model has no current row, for example when no rows are shown, so
    // nothing is selected.
    if (row < 0) {
        sel->clearSelection();
        return;
    }
    // Selecting only on a difference avoids a needless currentRowChanged for the row already
    // selected.
    if (sel->currentIndex().row() != row)
        grdProgRelay->selectRow(row);
}

void RelayScheduleFrame::InitProgRelayGrid()
{
    const Translator &translator = m_ctx.translator();
    const QString &unread = m_schedule.unreadReason();
    // The reason is kept untranslated and translated at each layout, so a change of language also
    // changes the text over the grid.
    lblUnread->setText(unread.isEmpty() ? QString() : translator.Translate(unread));
    lblUnread->setVisible(!unread.isEmpty());
    const grid::GridLayout layout = doors::InitProgRelayGrid(
        m_schedule.rows().rows().columns(), [&translator](const QString &key) { return translator.Translate(key); });
    m_gridModel.setLayout(layout);
    grid::applyLayout(grdProgRelay, layout);
}

// Slot 1 becomes the shown slot even when the read fails; the schedule then keeps the failed day
// so "Güncelle" can read it later.
void RelayScheduleFrame::loadAtStartup()
{
    m_shownSlot = 1;
    m_schedule.LoadProgRelayDay(m_ctx.panels.slot(1).panelId, selectedDay());
}

bool RelayScheduleFrame::loadShown(int slot, int day)
{
    // Example: Wednesday is shown and Friday's tab (index 4) is clicked, but the save is refused.
    // day() stays 3, shownTab is 2, and the strip goes back to index 2. The blocker keeps
    // TabRingDays_Click from running again, so the highlight is moved here by hand.
    if (!m_schedule.LoadProgRelayDay(m_ctx.panels.slot(slot).panelId, day)) {
        // The shown day's edits could not be written, or the new day read:
        // the day on show stays, and so does its tab.
        const int shownTab = m_schedule.day() - 1;
        if (TabRingDays->currentIndex() != shownTab) {
            const QSignalBlocker quiet(TabRingDays);
            if (m_rememberedTab >= 0)
                mainwindow::setTabHighlighted(TabRingDays, m_rememberedTab, false);
            TabRingDays->setCurrentIndex(shownTab);
            m_rememberedTab = shownTab;
            mainwindow::setTabHighlighted(TabRingDays, shownTab, true);
        }
        return false;
    }
    // The slot changes only after a successful load, so later tab clicks and panel table reloads
    // use the slot whose week is really shown.
    m_shownSlot = slot;
    // Monday cannot copy from itself, so the copy is enabled only for days 2..7.
    cmdCopyFromMonday->setEnabled(day > 1);
    return true;
}

void RelayScheduleFrame::panelChosen()
{
    loadShown(m_ctx.panels.currentPanel(), selectedDay());
}

void RelayScheduleFrame::panelTableReloaded()
{
    // Nothing is reloaded while the shown slot still holds the panel whose rows are on show; a
    // search that leaves it in place keeps the pending edits.
    if (m_ctx.panels.slot(m_shownSlot).panelId != shownPanelNo())
        loadShown(m_shownSlot, selectedDay());
}

void RelayScheduleFrame::TabRingDays_Click()
{
    // The new tab is marked before the load; if the load fails, loadShown moves the mark and the
    // selection back to the day still shown.
    if (m_rememberedTab >= 0)
        mainwindow::setTabHighlighted(TabRingDays, m_rememberedTab, false);
    m_rememberedTab = TabRingDays->currentIndex();
    mainwindow::setTabHighlighted(TabRingDays, m_rememberedTab, true);
    loadShown(m_shownSlot, selectedDay());
}

void RelayScheduleFrame::highlightSelectedDay()
{
    mainwindow::setTabHighlighted(TabRingDays, TabRingDays->currentIndex(), true);
}

void RelayScheduleFrame::cmdUpdateZilTakvimi_Click()
{
    m_schedule.cmdUpdateZilTakvimi_Click();
}

void RelayScheduleFrame::cmdRefreshZilTakvimi_Click()
{
    // retranslate emits reread even when the read fails, so the captions still change language.
    m_schedule.retranslate();
}

void RelayScheduleFrame::cmdCopyFromMonday_Click()
{
    // The copy uses the panel number whose rows are shown, not whatever the panel list now
    // selects.
    m_schedule.cmdCopyFromMonday_Click(shownPanelNo());
}

void RelayScheduleFrame::cmdClearAll_Click()
{
    m_schedule.cmdClearAll_Click(shownPanelNo());
}

void RelayScheduleFrame::cmdSendCalendar_Click()
{
    // When the context gives no run services, the send does nothing.
    if (const auto services = m_ctx.runServices())
        doors::cmdSendCalendar_Click(*services, ShownWeek{m_shownSlot, shownPanelNo()});
}

void RelayScheduleFrame::cmdReceiveCalendar_Click()
{
    // After a receive, the callback reads the shown day again as "Güncelle" does, and tells the
    // operator if that read fails.
    if (const auto services = m_ctx.runServices())
        doors::cmdReceiveCalendar_Click(*services, [this] { m_schedule.cmdRefreshZilTakvimi_Click(); },
                                        ShownWeek{m_shownSlot, shownPanelNo()});
}

} // namespace vt::doors
