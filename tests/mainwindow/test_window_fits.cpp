// The main window at the size it opens at, with every module installed, in
// Turkish and in English: on every page, sub-page and inner tab each visible
// control gets at least its minimum size and no caption is cut; the same
// for the windows the pages open.

#include "devices/devicesmodule.h"
#include "fakecamera.h"
#include "fakecapturedevice.h"
#include "fitcheck.h"
#include "everypage.h"
#include "windowfixture.h"

#include "cardholders/cardholdersmodule.h"
#include "cardholders/frmwebcam.h"
#include "panelsettings/frmadjustclock.h"
#include "panelsettings/frmpanelsettings.h"
#include "panelsettings/panelsettingsmodule.h"
#include "cardholders/photobuttons.h"
#include "monitoring/monitorboardview.h"
#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frmreports.h"
#include "reports/reportsmodule.h"
#include "timegroups/timegrouppage.h"
#include "timegroups/timegroupsmodule.h"

#include "settings/languagemenu.h"
#include "settings/qttranslations.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPushButton>
#include <QTableView>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace vt;
using namespace vt::mainwindow;
using vt::test::settle;
using vt::test::withDialog;

namespace {

// Each test starts from a server folder with the language database, and opens the window through
// openWindow. `qt` is handed to the station so that each change of language can also load Qt's own
// translations.
class WindowFits : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder(QStringLiteral(VT_LANG_DB));
    }

    std::unique_ptr<frmMain> openWindow(int language)
    {
        s = station();
        // The pointer refers to the fixture member `qt`, which outlives every window a test opens.
        s->context.qtTranslations = &qt;
        StartupResult result;
        auto w = loadWindow(true, result);
        EXPECT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
        w->show();
        settle();
        // Language 0 is the one the window opens in, so the menu is clicked only for the others;
        // settle() lets the relayout finish before anything is measured.
        if (language != 0) {
            w->languageMenu()->mnuChangeLanguage_Click(language);
            settle();
        }
        return w;
    }

    // The faults of what the window shows now, and of each state of the
    // visible inner tab strips (one strip at a time, back to its first tab).
    QStringList faultsOfShownPage(frmMain &w, const QString &where)
    {
        QStringList out;
        const auto note = [&](const QString &state, const QStringList &faults) {
            for (const QString &f : faults)
                out << where + state + QLatin1String(": ") + f;
        };
        // The first pass measures the page as it stands, with every inner strip on its first tab.
        note(QString(), test::fitFaults(&w));
        // The monitoring board draws its captions itself, each wrapped
        // inside its cell.
        for (monitoring::FlexMonitorView *board : w.findChildren<monitoring::FlexMonitorView *>())
            if (board->isVisible())
                note(QStringLiteral(" board captions"),
                     test::wrappedCellFaults(board->headerRows(), 0, monitoring::MonitorBoard::kHeaderRows - 1));
        // Each visible inner strip is walked alone. The main strips, TabMainWindow and TabMain,
        // are skipped, so only the pages' own tabs change here.
        for (QTabBar *bar : w.findChildren<QTabBar *>()) {
            const QString name = bar->objectName();
            if (!bar->isVisible() || name == QLatin1String("TabMainWindow") || name == QLatin1String("TabMain"))
                continue;
            // The walk starts at index 1 because index 0 was measured at the start. Tabs are
            // reported one-based, so index 1 shows as "tab 2".
            for (int i = 1; i < bar->count(); ++i) {
                bar->setCurrentIndex(i);
                settle();
                note(QStringLiteral(" %1 tab %2").arg(name).arg(i + 1), test::fitFaults(&w));
            }
            // The strip goes back to its first tab before the next strip is walked, so each strip
            // is measured with the others on their first tabs, and the page is left as it was
            // found.
            bar->setCurrentIndex(0);
            settle();
        }
        return out;
    }

    // The faults of the modal window that open() brings up, measured once
    // it shows and then closed; "not opened" when none came up.
    static QStringList faultsOfDialog(const QString &what, const std::function<void()> &open)
    {
        QStringList faults;
        const bool opened = withDialog(open, [&](QWidget *d) {
            for (const QString &f : test::fitFaults(d))
                faults << what + QLatin1String(": ") + f;
        });
        // A dialog that never came up gives one fault instead of none, so a button that stops
        // opening its window fails the test rather than passing it silently.
        return opened ? faults : QStringList{what + QLatin1String(": not opened")};
    }

    QtTranslations qt;
};

