// Backing up and deleting the access records, and the automatic backup's
// settings, on a real database file in a temporary folder with an injected
// clock, scripted questions and a scripted log-in; the dialog offscreen.
// Another station is a process of its own (vt_test_dbpeer).

#include "accessrows.h"
#include "fitcheck.h"
#include "records/backup.h"
#include "database/schema.h"
#include "platform/clock.h"
#include "database/database.h"
#include "fileheldbypeer.h"
#include "protocol/commandchannel.h"
#include "runrecorders.h"
#include "records/frmaccessdataproc.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"
#include "steadywriter.h"
#include "testsupport.h"
#include "unwritablefolder.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>
#include <algorithm>
#include <optional>

using namespace vt;
using namespace vt::records;
using Outcome = AccessDataProc::Outcome;

namespace {

class BackupNow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        for (const char *tarih : {"2025-03-15 10:00:00", "2025-03-16 23:59:59", "2025-03-17 00:00:00",
                                  "2025-03-17 13:00:00"})
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                               "VALUES (1, 1, 7, :t, 1)"),
                                {{QStringLiteral(":t"), QString::fromLatin1(tarih)}}));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgInit SET [LastBackupDate] = '2025-02-10'")));
        session.loggedInAs(QStringLiteral("admin"), true);
        messages.onShown = [this](const ScriptedMessages::Shown &) { busyAtMessage << busy.busy; };
    }

    AccessDataProcServices services()
    {
        AccessDataProcServices s;
        s.db = &db;
        s.messages = &messages;
        s.gate = &gate;
        s.busy = &busy;
        s.clock = &clock;
        s.isServer = [this] { return server; };
        s.language = [this] { return language; };
        s.backupFolder = backupFolder();
        s.refreshAccessView = [this] {
            ++viewRefreshes;
            refreshedWhileBusy << busy.busy;
        };
        s.refreshMonitorGrid = [this] { ++monitorRefreshes; };
        s.running = [this](bool on) {
            running = on;
            runningChanges << on;
        };
        s.showDeletionCount = [this](const QString &text) {
            counts << text;
            countShownWhileBusy << busy.busy;
        };
        return s;
    }

    // Old records of a week ago interleaved with today's (every other one
    // old while old ones are left), in one transaction.
    void addOldAndToday(int old, int today)
    {
        db::Transaction t(db);
        for (int i = 0; i < old + today; ++i)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                               "VALUES (2, 1, :i, :t, 1)"),
                                {{QStringLiteral(":i"), i},
                                 {QStringLiteral(":t"), i % 2 == 0 && i / 2 < old ? QStringLiteral("2025-03-10 10:00:00")
                                                                                  : QStringLiteral("2025-03-17 10:00:00")}}));
        ASSERT_TRUE(t.commit());
    }

    // Every case from the same start: only these records, no backup yet,
    // and both questions of "Yedekle" answered yes.
    void startAgainWith(int old, int today)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM AccessDatas")));
        ASSERT_TRUE(finishOwedZeroing(db).ok);
        ASSERT_NO_FATAL_FAILURE(addOldAndToday(old, today));
        QDir(backupFolder()).removeRecursively();
        messages.clear();
        messages.answerNext({true, true});
    }

    QString backupFolder() const { return dir.filePath(QStringLiteral("Yedek")); }
    QStringList backups() const { return QDir(backupFolder()).entryList(QDir::Files); }
    qint64 rows(const db::Database &on) const
    {
        return on.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"))->toLongLong();
    }
    QString lastBackupDate() const
    {
        return db.scalar(QStringLiteral("SELECT [LastBackupDate] FROM ProgInit"))->toString();
    }

    QTemporaryDir dir;
    db::Database db;
    ManualClock clock{QDateTime(QDate(2025, 3, 17), QTime(14, 5, 9))};
    ScriptedMessages messages;
    OperatorSession session;
    int logins = 0;
    SupervisorGate gate{session, messages, [this] { ++logins; }};
    test::RecordingBusy busy;
    bool server = true;
    int language = 0;
    int viewRefreshes = 0;
    int monitorRefreshes = 0;
    QList<bool> refreshedWhileBusy;
    QList<bool> busyAtMessage;
    bool running = false;
    QList<bool> runningChanges;
    QStringList counts;
    QList<bool> countShownWhileBusy;
};

const QString kConfirm = QStringLiteral("ONAYLIYOR MUSUNUZ?");

} // namespace

TEST_F(BackupNow, AClientIsToldAndNothingChanges)
{
    server = false;
    AccessDataProc proc(services());
    EXPECT_EQ(proc.cmdBackup_Click(), Outcome::NotOnServer);
    EXPECT_EQ(proc.cmdDeleteLogs_Click(), Outcome::NotOnServer);
    EXPECT_EQ(messages.texts(), QStringList(2, "Bu işlem ancak server üzerinde yapılabilir"));
    EXPECT_EQ(rows(db), 4);
    EXPECT_FALSE(QFileInfo::exists(backupFolder()));
    EXPECT_EQ(viewRefreshes, 0);
    EXPECT_TRUE(busy.changes.isEmpty());
}

