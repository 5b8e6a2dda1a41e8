// The editing model over a small table: rows followed by key, pending rows
// written in one transaction with the database's refusal kept as a kind,
// and the three rules for an edit left behind by a row change.

#include "widgets/editingmodel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets gtest print QString values in failure messages as quoted text rather than as raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;

namespace {

// Each test gets a fresh database file in its own temporary directory, with three Cards rows
// inserted as codes 30, 10, 20, so tests look keys up by code through keyOf instead of assuming
// key numbers.
class EditingModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Code UNIQUE gives the duplicate-key refusals, Flag NOT NULL gives a refusal of another
        // kind, and the Flag and Level defaults show what the table fills in for a new row.
        auto made = db::Database::create(
            dir.filePath(QStringLiteral("edit.db")),
            {QStringLiteral("CREATE TABLE [Cards] ([Kayit No] INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "[Code] INTEGER UNIQUE, [Name] TEXT, [Day] TEXT, [Flag] INTEGER NOT NULL DEFAULT 0, "
                            "[Level] INTEGER DEFAULT 7)"),
             QStringLiteral("INSERT INTO [Cards] ([Code], [Name]) VALUES (30, 'c'), (10, 'a'), (20, 'b')")});
        // An ASSERT failing in SetUp ends the test before it runs, so no test works on a missing
        // database.
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        db = std::move(made.value());
    }

    // The write target names the table, its key column and the writable columns; the view also
    // computes Shout, which is not in that list, and descending flips the order so rows run 30,
    // 20, 10 instead of 10, 20, 30.
    std::unique_ptr<EditingModel> model(EditingModel::OnRowChange rule, bool descending = false)
    {
        auto m = std::make_unique<EditingModel>(
            db,
            WriteTarget{QStringLiteral("Cards"), QStringLiteral("Kayit No"),
                        {QStringLiteral("Kayit No"), QStringLiteral("Code"), QStringLiteral("Name"),
                         QStringLiteral("Day"), QStringLiteral("Flag"), QStringLiteral("Level")}},
            rule);
        // The view lists one column of another table's kind: never written.
        const auto s = m->open({QStringLiteral("SELECT [Kayit No], [Code], [Name], [Day], [Flag], [Level], "
                                               "upper([Name]) AS [Shout] FROM [Cards] ORDER BY [Code] ")
                                    + (descending ? QStringLiteral("DESC") : QStringLiteral("ASC")),
                                {}});
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(s.ok()) << s.error().toStdString();
        return m;
    }

    // Reads straight from the file, bypassing the model, and yields a null QVariant when the
    // scalar query gives no value, for example for a deleted code.
    QVariant stored(int code, const QString &column)
    {
        auto v = db.scalar(QStringLiteral("SELECT [%1] FROM [Cards] WHERE [Code] = :c").arg(column), {{":c", code}});
        return v ? v.value() : QVariant();
    }
    int count() { return db.scalar(QStringLiteral("SELECT count(*) FROM [Cards]"))->toInt(); }
    // The key of the row holding a code, found in the file at the time of the call.
    QVariant keyOf(int code) { return stored(code, QStringLiteral("Kayit No")); }

    // Declared before db so it is destroyed after it: members go in reverse order, and the
    // database is closed before the directory is removed.
    QTemporaryDir dir;
    db::Database db;
};

TEST_F(EditingModelTest, ANewRowWritesWhatWasTypedAndTheTableFillsTheRest)
{
    auto m = model(EditingModel::OnRowChange::Drop);
    // Standing on code 20 first shows that after the save the model moves to the new row, not back
    // to 20.
    m->moveToKey(keyOf(20));
    ASSERT_TRUE(m->addNew());
    EXPECT_TRUE(m->atNewRow());
    EXPECT_TRUE(m->value(QStringLiteral("Name")).isNull());
    // Column names match regardless of case, so "code" reaches Code.
    EXPECT_TRUE(m->setValue(QStringLiteral("code"), 40));   // column names as SQL compares them
    EXPECT_TRUE(m->setValue(QStringLiteral("Name"), QStringLiteral("d")));
    EXPECT_TRUE(m->setValue(QStringLiteral("Day"), QDate(2025, 3, 17)));
    // Accepted by the model but never part of the insert; the check after the save reads Shout
    // back from the view instead.
    EXPECT_TRUE(m->setValue(QStringLiteral("Shout"), QStringLiteral("D")));   // not the table's: never written
    // A column the view does not have is refused with false.
    EXPECT_FALSE(m->setValue(QStringLiteral("Nope"), 1));

    const db::Status s = m->save();
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(count(), 4);
    // A QDate is stored as ISO text.
    EXPECT_EQ(stored(40, QStringLiteral("Day")), QVariant(QStringLiteral("2025-03-17")));
    // Flag and Level were never typed, so the insert leaves them out and the table's defaults 0
    // and 7 apply.
    EXPECT_EQ(stored(40, QStringLiteral("Flag")).toInt(), 0);
    EXPECT_EQ(stored(40, QStringLiteral("Level")).toInt(), 7);
    // The model stands on the saved row, read back from the file.
    EXPECT_FALSE(m->atNewRow());
    EXPECT_FALSE(m->hasPending());
    EXPECT_EQ(m->currentKey().toLongLong(), keyOf(40).toLongLong());
    // Read back as upper('d'), computed by the view, not the "D" typed before the save.
    EXPECT_EQ(m->value(QStringLiteral("Shout")), QVariant(QStringLiteral("D")));
}

