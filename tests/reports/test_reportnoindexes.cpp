// A file without the indexes the program adds to AccessDatas (a copy made
// by other means, a main file whose upgrade did not commit): every report
// that reads in pieces on an indexed file reads it in one read, the rows
// and order of one read at about its cost, and no statement names an index.
// Which indexes a file has is asked of its own schema, by what each index
// is, not by its name.

#include "reportfixture.h"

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

// Some thousands of records of staff and visitors over ten days, at six
// panels and two zones, with door operations among them; forty card
// holders, twenty visits.
class NoIndexReports : public test::ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        exec(QStringLiteral("DELETE FROM GlobalZones"));
        exec(QStringLiteral("INSERT INTO GlobalZones ([Global Bolge No], [Global Bolge Adi]) VALUES "
                            "(1, 'Bina'), (2, 'Otopark')"));
        db::Transaction t(db);
        QSqlQuery q(db.connection());
        for (int id = 3; id <= 40; ++id)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No]) "
                                              "VALUES (%1, %2, 'Ad%1', 'Soyad%1', %3, %4)")
                                   .arg(id)
                                   .arg(1000 + id)
                                   .arg(id % 2 ? 1 : 4)
                                   .arg(1 + id % 2)))
                << q.lastError().text().toStdString();
        for (int visit = 1; visit <= 20; ++visit)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, "
                                              "[Ziyaret Sebebi]) VALUES (%1, %2, 'Misafir%1', 'Soyad', 'Toplanti')")
                                   .arg(visit)
                                   .arg(500 + visit % 5)))
                << q.lastError().text().toStdString();
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, "
            "[Kullanici Tipi], [Visitor No], [Global Bolge No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        const int panels[] = {1, 2, 3, 4, 5, 70};
        const QDateTime start(QDate(2024, 5, 1), QTime(6, 0));
        for (int i = 0; i < 3000; ++i) {
            const bool visitor = i % 7 == 0;
            const int id = visitor ? 0 : 1 + (i * 13) % 40;
            const int kod = i % 23 == 0 ? 5 + i % 6 : i % 11 == 0 ? 0 : 1;
            // Now and then three records share a moment.
            const QDateTime when = start.addSecs(240LL * (i - i % 3 * (i % 5 == 0 ? 1 : 0)));
            for (const QVariant &v :
                 {QVariant(panels[i % 6]), QVariant(1 + i % 4), visitor ? QVariant() : QVariant(id),
                  QVariant(visitor ? 500 + i % 5 : 1000 + id), QVariant(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                  QVariant((i / 2) % 2), QVariant(kod), QVariant(visitor ? 1 : 0),
                  QVariant(visitor ? 1 + (i / 7) % 20 : 0), QVariant(1 + (i / 3) % 2)})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        q.finish();
        ASSERT_TRUE(t.commit().ok());
    }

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

    struct Case
    {
        const char *name;
        // The read as the report makes it, in pieces of five rows (card
        // holders, visits) where the file has the indexes.
        std::function<db::Status(const db::Database &, db::RowSet &)> read;
        // One read of the report's whole statement.
        std::function<db::Statement()> whole;
    };

    std::vector<Case> cases()
    {
        std::vector<Case> out;
        const ReportPieces few{5, 0, 5, 5};
        const auto statement = [&out, few](const char *name, const ReportStatement &st) {
            out.push_back({name, [st, few](const db::Database &d, db::RowSet &rows) { return readReport(d, st, rows, few); },
                           [st] { return st.statement(); }});
        };
        const ConfigRecord server = test::server();
        PanelTable zones;
        configure(zones, 1, 1, {3, 0}, {1, 1, 0, 0});
        configure(zones, 2, 4, {3, 0}, {1, 1, 1, 1});
        statement("a SERVER's card holders", initialCardHolderReport(server));
        statement("a CLIENT's card holders", initialCardHolderReport(test::client({1, 3, 4})));
        CardHolderFilters zone;
        zone.allZones = false;
        zone.zone = 3;
        zone.resultKind = 0;
        statement("the card holders of a zone", cardHolderReportStatement(zone, server, zones));
        CardHolderFilters person;
        person.allPanels = false;
        person.panels = {1, 2, 3};
        person.person = 14;
        statement("a card holder at chosen panels", cardHolderReportStatement(person, server, zones));
        statement("a CLIENT's visitors", initialVisitorReport(test::client({1, 2, 5})));
        VisitorFilters visitors;
        visitors.resultKind = 0;
        statement("a SERVER's visitors", visitorReportStatement(visitors, server, zones));
        statement("door operations", initialOtherEventsReport());
        for (const auto &[name, type] : {std::pair{"present", AttendanceReportType::Present},
                                         std::pair{"absent", AttendanceReportType::Absent},
                                         std::pair{"passive", AttendanceReportType::Passive}}) {
            AttendanceChoices c;
            c.type = type;
            c.day = QDate(2024, 5, 6);
            c.lastDayText = QStringLiteral("3");
            statement(name, attendanceStatement(c, server, zones, [](const QString &t) { return t; }).statement);
        }
        for (const InOutUserType who : {InOutUserType::Staff, InOutUserType::Visitors}) {
            InOutFilters f;
            f.userType = who;
            f.zone = 1;
            out.push_back({who == InOutUserType::Staff ? "the staff inside a zone" : "the visitors inside a zone",
                           [f, few](const db::Database &d, db::RowSet &rows) { return readInOutReport(d, f, rows, few, 3); },
                           [f] { return inOutStatement(f).statement(); }});
        }
        return out;
    }
};

TEST_F(NoIndexReports, EachReportIsOneReadAtItsCost)
{
    // Read once in pieces while the file has its indexes: nothing of that
    // is kept for the file without them.
    for (const Case &c : cases()) {
        db::RowSet rows;
        ASSERT_TRUE(c.read(db, rows).ok()) << c.name;
    }
    dropTheProgramsIndexes();

    int filled = 0;
    for (const Case &c : cases()) {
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
    EXPECT_GE(filled, int(cases().size()) - 1);
}

} // namespace