TEST_F(BackupNow, TheFirstQuestionsFollowTheLanguageAndNameYesterdaysEndAndTheFile)
{
    const QString folder = QDir::toNativeSeparators(backupFolder());
    const QString english =
        "THE EVENT LOGS BEFORE THAN 16/03/2025 23:59:59 WILL BE MOVED TO \r\n'" + folder
        + QDir::separator() + "Yedek-01_03_2025 - 140509.db' DATABASE FILE!!! ";
    const QString turkish = "MEVCUT GEÇİŞ VERİLERİNİN 16/03/2025 23:59:59 TARİHİ VE ÖNCEKİ KISMI \r\n'" + folder
                            + "' KLASÖRÜNDE OLUŞTURULACAK OLAN \r\n'Yedek-01_03_2025 - 140509.db' "
                              "VERİTABANI DOSYASINA KAYDEDİLECEKTİR!!! ";
    const struct
    {
        int language;
        QString backup;
        QString deleteAll;
    } cases[] = {
        {1, english,
         "WARNING!!! \r\nTHE EVENT LOGS WILL BE DELETED !!! Do you want to delete all the event logs?"},
        {0, turkish,
         "UYARI!!! \r\nGEÇİŞ VERİLERİ GERİ DÖNÜŞÜ OLMAYACAK ŞEKİLDE SİLİNECEK !!! "
         "Tüm geçiş verilerini silmek istiyor musunuz?"},
        {9, turkish,
         "UYARI!!! \r\nGEÇİŞ VERİLERİ GERİ DÖNÜŞÜ OLMAYACAK ŞEKİLDE SİLİNECEK !!! "
         "Tüm geçiş verilerini silmek istiyor musunuz?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        language = c.language;
        messages.clear();
        messages.answerNext({false, false});
        AccessDataProc proc(services());
        EXPECT_EQ(proc.cmdBackup_Click(), Outcome::Declined);
        EXPECT_EQ(proc.cmdDeleteLogs_Click(), Outcome::Declined);
        EXPECT_EQ(messages.texts(), (QStringList{c.backup, c.deleteAll}));
    }
    EXPECT_EQ(rows(db), 4);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(BackupNow, NoToTheSecondQuestionOrARefusedGateChangesNothing)
{
    AccessDataProc proc(services());
    for (auto run : {&AccessDataProc::cmdBackup_Click, &AccessDataProc::cmdDeleteLogs_Click}) {
        messages.clear();
        messages.answerNext({true, false});
        EXPECT_EQ((proc.*run)(), Outcome::Declined);
        EXPECT_EQ(messages.texts().value(1), kConfirm);

        // The rights lapsed while the dialog was open: the log-in is shown.
        messages.clear();
        session.loginDialogCreated();
        messages.answerNext({true, true});
        EXPECT_EQ((proc.*run)(), Outcome::NoRights);
        EXPECT_EQ(messages.texts().value(2), "Yetki hatası, Yönetici şifresi gerekli!");
        session.loggedInAs(QStringLiteral("admin"), true);
    }
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(rows(db), 4);
    EXPECT_FALSE(QFileInfo::exists(backupFolder())) << "nothing copied";
    EXPECT_EQ(viewRefreshes, 0);
    EXPECT_TRUE(busy.changes.isEmpty());
}

TEST_F(BackupNow, ABackupCopiesEveryRecordKeepsTodaysAndLeavesTheSchedule)
{
    ASSERT_FALSE(QFileInfo::exists(backupFolder()));
    messages.answerNext({true, true});
    AccessDataProc proc(services());
    EXPECT_EQ(proc.cmdBackup_Click(), Outcome::Done);

    EXPECT_EQ(backups(), QStringList{"Yedek-01_03_2025 - 140509.db"}) << "Yedek made when missing";
    auto copy = db::Database::openReadOnly(QDir(backupFolder()).filePath(backups().value(0)),
                                           {QStringLiteral("AccessDatas")});
    ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
    EXPECT_EQ(rows(copy.value()), 4);
    EXPECT_EQ(rows(db), 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MIN([Tarih]) FROM AccessDatas"))->toString(), "2025-03-17 00:00:00");
    EXPECT_EQ(lastBackupDate(), "2025-02-10") << "only the automatic backup moves it";

    EXPECT_EQ(messages.texts().value(2),
              "Yedekleme işlemi tamamlandı, Mevcut veritabanında sadece bugüne ilişkin kayıtlar bırakıldı\r\n"
                  + QDir::toNativeSeparators(QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509.db")));
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
    EXPECT_EQ(busyAtMessage.value(2), false) << "the message comes after the busy state";
    EXPECT_EQ(refreshedWhileBusy, QList<bool>{true});
    EXPECT_EQ(monitorRefreshes, 1);
}

TEST_F(BackupNow, AFailedCopyKeepsEveryRecordAndSaysSo)
{
    // A file where the folder should be: nothing can be written into it,
    // whoever runs the test.
    QFile blocker(backupFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    messages.answerNext({true, true});
    AccessDataProc proc(services());
    EXPECT_EQ(proc.cmdBackup_Click(), Outcome::Failed);
    EXPECT_EQ(proc.lastBackup().status, records::BackupResult::Status::CopyFailed);
    EXPECT_EQ(rows(db), 4);
    EXPECT_EQ(lastBackupDate(), "2025-02-10");
    ASSERT_EQ(messages.shown().size(), 3);
    EXPECT_TRUE(messages.texts().value(2).startsWith("Yedekleme dosyası oluşturulamadı, hiçbir kayıt silinmedi:\r\n"));
    EXPECT_TRUE(messages.texts().value(2).contains("Yedek-01_03_2025 - 140509.db"));
    EXPECT_EQ(messages.shown().value(2).icon, MsgIcon::Critical);
    EXPECT_EQ(viewRefreshes, 0);
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
}

TEST_F(BackupNow, DeleteAllEmptiesTheTableAndRefreshesTheView)
{
    messages.answerNext({true, true});
    AccessDataProc proc(services());
    EXPECT_EQ(proc.cmdDeleteLogs_Click(), Outcome::Done);
    EXPECT_EQ(rows(db), 0);
    EXPECT_EQ(viewRefreshes, 1);
    EXPECT_EQ(monitorRefreshes, 0) << "the event list keeps its rows until its next refresh";
    EXPECT_EQ(messages.texts().size(), 2) << "the emptied grid is the only answer";
    EXPECT_TRUE(backups().isEmpty());
    EXPECT_TRUE(busy.changes.isEmpty());
}

TEST_F(BackupNow, SavedSettingsSurviveAReopeningAndAnUnsavedChoiceIsDropped)
{
    {
        frmAccessDataProc dialog(services());
        EXPECT_EQ(dialog.cmbBackupPeriode->count(), 12);
        EXPECT_EQ(dialog.cmbBackupDay->count(), 15);
        EXPECT_EQ(dialog.cmbBackupPeriode->currentText(), "1");
        EXPECT_EQ(dialog.cmbBackupDay->currentText(), "15");
        dialog.cmbBackupPeriode->setCurrentText(QStringLiteral("6"));
        dialog.cmbBackupDay->setCurrentText(QStringLiteral("10"));
        dialog.cmdSave->click();
        dialog.cmbBackupPeriode->setCurrentText(QStringLiteral("3"));
        dialog.cmdClose->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    frmAccessDataProc reopened(services());
    EXPECT_EQ(reopened.cmbBackupPeriode->currentText(), "6");
    EXPECT_EQ(reopened.cmbBackupDay->currentText(), "10");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT [BackupPeriode] * 100 + [BackupDay] FROM ProgInit"))->toInt(), 610);
    EXPECT_EQ(lastBackupDate(), "2025-02-10");
    EXPECT_TRUE(messages.texts().isEmpty());

    // A stored value the list does not offer shows no choice and is kept.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE ProgInit SET [BackupDay] = 28")));
    frmAccessDataProc odd(services());
    EXPECT_EQ(odd.cmbBackupDay->currentIndex(), -1);
    odd.cmbBackupPeriode->setCurrentText(QStringLiteral("2"));
    EXPECT_TRUE(odd.cmdSave_Click());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT [BackupPeriode] * 100 + [BackupDay] FROM ProgInit"))->toInt(), 228);
}

// Another station's process holds the file past the busy time as "Kaydet"
// is pressed: the refusal is told once, in the operator's words and
// language, the file is not read again, and the dialog keeps the choice;
// pressed again after the hold, the choice is written.
TEST_F(BackupNow, ASettingsSaveOnAHeldFileIsToldOnceKeepsTheChoiceAndIsWrittenWhenPressedAgain)
{
    ConfigRecord englishConfig;
    englishConfig.Language = 1;
    Translator english(englishConfig);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(english.open(dir.path()));
    const struct
    {
        const char *name;
        const Translator *translator;
        const char *periode;
        const char *day;
        const char *told;
    } cases[] = {
        {"in Turkish", nullptr, "6", "10",
         "Yedekleme ayarları kaydedilemedi:\r\nVeritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!"},
        {"in English", &english, "3", "7",
         "The backup settings could not be saved:\r\nAnother station is using the database. Please try again!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        messages.setTranslator(c.translator);
        const int stored = db.scalar(QStringLiteral("SELECT [BackupPeriode] * 100 + [BackupDay] FROM ProgInit"))->toInt();
        frmAccessDataProc dialog(services());
        dialog.cmbBackupPeriode->setCurrentText(QString::fromLatin1(c.periode));
        dialog.cmbBackupDay->setCurrentText(QString::fromLatin1(c.day));
        {
            test::FileHeldByPeer hold(db.path(), QStringLiteral("UPDATE Users SET Adi = 'another station'"));
            ASSERT_TRUE(hold.held());
            // Past a short busy time; every statement that gives up on the
            // hold is counted.
            db::BusyWaitLimit busyTime(db, 300);
            EXPECT_FALSE(dialog.cmdSave_Click());
            EXPECT_EQ(busyTime.locksMet() - busyTime.waits(), 1) << "statements refused by the hold";
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.told)})
                << messages.texts().join(u'|').toStdString();
            EXPECT_EQ(messages.shown().value(0).icon, MsgIcon::Warning);
            EXPECT_EQ(dialog.cmbBackupPeriode->currentText(), c.periode);
            EXPECT_EQ(dialog.cmbBackupDay->currentText(), c.day);
            ASSERT_TRUE(hold.release());
        }
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT [BackupPeriode] * 100 + [BackupDay] FROM ProgInit"))->toInt(), stored);
        dialog.cmdSave->click();
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT [BackupPeriode] * 100 + [BackupDay] FROM ProgInit"))->toInt(),
                  QString::fromLatin1(c.periode).toInt() * 100 + QString::fromLatin1(c.day).toInt());
        EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join(u'|').toStdString();
    }
    messages.setTranslator(nullptr);
}

TEST_F(BackupNow, TheDialogsCaptionsComeFromTheLanguageDatabase)
{
    ConfigRecord english;
    english.Language = 1;
    Translator translator(english);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(translator.open(dir.path()));
    frmAccessDataProc dialog(services(), &translator);
    EXPECT_EQ(dialog.windowTitle(), "Database Operations and Backup");
    EXPECT_EQ(dialog.frAutoBackup->title(), "Automatic Backup Settings");
    EXPECT_EQ(dialog.cmdBackup->text(), "Back Up the Access Records Now");
    EXPECT_EQ(dialog.cmdClose->text(), "Close the Window");

    messages.setTranslator(&translator);
    messages.answerNext({true, false});
    language = 1;
    dialog.cmdDeleteLogs->click();
    EXPECT_EQ(messages.texts().value(1), "DO YOU CONFIRM?");
}

namespace {

// Counts the turns of the window thread's event loop while an operation
// runs: a timer of that thread that fires then.
class LoopWatch
{
public:
    explicit LoopWatch(const bool &running)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &running] { m_whileRunning += running ? 1 : 0; });
        m_timer.start(1);
    }
    int firedWhileRunning() const { return m_whileRunning; }

private:
    QTimer m_timer;
    int m_whileRunning = 0;
};

// The bytes of a file, read once no connection of the process holds it.
QByteArray bytesOfClosedFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lets the dialog finish what its last step queued (its layout).
void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QString indexDefinitions(const db::Database &db)
{
    return db.scalar(QStringLiteral("SELECT group_concat(name || ': ' || sql, '; ') FROM (SELECT name, sql FROM sqlite_master "
                                    "WHERE type = 'index' AND tbl_name = 'AccessDatas' ORDER BY name)"))
        ->toString();
}

} // namespace

namespace {

// Records whose texts and cards are marked, so their bytes can be looked
// for in the file: the date, the picture name and the card (stored as six
// big-endian bytes led by 0x5A5A5A5A5A).
const QByteArray kMarkedDate = "2011-11-11 11:";
const QByteArray kMarkedPicture = "marker-picture-";
const QByteArray kMarkedCard = QByteArray(5, '\x5A');

void addMarkedRecords(db::Database &db, int n)
{
    db::Transaction t(db);
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], [Tarih], "
                                         "[Kod], [Canli Resim]) VALUES (?, 1, ?, ?, ?, 1, ?)")));
    for (int i = 0; i < n; ++i) {
        q.addBindValue(1 + i % 8);
        q.addBindValue(i % 300);
        q.addBindValue(qint64(0x5A5A5A5A5A00) + i % 256);
        q.addBindValue(QString::fromLatin1(kMarkedDate) + QStringLiteral("%1:00").arg(i % 60, 2, 10, QChar(u'0')));
        q.addBindValue(QString::fromLatin1(kMarkedPicture) + QString::number(i));
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    ASSERT_TRUE(t.commit());
}

// What of the marked records the file's bytes still hold (table, index and
// free pages alike); empty when nothing.
QStringList markedBytesIn(const QByteArray &file)
{
    QStringList found;
    if (file.contains(kMarkedDate))
        found << QStringLiteral("a date");
    if (file.contains(kMarkedPicture))
        found << QStringLiteral("a picture name");
    if (file.contains(kMarkedCard))
        found << QStringLiteral("a card");
    return found;
}

const QRegularExpression kShare(QStringLiteral("^Silinen kayıtların yeri sıfırlanıyor: %(\\d+)$"));

} // namespace

