#pragma once

// The language database is built from plain text so translators edit text,
// not binaries. Each source is a UTF-8 file of tab-separated values named
// <area>.ChLS.tsv (message texts) or <area>.ChPO.tsv (window captions):
//
//   - the first line names the columns: for ChPO "FName", "OName" and then
//     language columns, for ChLS language columns only; "Turkce" is required
//     and the language columns are the eleven of the database, in any order
//     and any subset (a missing column stays Null);
//   - every further line is one row; blank lines and lines starting with
//     '#' are skipped;
//   - an empty cell is Null: the text has no translation in that language
//     and is shown in Turkish;
//   - \t, \n, \r and \\ stand for a tab, a line break, a carriage return and
//     a backslash.
//
// Keys are unique across all sources (ChLS: Turkce, with ASCII letter case
// ignored as the lookups do; ChPO: FName and OName) and carry no leading or
// trailing blanks, because the lookups trim the text they look for.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vt::langdb {

enum class Table { ChLS, ChPO };

struct Source
{
    QString fileName;
    Table table = Table::ChLS;
    QStringList columns;
    QList<QList<std::optional<QString>>> rows; // one cell per column
    QList<int> lineNumbers;                    // of each row, for messages
};

// The table a file feeds, from its name; nullopt for any other name.
std::optional<Table> tableForFile(const QString &fileName);

// Parses one source. Problems are appended to errors as "file:line: text".
std::optional<Source> parseSource(const QString &fileName, const QByteArray &content, QStringList *errors);

// Duplicate and badly formed keys across all sources.
QStringList checkKeys(const QList<Source> &sources);

// Creates a new database file at path (replacing any) with both tables and
// every row. Returns false with errors on failure.
bool writeDatabase(const QString &path, const QList<Source> &sources, QStringList *errors);

} // namespace vt::langdb
