// The window of other makers' terminals, offscreen: its list and fields,
// the captions of its languages, the text export's opener, the file at
// closing, a download that keeps the window from changing under it, and
// the main window's button that opens it.

#include "devices/devicesmodule.h"
#include "devices/frmmaingenerictransfer.h"
#include "devices/otherdevicespanel.h"
#include "faketerminal.h"
#include "faketerminaldriver.h"
#include "platform/fileopener.h"
#include "platform/wincolor.h"
#include "protocol/commandchannel.h"
#include "schemafixture.h"
#include "settings/messageservice.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::devices;

namespace {

// Tests frmMainGenericTransfer, the window listing other makers' terminals, by building it from
// GenericTransferServices that the fixture fills with test doubles. The fixture points the list
// file and the access file into a temporary folder and records opener calls and busy toggles. It
// also translates three captions when the language is 1 and supplies download services backed by a
// fake terminal. Tests usually write the list first through saveList, open the window and act on
// its controls. They then read back the shared OtherDeviceList, the grid, or the file the window
// writes on closing. The last test opens the same window from the button in the main window's
// frame.
struct ScriptedOpener final : FileOpener
{
    // openFile reports this value; it decides whether the window tells that the viewer could not
    // be started.
    bool result = true;
    // Every path asked for, in order, kept even when opening fails.
    QStringList opened;
    bool openFile(const QString &path) override
    {
        opened << path;
        return result;
    }
};

struct CountingBusy final : protocol::BusyIndicator
{
    // Each setBusy call in order, so a test can check that on and off come as one pair.
    QList<bool> calls;
    void setBusy(bool busy) override { calls << busy; }
};

class TransferWindow : public ::testing::Test
{
protected:
    // The language is passed through and also chooses the translation: only 1 maps the three
    // Turkish texts, and any other value returns the text unchanged.
    GenericTransferServices services(int language = 0)
    {
        GenericTransferServices s;
        s.list = &list;
        // Both files are in the temporary folder, so each test starts with neither one unless it
        // writes them itself.
        s.listPath = dir.filePath(QStringLiteral("ConfigOtherDevices.cfg"));
        s.accessFilePath = dir.filePath(QStringLiteral("AccessFile.txt"));
        s.opener = &opener;
        s.messages = &messages;
        s.translate = [language](const QString &text) {
            if (language != 1)
                return text;
            static const QHash<QString, QString> en = {{QStringLiteral("Cihaz ID"), QStringLiteral("Device ID")},
                                                       {QStringLiteral("Hayır"), QStringLiteral("No")},
                                                       {QStringLiteral("Evet"), QStringLiteral("Yes")}};
            return en.value(text, text);
        };
        s.language = language;
        s.busy = &busy;
        // The factory hands out pointers to the fixture's db and bio, so a database moved into db
        // earlier in a test is the one that receives the download.
        s.download = [this] {
            TerminalDownloadServices d;
            d.db = &db;
            d.bioOffice = &bio;
            d.translate = [](const QString &t) { return t; };
            return d;
        };
        return s;
    }

    // Starts from a default OtherDeviceList, so a test sets only the entries it needs; the ASSERT
    // here leaves only saveList, and the calling test keeps running.
    void saveList(const std::function<void(OtherDeviceList &)> &edit)
    {
        OtherDeviceList l;
        edit(l);
        ASSERT_TRUE(SaveOtherDevices(dir.filePath(QStringLiteral("ConfigOtherDevices.cfg")), l).ok);
    }

    // Entry numbers start at 1 and map to grid row entry - 1; all nine cells of that row must
    // exist.
    static QStringList rowTexts(frmMainGenericTransfer &w, int entry)
    {
        QStringList texts;
        for (int c = 0; c < 9; ++c)
            texts << w.FlexDevice->item(entry - 1, c)->text();
        return texts;
    }

    QTemporaryDir dir;
    OtherDeviceList list;
    ScriptedOpener opener;
    ScriptedMessages messages;
    CountingBusy busy;
    db::Database db;
    fake::FakeTerminalBioOffice bio;
};

} // namespace

