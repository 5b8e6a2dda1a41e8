#include "mainwindow/startup.h"

#include "database/views.h"
#include "panels/panelloader.h"
#include "protocol/commandchannel.h"
#include "protocol/fieldformat.h"
#include "settings/configstore.h"
#include "settings/databasefailure.h"
#include "settings/qttranslations.h"
#include "settings/translator.h"

#include "database/sqlitehandle.h"

#include <QDir>
#include <QLoggingCategory>

namespace vt::mainwindow {

namespace {

Q_LOGGING_CATEGORY(lcStartup, "vt.startup")

// Why the schema upgrade failed, in the operator's language.
Msg upgradeFailureReason(db::ErrorKind kind)
{
    switch (kind) {
    case db::ErrorKind::BusyOrLocked:
        return fileHeldByAnotherStation();
    case db::ErrorKind::ReadOnly:
        return Msg("Veritabanına yazılamıyor!");
    case db::ErrorKind::DiskFull:
        return Msg("Disk dolu!");
    case db::ErrorKind::FolderUnwritable:
        return Msg("Veritabanının klasörüne yazılamıyor!");
    default:
        return Msg("Veritabanı hatası oluştu!");
    }
}

} // namespace

StartupSequence::StartupSequence(MainContext &context, StartupDialogs dialogs)
    : m_ctx(context), m_dialogs(std::move(dialogs))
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

void StartupSequence::step(StartupStep step)
{
    m_ctx.events.startup.raiseAt(step);
}

StartupResult StartupSequence::run()
{
    MainContext &ctx = m_ctx;

    // Nothing is running yet: every shared switch starts cleared (each
    // subsystem clears its own at the first step, and the camera library
    // starts there).
    ctx.gClosing = 0;
    ctx.gCancelRequested = 0;
    ctx.panels.setSettingsBroadcastAck(0);
    step(StartupStep::ClearState);

    ConfigStore &config = ctx.config();
    config.LoadConfig();
    if (!config.config().isConfigured()) {
        if (m_dialogs.firstRunDialog)
            m_dialogs.firstRunDialog();
        if (!config.config().isConfigured())
            return fatal(StartupCheck::Settings, Msg("Başlangıç ayarları yapılmadı."));
    }
    QtTranslations::applyLocale(config.config().Language);
    if (ctx.qtTranslations)
        ctx.qtTranslations->apply(config.config().Language);

    if (!ctx.translator().open(ctx.folder().path()))
        return fatal(StartupCheck::LanguageDatabase,
                     Msg("Program dil seçenekleri veritabanına bağlantı sağlanamadı."),
                     ctx.folder().languageDatabase(), ctx.translator().openFailureDetail());
    ctx.messages().setTranslator(&ctx.translator());

    QString error;
    db::ErrorKind refusal = db::ErrorKind::None;
    if (!openMainDatabase(error, refusal)) {
        // Left in WAL mode, the file cannot be shared with a CLIENT on
        // another machine: the station ends rather than run it so.
        if (refusal == db::ErrorKind::StuckInWal)
            return fatal(StartupCheck::MainDatabase,
                         Msg("Veritabanı WAL kipinde ve bu kipten çıkarılamadı; dosyayı WAL kipinde açık tutan "
                             "program kapatılmalı."),
                         error, Msg::raw(QDir::toNativeSeparators(ctx.gDbPath)));
        // A file another station holds past the busy time: said so, as the
        // other refusals of a held file are.
        if (refusal == db::ErrorKind::BusyOrLocked)
            return fatal(StartupCheck::MainDatabase, Msg("Veritabanına bağlantı sağlanamadı."), error,
                         fileHeldByAnotherStation());
        return fatal(StartupCheck::MainDatabase, Msg("Veritabanına bağlantı sağlanamadı."), error);
    }
    // The station still shows what the file holds, but whatever it would
    // store (settings, records, the schema's upgrade) would be lost quietly.
    // What the subsystems cannot do on it for that reason goes into the
    // same warning: one message, not one per subsystem.
    if (isReadOnlyDatabase(ctx.db)) {
        Msg warning = Msg("Veritabanı salt okunur açıldı, hiçbir değişiklik kaydedilemeyecek:") + "\n"
                      + QDir::toNativeSeparators(ctx.db.path());
        ctx.events.mainDatabaseReadOnly.raise(warning);
        ctx.messages().inform(warning, MsgIcon::Warning);
    }
    if (!openProgramOptions(error))
        return fatal(StartupCheck::ProgramOptions, Msg("Veritabanına hatası."), error);

    ctx.session.loadLastUser(ctx.settings());
    ctx.administrator = AdministratorName::load(ctx.settings());
    const bool loggedIn = m_dialogs.logIn && m_dialogs.logIn(trimBlanks(ctx.session.lastUserName()));
    if (!loggedIn) {
        StartupResult r;
        r.outcome = StartupOutcome::LoginFailed;
        return r;
    }

    // Until the panel table is read, the station watches what its settings
    // say; the views opened meanwhile filter by that, and the set is
    // narrowed to the reachable slots further on.
    ctx.station = panels::StationAccess::fromConfig(config.config());

    // The rest of the schema is brought up to date before any view opens on it.
    upgradeSchema();
    for (StartupStep s : {StartupStep::Lookups, StartupStep::PanelSettings, StartupStep::Cameras,
                          StartupStep::GlobalZones, StartupStep::TimeGroups, StartupStep::AccessGroups,
                          StartupStep::CardHolders, StartupStep::RawTables})
        step(s);
    // The panel table comes before the views of visitors, access records and
    // relay schedules: the relay view opens on the panel in slot 1.
    loadPanelTable();
    for (StartupStep s : {StartupStep::Visitors, StartupStep::AccessDatas, StartupStep::ProgRelay,
                          StartupStep::RefreshMonitorGrid})
        step(s);

    ctx.channel = std::make_unique<protocol::CommandChannel>(ctx.clock());

    step(StartupStep::PanelListHeaders);
    loadPanelTable();
    ctx.panels.setCurrentPanel(1);
    ctx.panels.setCurrentDoor(0);
    ctx.panelLists.setHighlightedSlot(ctx.panels.currentPanel());
    step(StartupStep::UpdateLocalDoorsGroups);

    step(StartupStep::DoorStates);
    ctx.station = effectiveStation(config.config(), ctx.panels);
    ctx.events.initFlexMonitor.raiseAt(panels::MonitorBoardStep::InitFlexMonitor);

    ctx.panels.setCurrentPanel(1);
    ctx.panels.setCurrentDoor(0);
    step(StartupStep::StartClockTimer);

    ctx.events.initFlexMonitor.raiseAt(panels::MonitorBoardStep::SelectMonitorPanel);
    StartupResult ready;
    ready.upgrade = m_upgrade;
    return ready;
}

void StartupSequence::upgradeSchema()
{
    const schema::StationMode mode = m_ctx.isServer() ? schema::StationMode::Server : schema::StationMode::Client;
    bool updating = false;
    const schema::UpgradeReport report = schema::upgradeSchema(m_ctx.db, mode, [this, &updating] {
        if (m_dialogs.databaseUpdate) {
            updating = true;
            m_dialogs.databaseUpdate(true);
        }
    });
    if (updating)
        m_dialogs.databaseUpdate(false);
    // The upgrade probes ProgInit's columns again: where it found or made
    // the file whole, what the start could not add before the log-in (the
    // other station's write has ended meanwhile) is there now.
    if (report.committed && report.failed.isEmpty() && !m_upgrade.failed.isEmpty()) {
        qCInfo(lcStartup).noquote() << "added after the log-in:\n" + m_upgrade.failed.join(u'\n');
        m_upgrade.failed.clear();
        m_upgrade.failureKind = db::ErrorKind::None;
    }
    note(report);
    // A column or table the upgrade could not add makes every later use of
    // it fail; the operator learns why once, here, instead of never. What
    // SQLite said of each statement goes to the log.
    if (!m_upgrade.failed.isEmpty()) {
        qCWarning(lcStartup).noquote() << "schema upgrade failed:\n" + m_upgrade.failed.join(u'\n');
        m_ctx.messages().inform(Msg("Veritabanı yapısı güncellenemedi:") + "\n"
                                    + upgradeFailureReason(m_upgrade.failureKind),
                                MsgIcon::Warning);
    }
}

void StartupSequence::note(const schema::UpgradeReport &report)
{
    m_upgrade.executed << report.executed;
    m_upgrade.failed << report.failed;
    if (m_upgrade.failureKind == db::ErrorKind::None)
        m_upgrade.failureKind = report.failureKind;
    m_upgrade.committed = report.committed;
}

bool StartupSequence::openMainDatabase(QString &error, db::ErrorKind &refusal)
{
    m_ctx.gDbPath = mainDatabasePath(m_ctx);
    db::OpenOptions options;
    // Every station, SERVER or CLIENT, runs the file with the rollback
    // journal: a CLIENT reaches it over a share, where WAL cannot work.
    options.journal = db::JournalMode::Rollback;
    options.busyTimeoutMs = m_ctx.databaseBusyTimeoutMs;
    options.connectionName = QStringLiteral("gDb");
    if (m_ctx.gDbPath.isEmpty()) {
        error = QStringLiteral("no remote database path");
        return false;
    }
    auto opened = db::Database::open(m_ctx.gDbPath, options);
    if (!opened) {
        error = opened.error();
        refusal = opened.kind();
        return false;
    }
    m_ctx.db = std::move(opened.value());
    return true;
}

bool StartupSequence::openProgramOptions(QString &error)
{
    {
        // Read and let go before anything is written: an open read keeps
        // the file's shared lock, which blocks every other station's write.
        auto row = m_ctx.db.select(schema::views::programOptions());
        if (!row) {
            error = row.error();
            return false;
        }
        if (!row->next()) {
            error = QStringLiteral("ProgInit has no row");
            return false;
        }
    }
    // The option and password-hash columns an older file lacks, all in one
    // write: another station's write is waited for once, not per column.
    // A refusal is told with the upgrade's after the log-in, which reads
    // from the columns the file has.
    note(schema::upgradeColumns(m_ctx.db, schema::progInitColumns()));
    m_ctx.accounts = std::make_unique<OperatorAccounts>(m_ctx.db);
    auto value = m_ctx.db.scalar(QStringLiteral("SELECT [UpdateAccessFile] FROM ProgInit LIMIT 1"));
    m_ctx.updateAccessFile = value && db::readYesNo(value.value());
    return true;
}

void StartupSequence::loadPanelTable()
{
    m_ctx.panels.setPanelRowCount(PanelTable::kPanelSlots);
    const panels::PanelLoadReport report = panels::RefreshPanelList(
        m_ctx.db, m_ctx.panels, m_ctx.panelLists, panels::StationAccess::fromConfig(m_ctx.config().config()),
        [this] { m_ctx.events.initFlexMonitor.raiseAt(panels::MonitorBoardStep::InitFlexMonitor); });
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
    sqlite3 *connection = db::sqliteHandle(db);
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
