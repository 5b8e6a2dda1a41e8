#pragma once

// Where a report reads from: the main database or a backup copy the
// operator picks in the backup folder. One object per report window; the
// window shows its three states (opsDBType, cmdSelectDB, lblCurrentDB) and
// calls its two steps: the opening step when it opens, the connection step
// before each report. Both point the print's connection (ConZOZI, in the
// report data environment) at the database the report reads.
//
// A backup is opened read-only as a file, never through a connection text,
// and must hold our tables; a file that is refused tells the operator the
// fall-back message (with the reason), the report reads the main database
// and the choice goes back to it, so the window names what it shows.
//
//     ReportDatabaseChoice choice(services);
//     choice.openingStep();
//     choice.opsDBType_Click(1);
//     choice.cmdSelectDB_Click(dialog);
//     const db::Database &source = choice.connectionStep();

#include "database/database.h"
#include "database/rowset.h"

#include <QString>
#include <functional>
#include <optional>

namespace vt {
class MessageService;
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

    // The window opens: the main database shown, ConZOZI back on it.
    void openingStep();
    // 1: backup (pick a file); anything else: the main database.
    void opsDBType_Click(int index);
    void cmdSelectDB_Click(BackupFileDialog &dialog);

    // The database the next report reads: the backup file when one is
    // chosen and opens, else the main database. ConZOZI follows.
    const db::Database &connectionStep();
    // The backup the last report read (kept open while its rows are shown).
    const std::optional<db::Database> &mBackupDb() const { return m_backup; }
    // Closes the backup the last report read, for a window whose rows are
    // read whole and keep no connection.
    void releaseBackup() { m_backup.reset(); }

    // A report's rows through the connection step; source names the file
    // they came from (the print opens it again by that path). release: the
    // backup is closed once the rows are read. A read that fails leaves no
    // rows and is told to the operator.
    db::Status readChosen(const ReportStatement &sql, db::RowSet &rows, QString &source, bool release = false);
    // The window's opening report, read as readChosen reads it, from the
    // main database the opening step has just pointed ConZOZI at: pointing
    // it again would wait a second busy time while another station holds
    // the file.
    db::Status readOpening(const ReportStatement &sql, db::RowSet &rows, QString &source);

private:
    db::Status readFrom(const db::Database &from, const ReportStatement &sql, db::RowSet &rows, QString &source,
                        bool release);
    QString translate(const QString &text) const;
    void notify();

    ReportDatabaseServices m_s;
    int m_type = 0;
    bool m_selectEnabled = false;
    QString m_current;
    std::optional<db::Database> m_backup;
};

// Tells the operator that a report could not be read, and why: the one
// wording of every report window, for the report made with the button and
// for the one a window opens on alike.
void tellReportNotMade(MessageService &messages, const db::Status &failed);

} // namespace vt::reports
