#pragma once

// A new main database made by the schema library in a temporary folder,
// with the sixteen time groups it comes with and scripted messages: what
// the time-group page is handed by the main window. A pick-list runner
// answers "Ara" from a script.

#include "database/schema.h"
#include "settings/messageservice.h"
#include "timegroups/timegroupeditor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace vt::test {

class TimeGroupFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
    }

    timegroups::TimeGroupServices services(const Translator *translator = nullptr)
    {
        return {db, messages, translator};
    }

    void exec(const QString &sql, const db::Bindings &bindings = {})
    {
        const db::Status s = db.exec(sql, bindings);
        ASSERT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error().toStdString();
    }
    void exec(const char *sql) { exec(QString::fromUtf8(sql)); }

    QVariant stored(int no, const QString &column)
    {
        auto v = db.scalar(QStringLiteral("SELECT [%1] FROM TimeGroups WHERE [Zaman Grup No] = :n").arg(column),
                           {{QStringLiteral(":n"), no}});
        return v ? v.value() : QVariant();
    }

    // "Ara": the next answer of the pick list (nothing: closed without a
    // choice), and what it was asked.
    groups::PickListRunner scriptedPick()
    {
        return [this](const groups::PickRequest &request) {
            pickTitle = request.title;
            pickField = request.returnField;
            pickRows = request.rows ? request.rows->rowCount() : -1;
            if (!pickAnswer)
                return groups::PickAnswer{};
            return groups::PickAnswer{true, *pickAnswer, {}};
        };
    }

    QTemporaryDir dir;
    db::Database db;
    ScriptedMessages messages;
    std::optional<QVariant> pickAnswer;
    QString pickTitle;
    QString pickField;
    int pickRows = 0;
};

} // namespace vt::test
