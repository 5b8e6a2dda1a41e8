#pragma once

// Keeping AccessDatas in check (the dialog frmAccessDataProc "Veritabanı
// İşlemleri ve Yedekleme"): the two settings of the automatic backup in
// the ProgInit row, a backup made now, and deleting every access record.
//
// Backup now copies the whole database into Yedek (made when missing)
// through the automatic backup's checked copy, and only then deletes the
// records dated before today that the copy holds: the first question names
// the end of yesterday and the file, and the closing message says that
// only today's records remain. The file is never an earlier backup's: a
// taken name gives way to the next free one of its series, chosen for the
// question, and every message names the file the copy took. A copy that
// fails deletes nothing and says so, a quit of the program during the copy
// included; a failure is told by its reason in the operator's language
// (backupFailureReason), SQLite's own text going to the log. A deletion
// that goes in pieces (many records stay) shows its count ("N / M
// silindi") as deleting all records does, and a quit during it stops it
// between two pieces and tells how many records went, each of them in the
// copy. LastBackupDate stays as it is: only the automatic backup moves its
// schedule.
//
// Deleting all records empties the table in one short transaction, then
// overwrites the pages it freed in pieces (accessrecorddeletion.h). The
// access view is refreshed as soon as the records are gone. Once it takes
// more than its first transaction, the main window is busy (disabled, the
// hourglass) and the dialog shows the share of the file read before the
// emptying ("Silinecek kayıtlar okunuyor: %40", where that read takes more
// than one step), the count ("N / M silindi"), then the share of the freed
// pages overwritten ("Silinen kayıtların yeri sıfırlanıyor: %40"), until it
// ends. A failure or a quit part way says,
// in the operator's language, why (a full disk as a full disk) and how
// many records went, and when the freed pages are not all overwritten yet,
// that the next start of the program finishes them.
//
// Both run to their end before the click returns, with the main window
// disabled during a backup, and nothing else of the program starts
// meanwhile: the clock timer's jobs wait (running) and no click or key is
// taken. But the windows go on painting: the copy runs on a thread of its
// own while the window's thread waits with its event loop turning, and so
// do the pauses of a deletion, between its pieces and between its tries
// for another station's lock (the window is busy from the first such
// pause). Clicks and keys made meanwhile are dropped, not acted on once it
// ends (paintedwait.h). A quit of the program asked during a deletion
// stops it between two pieces, each whole, and so does a close of the
// window the operation runs from (the dialog; the main window behind it is
// blocked): the close is taken at the pause it comes in, the operator is
// told how many records went, and then the window closes. A close during
// the backup's copy stops the copy, and nothing is deleted. The close of
// any other window stops nothing: it is carried out once the operation
// has ended and told its end, as is the dialog's own close asked after
// the last pause.
//
// Both operations work only on a SERVER station, ask twice (the first
// question in English or Turkish by the user-interface language) and pass
// the administrator gate.

#include "records/accessrecorddeletion.h"
#include "records/backup.h"
#include "settings/messageservice.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vt {
class Clock;
class SupervisorGate;
}
namespace vt::db {
class Database;
}
namespace vt::protocol {
class BusyIndicator;
}

namespace vt::records {

struct AccessDataProcServices
{
    db::Database *db = nullptr;            // gDb
    MessageService *messages = nullptr;
    SupervisorGate *gate = nullptr;
    protocol::BusyIndicator *busy = nullptr; // the main window's busy state
    const Clock *clock = nullptr;          // nullptr: the system clock
    std::function<bool()> isServer;        // StationMode = 1
    std::function<int()> language;         // Language of gConfig (1 English)
    QString backupFolder;                  // the data folder's Yedek
    // After AccessDatas changed: requery the access views (raise the
    // events' requeryAccessDatas) ...
    std::function<void()> refreshAccessView;
    // ... and, after a backup, RefreshMonitorGrid(gMonitorMode).
    std::function<void()> refreshMonitorGrid;
    // True from the start of a backup or deletion to its end: the clock
    // timer's jobs wait meanwhile.
    std::function<void(bool running)> running;
    // The count of a deletion that takes more than one piece, translated;
    // an empty text when it has ended.
    std::function<void(const QString &text)> showDeletionCount;
    // The QWindow of the window the operation runs from: its close stops
    // the operation. None: no window's close does.
    std::function<QObject *()> window;
    DeletionPace deletionPace;
};

// BackupPeriode (months, the list offers 1..12) and BackupDay (1..15) of
// the ProgInit row; nullopt where the row holds nothing usable.
struct BackupSettings
{
    std::optional<int> periode;
    std::optional<int> day;
    friend bool operator==(const BackupSettings &, const BackupSettings &) = default;
};

// The end of the last day whose records a backup made at `now` moves out:
// "dd/MM/yyyy 23:59:59" of the day before.
QString backupCutOffText(const QDate &today);

// The first questions, untranslated: English for language 1, Turkish for
// every other. fileName is the backup's bare name.
QString backupQuestion(int language, const QString &cutOff, const QString &backupFolder, const QString &fileName);
QString deleteAllQuestion(int language);

// "N / M silindi": how many records a deletion has taken so far of how many.
Msg deletionCount(qint64 deleted, qint64 records);
// "Silinen kayıtların yeri sıfırlanıyor: %N": the share of the freed pages
// overwritten so far.
Msg zeroingShare(int percent);
// "Silinecek kayıtlar okunuyor: %N": the share of the file read before the
// table is emptied.
Msg readingShare(int percent);
// What the operator is told of a deletion that stopped part way: why, in
// the operator's language, and the count; and, when the freed pages are
// not all overwritten, that the next start finishes them; when it stopped
// before anything was deleted (during the read before the emptying), that
// nothing was. WindowClosed: it stopped because a window was asked to
// close.
enum class DeletionStop { AsItFailed, WindowClosed };
Msg deletionFailure(const DeletionResult &result, DeletionStop stop = DeletionStop::AsItFailed);
// What a start tells when it cannot read whether the space of deleted
// records is still to be overwritten: that, and why.
Msg owedZeroingUnread(const db::Status &why);
// The line a start on a file opened read-only adds to its warning when
// the space of deleted records is still to be overwritten.
Msg owedZeroingKeptByReadOnlyFile();

class AccessDataProc
{
public:
    enum class Outcome {
        NotOnServer, // a CLIENT: the server-only message, nothing changed
        Declined,    // a question answered other than Yes
        NoRights,    // the administrator gate refused
        Done,
        Failed,      // told to the operator; see lastBackup() for a backup
    };

    explicit AccessDataProc(const AccessDataProcServices &services);

    // Form_Load: the row's current values.
    BackupSettings loadSettings() const;
    // cmdSave_Click: writes the values given (a missing one is left as
    // stored). A failed write is told.
    bool saveSettings(const BackupSettings &settings);

    Outcome cmdBackup_Click();
    Outcome cmdDeleteLogs_Click();

    const BackupResult &lastBackup() const { return m_lastBackup; }
    const DeletionResult &lastDeletion() const { return m_lastDeletion; }

private:
    bool onServer();
    Outcome tellBackup(const QString &asked);
    QDateTime now() const;

    AccessDataProcServices m_s;
    BackupResult m_lastBackup;
    DeletionResult m_lastDeletion;
};

} // namespace vt::records