TEST_F(TransferWindow, DefaultRowsWithoutAFile)
{
    frmMainGenericTransfer w(services());
    // Without a file the grid still has 100 rows, one per entry, and nine columns.
    ASSERT_EQ(w.FlexDevice->rowCount(), 100);
    ASSERT_EQ(w.FlexDevice->columnCount(), 9);
    // Entries 1, 37 and 100 stand for the first, a middle and the last row; each shows its own
    // number in the first two columns and the same defaults after them.
    for (int e : {1, 37, 100}) {
        EXPECT_EQ(rowTexts(w, e),
                  (QStringList{QString::number(e), QString::number(e), QStringLiteral("Hayır"), QStringLiteral("TCP/IP"),
                               QStringLiteral("1"), QStringLiteral("115200"), QStringLiteral("192.168.2.101"),
                               QStringLiteral("5010"), QStringLiteral("BIO OFFICE")}));
        // No default row has its ID cell in bold, unlike the saved active entries in the later
        // tests.
        EXPECT_FALSE(w.FlexDevice->item(e - 1, 1)->font().bold());
    }
    // Entry 1 shown and highlighted; the erase option ticked.
    EXPECT_EQ(w.lblIndex->text(), QStringLiteral("1"));
    // Only the shown entry's row carries the fromBgr(0x8080FF) background; row 2 lacks it.
    EXPECT_EQ(w.FlexDevice->item(0, 4)->background().color(), fromBgr(0x8080FF));
    EXPECT_NE(w.FlexDevice->item(1, 4)->background().color(), fromBgr(0x8080FF));
    EXPECT_TRUE(w.chkDelete->isChecked());
    w.close();
    // Closing writes the list file even though nothing was edited; with the 100 default entries
    // its size is 12240 bytes.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("ConfigOtherDevices.cfg"))).size(), 12240);
}

TEST_F(TransferWindow, CaptionsInThreeLanguages)
{
    const struct
    {
        int language;
        const char *title, *save, *erase, *kind1, *heading1, *no;
    } cases[] = {
        {0, "Genel ZOZI Cihaz Veri Transferi V1.1", "Kaydet", "Aldıktan Sonra Belleği Sil", "ZK Teco - Genel",
         "Cihaz ID", "Hayır"},
        {1, "Transfer Event Logs From Other Devices V1.1", "Save Settings", "Erase Log Memory After Transfer",
         "ZK Teco - Generic", "Device ID", "No"},
        // The design captions stay: the Turkish ones.
        {2, "Genel ZOZI Cihaz Veri Transferi V1.1", "Kaydet", "Aldıktan Sonra Belleği Sil", "ZK Teco - Genel",
         "Cihaz ID", "Hayır"},
    };
    // Language 2 has no captions of its own and keeps the Turkish design text, while the cmdOpen
    // caption is the same in all three languages.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        frmMainGenericTransfer w(services(c.language));
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w.cmdSave->text(), QString::fromUtf8(c.save));
        EXPECT_EQ(w.chkDelete->text(), QString::fromUtf8(c.erase));
        EXPECT_EQ(w.opsDeviceType[1]->text(), QString::fromUtf8(c.kind1));
        EXPECT_EQ(w.FlexDevice->horizontalHeaderItem(1)->text(), QString::fromUtf8(c.heading1));
        // The Hayır in cell (0,2) is translated too, so the grid's texts also pass through
        // translate.
        EXPECT_EQ(w.FlexDevice->item(0, 2)->text(), QString::fromUtf8(c.no));
        EXPECT_EQ(w.cmdOpen->text(), QStringLiteral("\"AccessFile.txt\" Aç"));
        w.close();
    }
}

