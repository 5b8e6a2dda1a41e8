#pragma once

// The SERVER's automatic backup as the clock ticks: once a tick finds the
// backup due (backup.h), the copy starts on a worker thread with the window
// busy, and the ticks go on meanwhile; when the copy has been checked the
// older records are deleted and the access view is refreshed. A failure is
// told to the operator once and tried again the next day, not every second.
//
// A deletion that goes in pieces pauses between two as the operator's
// backup does (paintedwait.h): the window paints and stays busy, the clock
// ticks (no other daily job starts while the backup runs), live events are
// stored, and the operator's input is dropped. The main window's close
// asked meanwhile (the program's end) stops the deletion at that pause;
// what went is told, and then the window closes. A close of any other
// window (a report window left open) stops nothing: that window closes
// once the deletion has ended.

#include "records/backup.h"
#include "records/paintedwait.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace vt {
class MessageService;
}

namespace vt::records {

// How long a tick waits for another station's hold on the file before it
// leaves the schedule to a later tick.
inline constexpr int kScheduleWaitMs = 50;

struct AutomaticBackupServices
{
    db::Database *db = nullptr;
    MessageService *messages = nullptr;
    QString backupFolder;                      // the data folder's Yedek
    std::function<bool()> isServer;            // only a SERVER backs up
    // True while a panel operation holds the command channel: the backup
    // waits for it.
    std::function<bool()> panelOperationRuns;
    // The window's busy state, on while the copy and the deletion run.
    std::function<void(bool busy)> setBusy;
    // Every writer of AccessDatas refreshes the view after it.
    std::function<void()> refreshAccessView;
    // The main window's QWindow: its close stops the deletion.
    std::function<QObject *()> mainWindow;
};

class AutomaticBackup : public QObject
{
    Q_OBJECT
public:
    explicit AutomaticBackup(AutomaticBackupServices services, QObject *parent = nullptr);

    // One clock tick at now, after the daily jobs; starts the backup when it
    // is due and nothing else runs.
    void tick(const QDateTime &now);

    // A copy the previous run did not finish is of no use: its scratch
    // files go when the clock starts (not while a copy of ours runs).
    void removeLeftovers();

    bool isRunning() const { return m_running; }
    const BackupResult &lastBackup() const { return m_lastBackup; }
    BackupRunner &runner() { return m_runner; }

signals:
    void finished();

private:
    void done(const BackupResult &result);

    AutomaticBackupServices m_s;
    BackupRunner m_runner;
    bool m_running = false;
    QDate m_startedOn;
    QDate m_failedOn;
    BackupResult m_lastBackup;
    // From the deletion's first pause to its end.
    std::unique_ptr<DroppedUserInput> m_dropped;
};

} // namespace vt::records
