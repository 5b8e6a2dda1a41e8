#pragma once

// A main database with the program's real schema for tests: made once per
// test program from the base schema (its fixed rows included), then copied
// into each test's own folder, so no test spells out a table the schema has.

#include "database/database.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace vt::test {

// The file the copies are made from; nobody opens it for writing.
const QString &schemaTemplate();

// A fresh copy of the template at path (which must not exist), opened with
// options. An empty Database when the copy or the opening fails (the test
// has failed then too).
db::Database copySchemaDatabase(const QString &path, const db::OpenOptions &options = {});

class SchemaDatabase : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement that must succeed.
    void exec(const QString &sql, const db::Bindings &bindings = {});
    // The first column of the first row (invalid when there is none).
    QVariant value(const QString &sql, const db::Bindings &bindings = {});
    int count(const QString &table);

    // Turns table into what an older file may hold: the same columns, types,
    // defaults and rows, but no key, no unique column and no NOT NULL, so a
    // test can store rows the schema itself refuses (two rows for one key,
    // a Null where a value belongs).
    void dropConstraints(const QString &table);

    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    db::Database db;

private:
    QString m_path;
};

} // namespace vt::test
