/*
 * Holds the main database's base schema: the fixed table list, the creation script read from the
 * program's resources, and a splitter that cuts that script into statements for Database::create.
 * The splitter walks the text one character at a time. It copies quoted texts and bracketed names
 * whole, so a semicolon inside them does not end a statement. Each "--" comment becomes a newline.
 * An unreadable resource gives no statements, so creation fails without calling Database::create.
 */
#include "database/schema.h"

#include <QFile>

namespace vt::schema {

QStringList mainTables()
{
    return {QStringLiteral("Users"),         QStringLiteral("Visitors"),       QStringLiteral("GroupsMaster"),
            QStringLiteral("GroupsDetail"),  QStringLiteral("TimeGroups"),     QStringLiteral("TimeZoneIDs"),
            QStringLiteral("TimeZoneCalendar"), QStringLiteral("AccessDatas"), QStringLiteral("PanelSettings"),
            QStringLiteral("ProgInit"),      QStringLiteral("ProgRelay2"),     QStringLiteral("GlobalZones"),
            QStringLiteral("Cameras"),       QStringLiteral("CameraTypes"),    QStringLiteral("CodeOperation"),
            QStringLiteral("CodeDefinition"), QStringLiteral("UserTypes"),     QStringLiteral("AccessModes"),
            QStringLiteral("UsersAPB"),      QStringLiteral("RawUsers"),       QStringLiteral("RawGroups"),
            QStringLiteral("Sirketler"),     QStringLiteral("Departmanlar"),   QStringLiteral("Bloklar")};
}

QString baseSchemaScript()
{
    QFile file(QStringLiteral(":/vt/schema/base_schema.sql"));
    // An unopenable resource gives an empty text, which yields no statements.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList baseSchemaStatements()
{
    return splitSqlScript(baseSchemaScript());
}

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    // Trimming and skipping empty pieces means ";;" or a trailing semicolon adds no statement.
    const auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty())
            statements << s;
        current.clear();
    };
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (c == u'\'' || c == u'"' || c == u'[') {
            // A bracketed name closes at ']' and has no doubled escape, so "[a]]b]" ends at the
            // first ']'.
            const QChar close = c == u'[' ? QChar(u']') : c;
            current += c;
            // An unclosed quote runs to the end of the script, all of it in the last statement.
            for (++i; i < n; ++i) {
                current += script.at(i);
                if (script.at(i) == close) {
                    // A doubled quote stands for one quote inside the text.
                    if (close != u']' && i + 1 < n && script.at(i + 1) == close) {
                        current += script.at(++i);
                        continue;
                    }
                    break;
                }
            }
        } else if (c == u'-' && i + 1 < n && script.at(i + 1) == u'-') {
            while (i < n && script.at(i) != u'\n')
                ++i;
            // The loop's ++i skips the newline itself; adding one back keeps "a--x\nb" from
            // joining into "ab".
            current += u'\n';
        } else if (c == u';') {
            flush();
        } else {
            current += c;
        }
    }
    // Takes a last statement that has no closing semicolon.
    flush();
    return statements;
}

db::Result<db::Database> createMainDatabase(const QString &path, const db::OpenOptions &options)
{
    const QStringList statements = baseSchemaStatements();
    if (statements.isEmpty())
        return db::Result<db::Database>::failure(QStringLiteral("The base schema script is missing from the program"));
    return db::Database::create(path, statements, options);
}

} // namespace vt::schema
