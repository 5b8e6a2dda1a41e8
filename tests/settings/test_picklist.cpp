// The pick list over a real query: filtering, sorting, finding and the
// values handed back.

#include "database/rowsetmodel.h"
#include "settings/messageservice.h"
#include "settings/picklist.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace vt;

namespace {

// Each test gets a fresh SQLite file of eight people under its own named connection. The rows are
// read once into a RowSet, and the pick list is handed a model over those rows.
class PickListTest : public ::testing::Test
{
protected:
    // SetUp adds the connection by this name and TearDown removes it, so every test can add it
    // again from scratch.
    static constexpr const char *kConnection = "picklist-fixture";

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        {
            // The inner block ends this local handle before SetUp goes on, so only the fixture's
            // later queries still use the connection when TearDown removes it.
            QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
            conn.setDatabaseName(dir.filePath(QStringLiteral("pick.db")));
            ASSERT_TRUE(conn.open());
            run("CREATE TABLE Kisiler ([ID] INTEGER, [Adi] TEXT, [Soyadi] TEXT, [Tarih] TEXT)");
            // The rows fit the filter cases: two share the surname Kaya, and one name is the text
            // '12'. Other names hold a quote, a star, a percent sign or NULL, and one is lowercase
            // 'aydın'. Two Tarih values fall on the same date, with and without a time of day.
            run("INSERT INTO Kisiler VALUES (5, 'Ayşe', 'Kaya', '2020-02-01'), (12, 'Ahmet', 'Ay', '2021-03-04'), "
                "(3, 'O''Neil', 'Kaya', NULL), (120, 'aydın', 'Demir', '2020-02-01 10:00:00'), "
                "(7, '12', 'Sayı', NULL), (8, 'Ay*', 'Yıldız', NULL), (9, NULL, 'Boş', NULL), "
                "(4, '%', 'Yüzde', NULL)");
        }
        QSqlQuery q(db());
        // ORDER BY rowid keeps insertion order, so the unsorted grid reads 5, 12, 3, 120, 7, 8, 9,
        // 4.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM Kisiler ORDER BY rowid")));
        // The list sees only what read() took from this query. A later change to the table needs
        // another read and setRecordset, as SeesRowsBeyondTheFirstBatchOfALargeQuery does.
        const db::Status read = rows.read(q);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        // The list is given the model only after the rows are in place.
        list.setRecordset(&model);
    }

    void TearDown() override
    {
        // The list lets go of the model before the rows it shows are cleared.
        list.setRecordset(nullptr);
        rows.clear();
        QSqlDatabase::removeDatabase(QLatin1String(kConnection));
    }

    // Looks the connection up by name on every call instead of holding a handle that would keep it
    // in use.
    static QSqlDatabase db() { return QSqlDatabase::database(QLatin1String(kConnection)); }

    // A failed ASSERT here returns only from this helper, so SetUp goes on; the SELECT's assertion
    // after it then fails too.
    static void run(const char *sql)
    {
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }

    // The IDs the grid shows, top to bottom.
    QList<int> shownIds()
    {
        // Column 0 of the view is ID, the first of the field names. The IDs are read in view
        // order, so filtering and sorting show up here.
        QList<int> ids;
        for (int r = 0; r < list.view()->rowCount(); ++r)
            ids << list.view()->index(r, 0).data().toInt();
        return ids;
    }

    // Gives -1 when there is no current row. No row has that ID, so "nothing chosen" stays apart
    // from every real row.
    int currentId() { return list.currentRow() < 0 ? -1 : list.view()->index(list.currentRow(), 0).data().toInt(); }

    // Members are destroyed in reverse order, so the list goes before messages, the model before
    // rows, and the folder last.
    QTemporaryDir dir;
    db::RowSet rows;
    // The model reads through a pointer to rows, which is declared before it and so outlives it.
    db::RowSetModel model{&rows};
    ScriptedMessages messages;
    PickList list{messages};
};

