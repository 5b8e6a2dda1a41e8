/*
 * Tests for the first-run settings dialog frmStart, driving it through the object names of its
 * child widgets. A fixture joins a ConfigStore in a temporary directory, a Translator over that
 * store's config, scripted message boxes, and a file chooser that records its arguments and
 * returns a queued answer. Each test clicks radio buttons, selects panels, picks a file and
 * presses save or exit. It then checks the dialog's visibility and result, the messages shown, and
 * the config, either in memory or reloaded from disk by a second ConfigStore on the same
 * directory.
 */
#include "settings/configstore.h"
#include "settings/frmstart.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

class FirstRunTest : public ::testing::Test
{
protected:
    FirstRunTest()
    {
        // The injected chooser stands in for a real file dialog. It stores title, folder and
        // filter in `asked` and returns whatever `nextFile` holds at click time, where nullopt
        // acts as a cancel.
        dlg.setFileChooser([this](QWidget *, const QString &title, const QString &folder, const QString &filter)
                               -> std::optional<QString> {
            asked = {title, folder, filter};
            return nextFile;
        });
        // The dialog must be shown so that later `isVisible()` checks can tell a closing save from
        // one that leaves it open.
        dlg.show();
    }

    // `findChild` returns null for an unknown object name, so a renamed widget makes the tests
    // crash instead of fail.
    template <typename T>
    T *child(const char *name) { return dlg.findChild<T *>(QString::fromLatin1(name)); }

    void chooseClient() { child<QRadioButton>("opsClientServer(0)")->click(); }
    void chooseServer() { child<QRadioButton>("opsClientServer(1)")->click(); }
    // Panels are numbered 1 to 64 and map to list rows 0 to 63.
    void selectPanel(int n, bool on = true) { child<QListWidget>("lstPanelList")->item(n - 1)->setSelected(on); }
    // `nextFile` is set before the click because the chooser reads it during the click.
    void chooseFile(std::optional<QString> f) { nextFile = std::move(f); child<QPushButton>("cmdDB")->click(); }
    void save() { child<QPushButton>("cmdSaveOk")->click(); }
    void pickLanguage(int i)
    {
        auto *cmb = child<QComboBox>("cmbTLanguage");
        cmb->setCurrentIndex(i);
        // `setCurrentIndex` does not emit `activated`, so the signal is emitted by hand to reach
        // the dialog's language handler.
        emit cmb->activated(i);
    }
    // Reads the in-memory config, not the file, so it also works when nothing was saved.
    QList<int> watched() const
    {
        QList<int> out;
        for (int n = 1; n <= 64; ++n)
            if (store.config().watchPanel(n) == 1)
                out << n;
        return out;
    }

    // Member order is construction order: each member takes the one declared before it.
    QTemporaryDir dir;
    ConfigStore store{dir.path()};
    Translator translator{store.config()};
    ScriptedMessages messages;
    frmStart dlg{store, translator, messages};
    std::optional<QString> nextFile;
    QStringList asked;
};

} // namespace

TEST_F(FirstRunTest, OpensAsServerWithTheListDisabledAndAllFlagsCleared)
{
    EXPECT_TRUE(child<QRadioButton>("opsClientServer(1)")->isChecked());
    EXPECT_FALSE(child<QPushButton>("cmdDB")->isEnabled());
    EXPECT_FALSE(child<QListWidget>("lstPanelList")->isEnabled());
    EXPECT_EQ(child<QListWidget>("lstPanelList")->count(), 64);
    EXPECT_EQ(child<QListWidget>("lstPanelList")->item(63)->text(), QStringLiteral("Panel 64"));
    // With no language chosen, the dialog opens with its Turkish captions.
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Başlangıç Ayarları"));
    EXPECT_EQ(child<QRadioButton>("opsClientServer(1)")->text(), QStringLiteral("Server Mod (Lokal Veritabanı)"));
}

