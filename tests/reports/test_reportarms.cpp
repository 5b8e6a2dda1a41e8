// Newest-first reports narrowed by a list (a CLIENT's panels, chosen
// panels, a zone, the door operations' codes) read in pieces: every piece
// walks only its own records, each way in straight off its index, and
// sorts no more than the rows it gives; the pieces give what one read of
// the whole statement gives, row for row and value for value (moments
// shared by several panels, records equal in every reported column,
// records without a moment last).

#include "reportfixture.h"

#include "database/sqlitehandle.h"
#include "reports/otherreport.h"
#include "reports/reportstatement.h"
#include "reports/visitorreport.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <sqlite3.h>

using namespace vt;
using namespace vt::reports;

namespace {

// The same columns and rows, value for value; the first row that differs
// told with its neighbours.
void expectSameRows(const db::RowSet &got, const db::RowSet &wanted)
{
    const QStringList a = test::dumpRows(got);
    const QStringList b = test::dumpRows(wanted);
    EXPECT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i) {
        if (a[i] == b[i])
            continue;
        ADD_FAILURE() << "row " << i << " differs:\n  got    " << a.mid(i - 1, 3).join(QStringLiteral("\n         ")).toStdString()
                      << "\n  wanted " << b.mid(i - 1, 3).join(QStringLiteral("\n         ")).toStdString();
        return;
    }
}

class ReportArmsTest : public test::ReportDatabase
{
protected:
    void SetUp() override
    {
        ReportDatabase::SetUp();
        exec(QStringLiteral("INSERT INTO Visitors ([Kayit No], ID, [Kart ID], Adi, Soyadi, [Grup No]) "
                            "VALUES (1, 1, 501, 'Zeynep', 'Kaya', 4), (2, 2, 502, 'Ali', 'Can', 1)"));
        // Three records to a moment on different panels, stored in another
        // order than their moments (so ties fall to the stored number
        // across panels), card holders, visitors, door operations and
        // every result; records without a moment; and now and then the
        // same record stored again later, equal in every column shown
        // (which of the two gives the row decides its place among the
        // records of its moment).
        const int panels[] = {1, 2, 3, 4, 5, 70};
        std::vector<std::function<void()>> again;
        for (int i = 0; i < 120; ++i) {
            const int m = (i * 37) % 120 / 3;
            const QString when = QStringLiteral("2024-06-%1 %2:%3:00")
                                     .arg(10 + m / 12)
                                     .arg(8 + m % 12, 2, 10, QChar(u'0'))
                                     .arg(m % 2 ? 30 : 0, 2, 10, QChar(u'0'));
            const int kod = i % 11 == 0 ? 5 + (i / 11) % 6 : i % 7 == 0 ? 0 : i % 13 == 0 ? 2 : 1;
            const auto record = [=, this] {
                insert(panels[i % 6], 1 + (i * 7) % 4, 1 + i % 3, when, i % 2, kod, i % 8 == 0 ? 1 : 0);
            };
            record();
            if (i % 5 == 0)
                again.push_back(record);
        }
        for (int i = 0; i < 6; ++i) {
            const auto record = [=, this] {
                insert(panels[i % 4], 1 + i % 4, 1 + i % 2, QVariant(), i % 2, i == 5 ? 6 : 1, i == 3 ? 1 : 0);
            };
            record();
            if (i % 2 == 0)
                again.push_back(record);
        }
        // Two records of one moment at each of two panels, the first of
        // them stored again after the second.
        for (int panel : {1, 3}) {
            const auto first = [=, this] {
                insert(panel, 1, 1, QStringLiteral("2024-06-20 12:00:00"), 0, 1, 0);
            };
            first();
            insert(panel, 2, 2, QStringLiteral("2024-06-20 12:00:00"), 0, 1, 0);
            again.push_back(first);
        }
        for (const auto &record : again)
            record();
        zones = PanelTable();
        // Zone 3: doors 1 and 2 of panel 1, its door 3 through a second
        // slot that carries the same panel, and doors 1 to 3 of panel 4.
        configure(zones, 1, 1, {3, 5}, {1, 1, 2, 2});
        configure(zones, 2, 4, {7, 3}, {2, 2, 2, 1});
        configure(zones, 3, 1, {3, 0}, {0, 0, 1, 0});
    }