TEST_F(WindowFits, EveryPageAtTheOpeningSizeInTurkishAndEnglish)
{
    for (const auto &[language, name] : {std::pair{0, "Turkish"}, std::pair{1, "English"}}) {
        SCOPED_TRACE(name);
        auto w = openWindow(language);
        ASSERT_TRUE(w);
        // 18990 x 10530 twips at 15 twips a pixel (1440 per inch at 96 dpi) gives 1266 x 702
        // pixels.
        ASSERT_EQ(w->frameGeometry().size(), QSize(1266, 702)) << "18990 x 10530 twips";
        QStringList faults;
        // forEveryPage calls back once per page state with a label, and each state's faults, tab
        // strips included, are gathered under that label.
        test::forEveryPage(*w, [&](const QString &where) { faults << faultsOfShownPage(*w, where); });
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
        w->close();
    }
}

TEST_F(WindowFits, WindowsThePagesOpenInTurkishAndEnglish)
{
    {
        // One group and one card holder give the editors and the staff list a record to show. The
        // database handle is dropped at the end of the block, before any window opens.
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE(opened.value().exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')")));
        ASSERT_TRUE(opened.value().exec(
            QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Gecis Modu], [Grup No]) "
                           "VALUES (1, 1000001, 'Ad1', 'Soyad1', 1, 1)")));
    }
    fake::FakeCamera camera;
    // The fake camera starts listening before its address is written to the Cameras row for panel
    // 1, door 1, the door that ShowDoorCamera is raised for further down.
    camera.setCredentials(QStringLiteral("nbxha"), QStringLiteral("nbxha"));
    ASSERT_TRUE(camera.listen());
    {
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE(opened.value().exec(
            QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Adi], [Kamera Tipi], [IP Adres], [Panel ID], "
                           "[Kapi ID]) VALUES (1, 'Giriş', 1, :a, 1, 1)"),
            {{QStringLiteral(":a"), camera.address()}}));
    }
    for (const auto &[language, name] : {std::pair{0, "Turkish"}, std::pair{1, "English"}}) {
        SCOPED_TRACE(name);
        auto w = openWindow(language);
        ASSERT_TRUE(w);
        QStringList faults;
        // `click` builds the opener for a named button on the current window, for use with
        // faultsOfDialog.
        const auto click = [&w](const char *button) {
            return [&w, button] { w->control<QPushButton>(QString::fromLatin1(button))->click(); };
        };

        w->selectPage(1);
        settle();
        faults << faultsOfDialog(QStringLiteral("live monitoring options"), click("cmdMonitorSetup"));

        w->selectPage(4);
        w->selectSubPage(1);
        settle();
        timegroups::TimeGroupPage *timeGroups = w->findChild<timegroups::TimeGroupPage *>();
        ASSERT_TRUE(timeGroups);
        // Each time-zone type may lay the settings dialog out differently, so the dialog is opened
        // and measured once per entry of the type box.
        for (int type = 0; type < timeGroups->cmbTimeZoneType()->count(); ++type) {
            timeGroups->cmbTimeZoneType()->setCurrentIndex(type);
            faults << faultsOfDialog(QStringLiteral("time-group settings, type %1").arg(type + 1),
                                     [timeGroups] { timeGroups->cmdTimeGroupSettings_Click(); });
        }
        for (const auto &[menu, what] : test::kMenuEditors) {
            // The menu entry is copied so the lambda captures a value and not the loop's binding.
            const MenuWindow item = menu;
            faults << faultsOfDialog(QString::fromLatin1(what), [&w, item] { w->openMenuWindow(item); });
        }

        w->selectSubPage(2);
        settle();
        faults << faultsOfDialog(QStringLiteral("daily permissions"), click("cmdDailyPermission"));

        w->selectSubPage(4);
        settle();
        faults << faultsOfDialog(QStringLiteral("access-data processing"), click("cmdAccessDataSetings"));
        faults << faultsOfDialog(QStringLiteral("other terminals"), click("cmdOtherDevices"));

        // The panel settings window on each of its pages.
        auto &panelSettings = module<panelsettings::PanelSettingsModule>(*w);
        for (const int tab : {0, 1}) {
            // The Form_Load subscription is tied to `owner`, so it ends with this iteration and
            // the next tab's hook does not stack on it.
            QObject owner;
            panelSettings.Form_Load.join(&owner, [tab](panelsettings::frmPanelSettings &f) {
                // The tab switch is queued with a zero timer on the form. It runs once the
                // dialog's event loop turns, after loading has finished, and so before the dialog
                // is measured.
                QTimer::singleShot(0, &f, [&f, tab] { f.TabPS->setCurrentIndex(tab); });
            });
            faults << faultsOfDialog(QStringLiteral("panel settings, tab %1").arg(tab + 1),
                                     [&panelSettings] { panelSettings.openEditor(); });
        }

        // The webcam window is not modal: measured once it shows.
        cardholders::frmWebcam *webcam = test::openWebcam(*w);
        ASSERT_TRUE(webcam && webcam->isVisible());
        for (const QString &f : test::fitFaults(webcam))
            faults << QStringLiteral("webcam: ") + f;
        webcam->close();

        // Nor is the clock window.
        {
            auto *clockWindow = module<panelsettings::PanelSettingsModule>(*w).openAdjustClock();
            settle();
            ASSERT_TRUE(clockWindow && clockWindow->isVisible());
            for (const QString &f : test::fitFaults(clockWindow))
                faults << QStringLiteral("panel clock: ") + f;
            clockWindow->close();
        }

        // The report windows are not modal either.
        w->openMenuWindow(MenuWindow::EmployeeReports);
        settle();
        reports::frmReports *cardHolderReports = module<reports::ReportsModule>(*w).employeeReports();
        ASSERT_TRUE(cardHolderReports && cardHolderReports->isVisible());
        for (const QString &f : test::fitFaults(cardHolderReports))
            faults << QStringLiteral("card-holder reports: ") + f;
        cardHolderReports->close();
        w->openMenuWindow(MenuWindow::GelmeyenFirstLast);
        settle();
        reports::frmGelmeyenFirstLastReports *attendance = module<reports::ReportsModule>(*w).attendanceReports();
        ASSERT_TRUE(attendance && attendance->isVisible());
        for (const QString &f : test::fitFaults(attendance))
            faults << QStringLiteral("attendance reports: ") + f;
        // The passive-user report shows one more box: nothing else moves.
        {
            // `places` maps each group box's name to its rectangle in the report window's
            // coordinates. Equal maps before and after mean no box moved or changed size.
            const auto places = [attendance] {
                QMap<QString, QRect> at;
                for (QGroupBox *g : attendance->findChildren<QGroupBox *>())
                    at.insert(g->objectName(), QRect(g->mapTo(attendance, QPoint(0, 0)), g->size()));
                return at;
            };
            const QMap<QString, QRect> before = places();
            // Report type 3 is the passive-user report, which shows the last-day box.
            auto *passive = attendance->findChild<QRadioButton *>(QStringLiteral("opsReportType(3)"));
            ASSERT_TRUE(passive);
            passive->click();
            settle();
            auto *days = attendance->findChild<QLineEdit *>(QStringLiteral("txtLastDay"));
            ASSERT_TRUE(days);
            EXPECT_TRUE(days->isVisible());
            EXPECT_EQ(places(), before);
            for (const QString &f : test::fitFaults(attendance))
                faults << QStringLiteral("attendance reports, passive users: ") + f;
        }
        attendance->close();
        w->openMenuWindow(MenuWindow::EmployeeList);
        settle();
        reports::frmPersonelListReports *staffList = module<reports::ReportsModule>(*w).employeeList();
        ASSERT_TRUE(staffList && staffList->isVisible());
        for (const QString &f : test::fitFaults(staffList))
            faults << QStringLiteral("staff list: ") + f;
        staffList->close();
        w->openMenuWindow(MenuWindow::VisitorReports);
        settle();
        reports::frmVReports *visitorReports = module<reports::ReportsModule>(*w).visitorReports();
        ASSERT_TRUE(visitorReports && visitorReports->isVisible());
        for (const QString &f : test::fitFaults(visitorReports))
            faults << QStringLiteral("visitor reports: ") + f;
        visitorReports->close();
        w->openMenuWindow(MenuWindow::OtherReports);
        settle();
        reports::frmOtherReports *otherReports = module<reports::ReportsModule>(*w).otherReports();
        ASSERT_TRUE(otherReports && otherReports->isVisible());
        for (const QString &f : test::fitFaults(otherReports))
            faults << QStringLiteral("other-events reports: ") + f;
        otherReports->close();
        w->openMenuWindow(MenuWindow::InOutReports);
        settle();
        reports::frmInOutReport *inOut = module<reports::ReportsModule>(*w).inOutReports();
        ASSERT_TRUE(inOut && inOut->isVisible());
        for (const QString &f : test::fitFaults(inOut))
            faults << QStringLiteral("inside/outside report: ") + f;
        inOut->close();

        // The live camera window, showing the fake camera and then saying
        // that it stopped answering.
        camera.setBehaviour(fake::FakeCamera::Behaviour::Answer);
        s->context.events.ShowDoorCamera.raise(1, 1);
        devices::frmLive *live = module<devices::DevicesModule>(*w).liveWindow();
        ASSERT_TRUE(live && live->isVisible());
        devices::CameraPoller &poller = live->wwwCamera()->poller();
        // The wait allows up to 60000 ms for the first frame, since the poller fetches over the
        // network from the fake camera.
        EXPECT_TRUE(QTest::qWaitFor([&poller] { return poller.framesReceived() > 0; }, 60000));
        settle();
        for (const QString &f : test::fitFaults(live))
            faults << QStringLiteral("live camera: ") + f;
        // Once the camera refuses, the poller is awaited until it reports NotAnswering, and the
        // window is measured again showing that state.
        camera.setBehaviour(fake::FakeCamera::Behaviour::Refuse);
        EXPECT_TRUE(QTest::qWaitFor(
            [&poller] { return poller.state() == devices::CameraPoller::State::NotAnswering; }, 60000));
        settle();
        for (const QString &f : test::fitFaults(live))
            faults << QStringLiteral("live camera, not answering: ") + f;
        live->close();

        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
        w->close();
    }
}

