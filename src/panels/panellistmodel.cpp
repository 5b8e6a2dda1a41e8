#include "panels/panellistmodel.h"

#include "panels/paneltable.h"
#include "platform/wincolor.h"
#include "protocol/fieldformat.h"

namespace vt::panels {

namespace {

QVariant cellAlignment(int column)
{
    switch (column) {
    case PanelListModel::SerialColumn:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case PanelListModel::NameColumn:
    case PanelListModel::AddressColumn:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {}; // the panel number keeps the grid's own alignment
    }
}

QVariant headerAlignment(int column)
{
    switch (column) {
    case PanelListModel::SerialColumn:
    case PanelListModel::PanelNoColumn:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case PanelListModel::NameColumn:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

} // namespace

std::array<int, 4> panelListColumnWidthsTwips(PanelList list)
{
    if (list == PanelList::FlexPanel)
        return {550, 700, 1000, 1200};
    return {550, 700, 1050, 1200};
}

const char *panelListObjectName(PanelList list)
{
    switch (list) {
    case PanelList::FlexPanel:
        return "FlexPanel";
    case PanelList::FlexPanelVisitor:
        return "FlexPanelVisitor";
    case PanelList::FlexPanelGate:
        return "FlexPanelGate";
    }
    return "";
}

PanelListModel::PanelListModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Until the language is known the headers are the Turkish texts.
    InitAllFlexPanelLists({});
}

int PanelListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PanelListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant PanelListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= kColumns)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_rows[std::size_t(index.row())][std::size_t(index.column())];
    case Qt::TextAlignmentRole:
        return cellAlignment(index.column());
    case Qt::BackgroundRole:
        // The serial column is a fixed column and keeps its own colour.
        if (index.column() == SerialColumn)
            return {};
        return fromBgr(slotOfRow(index.row()) == m_highlighted ? kSelectedRowColour : kNormalRowColour);
    default:
        return {};
    }
}

QVariant PanelListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers[std::size_t(section)];
    if (role == Qt::TextAlignmentRole)
        return headerAlignment(section);
    return {};
}

Qt::ItemFlags PanelListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void PanelListModel::writeRows(const PanelTable &panels, const StationAccess &station)
{
    const int rows = std::max(0, std::min(panels.panelRowCount(), PanelTable::kSlotCount));
    // Same rows: the views keep their current row and scroll position.
    const bool reshape = rows != int(m_rows.size());
    if (reshape) {
        beginResetModel();
        m_rows.resize(std::size_t(rows));
    }
    for (int slot = 1; slot <= rows; ++slot) {
        if (!station.mayUse(slot))
            continue;
        const PanelRecord &p = panels.slot(slot);
        auto &row = m_rows[std::size_t(rowOfSlot(slot))];
        row[SerialColumn] = fmt::HexByte(p.serialHigh) + fmt::HexByte(p.serialLow);
        row[PanelNoColumn] = QString::number(p.panelId);
        row[NameColumn] = p.panelAdi.trimmed();
        row[AddressColumn] = p.ipText;
    }
    if (reshape)
        endResetModel();
    else if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, kColumns - 1), {Qt::DisplayRole});
}

void PanelListModel::InitAllFlexPanelLists(const TranslateFn &translate)
{
    const auto tr = [&translate](const QString &key) { return translate ? translate(key) : key; };
    m_headers = {tr(QStringLiteral("Seri.No")), tr(QStringLiteral("Panel No")), tr(QStringLiteral("Adı")),
                 tr(QStringLiteral("IP Adres"))};
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void PanelListModel::setHighlightedSlot(int slot)
{
    const int old = m_highlighted;
    m_highlighted = slot;
    const int rows = int(m_rows.size());
    for (int s : {old, slot}) {
        const int r = rowOfSlot(s);
        if (r >= 0 && r < rows)
            emit dataChanged(index(r, PanelNoColumn), index(r, AddressColumn), {Qt::BackgroundRole});
    }
    emit highlightedSlotChanged(slot);
}

QString PanelListModel::cellText(int slot, int column) const
{
    const int r = rowOfSlot(slot);
    if (r < 0 || r >= int(m_rows.size()) || column < 0 || column >= kColumns)
        return {};
    return m_rows[std::size_t(r)][std::size_t(column)];
}

OwnMarkPanelList::OwnMarkPanelList(PanelListModel &lists, QObject *parent) : QIdentityProxyModel(parent)
{
    setSourceModel(&lists);
}

void OwnMarkPanelList::setMarkedSlot(int slot)
{
    const int old = m_marked;
    m_marked = slot;
    for (int s : {old, slot}) {
        const int r = PanelListModel::rowOfSlot(s);
        if (r >= 0 && r < rowCount())
            emit dataChanged(index(r, PanelListModel::PanelNoColumn), index(r, PanelListModel::AddressColumn),
                             {Qt::BackgroundRole});
    }
}

QVariant OwnMarkPanelList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::BackgroundRole || !index.isValid() || index.column() == PanelListModel::SerialColumn)
        return QIdentityProxyModel::data(index, role);
    return fromBgr(PanelListModel::slotOfRow(index.row()) == m_marked ? kSelectedRowColour : kNormalRowColour);
}

} // namespace vt::panels
