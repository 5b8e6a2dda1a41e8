// The four attendance reports run on a small database: who is listed on
// the edges of the day, of the look-back window, of the filters and of the
// zones, and what the filter description says.

#include "reports/attendancequery.h"

#include "panels/paneltable.h"
#include "reportfixture.h"
#include "settings/configrecord.h"

#include <QLocale>

using namespace vt;
using namespace vt::reports;

namespace {

// The day every report in this file asks about; at() and the passages count back from it.
const QDate kDay(2024, 6, 10);

// One AccessDatas row to insert; Kod and user kind default to a granted staff passage.
struct Passage
{
    int id;
    QVariant card;      // Null: a record without a card number
    int panel;
    int door;
    QDateTime when;
    int direction;
    int kod = 1;
    int kind = 0;
};

// A moment daysBefore days before kDay: at(0, 23, 59, 59) is kDay's last second and at(45, 0, 0,
// 1) one second past midnight 45 days earlier.
QDateTime at(int daysBefore, int h, int m, int s)
{
    return QDateTime(kDay.addDays(-daysBefore), QTime(h, m, s));
}

class AttendanceQueryTest : public test::SchemaDatabase
{
protected:
    void SetUp() override
    {
        SchemaDatabase::SetUp();
        // The doubled quote stores O'Reilly Ltd with an apostrophe, which the company and filter
        // text checks below expect back intact.
        exec(QStringLiteral("INSERT INTO Sirketler ([Sirket No], Adi) VALUES (1, 'O''Reilly Ltd'), (2, 'Beta')"));
        exec(QStringLiteral("INSERT INTO Departmanlar ([Departman No], Adi) VALUES (1, 'Muhasebe'), (2, 'Depo')"));
        exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (4, 'Yonetim')"));
        // One card holder: ID, card, group, company and [Kullanici Tipi].
        struct Holder
        {
            int id, card, group, company, kind;
        };
        // 1..9: the card number is 1000 + ID; 7 is a visitor card's row.
        const Holder holders[] = {{1, 1001, 1, 1, 0}, {2, 1002, 1, 1, 0}, {3, 1003, 1, 2, 0},
                                  {4, 1004, 4, 2, 0}, {5, 1005, 4, 2, 0}, {6, 1006, 4, 2, 0},
                                  {7, 1007, 4, 2, 1}, {8, 1008, 4, 2, 0}, {9, 1009, 1, 1, 0}};
        // The given name is bound as a value; the surname O'Brien is written with a doubled quote
        // in the statement itself, and every holder is in department 1.
        for (const Holder &h : holders)
            exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Sirket No], "
                                "[Departman No], [Kullanici Tipi]) VALUES (:id, :card, :name, 'O''Brien', "
                                ":group, :company, 1, :kind)"),
                 {{QStringLiteral(":id"), h.id},
                  {QStringLiteral(":card"), h.card},
                  {QStringLiteral(":name"), QStringLiteral("Kisi %1").arg(h.id)},
                  {QStringLiteral(":group"), h.group},
                  {QStringLiteral(":company"), h.company},
                  {QStringLiteral(":kind"), h.kind}});

        // Each passage tests one edge; the expected lists in the cases below rest on these rows,
        // so changing one moves several cases.
        const Passage passages[] = {
            {1, 1001, 1, 1, at(0, 0, 0, 1), 0},            // first second of the day, zone 1
            {2, 1002, 7, 2, at(0, 23, 59, 59), 0},         // last second, panel 7 in slot 2: zone 2
            {3, 1003, 1, 1, at(0, 0, 0, 0), 0},            // midnight: the day before's window
            {4, 1004, 1, 1, at(0, 10, 0, 0), 1},           // an exit only
            {5, 1005, 1, 1, at(0, 9, 0, 0), 0, 0},         // a denied entry
            {6, 999, 1, 1, at(0, 9, 0, 0), 0},             // the card before it was changed
            {7, 1007, 1, 1, at(0, 9, 0, 0), 0, 1, 1},      // a visitor's passage
            {8, 1008, 1, 1, at(45, 0, 0, 1), 0},           // first second of the look-back
            {9, 1009, 1, 4, at(0, 8, 0, 0), 0},            // door 4: local zone 3, no zone
            {9, 1009, 1, 4, at(0, 12, 0, 0), 0},
            {9, 1999, 2, 1, at(0, 17, 0, 0), 1},           // a second card; panel 2 is not slot 2's
            {50, 5050, 1, 1, at(0, 9, 30, 0), 0},          // nobody in Users
            {0, QVariant(), 1, 1, at(0, 11, 0, 0), 0},     // no card number
        };
        // Moments go in through db::dateTimeValue, the same form the first/last test compares
        // against.
        for (const Passage &p : passages)
            exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                                "Kod, [Kullanici Tipi]) VALUES (:p, :d, :id, :card, :t, :dir, :kod, :kind)"),
                 {{QStringLiteral(":p"), p.panel},
                  {QStringLiteral(":d"), p.door},
                  {QStringLiteral(":id"), p.id},
                  {QStringLiteral(":card"), p.card},
                  {QStringLiteral(":t"), db::dateTimeValue(p.when)},
                  {QStringLiteral(":dir"), p.direction},
                  {QStringLiteral(":kod"), p.kod},
                  {QStringLiteral(":kind"), p.kind}});

        // Slot 1: zones 1 and 2, door 3 to zone 2, door 4 with a local
        // zone the table does not know. Slot 2 holds panel 7. Slot 3
        // carries zone 3 but no door leads there.
        test::ReportDatabase::configure(panels, 1, 1, {1, 2}, {1, 0, 2, 3});
        // Slot 2 holds panel 7, so a zone 2 match depends on the panel number in the slot, not on
        // a panel numbered 2.
        test::ReportDatabase::configure(panels, 2, 7, {2, 0}, {1, 1, 1, 1});
        // Zone 3 is carried here, but every door of this slot has local zone 0.
        test::ReportDatabase::configure(panels, 3, 3, {3, 0}, {0, 0, 0, 0});
        server.StationMode = 1;
        client.StationMode = 0;
        // The client watches panel 3 only, the panel in slot 3 whose doors all have local zone 0.
        client.setWatchPanel(3, 1);
    }

    PanelTable panels;
    ConfigRecord server;
    ConfigRecord client;
};

