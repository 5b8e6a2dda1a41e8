#pragma once

// A real main database in a temporary folder with the operator columns, an
// operator session and scripted messages. Hashes use few iterations so a
// table of log-ins stays quick; the stored form is the same.

#include "brokentable.h"
#include "database/schema.h"
#include "fileheldbypeer.h"
#include "schemafixture.h"
#include "settings/messageservice.h"
#include "settings/operatorlogin.h"
#include "settings/operators.h"
#include "settings/operatorsession.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vt::test {

// A read of the ProgInit row that fails while this lives: another station's
// process holds the file past a short busy time, or the administrator's
// password column cannot be read (a damaged table). end() makes the row
// readable again, as the other station's commit or a repaired file does.
class UnreadableAccounts
{
public:
    enum class Fault { FileHeld, BrokenTable };

    UnreadableAccounts(Fault fault, db::Database &db) : m_fault(fault), m_db(db)
    {
        if (fault == Fault::FileHeld) {
            // The file's own busy time is ten seconds; a tenth of one is
            // enough to show that the read waited and gave up.
            m_wait.emplace(db, 100);
            m_peer = std::make_unique<FileHeldByPeer>(db.path(),
                                                      QStringLiteral("UPDATE ProgInit SET [User Name 10] = [User Name 10]"));
        } else {
            breakColumn(db.connection(), QStringLiteral("ProgInit"), QStringLiteral("AdminPasswordHash"),
                        QStringLiteral("1"));
        }
    }
    ~UnreadableAccounts() { end(); }
    UnreadableAccounts(const UnreadableAccounts &) = delete;
    UnreadableAccounts &operator=(const UnreadableAccounts &) = delete;

    bool made() const { return m_fault == Fault::BrokenTable || (m_peer && m_peer->held()); }

    void end()
    {
        if (m_peer) {
            m_peer->release();
            m_peer.reset();
            m_wait.reset();
        } else if (m_fault == Fault::BrokenTable && !m_ended) {
            mendColumn(m_db.connection(), QStringLiteral("ProgInit"));
        }
        m_ended = true;
    }

    // Who read: the log-in (whoever logs in, its first read is of the
    // administrator's password) or the accounts editor's change of the
    // administrator's password.
    enum class Reader { LogIn, AccountsEditor };

    // The Turkish keys of what is told about the failed read: the log-in
    // names nobody's password, the editor the administrator's; the reason
    // of a file held by another station is said in the operator's words,
    // any other as SQLite gives it.
    QStringList toldKeys(Reader reader) const
    {
        QStringList keys{reader == Reader::LogIn ? QStringLiteral("Şifreler okunamadı:")
                                                 : QStringLiteral("Yönetici şifresi okunamadı:")};
        if (m_fault == Fault::FileHeld)
            keys << QStringLiteral("Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
        return keys;
    }

private:
    Fault m_fault;
    db::Database &m_db;
    std::optional<db::BusyWaitLimit> m_wait;
    std::unique_ptr<FileHeldByPeer> m_peer;
    bool m_ended = false;
};

// Runs work between a log-in's read of a stored password and its write of
// the row (the hash of a clear value, a re-hash): where another station's
// save lands when the hash takes its time. An empty work ends it.
struct OperatorAccountsSeam
{
    static void beforeUpkeep(OperatorAccounts &accounts, std::function<void()> work)
    {
        accounts.m_beforeUpkeep = std::move(work);
    }
};

inline const char *faultName(UnreadableAccounts::Fault f)
{
    return f == UnreadableAccounts::Fault::FileHeld ? "another station holds the file" : "the table cannot be read";
}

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
