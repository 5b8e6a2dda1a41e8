/*
 * Builds the time-group sub-page's widgets and wires them to a TimeGroupEditor that the page owns
 * and that makes every decision. The editor's row set feeds both a WidgetBinder, which binds the
 * number box, the name box and the type combo, and a RowSetModel shown in grdTimeGroups. Clicks go
 * to the editor's handlers, and its stateChanged and gridLaidOut signals come back to showState
 * and layOutGrid. The grid's selection and the editor's current row follow each other through
 * selectCurrentRow, while m_selecting keeps the page's own selection change from moving the row a
 * second time.
 */
#include "timegroups/timegrouppage.h"

#include "widgets/gridview.h"
#include "database/rowsetmodel.h"
#include "widgets/designsize.h"
#include "widgets/widgetbinder.h"
#include "settings/controlnames.h"
#include "settings/frmparameter.h"
#include "settings/translator.h"
#include "timegroups/frmtimegroupsettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::timegroups {

using ui::tw;
using ui::button;

TimeGroupPage::TimeGroupPage(const TimeGroupServices &services, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("TimeGroupPage"));
    // The editor is made before the model because the model points into the editor's row set.
    // build() runs before connectControls() because the connections need the widgets to exist.
    m_editor = std::make_unique<TimeGroupEditor>(services);
    m_model = std::make_unique<db::RowSetModel>(&m_editor->timeGroups().rowSet());
    build();
    connectControls();
    // An empty runner installs the default pick list, which is frmParameter over this page.
    setPickListRunner({});
    // By default the dialog is shown modally; setSettingsDialogRunner can replace this, for
    // example to show it without blocking.
    m_runDialog = [](frmTimeGroupSettings &dialog) { dialog.exec(); };
    showState();
    updatePanelButtons();
}

TimeGroupPage::~TimeGroupPage()
{
    // The grid is a child widget that QWidget destroys after the members, so it is detached here
    // from m_model, which goes first. The binder is dropped before the model and the editor it
    // works on.
    m_binder.reset();
    if (m_grid)
        m_grid->setModel(nullptr);
}

QLineEdit *TimeGroupPage::txtTimeGroupFields(int index) const
{
    // Only indexes 0 (the number) and 1 (the name) exist; any other index gives null.
    return index >= 0 && index < 2 ? m_fields[index] : nullptr;
}

// ------------------------------------------------------------------ build

