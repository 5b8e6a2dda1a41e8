// The time-group page offscreen over a real database: "Kaydet" and the row
// it returns to, the settings button by the row's type, the grid's three
// columns and their captions in another language, "Ara", the pending edit
// written when another row becomes current, a refused save told with its
// reason and kept for the next press, and the access-group tab's time-group
// combos after a save.

#include "timegroup_fixture.h"

#include "groups/accessgrouppage.h"
#include "panels/paneltable.h"
#include "settings/configrecord.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"
#include "timegroups/timegrouppage.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace vt;
using namespace vt::timegroups;

namespace {

// start() installs the scripted pick runner before open(), so "cmdFindTimeGroup" answers from
// pickAnswer. The optional translator reaches the page through the fixture's services.
class Page : public test::TimeGroupFixture
{
protected:
    void start(const Translator *translator = nullptr)
    {
        page = std::make_unique<TimeGroupPage>(services(translator));
        page->setPickListRunner(scriptedPick());
        page->open();
        page->resize(900, 400);
        page->show();
    }

    // rows() is the editor's model of the time groups. rows().rows() is the underlying row set,
    // whose column() turns a column name into an index.
    EditingModel &rows() { return page->editor().timeGroups(); }
    QPushButton *settingsButton() { return page->findChild<QPushButton *>(QStringLiteral("cmdTimeGroupSettings")); }
    void click(const char *name) { page->findChild<QPushButton *>(QString::fromLatin1(name))->click(); }
    // The cell is read through the grid's own model, so it shows what the grid displays, including
    // joined type names.
    QString cell(int row, const QString &column)
    {
        QAbstractItemModel *m = page->grdTimeGroups()->model();
        return m->data(m->index(row, rows().rows().column(column))).toString();
    }
    QString header(const QString &column)
    {
        return page->grdTimeGroups()->model()->headerData(rows().rows().column(column), Qt::Horizontal).toString();
    }