// "ID/card" of each row, sorted ("-" for no card).
QStringList people(const db::RowSet &rows)
{
    // Sorted text, so the comparison ignores the order a report returns; a Null card shows as a
    // dash.
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QVariant card = rows.value(r, QStringLiteral("Kart ID"));
        out << QStringLiteral("%1/%2").arg(rows.value(r, QStringLiteral("ID")).toInt())
                   .arg(card.isNull() ? QStringLiteral("-") : card.toString());
    }
    out.sort();
    return out;
}

// Expected entries for holders whose card is 1000 + ID, sorted the same way: ids({2, 9}) gives
// 2/1002 and 9/1009.
QStringList ids(std::initializer_list<int> list)
{
    QStringList out;
    for (int id : list)
        out << QStringLiteral("%1/%2").arg(id).arg(1000 + id);
    out.sort();
    return out;
}

TEST_F(AttendanceQueryTest, EachReportListsThePeopleOfItsWindow)
{
    using T = AttendanceReportType;
    // Zone 4 is carried by no panel in the table; zone 3 is carried by a panel none of whose doors
    // reach it.
    const LookupChoice zone1{1, QStringLiteral("Ana Giriş")}, zone2{2, QStringLiteral("Depo")},
        zone3{3, QStringLiteral("Arşiv")}, zone4{4, QStringLiteral("Boş")};
    const LookupChoice genel{1, QStringLiteral("Genel")}, oreilly{1, QStringLiteral("O'Reilly Ltd")};
    // Each ID and card pair seen on kDay, including ID 50 who has no Users row, the cardless
    // record as 0/- and both of holder 9's cards; 3 (midnight), 5 (denied), 7 (visitor) and 8 (not
    // on the day) are left out.
    QStringList firstLastAll{QStringLiteral("0/-"), QStringLiteral("1/1001"), QStringLiteral("2/1002"),
                             QStringLiteral("4/1004"), QStringLiteral("50/5050"), QStringLiteral("6/999"),
                             QStringLiteral("9/1009"), QStringLiteral("9/1999")};
    // Plain string sort, as people() does, so 50/5050 comes before 6/999.
    firstLastAll.sort();
    // Company 1 holds holders 1, 2 and 9; this list is already in sorted order.
    QStringList firstLastOreilly{QStringLiteral("1/1001"), QStringLiteral("2/1002"), QStringLiteral("9/1009"),
                                 QStringLiteral("9/1999")};

    // Empty optionals mean no filter, a null lastDay leaves lastDayText at its default, and
    // onClient reads with the client's settings.
    struct Case
    {
        const char *what;
        T type;
        std::optional<LookupChoice> zone;
        std::optional<LookupChoice> group;
        std::optional<LookupChoice> company;
        QString lastDay;
        bool onClient;
        QStringList expected;
    };
    // Absent is everyone in Users less the present: within Genel (holders 1, 2, 3, 9) with 1, 2
    // and 9 present, only 3 remains. Passive lists holders with no counted passage in the
    // look-back: with 45 days holder 8's record one second past midnight counts, with 44 it does
    // not and 8 is listed.
    const Case cases[] = {
        {"present: 00:00:01 and 23:59:59 count, midnight, exits, denials, an old card do not", T::Present, {}, {}, {},
         {}, false, ids({1, 2, 9})},
        {"absent: the rest, a visitor card's row too; a record without a card empties nothing", T::Absent, {}, {}, {},
         {}, false, ids({3, 4, 5, 6, 7, 8})},
        {"absent within a group", T::Absent, {}, genel, {}, {}, false, ids({3})},
        {"present in zone 1", T::Present, zone1, {}, {}, {}, false, ids({1})},
        {"present in zone 2: panel 7 in slot 2, not panel 2", T::Present, zone2, {}, {}, {}, false, ids({2})},
        {"absent in zone 2", T::Absent, zone2, {}, {}, {}, false, ids({1, 3, 4, 5, 6, 7, 8, 9})},
        {"present in a zone whose panel has no door there", T::Present, zone3, {}, {}, {}, false, {}},
        {"present in a zone nobody carries: every panel", T::Present, zone4, {}, {}, {}, false, ids({1, 2, 9})},
        {"client watching 3 only: zone 1 adds nothing", T::Present, zone1, {}, {}, {}, true, ids({1, 2, 9})},
        {"client watching 3 only: zone 3 still matches none", T::Present, zone3, {}, {}, {}, true, {}},
        {"passive 45 days covers 46 days, either direction", T::Passive, {}, {}, {}, QStringLiteral("45"), false,
         ids({5, 6, 7})},
        {"passive 44 days misses the 46th day", T::Passive, {}, {}, {}, QStringLiteral("44"), false,
         ids({5, 6, 7, 8})},
        {"passive 0: only the day", T::Passive, {}, {}, {}, QStringLiteral("0"), false, ids({3, 5, 6, 7, 8})},
        {"passive with no number: only the day", T::Passive, {}, {}, {}, QStringLiteral("abc"), false,
         ids({3, 5, 6, 7, 8})},
        {"passive -3: nothing counts, everybody listed", T::Passive, {}, {}, {}, QStringLiteral("-3"), false,
         ids({1, 2, 3, 4, 5, 6, 7, 8, 9})},
        {"first in / last out: per ID and card, unknown ID and cardless kept", T::FirstInLastOut, {}, {}, {}, {},
         false, firstLastAll},
        {"first in / last out with a company: records of unknown IDs dropped", T::FirstInLastOut, {}, {}, oreilly,
         {}, false, firstLastOreilly},
        {"first in / last out in zone 2", T::FirstInLastOut, zone2, {}, {}, {}, false,
         QStringList{QStringLiteral("2/1002")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AttendanceChoices choices;
        choices.type = c.type;
        choices.zone = c.zone;
        choices.group = c.group;
        choices.company = c.company;
        choices.day = kDay;
        // Set only when given, so cases without a count keep the default text.
        if (!c.lastDay.isNull())
            choices.lastDayText = c.lastDay;
        // The identity translator leaves every text as written.
        const AttendanceStatement st = attendanceStatement(choices, c.onClient ? client : server, panels,
                                                           [](const QString &t) { return t; });
        db::RowSet rows;
        // Reads the whole statement in one go; reading in pieces is tested separately below.
        const db::Status status = readReport(db, st.statement.statement(), rows);
        // Prints the SQL on failure to show which statement the case built.
        ASSERT_TRUE(status.ok()) << status.error().toStdString() << "\n" << st.statement.sql().toStdString();
        EXPECT_EQ(people(rows), c.expected);
        // The column set depends only on the report type.
        EXPECT_EQ(rows.columns(), attendanceColumns(c.type));
        // Names travel as values or not at all.
        EXPECT_FALSE(st.statement.sql().contains(QLatin1Char('\'')));
    }
}

// Every column of every row, in the order read, a line each.
std::string lines(const db::RowSet &rows)
{
    // Keeps row order, unlike people(), and shows Null as a dash, so a difference in order or a
    // Null read back as text fails the comparison.
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c)
            cells << (rows.value(r, c).isNull() ? QStringLiteral("-") : rows.value(r, c).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char('\n')).toStdString();
}

// The three lists of card holders read in pieces of two card holders give
// the rows of one read of the whole statement, in its order: the pieces ask
// their own questions of the records (the day's records, a seek of each
// card), one read asks the whole list's. (The lists' cases above read the
// whole statement.) With a card holder without a card
// number the list that can name him is read in one go.
TEST_F(AttendanceQueryTest, ThePiecesGiveTheRowsAndOrderOfOneRead)
{
    using T = AttendanceReportType;
    const LookupChoice zone1{1, QStringLiteral("Ana Giriş")}, zone2{2, QStringLiteral("Depo")};
    const LookupChoice genel{1, QStringLiteral("Genel")};
    struct Case
    {
        const char *what;
        T type;
        std::optional<LookupChoice> zone;
        std::optional<LookupChoice> group;
        QString lastDay;
    };
    const Case cases[] = {
        {"present", T::Present, {}, {}, {}},
        {"present in zone 2", T::Present, zone2, {}, {}},
        {"absent", T::Absent, {}, {}, {}},
        {"absent in zone 1 within a group", T::Absent, zone1, genel, {}},
        {"passive 45 days", T::Passive, {}, {}, QStringLiteral("45")},
        {"passive 44 days", T::Passive, {}, {}, QStringLiteral("44")},
        {"passive 0 days in zone 1", T::Passive, zone1, {}, QStringLiteral("0")},
        {"passive -3 days", T::Passive, {}, {}, QStringLiteral("-3")},
    };
    // The second pass adds holder 10 with a Null card in group Genel; the row stays for the rest
    // of the test.
    for (const bool cardless : {false, true}) {
        if (cardless)
            exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, [Grup No], [Kullanici Tipi]) "
                                "VALUES (10, NULL, 'Kartsız', 1, 0)"));
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (cardless ? ", a card holder without a card" : ""));
            AttendanceChoices choices;
            choices.type = c.type;
            choices.zone = c.zone;
            choices.group = c.group;
            choices.day = kDay;
            if (!c.lastDay.isNull())
                choices.lastDayText = c.lastDay;
            // The same statement serves both reads, so only the way of reading differs.
            const AttendanceStatement st = attendanceStatement(choices, server, panels, [](const QString &t) { return t; });
            db::RowSet whole;
            ASSERT_TRUE(readReport(db, st.statement.statement(), whole).ok());
            // Counted by the piece callback; nine or ten holders two at a time take at least five
            // pieces (9 / 2 rounded up is 5), and with the cardless holder the absent and passive
            // lists are expected to take none.
            int pieces = 0;
            db::RowSet inPieces;
            // Given the ReportStatement itself and a ReportPieces, readReport reads in pieces,
            // unlike the one-go read of statement() above.
            const db::Status read =
                readReport(db, st.statement, inPieces, ReportPieces{2, 100, 1, 2, [&pieces](int) { ++pieces; }});
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            // Compared as text line by line, so both the values and their order must match.
            EXPECT_EQ(lines(inPieces), lines(whole));
            EXPECT_EQ(inPieces.columns(), whole.columns());
            // Nine card holders, or ten, read two at a time.
            if (cardless && c.type != T::Present)
                EXPECT_EQ(pieces, 0);
            else
                EXPECT_GE(pieces, 5);
        }
    }
}