// OK is 0 before anything is chosen. choose() sets 1, and a choice without a row or a close sets
// 2, as the later tests check.
TEST_F(PickListTest, OffersEveryFieldAndRow)
{
    EXPECT_EQ(list.fieldNames(), (QStringList{QStringLiteral("ID"), QStringLiteral("Adi"), QStringLiteral("Soyadi"),
                                              QStringLiteral("Tarih")}));
    EXPECT_EQ(shownIds(), (QList<int>{5, 12, 3, 120, 7, 8, 9, 4}));
    EXPECT_EQ(list.OK, 0);
}

// All cases share one list. Each case's result is a subset of the full rows, not of the case
// before it (the case "Ay*" gives 8 right after "O'" gave 3), so a new filter replaces the old
// one.
TEST_F(PickListTest, FiltersLiterallyWhileTyping)
{
    const QList<int> all{5, 12, 3, 120, 7, 8, 9, 4};
    struct Case { const char *field; const char *typed; QList<int> ids; };
    const Case cases[] = {
        // A number: exactly that number, in number and text fields alike.
        {"ID", "12", {12}},
        {"Adi", "12", {7}},
        {"ID", " 3 ", {3}},
        // Any other text: the field begins with it, letter case aside.
        {"Adi", "Ay", {5, 120, 8}},
        {"Adi", "  ay", {5, 120, 8}},
        {"Soyadi", "Kaya", {5, 3}},
        // Quote, star and percent are characters, not syntax.
        {"Adi", "O'", {3}},
        {"Adi", "Ay*", {8}},
        {"Adi", "%", {4}},
        {"Adi", "A%", {}},
        {"Adi", "' OR 1=1 --", {}},
        // A date shows everything, as does an empty text.
        {"Adi", "01/02/2020", all},
        {"Tarih", "01.02.2020", all},
        {"Adi", "", all},
        {"Adi", "   ", all},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " / " + c.typed);
        list.setSearchField(QString::fromUtf8(c.field));
        list.filter(QString::fromUtf8(c.typed));
        EXPECT_EQ(shownIds(), c.ids);
        // After each filter the first shown row becomes current, or none when no row is left.
        EXPECT_EQ(list.currentRow(), c.ids.isEmpty() ? -1 : 0);
    }
    EXPECT_TRUE(messages.shown().isEmpty());
    // Filtering changes only what the view shows; the model still has all eight rows.
    EXPECT_EQ(model.rowCount(), 8); // the caller's rows are only read
}

// Once the field is empty or blank, typing leaves the earlier "Ay" filter as it was: rows 5, 120
// and 8 stay, rather than all rows or none.
TEST_F(PickListTest, WithoutAFieldTypingKeepsTheList)
{
    list.setSearchField(QStringLiteral("Adi"));
    list.filter(QStringLiteral("Ay"));
    list.setSearchField(QString());
    list.filter(QStringLiteral("12"));
    EXPECT_EQ(shownIds(), (QList<int>{5, 120, 8}));
    list.setSearchField(QStringLiteral("   "));
    list.filter(QString());
    EXPECT_EQ(shownIds(), (QList<int>{5, 120, 8}));
}

TEST_F(PickListTest, SortsByTheChosenFieldAndKeepsTheSortWhileFiltering)
{
    list.setSearchField(QStringLiteral("ID"));
    list.sort();
    // The ID sort goes by number; as text, 120 would come right after 12 and before 3.
    EXPECT_EQ(shownIds(), (QList<int>{3, 4, 5, 7, 8, 9, 12, 120}));
    list.setSearchField(QStringLiteral("Adi"));
    list.sort();
    // The filter keeps the Adi sort. The order ignores letter case: 'aydın' falls between 'Ay*'
    // and 'Ayşe'.
    list.filter(QStringLiteral("a"));
    EXPECT_EQ(shownIds(), (QList<int>{12, 8, 120, 5})); // Ahmet, Ay*, aydın, Ayşe
    list.setSearchField(QStringLiteral("ID"));
    list.sort();
    list.filter(QStringLiteral("Ay"));  // no ID begins with letters
    EXPECT_EQ(shownIds(), QList<int>{});
    list.filter(QString());
    // Clearing the filter brings back every row, still in ID order.
    EXPECT_EQ(shownIds(), (QList<int>{3, 4, 5, 7, 8, 9, 12, 120}));
}

