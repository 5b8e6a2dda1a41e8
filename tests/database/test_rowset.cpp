// Row sets and the grid model over them: rows read whole, looked up by key,
// replaced on a requery; and a grid over a big row set holds no lock on the
// file.

#include "database/rowset.h"
#include "database/rowsetmodel.h"
#include "database/schema.h"
#include "database/views.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;

namespace {

class RowSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = db::Database::create(
            dir.filePath(QStringLiteral("rows.db")),
            {QStringLiteral("CREATE TABLE Kisiler ([Kisi No] INTEGER, Adi TEXT, Kod TEXT)"),
             QStringLiteral("INSERT INTO Kisiler VALUES (3, 'Ayşe', '3'), (12, NULL, 'x'), (7, 'Can', '12')")});
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        database = std::move(created.value());
    }

    QTemporaryDir dir;
    db::Database database;
};

TEST_F(RowSetTest, ReadsEveryRowAndFindsByKey)
{
    db::RowSet rows;
    const db::Status read = rows.query(
        database, {QStringLiteral("SELECT [Kisi No], Adi, Kod FROM Kisiler WHERE [Kisi No] > :min ORDER BY rowid"),
                   {{QStringLiteral(":min"), 0}}});
    ASSERT_TRUE(read.ok()) << read.error().toStdString();

    EXPECT_EQ(rows.columns(), (QStringList{QStringLiteral("Kisi No"), QStringLiteral("Adi"), QStringLiteral("Kod")}));
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(0, QStringLiteral("Adi")).toString(), QStringLiteral("Ayşe"));
    EXPECT_TRUE(rows.value(1, QStringLiteral("adi")).isNull()); // names ignore letter case; Null stays Null
    EXPECT_FALSE(rows.value(3, 0).isValid());                    // outside the set
    EXPECT_FALSE(rows.value(0, QStringLiteral("Yok")).isValid());

    struct Case { const char *column; QVariant key; int from; int row; };
    const Case cases[] = {
        {"Kisi No", 12, 0, 1},                // an int finds the 64-bit integer SQLite hands back
        {"Kisi No", qlonglong(7), 0, 2},
        {"Kisi No", 7.0, 0, 2},
        {"Kisi No", QStringLiteral("12"), 0, -1}, // text never equals a number
        {"Kod", QStringLiteral("12"), 0, 2},
        {"Kod", 12, 0, -1},
        {"Kisi No", 3, 1, -1},                // from skips the rows before it
        {"Adi", QVariant(), 0, 1},            // Null finds Null
        {"Yok", 3, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rows.findRow(QString::fromUtf8(c.column), c.key, c.from), c.row)
            << c.column << " " << c.key.toString().toStdString();
}

TEST_F(RowSetTest, RequeryReplacesTheRowsAndResetsTheModel)
{
    db::RowSet rows;
    db::RowSetModel model(&rows);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(rows.query(database, {QStringLiteral("SELECT [Kisi No], Adi FROM Kisiler ORDER BY [Kisi No]"), {}}));
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0, 0).data().toInt(), 3);
    EXPECT_FALSE(model.index(2, 1).data().isValid()); // Null shows as an empty cell

    model.setHeader(QStringLiteral("Adi"), QStringLiteral("Adı"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Kisi No"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Adı"));

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    ASSERT_TRUE(database.exec(QStringLiteral("DELETE FROM Kisiler WHERE [Kisi No] = 3")));
    ASSERT_TRUE(rows.requery(database)); // the same statement again
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0, 0).data().toInt(), 7);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Adı")); // captions outlive a requery

    // A statement that cannot run leaves an empty set and says why.
    const db::Status broken = rows.query(database, {QStringLiteral("SELECT Yok FROM Kisiler"), {}});
    EXPECT_FALSE(broken.ok());
    EXPECT_FALSE(broken.error().isEmpty());
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