TEST_F(AttendanceQueryTest, FirstAndLastAreTheEdgeRecordsOfTheDay)
{
    // Holder 9 has two records on card 1009, at 08:00 and 12:00, and one on card 1999, which comes
    // out as a row of its own.
    AttendanceChoices choices;
    choices.type = AttendanceReportType::FirstInLastOut;
    choices.day = kDay;
    const AttendanceStatement st = attendanceStatement(choices, server, panels, [](const QString &t) { return t; });
    db::RowSet rows;
    ASSERT_TRUE(readReport(db, st.statement.statement(), rows).ok());
    // The flags prove the rows were found, so the checks inside the loop actually ran.
    bool seen9 = false, seen50 = false;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.value(r, QStringLiteral("Kart ID")).toInt() == 1009) {
            seen9 = true;
            EXPECT_EQ(rows.value(r, QStringLiteral("İlk Kayıt")), db::dateTimeValue(at(0, 8, 0, 0)));
            EXPECT_EQ(rows.value(r, QStringLiteral("Son Kayıt")), db::dateTimeValue(at(0, 12, 0, 0)));
            // The company name comes back with its apostrophe.
            EXPECT_EQ(rows.value(r, QStringLiteral("Şirket")).toString(), QStringLiteral("O'Reilly Ltd"));
        }
        if (rows.value(r, QStringLiteral("ID")).toInt() == 50) {
            seen50 = true;
            // ID 50 has no Users row, so the name comes back Null.
            EXPECT_TRUE(rows.value(r, QStringLiteral("Adi")).isNull());
        }
    }
    EXPECT_TRUE(seen9);
    EXPECT_TRUE(seen50);
    // In ID order.
    for (int r = 1; r < rows.rowCount(); ++r)
        EXPECT_LE(rows.value(r - 1, QStringLiteral("ID")).toInt(), rows.value(r, QStringLiteral("ID")).toInt());
}