void TimeGroupPage::build()
{
    // The editor column sits on the left at a fixed width, and the grid takes all the remaining
    // width (stretch 1).
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    auto *editorArea = new QWidget(this);
    editorArea->setFixedWidth(tw(6135 - 150));
    auto *col = new QVBoxLayout(editorArea);
    col->setContentsMargins(0, 0, 0, 0);
    row->addWidget(editorArea);

    auto *fields = new QGridLayout;
    const QString captions[] = {QStringLiteral("Zaman Bölge No:"), QStringLiteral("Zaman Bölge Adı:"),
                                QStringLiteral("Zaman Bölge Tipi:")};
    // There are three labels but only two boxes, because row 2 holds the type combo instead of a
    // box.
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(captions[i], editorArea);
        m_labels[i]->setObjectName(controlArrayName(QStringLiteral("lblTimeGroupLabels"), i));
        fields->addWidget(m_labels[i], i, 0);
    }
    for (int i = 0; i < 2; ++i) {
        m_fields[i] = new QLineEdit(editorArea);
        m_fields[i]->setObjectName(controlArrayName(QStringLiteral("txtTimeGroupFields"), i));
        fields->addWidget(m_fields[i], i, 1);
    }
    // The number is shown but never typed; rows come with the file and are never renumbered.
    m_fields[0]->setEnabled(false);
    m_fields[0]->setMaximumWidth(tw(1200));
    m_typeCombo = new QComboBox(editorArea);
    m_typeCombo->setObjectName(QStringLiteral("cmbTimeZoneType"));
    fields->addWidget(m_typeCombo, 2, 1);
    fields->setColumnStretch(1, 1);
    col->addLayout(fields);

    cmdTimeGroupSettings = button("cmdTimeGroupSettings", QStringLiteral("Zaman Bölge Ayarları"), editorArea);
    auto *settingsRow = new QHBoxLayout;
    settingsRow->addStretch();
    settingsRow->addWidget(cmdTimeGroupSettings);
    col->addLayout(settingsRow);

    auto *buttons = new QHBoxLayout;
    cmdFindTimeGroup = button("cmdFindTimeGroup", QStringLiteral("Ara"), editorArea);
    cmdRefreshTimeGroup = button("cmdRefreshTimeGroup", QStringLiteral("Güncelle"), editorArea);
    cmdUpdateTimeGroup = button("cmdUpdateTimeGroup", QStringLiteral("Kaydet"), editorArea);
    for (QPushButton *b : {cmdFindTimeGroup, cmdRefreshTimeGroup, cmdUpdateTimeGroup})
        buttons->addWidget(b);
    col->addLayout(buttons);
    col->addSpacing(tw(300));

    cmdSendTimeGroups = button("cmdSendTimeGroups", QStringLiteral("Seçilen Panele Gönder"), editorArea);
    cmdSendTimeGroupsAllPanels = button("cmdSendTimeGroupsAllPanels", QStringLiteral("Tüm Panellere Gönder"), editorArea);
    cmdEraseAllTimeGroups = button("cmdEraseAllTimeGroups", QStringLiteral("Seçilen Panel Zaman Bölge Hafızasını Sil"),
                                   editorArea);
    for (QPushButton *b : {cmdSendTimeGroups, cmdSendTimeGroupsAllPanels, cmdEraseAllTimeGroups})
        col->addWidget(b);
    col->addStretch();

    // The grid is read-only with single whole-row selection, so every edit goes through the bound
    // boxes and the combo.
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdTimeGroups"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    m_grid->setModel(m_model.get());
    row->addWidget(m_grid, 1);
}

// ------------------------------------------------------------ connections

void TimeGroupPage::connectControls()
{
    TimeGroupEditor *e = m_editor.get();
    m_binder = std::make_unique<WidgetBinder>(e->timeGroups());
    m_binder->bindText(m_fields[0], QStringLiteral("Zaman Grup No"));
    m_binder->bindText(m_fields[1], QStringLiteral("Zaman Grup Adi"));
    // The combo lists the type list's "Adi" texts and is bound to the current row's restriction
    // type.
    m_binder->bindLookup(m_typeCombo, QStringLiteral("Gecis Sinirlama Tipi"), &e->timeZoneIds(), QStringLiteral("Adi"),
                         QStringLiteral("Gecis Sinirlama Tipi"));
    // The operator's choice moves the type list (the binder stores it).
    connect(m_typeCombo, &QComboBox::activated, e, [e](int index) { e->cmbTimeZoneType_Click(index); });

    connect(cmdUpdateTimeGroup, &QPushButton::clicked, e, [e] { e->cmdUpdateTimeGroup_Click(); });
    connect(cmdRefreshTimeGroup, &QPushButton::clicked, e, [e] { e->cmdRefreshTimeGroup_Click(); });
    connect(cmdFindTimeGroup, &QPushButton::clicked, e, [e] { e->cmdFindTimeGroup_Click(); });
    connect(cmdTimeGroupSettings, &QPushButton::clicked, this, &TimeGroupPage::cmdTimeGroupSettings_Click);
    m_panelButtons = std::make_unique<panels::PanelButtons>(cmdSendTimeGroups, cmdSendTimeGroupsAllPanels,
                                                            cmdEraseAllTimeGroups, this);

    connect(e, &TimeGroupEditor::stateChanged, this, &TimeGroupPage::showState);
    connect(e, &TimeGroupEditor::gridLaidOut, this, &TimeGroupPage::layOutGrid);
    // The editor's list of switched controls enables and disables the page's buttons by name.
    connectSwitchedControls(e->enabledControls(), this);
    // The panel buttons are in the list too; without their work they stay
    // disabled whatever it says.
    connect(&e->enabledControls(), &SwitchedControls::changed, this, [this] { updatePanelButtons(); });

    // The grid and the list follow each other; a move whose write is
    // refused leaves the grid on the row that stays current.
    connect(&e->timeGroups(), &EditingModel::currentChanged, this, &TimeGroupPage::selectCurrentRow);
    // A re-read resets the model, which drops the selection, so the current row is selected again.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, &TimeGroupPage::selectCurrentRow);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // m_selecting is true only inside selectCurrentRow, so the page's own selection
                // change does not ask the editor to move again.
                if (m_selecting || !current.isValid())
                    return;
                m_editor->timeGroups().moveToRow(current.row());
                // If the row change's write is refused, the editor stays on its row. For example,
                // after a click on row 4 while row 2 keeps its refused edit, the grid is put back
                // on row 2.
                if (m_editor->timeGroups().currentRow() != current.row())
                    selectCurrentRow();
            });
}

