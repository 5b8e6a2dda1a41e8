// A file without the indexes the program adds to AccessDatas (a copy made
// by other means, a main file whose upgrade did not commit): every report
// that reads in pieces on an indexed file reads it in one read, the rows
// and order of one read at about its cost, and no statement names an index.
// Which indexes a file has is asked of its own schema, by what each index
// is, not by its name.

#include "manyrecordsfixture.h"

#include "database/sqlitehandle.h"
#include "database/upgrade.h"
#include "reports/attendancequery.h"
#include "reports/inoutreport.h"
#include "reports/otherreport.h"
#include "reports/reportindexes.h"
#include "reports/reportstatement.h"
#include "reports/visitorreport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <sqlite3.h>

using namespace vt;
using namespace vt::reports;

namespace {

// The steps of SQLite's engine every statement of a read took together,
// and how many statements it ran.
class StepCount
{
public:
    explicit StepCount(const db::Database &db) : m_handle(db::sqliteHandle(db))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_PROFILE, &StepCount::traced, this);
    }
    ~StepCount() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    qint64 steps = 0;
    int statements = 0;

private:
    static int traced(unsigned, void *self, void *statement, void *)
    {
        auto *count = static_cast<StepCount *>(self);
        count->steps += sqlite3_stmt_status(static_cast<sqlite3_stmt *>(statement), SQLITE_STMTSTATUS_VM_STEP, 0);
        ++count->statements;
        return 0;
    }
    sqlite3 *m_handle;
};

TEST(RecordIndexShapes, AreTheProgramsIndexes)
{
    const QList<IndexShape> &shapes = recordIndexShapes();
    ASSERT_EQ(shapes.size(), schema::accessDatasIndexes().size());
    EXPECT_EQ(shapes.first(), (IndexShape{{QStringLiteral("Tarih")}, {}}));
    EXPECT_TRUE(shapes.contains(IndexShape{{QStringLiteral("Tarih")}, QStringLiteral("kullanicitipi=1")}));
    EXPECT_TRUE(shapes.contains(IndexShape{{QStringLiteral("Global Bolge No"), QStringLiteral("Kullanici Tipi"),
                                            QStringLiteral("Kod"), QStringLiteral("ID"), QStringLiteral("Tarih")},
                                           {}}));
}

class RecordIndexCheck : public test::SchemaDatabase
{
};

// Each of the program's indexes missing, and indexes that look like them
// by name or by columns only.
TEST_F(RecordIndexCheck, KnowsTheIndexesByWhatTheyAre)
{
    auto has = [this] {
        const db::Result<bool> indexed = hasRecordIndexes(db);
        EXPECT_TRUE(indexed.ok()) << indexed.error().toStdString();
        return indexed.ok() && indexed.value();
    };
    ASSERT_TRUE(has()) << "a new file has them all";

    for (const schema::IndexUpgrade &index : schema::accessDatasIndexes()) {
        SCOPED_TRACE(index.name.toStdString());
        exec(QStringLiteral("DROP INDEX ") + index.name);
        EXPECT_FALSE(has());
        // The same index under a name of its own serves the same walks.
        QString renamed = index.statement;
        renamed.replace(QStringLiteral("INDEX ") + index.name + QLatin1Char(' '),
                        QStringLiteral("INDEX Mine_") + index.name + QLatin1Char(' '));
        exec(renamed);
        EXPECT_TRUE(has());
        exec(QStringLiteral("DROP INDEX Mine_") + index.name);
        exec(index.statement);
    }

    struct Case
    {
        const char *name;
        const char *drop;
        const char *create;
    };
    const Case lookAlikes[] = {
        {"the moment index in another collation", "AccessDatas_Tarih",
         "CREATE INDEX AccessDatas_Tarih ON AccessDatas ([Tarih] COLLATE NOCASE)"},
        {"the moment index over an expression", "AccessDatas_Tarih",
         "CREATE INDEX AccessDatas_Tarih ON AccessDatas (substr([Tarih], 1, 19))"},
        {"the visitors' index without its condition", "AccessDatas_VisitorTarih",
         "CREATE INDEX AccessDatas_VisitorTarih ON AccessDatas ([Tarih])"},
        {"the visitors' index for another kind", "AccessDatas_VisitorTarih",
         "CREATE INDEX AccessDatas_VisitorTarih ON AccessDatas ([Tarih]) WHERE [Kullanici Tipi] = 0"},
        {"the code index with its columns the other way", "AccessDatas_KodTarih",
         "CREATE INDEX AccessDatas_KodTarih ON AccessDatas ([Tarih], [Kod])"},
        {"the panel index without the door", "AccessDatas_PanelTarihKapi",
         "CREATE INDEX AccessDatas_PanelTarihKapi ON AccessDatas ([Panel ID], [Tarih])"},
        {"the zone index on another table", "AccessDatas_BolgeTipKod",
         "CREATE INDEX AccessDatas_BolgeTipKod ON Users ([ID])"},
    };
    for (const Case &c : lookAlikes) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DROP INDEX ") + QLatin1String(c.drop));
        exec(QString::fromLatin1(c.create));
        EXPECT_FALSE(has());
        exec(QStringLiteral("DROP INDEX ") + QLatin1String(c.drop));
        for (const schema::IndexUpgrade &index : schema::accessDatasIndexes())
            if (index.name == QLatin1String(c.drop))
                exec(index.statement);
        ASSERT_TRUE(has());
    }
}

class NoIndexReports : public test::ManyRecords
{
protected:
    // What the program adds, taken away through another connection (as
    // a file made elsewhere has them not): this connection learns it from
    // the file's schema.
    void dropTheProgramsIndexes()
    {
        auto other = db::Database::open(path());
        ASSERT_TRUE(other.ok()) << other.error().toStdString();
        for (const schema::IndexUpgrade &index : schema::accessDatasIndexes())
            ASSERT_TRUE(other->exec(QStringLiteral("DROP INDEX ") + index.name).ok());
    }
};

// In pieces of five rows (card holders, visits) where the file has the
// indexes.
TEST_F(NoIndexReports, EachReportIsOneReadAtItsCost)
{
    const ReportPieces few{5, 0, 5, 5};
    // Read once in pieces while the file has its indexes: nothing of that
    // is kept for the file without them.
    for (const Case &c : cases(few)) {
        db::RowSet rows;
        ASSERT_TRUE(c.read(db, rows).ok()) << c.name;
    }
    dropTheProgramsIndexes();

    int filled = 0;
    for (const Case &c : cases(few)) {
        SCOPED_TRACE(c.name);
        db::RowSet whole;
        qint64 wholeSteps = 0;
        {
            StepCount count(db);
            const db::Status read = whole.query(db, c.whole());
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            wholeSteps = count.steps;
        }
        db::RowSet rows;
        StepCount count(db);
        const db::Status read = c.read(db, rows);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(test::dumpRows(rows), test::dumpRows(whole));
        filled += rows.rowCount() > 5 ? 1 : 0;
        EXPECT_LE(count.steps, 2 * wholeSteps) << count.statements << " statements, " << rows.rowCount() << " rows";
    }
    // Enough rows for several pieces in all but the passive list.
    EXPECT_GE(filled, int(cases(few).size()) - 1);
}

} // namespace
