/*
 * Checks the SQL monitorList builds for every monitor mode against a hand-written reference query,
 * along with the mode mapping, colours and the tab table. reference spells out the expected
 * statement: the mode's code range, the client panel filter, the joins, DISTINCT where the mode
 * merges copies, newest-first order and a 100-row limit. The fixture runs either statement on its
 * database through run. expectSameList then compares the two results while allowing ties within
 * one second. Further tests read back which codes each list shows, how equal records merge, how
 * the client filter behaves, and the colours per mode and per code.
 */
#include "accessdatasfixture.h"
#include "database/rowset.h"
#include "database/views.h"
#include "monitoring/monitorqueries.h"

#include <QRandomGenerator>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

// Makes gtest failure messages print QString values as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::monitoring;
using schema::StationMode;

namespace {

// The ten modes the lists serve; 3 and 7 are left out because they fall back to Granted.
const QList<int> kAllModes{0, 1, 2, 4, 5, 6, 8, 9, 20, 21};

// The 18 card-holder columns in the order the lists must give them.
const QStringList kCardHolderColumns{"ID",     "Kart ID", "Adi",   "Soyadi", "Sirket",   "Departman",
                                     "TCKimlik", "Plaka", "Blok",  "Daire",  "Grup Adi", "Panel",
                                     "Kapi",   "Gecis",   "Tarih", "Kod",    "Resim",    "Canli Resim"};
const QStringList kOperationColumns{"ID", "Panel ID", "Kapi ID", "Gecis", "Operasyon", "Tarih"};

// Mode 20 adds Kayit No to the card-holder columns and mode 21 adds Kayit No and Kod to the
// operation columns. Mode 4 has its own eight columns without holder fields.
QStringList expectedColumns(int mode)
{
    switch (mode) {
    case 20: return kCardHolderColumns + QStringList{"Kayit No"};
    case 4: return {"ID", "Kart ID", "Panel", "Kapi", "Gecis", "Tarih", "Kod", "Canli Resim"};
    case 5: case 6: case 8: case 9: return kOperationColumns;
    case 21: return kOperationColumns + QStringList{"Kayit No", "Kod"};
    default: return kCardHolderColumns;
    }
}

// The list as one plain pass over the table would give it: every record of
// the mode's codes and the station's panels, joined, merged where the mode
// merges, newest first, the first 100.
db::Statement reference(int mode, StationMode station, const QList<int> &watched)
{
    QString where;
    // Four modes cover a range of codes: 20 takes 0–4, 6 takes 6–7, 9 takes 9–10 and 21 takes
    // 5–10. Every other mode is a single code equal to the mode.
    switch (mode) {
    case 20: where = "AccessDatas.Kod >= 0 AND AccessDatas.Kod <= 4"; break;
    case 6: where = "AccessDatas.Kod >= 6 AND AccessDatas.Kod <= 7"; break;
    case 9: where = "AccessDatas.Kod >= 9 AND AccessDatas.Kod <= 10"; break;
    case 21: where = "AccessDatas.Kod >= 5 AND AccessDatas.Kod <= 10"; break;
    default: where = QStringLiteral("AccessDatas.Kod = %1").arg(mode);
    }
    // Clients narrow every list except mode 4 to the panels clientPanelFilter gives for the
    // watched list. The undefined-card test relies on mode 4 never being filtered.
    if (station == StationMode::Client && mode != 4) {
        QStringList list;
        for (int p : schema::views::clientPanelFilter(watched))
            list << QString::number(p);
        where += " AND AccessDatas.[Panel ID] IN(" + list.join(',') + ")";
    }
    // Holder fields come through LEFT JOINs, so a record whose ID has no Users row is still listed
    // with null holder cells.
    const QString joins =
        "FROM AccessDatas LEFT JOIN Users ON Users.ID = AccessDatas.ID "
        "LEFT JOIN GroupsMaster ON GroupsMaster.[Grup No] = Users.[Grup No] "
        "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] "
        "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No] "
        "LEFT JOIN Bloklar ON Users.[Blok No] = Bloklar.[Blok No] ";
    const QString cardHolder =
        "AccessDatas.ID AS [ID], AccessDatas.[Kart ID] AS [Kart ID], Users.Adi AS [Adi], Users.Soyadi AS [Soyadi], "
        "Sirketler.Adi AS [Sirket], Departmanlar.Adi AS [Departman], Users.TCKimlik AS [TCKimlik], "
        "Users.Plaka AS [Plaka], Bloklar.Adi AS [Blok], Users.Daire AS [Daire], GroupsMaster.[Grup Adi] AS [Grup Adi], "
        "AccessDatas.[Panel ID] AS [Panel], AccessDatas.[Kapi ID] AS [Kapi], AccessDatas.[Gecis Tipi] AS [Gecis], "
        "AccessDatas.Tarih AS [Tarih], AccessDatas.Kod AS [Kod], Users.Resim AS [Resim], "
        "AccessDatas.[Canli Resim] AS [Canli Resim]";
    const QString operation =
        "AccessDatas.ID AS [ID], AccessDatas.[Panel ID] AS [Panel ID], AccessDatas.[Kapi ID] AS [Kapi ID], "
        "AccessDatas.[Gecis Tipi] AS [Gecis], CodeOperation.Operasyon AS [Operasyon], AccessDatas.Tarih AS [Tarih]";
    // Operation records join CodeOperation on AccessDatas.ID, because they keep their operation
    // code in ID.
    const QString operationFrom = "FROM AccessDatas LEFT JOIN CodeOperation ON CodeOperation.TKod = AccessDatas.ID ";
    QString sql;
    switch (mode) {
    // DISTINCT merges exact repeats, but selecting Kayit No keeps copies with different record
    // numbers apart. Kayit No also breaks ties within one second.
    case 20:
        sql = "SELECT DISTINCT " + cardHolder + ", AccessDatas.[Kayit No] AS [Kayit No] " + joins + "WHERE " + where +
              " ORDER BY AccessDatas.Tarih DESC, AccessDatas.[Kayit No] DESC LIMIT 100";
        break;
    case 4:
        // Mode 4 reads AccessDatas alone, with no joins, and merges exact repeats.
        sql = "SELECT DISTINCT AccessDatas.ID AS [ID], AccessDatas.[Kart ID] AS [Kart ID], "
              "AccessDatas.[Panel ID] AS [Panel], AccessDatas.[Kapi ID] AS [Kapi], AccessDatas.[Gecis Tipi] AS [Gecis], "
              "AccessDatas.Tarih AS [Tarih], AccessDatas.Kod AS [Kod], AccessDatas.[Canli Resim] AS [Canli Resim] "
              "FROM AccessDatas WHERE " + where + " ORDER BY AccessDatas.Tarih DESC LIMIT 100";
        break;
    case 5: case 6: case 8: case 9:
        // Operation lists have no DISTINCT, so each stored copy of an event is listed.
        sql = "SELECT " + operation + " " + operationFrom + "WHERE " + where +
              " ORDER BY AccessDatas.Tarih DESC, AccessDatas.[Kayit No] DESC LIMIT 100";
        break;
    case 21:
        sql = "SELECT " + operation + ", AccessDatas.[Kayit No] AS [Kayit No], AccessDatas.Kod AS [Kod] " +
              operationFrom + "WHERE " + where + " ORDER BY AccessDatas.Tarih DESC, AccessDatas.[Kayit No] DESC LIMIT 100";
        break;
    default:
        // The single-code card-holder lists merge repeats and order by time alone.
        sql = "SELECT DISTINCT " + cardHolder + " " + joins + "WHERE " + where +
              " ORDER BY AccessDatas.Tarih DESC LIMIT 100";
    }
    // No bound values; every condition is written into the SQL text.
    return {sql, {}};
}

class MonitorQueries : public test::AccessDatasFixture
{
protected:
    std::unique_ptr<db::RowSet> run(const db::Statement &s)
    {
        auto rows = std::make_unique<db::RowSet>();
        const db::Status read = rows->query(db, s);
        // A failed query is reported with its SQL and error, but the empty rowset is still
        // returned so the caller's comparisons also show the mismatch.
        EXPECT_TRUE(read.ok()) << s.sql.toStdString() << ": " << read.error().toStdString();
        return rows;
    }

