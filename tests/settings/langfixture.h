/*
 * Builds, for each test, a SQLite language database in a fresh temporary folder, under the file
 * name the translator looks for. It holds a message table keyed by Turkish text and a caption
 * table keyed by form and object name. SetUp creates both tables and fills them through message()
 * and caption(). Both go through exec() on a named connection that stays registered for the whole
 * test, so a test can add or change rows after its translator is open. TearDown drops that
 * connection. The translator member is built over the config member and is not opened here.
 */
#pragma once

// A small language database in a temporary data folder, with the rows the
// translation tests need: Null and empty translations, an apostrophe, a
// control-array member, a tab, a blank caption.

#include "settings/configrecord.h"
#include "settings/translator.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace vt::test {

class LangFixture : public ::testing::Test
{
protected:
    // Both tables share this column list, one TEXT column per language; the name with a space
    // needs its brackets.
    static constexpr const char *kColumns =
        "Turkce TEXT, English TEXT, Arabic TEXT, Bosnian TEXT, Macedonian TEXT, Albanian TEXT, "
        "Spanish TEXT, Polish TEXT, Romanian TEXT, Russian TEXT, [Bahasa Melayu] TEXT";

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        {
            // The handle lives only in this inner block, so once SetUp ends only the named
            // registration is left, and TearDown can remove it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kWriter);
            db.setDatabaseName(dir.filePath(QString::fromLatin1(Translator::kFileName)));
            ASSERT_TRUE(db.open());
            exec(QStringLiteral("CREATE TABLE ChLS (%1)").arg(QLatin1String(kColumns)));
            exec(QStringLiteral("CREATE TABLE ChPO (FName TEXT, OName TEXT, %1)").arg(QLatin1String(kColumns)));
            message(QStringLiteral("Kaydet"), QStringLiteral("English"), QStringLiteral("Save"));
            message(QStringLiteral("Lütfen Panel No'sunu giriniz (1-64 arası)"), QStringLiteral("English"),
                    QStringLiteral("Please enter the Panel No (1-64)"));
            message(QStringLiteral("Boş"), QStringLiteral("English"), QStringLiteral(""));
            message(QStringLiteral("Kapi1"), QStringLiteral("Bahasa Melayu"), QStringLiteral("Pintu 1"));
            message(QStringLiteral("Program kapatılacak"), QStringLiteral("English"),
                    QStringLiteral("The program will be closed"));
            caption(QStringLiteral("frmTest"), QStringLiteral("Me"), QStringLiteral("Test Window"));
            caption(QStringLiteral("frmTest"), QStringLiteral("cmdSave"), QStringLiteral("Save"));
            caption(QStringLiteral("frmTest"), QStringLiteral("opsMode(1)"), QStringLiteral("Server"));
            caption(QStringLiteral("frmTest"), QStringLiteral("TabMain.Tabs(2)"), QStringLiteral("Second"));
            caption(QStringLiteral("frmTest"), QStringLiteral("lblBlank"), QStringLiteral("   "));
            caption(QStringLiteral("frmTest"), QStringLiteral("lblNull"), QVariant());
            caption(QStringLiteral("frmTest"), QStringLiteral("mnuFile"), QStringLiteral("File"));
            caption(QStringLiteral("frmTest"), QStringLiteral("mnuItem(3)"), QStringLiteral("Item three"));
        }
    }

    void TearDown() override
    {
        QSqlDatabase::removeDatabase(kWriter);
    }

    // Adds or changes rows while translators are open, as a translator's
    // edit would.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(kWriter));
        // ASSERT inside a helper leaves only this helper, not the caller, so a failed statement is
        // recorded with its SQL text and SetUp goes on.
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString();
    }

    void message(const QString &turkce, const QString &column, const QVariant &text)
    {
        // The language column is spliced into the SQL in brackets, because a column cannot be a
        // bound value and may contain a space. The texts are bound, so an apostrophe needs no
        // escaping and an invalid QVariant is stored as NULL.
        exec(QStringLiteral("INSERT INTO ChLS (Turkce, [%1]) VALUES (?, ?)").arg(column), {turkce, text});
    }

    void caption(const QString &form, const QString &object, const QVariant &english)
    {
        exec(QStringLiteral("INSERT INTO ChPO (FName, OName, English) VALUES (?, ?, ?)"), {form, object, english});
    }

    static constexpr const char *kWriterName = "langfixture_writer";
    const QString kWriter = QString::fromLatin1(kWriterName);
    QTemporaryDir dir;
    ConfigRecord config;
    // Declared after config, which it is built over, so config exists by the time translator is
    // constructed.
    Translator translator{config};
};

} // namespace vt::test
