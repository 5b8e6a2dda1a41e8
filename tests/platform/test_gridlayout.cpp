/*
 * Checks that a column layout finds its settings by column name and turns stored cell values into
 * shown text, and that a grid model shows a row set's rows under the layout's captions. Each
 * GridLayout setter returns whether the named column exists and passes over absent names.
 * displayText chooses a text by the column's kind: yes/no, date-time, or plain. GridModel takes a
 * RowSet and then a layout, and follows the set when it is requeried or when a query fails. Two
 * connections share one database, so the other connection's writes show that no read is left open.
 */
#include "widgets/gridlayout.h"
#include "database/rowset.h"
#include "widgets/gridmodel.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::grid;

TEST(GridLayout, SettingsAddressColumnsByNameAndPassOverAbsentOnes)
{
    GridLayout l({"ID", "Gecis", "Tarih", "Kod"});
    // The 450 twips read back below as a width of 30, fifteen twips to a unit.
    EXPECT_TRUE(l.setWidthTwips("ID", 450));
    EXPECT_FALSE(l.setWidthTwips("Operasyon", 1700));
    EXPECT_FALSE(l.setHidden("Resim", true));
    EXPECT_TRUE(l.setHidden("Kod", true));
    EXPECT_TRUE(l.translateCaption("Gecis", [](const QString &t) { return "EN:" + t; }));
    EXPECT_FALSE(l.translateCaption("Blok", [](const QString &t) { return "EN:" + t; }));
    l.setYesNo("Gecis", {"In", "Out"});
    l.setDateTime("Tarih");

    EXPECT_EQ(l.columnNames(), (QStringList{"ID", "Gecis", "Tarih", "Kod"}));
    EXPECT_EQ(l.visibleColumns(), (QStringList{"ID", "Gecis", "Tarih"}));
    EXPECT_EQ(l.find("ID")->width, 30);
    // A column whose width was never set reports -1.
    EXPECT_EQ(l.find("Tarih")->width, -1);
    EXPECT_EQ(l.find("ID")->caption, "ID");
    EXPECT_EQ(l.find("Gecis")->caption, "EN:Gecis");

    const struct
    {
        int column;
        QVariant value;
        QString text;
    } cells[] = {
        {1, 0, "In"},
        {1, 1, "Out"},
        {1, -1, "Out"},
        {1, QStringLiteral("0"), "In"},
        {1, QVariant(), ""},
        {1, QVariant(QMetaType::fromType<int>()), ""},
        {0, 1234, "1234"},
        {0, QVariant(QMetaType::fromType<QString>()), ""},
        {2, QStringLiteral("2024-05-01 08:09:10"),
         QLocale().toString(QDate(2024, 5, 1), grid::dateFormat(QLocale())) + " 08:09:10"},
        {2, QStringLiteral("bozuk"), "bozuk"},
    };
    // The column and value are streamed with each failure so that the failing case can be told
    // apart.
    for (const auto &c : cells)
        EXPECT_EQ(l.displayText(c.column, c.value), c.text) << c.column << " " << c.value.toString().toStdString();
}

TEST(GridModel, RowsAreReadWholeAndNoReadStaysOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("g.db");
    // A rollback journal with a short busy timeout makes a read left open show up quickly as a
    // failed write from the other connection.
    db::OpenOptions rollback;
    rollback.journal = db::JournalMode::Rollback;
    rollback.busyTimeoutMs = 100;
    auto created = db::Database::create(path, {"CREATE TABLE T (A INTEGER, [B C] TEXT)",
                                               "INSERT INTO T VALUES (1, 'x'), (2, NULL), (3, 'z')"},
                                        rollback);
    ASSERT_TRUE(created.ok()) << created.error().toStdString();
    auto other = db::Database::open(path, rollback);
    ASSERT_TRUE(other.ok());

    db::RowSet rows;
    ASSERT_TRUE(rows.query(created.value(), {"SELECT A, [B C] FROM T ORDER BY A", {}}).ok());
    EXPECT_EQ(rows.columns(), (QStringList{"A", "B C"}));
    EXPECT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.value(2, "B C").toString(), "z");
    EXPECT_TRUE(rows.value(1, "B C").isNull());
    // An unknown column name or a row past the end gives an invalid QVariant, unlike the SQL NULL
    // in row 1, which is valid but null.
    EXPECT_FALSE(rows.value(0, "Yok").isValid());
    EXPECT_FALSE(rows.value(3, "A").isValid());

    // With the rows read, another connection writes at once.
    EXPECT_TRUE(other->exec("INSERT INTO T VALUES (4, 'w')").ok());

    GridLayout layout(rows.columns());
    layout.setCaption("B C", "Bee");
    GridModel model(&rows);
    model.setLayout(layout);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Bee");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "x");
    // A NULL cell shows as empty text.
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "");

    // The model follows the set: a requery shows the other connection's row
    // at once, and still leaves no read open.
    ASSERT_TRUE(rows.requery(created.value()).ok());
    // The requery brings in row 4, written after the first read, and the model reports it with no
    // call of its own.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), "w");
    EXPECT_TRUE(other->exec("INSERT INTO T VALUES (5, 'v')").ok());

    // A failed query leaves the set with no rows, and the model follows it to 0.
    EXPECT_FALSE(rows.query(created.value(), {"SELECT * FROM Yok", {}}).ok());
    EXPECT_EQ(model.rowCount(), 0);
}
