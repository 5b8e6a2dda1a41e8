#include "reports/reportdata.h"

#include "settings/translator.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

namespace vt {

namespace {

QStringList columns(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *n : names)
        list << QString::fromUtf8(n);
    return list;
}

} // namespace

const QList<ReportCommandContract> &ReportDataEnvironment::contracts()
{
    static const QList<ReportCommandContract> list{
        {"repGenel",
         columns({"ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Sirket", "Departman", "Plaka_Sicil", "Blok", "Daire",
                  "Grup Adi", "Panel", "Kapi", "Gecis", "Tarih"})},
        {"repGenelV",
         columns({"ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Ziyaret Sebebi", "Grup Adi", "Panel", "Kapi", "Gecis",
                  "Tarih", "Personel Adi", "Personel Soyadi"})},
        {"repOther", columns({"ID", "Panel ID", "Kapi ID", "Gecis", "Operasyon", "Tarih"})},
        {"repUserInOut", columns({"ID", "Kart ID", "Adi", "Soyadi", "Sirket", "Departman"})},
        {"repVisitorsInOut", columns({"Kart ID", "Adi", "Soyadi", "Ziyaret Sebebi", "Tarih"})},
        // The staff list names the plate Plaka_Sicil, the attendance lists Plaka.
        {"repPersonelListesi",
         columns({"ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Şirket", "Departman", "Plaka_Sicil", "Blok", "Daire",
                  "Geçiş Grubu"}),
         {{QStringLiteral("Plaka_Sicil"), QStringLiteral("Plaka")}}},
        {"repFirstInLastOut",
         columns({"ID", "Kart ID", "Adi", "Soyadi", "Şirket", "Departman", "Blok", "Grup", "İlk Kayıt", "Son Kayıt"})},
    };
    return list;
}

QStringList ReportDataEnvironment::requiredTables()
{
    return {QStringLiteral("ProgInit"), QStringLiteral("Users"), QStringLiteral("Visitors"),
            QStringLiteral("AccessDatas")};
}

ReportDataEnvironment::ReportDataEnvironment(const QString &mainDbPath, const QString &connectionName)
    : m_connectionName(connectionName.isEmpty() ? QString::fromLatin1(kConnectionName) : connectionName)
{
    // The server station's path carries a trailing ";" from the old
    // connection string; it is not part of the file name.
    QString path = trimBlanks(mainDbPath);
    while (path.endsWith(QLatin1Char(';')))
        path.chop(1);
    m_mainPath = trimBlanks(path);
    m_dataSource = m_mainPath;
}

ReportDataEnvironment::~ReportDataEnvironment()
{
    closeConnection();
}

void ReportDataEnvironment::closeConnection()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase conn = QSqlDatabase::database(m_connectionName, false);
            conn.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
}

db::Status ReportDataEnvironment::pointAt(const QString &path, bool unchanging)
{
    closeConnection();
    m_dataSource = path;
    if (path.isEmpty())
        return db::Status::failure(QStringLiteral("No database file given"));
    if (const db::Status usable = db::checkDatabaseFile(path); !usable)
        return usable;
    const QFileInfo info(path);

    // Read-only through a URI. A backup is a file nobody writes while a
    // report reads it: "immutable" keeps SQLite from making -wal/-shm files
    // beside it, which a read-only open of a WAL-mode copy would otherwise
    // leave behind in the backup folder. Not for a copy with a journal
    // beside it: SQLite would never look at the journal and read a
    // half-made change as if it had been saved. Read as a file that may
    // change, a journal that still holds one refuses the copy at once (no
    // station writes a backup, so none is waited for).
    const bool journal = unchanging && db::journalBeside(path);
    QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
        + QStringLiteral("?mode=ro");
    if (unchanging && !journal)
        uri += QStringLiteral("&immutable=1");
    QString error;
    db::ErrorKind kind = db::ErrorKind::Other;
    {
        QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        conn.setDatabaseName(uri);
        conn.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                                   .arg(kDefaultTimeoutSeconds * 1000));
        if (!conn.open()) {
            error = conn.lastError().text();
        } else {
            // SQLite opens any file lazily: reading the table list tells a
            // database from another file, and ours from another database.
            QSqlQuery q(conn);
            QStringList tables;
            // A journal a killed writer left goes once a connection that
            // may write the file reads it; this one waits its busy time.
            QDeadlineTimer deadline(journal ? 0 : kDefaultTimeoutSeconds * 1000);
            bool read = q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
            while (!read && db::isJournalLeftBehind(q.lastError()) && !deadline.hasExpired()) {
                QThread::msleep(20);
                read = q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
            }
            if (!read && db::isJournalLeftBehind(q.lastError())) {
                const db::Status left = db::journalLeftBehindFailure(path);
                error = left.error();
                kind = left.kind();
            } else if (!read)
                error = db::isNotADatabase(q.lastError()) ? db::notADatabaseMessage(path) : q.lastError().text();
            while (error.isEmpty() && q.next())
                tables << q.value(0).toString();
            QStringList missing;
            for (const QString &table : requiredTables())
                if (!tables.contains(table, Qt::CaseInsensitive))
                    missing << table;
            if (error.isEmpty() && !missing.isEmpty())
                error = QStringLiteral("%1 lacks the tables: %2").arg(path, missing.join(QStringLiteral(", ")));
        }
    }
    if (!error.isEmpty()) {
        closeConnection();
        return db::Status::failure(error, kind);
    }
    m_open = true;
    return db::Status::success();
}

db::Status ReportDataEnvironment::pointAtMainDatabase()
{
    return pointAt(m_mainPath, false);
}

db::Status ReportDataEnvironment::pointAtBackup(const QString &path)
{
    // The main database chosen as a backup is written while it is read:
    // read as unchanging it would leave out what its log holds and what is
    // committed later.
    const QString file = trimBlanks(path);
    return pointAt(file, !db::isFileOfDatabase(file, m_mainPath));
}

} // namespace vt