TEST_F(WindowFits, PanelSettingsFitInsideTheMainWindowOnBothPages)
{
    for (const auto &[language, name] : {std::pair{0, "Turkish"}, std::pair{1, "English"}}) {
        SCOPED_TRACE(name);
        auto w = openWindow(language);
        ASSERT_TRUE(w);
        // The main window's frame size is the room the panel settings window must fit in.
        const QSize room = w->frameGeometry().size();
        auto &panelSettings = module<panelsettings::PanelSettingsModule>(*w);
        for (const int tab : {0, 1}) {
            SCOPED_TRACE(tab);
            QObject owner;
            panelSettings.Form_Load.join(&owner, [tab](panelsettings::frmPanelSettings &f) {
                QTimer::singleShot(0, &f, [&f, tab] { f.TabPS->setCurrentIndex(tab); });
            });
            const bool opened = withDialog([&panelSettings] { panelSettings.openEditor(); }, [&](QWidget *d) {
                EXPECT_LE(d->frameGeometry().width(), room.width());
                EXPECT_LE(d->frameGeometry().height(), room.height());
                // The buttons below the pages stay in sight.
                for (const char *button : {"cmdSaveSettings", "cmdSend", "cmdClose"}) {
                    auto *b = d->findChild<QPushButton *>(QString::fromLatin1(button));
                    ASSERT_TRUE(b) << button;
                    // The visible region's bounding box equals the widget's whole rectangle only
                    // if no part of the button is clipped or covered.
                    EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect()) << button;
                }
            });
            EXPECT_TRUE(opened);
        }
        w->close();
    }
}

