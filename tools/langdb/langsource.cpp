/*
 * Builds the SQLite language database from TSV sources in three steps. tableForFile picks the
 * table from the file name's suffix, and parseSource turns one file into a Source of header
 * columns and padded rows, collecting every fault rather than stopping at the first. checkKeys
 * then tests the keys of all parsed sources together. writeDatabase writes a fresh file inside one
 * transaction and deletes it again on any failure. The callers parse every file and check keys
 * before writing, so writeDatabase sees only sources that passed both.
 */
#include "langsource.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace vt::langdb {

namespace {

// These are the eleven language columns a header may name. The same list also gives both database
// tables their columns, so a language added here is at once accepted by parseSource and created by
// writeDatabase.
const QStringList &languageColumns()
{
    // The list is built on the first call only and kept for the program's life, so the returned
    // reference stays valid.
    static const QStringList cols = {
        QStringLiteral("Turkce"),   QStringLiteral("English"),  QStringLiteral("Arabic"),
        QStringLiteral("Bosnian"),  QStringLiteral("Macedonian"), QStringLiteral("Albanian"),
        QStringLiteral("Spanish"),  QStringLiteral("Polish"),   QStringLiteral("Romanian"),
        QStringLiteral("Russian"),  QStringLiteral("Bahasa Melayu"),
    };
    return cols;
}

// A row's place for messages, as "file:line". The line comes from lineNumbers, which parseSource
// fills in step with rows; value() gives 0 for a row it does not hold.
QString where(const Source &s, int row)
{
    return s.fileName + QLatin1Char(':') + QString::number(s.lineNumbers.value(row));
}

// Turns the four escapes into their characters. Any other character after a backslash clears *ok
// and both are dropped, so "a\x" gives "a". A backslash at the very end clears *ok and returns
// what was built so far. *ok is set true first, so the caller's starting value does not matter.
QString unescape(const QString &cell, bool *ok)
{
    QString out;
    *ok = true;
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (i + 1 >= cell.size()) {
            *ok = false;
            return out;
        }
        // The escape's letter is taken here, so the loop's ++i moves past it: "a\tb" yields a, a
        // tab, b.
        const QChar e = cell.at(++i);
        if (e == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (e == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (e == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (e == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        else
            *ok = false;
    }
    return out;
}

// Gives nullopt both when the header lacks the column and when the row's cell is empty.
// parseSource pads every row to the header's width, so at(c) is always in range.
std::optional<QString> cell(const Source &s, int row, const QString &column)
{
    const qsizetype c = s.columns.indexOf(column);
    return c < 0 ? std::nullopt : s.rows.at(row).at(c);
}

// The key comparison of the lookups: ASCII letters without regard to case.
QString foldAscii(const QString &text)
{
    // Only A to Z change: "ABC" and "abc" fold alike, while "Ç" and "ç" stay different keys.
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

bool hasOuterBlanks(const QString &text)
{
    // Only the space character is tested.
    return text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
}

QString quoted(const QString &column)
{
    // Brackets make a valid SQLite identifier of a name with a space, such as "Bahasa Melayu".
    return QLatin1Char('[') + column + QLatin1Char(']');
}

} // namespace

std::optional<Table> tableForFile(const QString &fileName)
{
    // Only the last path part is tested, and case counts: "x.chls.tsv" matches neither table.
    const QString name = QFileInfo(fileName).fileName();
    if (name.endsWith(QLatin1String(".ChLS.tsv")))
        return Table::ChLS;
    if (name.endsWith(QLatin1String(".ChPO.tsv")))
        return Table::ChPO;
    return std::nullopt;
}

std::optional<Source> parseSource(const QString &fileName, const QByteArray &content, QStringList *errors)
{
    const auto fail = [&](int line, const QString &text) {
        errors->append(fileName + QLatin1Char(':') + QString::number(line) + QStringLiteral(": ") + text);
    };
    const auto table = tableForFile(fileName);
    if (!table) {
        fail(0, QStringLiteral("name must end in .ChLS.tsv or .ChPO.tsv"));
        return std::nullopt;
    }
    Source src;
    src.fileName = fileName;
    src.table = *table;

    // The list may already hold other files' errors, so success is judged only by what this call
    // adds.
    const int errorsBefore = int(errors->size());
    QString text = QString::fromUtf8(content);
    // A leading byte order mark would otherwise become part of the first column's name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Lines are split at LF and a trailing CR is dropped below, so files saved with CRLF parse
    // alike.
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool haveHeader = false;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The count runs over every physical line, comments and blanks included, so messages point
        // at the file's own line.
        const int lineNo = i + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        // The first line that is neither blank nor a comment is the header. All of its faults are
        // reported, and parsing still goes on into the rows.
        if (!haveHeader) {
            haveHeader = true;
            src.columns = cells;
            QSet<QString> seen;
            for (const QString &c : cells) {
                // The else chain gives each header cell at most one message. A repeated key column
                // in ChLS is reported only as a duplicate.
                const bool key = c == QLatin1String("FName") || c == QLatin1String("OName");
                if (seen.contains(c))
                    fail(lineNo, QStringLiteral("column %1 twice").arg(c));
                else if (key && src.table == Table::ChLS)
                    fail(lineNo, QStringLiteral("ChLS has no column %1").arg(c));
                else if (!key && !languageColumns().contains(c))
                    fail(lineNo, QStringLiteral("unknown column \"%1\"").arg(c));
                seen.insert(c);
            }
            if (!seen.contains(QStringLiteral("Turkce")))
                fail(lineNo, QStringLiteral("the Turkce column is missing"));
            if (src.table == Table::ChPO
                && (!seen.contains(QStringLiteral("FName")) || !seen.contains(QStringLiteral("OName"))))
                fail(lineNo, QStringLiteral("ChPO needs the columns FName and OName"));
            continue;
        }
        // Too many cells drops the row. Too few is accepted, and the missing cells become Null
        // below.
        if (cells.size() > src.columns.size()) {
            fail(lineNo, QStringLiteral("%1 cells for %2 columns").arg(cells.size()).arg(src.columns.size()));
            continue;
        }
        QList<std::optional<QString>> row;
        for (int c = 0; c < src.columns.size(); ++c) {
            // An empty cell is Null and is never unescaped.
            if (c >= cells.size() || cells.at(c).isEmpty()) {
                row.append(std::nullopt);
                continue;
            }
            bool ok = true;
            row.append(unescape(cells.at(c), &ok));
            if (!ok)
                fail(lineNo, QStringLiteral("bad escape in column %1").arg(src.columns.at(c)));
        }
        // A row with a bad escape is still kept; the error alone makes the call return nullopt.
        src.rows.append(row);
        src.lineNumbers.append(lineNo);
    }
    // This catches a file of only blank and comment lines, and an empty file.
    if (!haveHeader)
        fail(1, QStringLiteral("no header line"));
    if (errors->size() > errorsBefore)
        return std::nullopt;
    return src;
}

// ChLS and ChPO keys live in separate maps shared by all sources, so a duplicate is found across
// files. The first occurrence, in the order of sources, is kept, and each later one is reported
// together with where the first stood.
QStringList checkKeys(const QList<Source> &sources)
{
    QStringList errors;
    QHash<QString, QString> messageKeys; // folded key -> where first seen
    QHash<QString, QString> captionKeys;
    for (const Source &s : sources) {
        for (int r = 0; r < s.rows.size(); ++r) {
            const auto turkce = cell(s, r, QStringLiteral("Turkce"));
            if (s.table == Table::ChLS) {
                // A ChLS row without a Turkce key is reported and skipped, so it takes part in no
                // duplicate test.
                if (!turkce || turkce->isEmpty()) {
                    errors.append(where(s, r) + QStringLiteral(": empty Turkce key"));
                    continue;
                }
                if (hasOuterBlanks(*turkce))
                    errors.append(where(s, r) + QStringLiteral(": key has leading or trailing blanks"));
                // Keys that differ only in ASCII case, such as "Door" and "DOOR", count as one.
                const QString folded = foldAscii(*turkce);
                if (messageKeys.contains(folded))
                    errors.append(where(s, r) + QStringLiteral(": key \"%1\" already at %2")
                                                    .arg(*turkce, messageKeys.value(folded)));
                else
                    messageKeys.insert(folded, where(s, r));
            } else {
                // A missing column and an empty cell both give an empty string here, and both fail
                // the test below.
                const QString form = cell(s, r, QStringLiteral("FName")).value_or(QString());
                const QString object = cell(s, r, QStringLiteral("OName")).value_or(QString());
                if (form.isEmpty() || object.isEmpty() || hasOuterBlanks(form) || hasOuterBlanks(object)) {
                    errors.append(where(s, r) + QStringLiteral(": FName and OName must be filled, without outer blanks"));
                    continue;
                }
                // Form and object are each folded on their own and then joined with a tab into one
                // map key.
                const QString folded = foldAscii(form) + QLatin1Char('\t') + foldAscii(object);
                if (captionKeys.contains(folded))
                    errors.append(where(s, r) + QStringLiteral(": caption %1/%2 already at %3")
                                                    .arg(form, object, captionKeys.value(folded)));
                else
                    captionKeys.insert(folded, where(s, r));
            }
        }
    }
    return errors;
}

bool writeDatabase(const QString &path, const QList<Source> &sources, QStringList *errors)
{
    // Any old file is removed first, so the database holds exactly these sources. A file that
    // cannot be removed fails the call before any connection opens.
    if (QFile::exists(path) && !QFile::remove(path)) {
        errors->append(path + QStringLiteral(": cannot replace"));
        return false;
    }
    // A named connection keeps this writer apart from Qt's default connection.
    const QString connection = QStringLiteral("vt_langdb_writer");
    bool ok = true;
    {
        // db and q live in this block, so both are gone before removeDatabase below, which needs
        // the connection out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        // A failed open only clears ok. Every later step checks ok and does nothing, while the
        // same cleanup still runs.
        if (!db.open()) {
            errors->append(path + QStringLiteral(": ") + db.lastError().text());
            ok = false;
        }
        QSqlQuery q(db);
        // Once ok is false no further statement runs, so only the first SQL error is reported.
        const auto run = [&](const QString &sql) {
            if (ok && !q.exec(sql)) {
                errors->append(q.lastError().text() + QStringLiteral(" in ") + sql);
                ok = false;
            }
        };
        QStringList langCols;
        for (const QString &c : languageColumns())
            langCols.append(quoted(c) + QStringLiteral(" TEXT"));
        // Both tables get every language column whatever the sources hold. ChPO also gets its two
        // key columns in front.
        run(QStringLiteral("CREATE TABLE ChPO (FName TEXT, OName TEXT, %1)").arg(langCols.join(QStringLiteral(", "))));
        run(QStringLiteral("CREATE TABLE ChLS (%1)").arg(langCols.join(QStringLiteral(", "))));
        // The NOCASE indexes ignore ASCII case, the same folding checkKeys uses for duplicates.
        run(QStringLiteral("CREATE INDEX ChPO_Key ON ChPO (FName COLLATE NOCASE, OName COLLATE NOCASE)"));
        run(QStringLiteral("CREATE INDEX ChLS_Key ON ChLS (Turkce COLLATE NOCASE)"));
        // All inserts share one transaction, which is committed below only if every row went in.
        if (ok)
            db.transaction();
        for (const Source &s : sources) {
            if (!ok)
                break;
            QStringList cols;
            QStringList marks;
            for (const QString &c : s.columns) {
                cols.append(quoted(c));
                marks.append(QStringLiteral("?"));
            }
            const QString table = s.table == Table::ChLS ? QStringLiteral("ChLS") : QStringLiteral("ChPO");
            // Each source inserts only its own header's columns, in header order, so any language
            // it lacks stays Null.
            if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))))) {
                errors->append(q.lastError().text());
                ok = false;
                break;
            }
            for (int r = 0; r < s.rows.size() && ok; ++r) {
                for (const auto &v : s.rows.at(r))
                    q.addBindValue(v ? QVariant(*v) : QVariant(QMetaType(QMetaType::QString)));
                if (!q.exec()) {
                    errors->append(where(s, r) + QStringLiteral(": ") + q.lastError().text());
                    ok = false;
                }
            }
        }
        // Commit is tried only when every step before it succeeded.
        if (ok && !db.commit()) {
            errors->append(db.lastError().text());
            ok = false;
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // On any failure the half-written file is removed, so the path holds either a complete
    // database or nothing.
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace vt::langdb