// The set keeps its values packed by column; every value must come back
// as the driver handed it over, type included, whatever mix of types a
// column holds (SQLite lets each cell have its own), and rows set by hand
// keep theirs.
TEST_F(RowSetTest, ValuesComeBackAsTheDriverReadThem)
{
    const QString longText(5000, QLatin1Char('x'));
    ASSERT_TRUE(database.exec(QStringLiteral("CREATE TABLE Karisik (a, b, c)")));
    const QList<QList<QVariant>> cells = {
        {qlonglong(1), QStringLiteral("Ayşe"), 2.5},
        {QVariant(), QString(""), QByteArray("\x00\x01", 2)},
        {qlonglong(-9007199254740993LL), QStringLiteral("İstanbul"), QVariant()},
        {QStringLiteral("12"), qlonglong(12), longText},
        {0.0, QVariant(), QStringLiteral("")},
    };
    for (const QList<QVariant> &r : cells)
        ASSERT_TRUE(database.exec(QStringLiteral("INSERT INTO Karisik VALUES (:a, :b, :c)"),
                                  {{QStringLiteral(":a"), r[0]}, {QStringLiteral(":b"), r[1]}, {QStringLiteral(":c"), r[2]}}));

    const db::Statement all{QStringLiteral("SELECT a, b, c FROM Karisik ORDER BY rowid"), {}};
    db::RowSet rows;
    ASSERT_TRUE(rows.query(database, all));
    QSqlQuery direct(database.connection());
    ASSERT_TRUE(direct.exec(all.sql));
    int r = 0;
    for (; direct.next(); ++r)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            const QVariant expected = direct.value(c);
            const QVariant got = rows.value(r, c);
            EXPECT_EQ(got.typeId(), expected.typeId());
            EXPECT_EQ(got.isNull(), expected.isNull());
            EXPECT_EQ(got, expected);
            EXPECT_EQ(rows.row(r).value(c), expected);
        }
    EXPECT_EQ(rows.rowCount(), r);
    EXPECT_EQ(rows.findRow(1, qlonglong(12)), 3);
    EXPECT_EQ(rows.findRow(0, QStringLiteral("12")), 3);
    EXPECT_EQ(rows.findRow(0, 12), -1);   // text never equals a number

    // Rows set by hand: an int stays an int, a date a date, a short row is
    // filled with invalid values.
    const QDate day(2025, 3, 17);
    rows.setRows({QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("t")},
                 {{7, day, QStringLiteral("a")}, {QVariant(), QVariant(), QString()}, {qlonglong(8)}});
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(0, 0).typeId(), QMetaType::Int);
    EXPECT_EQ(rows.value(0, 1), QVariant(day));
    EXPECT_EQ(rows.value(0, 2), QVariant(QStringLiteral("a")));
    EXPECT_FALSE(rows.value(1, 0).isValid());
    EXPECT_FALSE(rows.value(1, 2).isNull());   // an empty text is not Null
    EXPECT_EQ(rows.value(2, 0).typeId(), QMetaType::LongLong);
    EXPECT_FALSE(rows.value(2, 2).isValid());
    EXPECT_EQ(rows.findRow(0, qlonglong(7)), 0);
    EXPECT_EQ(rows.findRow(0, 8), 2);
    EXPECT_EQ(rows.rows().size(), 3);
}

// A new order moves whole rows, values of every kind with them; an order
// that misses a row, names one twice or names none changes nothing.
TEST(RowSetOrder, ReorderMovesWholeRowsAndRefusesWhatIsNoPermutation)
{
    const QDate day(2025, 3, 17);
    const QList<db::Row> rows{{1, QStringLiteral("Ayşe"), 2.5, day},
                              {2, QVariant(), QStringLiteral(""), QByteArray("\x00\x01", 2)},
                              {3, QStringLiteral("Şule"), qlonglong(-7), QVariant(QMetaType(QMetaType::QString))},
                              {4, QString(5000, QLatin1Char('x')), QVariant(), QStringLiteral("son")}};
    const QStringList columns{QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    db::RowSet set;
    set.setRows(columns, rows);
    QSignalSpy before(&set, &db::RowSet::aboutToReset);
    QSignalSpy after(&set, &db::RowSet::reset);

    for (const std::vector<int> &wrong : {std::vector<int>{0, 1, 2}, std::vector<int>{0, 1, 2, 2},
                                           std::vector<int>{0, 1, 2, 4}, std::vector<int>{-1, 0, 1, 2},
                                           std::vector<int>{0, 1, 2, 3, 0}}) {
        EXPECT_FALSE(set.reorder(wrong));
        EXPECT_EQ(set.rows(), rows);
    }
    EXPECT_EQ(before.count(), 0);

    const std::vector<int> order{3, 0, 2, 1};
    ASSERT_TRUE(set.reorder(order));
    EXPECT_EQ(before.count(), 1);
    EXPECT_EQ(after.count(), 1);
    ASSERT_EQ(set.rowCount(), 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " column " << c);
            const QVariant expected = rows.at(order[size_t(r)]).at(c);
            EXPECT_EQ(set.value(r, c), expected);
            EXPECT_EQ(set.value(r, c).typeId(), expected.typeId());
            EXPECT_EQ(set.value(r, c).isNull(), expected.isNull());
        }
    EXPECT_EQ(set.findRow(0, 3), 2);
}

