#pragma once

// The main database's base schema: the script that makes a new, up-to-date
// file with every table, its columns and its fixed rows.

#include "database/database.h"

#include <QString>
#include <QStringList>

namespace vt::schema {

// A station is a SERVER when the settings record's StationMode is 1 and a
// CLIENT for every other value.
enum class StationMode { Client = 0, Server = 1 };
inline StationMode stationModeFrom(qint32 configValue)
{
    return configValue == 1 ? StationMode::Server : StationMode::Client;
}

// File name of the main database in the program folder.
inline constexpr const char *kMainDatabaseFileName = "VT480_DB200.db";

// Every table of the main database.
QStringList mainTables();

// The base script as text, and cut into single statements.
QString baseSchemaScript();
QStringList baseSchemaStatements();

// Cuts an SQL script into statements at the semicolons that stand outside
// quoted texts, bracketed names and "--" comments; comments are dropped.
QStringList splitSqlScript(const QString &script);

// Creates a new main database file at path (which must not exist yet).
db::Result<db::Database> createMainDatabase(const QString &path, const db::OpenOptions &options = {});

} // namespace vt::schema
