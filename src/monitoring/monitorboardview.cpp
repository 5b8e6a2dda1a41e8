/*
 * Shows a MonitorBoard through two table views that share one model. MonitorBoardModel turns each
 * BoardCell into Qt roles: text, background and text colours taken from a given widget's palette,
 * font, alignment, and the picture under its own role. BoardDelegate paints exactly those roles.
 * FlexMonitorView shows the panel rows with the header rows hidden. A child view shows only the
 * two header rows, with their spans, and is laid over the viewport's top margin. The board's
 * cellsChanged becomes one dataChanged over whole rows, so both views repaint, and clicks from
 * either view leave as cellClicked / cellDoubleClicked in board coordinates.
 */
#include "monitoring/monitorboardview.h"

#include "widgets/gridlayout.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWidget>

namespace vt::monitoring {

namespace {

// The cell's QImage travels under this role: data() answers it from BoardCell::picture and
// BoardDelegate::paint reads it back.
enum { PictureRole = Qt::UserRole + 1 };

// Room around a cell's text.
constexpr int kTextMarginX = 2;
constexpr int kTextMarginY = 1;

// Takes 2 px off the left and right and 1 px off the top and bottom; a 60x34 cell gives a 56x32
// room. Both paint and sizeHint measure in this room, so the measured text matches the drawn text.
QRect textRoom(const QRect &cell)
{
    return cell.adjusted(kTextMarginX, kTextMarginY, -kTextMarginX, -kTextMarginY);
}

// The model's alignment is either AlignCenter or AlignLeft|AlignVCenter; word wrap is always
// added, so text breaks at the room's width.
int textFlags(const QModelIndex &index)
{
    return index.data(Qt::TextAlignmentRole).toInt() | Qt::TextWordWrap;
}

// The text's extent wrapped in room (a word longer than the room sticks out).
QRect wrappedText(const QFont &font, const QRect &room, int flags, const QString &text)
{
    // Measures with the same flags and room the text is drawn with; the result may be wider than
    // the room when one word does not fit.
    return QFontMetrics(font).boundingRect(room, flags, text);
}

// The font a cell's text is drawn in. A caption of the header rows that
// does not fit its cell in some language is drawn smaller, down to a
// floor, rather than cut.
QFont cellFont(const QModelIndex &index, const QRect &cell)
{
    QFont font = index.data(Qt::FontRole).value<QFont>();
    // Only rows 0 and 1 shrink; panel rows and calls with no cell rectangle (sizeHint without a
    // width) keep the model's font.
    if (index.row() >= MonitorBoard::kHeaderRows || !cell.isValid())
        return font;
    constexpr qreal kFloorPoints = 5;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QRect room = textRoom(cell);
    const int flags = textFlags(index);
    // Steps down a quarter point at a time and stops at the first size that fits. Trace from 8.25:
    // it measures 8.25, 8.0 and so on, down to 5.25, then sets 5.0. At 5.0 the test 4.75 >= 5
    // fails, so 5 points is used even when the text still does not fit.
    while (font.pointSizeF() - 0.25 >= kFloorPoints) {
        const QRect need = wrappedText(font, room, flags, text);
        if (need.width() <= room.width() && need.height() <= room.height())
            break;
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    return font;
}

// Paints a board cell as the board keeps it: background, text in its
// alignment and font, the camera icon centred.
class BoardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        // Background first, then the picture, then the text, so text stays readable over the icon.
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
        const QImage picture = index.data(PictureRole).value<QImage>();
        if (!picture.isNull()) {
            // The icon is a square 4 px smaller than the cell's shorter side; a 40x34 cell gives a
            // 30x30 icon. Cells smaller than 5 px on a side draw no icon.
            const int side = qMin(option.rect.width(), option.rect.height()) - 4;
            if (side > 0) {
                const QImage scaled = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                // Centred on the cell's centre point, shifted one pixel right and down.
                const QPoint at(option.rect.center().x() - scaled.width() / 2 + 1,
                                option.rect.center().y() - scaled.height() / 2 + 1);
                painter->drawImage(at, scaled);
            }
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            // The font is worked out against the rectangle actually painted, so a spanned header
            // caption shrinks to the width of its whole span.
            painter->setFont(cellFont(index, option.rect));
            painter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
            painter->drawText(textRoom(option.rect), textFlags(index), text);
        }
        painter->restore();
    }