void TimeGroupPage::setPickListRunner(groups::PickListRunner runner)
{
    if (runner) {
        m_editor->runPickList = std::move(runner);
        return;
    }
    // QList::value gives an empty QVariant for a return field the choice did not fill.
    m_editor->runPickList = [this](const groups::PickRequest &request) {
        const PickListChoice c = runPickList(m_services.messages, m_services.translator, this, request.rows,
                                             request.title, {request.returnField, request.returnField2});
        return groups::PickAnswer{c.chosen, c.values.value(0), c.values.value(1)};
    };
}

void TimeGroupPage::setPanelOperation(PanelButton which, std::function<void()> run)
{
    m_panelButtons->setOperation(which, std::move(run));
}

void TimeGroupPage::updatePanelButtons()
{
    m_panelButtons->update(true);
}

void TimeGroupPage::open()
{
    // The editor reads first, because the grid's columns are known only after the read.
    m_editor->open();
    layOutGrid();
    showState();
}

void TimeGroupPage::cmdTimeGroupSettings_Click()
{
    // The dialog works on the same editor as the page, so it edits the same pending row.
    // settingsType first moves the type list to the combo's current item.
    frmTimeGroupSettings dialog(*m_editor, m_services.translator, this);
    dialog.showFrameOfType(m_editor->settingsType(m_typeCombo->currentIndex()));
    m_runDialog(dialog);
}

// ------------------------------------------------------------------ state

void TimeGroupPage::showState()
{
    cmdTimeGroupSettings->setVisible(m_editor->settingsButtonVisible());
}

void TimeGroupPage::layOutGrid()
{
    const db::RowSet &rows = m_editor->timeGroups().rows();
    // Every column is hidden first; only the columns named by gridColumns and found in the row set
    // are shown again. A width of 0 keeps the column's current width.
    for (int c = 0; c < rows.columnCount(); ++c)
        m_grid->setColumnHidden(c, true);
    for (const TimeGroupGridColumn &c : m_editor->gridColumns()) {
        const int column = rows.column(c.field);
        if (column < 0)
            continue;
        m_grid->setColumnHidden(column, false);
        if (c.widthTwips > 0)
            m_grid->setColumnWidth(column, tw(c.widthTwips));
        m_model->setHeader(column, c.caption);
    }
    grid::widenToText(m_grid);
    // Widening and hiding can leave the current cell on a hidden column, so the row is selected
    // again.
    selectCurrentRow();
}

void TimeGroupPage::selectCurrentRow()
{
    // The rollback restores m_selecting on every return, the early one included.
    const QScopedValueRollback<bool> selecting(m_selecting, true);
    QItemSelectionModel *selection = m_grid->selectionModel();
    const int row = m_editor->timeGroups().currentRow();
    if (row < 0 || row >= m_model->rowCount()) {
        selection->clear();
        return;
    }
    int column = 0;
    // The selection's current index goes on the first shown column. For example, with columns 0 to
    // 2 hidden and 3 shown, it lands on column 3. The loop stops at the last column even if that
    // column is hidden.
    while (column < m_model->columnCount() - 1 && m_grid->isColumnHidden(column))
        ++column;
    const QModelIndex index = m_model->index(row, column);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

} // namespace vt::timegroups