TEST_F(WindowFits, CardHolderEditorKeepsItsButtonsInSightAndTheWheelScrollsIt)
{
    {
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        // Three companies give the company box an index 1 to select, and the wheel must leave that
        // choice unchanged.
        for (const char *company : {"Alfa", "Beta", "Gama"})
            ASSERT_TRUE(opened.value().exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES (:a)"),
                                            {{QStringLiteral(":a"), QString::fromLatin1(company)}}));
    }
    auto w = openWindow(0);
    ASSERT_TRUE(w);
    w->selectPage(4);
    w->selectSubPage(3);
    settle();
    // What the operator works with first: the buttons, the ID and the card.
    for (const char *control : {"cmdAdd", "cmdUpdate", "cmdRefresh", "cmdFind", "txtFields(1)", "txtFields(2)"}) {
        auto *c = w->findChild<QWidget *>(QString::fromLatin1(control));
        ASSERT_TRUE(c) << control;
        EXPECT_EQ(c->visibleRegion().boundingRect(), c->rect()) << control;
    }

    // A lower window leaves the editor room to scroll.
    w->resize(w->width(), w->height() - 250);
    settle();
    auto *company = w->control<QComboBox>(QStringLiteral("cmbSirket"));
    ASSERT_TRUE(company);
    QScrollArea *area = nullptr;
    // The nearest QScrollArea above the company box is the one that must scroll.
    for (QWidget *p = company->parentWidget(); p && !area; p = p->parentWidget())
        area = qobject_cast<QScrollArea *>(p);
    ASSERT_TRUE(area);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "nothing to scroll";
    company->setCurrentIndex(1);
    // An angle delta of -120 is one wheel notch towards the user, which scrolls down and raises
    // the bar's value; +120 scrolls back up and lowers it.
    for (const auto &[angle, towards] : {std::pair{-120, "down"}, std::pair{120, "up"}}) {
        SCOPED_TRACE(towards);
        const int before = bar->value();
        const QPointF at(company->width() / 2.0, company->height() / 2.0);
        QWheelEvent wheel(at, company->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(company, &wheel);
        settle();
        // The wheel event is sent to the combo box itself. Its index must stay at 1, so the wheel
        // scrolls the area and does not step through the companies.
        EXPECT_EQ(company->currentIndex(), 1) << "the wheel turned the company";
        EXPECT_TRUE(angle < 0 ? bar->value() > before : bar->value() < before) << bar->value() << " " << before;
    }
    w->close();
}