    void insert(int panel, int door, int id, const QVariant &when, int direction, int kod, int kind)
    {
        exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, "
                            "[Kullanici Tipi], [Visitor No]) VALUES (:p, :d, :id, :card, :t, :dir, :kod, :kind, :visit)"),
             {{QStringLiteral(":p"), panel},
              {QStringLiteral(":d"), door},
              {QStringLiteral(":id"), id},
              {QStringLiteral(":card"), kind == 1 ? 500 + id : 100 + id},
              {QStringLiteral(":t"), when},
              {QStringLiteral(":dir"), direction},
              {QStringLiteral(":kod"), kod},
              {QStringLiteral(":kind"), kind},
              {QStringLiteral(":visit"), kind == 1 ? 1 + id % 2 : 0}});
    }

    struct Case
    {
        const char *name;
        std::function<ReportStatement(const PanelTable &)> statement;
    };

    static std::vector<Case> cases()
    {
        const auto cardHolders = [](ConfigRecord config, const std::function<void(CardHolderFilters &)> &set) {
            return [config, set](const PanelTable &zones) {
                CardHolderFilters f;
                set(f);
                return cardHolderReportStatement(f, config, zones);
            };
        };
        const auto visitors = [](ConfigRecord config, const std::function<void(VisitorFilters &)> &set) {
            return [config, set](const PanelTable &zones) {
                VisitorFilters f;
                set(f);
                return visitorReportStatement(f, config, zones);
            };
        };
        const auto operations = [](ConfigRecord config, const std::function<void(OtherEventsFilters &)> &set) {
            return [config, set](const PanelTable &) {
                OtherEventsFilters f;
                set(f);
                return otherEventsReportStatement(f, config);
            };
        };
        const auto twoDays = dateWindow(true, false, QDate(2024, 6, 10), QDate(2024, 6, 11), {}, {});
        const ConfigRecord server = test::server();
        return {
            {"a CLIENT's opening report", [](const PanelTable &) { return initialCardHolderReport(test::client({1, 3})); }},
            {"a CLIENT, every result", cardHolders(test::client({1, 4}), [](CardHolderFilters &f) { f.resultKind = 0; })},
            {"a CLIENT that watches every panel",
             [](const PanelTable &) {
                 ConfigRecord every = test::client({});
                 for (int n = 1; n <= 64; ++n)
                     every.setWatchPanel(n, 1);
                 return initialCardHolderReport(every);
             }},
            {"a CLIENT, denied",
             cardHolders(test::client({1, 2, 5}), [](CardHolderFilters &f) { f.resultKind = 3; })},
            {"chosen panels",
             cardHolders(server,
                         [](CardHolderFilters &f) {
                             f.allPanels = false;
                             f.panels = {2, 4, 70, 4};
                             f.resultKind = 0;
                         })},
            {"one chosen panel",
             cardHolders(server,
                         [](CardHolderFilters &f) {
                             f.allPanels = false;
                             f.panels = {3};
                         })},
            {"a zone",
             cardHolders(server,
                         [](CardHolderFilters &f) {
                             f.allZones = false;
                             f.zone = 3;
                             f.resultKind = 0;
                         })},
            {"a zone on a CLIENT",
             cardHolders(test::client({1, 2}),
                         [](CardHolderFilters &f) {
                             f.allZones = false;
                             f.zone = 3;
                             f.resultKind = 0;
                         })},
            {"a zone and chosen panels",
             cardHolders(server,
                         [](CardHolderFilters &f) {
                             f.allPanels = false;
                             f.panels = {1, 2};
                             f.allZones = false;
                             f.zone = 3;
                             f.resultKind = 0;
                         })},
            {"chosen panels outside the zone",
             cardHolders(server,
                         [](CardHolderFilters &f) {
                             f.allPanels = false;
                             f.panels = {2, 3};
                             f.allZones = false;
                             f.zone = 3;
                         })},
            {"a card at chosen panels",
             cardHolders(server,
                         [](CardHolderFilters &f) {
                             f.allPanels = false;
                             f.panels = {1, 2, 3, 4, 5};
                             f.person = 2;
                             f.resultKind = 0;
                         })},
            {"a CLIENT's two days",
             cardHolders(test::client({1, 2, 3}), [twoDays](CardHolderFilters &f) { f.dates = twoDays; })},
            {"chosen panels and doors, exits",
             cardHolders(server,
                         [](CardHolderFilters &f) {
                             f.allPanels = false;
                             f.panels = {2, 4, 70};
                             f.allDoors = false;
                             f.doors = {false, true, true, false};
                             f.direction = 1;
                             f.resultKind = 0;
                         })},
            {"a CLIENT's group", cardHolders(test::client({1, 2, 3, 4}), [](CardHolderFilters &f) { f.group = 4; })},
            {"a CLIENT's visitors", [](const PanelTable &) { return initialVisitorReport(test::client({1, 2})); }},
            {"visitors at chosen panels, every result",
             visitors(server,
                      [](VisitorFilters &f) {
                          f.allPanels = false;
                          f.panels = {1, 4, 5};
                          f.resultKind = 0;
                      })},
            {"visitors in a zone",
             visitors(server,
                      [](VisitorFilters &f) {
                          f.allZones = false;
                          f.zone = 3;
                          f.resultKind = 0;
                      })},
            {"a visit on a CLIENT",
             visitors(test::client({1, 2, 3, 4, 5}),
                      [](VisitorFilters &f) {
                          f.visit = 2;
                          f.resultKind = 0;
                      })},
            {"door operations", [](const PanelTable &) { return initialOtherEventsReport(); }},
            {"a CLIENT's door operations", operations(test::client({1, 2, 3}), [](OtherEventsFilters &) {})},
            {"one operation", operations(server, [](OtherEventsFilters &f) { f.operation = 6; })},
            {"one operation at chosen panels",
             operations(server,
                        [](OtherEventsFilters &f) {
                            f.operation = 7;
                            f.allPanels = false;
                            f.panels = {1, 5};
                        })},
            {"door operations at every panel",
             operations(server,
                        [](OtherEventsFilters &f) {
                            f.allPanels = false;
                            for (int n = 1; n <= 64; ++n)
                                f.panels << n;
                        })},
            {"operations at chosen panels in two days",
             operations(server,
                        [twoDays](OtherEventsFilters &f) {
                            f.allPanels = false;
                            f.panels = {2, 3, 4, 5};
                            f.dates = twoDays;
                        })},
        };
    }

    PanelTable zones;
};

