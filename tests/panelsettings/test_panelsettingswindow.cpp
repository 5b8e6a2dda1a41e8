// The panel settings window on the real main window: its opening, pages and
// door list, and its save, send and clear against the fake panel (TCP) and
// the fake UDP panel on loopback, with scripted questions and gate.

#include "windowfixture.h"

#include "dbpeerprocess.h"
#include "fileheldbypeer.h"

#include "fakeclock.h"
#include "fakepanel.h"
#include "fakeudp.h"
#include "mainwindow/pagewidgets.h"
#include "panels/panellistmodel.h"
#include "loopbackslots.h"
#include "panels/panelloader.h"
#include "panels/panelrebuild.h"
#include "panelsettings/frmpanelsettings.h"
#include "panelsettings/panelsettingsmodule.h"
#include "protocol/commandchannel.h"
#include "protocol/settingsupload.h"
#include "records/frcapacity.h"
#include "records/recordsmodule.h"
#include "settings/configrecord.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace vt;
using namespace vt::mainwindow;
using vt::panelsettings::frmPanelSettings;
using vt::panelsettings::PanelSettingsModule;

namespace {

const QString kNotFromClient = QStringLiteral("Bu panele Client üzerinden erişilemez!");
const QString kPanelNo = QStringLiteral("Lütfen Panel No'sunu giriniz (1-64 arası)");
const QString kSerial = QStringLiteral("Lütfen Panel Seri Numarasını Giriniz (4 haneli)");
const QString kAskSave = QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?");
const QString kAskSend = QStringLiteral("Panele yeni ayarları göndermek istiyor musunuz?");
const QString kSent = QStringLiteral("Ayarlar gönderildi.");
const QString kNotSentError = QStringLiteral("Ayarlar gönderilemedi. (Hata oluştu)");
const QString kNotSentTimeout = QStringLiteral("Ayarlar gönderilemedi. (Zaman aşımı)");
const QString kNoPort = QStringLiteral("TCPIP Portu Açılamadı");
const QString kHeld = QStringLiteral("Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
const QString kNotSaved = QStringLiteral("Ayarlar kaydedilemedi!");
const QString kHeldNotSaved = kNotSaved + u'\n' + kHeld;
const QString kHeldNotRead = QStringLiteral("Panel ayarları okunamadı:\n") + kHeld;
// How long a statement of the station waits for another station's lock
// in the tests where one holds the file.
constexpr int kShortBusyMs = 300;
// What the other station holds the file with: a write that changes nothing
// the window shows.
const QString kHoldingWrite = QStringLiteral("UPDATE GlobalZones SET [Global Bolge Adi] = 'Bina' WHERE [Global Bolge No] = 1");

class SettingsWindow : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        StationFolder::SetUp();
        ASSERT_TRUE(panel.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(udpPanel.bind());
        NetworkTargets t = test::loopbackTargetsOnFreePorts();
        t.panelBroadcastPort = udpPanel.port();
        folder().writeNetworkTargets(t);
        writeServerConfig();
        writeLanguageDatabase();
        db::Database db = makeDatabase();
        // Slot 1 is the fake panel, serial 1A2B; slot 7 a panel nobody answers for.
        PanelRecord one = test::entrancePanel(panel.port());
        PanelRecord seven = one;
        seven.panelId = 7;
        seven.serialLow = 0x07;
        seven.panelTcpPort = test::unusedLoopbackPort(); // nobody answers there
        seven.kapiAktif = {1, 1, 1, 1};
        seven.kapiModeli = {1, 2, 0, 0};
        ASSERT_TRUE(panels::rebuildPanelSettings(db, {one, seven}).ok);
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM GlobalZones")));
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO GlobalZones ([Global Bolge No], [Global Bolge Adi]) "
                                           "VALUES (1, 'Bina'), (2, 'Otopark'), (3, 'Depo')")));
    }

    // busyMs: how long the station waits for another's lock (0: as the
    // program does).
    void start(int busyMs = 0)
    {
        s = station();
        if (busyMs > 0)
            s->context.databaseBusyTimeoutMs = busyMs;
        StartupResult r;
        w = loadWindow(true, r);
        ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
        w->show();
        w->selectPage(4);
        // The real clock's jobs stay out of the window's busy state here.
        w->clockTimer()->stop();
        // The settings file knows no "any port": the upload binds a free one,
        // so parallel tests never meet on one port.
        s->context.targets.pcBroadcastPort = 0;
        s->context.targets.panelBroadcastPort = udpPanel.port();
        s->context.channel->setTiming(protocol::ChannelTiming::fast());
        module_ = &module<PanelSettingsModule>(*w);
        module_->broadcastChannel().setTiming(protocol::ChannelTiming::fast(0.1));
        s->messages.clear();
    }

    // The settings the fake panel received: datagrams by UDP, "DS" frames
    // over the command channel.
    QList<QByteArray> settingsReceived(bool udp)
    {
        QList<QByteArray> out;
        if (udp)
            for (const fake::UdpDatagram &d : udpPanel.datagrams())
                out << d.data;
        else
            for (const fake::ReceivedFrame &f : panel.framesWithCode("DS"))
                out << f.raw;
        return out;
    }

    // Opens the window for `slot` (by its button, or as the button does)
    // and runs `script` in it while it shows; the window is closed
    // afterwards.
    void inWindow(int slot, const std::function<void(frmPanelSettings &)> &script, bool byButton = false)
    {
        auto *list = w->control<QTableView>(QStringLiteral("FlexPanel"));
        list->setCurrentIndex(list->model()->index(panels::PanelListModel::rowOfSlot(slot), 0));
        ran = false;
        QObject owner;
        module_->Form_Load.join(&owner, [&](frmPanelSettings &f) {
            QTimer::singleShot(0, &f, [&] {
                ran = true;
                script(f);
                f.cmdClose_Click();
            });
        });
        if (byButton)
            w->control<QPushButton>(QStringLiteral("cmdPanelSettings"))->click();
        else
            module_->cmdPanelSettings_Click();
    }

    QStringList shown() const { return s->messages.texts(); }

    QVariant column(int slot, const char *name) const
    {
        return s->context.db
            .scalar(QStringLiteral("SELECT [%1] FROM PanelSettings WHERE [Sira No] = :n").arg(QString::fromUtf8(name)),
                    {{QStringLiteral(":n"), slot}})
            .value();
    }

    fake::FakePanel panel;
    fake::FakeUdpPanel udpPanel;
    std::unique_ptr<frmMain> w;
    PanelSettingsModule *module_ = nullptr;
    bool ran = false;
};

} // namespace

