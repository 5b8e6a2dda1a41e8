/*
 * Tests the monitoring page with gtest fixtures. Page seeds two panels, their door and line states
 * and a camera row in a temporary database. It then builds a MonitoringPage from a
 * MonitoringServices bundle that also carries the fixture's translator, message recorder,
 * supervisor gate, picture-folder callback and the addresses of two mode and fill ints. Tests
 * drive the page by clicking tabs, calling its public methods and sending mouse events, then read
 * back widgets found by object name and the models behind its views. Pictures adds image files and
 * a folder callback that counts its calls, and a last free test checks EventPictureBox by itself.
 */
#include "accessdatasfixture.h"
#include "brokentable.h"
#include "fileheldbypeer.h"
#include "fitcheck.h"
#include "database/database.h"
#include "devices/cameraicon.h"
#include "monitoring/eventpicturebox.h"
#include "monitoring/monitorboardview.h"
#include "monitoring/monitoringpage.h"
#include "panels/panelstation.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"
#include "mainwindow/pagewidgets.h"
#include "openwatch.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

// Gives gtest a printer for QString, so a failed EXPECT_EQ on QString values shows quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::monitoring;

namespace {

// Fixture shared by every page test. Fields that the page reads are set in SetUp or in a test body
// before makePage builds the page.
class Page : public test::AccessDatasFixture
{
protected:
    void SetUp() override
    {
        AccessDatasFixture::SetUp();
        // Stops SetUp at once if the camera icon cannot be written, because later board checks
        // expect a camera image.
        ASSERT_TRUE(devices::seedCameraIcon(dir.path()));
        // Slots 1 and 2 each get a panel whose ID, address and serial low word equal the slot
        // number. This lets a board row be matched to its panel by the value in column 0.
        for (int slot : {1, 2}) {
            PanelRecord &p = panels.slot(slot);
            p.panelId = slot;
            p.ipText = fixedText(QStringLiteral("127.0.0.%1").arg(slot), PanelRecord::kIpTextWidth);
            p.connectPort = 1001;
            p.serialHigh = 1;
            p.serialLow = slot;
            p.panelAdi = QStringLiteral("Panel %1").arg(slot);
            // Only the first two doors have names. The board shows these names, as in "Giris -
            // Off" for panel 2's first door.
            p.kapiAdi = {QStringLiteral("Giris"), QStringLiteral("Cikis"), QString(), QString()};
        }
        for (auto &panel : line)
            panel.fill(2);
        for (auto &panel : door)
            panel.fill(3);
        // This is the only camera row: camera 1 on panel 2, door 1. The board test relies on it to
        // find an image in that door's row and none in the row above.
        exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Panel ID], [Kapi ID]) VALUES (1, 2, 1)"));
    }

    // Builds a fresh page each time it is called. gMonitorMode and gFilling are passed by address,
    // so the page can write the current mode and tests can read it back from gMonitorMode.
    void makePage()
    {
        MonitoringServices services{db,       panels, station, line, door, translator, messages, gate,
                                    dir.path(), &gMonitorMode, &gFilling, pictureFolders};
        page = std::make_unique<MonitoringPage>(services);
        page->resize(1400, 800);
    }

    // Looks a child up by object name. A missing child records a non-fatal failure that names it,
    // and null is returned.
    template <typename T>
    T *control(const QString &name) const
    {
        T *c = page->findChild<T *>(name);
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }

    // A click on a tab: the strip moves to it, or the chosen tab is clicked again.
    void clickTab(int tab)
    {
        // Tabs are numbered from 1. QTabBar::setCurrentIndex does nothing when the index is
        // already current, so a click on the chosen tab is imitated by emitting tabBarClicked
        // instead.
        QTabBar *tabs = control<QTabBar>("TabMonitoring");
        if (tabs->currentIndex() == tab - 1)
            emit tabs->tabBarClicked(tab - 1);
        else
            tabs->setCurrentIndex(tab - 1);
    }

    PanelTable panels;
    panels::StationAccess station = panels::StationAccess::serverStation();
    DoorStates line{};
    DoorStates door{};
    ConfigRecord config;
    Translator translator{config};
    ScriptedMessages messages;
    OperatorSession session;
    // Counts how often the gate asks for a login, which the options-button tests compare against.
    int loginDialogs = 0;
    bool adminLogsIn = false;
    // The gate's login callback takes the place of the dialog: it records the request and logs in
    // an administrator only when adminLogsIn is set.
    SupervisorGate gate{session, messages, [this] {
                            ++loginDialogs;
                            if (adminLogsIn)
                                session.loggedInAs(QStringLiteral("david"), true);
                        }};
    // Starts at 1 and is overwritten by the page when a tab is chosen. Tab 5 sets it to 20, tab 10
    // to 21 and tab 6 to 5.
    int gMonitorMode = 1;
    int gFilling = 0;
    // Stays empty in Page; the Pictures fixture installs a folder lookup.
    std::function<PictureFolders()> pictureFolders;
    std::unique_ptr<MonitoringPage> page;
};

} // namespace

