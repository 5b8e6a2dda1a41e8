#include "records/accessdataproc.h"
#include "records/paintedwait.h"

#include "platform/clock.h"
#include "database/database.h"
#include "protocol/commandchannel.h"
#include "settings/databasefailure.h"
#include "settings/supervisorgate.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <optional>

namespace vt::records {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

std::optional<int> readSetting(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The busy state for a scope: the main window disabled, the hourglass.
class Busy
{
public:
    explicit Busy(protocol::BusyIndicator *b) : m_b(b)
    {
        if (m_b)
            m_b->setBusy(true);
    }
    ~Busy() { end(); }
    void end()
    {
        if (m_b)
            m_b->setBusy(false);
        m_b = nullptr;
    }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    protocol::BusyIndicator *m_b;
};

// The operation's run for a scope, told to whoever holds other jobs back.
class Running
{
public:
    explicit Running(const std::function<void(bool)> &running) : m_running(running)
    {
        if (m_running)
            m_running(true);
    }
    ~Running()
    {
        if (m_running)
            m_running(false);
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    std::function<void(bool)> m_running;
};

// Both halves of the backup, the copy on a thread of its own; the window's
// thread waits painting, and deletes once the copy is checked, painting
// between the pieces of the deletion (a pause cut short by a quit or a
// close ends it there) and telling its count before each pause. fileName
// is the name the operator was told. Nothing when the wait ended before
// the backup did.
std::optional<BackupResult> backUpPainting(db::Database &db, const QString &backupFolder, const QDateTime &at,
                                           const QString &fileName, const BackupDeletionCount &count)
{
    std::optional<BackupResult> result;
    {
        BackupRunner runner;
        runner.pauseBetweenDeletes = [](int ms) { return waitPainting(ms); };
        runner.deletionCount = count;
        QEventLoop loop;
        QObject::connect(&runner, &BackupRunner::finished, &loop, [&result, &loop](const BackupResult &r) {
            result = r;
            loop.quit();
        });
        runner.start(db, backupFolder, at, BackupStamp::KeepLastBackupDate, fileName);
        if (!result)
            waitPainting(loop);
        // The wait also ends when the program is asked to quit (a log-out
        // of the desktop) or a window to close: the runner then stops the
        // copy as it goes, and its scratch file with it, and nothing is
        // deleted.
    }
    return result;
}

} // namespace

QString backupCutOffText(const QDate &today)
{
    return today.addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 23:59:59");
}

QString backupQuestion(int language, const QString &cutOff, const QString &backupFolder, const QString &fileName)
{
    const QString folder = QDir::toNativeSeparators(backupFolder);
    if (language == 1)
        return QStringLiteral("THE EVENT LOGS BEFORE THAN ") + cutOff + QStringLiteral(" WILL BE MOVED TO ") + kCrLf
               + u'\'' + QDir::toNativeSeparators(QDir(backupFolder).filePath(fileName)) + QStringLiteral("' ")
               + QStringLiteral("DATABASE FILE!!! ");
    return QStringLiteral("MEVCUT GEÇİŞ VERİLERİNİN ") + cutOff + QStringLiteral(" TARİHİ VE ÖNCEKİ KISMI ") + kCrLf
           + u'\'' + folder + QStringLiteral("' KLASÖRÜNDE OLUŞTURULACAK OLAN ") + kCrLf + u'\'' + fileName
           + QStringLiteral("' ") + QStringLiteral("VERİTABANI DOSYASINA KAYDEDİLECEKTİR!!! ");
}

QString deleteAllQuestion(int language)
{
    if (language == 1)
        return QStringLiteral("WARNING!!! ") + kCrLf + QStringLiteral("THE EVENT LOGS WILL BE DELETED !!! ")
               + QStringLiteral("Do you want to delete all the event logs?");
    return QStringLiteral("UYARI!!! ") + kCrLf
           + QStringLiteral("GEÇİŞ VERİLERİ GERİ DÖNÜŞÜ OLMAYACAK ŞEKİLDE SİLİNECEK !!! ")
           + QStringLiteral("Tüm geçiş verilerini silmek istiyor musunuz?");
}

AccessDataProc::AccessDataProc(const AccessDataProcServices &services) : m_s(services) {}

QDateTime AccessDataProc::now() const
{
    return (m_s.clock ? *m_s.clock : systemClock()).now();
}

BackupSettings AccessDataProc::loadSettings() const
{
    BackupSettings s;
    if (!m_s.db)
        return s;
    auto q = m_s.db->select(QStringLiteral("SELECT [BackupPeriode], [BackupDay] FROM ProgInit ORDER BY rowid LIMIT 1"));
    if (!q || !q->next())
        return s;
    s.periode = readSetting(q->value(0));
    s.day = readSetting(q->value(1));
    return s;
}

bool AccessDataProc::saveSettings(const BackupSettings &settings)
{
    QStringList assignments;
    db::Bindings values;
    if (settings.periode) {
        assignments << QStringLiteral("[BackupPeriode] = :periode");
        values.append({QStringLiteral(":periode"), *settings.periode});
    }
    if (settings.day) {
        assignments << QStringLiteral("[BackupDay] = :day");
        values.append({QStringLiteral(":day"), *settings.day});
    }
    if (assignments.isEmpty())
        return true;
    db::Status saved = db::Status::failure(QStringLiteral("no database"));
    if (m_s.db) {
        // The update's own count tells a file without the row: an update of
        // no row changes nothing and fails nothing. No second statement
        // reads the file, so a file another station holds refuses the save
        // once, after one busy time.
        int rows = 0;
        saved = m_s.db->exec(QStringLiteral("UPDATE ProgInit SET ") + assignments.join(QStringLiteral(", "))
                                 + QStringLiteral(" WHERE rowid = (SELECT rowid FROM ProgInit ORDER BY rowid LIMIT 1)"),
                             values, &rows);
        if (saved && rows < 1)
            saved = db::Status::failure(QStringLiteral("ProgInit has no row"));
    }
    // The dialog keeps the operator's choice: the same press writes it once
    // the file is free.
    if (!saved)
        m_s.messages->inform(Msg("Yedekleme ayarları kaydedilemedi:") + kCrLf + databaseFailureReason(saved),
                             MsgIcon::Warning);
    return saved.ok();
}

bool AccessDataProc::onServer()
{
    if (m_s.isServer && m_s.isServer())
        return true;
    m_s.messages->inform(Msg("Bu işlem ancak server üzerinde yapılabilir"));
    return false;
}

AccessDataProc::Outcome AccessDataProc::cmdBackup_Click()
{
    if (!onServer())
        return Outcome::NotOnServer;

    // One moment names the file, sets the cut-off and is told in the question.
    const QDateTime at = now();
    // Never the name of an older backup: that one may hold the only copy of
    // records the file no longer has.
    const QString fileName = freeBackupName(m_s.backupFolder, at);
    const int language = m_s.language ? m_s.language() : 0;
    if (!m_s.messages->ask(Msg::raw(backupQuestion(language, backupCutOffText(at.date()), m_s.backupFolder, fileName))))
        return Outcome::Declined;
    if (!m_s.messages->ask(Msg("ONAYLIYOR MUSUNUZ?")))
        return Outcome::Declined;
    if (!m_s.gate || !m_s.gate->RequireSupervisor())
        return Outcome::NoRights;
    Busy busy(m_s.busy);
    std::optional<Running> running(std::in_place, m_s.running);
    std::optional<DroppedUserInput> dropped(std::in_place, m_s.window ? m_s.window() : nullptr);
    const QString asked = QDir(m_s.backupFolder).filePath(fileName);
    m_lastBackup = {};
    m_lastBackup.status = BackupResult::Status::CopyFailed;
    m_lastBackup.file = asked;
    // The deletion of many records one piece at a time shows its count,
    // as deleting all records does; the window is busy already.
    bool counted = false;
    const auto shown = [this, &counted](qint64 deleted, qint64 records) {
        counted = true;
        if (m_s.showDeletionCount)
            m_s.showDeletionCount(m_s.messages->render(deletionCount(deleted, records)));
    };
    if (!m_s.db) {
        m_lastBackup.error = QStringLiteral("no database");
        m_lastBackup.failure = BackupFailure::Other;
    } else if (auto made = backUpPainting(*m_s.db, m_s.backupFolder, at, fileName, shown)) {
        m_lastBackup = *made;
    } else {
        m_lastBackup.error = QStringLiteral("stopped: the program is quitting");
        m_lastBackup.failure = BackupFailure::Stopped;
    }
    if (counted && m_s.showDeletionCount)
        m_s.showDeletionCount(QString());
    if (m_lastBackup.ok()) {
        if (m_s.refreshAccessView)
            m_s.refreshAccessView();
        if (m_s.refreshMonitorGrid)
            m_s.refreshMonitorGrid();
    }
    // Input is taken again before anything is told; a close asked after
    // the deletion's last pause is held with the others.
    dropped->end();
    const bool closeAsked = dropped->closeAsked();
    const QList<QPointer<QObject>> closed = dropped->closedWindows();
    dropped.reset();
    if (closeAsked && m_lastBackup.failure == BackupFailure::Stopped) {
        m_lastBackup.error = QStringLiteral("stopped: a window was closed");
        m_lastBackup.failure = BackupFailure::WindowClosed;
    }
    running.reset();
    busy.end();
    const Outcome outcome = tellBackup(asked);
    // The windows whose close was asked meanwhile close once it has been
    // told: the window's own, which stopped it, and any other, which
    // waited for its end.
    closeWindows(closed);
    return outcome;
}

AccessDataProc::Outcome AccessDataProc::tellBackup(const QString &asked)
{
    // Every message names the file the copy has; when the name the
    // question gave was taken meanwhile, it says so.
    Msg file = Msg::raw(QDir::toNativeSeparators(m_lastBackup.file));
    if (m_lastBackup.status != BackupResult::Status::CopyFailed && m_lastBackup.file != asked)
        file = Msg("Sorulan ad bu arada başka bir dosyaya verildiği için yedek şu adla kaydedildi:") + kCrLf + file;
    switch (m_lastBackup.status) {
    case BackupResult::Status::Done:
        m_s.messages->inform(
            Msg("Yedekleme işlemi tamamlandı, Mevcut veritabanında sadece bugüne ilişkin kayıtlar bırakıldı") + kCrLf
            + file);
        return Outcome::Done;
    case BackupResult::Status::CopyFailed:
        m_s.messages->inform(Msg("Yedekleme dosyası oluşturulamadı, hiçbir kayıt silinmedi:") + kCrLf + file + kCrLf
                                 + backupFailureReason(m_lastBackup),
                             MsgIcon::Critical);
        return Outcome::Failed;
    case BackupResult::Status::DeleteFailed:
        m_s.messages->inform(deletionFailedMessage(m_lastBackup, file), MsgIcon::Warning);
        return Outcome::Failed;
    }
    return Outcome::Failed;
}

AccessDataProc::Outcome AccessDataProc::cmdDeleteLogs_Click()
{
    if (!onServer())
        return Outcome::NotOnServer;
    const int language = m_s.language ? m_s.language() : 0;
    if (!m_s.messages->ask(Msg::raw(deleteAllQuestion(language))))
        return Outcome::Declined;
    if (!m_s.messages->ask(Msg("ONAYLIYOR MUSUNUZ?")))
        return Outcome::Declined;
    if (!m_s.gate || !m_s.gate->RequireSupervisor())
        return Outcome::NoRights;

    bool closeAsked = false;
    QList<QPointer<QObject>> closed;
    {
        const Running running(m_s.running);
        DroppedUserInput dropped(m_s.window ? m_s.window() : nullptr);
        // A deletion that ends in its first transaction ends before anyone
        // could see it; a longer one makes the window busy at its first
        // pause (a wait for another station's lock included) and shows the
        // count from its first piece on: the share of the file read before
        // the emptying, the records, then the share of their pages
        // overwritten.
        std::optional<Busy> busy;
        const auto paused = [this, &busy](int ms) {
            if (!busy)
                busy.emplace(m_s.busy);
            return waitPainting(ms);
        };
        const auto shown = [this, &busy](const DeletionProgress &p) {
            if (!busy)
                busy.emplace(m_s.busy);
            if (m_s.showDeletionCount)
                m_s.showDeletionCount(m_s.messages->render(
                    p.readPercent >= 0     ? readingShare(p.readPercent)
                    : p.zeroedPercent < 0 ? deletionCount(p.deleted, p.records)
                                          : zeroingShare(p.zeroedPercent)));
        };
        // The access view shows the emptied table as soon as it is.
        bool refreshed = false;
        const auto emptied = [this, &refreshed] {
            refreshed = true;
            if (m_s.refreshAccessView)
                m_s.refreshAccessView();
        };
        m_lastDeletion = {};
        if (m_s.db)
            m_lastDeletion = deleteAllAccessRecords(*m_s.db, paused, m_s.deletionPace, shown, emptied);
        else
            m_lastDeletion.error = QStringLiteral("no database");
        // Records that went in pieces before a stop are gone too.
        if (!refreshed && m_s.refreshAccessView)
            m_s.refreshAccessView();
        if (busy && m_s.showDeletionCount)
            m_s.showDeletionCount(QString());
        // Input is taken again before anything is told; a close asked
        // after the deletion's last pause is held with the others.
        dropped.end();
        closeAsked = dropped.closeAsked();
        closed = dropped.closedWindows();
    }
    Outcome outcome = Outcome::Done;
    if (!m_lastDeletion.ok) {
        m_s.messages->inform(deletionFailure(m_lastDeletion, closeAsked && m_lastDeletion.quitting
                                                                 ? DeletionStop::WindowClosed
                                                                 : DeletionStop::AsItFailed),
                             MsgIcon::Warning);
        outcome = Outcome::Failed;
    }
    // The windows whose close was asked meanwhile close once it has been
    // told (see cmdBackup_Click).
    closeWindows(closed);
    return outcome;
}

Msg deletionCount(qint64 deleted, qint64 records)
{
    return Msg("%1 / %2 silindi", {QString::number(deleted), QString::number(records)});
}

Msg zeroingShare(int percent)
{
    return Msg("Silinen kayıtların yeri sıfırlanıyor: %%1", {QString::number(percent)});
}

Msg readingShare(int percent)
{
    return Msg("Silinecek kayıtlar okunuyor: %%1", {QString::number(percent)});
}

Msg deletionFailure(const DeletionResult &result, DeletionStop stop)
{
    Msg why;
    if (stop == DeletionStop::WindowClosed) {
        why = Msg("Pencere kapatılmak istendiği için geçiş verilerinin silinmesi durduruldu.");
    } else if (result.quitting) {
        why = Msg("Program kapatılmak istendiği için geçiş verilerinin silinmesi durduruldu.");
    } else if (result.zeroingOwed) {
        // Every record went; what stopped is the overwriting of their pages.
        switch (result.errorKind) {
        case db::ErrorKind::BusyOrLocked:
            why = Msg("Silinen kayıtların yeri sıfırlanamadı, veritabanı başka bir istasyonda kullanılıyor.");
            break;
        case db::ErrorKind::ReadOnly:
            why = Msg("Silinen kayıtların yeri sıfırlanamadı, veritabanına yazılamıyor!");
            break;
        case db::ErrorKind::DiskFull:
            why = Msg("Silinen kayıtların yeri sıfırlanamadı, diskte yer kalmadı!");
            break;
        case db::ErrorKind::FolderUnwritable:
            why = Msg("Silinen kayıtların yeri sıfırlanamadı, veritabanının klasörüne yazılamıyor!");
            break;
        default:
            why = Msg("Silinen kayıtların yeri sıfırlanamadı, veritabanı hatası oluştu!");
            break;
        }
    } else {
        switch (result.errorKind) {
        case db::ErrorKind::BusyOrLocked:
            why = Msg("Geçiş verileri silinemedi, veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
            break;
        case db::ErrorKind::ReadOnly:
            why = Msg("Geçiş verileri silinemedi, veritabanına yazılamıyor!");
            break;
        case db::ErrorKind::DiskFull:
            why = Msg("Geçiş verileri silinemedi, diskte yer kalmadı!");
            break;
        case db::ErrorKind::FolderUnwritable:
            why = Msg("Geçiş verileri silinemedi, veritabanının klasörüne yazılamıyor!");
            break;
        default:
            why = Msg("Geçiş verileri silinemedi, veritabanı hatası oluştu!");
            break;
        }
    }
    // Where it stopped before it knew how many records there were, none went.
    Msg told = why;
    if (result.deleted > 0 || result.records > 0)
        told += kCrLf + deletionCount(result.deleted, qMax(result.records, result.deleted));
    else if (result.quitting && !result.emptied)
        told += kCrLf + Msg("Hiçbir geçiş verisi silinmedi.");
    if (result.zeroingOwed)
        told += kCrLf + Msg("Silinen kayıtların yeri programın bir sonraki açılışında sıfırlanacak.");
    return told;
}

Msg owedZeroingUnread(const db::Status &why)
{
    if (why.kind() == db::ErrorKind::BusyOrLocked)
        return Msg("Silinen kayıtların yerinin sıfırlanması gerekip gerekmediği okunamadı, veritabanı başka bir "
                   "istasyonda kullanılıyor.");
    return Msg("Silinen kayıtların yerinin sıfırlanması gerekip gerekmediği okunamadı, veritabanı hatası oluştu:")
           + kCrLf + Msg::raw(why.error());
}

Msg owedZeroingKeptByReadOnlyFile()
{
    return Msg("Silinen kayıtların yeri henüz sıfırlanmadı; veritabanı yazılabilir açıldığında sıfırlanacak.");
}

} // namespace vt::records