TEST_F(EditingModelTest, AnEditReachesTheRowWithItsKeyWhateverTheOrder)
{
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        auto m = model(EditingModel::OnRowChange::Drop, descending);
        // Code 20 sits at row 1 in both orders, so only the key tells which row is edited.
        EXPECT_EQ(m->currentRow(), 0);
        ASSERT_TRUE(m->moveToKey(keyOf(20)));
        EXPECT_EQ(m->currentRow(), 1);
        const QString name = descending ? QStringLiteral("b-desc") : QStringLiteral("b-asc");
        m->setValue(QStringLiteral("Name"), name);
        EXPECT_EQ(m->value(QStringLiteral("Name")), QVariant(name));
        // The stored value is what the file held when the model was opened: "b" on the first pass,
        // and on the second pass the "b-asc" saved by the first.
        EXPECT_EQ(m->storedValue(QStringLiteral("Name")),
                  QVariant(descending ? QStringLiteral("b-asc") : QStringLiteral("b")));
        ASSERT_TRUE(m->save().ok());
        EXPECT_EQ(stored(20, QStringLiteral("Name")), QVariant(name));
        EXPECT_EQ(stored(10, QStringLiteral("Name")), QVariant(QStringLiteral("a")));
        EXPECT_EQ(stored(30, QStringLiteral("Name")), QVariant(QStringLiteral("c")));
        EXPECT_EQ(m->currentKey(), keyOf(20));
    }
}

TEST_F(EditingModelTest, ARefusedSaveWritesNothingKeepsTheTypedRowAndSaysWhy)
{
    // Keep lets the edits on rows 10 and 30 stay pending across the moves, so one save carries
    // three rows.
    auto m = model(EditingModel::OnRowChange::Keep);
    // Two edits and a new row in one save; the new row repeats a code.
    m->moveToKey(keyOf(10));
    m->setValue(QStringLiteral("Name"), QStringLiteral("A"));
    m->moveToKey(keyOf(30));
    m->setValue(QStringLiteral("Name"), QStringLiteral("C"));
    m->addNew();
    // Code 20 already exists, so the whole transaction is refused and neither rename reaches the
    // file.
    m->setValue(QStringLiteral("Code"), 20);
    m->setValue(QStringLiteral("Name"), QStringLiteral("twin"));

    const db::Status refused = m->save();
    EXPECT_EQ(refused.kind(), db::ErrorKind::DuplicateKey) << refused.error().toStdString();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(stored(10, QStringLiteral("Name")), QVariant(QStringLiteral("a")));
    EXPECT_EQ(stored(30, QStringLiteral("Name")), QVariant(QStringLiteral("c")));
    // After the refusal the model still stands on the unsaved new row with its typed values.
    ASSERT_TRUE(m->atNewRow());
    EXPECT_EQ(m->value(QStringLiteral("Name")), QVariant(QStringLiteral("twin")));

    // A value its column cannot take is refused as something else.
    m->setValue(QStringLiteral("Code"), 50);
    // Clearing Flag breaks its NOT NULL rule, which is reported as Other rather than DuplicateKey.
    m->moveToKey(keyOf(10));
    m->setValue(QStringLiteral("Flag"), QVariant());
    EXPECT_EQ(m->save().kind(), db::ErrorKind::Other);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(stored(10, QStringLiteral("Flag")).toInt(), 0);

    // Corrected, the same pending rows all go in.
    m->setValue(QStringLiteral("Flag"), -1);
    // Only the twin row is inserted with this save, as the count of 4 and the current key of code
    // 50 show.
    m->addNew();
    const db::Status s = m->save();
    ASSERT_TRUE(s.ok()) << s.error().toStdString();
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(stored(10, QStringLiteral("Name")), QVariant(QStringLiteral("A")));
    EXPECT_EQ(stored(10, QStringLiteral("Flag")).toInt(), -1);
    EXPECT_EQ(stored(30, QStringLiteral("Name")), QVariant(QStringLiteral("C")));
    EXPECT_EQ(stored(50, QStringLiteral("Name")), QVariant(QStringLiteral("twin")));
    EXPECT_EQ(m->currentKey(), keyOf(50));
}

