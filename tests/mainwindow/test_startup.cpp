// The start-up over fixture data folders: each failed check ends with its
// message and opens nothing after it; a good start leaves the station ready;
// a CLIENT's watch flags are pruned in memory only.

#include "childprocess.h"
#include "fileheldbypeer.h"
#include "stationfixture.h"
#include "testsupport.h"
#include "unwritablefolder.h"

#include "database/sqlitehandle.h"
#include "mainwindow/startup.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "settings/operatorlogin.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QSqlRecord>
#include <optional>
#include <unistd.h>

using namespace vt;
using namespace vt::mainwindow;

namespace {

// Each test builds a data folder, makes a station over it and runs the start-up through start();
// the fixture's members then show how far the start went. The counters live as long as the
// fixture, so they add up over every start run inside one test.
class Startup : public test::StationFolder
{
protected:
    // Runs the start-up; the log-in succeeds unless told otherwise.
    StartupResult start(Station &s, bool logInSucceeds = true)
    {
        // A fresh set of dialogs for every start; only the first-run and log-in dialogs are given
        // here, so the start sees any other dialog as not set.
        StartupDialogs dialogs;
        // The first-run dialog is only counted, never answered, so a folder without the marker
        // stays unconfigured and the start still ends at the settings check.
        dialogs.firstRunDialog = [this] { ++firstRunShown; };
        // s is captured by reference and must outlive the run; the name recorded is the one the
        // sequence offers, e.g. "ayse" for a last user stored as "  ayse  ".
        dialogs.logIn = [this, &s, logInSucceeds](const QString &name) {
            nameInDialog = name;
            // Only a passing log-in marks the session, so a refused one leaves no operator behind.
            if (logInSucceeds)
                s.context.session.loggedInAs(QStringLiteral("operator"), false);
            // The returned flag is what the sequence takes as the log-in's result.
            return logInSucceeds;
        };
        // The handler is joined to this station's startup event at the clock step, with clock as
        // its receiving object; each station joins it once, on its first start() call.
        s.context.events.startup.join(&clock, StartupStep::StartClockTimer, [this] { ++timerStarted; });
        // Runs the whole sequence at once and hands back its outcome, the failed check and the
        // upgrade result.
        return StartupSequence(s.context, dialogs).run();
    }

