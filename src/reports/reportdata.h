#pragma once

// The report data environment (DatEnZOZI): one read-only connection
// (ConZOZI) that a report window points at the main database or at the
// backup file it has chosen, and the seven commands' column contracts. The
// windows read their rows themselves (readReport) and print and export the
// rows they hold; ReportPrinter::fits checks those rows against the
// window's command here before anything is printed, so a report of another
// kind is caught.
//
//     ReportDataEnvironment env(gDbPath);
//     if (!env.pointAtBackup(path)) ...   // refused: the connection is closed

#include "database/database.h"

#include <QHash>
#include <QString>
#include <QStringList>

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

    // Closes the connection and opens it again, read-only, on the main
    // database or on a backup file. A path that is missing, not an SQLite file or lacks our tables is refused; nothing is
    // ever created, not even the journal files beside a backup (it is opened
    // as a file nobody writes, unless it is the main database file itself,
    // which is read live). After a refusal the connection stays closed,
    // so no report shows the wrong database's rows.
    db::Status pointAtMainDatabase();
    db::Status pointAtBackup(const QString &path);

private:
    db::Status pointAt(const QString &path, bool unchanging);
    void closeConnection();

    QString m_mainPath;
    QString m_dataSource;
    QString m_connectionName;
    bool m_open = false;
};

} // namespace vt