    std::unique_ptr<TimeGroupPage> page;
};

TEST_F(Page, EveryControlCarriesItsName)
{
    start();
    QStringList missing;
    const QStringList names{"grdTimeGroups", "lblTimeGroupLabels(0)", "lblTimeGroupLabels(1)", "lblTimeGroupLabels(2)",
                            "txtTimeGroupFields(0)", "txtTimeGroupFields(1)", "cmbTimeZoneType",
                            "cmdUpdateTimeGroup", "cmdRefreshTimeGroup", "cmdFindTimeGroup", "cmdTimeGroupSettings",
                            "cmdSendTimeGroups", "cmdSendTimeGroupsAllPanels", "cmdEraseAllTimeGroups"};
    // Every missing name is collected, so one failure lists them all.
    for (const QString &n : names)
        if (!page->findChild<QWidget *>(n))
            missing << n;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
    // Field 0 shows the group number, as SaveReturnsToTheSameRowNumber reads it, and is not
    // editable.
    EXPECT_FALSE(page->txtTimeGroupFields(0)->isEnabled());
    EXPECT_EQ(page->findChild<QPushButton *>(QStringLiteral("cmdUpdateTimeGroup"))->text(), "Kaydet");
}

TEST_F(Page, TheGridShowsThreeColumnsAndTheTypesName)
{
    exec("UPDATE TimeGroups SET [Gecis Sinirlama Tipi] = 5 WHERE [Zaman Grup No] = 1");
    // Type 5 has a name in the type list, while type 99 has none.
    exec("UPDATE TimeGroups SET [Gecis Sinirlama Tipi] = 99 WHERE [Zaman Grup No] = 2");
    start();
    int shown = 0;
    // Only the grid's non-hidden columns are counted.
    for (int c = 0; c < rows().rows().columnCount(); ++c)
        shown += page->grdTimeGroups()->isColumnHidden(c) ? 0 : 1;
    EXPECT_EQ(shown, 3);
    // "Adi" is the type's name joined into the grid, captioned apart from the group's own name.
    EXPECT_EQ(header(QStringLiteral("Adi")), "Zaman Grup Açıklama");
    EXPECT_EQ(header(QStringLiteral("Zaman Grup No")), "Zaman Grup No");
    EXPECT_EQ(page->grdTimeGroups()->columnWidth(rows().rows().column(QStringLiteral("Zaman Grup Adi"))), 2750 / 15);
    EXPECT_EQ(cell(0, QStringLiteral("Adi")), "Haftalık Plan");
    EXPECT_EQ(cell(1, QStringLiteral("Adi")), "") << "a type without a name";
    // The new database holds sixteen groups, and the page opens on the first.
    EXPECT_EQ(rows().rowCount(), 16);
    EXPECT_EQ(rows().currentRow(), 0);
}

TEST_F(Page, SaveReturnsToTheSameRowNumber)
{
    start();
    rows().moveToRow(2);
    click("cmdUpdateTimeGroup");
    EXPECT_EQ(rows().currentRow(), 2);
    // Row 2 is group 3.
    EXPECT_EQ(page->txtTimeGroupFields(0)->text(), "3");
    EXPECT_TRUE(messages.shown().isEmpty());

    // The position counts from the top: another station's rows move under it.
    exec("DELETE FROM TimeGroups WHERE [Zaman Grup No] = 1");
    click("cmdUpdateTimeGroup");
    EXPECT_EQ(rows().currentRow(), 2);
    EXPECT_EQ(page->txtTimeGroupFields(0)->text(), "4");
}

TEST_F(Page, SavePastAShortenedListOrWithoutACurrentRowLeavesTheFirstRow)
{
    start();
    rows().moveToRow(15);
    // Only groups 1 to 10 stay, so the remembered row 15 no longer exists and the save falls back
    // to row 0.
    exec("DELETE FROM TimeGroups WHERE [Zaman Grup No] > 10");
    click("cmdUpdateTimeGroup");
    EXPECT_EQ(rows().rowCount(), 10);
    EXPECT_EQ(rows().currentRow(), 0);

    // Group 42 is not in the list, so the find leaves the page with no current row.
    pickAnswer = QVariant(42);
    click("cmdFindTimeGroup");
    EXPECT_EQ(rows().currentRow(), -1) << "a number no longer listed";
    messages.clear();
    // Saving with no current row only shows the message and then moves to row 0.
    click("cmdUpdateTimeGroup");
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Kayıt yok!")}) << "nothing shown was saved";
    EXPECT_EQ(rows().currentRow(), 0);
}

TEST_F(Page, TypesZeroAndSevenHideTheSettingsButton)
{
    exec("UPDATE TimeGroups SET [Gecis Sinirlama Tipi] = 7 WHERE [Zaman Grup No] = 2");
    exec("UPDATE TimeGroups SET [Gecis Sinirlama Tipi] = 13 WHERE [Zaman Grup No] = 3");
    exec("UPDATE TimeGroups SET [Gecis Sinirlama Tipi] = NULL WHERE [Zaman Grup No] = 4");
    exec("UPDATE TimeGroups SET [Gecis Sinirlama Tipi] = 99 WHERE [Zaman Grup No] = 5");
    start();
    // Row 0 keeps the type the new database gave it. Types 7 and 0 hide the button, while 13, a
    // null type and the unnamed 99 show it.
    const bool visible[] = {false, false, true, true, true};
    for (int r = 0; r < 5; ++r) {
        rows().moveToRow(r);
        EXPECT_EQ(settingsButton()->isVisible(), visible[r]) << r;
    }
    // A type chosen in the combo alone changes nothing until the row changes.
    rows().moveToRow(0);
    QComboBox *combo = page->cmbTimeZoneType();
    const int weekly = combo->findText(QStringLiteral("Haftalık Plan"));
    combo->setCurrentIndex(weekly);
    // The emit stands in for the operator's choice, and the model already holds 5 as a pending
    // value.
    emit combo->activated(weekly);
    EXPECT_EQ(rows().value(QStringLiteral("Gecis Sinirlama Tipi")).toInt(), 5);
    EXPECT_FALSE(settingsButton()->isVisible());
    // Leaving the row writes the type, and returning recomputes the button's visibility from the
    // written type.
    rows().moveToRow(1);
    rows().moveToRow(0);
    EXPECT_TRUE(settingsButton()->isVisible()) << "written when the row changed";
    EXPECT_EQ(stored(1, QStringLiteral("Gecis Sinirlama Tipi")).toInt(), 5);
}

TEST_F(Page, FindMovesToTheChosenNumber)
{
    start();
    rows().moveToRow(4);
    // pickAnswer is empty, so the runner reports a close without a choice. It still records the
    // title, the return field and the sixteen offered rows.
    click("cmdFindTimeGroup");
    EXPECT_EQ(pickTitle, "Zaman Grup Arama");
    EXPECT_EQ(pickField, "Zaman Grup No");
    EXPECT_EQ(pickRows, 16);
    EXPECT_EQ(rows().currentRow(), 4) << "closed without a choice";
    // The answer arrives as the text "12", which is matched to group 12 on row 11. The grid's
    // current index follows the model.
    pickAnswer = QVariant(QStringLiteral("12"));
    click("cmdFindTimeGroup");
    EXPECT_EQ(rows().currentRow(), 11);
    EXPECT_EQ(page->grdTimeGroups()->currentIndex().row(), 11);
}

TEST_F(Page, AnEditIsWrittenWhenAnotherRowBecomesCurrent)
{
    start();
    page->txtTimeGroupFields(1)->setText(QStringLiteral("Gece Vardiyası"));
    // Moving the grid's current index moves the editor's row, which writes row 0's pending name
    // into group 1 and into its grid cell.
    page->grdTimeGroups()->setCurrentIndex(page->grdTimeGroups()->model()->index(3, 1));
    EXPECT_EQ(rows().currentRow(), 3);
    EXPECT_EQ(stored(1, QStringLiteral("Zaman Grup Adi")).toString(), "Gece Vardiyası");
    EXPECT_EQ(cell(0, QStringLiteral("Zaman Grup Adi")), "Gece Vardiyası");

    // A write refused on the way out keeps the row and says why.
    page->txtTimeGroupFields(1)->setText(QStringLiteral("Yeni Ad"));
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON TimeGroups BEGIN SELECT RAISE(ABORT, 'kilitli'); END");
    // The refused write keeps both the model and the grid on row 3, reports the failure once, and
    // leaves the typed name in place.
    page->grdTimeGroups()->setCurrentIndex(page->grdTimeGroups()->model()->index(5, 1));
    EXPECT_EQ(rows().currentRow(), 3);
    EXPECT_EQ(page->grdTimeGroups()->currentIndex().row(), 3);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).keys.value(0), "Zaman grup ayarları kaydedilemedi:");
    EXPECT_EQ(page->txtTimeGroupFields(1)->text(), "Yeni Ad");
}

