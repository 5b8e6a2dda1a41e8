/*
 * Puts the panel settings window and its related windows on the main window. The constructor
 * places the "Panel Ayarları" button, subscribes to the editor event, and registers the openers of
 * the global zones and clock windows. It also joins its own Form_Load handler, which wires the
 * global zones button and, when a channel exists, the UHF and clock handlers. openEditor reloads
 * the panel list and builds the window's services and save actions. It loads the window with door
 * 0 current, raises Form_Load, then runs it modally, with m_window set only while it is open.
 * openAdjustClock keeps at most one modeless clock window through a QPointer.
 */
#include "panelsettings/panelsettingsmodule.h"

#include "database/rowset.h"
#include "database/rowsetmodel.h"
#include "panels/panelloader.h"
#include "panels/panellistmodel.h"
#include "panelsettings/frmadjustclock.h"
#include "panelsettings/frmpanelgroups.h"
#include "panelsettings/frmpanelsettings.h"
#include "panelsettings/windowhandlers.h"
#include "protocol/commandchannel.h"
#include "protocol/settingsupload.h"
#include "records/frcapacity.h"
#include "settings/databasefailure.h"
#include "settings/frmparameter.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace vt::panelsettings {

PanelSettingsModule::PanelSettingsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context),
      m_broadcast(std::make_unique<protocol::SettingsBroadcastChannel>(context.targets))
{
    setObjectName(QStringLiteral("panelSettingsModule"));
    placeButton();
    m_ctx.events.openPanelSettingsEditor.join(this, [this] { openEditor(); });
    m_shell.setWindowOpener(mainwindow::MenuWindow::GlobalZones, [this] { openGlobalZones(); });
    m_shell.setWindowOpener(mainwindow::MenuWindow::PanelClockSettings, [this] { openAdjustClock(); });
    // This handler runs on every opening, since openEditor raises Form_Load each time before exec.
    Form_Load.join(this, [this](frmPanelSettings &window) {
        connect(window.cmdGlobalZones, &QPushButton::clicked, &window, [this, &window] { openGlobalZones(&window); });
        if (m_ctx.channel)
            installUhfHandlers(window, {m_ctx.panels, m_ctx.messages(), m_shell.supervisorGate(), *m_ctx.channel, window.slot()});
        if (m_ctx.channel)
            installClockHandlers(window, m_ctx.panels, m_ctx.messages(), *m_ctx.channel);
    });
}

frmAdjustClock *PanelSettingsModule::openAdjustClock()
{
    // One window beside the main window; a second click shows it again.
    if (!m_adjustClock) {
        mainwindow::MainContext &ctx = m_ctx;
        // The run services are passed as a function, so the window reads them from the context
        // each time it needs them.
        m_adjustClock = new frmAdjustClock(ctx.panels, ctx.clock(), [&ctx] { return ctx.runServices(); },
                                           &ctx.translator(), m_shell.window());
        m_adjustClock->Form_Load();
    }
    m_adjustClock->show();
    m_adjustClock->raise();
    return m_adjustClock;
}

void PanelSettingsModule::openGlobalZones(QWidget *parent)
{
    // The editor lives only for this call: exec blocks until it closes, and the change event is
    // raised after every close, changed or not.
    frmPanelGroups window(m_ctx.db, m_ctx.messages(), &m_ctx.translator(), parent ? parent : m_shell.window());
    window.Form_Load();
    if (m_onGlobalZonesOpen)
        m_onGlobalZonesOpen(window);
    window.exec();
    // The zone choosers elsewhere list the table as it is now.
    m_ctx.events.globalZonesChanged.raise();
}

PanelSettingsModule::~PanelSettingsModule() = default;

void PanelSettingsModule::placeButton()
{
    auto *search = m_shell.control<QPushButton>(QStringLiteral("cmdSearchPanel"));
    // Without the search button or its parent, no button is placed and the click has no way in.
    if (!search || !search->parentWidget())
        return;
    m_button = new QPushButton(QStringLiteral("Panel Ayarları"), search->parentWidget());
    m_button->setObjectName(QStringLiteral("cmdPanelSettings"));
    m_button->setFixedHeight(search->height() > 0 ? search->maximumHeight() : search->sizeHint().height());
    // Beside "Panel Ara", in the row above the panel list.
    for (QBoxLayout *row : search->parentWidget()->findChildren<QBoxLayout *>())
        if (const int at = row->indexOf(search); at >= 0) {
            row->insertWidget(at + 1, m_button);
            break;
        }
    connect(m_button, &QPushButton::clicked, this, [this] { cmdPanelSettings_Click(); });
}

void PanelSettingsModule::cmdPanelSettings_Click()
{
    auto *list = m_shell.control<QTableView>(QStringLiteral("FlexPanel"));
    const int row = list ? list->currentIndex().row() : -1;
    const int slot = row < 0 ? -1 : panels::PanelListModel::slotOfRow(row);
    // No current row gives row -1 and slot -1, so the click does nothing; slot numbers start at 1.
    if (slot < 1)
        return;
    // The current panel moves before the station check, so a refused slot still becomes current.
    m_ctx.panels.setCurrentPanel(slot);
    if (!m_ctx.station.mayUse(slot)) {
        m_ctx.messages().inform(Msg("Bu panele Client üzerinden erişilemez!"));
        return;
    }
    openEditor();
}