// Deleting every record: the table emptied in one transaction, the access
// view refreshed at once, then the freed pages overwritten in pieces with
// the window's loop turning between them, the clock's jobs held, the main
// window busy and the count shown from the first pause on (the records,
// then the share of the pages). Every index stays, Kayit No goes on from
// where it was, and nothing of the records stays in the file's bytes, even
// on a connection that was set to leave freed pages as they are.
TEST_F(BackupNow, DeleteAllEmptiesTheTableAtOnceThenOverwritesItsPagesInPieces)
{
    addMarkedRecords(db, 2500);
    const qint64 records = rows(db);
    const qint64 lastKey = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"))->toLongLong();
    const QString indexes = indexDefinitions(db);
    ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA secure_delete = 0")));
    const int cacheSize = db.scalar(QStringLiteral("PRAGMA cache_size"))->toInt();
    messages.answerNext({true, true});
    AccessDataProcServices s = services();
    s.deletionPace.zeroPages = 40;
    s.deletionPace.holdMs = 0; // every piece of the same size, not sized by time
    s.deletionPace.pauseMs = 5;
    // When the view is refreshed: the rows the table has then, and the
    // counts shown before.
    QList<QPair<qint64, int>> refreshes;
    const auto refresh = s.refreshAccessView;
    s.refreshAccessView = [&] {
        refresh();
        refreshes.append({rows(db), int(counts.size())});
    };
    AccessDataProc proc(s);
    LoopWatch loop(running);
    EXPECT_EQ(proc.cmdDeleteLogs_Click(), Outcome::Done) << proc.lastDeletion().error.toStdString();

    EXPECT_EQ(rows(db), 0);
    EXPECT_TRUE(proc.lastDeletion().emptied);
    EXPECT_EQ(proc.lastDeletion().records, records);
    EXPECT_EQ(proc.lastDeletion().deleted, records);
    EXPECT_GE(proc.lastDeletion().pieces, 3) << "the pages are overwritten in pieces";
    EXPECT_GT(loop.firedWhileRunning(), 0) << "the window's loop turns between the pieces";
    EXPECT_EQ(runningChanges, (QList<bool>{true, false}));
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
    ASSERT_GE(counts.size(), 4);
    EXPECT_EQ(counts.first(), QStringLiteral("%1 / %1 silindi").arg(records));
    int lastShare = -1;
    for (int i = 1; i + 1 < counts.size(); ++i) {
        const QRegularExpressionMatch m = kShare.match(counts.at(i));
        ASSERT_TRUE(m.hasMatch()) << counts.at(i).toStdString();
        EXPECT_GE(m.captured(1).toInt(), lastShare);
        lastShare = m.captured(1).toInt();
    }
    EXPECT_EQ(lastShare, 100);
    EXPECT_EQ(counts.last(), QString()) << "the count is taken away at the end";
    EXPECT_FALSE(countShownWhileBusy.contains(false)) << "the count is shown with the window busy";
    EXPECT_EQ(refreshes, (QList<QPair<qint64, int>>{{0, 0}})) << "once, as soon as the records were gone";
    EXPECT_EQ(messages.texts().size(), 2) << "the emptied grid is the only answer";
    EXPECT_EQ(indexDefinitions(db), indexes);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA user_version"))->toInt(), 0) << "no zeroing owed";
    EXPECT_FALSE(db.hasTable(QString::fromLatin1(kZeroingTable)));
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA secure_delete"))->toInt(), 0) << "the connection's own setting is back";
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA cache_size"))->toInt(), cacheSize) << "and so is its page cache";
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), "ok");
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                       "VALUES (1, 1, 7, '2025-03-17 14:10:00', 1)")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"))->toLongLong(), lastKey + 1)
        << "Kayit No goes on from where it was";

    const QString path = db.path();
    db = db::Database();
    const QByteArray file = bytesOfClosedFile(path);
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(markedBytesIn(file), QStringList()) << "of a deleted record, still in the file";
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
}

// A deletion stopped part way, by another station that holds the file past
// the busy time, by a record that cannot be deleted (a trigger watches the
// table, so the records go in pieces of rows) or by a quit of the program,
// keeps every index of the table, and says in the operator's language why
// it stopped and how many records went of how many, never in the database
// driver's words; when the records went but their pages are not all
// overwritten yet, it says the next start finishes them; a quit while the
// file is read before the emptying deletes nothing and says so.
TEST_F(BackupNow, ADeleteAllStoppedPartWayKeepsEveryIndexAndTellsTheCountInTheOperatorsLanguage)
{
    const QString indexes = indexDefinitions(db);
    ConfigRecord englishConfig;
    englishConfig.Language = 1;
    Translator english(englishConfig);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(english.open(dir.path()));
    // A short busy time, so another station's hold stops the deletion soon.
    const QString path = db.path();
    db = db::Database();
    db::OpenOptions shortBusy;
    shortBusy.busyTimeoutMs = 300;
    auto reopened = db::Database::open(path, shortBusy);
    ASSERT_TRUE(reopened.ok()) << reopened.error().toStdString();
    db = std::move(reopened.value());

    enum class Stop { HeldBeforeItBegins, HeldDuringTheZeroing, ARecordCannotGo, Quit, QuitDuringTheRead };
    const QString owedTr = QStringLiteral("\r\nSilinen kayıtların yeri programın bir sonraki açılışında sıfırlanacak.");
    const QString owedEn = QStringLiteral("\r\nThe space of the deleted records will be overwritten the next time the program starts.");
    const struct
    {
        const char *name;
        Stop stop;
        const Translator *translator;
        QString told; // %1: the records there were
    } cases[] = {
        {"another station holds the file at the start, in Turkish", Stop::HeldBeforeItBegins, nullptr,
         "Geçiş verileri silinemedi, veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!"},
        {"another station holds the file at the start, in English", Stop::HeldBeforeItBegins, &english,
         "The access records could not be deleted: another station is using the database. Please try again!"},
        {"another station holds the file during the zeroing, in Turkish", Stop::HeldDuringTheZeroing, nullptr,
         "Silinen kayıtların yeri sıfırlanamadı, veritabanı başka bir istasyonda kullanılıyor.\r\n%1 / %1 silindi" + owedTr},
        {"another station holds the file during the zeroing, in English", Stop::HeldDuringTheZeroing, &english,
         "The space of the deleted records could not be overwritten: another station is using the database.\r\n"
         "%1 / %1 deleted" + owedEn},
        {"a record cannot be deleted, in Turkish", Stop::ARecordCannotGo, nullptr,
         "Geçiş verileri silinemedi, veritabanı hatası oluştu!\r\n200 / %1 silindi"},
        {"a record cannot be deleted, in English", Stop::ARecordCannotGo, &english,
         "The access records could not be deleted: a database error occurred!\r\n200 / %1 deleted"},
        {"the program quits during the zeroing, in Turkish", Stop::Quit, nullptr,
         "Program kapatılmak istendiği için geçiş verilerinin silinmesi durduruldu.\r\n%1 / %1 silindi" + owedTr},
        {"the program quits during the zeroing, in English", Stop::Quit, &english,
         "Deleting the access records was stopped because the program was asked to close.\r\n%1 / %1 deleted" + owedEn},
        {"the program quits while the file is read before the emptying, in Turkish", Stop::QuitDuringTheRead, nullptr,
         "Program kapatılmak istendiği için geçiş verilerinin silinmesi durduruldu.\r\nHiçbir geçiş verisi silinmedi."},
        {"the program quits while the file is read before the emptying, in English", Stop::QuitDuringTheRead, &english,
         "Deleting the access records was stopped because the program was asked to close.\r\n"
         "No access record was deleted."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.exec(QStringLiteral("DROP TRIGGER IF EXISTS stuck")));
        addMarkedRecords(db, 996 - int(rows(db)));
        const qint64 before = rows(db);
        if (c.stop == Stop::ARecordCannotGo) {
            // The 251st record cannot be deleted: the third piece fails.
            const qint64 stuck = db.scalar(QStringLiteral("SELECT [Kayit No] FROM AccessDatas ORDER BY [Kayit No] "
                                                          "LIMIT 1 OFFSET 250"))->toLongLong();
            ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER stuck BEFORE DELETE ON AccessDatas WHEN old.[Kayit No] = %1 "
                                               "BEGIN SELECT RAISE(ABORT, 'stuck'); END")
                                    .arg(stuck)));
        }
        messages.clear();
        messages.setTranslator(c.translator);
        messages.answerNext({true, true});
        busy.changes.clear();
        counts.clear();
        QProcess holder;
        const auto hold = [&] {
            holder.start(QStringLiteral(VT_DBPEER),
                         {QStringLiteral("hold"), path,
                          QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                         "VALUES (9, 1, 1, '2025-03-17 12:00:00', 1)")});
            EXPECT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
            EXPECT_EQ(holder.readLine().trimmed(), QByteArray("held"));
        };
        // Read before another station may hold the file: a read under its
        // hold fails.
        auto freeBefore = db.scalar(QStringLiteral("PRAGMA freelist_count"));
        ASSERT_TRUE(freeBefore.ok()) << freeBefore.error().toStdString();
        if (c.stop == Stop::HeldBeforeItBegins)
            hold();
        AccessDataProcServices s = services();
        s.deletionPace.firstRows = 100;
        s.deletionPace.holdMs = 0;
        s.deletionPace.zeroPages = 5;
        s.deletionPace.pauseMs = 0;
        // The file is read in steps of 16 KiB, so that it takes several,
        // where the program is to quit during that read.
        const bool quits = c.stop == Stop::Quit || c.stop == Stop::QuitDuringTheRead;
        if (c.stop == Stop::QuitDuringTheRead)
            s.deletionPace.fileRead.firstBytes = s.deletionPace.fileRead.fewestBytes =
                s.deletionPace.fileRead.mostBytes = 16 << 10;
        // The other station takes the file, or the program is asked to
        // quit, at the second count: during the zeroing (or after two
        // pieces of rows, or two steps of the read), and keeps it until the
        // deletion has given up.
        s.showDeletionCount = [&](const QString &text) {
            counts << text;
            if (counts.size() != 2)
                return;
            if (c.stop == Stop::HeldDuringTheZeroing)
                hold();
            if (quits)
                QCoreApplication::exit(0);
        };
        AccessDataProc proc(s);
        std::optional<Outcome> outcome;
        if (quits) {
            QTimer::singleShot(0, [&] { outcome = proc.cmdDeleteLogs_Click(); });
            QCoreApplication::exec();
        } else {
            outcome = proc.cmdDeleteLogs_Click();
        }
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(*outcome, Outcome::Failed);
        if (holder.state() != QProcess::NotRunning) {
            holder.write("\n");
            holder.closeWriteChannel();
            ASSERT_TRUE(holder.waitForFinished(20000));
        }
        const bool held = c.stop == Stop::HeldBeforeItBegins || c.stop == Stop::HeldDuringTheZeroing;
        const qint64 went = before + (held ? 1 : 0) - rows(db);
        const qint64 expectedGone = c.stop == Stop::ARecordCannotGo                                         ? 200
                                    : c.stop == Stop::HeldBeforeItBegins || c.stop == Stop::QuitDuringTheRead ? 0
                                                                                                              : before;
        EXPECT_EQ(went, expectedGone);
        EXPECT_EQ(proc.lastDeletion().deleted, went);
        EXPECT_EQ(proc.lastDeletion().zeroingOwed, c.stop == Stop::HeldDuringTheZeroing || c.stop == Stop::Quit);
        EXPECT_EQ(zeroingOwed(db), proc.lastDeletion().zeroingOwed) << "the mark stays while zeroing is owed";
        if (quits) {
            EXPECT_EQ(counts.size(), 3) << "no piece after the quit, the count taken away";
        }
        if (c.stop == Stop::QuitDuringTheRead) {
            bool readShown = false;
            for (int share = 0; share <= 100; ++share)
                readShown = readShown || counts.value(1) == messages.render(readingShare(share));
            EXPECT_TRUE(readShown) << "the read's share: " << counts.value(1).toStdString();
            EXPECT_FALSE(proc.lastDeletion().emptied);
            auto freeAfter = db.scalar(QStringLiteral("PRAGMA freelist_count"));
            ASSERT_TRUE(freeAfter.ok()) << freeAfter.error().toStdString();
            EXPECT_EQ(freeAfter->toLongLong(), freeBefore->toLongLong()) << "no page was freed";
        }
        ASSERT_EQ(messages.texts().size(), 3);
        EXPECT_EQ(messages.texts().value(2), c.told.arg(before));
        EXPECT_EQ(messages.shown().value(2).icon, MsgIcon::Warning);
        EXPECT_EQ(indexDefinitions(db), indexes) << "every index stays";
        auto integrity = db.scalar(QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(integrity.ok()) << integrity.error().toStdString();
        EXPECT_EQ(integrity->toString(), "ok");
        EXPECT_FALSE(db.inTransaction());
        // Busy from the first wait, for another station's lock too, and
        // back before the message.
        EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
        EXPECT_EQ(busyAtMessage.value(busyAtMessage.size() - 1, true), false);
        EXPECT_EQ(runningChanges.value(runningChanges.size() - 1, true), false);
        // What is owed is finished before the next case.
        ASSERT_TRUE(finishOwedZeroing(db).ok);
    }
    messages.setTranslator(nullptr);
}

