#include "reports/reportrows.h"

#include "reports/reportcolumns.h"

#include <QCollator>
#include <algorithm>
#include <numeric>
#include <vector>

namespace vt::reports {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

int rank(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    return isNumber(v) ? 1 : 2;
}

const QCollator &collator()
{
    static const QCollator c = [] {
        QCollator x;
        x.setNumericMode(false);
        x.setCaseSensitivity(Qt::CaseInsensitive);
        return x;
    }();
    return c;
}

} // namespace

int compareReportValues(const QVariant &a, const QVariant &b)
{
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 0)
        return 0;
    if (ra == 1) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return collator().compare(a.toString(), b.toString());
}

bool Sort(db::RowSet &rows, const QString &column)
{
    const int c = int(rows.columns().indexOf(column));
    if (c < 0)
        return false;
    const int n = rows.rowCount();
    std::vector<QVariant> keys(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        keys[size_t(r)] = rows.value(r, c);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&keys](int x, int y) { return compareReportValues(keys[size_t(x)], keys[size_t(y)]) < 0; });
    QList<db::Row> sorted;
    sorted.reserve(n);
    for (int r : order)
        sorted.append(rows.row(r));
    rows.setRows(rows.columns(), std::move(sorted));
    return true;
}

bool sortByCaption(db::RowSet &rows, const QString &caption, const grid::TranslateFn &reverseTranslate)
{
    const QString field = ReportColumns::sortField(caption, reverseTranslate);
    if (field.isEmpty())
        return false;
    return Sort(rows, field);
}

std::optional<QVariant> chosenRowValue(const db::RowSet &rows, int row, const QString &column)
{
    if (row < 0 || row >= rows.rowCount() || !rows.hasColumn(column))
        return std::nullopt;
    const QVariant v = rows.value(row, column);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v;
}

std::optional<int> chosenZone(const db::RowSet &zones, int row, QString &name)
{
    const auto no = chosenRowValue(zones, row, QStringLiteral("Global Bolge No"));
    if (!no)
        return std::nullopt;
    name = zones.value(row, QStringLiteral("Global Bolge Adi")).toString();
    return no->toInt();
}

QString rowPersonName(const db::RowSet &rows, int row)
{
    if (row < 0 || row >= rows.rowCount())
        return {};
    return rows.value(row, QStringLiteral("Adi")).toString() + QLatin1Char(' ')
           + rows.value(row, QStringLiteral("Soyadi")).toString();
}

} // namespace vt::reports
