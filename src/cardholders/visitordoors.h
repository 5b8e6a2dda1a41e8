#pragma once

// The visit's door list and door options on the visitor page: the door
// rights (GroupsDetail rows) of the visit's own access group on the panels
// that have a serial number, in panel order, shown by grdVisitorGroup with
// six columns (doors as "EVET" / "HAYIR"); and the four options opsGate(0)
// to opsGate(3), enabled, coloured and captioned from the current row of the
// list and the door names and types of its panel. The manual pass takes its
// panel from the current row and its door from the set option.
//
// The list is only ever the current visit's: the register rebuilds it with
// the visit's Grup No at every row change that shows a visit, and empties it
// for a visit without a group. An option whose door the current row does
// not allow is cleared, so the pass can never use it.

#include "database/rowset.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>
#include <optional>

namespace vt {
class PanelTable;
class Translator;
} // namespace vt

namespace vt::cardholders {

// How one door option looks.
struct GateOption
{
    bool enabled = true;
    // Light green for an allowed door; none: the system's button face.
    std::optional<QColor> background;
    // None until the first door choice: the design caption stays.
    std::optional<QString> caption;
};

class VisitorDoors;

// grdVisitorGroup's six columns over the door list.
class VisitorDoorModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit VisitorDoorModel(VisitorDoors &doors, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void headersChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

private:
    VisitorDoors &m_doors;
};

class VisitorDoors : public QObject
{
    Q_OBJECT
public:
    // Light green, 0xBBGGRR.
    static constexpr std::uint32_t kAllowedColour = 0x80FF80;
    // The grid's columns, in order.
    static QStringList gridColumns();

    VisitorDoors(const db::Database &db, const PanelTable &panels, const Translator *translator = nullptr,
                 QObject *parent = nullptr);
    ~VisitorDoors() override;

    // --- the door list ---
    // The door rights of group groupNo (a whole number above 0; anything
    // else lists nothing); the list stands on its first row, and the door
    // options follow it at once.
    void rebuild(const QVariant &groupNo);
    // No rows.
    void clear();
    const db::RowSet &rows() const { return m_rows; }
    int rowCount() const { return m_rows.rowCount(); }
    // The group listed; Null for none.
    const QVariant &groupNo() const { return m_group; }
    QAbstractItemModel *model() { return &m_model; }
    // The captions of the grid's columns in the current language: the
    // serial and panel numbers their translated names, Kapi1..Kapi4 the
    // translation of "Kapi" with the door number; set from the start, at
    // every rebuild and at every language change.
    const QStringList &captions() const { return m_captions; }
    void captionDoorColumns();
    // The text of one grid cell (doors: "EVET" / "HAYIR").
    QString cellText(int row, int column) const;

    // The current row (-1: none) and what the pass reads of it.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QVariant currentPanelNo() const;

    // --- the door options ---
    const std::array<GateOption, 4> &gates() const { return m_gates; }
    // The set option, 0..3; -1 for none.
    int selectedGate() const { return m_selected; }
    // The operator sets an option; refused (false) for a disabled one.
    bool selectGate(int index);

    // The door options from the current row.
    void datVisitorGroup_MoveComplete();

signals:
    void listChanged();
    void currentRowChanged(int row);
    void gatesChanged();
    void captionsChanged();

private:
    QString Translate(const QString &text) const;
    QStringList captionsNow() const;

    const db::Database &m_db;
    const PanelTable &m_panels;
    const Translator *m_translator;
    db::RowSet m_rows;
    VisitorDoorModel m_model;
    QVariant m_group;
    QStringList m_captions;
    int m_current = -1;
    std::array<GateOption, 4> m_gates{};
    int m_selected = -1;
};

} // namespace vt::cardholders