// Why a deletion stopped, as the operator is told it, for what the cases
// above cannot bring about on a test machine: a full disk, when the table
// is emptied and when its pages are overwritten.
TEST_F(BackupNow, AFullDiskIsToldAsAFullDisk)
{
    ConfigRecord englishConfig;
    englishConfig.Language = 1;
    Translator english(englishConfig);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(english.open(dir.path()));
    DeletionResult emptying;
    emptying.errorKind = db::ErrorKind::DiskFull;
    emptying.error = QStringLiteral("database or disk is full");
    DeletionResult zeroing = emptying;
    zeroing.records = zeroing.deleted = 40;
    zeroing.emptied = zeroing.zeroingOwed = true;
    const struct
    {
        const char *name;
        DeletionResult result;
        const Translator *translator;
        QString told;
    } cases[] = {
        {"emptying, Turkish", emptying, nullptr, "Geçiş verileri silinemedi, diskte yer kalmadı!"},
        {"emptying, English", emptying, &english, "The access records could not be deleted: the disk is full!"},
        {"zeroing, Turkish", zeroing, nullptr,
         "Silinen kayıtların yeri sıfırlanamadı, diskte yer kalmadı!\r\n40 / 40 silindi\r\n"
         "Silinen kayıtların yeri programın bir sonraki açılışında sıfırlanacak."},
        {"zeroing, English", zeroing, &english,
         "The space of the deleted records could not be overwritten: the disk is full!\r\n40 / 40 deleted\r\n"
         "The space of the deleted records will be overwritten the next time the program starts."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.setTranslator(c.translator);
        EXPECT_EQ(messages.render(deletionFailure(c.result)), c.told);
    }
    messages.setTranslator(nullptr);
}

// Clicks and keys made while a deletion runs are dropped, not acted on
// when it ends; once it has ended, they are taken again.
TEST_F(BackupNow, InputMadeDuringADeleteAllIsDropped)
{
    addMarkedRecords(db, 1500);
    QPushButton other(QStringLiteral("other"));
    other.show();
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&clicks] { ++clicks; });
    const auto click = [&other] {
        const QPointF at(other.rect().center());
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(&other, new QMouseEvent(type, at, other.mapToGlobal(at), Qt::LeftButton,
                                                                type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                                 : Qt::NoButton,
                                                                Qt::NoModifier));
        QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        QCoreApplication::postEvent(&other, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    };
    messages.answerNext({true, true});
    AccessDataProcServices s = services();
    s.deletionPace.zeroPages = 10;
    s.deletionPace.holdMs = 0; // every piece of the same size, not sized by time
    s.deletionPace.pauseMs = 5;
    s.showDeletionCount = [&](const QString &text) {
        if (!text.isEmpty())
            click();
    };
    AccessDataProc proc(s);
    EXPECT_EQ(proc.cmdDeleteLogs_Click(), Outcome::Done) << proc.lastDeletion().error.toStdString();
    ASSERT_GE(proc.lastDeletion().pieces, 2);
    settle();
    EXPECT_EQ(clicks, 0) << "a click made during the deletion acted";
    click();
    settle();
    EXPECT_EQ(clicks, 2) << "the click and the key after the deletion act";
}

namespace {

// What the other station (vt_test_reportstation) told at its end.
struct ReportStationFigures
{
    bool ok = false;
    long rounds = 0, missing = 0, failed = 0, saves = 0;
    double saveMaxMs = 0, readMaxMs = 0;
    QString missingNames, output;
};

ReportStationFigures stopReportStation(QProcess &station)
{
    ReportStationFigures f;
    station.closeWriteChannel();
    if (!station.waitForFinished(120000)) {
        station.kill();
        station.waitForFinished();
    }
    f.output = QString::fromUtf8(station.readAllStandardOutput() + station.readAllStandardError());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("rounds (\\d+) missing (\\d+) failed (\\d+) save_max_ms ([\\d.]+) "
                                          ".* missing_names (\\S+) read_max_ms ([\\d.]+) saves (\\d+)"))
            .match(f.output);
    if (station.exitCode() != 0 || !m.hasMatch())
        return f;
    f.ok = true;
    f.rounds = m.captured(1).toLong();
    f.missing = m.captured(2).toLong();
    f.failed = m.captured(3).toLong();
    f.saveMaxMs = m.captured(4).toDouble();
    f.missingNames = m.captured(5);
    f.readMaxMs = m.captured(6).toDouble();
    f.saves = m.captured(7).toLong();
    return f;
}

} // namespace

// Every record deleted while another station, a process of its own, makes
// the four attendance lists, the inside report and the card-holder report
// round after round and saves a record every 100 ms: whenever it reads,
// before and after each report, the file has every index of the table;
// none of its reports, saves or reads of the schema fails, and its saves
// go on between the pieces of the zeroing; its records saved after the
// table was emptied stay, numbered on from the deleted ones; and nothing
// of the deleted records is left in the file's bytes. How long its saves
// and reads waited depends on the machine (a sanitizer build runs several
// times slower): they are recorded here and measured in bench_stationwaits.
TEST_F(BackupNow, ADeleteAllBesideAStationMakingItsReportsKeepsEveryIndexForItsReads)
{
    // 200,000 records of 300 card holders over the 60 days before today.
    {
        db::Transaction t(db);
        for (int id = 1; id <= 300; ++id)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) "
                                               "VALUES (:id, 7000 + :id, 'Ad', 'Soyad', 1)"),
                                {{QStringLiteral(":id"), id}}));
        QSqlQuery q(db.connection());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                             "[Gecis Tipi], Kod, [Global Bolge No], [Canli Resim]) "
                                             "VALUES (?, 1, ?, ?, ?, ?, 1, 1, ?)")));
        const QDateTime start(QDate(2025, 1, 16), QTime(0, 0));
        for (int i = 0; i < 200'000; ++i) {
            const int id = 1 + (i * 7919) % 300;
            q.addBindValue(1 + i % 8);
            q.addBindValue(id);
            q.addBindValue(7000 + id);
            q.addBindValue(start.addSecs(qint64(i) * 26).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            q.addBindValue(i % 2);
            q.addBindValue(QString::fromLatin1(kMarkedPicture) + QString::number(i));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(t.commit());
    }
    const QString indexes = indexDefinitions(db);
    const qint64 records = rows(db);
    const qint64 lastKey = db.scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"))->toLongLong();

    QProcess station;
    station.start(QStringLiteral(VT_REPORTSTATION), {db.path(), QStringLiteral("2025-03-16")});
    ASSERT_TRUE(station.waitForReadyRead(120000)) << station.readAllStandardError().toStdString();
    ASSERT_EQ(station.readLine().trimmed(), QByteArray("working")) << station.readAllStandardError().toStdString();

    messages.answerNext({true, true});
    AccessDataProcServices s = services();
    s.deletionPace.pauseMs = 100;
    // The other station's records in the file at each share of the
    // zeroing, read between its pieces.
    QList<qint64> theirsDuringTheZeroing;
    const auto counted = s.showDeletionCount;
    s.showDeletionCount = [&](const QString &text) {
        counted(text);
        if (kShare.match(text).hasMatch())
            theirsDuringTheZeroing
                << db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Panel ID] = 9"))->toLongLong();
    };
    AccessDataProc proc(s);
    EXPECT_EQ(proc.cmdDeleteLogs_Click(), Outcome::Done) << proc.lastDeletion().error.toStdString();
    const ReportStationFigures other = stopReportStation(station);

    ASSERT_TRUE(other.ok) << other.output.toStdString();
    EXPECT_GE(other.rounds, 2) << "the other station read while the records went";
    EXPECT_EQ(other.missing, 0) << "reads that found indexes missing: " << other.missingNames.toStdString();
    EXPECT_EQ(other.failed, 0) << other.output.toStdString();
    // Its reports' times beside their usual ones are the benchmark's
    // (bench_stationwaits); a save and a read of the schema are the waits
    // for the file, mostly.
    RecordProperty("other_station_longest_save_ms", int(other.saveMaxMs));
    RecordProperty("other_station_longest_schema_read_ms", int(other.readMaxMs));
    RecordProperty("longest_transaction_ms", int(proc.lastDeletion().longestPieceMs));
    RecordProperty("longest_lock_wait_ms", int(proc.lastDeletion().longestLockWaitMs));
    ASSERT_GE(theirsDuringTheZeroing.size(), 2);
    EXPECT_GT(theirsDuringTheZeroing.last(), theirsDuringTheZeroing.first())
        << "the other station's saves went on between the zeroing's pieces";
    EXPECT_GE(proc.lastDeletion().deleted, records);
    EXPECT_GE(proc.lastDeletion().pieces, 2);
    EXPECT_EQ(indexDefinitions(db), indexes);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Panel ID] <> 9"))->toLongLong(), 0);
    const qint64 kept = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Panel ID] = 9"))->toLongLong();
    EXPECT_GE(kept, 1) << "its saves after the table was emptied stay";
    EXPECT_LT(kept, other.saves);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MIN([Kayit No]) FROM AccessDatas"))->toLongLong(),
              lastKey + (other.saves - kept) + 1)
        << "numbered on from the deleted records, the other station's earlier saves among them";
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
    // The first count after the read's shares.
    const QRegularExpression deletedCount(QStringLiteral("^(\\d+) / (\\d+) silindi$"));
    const auto firstCount = std::find_if(counts.begin(), counts.end(),
                                         [&](const QString &text) { return deletedCount.match(text).hasMatch(); });
    ASSERT_NE(firstCount, counts.end()) << counts.join(QLatin1Char('|')).toStdString();
    const QRegularExpressionMatch first = deletedCount.match(*firstCount);
    // The records there when it was emptied: ours and the other station's
    // saves until then.
    EXPECT_EQ(first.captured(1), first.captured(2));
    EXPECT_GT(first.captured(2).toLongLong(), records);

    const QString path = db.path();
    db = db::Database();
    EXPECT_EQ(markedBytesIn(bytesOfClosedFile(path)), QStringList()) << "of a deleted record, still in the file";
}

