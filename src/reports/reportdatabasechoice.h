#pragma once

// Where a report reads from: the main database or a backup copy the
// operator picks in the backup folder. One object per report window; the
// window shows its three states (opsDBType, cmdSelectDB, lblCurrentDB) and
// calls its steps: the opening step when it opens, and a read through the
// choice for each report. The print's connection (ConZOZI, in the report
// data environment) follows the database a read came from once the read
// succeeded: pointing it reads the file too, and a file another station
// holds would keep it waiting a second busy time; after a read that failed
// it stays as it was (nothing reads through it: prints and exports use the
// rows the window holds).
//
// A backup is opened read-only as a file, never through a connection text,
// and must hold our tables; a file that is refused tells the operator the
// fall-back message (with the reason), the report reads the main database
// and the choice goes back to it, so the window names what it shows.
//
//     ReportDatabaseChoice choice(services);
//     choice.openingStep();
//     choice.readOpening(sql, rows, source);
//     choice.opsDBType_Click(1);
//     choice.cmdSelectDB_Click(dialog);
//     choice.readChosen(sql, rows, source);

#include "database/database.h"
#include "database/rowset.h"

#include <QString>
#include <functional>
#include <optional>

namespace vt {
class MessageService;
class Msg;
class ReportDataEnvironment;
class Translator;
} // namespace vt

namespace vt::reports {

class ReportStatement;

// The open-file dialog behind cmdSelectDB; tests script it.
class BackupFileDialog
{
public:
    virtual ~BackupFileDialog() = default;
    // The chosen path; nullopt when the operator cancels.
    virtual std::optional<QString> getOpenFileName(const QString &title, const QString &folder,
                                                   const QString &filter) = 0;
};

struct ReportDatabaseServices
{
    db::Database &mainDb;                 // gDb
    QString mainDbPath;                   // gDbPath, shown as it is
    QString backupFolder;                 // the data folder's Yedek
    ReportDataEnvironment &environment;   // holds ConZOZI
    MessageService &messages;
    const Translator *translator = nullptr;
};

class ReportDatabaseChoice
{
public:
    explicit ReportDatabaseChoice(ReportDatabaseServices services);
    ~ReportDatabaseChoice();

    // The three controls' states.
    int opsDBType() const { return m_type; }
    bool cmdSelectDBEnabled() const { return m_selectEnabled; }
    const QString &lblCurrentDB() const { return m_current; }
    // Called after any state change, for the window to show it.
    std::function<void()> changed;

    // The window opens: the main database shown; ConZOZI goes back on it
    // once the opening's reads succeeded (readOpening, openingRead).
    void openingStep();
    // The opening's reads (of a window without an opening report) all
    // succeeded: ConZOZI on the main database they came from.
    void openingRead();
    // 1: backup (pick a file); anything else: the main database.
    void opsDBType_Click(int index);
    void cmdSelectDB_Click(BackupFileDialog &dialog);

    // The backup the last report read (kept open while its rows are shown).
    const std::optional<db::Database> &mBackupDb() const { return m_backup; }
    // Closes the backup the last report read, for a window whose rows are
    // read whole and keep no connection.
    void releaseBackup() { m_backup.reset(); }

    // A report's rows from the chosen database; source names the file
    // they came from (the print opens it again by that path). release: the
    // backup is closed once the rows are read. A read that fails leaves no
    // rows and is told to the operator; one that succeeds takes ConZOZI to
    // its file.
    db::Status readChosen(const ReportStatement &sql, db::RowSet &rows, QString &source, bool release = false);
    // The window's opening report, read as readChosen reads it, from the
    // main database.
    db::Status readOpening(const ReportStatement &sql, db::RowSet &rows, QString &source);

private:
    // The database the next report reads: the backup file when one is
    // chosen and opens, else the main database.
    const db::Database &connectionStep();
    // ConZOZI on the file a read that succeeded came from.
    void follow(const db::Database &from);
    db::Status readFrom(const db::Database &from, const ReportStatement &sql, db::RowSet &rows, QString &source,
                        bool release);
    QString translate(const QString &text) const;
    void notify();

    ReportDatabaseServices m_s;
    int m_type = 0;
    bool m_selectEnabled = false;
    QString m_current;
    std::optional<db::Database> m_backup;
    QString m_backupPath;   // the backup as chosen, for ConZOZI
};

// Tells the operator that a report could not be read, and why: the one
// wording of every report window, for the report made with the button and
// for the one a window opens on alike. A file another station holds is
// told in the operator's words, as everywhere else in the program; any
// other failure with the driver's reason.
void tellReportNotMade(MessageService &messages, const db::Status &failed);
// The same with a reason of the window's own.
void tellReportNotMade(MessageService &messages, const Msg &why);

} // namespace vt::reports