TEST_F(ReportArmsTest, PiecesGiveWhatOneReadGives)
{
    int filled = 0;
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const ReportStatement st = c.statement(zones);
        db::RowSet whole;
        ASSERT_TRUE(readReport(db, st, whole).ok());   // switches the connection's temporary store
        ASSERT_TRUE(whole.query(db, st.statement()).ok());
        filled += whole.rowCount() > 1 ? 1 : 0;
        for (int size : {1, 2, 3, 5, 1000}) {
            SCOPED_TRACE(size);
            db::RowSet pieces;
            pieces.setRows({QStringLiteral("stale")}, {{1}});
            const db::Status read = readReport(db, st, pieces, ReportPieces{size, 0, 1});
            ASSERT_TRUE(read.ok()) << read.error().toStdString();
            expectSameRows(pieces, whole);
        }
    }
    // Every case but the one whose lists share no panel has rows to order.
    EXPECT_EQ(filled, int(cases().size()) - 1);
}

// The statements a read runs on the connection, with their values in
// place (for EXPLAIN QUERY PLAN), and the most steps of SQLite's engine
// one of them took: the work of the largest read.
class StatementTrace
{
public:
    explicit StatementTrace(const db::Database &db) : m_handle(db::sqliteHandle(db))
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, &StatementTrace::traced, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    QStringList statements;
    int mostSteps = 0;

private:
    static int traced(unsigned type, void *self, void *statement, void *)
    {
        auto *trace = static_cast<StatementTrace *>(self);
        auto *st = static_cast<sqlite3_stmt *>(statement);
        if (type == SQLITE_TRACE_PROFILE) {
            trace->mostSteps = qMax(trace->mostSteps, sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0));
        } else if (char *sql = sqlite3_expanded_sql(st)) {
            trace->statements << QString::fromUtf8(sql);
            sqlite3_free(sql);
        }
        return 0;
    }
    sqlite3 *m_handle;
};

