// An editing model opened keyed: beside a list that holds every row, it
// reads only the rows it is asked for by key, yet adds, edits, saves and
// reads again as a model over the whole view does.

#include "widgets/editingmodel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;

namespace {

class KeyedModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto made = db::Database::create(
            dir.filePath(QStringLiteral("edit.db")),
            {QStringLiteral("CREATE TABLE [Cards] ([Kayit No] INTEGER PRIMARY KEY AUTOINCREMENT, "
                            "[Code] INTEGER UNIQUE, [Name] TEXT)"),
             QStringLiteral("INSERT INTO [Cards] ([Code], [Name]) VALUES (30, 'c'), (10, 'a'), (20, 'b')")});
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
        db = std::move(made.value());
        model = std::make_unique<EditingModel>(
            db,
            WriteTarget{QStringLiteral("Cards"), QStringLiteral("Kayit No"),
                        {QStringLiteral("Kayit No"), QStringLiteral("Code"), QStringLiteral("Name")}},
            EditingModel::OnRowChange::Drop);
        const db::Status opened = model->openKeyed(
            {QStringLiteral("SELECT [Kayit No], [Code], [Name] FROM [Cards] WHERE [Code] >= :min ORDER BY [Code]"),
             {{QStringLiteral(":min"), 10}}});
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    }

    QVariant keyOf(int code)
    {
        return db.scalar(QStringLiteral("SELECT [Kayit No] FROM [Cards] WHERE [Code] = :c"),
                         {{QStringLiteral(":c"), code}})
            .value();
    }
    // What a list's move does: the row read as stored now, then shown.
    void follow(int code)
    {
        const QVariant key = keyOf(code);
        ASSERT_TRUE(model->refreshRows({key}).ok());
        ASSERT_TRUE(model->moveToKey(key));
    }

    QTemporaryDir dir;
    db::Database db;
    std::unique_ptr<EditingModel> model;
};

TEST_F(KeyedModelTest, ReadsOnlyTheRowsItIsShownAndEditsThemAsStored)
{
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_FALSE(model->hasCurrent());
    EXPECT_EQ(model->rows().columns(), (QStringList{QStringLiteral("Kayit No"), QStringLiteral("Code"),
                                                    QStringLiteral("Name")}));

    follow(20);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->value(QStringLiteral("Name")), QVariant(QStringLiteral("b")));
    ASSERT_TRUE(model->setValue(QStringLiteral("Name"), QStringLiteral("B")));
    ASSERT_TRUE(model->save().ok());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT [Name] FROM [Cards] WHERE [Code] = 20")).value(),
              QVariant(QStringLiteral("B")));

    // Another station renames the row shown and deletes one held before: a
    // requery reads the held rows again, and only them.
    follow(30);
    follow(20);
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE [Cards] SET [Name] = 'other' WHERE [Code] = 20")).ok());
    ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM [Cards] WHERE [Code] = 30")).ok());
    ASSERT_TRUE(model->requery().ok());
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->currentKey(), keyOf(20));
    EXPECT_EQ(model->value(QStringLiteral("Name")), QVariant(QStringLiteral("other")));

    // A row the view does not list is never held.
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO [Cards] ([Code], [Name]) VALUES (5, 'low')")).ok());
    ASSERT_TRUE(model->refreshRows({keyOf(5)}).ok());
    EXPECT_EQ(model->rows().findRow(QStringLiteral("Kayit No"), keyOf(5)), -1);
}

TEST_F(KeyedModelTest, ANewRowNeedsNoRowReadBeforeIt)
{
    ASSERT_TRUE(model->addNew());
    ASSERT_TRUE(model->setValue(QStringLiteral("Code"), 40));
    ASSERT_TRUE(model->setValue(QStringLiteral("Name"), QStringLiteral("d")));
    EXPECT_FALSE(model->setValue(QStringLiteral("Nope"), 1));
    const db::Status saved = model->save();
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    EXPECT_EQ(model->currentKey(), keyOf(40));
    EXPECT_EQ(model->value(QStringLiteral("Name")), QVariant(QStringLiteral("d")));
    EXPECT_EQ(model->rowCount(), 1);
}

} // namespace