    QObject clock;   // stands in for the window's clock timer
    // Tests compare the difference from a snapshot, since earlier cases of the same test leave
    // this count raised.
    int firstRunShown = 0;
    // Counts how often the sequence reached its clock step; a start that ends early leaves it
    // unchanged.
    int timerStarted = 0;
    // Stays a null QString until a log-in dialog runs, so isNull() means the log-in was never
    // reached, even where an empty name would be offered.
    QString nameInDialog;
};

// One folder the start must refuse, the check it should fail at and the single message it should
// show.
struct FatalCase
{
    const char *name;
    // Runs on a fresh folder before the station is made, so the station reads exactly what it
    // wrote.
    std::function<void(Startup &)> prepare;
    StartupCheck check;
    const char *message;   // as shown, Turkish
};

// For every case: a Fatal outcome at the expected check, the failure exit code, one message, no
// log-in, no clock step and no command channel.
TEST_F(Startup, EachFailedCheckEndsWithItsMessageAndGoesNoFurther)
{
    // Each case builds everything its failing check comes after, so that check is the first that
    // can fail; "no language database", for instance, has a SERVER config and a main database but
    // no language file.
    const QList<FatalCase> cases = {
        {"no Config.cfg", [](Startup &) {}, StartupCheck::Settings,
         "Başlangıç ayarları yapılmadı.Program kapatılacak!"},
        {"marker not 255",
         [](Startup &t) { t.writeConfig([](ConfigRecord &c) { c.Configured = 254; c.StationMode = 1; }); },
         StartupCheck::Settings, "Başlangıç ayarları yapılmadı.Program kapatılacak!"},
        {"no language database", [](Startup &t) { t.writeServerConfig(); t.makeDatabase(); },
         StartupCheck::LanguageDatabase,
         "Program dil seçenekleri veritabanına bağlantı sağlanamadı.Program kapatılacak!\nDosya bulunamadı: %1"},
        {"an empty language database",
         [](Startup &t) {
             t.writeServerConfig();
             t.makeDatabase();
             QFile f(t.folder().languageDatabase());
             // Opening for writing creates a zero-byte file, which must get the empty-file text
             // rather than the not-found one.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         StartupCheck::LanguageDatabase,
         "Program dil seçenekleri veritabanına bağlantı sağlanamadı.Program kapatılacak!\nDosya boş: %1"},
        {"a database without the language tables",
         [](Startup &t) {
             t.writeServerConfig();
             t.makeDatabase();
             // A real SQLite file at the language path, lacking only the ChLS and ChPO tables.
             t.makeDatabase(t.folder().languageDatabase());
         },
         StartupCheck::LanguageDatabase,
         "Program dil seçenekleri veritabanına bağlantı sağlanamadı.Program kapatılacak!\n"
         "Dosyada ChLS ve ChPO tabloları yok: %1"},
        {"SERVER without its database", [](Startup &t) { t.writeServerConfig(); t.writeLanguageDatabase(); },
         StartupCheck::MainDatabase, "Veritabanına bağlantı sağlanamadı.Program kapatılacak!"},
        {"CLIENT with an empty remote path",
         [](Startup &t) {
             t.writeConfig([](ConfigRecord &c) {
                 c.Configured = 255;
                 c.StationMode = 0;
                 // A path of blanks only; a main database exists locally, so the failure can come
                 // only from the CLIENT's remote path.
                 c.RemoteDbPath = QStringLiteral("   ");
             });
             t.writeLanguageDatabase();
             t.makeDatabase();
         },
         StartupCheck::MainDatabase, "Veritabanına bağlantı sağlanamadı.Program kapatılacak!"},
        {"main database is not a database",
         [](Startup &t) {
             t.writeServerConfig();
             t.writeLanguageDatabase();
             QFile f(t.folder().mainDatabase());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Text with no SQLite header, so the file exists but cannot be opened as a database.
             f.write("not a database file at all, just text");
         },
         StartupCheck::MainDatabase, "Veritabanına bağlantı sağlanamadı.Program kapatılacak!"},
        {"empty ProgInit",
         [](Startup &t) {
             t.writeServerConfig();
             t.writeLanguageDatabase();
             db::Database db = t.makeDatabase();
             // The table stays and only its rows go, so the main database opens and the failure
             // moves on to the program options check.
             ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM ProgInit")));
         },
         StartupCheck::ProgramOptions, "Veritabanına hatası.Program kapatılacak!"},
    };
    for (const FatalCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no file from the case before leaks in.
        freshFolder();
        c.prepare(*this);
        auto s = station();
        // Snapshot of the fixture-wide counter; the check below looks only at what this start
        // added.
        const int before = firstRunShown;
        const StartupResult r = start(*s);
        EXPECT_EQ(r.outcome, StartupOutcome::Fatal);
        EXPECT_EQ(r.failedCheck, c.check);
        EXPECT_EQ(r.exitCode(), kExitStartupFailed);
        // Exactly one message, so texts().value(0) below is that message.
        ASSERT_EQ(s->messages.shown().size(), 1);
        QString want = QString::fromUtf8(c.message);
        // Only the language-database texts carry %1; it becomes that file's path with native
        // separators.
        if (want.contains(QLatin1String("%1")))
            want = want.arg(QDir::toNativeSeparators(folder().languageDatabase()));
        EXPECT_EQ(s->messages.texts().value(0), want);
        EXPECT_TRUE(nameInDialog.isNull()) << "the log-in must not be reached";
        EXPECT_EQ(timerStarted, 0);
        // No command channel was made, as nothing after the failed check ran.
        EXPECT_FALSE(s->context.channel);
        // Only a missing marker brings up the first-run dialog.
        EXPECT_EQ(firstRunShown - before, c.check == StartupCheck::Settings ? 1 : 0);
        // Only the SERVER case without a database is picked here: its check is MainDatabase and
        // its name starts with "SERVER".
        if (c.check == StartupCheck::MainDatabase && QString::fromLatin1(c.name).startsWith(QLatin1String("SERVER"))) {
            EXPECT_FALSE(QFileInfo::exists(folder().mainDatabase())) << "a missing database is never created";
        }
    }
}

// No config is written, so the marker is missing; the language and main databases exist, and the
// dialog alone decides whether the start can go on.
TEST_F(Startup, FirstRunDialogThatSavesLetsTheStartGoOn)
{
    writeLanguageDatabase();
    makeDatabase();
    auto s = station();
    StartupDialogs dialogs;
    dialogs.firstRunDialog = [&s] {
        // Setting the marker and StationMode 1, then saving, is what makes the settings check pass
        // after the dialog returns.
        s->config.config().Configured = 255;
        s->config.config().StationMode = 1;
        s->config.SaveConfig();
    };
    // A log-in that always passes, so the Ready outcome rests on the dialog's save.
    dialogs.logIn = [&s](const QString &) {
        s->context.session.loggedInAs(QStringLiteral("ali"), false);
        return true;
    };
    EXPECT_EQ(StartupSequence(s->context, dialogs).run().outcome, StartupOutcome::Ready);
    // A start that the dialog rescued shows no message at all.
    EXPECT_TRUE(s->messages.shown().isEmpty());
}

TEST_F(Startup, GoodServerStartIsReady)
{
    writeGoodServerFolder();
    {
        QSettings ini(folder().settingsFile(), QSettings::IniFormat);
        // The stored last user has blanks around it; the dialog is offered the trimmed name.
        ini.setValue(QStringLiteral("Settings/LastUser"), QStringLiteral("  ayse  "));
    }
    {
        // Slot 3 is a reachable panel.
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        db::Database &db = opened.value();
        // Slot 3 gets a panel number, a serial, two address bytes and a port, enough for it to
        // count as configured below.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel ID] = 3, [Seri No] = 4660, [Panel IP1] = 127, "
                                           "[Panel IP4] = 1, [Panel TCP Port] = 5600 WHERE [Sira No] = 3")));
    }
    auto s = station();
    s->config.config().WatchPanel.fill(1);   // a SERVER watches nothing in memory
    const StartupResult r = start(*s);
    ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
    EXPECT_TRUE(s->messages.shown().isEmpty());
    EXPECT_EQ(nameInDialog, QStringLiteral("ayse"));
    // The clock step ran once, and so only after every earlier step had passed.
    EXPECT_EQ(timerStarted, 1);
    EXPECT_EQ(s->context.gDbPath, folder().mainDatabase());
    // The file is opened in the rollback journal's delete mode.
    EXPECT_EQ(s->context.db.journalMode(), QStringLiteral("delete"));
    ASSERT_TRUE(s->context.channel);
    // The channel exists after a good start but is not held.
    EXPECT_FALSE(s->context.channel->isHeld());
    EXPECT_TRUE(s->context.panels.isPanelConfigured(3));
    // Slot 1 is current and highlighted even though slot 3 is the only configured panel.
    EXPECT_EQ(s->context.panels.currentPanel(), 1);
    EXPECT_EQ(s->context.panelLists.highlightedSlot(), 1);
    EXPECT_TRUE(s->context.station.server);
    // The title is built from the translator and the station's role and ends in " - SERVER".
    EXPECT_EQ(mainWindowTitle(s->translator, s->context.isServer()),
              QStringLiteral("Veltrano VT-480 Geçiş Kontrol Panel Yazılımı V2.11 - SERVER"));
}