    // What paint() needs for the text: at the width of option.rect when it
    // has one (the text wraps there), else on one line.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return QSize();
        // Without a valid rectangle the room is unbounded, so the text is measured on one line, as
        // the comment above describes.
        const QRect room = option.rect.isValid() ? textRoom(option.rect) : QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        const QRect need = wrappedText(cellFont(index, option.rect), room, textFlags(index), text);
        return QSize(need.width() + 2 * kTextMarginX, need.height() + 2 * kTextMarginY);
    }
};

} // namespace

// The palette is read from paletteSource at every data() call, so system colours follow later
// palette changes.
MonitorBoardModel::MonitorBoardModel(const MonitorBoard &board, const QWidget *paletteSource, QObject *parent)
    : QAbstractTableModel(parent), m_board(board), m_paletteSource(paletteSource)
{
}

int MonitorBoardModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: every index with a parent has no rows or columns.
    return parent.isValid() ? 0 : MonitorBoard::kRows;
}

int MonitorBoardModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : MonitorBoard::kColumns;
}

QFont MonitorBoardModel::boardFont()
{
    // Arial at kFontPoints; data() applies each cell's bold flag and point size on top of this.
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(MonitorBoard::kFontPoints);
    return f;
}

QVariant MonitorBoardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Valid indexes stay within 0..65 and 0..14, the model's row and column counts, which are the
    // board's own ranges.
    const BoardCell &c = m_board.cell(index.row(), index.column());
    const bool fixed = MonitorBoard::isFixedCell(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // ToolTipRole shares this case but gets an empty variant, so cells carry no tooltip text
        // of their own.
        return role == Qt::DisplayRole ? QVariant(c.text) : QVariant();
    case Qt::BackgroundRole:
        // Whether the cell is fixed (header row or column 0) decides what BoardColour::Default
        // resolves to.
        return boardColour(c.background, fixed, m_paletteSource->palette());
    case Qt::ForegroundRole:
        return boardTextColour(fixed, m_paletteSource->palette());
    case Qt::FontRole: {
        QFont f = boardFont();
        f.setBold(c.bold);
        if (c.pointSize > 0)
            f.setPointSizeF(c.pointSize);
        return f;
    }
    case Qt::TextAlignmentRole:
        // Returned as a plain int, which textFlags reads with toInt().
        return int(c.centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    case PictureRole:
        return c.picture;
    default:
        return QVariant();
    }
}

