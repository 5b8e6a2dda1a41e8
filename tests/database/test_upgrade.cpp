/*
 * Tests upgradeSchema on files that createMainDatabase makes and that older() then strips back to
 * an earlier layout. It covers which statements run and in what order, that the result matches a
 * new file column for column, how Server and Client modes differ in seeding, that a refused
 * statement does not stop the rest, rollback, read-only files, and another station holding the
 * write lock. StatementTrace and LockMeetings hook the raw sqlite3 handle from db::sqliteHandle,
 * one to record every statement and one to replace the busy wait. The tests expect the upgrade to
 * probe with reads first and to take BEGIN IMMEDIATE only when something is lacking.
 */
#include "fileheldbypeer.h"

#include "database/schema.h"
#include "database/sqlitehandle.h"
#include "database/upgrade.h"

#include <QMap>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Readable QString output in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::schema;

namespace {

using ColumnInfo = QMap<QString, QVariantList>;   // name -> type, notnull, default

// Maps each column name to its type, NOT NULL flag and default. Keying by name means a comparison
// ignores column order, and a failed select gives an empty map.
ColumnInfo columnInfo(const db::Database &db, const QString &table)
{
    ColumnInfo info;
    auto q = db.select(QStringLiteral("SELECT name, type, [notnull], dflt_value FROM pragma_table_info(:t)"),
                       {{QStringLiteral(":t"), table}});
    if (q)
        while (q->next())
            info.insert(q->value(0).toString(), {q->value(1), q->value(2), q->value(3)});
    return info;
}

// Just the statement texts, in the order the list holds them.
QStringList statementsOf(const QList<ColumnUpgrade> &columns)
{
    QStringList out;
    for (const auto &c : columns)
        out << c.statement;
    return out;
}

class Upgrade : public ::testing::Test
{
protected:
    // Each call makes a new file: fresh-1.db, fresh-2.db and so on, numbered by files. The
    // connection closes when created goes out of scope, and a failure is non-fatal, so the path is
    // returned either way.
    QString fresh()
    {
        const QString file = dir.filePath(QStringLiteral("fresh-%1.db").arg(++files));
        auto db = createMainDatabase(file);
        EXPECT_TRUE(db.ok()) << db.error().toStdString();
        return file;
    }

    // A failed open is recorded as a non-fatal failure.
    db::Database openFile(const QString &file)
    {
        auto db = db::Database::open(file);
        EXPECT_TRUE(db.ok()) << db.error().toStdString();
        return std::move(db.value());
    }

    // An ASSERT inside a void helper only returns from the helper, so a failing statement stops
    // this helper but not the whole test.
    static void run(db::Database &db, const QString &sql)
    {
        const auto s = db.exec(sql);
        ASSERT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error().toStdString();
    }

    // A file as an older installation has it: without the columns, tables,
    // rows and indexes that later versions brought, and with a record and a
    // visit stored before the upgrade.
    QString older()
    {
        // The rows are stored before anything is dropped, so the upgraded file has rows that can
        // only get the new columns' defaults.
        const QString file = fresh();
        auto db = openFile(file);
        run(db, "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod) "
                "VALUES (3, 1, 7, 1234, '2024-05-01 08:00:00', 0, 1)");
        run(db, "INSERT INTO Visitors ([Kart ID], Adi) VALUES (99, 'Ayse')");
        // SQLite refuses DROP COLUMN on an indexed column, so the indexes go first.
        for (const auto &index : accessDatasIndexes())
            run(db, "DROP INDEX " + index.name);
        // RawUsers is dropped whole, so its columns are not in the DROP COLUMN loop below and the
        // upgrade must create it whole.
        for (const char *table : {"CameraTypes", "Cameras", "RawGroups", "RawUsers"})
            run(db, QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)));
        // Removes restriction types 10, 11 and 12 for the upgrade to add back.
        run(db, "DELETE FROM TimeZoneIDs WHERE [Gecis Sinirlama Tipi] IN (10, 11, 12)");
        for (const auto &c : progInitColumns() + panelSettingsColumns() + timeGroupsColumns() + visitorsColumns()
                                 + accessDatasColumns())
            run(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN [%2]").arg(c.table, c.column));
        return file;
    }