    std::unique_ptr<db::RowSet> list(int mode, StationMode station, const QList<int> &watched = {})
    {
        // Goes through monitorModeFrom, so raw numbers outside the table reach monitorList the
        // same way the code passes them.
        return run(monitorList(monitorModeFrom(mode), station, watched));
    }
};

// Rows as comparable text.
QStringList flatten(const QList<db::Row> &rows)
{
    QStringList out;
    for (const auto &r : rows) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

// The same rows newest first. Records of one second may come in either
// order, and at the oldest second of a full list either of them may be the
// one that made the hundred.
void expectSameList(const db::RowSet &got, const db::RowSet &want)
{
    // ASSERT stops here so the loop below never reads rows one side lacks.
    ASSERT_EQ(got.rowCount(), want.rowCount());
    QStringList gotTimes, wantTimes;
    for (int r = 0; r < got.rowCount(); ++r) {
        gotTimes << got.value(r, "Tarih").toString();
        wantTimes << want.value(r, "Tarih").toString();
    }
    EXPECT_EQ(gotTimes, wantTimes);
    // In a full list, only rows strictly newer than the oldest second have their contents
    // compared; shorter lists compare every row.
    const QString boundary = got.rowCount() == 100 ? gotTimes.last() : QString();
    const auto inside = [&boundary](const db::RowSet &rows) {
        QList<db::Row> kept;
        for (const auto &r : rows.rows())
            if (boundary.isEmpty() || r.at(rows.column("Tarih")).toString() > boundary)
                kept << r;
        QStringList flat = flatten(kept);
        // Sorting lets rows of one second match whatever order the two queries gave them in.
        flat.sort();
        return flat;
    };
    EXPECT_EQ(inside(got), inside(want));
}

} // namespace

TEST_F(MonitorQueries, EveryModeOnBothStationsListsWhatOnePassWouldInItsColumnOrder)
{
    // Records of every code on watched, unwatched and other makers' panels,
    // from card holders with and without a row, with records repeated
    // exactly (same second) and more than 100 records of the common codes.
    // They are stored out of time order, as downloads store older records
    // after newer live events.
    QRandomGenerator rng(4242);
    const int panels[] = {1, 3, 5, 12, 70};
    const int ids[] = {7, 8, 99, 5, 6, 8, 9, 10};
    QList<test::AccessRecord> records;
    int second = 0;
    for (int i = 0; i < 1500; ++i) {
        test::AccessRecord r;
        r.panel = panels[rng.bounded(5)];
        r.door = 1 + int(rng.bounded(4));
        // A third of draws force code 1, so the granted list runs well past 100; the rest pick any
        // code from 0 to 10.
        r.kod = rng.bounded(3) == 0 ? 1 : int(rng.bounded(11));
        r.id = ids[rng.bounded(8)];
        // ID 99 gets card 0; every other ID gets 1000 plus the ID.
        r.card = r.id == 99 ? 0 : 1000 + r.id;
        r.direction = int(rng.bounded(2));
        r.snapshot = rng.bounded(4) == 0 ? QVariant(QStringLiteral("snap%1.jpg").arg(i)) : QVariant();
        // In the older part of the table a third of the records share their
        // second with the one before; the newer part has a second of its own
        // for every record but the repeated ones.
        if (i >= 1000 || rng.bounded(3) != 0)
            second += 1 + int(rng.bounded(30));
        r.when = base.addSecs(second);
        records << r;
        if (rng.bounded(10) == 0)
            records << r;   // the same event stored twice
    }
    // Fisher–Yates shuffle with the seeded generator: the insert order is scrambled, yet the same
    // on every run.
    for (int i = int(records.size()) - 1; i > 0; --i)
        records.swapItemsAt(i, int(rng.bounded(i + 1)));
    {
        // One transaction holds all the inserts, committed once.
        db::Transaction t(db);
        for (const auto &r : records)
            add(r);
        ASSERT_TRUE(t.commit().ok());
    }

    for (const StationMode station : {StationMode::Server, StationMode::Client}) {
        for (int mode : kAllModes) {
            SCOPED_TRACE(QStringLiteral("mode %1 %2").arg(mode).arg(station == StationMode::Server ? "SERVER" : "CLIENT 3,12").toStdString());
            const auto got = list(mode, station, {3, 12});
            EXPECT_EQ(got->columns(), expectedColumns(mode));
            const auto want = run(reference(mode, station, {3, 12}));
            // An empty reference would make the comparison prove nothing, so each mode must list
            // at least one record.
            ASSERT_GT(want->rowCount(), 0);
            expectSameList(*got, *want);
        }
    }
}

TEST_F(MonitorQueries, ModesOutsideTheTableListGrantedPassagesAndCodeThreeOnlyTheAllPassagesList)
{
    for (int kod = 0; kod <= 10; ++kod)
        add({.panel = 3, .id = kod >= 5 ? kod : 7, .card = 3000 + kod, .kod = kod});

    // Negative, unused and large numbers must all map to Granted and build exactly the Granted
    // SQL.
    for (int odd : {3, 7, -1, 22, 32767}) {
        SCOPED_TRACE(odd);
        EXPECT_EQ(monitorModeFrom(odd), MonitorMode::Granted);
        EXPECT_EQ(monitorList(monitorModeFrom(odd), StationMode::Client, {3}).sql,
                  monitorList(MonitorMode::Granted, StationMode::Client, {3}).sql);
    }

    // Which codes each list shows, read back from the lists.
    const QMap<int, QSet<int>> expected{{0, {0}},       {1, {1}},       {2, {2}},          {4, {4}},
                                        {20, {0, 1, 2, 3, 4}}, {5, {5}}, {6, {6, 7}},        {8, {8}},
                                        {9, {9, 10}},   {21, {5, 6, 7, 8, 9, 10}}};
    // Code 3 appears only in mode 20 and code 7 only in modes 6 and 21, both read back from the
    // listed rows.
    for (int mode : kAllModes) {
        SCOPED_TRACE(mode);
        const auto rows = list(mode, StationMode::Client, {3});
        QSet<int> codes;
        for (int r = 0; r < rows->rowCount(); ++r) {
            if (rows->hasColumn("Kod"))
                codes << rows->value(r, "Kod").toInt();
            else   // the operation lists carry the operation code in ID
                codes << rows->value(r, "ID").toInt();
        }
        EXPECT_EQ(codes, expected.value(mode));
    }
}

TEST_F(MonitorQueries, EqualRecordsMergeExceptWhereTheRecordNumberOrNoMergingKeepsThemApart)
{
    const QDateTime t = base.addSecs(3600);
    for (int kod : {1, 4, 5})
        for (int copy = 0; copy < 2; ++copy)
            add({.panel = 3, .id = kod == 5 ? 5 : 7, .when = t.addSecs(kod), .kod = kod});

    // Modes 1 and 4 merge each pair into one row. Mode 20 keeps all four copies of codes 1 and 4
    // because their Kayit No differ. Modes 5 and 21 keep both code 5 copies. Server and a client
    // watching panel 3 must agree.
    const struct
    {
        int mode;
        int rows;
    } cases[] = {{1, 1}, {4, 1}, {20, 4}, {5, 2}, {21, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(list(c.mode, StationMode::Server)->rowCount(), c.rows);
        EXPECT_EQ(list(c.mode, StationMode::Client, {3})->rowCount(), c.rows);
    }
}

TEST_F(MonitorQueries, TheUndefinedCardListHasNoStationFilterAndAClientWatchingNothingSeesOnlyIt)
{
    for (int kod = 0; kod <= 10; ++kod)
        add({.panel = 5, .id = kod >= 5 ? kod : 7, .kod = kod});

    for (int mode : kAllModes) {
        SCOPED_TRACE(mode);
        // A client watching nothing, or 3 and 12, sees only mode 4's single record, since mode 4
        // has no station filter.
        EXPECT_EQ(list(mode, StationMode::Client, {})->rowCount(), mode == 4 ? 1 : 0);
        EXPECT_EQ(list(mode, StationMode::Client, {3, 12})->rowCount(), mode == 4 ? 1 : 0);
        EXPECT_GE(list(mode, StationMode::Server)->rowCount(), 1);
        // Numbers outside 1..64 never widen a client's list.
        EXPECT_EQ(list(mode, StationMode::Client, {0, 65, 200, -5, 5000})->rowCount(), mode == 4 ? 1 : 0);
    }
    // Watching panel 5 lets the client see the one code 1 record.
    EXPECT_EQ(list(1, StationMode::Client, {5})->rowCount(), 1);
}

TEST_F(MonitorQueries, ColoursOfTheListsByModeAndByResultCode)
{
    // Values are packed blue, green, red from the high byte: mode 2's 0x8080FF is blue 128, green
    // 128, red 255, the QColor(255, 128, 128) the grid shows. Modes 3 and 99 fall back to
    // Granted's colour.
    const QMap<int, std::uint32_t> backgrounds{{1, 0x80FF80}, {2, 0x8080FF}, {0, 0x80FFFF}, {4, 0xE0E0E0},
                                              {5, 0xFFC0FF}, {6, 0xFFFFC0}, {9, 0xC0E0FF}, {8, 0xFFC0C0},
                                              {3, 0x80FF80}, {99, 0x80FF80}};
    for (auto it = backgrounds.begin(); it != backgrounds.end(); ++it)
        EXPECT_EQ(listBackgroundBgr(monitorModeFrom(it.key())), it.value()) << it.key();
    // The two all lists get no background value, which is why the grid keeps the one before.
    EXPECT_FALSE(listBackgroundBgr(MonitorMode::AllPassages));
    EXPECT_FALSE(listBackgroundBgr(MonitorMode::AllOperations));

    EXPECT_EQ(codeColour(1), QColor(128, 255, 128));
    EXPECT_EQ(codeColour(2), QColor(255, 128, 128));
    EXPECT_EQ(codeColour(0), QColor(255, 255, 128));
    EXPECT_EQ(codeColour(4), QColor(224, 224, 224));
    EXPECT_EQ(codeColour(5), QColor(255, 192, 255));
    EXPECT_EQ(codeColour(6), QColor(192, 255, 255));
    EXPECT_EQ(codeColour(8), QColor(192, 192, 255));
    // Code 9 shares code 6's colour.
    EXPECT_EQ(codeColour(9), codeColour(6));
    // Codes with no colour of their own, including 3, 7 and 10, are white.
    for (int white : {3, 7, 10, 11, -1})
        EXPECT_EQ(codeColour(white), QColor(Qt::white)) << white;
}

TEST(MonitorTabs, TabsChooseTheirModes)
{
    // Indexed by tab: tabs 0 and 1 both give mode 1, and tab 11 gives Granted as well.
    const int modes[] = {1, 1, 2, 0, 4, 20, 5, 6, 9, 8, 21, 1};
    for (int tab = 0; tab <= 11; ++tab)
        EXPECT_EQ(monitorModeOfTab(tab), modes[tab]) << tab;
}
