/*
 * Builds the dialog that shows a DailyPermissionList: a grid over an EditedRowsModel of the list's
 * rows, a check box bound to the approval column that floats over the current row's approval cell,
 * five buttons that forward to the list's commands, and a progress bar handed to the send. The
 * grid's selection and the model's current row follow each other both ways, and m_selecting breaks
 * the loop between them. Every event that can move the approval cell re-runs
 * datDailyPerm_MoveComplete to place or hide the box: a current-row change, a row reset, a column
 * resize, a scroll, or a change of the busy or sending state. While a send runs, the buttons are
 * off and the dialog will not close.
 */
#include "timegroups/frmdailypermission.h"

#include "widgets/designsize.h"
#include "widgets/gridview.h"
#include "widgets/widgetbinder.h"
#include "settings/translateform.h"
#include "timegroups/dailypermission.h"
#include "widgets/editedrowsmodel.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vt::timegroups {

using ui::tw;

namespace {

// A button at least as wide and high as designed, and never narrower than
// its caption needs in the window's font, whatever language captions it.
class DesignedButton final : public QPushButton
{
public:
    DesignedButton(const QString &caption, QSize designed, QWidget *parent)
        : QPushButton(caption, parent), m_designed(designed)
    {
    }
    // expandedTo takes each dimension's larger value, so a caption wider than the designed width
    // widens the button but never makes it smaller than designed.
    QSize sizeHint() const override { return QPushButton::sizeHint().expandedTo(m_designed); }
    // Making the minimum equal the hint stops the layout from squeezing the button below it.
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QSize m_designed;
};

QPushButton *button(const char *name, const QString &caption, QWidget *parent, int w, int h)
{
    auto *b = new DesignedButton(caption, QSize(tw(w), tw(h)), parent);
    b->setObjectName(QString::fromLatin1(name));
    // With auto-default off, Enter does not press whichever button has the focus.
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmDailyPermission::frmDailyPermission(DailyPermissionList &list, const Translator *translator, QWidget *parent)
    : QDialog(parent), m_list(list)
{
    setObjectName(QStringLiteral("frmDailyPermission"));
    setWindowTitle(QStringLiteral("Günlük Geçiş Onay Listesi"));
    setModal(true);
    build();
    // Translation runs after build, so every named widget already exists for it.
    if (translator)
        TranslateForm(this, *translator);
}

frmDailyPermission::~frmDailyPermission()
{
    // Members are destroyed before the QDialog base deletes the child grid. The view is therefore
    // detached from m_model here, and the binder released, while both still exist.
    m_binder.reset();
    grdDailyPerm->setModel(nullptr);
}

void frmDailyPermission::build()
{
    // The least size is what the layout needs: the grid's designed area
    // (with the margins, the designed client area of 7590 x 6885 twips),
    // widened where the buttons' captions need it.
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(tw(30), tw(30), tw(30), tw(30));
    grdDailyPerm = new QTableView(this);
    grdDailyPerm->setObjectName(QStringLiteral("grdDailyPerm"));
    grdDailyPerm->setMinimumSize(tw(7545), tw(5775));
    grdDailyPerm->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDailyPerm->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell is edited through the grid; the approval changes only through chkSave.
    grdDailyPerm->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDailyPerm->verticalHeader()->setDefaultSectionSize(tw(270));
    // A fixed row height keeps every row tall enough for the approval box.
    grdDailyPerm->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_model = std::make_unique<grid::EditedRowsModel>(m_list.approvals());
    grdDailyPerm->setModel(m_model.get());
    page->addWidget(grdDailyPerm, 1);

    // The approval box sits on the current row's approval cell.
    chkSave = new QCheckBox(QStringLiteral("Onay"), grdDailyPerm->viewport());
    chkSave->setObjectName(QStringLiteral("chkSave"));
    chkSave->setAutoFillBackground(true);
    chkSave->resize(tw(885), tw(255));
    chkSave->hide();

    auto *buttons = new QHBoxLayout;
    cmdAllSign = button("cmdAllSign", QStringLiteral("Tümünü Onayla"), this, 1350, 585);
    cmdAllCancel = button("cmdAllCancel", QStringLiteral("Tümünü İptal Et"), this, 1350, 585);
    cmdSave = button("cmdSave", QStringLiteral("Kaydet-Güncelle"), this, 1530, 585);
    cmdSend = button("cmdSend", QStringLiteral("Seçilen Panele Gönder"), this, 1950, 585);
    cmdClose = button("cmdClose", QStringLiteral("Kapat"), this, 1095, 585);
    for (QPushButton *b : {cmdAllSign, cmdAllCancel, cmdSave, cmdSend, cmdClose})
        buttons->addWidget(b);
    page->addLayout(buttons);
    PR = new QProgressBar(this);
    m_progress = std::make_unique<panels::ProgressBarRun>(PR);
    PR->setObjectName(QStringLiteral("PR"));
    PR->setFixedHeight(tw(315));
    PR->setTextVisible(false);
    // Its room stays when hidden, so the buttons do not move.
    QSizePolicy keep = PR->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    PR->setSizePolicy(keep);
    PR->hide();
    page->addWidget(PR);

    m_binder = std::make_unique<WidgetBinder>(m_list.approvals());
    // Ticking the box writes the approval of the model's current row as a pending edit.
    m_binder->bindCheck(chkSave, kApprovalColumn);

    EditingModel &rows = m_list.approvals();
    connect(&rows, &EditingModel::currentChanged, this, [this] { datDailyPerm_MoveComplete(); });
    // Each reset of the rows, on open or after a read, applies the layout again and puts the box
    // back.
    connect(&rows.rowSet(), &db::RowSet::reset, this, [this] { UpdateDailyPermGrid(); });
    connect(grdDailyPerm->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Selections the dialog makes itself are skipped, so they do not move the model's
                // current row back and forth.
                if (!m_selecting && current.isValid())
                    m_list.approvals().moveToRow(current.row());
            });
    connect(grdDailyPerm->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { datDailyPerm_MoveComplete(); });
    connect(grdDailyPerm->verticalScrollBar(), &QAbstractSlider::valueChanged, this,
            [this] { datDailyPerm_MoveComplete(); });
    connect(&m_list, &DailyPermissionList::busyChanged, this, [this] { datDailyPerm_MoveComplete(); });
    connect(&m_list, &DailyPermissionList::sendingChanged, this, [this](bool sending) { setButtonsEnabled(!sending); });

    connect(cmdAllSign, &QPushButton::clicked, this, [this] { m_list.cmdAllSign_Click(); });
    connect(cmdAllCancel, &QPushButton::clicked, this, [this] { m_list.cmdAllCancel_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { m_list.cmdSave_Click(); });
    // The commands' results are not checked here, because the list tells the operator about every
    // refusal itself.
    connect(cmdSend, &QPushButton::clicked, this, [this] { m_list.cmdSend_Click(m_progress.get()); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frmDailyPermission::UpdateDailyPermGrid()
{
    const grid::GridLayout layout = m_list.UpdateDailyPermGrid();
    m_model->setLayout(layout);
    grid::applyLayout(grdDailyPerm, layout);
    // The selection is set after the layout, so it lands on the rows as they now are.
    selectCurrentRow();
    datDailyPerm_MoveComplete();
}

void frmDailyPermission::selectCurrentRow()
{
    // The rollback restores m_selecting on the early return too.
    QScopedValueRollback<bool> guard(m_selecting, true);
    const int row = m_list.approvals().currentRow();
    if (row < 0) {
        grdDailyPerm->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(row, 0);
    grdDailyPerm->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmDailyPermission::datDailyPerm_MoveComplete()
{
    selectCurrentRow();
    const int row = m_list.approvals().currentRow();
    const int column = m_list.approvals().rows().column(kApprovalColumn);
    // The box hides while the list is busy or sending, when there is no current row, or when there
    // is no approval column.
    if (m_list.DailyPermBusy() == -1 || row < 0 || column < 0 || m_list.sending()) {
        chkSave->hide();
        return;
    }
    const QRect cell = grdDailyPerm->visualRect(m_model->index(row, column));
    // A current row scrolled out of view hides the box instead of drawing it outside the rows.
    if (!cell.isValid() || !grdDailyPerm->viewport()->rect().intersects(cell)) {
        chkSave->hide();
        return;
    }
    // Example: for a cell at top 40 and 18 high with a 14-high box, the box goes to y = 40 + (18 -
    // 14) / 2 = 42. It sits 2 px in from the cell's left, and its width is the cell's width less
    // 4, capped at the wider limit.
    chkSave->setGeometry(cell.left() + 2, cell.top() + (cell.height() - chkSave->height()) / 2,
                         std::min(cell.width() - 4, tw(885) + tw(400)), chkSave->height());
    chkSave->show();
    // Raised so the grid's own viewport content cannot cover it.
    chkSave->raise();
}

void frmDailyPermission::setButtonsEnabled(bool enabled)
{
    for (QPushButton *b : {cmdAllSign, cmdAllCancel, cmdSave, cmdSend, cmdClose})
        b->setEnabled(enabled);
    // The box is placed again, because the sending flag that changed the buttons also decides
    // whether it shows.
    datDailyPerm_MoveComplete();
}

void frmDailyPermission::reject()
{
    // A running send keeps its window.
    if (m_list.sending())
        return;
    QDialog::reject();
}

void frmDailyPermission::closeEvent(QCloseEvent *event)
{
    // The window's close button is ignored the same way while a send runs.
    if (m_list.sending()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vt::timegroups