    QTemporaryDir dir;
    int files = 0;
};

} // namespace

TEST_F(Upgrade, AnOlderFileGainsExactlyWhatItLacksOnceAndWithTheDefaults)
{
    // Made before older(), so the reference is fresh-1.db and the stripped file is fresh-2.db.
    const QString reference = fresh();
    auto db = openFile(older());

    const UpgradeReport report = upgradeSchema(db, StationMode::Server);
    EXPECT_TRUE(report.failed.isEmpty()) << report.failed.join('\n').toStdString();
    EXPECT_TRUE(report.committed);

    const QString cameraSeed = QStringLiteral(
        "INSERT INTO CameraTypes ([Kamera Tipi], [Adi], [Marka], [Model]) VALUES (:tip, :adi, :marka, :model)");
    const QString typeRow = QStringLiteral("INSERT INTO TimeZoneIDs ([Gecis Sinirlama Tipi], [Adi]) VALUES (:t, :adi)");
    // The expected order is ProgInit columns, PanelSettings columns, the CameraTypes table and its
    // two seed rows, Cameras, and the three restriction types 10 to 12. After those come
    // TimeGroups columns, both staging tables, Visitors and AccessDatas columns, and then the
    // indexes.
    QStringList expected = statementsOf(progInitColumns()) + statementsOf(panelSettingsColumns());
    expected << cameraTypesCreateStatement() << cameraSeed << cameraSeed << camerasCreateStatement() << typeRow
             << typeRow << typeRow;
    // RawUsers appears only as its CREATE, because a table made whole needs no ALTER.
    expected << statementsOf(timeGroupsColumns()) << rawGroupsCreateStatement() << rawUsersCreateStatement()
             << statementsOf(visitorsColumns()) << statementsOf(accessDatasColumns());
    for (const auto &index : accessDatasIndexes())
        expected << index.statement;
    EXPECT_EQ(report.executed, expected);
    // These two counts are the ones that EveryAddedColumnGivesStoredRowsItsOwnDefault checks value
    // by value.
    EXPECT_EQ(statementsOf(panelSettingsColumns()).size(), 23);
    EXPECT_EQ(statementsOf(timeGroupsColumns()).size(), 21);

    // Every table now has the columns of a new file, with its types and defaults.
    auto ref = openFile(reference);
    for (const QString &table : mainTables()) {
        SCOPED_TRACE(table.toStdString());
        // Type, NOT NULL flag and default have to match for every column of every table.
        EXPECT_EQ(columnInfo(db, table), columnInfo(ref, table));
    }
    for (const auto &index : accessDatasIndexes())
        EXPECT_TRUE(db.hasIndex(index.name)) << index.name.toStdString();
    // Ordering by Kayit No lists the names in the order the upgrade inserted them.
    EXPECT_EQ(db.scalar("SELECT group_concat(Adi, '|') FROM (SELECT Adi FROM TimeZoneIDs "
                        "WHERE [Gecis Sinirlama Tipi] >= 10 AND [Gecis Sinirlama Tipi] <= 12 ORDER BY [Kayit No])")->toString(),
              QStringLiteral("Çoklu Saat Geçiş - Yemekhane|Altılı Saat Geçiş|Altılı Saat Yasak"));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM CameraTypes")->toInt(), 2);

    // Rows stored before the upgrade read the new columns' defaults.
    struct Probe { const char *sql; QVariant want; };
    // Each probe reads a row stored before the upgrade: ProgInit's single row, panel slot 1, time
    // group 1, and the one AccessDatas and one Visitors row from older().
    const Probe probes[] = {
        {"SELECT UpdateAccessFile + LiveAPBInvalid + LiveDeniedInvalid + LiveUnknownInvalid FROM ProgInit", 0},
        {"SELECT [Button Loop] FROM PanelSettings WHERE [Sira No] = 1", 0},
        {"SELECT [Loop Trigger Time] FROM PanelSettings WHERE [Sira No] = 1", 1},
        {"SELECT [Kapi8 Button Loop] FROM PanelSettings WHERE [Sira No] = 1", 1},
        {"SELECT [Kapi5 Lokal Bolge] FROM PanelSettings WHERE [Sira No] = 1", 1},
        {"SELECT [Panel Global Bolge2] FROM PanelSettings WHERE [Sira No] = 1", 1},
        {"SELECT [Yangin Aktif] + [Yangin Yayin Aktif] + [Gece Kapasiteyi Sil] FROM PanelSettings WHERE [Sira No] = 1", 0},
        {"SELECT [Saat 1] FROM TimeGroups WHERE [Zaman Grup No] = 1", 6},
        {"SELECT [Saat 6] FROM TimeGroups WHERE [Zaman Grup No] = 1", 16},
        {"SELECT [Ek Saat 2] FROM TimeGroups WHERE [Zaman Grup No] = 1", 1},
        {"SELECT [Cumartesi Baslangic Saati] FROM TimeGroups WHERE [Zaman Grup No] = 1", "08:00:00"},
        {"SELECT [Pazar Bitis Saati] FROM TimeGroups WHERE [Zaman Grup No] = 1", "18:00:00"},
        {"SELECT [Lokal Bolge No] FROM AccessDatas", 1},
        {"SELECT [Global Bolge No] FROM AccessDatas", 1},
        {"SELECT [Canli Resim] IS NULL FROM AccessDatas", 1},
        {"SELECT Plaka IS NULL AND Resim IS NULL FROM Visitors", 1},
    };
    for (const auto &p : probes)
        EXPECT_EQ(db.scalar(QLatin1String(p.sql)).value(), p.want) << p.sql;

    // The second start-up finds everything present and executes nothing.
    const auto before = db.executedStatements();
    const UpgradeReport second = upgradeSchema(db, StationMode::Server);
    EXPECT_TRUE(second.executed.isEmpty()) << second.executed.join('\n').toStdString();
    EXPECT_TRUE(second.failed.isEmpty());
    EXPECT_EQ(db.executedStatements(), before);
}

