/*
 * Builds the other-events report over AccessDatas records whose Kod is a door-operation code. The
 * statement is narrowed by panel, door, date and direction clauses and ordered newest first; the
 * file also gives the grid's layout and the window's all-box rules. OtherEventsReport remembers
 * the operation code from option clicks, and resolve turns the window's choices into filters.
 * makeReport builds the statement, stores it with setReport and reads it through the report
 * connection choice. The panel list and the panel clause differ between a server and a client that
 * watches only some panels.
 */
#include "reports/otherreport.h"

#include "reports/reportcolumns.h"
#include "reports/reportdata.h"
#include "reports/reportrows.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <algorithm>

namespace vt::reports {

namespace {

// The highest panel number this window lists: the one just below the first terminal panel number.
constexpr int kLastPanel = kFirstTerminalPanel - 1;

// The panels 1..64 a CLIENT watches, ascending.
QList<int> watchedPanels(const ConfigRecord &config)
{
    QList<int> out;
    for (int n = 1; n <= kLastPanel; ++n)
        if (config.watches(n))
            out << n;
    return out;
}

} // namespace

const QStringList &otherEventsReportColumns()
{
    static const QStringList columns{QStringLiteral("ID"),   QStringLiteral("Panel ID"),  QStringLiteral("Kapi ID"),
                                     QStringLiteral("Gecis"), QStringLiteral("Operasyon"), QStringLiteral("Tarih")};
    return columns;
}

ReportHead otherEventsReportHead()
{
    // A door-operation record keeps the operation's number in its ID
    // column; a number the lookup lacks leaves the name empty, the record
    // stays.
    return {QStringLiteral("SELECT AccessDatas.ID AS [ID], AccessDatas.[Panel ID] AS [Panel ID], "
                           "AccessDatas.[Kapi ID] AS [Kapi ID], AccessDatas.[Gecis Tipi] AS [Gecis], "
                           "CodeOperation.Operasyon AS [Operasyon], AccessDatas.Tarih AS [Tarih] "),
            QStringLiteral(" LEFT JOIN CodeOperation ON CodeOperation.TKod = AccessDatas.ID"),
            QString()};
}

ReportClause operationKindClause(const std::optional<int> &code)
{
    // Every operation as the list of its six codes rather than a range: the
    // code-led indexes then seek each code and go on by panel and moment,
    // where a range would stop at the code and leave SQLite to prefer the
    // moment or the panel index and fetch every passage of those. A read
    // in pieces walks each code on its own.
    ReportClause clause;
    clause.arms.emplace();
    // With no code, the clause is an IN list of all six codes, Kod IN(5,6,7,8,9,10), with one arm
    // per code in the same order.
    if (!code) {
        QString codes;
        for (int c = kFirstOperationCode; c <= kLastOperationCode; ++c) {
            codes += (codes.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(c);
            clause.arms->append(RecordArm{c, 0, {}});
        }
        clause.sql = QStringLiteral(" WHERE AccessDatas.Kod IN(%1)").arg(codes);
        return clause;
    }
    // A code outside 5..10 becomes kNoSuchNumber, so the clause matches nothing and the arm list
    // stays empty; e.g. code 12 gives Kod = kNoSuchNumber.
    const bool known = *code >= kFirstOperationCode && *code <= kLastOperationCode;
    clause.sql = QStringLiteral(" WHERE AccessDatas.Kod = %1").arg(known ? *code : kNoSuchNumber);
    if (known)
        clause.arms->append(RecordArm{*code, 0, {}});
    return clause;
}

QStringList otherEventsPanelItems(const ConfigRecord &config)
{
    QStringList items;
    // A server offers every panel 1..kLastPanel; a client offers only the panels it watches, in
    // ascending order.
    if (config.isServer()) {
        for (int n = 1; n <= kLastPanel; ++n)
            items << QStringLiteral("Panel: %1").arg(n);
    } else {
        for (int n : watchedPanels(config))
            items << QStringLiteral("Panel: %1").arg(n);
    }
    return items;
}

ReportClause otherEventsPanelClause(const ConfigRecord &config, bool allPanels, const QList<int> &chosen)
{
    const QString opening = QStringLiteral(" AND AccessDatas.[Panel ID] ");
    // A server asking for every panel gets an empty clause and no panel limit; a client asking for
    // every panel is still limited to its watched panels.
    if (allPanels) {
        if (config.isServer())
            return {};
        ReportClause clause{opening + numberList(watchedPanels(config), 1, kLastPanel), {}};
        clause.arms = panelArms(watchedPanels(config), 1, kLastPanel);
        return clause;
    }
    // Only the numbers the station lists, each once and ascending, whatever
    // order the items were ticked in.
    QList<int> numbers;
    // E.g. on a server, chosen {7, 3, 7, 99} becomes {3, 7}: 99 is out of range, the second 7 is a
    // duplicate, and the sort orders what is left.
    for (int n : chosen)
        if (n >= 1 && n <= kLastPanel && (config.isServer() || config.watches(n)) && !numbers.contains(n))
            numbers << n;
    std::sort(numbers.begin(), numbers.end());
    ReportClause clause{opening + numberList(numbers, 1, kLastPanel), {}};
    clause.arms = panelArms(numbers, 1, kLastPanel);
    return clause;
}

ReportStatement otherEventsReportStatement(const OtherEventsFilters &f, const ConfigRecord &config)
{
    ReportStatement st(otherEventsReportHead());
    // The panel clause and the clauses after it extend the WHERE that operationKindClause opens,
    // so the operation clause has to come first.
    st << operationKindClause(f.operation) << otherEventsPanelClause(config, f.allPanels, f.panels)
       << doorClause(f.allDoors, f.doors) << dateClause(f.dates) << directionClause(f.direction);
    st.append(kNewestFirst);
    return st;
}

ReportStatement initialOtherEventsReport()
{
    // Only the operation clause applies here, so a client opens on every panel's door operations,
    // not just the ones it watches.
    ReportStatement st(otherEventsReportHead());
    st << operationKindClause(std::nullopt);
    st.append(kNewestFirst);
    return st;
}

grid::GridLayout otherEventsLayout(const QStringList &columns, const grid::TranslateFn &translate)
{
    grid::GridLayout l(columns);
    struct Column
    {
        const char *name;
        int width;
        const char *caption;   // passed through translate; nullptr: the name as it is
    };
    static const Column table[] = {
        {"ID", 800, nullptr},         {"Panel ID", 800, "Panel"},     {"Kapi ID", 800, "Kapi"},
        {"Gecis", 800, "Gecis"},      {"Operasyon", 2500, "Operasyon"}, {"Tarih", 2500, "Tarih"},
    };
    // Widths are in twips; a column with a null caption keeps its stored name as the caption,
    // untranslated.
    for (const Column &c : table) {
        const QString name = QString::fromLatin1(c.name);
        l.setWidthTwips(name, c.width);
        if (c.caption)
            l.setCaption(name, translate(QString::fromLatin1(c.caption)));
    }
    // Gecis keeps its stored number and is shown as the translated word for entry or exit.
    l.setYesNo(QStringLiteral("Gecis"),
               grid::YesNoFormat{translate(QStringLiteral("Giriş")), translate(QStringLiteral("Çıkış"))});
    l.setDateTime(QStringLiteral("Tarih"));
    return l;
}

QList<AllBoxRule> otherEventsBoxRules()
{
    // The date and direction boxes behave as in the card-holder window.
    QList<AllBoxRule> rules;
    // Only the date, time and direction rules of the card-holder window apply here.
    for (const AllBoxRule &r : cardHolderBoxRules())
        if (r.box == QLatin1String("chkAllDates") || r.box == QLatin1String("chkTwoDate")
            || r.box == QLatin1String("chkTwoHour") || r.box == QLatin1String("chkAllTypes"))
            rules << r;
    const auto governing = [](const char *box, const char *array, int count) {
        AllBoxRule r;
        r.box = QString::fromLatin1(box);
        for (int i = 0; i < count; ++i)
            r.disabledWhenTicked << QStringLiteral("%1(%2)").arg(QString::fromLatin1(array)).arg(i);
        return r;
    };
    // Prepended, the operations rule comes first; ticking it disables opsAccessResult(0) through
    // opsAccessResult(5).
    rules.prepend(governing("chkAllOperations", "opsAccessResult", kOperationKinds));
    AllBoxRule stations;
    stations.box = QStringLiteral("chkAllStations");
    stations.disabledWhenTicked = {QStringLiteral("lstPanel")};
    rules << stations;
    // Ticking chkAllReaders disables chkReaders(0) through chkReaders(3).
    rules << governing("chkAllReaders", "chkReaders", 4);
    return rules;
}

OtherEventsReport::OtherEventsReport(CardHolderReportServices services)
    : PassageReport(std::move(services))
{
}

OtherEventsReport::~OtherEventsReport() = default;

QStringList OtherEventsReport::panelItems() const
{
    return otherEventsPanelItems(m_s.config);
}

void OtherEventsReport::load()
{
    // Each opening goes back to the first operation option, and the initial report is set before
    // readOpening reads it.
    m_operationCode = kFirstOperationCode;
    m_choice.openingStep();
    setReport(initialOtherEventsReport());
    readOpening({});
}

void OtherEventsReport::opsAccessResult_Click(int index)
{
    // An index outside the six options leaves the remembered code unchanged.
    if (index >= 0 && index < kOperationKinds)
        m_operationCode = kFirstOperationCode + index;
}

OtherEventsFilters OtherEventsReport::resolve(const OtherEventsChoices &c) const
{
    OtherEventsFilters f;
    // The remembered code is used only when the every-operation box is cleared.
    if (!c.chkAllOperations)
        f.operation = m_operationCode;
    f.allPanels = c.chkAllStations;
    f.panels = panelNumbers(c.tickedPanelItems);
    f.allDoors = c.chkAllReaders;
    f.doors = c.chkReaders;
    if (!c.chkAllDates)
        f.dates = dateWindow(c.chkTwoDate, c.chkTwoHour, c.dateStart, c.dateEnd, c.dtHourStart, c.dtHourEnd);
    if (!c.chkAllTypes)
        f.direction = c.opsType == 0 ? 0 : 1;
    return f;
}

OtherEventsReport::Outcome OtherEventsReport::makeReport(const OtherEventsChoices &choices)
{
    Outcome out;
    setReport(otherEventsReportStatement(resolve(choices), m_s.config));
    // On a failed read the count stays 0 and the status carries the reason.
    out.status = m_choice.readChosen(m_statement, m_report, m_reportSource);
    if (!out.status)
        return out;
    out.count = m_report.rowCount();
    return out;
}

QStringList OtherEventsReport::sortEntries() const
{
    // The column names go through translate, so the sort box shows the same captions at the
    // opening as after each report.
    return ReportColumns::sortEntries(m_report.columns(), [this](const QString &t) { return translate(t); });
}

grid::GridLayout OtherEventsReport::layout() const
{
    return otherEventsLayout(m_report.columns(), [this](const QString &t) { return translate(t); });
}

} // namespace vt::reports
