/*
 * Keeps one row of display text per panel slot (serial, panel number, name, address), rebuilt from
 * the panel table by writeRows, with four header texts and one highlighted slot painted in the
 * selected colour. OwnMarkPanelList shows the same rows and headers unchanged but colours the
 * background after its own marked slot. Both repaint only the old and new marked rows when the
 * mark moves.
 */
#include "panels/panellistmodel.h"

#include "panels/paneltable.h"
#include "platform/wincolor.h"
#include "protocol/fieldformat.h"

#include <utility>

namespace vt::panels {

namespace {

QVariant cellAlignment(int column)
{
    switch (column) {
    case PanelListModel::SerialColumn:
        // The serial is right-aligned; the name and address are left-aligned.
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case PanelListModel::NameColumn:
    case PanelListModel::AddressColumn:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {}; // the panel number keeps the grid's own alignment
    }
}

// The colour of a cell of the lists: the selected colour on the marked
// slot's row. The serial column is a fixed column and keeps its own colour.
QVariant rowColour(const QModelIndex &index, int markedSlot)
{
    // An empty value leaves the serial column to the view's own colour on every row.
    if (index.column() == PanelListModel::SerialColumn)
        return {};
    return fromBgr(PanelListModel::slotOfRow(index.row()) == markedSlot ? kSelectedRowColour : kNormalRowColour);
}

// The rows of the slot that was marked and of the one marked now paint again.
void repaintMarks(QAbstractItemModel &model, int oldSlot, int newSlot)
{
    // Repaints both the old and the new marked row, from panel number to address, since the serial
    // column never changes colour. Slots whose row falls outside the model are skipped.
    for (int s : {oldSlot, newSlot}) {
        const int r = PanelListModel::rowOfSlot(s);
        if (r >= 0 && r < model.rowCount())
            emit model.dataChanged(model.index(r, PanelListModel::PanelNoColumn),
                                   model.index(r, PanelListModel::AddressColumn), {Qt::BackgroundRole});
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

// Widths are in twips, one per column. FlexPanel's name column is 1000 wide; the other lists' name
// columns are 1050.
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
    // Reached only for a value outside the enum.
    return "";
}

PanelListModel::PanelListModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Until the language is known the headers are the Turkish texts.
    InitAllFlexPanelLists({});
}

int PanelListModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: any valid parent has no children.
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
        return rowColour(index, m_highlighted);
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
    // Clamped to 0..kSlotCount, so a negative count gives an empty list.
    const int rows = std::max(0, std::min(panels.panelRowCount(), PanelTable::kSlotCount));
    // Same rows: the views keep their current row and scroll position.
    const bool reshape = rows != int(m_rows.size());
    // Only a change in row count resets the model.
    if (reshape) {
        beginResetModel();
        m_rows.resize(std::size_t(rows));
    }
    for (int slot = 1; slot <= rows; ++slot) {
        // Slots the station may not use keep whatever text their row already held.
        if (!station.mayUse(slot))
            continue;
        const PanelRecord &p = panels.slot(slot);
        auto &row = m_rows[std::size_t(rowOfSlot(slot))];
        // The high byte's hex text comes first, then the low byte's.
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
    // An empty function, as passed by the constructor, leaves the Turkish keys as the headers.
    const auto tr = [&translate](const QString &key) { return translate ? translate(key) : key; };
    m_headers = {tr(QStringLiteral("Seri.No")), tr(QStringLiteral("Panel No")), tr(QStringLiteral("Adı")),
                 tr(QStringLiteral("IP Adres"))};
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void PanelListModel::setHighlightedSlot(int slot)
{
    // exchange hands back the previous slot, so both the old and the new row repaint. The signal
    // is sent even when the slot is unchanged.
    repaintMarks(*this, std::exchange(m_highlighted, slot), slot);
    emit highlightedSlotChanged(slot);
}

QString PanelListModel::cellText(int slot, int column) const
{
    const int r = rowOfSlot(slot);
    // A slot or column outside the rows gives empty text.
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
    repaintMarks(*this, std::exchange(m_marked, slot), slot);
}

QVariant OwnMarkPanelList::data(const QModelIndex &index, int role) const
{
    // Every role except the background comes straight from PanelListModel.
    if (role != Qt::BackgroundRole || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    return rowColour(index, m_marked);
}

} // namespace vt::panels