TEST_F(AttendanceQueryTest, FilterTextNamesWhatTheReportWasLimitedTo)
{
    using T = AttendanceReportType;
    // The day in the default locale's short form, which the filter text is expected to use.
    const QString day = QLocale().toString(kDay, QLocale::ShortFormat);
    const LookupChoice zone{1, QStringLiteral("Ana Giriş")};
    // The names differ from those stored in the database, so the filter text is shown to use the
    // names handed in.
    const LookupChoice group{4, QStringLiteral("Yönetim")}, company{1, QStringLiteral("O'Reilly Ltd")};
    struct Case
    {
        T type;
        bool filtered;
        QString filterText;
        QString zoneName;
    };
    // Only first in / last out names the group and company, present and absent name the zone, and
    // each filtered text ends with a dash. Passive runs unfiltered and, without a lastDayText,
    // reports 45 days.
    const Case cases[] = {
        {T::FirstInLastOut, true,
         QStringLiteral("Yönetim - O'Reilly Ltd - Ana Giriş - ") + day + QStringLiteral(" - "),
         QStringLiteral("Ana Giriş")},
        {T::Present, true, QStringLiteral("Ana Giriş - ") + day + QStringLiteral(" - "), QStringLiteral("Ana Giriş")},
        {T::Absent, true, QStringLiteral("Ana Giriş - ") + day + QStringLiteral(" - "), QStringLiteral("Ana Giriş")},
        {T::Passive, false, day + QStringLiteral(" - 45 Days"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        AttendanceChoices choices;
        choices.type = c.type;
        choices.day = kDay;
        if (c.filtered) {
            choices.group = group;
            choices.company = company;
            choices.zone = zone;
        }
        // Only Gün is translated, so the passive text must ask the translator for that word.
        const AttendanceStatement st = attendanceStatement(choices, server, panels, [](const QString &t) {
            return t == QStringLiteral("Gün") ? QStringLiteral("Days") : t;
        });
        EXPECT_EQ(st.filterText, c.filterText);
        // The zone name is empty when no zone was chosen.
        EXPECT_EQ(st.zoneName, c.zoneName);
    }
}

// The cases fix the parsing: leading spaces are skipped, reading stops at the first non-digit, no
// number gives 0, a minus sign is kept, and 1e300 comes out as 1000000.
TEST(AttendanceDays, LastDayCountReadsTheLeadingNumber)
{
    const struct
    {
        const char *text;
        int days;
    } cases[] = {{"45", 45}, {"  7 days", 7}, {"abc", 0}, {"", 0}, {"-3", -3}, {"2.9", 2}, {"1e300", 1000000}};
    // The text is printed with a failure to name the case.
    for (const auto &c : cases)
        EXPECT_EQ(lastDayCount(QString::fromUtf8(c.text)), c.days) << c.text;
}

} // namespace