TEST_F(PickListTest, EnterFindsTheFirstMatchFromTheTop)
{
    list.setSearchField(QStringLiteral("Soyadi"));
    list.sort();
    // The last row is made current first. Landing on index 3 then shows that the search starts at
    // the top, not after the current row.
    list.setCurrentRow(list.view()->rowCount() - 1);
    // Lowercase 'kaya' still finds Kaya: letter case is ignored here as in the filter.
    ASSERT_TRUE(list.find(QStringLiteral("kaya")));
    EXPECT_EQ(list.currentRow(), 3); // Ay, Boş, Demir, Kaya(5), Kaya(3), ...
    const int first = currentId();
    ASSERT_TRUE(list.find(QStringLiteral("Kaya")));
    EXPECT_EQ(currentId(), first); // again the same row, not the next one

    list.setSearchField(QStringLiteral("ID"));
    EXPECT_TRUE(list.find(QStringLiteral("120")));
    EXPECT_EQ(currentId(), 120);
    list.setSearchField(QStringLiteral("Tarih"));
    // A typed date finds a Tarih value here, while the same text as a filter showed every row.
    EXPECT_TRUE(list.find(QStringLiteral("01.02.2020")));
    EXPECT_EQ(currentId(), 5); // the date-only value, not 10:00 that day
    list.setSearchField(QStringLiteral("Adi"));
    // The quote in O'Neil is matched as a character.
    EXPECT_TRUE(list.find(QStringLiteral("O'Neil")));
    EXPECT_EQ(currentId(), 3);
    EXPECT_TRUE(messages.shown().isEmpty());

    // Whole values only: a beginning is not a match.
    EXPECT_FALSE(list.find(QStringLiteral("Ahm")));
    // A failed find leaves no current row and shows exactly one message.
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Girilen değere ilişkin kayıt bulunamadı")});

    messages.clear();
    // Blank text is refused with its own message instead of being searched for; messages was
    // cleared, so this is the only text.
    EXPECT_FALSE(list.find(QStringLiteral("  ")));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Lütfen bir değer giriniz.")});
}

TEST_F(PickListTest, FindStaysWithinTheFilter)
{
    list.setSearchField(QStringLiteral("Soyadi"));
    list.filter(QStringLiteral("D"));
    // Both Kaya rows are hidden by the D filter, so the find fails even though the model has them.
    EXPECT_FALSE(list.find(QStringLiteral("Kaya")));
    EXPECT_EQ(shownIds(), QList<int>{120}); // a find never changes the filter
}

TEST_F(PickListTest, ChoosingHandsBackUpToFourValues)
{
    list.ReturnITEMName = QStringLiteral("ID");
    list.ReturnITEMName2 = QStringLiteral("Adi");
    list.ReturnITEMName3 = QStringLiteral("Tarih");
    list.ReturnITEMName4 = QStringLiteral("Soyadi");
    list.setSearchField(QStringLiteral("ID"));
    // The four names are set in an order unlike the table's columns; each value follows its own
    // name.
    ASSERT_TRUE(list.find(QStringLiteral("5")));
    list.choose();
    EXPECT_EQ(list.OK, 1);
    EXPECT_EQ(list.ReturnITEMValue.toInt(), 5);
    EXPECT_EQ(list.ReturnITEMValue2.toString(), QStringLiteral("Ayşe"));
    // Tarih comes back as the stored text, not as a date.
    EXPECT_EQ(list.ReturnITEMValue3.toString(), QStringLiteral("2020-02-01"));
    EXPECT_EQ(list.ReturnITEMValue4.toString(), QStringLiteral("Kaya"));
}