TEST_F(SettingsWindow, OpensForAWatchedSlotOnGeneralWithDoorOne)
{
    start();
    // A CLIENT may open the slots it watches only.
    s->context.station = panels::StationAccess::clientStation({1});
    inWindow(7, [](frmPanelSettings &) {}, true);
    EXPECT_FALSE(ran);
    EXPECT_EQ(shown(), QStringList{kNotFromClient});
    s->messages.clear();
    inWindow(1, [](frmPanelSettings &f) {
        EXPECT_EQ(f.TabPS->currentIndex(), 0);
        EXPECT_TRUE(mainwindow::isTabHighlighted(f.TabPS, 0));
        EXPECT_FALSE(mainwindow::isTabHighlighted(f.TabPS, 1));
        EXPECT_TRUE(f.chkUseUDP->isChecked());
    }, true);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(shown().isEmpty());

    // A SERVER opens every slot, also an empty one, with door 1 current.
    s->context.station = panels::StationAccess::serverStation();
    s->context.panels.setCurrentDoor(3);
    inWindow(20, [this](frmPanelSettings &f) {
        EXPECT_EQ(s->context.panels.currentPanel(), 20);
        EXPECT_EQ(s->context.panels.currentDoor(), 0);
        EXPECT_TRUE(f.frPanelSettings[0]->isVisible());
        EXPECT_FALSE(f.frPanelSettings[1]->isVisible());
        EXPECT_EQ(f.txtOldID->text(), "0");
        EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Panel Ayarları | Panel No:0 - Seri No:0000")));
    });
    EXPECT_TRUE(ran);
}

TEST_F(SettingsWindow, TheDoorListPagesAndZones)
{
    start();
    module_->setGlobalZonePicker([](QWidget *) { return std::pair{QStringLiteral("3"), QStringLiteral("Depo")}; });
    inWindow(7, [this](frmPanelSettings &f) {
        f.TabPS->setCurrentIndex(1);
        EXPECT_TRUE(f.frPanelSettings[1]->isVisible());
        EXPECT_TRUE(mainwindow::isTabHighlighted(f.TabPS, 1));
        EXPECT_FALSE(mainwindow::isTabHighlighted(f.TabPS, 0));

        f.FlexReaders_Click(2);
        EXPECT_EQ(s->context.panels.currentDoor(), 1);
        EXPECT_TRUE(f.opsReaderModel[2]->isChecked());
        EXPECT_EQ(f.opsAccessMode[1]->text(), "Kart veya Şifre");
        EXPECT_FALSE(f.opsAccessMode[2]->isVisible());
        // A click on the header clears the power box and nothing else.
        f.txtUHFPower->setText("20");
        f.FlexReaders_Click(0);
        EXPECT_TRUE(f.txtUHFPower->text().isEmpty());
        EXPECT_EQ(s->context.panels.currentDoor(), 1);
        EXPECT_TRUE(f.opsReaderModel[2]->isChecked());

        // A zone chosen for local zone 2 fills its own boxes only.
        f.cmdFindPG[1]->click();
        EXPECT_EQ(f.txtGroupNo[1]->text(), "3");
        EXPECT_EQ(f.txtGroupAdi[1]->text(), "Depo");
        EXPECT_EQ(f.txtGroupNo[0]->text(), "1");
        EXPECT_EQ(f.txtGroupAdi[0]->text(), "Bina");

        // The door list follows the active box.
        f.chkReaderActive->click();
        EXPECT_EQ(f.FlexReaders->item(2, 1)->text(), "Hayır");
        EXPECT_EQ(s->context.panels.slot(7).kapiAktif[1], 0);
    });
    EXPECT_TRUE(ran);
}

TEST_F(SettingsWindow, TheCapacityFrameShowsTheSlotAndReadsTheFakePanel)
{
    start();
    panel.replyData("GR", "0037");
    inWindow(1, [this](frmPanelSettings &f) {
        ASSERT_TRUE(f.frCapacity);
        EXPECT_EQ(f.frCapacity->txtLocalCapacityValue[0]->text(), "50");
        EXPECT_EQ(f.frCapacity->txtLocalCapacityValue[1]->text(), "150");
        EXPECT_TRUE(f.frCapacity->chkLocalCapacityActive[1]->isChecked());
        f.frCapacity->cmdReadCounter[0]->click();
        EXPECT_EQ(panel.framesWithCode("GR").size(), 1);
    });
    EXPECT_TRUE(ran);
}

TEST_F(SettingsWindow, TheSaveChecksTheBoxesBeforeAnythingIsStored)
{
    start();
    struct Case
    {
        const char *box;
        const char *text;
        QString message; // empty: passes
        const char *focus;
    };
    const Case cases[] = {
        {"txtOldID", "0", kPanelNo, "txtOldID"},
        {"txtOldID", "65", kPanelNo, "txtOldID"},
        {"txtOldID", "abc", kPanelNo, "txtOldID"},
        {"txtOldID", "", kPanelNo, "txtOldID"},
        {"txtOldID", "64", {}, ""},
        {"txtOldID", "1", {}, ""},
        {"txtPanelMAC", "1A2B3", kSerial, "txtPanelMAC"},
        {"txtPanelMAC", "0", kSerial, "txtPanelMAC"},
        {"txtPanelMAC", "XYZ", kSerial, "txtPanelMAC"},
        {"txtPanelMAC", "", kSerial, "txtPanelMAC"},
        {"txtPanelMAC", "1A2B", {}, ""},
        {"txtPanelMAC", "ff", {}, ""},
        {"txtPanelMAC", "1", {}, ""},
        {"txtLocalIPAddress(2)", "256", QStringLiteral("Panel Lokal IP Adresi: 3. kutu 0 ile 255 arasında bir sayı olmalıdır."),
         "txtLocalIPAddress(2)"},
        {"txtLocalTCPPort", "70000", QStringLiteral("Panel Lokal TCP Port: 1 ile 65535 arasında bir sayı olmalıdır."),
         "txtLocalTCPPort"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " = " + c.text);
        s->messages.clear();
        inWindow(1, [&](frmPanelSettings &f) {
            f.findChild<QLineEdit *>(QString::fromLatin1(c.box))->setText(QString::fromLatin1(c.text));
            f.txtPanelName->setText(QStringLiteral("Denendi"));
            s->messages.answerNext(true);
            f.cmdSaveSettings->click();
            if (c.message.isEmpty()) {
                EXPECT_EQ(shown(), QStringList{kAskSave});
                EXPECT_EQ(column(1, "Panel Adi").toString().trimmed(), "Denendi");
            } else {
                EXPECT_EQ(shown(), (QStringList{kAskSave, c.message}));
                EXPECT_EQ(f.focusWidget(), f.findChild<QWidget *>(QString::fromLatin1(c.focus)));
                EXPECT_EQ(column(1, "Panel Adi").toString().trimmed(), "Ana Giriş") << "nothing saved";
            }
            EXPECT_TRUE(f.isEnabled());
            EXPECT_TRUE(w->isEnabled());
        });
        ASSERT_TRUE(ran);
        // Back to the stored panel.
        ASSERT_TRUE(s->context.db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel Adi] = 'Ana Giriş', "
                                                      "[Panel ID] = 1, [Seri No] = 6699 WHERE [Sira No] = 1")));
        panels::RefreshPanelList(s->context.db, s->context.panels, s->context.panelLists, s->context.station, {});
    }
}