// What in a statement's plan sorts more than its own rows: a walk of the
// whole table, or a sort of every record a walk of AccessDatas meets (the
// sort sits in the same loop as the walk, also one that walks several
// indexes for an OR). A sort of the rows merged from the walks (a loop over
// a subquery) sorts only what they gave.
QStringList unboundedSorts(const db::Database &db, const QString &sql)
{
    QSqlQuery q(db.connection());
    EXPECT_TRUE(q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)) << sql.toStdString();
    struct Node
    {
        int parent;
        QString detail;
    };
    QMap<int, Node> nodes;
    QString plan;
    bool subquery = false;
    while (q.next()) {
        const QString detail = q.value(3).toString();
        nodes.insert(q.value(0).toInt(), {q.value(1).toInt(), detail});
        plan += detail + QLatin1Char('\n');
        subquery = subquery || detail.contains(QRegularExpression(QStringLiteral("^(CO-ROUTINE|MATERIALIZE) AccessDatas$")));
    }
    // The loop a node belongs to: its parent, past the branches of an OR.
    const auto loopOf = [&nodes](int parent) {
        static const QRegularExpression branch(QStringLiteral("^(MULTI-INDEX OR|INDEX \\d+)$"));
        while (nodes.contains(parent) && branch.match(nodes[parent].detail).hasMatch())
            parent = nodes[parent].parent;
        return parent;
    };
    QSet<int> walking, sorting;
    QStringList faults;
    for (const Node &n : nodes) {
        if (n.detail == QLatin1String("SCAN AccessDatas") && !subquery)
            faults << QStringLiteral("walks the whole table");
        if (n.detail.startsWith(QLatin1String("SEARCH AccessDatas ")) || n.detail.startsWith(QLatin1String("SCAN AccessDatas USING")))
            walking << loopOf(n.parent);
        if (n.detail == QLatin1String("USE TEMP B-TREE FOR ORDER BY"))
            sorting << n.parent;
    }
    if (walking.intersects(sorting))
        faults << QStringLiteral("sorts every record its walk meets");
    for (QString &f : faults)
        f += QStringLiteral(":\n") + plan;
    return faults;
}

TEST_F(ReportArmsTest, NoPieceSortsTheRecordsLeft)
{
    ASSERT_FALSE(db.hasTable(QStringLiteral("sqlite_stat1")));
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        const ReportStatement st = c.statement(zones);
        db::RowSet rows;
        StatementTrace trace(db);
        ASSERT_TRUE(readReport(db, st, rows, ReportPieces{4, 0, 1}).ok());
        int pieces = 0;
        for (const QString &sql : trace.statements) {
            // The records without a moment come last in one read of their
            // own, after every piece.
            if (!sql.contains(QLatin1String("AccessDatas")) || sql.contains(QLatin1String("AccessDatas.Tarih IS NULL")))
                continue;
            // The look at the file's indexes before the first piece.
            if (sql.startsWith(QLatin1String("--")) || sql.contains(QLatin1String("pragma_index_list")))
                continue;
            ++pieces;
            const QStringList faults = unboundedSorts(db, sql);
            EXPECT_TRUE(faults.isEmpty()) << sql.toStdString() << "\n" << faults.join(u'\n').toStdString();
        }
        EXPECT_GE(pieces, 1);
    }
}

