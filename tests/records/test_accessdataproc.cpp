// Backing up and deleting the access records, and the automatic backup's
// settings, on a real database file in a temporary folder with an injected
// clock, scripted questions and a scripted log-in; the dialog offscreen.

#include "records/backup.h"
#include "database/schema.h"
#include "platform/clock.h"
#include "database/database.h"
#include "protocol/commandchannel.h"
#include "runrecorders.h"
#include "records/frmaccessdataproc.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        return s;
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
              "Yedekleme işlemi tamamlandı, Mevcut veritabanında sadece bugüne ilişkin kayıtlar bırakıldı");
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