TEST_F(FirstRunTest, SaveAtOnceMakesAServerStation)
{
    save();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ConfigStore saved(dir.path());
    saved.LoadConfig();
    EXPECT_TRUE(saved.config().isConfigured());
    EXPECT_EQ(saved.config().StationMode, 1);
    // A server station saves with no host name.
    EXPECT_TRUE(saved.config().ServerName.isEmpty());
    for (int n = 1; n <= 64; ++n)
        EXPECT_EQ(saved.config().watchPanel(n), 0) << n;
    EXPECT_EQ(QFileInfo(store.filePath()).size(), 292);
}

TEST_F(FirstRunTest, ClientStations)
{
    struct Case { const char *what; QList<int> select; QList<int> deselect; QList<int> want; };
    // When no panel is selected, saving watches panel 1. For example, case three selects 5 and
    // drops it again, so the list is empty and `{1}` is stored.
    const Case cases[] = {
        {"no panel chosen: panel 1", {}, {}, {1}},
        {"panels 3 and 7", {3, 7}, {}, {3, 7}},
        {"5 chosen and dropped", {5}, {5}, {1}},
        {"5 dropped, 6 kept", {5, 6}, {5}, {6}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens its own store on the same directory, so every case overwrites the file
        // and the check reads back that case's write.
        ConfigStore s(dir.path());
        // Set before the dialog is built to show that construction resets the flags.
        s.config().setWatchPanel(9, 1); // an old flag: opening the dialog clears it
        Translator t(s.config());
        ScriptedMessages m;
        frmStart d(s, t, m);
        d.setFileChooser([](QWidget *, const QString &, const QString &, const QString &) {
            return std::optional<QString>(QStringLiteral("\\\\SRV01\\Data\\db.mdb"));
        });
        d.show();
        d.findChild<QRadioButton *>(QStringLiteral("opsClientServer(0)"))->click();
        d.findChild<QPushButton *>(QStringLiteral("cmdDB"))->click();
        auto *list = d.findChild<QListWidget *>(QStringLiteral("lstPanelList"));
        for (int n : c.select)
            list->item(n - 1)->setSelected(true);
        for (int n : c.deselect)
            list->item(n - 1)->setSelected(false);
        d.findChild<QPushButton *>(QStringLiteral("cmdSaveOk"))->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(m.shown().isEmpty());

        ConfigStore saved(dir.path());
        saved.LoadConfig();
        EXPECT_EQ(saved.config().StationMode, 0);
        EXPECT_EQ(saved.config().RemoteDbPath, QStringLiteral("\\\\SRV01\\Data\\db.mdb"));
        // The host name is the first segment after the leading backslashes of the UNC path.
        EXPECT_EQ(saved.config().ServerName, QStringLiteral("SRV01"));
        QList<int> got;
        for (int n = 1; n <= 64; ++n)
            if (saved.config().watchPanel(n) == 1)
                got << n;
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(FirstRunTest, ServerAfterChoosingPanelsKeepsTheFlagsAndThePath)
{
    // Set beforehand to show that switching back to server leaves the stored path untouched.
    store.config().RemoteDbPath = QStringLiteral("old");
    chooseClient();
    selectPanel(2);
    selectPanel(40);
    // Panels picked as a client are kept when server is chosen afterwards, though the list is
    // disabled again.
    chooseServer();
    EXPECT_FALSE(child<QListWidget>("lstPanelList")->isEnabled());
    save();
    EXPECT_EQ(store.config().StationMode, 1);
    EXPECT_EQ(store.config().RemoteDbPath, QStringLiteral("old"));
    EXPECT_EQ(watched(), (QList<int>{2, 40}));
}

TEST_F(FirstRunTest, ClientWithoutAFileStaysOpenAndWritesNothing)
{
    chooseClient();
    save();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Uzak veritabanı dosya adı belirtilmedi")});
    // The message alone is shown and no file is created.
    EXPECT_FALSE(QFile::exists(store.filePath()));
    EXPECT_FALSE(store.config().isConfigured());
}

TEST_F(FirstRunTest, TheFileDialogAndWhatItReturns)
{
    chooseClient();
    // Outer blanks are trimmed, and forward slashes yield the host name as well, here SRV02.
    chooseFile(QStringLiteral("  //SRV02/Ortak/VT480_DB200.db "));
    EXPECT_EQ(asked.value(0), QStringLiteral("Veritabanı Konumu"));
    EXPECT_EQ(asked.value(1), dir.path());
    EXPECT_EQ(asked.value(2), QStringLiteral("Veritabanı Dosyaları (*.db)"));
    EXPECT_EQ(dlg.chosenFileName(), QStringLiteral("//SRV02/Ortak/VT480_DB200.db"));
    EXPECT_EQ(child<QLabel>("lblServerName")->text(), QStringLiteral("SRV02"));

    chooseFile(std::nullopt); // cancelled: nothing changes
    EXPECT_EQ(dlg.chosenFileName(), QStringLiteral("//SRV02/Ortak/VT480_DB200.db"));
    EXPECT_TRUE(messages.shown().isEmpty());

    // An empty name differs from a cancel: it shows an error and clears the name and label.
    chooseFile(QString()); // confirmed without a name
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Geçersiz dosya adı!")});
    EXPECT_TRUE(dlg.chosenFileName().isEmpty());
    EXPECT_TRUE(child<QLabel>("lblDB")->text().isEmpty());
    EXPECT_EQ(dlg.serverName(), QStringLiteral("SRV02")); // the host name is left as it was

    // A path with no host segment takes its server name from the injected finder instead.
    dlg.setServerNameFinder([](const QString &) { return QStringLiteral("FROM-MOUNT"); });
    chooseFile(QStringLiteral("/mnt/srv/VT480_DB200.db"));
    save();
    EXPECT_EQ(store.config().RemoteDbPath, QStringLiteral("/mnt/srv/VT480_DB200.db"));
    EXPECT_EQ(store.config().ServerName, QStringLiteral("FROM-MOUNT"));
}

TEST_F(FirstRunTest, AFailedSaveKeepsTheDialogOpenAndNothingSetUp)
{
    chooseClient();
    chooseFile(QStringLiteral("\\\\SRV\\数据\\db.db")); // no Windows-1254 form
    save();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Ayarlar kaydedilemedi!")});
    // After the failed write the in-memory config still holds its earlier values: not configured,
    // mode 0, no path, no panels.
    EXPECT_FALSE(store.config().isConfigured());
    EXPECT_EQ(store.config().StationMode, 0);
    EXPECT_TRUE(store.config().RemoteDbPath.isEmpty());
    EXPECT_EQ(watched(), QList<int>{});

    // Exit now still ends the program: not set up.
    child<QPushButton>("cmdCancel")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(store.config().isConfigured());
}

TEST_F(FirstRunTest, LanguageChoiceSetsFixedCaptionsAndExitKeepsIt)
{
    // Index 1 switches the captions to English at once.
    pickLanguage(1);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Initial Settings"));
    EXPECT_EQ(child<QPushButton>("cmdCancel")->text(), QStringLiteral("Close"));
    EXPECT_EQ(child<QLabel>("lblWatchPanelList")->text(), QStringLiteral("List Of Following Panels"));
    pickLanguage(2); // Arabic changes no caption
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Initial Settings"));
    // This label keeps the same two-language caption whatever is picked.
    EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("Dil (Language):"));
    EXPECT_EQ(store.config().Language, 0); // the choice alone changes nothing

    pickLanguage(1);
    // Exit keeps the last language in memory but writes no file and leaves the station
    // unconfigured.
    child<QPushButton>("cmdCancel")->click();
    EXPECT_EQ(store.config().Language, 1);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(store.config().isConfigured());
    EXPECT_FALSE(QFile::exists(store.filePath())) << "Exit saves nothing";
}