// The count under "Geçiş Verileri Tablosunu Sil" while a deletion runs: the
// dialog shows it whole, the file's share read before the emptying, the
// records' count and then the pages' share, in Turkish and in English, with
// the largest counts a station holds; at the end it is gone and the dialog
// is as before.
TEST_F(BackupNow, TheDeletionCountFitsTheDialogInBothLanguages)
{
    ConfigRecord englishConfig;
    englishConfig.Language = 1;
    Translator english(englishConfig);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(english.open(dir.path()));
    const struct
    {
        const char *name;
        const Translator *translator;
        QRegularExpression read, count, share;
    } cases[] = {{"Turkish", nullptr, QRegularExpression(QStringLiteral("^Silinecek kayıtlar okunuyor: %\\d+$")),
                  QRegularExpression(QStringLiteral("^600 / 600 silindi$")), kShare},
                 {"English", &english, QRegularExpression(QStringLiteral("^Reading the records to be deleted: \\d+%$")),
                  QRegularExpression(QStringLiteral("^600 / 600 deleted$")),
                  QRegularExpression(QStringLiteral("^Overwriting the space of the deleted records: \\d+%$"))}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM AccessDatas")));
        addMarkedRecords(db, 600);
        messages.clear();
        messages.setTranslator(c.translator);
        messages.answerNext({true, true});
        AccessDataProcServices s = services();
        s.deletionPace.zeroPages = 4;
        s.deletionPace.holdMs = 0; // every piece of the same size, not sized by time
        s.deletionPace.pauseMs = 20;
        // The file read in steps of 16 KiB, so its share shows too.
        s.deletionPace.fileRead.firstBytes = s.deletionPace.fileRead.fewestBytes = s.deletionPace.fileRead.mostBytes =
            16 << 10;
        s.deletionPace.fileRead.pauseMs = 20;
        frmAccessDataProc dialog(s, c.translator);
        dialog.show();
        settle();
        const QSize before = dialog.size();
        EXPECT_FALSE(dialog.lblDeleteLogsCount->isVisible());
        QStringList shown, faults;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            if (!dialog.lblDeleteLogsCount->isVisible() || shown.contains(dialog.lblDeleteLogsCount->text()))
                return;
            shown << dialog.lblDeleteLogsCount->text();
            // The widest count a station can show, laid out as the dialog
            // lays it out.
            const QString text = dialog.lblDeleteLogsCount->text();
            dialog.lblDeleteLogsCount->setText(
                QString(text).replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("99999999")));
            settle();
            faults << test::fitFaults(&dialog);
            dialog.lblDeleteLogsCount->setText(text);
        });
        look.start(1);
        EXPECT_EQ(dialog.cmdDeleteLogs_Click(), Outcome::Done);
        look.stop();
        // The read's share, the count, then the zeroing's share.
        int at = 0;
        while (at < shown.size() && c.read.match(shown.at(at)).hasMatch())
            ++at;
        EXPECT_GE(at, 1) << "the read's share was shown";
        ASSERT_GE(shown.size(), at + 2) << "the count and the share were shown during the deletion";
        EXPECT_TRUE(c.count.match(shown.at(at)).hasMatch()) << shown.at(at).toStdString();
        for (const QString &text : shown.mid(at + 1))
            EXPECT_TRUE(c.share.match(text).hasMatch()) << text.toStdString();
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(dialog.lblDeleteLogsCount->isVisible());
        settle();
        EXPECT_EQ(dialog.size(), before);
    }
    messages.setTranslator(nullptr);
}

// "Backup now" while another station writes steadily: the copy runs off the
// window's thread, whose loop turns all along with the main window busy and
// the clock's jobs held; the copy holds every record of the file up to its
// last one, as the file had them, and the older of them are gone from the
// file; the other station's writes all went through.
TEST_F(BackupNow, ABackupUnderSteadyWritesKeepsTheWindowTurningAndCopiesTheFileWhole)
{
    {
        db::Transaction t(db);
        for (int i = 0; i < 3000; ++i)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Kart ID], [Tarih], [Kod], "
                                               "[Canli Resim]) VALUES (1, 2, :i % 300, 9000 + :i, :t, 1, :p)"),
                                {{QStringLiteral(":i"), i},
                                 {QStringLiteral(":t"), QStringLiteral("2025-03-%1 10:00:00").arg(1 + i % 17, 2, 10, QChar(u'0'))},
                                 {QStringLiteral(":p"), QStringLiteral("snapshot-%1.jpg").arg(i)}}));
        ASSERT_TRUE(t.commit());
    }
    const QString older = QStringLiteral("[Tarih] < '2025-03-17'");
    const QStringList olderBefore = test::rowsOf(db, older);
    test::SteadyWriter writer(QStringLiteral(VT_DBPEER), db.path(), 10,
                              QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                             "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)"));
    ASSERT_TRUE(writer.waitWriting());

    messages.answerNext({true, true});
    AccessDataProc proc(services());
    QList<bool> busyWhileRunning;
    LoopWatch loop(running);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (running)
            busyWhileRunning << busy.busy;
    });
    watch.start(1);
    EXPECT_EQ(proc.cmdBackup_Click(), Outcome::Done);
    const test::SteadyWriter::Outcome wrote = writer.stop();
    watch.stop();
    ASSERT_TRUE(proc.lastBackup().ok()) << proc.lastBackup().error.toStdString();
    ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
    EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
    EXPECT_GT(wrote.commits, 0);

    EXPECT_GT(loop.firedWhileRunning(), 0) << "the window's loop turned during the backup";
    EXPECT_FALSE(busyWhileRunning.isEmpty());
    EXPECT_FALSE(busyWhileRunning.contains(false)) << "the main window is busy all along";
    EXPECT_EQ(runningChanges, (QList<bool>{true, false}));

    auto copy = db::Database::openReadOnly(proc.lastBackup().file, {QStringLiteral("AccessDatas")});
    ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
    const qint64 last = copy->scalar(QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"))->toLongLong();
    const QString upToTheCopy = QStringLiteral("[Kayit No] <= %1").arg(last);
    EXPECT_EQ(test::rowsOf(copy.value(), older), olderBefore);
    EXPECT_EQ(test::rowsOf(copy.value(), QStringLiteral("NOT ") + older), test::rowsOf(db, upToTheCopy));
    EXPECT_TRUE(test::rowsOf(db, older).isEmpty());
    EXPECT_EQ(proc.lastBackup().deletedRecords, olderBefore.size());
}

namespace {

// Every access record of the file and of each backup in Yedek, each record
// once: what the site still has.
QStringList everyRecordKept(const db::Database &db, const QString &backupFolder)
{
    QStringList all = test::rowsOf(db);
    for (const QString &name : QDir(backupFolder).entryList({QStringLiteral("*.db")}, QDir::Files)) {
        auto copy = db::Database::openReadOnly(QDir(backupFolder).filePath(name), {QStringLiteral("AccessDatas")});
        if (!copy)
            return {QStringLiteral("unreadable backup ") + name + QStringLiteral(": ") + copy.error()};
        all += test::rowsOf(copy.value());
    }
    all.sort();
    all.removeDuplicates();
    return all;
}

} // namespace

// Two backups in one second (the clock shows the same moment; a second
// "Yedekle" of the same stamp) each delete the older records: the second
// is asked and written under the next name of the series, and every record
// is still in the file or in one of the two copies.
TEST_F(BackupNow, TwoBackupsOfOneStampKeepBothCopiesAndEveryRecord)
{
    const auto addOlder = [this](int panel) {
        for (const char *tarih : {"2025-03-01 08:00:00", "2025-03-16 09:00:00"})
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                               "VALUES (:p, 1, 7, :t, 1)"),
                                {{QStringLiteral(":p"), panel}, {QStringLiteral(":t"), QString::fromLatin1(tarih)}}));
    };
    QStringList before = test::rowsOf(db);
    const QString first = QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509.db");
    const QString second = QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509 (2).db");
    AccessDataProc proc(services());
    messages.answerNext({true, true});
    ASSERT_EQ(proc.cmdBackup_Click(), Outcome::Done);
    EXPECT_EQ(proc.lastBackup().file, first);
    EXPECT_EQ(proc.lastBackup().deletedRecords, 2);

    // A download of older records from a panel meanwhile.
    addOlder(2);
    before += test::rowsOf(db, QStringLiteral("[Panel ID] = 2"));
    messages.clear();
    messages.answerNext({true, true});
    ASSERT_EQ(proc.cmdBackup_Click(), Outcome::Done);
    EXPECT_TRUE(messages.texts().value(0).contains("'Yedek-01_03_2025 - 140509 (2).db'")) << messages.texts().value(0).toStdString();
    EXPECT_EQ(proc.lastBackup().file, second);
    EXPECT_EQ(proc.lastBackup().deletedRecords, 2);
    EXPECT_TRUE(messages.texts().value(2).endsWith("\r\n" + QDir::toNativeSeparators(second)));

    EXPECT_EQ(backups(), (QStringList{"Yedek-01_03_2025 - 140509 (2).db", "Yedek-01_03_2025 - 140509.db"}));
    auto kept = db::Database::openReadOnly(first, {QStringLiteral("AccessDatas")});
    ASSERT_TRUE(kept.ok()) << kept.error().toStdString();
    EXPECT_EQ(rows(kept.value()), 4) << "the first copy is as it was made";
    before.sort();
    EXPECT_EQ(everyRecordKept(db, backupFolder()), before);
    EXPECT_EQ(rows(db), 2);
}