// The names of the controls that are not found under root; a name with an
// index range ("chkReader(0..3)") stands for each of its members.
QStringList missingNames(const QWidget *root, const QStringList &names)
{
    QStringList missing;
    for (const QString &entry : names) {
        QStringList members{entry};
        // For "chkReader(0..3)": dots is 11 and open is 9, so the stem is "chkReader", first is
        // mid(10, 1) = 0 and last is mid(13, 1) = 3, giving chkReader(0) to chkReader(3). A range
        // entry must end with its closing parenthesis, which the last-number length assumes.
        const qsizetype dots = entry.indexOf(QLatin1String(".."));
        if (dots > 0) {
            const qsizetype open = entry.indexOf(QLatin1Char('('));
            const QString stem = entry.left(open);
            const int first = entry.mid(open + 1, dots - open - 1).toInt();
            const int last = entry.mid(dots + 2, entry.size() - dots - 3).toInt();
            members.clear();
            for (int i = first; i <= last; ++i)
                members << QStringLiteral("%1(%2)").arg(stem).arg(i);
        }
        // The root's own object name counts as found, so a window's entry can name the window
        // itself, as "frmPanelSettings" does.
        for (const QString &name : members)
            if (root->objectName() != name && !root->findChild<QObject *>(name))
                missing << name;
    }
    return missing;
}