TEST_F(SettingsWindow, TheSaveRepairsOutOfRangeBoxesAndStoresTheRepairs)
{
    start();
    struct Case
    {
        std::function<QLineEdit *(frmPanelSettings &)> box;
        const char *typed;
        const char *shown;
        const char *column;
        int stored;
    };
    const Case cases[] = {
        {[](frmPanelSettings &f) { return f.txtRelayMaster[2]; }, "45", "1", "Panel M3 Role", 1},
        {[](frmPanelSettings &f) { return f.txtRelayMaster[2]; }, "30", "30", "Panel M3 Role", 30},
        {[](frmPanelSettings &f) { return f.txtRelayMaster[2]; }, "0.5", "1", "Panel M3 Role", 1},
        {[](frmPanelSettings &f) { return f.txtSameTag; }, "61", "0", "Panel Same Tag Block", 0},
        {[](frmPanelSettings &f) { return f.txtSameTag; }, "60", "60", "Panel Same Tag Block", 60},
        {[](frmPanelSettings &f) { return f.txtSameTag; }, "-5", "0", "Panel Same Tag Block", 0},
        {[](frmPanelSettings &f) { return f.frCapacity->txtLocalCapacityValue[1]; }, "10000", "9999",
         "Panel Local Capacity Value2", 9999},
        {[](frmPanelSettings &f) { return f.txtRelayTime; }, "0.5", "1", "Kapi1 Role", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + c.typed);
        s->messages.clear();
        inWindow(1, [&](frmPanelSettings &f) {
            QLineEdit *box = c.box(f);
            box->setText(QString::fromLatin1(c.typed));
            s->messages.answerNext(true);
            f.cmdSaveSettings->click();
            EXPECT_EQ(c.box(f)->text(), QString::fromLatin1(c.shown));
            EXPECT_EQ(column(1, c.column).toInt(), c.stored);
        });
        ASSERT_TRUE(ran);
    }
}

TEST_F(SettingsWindow, TheCaptionKeepsTheNumberOfTheOpening)
{
    start();
    inWindow(1, [this](frmPanelSettings &f) {
        f.txtOldID->setText("5");
        s->messages.answerNext(true);
        f.cmdSaveSettings->click();
        EXPECT_EQ(column(1, "Panel ID").toInt(), 5);
        EXPECT_TRUE(f.windowTitle().startsWith(QStringLiteral("Panel Ayarları | Panel No:1 - Seri No:1A2B - IP Adres:127.0.0.1")))
            << f.windowTitle().toStdString();
    });
    EXPECT_TRUE(ran);
}

// Nothing of the file changed: the window keeps what the operator entered
// for the next try instead of showing the stored row again.
TEST_F(SettingsWindow, ARowWriteThatFailsIsReportedAndTheWindowKeepsTheEntry)
{
    start();
    ASSERT_TRUE(s->context.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON PanelSettings "
                                                  "BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    inWindow(1, [this](frmPanelSettings &f) {
        f.txtPanelName->setText("Yeni Ad");
        s->messages.answerNext(true);
        f.cmdSaveSettings->click();
        ASSERT_EQ(shown().size(), 2);
        EXPECT_EQ(shown().at(0), kAskSave);
        EXPECT_TRUE(shown().at(1).startsWith(kNotSaved + u'\n')) << shown().at(1).toStdString();
        EXPECT_EQ(column(1, "Panel Adi").toString().trimmed(), "Ana Giriş");
        EXPECT_EQ(f.txtPanelName->text().trimmed(), "Yeni Ad");
        EXPECT_TRUE(f.isEnabled());
        EXPECT_TRUE(w->isEnabled());
    });
    EXPECT_TRUE(ran);
}

TEST_F(SettingsWindow, TheUdpSendIsBelievedOnlyWhenAcknowledged)
{
    start();
    for (const bool ack : {true, false}) {
        SCOPED_TRACE(ack ? "acknowledged" : "silent");
        if (ack)
            udpPanel.ackSettings();
        else
            udpPanel.silentSettings();
        udpPanel.clearDatagrams();
        s->messages.clear();
        inWindow(1, [&](frmPanelSettings &f) {
            s->messages.answerNext(true); // only the send's own question
            f.cmdSend->click();
            EXPECT_EQ(shown(), (QStringList{kAskSend, ack ? kSent : kNotSentError}));
            ASSERT_EQ(udpPanel.datagrams().size(), 1);
            EXPECT_EQ(udpPanel.datagrams().at(0).address(), "1A2B001");
            EXPECT_TRUE(f.isEnabled());
            EXPECT_TRUE(w->isEnabled());
        });
        ASSERT_TRUE(ran);
    }
}

TEST_F(SettingsWindow, TheTcpSendReportsEveryAnswer)
{
    start();
    struct Case
    {
        const char *what;
        std::function<void()> script;
        QString said;
        bool unreachable = false;
    };
    const Case cases[] = {
        {"accepted", [this] { panel.accept("DS"); }, kSent},
        {"refused", [this] { panel.rawReply("DS", "$XX1A2B001O**\r"); }, kNotSentError},
        {"silent", [this] { panel.silent("DS"); }, kNotSentTimeout},
        {"unreachable", [] {}, kNoPort, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.script();
        panel.clearFrames();
        s->messages.clear();
        inWindow(1, [&](frmPanelSettings &f) {
            f.chkUseUDP->setChecked(false);
            if (c.unreachable)
                f.txtLocalTCPPort->setText(QString::number(test::unusedLoopbackPort()));
            s->messages.answerNext(true);
            f.cmdSend->click();
            EXPECT_EQ(shown(), (QStringList{kAskSend, c.said}));
            EXPECT_EQ(panel.framesWithCode("DS").size(), c.unreachable ? 0 : 1);
            EXPECT_TRUE(f.isEnabled());
            EXPECT_TRUE(w->isEnabled());
            EXPECT_FALSE(s->context.channel->isHeld());
        });
        ASSERT_TRUE(ran);
    }
}

TEST_F(SettingsWindow, ASendAfterAFailedSerialCheckSendsTheSlotInMemory)
{
    start();
    udpPanel.ackSettings();
    inWindow(1, [this](frmPanelSettings &f) {
        f.txtPanelMAC->setText("XYZ");
        f.txtPanelName->setText("Gönderilmedi");
        s->messages.answerNext(true);
        f.cmdSend->click();
        EXPECT_EQ(shown(), (QStringList{kSerial, kAskSend, kSent}));
        ASSERT_EQ(udpPanel.datagrams().size(), 1);
        EXPECT_EQ(udpPanel.datagrams().at(0).address(), "1A2B001") << "the serial held in memory";
        EXPECT_FALSE(udpPanel.datagrams().at(0).data.contains("Gönderilmedi"));
        EXPECT_EQ(column(1, "Panel Adi").toString().trimmed(), "Ana Giriş");
    });
    EXPECT_TRUE(ran);
}

TEST_F(SettingsWindow, ClearingASlotLeavesTheDoorDefaultsAndAFreeSlot)
{
    start();
    inWindow(7, [this](frmPanelSettings &f) {
        f.FlexReaders_Click(2);
        s->messages.answerNext(true);
        f.cmdClearPanel->click();
        EXPECT_EQ(shown(), QStringList{QStringLiteral("7 nolu paneli sistemden kaldırmak istiyor musunuz?")});
        const PanelRecord &p = s->context.panels.slot(7);
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(d);
            EXPECT_EQ(p.kapiAdi[std::size_t(d)].trimmed(), QStringLiteral("Kapi %1").arg(d + 1));
            EXPECT_EQ(p.kapiAktif[std::size_t(d)], 0);
            EXPECT_EQ(p.kapiRole[std::size_t(d)], 1);
            EXPECT_EQ(p.kapiModeli[std::size_t(d)], 0);
            EXPECT_EQ(p.kapiGecisModu[std::size_t(d)], 1);
            EXPECT_EQ(p.kapiLokalBolge[std::size_t(d)], d < 2 ? 1 : 2);
        }
        EXPECT_FALSE(s->context.panels.isPanelConfigured(7));
        EXPECT_EQ(column(7, "Panel ID").toInt(), 0);
        EXPECT_EQ(column(7, "Seri No").toInt(), 0);
        EXPECT_EQ(f.txtReaderName->text().trimmed(), "Kapi 2");
        EXPECT_FALSE(f.FlexReaders->isHidden());
    });
    EXPECT_TRUE(ran);
}

