#include "mainwindow/startup.h"

#include "mainwindow/upgrade.h"
#include "mainwindow/views.h"
#include "panels/panelloader.h"
#include "protocol/commandchannel.h"
#include "protocol/fieldformat.h"
#include "settings/configstore.h"
#include "settings/qttranslations.h"
#include "settings/translator.h"

#include "mainwindow/sqlitehandle.h"

#include <QDir>
#include <QSettings>


namespace vt::mainwindow {

StartupSequence::StartupSequence(MainContext &context, StartupHooks hooks)
    : m_ctx(context), m_hooks(std::move(hooks))
{
}

StartupResult StartupSequence::fatal(StartupCheck check, const Msg &reason, const QString &detail,
                                     const Msg &shownDetail)
{
    Msg text = reason + Msg("Program kapatılacak!");
    if (!shownDetail.turkish().isEmpty())
        text += QStringLiteral("\n") + shownDetail;
    m_ctx.messages().inform(text);
    StartupResult r;
    r.outcome = StartupOutcome::Fatal;
    r.failedCheck = check;
    r.detail = detail;
    return r;
}

StartupResult StartupSequence::run()
{
    MainContext &ctx = m_ctx;

    // Nothing is running yet: every shared switch starts cleared.
    ctx.gClosing = 0;
    ctx.monitor = MonitorState{};
    ctx.editors = EditorFlags{};
    ctx.panels.setSettingsBroadcastAck(0);
    ctx.cameras.reset();
    ctx.cameraSdk().NET_DVR_Init();

    ConfigStore &config = ctx.config();
    config.LoadConfig();
    if (!config.config().isConfigured()) {
        if (m_hooks.firstRunDialog)
            m_hooks.firstRunDialog();
        if (!config.config().isConfigured())
            return fatal(StartupCheck::Settings, Msg("Başlangıç ayarları yapılmadı."));
    }
    if (ctx.qtTranslations)
        ctx.qtTranslations->apply(config.config().Language);

    if (!ctx.translator().open(ctx.folder().path()))
        return fatal(StartupCheck::LanguageDatabase,
                     Msg("Program dil seçenekleri veritabanına bağlantı sağlanamadı."),
                     ctx.folder().languageDatabase(), ctx.translator().openFailureDetail());
    ctx.messages().setTranslator(&ctx.translator());

    QString error;
    if (!openMainDatabase(error))
        return fatal(StartupCheck::MainDatabase, Msg("Veritabanına bağlantı sağlanamadı."), error);
    // The station still shows what the file holds, but whatever it would
    // store (settings, records, the schema's upgrade) would be lost quietly.
    if (isReadOnlyDatabase(ctx.db))
        ctx.messages().inform(Msg("Veritabanı salt okunur açıldı, hiçbir değişiklik kaydedilemeyecek:") + "\n"
                                  + QDir::toNativeSeparators(ctx.db.path()),
                              MsgIcon::Warning);
    if (!openProgramOptions(error))
        return fatal(StartupCheck::ProgramOptions, Msg("Veritabanına hatası."), error);

    {
        QSettings settings(ctx.folder().settingsFile(), QSettings::IniFormat);
        ctx.session.loadLastUser(settings);
        ctx.administrator = AdministratorName::load(settings);
    }
    const bool loggedIn = m_hooks.logIn && m_hooks.logIn(trimBlanks(ctx.session.lastUserName()));
    if (!loggedIn) {
        StartupResult r;
        r.outcome = StartupOutcome::LoginFailed;
        return r;
    }

    // The rest of the schema is brought up to date before any view opens on it.
    const schema::StationMode mode = ctx.isServer() ? schema::StationMode::Server : schema::StationMode::Client;
    schema::upgradeSchema(ctx.db, mode);
    // The panel table comes before the views of visitors, access records and
    // relay schedules: the relay view opens on the panel in slot 1.
    loadPanelTable();
    if (m_hooks.openViews)
        m_hooks.openViews();

    ctx.monitor.gMonitorMode = 1;
    if (m_hooks.refreshMonitorGrid)
        m_hooks.refreshMonitorGrid(ctx.monitor.gMonitorMode);

    ctx.channel = std::make_unique<protocol::CommandChannel>(ctx.clock());
    ctx.editors.gCancelRequested = 0;

    if (m_hooks.panelListHeaders)
        m_hooks.panelListHeaders();
    loadPanelTable();
    ctx.panels.setCurrentPanel(1);
    ctx.panels.setCurrentDoor(0);
    ctx.panelLists.setHighlightedSlot(ctx.panels.currentPanel());
    if (m_hooks.updateLocalDoorsGroups) {
        m_hooks.updateLocalDoorsGroups(ctx.panels.currentPanel(), 1);
        m_hooks.updateLocalDoorsGroups(ctx.panels.currentPanel(), 2);
    }

    ctx.monitor.markAllDoorsUnreported();
    ctx.station = effectiveStation(config.config(), ctx.panels);
    if (m_hooks.initFlexMonitor)
        m_hooks.initFlexMonitor();

    ctx.panels.setCurrentPanel(1);
    ctx.panels.setCurrentDoor(0);
    if (m_hooks.startClockTimer)
        m_hooks.startClockTimer();

    if (m_hooks.selectMonitorPanel)
        m_hooks.selectMonitorPanel(2);
    ctx.monitor.gMonitorPanel = 1;
    return {};
}

bool StartupSequence::openMainDatabase(QString &error)
{
    m_ctx.gDbPath = mainDatabasePath(m_ctx);
    db::OpenOptions options;
    // A CLIENT reaches the server's file over a share: no WAL there.
    if (!m_ctx.isServer())
        options.journal = db::JournalMode::Rollback;
    options.busyTimeoutMs = 10000;
    options.connectionName = QStringLiteral("gDb");
    if (m_ctx.gDbPath.isEmpty()) {
        error = QStringLiteral("no remote database path");
        return false;
    }
    auto opened = db::Database::open(m_ctx.gDbPath, options);
    if (!opened) {
        error = opened.error();
        return false;
    }
    m_ctx.db = std::move(opened.value());
    return true;
}

bool StartupSequence::openProgramOptions(QString &error)
{
    auto row = m_ctx.db.select(schema::views::programOptions());
    if (!row) {
        error = row.error();
        return false;
    }
    if (!row->next()) {
        error = QStringLiteral("ProgInit has no row");
        return false;
    }
    schema::UpgradeReport report;
    for (const schema::ColumnUpgrade &c : schema::progInitColumns())
        schema::AddMissingColumn(m_ctx.db, c, report);
    m_ctx.accounts = std::make_unique<OperatorAccounts>(m_ctx.db);
    m_ctx.accounts->ensureColumns();
    auto value = m_ctx.db.scalar(QStringLiteral("SELECT [UpdateAccessFile] FROM ProgInit LIMIT 1"));
    m_ctx.updateAccessFile = value && db::readYesNo(value.value());
    return true;
}

void StartupSequence::loadPanelTable()
{
    m_ctx.panels.setPanelRowCount(PanelTable::kPanelSlots);
    const panels::PanelLoadReport report = panels::RefreshPanelList(
        m_ctx.db.connection(), m_ctx.panels, m_ctx.panelLists,
        panels::StationAccess::fromConfig(m_ctx.config().config()),
        m_hooks.initFlexMonitor ? m_hooks.initFlexMonitor : std::function<void()>());
    // The table is loaded twice; the same rows are skipped both times.
    if (!report.skippedRows.isEmpty() && !m_skippedRowsShown) {
        m_skippedRowsShown = true;
        m_ctx.messages().inform(panels::skippedRowsMessage(report), MsgIcon::Warning);
    }
}

QString mainDatabasePath(const MainContext &context)
{
    if (context.isServer())
        return context.folder().mainDatabase();
    return trimBlanks(context.config().config().RemoteDbPath);
}

bool isReadOnlyDatabase(const db::Database &db)
{
    sqlite3 *connection = sqliteHandle(db);
    return connection && sqlite3_db_readonly(connection, "main") == 1;
}

panels::StationAccess effectiveStation(const ConfigRecord &config, PanelTable &panels)
{
    if (config.isServer())
        return panels::StationAccess::serverStation();
    panels::StationAccess s;
    s.server = false;
    for (int n = 1; n <= PanelTable::kPanelSlots; ++n) {
        PanelRecord &p = panels.slot(n);
        p.ipText = trimBlanks(p.ipText);
        const bool noSerial =
            (fmt::HexByte(p.serialHigh) + fmt::HexByte(p.serialLow)).toInt(nullptr, 16) == 0;
        const bool unreachable = p.ipText.isEmpty() || p.connectPort == 0 || (noSerial && p.panelId == 0);
        s.watched[size_t(n)] = config.watches(n) && !unreachable;
    }
    return s;
}

QString mainWindowTitle(const Translator &translator, bool server)
{
    return translator.Translate(QStringLiteral("Veltrano VT-480 Geçiş Kontrol Panel Yazılımı V2.11"))
           + (server ? QStringLiteral(" - SERVER") : QStringLiteral(" - CLIENT"));
}

} // namespace vt::mainwindow
