#pragma once

// The start-up schema upgrade. The program keeps no schema version: every
// start probes a fixed list of columns and tables, adds what an older file
// lacks and seeds a few rows. On an up-to-date file it executes nothing.

#include "database/schema.h"
#include "database/database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vt::schema {

// What one upgrade did.
struct UpgradeReport
{
    QStringList executed;   // statements that succeeded and were committed, in order
    QStringList failed;     // statements the database refused, each with its reason
    // The kind of the first refusal (None while nothing was refused): why,
    // for the operator; the statements and SQLite's texts are for the log.
    db::ErrorKind failureKind = db::ErrorKind::None;
    bool committed = false;
    // Called, and cleared, before the first statement the upgrade runs.
    std::function<void()> beforeFirstChange;
    // The check made with reads alone, before the write lock is taken: while
    // readingOnly is set nothing is run, and a statement the upgrade would
    // run, or a read that failed, sets lockNeeded (the check is then made
    // again under the lock).
    bool readingOnly = false;
    bool lockNeeded = false;
};

// Notes a refusal in report: its line, and its kind unless an earlier one
// was noted.
void noteRefusal(UpgradeReport &report, const QString &line, db::ErrorKind kind);

// One column that the upgrade adds when it is missing.
struct ColumnUpgrade
{
    QString table;
    QString column;
    QString statement;
};

// Adds column to table with statement when, and only when, the table exists
// and its column list lacks the column. A refused statement is noted in the
// report and the caller goes on.
void AddMissingColumn(db::Database &db, const QString &table, const QString &column,
                      const QString &statement, UpgradeReport &report);
inline void AddMissingColumn(db::Database &db, const ColumnUpgrade &c, UpgradeReport &report)
{
    AddMissingColumn(db, c.table, c.column, c.statement, report);
}
// The same against the table's column list as the caller read it (empty:
// no such table); a column the statement added joins the list.
void AddMissingColumn(db::Database &db, QStringList &columns, const QString &column, const QString &statement,
                      UpgradeReport &report);
// AddMissingColumn for each of list, in its order, reading each table's
// column list once.
void AddMissingColumns(db::Database &db, const QList<ColumnUpgrade> &list, UpgradeReport &report);

// Creates table with createStatement when a query on it fails. True when the
// table had to be created and was.
bool OpenOrCreateTable(db::Database &db, const QString &table, const QString &createStatement,
                       UpgradeReport &report);

// The column lists, in probe order. ProgInit's holds the program options
// and the password hashes.
QList<ColumnUpgrade> progInitColumns();
QList<ColumnUpgrade> panelSettingsColumns();
QList<ColumnUpgrade> timeGroupsColumns();
QList<ColumnUpgrade> rawUsersColumns();
QList<ColumnUpgrade> visitorsColumns();
QList<ColumnUpgrade> accessDatasColumns();

// The tables created when missing.
QString cameraTypesCreateStatement();
QString camerasCreateStatement();
QString rawGroupsCreateStatement();
QString rawUsersCreateStatement();

// Indexes that the access-record queries need, created when missing.
struct IndexUpgrade
{
    QString name;
    QString statement;
};
QList<IndexUpgrade> accessDatasIndexes();

// The whole start-up upgrade, in start-up order, in one transaction. Only the
// seeding of CameraTypes depends on the station mode. beforeFirstChange is
// called once, just before the first statement that would change the file
// (an older file's indexes take seconds over a large table); an
// up-to-date file never calls it.
//
// Whether anything is to change is read first, without the write lock;
// only then is the lock taken, and every probe made again under it (another
// station may have upgraded the file in between). An up-to-date file is
// left without waiting for another station's write. Inside a transaction
// of the caller's the probes and changes run in it.
UpgradeReport upgradeSchema(db::Database &db, StationMode mode,
                            const std::function<void()> &beforeFirstChange = {});

// The columns of list that the file lacks, added as upgradeSchema adds
// them: found missing with reads alone, then added together in one
// transaction under the write lock, each probe made again under it. A file
// that has them all is left without waiting for another station's write.
// Inside a transaction of the caller's the probes and changes run in it.
UpgradeReport upgradeColumns(db::Database &db, const QList<ColumnUpgrade> &list);

} // namespace vt::schema