TEST_F(Upgrade, CameraTypesAreSeededOnlyByAServerAndOnlyIntoAnEmptyTable)
{
    auto db = openFile(older());
    // A Client creates the table but puts no rows in it.
    upgradeSchema(db, StationMode::Client);
    EXPECT_TRUE(db.hasTable("CameraTypes"));
    EXPECT_EQ(db.scalar("SELECT count(*) FROM CameraTypes")->toInt(), 0) << "a CLIENT creates the table empty";

    // The Server seeds the table because it is still empty.
    upgradeSchema(db, StationMode::Server);
    EXPECT_EQ(db.scalar("SELECT group_concat([Kamera Tipi]) FROM CameraTypes")->toString(), QStringLiteral("1,2"));

    run(db, "DELETE FROM CameraTypes");
    run(db, "INSERT INTO CameraTypes ([Kamera Tipi], Adi) VALUES (3, 'Other')");
    // With one row of its own, the table is left alone: nothing is executed, and the types seeded
    // earlier do not come back.
    const UpgradeReport report = upgradeSchema(db, StationMode::Server);
    EXPECT_TRUE(report.executed.isEmpty());
    EXPECT_EQ(db.scalar("SELECT group_concat([Kamera Tipi]) FROM CameraTypes")->toString(), QStringLiteral("3"));
}

