/*
 * Maps monitor modes to the records they list and the colours they show, and builds the SQL that
 * reads a mode's newest 100 records. monitorModeFrom and monitorModeOfTab turn stored values and
 * tab numbers into modes. queryFamily groups modes into five result shapes, familyColumns names
 * each shape's columns, and listedCodes gives the result codes a mode reads. monitorList combines
 * these: it picks the family's AccessDatas columns, builds one arm per code (and per filter panel
 * for a non-server station), keeps the newest 100 of their union, then joins names onto those
 * rows.
 */
#include "monitoring/monitorqueries.h"

#include "database/views.h"
#include "platform/wincolor.h"

namespace vt::monitoring {

// Values with no case, such as 3, 7 or 10..19, fall to Granted, the same as 1 itself.
MonitorMode monitorModeFrom(int value)
{
    switch (value) {
    case 0: return MonitorMode::Denied;
    case 2: return MonitorMode::AntiPassback;
    case 4: return MonitorMode::UnknownCard;
    case 5: return MonitorMode::ManualTrigger;
    case 6: return MonitorMode::ManualOpenClose;
    case 8: return MonitorMode::ButtonOperations;
    case 9: return MonitorMode::ProgrammedOpenClose;
    case 20: return MonitorMode::AllPassages;
    case 21: return MonitorMode::AllOperations;
    default: return MonitorMode::Granted;
    }
}

int monitorModeOfTab(int tab)
{
    // Tab order is not value order. Tab 3 gives Denied (0), tab 5 gives AllPassages (20), and tab
    // 0 or 11 gives 1.
    static constexpr int kModes[kMonitorTabs] = {1, 2, 0, 4, 20, 5, 6, 9, 8, 21};
    return tab >= 1 && tab <= kMonitorTabs ? kModes[tab - 1] : 1;
}

QueryFamily queryFamily(MonitorMode mode)
{
    // Denied, Granted and AntiPassback reach the default and share the card-holder query.
    switch (mode) {
    case MonitorMode::AllPassages: return QueryFamily::AllPassages;
    case MonitorMode::UnknownCard: return QueryFamily::UndefinedCard;
    case MonitorMode::ManualTrigger:
    case MonitorMode::ManualOpenClose:
    case MonitorMode::ButtonOperations:
    case MonitorMode::ProgrammedOpenClose: return QueryFamily::Operation;
    case MonitorMode::AllOperations: return QueryFamily::AllOperations;
    default: return QueryFamily::CardHolder;
    }
}

QStringList familyColumns(QueryFamily family)
{
    // Same names and order as the aliases of the card-holder SELECT in monitorList, so a change to
    // one must be made to both.
    static const QStringList cardHolder{
        QStringLiteral("ID"),        QStringLiteral("Kart ID"), QStringLiteral("Adi"),     QStringLiteral("Soyadi"),
        QStringLiteral("Sirket"),    QStringLiteral("Departman"), QStringLiteral("TCKimlik"), QStringLiteral("Plaka"),
        QStringLiteral("Blok"),      QStringLiteral("Daire"),   QStringLiteral("Grup Adi"), QStringLiteral("Panel"),
        QStringLiteral("Kapi"),      QStringLiteral("Gecis"),   QStringLiteral("Tarih"),   QStringLiteral("Kod"),
        QStringLiteral("Resim"),     QStringLiteral("Canli Resim")};
    static const QStringList operation{QStringLiteral("ID"),    QStringLiteral("Panel ID"),  QStringLiteral("Kapi ID"),
                                       QStringLiteral("Gecis"), QStringLiteral("Operasyon"), QStringLiteral("Tarih")};
    switch (family) {
    case QueryFamily::CardHolder: return cardHolder;
    // Kayit No comes last, matching the select, which appends A.[Kayit No] after Canli Resim for
    // this family.
    case QueryFamily::AllPassages: return cardHolder + QStringList{QStringLiteral("Kayit No")};
    case QueryFamily::UndefinedCard:
        return {QStringLiteral("ID"),    QStringLiteral("Kart ID"), QStringLiteral("Panel"), QStringLiteral("Kapi"),
                QStringLiteral("Gecis"), QStringLiteral("Tarih"),   QStringLiteral("Kod"),   QStringLiteral("Canli Resim")};
    case QueryFamily::Operation: return operation;
    // Kayit No then Kod, in the order the AllOperations select appends them.
    case QueryFamily::AllOperations: return operation + QStringList{QStringLiteral("Kayit No"), QStringLiteral("Kod")};
    }
    return {};
}

QList<int> listedCodes(MonitorMode mode)
{
    switch (mode) {
    // Modes without a case list only their own value as a code, e.g. Granted lists {1} and
    // UnknownCard {4}. ManualOpenClose and ProgrammedOpenClose each read two codes.
    case MonitorMode::AllPassages: return {0, 1, 2, 3, 4};
    case MonitorMode::ManualOpenClose: return {6, 7};
    case MonitorMode::ProgrammedOpenClose: return {9, 10};
    case MonitorMode::AllOperations: return {5, 6, 7, 8, 9, 10};
    default: return {int(mode)};
    }
}

bool mergesEqualRows(MonitorMode mode)
{
    const QueryFamily f = queryFamily(mode);
    // These two families read without Kayit No, so DISTINCT can fold repeated events; the
    // operation families keep every record and order ties by Kayit No instead.
    return f == QueryFamily::CardHolder || f == QueryFamily::UndefinedCard;
}

bool usesColourList(MonitorMode mode)
{
    return mode == MonitorMode::AllPassages || mode == MonitorMode::AllOperations;
}

std::optional<std::uint32_t> listBackgroundBgr(MonitorMode mode)
{
    switch (mode) {
    case MonitorMode::Granted: return 0x80FF80;
    case MonitorMode::AntiPassback: return 0x8080FF;
    case MonitorMode::Denied: return 0x80FFFF;
    case MonitorMode::UnknownCard: return 0xE0E0E0;
    case MonitorMode::ManualTrigger: return 0xFFC0FF;
    case MonitorMode::ManualOpenClose: return 0xFFFFC0;
    case MonitorMode::ProgrammedOpenClose: return 0xC0E0FF;
    case MonitorMode::ButtonOperations: return 0xFFC0C0;
    case MonitorMode::AllPassages:
    case MonitorMode::AllOperations: return std::nullopt;
    }
    // Reached only for a value outside the enum, which gets the Granted colour.
    return 0x80FF80;
}

std::uint32_t codeColourBgr(int kod)
{
    // Codes 6 and 9 share a colour, and any code without a case, such as 3, 7 or 10, is white.
    switch (kod) {
    case 1: return 0x80FF80;
    case 2: return 0x8080FF;
    case 0: return 0x80FFFF;
    case 4: return 0xE0E0E0;
    case 5: return 0xFFC0FF;
    case 6: return 0xFFFFC0;
    case 8: return 0xFFC0C0;
    case 9: return 0xFFFFC0;
    default: return 0xFFFFFF;
    }
}

QColor codeColour(int kod)
{
    return fromBgr(codeColourBgr(kod));
}

namespace {

// Columns of AccessDatas each family reads; the card holder's and the
// operation's names are joined on afterwards.
const char *const kCardHolderSource =
    "[ID], [Kart ID], [Panel ID], [Kapi ID], [Gecis Tipi], [Tarih], [Kod], [Canli Resim]";
const char *const kOperationSource = "[Kayit No], [ID], [Panel ID], [Kapi ID], [Gecis Tipi], [Tarih], [Kod]";

// The records of one result code, of one panel or of all.
QString arm(const QString &columns, bool distinct, int kod, std::optional<int> panel)
{
    // Example: kod 6, panel 12 and no DISTINCT give "SELECT <columns> FROM AccessDatas WHERE [Kod]
    // = 6 AND [Panel ID] = 12".
    QString where = QStringLiteral("[Kod] = %1").arg(kod);
    if (panel)
        where += QStringLiteral(" AND [Panel ID] = %1").arg(*panel);
    return QStringLiteral("SELECT %1%2 FROM AccessDatas WHERE %3")
        .arg(distinct ? QStringLiteral("DISTINCT ") : QString(), columns, where);
}

} // namespace

db::Statement monitorList(MonitorMode mode, schema::StationMode station, const QList<int> &watchedPanels)
{
    const QueryFamily family = queryFamily(mode);
    const bool distinct = mergesEqualRows(mode);
    // The undefined-card list reads every panel even on a client.
    const bool filtered = station != schema::StationMode::Server && family != QueryFamily::UndefinedCard;

    QString source;
    if (family == QueryFamily::Operation || family == QueryFamily::AllOperations)
        source = QString::fromLatin1(kOperationSource);
    else if (family == QueryFamily::AllPassages)
        source = QStringLiteral("[Kayit No], ") + QString::fromLatin1(kCardHolderSource);
    else
        source = QString::fromLatin1(kCardHolderSource);
    // True exactly when the chosen source holds [Kayit No]. The distinct families don't select it,
    // so only the others can break equal times by record number.
    const bool byRecordNo = !distinct;

    // One arm per listed code, and per panel of a CLIENT's filter. Each arm
    // runs newest first along an index on ([Kod], [Tarih]) or ([Kod],
    // [Panel ID], [Tarih]); the arms are merged in time order and the merge
    // stops at the 100th record, so a list costs the same on a table of any
    // size. Records equal in every listed column can only meet inside one
    // arm (they share code and panel), so merging them arm by arm merges
    // exactly what one pass over the table would.
    QStringList arms;
    for (int kod : listedCodes(mode)) {
        if (filtered) {
            // Arms multiply: AllOperations' six codes over a filter of three panels give eighteen
            // arms.
            for (int panel : schema::views::clientPanelFilter(watchedPanels))
                arms << arm(source, distinct, kod, panel);
        } else {
            arms << arm(source, distinct, kod, std::nullopt);
        }
    }
    // The limit applies here, before any join, so the joins below touch at most 100 rows.
    const QString newest = arms.join(QStringLiteral(" UNION ALL ")) +
                           (byRecordNo ? QStringLiteral(" ORDER BY [Tarih] DESC, [Kayit No] DESC LIMIT 100")
                                       : QStringLiteral(" ORDER BY [Tarih] DESC LIMIT 100"));

    QString select;
    QString joins;
    switch (family) {
    case QueryFamily::CardHolder:
    case QueryFamily::AllPassages:
        select = QStringLiteral(
            "SELECT DISTINCT A.[ID] AS [ID], A.[Kart ID] AS [Kart ID], Users.[Adi] AS [Adi], "
            "Users.[Soyadi] AS [Soyadi], Sirketler.[Adi] AS [Sirket], Departmanlar.[Adi] AS [Departman], "
            "Users.[TCKimlik] AS [TCKimlik], Users.[Plaka] AS [Plaka], Bloklar.[Adi] AS [Blok], "
            "Users.[Daire] AS [Daire], GroupsMaster.[Grup Adi] AS [Grup Adi], A.[Panel ID] AS [Panel], "
            "A.[Kapi ID] AS [Kapi], A.[Gecis Tipi] AS [Gecis], A.[Tarih] AS [Tarih], A.[Kod] AS [Kod], "
            "Users.[Resim] AS [Resim], A.[Canli Resim] AS [Canli Resim]");
        // Kayit No is added last so the column order matches familyColumns for AllPassages.
        if (family == QueryFamily::AllPassages)
            select += QStringLiteral(", A.[Kayit No] AS [Kayit No]");
        joins = QStringLiteral(
            "LEFT JOIN Users ON Users.[ID] = A.[ID] "
            "LEFT JOIN GroupsMaster ON GroupsMaster.[Grup No] = Users.[Grup No] "
            "LEFT JOIN Sirketler ON Users.[Sirket No] = Sirketler.[Sirket No] "
            "LEFT JOIN Departmanlar ON Users.[Departman No] = Departmanlar.[Departman No] "
            "LEFT JOIN Bloklar ON Users.[Blok No] = Bloklar.[Blok No] ");
        break;
    case QueryFamily::UndefinedCard:
        select = QStringLiteral(
            "SELECT DISTINCT A.[ID] AS [ID], A.[Kart ID] AS [Kart ID], A.[Panel ID] AS [Panel], "
            "A.[Kapi ID] AS [Kapi], A.[Gecis Tipi] AS [Gecis], A.[Tarih] AS [Tarih], A.[Kod] AS [Kod], "
            "A.[Canli Resim] AS [Canli Resim]");
        break;
    case QueryFamily::Operation:
    case QueryFamily::AllOperations:
        select = QStringLiteral(
            "SELECT A.[ID] AS [ID], A.[Panel ID] AS [Panel ID], A.[Kapi ID] AS [Kapi ID], "
            "A.[Gecis Tipi] AS [Gecis], CodeOperation.[Operasyon] AS [Operasyon], A.[Tarih] AS [Tarih]");
        if (family == QueryFamily::AllOperations)
            select += QStringLiteral(", A.[Kayit No] AS [Kayit No], A.[Kod] AS [Kod]");
        // Operation records keep their operation's key in [ID], and the join looks up its text
        // through CodeOperation.[TKod]. A key with no match leaves Operasyon null.
        joins = QStringLiteral("LEFT JOIN CodeOperation ON CodeOperation.[TKod] = A.[ID] ");
        break;
    }
    // The outer query repeats the order and limit because SQL does not carry a subquery's order
    // through the joins and the outer DISTINCT.
    const QString order = byRecordNo ? QStringLiteral("ORDER BY A.[Tarih] DESC, A.[Kayit No] DESC LIMIT 100")
                                     : QStringLiteral("ORDER BY A.[Tarih] DESC LIMIT 100");
    // Each non-empty joins text ends in a space, so the order clause follows it directly.
    // UndefinedCard has no joins, and its text reads "... AS A ORDER BY ...".
    return {QStringLiteral("%1 FROM (%2) AS A %3%4").arg(select, newest, joins, order), {}};
}

} // namespace vt::monitoring