// A file left in WAL mode (an older program, or one that ran it so) is
// taken back to the rollback journal by a station, SERVER or CLIENT, that
// has it alone, also when the other program lets go only while the station
// waits. A station that finds it held in WAL through its busy time says so
// and ends as for a file it cannot open: over a share, WAL would let the
// stations lose each other's rows.
TEST_F(Startup, AFileLeftInWalIsTakenBackAndOneHeldInWalEndsTheStart)
{
    // One way of finding a file in WAL mode: the station's role, whoever holds the file, how long
    // the station waits on a lock and how the start must end.
    struct Case
    {
        const char *what;
        bool server;
        QStringList holder;   // vt_test_station's arguments after the file; none: nobody holds it
        // Ten seconds gives a holder that lets go a moment later time to do so; the shorter wait
        // keeps the held-throughout cases quick.
        int busyMs;
        StartupOutcome outcome;
    };
    const Case cases[] = {
        {"SERVER, left in WAL", true, {}, 10000, StartupOutcome::Ready},
        {"CLIENT, left in WAL", false, {}, 10000, StartupOutcome::Ready},
        {"SERVER, held a moment", true, {QStringLiteral("300")}, 10000, StartupOutcome::Ready},
        {"CLIENT, held a moment", false, {QStringLiteral("300")}, 10000, StartupOutcome::Ready},
        {"SERVER, held throughout", true, {QStringLiteral("-1")}, 300, StartupOutcome::Fatal},
        {"CLIENT, held throughout", false, {QStringLiteral("-1")}, 300, StartupOutcome::Fatal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder();
        // The fixture's name is cleared each round, or a Ready case before would fail the
        // not-reached check of a Fatal one.
        nameInDialog = QString();
        writeLanguageDatabase();
        // A SERVER's file sits in its own folder; a CLIENT's sits under share/ and reaches the
        // station only through RemoteDbPath.
        const QString file = c.server ? folder().mainDatabase() : filePath(QStringLiteral("share/VT480_DB200.db"));
        QDir().mkpath(QFileInfo(file).path());
        {
            // A normal file is made first and then reopened in WAL; the WAL mode outlives the
            // closed connection, so the station finds the file in WAL.
            makeDatabase(file);
            db::OpenOptions wal;
            wal.journal = db::JournalMode::Wal;
            auto older = db::Database::open(file, wal);
            ASSERT_TRUE(older.ok()) << older.error().toStdString();
            ASSERT_EQ(older->journalMode(), QStringLiteral("wal"));
        }
        writeConfig([&c, &file](ConfigRecord &config) {
            config.Configured = ConfigRecord::kConfiguredMarker;
            config.StationMode = c.server ? 1 : 0;
            // A SERVER keeps no remote path; a CLIENT is pointed at the shared file.
            config.RemoteDbPath = c.server ? QString() : file;
        });
        test::ChildProcess holder;
        if (!c.holder.isEmpty()) {
            // The holder opens the file with the given arguments; the station starts only once the
            // holder says "held", so the file is held when the start looks at it.
            ASSERT_TRUE(holder.start(QStringList{QStringLiteral("holdwal"), file} + c.holder));
            ASSERT_FALSE(holder.waitFor(QStringLiteral("held")).isNull()) << holder.lines.join(u'\n').toStdString();
        }
        auto s = station();
        // The station's wait for a lock on the file.
        s->context.databaseBusyTimeoutMs = c.busyMs;
        const StartupResult r = start(*s);
        ASSERT_EQ(r.outcome, c.outcome) << r.detail.toStdString();
        if (c.outcome == StartupOutcome::Ready) {
            EXPECT_TRUE(s->messages.shown().isEmpty()) << s->messages.texts().join(u'\n').toStdString();
            EXPECT_EQ(s->context.db.journalMode(), QStringLiteral("delete"));
            // The rollback journal is recorded in the file itself, not just in this connection.
            EXPECT_EQ(test::journalBytesOnDisk(file), QStringLiteral("1 1"));
            continue;
        }
        // A file kept in WAL fails the main database check, as an unopenable file does.
        EXPECT_EQ(r.failedCheck, StartupCheck::MainDatabase);
        EXPECT_EQ(r.exitCode(), kExitStartupFailed);
        // The message ends with the file's native path on a line of its own.
        EXPECT_EQ(s->messages.texts(),
                  QStringList{QStringLiteral("Veritabanı WAL kipinde ve bu kipten çıkarılamadı; dosyayı WAL kipinde "
                                             "açık tutan program kapatılmalı.Program kapatılacak!\n")
                              + QDir::toNativeSeparators(file)});
        EXPECT_TRUE(nameInDialog.isNull()) << "the log-in must not be reached";
        // The station gave up its connection and keeps no open database.
        EXPECT_FALSE(s->context.db.isOpen());
        EXPECT_EQ(test::journalBytesOnDisk(file), QStringLiteral("2 2")) << "the holder's file is left as it was";
        // The holder exits cleanly, having kept its own connection the whole time.
        EXPECT_EQ(holder.finish(), 0) << "the holder kept its connection";
    }
}

// Warnings of one logging category, kept while it lives.
class LogCapture
{
public:
    // Only one capture works at a time: the handler cannot capture this, so the category and lines
    // are static, and a second capture would clear them.
    explicit LogCapture(const char *category)
    {
        s_category = category;
        s_lines.clear();
        // Every message type of the chosen category is kept; messages of every other category are
        // dropped, not passed on, while the capture lives.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            // A message may carry no category; those are skipped.
            if (context.category && s_category == context.category)
                s_lines << text;
        });
    }
    // Puts back whichever handler was installed before.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    // Copies are deleted so the previous handler is restored once only.
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;
    QString text() const { return s_lines.join(u'\n'); }