TEST_F(Page, ARefusedSaveIsToldWithItsReasonAndKeepsTheTypedNameForTheNextPress)
{
    start();
    rows().moveToRow(1);
    page->txtTimeGroupFields(1)->setText(QStringLiteral("Hafta Sonu"));
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON TimeGroups BEGIN SELECT RAISE(ABORT, 'kilitli'); END");
    // The refused save reloads nothing. The row count, the current row and the typed name all
    // stay, and the button stays enabled for another press.
    click("cmdUpdateTimeGroup");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).keys.value(0), "Zaman grup ayarları kaydedilemedi:");
    EXPECT_TRUE(messages.shown().at(0).text.contains(QStringLiteral("kilitli")));
    EXPECT_EQ(rows().rowCount(), 16);
    EXPECT_EQ(rows().currentRow(), 1);
    EXPECT_EQ(page->txtTimeGroupFields(1)->text(), "Hafta Sonu");
    EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("cmdUpdateTimeGroup"))->isEnabled());

    exec("DROP TRIGGER refuse");
    messages.clear();
    // With the trigger dropped, the same pending name is written to group 2 and shown in its cell.
    click("cmdUpdateTimeGroup");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(stored(2, QStringLiteral("Zaman Grup Adi")).toString(), "Hafta Sonu");
    EXPECT_EQ(cell(1, QStringLiteral("Zaman Grup Adi")), "Hafta Sonu");
}