// Another file takes the name the question gave before the copy is named
// (another backup, a copy made by hand): it stays as it is, and the backup
// takes the next free name and says so.
TEST_F(BackupNow, ANameTakenAfterTheQuestionIsNeverReplaced)
{
    const QString asked = QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509.db");
    ASSERT_TRUE(QDir().mkpath(backupFolder()));
    QFile leftover(QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509 (2).db.part"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    messages.onShown = [&](const ScriptedMessages::Shown &shown) {
        if (shown.text != kConfirm)
            return;
        QFile other(asked);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
    };
    messages.answerNext({true, true});
    AccessDataProc proc(services());
    ASSERT_EQ(proc.cmdBackup_Click(), Outcome::Done);
    const QString taken = QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509 (2).db");
    EXPECT_TRUE(messages.texts().value(0).contains("'Yedek-01_03_2025 - 140509.db'"));
    EXPECT_EQ(proc.lastBackup().file, taken);
    EXPECT_EQ(messages.texts().value(2),
              "Yedekleme işlemi tamamlandı, Mevcut veritabanında sadece bugüne ilişkin kayıtlar bırakıldı\r\n"
              "Sorulan ad bu arada başka bir dosyaya verildiği için yedek şu adla kaydedildi:\r\n"
                  + QDir::toNativeSeparators(taken));
    QFile other(asked);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("someone else's"));
    EXPECT_EQ(backups(), (QStringList{"Yedek-01_03_2025 - 140509 (2).db", "Yedek-01_03_2025 - 140509.db"}))
        << "the scratch file a killed copy of the numbered name left is gone too";
    auto copy = db::Database::openReadOnly(taken, {QStringLiteral("AccessDatas")});
    ASSERT_TRUE(copy.ok()) << copy.error().toStdString();
    EXPECT_EQ(rows(copy.value()), 4);
    EXPECT_EQ(rows(db), 2);
}

// The program is asked to quit (a log-out of the desktop) while the copy
// runs: the wait ends, the copy is stopped, and the operator is told that
// no backup was made and nothing was deleted.
TEST_F(BackupNow, AQuitDuringTheCopySaysNoBackupWasMade)
{
    AccessDataProcServices s = services();
    const auto wasRunning = s.running;
    s.running = [wasRunning](bool on) {
        wasRunning(on);
        if (on)
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    };
    AccessDataProc proc(s);
    messages.answerNext({true, true});
    std::optional<Outcome> outcome;
    QTimer::singleShot(0, [&] { outcome = proc.cmdBackup_Click(); });
    QCoreApplication::exec();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, Outcome::Failed);
    EXPECT_EQ(proc.lastBackup().status, records::BackupResult::Status::CopyFailed);
    ASSERT_EQ(messages.texts().size(), 3);
    EXPECT_EQ(messages.texts().value(2),
              "Yedekleme dosyası oluşturulamadı, hiçbir kayıt silinmedi:\r\n"
                  + QDir::toNativeSeparators(QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509.db"))
                  + "\r\nProgram kapatılmak istendiği için yedekleme durduruldu.");
    EXPECT_EQ(messages.shown().value(2).icon, MsgIcon::Critical);
    EXPECT_TRUE(QDir(backupFolder()).entryList(QDir::Files).isEmpty()) << "no copy, no scratch file";
    EXPECT_EQ(rows(db), 4);
    EXPECT_EQ(viewRefreshes, 0);
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
}

// "Yedekle" where more records of today stay than go: the older ones go in
// pieces, each its own transaction after a pause, the first of the fewest
// records, and the count shows before each pause as deleting all records
// shows it. A quit of the program at the pause after the first piece stops
// the deletion there: the first piece went whole and no other goes (none
// without its pause); the operator is told how many went, and every record
// is in the file or in the copy.
TEST_F(BackupNow, AQuitDuringTheBackupsDeletionStopsItBetweenTwoPiecesAndTellsWhatWent)
{
    constexpr int kOld = 2500, kToday = 2600;
    ASSERT_NO_FATAL_FAILURE(addOldAndToday(kOld, kToday));
    QStringList every = test::rowsOf(db);
    const qint64 going = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas WHERE [Tarih] < '2025-03-17'"))->toLongLong();
    const qint64 all = rows(db);

    AccessDataProcServices s = services();
    s.showDeletionCount = [this](const QString &text) {
        counts << text;
        countShownWhileBusy << busy.busy;
        if (counts.size() == 2)
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    };
    AccessDataProc proc(s);
    messages.answerNext({true, true});
    std::optional<Outcome> outcome;
    QTimer::singleShot(0, [&] {
        outcome = proc.cmdBackup_Click();
        // Ends the loop also where no count was shown.
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(*outcome, Outcome::Failed);
    EXPECT_EQ(proc.lastBackup().status, records::BackupResult::Status::DeleteFailed);
    constexpr int kFirstPiece = 100;
    EXPECT_EQ(proc.lastBackup().deletedRecords, kFirstPiece) << "the first piece went whole, and no other";
    EXPECT_EQ(rows(db), all - kFirstPiece);
    EXPECT_EQ(counts, (QStringList{QStringLiteral("0 / %1 silindi").arg(going),
                                   QStringLiteral("%1 / %2 silindi").arg(kFirstPiece).arg(going), QString()}));
    EXPECT_EQ(countShownWhileBusy.value(0), true);
    ASSERT_EQ(messages.texts().size(), 3);
    EXPECT_EQ(messages.texts().value(2),
              "Yedekleme dosyası oluşturuldu, ancak eski kayıtların silinmesi durduruldu:\r\n"
                  + QDir::toNativeSeparators(QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509.db"))
                  + "\r\nProgram kapatılmak istendiği için eski kayıtların silinmesi durduruldu.\r\nSilinen kayıt sayısı: 100");
    EXPECT_EQ(messages.shown().value(2).icon, MsgIcon::Warning);
    every.sort();
    EXPECT_EQ(everyRecordKept(db, backupFolder()), every);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
    EXPECT_EQ(lastBackupDate(), "2025-02-10");
}

// A backup that fails tells why in the operator's language, never with
// SQLite's English text: the copy refused by its folder or by another
// station's hold on the file (which waits out the file's busy time, so
// once), and the deletion refused by a database that cannot be written, a
// full disk and any other error.
TEST_F(BackupNow, ABackupThatFailsTellsWhyInTheOperatorsLanguage)
{
    // More records go than stay, so the deletion sets the ones that stay
    // aside (in the temporary database) and empties the table.
    {
        db::Transaction t(db);
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                               "VALUES (3, 1, :i, '2025-03-12 10:00:00', 1)"),
                                {{QStringLiteral(":i"), i}}));
        ASSERT_TRUE(t.commit());
    }
    ConfigRecord englishConfig;
    englishConfig.Language = 1;
    Translator english(englishConfig);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(english.open(dir.path()));
    const QString path = db.path();
    const qint64 before = rows(db);

    enum class Fault { FolderIsAFile, AnotherStationHolds, QueryOnly, TemporaryFull, RecordStuck };
    const QString copyFailed = QStringLiteral("Yedekleme dosyası oluşturulamadı, hiçbir kayıt silinmedi:\r\n%1\r\n");
    const QString copyFailedEn = QStringLiteral("The backup file could not be written; no record was deleted:\r\n%1\r\n");
    const QString notDeleted = QStringLiteral("Yedekleme dosyası oluşturuldu, ancak eski kayıtlar silinemedi:\r\n%1\r\n");
    const QString notDeletedEn =
        QStringLiteral("The backup file was written, but the older records could not be deleted:\r\n%1\r\n");
    const struct
    {
        const char *name;
        Fault fault;
        QString turkish, english;
    } cases[] = {
        {"the folder cannot be written", Fault::FolderIsAFile, copyFailed + "Yedekleme klasörüne yazılamıyor!",
         copyFailedEn + "The backup folder cannot be written!"},
        {"another station holds the database", Fault::AnotherStationHolds,
         copyFailed + "Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!",
         copyFailedEn + "Another station is using the database. Please try again!"},
        {"the database cannot be written", Fault::QueryOnly,
         notDeleted + "Veritabanına yazılamıyor!\r\nSilinen kayıt sayısı: 0",
         notDeletedEn + "The database cannot be written!\r\nRecords deleted: 0"},
        {"the disk is full", Fault::TemporaryFull, notDeleted + "Disk dolu!\r\nSilinen kayıt sayısı: 0",
         notDeletedEn + "The disk is full!\r\nRecords deleted: 0"},
        {"another error", Fault::RecordStuck, notDeleted + "Veritabanı hatası oluştu!\r\nSilinen kayıt sayısı: 0",
         notDeletedEn + "A database error occurred!\r\nRecords deleted: 0"},
    };
    const QString file = QDir::toNativeSeparators(QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509.db"));
    for (const auto &c : cases) {
        for (const Translator *translator : {static_cast<const Translator *>(nullptr), static_cast<const Translator *>(&english)}) {
            if (c.fault == Fault::AnotherStationHolds && !translator)
                continue;
            SCOPED_TRACE(std::string(c.name) + (translator ? ", in English" : ", in Turkish"));
            QDir(backupFolder()).removeRecursively();
            QFile::remove(backupFolder());
            QProcess holder;
            switch (c.fault) {
            case Fault::FolderIsAFile: {
                QFile blocker(backupFolder());
                ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
                break;
            }
            case Fault::AnotherStationHolds:
                holder.start(QStringLiteral(VT_DBPEER),
                             {QStringLiteral("hold"), path,
                              QStringLiteral("UPDATE ProgInit SET [BackupDay] = [BackupDay]")});
                ASSERT_TRUE(holder.waitForReadyRead(10000)) << holder.readAllStandardError().toStdString();
                ASSERT_EQ(holder.readLine().trimmed(), QByteArray("held"));
                break;
            case Fault::QueryOnly:
                ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA query_only = 1")));
                break;
            case Fault::TemporaryFull:
                ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA temp.max_page_count = 1")));
                break;
            case Fault::RecordStuck:
                ASSERT_TRUE(db.exec(QStringLiteral("CREATE TRIGGER stuck BEFORE DELETE ON AccessDatas "
                                                   "BEGIN SELECT RAISE(ABORT, 'stuck'); END")));
                break;
            }
            messages.clear();
            messages.setTranslator(translator);
            messages.answerNext({true, true});
            AccessDataProc proc(services());
            EXPECT_EQ(proc.cmdBackup_Click(), Outcome::Failed);
            if (holder.state() != QProcess::NotRunning) {
                holder.write("\n");
                holder.closeWriteChannel();
                ASSERT_TRUE(holder.waitForFinished(20000));
            }
            ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA query_only = 0")));
            ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA temp.max_page_count = 1000000")));
            ASSERT_TRUE(db.exec(QStringLiteral("DROP TRIGGER IF EXISTS stuck")));
            EXPECT_FALSE(proc.lastBackup().error.isEmpty()) << "the detail is kept for the log";
            ASSERT_EQ(messages.texts().size(), 3);
            EXPECT_EQ(messages.texts().value(2), (translator ? c.english : c.turkish).arg(file))
                << messages.texts().value(2).toStdString();
            EXPECT_EQ(rows(db), before);
        }
    }
    messages.setTranslator(nullptr);
    QFile::remove(backupFolder());
}

namespace {

// The main window behind the dialog, counting the closes that reach it.
class MainWindowStandIn : public QWidget
{
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++closes;
        QWidget::closeEvent(event);
    }
};

// Runs a function when a widget is shown (or hidden, or takes another
// event of the type given).
class OnShow : public QObject
{
public:
    OnShow(QWidget *w, std::function<void()> f, QEvent::Type type = QEvent::Show) : m_f(std::move(f)), m_type(type)
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_f();
        return false;
    }

private:
    std::function<void()> m_f;
    QEvent::Type m_type;
};