TEST_F(Upgrade, RestrictionTypesAreCompletedOnlyInATableThatHasRows)
{
    // keep is a condition on the type number that says which rows survive, and an empty one
    // deletes every row. wantAdded lists the types the upgrade inserts, in order. For example "<=
    // 10" keeps 0 to 10, so 11 and 12 are added.
    struct Case { const char *keep; QStringList wantAdded; };
    const Case cases[] = {
        {"", {}},                                           // empty: stays empty
        {"< 10", {"10", "11", "12"}},                       // rows 0..9
        {"<= 10", {"11", "12"}},                            // row 10 present
        {"<> 11", {"11"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keep);
        auto db = openFile(fresh());
        // Tests the first character of keep to choose between a WHERE filter and deleting every
        // row.
        run(db, *c.keep ? QStringLiteral("DELETE FROM TimeZoneIDs WHERE NOT ([Gecis Sinirlama Tipi] %1)").arg(c.keep)
                        : QStringLiteral("DELETE FROM TimeZoneIDs"));
        // The highest Kayit No before the upgrade, or 0 on an empty table. Rows above it are the
        // ones the upgrade added.
        const QString before = db.scalar("SELECT ifnull(max([Kayit No]), 0) FROM TimeZoneIDs")->toString();
        const UpgradeReport report = upgradeSchema(db, StationMode::Server);
        EXPECT_TRUE(report.failed.isEmpty());
        auto added = db.scalar(QStringLiteral("SELECT ifnull(group_concat([Gecis Sinirlama Tipi]), '') FROM "
                                              "(SELECT [Gecis Sinirlama Tipi] FROM TimeZoneIDs WHERE [Kayit No] > %1 "
                                              "ORDER BY [Kayit No])").arg(before))->toString();
        // Splitting an empty QString gives a list with one empty item, so an empty result is
        // mapped to an empty list.
        EXPECT_EQ(added.isEmpty() ? QStringList() : added.split(','), c.wantAdded);
    }
}

TEST_F(Upgrade, StagingTablesAreCreatedWholeOrCompletedColumnByColumn)
{
    auto db = openFile(fresh());
    run(db, "DROP TABLE RawUsers");
    // A RawUsers that has only the first six columns, so the upgrade has to add the remaining
    // three by ALTER.
    run(db, "CREATE TABLE RawUsers ([Kayit No] INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER NOT NULL UNIQUE, "
            "[Kart ID] INTEGER NOT NULL UNIQUE, Adi VARCHAR(50), Soyadi VARCHAR(50), [Grup No] INTEGER)");
    UpgradeReport report = upgradeSchema(db, StationMode::Server);
    EXPECT_EQ(report.executed, statementsOf(rawUsersColumns()));
    // mid(6) checks that the three added columns come after the six that were already there.
    EXPECT_EQ(db.columnNames("RawUsers").mid(6),
              (QStringList{"Plaka", "Sirket No", "Departman No"}));

    run(db, "DROP TABLE RawUsers");
    // With both staging tables gone, the report holds only the two CREATE statements.
    run(db, "DROP TABLE RawGroups");
    report = upgradeSchema(db, StationMode::Server);
    EXPECT_EQ(report.executed, (QStringList{rawGroupsCreateStatement(), rawUsersCreateStatement()}))
        << "a created RawUsers needs no ALTER";
}

TEST_F(Upgrade, ATableThatIsNotThereGetsNoColumnAndARefusedStatementDoesNotStopTheRest)
{
    auto db = openFile(older());
    // Without PanelSettings, no statement the upgrade runs or refuses may name that table.
    run(db, "DROP TABLE PanelSettings");
    // A Visitors that cannot be altered: the refusal is noted, the rest runs.
    run(db, "ALTER TABLE Visitors RENAME TO VisitorsData");
    // A view named Visitors makes each ALTER TABLE Visitors fail. Those are the two refused
    // entries, each starting with its statement text.
    run(db, "CREATE VIEW Visitors AS SELECT [Kayit No], [Kart ID], Adi FROM VisitorsData");

    const UpgradeReport report = upgradeSchema(db, StationMode::Server);
    for (const QString &s : report.executed + report.failed)
        EXPECT_FALSE(s.contains("PanelSettings")) << s.toStdString();
    EXPECT_EQ(report.failed.size(), 2) << report.failed.join('\n').toStdString();
    EXPECT_TRUE(report.failed.value(0).startsWith(visitorsColumns().value(0).statement));
    // The refusals are noted and the remaining steps still commit, as the Canli Resim check below
    // confirms.
    EXPECT_TRUE(report.committed);
    EXPECT_TRUE(db.columnNames("AccessDatas").contains("Canli Resim"));
    EXPECT_FALSE(db.hasTable("PanelSettings")) << "the upgrade never creates PanelSettings";
}

// A step that SQLite rolls back with the whole transaction (a full disk
// does that): nothing after it commits on its own, no step counts as done,
// the file stays as it was, and the next start-up upgrades it whole.
TEST_F(Upgrade, ARolledBackUpgradeCountsNoStepAsDoneAndCommitsNothing)
{
    const QString file = older();
    auto db = openFile(file);
    // The seed rows of TimeZoneIDs come half way, after the PanelSettings
    // columns and before the TimeGroups, Visitors and AccessDatas ones.
    run(db, "CREATE TRIGGER refuse BEFORE INSERT ON TimeZoneIDs BEGIN SELECT RAISE(ROLLBACK, 'full'); END");
    const QStringList tables{"ProgInit", "PanelSettings", "TimeGroups", "Visitors", "AccessDatas"};
    QMap<QString, QStringList> before;
    for (const QString &t : tables)
        before[t] = db.columnNames(t);

    const UpgradeReport report = upgradeSchema(db, StationMode::Server);
    EXPECT_FALSE(report.committed);
    // Because the earlier steps were rolled back, none of them is listed as executed, and no
    // transaction is left open.
    EXPECT_TRUE(report.executed.isEmpty()) << report.executed.join('\n').toStdString();
    EXPECT_FALSE(db.inTransaction());
    for (const QString &t : tables)
        EXPECT_EQ(db.columnNames(t), before[t]) << t.toStdString();
    EXPECT_FALSE(db.hasTable("CameraTypes"));
    EXPECT_FALSE(db.hasIndex(accessDatasIndexes().value(0).name));

    // With the trigger gone, the next run upgrades the file completely.
    run(db, "DROP TRIGGER refuse");
    const UpgradeReport next = upgradeSchema(db, StationMode::Server);
    EXPECT_TRUE(next.committed);
    EXPECT_TRUE(next.failed.isEmpty()) << next.failed.join('\n').toStdString();
    EXPECT_TRUE(db.columnNames("AccessDatas").contains("Canli Resim"));
    EXPECT_TRUE(db.hasTable("CameraTypes"));
}

// The statements a connection runs, reads included, with their values.
class StatementTrace
{
public:
    // Registers a statement trace on the connection for as long as this object lives. The
    // destructor removes it.
    explicit StatementTrace(const db::Database &db) : m_handle(db::sqliteHandle(db))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementTrace::note, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    const QStringList &statements() const { return m_statements; }

private:
    // sqlite3_expanded_sql gives the statement text with bound values filled in. That text has to
    // be released with sqlite3_free, and a trace callback returns 0.
    static int note(unsigned, void *self, void *stmt, void *)
    {
        char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
        static_cast<StatementTrace *>(self)->m_statements << QString::fromUtf8(sql);
        sqlite3_free(sql);
        return 0;
    }
    sqlite3 *m_handle;
    QStringList m_statements;
};

// The probes of one table share one reading of its column list, on an
// up-to-date file and on one that lacks columns alike: in the check made
// with reads alone, and in the one made again under the write lock, which
// only a file that lacks something comes to.
TEST_F(Upgrade, EachTablesColumnListIsReadOnce)
{
    for (const bool upToDate : {true, false}) {
        SCOPED_TRACE(upToDate ? "up to date" : "older");
        auto db = openFile(upToDate ? fresh() : older());
        StatementTrace trace(db);
        const UpgradeReport report = upgradeSchema(db, StationMode::Server);
        EXPECT_TRUE(report.failed.isEmpty()) << report.failed.join('\n').toStdString();
        // One map per pass. The first pass is the read-only check, and each BEGIN IMMEDIATE starts
        // a new one.
        QList<QMap<QString, int>> passes{{}};
        for (const QString &sql : trace.statements()) {
            if (sql == QLatin1String("BEGIN IMMEDIATE"))
                passes.append(QMap<QString, int>());
            else if (sql.contains(QStringLiteral("pragma_table_info")))
                ++passes.last()[sql.section(u'(', 1).section(u')', 0, 0)];
        }
        // An up-to-date file never takes the write lock. An older file takes it exactly once.
        EXPECT_EQ(passes.size(), upToDate ? 1 : 2);
        for (const QMap<QString, int> &reads : std::as_const(passes)) {
            // Each pass reads at least one column list and reads each table's list exactly once.
            EXPECT_FALSE(reads.isEmpty());
            for (auto it = reads.cbegin(); it != reads.cend(); ++it)
                EXPECT_EQ(it.value(), 1) << it.key().toStdString();
        }
    }
}

TEST_F(Upgrade, AReadOnlyFileIsLeftAsItIsAndUpgradedLater)
{
    const QString file = older();
    {
        auto ro = db::Database::openReadOnly(file, mainTables().mid(0, 3));
        ASSERT_TRUE(ro.ok()) << ro.error().toStdString();
        // On the read-only connection nothing is executed and the attempt shows up as failed. The
        // file keeps its old layout until a writable open upgrades it.
        const UpgradeReport report = upgradeSchema(*ro, StationMode::Server);
        EXPECT_TRUE(report.executed.isEmpty());
        EXPECT_FALSE(report.failed.isEmpty());
        EXPECT_FALSE(ro->columnNames("AccessDatas").contains("Canli Resim"));
        EXPECT_FALSE(ro->hasTable("CameraTypes"));
    }
    auto db = openFile(file);
    const UpgradeReport report = upgradeSchema(db, StationMode::Server);
    EXPECT_TRUE(report.failed.isEmpty());
    EXPECT_TRUE(db.columnNames("AccessDatas").contains("Canli Resim"));
}

// In place of the connection's busy time while it lives: counts the times
// a statement met another connection's lock, and tries again at once when
// meet() says so (the wait is over), else gives up at once.
class LockMeetings
{
public:
    // Installs a busy handler in place of the connection's busy timeout.
    explicit LockMeetings(const db::Database &db) : m_db(db), m_handle(db::sqliteHandle(db))
    {
        sqlite3_busy_handler(m_handle, &LockMeetings::busy, this);
    }
    // sqlite3_busy_timeout replaces any busy handler, so this puts back the connection's own wait.
    // m_db must outlive this object.
    ~LockMeetings() { sqlite3_busy_timeout(m_handle, m_db.busyTimeoutMs()); }
    // Copying is disabled so that only one object restores the timeout.
    LockMeetings(const LockMeetings &) = delete;
    LockMeetings &operator=(const LockMeetings &) = delete;

    int met = 0;
    std::function<bool()> meet;

private:
    // Counts each meeting with a lock. A non-zero return makes SQLite try the statement again, and
    // zero makes it give up with SQLITE_BUSY. With no meet set, it gives up on the first meeting.
    static int busy(void *self, int)
    {
        auto *m = static_cast<LockMeetings *>(self);
        ++m->met;
        return m->meet && m->meet() ? 1 : 0;
    }
    const db::Database &m_db;
    sqlite3 *m_handle;
};

// Another station in the middle of a write (its write lock taken, its
// commit not come yet: others read, no other connection writes) while this
// station's start upgrades the schema. An up-to-date file is found so with
// reads and left without meeting the lock. A file that lacks a column
// meets it and is refused as ever when the other station keeps it. Where
// the other station's write is that very change, committed while this
// upgrade waits for the lock, the probes are made again under the lock:
// nothing is run twice, nothing refused.
TEST_F(Upgrade, AnotherStationsWriteIsMetOnlyWhereSomethingIsToChange)
{
    // The third AccessDatas column is asserted to be Canli Resim, so each case's premise about
    // that column holds.
    const ColumnUpgrade lacked = accessDatasColumns().value(2);
    ASSERT_EQ(lacked.column, QStringLiteral("Canli Resim"));
    const QString unrelatedWrite = QStringLiteral("INSERT INTO Visitors ([Kart ID], Adi) VALUES (1, 'another')");
    const struct
    {
        const char *name;
        bool lacksColumn;
        QString peersWrite;
        bool peerCommitsWhileWaitedFor;
        bool lockMet;
        bool refused;
    } cases[] = {
        {"an up-to-date file", false, unrelatedWrite, false, false, false},
        {"a file that lacks a column", true, unrelatedWrite, false, true, true},
        {"the other station adds the column meanwhile", true, lacked.statement, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = fresh();
        auto db = openFile(file);
        if (c.lacksColumn)
            run(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN [%2]").arg(lacked.table, lacked.column));
        // The peer holds the write lock with c.peersWrite pending until release().
        test::FileHeldByPeer peer(file, c.peersWrite, test::PeerLock::Writing);
        ASSERT_TRUE(peer.held());
        UpgradeReport report;
        int meetings = 0;
        {
            LockMeetings lock(db);
            if (c.peerCommitsWhileWaitedFor)
                lock.meet = [&peer] { return peer.release(); };
            report = upgradeSchema(db, StationMode::Server);
            meetings = lock.met;
        }
        EXPECT_EQ(meetings > 0, c.lockMet) << meetings;
        EXPECT_TRUE(report.executed.isEmpty()) << report.executed.join('\n').toStdString();
        EXPECT_EQ(!report.failed.isEmpty(), c.refused) << report.failed.join('\n').toStdString();
        EXPECT_EQ(report.failureKind, c.refused ? db::ErrorKind::BusyOrLocked : db::ErrorKind::None);
        EXPECT_EQ(report.committed, !c.refused);
        ASSERT_TRUE(peer.release());
        // The column is missing afterwards only when it was dropped and the upgrade was refused.
        // In the third case it exists because the peer added it.
        EXPECT_EQ(db.columnNames(lacked.table).count(lacked.column), c.lacksColumn && c.refused ? 0 : 1);
    }
}

TEST_F(Upgrade, EveryAddedColumnGivesStoredRowsItsOwnDefault)
{
    auto db = openFile(older());
    // Client mode, which is enough to add the columns checked here.
    ASSERT_TRUE(upgradeSchema(db, StationMode::Client).failed.isEmpty());

    struct Want { QString table, key, column; QVariant value; };
    QList<Want> wants;
    const QString ps = QStringLiteral("PanelSettings"), psKey = QStringLiteral("[Sira No] = 1");
    for (const char *c : {"Yangin Aktif", "Yangin Yayin Aktif", "Gece Kapasiteyi Sil", "Button Loop"})
        wants.append({ps, psKey, QLatin1String(c), 0});
    wants.append({ps, psKey, QStringLiteral("Loop Trigger Time"), 1});
    for (int door = 1; door <= 8; ++door) {
        wants.append({ps, psKey, QStringLiteral("Kapi%1 Button Loop").arg(door), 1});
        wants.append({ps, psKey, QStringLiteral("Kapi%1 Lokal Bolge").arg(door), 1});
    }
    wants.append({ps, psKey, QStringLiteral("Panel Global Bolge1"), 1});
    wants.append({ps, psKey, QStringLiteral("Panel Global Bolge2"), 1});

    const QString tg = QStringLiteral("TimeGroups"), tgKey = QStringLiteral("[Zaman Grup No] = 1");
    // The Saat n default is 4 + 2n, so Saat 3 defaults to 10.
    const int hours[] = {6, 8, 10, 12, 14, 16};
    for (int n = 1; n <= 6; ++n)
        wants.append({tg, tgKey, QStringLiteral("Saat %1").arg(n), hours[n - 1]});
    wants.append({tg, tgKey, QStringLiteral("Ek Saat 2"), 1});
    for (const char *day : {"Pazartesi", "Sali", "Carsamba", "Persembe", "Cuma", "Cumartesi", "Pazar"}) {
        wants.append({tg, tgKey, QLatin1String(day) + QStringLiteral(" Baslangic Saati"), QStringLiteral("08:00:00")});
        wants.append({tg, tgKey, QLatin1String(day) + QStringLiteral(" Bitis Saati"), QStringLiteral("18:00:00")});
    }
    // 44 entries, matching the 23 PanelSettings and 21 TimeGroups statements counted in the first
    // upgrade test.
    ASSERT_EQ(wants.size(), 23 + 21);

    for (const Want &w : wants) {
        SCOPED_TRACE((w.table + "." + w.column).toStdString());
        auto v = db.scalar(QStringLiteral("SELECT [%1] FROM %2 WHERE %3").arg(w.column, w.table, w.key));
        ASSERT_TRUE(v.ok()) << v.error().toStdString();
        // Comparing as text matches a stored 1 with a wanted 1 whether the column holds it as
        // integer or text.
        EXPECT_EQ(v->toString(), w.value.toString());
    }
}