TEST_F(PickListTest, EmptyOrUnknownNamesLeaveTheirValuesAlone)
{
    list.ReturnITEMName = QStringLiteral("Adi");
    // Yok names no column. ReturnITEMName3 is left empty; both of their values were set beforehand
    // to show they stay untouched.
    list.ReturnITEMName2 = QStringLiteral("Yok");
    list.ReturnITEMValue2 = QStringLiteral("önce");
    list.ReturnITEMValue3 = QStringLiteral("önce");
    list.setSearchField(QStringLiteral("ID"));
    ASSERT_TRUE(list.find(QStringLiteral("9")));
    list.choose();
    EXPECT_EQ(list.OK, 1);
    EXPECT_TRUE(list.ReturnITEMValue.isNull()); // a Null field comes back as Null
    EXPECT_EQ(list.ReturnITEMValue2.toString(), QStringLiteral("önce"));
    EXPECT_EQ(list.ReturnITEMValue3.toString(), QStringLiteral("önce"));
}

TEST_F(PickListTest, NoCurrentRowMeansNoChoice)
{
    list.ReturnITEMName = QStringLiteral("ID");
    list.ReturnITEMValue = QStringLiteral("önce");
    list.setSearchField(QStringLiteral("Adi"));
    // No row begins with Zz, so nothing is current when choose() runs.
    list.filter(QStringLiteral("Zz"));
    list.choose();
    EXPECT_EQ(list.OK, 2);
    EXPECT_EQ(list.ReturnITEMValue.toString(), QStringLiteral("önce"));
}

TEST_F(PickListTest, ClosingIsNoChoiceEvenWithARowSelected)
{
    list.ReturnITEMName = QStringLiteral("ID");
    // Row 1 is selected, yet close() counts as no choice. ReturnITEMValue was never set, so it
    // stays invalid.
    list.setCurrentRow(1);
    list.close();
    EXPECT_EQ(list.OK, 2);
    EXPECT_FALSE(list.ReturnITEMValue.isValid());
}

TEST_F(PickListTest, SeesRowsBeyondTheFirstBatchOfALargeQuery)
{
    QSqlQuery q(db());
    // One transaction holds the 600 inserts, so they go to the file in a single commit.
    ASSERT_TRUE(db().transaction());
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO Kisiler ([ID], [Adi]) VALUES (?, ?)")));
    for (int id = 1000; id < 1600; ++id) {
        q.addBindValue(id);
        q.addBindValue(QStringLiteral("Kişi %1").arg(id));
        ASSERT_TRUE(q.exec());
    }
    ASSERT_TRUE(db().commit());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM Kisiler ORDER BY rowid")));
    ASSERT_TRUE(rows.read(q));
    // After the new read the list is given the model again, so it sees all 608 rows.
    list.setRecordset(&model);

    list.setSearchField(QStringLiteral("ID"));
    list.filter(QStringLiteral("1599"));
    EXPECT_EQ(shownIds(), QList<int>{1599});
    list.filter(QString());
    // The filter was cleared first, so the find can reach 1598, one of the last rows.
    EXPECT_TRUE(list.find(QStringLiteral("1598")));
    EXPECT_EQ(currentId(), 1598);
}

TEST(PickListTexts, NumbersAndDatesAsTheRuntimeReadsThem)
{
    // A sign, a decimal point, an exponent and surrounding spaces still make a number.
    // "01.02.2020" does not, so it is left for the date check.
    for (const char *t : {"12", " 12 ", "-3", "1.5", "1e3"})
        EXPECT_TRUE(pickListTextIsNumeric(QString::fromLatin1(t))) << t;
    for (const char *t : {"", "12a", "01.02.2020", "Ay"})
        EXPECT_FALSE(pickListTextIsNumeric(QString::fromLatin1(t))) << t;
    for (const char *t : {"01/02/2020", "1.2.2020", "2020-02-01", "01.02.2020 10:30"})
        EXPECT_TRUE(pickListTextIsDate(QString::fromLatin1(t))) << t;
    // "32/01/2020" is refused, so the first part is read as a day. "12" alone is not a date.
    for (const char *t : {"", "Ay", "32/01/2020", "12"})
        EXPECT_FALSE(pickListTextIsDate(QString::fromLatin1(t))) << t;
}

} // namespace