// The windows carry the names that their language rows and the tests look
// them up by.
TEST_F(WindowFits, ControlsCarryTheirOwnNames)
{
    auto w = openWindow(0);
    ASSERT_TRUE(w);
    const QStringList onMainWindow{
        // The door page and its weekly relay schedule.
        "FlexPanelGate", "frRelay(0)", "frRelay(1)", "chkReader(0..3)", "TabRingDays", "grdProgRelay", "chkTimeUsed",
        "lblProgramedRelay", "dtTime(0..1)", "chkProgRelay(0..3)", "chkMasterRelayDB(0..3)", "cmdUpdateZilTakvimi",
        "cmdRefreshZilTakvimi", "cmdCopyFromMonday", "cmdClearAll", "cmdSendCalendar", "cmdReceiveCalendar",
        // The visitor page.
        "FlexPanelVisitor", "frVisitorEntry", "grdVRecords",
        // The card-holder page.
        "frSettings(2)", "TabKimlik", "frKimlik(0..1)", "txtFields(1..5)", "txtFields(13..14)", "txtFields(16..17)",
        "lblUserLabels(0..3)", "lblUserLabels(5..14)", "lblUserLabels(16)", "lblUserLabels(25..26)", "cmbAccessMode",
        "DataCombo1", "cmbTimeZoneID", "chkTakvim", "cmbTakvim", "chkSubZone", "cmbSubTimeZoneID", "DTPicker3",
        "DTPicker4", "cmbSirket", "cmbDepartman", "cmbBlok", "cmdAdd", "cmdUpdate", "cmdRefresh", "cmdFind",
        "cmdLastID", "cmdSelectGroup", "cmdSelectTempGroup", "cmdSirketler", "cmdDepartmanlar", "cmdBloklar",
        "cmdGroupCalendar", "grdRecords", "chkDesc", "chkShowUserAll", "cmdDelete", "frSingleUser", "frAllUsers",
        "picResim", "chkReaderPermissions(0..3)", "cmdPanelSettings", "FlexPanel"};
    // An empty list means every name, with each range spread into its members, is found under the
    // main window.
    EXPECT_EQ(missingNames(w.get(), onMainWindow), QStringList());

    const QStringList onPanelSettings{
        "frmPanelSettings", "TabPS", "frPanelSettings(0..1)", "cmdClose", "chkUseUDP", "cmdSend", "cmdSaveSettings",
        "cmdClearPanel", "txtPanelMAC", "txtOldID", "txtPanelName", "opsPanelWorkingMode(0..1)", "opsPanelModel(0)",
        "opsPanelModel(2)", "chkFire", "chkFireBroadcast", "chkSubZoneActive", "chkLocalAPB", "chkLocalAPB2",
        "chkGlobalAPB", "chkGlobalMaxInCountControl", "chkGlobalAccessCountControl", "frButtons", "chkButtonActive",
        "opsButtonLoop(0..1)", "txtLoopTriggerTime", "frSameTag", "txtSameTag", "UpDown1",
        "opsSameTagBlockMinSec(0..1)", "opsSameTagBlockType(0..1)", "frCapacity", "chkGlobalCapacityControl",
        "frCapacity1", "frCapacity2", "chkLocalCapacityActive(0..1)", "chkLocalCapacityClear(0..1)",
        "txtLocalCapacityValue(0..1)", "txtCounter(0..1)", "cmdReadCounter(0..1)", "cmdWriteCounter(0..1)",
        "cmdClearCounter(0..1)", "frStatusData", "chkStatusDataUpdate", "opsStatusDataUpdate(0..3)",
        "opsStatusDataUpdateTime(0..1)", "opsStatusDataUpdateType(0..1)", "frLAN", "txtLocalIPAddress(0..3)",
        "txtLocalSubnetMask(0..3)", "txtLocalGateway(0..3)", "txtRemoteIPAddress(0..3)", "txtLocalTCPPort",
        "frMasterRelays", "txtRelay1Time", "txtRelay2Time", "txtRelay3Time", "txtRelay4Time", "frRTC", "lblPCClock",
        "lblPCRTC", "lblPanelClock", "lblDeviceRTC", "cmdSendRTC", "cmdReceiveRTC", "FlexReaders", "frReaders",
        "chkReaderActive", "txtReaderName", "opsReaderDoorType(0..1)", "txtRelayTime", "opsAccessMode(0..2)",
        "opsReaderModel(0..4)", "opsRelayOption(0..2)", "opsRelayNo(0..4)", "opsReaderButtonLoop(0..1)",
        "cmbLocalGroup", "lblGlobalZone", "frGlobalZone", "txtGroupNo(0..1)", "txtGroupAdi(0..1)", "cmdFindPG(0..1)",
        "cmdGlobalZones", "frUHF1", "lblOutputPower", "txtUHFPower", "lblPanelSettings(46)", "cmdGetUHFPower",
        "cmdSetUHFPower", "frUHF2", "chkBuzzer", "chkLed", "cmdGetBuzzerLed", "cmdSetBuzzerLed", "frRS485Port",
        "opsSingleUart(0..1)", "picSingleUart(0..1)"};
    auto &panelSettings = module<panelsettings::PanelSettingsModule>(*w);
    // The panel settings dialog is checked while it is open, inside withDialog; withDialog's
    // result, checked by EXPECT_TRUE, shows that it opened at all.
    EXPECT_TRUE(withDialog([&panelSettings] { panelSettings.openEditor(); },
                           [&](QWidget *d) { EXPECT_EQ(missingNames(d, onPanelSettings), QStringList()); }));

    w->openMenuWindow(MenuWindow::VisitorReports);
    settle();
    reports::frmVReports *visitorReports = module<reports::ReportsModule>(*w).visitorReports();
    ASSERT_TRUE(visitorReports);
    EXPECT_EQ(missingNames(visitorReports,
                           {"frmVReports", "chkAllVisitors", "lblSelectVisitor", "lblVisitor", "cmdAra", "chkAllUsers",
                            "lblSelectPersonel", "lblUser", "cmdAraUsers", "chkAllGroups", "lblSelectGroup",
                            "cmbGroups", "chkAllStations", "lstPanel", "chkAllReaders", "chkReaders(0..3)",
                            "chkAllZones", "lblAllZones", "cmbZones", "lblZoneInfo", "opsAccessResult(0..3)",
                            "chkAllTypes", "opsType(0..1)", "chkAllDates", "chkTwoDate", "chkTwoHour", "lblStartDate",
                            "dateStart", "lblEndDate", "dateEnd", "lblStartHour", "dtHourStart", "lblEndHour",
                            "dtHourEnd", "opsDBType(0..1)", "cmdSelectDB", "lblCurrentDB", "lblFilter", "lstFields",
                            "lblSort", "cmbSearchCriter", "lblCount", "lblRecordCount", "lblStoredPicture",
                            "picMonitor", "lblLivePicture", "picMonitorLive", "cmdMakeReport", "cmdPrint",
                            "cmdExportExcel", "cmdClose", "grdReports"}),
              QStringList());
    visitorReports->close();

    w->openMenuWindow(MenuWindow::GelmeyenFirstLast);
    settle();
    reports::frmGelmeyenFirstLastReports *attendance = module<reports::ReportsModule>(*w).attendanceReports();
    ASSERT_TRUE(attendance);
    EXPECT_EQ(missingNames(attendance,
                           {"frmGelmeyenFirstLastReports", "opsReportType(0..3)", "lblLastDay", "txtLastDay", "lblDate",
                            "dateGelmeyen", "chkAllSirket", "lblSirket", "cmbSirket", "chkAllDepartman",
                            "lblDepartman", "cmbDepartman", "chkAllZones", "lblAllZones", "cmbZones",
                            "lblDoorZoneInfo", "chkAllGroups", "lblGroups", "cmbGroups", "lblCount", "lblRecordCount",
                            "lblSort", "cmbSearchCriter", "lblFilter", "lstFields", "frBackupDB", "lblCurrentDB",
                            "opsDBType(0..1)", "cmdSelectDB", "cmdMakeReport", "cmdPrint", "cmdExportExcel",
                            "cmdClose", "grdReports"}),
              QStringList());
    attendance->close();
    w->close();
}

