#pragma once

// The report data environment (DatEnZOZI): one read-only connection
// (ConZOZI) and seven named commands whose results the printed reports bind
// to by command name and column name. A report window points the connection
// at the main database or at a backup file it has chosen, sets a command's
// statement and runs it; the result is the recordset "rs" + command name.
//
// Every statement must return the columns its reports bind to, under exactly
// those names; run() refuses a result that lacks one, so a wrong statement is
// caught before anything is printed.
//
//     ReportDataEnvironment env(gDbPath);
//     if (!env.pointAtMainDatabase()) ...
//     env.setCommand("repGenel", statement);
//     if (env.run("repGenel")) print(env.recordset("repGenel"));

#include "database/database.h"
#include "database/rowset.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace vt {

struct ReportCommandContract
{
    const char *name;    // e.g. "repGenel"
    QStringList columns; // the columns the reports bind to
    // A column a result may carry under another name instead, which the
    // print binds to then (column -> its other name).
    QHash<QString, QString> alsoAs = {};
};

class ReportDataEnvironment
{
public:
    static constexpr const char *kConnectionName = "ConZOZI";
    static constexpr int kDefaultTimeoutSeconds = 10;

    // The seven commands and their columns.
    static const QList<ReportCommandContract> &contracts();
    // A file must hold these to count as one of our databases.
    static QStringList requiredTables();

    // DataEnvironment_Initialize: the main database path (gDbPath) with the
    // blanks around it and a trailing ";" removed. Does not open anything.
    explicit ReportDataEnvironment(const QString &mainDbPath, const QString &connectionName = {});
    ~ReportDataEnvironment();
    ReportDataEnvironment(const ReportDataEnvironment &) = delete;
    ReportDataEnvironment &operator=(const ReportDataEnvironment &) = delete;

    // The file ConZOZI reads (or will read once pointed).
    const QString &dataSource() const { return m_dataSource; }
    const QString &mainDatabasePath() const { return m_mainPath; }
    bool isOpen() const { return m_open; }

    // Closes the connection (and every open recordset) and opens it again,
    // read-only, on the main database or on a backup file. A path that is
    // missing, not an SQLite file or lacks our tables is refused; nothing is
    // ever created, not even the journal files beside a backup (it is opened
    // as a file nobody writes, unless it is the main database file itself,
    // which is read live). After a refusal the connection stays closed,
    // so no report shows the wrong database's rows.
    db::Status pointAtMainDatabase();
    db::Status pointAtBackup(const QString &path);

    // Sets a command's statement and time-out (seconds waited for a locked
    // file). Unknown names are refused.
    db::Status setCommand(const QString &name, const db::Statement &statement,
                          int timeoutSeconds = kDefaultTimeoutSeconds);
    // Runs the command: closes its recordset, runs the statement on ConZOZI
    // and checks the result's columns.
    db::Status run(const QString &name);

    // The command's recordset ("rs" + name), read whole; nullptr while it
    // is not open.
    db::RowSet *recordset(const QString &name) const;
    bool isRecordsetOpen(const QString &name) const { return recordset(name) != nullptr; }
    void closeRecordset(const QString &name);
    // Orders the open recordset by one of its columns, ascending.
    db::Status setSort(const QString &name, const QString &column);

private:
    struct Command
    {
        const ReportCommandContract *contract = nullptr;
        db::Statement statement;
        int timeoutSeconds = kDefaultTimeoutSeconds;
        QString sortColumn;
        std::unique_ptr<db::RowSet> recordset;
    };

    db::Status pointAt(const QString &path, bool unchanging);
    void closeConnection();
    db::Status execute(Command &command);
    void closeAll();

    QString m_mainPath;
    QString m_dataSource;
    QString m_connectionName;
    bool m_open = false;
    std::map<QString, Command> m_commands;
};

} // namespace vt