TEST_F(SettingsWindow, ASaveRefreshesEveryViewOfThePanelsInItsOrder)
{
    start();
    QStringList steps;
    QObject recorder;
    MainEvents &events = s->context.events;
    events.PanelTableFollowUps.join(&recorder, panels::PanelTableFollowUp::UpdateGroupsDetailTable,
                                    [&] { steps << "UpdateGroupsDetailTable"; });
    events.PanelTableFollowUps.join(&recorder, panels::PanelTableFollowUp::UpdateAllGroups,
                                    [&] { steps << "UpdateAllGroups"; });
    events.initFlexMonitor.join(&recorder, panels::MonitorBoardStep::InitFlexMonitor,
                                [&] { steps << "InitFlexMonitor"; });
    events.UpdateStatusData.join(&recorder, [&](int panel) { steps << QStringLiteral("UpdateStatusData %1").arg(panel); });
    inWindow(1, [&](frmPanelSettings &f) {
        s->messages.answerNext(true);
        f.cmdSaveSettings->click();
    });
    ASSERT_TRUE(ran);
    // Only the slots with a serial are repainted: the fake panel and panel 7.
    EXPECT_EQ(steps, (QStringList{"UpdateGroupsDetailTable", "InitFlexMonitor", "UpdateStatusData 1",
                                  "UpdateStatusData 7", "UpdateAllGroups"}));
}

TEST_F(SettingsWindow, BothWindowsAreFreeAgainBeforeAnyWord)
{
    start();
    udpPanel.silentSettings();
    QList<bool> enabled;
    frmPanelSettings *window = nullptr;
    s->messages.onShown = [&](const ScriptedMessages::Shown &) {
        enabled << (w->isEnabled() && window && window->isEnabled());
    };
    inWindow(1, [&](frmPanelSettings &f) {
        window = &f;
        s->messages.answerNext(true);
        f.cmdSend->click();
        f.chkUseUDP->setChecked(false);
        panel.silent("DS");
        s->messages.answerNext(true);
        f.cmdSend->click();
    });
    s->messages.onShown = {};
    ASSERT_TRUE(ran);
    EXPECT_EQ(enabled, (QList<bool>{true, true, true, true}));
    EXPECT_EQ(shown(), (QStringList{kAskSend, kNotSentError, kAskSend, kNotSentTimeout}));
}

TEST_F(SettingsWindow, EnteringAnAddressBoxSelectsItsWholeText)
{
    start();
    inWindow(1, [&](frmPanelSettings &f) {
        QApplication::setActiveWindow(&f);
        f.activateWindow();
        for (QLineEdit *box : {f.txtLocalIPAddress[0], f.txtRemoteIPAddress[3], f.txtLocalTCPPort}) {
            box->setFocus(Qt::OtherFocusReason); // a tab would select by itself
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(box->selectedText(), box->text()) << box->objectName().toStdString();
        }
    });
    EXPECT_TRUE(ran);
}

namespace {
class SetClock final : public Clock
{
public:
    QDateTime now() const override { return at; }
    QDateTime at{QDate(2025, 3, 17), QTime(8, 5, 9)};
};
} // namespace

TEST_F(SettingsWindow, ThePcClockFollowsTheStationClockEverySecond)
{
    SetClock clock;
    s = station(clock);
    StartupResult r;
    w = loadWindow(true, r);
    ASSERT_EQ(r.outcome, StartupOutcome::Ready);
    w->show();
    w->clockTimer()->stop();
    module_ = &module<PanelSettingsModule>(*w);
    inWindow(1, [&](frmPanelSettings &f) {
        EXPECT_EQ(f.lblPCRTC->text(), "17/03/2025 08:05:09");
        EXPECT_EQ(f.TClock->interval(), 1000);
        EXPECT_TRUE(f.TClock->isActive());
        clock.at = clock.at.addSecs(61);
        f.TClock_Timer();
        EXPECT_EQ(f.lblPCRTC->text(), "17/03/2025 08:06:10");
        EXPECT_TRUE(f.lblDeviceRTC->text().isEmpty());
    });
    EXPECT_TRUE(ran);
}

TEST_F(SettingsWindow, TheClockButtonsGoToTheStoredSlot)
{
    fake::FakePanelState kept(panel);
    kept.setClock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    start();
    inWindow(1, [&](frmPanelSettings &f) {
        EXPECT_EQ(f.lblDeviceRTC->text(), QString());
        // An unsaved port edit does not move the target.
        f.txtLocalTCPPort->setText(QStringLiteral("1"));
        f.cmdReceiveRTC->click();
        EXPECT_TRUE(f.lblDeviceRTC->text().startsWith(QStringLiteral("06/05/2024 07:0"))) << f.lblDeviceRTC->text().toStdString();
        EXPECT_EQ(f.lblDeviceRTC->text().size(), 19);
        EXPECT_TRUE(shown().isEmpty());

        // Silence and a reply cut short change nothing and say nothing.
        const QString before = f.lblDeviceRTC->text();
        panel.silent("UR");
        f.cmdReceiveRTC->click();
        panel.replyData("UR", "0605240708");
        f.cmdReceiveRTC->click();
        EXPECT_EQ(f.lblDeviceRTC->text(), before);
        EXPECT_TRUE(shown().isEmpty());
        EXPECT_EQ(panel.framesWithCode("UR").size(), 3);

        s->messages.answerNext(true);
        f.cmdSendRTC->click();
        s->messages.answerNext(true);
        panel.rawReply("DR", "$XX1A2B001O**");
        f.cmdSendRTC->click();
        s->messages.answerNext(false);
        f.cmdSendRTC->click();
        const QString ask = QStringLiteral("PC saatini panele göndermek istediğinizden emin misiniz?");
        EXPECT_EQ(shown(), (QStringList{ask, QStringLiteral("İşlem başarı ile tamamlandı!"), ask,
                                        QStringLiteral("Hata, İşlem tamamlanamadı!"), ask}));
        EXPECT_EQ(panel.framesWithCode("DR").size(), 2);
    });
    ASSERT_TRUE(ran);
    s->messages.clear();
    inWindow(7, [&](frmPanelSettings &f) { f.cmdReceiveRTC->click(); });
    EXPECT_EQ(shown(), QStringList{kNoPort});
}