TEST_F(TransferWindow, AClickShowsItsEntryAndAKindClickItsUsualSettings)
{
    // Entry 7 is saved with settings unlike every default: serial connection, COM 4, 9600 baud,
    // port 4370 and kind 1.
    saveList([](OtherDeviceList &l) {
        l[7].Active = 1;
        l[7].DeviceID = 31;
        l[7].UseTcp = 0;
        l[7].ComPort = 4;
        l[7].BaudRate = 9600;
        l[7].TcpPort = 4370;
        l[7].DeviceType = 1;
        l[7].setIpAddress(QStringLiteral("127.0.0.7"));
    });
    frmMainGenericTransfer w(services());
    w.FlexDevice->setCurrentCell(6, 3);
    // The click handler is called after the cell is set, the order a mouse click gives; grid row 6
    // shows entry 7.
    w.FlexDevice_Click();
    EXPECT_EQ(w.lblIndex->text(), QStringLiteral("7"));
    EXPECT_TRUE(w.chkActive->isChecked());
    EXPECT_EQ(w.txtID->text(), QStringLiteral("31"));
    // opsConType[0] is the choice for UseTcp 0.
    EXPECT_TRUE(w.opsConType[0]->isChecked());
    EXPECT_EQ(w.cmbCOMPort->currentText(), QStringLiteral("4"));
    EXPECT_EQ(w.cmbBaudRate->currentText(), QStringLiteral("9600"));
    EXPECT_TRUE(w.opsDeviceType[1]->isChecked());
    EXPECT_EQ(w.txtIP->text(), QStringLiteral("127.0.0.7"));
    EXPECT_EQ(w.txtPort->text(), QStringLiteral("4370"));
    EXPECT_TRUE(w.FlexDevice->item(6, 1)->font().bold());
    // Kind 1 shows as ZK TECO in column 8, where the default kind 0 shows BIO OFFICE.
    EXPECT_EQ(w.FlexDevice->item(6, 8)->text(), QStringLiteral("ZK TECO"));
    EXPECT_EQ(w.FlexDevice->item(6, 0)->background().color(), fromBgr(0x8080FF));
    EXPECT_NE(w.FlexDevice->item(0, 0)->background().color(), fromBgr(0x8080FF));

    const struct
    {
        int kind;
        const char *port;
    } kinds[] = {{0, "5010"}, {1, "4370"}};
    // Clicking a kind resets the baud rate to 115200 and the port to that kind's own, 5010 for
    // kind 0 and 4370 for kind 1; the baud index is moved first so that the reset can be seen.
    for (const auto &k : kinds) {
        w.cmbBaudRate->setCurrentIndex(0);
        w.opsDeviceType[k.kind]->click();
        EXPECT_EQ(w.cmbBaudRate->currentText(), QStringLiteral("115200"));
        EXPECT_EQ(w.txtPort->text(), QString::fromLatin1(k.port));
    }
    // The stored entry keeps 9600 because a kind click changes only the fields.
    EXPECT_EQ(list[7].BaudRate, 9600) << "only the fields change";
    w.close();
}

TEST_F(TransferWindow, ASavedEntryKeepsItsNumberWhenTheTypedOneIsNoNumber)
{
    {
        frmMainGenericTransfer w(services());
        // Grid row 2 is entry 3.
        w.FlexDevice->setCurrentCell(2, 0);
        w.FlexDevice_Click();
        w.chkActive->setChecked(true);
        w.txtID->setText(QStringLiteral("1 2"));
        w.txtIP->setText(QStringLiteral(" 127.0.0.3 "));
        w.txtPort->setText(QStringLiteral("6000"));
        w.cmdSave->click();
        // "1 2" is stored as 12 because blanks are removed before the number is read; the IP's
        // outer blanks are trimmed as well.
        EXPECT_EQ(list[3].DeviceID, 12) << "blanks removed";
        w.txtID->setText(QStringLiteral("on iki"));
        w.txtPort->setText(QStringLiteral("6001"));
        w.cmdSave->click();
        // A text that is not a number leaves DeviceID at 12, while the port from the same save
        // still becomes 6001, so each field is read on its own.
        EXPECT_EQ(list[3].DeviceID, 12);
        EXPECT_EQ(list[3].TcpPort, 6001);
        EXPECT_EQ(w.FlexDevice->item(2, 6)->text(), QStringLiteral("127.0.0.3"));
        EXPECT_TRUE(w.FlexDevice->item(2, 1)->font().bold());
        // cmdExit closes the window, and the closing writes the file that the second window reads
        // back.
        w.cmdExit->click();
    }
    // The closing wrote it; the next opening reads it.
    frmMainGenericTransfer again(services());
    EXPECT_EQ(again.FlexDevice->item(2, 1)->text(), QStringLiteral("12"));
    EXPECT_EQ(again.FlexDevice->item(2, 7)->text(), QStringLiteral("6001"));
    again.close();
}

