/*
 * Gives each card-holder test its own copy of the schema's main database in a temporary folder,
 * seeded with three groups, a company and a block, with the operator logged in as an
 * administrator. services() builds what the card-holder tab is handed from the fixture's own
 * members, so a test can script answers, move the clock or withdraw rights and the code under test
 * sees it. The remaining helpers insert and read Users rows with plain SQL, apart from the editor,
 * so a test can check what actually reached the file.
 */
#pragma once

// A copy of the real schema's main database in a temporary data folder (with its Resimler folder), the administrator gate with a scripted
// log-in, scripted messages, a clock that stands still and the editors'
// flags: what the card-holder tab is handed by the main window.

#include "cardholders/cardholderservices.h"
#include "mainwindow/maincontext.h"
#include "platform/clock.h"
#include "schemafixture.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// gtest calls a PrintTo overload for a type to show its values in failed expectations; without
// this one a QString would not print as readable quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace vt::test {

class CardHolderFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A failed ASSERT in SetUp ends SetUp, and gtest then skips the test body, so no test runs
        // against a missing folder or a closed database.
        ASSERT_TRUE(dir.isValid());
        db = copySchemaDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(db.isOpen());
        // services() points the photo folder here, so it has to exist before any test saves or
        // shows a photo.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Resimler")));
        exec("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Misafir'), "
             "(1280, 'Son Grup')");
        exec("INSERT INTO Sirketler (Adi) VALUES ('Veltrano')");
        exec("INSERT INTO Bloklar (Adi) VALUES ('A Blok')");
        // The operator holds administrator rights unless a test withdraws them.
        session.loggedInAs(QStringLiteral("ali"), true);
    }

    cardholders::CardHolderServices services()
    {
        return {db, messages, gate, clock, flags, QDir(dir.path()).filePath(QStringLiteral("Resimler")), nullptr};
    }

    // The ASSERT inside a void helper returns only from the helper, not from the calling test; the
    // failure is still recorded with the SQL and the database's error text.
    void exec(const char *sql, const db::Bindings &bindings = {})
    {
        const db::Status s = db.exec(QString::fromUtf8(sql), bindings);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.error().toStdString();
    }

    // A card holder; more columns as "[Column] = value" pairs.
    void addUser(int id, qlonglong card, const QString &name, const QString &surname,
                 const QList<std::pair<QString, QVariant>> &more = {})
    {
        QStringList columns{QStringLiteral("[ID]"), QStringLiteral("[Kart ID]"), QStringLiteral("[Adi]"),
                            QStringLiteral("[Soyadi]")};
        QStringList values{QStringLiteral(":c0"), QStringLiteral(":c1"), QStringLiteral(":c2"), QStringLiteral(":c3")};
        db::Bindings b{{QStringLiteral(":c0"), id}, {QStringLiteral(":c1"), card}, {QStringLiteral(":c2"), name},
                       {QStringLiteral(":c3"), surname}};
        for (const auto &[column, value] : more) {
            // The next name follows the bindings made so far: the first extra pair becomes ":c4"
            // because four are already bound, the second ":c5", so names never repeat.
            const QString p = QStringLiteral(":c%1").arg(b.size());
            columns << QStringLiteral("[%1]").arg(column);
            values << p;
            b.append({p, value});
        }
        const db::Status s = db.exec(
            QStringLiteral("INSERT INTO Users (%1) VALUES (%2)").arg(columns.join(u','), values.join(u',')), b);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
    }

    QVariant userValue(int id, const QString &column)
    {
        // A failed read and an empty result both come back as a null QVariant, the same as a
        // stored NULL.
        auto v = db.scalar(QStringLiteral("SELECT [%1] FROM Users WHERE ID = :id").arg(column), {{":id", id}});
        return v ? v.value() : QVariant();
    }
    int userCount() { return db.scalar(QStringLiteral("SELECT count(*) FROM Users"))->toInt(); }
    QList<int> userIds()
    {
        QList<int> ids;
        auto q = db.select(QStringLiteral("SELECT ID FROM Users ORDER BY ID"));
        // A failed select gives an empty list rather than an error.
        while (q && q->next())
            ids << q->value(0).toInt();
        return ids;
    }

    // The Turkish keys of the messages shown (questions included).
    QStringList shownKeys() const
    {
        QStringList keys;
        // A message made of several keys is joined with '+', so one shown message compares as one
        // string.
        for (const auto &s : messages.shown())
            keys << s.keys.join(QLatin1Char('+'));
        return keys;
    }

    QTemporaryDir dir;
    db::Database db;
    ScriptedMessages messages;
    OperatorSession session;
    // Counts the gate's log-in callbacks; adminLogsInAtGate decides whether such a log-in grants
    // administrator rights.
    int loginDialogs = 0;
    bool adminLogsInAtGate = false;
    // Declared after session and messages because members are built in declaration order and the
    // gate takes both.
    SupervisorGate gate{session, messages, [this] {
                            ++loginDialogs;
                            if (adminLogsInAtGate)
                                session.loggedInAs(QStringLiteral("david"), true);
                        }};
    // A clock that stands still makes the date and time a save fills into empty columns known in
    // advance.
    ManualClock clock{QDateTime(QDate(2025, 3, 17), QTime(9, 41, 27))};
    cardholders::EditorFlags flags;
};

} // namespace vt::test