// 20,000 card holders in the card-holder grid of one station while another
// connection writes to the same file: with the rows read whole nothing
// waits for the grid, neither an INSERT under the rollback journal (a
// CLIENT on a share) nor a WAL checkpoint (a SERVER).
TEST(RowSetLocks, AGridOfTwentyThousandCardHoldersBlocksNoWriter)
{
    constexpr int kCardHolders = 20000;
    struct Mode { db::JournalMode journal; const char *name; };
    for (const Mode mode : {Mode{db::JournalMode::Rollback, "rollback"}, Mode{db::JournalMode::Wal, "wal"}}) {
        SCOPED_TRACE(mode.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("VT480_DB200.db"));
        db::OpenOptions options;
        options.journal = mode.journal;
        options.busyTimeoutMs = 0; // a lock shows at once instead of after a wait
        auto created = schema::createMainDatabase(path, options);
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db::Database station = std::move(created.value());
        {
            db::Transaction t(station);
            for (int id = 1; id <= kCardHolders; ++id)
                ASSERT_TRUE(station.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi) "
                                                        "VALUES (:id, :card, 'Ad', 'Soyad')"),
                                         {{QStringLiteral(":id"), id}, {QStringLiteral(":card"), 100000 + id}}));
            ASSERT_TRUE(t.commit());
        }
        auto opened = db::Database::open(path, options);
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        db::Database other = std::move(opened.value());
        ASSERT_EQ(other.journalMode(), mode.journal == db::JournalMode::Wal ? QStringLiteral("wal")
                                                                             : QStringLiteral("delete"));

        auto insertOne = [&other](int id) {
            return other.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi) VALUES (:id, :id, 'Yeni')"),
                              {{QStringLiteral(":id"), id}});
        };
        auto checkpoint = [&other] {
            // busy = 0 and every frame of the log copied back.
            auto q = other.select(QStringLiteral("PRAGMA wal_checkpoint(FULL)"));
            if (!q || !q->next())
                return false;
            const bool done = q->value(0).toInt() == 0 && q->value(1).toInt() == q->value(2).toInt();
            q->finish();
            return done;
        };
        auto writerGetsThrough = [&](int id) {
            return mode.journal == db::JournalMode::Wal ? insertOne(id).ok() && checkpoint() : insertOne(id).ok();
        };

        // The fault this guards against: a model on a live statement keeps
        // the read open while the grid has fetched only its first rows.
        {
            QSqlQuery live(station.connection());
            ASSERT_TRUE(live.exec(schema::views::cardHolderList().sql));
            QSqlQueryModel sqlModel;
            sqlModel.setQuery(std::move(live));
            ASSERT_LT(sqlModel.rowCount(), kCardHolders);
            EXPECT_FALSE(writerGetsThrough(kCardHolders + 1));
        }

        db::RowSet rows;
        db::RowSetModel model(&rows);
        QTableView grid;
        grid.setModel(&model);
        auto stored = [&other] { return other.scalar(QStringLiteral("SELECT count(*) FROM Users"))->toInt(); };
        ASSERT_TRUE(rows.query(station, schema::views::cardHolderList()));
        ASSERT_EQ(model.rowCount(), stored());
        ASSERT_GE(model.rowCount(), kCardHolders);
        EXPECT_TRUE(writerGetsThrough(kCardHolders + 2));
        ASSERT_TRUE(rows.requery(station));
        EXPECT_EQ(model.rowCount(), stored());
        EXPECT_TRUE(writerGetsThrough(kCardHolders + 3));
    }
}

} // namespace