TEST_F(TransferWindow, TheTextExportOpensOrTellsWhy)
{
    const QString path = dir.filePath(QStringLiteral("AccessFile.txt"));
    const struct
    {
        const char *what;
        bool fileThere;
        bool viewerStarts;
        QStringList opened;
        QStringList told; // message keys
    } cases[] = {
        // No download has written it yet: told as missing, as the
        // access-data page tells it, and no viewer is started.
        {"no file", false, true, {}, {QStringLiteral("AccessFile.txt Dosyası Bulunamadı!")}},
        {"opened", true, true, {path}, {}},
        {"no viewer starts", true, false, {path}, {QStringLiteral("NotePad.exe programı çalıştırılamadı")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file and with the opener and messages cleared, so what is seen
        // belongs to this case alone.
        QFile::remove(path);
        if (c.fileThere) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Only the file's presence matters, not what it contains.
            f.write("065,1,0001,0000007001,1,2025/03/17,08:00:00\r\n");
        }
        opener.opened.clear();
        opener.result = c.viewerStarts;
        messages.clear();
        frmMainGenericTransfer w(services());
        w.cmdOpen->click();
        // With no file the opener is never called; with a file it gets the full path once, whether
        // the viewer starts or not.
        EXPECT_EQ(opener.opened, c.opened);
        QStringList keys;
        // Only the first key of each shown message is compared.
        for (const auto &shown : messages.shown())
            keys << shown.keys.value(0);
        EXPECT_EQ(keys, c.told);
        w.close();
    }
}

TEST_F(TransferWindow, TheFieldsFollowTheRowTheKeysMoveAndKaydetStoresIntoTheEntryShown)
{
    // Entries 1 and 2 get IDs 11 and 12, ports 5001 and 5002 and matching IPs.
    saveList([](OtherDeviceList &l) {
        for (int e : {1, 2}) {
            l[e].Active = 1;
            l[e].DeviceID = 10 + e;
            l[e].TcpPort = 5000 + e;
            l[e].setIpAddress(QStringLiteral("127.0.0.%1").arg(e));
        }
    });
    frmMainGenericTransfer w(services());
    w.show();
    // Entry 1 edited and stored.
    w.txtID->setText(QStringLiteral("21"));
    w.txtPort->setText(QStringLiteral("6001"));
    w.cmdSave->click();
    ASSERT_EQ(list[1].DeviceID, 21);

    // The arrow key moves to entry 2: the fields show it, and "Kaydet"
    // stores them into it, not entry 1's into entry 2.
    QTest::keyClick(w.FlexDevice, Qt::Key_Down);
    EXPECT_EQ(w.FlexDevice->currentRow(), 1);
    EXPECT_EQ(w.shownEntry(), 2);
    EXPECT_EQ(w.lblIndex->text(), QStringLiteral("2"));
    EXPECT_EQ(w.txtID->text(), QStringLiteral("12"));
    EXPECT_EQ(w.txtIP->text(), QStringLiteral("127.0.0.2"));
    EXPECT_EQ(w.FlexDevice->item(1, 0)->background().color(), fromBgr(0x8080FF));
    EXPECT_NE(w.FlexDevice->item(0, 0)->background().color(), fromBgr(0x8080FF));
    w.cmdSave->click();
    EXPECT_EQ(list[2].DeviceID, 12);
    EXPECT_EQ(list[2].TcpPort, 5002);
    EXPECT_EQ(list[2].ipAddress(), QStringLiteral("127.0.0.2"));
    w.txtPort->setText(QStringLiteral("6002"));
    w.cmdSave->click();
    EXPECT_EQ(list[2].TcpPort, 6002);

    // Back up: entry 1 as it was stored, and a typed value not saved
    // before the move is not carried along.
    w.txtID->setText(QStringLiteral("99"));
    QTest::keyClick(w.FlexDevice, Qt::Key_Up);
    EXPECT_EQ(w.shownEntry(), 1);
    EXPECT_EQ(w.txtID->text(), QStringLiteral("21"));
    EXPECT_EQ(w.txtPort->text(), QStringLiteral("6001"));
    w.cmdSave->click();
    EXPECT_EQ(list[1].DeviceID, 21);
    EXPECT_EQ(list[2].DeviceID, 12);
    // Entry 2's grid row still shows 12 after entry 1 is saved.
    EXPECT_EQ(rowTexts(w, 2).at(1), QStringLiteral("12"));
    w.close();
}

TEST_F(TransferWindow, AListThatCouldNotBeReadIsToldAndNotOverwritten)
{
    const QString path = dir.filePath(QStringLiteral("ConfigOtherDevices.cfg"));
    // A directory in the list file's place makes reading it fail.
    ASSERT_TRUE(QDir().mkdir(path));
    {
        frmMainGenericTransfer w(services());
        EXPECT_TRUE(w.listUnreadable());
        // Exactly one message, with the read-failure key, is shown on opening.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().keys.first(), QStringLiteral("ConfigOtherDevices.cfg Dosyası Okunamadı!"));
        EXPECT_EQ(rowTexts(w, 1).at(2), QStringLiteral("Hayır")) << "the list starts from the defaults";
        w.close();
    }
    // Closing neither replaces the directory with a file nor shows a second message.
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(messages.shown().size(), 1) << "no second message at closing";
}

TEST_F(TransferWindow, ADownloadKeepsTheWindowFromChangingUnderIt)
{
    auto copied = test::copySchemaDatabase(dir.filePath(QStringLiteral("m.db")));
    ASSERT_TRUE(copied.isOpen());
    // A copy of the schema database takes the downloaded records.
    db = std::move(copied);
    fake::FakeTerminal terminal;
    ASSERT_TRUE(terminal.listen());
    fake::FakeTerminalScript script;
    // Six clockings, sent one per batch 30 ms apart, keep the download running long enough for the
    // probe to act during it.
    for (int i = 0; i < 6; ++i)
        script.records.push_back(fake::clockingRecord(1, 1, 0, QDateTime(QDate(2025, 3, 17), QTime(8, 0, i))));
    script.batchSize = 1;
    script.batchDelayMs = 30;
    terminal.setScript(script);
    // Device ID 1 is routed to the fake terminal's port.
    bio.route(1, terminal.port());
    saveList([](OtherDeviceList &l) {
        l[1].Active = 1;
        l[1].DeviceID = 1;
        l[1].UseTcp = 1;
        l[1].setIpAddress(QStringLiteral("127.0.0.1"));
    });
    frmMainGenericTransfer w(services());
    w.show();
    QStringList during;
    QTimer probe;
    probe.setInterval(5);
    // The probe acts only at its first tick during the download: it notes which of the three
    // buttons are enabled, tries to close and to start a second download, then notes whether the
    // window stayed open.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!w.isDownloading() || !during.isEmpty())
            return;
        during << (w.cmdReceiveLog->isEnabled() ? QStringLiteral("receive") : QString())
               << (w.cmdSave->isEnabled() ? QStringLiteral("save") : QString())
               << (w.cmdExit->isEnabled() ? QStringLiteral("exit") : QString());
        w.close();
        w.cmdReceiveLog->click();
        during << (w.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
    });
    probe.start();
    // The probe's timer fires while this call runs, so the download keeps the event loop turning
    // while it works.
    const std::vector<TerminalOutcome> out = w.cmdReceiveLog_Click();
    probe.stop();
    // Three empty names mean that receive, save and exit were all disabled; "open" means that the
    // close was refused.
    EXPECT_EQ(during, (QStringList{QString(), QString(), QString(), QStringLiteral("open")}));
    // The click made during the download started no second run.
    ASSERT_EQ(out.size(), 1u) << "one run, not two";
    EXPECT_EQ(out[0].stored, 6);
    // All six records are stored and the terminal is erased once, since chkDelete is ticked by
    // default; the labels report the erase and 6 of 6.
    EXPECT_EQ(terminal.eraseCalls(), 1);
    EXPECT_EQ(w.lblMesg->text(), QStringLiteral("1 nolu cihazın geçiş kayıtları silindi"));
    EXPECT_EQ(w.lblPBar->text(), QStringLiteral("6 /  6"));
    // Busy is set on once and off once around the whole run.
    EXPECT_EQ(busy.calls, (QList<bool>{true, false}));
    EXPECT_TRUE(w.cmdExit->isEnabled());
    w.close();
    // Once the download has ended, closing works.
    EXPECT_FALSE(w.isVisible());
}