// The text of the first row's cell that shows a time of day, in a grid.
QString dateCell(frmMain &w, const QString &grid, const QString &time)
{
    // Only row 0 is searched. The first cell whose text ends with the time is returned, and an
    // empty string when none does.
    QAbstractItemModel *m = w.control<QTableView>(grid)->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        const QString text = m->index(0, c).data().toString();
        if (text.endsWith(time))
            return text;
    }
    return QString();
}

// The monitoring page's detail captions and the board's tooltip are in the
// station's language from the start, before any event has been listed, and
// follow each change of language.
TEST_F(WindowFits, TheEventDetailCaptionsAndTheBoardsTipFollowTheLanguageBeforeAnyEvent)
{
    // The saved configuration sets language 1 before the window opens, and openWindow(0) clicks no
    // language, so the window starts in English from the configuration alone.
    writeConfig([](ConfigRecord &c) {
        c.Configured = ConfigRecord::kConfiguredMarker;
        c.StationMode = 1;
        c.Language = 1;
    });
    auto w = openWindow(0);
    ASSERT_TRUE(w);
    const auto captions = [&w] {
        QStringList shown;
        for (int i : {0, 1, 8, 11, 12})
            shown << w->control<QLabel>(QStringLiteral("lblMonLabels(%1)").arg(i))->text();
        return shown;
    };
    const QStringList english = {QStringLiteral("Card ID:"), QStringLiteral("Name:"), QStringLiteral("Date:"),
                                 QStringLiteral("Passage:"), QStringLiteral("ID Number:")};
    const QStringList turkish = {QStringLiteral("Kart ID:"), QStringLiteral("Adı:"), QStringLiteral("Tarih:"),
                                 QStringLiteral("Geçiş:"), QStringLiteral("TCKimlik:")};
    const auto boardTip = [&w] { return w->control<QWidget>(QStringLiteral("FlexMonitor"))->toolTip(); };
    const QString englishTip = QStringLiteral("Please double-click the door you want to trigger");
    const QString turkishTip = QStringLiteral("Lütfen tetiklemek istediğiniz kapıya çift tıklayınız");
    EXPECT_EQ(captions(), english) << "opened in English";
    EXPECT_EQ(boardTip(), englishTip) << "opened in English";
    // The loop switches to Turkish and then back to English, checking the captions and the tip
    // after each change.
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        w->languageMenu()->mnuChangeLanguage_Click(language);
        settle();
        EXPECT_EQ(captions(), language == 0 ? turkish : english);
        EXPECT_EQ(boardTip(), language == 0 ? turkishTip : englishTip);
    }
    w->close();
}

