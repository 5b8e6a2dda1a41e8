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

// The inside/outside reports on a file that grows: card holders and
// visits grow with the records, as at a site, and each holder's latest
// moment is shared now and then by records of other results, zones and
// directions. Without the indexes each report is read in about one walk of
// the table: four times the records cost about four times the steps, where
// a join of each holder to the whole table costs sixteen.
class GrowingInOutFile : public test::SchemaDatabase
{
protected:
    void SetUp() override
    {
        SchemaDatabase::SetUp();
        exec(QStringLiteral("INSERT INTO Sirketler ([Sirket No], Adi) VALUES (1, 'Acme'), (2, 'Beta')"));
        exec(QStringLiteral("INSERT INTO Departmanlar ([Departman No], Adi) VALUES (1, 'Muhasebe'), (2, 'Depo')"));
    }

    // Records up to `records` in all, holders and visits to match.
    void growTo(int records)
    {
        db::Transaction t(db);
        QSqlQuery q(db.connection());
        const int holders = records / 20;
        const int visits = records / 100;
        // Every 50th holder and visit has no row of its own: no report
        // names them.
        for (int id = m_holders + 1; id <= holders; ++id) {
            if (id % 50 == 0)
                continue;
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], "
                                              "[Sirket No], [Departman No]) VALUES (%1, %2, 'Ad%1', 'Soyad%1', "
                                              "%3, %4, %5)")
                                   .arg(id)
                                   .arg(100'000 + id)
                                   .arg(id % 2 ? 1 : 4)
                                   .arg(1 + id % 2)
                                   .arg(1 + id % 3 % 2)))
                << q.lastError().text().toStdString();
        }
        for (int visit = m_visits + 1; visit <= visits; ++visit) {
            if (visit % 50 == 0)
                continue;
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, "
                                              "[Ziyaret Sebebi]) VALUES (%1, %2, 'Misafir%1', 'Soyad', "
                                              "'Toplanti %1')")
                                   .arg(visit)
                                   .arg(500 + visit % 40)))
                << q.lastError().text().toStdString();
        }
        m_holders = holders;
        m_visits = visits;
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, "
            "[Kullanici Tipi], [Visitor No], [Global Bolge No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        const QDateTime start(QDate(2024, 5, 1), QTime(6, 0));
        QVariantList last;
        for (; m_records < records; ++m_records) {
            const int i = m_records;
            const bool visitor = i % 7 == 0;
            const int id = 1 + int(next() % quint64(holders));
            const int visit = int(next() % quint64(visits + 1));
            const int kod = next() % 10 == 0 ? 0 : next() % 17 == 0 ? 5 : 1;
            const QVariant when = i % 997 == 0 ? QVariant()
                                               : QVariant(start.addSecs(30LL * i).toString(
                                                     QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            QVariantList v{int(1 + next() % 6), int(1 + next() % 4), visitor ? QVariant() : QVariant(id),
                           visitor ? 500 + visit % 40 : 100'000 + id, when, int(next() % 2), kod,
                           visitor ? 1 : 0, visitor ? visit : 0, int(1 + next() % 2)};
            // Every tenth record is another one of the last record's
            // holder (or visit) at its moment.
            if (i % 10 == 0 && !last.isEmpty()) {
                v[2] = last[2];
                v[3] = last[3];
                v[4] = last[4];
                v[7] = last[7];
                v[8] = last[8];
            }
            for (const QVariant &value : v)
                q.addBindValue(value);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            last = v;
        }
        q.finish();
        ASSERT_TRUE(t.commit().ok());
    }

    // What the program adds, taken away or put back through another
    // connection: this connection learns it from the file's schema.
    void withIndexes(bool with)
    {
        auto other = db::Database::open(path());
        ASSERT_TRUE(other.ok()) << other.error().toStdString();
        for (const schema::IndexUpgrade &index : schema::accessDatasIndexes())
            ASSERT_TRUE(other->exec(with ? index.statement : QStringLiteral("DROP INDEX ") + index.name).ok());
    }

private:
    quint64 next()
    {
        m_seed = m_seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return m_seed >> 33;
    }
    quint64 m_seed = 7;
    int m_records = 0;
    int m_holders = 0;
    int m_visits = 0;
};

TEST_F(GrowingInOutFile, EachInOutReportCostsAboutOneWalkWithoutTheIndexes)
{
    struct Case
    {
        const char *name;
        InOutFilters filters;
    };
    InOutFilters staff;
    staff.zone = 1;
    InOutFilters staffOutside = staff;
    staffOutside.direction = InOutDirection::Outside;
    InOutFilters staffOfAGroup = staff;
    staffOfAGroup.zone = 2;
    staffOfAGroup.group = 4;
    staffOfAGroup.company = 1;
    staffOfAGroup.department = 2;
    InOutFilters visitors = staff;
    visitors.userType = InOutUserType::Visitors;
    InOutFilters visitorsOutside = visitors;
    visitorsOutside.direction = InOutDirection::Outside;
    visitorsOutside.zone = 2;
    const Case cases[] = {
        {"the staff inside", staff},
        {"the staff outside", staffOutside},
        {"the staff of a group, company and department", staffOfAGroup},
        {"the visitors inside", visitors},
        {"the visitors outside another zone", visitorsOutside},
    };
    constexpr int kSizes[] = {20'000, 80'000};
    qint64 steps[2][std::size(cases)] = {};
    for (int size = 0; size < 2; ++size) {
        growTo(kSizes[size]);
        QStringList indexed[std::size(cases)];
        for (size_t c = 0; c < std::size(cases); ++c) {
            db::RowSet rows;
            const db::Status read = readInOutReport(db, cases[c].filters, rows);
            ASSERT_TRUE(read.ok()) << cases[c].name << ": " << read.error().toStdString();
            // Enough holders (visits) in each for the steps to tell.
            EXPECT_GE(rows.rowCount(), kSizes[size] / 1000) << cases[c].name;
            indexed[c] = test::dumpRows(rows);
        }
        withIndexes(false);
        for (size_t c = 0; c < std::size(cases); ++c) {
            SCOPED_TRACE(testing::Message() << cases[c].name << " at " << kSizes[size] << " records");
            db::RowSet rows;
            StepCount count(db);
            const db::Status read = readInOutReport(db, cases[c].filters, rows);
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            EXPECT_EQ(test::dumpRows(rows), indexed[c]);
            steps[size][c] = count.steps;
        }
        withIndexes(true);
    }
    for (size_t c = 0; c < std::size(cases); ++c)
        EXPECT_LE(steps[1][c], 8 * steps[0][c])
            << cases[c].name << ": " << steps[0][c] << " steps at 20,000 records, " << steps[1][c] << " at 80,000";
}

} // namespace
