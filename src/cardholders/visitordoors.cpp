/*
 * Lists the doors of a visitor group, one row per panel, for a grid, and works out which of four
 * gates a pass may use. rebuild turns the group value into a number, queries that group's
 * GroupsDetail rows, resets the model, recaptions, signals the list and current row, then
 * recomputes gates for the first row. VisitorDoorModel keeps no data: it reads cells and captions
 * back from VisitorDoors. Moving the current row recomputes gate options from the row's Kapi flags
 * and the panel's door names and types, and drops a selected gate the row does not allow.
 */
#include "cardholders/visitordoors.h"

#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "platform/wincolor.h"
#include "settings/translator.h"

namespace vt::cardholders {

namespace {

db::Statement doorListStatement(qlonglong groupNo)
{
    return {QStringLiteral(
                "SELECT GD.[Kayit No] AS [Kayit No], GD.[Grup No] AS [Grup No], GD.[Grup Adi] AS [Grup Adi], "
                "GD.[Seri No] AS [Seri No], GD.[Panel No] AS [Panel No], "
                "GD.Kapi1 AS Kapi1, GD.Kapi2 AS Kapi2, GD.Kapi3 AS Kapi3, GD.Kapi4 AS Kapi4, "
                "GD.[Kapi1 Global Bolge No] AS [Kapi1 Global Bolge No], "
                "GD.[Kapi2 Global Bolge No] AS [Kapi2 Global Bolge No], "
                "GD.[Kapi3 Global Bolge No] AS [Kapi3 Global Bolge No], "
                "GD.[Kapi4 Global Bolge No] AS [Kapi4 Global Bolge No], "
                "GD.[Kapi1 Zaman Grup No] AS [Kapi1 Zaman Grup No], GD.[Kapi2 Zaman Grup No] AS [Kapi2 Zaman Grup No], "
                "GD.[Kapi3 Zaman Grup No] AS [Kapi3 Zaman Grup No], GD.[Kapi4 Zaman Grup No] AS [Kapi4 Zaman Grup No] "
                "FROM GroupsDetail GD "
                "WHERE GD.[Grup No] = :grupNo AND GD.[Seri No] > 0 AND GD.[Panel No] > 0 AND GD.[Panel No] <= 64 "
                "ORDER BY GD.[Panel No]"),
            {{QStringLiteral(":grupNo"), groupNo}}};
}

// A group number: a whole number above 0, whatever form it was kept in.
std::optional<qlonglong> groupNumber(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (!legacy::IsNumeric(text))
        return std::nullopt;
    const double d = text.toDouble();
    // 0, negatives and fractions such as 2.5 give no group; 2.0 gives 2.
    if (d < 1 || d != double(qlonglong(d)))
        return std::nullopt;
    return qlonglong(d);
}

} // namespace

// ------------------------------------------------------------ the model

VisitorDoorModel::VisitorDoorModel(VisitorDoors &doors, QObject *parent) : QAbstractTableModel(parent), m_doors(doors) {}

int VisitorDoorModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : m_doors.rowCount();
}

int VisitorDoorModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(VisitorDoors::gridColumns().size());
}

QVariant VisitorDoorModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return m_doors.cellText(index.row(), index.column());
}

QVariant VisitorDoorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headings count from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    const QStringList &captions = m_doors.captions();
    return section >= 0 && section < captions.size() ? QVariant(captions.at(section)) : QVariant();
}

// ------------------------------------------------------------ the doors

QStringList VisitorDoors::gridColumns()
{
    // Positions matter: cellText shows columns 0 and 1 as numbers and 2 to 5 as yes/no flags, and
    // captionsNow replaces the captions by these indexes.
    return {QStringLiteral("Seri No"), QStringLiteral("Panel No"), QStringLiteral("Kapi1"),
            QStringLiteral("Kapi2"),   QStringLiteral("Kapi3"),    QStringLiteral("Kapi4")};
}

VisitorDoors::VisitorDoors(const db::Database &db, const PanelTable &panels, const Translator *translator,
                           QObject *parent)
    : QObject(parent), m_db(db), m_panels(panels), m_translator(translator), m_model(*this)
{
    // The grid shows its headings before the first visit is chosen.
    m_captions = captionsNow();
}

