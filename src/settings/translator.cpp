#include "settings/translator.h"

#include "settings/language.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <optional>

namespace vt {

namespace {

std::atomic<int> s_connectionCounter{0};

// Column names come only from the fixed list, so quoting them is enough.
QString quotedColumn(int language)
{
    return QLatin1Char('[') + languageColumn(language) + QLatin1Char(']');
}

// One ChLS text: `column` of the first row whose `keyColumn` matches key.
// Nothing when the database cannot answer, no row matches or the text is
// Null; both columns come from the fixed list, the key is bound.
std::optional<QString> lookupMessage(const QString &connection, const QString &column,
                                     const QString &keyColumn, const QString &key)
{
    QSqlQuery q(QSqlDatabase::database(connection, false));
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM ChLS WHERE %2 = ? COLLATE NOCASE LIMIT 1").arg(column, keyColumn)))
        return std::nullopt;
    q.addBindValue(key);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const QVariant v = q.value(0);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

} // namespace

QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

Translator::Translator(const ConfigRecord &config)
    : m_config(config),
      m_connectionName(QStringLiteral("vt_lang_%1").arg(s_connectionCounter.fetch_add(1)))
{
}

Translator::~Translator()
{
    close();
}

void Translator::close()
{
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_open = false;
}

bool Translator::open(const QString &dataFolder)
{
    close();
    const QString path = QDir(dataFolder).filePath(QString::fromLatin1(kFileName));
    m_path = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(path);
    if (!info.isFile()) {
        m_failure = OpenFailure::Missing;
        return false;
    }
    // SQLite takes an empty file for an empty database: it is no language
    // database all the same.
    if (info.size() == 0) {
        m_failure = OpenFailure::Empty;
        return false;
    }
    m_failure = OpenFailure::Unreadable;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        if (db.open()) {
            // SQLite opens any file lazily; reading the schema tells a
            // database from a stray file of that name, and a language
            // database from another database.
            QSqlQuery probe(db);
            if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                          "AND lower(name) IN ('chls', 'chpo')"))
                && probe.next()) {
                m_open = probe.value(0).toInt() == 2;
                if (!m_open)
                    m_failure = OpenFailure::NoTables;
            }
        }
    }
    if (m_open)
        m_failure = OpenFailure::None;
    else
        close();
    return m_open;
}

Msg Translator::openFailureDetail() const
{
    Msg reason;
    switch (m_failure) {
    case OpenFailure::None:
        return {};
    case OpenFailure::Missing:
        reason = Msg("Dosya bulunamadı:");
        break;
    case OpenFailure::Empty:
        reason = Msg("Dosya boş:");
        break;
    case OpenFailure::Unreadable:
        reason = Msg("Dosya okunamadı:");
        break;
    case OpenFailure::NoTables:
        reason = Msg("Dosyada ChLS ve ChPO tabloları yok:");
        break;
    }
    return reason + " " + m_path;
}

bool Translator::isOpen() const
{
    return m_open;
}

QString Translator::Translate(const QString &text) const
{
    if (!m_open)
        return text;
    return lookupMessage(m_connectionName, quotedColumn(language()), QStringLiteral("Turkce"), trimBlanks(text))
        .value_or(text);
}

QString Translator::LookupCaption(const QString &formName, const QString &objectName) const
{
    if (!m_open)
        return {};
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM ChPO WHERE FName = ? COLLATE NOCASE"
                                  " AND OName = ? COLLATE NOCASE LIMIT 1")
                       .arg(quotedColumn(language())))) {
        return {};
    }
    q.addBindValue(trimBlanks(formName));
    q.addBindValue(trimBlanks(objectName));
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString(); // Null reads as the empty text
}

QString Translator::ReverseTranslate(const QString &text) const
{
    const int lang = language();
    if (lang < 1 || lang >= kLanguageCount || !m_open)
        return text;
    return lookupMessage(m_connectionName, QStringLiteral("Turkce"), quotedColumn(lang), trimBlanks(text))
        .value_or(text);
}

} // namespace vt
