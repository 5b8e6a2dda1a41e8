/*
 * Builds and updates the monitor grid model. Each cell holds text, a picture and format flags, and
 * every change is announced by cellsChanged with the affected row range. InitFlexMonitor clears
 * everything and writes the header and one row per configured, shown panel, reading door cameras
 * once through the injected callback. UpdateStatusData and UpdateMesajData then repaint one
 * panel's door or message cells from the shared line and door state tables. SelectMonitorPanel
 * highlights one panel row, and rebuildKeepingState reruns the build and replays status, messages,
 * selection and current cell so a rebuild keeps what was shown.
 */
#include "monitoring/monitorboard.h"

#include "panels/panelstation.h"
#include "platform/wincolor.h"
#include "settings/databasefailure.h"

#include <optional>

namespace vt::monitoring {

QColor boardColour(BoardColour colour, bool fixedCell, const QPalette &palette)
{
    switch (colour) {
    case BoardColour::Default:
        // Default resolves to a concrete colour by cell kind: fixed cells take the caption colour,
        // others the button face.
        return boardColour(fixedCell ? BoardColour::InactiveCaption : BoardColour::ButtonFace, fixedCell, palette);
    case BoardColour::ButtonFace: return palette.color(QPalette::Button);
    // The platform has no caption colours; the palette's mid-light grey
    // stands apart from the button face and carries button text.
    case BoardColour::InactiveCaption: return palette.color(QPalette::Midlight);
    case BoardColour::LightGreen: return fromBgr(0x80FF80);
    case BoardColour::LightRed: return fromBgr(0x8080FF);
    }
    // Reached only when colour holds a value outside the enumerators.
    return palette.color(QPalette::Button);
}

QColor boardTextColour(bool fixedCell, const QPalette &palette)
{
    return palette.color(fixedCell ? QPalette::ButtonText : QPalette::WindowText);
}

MonitorBoard::MonitorBoard(const PanelTable &panels, const panels::StationAccess &station,
                           const DoorStates &lineState, const DoorStates &doorState, CameraRead readCameras,
                           TranslateFn translate, QObject *parent)
    : QObject(parent),
      m_panels(panels),
      m_station(station),
      m_lineState(lineState),
      m_doorState(doorState),
      m_readCameras(std::move(readCameras)),
      m_translate(std::move(translate))
{
}

const BoardCell &MonitorBoard::cell(int row, int column) const
{
    // Out-of-range coordinates get one shared empty cell, so callers always receive a valid
    // reference without indexing past m_cells.
    static const BoardCell none;
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return none;
    return m_cells[size_t(row)][size_t(column)];
}

int MonitorBoard::columnWidthTwips(int column)
{
    if (column == 0)
        return 350;
    if (column == 1)
        return 1050;
    if (column == kMessageColumn)
        return 700;
    if (column < 0 || column >= kColumns)
        return 0;
    // From column 2 the columns repeat in threes per door: column 2 is a name, 3 a state, 4 a
    // camera, 5 the next door's name. The message column is handled above, so it never reaches
    // this switch.
    switch ((column - 2) % 3) {
    case 0: return 1000;   // name and line state
    case 1: return 225;    // open / closed
    default: return 350;   // camera
    }
}

QList<BoardSpan> MonitorBoard::spans()
{
    // "No" and "Panel Adı" over both header rows, one title band over the
    // doors in row 0 and one title per door in row 1. The message column's
    // title stands in each header row on its own.
    QList<BoardSpan> s{{0, 0, 2, 1}, {0, 1, 2, 1}, {0, 2, 1, 12}};
    for (int d = 1; d <= 4; ++d)
        s.append({1, nameColumn(d), 1, 3});
    return s;
}

int MonitorBoard::slotOfPanel(int panelId) const
{
    // The first configured slot holding the id wins, the same slot InitFlexMonitor gave the row
    // to.
    if (!isPanelNumber(panelId))
        return 0;
    for (int slot = 1; slot <= PanelTable::kPanelSlots; ++slot)
        if (m_panels.slot(slot).panelId == panelId && isPanelConfigured(m_panels.slot(slot)))
            return slot;
    return 0;
}

bool MonitorBoard::rowIsShown(int slot) const
{
    // A server station shows every row; any other station shows only the slots it watches.
    return m_station.server || m_station.watches(slot);
}

const QImage &MonitorBoard::cameraIcon()
{
    // Loaded once per build; InitFlexMonitor resets m_iconLoaded, so each build reloads the file.
    if (!m_iconLoaded) {
        m_icon = m_iconFile.isEmpty() ? QImage() : QImage(m_iconFile);
        m_iconLoaded = true;
    }
    return m_icon;
}

void MonitorBoard::setCurrentCell(int row, int column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return;
    // Nothing is emitted when the cell is unchanged, so restoring an unmoved cursor after a
    // rebuild stays silent.
    if (row == m_currentRow && column == m_currentColumn)
        return;
    m_currentRow = row;
    m_currentColumn = column;
    emit currentCellChanged(row, column);
}

Msg camerasNotReadMessage(const db::Status &failed)
{
    return Msg("Kapı kameraları okunamadı:") + "\n" + databaseFailureReason(failed);
}

db::Status MonitorBoard::InitFlexMonitor()
{
    // 1. Everything cleared: texts, pictures and formats.
    for (auto &row : m_cells)
        row.fill(BoardCell{});
    m_iconLoaded = false;
    m_painted.fill(false);
    // Painted flags and selection are wiped here, which is why rebuildKeepingState copies them
    // before calling this.
    m_selectedRow = 0;

    // 2. The header.
    const auto header = [this](int row, int column, const QString &text) {
        BoardCell &c = at(row, column);
        c.text = text;
        c.bold = true;
        c.centred = true;
    };
    for (int row = 0; row < kHeaderRows; ++row) {
        header(row, 0, QStringLiteral("No"));
        header(row, 1, T(QStringLiteral("Panel Adı")));
        header(row, kMessageColumn, T(QStringLiteral("MESAJ")));
        at(row, kMessageColumn).pointSize = kMessageHeaderPoints;
    }
    const QString band = T(QStringLiteral("BAĞLANTI / KAPI DURUMLARI / KAMERALAR"));
    for (int column = 2; column <= 13; ++column)
        header(0, column, band);
    for (int d = 1; d <= 4; ++d) {
        const QString title = QStringLiteral("   ") + T(QStringLiteral("Cihaz")) +
                              QStringLiteral(" %1    ").arg(d) + T(QStringLiteral("Hat/Kapı Durumu"));
        for (int column = nameColumn(d); column <= cameraColumn(d); ++column)
            header(1, column, title);
    }

    // 3. One row per panel number: the lowest configured slot holding it
    // fills it. An unconfigured slot writes nothing, so it cannot empty
    // another panel's row; a Panel ID outside 1..64 has no row. The door
    // cameras are read once, with the first row that shows doors: where
    // another station holds the file, the build waits for it once, not
    // once per door.
    std::optional<db::Result<devices::DoorCameras>> cameras;
    // Indexed by panel id, with entry 0 unused; it stops a later slot with the same id from
    // writing the row again.
    std::array<bool, 65> taken{};
    for (int slot = 1; slot <= PanelTable::kPanelSlots; ++slot) {
        const PanelRecord &p = m_panels.slot(slot);
        const int panelId = p.panelId;
        if (!isPanelNumber(panelId) || taken[size_t(panelId)] || !isPanelConfigured(p))
            continue;
        // The id is claimed before the shown check, so a hidden lower slot still keeps a higher
        // slot with the same id off the row.
        taken[size_t(panelId)] = true;
        if (!rowIsShown(slot))
            continue;
        const int row = rowOfPanel(panelId);
        BoardCell &number = at(row, 0);
        number.text = QString::number(panelId);
        number.background = BoardColour::InactiveCaption;
        BoardCell &name = at(row, 1);
        name.text = p.panelAdi.trimmed();
        name.background = BoardColour::InactiveCaption;
        // The read runs at most once per build and only once a row is shown. If it fails, every
        // camera cell stays empty and its status is returned at the end.
        if (!cameras && m_readCameras)
            cameras = m_readCameras();
        for (int d = 1; d <= 4; ++d) {
            at(row, nameColumn(d)).text = p.kapiAdi[size_t(d - 1)].trimmed();
            const int camera = cameras && cameras->ok() ? cameras->value().cameraOf(panelId, d) : 0;
            if (camera >= 1)
                at(row, cameraColumn(d)).picture = cameraIcon();
        }
    }
    emit cellsChanged(0, kRows - 1);
    // Success when no shown row needed the camera read.
    return cameras ? cameras->status() : db::Status::success();
}

void MonitorBoard::UpdateStatusData(int TP)
{
    if (!isPanelNumber(TP))
        return;
    const int slot = slotOfPanel(TP);
    if (slot == 0 || !rowIsShown(slot))
        return;
    const PanelRecord &p = m_panels.slot(slot);
    const int row = rowOfPanel(TP);
    // Marked first, so rebuildKeepingState knows to replay this panel.
    m_painted[size_t(TP)] = true;
    for (int d = 1; d <= 4; ++d) {
        // Line state 0 means the line is up: the name gets " - On" on green; any other value gets
        // " - Off" on the button face.
        const bool lineUp = m_lineState[size_t(TP)][size_t(d)] == 0;
        BoardCell &name = at(row, nameColumn(d));
        name.text = p.kapiAdi[size_t(d - 1)].trimmed() + (lineUp ? QStringLiteral(" - On") : QStringLiteral(" - Off"));
        name.centred = true;
        name.background = lineUp ? BoardColour::LightGreen : BoardColour::ButtonFace;

        BoardCell &state = at(row, stateColumn(d));
        // Door states 1 and 2 get a translated letter on green or red; any other value, 0
        // included, shows a centred dash.
        switch (m_doorState[size_t(TP)][size_t(d)]) {
        case 1:
            state.text = T(QStringLiteral("A"));
            state.centred = false;
            state.background = BoardColour::LightGreen;
            break;
        case 2:
            state.text = T(QStringLiteral("K"));
            state.centred = false;
            state.background = BoardColour::LightRed;
            break;
        default:
            state.text = QStringLiteral("-");
            state.centred = true;
            state.background = BoardColour::ButtonFace;
            break;
        }
    }
    emit cellsChanged(row, row);
}

void MonitorBoard::UpdateMesajData(const QString &TMesaj, int TP)
{
    // Written on every station, for watched and unwatched panels alike.
    if (!isPanelNumber(TP))
        return;
    // There is no slot lookup, so the cell is written even for a panel whose row the build left
    // empty.
    const int row = rowOfPanel(TP);
    BoardCell &c = at(row, kMessageColumn);
    c.text = TMesaj;
    c.centred = true;
    // An empty message also resets the background, so clearing a message removes its red.
    c.background = TMesaj.isEmpty() ? BoardColour::ButtonFace : BoardColour::LightRed;
    emit cellsChanged(row, row);
}

void MonitorBoard::SelectMonitorPanel(int TMPIndex)
{
    // TMPIndex is a grid row, not a panel id; rows outside the panel rows are ignored.
    if (TMPIndex < rowOfPanel(1) || TMPIndex > rowOfPanel(64))
        return;
    // Every panel row is reset first, so only one row carries the highlight.
    for (int row = rowOfPanel(1); row <= rowOfPanel(64); ++row)
        for (int column = 0; column <= 1; ++column) {
            BoardCell &c = at(row, column);
            c.background = BoardColour::InactiveCaption;
            c.bold = false;
        }
    for (int column = 0; column <= 1; ++column) {
        BoardCell &c = at(TMPIndex, column);
        c.background = BoardColour::LightRed;
        c.bold = true;
    }
    m_selectedRow = TMPIndex;
    emit cellsChanged(rowOfPanel(1), rowOfPanel(64));
    // The cursor moves to the name column of the selected row.
    setCurrentCell(TMPIndex, 1);
}

db::Status MonitorBoard::rebuildKeepingState()
{
    // Copied before InitFlexMonitor wipes the cells and flags.
    const std::array<bool, 65> painted = m_painted;
    const int selected = m_selectedRow;
    const int currentRow = m_currentRow;
    const int currentColumn = m_currentColumn;
    std::array<QString, 65> messages;
    for (int panel = 1; panel <= 64; ++panel)
        messages[size_t(panel)] = at(rowOfPanel(panel), kMessageColumn).text;

    const db::Status built = InitFlexMonitor();
    for (int panel = 1; panel <= 64; ++panel) {
        // The replay reads the current line and door tables, not values from before the rebuild.
        // UpdateStatusData skips a panel whose slot is no longer configured or shown.
        if (painted[size_t(panel)])
            UpdateStatusData(panel);
        // Messages are replayed whether or not the row is still shown, since UpdateMesajData does
        // not check.
        if (!messages[size_t(panel)].isEmpty())
            UpdateMesajData(messages[size_t(panel)], panel);
    }
    // 0 is what the build resets the selection to, meaning no row was selected.
    if (selected != 0)
        SelectMonitorPanel(selected);
    setCurrentCell(currentRow, currentColumn);
    // The build's camera-read status is returned even though the replay has run.
    return built;
}

} // namespace vt::monitoring
