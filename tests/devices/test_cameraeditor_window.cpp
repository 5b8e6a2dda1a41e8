// The camera editor on the main window with every module installed: the
// menu's "Kameralar" opens it, and the monitoring board shows the icon of a
// camera added in it once it has closed.

#include "windowfixture.h"

#include "devices/cameraeditor.h"
#include "devices/cameraeditoropener.h"
#include "devices/frmcameras.h"
#include "monitoring/monitorboard.h"
#include "monitoring/monitoringmodule.h"
#include "monitoring/monitoringpage.h"
#include "panels/panelrecord.h"

#include "settings/frmparameter.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>

using namespace vt;
using namespace vt::mainwindow;

namespace {

// Drives the camera editor through the main window's menu with every module loaded and checks two
// paths end to end. The fixture gives each test a folder with a good server configuration written.
// Each test then loads the window and replaces the opener's runDialog hook with a lambda that acts
// on the modal frmCameras dialog in place of a user. It then opens the Cameras menu entry. The
// first test seeds panel 1, adds a camera for its door 2 and looks at the monitoring board. The
// second inserts three cameras before loading and answers the pick list that the find button
// raises.
class CameraEditorWindow : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because gtest does not call it on its own once SetUp is
        // overridden.
        WindowFolder::SetUp();
        writeGoodServerFolder();
    }
};

TEST_F(CameraEditorWindow, TheBoardShowsACameraAddedInTheEditorAfterItCloses)
{
    s = station();
    StartupResult result;
    auto w = loadWindow(true, result);
    // Any startup outcome other than Ready stops the test here and prints the detail text, so the
    // cause shows in the log.
    ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();

    // Panel slot 1 is filled by hand so that the board has a row for panel 1 and no camera yet;
    // the IP text is fitted to the record's fixed text width.
    PanelRecord &p = s->context.panels.slot(1);
    p.panelId = 1;
    p.ipText = fixedText(QStringLiteral("127.0.0.1"), PanelRecord::kIpTextWidth);
    p.connectPort = 1001;
    p.serialHigh = 1;
    p.serialLow = 1;
    // The event is raised before the board is fetched, so the cells read below reflect panel 1 as
    // just set.
    s->context.events.initFlexMonitor.raise();
    monitoring::MonitorBoard &board = module<monitoring::MonitoringModule>(*w).page().board();
    const int row = monitoring::MonitorBoard::rowOfPanel(1);
    // Door 2's camera cell starts with no picture, so any picture found there later can only come
    // from the editor.
    ASSERT_TRUE(board.cell(row, monitoring::MonitorBoard::cameraColumn(2)).picture.isNull());

    auto *opener = w->findChild<devices::CameraEditorOpener *>();
    ASSERT_TRUE(opener);
    QString opened;
    // The lambda plays the user inside the dialog; an ASSERT_TRUE inside it returns only from the
    // lambda, not from the test.
    opener->runDialog = [&](QDialog &d) {
        opened = d.objectName();
        auto *cameras = qobject_cast<devices::frmCameras *>(&d);
        ASSERT_TRUE(cameras);
        // The new record gets text field 11 set to 5 and is bound to panel 1, door 2, so it
        // matches the row seeded above.
        cameras->editor().cmdAdd_Click();
        cameras->textField(11)->setText(QStringLiteral("5"));
        cameras->editor().cameras().setValue(QStringLiteral("Panel ID"), 1);
        cameras->editor().cameras().setValue(QStringLiteral("Kapi ID"), 2);
        // The update must succeed before the dialog is rejected; the board check below then shows
        // that the refresh does not depend on an accepted dialog.
        EXPECT_TRUE(cameras->editor().cmdUpdate_Click());
        d.reject();
    };
    // The hook runs before openMenuWindow returns, so by the next line the dialog has closed and
    // the board has been refreshed.
    w->openMenuWindow(MenuWindow::Cameras);
    EXPECT_EQ(opened, QStringLiteral("frmCameras"));
    EXPECT_FALSE(board.cell(row, monitoring::MonitorBoard::cameraColumn(2)).picture.isNull());
    // Door 1 of the same panel stays empty, so the icon is placed by door and not by panel alone.
    EXPECT_TRUE(board.cell(row, monitoring::MonitorBoard::cameraColumn(1)).picture.isNull());
    w->close();
}

// "Ara" offers the cameras in the pick list under "Kamera Arama"; the row
// chosen there becomes the editor's current camera.
TEST_F(CameraEditorWindow, AraPicksTheCameraInThePickList)
{
    {
        // The rows go in before the window loads, and the handle closes at the block's end;
        // numbers 4, 9 and 12 put camera 9 second both in insertion order and in numeric order.
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        ASSERT_TRUE(opened.value().exec(QStringLiteral(
            "INSERT INTO Cameras ([Kamera No], [Kamera Adi]) VALUES (4, 'Dört'), (9, 'Dokuz'), (12, 'On iki')")));
    }
    s = station();
    StartupResult result;
    auto w = loadWindow(true, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();

    QString pickTitle;
    QString shownAfter;
    auto *opener = w->findChild<devices::CameraEditorOpener *>();
    ASSERT_TRUE(opener);
    opener->runDialog = [&](QDialog &d) {
        auto *cameras = qobject_cast<devices::frmCameras *>(&d);
        ASSERT_TRUE(cameras);
        // The pick list is modal: its second row is chosen once it shows.
        QTimer poll;
        // The find button blocks in a modal loop, so the pick list can only be answered from a
        // timer that fires inside that loop; it polls every 10 ms until a visible frmParameter is
        // the active modal widget.
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *pick = qobject_cast<frmParameter *>(QApplication::activeModalWidget());
            if (!pick || !pick->isVisible())
                return;
            // The timer is stopped first so that the pick list is answered only once, even if a
            // tick arrives during the selection.
            poll.stop();
            pickTitle = pick->windowTitle();
            pick->list().setCurrentRow(1);
            pick->cmdSelect_Click();
        });
        poll.start();
        // click() returns only after the pick list has closed, so the text read next is the
        // editor's state after the choice.
        d.findChild<QPushButton *>(QStringLiteral("cmdFind"))->click();
        shownAfter = cameras->textField(11)->text();
        d.reject();
    };
    w->openMenuWindow(MenuWindow::Cameras);
    EXPECT_EQ(pickTitle, QStringLiteral("Kamera Arama"));
    // Row 1 of the list, the second one, is camera 9, and the choice becomes the editor's current
    // record.
    EXPECT_EQ(shownAfter, QStringLiteral("9"));
    w->close();
}

} // namespace