FlexMonitorView::FlexMonitorView(MonitorBoard &board, QWidget *parent)
    : QTableView(parent), m_board(board), m_header(new QTableView(this))
{
    setObjectName(QStringLiteral("FlexMonitor"));
    m_model = new MonitorBoardModel(board, this, this);
    // Row height is fixed in twips and converted once; both views use it so header and body rows
    // match.
    const int rowHeight = grid::twipsToPixels(MonitorBoard::kRowHeightTwips);

    // Both views get the same model, delegate, fonts and column widths, so the header columns line
    // up with the body columns.
    for (QTableView *v : {static_cast<QTableView *>(this), m_header}) {
        v->setModel(m_model);
        v->setItemDelegate(new BoardDelegate(v));
        v->horizontalHeader()->hide();
        v->verticalHeader()->hide();
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->verticalHeader()->setMinimumSectionSize(rowHeight);
        v->verticalHeader()->setDefaultSectionSize(rowHeight);
        v->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // A minimum of 1 px lets columns narrower than Qt's default minimum section keep their
        // width in twips.
        v->horizontalHeader()->setMinimumSectionSize(1);
        // No selection and no editing; the current cell still moves, through currentCellChanged.
        v->setSelectionMode(QAbstractItemView::NoSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setStyleSheet(QStringLiteral("QTableView { gridline-color: #C0C0C0; }"));
        v->setFont(MonitorBoardModel::boardFont());
        for (int c = 0; c < MonitorBoard::kColumns; ++c)
            v->setColumnWidth(c, grid::twipsToPixels(MonitorBoard::columnWidthTwips(c)));
    }
    // Horizontal scrolling is off because setFixedWidth makes every column fit. The vertical bar
    // is always on, because boardWidth always counts its width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // The header rows live in their own view above the panel rows.
    m_header->setFocusPolicy(Qt::NoFocus);
    m_header->setFrameShape(QFrame::NoFrame);
    m_header->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_header->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The header view keeps rows 0..1 and the body keeps rows 2..65, so each row shows in exactly
    // one view.
    for (int r = MonitorBoard::kHeaderRows; r < MonitorBoard::kRows; ++r)
        m_header->setRowHidden(r, true);
    // Spans are set on the header view only.
    for (const BoardSpan &s : MonitorBoard::spans())
        m_header->setSpan(s.row, s.column, s.rowSpan, s.columnSpan);
    for (int r = 0; r < MonitorBoard::kHeaderRows; ++r)
        setRowHidden(r, true);

    connect(&board, &MonitorBoard::cellsChanged, this, &FlexMonitorView::repaintRows);
    // The body view's current index follows the board's current cell.
    connect(&board, &MonitorBoard::currentCellChanged, this,
            [this](int row, int column) { setCurrentIndex(m_model->index(row, column)); });
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) { emit cellClicked(i.row(), i.column()); });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { emit cellDoubleClicked(i.row(), i.column()); });
    // Header clicks use the shared model's indexes, so they come out as rows 0 or 1 in the same
    // coordinates as body clicks.
    connect(m_header, &QTableView::clicked, this, [this](const QModelIndex &i) { emit cellClicked(i.row(), i.column()); });
    connect(m_header, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { emit cellDoubleClicked(i.row(), i.column()); });
    setFixedWidth(boardWidth());
}

int FlexMonitorView::boardWidth() const
{
    int w = 0;
    for (int c = 0; c < MonitorBoard::kColumns; ++c)
        w += grid::twipsToPixels(MonitorBoard::columnWidthTwips(c));
    // The sum of all column widths, plus the frame on both sides, the scroll bar's hinted width
    // and one spare pixel.
    return w + 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 1;
}

void FlexMonitorView::repaintRows(int firstRow, int lastRow)
{
    // Covers every column of the changed rows. Both views share the model, so one emit updates the
    // header and the body.
    emit m_model->dataChanged(m_model->index(firstRow, 0), m_model->index(lastRow, MonitorBoard::kColumns - 1));
}

void FlexMonitorView::placeHeader()
{
    // Uses viewport coordinates within the view; the header sits directly above the viewport, in
    // the top margin, two rows high.
    const QRect vp = viewport()->geometry();
    const int height = MonitorBoard::kHeaderRows * grid::twipsToPixels(MonitorBoard::kRowHeightTwips);
    m_header->setGeometry(vp.left(), vp.top() - height, vp.width(), height);
    // Raised so it stays above the view's other children.
    m_header->raise();
}

void FlexMonitorView::updateGeometries()
{
    // The table view gives its (hidden) headers their margins; the header
    // rows take the top margin instead.
    QTableView::updateGeometries();
    // setViewportMargins lays the view out again and calls updateGeometries once more; m_placing
    // ends that nested call before it sets the margins a second time.
    if (m_placing)
        return;
    m_placing = true;
    // The top margin equals the two header rows' height, which places the body's first panel row
    // just below the header view.
    setViewportMargins(0, MonitorBoard::kHeaderRows * grid::twipsToPixels(MonitorBoard::kRowHeightTwips), 0, 0);
    placeHeader();
    m_placing = false;
}

void FlexMonitorView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // A resize moves the viewport, so the header is placed again over its new top edge.
    placeHeader();
}

} // namespace vt::monitoring
