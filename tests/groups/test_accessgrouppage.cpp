// The access-group page offscreen: its named controls, the bound boxes and
// door controls following the two lists, the door-rights grid reading
// "Evet" / "Hayır" (an unsaved right as it will be saved), the door
// captions and colours, and the group-editing lock.

#include "groups_fixture.h"

#include "groups/accessgrouppage.h"
#include "platform/wincolor.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace vt;
using namespace vt::groups;

namespace {

class Page : public test::GroupsFixture
{
protected:
    // Builds the page over the fixture's services and opens it. It then gives the page a fixed
    // size and shows it, so the mouse clicks below land at points inside the laid-out widgets.
    void start()
    {
        page = std::make_unique<AccessGroupPage>(services());
        page->open();
        page->resize(1180, 700);
        page->show();
    }

    // Looks a control up by object name anywhere under the page, so the tests check the names
    // themselves. It returns null when no child of type T carries that name, which the naming test
    // counts as missing.
    template <typename T = QWidget>
    T *control(const QString &name) const
    {
        return page->findChild<T *>(name);
    }

    // The shown text of the door-rights grid's cell.
    QString rightsCell(int row, const QString &column) const
    {
        // Maps the column name to its index through the editor's rights rows, then reads the grid
        // model's default display role. The test therefore sees the text the grid shows ("Evet" /
        // "Hayır"), not the stored -1 / 0.
        QAbstractItemModel *m = page->grdGroupsDetail()->model();
        const int c = page->editor().rights().rows().column(column);
        return m->data(m->index(row, c)).toString();
    }

