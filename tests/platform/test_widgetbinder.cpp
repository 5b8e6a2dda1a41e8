// The widget binder offscreen: controls show the current row, hand every
// change of their own to the model (typed or set by code from outside),
// never echo what the binder showed, and lookups show one column and keep
// another. The switched controls reach the controls that exist.

#include "widgets/widgetbinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;

namespace {

// Each test starts with row 1 (Ali) shown in six bound controls, over a temporary database that
// holds People and Towns.
class WidgetBinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ali's Active is stored as -1 and reads as checked. Town 2 is the Bursa row.
        auto made = db::Database::create(
            dir.filePath(QStringLiteral("bind.db")),
            {QStringLiteral("CREATE TABLE [People] ([Kayit No] INTEGER PRIMARY KEY, [Name] TEXT, [Note] TEXT, "
                            "[Active] INTEGER NOT NULL DEFAULT 0, [Until] TEXT, [At] TEXT, [Town] INTEGER)"),
             QStringLiteral("CREATE TABLE [Towns] ([Town No] INTEGER PRIMARY KEY, [Adi] TEXT)"),
             QStringLiteral("INSERT INTO [Towns] VALUES (1, 'Ankara'), (2, 'Bursa')"),
             QStringLiteral("INSERT INTO [People] VALUES (1, 'Ali', 'x', -1, '2025-03-17', '08:30:00', 2), "
                            "(2, 'Veli', NULL, 0, NULL, NULL, NULL)")});
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        db = std::move(made.value());
        model = std::make_unique<EditingModel>(
            db,
            WriteTarget{QStringLiteral("People"), QStringLiteral("Kayit No"),
                        {QStringLiteral("Name"), QStringLiteral("Note"), QStringLiteral("Active"),
                         QStringLiteral("Until"), QStringLiteral("At"), QStringLiteral("Town")}},
            EditingModel::OnRowChange::Drop);
        ASSERT_TRUE(model->open({QStringLiteral("SELECT * FROM [People] ORDER BY [Kayit No]"), {}}));
        ASSERT_TRUE(towns.query(db, {QStringLiteral("SELECT * FROM [Towns] ORDER BY [Town No]"), {}}));

        binder = std::make_unique<WidgetBinder>(*model);
        binder->bindText(&name, QStringLiteral("Name"));
        binder->bindText(&note, QStringLiteral("Note"));
        binder->bindCheck(&active, QStringLiteral("Active"));
        binder->bindDate(&until, QStringLiteral("Until"));
        binder->bindTime(&at, QStringLiteral("At"));
        // The combo box lists the Adi column of towns and writes the chosen row's Town No into the
        // model's Town value.
        binder->bindLookup(&town, QStringLiteral("Town"), &towns, QStringLiteral("Adi"), QStringLiteral("Town No"));
    }

    // Members are destroyed in reverse order: the binder before the controls and the model it
    // binds, the model before the database, and the database before its directory.
    QTemporaryDir dir;
    db::Database db;
    std::unique_ptr<EditingModel> model;
    db::RowSet towns;
    QLineEdit name;
    QPlainTextEdit note;
    QCheckBox active;
    QDateEdit until;
    QTimeEdit at;
    QComboBox town;
    std::unique_ptr<WidgetBinder> binder;
};

TEST_F(WidgetBinderTest, ControlsShowEachRowWithoutMakingEdits)
{
    EXPECT_EQ(name.text(), QStringLiteral("Ali"));
    EXPECT_EQ(note.toPlainText(), QStringLiteral("x"));
    EXPECT_TRUE(active.isChecked());
    EXPECT_EQ(until.date(), QDate(2025, 3, 17));
    EXPECT_EQ(at.time(), QTime(8, 30));
    EXPECT_EQ(town.currentText(), QStringLiteral("Bursa"));

    model->moveToRow(1);
    EXPECT_EQ(name.text(), QStringLiteral("Veli"));
    EXPECT_TRUE(note.toPlainText().isEmpty());
    EXPECT_FALSE(active.isChecked());
    // A Null date puts the control at its minimum date, and its text then reads as a single space.
    EXPECT_EQ(until.date(), until.minimumDate()) << "a Null date shows blank";
    EXPECT_EQ(until.text(), QStringLiteral(" "));
    // A Null lookup value selects no entry.
    EXPECT_EQ(town.currentIndex(), -1);
    EXPECT_FALSE(model->hasPending()) << "showing a row is no edit";

    model->addNew();
    EXPECT_TRUE(name.text().isEmpty());
    // Showing the empty new row writes nothing into the model.
    EXPECT_TRUE(model->pendingValues().isEmpty()) << "an empty new row shows empty, typed nothing";
}

