#pragma once

// The starting file of the benchmarks that write into a database: made once
// per run with the real schema and a year of records, then copied afresh
// before every measured write, so each iteration starts from the same table.

#include "database/database.h"
#include "samplerecords.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace vt::bench {

// The main file as every station opens it: in the rollback journal (a
// CLIENT reaches it over a share, where SQLite's write-ahead log cannot
// work), so what is measured is what runs.
inline db::OpenOptions rollbackJournal()
{
    db::OpenOptions options;
    options.journal = db::JournalMode::Rollback;
    return options;
}

// rows records evenly spaced over the 365 days from start, for holders card
// holders, through q inside the caller's transaction; the draw is the same
// in every run.
inline bool insertSampleYearFrom(QSqlQuery &q, const QDateTime &start, int rows, int holders, QString &error)
{
    q.prepare(insertSampleRecordSql());
    const qint64 spacing = 365LL * 24 * 3600 / rows;
    SampleSequence random;
    for (int i = 0; i < rows; ++i) {
        if (!insertSampleRecord(q, drawSampleRecord(random, holders, db::dateTimeValue(start.addSecs(i * spacing))))) {
            error = q.lastError().text();
            return false;
        }
    }
    return true;
}

// Commits the starting file's filling. The file runs with the rollback
// journal, as every station runs it: once committed, a plain copy of the
// file is the whole starting table.
inline bool commitStartingFile(db::Database &db, QString &error)
{
    if (!db.commit()) {
        error = QStringLiteral("cannot commit the starting table");
        return false;
    }
    return true;
}

// A fresh copy of the starting file at path, opened as the program opens its
// database (with options); invalid, with error told, when either step fails.
inline db::Database freshCopyOf(const QString &templatePath, const QString &path, QString &error,
                                const db::OpenOptions &options = {})
{
    for (const char *suffix : {"", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    if (!QFile::copy(templatePath, path)) {
        error = QStringLiteral("cannot copy the starting file");
        return {};
    }
    auto opened = db::Database::open(path, options);
    if (!opened) {
        error = opened.error();
        return {};
    }
    return std::move(opened.value());
}

} // namespace vt::bench