    // Owned by the fixture, so each test's page is destroyed when that test ends.
    std::unique_ptr<AccessGroupPage> page;
};

TEST_F(Page, EveryControlCarriesItsName)
{
    start();
    // Missing names are collected and reported together in one failure message, so a single run
    // lists every absent name instead of stopping at the first.
    QStringList missing;
    QStringList names{"frGeneralGroupSettings", "frAccessGroups", "frGroupsDetail", "frGroupsMaxInProcess",
                      "txtFields(12)", "txtFields(26)", "txtFields(27)", "txtFields(6)", "cmbAccessCountGlobalZone",
                      "cmbMaxInCountGlobalZone", "cmdSelectAccessCountZone", "cmdSelectMaxInCountZone",
                      "chkDailyPermission", "chkSameTagInvalid", "chkLocalCapacityInvalid", "chkClearMaxInCounter",
                      "chkAPBInvalid", "cmdAddNewGroup", "cmdLastGroupNo", "cmdFindGroup", "cmdRefreshGroup",
                      "cmdDeleteGroup", "cmdUpdateGroup", "cmdUpdateAllGroups", "cmdSendZoneSelectedPanel",
                      "cmdSendTimeZoneAllPanels", "cmdEraseAllGroups", "grdGroups", "grdGroupsDetail"};
    // Adds ten label names (0 to 9), then two names for each of the four doors, a permission box
    // and a time-group box.
    for (int i = 0; i <= 9; ++i)
        names << QStringLiteral("lblGroupLabels(%1)").arg(i);
    for (int d = 0; d < 4; ++d)
        names << QStringLiteral("chkReaderPermissions(%1)").arg(d) << QStringLiteral("cmbTimeGroups(%1)").arg(d);
    for (const QString &n : names)
        if (!control(n))
            missing << n;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    // The inside-count frame may hold at most one child object.
    EXPECT_TRUE(page->frGroupsMaxInProcess()->children().size() <= 1) << "the inside-count frame is left empty";
}

TEST_F(Page, ControlsShowTheCurrentGroupAndItsDoorRights)
{
    // The master row is changed before start(), so open() already sees it. The door right is
    // written after UpdateAllGroups, so the ticked door 1 checked below has to come from a read
    // made when group 2 is selected.
    exec("UPDATE GroupsMaster SET [Grup Gecis Sayisi] = 4, [Grup Icerdeki Kisi Sayisi Global Bolge No] = 2, "
         "[Antipassback Gecersiz] = -1 WHERE [Grup No] = 2");
    start();
    page->UpdateAllGroups();
    exec("UPDATE GroupsDetail SET Kapi1 = -1, [Kapi1 Zaman Grup No] = 3 WHERE [Grup No] = 2 AND [Panel No] = 2");

    // A click in the group list.
    QTableView *groups = page->grdGroups();
    // Row 1 of the group list is group 2, as the next line asserts.
    groups->setCurrentIndex(groups->model()->index(1, 0));
    EXPECT_EQ(page->editor().currentGroupNo().toInt(), 2);
    EXPECT_EQ(page->txtFields(12)->text(), QStringLiteral("2"));
    EXPECT_EQ(page->txtFields(26)->text(), QStringLiteral("Misafir"));
    EXPECT_EQ(page->txtFields(27)->text(), QStringLiteral("4"));
    // The stored global-zone number 2 shows as "Global Bölge 2", and the stored -1 for
    // antipassback shows as a ticked box.
    EXPECT_EQ(control<QComboBox>("cmbMaxInCountGlobalZone")->currentText(), QStringLiteral("Global Bölge 2"));
    EXPECT_TRUE(control<QCheckBox>("chkAPBInvalid")->isChecked());
    EXPECT_EQ(control<QGroupBox>("frAccessGroups")->title(),
              QStringLiteral("\"Misafir\" Geçiş Grubu İçin Kapı ve Geçiş Ayarları"));

    // A click in the door-rights list: slot 2's row.
    QTableView *rights = page->grdGroupsDetail();
    // One rights row per panel; row 1 is panel 2, as the frame title below confirms.
    ASSERT_EQ(rights->model()->rowCount(), 3);
    rights->setCurrentIndex(rights->model()->index(1, 4));
    auto *door1 = control<QCheckBox>("chkReaderPermissions(0)");
    EXPECT_TRUE(door1->isChecked());
    // A door with a name is captioned "number: name". Door 2 has none here, so it reads "Kapı 2".
    EXPECT_EQ(door1->text(), QStringLiteral("1: Rampa"));
    EXPECT_EQ(control<QCheckBox>("chkReaderPermissions(1)")->text(), QStringLiteral("Kapı 2"));
    EXPECT_EQ(control<QComboBox>("cmbTimeGroups(0)")->currentText(), QStringLiteral("Zaman Grubu 3"));
    // The colour constants are BGR values; fromBgr turns them into a QColor whose "#rrggbb" name
    // must appear in each box's style sheet.
    EXPECT_TRUE(door1->styleSheet().contains(fromBgr(kDoorAllowedColour).name()));
    EXPECT_TRUE(control<QCheckBox>("chkReaderPermissions(1)")->styleSheet().contains(fromBgr(kDoorDeniedColour).name()));
    EXPECT_EQ(control<QGroupBox>("frGroupsDetail")->title(), QStringLiteral("Grup:\"Misafir\", Panel: 2"));

    // The grid reads Evet / Hayır; a ticked, unsaved right shows as it will be saved.
    EXPECT_EQ(rightsCell(1, QStringLiteral("Kapi1")), QStringLiteral("Evet"));
    EXPECT_EQ(rightsCell(1, QStringLiteral("Kapi2")), QStringLiteral("Hayır"));
    // Clicks near the left edge at half height, where the check box's indicator sits, so the click
    // toggles the box.
    QTest::mouseClick(control<QCheckBox>("chkReaderPermissions(1)"), Qt::LeftButton, {},
                      QPoint(4, control<QCheckBox>("chkReaderPermissions(1)")->height() / 2));
    // The grid shows the pending tick at once, while the table keeps 0 until cmdUpdateGroup is
    // clicked.
    EXPECT_EQ(rightsCell(1, QStringLiteral("Kapi2")), QStringLiteral("Evet"));
    EXPECT_EQ(detail(2, 2, QStringLiteral("Kapi2")).toInt(), 0) << "nothing stored before Kaydet";
    QTest::mouseClick(control<QPushButton>("cmdUpdateGroup"), Qt::LeftButton);
    EXPECT_EQ(detail(2, 2, QStringLiteral("Kapi2")).toInt(), -1);
    EXPECT_TRUE(messages.shown().isEmpty());

    // Typed into the boxes, saved by the button.
    page->txtFields(6)->setText(QStringLiteral("12000"));
    QTest::mouseClick(control<QPushButton>("cmdUpdateGroup"), Qt::LeftButton);
    EXPECT_EQ(master(2, QStringLiteral("Grup Icerdeki Kisi Sayisi")).toInt(), 0);
    EXPECT_EQ(page->txtFields(6)->text(), QStringLiteral("0"));
}

TEST_F(Page, GridsShowTheirColumnsWithCaptions)
{
    start();
    page->UpdateAllGroups();
    // Collects the headers of the visible columns in model order, skipping hidden ones.
    const auto shown = [](QTableView *grid) {
        QStringList headers;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        return headers;
    };
    EXPECT_EQ(shown(page->grdGroups()), (QStringList{QStringLiteral("Grup No"), QStringLiteral("Grup Adi")}));
    // Captions differ from the column names the model is queried by: for example, the header
    // "Kapı1" belongs to column "Kapi1", and "Panel Name" belongs to "Panel Adi".
    EXPECT_EQ(shown(page->grdGroupsDetail()),
              (QStringList{QStringLiteral("Panel No"), QStringLiteral("Panel Name"), QStringLiteral("Kapı1"),
                           QStringLiteral("Kapı Adı1"), QStringLiteral("Kapı2"), QStringLiteral("Kapı Adı2"),
                           QStringLiteral("Kapı3"), QStringLiteral("Kapı Adı3"), QStringLiteral("Kapı4"),
                           QStringLiteral("Kapı Adı4")}));
    EXPECT_EQ(rightsCell(0, QStringLiteral("Panel Adi")), QStringLiteral("Lobi"));
    EXPECT_EQ(rightsCell(0, QStringLiteral("Kapi1 Adi")), QStringLiteral("Ana Giriş"));
}

TEST_F(Page, ANewGroupLocksTheListsAndThePanelButtons)
{
    start();
    int sends = 0;
    // Only SendSelectedPanel gets work attached, so only that button is enabled and its click runs
    // the lambda once.
    page->setPanelOperation(AccessGroupPage::PanelButton::SendSelectedPanel, [&] { ++sends; });
    auto *send = control<QPushButton>("cmdSendZoneSelectedPanel");
    auto *sendAll = control<QPushButton>("cmdSendTimeZoneAllPanels");
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(sendAll->isEnabled()) << "a panel button without its work stays disabled";
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(sends, 1);

    // Clicking "Yeni" starts a new group and relabels the button "Vazgeç" (cancel).
    QTest::mouseClick(control<QPushButton>("cmdAddNewGroup"), Qt::LeftButton);
    EXPECT_EQ(control<QPushButton>("cmdAddNewGroup")->text(), QStringLiteral("Vazgeç"));
    // Every locked name that resolves to a control must be disabled; names not found are skipped
    // by the if. Save and last-number stay usable, and the group-number box is cleared.
    for (const QString &name : AccessGroupEditor::lockedControlNames())
        if (QWidget *w = control(name)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(w->isEnabled());
        }
    EXPECT_TRUE(control("cmdUpdateGroup")->isEnabled());
    EXPECT_TRUE(control("cmdLastGroupNo")->isEnabled());
    EXPECT_TRUE(page->txtFields(12)->text().isEmpty());

    // With groups 1 and 2 stored, the last-number button proposes 3.
    QTest::mouseClick(control<QPushButton>("cmdLastGroupNo"), Qt::LeftButton);
    EXPECT_EQ(page->txtFields(12)->text(), QStringLiteral("3"));
    // Cancelling restores the "Yeni" caption and unlocks the lists. The panel buttons return to
    // their state before the add: send enabled, send-all still disabled. The box shows the current
    // group 1 again.
    QTest::mouseClick(control<QPushButton>("cmdAddNewGroup"), Qt::LeftButton);
    EXPECT_EQ(control<QPushButton>("cmdAddNewGroup")->text(), QStringLiteral("Yeni"));
    EXPECT_TRUE(control("grdGroups")->isEnabled());
    EXPECT_TRUE(control("cmdUpdateAllGroups")->isEnabled());
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(sendAll->isEnabled());
    EXPECT_EQ(page->txtFields(12)->text(), QStringLiteral("1"));
}

TEST_F(Page, ADoorTickedInAGroupLeftIsShownTickedOnComingBackAndSavedByKaydet)
{
    start();
    page->UpdateAllGroups();
    QTableView *groups = page->grdGroups();
    QTableView *rights = page->grdGroupsDetail();
    auto *door2 = control<QCheckBox>("chkReaderPermissions(1)");
    // Group 1 is current when the page opens. This ticks door 2 on panel 2 of group 1, then moves
    // to another rights row of the same group.
    rights->setCurrentIndex(rights->model()->index(1, 4));
    QTest::mouseClick(door2, Qt::LeftButton, {}, QPoint(4, door2->height() / 2));
    rights->setCurrentIndex(rights->model()->index(0, 4));   // another row of the same group

    groups->setCurrentIndex(groups->model()->index(1, 0));
    ASSERT_EQ(page->editor().currentGroupNo().toInt(), 2);
    // Group 2 shows its own unticked door, so the pending tick is held per group and not carried
    // across.
    EXPECT_EQ(rightsCell(1, QStringLiteral("Kapi2")), QStringLiteral("Hayır")) << "group 2's own door";
    groups->setCurrentIndex(groups->model()->index(0, 0));
    EXPECT_EQ(rightsCell(1, QStringLiteral("Kapi2")), QStringLiteral("Evet")) << "the tick is still there";
    rights->setCurrentIndex(rights->model()->index(1, 4));
    EXPECT_TRUE(door2->isChecked());
    // Back on group 1, both the grid and the box show the tick, while the table still holds 0.
    EXPECT_EQ(detail(1, 2, QStringLiteral("Kapi2")).toInt(), 0);

    groups->setCurrentIndex(groups->model()->index(1, 0));
    QTest::mouseClick(control<QPushButton>("cmdUpdateGroup"), Qt::LeftButton);
    EXPECT_TRUE(messages.shown().isEmpty());
    // Saving while group 2 is current also writes group 1's pending tick.
    EXPECT_EQ(detail(1, 2, QStringLiteral("Kapi2")).toInt(), -1) << "Kaydet on group 2 saved group 1's tick";
}

TEST_F(Page, KaydetRefusesTextInTheNumericBoxes)
{
    start();
    const QString number = QStringLiteral("Grup numarası 1-1280 arasında sayısal bir ifade olmalıdır!");
    const QString pass = QStringLiteral("Kullanıcı Günlük Giriş Sayısı 0-255 arasında sayısal bir ifade olmalıdır!");
    const QString inside = QStringLiteral("Grup İçerdeki Kullanıcı/Araç Sınırı sayısal bir ifade olmalıdır!");
    struct Case
    {
        const char *box;
        const char *typed;
        QString message;
    };
    // Ranges tested: the daily count must be 0 to 255 (so "300" and "-2" fail), and the group
    // number 1 to 1280 (so "0" fails). Text fails in every box.
    const Case cases[] = {
        {"txtFields(27)", "abc", pass}, {"txtFields(27)", "300", pass}, {"txtFields(27)", "-2", pass},
        {"txtFields(6)", "x", inside},  {"txtFields(12)", "abc", number}, {"txtFields(12)", "0", number},
    };
    const QVariant storedCount = master(1, QStringLiteral("Grup Gecis Sayisi"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " <- " + c.typed);
        // Reloads the page from stored data before each case, so one case's bad text cannot leak
        // into the next.
        control<QPushButton>(QStringLiteral("cmdRefreshGroup"))->click();
        QLineEdit *box = control<QLineEdit>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, QString::fromUtf8(c.typed));
        // Messages are cleared just before saving, so only the save's own message is compared.
        messages.clear();
        control<QPushButton>(QStringLiteral("cmdUpdateGroup"))->click();
        EXPECT_EQ(shownKeys(), QStringList{c.message});
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed)) << "left for the correction";
        EXPECT_EQ(master(1, QStringLiteral("Grup Gecis Sayisi")), storedCount) << "nothing written";
        // The group list is unchanged, so a refused group number such as "0" never creates a
        // group.
        EXPECT_EQ(groupNumbers(), (QList<int>{1, 2}));
    }
}

} // namespace