private:
    static inline QByteArray s_category;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// A file the upgrade cannot bring up to date still starts, and the operator
// is told once, in the operator's language, why: another station holds the
// file, its folder takes no new file (so no journal), or anything else
// (here an index sits where the camera table belongs); SQLite's own text
// and the statement go to the log, not into the message.
TEST_F(Startup, AnUpgradeThatFailsIsShownAndTheStartGoesOn)
{
    // Three ways to make the upgrade's statements fail on a file that still opens.
    enum class Fault { IndexWhereATableBelongs, AnotherConnectionWrites, FolderTakesNoNewFile };
    const struct
    {
        const char *name;
        Fault fault;
        const char *failed;   // the start of the refused statement
        const char *why;
    } cases[] = {
        {"an index where the camera table belongs", Fault::IndexWhereATableBelongs, "CREATE TABLE Cameras",
         "Veritabanı hatası oluştu!"},
        {"another station holds the file", Fault::AnotherConnectionWrites, "BEGIN",
         "Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!"},
        {"the folder takes no new file", Fault::FolderTakesNoNewFile, "CREATE TABLE Cameras",
         "Veritabanının klasörüne yazılamıyor!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        writeGoodServerFolder();
        {
            auto opened = db::Database::open(folder().mainDatabase());
            ASSERT_TRUE(opened.ok());
            // With the camera table gone, the upgrade has something to create.
            ASSERT_TRUE(opened->exec(QStringLiteral("DROP TABLE Cameras")));
            if (c.fault == Fault::IndexWhereATableBelongs) {
                // An index takes the name Cameras, so CREATE TABLE Cameras fails because the name
                // is already in use.
                ASSERT_TRUE(opened->exec(QStringLiteral("CREATE INDEX Cameras ON Users ([Adi])")));
            }
        }
        std::optional<db::Database> other;
        if (c.fault == Fault::AnotherConnectionWrites) {
            auto opened = db::Database::open(folder().mainDatabase());
            ASSERT_TRUE(opened.ok());
            other = std::move(opened.value());
            // BEGIN IMMEDIATE takes the write lock and keeps it, so the upgrade's own BEGIN fails
            // once its wait has run out.
            ASSERT_TRUE(other->exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        std::optional<test::UnwritableFolder> unwritable;
        if (c.fault == Fault::FolderTakesNoNewFile)
            unwritable.emplace(QFileInfo(folder().mainDatabase()).path());
        auto s = station();
        // A short wait keeps the held case quick.
        s->context.databaseBusyTimeoutMs = 300;
        // Installed before the start so every vt.startup line the upgrade writes is caught.
        LogCapture log("vt.startup");
        const StartupResult r = start(*s);
        // The folder is made writable again and the lock let go before any assertion can end the
        // round.
        unwritable.reset();
        if (other)
            other->exec(QStringLiteral("ROLLBACK"));
        ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
        ASSERT_FALSE(r.upgrade.failed.isEmpty());
        // The first refused statement is the one named in the case, its text compared only by how
        // it starts.
        EXPECT_TRUE(r.upgrade.failed.first().startsWith(QLatin1String(c.failed))) << r.upgrade.failed.first().toStdString();
        // One message: the upgrade's heading and the case's reason, with no SQLite text in it.
        EXPECT_EQ(s->messages.texts(),
                  QStringList{QStringLiteral("Veritabanı yapısı güncellenemedi:\n") + QString::fromUtf8(c.why)});
        // The refused statement itself goes only to the log.
        EXPECT_TRUE(log.text().contains(r.upgrade.failed.first())) << log.text().toStdString();
        EXPECT_EQ(timerStarted, 1);
        // The counter spans every case, so it is reset for the next one.
        timerStarted = 0;
    }
}

// An older file's upgrade (new indexes over a large record table take
// seconds) runs under the splash's note: the note goes up before the first
// statement that changes the file and comes down when the upgrade is done,
// before any message; an up-to-date file shows no note at all.
TEST_F(Startup, AnOlderDatabaseIsUpdatedUnderTheNoteAndOnlyThen)
{
    struct Case
    {
        const char *what;
        QStringList spoil;      // run on the file before the start
        QStringList expected;   // notes, upgrade statements and messages, in order
    };
    // The third case fails on the camera table while the missing record index is still created;
    // only CREATE INDEX statements are traced, so the camera failure shows up only as the message
    // after the note.
    const Case cases[] = {
        {"up to date", {}, {}},
        {"older file without two record indexes",
         {QStringLiteral("DROP INDEX AccessDatas_Tarih"), QStringLiteral("DROP INDEX AccessDatas_KodTarih")},
         {QStringLiteral("note up"), QStringLiteral("CREATE INDEX AccessDatas_Tarih ON AccessDatas ([Tarih])"),
          QStringLiteral("CREATE INDEX AccessDatas_KodTarih ON AccessDatas ([Kod], [Tarih])"),
          QStringLiteral("note down")}},
        {"an upgrade that fails is told after the note is down",
         {QStringLiteral("DROP TABLE Cameras"), QStringLiteral("CREATE INDEX Cameras ON Users ([Adi])"),
          QStringLiteral("DROP INDEX AccessDatas_Tarih")},
         {QStringLiteral("note up"), QStringLiteral("CREATE INDEX AccessDatas_Tarih ON AccessDatas ([Tarih])"),
          QStringLiteral("note down"), QStringLiteral("message")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        freshFolder();
        writeGoodServerFolder();
        {
            auto opened = db::Database::open(folder().mainDatabase());
            ASSERT_TRUE(opened.ok());
            for (const QString &sql : c.spoil)
                ASSERT_TRUE(opened->exec(sql)) << sql.toStdString();
        }
        auto s = station();
        QStringList log;
        // Messages go into the same list as the notes and statements, so their order can be
        // checked against each other.
        s->messages.onShown = [&log](const ScriptedMessages::Shown &) { log << QStringLiteral("message"); };
        StartupDialogs dialogs;
        // True puts the note up and false takes it down.
        dialogs.databaseUpdate = [&log](bool updating) {
            log << (updating ? QStringLiteral("note up") : QStringLiteral("note down"));
        };
        // The main database is open by the log-in: from there every index
        // the file is given is noted as it starts.
        dialogs.logIn = [&](const QString &) {
            s->context.session.loggedInAs(QStringLiteral("operator"), false);
            // For SQLITE_TRACE_STMT, the last argument is the statement's SQL text; log is passed
            // as the callback's context.
            sqlite3_trace_v2(
                db::sqliteHandle(s->context.db), SQLITE_TRACE_STMT,
                [](unsigned, void *context, void *, void *sql) {
                    const QString text = QString::fromUtf8(static_cast<const char *>(sql));
                    // Only index creation is kept, so any other statement the upgrade runs leaves
                    // no trace in the list.
                    if (text.startsWith(QLatin1String("CREATE INDEX")))
                        *static_cast<QStringList *>(context) << text;
                    return 0;
                },
                &log);
            return true;
        };
        const StartupResult r = StartupSequence(s->context, dialogs).run();
        // The trace is taken off after the run, so later statements on this connection no longer
        // write into log.
        sqlite3_trace_v2(db::sqliteHandle(s->context.db), 0, nullptr, nullptr);
        ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
        // An up-to-date file gives an empty list: no note, no statement, no message.
        EXPECT_EQ(log, c.expected);
    }
}

// Slot numbers 0, 300 and -2 fall outside the panel slots; their rows are left out and named in
// one message.
TEST_F(Startup, PanelRowsWithoutASlotAreShownOnce)
{
    writeGoodServerFolder();
    {
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        // The rows go in as 0, 300 and -2 but are listed sorted, as "-2, 0, 300".
        ASSERT_TRUE(opened->exec(QStringLiteral("INSERT INTO PanelSettings ([Sira No], [Panel ID]) "
                                                "VALUES (0, 7), (300, 8), (-2, 9)")));
    }
    auto s = station();
    const StartupResult r = start(*s);
    ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
    EXPECT_EQ(s->messages.texts(),
              QStringList{QStringLiteral("PanelSettings tablosunda panel sırası (Sira No) geçersiz veya tekrarlanan "
                                         "satırlar yüklenmedi: -2, 0, 300")});
    // Slot 1 keeps the panel number from its own row.
    EXPECT_EQ(s->context.panels.slot(1).panelId, 0) << "the rows with a slot are loaded as ever";
}

TEST_F(Startup, AReadOnlyMainDatabaseIsSaidAndTheStartGoesOn)
{
    writeGoodServerFolder();
    // The file cannot be written; its folder can (for SQLite's own files).
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(folder().mainDatabase(), readOnly));
    // Others may read and enter the folder, so the file can be reached after root rights are
    // dropped below.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // When run as root (effective uid 0), the folder's owner is changed before rights are dropped.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
    }

    StartupResult r;
    QStringList said;
    {
        // Rights are dropped only inside this block; the station and its connection are gone
        // before they come back.
        test::WithoutRootRights asAnOperator;
        auto s = station();
        r = start(*s);
        // The messages are copied out before the station goes away with its list.
        said = s->messages.texts();
        // The connection the start opened reports itself as read-only.
        EXPECT_TRUE(isReadOnlyDatabase(s->context.db));
    }
    ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
    EXPECT_EQ(said, QStringList{QStringLiteral("Veritabanı salt okunur açıldı, hiçbir değişiklik kaydedilemeyecek:\n")
                                + QDir::toNativeSeparators(folder().mainDatabase())});
    // The start went on to its clock step despite the read-only file.
    EXPECT_EQ(timerStarted, 1);
}

// Another station in the middle of a write (its write lock taken, its
// commit not come yet) while this station starts. On an up-to-date file
// the schema upgrade meets no lock and nothing is said; on a file that
// lacks an index of the access records the upgrade needs the lock and,
// not getting it, tells so as ever. From the log-in, which comes right
// before the upgrade, to the next step, a lock met is counted and given
// up at once instead of waiting the busy time.
TEST_F(Startup, AnotherStationsWriteHoldsTheUpgradeOnlyWhereSomethingIsToChange)
{
    // The same peer write meets a file that needs no change and one missing a single index of the
    // access records.
    const struct
    {
        const char *name;
        bool lacksIndex;
        QStringList told;
    } cases[] = {
        {"an up-to-date file", false, {}},
        {"a file that lacks an index", true,
         {QStringLiteral("Veritabanı yapısı güncellenemedi:\nVeritabanı başka bir istasyonda kullanılıyor. Tekrar "
                         "deneyiniz!")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        writeGoodServerFolder();
        {
            // Up to date in every respect: a start has brought it there.
            auto first = station();
            // A first, full start brings the file up to date, so the two cases differ only by the
            // index dropped below.
            ASSERT_EQ(startLoggedIn(*first).outcome, StartupOutcome::Ready);
        }
        if (c.lacksIndex) {
            auto db = db::Database::open(folder().mainDatabase());
            ASSERT_TRUE(db.ok()) << db.error().toStdString();
            ASSERT_TRUE(db->exec(QStringLiteral("DROP INDEX AccessDatas_Tarih")));
        }
        // The peer is in the middle of an insert, its write lock taken and its commit held back.
        test::FileHeldByPeer peer(folder().mainDatabase(),
                                  QStringLiteral("INSERT INTO Visitors ([Kart ID], Adi) VALUES (1, 'another')"),
                                  test::PeerLock::Writing);
        ASSERT_TRUE(peer.held());
        auto s = station();
        // Counts each time a lock held up this station's connection.
        int met = 0;
        // Returning 0 makes SQLite give up at once with a busy error instead of waiting.
        const auto counted = [](void *met, int) {
            ++*static_cast<int *>(met);
            return 0;
        };
        StartupDialogs dialogs;
        dialogs.logIn = [&](const QString &) {
            s->context.session.loggedInAs(QStringLiteral("operator"), false);
            // Installed at the log-in, right before the upgrade; a busy handler replaces the
            // connection's busy timeout.
            sqlite3_busy_handler(db::sqliteHandle(s->context.db), counted, &met);
            return true;
        };
        QObject upgraded;
        // At the lookups step the busy timeout is put back, which removes the counting handler,
        // and the peer commits, so later steps find no lock.
        s->context.events.startup.join(&upgraded, StartupStep::Lookups, [&] {
            sqlite3_busy_timeout(db::sqliteHandle(s->context.db), s->context.databaseBusyTimeoutMs);
            EXPECT_TRUE(peer.release());
        });
        const StartupResult r = StartupSequence(s->context, dialogs).run();
        ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
        // A lock is met only where the upgrade has an index to create.
        EXPECT_EQ(met > 0, c.lacksIndex) << met;
        EXPECT_EQ(s->messages.texts(), c.told);
        // The upgrade lists a refused statement only in the case that lacked the index.
        EXPECT_EQ(r.upgrade.failed.isEmpty(), !c.lacksIndex) << r.upgrade.failed.join(u'\n').toStdString();
    }
}

// A file without the password hashes (a site's installed file) whose first
// start cannot add them: another station's process is in the middle of a
// write throughout, or the file is read-only. The upgrade's message tells
// it once; the log-in reads the clear values: the administrator's right
// password passes, a wrong one is refused, an account logs in, and every
// clear value stays. The next start that may write adds the columns, and
// its log-in replaces the administrator's clear value by its hash.
TEST_F(Startup, AFirstStartThatCannotAddThePasswordHashesLogsInFromTheClearValues)
{
    enum class Fault { AnotherStationWrites, ReadOnlyFile };
    const struct
    {
        const char *name;
        Fault fault;
        const char *why;
    } cases[] = {
        {"another station writes", Fault::AnotherStationWrites,
         "Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!"},
        {"a read-only file", Fault::ReadOnlyFile, "Veritabanına yazılamıyor!"},
    };
    // The ProgInit columns whose names contain "Hash".
    const auto hashColumns = [](const db::Database &db) {
        return db.columnNames(QStringLiteral("ProgInit")).filter(QStringLiteral("Hash"));
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        freshFolder();
        writeGoodServerFolder();
        {
            auto db = db::Database::open(folder().mainDatabase());
            ASSERT_TRUE(db.ok()) << db.error().toStdString();
            for (const QString &column : hashColumns(*db))
                ASSERT_TRUE(db->exec(QStringLiteral("ALTER TABLE ProgInit DROP COLUMN [%1]").arg(column)));
            // Clear values: an administrator password and an account veli with its own password.
            ASSERT_TRUE(db->exec(QStringLiteral("UPDATE ProgInit SET AdminPassword = 4711, [User Name 2] = 'veli', "
                                                "[Password 2] = 73914, [User Type 2] = 0")));
        }
        std::unique_ptr<test::FileHeldByPeer> peer;
        std::optional<test::WithoutRootRights> asAnOperator;
        // Kept so the file's permissions can be given back after the round.
        const QFileDevice::Permissions writable = QFile::permissions(folder().mainDatabase());
        if (c.fault == Fault::AnotherStationWrites) {
            // The peer holds its write lock mid-update for the whole start.
            peer = std::make_unique<test::FileHeldByPeer>(folder().mainDatabase(),
                                                          QStringLiteral("UPDATE ProgInit SET [BackupDay] = 3"),
                                                          test::PeerLock::Writing);
            ASSERT_TRUE(peer->held());
        } else {
            ASSERT_TRUE(QFile::setPermissions(folder().mainDatabase(), QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                                                           | QFileDevice::ReadOther));
            // Others may read and enter the folder, so the file stays reachable once root rights
            // are dropped.
            QFile::setPermissions(dir.path(),
                                  QFile::permissions(dir.path()) | QFileDevice::ReadOther | QFileDevice::ExeOther);
            if (::geteuid() == 0) {
                ASSERT_EQ(::chown(QFile::encodeName(path()).constData(), 65534, 65534), 0);
            }
            // Rights are dropped only after the permissions and owner are set.
            asAnOperator.emplace();
        }

        QList<LoginOutcome> outcomes;
        QVariant clearDuringStart;
        auto s = station();
        constexpr int kBusyMs = 300;
        s->context.databaseBusyTimeoutMs = kBusyMs;
        QElapsedTimer sinceStart;
        // -1 means it never happened; these stay -1 if their step is never reached.
        qint64 toldAfterMs = -1;
        qint64 logInAfterMs = -1;
        s->messages.onShown = [&](const ScriptedMessages::Shown &shown) {
            // Only the upgrade's message is timed.
            if (shown.text.startsWith(QStringLiteral("Veritabanı yapısı")))
                toldAfterMs = sinceStart.elapsed();
        };
        StartupDialogs dialogs;
        dialogs.logIn = [&](const QString &) {
            logInAfterMs = sinceStart.elapsed();
            LoginCheck check(s->context.session, *s->context.accounts, s->context.administrator, s->context.messages());
            // In order: the administrator with a wrong password, the account veli, then the
            // administrator with the right one.
            const char *const typed[][2] = {{"david", "4712"}, {"veli", "73914"}, {"david", "4711"}};
            for (const auto &t : typed)
                outcomes << check.check(QString::fromLatin1(t[0]), QString::fromLatin1(t[1])).outcome;
            // Read during the start: the clear value is still in the file.
            const auto clear = s->context.db.scalar(QStringLiteral("SELECT AdminPassword FROM ProgInit"));
            clearDuringStart = clear ? clear.value() : QVariant();
            // Passes once the administrator has logged in, since supervisor() is nonzero then.
            return s->context.session.supervisor() != 0;
        };
        sinceStart.start();
        const StartupResult r = StartupSequence(s->context, dialogs).run();
        // Read before the station is reset, while its connection is still open.
        const QStringList told = s->messages.texts();
        const QStringList columnsAfter = hashColumns(s->context.db);
        // Cleanup order: the station's connection closes, rights come back, the peer commits, and
        // only then is the file made writable for the next start.
        s.reset();
        asAnOperator.reset();
        if (peer) {
            ASSERT_TRUE(peer->release());
        }
        // The kept permissions plus the owner's write bit.
        QFile::setPermissions(folder().mainDatabase(), writable | QFileDevice::WriteOwner);

        ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
        EXPECT_EQ(outcomes, (QList<LoginOutcome>{LoginOutcome::Refused, LoginOutcome::Account,
                                                 LoginOutcome::Administrator}));
        // The refused attempt shows its text at the log-in, before the upgrade's message.
        QStringList expected{QStringLiteral("Geçersiz şifre."),
                             QStringLiteral("Veritabanı yapısı güncellenemedi:\n") + QString::fromUtf8(c.why)};
        if (c.fault == Fault::ReadOnlyFile)
            expected.prepend(QStringLiteral("Veritabanı salt okunur açıldı, hiçbir değişiklik kaydedilemeyecek:\n")
                             + QDir::toNativeSeparators(folder().mainDatabase()));
        EXPECT_EQ(told, expected);
        EXPECT_EQ(clearDuringStart, QVariant(4711));
        // This start added no hash column.
        EXPECT_TRUE(columnsAfter.isEmpty()) << columnsAfter.join(u',').toStdString();
        // The waits, in the test's busy time: to the log-in and to the message.
        const std::string prefix = c.fault == Fault::ReadOnlyFile ? "read_only_" : "held_";
        // The busy time and both waits go into the test report as properties, named with a prefix
        // for the case.
        RecordProperty(prefix + "busy_ms", kBusyMs);
        RecordProperty(prefix + "log_in_after_ms", int(logInAfterMs));
        RecordProperty(prefix + "told_after_ms", int(toldAfterMs));

        // The next start, with nobody writing, adds them.
        auto next = station();
        StartupDialogs again;
        again.logIn = [&](const QString &) {
            LoginCheck check(next->context.session, *next->context.accounts, next->context.administrator,
                             next->context.messages());
            // Only the administrator logs in; its clear value is what gets hashed.
            return check.check(QStringLiteral("david"), QStringLiteral("4711")).succeeded();
        };
        ASSERT_EQ(StartupSequence(next->context, again).run().outcome, StartupOutcome::Ready);
        EXPECT_TRUE(next->messages.texts().isEmpty()) << next->messages.texts().join(u'\n').toStdString();
        // All 11 hash columns are added.
        EXPECT_EQ(hashColumns(next->context.db).size(), 11);
        // The administrator's clear value is cleared once its hash is stored.
        EXPECT_TRUE(next->context.db.scalar(QStringLiteral("SELECT AdminPassword FROM ProgInit"))->isNull());
        // The account's clear password stays untouched.
        EXPECT_EQ(next->context.db.scalar(QStringLiteral("SELECT [Password 2] FROM ProgInit"))->toInt(), 73914);
    }
}

// A main database another station holds past the busy time ends the start
// with the reason in the operator's words.
TEST_F(Startup, AMainDatabaseHeldPastTheBusyTimeEndsTheStartWithTheReason)
{
    writeGoodServerFolder();
    // The peer holds the file with an update, using its default lock.
    test::FileHeldByPeer peer(folder().mainDatabase(), QStringLiteral("UPDATE ProgInit SET [BackupDay] = 3"));
    ASSERT_TRUE(peer.held());
    auto s = station();
    s->context.databaseBusyTimeoutMs = 300;
    const StartupResult r = start(*s);
    // Let go before the assertions, so the peer's process does not outlive the round.
    EXPECT_TRUE(peer.release());
    EXPECT_EQ(r.outcome, StartupOutcome::Fatal) << r.detail.toStdString();
    EXPECT_EQ(r.failedCheck, StartupCheck::MainDatabase) << r.detail.toStdString();
    EXPECT_EQ(s->messages.texts(),
              QStringList{QStringLiteral("Veritabanına bağlantı sağlanamadı.Program kapatılacak!\n"
                                         "Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!")});
    // The start ended before the log-in.
    EXPECT_TRUE(nameInDialog.isNull()) << "the log-in must not be reached";
}

TEST_F(Startup, ClosedLogInEndsWithoutMessageOrViews)
{
    writeGoodServerFolder();
    auto s = station();
    QStringList stepsRun;
    QObject views;
    // Each view-making step, plus the clock step, records its number when reached.
    for (StartupStep step : {StartupStep::ClearState, StartupStep::Lookups, StartupStep::TimeGroups,
                             StartupStep::CardHolders, StartupStep::AccessDatas, StartupStep::StartClockTimer})
        s->context.events.startup.join(&views, step, [&stepsRun, step] { stepsRun << QString::number(int(step)); });
    StartupDialogs dialogs;
    // The log-in dialog refuses, as if it were closed.
    dialogs.logIn = [](const QString &) { return false; };
    const StartupResult r = StartupSequence(s->context, dialogs).run();
    EXPECT_EQ(r.outcome, StartupOutcome::LoginFailed);
    // A refused log-in exits normally, not with the start-up failure code.
    EXPECT_EQ(r.exitCode(), kExitNormal);
    EXPECT_TRUE(s->messages.shown().isEmpty());
    // ClearState runs before the log-in; no step after the log-in runs.
    EXPECT_EQ(stepsRun, QStringList{QString::number(int(StartupStep::ClearState))}) << "no view opens";
}

// The remote file of a CLIENT, its panel slots and its ticked panels.
TEST_F(Startup, ClientKeepsItsStoredWatchFlagsWhilePruningTheEffectiveSet)
{
    const QString remote = filePath(QStringLiteral("server/VT480_DB200.db"));
    QDir().mkpath(QFileInfo(remote).path());
    {
        // 1: reachable; 2: serial 0 but a panel number, kept; 3: port 0; 4: no address; 5: address
        // and port but neither serial nor number.
        db::Database db = makeDatabase(remote);
        // 1: reachable; 2: serial 0 but a panel number (kept); 3: port 0;
        // 4: no address; 5: address and port but neither serial nor number.
        for (const char *sql : {
                 "UPDATE PanelSettings SET [Panel ID] = 1, [Seri No] = 4660, [Panel IP1] = 10, [Panel IP4] = 1, "
                 "[Panel TCP Port] = 5600 WHERE [Sira No] = 1",
                 "UPDATE PanelSettings SET [Panel ID] = 2, [Seri No] = 0, [Panel IP1] = 10, [Panel IP4] = 2, "
                 "[Panel TCP Port] = 5600 WHERE [Sira No] = 2",
                 "UPDATE PanelSettings SET [Panel ID] = 3, [Seri No] = 4661, [Panel IP1] = 10, [Panel IP4] = 3, "
                 "[Panel TCP Port] = 0 WHERE [Sira No] = 3",
                 "UPDATE PanelSettings SET [Panel ID] = 5, [Seri No] = 0, [Panel IP1] = 10, [Panel IP4] = 5, "
                 "[Panel TCP Port] = 5600 WHERE [Sira No] = 5",
             })
            ASSERT_TRUE(db.exec(QString::fromLatin1(sql)));
        // Slot 5's number, set by the loop above, is zeroed here, leaving it with neither serial
        // nor number.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel ID] = 0, [Seri No] = 0 WHERE [Sira No] = 5")));
    }
    writeLanguageDatabase();
    writeConfig([&remote](ConfigRecord &c) {
        c.Configured = 255;
        c.StationMode = 0;
        // Blanks around the remote path; the station uses it trimmed.
        c.RemoteDbPath = QStringLiteral("  ") + remote + QStringLiteral(" ");
        // The operator ticked slots 1 to 5 and 9.
        for (int n : {1, 2, 3, 4, 5, 9})
            c.setWatchPanel(n, 1);
    });

    auto s = station();
    const StartupResult r = start(*s);
    ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
    EXPECT_EQ(s->context.gDbPath, remote);
    EXPECT_EQ(s->context.db.journalMode(), QStringLiteral("delete"));
    EXPECT_EQ(mainWindowTitle(s->translator, s->context.isServer()).right(9), QStringLiteral(" - CLIENT"));

    const panels::StationAccess &eff = s->context.station;
    EXPECT_FALSE(eff.server);
    std::vector<int> watched;
    // Walks every slot from 1 to 64 and keeps those the station actually watches.
    for (int n = 1; n <= 64; ++n)
        if (eff.watches(n))
            watched.push_back(n);
    // Of the ticked slots, only 1 and 2 can be reached: 3 has port 0, 4 no address, 5 neither
    // serial nor number, and 9 was never configured.
    EXPECT_EQ(watched, (std::vector<int>{1, 2}));
    // The address text is built from the row's four address byte columns.
    EXPECT_EQ(s->context.panels.slot(1).ipText, QStringLiteral("10.0.0.1"));

    // The operator's choice stays in memory and on disk, also after a save.
    for (int n : {1, 2, 3, 4, 5, 9})
        EXPECT_EQ(s->config.config().watchPanel(n), 1) << "slot " << n;
    // An unrelated field is changed so the save writes the whole record.
    s->config.config().DailySendUsers = 1;
    ASSERT_TRUE(s->config.SaveConfig());
    // A new store reading the same folder from disk.
    ConfigStore reread(path());
    reread.LoadConfig();
    for (int n : {1, 2, 3, 4, 5, 9})
        EXPECT_EQ(reread.config().watchPanel(n), 1) << "slot " << n;
}

} // namespace
