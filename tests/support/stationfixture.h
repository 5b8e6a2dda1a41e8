#pragma once

// A station's data folder in a temporary directory: Config.cfg as a test
// wants it, a language database with its two tables, and a main database
// with the real schema (a copy of the one made once per test program).
// Each piece can be left out to show the start-up's checks.

#include "freeports.h"
#include "database/schema.h"
#include "mainwindow/datafolder.h"
#include "mainwindow/startup.h"
#include "mainwindow/maincontext.h"
#include "platform/networktargets.h"
#include "schemafixture.h"
#include "settings/configstore.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace vt::test {

class StationFolder : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        freshFolder();
    }

    // Starts over in a new, empty data folder.
    void freshFolder()
    {
        m_path = dir.filePath(QStringLiteral("station-%1").arg(++m_folders));
        ASSERT_TRUE(QDir().mkpath(m_path));
        // Whatever a test's station sends goes to this machine only.
        folder().writeNetworkTargets(loopbackTargetsOnFreePorts());
    }

    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }
    mainwindow::DataFolder folder() const { return mainwindow::DataFolder(m_path); }

    void writeConfig(const std::function<void(ConfigRecord &)> &edit)
    {
        ConfigStore store(m_path);
        edit(store.config());
        ASSERT_TRUE(store.SaveConfig()) << store.lastError().toStdString();
    }
    void writeServerConfig()
    {
        writeConfig([](ConfigRecord &c) {
            c.Configured = ConfigRecord::kConfiguredMarker;
            c.StationMode = 1;
        });
    }

    void writeLanguageDatabase()
    {
        const QString name = QStringLiteral("langfixture");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(folder().languageDatabase());
            ASSERT_TRUE(db.open());
            const QString cols = QStringLiteral(
                "Turkce TEXT, English TEXT, Arabic TEXT, Bosnian TEXT, Macedonian TEXT, Albanian TEXT, "
                "Spanish TEXT, Polish TEXT, Romanian TEXT, Russian TEXT, [Bahasa Melayu] TEXT");
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE ChLS (%1)").arg(cols)));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE ChPO (FName TEXT, OName TEXT, %1)").arg(cols)));
        }
        QSqlDatabase::removeDatabase(name);
    }

    // A new main database at path (the data folder's by default), backed up
    // today. A database never backed up is due for the automatic backup on
    // days 1..15 of every month: the first clock tick a slow run lets through
    // would copy it and delete every record not dated today while the test
    // still reads the records it seeded. A test of the backup sets its own
    // schedule.
    db::Database makeDatabase(QString path = {})
    {
        if (path.isEmpty())
            path = folder().mainDatabase();
        db::Database db = copySchemaDatabase(path);
        EXPECT_TRUE(db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = :today"),
                            {{QStringLiteral(":today"), db::dateValue(QDate::currentDate())}}));
        return db;
    }

    // A server folder that starts.
    void writeGoodServerFolder()
    {
        writeServerConfig();
        writeLanguageDatabase();
        makeDatabase();
    }
    // The same with the build's own language database (its file given), for
    // tests that look at real captions.
    void writeGoodServerFolder(const QString &languageDatabase)
    {
        writeServerConfig();
        makeDatabase();
        ASSERT_TRUE(QFile::copy(languageDatabase, folder().languageDatabase()));
    }

    // The program's objects over the folder, as main() makes them.
    struct Station
    {
        explicit Station(const QString &path, const Clock &clock = systemClock())
            : config(path), translator(config.config()),
              context(mainwindow::DataFolder(path), config, translator, messages, clock)
        {
        }
        ConfigStore config;
        Translator translator;
        ScriptedMessages messages;
        mainwindow::MainContext context;
    };
    std::unique_ptr<Station> station(const Clock &clock = systemClock())
    {
        return std::make_unique<Station>(m_path, clock);
    }

    // Runs the start-up over s with a log-in that succeeds as name (with
    // administrator rights when asked) and no first-run dialog.
    static mainwindow::StartupResult startLoggedIn(Station &s, bool administrator = false,
                                                   const QString &name = QStringLiteral("operator"))
    {
        mainwindow::StartupDialogs dialogs;
        dialogs.logIn = [&s, administrator, name](const QString &) {
            s.context.session.loggedInAs(name, administrator);
            return true;
        };
        return mainwindow::StartupSequence(s.context, dialogs).run();
    }

    QTemporaryDir dir;

private:
    QString m_path;
    int m_folders = 0;
};

} // namespace vt::test