TEST_F(EditingModelTest, ALockedOrReadOnlyFileIsToldApart)
{
    // A zero busy timeout makes the second connection fail at once instead of waiting for the
    // lock.
    db::OpenOptions impatient;
    impatient.busyTimeoutMs = 0;
    // A second connection to the same file stands for another station.
    auto station = db::Database::open(db.path(), impatient);
    ASSERT_TRUE(station.ok());
    auto m = std::make_unique<EditingModel>(
        station.value(), WriteTarget{QStringLiteral("Cards"), QStringLiteral("Kayit No"), {QStringLiteral("Name")}},
        EditingModel::OnRowChange::Drop);
    ASSERT_TRUE(m->open({QStringLiteral("SELECT * FROM [Cards] ORDER BY [Code]"), {}}));
    m->setValue(QStringLiteral("Name"), QStringLiteral("x"));

    // An open transaction with an uncommitted update holds the file's write lock against the
    // model's connection.
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE [Cards] SET [Level] = 1")));
    EXPECT_EQ(m->save().kind(), db::ErrorKind::BusyOrLocked);
    // Once the lock is gone, the refused edit is still pending and a second save writes it.
    db.rollback();
    EXPECT_TRUE(m->hasPending());
    ASSERT_TRUE(m->save().ok());
    EXPECT_EQ(stored(10, QStringLiteral("Name")), QVariant(QStringLiteral("x")));

    auto reader = db::Database::openReadOnly(db.path(), {QStringLiteral("Cards")});
    ASSERT_TRUE(reader.ok());
    // Same target as the writable model, so only the connection's read-only mode explains the
    // refusal.
    EditingModel readOnly(reader.value(), m->target(), EditingModel::OnRowChange::Drop);
    ASSERT_TRUE(readOnly.open({QStringLiteral("SELECT * FROM [Cards] ORDER BY [Code]"), {}}));
    readOnly.setValue(QStringLiteral("Name"), QStringLiteral("y"));
    EXPECT_EQ(readOnly.save().kind(), db::ErrorKind::ReadOnly);
}

TEST_F(EditingModelTest, TheRowChangeRuleDecidesWhatAnEditLeftBehindBecomes)
{
    struct Case
    {
        EditingModel::OnRowChange rule;
        const char *storedAfterMove;   // Name of row 10 in the file after moving to 20
        const char *shownBack;         // what row 10 shows when the model comes back
    };
    // Drop discards the edit on leaving, Write saves it on leaving, Keep leaves the file alone but
    // still shows the edit on return.
    const Case cases[] = {
        {EditingModel::OnRowChange::Drop, "a", "a"},
        {EditingModel::OnRowChange::Write, "edited", "edited"},
        {EditingModel::OnRowChange::Keep, "a", "edited"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storedAfterMove + std::string("/") + c.shownBack);
        // All cases share one database, so the Write case's saved "edited" is reset before each
        // pass.
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE [Cards] SET [Name] = 'a' WHERE [Code] = 10")));
        auto m = model(c.rule);
        // A freshly opened model stands on its first row, code 10.
        ASSERT_EQ(m->currentKey(), keyOf(10));
        m->setValue(QStringLiteral("Name"), QStringLiteral("edited"));
        QSignalSpy moved(m.get(), &EditingModel::currentChanged);
        ASSERT_TRUE(m->moveToKey(keyOf(20)));
        EXPECT_GE(moved.count(), 1);
        EXPECT_EQ(m->value(QStringLiteral("Name")), QVariant(QStringLiteral("b")));
        EXPECT_EQ(stored(10, QStringLiteral("Name")), QVariant(QString::fromLatin1(c.storedAfterMove)));
        ASSERT_TRUE(m->moveToKey(keyOf(10)));
        EXPECT_EQ(m->value(QStringLiteral("Name")), QVariant(QString::fromLatin1(c.shownBack)));
        // Cancel drops whatever is pending, so the shown value becomes the file's: "a" for Drop
        // and Keep, "edited" for Write.
        m->cancel();
        EXPECT_EQ(m->value(QStringLiteral("Name")), stored(10, QStringLiteral("Name")));
    }
}

