/*
 * Serves a staging table to a grid as a read-only flat table, counting the rows at refresh and
 * fetching them lazily through rowAt in pages of PageRows. Pages are cached in a hash by page
 * number; refresh empties it, and it is also emptied whole once KeptPages pages are held. The
 * headers start as the staged column names and can be replaced through setHeaderData.
 */
#include "masterdata/stagedrowsmodel.h"

#include <QSqlQuery>

namespace vt::masterdata {

namespace {

// More pages than a grid shows at once; beyond it the cache starts again.
constexpr int KeptPages = 16;

QString pageQuery(ImportKind kind)
{
    QStringList names;
    for (const StagedColumn &c : stagedColumns(kind))
        names << QStringLiteral("[%1]").arg(QLatin1String(c.name));
    // Rows come sorted by the first staged column, which gives the LIMIT/OFFSET paging a stable
    // order.
    const QString table = kind == ImportKind::Users ? QStringLiteral("RawUsers") : QStringLiteral("RawGroups");
    // The row that marks a run that has not ended is no staged row.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT :n OFFSET :o")
        .arg(names.join(QStringLiteral(", ")), table, stagedRowsFilter(kind), names.first());
}

QString countQuery(ImportKind kind)
{
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
        .arg(kind == ImportKind::Users ? QStringLiteral("RawUsers") : QStringLiteral("RawGroups"),
             stagedRowsFilter(kind));
}

} // namespace

StagedRowsModel::StagedRowsModel(db::Database &db, ImportKind kind, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_kind(kind)
{
    for (const StagedColumn &c : stagedColumns(kind))
        m_headers << QLatin1String(c.name);
}

void StagedRowsModel::refresh()
{
    beginResetModel();
    m_pages.clear();
    auto n = m_db.scalar(countQuery(m_kind));
    // An unreadable count shows as an empty grid.
    m_count = n ? n->toInt() : 0;
    endResetModel();
}

int StagedRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int StagedRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

const QVariantList *StagedRowsModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count)
        return nullptr;
    // For example, row 600 with 256 rows a page is page 2, read at offset 512, and entry 88 within
    // it.
    const int page = row / PageRows;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        // The cache is dropped whole rather than evicting one page, so at most KeptPages pages are
        // held.
        if (m_pages.size() >= KeptPages)
            m_pages.clear();
        QList<QVariantList> rows;
        auto q = m_db.select(pageQuery(m_kind), {{QStringLiteral(":n"), PageRows},
                                                 {QStringLiteral(":o"), qint64(page) * PageRows}});
        if (q.ok()) {
            const int width = int(m_headers.size());
            while (q->next()) {
                QVariantList values;
                values.reserve(width);
                for (int c = 0; c < width; ++c)
                    values << q->value(c);
                rows << values;
            }
        }
        // A failed read is cached as an empty page, so its rows show empty until refresh or the
        // next cache clear.
        it = m_pages.insert(page, rows);
    }
    const int at = row % PageRows;
    // The page may be shorter than PageRows if rows were removed since the count; such rows show
    // empty. The pointer is used at once, before another insert can move it.
    return at < it->size() ? &it->at(at) : nullptr;
}

QVariant StagedRowsModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const QVariantList *values = rowAt(index.row());
    return values ? values->value(index.column()) : QVariant();
}

QVariant StagedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool StagedRowsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size()
        || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace vt::masterdata