VisitorDoors::~VisitorDoors() = default;

QString VisitorDoors::Translate(const QString &text) const
{
    return m_translator ? m_translator->Translate(text) : text;
}

void VisitorDoors::rebuild(const QVariant &groupNo)
{
    const std::optional<qlonglong> group = groupNumber(groupNo);
    // The reset brackets the row change so views never read half-replaced rows.
    m_model.beginReset();
    if (group) {
        m_group = *group;
        // A failed query leaves an empty list, not the old group's rows.
        if (!m_rows.query(m_db, doorListStatement(*group)))
            m_rows.clear();
    } else {
        m_group = QVariant();
        m_rows.clear();
    }
    // The first row becomes current; -1 when there are none.
    m_current = m_rows.rowCount() > 0 ? 0 : -1;
    m_model.endReset();
    captionDoorColumns();
    emit listChanged();
    emit currentRowChanged(m_current);
    datVisitorGroup_MoveComplete();
}

void VisitorDoors::clear()
{
    rebuild(QVariant());
}

QStringList VisitorDoors::captionsNow() const
{
    QStringList captions = gridColumns();
    captions[0] = Translate(captions[0]);
    captions[1] = Translate(captions[1]);
    for (int door = 1; door <= 4; ++door)
        captions[door + 1] = Translate(QStringLiteral("Kapi")) + QString::number(door);
    return captions;
}

void VisitorDoors::captionDoorColumns()
{
    m_captions = captionsNow();
    m_model.headersChanged();
    emit captionsChanged();
}

QString VisitorDoors::cellText(int row, int column) const
{
    const QStringList columns = gridColumns();
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns.size())
        return {};
    const QVariant v = m_rows.value(row, columns.at(column));
    if (column >= 2)
        return legacy::YesNo(v) ? QStringLiteral("EVET") : QStringLiteral("HAYIR");
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

void VisitorDoors::setCurrentRow(int row)
{
    // Out-of-range rows and the row already current are ignored, so no signal repeats.
    if (row < 0 || row >= rowCount() || row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(m_current);
    datVisitorGroup_MoveComplete();
}

QVariant VisitorDoors::currentPanelNo() const
{
    return m_current < 0 ? QVariant() : m_rows.value(m_current, QStringLiteral("Panel No"));
}

bool VisitorDoors::selectGate(int index)
{
    // -1 means no gate is chosen; a disabled gate is refused and false leaves the choice
    // unchanged.
    if (index < -1 || index > 3)
        return false;
    if (index >= 0 && !m_gates[size_t(index)].enabled)
        return false;
    if (m_selected != index) {
        m_selected = index;
        emit gatesChanged();
    }
    return true;
}

void VisitorDoors::datVisitorGroup_MoveComplete()
{
    // With no current row the gate options are not recomputed.
    if (m_current < 0)
        return;
    // The row's Panel No picks the panel slot whose door names and types caption the gates.
    const int slot = int(m_rows.value(m_current, QStringLiteral("Panel No")).toLongLong());
    const PanelRecord &panel = m_panels.slot(slot);
    for (int i = 0; i < 4; ++i) {
        GateOption &gate = m_gates[size_t(i)];
        const bool allowed = legacy::YesNo(m_rows.value(m_current, QStringLiteral("Kapi%1").arg(i + 1)));
        gate.enabled = allowed;
        gate.background = allowed ? std::optional<QColor>(fromBgr(kAllowedColour)) : std::nullopt;
        // Door type 1 is captioned as entry, every other type as exit.
        const QString word = panel.kapiKapiTipi[size_t(i)] == 1 ? Translate(QStringLiteral("Giriş"))
                                                                : Translate(QStringLiteral("Çıkış"));
        // A door named "Ana" of type 1 reads "Ana -" followed by the translated entry word.
        gate.caption = trimBlanks(panel.kapiAdi[size_t(i)]) + QStringLiteral(" -") + word;
    }
    // A door this panel row does not allow cannot stay the door of the pass.
    if (m_selected >= 0 && !m_gates[size_t(m_selected)].enabled)
        m_selected = -1;
    emit gatesChanged();
}

} // namespace vt::cardholders