TEST_F(WidgetBinderTest, TypedClickedPickedAndCodeSetValuesReachTheModel)
{
    // The typed letters follow the shown "Ali". A cursor at 5 means the model's write did not
    // reset the line edit.
    QTest::keyClicks(&name, QStringLiteral("ye"));
    EXPECT_EQ(model->value(QStringLiteral("Name")), QVariant(QStringLiteral("Aliye")));
    EXPECT_EQ(name.cursorPosition(), 5) << "typing is not disturbed by the model's echo";
    // Clicking clears the stored -1 to 0.
    active.click();
    EXPECT_EQ(model->value(QStringLiteral("Active")).toInt(), 0);
    until.setDate(QDate(2026, 1, 2));
    EXPECT_EQ(model->value(QStringLiteral("Until")), QVariant(QDate(2026, 1, 2)));
    at.setTime(QTime(17, 45));
    EXPECT_EQ(model->value(QStringLiteral("At")), QVariant(QTime(17, 45)));
    town.setCurrentIndex(0);
    EXPECT_EQ(model->value(QStringLiteral("Town")).toInt(), 1);
    // Another part of the program writes into a box, as an operator would.
    note.setPlainText(QStringLiteral("from outside"));
    EXPECT_EQ(model->value(QStringLiteral("Note")), QVariant(QStringLiteral("from outside")));

    // Reading the saved row back shows the stored forms: the date as 2026-01-02 and the time as
    // 17:45:00.
    ASSERT_TRUE(model->save().ok());
    auto row = db.select(QStringLiteral("SELECT Name, Note, Active, Until, At, Town FROM People WHERE [Kayit No] = 1"));
    ASSERT_TRUE(row.ok());
    ASSERT_TRUE(row->next());
    EXPECT_EQ(row->value(0).toString(), QStringLiteral("Aliye"));
    EXPECT_EQ(row->value(1).toString(), QStringLiteral("from outside"));
    EXPECT_EQ(row->value(2).toInt(), 0);
    EXPECT_EQ(row->value(3).toString(), QStringLiteral("2026-01-02"));
    EXPECT_EQ(row->value(4).toString(), QStringLiteral("17:45:00"));
    EXPECT_EQ(row->value(5).toInt(), 1);
}

TEST_F(WidgetBinderTest, ValuesSetByTheEditorAndDroppedEditsShowInTheControls)
{
    // A value the model is given directly shows in its control, the number as text.
    model->setValue(QStringLiteral("Name"), 20000);
    EXPECT_EQ(name.text(), QStringLiteral("20000"));
    model->setValue(QStringLiteral("Town"), qlonglong(1));
    EXPECT_EQ(town.currentText(), QStringLiteral("Ankara"));
    // cancel drops the pending values, and the controls return to the stored row.
    model->cancel();
    EXPECT_EQ(name.text(), QStringLiteral("Ali"));
    EXPECT_EQ(town.currentText(), QStringLiteral("Bursa"));

    // A new read of the lookup lists its rows again; the row's value stays.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE Towns SET Adi = 'Bursa Merkez' WHERE [Town No] = 2")));
    // The requery rebuilds the combo box's list, and the selection follows Town 2 to its new name
    // without making an edit.
    ASSERT_TRUE(towns.requery(db));
    EXPECT_EQ(town.count(), 2);
    EXPECT_EQ(town.currentText(), QStringLiteral("Bursa Merkez"));
    EXPECT_FALSE(model->hasPending());
}

TEST(SwitchedControlsApply, ReachesThePageAndItsWindowAndSkipsWhatIsNotBuilt)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *tabs = new QPushButton(&window);
    tabs->setObjectName(QStringLiteral("TabMain"));
    auto *page = new QWidget(&window);
    layout->addWidget(tabs);
    layout->addWidget(page);
    auto *remove = new QPushButton(page);
    remove->setObjectName(QStringLiteral("cmdDelete"));
    auto *add = new QPushButton(page);
    add->setObjectName(QStringLiteral("cmdAdd"));

    // FlexPanel names no widget and is passed over. TabMain is a sibling of the page, reached
    // through the page's window. cmdAdd is not listed, so it stays enabled.
    SwitchedControls controls({QStringLiteral("cmdDelete"), QStringLiteral("TabMain"), QStringLiteral("FlexPanel")});
    connectSwitchedControls(controls, page);
    controls.setEnabled(false);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(tabs->isEnabled());
    EXPECT_TRUE(add->isEnabled()) << "not in the list";
    controls.setEnabled(true);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_TRUE(tabs->isEnabled());
}

} // namespace