// Checks the object names on the page, the 13 caption and value pairs, the 10 monitor tabs and
// their texts, and then the status board.
TEST_F(Page, ControlsCarryTheirNamesAndTheBoardItsPanelsUnderAFixedHeader)
{
    makePage();
    for (const char *name : {"FlexMonitor", "chkAllDetails", "cmdMonitorSetup", "TabMonitoring", "grdMonitor",
                             "flexAccessRecords", "picMonitorA", "picMonitor", "picMonitorLive"})
        EXPECT_TRUE(page->findChild<QWidget *>(QString::fromLatin1(name))) << name;
    for (int i = 0; i <= 12; ++i) {
        EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("lblMonLabels(%1)").arg(i))) << i;
        EXPECT_TRUE(page->findChild<QLabel *>(QStringLiteral("txtMonFields(%1)").arg(i))) << i;
    }
    EXPECT_EQ(control<QTabBar>("TabMonitoring")->count(), 10);
    EXPECT_EQ(control<QTabBar>("TabMonitoring")->tabText(4), "Tüm Geçişler");
    EXPECT_EQ(control<QCheckBox>("chkAllDetails")->text(), "Tüm Detayları Göster");

    // Fills the board, applies status to panel 2 and selects row 3. Row 3 is panel 2's first door:
    // it has the door text, the camera image, a red background, a bold font and the current index.
    page->InitFlexMonitor();
    page->UpdateStatusData(2);
    page->SelectMonitorPanel(3);
    auto *flex = control<FlexMonitorView>("FlexMonitor");
    QAbstractItemModel *m = flex->model();
    EXPECT_EQ(m->rowCount(), 66);
    EXPECT_EQ(m->columnCount(), 15);
    EXPECT_EQ(m->index(3, 0).data().toString(), "2");
    EXPECT_EQ(m->index(3, 2).data().toString(), "Giris - Off");
    EXPECT_FALSE(m->index(3, 4).data(Qt::UserRole + 1).value<QImage>().isNull()) << "camera of panel 2, door 1";
    EXPECT_TRUE(m->index(2, 4).data(Qt::UserRole + 1).value<QImage>().isNull());
    EXPECT_EQ(m->index(3, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 128));
    EXPECT_TRUE(m->index(3, 0).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(flex->currentIndex().row(), 3);
    EXPECT_FALSE(flex->toolTip().isEmpty());

    // The header rows stand in their own view with the merges.
    QTableView *header = flex->headerRows();
    EXPECT_TRUE(flex->isRowHidden(0) && flex->isRowHidden(1));
    EXPECT_FALSE(header->isRowHidden(1));
    EXPECT_TRUE(header->isRowHidden(2));
    // Columns 0 and 1 span both header rows. In row 0, column 2 spans 12 columns, and in row 1,
    // column 5 spans 3; column 14 is not merged.
    EXPECT_EQ(header->rowSpan(0, 0), 2);
    EXPECT_EQ(header->rowSpan(0, 1), 2);
    EXPECT_EQ(header->columnSpan(0, 2), 12);
    EXPECT_EQ(header->columnSpan(1, 5), 3);
    EXPECT_EQ(header->rowSpan(0, 14), 1);
    EXPECT_EQ(flex->columnWidth(2), 1000 / 15);
}

// On a client station the options button is disabled until an opener is installed. A click then
// shows only the server-only message, with no login request and no call to the opener.
TEST_F(Page, TheOptionsButtonOnAClientOnlySaysSo)
{
    station = panels::StationAccess::clientStation({1});
    makePage();
    auto *button = control<QPushButton>("cmdMonitorSetup");
    EXPECT_FALSE(button->isEnabled()) << "nothing to open yet";
    int opened = 0;
    page->setMonitorSetupOpener([&opened] { ++opened; });
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(messages.texts(), QStringList{"Canlı İzleme Ayarları sadece server üzerinde yapılabilir."});
    EXPECT_EQ(loginDialogs, 0);
    EXPECT_EQ(opened, 0);
}