// Counts the keys that reach it.
class KeyProbe : public QWidget
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++keys; }
};

// A click at the middle of w and a key (Escape, which would close a
// dialog), each as the window system hands them over.
void clickAndEscapeAsTheWindowSystem(QWidget *w)
{
    QWindow *window = w->window()->windowHandle();
    const QPointF at = w->mapTo(w->window(), QPointF(w->rect().center()));
    const QPointF global = w->window()->mapToGlobal(at);
    QWindowSystemInterface::handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton,
                                             QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton,
                                             QEvent::MouseButtonRelease);
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
}

} // namespace

// The close box of the dialog, as the window system asks it while the
// main window is blocked behind the dialog, during deleting every record
// (while the file is read before the emptying, and after it), during
// "Yedekle"'s deletion in pieces and during its copy: taken
// at the pause it comes in, so the deletion stops there, each piece whole
// and none after; the operator is told why and what went (nothing, when
// it came during the read), and then the dialog closes. The main window's close, asked at the same time,
// changes nothing, and a click and a key made meanwhile do not act.
TEST_F(BackupNow, TheDialogsCloseBoxStopsADeletionAtItsNextPauseAndThenClosesIt)
{
    constexpr int kOld = 2500, kToday = 2600;
    enum class Run { DeleteAll, DeleteAllReading, BackupDeletion, BackupCopy };
    const QString file = QDir::toNativeSeparators(QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509.db"));
    const struct
    {
        const char *name;
        Run run;
        qint64 gone; // -1: every record there was
        QString told; // for deleting every record, %1: the records there were
    } cases[] = {
        {"deleting every record", Run::DeleteAll, -1,
         "Pencere kapatılmak istendiği için geçiş verilerinin silinmesi durduruldu.\r\n%1 / %1 silindi\r\n"
         "Silinen kayıtların yeri programın bir sonraki açılışında sıfırlanacak."},
        {"reading the file before deleting every record", Run::DeleteAllReading, 0,
         "Pencere kapatılmak istendiği için geçiş verilerinin silinmesi durduruldu.\r\nHiçbir geçiş verisi silinmedi."},
        // Its count first shows before the pause ahead of its first piece.
        {"the backup's deletion", Run::BackupDeletion, 0,
         "Yedekleme dosyası oluşturuldu, ancak eski kayıtların silinmesi durduruldu:\r\n" + file
             + "\r\nPencere kapatılmak istendiği için eski kayıtların silinmesi durduruldu.\r\nSilinen kayıt sayısı: 0"},
        {"the backup's copy", Run::BackupCopy, 0,
         "Yedekleme dosyası oluşturulamadı, hiçbir kayıt silinmedi:\r\n" + file
             + "\r\nPencere kapatılmak istendiği için yedekleme durduruldu."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Older records and more of today, so "Yedekle" deletes them in
        // pieces.
        ASSERT_NO_FATAL_FAILURE(startAgainWith(kOld, kToday));
        const qint64 before = rows(db);
        counts.clear();
        busy.changes.clear();

        MainWindowStandIn main;
        main.resize(400, 300);
        main.show();
        // Whether the operator's input is taken again when the message shows.
        KeyProbe probe;
        QList<bool> inputTakenAtMessage;
        messages.onShown = [&](const ScriptedMessages::Shown &) {
            const int keys = probe.keys;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            QCoreApplication::sendEvent(&probe, &key);
            inputTakenAtMessage << (probe.keys == keys + 1);
        };
        AccessDataProcServices s = services();
        s.deletionPace.zeroPages = 5;
        s.deletionPace.holdMs = 0; // every piece of the same size, not sized by time
        s.deletionPace.pauseMs = 5;
        // The file read before the emptying in steps of 16 KiB: several.
        if (c.run == Run::DeleteAllReading)
            s.deletionPace.fileRead.firstBytes = s.deletionPace.fileRead.fewestBytes =
                s.deletionPace.fileRead.mostBytes = 16 << 10;
        const qint64 freeBefore = db.scalar(QStringLiteral("PRAGMA freelist_count"))->toLongLong();
        // Both close boxes, a click and a key, as the window system gives
        // them, once the run is under way (as the copy begins, or as the
        // deletion's count first shows, before its first pause); they wait
        // in its queue until the window's loop turns.
        bool asked = false;
        QWidget *dialogWindow = nullptr;
        QString countAtClose;
        const auto askToClose = [&] {
            if (asked || !dialogWindow)
                return;
            asked = true;
            countAtClose = dialogWindow->findChild<QLabel *>(QStringLiteral("lblDeleteLogsCount"))->text();
            clickAndEscapeAsTheWindowSystem(dialogWindow->findChild<QPushButton *>(QStringLiteral("cmdSave")));
            QWindowSystemInterface::handleCloseEvent(main.windowHandle());
            QWindowSystemInterface::handleCloseEvent(dialogWindow->windowHandle());
        };
        if (c.run == Run::BackupCopy) {
            const auto wasRunning = s.running;
            s.running = [&, wasRunning](bool on) {
                wasRunning(on);
                if (on)
                    askToClose();
            };
        }
        frmAccessDataProc dialog(s, nullptr, &main);
        dialogWindow = &dialog;
        OnShow countShown(dialog.lblDeleteLogsCount, askToClose);
        int saves = 0;
        QObject::connect(dialog.cmdSave, &QPushButton::clicked, [&saves] { ++saves; });
        int rejected = 0;
        QObject::connect(&dialog, &QDialog::rejected, [&rejected] { ++rejected; });
        dialog.show();
        ASSERT_TRUE(test::waitUntil([&dialog] { return dialog.windowHandle() && dialog.windowHandle()->isExposed(); }, 10000));
        const bool deletesAll = c.run == Run::DeleteAll || c.run == Run::DeleteAllReading;
        (deletesAll ? dialog.cmdDeleteLogs : dialog.cmdBackup)->click();
        ASSERT_TRUE(asked);
        const qint64 gone = c.gone < 0 ? before : c.gone;
        EXPECT_EQ(rows(db), before - gone);
        AccessDataProc &proc = dialog.proc();
        if (c.run == Run::DeleteAll) {
            EXPECT_FALSE(proc.lastDeletion().ok);
            EXPECT_EQ(proc.lastDeletion().deleted, before);
            EXPECT_TRUE(proc.lastDeletion().zeroingOwed);
            EXPECT_EQ(proc.lastDeletion().zeroedPages, 0) << "no piece after the pause the close came in";
        } else if (c.run == Run::DeleteAllReading) {
            EXPECT_FALSE(proc.lastDeletion().ok);
            EXPECT_FALSE(proc.lastDeletion().emptied);
            EXPECT_EQ(proc.lastDeletion().deleted, 0);
            EXPECT_GT(proc.lastDeletion().readBytes, 0);
            EXPECT_LT(proc.lastDeletion().readBytes, QFileInfo(db.path()).size()) << "the read stopped part way";
            EXPECT_FALSE(zeroingOwed(db));
            EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA freelist_count"))->toLongLong(), freeBefore)
                << "no page was freed";
            EXPECT_TRUE(countAtClose.startsWith(QStringLiteral("Silinecek kayıtlar okunuyor: %")))
                << countAtClose.toStdString();
        } else if (c.run == Run::BackupDeletion) {
            EXPECT_EQ(proc.lastBackup().status, BackupResult::Status::DeleteFailed);
            EXPECT_EQ(proc.lastBackup().deletedRecords, 0) << "no piece after the pause the close came in";
        } else {
            EXPECT_EQ(proc.lastBackup().status, BackupResult::Status::CopyFailed);
            EXPECT_TRUE(QDir(backupFolder()).entryList(QDir::Files).isEmpty()) << "no copy, no scratch file";
        }
        EXPECT_EQ(messages.texts().size(), 3);
        EXPECT_EQ(messages.texts().value(2), c.run == Run::DeleteAll ? c.told.arg(before) : c.told);
        EXPECT_EQ(inputTakenAtMessage, (QList<bool>{true, true, true})) << "no message while input is dropped";
        EXPECT_EQ(busy.changes, (QList<bool>{true, false}));
        EXPECT_TRUE(test::waitUntil([&] { return !dialog.isVisible(); }, 10000)) << "the dialog closes after the message";
        EXPECT_EQ(rejected, 1);
        settle();
        EXPECT_TRUE(main.isVisible()) << "the main window's close, blocked behind the dialog, changed nothing";
        EXPECT_EQ(main.closes, 0);
        EXPECT_EQ(saves, 0) << "a click made during the run acted";
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), "ok");
        messages.onShown = nullptr;
    }
}