void PanelSettingsModule::openEditor()
{
    // Only one editor at a time: m_window is non-null while one is in exec. Without a command
    // channel nothing opens.
    if (m_window || !m_ctx.channel)
        return;
    mainwindow::MainContext &ctx = m_ctx;
    m_broadcast->setTargets(ctx.targets);
    // The reload keeps ctx by reference and is copied into the save actions, so every later save
    // reloads the same way and reports skipped rows each time.
    const auto refreshPanelList = [&ctx] {
        const panels::PanelLoadReport report =
            panels::RefreshPanelList(ctx.db, ctx.panels, ctx.panelLists, ctx.station, {});
        if (const Msg skipped = panels::skippedRowsMessage(report); !skipped.keys().isEmpty())
            ctx.messages().inform(skipped);
        return report;
    };
    // The window shows the panel as the file holds it now, not as this
    // station read it at its start: another station may have saved it
    // since. The reload keeps the current panel. One that fails is told,
    // and the window opens on the table as the station last read it; its
    // save compares with that reading.
    const panels::PanelLoadReport opening = refreshPanelList();
    if (!opening.opened)
        ctx.messages().inform(Msg("Panel ayarları okunamadı:") + "\n"
                                  + databaseFailureReason(db::Status::failure(opening.error, opening.errorKind)),
                              MsgIcon::Warning);

    WindowServices services{.panels = ctx.panels,
                            .messages = ctx.messages(),
                            .translator = &ctx.translator(),
                            .clock = &ctx.clock(),
                            // After an opening the file refused, the zone names
                            // would wait a second busy time for the same refusal:
                            // the window opens without them, told once.
                            .globalZones = [&ctx, read = opening.opened] {
                                // read is fixed when the window is opened, so zone names stay
                                // empty for this whole opening when the first reload failed.
                                return read ? panels::loadGlobalZoneNames(ctx.db) : panels::GlobalZoneNames{};
                            },
                            .pickGlobalZone = {},
                            .SelectPanel = [&ctx](int slot) { ctx.selection.SelectPanel(slot); }};
    // The default chooser lists GlobalZones by zone number and returns the first two chosen values
    // as text; a picker set on the module replaces it.
    services.pickGlobalZone = [&ctx](QWidget *parent) -> std::optional<std::pair<QString, QString>> {
        db::RowSet rows;
        rows.query(ctx.db, {QStringLiteral("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]"), {}});
        db::RowSetModel model(&rows);
        const PickListChoice c =
            runPickList(ctx.messages(), &ctx.translator(), parent, &model,
                        ctx.translator().Translate(QStringLiteral("Global Bölge Seçimi")),
                        {QStringLiteral("Global Bolge No"), QStringLiteral("Global Bolge Adi")});
        if (!c.chosen)
            return std::nullopt;
        return std::pair{c.values.value(0).toString(), c.values.value(1).toString()};
    };
    if (m_picker)
        services.pickGlobalZone = m_picker;

    records::FrCapacity *capacity = nullptr;
    // Without run services the window gets no capacity frame.
    if (const auto run = ctx.runServices())
        capacity = new records::FrCapacity(*run);
    // The window and its buttons keep this slot until it closes.
    services.slot = ctx.panels.currentPanel();
    frmPanelSettings dialog(std::move(services), capacity, m_shell.window());

    // The save actions take the slot from the dialog, so saving, sending and the window's views
    // all act on the same slot.
    SettingsServices actions{.db = ctx.db,
                             .panels = ctx.panels,
                             .messages = ctx.messages(),
                             .gate = m_shell.supervisorGate(),
                             .channel = *ctx.channel,
                             .broadcast = *m_broadcast,
                             .setFlexPanelVisible = {},
                             .RefreshPanelList = {},
                             .UpdateGroupsDetailTable = {},
                             .UpdateAllGroups = {},
                             .InitFlexMonitor = {},
                             .UpdateStatusData = {},
                             .slot = dialog.slot()};
    actions.setFlexPanelVisible = [this](bool visible) {
        if (auto *list = m_shell.control<QTableView>(QStringLiteral("FlexPanel")))
            list->setVisible(visible);
    };
    actions.RefreshPanelList = [refreshPanelList] {
        const panels::PanelLoadReport report = refreshPanelList();
        // The report becomes a status so the save can hold back its follow-ups after a reload the
        // file refused.
        return report.opened ? db::Status::success() : db::Status::failure(report.error, report.errorKind);
    };
    actions.UpdateGroupsDetailTable = [&ctx] {
        ctx.events.PanelTableFollowUps.raiseAt(panels::PanelTableFollowUp::UpdateGroupsDetailTable);
    };
    actions.UpdateAllGroups = [&ctx] {
        ctx.events.PanelTableFollowUps.raiseAt(panels::PanelTableFollowUp::UpdateAllGroups);
    };
    actions.InitFlexMonitor = [&ctx] { ctx.events.initFlexMonitor.raiseAt(panels::MonitorBoardStep::InitFlexMonitor); };
    actions.UpdateStatusData = [&ctx](int panelId) { ctx.events.UpdateStatusData.raise(panelId); };
    dialog.setActions(std::make_unique<SettingsActions>(std::move(actions), dialog));

    // Door 1 is current before the slot is loaded, so the rules the loading
    // runs act on the door the window shows.
    ctx.panels.setCurrentDoor(0);
    dialog.Form_Load();
    dialog.SelectPanelNEW();
    dialog.RefreshReaderListNEW();
    // Door 0 is set again before the first door is selected, so door 1 is current whatever the
    // loading steps left.
    ctx.panels.setCurrentDoor(0);
    dialog.SelectReaderNEW(0);

    // m_window points at a stack object only during exec and is cleared right after, so window()
    // never returns a closed window.
    m_window = &dialog;
    // Handlers run before exec, so their buttons are wired before the window shows.
    Form_Load.raise(dialog);
    dialog.exec();
    m_window = nullptr;
}

PanelSettingsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    // The module's QObject parent is the shell's owner, which deletes it along with its other
    // children.
    return new PanelSettingsModule(shell, context);
}

} // namespace vt::panelsettings