// On the server the first click asks the gate, the login is refused, the gate shows its message
// and the opener is not called. After adminLogsIn is set, the next click opens the setup once.
TEST_F(Page, TheOptionsButtonOnTheServerPassesTheGate)
{
    makePage();
    int opened = 0;
    page->setMonitorSetupOpener([&opened] { ++opened; });
    auto *button = control<QPushButton>("cmdMonitorSetup");
    button->click();
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(messages.texts(), QStringList{"Yetki hatası, Yönetici şifresi gerekli!"});
    adminLogsIn = true;
    button->click();
    EXPECT_EQ(opened, 1);
}

// Two records are added but mode 1 lists only one. The grid is shown, the colour list is hidden,
// and the grid's base colour marks the mode.
TEST_F(Page, TabsSwitchBetweenTheGridAndTheColourListAndTheDetailsSwitchFollows)
{
    add({.kod = 1});
    add({.panel = 2, .id = 5, .kod = 5});
    makePage();
    page->RefreshMonitorGrid(1);
    auto *grid = control<QTableView>("grdMonitor");
    auto *colour = control<QTableView>("flexAccessRecords");
    auto *details = control<QCheckBox>("chkAllDetails");
    EXPECT_FALSE(grid->isHidden());
    EXPECT_TRUE(colour->isHidden());
    EXPECT_EQ(grid->model()->rowCount(), 1);
    const int departman = 5;
    EXPECT_EQ(grid->model()->headerData(departman, Qt::Horizontal).toString(), "Departman");
    EXPECT_TRUE(grid->isColumnHidden(departman));
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(128, 255, 128));
    // Clicking the details box shows the hidden Departman column (column 5). Column 15 stays
    // hidden even then.
    details->click();
    EXPECT_FALSE(grid->isColumnHidden(departman));
    EXPECT_TRUE(grid->isColumnHidden(15)) << "Kod";

    // Tab 5 switches to the colour-coded list. It has a margin column, then ID in column 1 and the
    // name in column 3 with a green background. The details box is enabled and checked, and detail
    // field 1 follows the current record.
    clickTab(5);
    EXPECT_EQ(gMonitorMode, 20);
    EXPECT_TRUE(grid->isHidden());
    EXPECT_FALSE(colour->isHidden());
    EXPECT_EQ(colour->model()->rowCount(), 1);
    EXPECT_EQ(colour->model()->headerData(1, Qt::Horizontal).toString(), "ID");
    EXPECT_EQ(colour->model()->index(0, 3).data().toString(), "Ali");
    EXPECT_EQ(colour->model()->index(0, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(128, 255, 128));
    EXPECT_TRUE(colour->isColumnHidden(16)) << "Kod is 0 wide";
    EXPECT_TRUE(details->isEnabled());
    EXPECT_TRUE(details->isChecked());
    EXPECT_EQ(control<QLabel>("txtMonFields(1)")->text(), "Ali");

    // Tab 10 disables and clears the details box and hides caption 1 and the picture frame. Field
    // 9 shows the panel number with a padded "Panel:" caption.
    clickTab(10);
    EXPECT_EQ(gMonitorMode, 21);
    EXPECT_FALSE(details->isEnabled());
    EXPECT_FALSE(details->isChecked());
    EXPECT_TRUE(control<QLabel>("lblMonLabels(1)")->isHidden());
    EXPECT_TRUE(control<QWidget>("picMonitorA")->isHidden());
    EXPECT_FALSE(control<QLabel>("txtMonFields(9)")->isHidden());
    EXPECT_EQ(control<QLabel>("txtMonFields(9)")->text(), "2");
    EXPECT_TRUE(control<QLabel>("lblMonLabels(9)")->text().startsWith("Panel:      "));

    // Tab 6 brings the grid back with a Panel ID column and a pink base colour.
    clickTab(6);
    EXPECT_EQ(gMonitorMode, 5);
    EXPECT_FALSE(grid->isHidden());
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Panel ID");
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(255, 192, 255));
}

