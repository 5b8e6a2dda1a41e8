#include "database/upgrade.h"
#include "database/recorddeletions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <utility>

namespace vt::schema {

namespace {

const QStringList kDays{QStringLiteral("Pazartesi"), QStringLiteral("Sali"),     QStringLiteral("Carsamba"),
                        QStringLiteral("Persembe"),  QStringLiteral("Cuma"),     QStringLiteral("Cumartesi"),
                        QStringLiteral("Pazar")};

ColumnUpgrade column(const QString &table, const QString &name, const QString &definition)
{
    return {table, name, QStringLiteral("ALTER TABLE %1 ADD COLUMN [%2] %3").arg(table, name, definition)};
}

void run(db::Database &db, const QString &statement, const db::Bindings &bindings, UpgradeReport &report)
{
    if (report.readingOnly) {
        report.lockNeeded = true;
        return;
    }
    if (report.beforeFirstChange)
        std::exchange(report.beforeFirstChange, {})();
    const db::Status s = db.exec(statement, bindings);
    if (s)
        report.executed << statement;
    else
        noteRefusal(report, statement + QStringLiteral(": ") + s.error(), s.kind());
}

// A probe's read failed. Under the lock the probe goes on as it always
// did; the check made with reads alone decides nothing on it: the check is
// made again under the lock.
void readFailed(UpgradeReport &report)
{
    if (report.readingOnly)
        report.lockNeeded = true;
}

// The table's column names in their order; empty for no such table (and
// for a read that failed, which is noted).
QStringList columnsOf(const db::Database &db, const QString &table, UpgradeReport &report)
{
    QStringList names;
    auto q = db.select(QStringLiteral("SELECT name FROM pragma_table_info(:table) ORDER BY cid"),
                       {{QStringLiteral(":table"), table}});
    if (!q) {
        readFailed(report);
        return names;
    }
    while (q->next())
        names << q->value(0).toString();
    return names;
}

// Whether the schema holds a table or an index of that name; none when the
// read failed (noted).
bool inSchema(const db::Database &db, const QString &type, const QString &name, UpgradeReport &report)
{
    auto v = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = :type AND name = :name "
                                      "COLLATE NOCASE"),
                       {{QStringLiteral(":type"), type}, {QStringLiteral(":name"), name}});
    if (!v) {
        readFailed(report);
        return false;
    }
    return v->toInt() > 0;
}