// Only the close of the dialog the run goes from stops it. Another
// window's close box (a window of the dialog's own, which the modal dialog
// leaves open to the window system), asked as the deletion's count first
// shows, before its first pause, stops nothing: deleting every record and
// "Yedekle"'s deletion go on to their end and tell it, that window closes
// only after, and the dialog stays. The dialog's own close box asked after
// the last pause, as the count goes, is not lost: the run ended whole and
// says so, and then the dialog closes.
TEST_F(BackupNow, AnotherWindowsCloseWaitsForTheRunsEndAndTheDialogsCloseAfterItsLastPauseIsCarriedOut)
{
    constexpr int kOld = 2500, kToday = 2600;
    enum class Run { DeleteAll, BackupDeletion };
    enum class Closing { AnotherWindowAtTheFirstCount, TheDialogAsTheCountGoes };
    const QString done = QStringLiteral("Yedekleme işlemi tamamlandı, Mevcut veritabanında sadece bugüne ilişkin kayıtlar "
                                        "bırakıldı\r\n")
                         + QDir::toNativeSeparators(QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509.db"));
    const struct
    {
        const char *name;
        Run run;
        Closing closing;
    } cases[] = {
        {"another window during deleting every record", Run::DeleteAll, Closing::AnotherWindowAtTheFirstCount},
        {"another window during the backup's deletion", Run::BackupDeletion, Closing::AnotherWindowAtTheFirstCount},
        {"the dialog after deleting every record's last pause", Run::DeleteAll, Closing::TheDialogAsTheCountGoes},
        {"the dialog after the backup deletion's last pause", Run::BackupDeletion, Closing::TheDialogAsTheCountGoes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(startAgainWith(kOld, kToday));
        const qint64 before = rows(db);

        MainWindowStandIn main;
        main.resize(400, 300);
        main.show();
        AccessDataProcServices s = services();
        s.deletionPace.zeroPages = 40;
        s.deletionPace.pauseMs = 5;
        frmAccessDataProc dialog(s, nullptr, &main);
        int rejected = 0;
        QObject::connect(&dialog, &QDialog::rejected, [&rejected] { ++rejected; });
        QWidget other(&dialog, Qt::Window);
        other.resize(200, 100);
        dialog.show();
        other.show();
        ASSERT_TRUE(test::waitUntil(
            [&] { return dialog.windowHandle()->isExposed() && other.windowHandle() && other.windowHandle()->isExposed(); },
            10000));
        QWidget *closing = c.closing == Closing::AnotherWindowAtTheFirstCount ? &other : &dialog;
        bool asked = false;
        const auto askToClose = [&] {
            if (asked)
                return;
            asked = true;
            QWindowSystemInterface::handleCloseEvent(closing->windowHandle());
        };
        OnShow countShown(dialog.lblDeleteLogsCount, [&] {
            if (c.closing == Closing::AnotherWindowAtTheFirstCount)
                askToClose();
        });
        std::optional<bool> openAsTheCountWent;
        OnShow countGone(
            dialog.lblDeleteLogsCount,
            [&] {
                if (!openAsTheCountWent)
                    openAsTheCountWent = closing->isVisible();
                if (c.closing == Closing::TheDialogAsTheCountGoes)
                    askToClose();
            },
            QEvent::Hide);
        (c.run == Run::DeleteAll ? dialog.cmdDeleteLogs : dialog.cmdBackup)->click();
        ASSERT_TRUE(asked);

        AccessDataProc &proc = dialog.proc();
        if (c.run == Run::DeleteAll) {
            EXPECT_TRUE(proc.lastDeletion().ok) << proc.lastDeletion().error.toStdString();
            EXPECT_EQ(proc.lastDeletion().deleted, before);
            EXPECT_EQ(rows(db), 0);
            EXPECT_EQ(messages.texts().size(), 2) << "nothing told after the questions: "
                                                  << messages.texts().value(2).toStdString();
        } else {
            EXPECT_TRUE(proc.lastBackup().ok()) << proc.lastBackup().error.toStdString();
            EXPECT_EQ(proc.lastBackup().deletedRecords, kOld);
            EXPECT_EQ(rows(db), before - kOld);
            EXPECT_EQ(messages.texts().size(), 3);
            EXPECT_EQ(messages.texts().value(2), done);
        }
        EXPECT_EQ(openAsTheCountWent, std::optional<bool>(true)) << "the window stayed open while the run went";
        EXPECT_TRUE(test::waitUntil([&] { return !closing->isVisible(); }, 10000)) << "the close was carried out";
        if (c.closing == Closing::AnotherWindowAtTheFirstCount) {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(rejected, 0);
        } else {
            EXPECT_EQ(rejected, 1);
        }
        EXPECT_TRUE(main.isVisible());
        EXPECT_FALSE(db.inTransaction());
    }
}

// Where the main file's folder takes no new file (no write permission, a
// read-only mount), no deletion can make its journal: delete-all, a folder
// that stops taking files during delete-all's overwriting, and "Yedekle"'s
// deletion (its copy goes to a folder of its own, which takes files) each
// say that the database's folder cannot be written, in the operator's
// language; SQLite's text is kept for the log.
TEST_F(BackupNow, EachDeletionInAFolderThatTakesNoNewFileSaysTheFolderCannotBeWritten)
{
    ConfigRecord englishConfig;
    englishConfig.Language = 1;
    Translator english(englishConfig);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(english.open(dir.path()));

    enum class Run { DeleteAll, FolderStopsDuringTheOverwriting, Backup };
    const QString owedTr = QStringLiteral("\r\nSilinen kayıtların yeri programın bir sonraki açılışında sıfırlanacak.");
    const QString owedEn =
        QStringLiteral("\r\nThe space of the deleted records will be overwritten the next time the program starts.");
    const QString notDeleted = QStringLiteral("Yedekleme dosyası oluşturuldu, ancak eski kayıtlar silinemedi:\r\n%1\r\n");
    const QString notDeletedEn =
        QStringLiteral("The backup file was written, but the older records could not be deleted:\r\n%1\r\n");
    const struct
    {
        const char *name;
        Run run;
        int error;
        const Translator *translator;
        QString told; // %1: the records there were, or the backup's copy
    } cases[] = {
        {"delete-all, no write permission", Run::DeleteAll, EACCES, nullptr,
         "Geçiş verileri silinemedi, veritabanının klasörüne yazılamıyor!"},
        {"delete-all, a read-only mount, in English", Run::DeleteAll, EROFS, &english,
         "The access records could not be deleted: the database's folder cannot be written!"},
        {"delete-all's overwriting, a read-only mount", Run::FolderStopsDuringTheOverwriting, EROFS, nullptr,
         "Silinen kayıtların yeri sıfırlanamadı, veritabanının klasörüne yazılamıyor!\r\n%1 / %1 silindi" + owedTr},
        {"delete-all's overwriting, no write permission, in English", Run::FolderStopsDuringTheOverwriting, EACCES,
         &english,
         "The space of the deleted records could not be overwritten: the database's folder cannot be written!\r\n"
         "%1 / %1 deleted" + owedEn},
        {"the backup's deletion, a read-only mount", Run::Backup, EROFS, nullptr,
         notDeleted + "Veritabanının klasörüne yazılamıyor!\r\nSilinen kayıt sayısı: 0"},
        {"the backup's deletion, no write permission, in English", Run::Backup, EACCES, &english,
         notDeletedEn + "The database's folder cannot be written!\r\nRecords deleted: 0"},
    };
    const QString copy = QDir::toNativeSeparators(QDir(backupFolder()).filePath("Yedek-01_03_2025 - 140509.db"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(backupFolder()).removeRecursively();
        addMarkedRecords(db, 996 - int(rows(db)));
        const qint64 before = rows(db);
        messages.clear();
        messages.setTranslator(c.translator);
        messages.answerNext({true, true});
        counts.clear();
        std::optional<test::UnwritableFolder> unwritable;
        if (c.run != Run::FolderStopsDuringTheOverwriting)
            unwritable.emplace(dir.path(), c.error);
        AccessDataProcServices s = services();
        s.deletionPace.firstRows = 100;
        s.deletionPace.holdMs = 0;
        s.deletionPace.zeroPages = 5;
        s.deletionPace.pauseMs = 0;
        // The folder stops taking files at the second count, in the
        // overwriting of the freed pages.
        s.showDeletionCount = [&](const QString &text) {
            counts << text;
            if (counts.size() == 2 && c.run == Run::FolderStopsDuringTheOverwriting)
                unwritable.emplace(dir.path(), c.error);
        };
        AccessDataProc proc(s);
        const Outcome outcome = c.run == Run::Backup ? proc.cmdBackup_Click() : proc.cmdDeleteLogs_Click();
        ASSERT_TRUE(unwritable.has_value());
        EXPECT_GE(unwritable->refused(), 1);
        unwritable.reset();
        EXPECT_EQ(outcome, Outcome::Failed);
        ASSERT_EQ(messages.texts().size(), 3);
        const QString told = c.run == Run::Backup           ? c.told.arg(copy)
                             : c.told.contains(QLatin1Char('%')) ? c.told.arg(before)
                                                                  : c.told;
        EXPECT_EQ(messages.texts().value(2), told);
        const QString detail = c.run == Run::Backup ? proc.lastBackup().error : proc.lastDeletion().error;
        EXPECT_FALSE(detail.isEmpty()) << "the detail is kept for the log";
        EXPECT_EQ(rows(db), c.run == Run::FolderStopsDuringTheOverwriting ? 0 : before);
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check"))->toString(), "ok");
        // What is owed is finished before the next case.
        ASSERT_TRUE(finishOwedZeroing(db).ok);
    }
    messages.setTranslator(nullptr);
    QDir(backupFolder()).removeRecursively();
}
