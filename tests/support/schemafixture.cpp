/*
 * Makes one database with the real schema per test program and hands each test a copy of it. The
 * first call to copySchemaDatabase builds the template through schemaTemplate, and every later
 * call only copies the file and opens it. SchemaDatabase puts that copy in the test's own
 * temporary folder in SetUp, drops the connection in TearDown, and gives tests helpers whose
 * failures mark the test failed.
 */
#include "schemafixture.h"

#include "database/schema.h"

#include <QFile>
#include <QRegularExpression>
#include <memory>

namespace vt::test {

const QString &schemaTemplate()
{
    // A function-local static, so the folder and its template outlive every copy; the folder is
    // removed only when the program ends.
    static const std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    static const QString path = [] {
        const QString file = dir->filePath(QStringLiteral("template.db"));
        auto created = schema::createMainDatabase(file, db::OpenOptions{db::JournalMode::Rollback, 10000, {}});
        // A failed build is reported once and the path is still returned, so each later copy then
        // fails with its own message.
        if (!created)
            ADD_FAILURE() << "cannot make the schema template: " << created.error().toStdString();
        return file;
    }();
    return path;
}

db::Database copySchemaDatabase(const QString &path, const db::OpenOptions &options)
{
    // QFile::copy refuses a destination that already exists, which is why the path must be new.
    if (!QFile::copy(schemaTemplate(), path)) {
        ADD_FAILURE() << "cannot copy the schema template to " << path.toStdString();
        return {};
    }
    // Makes the copy readable and writable by its owner, whatever permissions the copy took from
    // the template.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto opened = db::Database::open(path, options);
    if (!opened) {
        ADD_FAILURE() << opened.error().toStdString();
        return {};
    }
    return std::move(opened.value());
}

void SchemaDatabase::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    m_path = dir.filePath(QString::fromLatin1(schema::kMainDatabaseFileName));
    db = copySchemaDatabase(m_path);
    ASSERT_TRUE(db.isOpen());
}

void SchemaDatabase::TearDown()
{
    // Closes the connection at the end of each test, before the fixture and its folder are
    // destroyed.
    db = db::Database();
}

void SchemaDatabase::exec(const QString &sql, const db::Bindings &bindings)
{
    const db::Status st = db.exec(sql, bindings);
    // An ASSERT here returns only from exec, not from the test, but the test is still marked
    // failed.
    ASSERT_TRUE(st.ok()) << sql.toStdString() << ": " << st.error().toStdString();
}

QVariant SchemaDatabase::value(const QString &sql, const db::Bindings &bindings)
{
    auto v = db.scalar(sql, bindings);
    EXPECT_TRUE(v.ok()) << sql.toStdString() << ": " << v.error().toStdString();
    // On failure this returns an invalid QVariant, so count() then gives 0.
    return v.ok() ? v.value() : QVariant();
}

int SchemaDatabase::count(const QString &table)
{
    return value(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toInt();
}

void SchemaDatabase::dropConstraints(const QString &table)
{
    // The schema's own statement for the table, less its keys, unique
    // columns and NOT NULL: the types and defaults stay.
    QString create = value(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = :t"),
                           {{QStringLiteral(":t"), table}})
                         .toString();
    ASSERT_FALSE(create.isEmpty()) << table.toStdString();
    // Only constraint words are cut, so the new table keeps the old column order, which the
    // positional SELECT * copy below needs.
    create.remove(QRegularExpression(QStringLiteral("CONSTRAINT\\s+\\w+\\s+PRIMARY\\s+KEY(\\s+AUTOINCREMENT)?"),
                                     QRegularExpression::CaseInsensitiveOption));
    create.remove(QRegularExpression(QStringLiteral("CONSTRAINT\\s+\\w+\\s+UNIQUE"),
                                     QRegularExpression::CaseInsensitiveOption));
    create.remove(QRegularExpression(QStringLiteral("NOT\\s+NULL"), QRegularExpression::CaseInsensitiveOption));
    // Rename, create the table again from the edited statement, copy the rows, then drop the
    // renamed table.
    const QString old = table + QStringLiteral("_keyed");
    exec(QStringLiteral("ALTER TABLE [%1] RENAME TO [%2]").arg(table, old));
    exec(create);
    exec(QStringLiteral("INSERT INTO [%1] SELECT * FROM [%2]").arg(table, old));
    exec(QStringLiteral("DROP TABLE [%1]").arg(old));
}

} // namespace vt::test
