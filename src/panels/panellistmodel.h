#pragma once

// The panel lists of the main window (FlexPanel on the settings page,
// FlexPanelVisitor on the visitors page, FlexPanelGate on the door page) are
// three views over this one model: row r - 1 is panel slot r, columns are
// serial, panel number, name and IP address. The texts are written by
// RefreshPanelList, so a row a CLIENT does not watch stays empty; the
// highlight of the selected slot is painted by SelectPanel.

#include "panels/panelstation.h"

#include <QAbstractTableModel>
#include <QIdentityProxyModel>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace vt {
class PanelTable;
}

namespace vt::panels {

inline constexpr std::uint32_t kNormalRowColour = 0xFFFFFF;   // 0xBBGGRR: white
inline constexpr std::uint32_t kSelectedRowColour = 0x8080FF; // 0xBBGGRR: light red

enum class PanelList { FlexPanel, FlexPanelVisitor, FlexPanelGate };

// Column widths of each list, in twips (1/1440 inch).
std::array<int, 4> panelListColumnWidthsTwips(PanelList list);
const char *panelListObjectName(PanelList list);

class PanelListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { SerialColumn = 0, PanelNoColumn = 1, NameColumn = 2, AddressColumn = 3 };
    static constexpr int kColumns = 4;

    explicit PanelListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    static int slotOfRow(int row) { return row + 1; }
    static int rowOfSlot(int slot) { return slot - 1; }

    // Sets the number of panel rows (64 at start-up) and writes slot r's texts
    // into row r for every slot the station may see; other rows keep what
    // they showed.
    void writeRows(const PanelTable &panels, const StationAccess &station);

    // The header texts in the current language (after a language change).
    void InitAllFlexPanelLists(const TranslateFn &translate);

    // The slot painted as selected on all three lists (0: none).
    int highlightedSlot() const { return m_highlighted; }
    void setHighlightedSlot(int slot);

    // The text of a cell, as a list shows it; slot 1..rows, column 0..3.
    QString cellText(int slot, int column) const;

signals:
    // A view may make the slot's row current when it follows the selection.
    void highlightedSlotChanged(int slot);

private:
    std::vector<std::array<QString, kColumns>> m_rows;
    std::array<QString, kColumns> m_headers;
    int m_highlighted = 0;
};

// One list's view of the shared rows that paints its own marked slot in
// place of the shared highlight: the door page's list marks the panel the
// door page shows and acts on, wherever the selection moved since.
class OwnMarkPanelList : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit OwnMarkPanelList(PanelListModel &lists, QObject *parent = nullptr);

    // The slot painted as selected on this list (0: none).
    int markedSlot() const { return m_marked; }
    void setMarkedSlot(int slot);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    int m_marked = 0;
};

} // namespace vt::panels