// On tab 4 column 1 has no delegate until a card button handler is installed. Installing one adds
// a delegate to column 1 only, and tab 1 removes it again.
TEST_F(Page, TheCardButtonOfTheUndefinedCardsAppearsOnceAHandlerIsInstalled)
{
    add({.id = 0, .card = 4444, .kod = 4});
    add({.id = 0, .card = 5555, .kod = 4});
    makePage();
    page->show();
    page->TabMonitoring_Click(4);
    auto *grid = control<QTableView>("grdMonitor");
    EXPECT_EQ(grid->itemDelegateForColumn(1), nullptr);

    int pressed = 0;
    QString card;
    // The handler reads the card of the current record, so it also checks that the button press
    // made the pressed row current.
    page->setCardButtonHandler([&] {
        ++pressed;
        card = page->lists().records().value(page->lists().currentRecord(), "Kart ID").toString();
    });
    ASSERT_NE(grid->itemDelegateForColumn(1), nullptr);
    EXPECT_EQ(grid->itemDelegateForColumn(0), nullptr);

    // Press the button of the second row.
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    ASSERT_TRUE(cell.isValid());
    const QPoint at(cell.right() - 4, cell.center().y());
    const QPoint global = grid->viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Press and release go to the viewport, which receives mouse input for an item view.
    QApplication::sendEvent(grid->viewport(), &press);
    QApplication::sendEvent(grid->viewport(), &release);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(card, "4444");

    page->TabMonitoring_Click(1);
    EXPECT_EQ(grid->itemDelegateForColumn(1), nullptr);
}

// Only tabs 3, 4 and 8 stay marked; 0 and 11 lie outside tabs 1 to 10. Marking never changes the
// current tab or the mode.
TEST_F(Page, AMarkedTabStaysUnchosenAndAPickClearsOnlyItsOwnMark)
{
    makePage();
    QTabBar *tabs = control<QTabBar>("TabMonitoring");
    clickTab(1);
    for (int tab : {0, 3, 4, 8, 11})
        page->markMonitorTab(tab);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(gMonitorMode, 1);
    for (int tab = 1; tab <= 10; ++tab)
        EXPECT_EQ(page->isMonitorTabMarked(tab), tab == 3 || tab == 4 || tab == 8) << tab;

    struct
    {
        int pick;
        QList<int> stillMarked;
    } steps[] = {{4, {3, 8}}, {1, {3, 8}}, {8, {3}}, {8, {3}}, {3, {}}};
    for (const auto &s : steps) {
        clickTab(s.pick);
        for (int tab = 1; tab <= 10; ++tab)
            EXPECT_EQ(page->isMonitorTabMarked(tab), s.stillMarked.contains(tab)) << s.pick << " " << tab;
    }
}

// The picture frames and the direction field on a SERVER: the files each
// view loads, the placeholder, missing files, the width, and an empty list
// that clears only the left frame.
class Pictures : public Page
{
protected:
    void SetUp() override
    {
        Page::SetUp();
        // Photos are read from Resimler and snapshots from Snapshots. The fixture seeds a
        // placeholder image and three 8x8 JPEGs there.
        QDir(dir.path()).mkpath("Resimler");
        QDir(dir.path()).mkpath("Snapshots");
        ASSERT_TRUE(seedNoImage(dir.path()));
        picture("Resimler/ali.jpg");
        picture("Snapshots/s1.jpg");
        picture("Snapshots/s2.jpg");
        // Each time the page asks for the station's picture folders, showings goes up by one.
        // Tests use this to count how often the pictures are loaded.
        pictureFolders = [this] {
            ++showings;
            return stationPictureFolders(true, dir.path(), {}, {}, {});
        };
    }

    // Writes a small solid JPEG. ASSERT ends only this helper on failure, not the calling test.
    void picture(const QString &name)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(dir.filePath(name), "JPG"));
    }

    QString file(const QString &name) const { return QDir(dir.path()).filePath(name); }
    EventPictureBox &box() { return page->pictureBox(); }
    // A frame counts as showing a picture when its pixmap is set.
    bool shows(QLabel *frame) const { return !frame->pixmap().isNull(); }
    // Works like clickTab, but on the picture box's view tabs.
    void pickView(int view)
    {
        QTabBar *tabs = box().TabPicture();
        if (tabs->currentIndex() == view - 1)
            emit tabs->tabBarClicked(view - 1);
        else
            tabs->setCurrentIndex(view - 1);
    }
    // The direction field's background colour, taken from its palette.
    QColor directionColour() const
    {
        return page->findChild<QLabel *>("txtMonFields(11)")->palette().color(QPalette::Window);
    }

    int showings = 0;
};

