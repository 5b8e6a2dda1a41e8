#include "records/automaticbackup.h"

#include "settings/messageservice.h"

#include <QDir>

namespace vt::records {

AutomaticBackup::AutomaticBackup(AutomaticBackupServices services, QObject *parent)
    : QObject(parent), m_s(std::move(services))
{
    connect(&m_runner, &BackupRunner::finished, this, &AutomaticBackup::done);
    m_runner.pauseBetweenDeletes = [this](int ms) {
        if (!m_dropped)
            m_dropped = std::make_unique<DroppedUserInput>(m_s.mainWindow ? m_s.mainWindow() : nullptr);
        return waitPainting(ms);
    };
}

void AutomaticBackup::removeLeftovers()
{
    if (m_running || !m_s.isServer || !m_s.isServer())
        return;
    removeLeftoverCopies(m_s.backupFolder);
}

void AutomaticBackup::tick(const QDateTime &now)
{
    if (m_running || !m_s.db || !m_s.db->isOpen() || !m_s.isServer || !m_s.isServer())
        return;
    if (m_s.panelOperationRuns && m_s.panelOperationRuns())
        return;
    const QDate today = now.date();
    // After a failure the backup waits for the next day instead of trying,
    // and reporting, once a second.
    if (m_failedOn == today)
        return;
    // The schedule is read on the window's thread once a second: while
    // another station holds the file it is read at a later tick, not waited
    // for through the file's whole busy time.
    std::optional<BackupSchedule> schedule;
    {
        const db::BusyWaitLimit shortWait(*m_s.db, kScheduleWaitMs);
        schedule = readBackupSchedule(*m_s.db);
    }
    if (!schedule || !isBackupDue(*schedule, today))
        return;

    // The copy of a large file takes a while: it runs on a thread of its
    // own, and the window goes on drawing, ticking and taking live events.
    m_running = true;
    m_startedOn = today;
    if (m_s.setBusy)
        m_s.setBusy(true);
    // Never over an earlier backup (a run of a day before in the same month
    // at the same time has the same stamp).
    m_runner.start(*m_s.db, m_s.backupFolder, now, BackupStamp::SetLastBackupDate,
                   freeBackupName(m_s.backupFolder, now));
}

void AutomaticBackup::done(const BackupResult &result)
{
    // Input is taken again, and the clock's other jobs still wait, before
    // anything is told.
    QList<QPointer<QObject>> closed;
    if (m_dropped) {
        // A close asked after the last pause is among them.
        m_dropped->end();
        closed = m_dropped->closedWindows();
        m_dropped.reset();
    }
    m_lastBackup = result;
    if (m_lastBackup.ok() && m_s.refreshAccessView)
        m_s.refreshAccessView();
    if (m_s.setBusy)
        m_s.setBusy(false);
    m_running = false;
    if (!m_lastBackup.ok()) {
        m_failedOn = m_startedOn;
        const Msg file = Msg::raw(QDir::toNativeSeparators(m_lastBackup.file));
        // A copy that was made may already have taken part of the records
        // out of the file: the operator must not read that none went.
        if (m_s.messages && m_lastBackup.status == BackupResult::Status::DeleteFailed)
            m_s.messages->inform(deletionFailedMessage(m_lastBackup, file), MsgIcon::Warning);
        else if (m_s.messages)
            m_s.messages->inform(Msg("Otomatik yedekleme yapılamadı, geçiş kayıtları silinmedi.") + "\r\n" + file
                                     + "\r\n" + backupFailureReason(m_lastBackup),
                                 MsgIcon::Warning);
    }
    emit finished();
    // The windows whose close was asked meanwhile close once it was told:
    // the main window, whose close stopped the deletion, and any other,
    // whose close waited for its end.
    closeWindows(closed);
}

} // namespace vt::records
