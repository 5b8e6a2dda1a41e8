// A station killed in the middle of a write leaves the file's journal
// beside it. Only a connection that may write the file rolls it back; a
// report's read-only connection waits within its busy time for one (this
// station's main connection, another station's) to do so, and otherwise
// tells the operator what happened, never reading the half-written file.

#include "database/database.h"
#include "schemafixture.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;

namespace {

class HotJournal : public ::testing::Test
{
protected:
    // A file of its own for each case, with records every case changes.
    void makeFile(const QString &name)
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(name);
        db::OpenOptions options;
        options.journal = db::JournalMode::Rollback;
        db::Database db = test::copySchemaDatabase(path, options);
        db::Transaction t(db);
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [Kart ID], Tarih, Kod) "
                                               "VALUES (1, 1, :card, '2024-01-01 08:00:00', 1)"),
                                {{QStringLiteral(":card"), 1000 + i}})
                            .ok());
        ASSERT_TRUE(t.commit().ok());
    }

    // Another station's process dies half way through changing every
    // record, after some changed pages have reached the file.
    void killAWriter()
    {
        QProcess peer;
        peer.start(QStringLiteral(VT_DBPEER), {QStringLiteral("dies-writing"), path,
                                               QStringLiteral("PRAGMA cache_size = 1; UPDATE AccessDatas SET Kod = 99")});
        ASSERT_TRUE(peer.waitForFinished(60000));
        ASSERT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
        ASSERT_TRUE(QFileInfo::exists(path + QStringLiteral("-journal")));
    }

    static qint64 changed(const db::Database &db)
    {
        auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE Kod = 99"));
        return n ? n->toLongLong() : -1;
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(HotJournal, AReadOnlyConnectionWaitsForAWriterToRollItBackOrSaysSo)
{
    struct Case
    {
        const char *name;
        bool mainConnectionReads;   // while the read-only connection waits
    };
    const Case cases[] = {
        {"no connection that may write comes: the operator is told", false},
        {"the main connection reads the file meanwhile", true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeFile(QStringLiteral("main-%1.db").arg(++n));
        killAWriter();
        // The report's connection, on a thread of its own: whether it
        // opened (or why not) and what it read.
        std::optional<db::Status> refused;
        qint64 reportChanged = -1;
        std::unique_ptr<QThread> opening(QThread::create([&] {
            auto report = db::Database::openReadOnly(path, {QStringLiteral("AccessDatas")}, {},
                                                     c.mainConnectionReads ? 30000 : 300);
            if (report)
                reportChanged = changed(report.value());
            else
                refused = report.status();
        }));
        opening->start();
        db::OpenOptions rollback;
        rollback.journal = db::JournalMode::Rollback;
        std::optional<db::Result<db::Database>> main;
        if (c.mainConnectionReads) {
            // Gives the report's connection a moment to meet the journal;
            // were it late, the file would simply be whole by then.
            opening->wait(QDeadlineTimer(200));
            main.emplace(db::Database::open(path, rollback));
            ASSERT_TRUE(main->ok()) << main->error().toStdString();
        }
        ASSERT_TRUE(opening->wait(QDeadlineTimer(60000)));
        if (c.mainConnectionReads) {
            ASSERT_FALSE(refused.has_value()) << refused->error().toStdString();
            EXPECT_EQ(reportChanged, 0);
        } else {
            ASSERT_TRUE(refused.has_value());
            EXPECT_EQ(refused->kind(), db::ErrorKind::JournalLeftBehind) << refused->error().toStdString();
            // The next station that writes puts the file back.
            auto writer = db::Database::open(path, rollback);
            ASSERT_TRUE(writer.ok()) << writer.error().toStdString();
            EXPECT_EQ(changed(writer.value()), 0);
        }
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        main.reset();
    }
}

// The operator is told in the station's language what happened and what
// puts it right, and what it says is true: a connection of this station
// that may write the file puts it back at its next read, so trying again
// is enough; with none, only a station that writes the file does.
TEST_F(HotJournal, TheOperatorIsToldInTheirLanguageWhatPutsTheFileBack)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    const struct
    {
        const char *name;
        bool writerHere;
        QStringList turkish;   // pieces of what is said in each language
        QStringList english;
    } cases[] = {
        {"this station writes the file", true,
         {QStringLiteral("henüz okunamıyor"), QStringLiteral("Bu istasyonun dosyaya yazan bağlantısı"),
          QStringLiteral("tekrar deneyiniz")},
         {QStringLiteral("Cannot read"), QStringLiteral("This station's own connection"), QStringLiteral("try again")}},
        {"this station only reads it", false,
         {QStringLiteral("henüz okunamıyor"), QStringLiteral("Programı SERVER'da")},
         {QStringLiteral("Cannot read"), QStringLiteral("Start the program on the SERVER")}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeFile(QStringLiteral("told-%1.db").arg(++n));
        db::OpenOptions rollback;
        rollback.journal = db::JournalMode::Rollback;
        // Opened before the writer dies: an open reads, and a connection
        // that may write rolls the journal back at its first read.
        std::optional<db::Result<db::Database>> here;
        if (c.writerHere)
            here.emplace(db::Database::open(path, rollback));
        else
            here.emplace(db::Database::openReadOnly(path, {}));
        ASSERT_TRUE(here->ok()) << here->error().toStdString();
        killAWriter();

        auto report = db::Database::openReadOnly(path, {QStringLiteral("AccessDatas")}, {}, 300);
        ASSERT_FALSE(report.ok());
        ASSERT_EQ(report.kind(), db::ErrorKind::JournalLeftBehind) << report.error().toStdString();
        for (const int language : {0, 1}) {
            SCOPED_TRACE(language);
            ConfigRecord config;
            config.Language = language;
            Translator translator(config);
            ASSERT_TRUE(translator.open(dir.path()));
            ScriptedMessages messages;
            messages.setTranslator(&translator);
            messages.inform(Msg(db::journalLeftBehindMessage(path), {path}));
            ASSERT_EQ(messages.shown().size(), 1);
            const QString told = messages.shown().first().text;
            EXPECT_TRUE(told.contains(path + QStringLiteral(" "))) << told.toStdString();
            for (const QString &piece : language == 0 ? c.turkish : c.english)
                EXPECT_TRUE(told.contains(piece)) << told.toStdString();
            EXPECT_EQ(told.contains(QLatin1String("SERVER")), !c.writerHere) << told.toStdString();
        }

        // What was said holds: this station's next read puts the file back;
        // without one, the next station that opens the file to write does.
        if (c.writerHere) {
            EXPECT_EQ(changed(here->value()), 0);
        } else {
            EXPECT_EQ(changed(here->value()), -1) << "a reading connection cannot read it either";
            here.reset();
            auto writer = db::Database::open(path, rollback);
            ASSERT_TRUE(writer.ok()) << writer.error().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        here.reset();
    }
}

} // namespace