bool containsColumn(const QStringList &columns, const QString &name)
{
    for (const QString &c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

qint64 rowCount(const db::Database &db, const QString &table, bool *ok, UpgradeReport &report)
{
    auto v = db.scalar(QStringLiteral("SELECT count(*) FROM [%1]").arg(table));
    *ok = v.ok();
    if (!v)
        readFailed(report);
    return v ? v->toLongLong() : 0;
}

void seedCameraTypes(db::Database &db, StationMode mode, UpgradeReport &report)
{
    if (mode != StationMode::Server)
        return;
    bool ok = false;
    if (rowCount(db, QStringLiteral("CameraTypes"), &ok, report) > 0 || !ok)
        return;
    const QString insert = QStringLiteral(
        "INSERT INTO CameraTypes ([Kamera Tipi], [Adi], [Marka], [Model]) VALUES (:tip, :adi, :marka, :model)");
    run(db, insert,
        {{QStringLiteral(":tip"), 1},
         {QStringLiteral(":adi"), QStringLiteral("Zavio-BiGES / Compact IP Cameras")},
         {QStringLiteral(":marka"), QStringLiteral("Zavio")},
         {QStringLiteral(":model"), QStringLiteral("F32-F31 Series")}},
        report);
    run(db, insert,
        {{QStringLiteral(":tip"), 2},
         {QStringLiteral(":adi"), QStringLiteral("Haikon / IR Bullet 1.3M")},
         {QStringLiteral(":marka"), QStringLiteral("Haikon")},
         {QStringLiteral(":model"), QStringLiteral("IR Bullet 1.3M")}},
        report);
}

// The restriction types that later versions added; an empty table stays
// empty (the file then has no type list at all to complete).
void addTimeZoneIds(db::Database &db, UpgradeReport &report)
{
    bool ok = false;
    if (rowCount(db, QStringLiteral("TimeZoneIDs"), &ok, report) <= 0 || !ok)
        return;
    const QList<QPair<int, QString>> rows{{10, QStringLiteral("Çoklu Saat Geçiş - Yemekhane")},
                                          {11, QStringLiteral("Altılı Saat Geçiş")},
                                          {12, QStringLiteral("Altılı Saat Yasak")}};
    for (const auto &[type, name] : rows) {
        auto found = db.scalar(QStringLiteral("SELECT count(*) FROM TimeZoneIDs WHERE [Gecis Sinirlama Tipi] = :t"),
                               {{QStringLiteral(":t"), type}});
        if (!found)
            readFailed(report);
        if (!found || found->toInt() > 0)
            continue;
        run(db, QStringLiteral("INSERT INTO TimeZoneIDs ([Gecis Sinirlama Tipi], [Adi]) VALUES (:t, :adi)"),
            {{QStringLiteral(":t"), type}, {QStringLiteral(":adi"), name}}, report);
    }
}

void addMissingIndexes(db::Database &db, UpgradeReport &report)
{
    if (!inSchema(db, QStringLiteral("table"), QStringLiteral("AccessDatas"), report))
        return;
    for (const IndexUpgrade &index : accessDatasIndexes())
        if (!inSchema(db, QStringLiteral("index"), index.name, report))
            run(db, index.statement, {}, report);
}

// The probes in start-up order, each adding what is missing.
void upgradeSteps(db::Database &db, StationMode mode, UpgradeReport &report)
{
    // Program options.
    AddMissingColumns(db, progInitColumns(), report);

    // Panel, camera, zone and time-group tables.
    AddMissingColumns(db, panelSettingsColumns(), report);
    OpenOrCreateTable(db, QStringLiteral("CameraTypes"), cameraTypesCreateStatement(), report);
    seedCameraTypes(db, mode, report);
    OpenOrCreateTable(db, QStringLiteral("Cameras"), camerasCreateStatement(), report);
    addTimeZoneIds(db, report);
    AddMissingColumns(db, timeGroupsColumns(), report);

    // Import staging tables: a freshly created RawUsers already has every column.
    OpenOrCreateTable(db, QStringLiteral("RawGroups"), rawGroupsCreateStatement(), report);
    if (!OpenOrCreateTable(db, QStringLiteral("RawUsers"), rawUsersCreateStatement(), report))
        AddMissingColumns(db, rawUsersColumns(), report);

    // Visitors and access records.
    AddMissingColumns(db, visitorsColumns(), report);
    AddMissingColumns(db, accessDatasColumns(), report);
    addMissingIndexes(db, report);
}

using Steps = std::function<void(UpgradeReport &)>;

// Whether steps have anything to change, found with their probes alone in
// one read transaction: its first read takes the file's shared lock, which
// another station's write lets through until it commits, and keeps it to
// the end, so every probe reads one state of the file. True also when a
// probe's read failed. A failure when the file could not be read.
db::Result<bool> needsTheLock(db::Database &db, const Steps &steps)
{
    QSqlQuery begin(db.connection());
    if (!begin.exec(QStringLiteral("BEGIN")))
        return db::Result<bool>::failure(db::Status::failure(begin.lastError()));
    UpgradeReport probe;
    probe.readingOnly = true;
    auto schema = db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (schema)
        steps(probe);
    // Only read: the end lets the file go.
    QSqlQuery end(db.connection());
    if (!end.exec(QStringLiteral("COMMIT")))
        QSqlQuery(db.connection()).exec(QStringLiteral("ROLLBACK"));
    if (!schema)
        return db::Result<bool>::failure(schema.status());
    return probe.lockNeeded;
}

// Runs steps as the start-up upgrade runs them: checked with reads alone,
// and only where something is to change made again under the write lock,
// in one transaction.
UpgradeReport upgradeUnderLock(db::Database &db, const Steps &steps, const std::function<void()> &beforeFirstChange)
{
    UpgradeReport report;
    // Nearly every start finds the file up to date. Taking the write lock
    // first would make such a start wait for another station's write and
    // fail when it lasts past the busy time, with nothing to upgrade.
    if (!db.inTransaction()) {
        const db::Result<bool> needed = needsTheLock(db, steps);
        if (!needed) {
            noteRefusal(report, QStringLiteral("reading the schema: ") + needed.error(), needed.kind());
            return report;
        }
        if (!needed.value()) {
            report.committed = true; // nothing to commit
            return report;
        }
    }
    // Everything is probed again under the lock: what the reads found
    // missing may have been added by another station in between.
    db::Transaction transaction(db);
    if (!transaction.begun()) {
        noteRefusal(report, QStringLiteral("BEGIN: ") + transaction.begun().error(), transaction.begun().kind());
        return report;
    }
    report.beforeFirstChange = beforeFirstChange;
    steps(report);

    report.beforeFirstChange = {};
    const db::Status committed = transaction.commit();
    report.committed = committed.ok();
    if (!committed) {
        // Whatever ran was taken back with the transaction (SQLite may have
        // rolled it back by itself half way, and refused the rest): no step
        // counts as done, and the next start-up probes them all again.
        for (const QString &statement : std::as_const(report.executed))
            report.failed << statement + QStringLiteral(": rolled back");
        report.executed.clear();
        noteRefusal(report, QStringLiteral("COMMIT: ") + committed.error(), committed.kind());
    }
    return report;
}

} // namespace

void noteRefusal(UpgradeReport &report, const QString &line, db::ErrorKind kind)
{
    report.failed << line;
    if (report.failureKind == db::ErrorKind::None)
        report.failureKind = kind == db::ErrorKind::None ? db::ErrorKind::Other : kind;
}

void AddMissingColumn(db::Database &db, const QString &table, const QString &column, const QString &statement,
                      UpgradeReport &report)
{
    QStringList columns = columnsOf(db, table, report);
    AddMissingColumn(db, columns, column, statement, report);
}

void AddMissingColumn(db::Database &db, QStringList &columns, const QString &column, const QString &statement,
                      UpgradeReport &report)
{
    // A table that is not there has no column to miss: only a table that
    // exists and lacks the column leads to its statement.
    if (columns.isEmpty() || containsColumn(columns, column))
        return;
    const int before = report.executed.size();
    run(db, statement, {}, report);
    if (report.executed.size() > before)
        columns << column;
}

void AddMissingColumns(db::Database &db, const QList<ColumnUpgrade> &list, UpgradeReport &report)
{
    // The column list of a table is read once for all its probes.
    QString table;
    QStringList columns;
    for (const ColumnUpgrade &c : list) {
        if (c.table != table) {
            table = c.table;
            columns = columnsOf(db, table, report);
        }
        AddMissingColumn(db, columns, c.column, c.statement, report);
    }
}

bool OpenOrCreateTable(db::Database &db, const QString &table, const QString &createStatement,
                       UpgradeReport &report)
{
    auto probe = db.select(QStringLiteral("SELECT * FROM [%1] LIMIT 0").arg(table));
    if (probe) {
        probe->finish();
        return false;
    }
    const int before = report.executed.size();
    run(db, createStatement, {}, report);
    return report.executed.size() > before;
}

QList<ColumnUpgrade> progInitColumns()
{
    QList<ColumnUpgrade> list;
    const QString t = QStringLiteral("ProgInit");
    for (const char *name :
         {"LiveAPBInvalid", "LiveDeniedInvalid", "LiveUnknownInvalid", "UpdateAccessFile", db::kRecordDeletionsColumn})
        list << column(t, QLatin1String(name), QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
    // The password hashes; a missing one reads as no hash.
    list << column(t, QStringLiteral("AdminPasswordHash"), QStringLiteral("TEXT"));
    for (int n = 1; n <= 10; ++n)
        list << column(t, QStringLiteral("Password Hash %1").arg(n), QStringLiteral("TEXT"));
    return list;
}

QList<ColumnUpgrade> panelSettingsColumns()
{
    const QString t = QStringLiteral("PanelSettings");
    QList<ColumnUpgrade> list{column(t, QStringLiteral("Yangin Aktif"), QStringLiteral("INTEGER DEFAULT 0")),
                              column(t, QStringLiteral("Yangin Yayin Aktif"), QStringLiteral("INTEGER DEFAULT 0")),
                              column(t, QStringLiteral("Gece Kapasiteyi Sil"), QStringLiteral("INTEGER DEFAULT 0")),
                              column(t, QStringLiteral("Button Loop"), QStringLiteral("INTEGER DEFAULT 0")),
                              column(t, QStringLiteral("Loop Trigger Time"), QStringLiteral("INTEGER DEFAULT 1"))};
    for (int door = 1; door <= 8; ++door)
        list << column(t, QStringLiteral("Kapi%1 Button Loop").arg(door), QStringLiteral("INTEGER DEFAULT 1"));
    for (int door = 1; door <= 8; ++door)
        list << column(t, QStringLiteral("Kapi%1 Lokal Bolge").arg(door), QStringLiteral("INTEGER DEFAULT 1"));
    for (int zone = 1; zone <= 2; ++zone)
        list << column(t, QStringLiteral("Panel Global Bolge%1").arg(zone), QStringLiteral("INTEGER DEFAULT 1"));
    return list;
}

QList<ColumnUpgrade> timeGroupsColumns()
{
    const QString t = QStringLiteral("TimeGroups");
    QList<ColumnUpgrade> list;
    for (int n = 1; n <= 6; ++n)
        list << column(t, QStringLiteral("Saat %1").arg(n), QStringLiteral("INTEGER DEFAULT %1").arg(2 * n + 4));
    list << column(t, QStringLiteral("Ek Saat 2"), QStringLiteral("INTEGER DEFAULT 1"));
    for (const QString &day : kDays) {
        list << column(t, day + QStringLiteral(" Baslangic Saati"), QStringLiteral("TEXT NOT NULL DEFAULT '08:00:00'"));
        list << column(t, day + QStringLiteral(" Bitis Saati"), QStringLiteral("TEXT NOT NULL DEFAULT '18:00:00'"));
    }
    return list;
}

QList<ColumnUpgrade> rawUsersColumns()
{
    const QString t = QStringLiteral("RawUsers");
    return {column(t, QStringLiteral("Plaka"), QStringLiteral("VARCHAR(50)")),
            column(t, QStringLiteral("Sirket No"), QStringLiteral("INTEGER")),
            column(t, QStringLiteral("Departman No"), QStringLiteral("INTEGER"))};
}

QList<ColumnUpgrade> visitorsColumns()
{
    const QString t = QStringLiteral("Visitors");
    return {column(t, QStringLiteral("Plaka"), QStringLiteral("VARCHAR(25)")),
            column(t, QStringLiteral("Resim"), QStringLiteral("VARCHAR(50)"))};
}

QList<ColumnUpgrade> accessDatasColumns()
{
    const QString t = QStringLiteral("AccessDatas");
    return {column(t, QStringLiteral("Lokal Bolge No"), QStringLiteral("INTEGER DEFAULT 1")),
            column(t, QStringLiteral("Global Bolge No"), QStringLiteral("INTEGER DEFAULT 1")),
            column(t, QStringLiteral("Canli Resim"), QStringLiteral("VARCHAR(50)"))};
}

QString cameraTypesCreateStatement()
{
    return QStringLiteral(
        "CREATE TABLE CameraTypes ([Kayit No] INTEGER CONSTRAINT CameraTypes_PK PRIMARY KEY AUTOINCREMENT, "
        "[Kamera Tipi] INTEGER NOT NULL CONSTRAINT CameraTypes_U1 UNIQUE, [Adi] VARCHAR(50), [Marka] VARCHAR(50), "
        "[Model] VARCHAR(50))");
}

QString camerasCreateStatement()
{
    return QStringLiteral(
        "CREATE TABLE Cameras ([Kayit No] INTEGER CONSTRAINT Cameras_PK PRIMARY KEY AUTOINCREMENT, "
        "[Kamera No] INTEGER NOT NULL CONSTRAINT Cameras_U1 UNIQUE, [Kamera Adi] VARCHAR(50), "
        "[Kamera Tipi] INTEGER DEFAULT 1, [IP Adres] VARCHAR(50), [TCP Port] INTEGER, [UDP Port] INTEGER, "
        "[Kamera Admin] VARCHAR(50), [Kamera Password] VARCHAR(50), [Aciklama] VARCHAR(50), "
        "[Geciste Resim Kayit] INTEGER DEFAULT 0, [Geciste Video Kayit] INTEGER DEFAULT 0, "
        "[Antipassback Resim Kayit] INTEGER DEFAULT 0, [Antipassback Video Kayit] INTEGER DEFAULT 0, "
        "[Engellenen Resim Kayit] INTEGER DEFAULT 0, [Engellenen Video Kayit] INTEGER DEFAULT 0, "
        "[Tanimsiz Resim Kayit] INTEGER DEFAULT 0, [Tanimsiz Video Kayit] INTEGER DEFAULT 0, "
        "[Panel ID] INTEGER DEFAULT 1, [Kapi ID] INTEGER DEFAULT 1)");
}

QString rawGroupsCreateStatement()
{
    return QStringLiteral(
        "CREATE TABLE RawGroups ([Kayit No] INTEGER CONSTRAINT RawGroups_PK PRIMARY KEY AUTOINCREMENT, "
        "[Grup No] INTEGER NOT NULL CONSTRAINT RawGroups_U1 UNIQUE, [Grup Adi] VARCHAR(50))");
}

QString rawUsersCreateStatement()
{
    return QStringLiteral(
        "CREATE TABLE RawUsers ([Kayit No] INTEGER CONSTRAINT RawUsers_PK PRIMARY KEY AUTOINCREMENT, "
        "[ID] INTEGER NOT NULL CONSTRAINT RawUsers_U1 UNIQUE, [Kart ID] INTEGER NOT NULL CONSTRAINT RawUsers_U2 UNIQUE, "
        "[Adi] VARCHAR(50), [Soyadi] VARCHAR(50), [Grup No] INTEGER, [Plaka] VARCHAR(50), [Sirket No] INTEGER, "
        "[Departman No] INTEGER)");
}

QList<IndexUpgrade> accessDatasIndexes()
{
    return {{QStringLiteral("AccessDatas_Tarih"),
             QStringLiteral("CREATE INDEX AccessDatas_Tarih ON AccessDatas ([Tarih])")},
            {QStringLiteral("AccessDatas_KartTarih"),
             QStringLiteral("CREATE INDEX AccessDatas_KartTarih ON AccessDatas ([Kart ID], [Tarih])")},
            {QStringLiteral("AccessDatas_PanelTarihKapi"),
             QStringLiteral("CREATE INDEX AccessDatas_PanelTarihKapi ON AccessDatas ([Panel ID], [Tarih], [Kapi ID])")},
            {QStringLiteral("AccessDatas_Duplicate"),
             QStringLiteral("CREATE INDEX AccessDatas_Duplicate ON AccessDatas ([ID], [Panel ID], [Tarih])")},
            {QStringLiteral("AccessDatas_KodTarih"),
             QStringLiteral("CREATE INDEX AccessDatas_KodTarih ON AccessDatas ([Kod], [Tarih])")},
            {QStringLiteral("AccessDatas_KodPanelTarih"),
             QStringLiteral("CREATE INDEX AccessDatas_KodPanelTarih ON AccessDatas ([Kod], [Panel ID], [Tarih])")},
            {QStringLiteral("AccessDatas_VisitorTarih"),
             QStringLiteral("CREATE INDEX AccessDatas_VisitorTarih ON AccessDatas ([Tarih]) WHERE [Kullanici Tipi] = 1")},
            {QStringLiteral("AccessDatas_BolgeTipKod"),
             QStringLiteral("CREATE INDEX AccessDatas_BolgeTipKod ON AccessDatas ([Global Bolge No], [Kullanici Tipi], "
                            "[Kod], [ID], [Tarih])")},
            {QStringLiteral("AccessDatas_IDTarih"),
             QStringLiteral("CREATE INDEX AccessDatas_IDTarih ON AccessDatas ([ID], [Tarih], [Gecis Tipi], [Kart ID])")}};
}

UpgradeReport upgradeSchema(db::Database &db, StationMode mode, const std::function<void()> &beforeFirstChange)
{
    return upgradeUnderLock(
        db, [&db, mode](UpgradeReport &report) { upgradeSteps(db, mode, report); }, beforeFirstChange);
}

UpgradeReport upgradeColumns(db::Database &db, const QList<ColumnUpgrade> &list)
{
    return upgradeUnderLock(db, [&db, &list](UpgradeReport &report) { AddMissingColumns(db, list, report); }, {});
}

} // namespace vt::schema