TEST_F(WindowFits, DatesFollowTheLanguage)
{
    {
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE(opened.value().exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, Tarih, Kod) "
                                           "VALUES (1, 1, 7, '2026-12-13 08:09:10', 1)")));
    }
    // The pages are built before the start-up reads the language, under
    // whatever locale was the default then.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    auto w = openWindow(0);
    ASSERT_TRUE(w);
    auto *until = w->control<QDateEdit>(QStringLiteral("DTPicker3"));
    ASSERT_TRUE(until);
    // Tarih in the row is '2026-12-13 08:09:10'; in Turkish it shows as 13.12.2026 08:09:10.
    EXPECT_EQ(dateCell(*w, QStringLiteral("grdAccessDatas"), QStringLiteral("08:09:10")),
              QStringLiteral("13.12.2026 08:09:10"));
    EXPECT_EQ(until->displayFormat(), QStringLiteral("dd.MM.yyyy"));
    struct Case
    {
        int language;
        const char *grid;
        const char *box;
        const char *december;
    } cases[] = {
        {0, "13.12.2026 08:09:10", "dd.MM.yyyy", "Aralık"},
        {1, "12/13/2026 08:09:10", "MM/dd/yyyy", "December"},
        // A language Qt writes dates for, with the Turkish captions.
        {7, "13.12.2026 08:09:10", "dd.MM.yyyy", "grudzień"},
        {0, "13.12.2026 08:09:10", "dd.MM.yyyy", "Aralık"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        w->languageMenu()->mnuChangeLanguage_Click(c.language);
        settle();
        EXPECT_EQ(dateCell(*w, QStringLiteral("grdAccessDatas"), QStringLiteral("08:09:10")),
                  QString::fromUtf8(c.grid));
        EXPECT_EQ(until->displayFormat(), QString::fromLatin1(c.box));
        // Month names are compared in lower case because locales differ in capitalising the
        // standalone form.
        EXPECT_EQ(until->calendarWidget()->locale().standaloneMonthName(12).toLower(),
                  QString::fromUtf8(c.december).toLower());
    }
    w->close();
}

} // namespace
