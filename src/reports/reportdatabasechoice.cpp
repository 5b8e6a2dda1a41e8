#include "reports/reportdatabasechoice.h"

#include "reports/reportdata.h"
#include "reports/reportstatement.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QDir>

namespace vt::reports {

ReportDatabaseChoice::ReportDatabaseChoice(ReportDatabaseServices services) : m_s(std::move(services))
{
    m_current = m_s.mainDbPath;
}

ReportDatabaseChoice::~ReportDatabaseChoice() = default;

QString ReportDatabaseChoice::translate(const QString &text) const
{
    return m_s.translator ? m_s.translator->Translate(text) : text;
}

void ReportDatabaseChoice::notify()
{
    if (changed)
        changed();
}

void ReportDatabaseChoice::openingStep()
{
    m_type = 0;
    m_selectEnabled = false;
    m_current = m_s.mainDbPath;
    notify();
}

void ReportDatabaseChoice::openingRead()
{
    // A report of any window may have left ConZOZI on a backup.
    follow(m_s.mainDb);
}

void ReportDatabaseChoice::follow(const db::Database &from)
{
    if (m_backup && &from == &*m_backup) {
        // A backup ConZOZI cannot read is no report to print; the print
        // finds its connection closed then.
        m_s.environment.pointAtBackup(m_backupPath);
    } else {
        m_s.environment.pointAtMainDatabase();
    }
}

void ReportDatabaseChoice::opsDBType_Click(int index)
{
    m_type = index == 1 ? 1 : 0;
    m_selectEnabled = m_type == 1;
    m_current = m_type == 1 ? QString() : m_s.mainDbPath;
    notify();
}

void ReportDatabaseChoice::cmdSelectDB_Click(BackupFileDialog &dialog)
{
    const std::optional<QString> chosen = dialog.getOpenFileName(
        translate(QStringLiteral("Aç")), m_s.backupFolder,
        translate(QStringLiteral("Veritabanı Dosyaları")) + QStringLiteral(" (*.db)"));
    if (!chosen || chosen->isEmpty())
        return;
    m_current = *chosen;
    notify();
}

const db::Database &ReportDatabaseChoice::connectionStep()
{
    const QString path = trimBlanks(m_current);
    if (m_type != 1 || path.isEmpty())
        return m_s.mainDb;
    m_backup.reset();
    auto opened = db::Database::openBackupCopy(path, ReportDataEnvironment::requiredTables(),
                                               m_s.mainDb.path());
    if (opened) {
        m_backup.emplace(std::move(opened.value()));
        m_backupPath = path;
        return *m_backup;
    }
    // A journal a killed writer left is told in the operator's language,
    // with what puts it right from this station.
    // A copy in the backup folder is opened to write by no station.
    const bool copy = !db::isFileOfDatabase(path, m_s.mainDb.path());
    const Msg why = opened.kind() == db::ErrorKind::JournalLeftBehind
        ? Msg(db::journalLeftBehindMessage(path, copy), {QDir::toNativeSeparators(path)})
        : Msg::raw(opened.error());
    m_s.messages.inform(Msg("Seçilen veritabanına bağlantı sağlanamadı, Ana veritabanı kullanılacak.") + "\n" + why,
                        MsgIcon::Warning);
    // The window names what the rows come from: the choice goes back to
    // the main database.
    m_type = 0;
    m_selectEnabled = false;
    m_current = m_s.mainDbPath;
    notify();
    return m_s.mainDb;
}

db::Status ReportDatabaseChoice::readChosen(const ReportStatement &sql, db::RowSet &rows, QString &source, bool release)
{
    return readFrom(connectionStep(), sql, rows, source, release);
}

db::Status ReportDatabaseChoice::readOpening(const ReportStatement &sql, db::RowSet &rows, QString &source)
{
    return readFrom(m_s.mainDb, sql, rows, source, false);
}

db::Status ReportDatabaseChoice::readFrom(const db::Database &from, const ReportStatement &sql, db::RowSet &rows,
                                          QString &source, bool release)
{
    source = m_backup && &from == &*m_backup ? m_backup->path() : m_s.environment.mainDatabasePath();
    db::Status status = readReport(from, sql, rows);
    if (status)
        follow(from);
    if (release)
        releaseBackup();
    if (!status) {
        rows.clear();
        tellReportNotMade(m_s.messages, status);
    }
    return status;
}

void tellReportNotMade(MessageService &messages, const db::Status &failed)
{
    tellReportNotMade(messages, databaseFailureReason(failed));
}

void tellReportNotMade(MessageService &messages, const Msg &why)
{
    messages.inform(Msg("Rapor oluşturulamadı:") + "\n" + why, MsgIcon::Warning);
}

} // namespace vt::reports
