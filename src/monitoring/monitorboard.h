#pragma once

// The monitoring board (FlexMonitor) without widgets: 66 rows by 15
// columns of cells, each with its text, background, boldness, alignment,
// font size and picture. Rows 0 and 1 are the header, column 0 the panel
// number; panel n has row n + 1, and door d the columns 3d - 1 (name and
// line state), 3d (open / closed) and 3d + 1 (camera).
//
// InitFlexMonitor, UpdateStatusData, UpdateMesajData and SelectMonitorPanel
// are the board's public operations; the main window forwards them here.
// Each emits cellsChanged once, so a view repaints once per operation.

#include "devices/cameralookup.h"
#include "panels/paneltable.h"
#include "settings/messageservice.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QString>
#include <array>
#include <functional>

namespace vt::panels {
struct StationAccess;
}

namespace vt::monitoring {

// The door status arrays, panel 1..64 by door 1..4 (index 0 unused).
using DoorStates = std::array<std::array<int, 5>, 65>;

// Cell backgrounds: fixed colours and the system colours of the palette.
enum class BoardColour {
    Default,          // the grid's own: inactive caption in fixed cells, button face elsewhere
    ButtonFace,       // system colour 15
    InactiveCaption,  // system colour 3
    LightGreen,       // 80FF80
    LightRed,         // 8080FF
};

// The colour to paint; system colours come from palette.
QColor boardColour(BoardColour colour, bool fixedCell, const QPalette &palette);
// The text colour: button text in fixed cells, window text elsewhere.
QColor boardTextColour(bool fixedCell, const QPalette &palette);

struct BoardCell
{
    QString text;
    BoardColour background = BoardColour::Default;
    bool bold = false;
    bool centred = true;    // else left-aligned, vertically centred
    qreal pointSize = 0;    // 0: the board's font
    QImage picture;         // the camera icon, or none
};

struct BoardSpan
{
    int row;
    int column;
    int rowSpan;
    int columnSpan;
};

// What the operator is told when a build could not read the door cameras.
Msg camerasNotReadMessage(const db::Status &failed);

class MonitorBoard : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRows = 66;
    static constexpr int kColumns = 15;
    static constexpr int kHeaderRows = 2;
    static constexpr int kMessageColumn = 14;
    static constexpr int kRowHeightTwips = 510;
    static constexpr qreal kFontPoints = 8.25;
    static constexpr qreal kMessageHeaderPoints = 7;

    // Door d's columns.
    static constexpr int nameColumn(int d) { return 3 * d - 1; }
    static constexpr int stateColumn(int d) { return 3 * d; }
    static constexpr int cameraColumn(int d) { return 3 * d + 1; }
    static constexpr int rowOfPanel(int panel) { return panel + 1; }
    static constexpr bool isPanelNumber(int n) { return n >= 1 && n <= 64; }

    // The cameras of every door, read once for each build of the board.
    using CameraRead = std::function<db::Result<devices::DoorCameras>()>;
    using TranslateFn = std::function<QString(const QString &)>;

    MonitorBoard(const PanelTable &panels, const panels::StationAccess &station, const DoorStates &lineState,
                 const DoorStates &doorState, CameraRead readCameras, TranslateFn translate,
                 QObject *parent = nullptr);

    // The camera icon file (Resimler/Cam1.ico of the data folder); read by
    // each build. A missing or unreadable file shows no picture.
    void setCameraIconFile(const QString &path) { m_iconFile = path; }

    // Clears the board and builds it from the panel table, with the camera
    // marks of one read of the door cameras. A read that fails leaves the
    // board whole, without camera marks, and is returned for the caller to
    // tell (camerasNotReadMessage).
    db::Status InitFlexMonitor();
    // Paints the door cells of panel number TP from the status arrays.
    void UpdateStatusData(int TP);
    // Writes TMesaj into the message cell of panel number TP; "" clears it.
    void UpdateMesajData(const QString &TMesaj, int TP);
    // Marks board row TMPIndex (2..65) as the selected panel.
    void SelectMonitorPanel(int TMPIndex);
    // Builds the board again (new captions after a change of language, new
    // rows after the panel table changed) and keeps what it showed: the door
    // states of the panels painted so far, the messages, the selected panel
    // row and the current cell. Returns the camera read's failure as
    // InitFlexMonitor does.
    db::Status rebuildKeepingState();

    const BoardCell &cell(int row, int column) const;
    static bool isFixedCell(int row, int column) { return row < kHeaderRows || column == 0; }
    static int columnWidthTwips(int column);
    static QList<BoardSpan> spans();

    // The slot whose panel has row Panel ID + 1: the lowest configured slot
    // 1..64 holding that Panel ID; 0 when none does.
    int slotOfPanel(int panelId) const;

    int currentRow() const { return m_currentRow; }
    int currentColumn() const { return m_currentColumn; }
    void setCurrentCell(int row, int column);

signals:
    // Rows firstRow..lastRow changed (one signal per operation).
    void cellsChanged(int firstRow, int lastRow);
    void currentCellChanged(int row, int column);

private:
    BoardCell &at(int row, int column) { return m_cells[size_t(row)][size_t(column)]; }
    QString T(const QString &text) const { return m_translate ? m_translate(text) : text; }
    bool rowIsShown(int slot) const;
    const QImage &cameraIcon();

    const PanelTable &m_panels;
    const panels::StationAccess &m_station;
    const DoorStates &m_lineState;
    const DoorStates &m_doorState;
    CameraRead m_readCameras;
    TranslateFn m_translate;
    QString m_iconFile;
    QImage m_icon;
    bool m_iconLoaded = false;

    std::array<std::array<BoardCell, kColumns>, kRows> m_cells{};
    // Since the last build: the panels whose doors were painted, and the
    // selected panel row (0: none).
    std::array<bool, 65> m_painted{};
    int m_selectedRow = 0;
    int m_currentRow = 2;
    int m_currentColumn = 1;
};

} // namespace vt::monitoring