// The same pieces cost the same on a table ten times larger: a piece reads
// its own records, never every record of its panels still left. Eight
// busy panels and a quiet one, operations among the passages.
class ReportArmsGrowth : public test::ReportDatabase
{
protected:
    // Adds records up to `total`, each a minute after the last.
    void fillTo(int total)
    {
        db::Transaction t(db);
        QSqlQuery q(db.connection());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                             "[Gecis Tipi], Kod, [Kullanici Tipi]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")));
        const QDateTime start(QDate(2023, 1, 1), QTime(0, 0));
        for (; m_filled < total; ++m_filled) {
            const int i = m_filled;
            const int kod = i % 17 == 0 ? 5 + i % 6 : i % 9 == 0 ? 0 : 1;
            for (const QVariant &v : {QVariant(i % 50 == 0 ? 9 : 1 + i % 8), QVariant(1 + i % 4), QVariant(1 + i % 2),
                                      QVariant(101 + i % 2), QVariant(start.addSecs(60LL * i).toString(
                                                                 QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                                      QVariant(i % 2), QVariant(kod), QVariant(i % 12 == 0 ? 1 : 0)})
                q.addBindValue(v);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(t.commit().ok());
    }

    // The most steps one statement of the read took, pieces of 100 rows.
    int mostSteps(const ReportStatement &st)
    {
        db::RowSet rows;
        StatementTrace trace(db);
        EXPECT_TRUE(readReport(db, st, rows, ReportPieces{100, 0, 100, 100}).ok());
        EXPECT_GT(rows.rowCount(), 100);
        return trace.mostSteps;
    }

    int m_filled = 0;
};

TEST_F(ReportArmsGrowth, APieceCostsTheSameOnATableTenTimesLarger)
{
    const ConfigRecord server = test::server();
    PanelTable zones;
    configure(zones, 1, 2, {3, 0}, {1, 1, 0, 0});
    configure(zones, 2, 9, {3, 0}, {1, 1, 1, 1});
    CardHolderFilters chosen;
    chosen.allPanels = false;
    chosen.panels = {3, 9};
    CardHolderFilters zone;
    zone.allZones = false;
    zone.zone = 3;
    VisitorFilters visitors;
    visitors.allPanels = false;
    visitors.panels = {1, 2, 3, 4};
    visitors.resultKind = 0;
    OtherEventsFilters operations;
    operations.allPanels = false;
    operations.panels = {1, 2, 3, 4, 5, 6};
    const std::vector<std::pair<const char *, ReportStatement>> cases{
        {"a CLIENT's panels", initialCardHolderReport(test::client({1, 2, 9}))},
        {"chosen panels", cardHolderReportStatement(chosen, server, zones)},
        {"a zone", cardHolderReportStatement(zone, server, zones)},
        {"a CLIENT's visitors", initialVisitorReport(test::client({1, 2, 3, 4, 5}))},
        {"visitors at chosen panels", visitorReportStatement(visitors, server, zones)},
        {"door operations", initialOtherEventsReport()},
        {"door operations at chosen panels", otherEventsReportStatement(operations, server)},
    };
    fillTo(4'000);
    std::vector<int> small;
    for (const auto &c : cases)
        small.push_back(mostSteps(c.second));
    fillTo(40'000);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(cases[k].first);
        EXPECT_LT(mostSteps(cases[k].second), 2 * small[k]) << "steps on the smaller table: " << small[k];
    }
}

} // namespace