namespace {

// Every column of one PanelSettings row, to see that nothing of it moved.
QVariantList wholeRow(db::Database &db, int slot)
{
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("SELECT * FROM PanelSettings WHERE [Sira No] = :n"));
    q.bindValue(QStringLiteral(":n"), slot);
    QVariantList out;
    if (!q.exec() || !q.next())
        return out;
    for (int c = 0; c < q.record().count(); ++c)
        out << q.value(c);
    return out;
}

QSet<QByteArray> addresses(const QList<fake::ReceivedFrame> &frames)
{
    QSet<QByteArray> out;
    for (const fake::ReceivedFrame &f : frames)
        out.insert(f.address);
    return out;
}

} // namespace

// The window keeps the slot it was opened for. The daily download, which
// may run while it is open, goes through every panel; and whatever moves
// the selection meanwhile, each button still works on the window's slot:
// its row alone is written, its panel alone is addressed.
TEST_F(SettingsWindow, EveryButtonWorksOnTheSlotOfTheOpeningAfterADailyJob)
{
    start();
    // Slot 7 is the fake panel too, addressed as 1A07 / 007.
    ASSERT_TRUE(s->context.db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel TCP Port] = :p WHERE [Sira No] = 7"),
                                   {{QStringLiteral(":p"), panel.port()}}));
    panels::RefreshPanelList(s->context.db, s->context.panels, s->context.panelLists, s->context.station, {});
    module<records::RecordsModule>(*w).dailyWindowLingerMs = 0;
    ConfigRecord &config = s->config.config();
    config.DailyReceiveLogs = 1;
    config.DailyReceiveLogsTime = timeOfDayToOle(QTime(2, 0, 0));
    QDate day(2025, 3, 17);
    const QByteArray seven = "1A07007";

    struct Case
    {
        const char *what;
        std::function<void(frmPanelSettings &)> act;
        const char *code; // the command that must reach panel 7; none: nothing sent
        std::function<void()> check;
    };
    const Case cases[] = {
        {"save",
         [this](frmPanelSettings &f) {
             f.txtPanelName->setText(QStringLiteral("Yedi Yeni"));
             s->messages.answerNext(true);
             f.cmdSaveSettings->click();
         },
         nullptr,
         [this] {
             EXPECT_EQ(column(7, "Panel Adi").toString().trimmed(), "Yedi Yeni");
             EXPECT_EQ(column(7, "Panel ID").toInt(), 7);
             EXPECT_EQ(s->context.panels.slot(1).panelAdi.trimmed(), "Ana Giriş");
         }},
        {"send",
         [this](frmPanelSettings &f) {
             f.chkUseUDP->setChecked(false);
             s->messages.answerNext(true);
             f.cmdSend->click();
             EXPECT_EQ(shown(), (QStringList{kAskSend, kSent}));
         },
         "DS", [] {}},
        {"clock",
         [](frmPanelSettings &f) { f.cmdReceiveRTC->click(); }, "UR", [] {}},
        {"UHF",
         [](frmPanelSettings &f) {
             f.FlexReaders_Click(2);
             f.cmdGetUHFPower->setEnabled(true);
             f.cmdGetUHFPower->click();
         },
         "PR", [] {}},
        {"capacity counter",
         [](frmPanelSettings &f) { f.frCapacity->cmdReadCounter[0]->click(); }, "GR", [] {}},
        // Last: the slot is free afterwards.
        {"remove",
         [this](frmPanelSettings &f) {
             s->messages.answerNext(true);
             f.cmdClearPanel->click();
             EXPECT_EQ(shown(), QStringList{QStringLiteral("7 nolu paneli sistemden kaldırmak istiyor musunuz?")});
         },
         nullptr,
         [this] {
             EXPECT_EQ(column(7, "Panel ID").toInt(), 0);
             EXPECT_EQ(column(7, "Seri No").toInt(), 0);
             EXPECT_TRUE(s->context.panels.isPanelConfigured(1));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariantList rowOne = wholeRow(s->context.db, 1);
        ASSERT_FALSE(rowOne.isEmpty());
        s->messages.clear();
        inWindow(7, [&](frmPanelSettings &f) {
            ASSERT_EQ(f.slot(), 7);
            // The daily download at its time: every panel, in turn.
            w->clockTimer()->dailyJobs().tick(QDateTime(day, QTime(1, 59, 59)));
            w->clockTimer()->dailyJobs().tick(QDateTime(day, QTime(2, 0, 0)));
            ASSERT_EQ(w->clockTimer()->dailyJobs().lastRunDay(mainwindow::DailyJob::ReceiveLogs), day);
            day = day.addDays(1);
            EXPECT_EQ(s->context.panels.currentPanel(), 7) << "the job gives the panel back";
            // And whatever else moves the selection: an all-panels run ends
            // on the first configured panel.
            s->context.selection.endOfRun();
            ASSERT_EQ(s->context.panels.currentPanel(), 1);
            panel.clearFrames();
            s->messages.clear();
            c.act(f);
            if (c.code) {
                EXPECT_EQ(panel.framesWithCode(c.code).size(), 1);
                EXPECT_EQ(addresses(panel.frames()), QSet<QByteArray>{seven}) << "only panel 7 is addressed";
            } else {
                EXPECT_TRUE(panel.frames().isEmpty());
            }
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(wholeRow(s->context.db, 1), rowOne) << "slot 1's row is untouched";
        c.check();
    }
}

TEST_F(SettingsWindow, ADailyJobGivesBackThePanelAndDoorThatWereCurrent)
{
    start();
    module<records::RecordsModule>(*w).dailyWindowLingerMs = 0;
    ConfigRecord &config = s->config.config();
    config.DailyReceiveLogs = 1;
    config.DailyReceiveLogsTime = timeOfDayToOle(QTime(2, 0, 0));
    s->context.selection.FlexPanel_Click(7);
    s->context.panels.setCurrentDoor(2);
    int slotsVisited = 0;
    QObject watcher;
    QObject::connect(&s->context.panelLists, &panels::PanelListModel::highlightedSlotChanged, &watcher,
            [&](int) { ++slotsVisited; });

    w->clockTimer()->dailyJobs().tick(QDateTime(QDate(2025, 3, 17), QTime(1, 59, 59)));
    w->clockTimer()->dailyJobs().tick(QDateTime(QDate(2025, 3, 17), QTime(2, 0, 0)));

    EXPECT_GE(slotsVisited, 2) << "the job went through the panels";
    EXPECT_EQ(s->context.panels.currentPanel(), 7);
    EXPECT_EQ(s->context.panels.currentDoor(), 2);
    EXPECT_EQ(s->context.panelLists.highlightedSlot(), 7);
}

// ------------------------------------------------- two stations, one file

namespace {

// Another station's process saving columns of a PanelSettings row.
void otherStationSaves(const QString &file, const QString &sets, int slot)
{
    const test::PeerAnswer a = test::runDbPeer(
        {QStringLiteral("query"), file,
         QStringLiteral("UPDATE PanelSettings SET %1 WHERE [Sira No] = %2").arg(sets).arg(slot)});
    ASSERT_TRUE(a.ok) << a.err.toStdString();
}

// What the other station saves for slot 1: a door's name and relay time,
// the panel's address, a global zone and a capacity.
const QString kOtherStationsSave = QStringLiteral(
    "[Kapi1 Adi] = 'A-KAPI1', [Kapi1 Role] = 5, [Panel IP4] = 77, [Panel Global Bolge2] = 3, "
    "[Panel Local Capacity Value1] = 321");

} // namespace

TEST_F(SettingsWindow, ASaveKeepsWhatAnotherStationSavedForThePanel)
{
    // This station started before the other one saved; its window opened
    // after that save, or was open already.
    start();
    const QString file = folder().mainDatabase();
    const struct
    {
        int slot;
        bool openBefore;
    } cases[] = {{1, false}, {7, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.openBefore ? "window open before the other station's save" : "window opened after it");
        s->messages.clear();
        if (!c.openBefore)
            otherStationSaves(file, kOtherStationsSave, c.slot);
        inWindow(c.slot, [&](frmPanelSettings &f) {
            if (c.openBefore) {
                otherStationSaves(file, kOtherStationsSave, c.slot);
            } else {
                // The window shows the panel as the file holds it.
                EXPECT_EQ(f.txtReaderName->text().trimmed(), "A-KAPI1");
                EXPECT_EQ(f.txtRelayTime->text(), "5");
                EXPECT_EQ(f.txtLocalIPAddress[3]->text(), "77");
                EXPECT_EQ(f.txtGroupNo[1]->text(), "3");
            }
            f.FlexReaders_Click(2);
            f.txtReaderName->setText(QStringLiteral("B-KAPI2"));
            f.txtRelayTime->setText(QStringLiteral("9"));
            s->messages.answerNext(true);
            f.cmdSaveSettings->click();
            EXPECT_EQ(shown(), QStringList{kAskSave});
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(column(c.slot, "Kapi2 Adi").toString().trimmed(), "B-KAPI2");
        EXPECT_EQ(column(c.slot, "Kapi2 Role").toInt(), 9);
        EXPECT_EQ(column(c.slot, "Kapi1 Adi").toString().trimmed(), "A-KAPI1");
        EXPECT_EQ(column(c.slot, "Kapi1 Role").toInt(), 5);
        EXPECT_EQ(column(c.slot, "Panel IP4").toInt(), 77);
        EXPECT_EQ(column(c.slot, "Panel Global Bolge2").toInt(), 3);
        EXPECT_EQ(column(c.slot, "Panel Local Capacity Value1").toInt(), 321);
        // The loaders set the working mode of each door the window showed
        // (stored 0 here): a correction the save writes.
        EXPECT_EQ(column(c.slot, "Kapi1 Calisma Modu").toInt(), 1);
        EXPECT_EQ(column(c.slot, "Kapi2 Calisma Modu").toInt(), 1);
        // What the station holds for the panel is the file's row too.
        EXPECT_EQ(s->context.panels.slot(c.slot).kapiAdi[0].trimmed(), "A-KAPI1");
        EXPECT_EQ(s->context.panels.slot(c.slot).panelIp[3], 77);
    }
}

TEST_F(SettingsWindow, ASecondSaveInOneWindowKeepsAnotherStationsChangeOfTheFirstSavesColumn)
{
    start();
    const QString file = folder().mainDatabase();
    inWindow(1, [&](frmPanelSettings &f) {
        f.txtReaderName->setText(QStringLiteral("B-KAPI1"));
        f.txtRelayTime->setText(QStringLiteral("4"));
        s->messages.answerNext(true);
        f.cmdSaveSettings->click();
        ASSERT_EQ(column(1, "Kapi1 Adi").toString().trimmed(), "B-KAPI1");
        otherStationSaves(file, QStringLiteral("[Kapi1 Adi] = 'A-KAPI1', [Kapi1 Role] = 5"), 1);
        f.txtPanelName->setText(QStringLiteral("Yeni Ad"));
        s->messages.answerNext(true);
        f.cmdSaveSettings->click();
        EXPECT_EQ(shown(), (QStringList{kAskSave, kAskSave}));
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(column(1, "Panel Adi").toString().trimmed(), "Yeni Ad");
    EXPECT_EQ(column(1, "Kapi1 Adi").toString().trimmed(), "A-KAPI1");
    EXPECT_EQ(column(1, "Kapi1 Role").toInt(), 5);
}

TEST_F(SettingsWindow, RemovingAPanelStillWritesItsWholeRow)
{
    // The other station's door settings are the clear's defaults as the
    // window read the row; the clear writes them back all the same.
    start();
    const QString file = folder().mainDatabase();
    inWindow(7, [&](frmPanelSettings &f) {
        otherStationSaves(file,
                          QStringLiteral("[Kapi1 Kapi Tipi] = 2, [Kapi2 Lokal Bolge] = 2, [Kapi3 Gecis Modu] = 3, "
                                         "[Panel Same Tag Block] = 9"),
                          7);
        s->messages.answerNext(true);
        f.cmdClearPanel->click();
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(column(7, "Kapi1 Kapi Tipi").toInt(), 1);
    EXPECT_EQ(column(7, "Kapi2 Lokal Bolge").toInt(), 1);
    EXPECT_EQ(column(7, "Kapi3 Gecis Modu").toInt(), 1);
    EXPECT_EQ(column(7, "Panel Same Tag Block").toInt(), 0);
    EXPECT_EQ(column(7, "Panel ID").toInt(), 0);
}

// ------------------------------------------ another station holds the file

// Another station holds the file past the busy time while this one saves:
// the save is told once, in the operator's words, and the window keeps the
// change; the same button after the hold writes it.
TEST_F(SettingsWindow, ASaveRefusedWhileAnotherStationHoldsTheFileIsWrittenWhenRetried)
{
    start(kShortBusyMs);
    const QString file = folder().mainDatabase();
    struct Case
    {
        const char *what;
        std::function<void(frmPanelSettings &)> edit;
        const char *column;
        const char *stored;
    };
    const Case cases[] = {
        {"panel name", [](frmPanelSettings &f) { f.txtPanelName->setText(QStringLiteral("Yeni Ad")); }, "Panel Adi",
         "Yeni Ad         "},
        {"capacity", [](frmPanelSettings &f) { f.frCapacity->txtLocalCapacityValue[0]->setText(QStringLiteral("700")); },
         "Panel Local Capacity Value1", "700"},
        {"door 1's name", [](frmPanelSettings &f) { f.txtReaderName->setText(QStringLiteral("Yeni Kapı")); },
         "Kapi1 Adi", "Yeni Kapı       "},
        {"door 1's relay", [](frmPanelSettings &f) { f.txtRelayTime->setText(QStringLiteral("7")); }, "Kapi1 Role", "7"},
        {"serial", [](frmPanelSettings &f) { f.txtPanelMAC->setText(QStringLiteral("1A2C")); }, "Seri No", "6700"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString stored = QString::fromUtf8(c.stored);
        const QString before = column(1, c.column).toString();
        ASSERT_NE(before, stored);
        s->messages.clear();
        inWindow(1, [&](frmPanelSettings &f) {
            c.edit(f);
            {
                test::FileHeldByPeer hold(file, kHoldingWrite);
                ASSERT_TRUE(hold.held());
                s->messages.answerNext(true);
                f.cmdSaveSettings->click();
                EXPECT_EQ(shown(), (QStringList{kAskSave, kHeldNotSaved})) << shown().join(u'|').toStdString();
                ASSERT_TRUE(hold.release());
            }
            EXPECT_EQ(column(1, c.column).toString(), before);
            EXPECT_TRUE(f.isEnabled());
            s->messages.answerNext(true);
            f.cmdSaveSettings->click();
            EXPECT_EQ(shown(), (QStringList{kAskSave, kHeldNotSaved, kAskSave})) << shown().join(u'|').toStdString();
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(column(1, c.column).toString(), stored);
    }
}

// "Ayarları Gönder" whose save another station's hold refused sends nothing
// (the panel would get what the file does not hold); after the hold it
// saves the change and the panel gets it.
TEST_F(SettingsWindow, ASendWhoseSaveWasRefusedSendsNothingAndAfterTheHoldSendsTheSavedChange)
{
    start(kShortBusyMs);
    // The panel answers: the wait ends at its reply, so the real deadlines
    // cost nothing here and keep a loaded machine from missing them.
    s->context.channel->setTiming(protocol::ChannelTiming::fast(1.0));
    module_->broadcastChannel().setTiming(protocol::ChannelTiming::fast(1.0));
    const QString file = folder().mainDatabase();
    udpPanel.ackSettings();
    panel.accept("DS");
    for (const bool udp : {true, false}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        const QByteArray name = udp ? "BY-UDP" : "BY-TCP";
        const auto received = [&] { return settingsReceived(udp); };
        udpPanel.clearDatagrams();
        panel.clearFrames();
        s->messages.clear();
        const QString before = column(1, "Kapi1 Adi").toString();
        inWindow(1, [&](frmPanelSettings &f) {
            f.chkUseUDP->setChecked(udp);
            f.txtReaderName->setText(QString::fromLatin1(name));
            {
                test::FileHeldByPeer hold(file, kHoldingWrite);
                ASSERT_TRUE(hold.held());
                // Asked whether to send, the operator would say yes; the
                // send does not get that far.
                s->messages.answerNext(true);
                f.cmdSend->click();
                EXPECT_EQ(shown(), QStringList{kHeldNotSaved}) << shown().join(u'|').toStdString();
                ASSERT_TRUE(hold.release());
            }
            EXPECT_TRUE(received().isEmpty()) << "sent while the change was not saved: "
                                              << received().value(0).toStdString();
            EXPECT_EQ(column(1, "Kapi1 Adi").toString(), before);
            f.cmdSend->click();
            EXPECT_EQ(s->messages.pendingAnswers(), 0);
            EXPECT_EQ(shown(), (QStringList{kHeldNotSaved, kAskSend, kSent})) << shown().join(u'|').toStdString();
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(column(1, "Kapi1 Adi").toString().trimmed(), QString::fromLatin1(name));
        const QList<QByteArray> got = received();
        ASSERT_EQ(got.size(), 1);
        EXPECT_TRUE(got.first().contains(name)) << got.first().toStdString();
    }
}

// Another station takes the file between this window's save and the
// reload after it: the save stands, but the station's copy of the panel is
// not the file's row. "Ayarları Gönder" sends nothing then and says why,
// once; pressed again after the hold, it sends the row the file holds.
TEST_F(SettingsWindow, ASendWhoseReloadFailedSendsNothingAndAfterTheHoldSendsTheFilesRow)
{
    start(kShortBusyMs);
    s->context.channel->setTiming(protocol::ChannelTiming::fast(1.0));
    module_->broadcastChannel().setTiming(protocol::ChannelTiming::fast(1.0));
    const QString file = folder().mainDatabase();
    udpPanel.ackSettings();
    panel.accept("DS");
    // The hold begins as the save hides the panel list for the reload: the
    // save has committed by then.
    struct HoldAtReload : QObject
    {
        QString file;
        std::optional<test::FileHeldByPeer> hold;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Hide && !hold)
                hold.emplace(file, kHoldingWrite);
            return QObject::eventFilter(watched, event);
        }
    };
    auto *list = w->control<QTableView>(QStringLiteral("FlexPanel"));
    for (const bool udp : {true, false}) {
        SCOPED_TRACE(udp ? "UDP" : "TCP");
        const QByteArray name = udp ? "BY-UDP" : "BY-TCP";
        const auto received = [&] { return settingsReceived(udp); };
        udpPanel.clearDatagrams();
        panel.clearFrames();
        s->messages.clear();
        inWindow(1, [&](frmPanelSettings &f) {
            f.chkUseUDP->setChecked(udp);
            f.txtReaderName->setText(QString::fromLatin1(name));
            HoldAtReload atReload;
            atReload.file = file;
            list->installEventFilter(&atReload);
            // Asked whether to send, the operator would say yes; the send
            // does not get that far.
            s->messages.answerNext(true);
            f.cmdSend->click();
            list->removeEventFilter(&atReload);
            ASSERT_TRUE(atReload.hold && atReload.hold->held());
            EXPECT_EQ(shown(), QStringList{kHeldNotRead}) << shown().join(u'|').toStdString();
            ASSERT_TRUE(atReload.hold->release());
            EXPECT_TRUE(received().isEmpty()) << "sent what the station held: " << received().value(0).toStdString();
            EXPECT_TRUE(list->isVisible());
            EXPECT_EQ(column(1, "Kapi1 Adi").toString().trimmed(), QString::fromLatin1(name));

            // Another station renames the panel meanwhile; the next send
            // carries the file's row, its rename included.
            otherStationSaves(file, QStringLiteral("[Panel Adi] = 'OTHER-NAME'"), 1);
            s->messages.clear();
            s->messages.answerNext(true);
            f.cmdSend->click();
            EXPECT_EQ(s->messages.pendingAnswers(), 0);
            EXPECT_EQ(shown(), (QStringList{kAskSend, kSent})) << shown().join(u'|').toStdString();
        });
        ASSERT_TRUE(ran);
        const QList<QByteArray> got = received();
        ASSERT_EQ(got.size(), 1);
        EXPECT_TRUE(got.first().contains(name)) << got.first().toStdString();
        EXPECT_TRUE(got.first().contains("OTHER-NAME")) << got.first().toStdString();
    }
}

// The window opened while another station holds the file: its reload of
// the panel is refused after one busy time and told once; nothing else of
// the opening waits for the file again (the global zone names stay empty).
TEST_F(SettingsWindow, AnOpeningTheFileRefusedReadsNothingMoreAndIsToldOnce)
{
    start(kShortBusyMs);
    const QString file = folder().mainDatabase();
    test::FileHeldByPeer hold(file, kHoldingWrite);
    ASSERT_TRUE(hold.held());
    // How often the reload alone meets the hold (each statement gives up at
    // once under the limit, and counts once).
    int reloadAlone = 0;
    {
        db::BusyWaitLimit limit(s->context.db, 0);
        ASSERT_FALSE(panels::RefreshPanelList(s->context.db, s->context.panels, s->context.panelLists,
                                              s->context.station, {})
                         .opened);
        reloadAlone = limit.locksMet();
    }
    ASSERT_GT(reloadAlone, 0);
    int opening = -1;
    {
        db::BusyWaitLimit limit(s->context.db, 0);
        inWindow(1, [&](frmPanelSettings &f) {
            opening = limit.locksMet();
            EXPECT_EQ(shown(), QStringList{kHeldNotRead});
            EXPECT_TRUE(f.txtGroupAdi[0]->text().isEmpty());
        });
    }
    ASSERT_TRUE(ran);
    EXPECT_EQ(opening, reloadAlone) << "the opening waited for the file again after it refused the reload";
    EXPECT_EQ(shown(), QStringList{kHeldNotRead});
}

// A door option chosen in a window closed unsaved stays in the station's
// slot; a window opened for that panel while another station holds the
// file reads nothing and says so once. Its save compares with the row as
// last read, so it writes the option.
TEST_F(SettingsWindow, AWindowOpenedWhileItsReadFailsWritesTheDoorOptionLeftUnsaved)
{
    start(kShortBusyMs);
    const QString file = folder().mainDatabase();
    inWindow(1, [](frmPanelSettings &f) { f.opsReaderDoorType[1]->click(); });
    ASSERT_TRUE(ran);
    ASSERT_EQ(s->context.panels.slot(1).kapiKapiTipi[0], 2);
    ASSERT_EQ(column(1, "Kapi1 Kapi Tipi").toInt(), 1);

    s->messages.clear();
    std::optional<test::FileHeldByPeer> hold;
    hold.emplace(file, kHoldingWrite);
    ASSERT_TRUE(hold->held());
    inWindow(1, [&](frmPanelSettings &f) {
        EXPECT_EQ(shown(), QStringList{kHeldNotRead});
        EXPECT_TRUE(f.opsReaderDoorType[1]->isChecked());
        ASSERT_TRUE(hold->release());
        s->messages.answerNext(true);
        f.cmdSaveSettings->click();
        EXPECT_EQ(shown(), (QStringList{kHeldNotRead, kAskSave}));
    });
    ASSERT_TRUE(ran);
    EXPECT_EQ(column(1, "Kapi1 Kapi Tipi").toInt(), 2);
}

// The panel takes an address's four bytes as one setting, the panel model
// with the same-tag block time and its unit, and a door's reader with its
// relay option and master relay: another station's change of one part and
// this window's of another end as one station's whole value, never a mix
// of both (a mix the window's rules refuse). A window that changed no part
// of one leaves the other station's; a door's reader is not another door's.
TEST_F(SettingsWindow, AnAddressAndTheSameTagTimeAreSavedWhole)
{
    start();
    const QString file = folder().mainDatabase();
    ASSERT_TRUE(s->context.db.exec(
        QStringLiteral("UPDATE PanelSettings SET [Panel Same Tag Block] = 10, [Panel Same Tag Block MinSec] = 0")));
    panels::RefreshPanelList(s->context.db, s->context.panels, s->context.panelLists, s->context.station, {});
    const auto address = [this](const char *base) {
        QStringList bytes;
        for (int k = 1; k <= 4; ++k)
            bytes << column(1, QStringLiteral("%1%2").arg(QLatin1String(base)).arg(k).toUtf8().constData()).toString();
        return bytes.join(u'.');
    };
    const auto sameTag = [this] {
        return QStringLiteral("%1 %2").arg(column(1, "Panel Same Tag Block").toInt()).arg(
            column(1, "Panel Same Tag Block MinSec").toInt() ? "min" : "s");
    };
    // A door's reader model, relay option and master relay.
    const auto reader = [this](int door) {
        const auto part = [&](const char *name) {
            return column(1, QStringLiteral("Kapi%1 %2").arg(door).arg(QLatin1String(name)).toUtf8().constData())
                .toString();
        };
        return part("Modeli") + u'/' + part("Role Secimi") + u'/' + part("Role No");
    };
    const auto panelAndDoor1 = [&] {
        return QStringLiteral("model %1, %2, door 1 %3").arg(column(1, "Panel Model").toInt()).arg(sameTag(), reader(1));
    };
    struct Case
    {
        const char *what;
        const char *before; // this station's write before the window opens; null: none
        const char *othersSave;
        std::function<void(frmPanelSettings &)> edit;
        std::function<QString()> value;
        const char *stored;
    };
    const Case cases[] = {
        {"the third byte of the address where the other station changed the fourth", nullptr, "[Panel IP4] = 77",
         [](frmPanelSettings &f) { f.txtLocalIPAddress[2]->setText(QStringLiteral("5")); },
         [&] { return address("Panel IP"); }, "127.0.5.1"},
        {"45 seconds where the other station saved 2 minutes", nullptr,
         "[Panel Same Tag Block] = 2, [Panel Same Tag Block MinSec] = 1",
         [](frmPanelSettings &f) { f.txtSameTag->setText(QStringLiteral("45")); }, sameTag, "45 s"},
        {"the name alone where the other station changed the mask's last byte", nullptr, "[Panel Subnet4] = 128",
         [](frmPanelSettings &f) { f.txtPanelName->setText(QStringLiteral("Yeni Ad")); },
         [&] { return address("Panel Subnet"); }, "0.0.0.128"},
        {"a relay option and a same-tag time where the other station made the panel and door 1 UHF", nullptr,
         "[Panel Model] = 2, [Panel Same Tag Block] = 2, [Kapi1 Modeli] = 3, [Kapi1 Role Secimi] = 2, "
         "[Kapi1 Role No] = 1",
         [](frmPanelSettings &f) {
             f.opsRelayOption[1]->click();
             f.txtSameTag->setText(QStringLiteral("1"));
         },
         panelAndDoor1, "model 0, 1 s, door 1 0/1/0"},
        {"no master relay where the other station chose the master relay only",
         "[Panel Model] = 0, [Kapi1 Modeli] = 0, [Kapi1 Role Secimi] = 1, [Kapi1 Role No] = 2",
         "[Kapi1 Modeli] = 3, [Kapi1 Role Secimi] = 2",
         [](frmPanelSettings &f) { f.opsRelayNo[0]->click(); }, [&] { return reader(1); }, "0/1/0"},
        {"door 1's relay option where the other station changed door 2's reader",
         "[Panel Model] = 0, [Kapi1 Modeli] = 0, [Kapi1 Role Secimi] = 1, [Kapi1 Role No] = 0",
         "[Kapi2 Role Secimi] = 1, [Kapi2 Role No] = 4",
         [](frmPanelSettings &f) { f.opsRelayOption[0]->click(); },
         [&] { return reader(1) + QStringLiteral(", door 2 ") + reader(2); }, "0/0/0, door 2 0/1/4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s->messages.clear();
        if (c.before) {
            ASSERT_TRUE(s->context.db.exec(
                QStringLiteral("UPDATE PanelSettings SET %1 WHERE [Sira No] = 1").arg(QLatin1String(c.before))));
        }
        inWindow(1, [&](frmPanelSettings &f) {
            otherStationSaves(file, QString::fromLatin1(c.othersSave), 1);
            c.edit(f);
            s->messages.answerNext(true);
            f.cmdSaveSettings->click();
            EXPECT_EQ(shown(), QStringList{kAskSave});
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(c.value(), QString::fromLatin1(c.stored));
    }
}