TEST_F(Page, ALanguageChangeTranslatesTheThreeCaptions)
{
    // The language database named by VT_LANG_DB is copied under Translator's file name, so
    // open(dir.path()) finds it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
    ConfigRecord config;
    Translator translator(config);
    ASSERT_TRUE(translator.open(dir.path()));
    start(&translator);
    rows().moveToRow(6);
    // The language change takes effect on the refresh, which re-reads the captions and returns to
    // row 0.
    config.Language = 1;
    page->cmdRefreshTimeGroup_Click();
    EXPECT_EQ(header(QStringLiteral("Zaman Grup No")), "Time Group No");
    EXPECT_EQ(header(QStringLiteral("Zaman Grup Adi")), "Time Group Name");
    EXPECT_EQ(header(QStringLiteral("Adi")), "Time Group Description");
    EXPECT_EQ(rows().currentRow(), 0);
}

TEST_F(Page, TheAccessGroupTabListsTheSavedNames)
{
    // One access group gives door 1 time group 2 on the panel with serial 4097. Panel settings row
    // 1 is set to the same serial so that the group's panel is found.
    exec("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')");
    exec("INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], [Seri No], [Kapi1 Zaman Grup No]) "
         "VALUES (1, 'Genel', 1, 4097, 2)");
    exec("UPDATE PanelSettings SET [Seri No] = 4097, [Panel ID] = 1 WHERE [Sira No] = 1");
    PanelTable panels;
    OperatorSession session;
    SupervisorGate gate(session, messages, [] {});
    // suspend is the counter the group page uses to hold off its group events. The test reads it
    // during and after the reload.
    int suspend = 0;
    groups::AccessGroupPage groupsPage(groups::GroupServices{db, messages, gate, panels, suspend, nullptr});
    groupsPage.open();
    start();
    // What the group events see while the group list is read again.
    QList<int> suspendWhileListRead;
    // The counter's value is recorded each time the group list's current row changes while it is
    // being read again.
    QObject::connect(&groupsPage.editor().groups(), &EditingModel::currentChanged,
                     [&] { suspendWhileListRead << suspend; });
    int suspendAfterReload = 0;
    // The follow-up runs after a successful time-group save. It clears earlier records, reloads
    // the group page and keeps the counter's value once the reload is done.
    page->setFollowUps(TimeGroupFollowUps{[&] {
        suspendWhileListRead.clear();
        groupsPage.reloadAfterTimeGroups();
        suspendAfterReload = suspend;
    }});
    auto *combo = groupsPage.findChild<QComboBox *>(QStringLiteral("cmbTimeGroups(0)"));
    ASSERT_NE(combo, nullptr);
    // Before the rename, the combo shows group 2's name as the database created it.
    EXPECT_EQ(combo->currentText(), "Zaman Grubu 2");

    rows().moveToRow(1);
    page->txtTimeGroupFields(1)->setText(QStringLiteral("Hafta Sonu"));
    click("cmdUpdateTimeGroup");
    // The saved name reaches the access-group combo through the follow-up's reload.
    EXPECT_EQ(combo->currentText(), "Hafta Sonu");
    ASSERT_FALSE(suspendWhileListRead.isEmpty()) << "the group list was read again";
    for (int value : suspendWhileListRead)
        EXPECT_EQ(value, -1) << "the group events are held off while the list is read";
    EXPECT_EQ(suspendAfterReload, 0) << "and only then";
    EXPECT_FALSE(groupsPage.editor().rights().hasPending()) << "the combo's refill stored nothing";
}

} // namespace