// ------------------------------------------------------- the main window

class OtherDevicesOnTheMainWindow : public test::WindowFolder
{
};

TEST_F(OtherDevicesOnTheMainWindow, TheButtonInItsFrameOpensTheWindowForAnyOperator)
{
    writeGoodServerFolder();
    s = station();
    mainwindow::StartupResult result;
    auto w = loadWindow(false, result);
    ASSERT_EQ(result.outcome, mainwindow::StartupOutcome::Ready);
    auto *frame = w->control<QGroupBox>(QStringLiteral("frLOGMemoryOther"));
    ASSERT_TRUE(frame);
    auto *button = frame->findChild<QPushButton *>(QStringLiteral("cmdOtherDevices"));
    ASSERT_TRUE(button);
    auto *info = frame->findChild<QLabel *>(QStringLiteral("lblOtherDeviceInfo"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->text().contains(QStringLiteral("Panel ID 65")));

    OtherDevicesPanel &panel = module<DevicesModule>(*w).otherDevices();
    int opened = 0;
    // The close is queued with a zero-delay timer, so it runs after the window has been opened
    // rather than inside onOpened.
    panel.onOpened = [&opened](frmMainGenericTransfer &window) {
        ++opened;
        QTimer::singleShot(0, &window, [&window] { window.close(); });
    };
    // click() returns after the window has closed, so the list file already exists because the
    // closing wrote it.
    button->click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(QFile::exists(panel.listPath())) << "written at closing";
    w->close();
}
