#pragma once

// A real main database in a temporary folder with the operator columns, an
// operator session and scripted messages. Hashes use few iterations so a
// table of log-ins stays quick; the stored form is the same.

#include "database/schema.h"
#include "schemafixture.h"
#include "settings/messageservice.h"
#include "settings/operatorlogin.h"
#include "settings/operators.h"
#include "settings/operatorsession.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vt::test {

class OperatorsFixture : public ::testing::Test
{
protected:
    static constexpr int kTestIterations = 500;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("VT480_DB200.db"));
        db.emplace(test::copySchemaDatabase(path));
        ASSERT_TRUE(db->isOpen());
        accounts = std::make_unique<OperatorAccounts>(*db, kTestIterations);
        ASSERT_TRUE(accounts->ensureColumns().ok());
    }

    void TearDown() override
    {
        accounts.reset();
        db.reset();
    }

    void exec(const QString &sql, const db::Bindings &bindings = {})
    {
        const db::Status s = db->exec(sql, bindings);
        ASSERT_TRUE(s.ok()) << s.error().toStdString() << " in " << sql.toStdString();
    }

    QVariant column(const QString &name) const
    {
        auto v = db->scalar(QStringLiteral("SELECT [%1] FROM ProgInit").arg(name));
        return v.ok() ? v.value() : QVariant();
    }

    // Every value of the ProgInit row, to show that a refusal wrote nothing.
    QVariantList row() const
    {
        QVariantList values;
        auto q = db->select(QStringLiteral("SELECT * FROM ProgInit"));
        if (q.ok() && q->next())
            for (int i = 0; i < q->record().count(); ++i)
                values << q->value(i);
        return values;
    }

    LoginResult logIn(const QString &name, const QString &password)
    {
        LoginCheck check(session, *accounts, admin, messages);
        return check.check(name, password);
    }

    QTemporaryDir dir;
    QString path;
    std::optional<db::Database> db;
    std::unique_ptr<OperatorAccounts> accounts;
    AdministratorName admin;
    OperatorSession session;
    ScriptedMessages messages;
};

} // namespace vt::test