TEST_F(EditingModelTest, ARowLeftBehindIsReadAndEditedByItsKeyAndSavedWithTheShownOne)
{
    auto m = model(EditingModel::OnRowChange::Keep);
    m->setValue(QStringLiteral("Name"), QStringLiteral("edited"));   // row 10, then left
    ASSERT_TRUE(m->moveToKey(keyOf(20)));
    // The spy starts after the move, so only edits made from here are counted.
    QSignalSpy shownChanged(m.get(), &EditingModel::valueChanged);
    // The pending edit of a row left behind is visible by key while another row is shown.
    EXPECT_EQ(m->valueAt(keyOf(10), QStringLiteral("Name")), QVariant(QStringLiteral("edited")));
    EXPECT_EQ(m->valueAt(keyOf(30), QStringLiteral("name")), QVariant(QStringLiteral("c"))) << "stored, any case";
    // An edit to a row that is not shown emits no valueChanged.
    EXPECT_TRUE(m->setValueAt(keyOf(10), QStringLiteral("Level"), 3));
    EXPECT_EQ(shownChanged.count(), 0) << "the shown row did not change";
    EXPECT_TRUE(m->setValueAt(keyOf(20), QStringLiteral("Level"), 4));
    EXPECT_EQ(shownChanged.count(), 1);
    EXPECT_EQ(m->value(QStringLiteral("Level")).toInt(), 4);
    // An unknown key or column is refused with false, and a null key reads as null.
    EXPECT_FALSE(m->setValueAt(QVariant(qlonglong(999)), QStringLiteral("Level"), 1)) << "no such row";
    EXPECT_FALSE(m->setValueAt(keyOf(10), QStringLiteral("Nope"), 1)) << "no such column";
    EXPECT_TRUE(m->valueAt(QVariant(), QStringLiteral("Name")).isNull());

    // One save writes both the row left behind and the shown row.
    ASSERT_TRUE(m->save());
    EXPECT_EQ(stored(10, QStringLiteral("Name")), QVariant(QStringLiteral("edited")));
    EXPECT_EQ(stored(10, QStringLiteral("Level")).toInt(), 3);
    EXPECT_EQ(stored(20, QStringLiteral("Level")).toInt(), 4);
    EXPECT_EQ(stored(30, QStringLiteral("Level")).toInt(), 7);
    EXPECT_FALSE(m->hasPending());
}

TEST_F(EditingModelTest, AWriteOnRowChangeThatIsRefusedKeepsTheRow)
{
    auto m = model(EditingModel::OnRowChange::Write);
    QList<db::ErrorKind> refused;
    QObject::connect(m.get(), &EditingModel::rowChangeRefused,
                     [&refused](const db::Status &why) { refused << why.kind(); });
    // Code 30 is already taken, so leaving the row makes a write that breaks the UNIQUE rule.
    m->setValue(QStringLiteral("Code"), 30);   // row 10 takes row 30's code
    // The refused write cancels the move and emits rowChangeRefused once with the reason.
    EXPECT_FALSE(m->moveToKey(keyOf(20)));
    EXPECT_EQ(refused, QList<db::ErrorKind>{db::ErrorKind::DuplicateKey});
    EXPECT_EQ(m->currentKey(), keyOf(10));
    EXPECT_EQ(m->value(QStringLiteral("Code")).toInt(), 30);

    // A new row is written on leaving it, and the move goes on.
    m->cancel();
    m->addNew();
    // Moving away from a new row under Write inserts it, bringing the count to 4, and the move to
    // row 0, code 10, still happens.
    m->setValue(QStringLiteral("Code"), 60);
    ASSERT_TRUE(m->moveToRow(0));
    EXPECT_EQ(count(), 4);
    EXPECT_EQ(m->currentKey(), keyOf(10));
}