// The second record is the newest and becomes row 0 and the current row. Its snapshot name has
// trailing blanks, yet it still resolves to Snapshots/s1.jpg.
TEST_F(Pictures, EachViewLoadsItsFilesAndTheDirectionIsColoured)
{
    add({.id = 8, .card = 5678, .direction = 1, .snapshot = "gone.jpg"});            // no photo, snapshot missing
    add({.id = 7, .card = 1234, .direction = 0, .snapshot = QString("s1.jpg   ")}); // newest
    makePage();
    page->show();
    page->RefreshMonitorGrid(1);
    auto *left = box().picMonitor();
    auto *right = box().picMonitorLive();
    auto *grid = control<QTableView>("grdMonitor");

    // View 1 shows the photo on the left in the narrow box. Direction 0 is shown as entry with a
    // red background, and field 1 has dark red text.
    EXPECT_EQ(box().leftFile(), file("Resimler/ali.jpg"));
    EXPECT_TRUE(shows(left));
    EXPECT_EQ(box().boxWidthTwips(), kPictureBoxNarrowTwips);
    EXPECT_EQ(control<QLabel>("txtMonFields(11)")->text(), "Giriş");
    EXPECT_EQ(directionColour(), QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(control<QLabel>("txtMonFields(1)")->palette().color(QPalette::WindowText), QColor(0x80, 0, 0));

    // 1 -> 3 -> 1: the box doubles, the right frame fills, then both go back.
    pickView(3);
    EXPECT_EQ(box().boxWidthTwips(), kPictureBoxWideTwips);
    EXPECT_GT(box().picMonitorA()->width(), 2 * left->width());
    EXPECT_EQ(box().rightFile(), file("Snapshots/s1.jpg"));
    EXPECT_TRUE(shows(right));
    EXPECT_TRUE(right->isVisible());
    pickView(1);
    EXPECT_EQ(box().boxWidthTwips(), kPictureBoxNarrowTwips);
    EXPECT_LT(box().picMonitorA()->width(), right->x() + right->width());
    EXPECT_FALSE(right->isVisible());
    EXPECT_FALSE(shows(right));
    EXPECT_TRUE(shows(left));
    pickView(2);
    EXPECT_EQ(box().leftFile(), file("Snapshots/s1.jpg"));
    EXPECT_FALSE(shows(right));

    // The older row: no photo shows the placeholder, a missing snapshot nothing.
    pickView(3);
    // The older row has no photo, so view 3 shows the placeholder on the left. Its snapshot file
    // is missing, so the right file is empty and the frame clear. Direction 1 is shown as exit on
    // green.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(box().leftFile(), file("Resimler/NoImage.jpg"));
    EXPECT_TRUE(shows(left));
    EXPECT_EQ(box().rightFile(), "");
    EXPECT_FALSE(shows(right));
    EXPECT_EQ(control<QLabel>("txtMonFields(11)")->text(), "Çıkış");
    EXPECT_EQ(directionColour(), QColor(0x80, 0xFF, 0x80));

    // Picking the shown view again reads the files again.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    ASSERT_TRUE(shows(right));
    ASSERT_TRUE(QFile::remove(file("Snapshots/s1.jpg")));
    const int before = showings;
    pickView(3);
    EXPECT_EQ(showings, before + 1);
    EXPECT_FALSE(shows(right));
    EXPECT_TRUE(shows(left));

    // An empty list clears the left frame only; the width and the colour stay.
    picture("Snapshots/s1.jpg");
    pickView(3);
    ASSERT_TRUE(shows(right));
    // Tab 2 lists no rows. This clears only the left frame; the right frame, the wide box and the
    // direction colour stay as they were.
    page->TabMonitoring_Click(2);
    EXPECT_EQ(page->lists().records().rowCount(), 0);
    EXPECT_FALSE(shows(left));
    EXPECT_TRUE(shows(right));
    EXPECT_EQ(box().boxWidthTwips(), kPictureBoxWideTwips);
    EXPECT_EQ(directionColour(), QColor(0xFF, 0x80, 0x80));
    // A view picked on the empty list changes neither the width nor the right frame.
    pickView(1);
    EXPECT_EQ(box().boxWidthTwips(), kPictureBoxWideTwips);
    EXPECT_TRUE(shows(right));
    EXPECT_FALSE(shows(left));
}

// On tab 4 a record without a holder has no photo, and view 1 leaves the left file empty rather
// than showing the placeholder. View 2 shows its snapshot instead.
TEST_F(Pictures, AnUndefinedCardShowsOnlyItsSnapshotAndAClientWithoutTheShareNothing)
{
    add({.id = 0, .card = 4444, .kod = 4, .snapshot = "s2.jpg"});
    makePage();
    page->show();
    page->TabMonitoring_Click(4);
    EXPECT_EQ(box().leftFile(), "");
    EXPECT_FALSE(shows(box().picMonitor()));
    pickView(2);
    EXPECT_EQ(box().leftFile(), file("Snapshots/s2.jpg"));

    // A second page uses folders built for a client station. There, view 2 finds no file and the
    // left frame stays empty.
    pictureFolders = [this] { return stationPictureFolders(false, dir.path(), {}, "SRV", {}); };
    makePage();
    page->show();
    page->TabMonitoring_Click(4);
    box().TabPicture()->setCurrentIndex(1);
    EXPECT_EQ(box().leftFile(), "");
    EXPECT_FALSE(shows(box().picMonitor()));
}

// Three records, the first and third with the same card. Leaving tab 1 for tab 5 triggers exactly
// one folder lookup, even though the list fill moves the current row.
TEST_F(Pictures, TheColourListLoadsThePicturesOnceAfterItsFillAndAClickShowsThatEvent)
{
    const qint64 first = add({.id = 7, .card = 1234, .snapshot = "s1.jpg"});
    add({.id = 8, .card = 5678, .snapshot = "s2.jpg"});
    add({.id = 7, .card = 1234, .snapshot = "s1.jpg"});
    makePage();
    page->show();
    page->TabMonitoring_Click(1);
    const int before = showings;
    page->TabMonitoring_Click(5);
    EXPECT_EQ(showings, before + 1) << "row moves of the fill load nothing";
    auto *colour = control<QTableView>("flexAccessRecords");
    ASSERT_EQ(colour->model()->rowCount(), 3);

    struct
    {
        int row;
        const char *card;
        const char *snapshot;
    } clicks[] = {{1, "5678", "Snapshots/s2.jpg"}, {2, "1234", "Snapshots/s1.jpg"}, {0, "1234", "Snapshots/s1.jpg"}};
    pickView(2);
    for (const auto &c : clicks) {
        const QModelIndex cell = colour->model()->index(c.row, 4);
        colour->setCurrentIndex(cell);
        emit colour->clicked(cell);
        EXPECT_EQ(control<QLabel>("txtMonFields(0)")->text(), c.card) << c.row;
        EXPECT_EQ(box().leftFile(), file(c.snapshot)) << c.row;
        EXPECT_EQ(colour->currentIndex().column(), 4) << c.row;
        EXPECT_EQ(colour->currentIndex().row(), c.row);
    }
    // The last click was on row 0, the newest record. Its key is the first key plus 2, since each
    // added record gets the next number.
    EXPECT_EQ(page->lists().records().value(page->lists().currentRecord(), "Kayit No").toLongLong(), first + 2);
}

// The detail pane as each tab arranges it: tab 4 keeps the card number and
// the pictures, tab 8 names the panel only, and tab 1 after either shows
// every pair again.
TEST_F(Page, EachTabArrangesTheDetailPaneAndTheNextShowsAgainWhatItHid)
{
    // Checks that each tab shows and hides its own fields and pictures, and that tab 1 brings back
    // what tab 4 or tab 8 hid.
    add({.kod = 1});
    makePage();
    page->show();
    auto visible = [this](const QString &name) { return control<QWidget>(name)->isVisible(); };
    auto pair = [&](int i) {
        return std::pair{visible(QStringLiteral("lblMonLabels(%1)").arg(i)),
                         visible(QStringLiteral("txtMonFields(%1)").arg(i))};
    };
    // Each pair holds the visibility of a caption and its value.
    const std::pair<bool, bool> shown{true, true}, hidden{false, false};
    struct
    {
        int tab;
        QList<int> hiddenPairs;
        QList<int> hiddenValues;   // values hidden with their captions shown
        bool pictures;
        const char *caption9;
    } steps[] = {
        {4, {1, 2, 3, 4, 5, 6, 7, 12}, {}, true, "Panel:"},
        {1, {}, {}, true, "Panel:"},
        {8, {0, 1, 2, 3, 4, 5, 6, 7, 12}, {10, 11}, false, "Panel:"},
        {4, {1, 2, 3, 4, 5, 6, 7, 12}, {}, true, "Panel:"},
        {8, {0, 1, 2, 3, 4, 5, 6, 7, 12}, {10, 11}, false, "Panel:"},
        {1, {}, {}, true, "Panel:"},
        {6, {0, 1, 2, 3, 4, 5, 6, 7, 12}, {}, false, nullptr},
        {5, {}, {}, true, "Panel:"},
    };
    // For each step, a pair is either fully hidden, hidden in its value only, or fully shown.
    // Caption 9 is exactly "Panel:", or on tab 6 "Panel:" followed by 27 blanks.
    for (const auto &s : steps) {
        clickTab(s.tab);
        for (int i = 0; i < DetailPane::kFields; ++i) {
            if (s.hiddenPairs.contains(i))
                EXPECT_EQ(pair(i), hidden) << "tab " << s.tab << " pair " << i;
            else if (s.hiddenValues.contains(i))
                EXPECT_EQ(pair(i), std::pair(true, false)) << "tab " << s.tab << " pair " << i;
            else
                EXPECT_EQ(pair(i), shown) << "tab " << s.tab << " pair " << i;
        }
        EXPECT_EQ(visible("picMonitorA"), s.pictures) << s.tab;
        EXPECT_EQ(visible("TabPicture"), s.pictures) << s.tab;
        const QString caption = control<QLabel>("lblMonLabels(9)")->text();
        if (s.caption9)
            EXPECT_EQ(caption, s.caption9) << s.tab;
        else
            EXPECT_TRUE(caption.startsWith("Panel:" + QString(27, ' '))) << s.tab;
    }
}

// Three kod 1 records and one kod 0 record are added, and tab 3 lists only one of them. Its day
// tab bar has three tabs, with the first highlighted.
TEST_F(Page, ALookBackTabMarksOnlyItselfAndListsTheSameRowsAgain)
{
    for (int i = 0; i < 3; ++i)
        add({.kod = 1});
    add({.kod = 0});
    makePage();
    page->show();
    clickTab(3);
    auto *days = control<QTabBar>("TabLastDays");
    ASSERT_EQ(days->count(), 3);
    EXPECT_EQ(days->tabText(0), "Son 5 Gün");
    EXPECT_TRUE(mainwindow::isTabHighlighted(days, 0));

    // Captures the mode together with the listed rows. A click on a day tab must leave both
    // unchanged while the data has not changed.
    auto snapshot = [this] {
        QList<db::Row> rows = page->lists().records().rows();
        return std::pair(page->lists().monitorMode(), rows);
    };
    const auto before = snapshot();
    ASSERT_EQ(before.second.size(), 1);
    // Each click, including one on the tab already chosen, highlights only that day tab and makes
    // it current.
    for (int tab : {3, 2, 2, 1}) {
        emit days->tabBarClicked(tab - 1);
        for (int t = 1; t <= 3; ++t)
            EXPECT_EQ(mainwindow::isTabHighlighted(days, t - 1), t == tab) << tab;
        EXPECT_EQ(days->currentIndex(), tab - 1);
        EXPECT_EQ(snapshot(), before) << tab;
    }
    // A record that came meanwhile is listed: the tab reads the list again.
    add({.kod = 0});
    emit days->tabBarClicked(1);
    EXPECT_EQ(page->lists().records().rowCount(), 2);
    // A move by keyboard marks and lists the same way.
    add({.kod = 0});
    days->setCurrentIndex(2);
    EXPECT_TRUE(mainwindow::isTabHighlighted(days, 2));
    EXPECT_FALSE(mainwindow::isTabHighlighted(days, 1));
    EXPECT_EQ(page->lists().records().rowCount(), 3);
}

// A list that cannot be read (another station's process holds the file
// past the busy time, or a table breaks off in the middle of the read)
// says so in its own grid, one row in the operator's language, with no
// message box and no record current; the grid still shows its text whole.
// The next refresh, once the file reads again, shows the records.
TEST_F(Page, AListThatCannotBeReadSaysSoInItsGridAndTheNextRefreshShowsItsRows)
{
    add({.kod = 1});
    add({.id = 8, .card = 5678, .kod = 1});
    // Copies the language database into the temporary directory so the message row can be
    // translated; Language 0 gives Turkish text and 1 English.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(Translator::kFileName)));
    ASSERT_TRUE(translator.open(dir.path()));
    enum class Fault { Held, BrokenTable };
    const struct
    {
        const char *name;
        Fault fault;
        int tab;
        int language;
        const char *told;
    } cases[] = {
        {"another station holds the file, the data grid, in Turkish", Fault::Held, 1, 0,
         "Liste okunamadı, veritabanı başka bir istasyonda kullanılıyor."},
        {"another station holds the file, the colour-coded list, in English", Fault::Held, 5, 1,
         "The list could not be read: another station is using the database."},
        {"a table that cannot be read, the data grid, in English", Fault::BrokenTable, 1, 1,
         "The list could not be read: a database error occurred!"},
        {"a table that cannot be read, the colour-coded list, in Turkish", Fault::BrokenTable, 5, 0,
         "Liste okunamadı, veritabanı hatası oluştu!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        config.Language = c.language;
        messages.clear();
        // Each case builds a new page with the language set just before. The list must show both
        // records before the fault is applied.
        makePage();
        page->show();
        clickTab(c.tab);
        const bool colour = c.tab == 5;
        auto *view = control<QTableView>(colour ? "flexAccessRecords" : "grdMonitor");
        // The column of the card holder's name: the colour-coded list
        // starts with an empty margin.
        const int adi = colour ? 3 : 2;
        ASSERT_EQ(view->model()->rowCount(), 2);
        {
            std::optional<test::FileHeldByPeer> hold;
            std::optional<db::BusyWaitLimit> busyTime;
            if (c.fault == Fault::Held) {
                // A peer process holds a write on the database file. The busy wait limit of 300
                // makes the read give up while the file is still held.
                hold.emplace(db.path(), QStringLiteral("UPDATE ProgInit SET [BackupDay] = [BackupDay]"));
                ASSERT_TRUE(hold->held());
                busyTime.emplace(db, 300);
            } else {
                // Every record's door fails; the second time the table is
                // a view of its rows already.
                if (db.hasTable(QStringLiteral("AccessDatas_rows")))
                    test::detail::makeView(db.connection(), QStringLiteral("AccessDatas"), QStringLiteral("Kapi ID"),
                                           QStringLiteral("1"));
                else
                    test::breakColumn(db.connection(), QStringLiteral("AccessDatas"), QStringLiteral("Kapi ID"),
                                      QStringLiteral("1"));
            }
            clickTab(c.tab);
            EXPECT_FALSE(view->isHidden());
            ASSERT_EQ(view->model()->rowCount(), 1);
            // In the colour list the message is in column 1, after the margin column. The current
            // record is -1 and the details are empty.
            EXPECT_EQ(view->model()->index(0, colour ? 1 : 0).data().toString(), QString::fromUtf8(c.told));
            EXPECT_EQ(page->lists().currentRecord(), -1);
            EXPECT_EQ(control<QLabel>("txtMonFields(1)")->text(), "");
            // gridFaults checks that the grid still shows the message text whole.
            const QStringList faults = test::gridFaults(view);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
            // A click on the row makes no record of it.
            view->setCurrentIndex(view->model()->index(0, colour ? 1 : 0));
            EXPECT_EQ(page->lists().currentRecord(), -1);
            // The busy limit is dropped before the file is released or the column mended, so the
            // next read runs under normal conditions.
            busyTime.reset();
            if (hold) {
                ASSERT_TRUE(hold->release());
            } else {
                test::mendColumn(db.connection(), QStringLiteral("AccessDatas"));
            }
        }
        // After the fault is gone, a refresh lists both rows again. The newest record is current,
        // so field 1 shows its holder.
        clickTab(c.tab);
        ASSERT_EQ(view->model()->rowCount(), 2);
        EXPECT_EQ(view->model()->index(1, adi).data().toString(), "Ali");
        EXPECT_EQ(page->lists().currentRecord(), 0);
        EXPECT_EQ(control<QLabel>("txtMonFields(1)")->text(), "Zeynep");
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        // The page is destroyed before the next case changes the language and builds a new one.
        page.reset();
    }
}

// A picture file that leads to the open database (a link left among the
// snapshots) is not read: a read and close of it would drop the program's
// locks on the file. The other frame still shows its picture.
TEST(EventPictures, AFileThatLeadsToTheOpenDatabaseIsNotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("VT480_DB200.db"));
    auto database = db::Database::create(file, {QStringLiteral("CREATE TABLE t (x INTEGER)")});
    ASSERT_TRUE(database.ok()) << database.error().toStdString();
    const QString link = dir.filePath(QStringLiteral("s1.jpg"));
    // s1.jpg is a symbolic link to the database file, and s2.jpg is a real image.
    ASSERT_TRUE(QFile::link(file, link));
    const QString good = dir.filePath(QStringLiteral("s2.jpg"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(good, "JPG"));

    EventPictureBox box(300);
    // OpenWatch records which files under the directory are opened while the pictures are shown.
    test::OpenWatch watch(dir.path());
    ASSERT_TRUE(watch.ok());
    MonitorPictures pictures;
    pictures.left = link;
    pictures.right = good;
    pictures.boxWidthTwips = kPictureBoxWideTwips;
    box.showPictures(pictures);
    // No open of the database file is recorded. The left file and its frame stay empty, while the
    // right frame loads its real image.
    EXPECT_EQ(watch.take({QStringLiteral("VT480_DB200.db")}), QStringList());
    EXPECT_EQ(box.leftFile(), QString());
    EXPECT_TRUE(box.picMonitor()->pixmap().isNull());
    EXPECT_EQ(box.rightFile(), good);
    EXPECT_FALSE(box.picMonitorLive()->pixmap().isNull());
}
