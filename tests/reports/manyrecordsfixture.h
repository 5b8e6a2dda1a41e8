/*
 * Builds a larger data set on top of the report database and pairs each report that can be read in
 * pieces with its whole statement. SetUp first lets ReportDatabase::SetUp lay down the schema, its
 * two users and its tagged records. It then renames the zones, adds card holders 3 to 40 and
 * twenty visits, and inserts 3000 passages in one transaction. cases() touches no database itself:
 * each Case carries a reading function taking the database and the piece sizes given to cases(),
 * and a function yielding the whole statement, so a test can run both on the same data and
 * compare.
 */
#pragma once

// Some thousands of records for the reports that read in pieces, and those
// reports as cases: each read as the report makes it beside one read of its
// whole statement.

#include "reportfixture.h"

#include "reports/attendancequery.h"
#include "reports/inoutreport.h"
#include "reports/otherreport.h"
#include "reports/reportstatement.h"
#include "reports/visitorreport.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <vector>

namespace vt::test {

using namespace vt::reports;

// Some thousands of records of staff and visitors over ten days, at six
// panels and two zones, with door operations among them; forty card
// holders, twenty visits.
class ManyRecords : public ReportDatabase
{
protected:
    void SetUp() override
    {
        // Must run first: it creates the schema and the users with IDs 1 and 2, so the card holder
        // loop below starts at ID 3.
        ReportDatabase::SetUp();
        // Replaces whatever zones the schema holds with the two named zones that the passages
        // below point at.
        exec(QStringLiteral("DELETE FROM GlobalZones"));
        exec(QStringLiteral("INSERT INTO GlobalZones ([Global Bolge No], [Global Bolge Adi]) VALUES "
                            "(1, 'Bina'), (2, 'Otopark')"));
        // All the inserts below are committed together at the end of SetUp.
        db::Transaction t(db);
        QSqlQuery q(db.connection());
        // Card 1000 + ID; odd IDs get group 1 and company 2, even ones group 4 and company 1, so
        // ID 3 is card 1003 in group 1, company 2, and ID 4 is card 1004 in group 4, company 1.
        for (int id = 3; id <= 40; ++id)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No]) "
                                              "VALUES (%1, %2, 'Ad%1', 'Soyad%1', %3, %4)")
                                   .arg(id)
                                   .arg(1000 + id)
                                   .arg(id % 2 ? 1 : 4)
                                   .arg(1 + id % 2)))
                << q.lastError().text().toStdString();
        // Cards 500 to 504 repeat every five visits: visits 5, 10, 15 and 20 all carry card 500.
        for (int visit = 1; visit <= 20; ++visit)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, "
                                              "[Ziyaret Sebebi]) VALUES (%1, %2, 'Misafir%1', 'Soyad', 'Toplanti')")
                                   .arg(visit)
                                   .arg(500 + visit % 5)))
                << q.lastError().text().toStdString();
        // Prepared once; each pass binds the ten values positionally, in the column order written
        // here.
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, "
            "[Kullanici Tipi], [Visitor No], [Global Bolge No]) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
        // Record i is at panels[i % 6], so every record with i % 6 == 5 is at panel 70.
        const int panels[] = {1, 2, 3, 4, 5, 70};
        const QDateTime start(QDate(2024, 5, 1), QTime(6, 0));
        for (int i = 0; i < 3000; ++i) {
            // Every seventh record, from i = 0, is a visitor's: its ID is bound as Null and its
            // user kind as 1.
            const bool visitor = i % 7 == 0;
            // Since 13 and 40 share no factor, forty consecutive indexes cover every ID from 1 to
            // 40; i = 1 gives 14, i = 3 gives 40.
            const int id = visitor ? 0 : 1 + (i * 13) % 40;
            // Mostly granted (1); multiples of 23 take 5 to 10 from i % 6, other multiples of 11
            // take 0. The 23 test comes first, so i = 253 gives 5 + 1 = 6, while i = 22 gives 0.
            const int kod = i % 23 == 0 ? 5 + i % 6 : i % 11 == 0 ? 0 : 1;
            // Now and then three records share a moment.
            const QDateTime when = start.addSecs(240LL * (i - i % 3 * (i % 5 == 0 ? 1 : 0)));
            // Moments step 240 seconds from the start; when i is a multiple of five the step falls
            // back to i rounded down to a multiple of three, so i = 5 lands on the moment of i =
            // 3. Direction flips every two records, the zone every three, and the visit number
            // runs 1 to 20 over the visitor records.
            for (const QVariant &v :
                 {QVariant(panels[i % 6]), QVariant(1 + i % 4), visitor ? QVariant() : QVariant(id),
                  QVariant(visitor ? 500 + i % 5 : 1000 + id), QVariant(when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                  QVariant((i / 2) % 2), QVariant(kod), QVariant(visitor ? 1 : 0),
                  QVariant(visitor ? 1 + (i / 7) % 20 : 0), QVariant(1 + (i / 3) % 2)})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        // Releases the prepared query's state before the transaction commits.
        q.finish();
        ASSERT_TRUE(t.commit().ok());
    }

    struct Case
    {
        const char *name;
        // The read as the report makes it, in the pieces given.
        std::function<db::Status(const db::Database &, db::RowSet &)> read;
        // One read of the report's whole statement.
        std::function<db::Statement()> whole;
    };

    // Every report that reads in pieces, in its forms that read
    // differently.
    std::vector<Case> cases(const ReportPieces &few)
    {
        std::vector<Case> out;
        // Each case's functions copy the statement and the piece sizes, so they stay usable after
        // the local filters and statements here are gone.
        const auto statement = [&out, few](const char *name, const ReportStatement &st) {
            out.push_back({name, [st, few](const db::Database &d, db::RowSet &rows) { return readReport(d, st, rows, few); },
                           [st] { return st.statement(); }});
        };
        const ConfigRecord onServer = server();
        // Both slots carry zone 3; slot 1's doors 1 and 2 and every door of slot 2 have local zone
        // 1.
        PanelTable zones;
        configure(zones, 1, 1, {3, 0}, {1, 1, 0, 0});
        configure(zones, 2, 4, {3, 0}, {1, 1, 1, 1});
        statement("a SERVER's card holders", initialCardHolderReport(onServer));
        statement("a CLIENT's card holders", initialCardHolderReport(client({1, 3, 4})));
        CardHolderFilters zone;
        zone.allZones = false;
        zone.zone = 3;
        zone.resultKind = 0;
        // Only zone 3, which both configured panels carry.
        statement("the card holders of a zone", cardHolderReportStatement(zone, onServer, zones));
        CardHolderFilters person;
        person.allPanels = false;
        person.panels = {1, 2, 3};
        // Card holder 14, card 1014, at panels 1 to 3 only.
        person.person = 14;
        statement("a card holder at chosen panels", cardHolderReportStatement(person, onServer, zones));
        statement("a CLIENT's visitors", initialVisitorReport(client({1, 2, 5})));
        VisitorFilters visitors;
        visitors.resultKind = 0;
        statement("a SERVER's visitors", visitorReportStatement(visitors, onServer, zones));
        statement("door operations", initialOtherEventsReport());
        // The three attendance lists for a day inside the records' span, looking back three days;
        // first in / last out is not among them.
        for (const auto &[name, type] : {std::pair{"present", AttendanceReportType::Present},
                                         std::pair{"absent", AttendanceReportType::Absent},
                                         std::pair{"passive", AttendanceReportType::Passive}}) {
            AttendanceChoices c;
            c.type = type;
            c.day = QDate(2024, 5, 6);
            c.lastDayText = QStringLiteral("3");
            // The translator passes texts through unchanged, and only the statement part of the
            // result is used.
            statement(name, attendanceStatement(c, onServer, zones, [](const QString &t) { return t; }).statement);
        }
        // The inside/outside reports have their own reader, which takes the filters and an extra
        // argument of 3, so their cases are built here rather than through statement().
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

} // namespace vt::test