TEST_F(EditingModelTest, CancelAndRequeryKeepTheCurrentRowByKey)
{
    auto m = model(EditingModel::OnRowChange::Drop);
    m->moveToKey(keyOf(20));
    m->addNew();
    m->setValue(QStringLiteral("Name"), QStringLiteral("new"));
    // Cancelling a new row returns to the row it was added from, code 20.
    m->cancel();
    EXPECT_FALSE(m->hasPending());
    EXPECT_EQ(m->currentKey(), keyOf(20));
    EXPECT_EQ(count(), 3);

    // Another station adds rows before it and deletes another: the model
    // still shows the same row, and an edit of a row that went is dropped.
    m->setValue(QStringLiteral("Name"), QStringLiteral("kept"));
    // Codes 1 and 2 sort before 20, so after the requery code 20 moves from row 1 to row 3 of 1,
    // 2, 10, 20, 30.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO [Cards] ([Code]) VALUES (1), (2)")));
    ASSERT_TRUE(m->requery());
    EXPECT_EQ(m->currentRow(), 3);
    EXPECT_EQ(m->value(QStringLiteral("Name")), QVariant(QStringLiteral("kept")));
    // Once code 20 is deleted, its pending edit has no row, so the requery drops it and falls back
    // to row 0.
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM [Cards] WHERE [Code] = 20")));
    ASSERT_TRUE(m->requery());
    EXPECT_FALSE(m->hasPending());
    EXPECT_EQ(m->currentRow(), 0) << "a row that went leaves the model on the first row";

    // A key nobody holds leaves no current row; nothing can be typed there.
    EXPECT_TRUE(m->moveToKey(QVariant(qlonglong(999))));
    // Moving to an absent key succeeds but leaves no current row, so setValue has nowhere to
    // write.
    EXPECT_FALSE(m->hasCurrent());
    EXPECT_FALSE(m->setValue(QStringLiteral("Name"), QStringLiteral("lost")));
}

TEST_F(EditingModelTest, SingleRowsAreReadAgainWithoutTheRestOfTheView)
{
    auto m = model(EditingModel::OnRowChange::Drop);
    m->moveToKey(keyOf(20));
    m->setValue(QStringLiteral("Level"), 9);
    // Another station changes one row, adds one and deletes one.
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE [Cards] SET [Name] = 'B' WHERE [Code] = 20")));
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE [Cards] SET [Name] = 'A' WHERE [Code] = 10")));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO [Cards] ([Code], [Name]) VALUES (5, 'new')")));
    const QVariant gone = keyOf(30);
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM [Cards] WHERE [Code] = 30")));

    // Only keys 20, 5 and the deleted 30 are read again; the rename of code 10 is not asked for.
    ASSERT_TRUE(m->refreshRows({keyOf(20), keyOf(5), gone}));
    // Three rows: one added for code 5 and one removed for code 30.
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->currentKey(), keyOf(20));
    EXPECT_EQ(m->value(QStringLiteral("Name")), QVariant(QStringLiteral("B")));
    // The computed column is read again too, so Shout follows the new Name.
    EXPECT_EQ(m->value(QStringLiteral("Shout")), QVariant(QStringLiteral("B")));
    EXPECT_EQ(m->value(QStringLiteral("Level")).toInt(), 9) << "the pending edit stays";
    // The row for code 5 is appended at the end rather than put in the view's order.
    EXPECT_EQ(m->rows().value(m->rowCount() - 1, QStringLiteral("Name")), QVariant(QStringLiteral("new")));
    EXPECT_EQ(m->rows().findRow(QStringLiteral("Kayit No"), gone), -1);
    m->moveToKey(keyOf(10));
    // Code 10 still shows "a", its old value, because it was not among the refreshed keys.
    EXPECT_EQ(m->value(QStringLiteral("Name")), QVariant(QStringLiteral("a"))) << "rows not named stay as read";
}

TEST_F(EditingModelTest, AnEditOfARowAnotherStationDeletedIsRefused)
{
    auto m = model(EditingModel::OnRowChange::Drop);
    m->setValue(QStringLiteral("Name"), QStringLiteral("late"));
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM [Cards] WHERE [Code] = 10")));
    // The update reaches no row, and the save reports this as Other while keeping the edit
    // pending.
    const db::Status s = m->save();
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.kind(), db::ErrorKind::Other);
    EXPECT_TRUE(m->hasPending());
    EXPECT_EQ(count(), 2);
}

TEST(SwitchedControlsTest, ReportsEveryChange)
{
    // Every setEnabled call emits changed, even one that repeats the current value, hence two
    // signals for two identical calls.
    SwitchedControls controls({QStringLiteral("cmdDelete"), QStringLiteral("TabMain")});
    QSignalSpy changed(&controls, &SwitchedControls::changed);
    controls.setEnabled(false);
    controls.setEnabled(false);
    EXPECT_FALSE(controls.enabled());
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
