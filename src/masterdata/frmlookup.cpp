/*
 * Shows a LookupEditor as a dialog: a bar of five buttons, a read-only number field and a name
 * field bound to the editor's current row through a WidgetBinder, and a grid over an
 * EditedRowsModel of the editor's rows. The editor is loaded before the widgets are built, and
 * unloaded once, on the first reject. Selection flows both ways: a grid click calls selectRow,
 * while the editor's currentChanged and rowsReloaded reselect the grid row. m_selecting stops that
 * echo from going back to the editor.
 */
#include "masterdata/frmlookup.h"

#include "masterdata/lookupeditor.h"
#include "widgets/designsize.h"
#include "widgets/editedrowsmodel.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "widgets/widgetbinder.h"
#include "settings/controlnames.h"
#include "settings/translateform.h"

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

namespace vt::masterdata {

using ui::button;
using ui::tw;

frmLookup::frmLookup(LookupEditor &editor, const Translator *translator, QWidget *parent)
    : QDialog(parent), m_editor(editor)
{
    const LookupDesign &d = m_editor.design();
    setObjectName(d.formName);
    setWindowTitle(d.caption);
    setModal(true);
    // Form_Load runs before build(), because build reads the editor's design, rows and grid layout
    // and binds to them.
    m_editor.Form_Load();
    build();
    resize(tw(d.widthTwips), tw(d.heightTwips));
    if (translator)
        TranslateForm(this, *translator);
}

frmLookup::~frmLookup()
{
    // m_model is destroyed with the members, before the dialog base deletes the child grid, so the
    // grid is detached from it first and the binder goes before either.
    m_binder.reset();
    grdRecords->setModel(nullptr);
}

void frmLookup::build()
{
    const LookupDesign &d = m_editor.design();
    auto *page = new QVBoxLayout(this);

    picButtons = new QWidget(this);
    picButtons->setObjectName(QStringLiteral("picButtons"));
    auto *bar = new QHBoxLayout(picButtons);
    bar->setContentsMargins(0, 0, 0, 0);
    // Captions come from the design in a fixed order: add, update, delete, refresh, close.
    cmdAdd = button("cmdAdd", d.buttonCaptions[0], picButtons);
    cmdUpdate = button("cmdUpdate", d.buttonCaptions[1], picButtons);
    cmdDelete = button("cmdDelete", d.buttonCaptions[2], picButtons);
    cmdRefresh = button("cmdRefresh", d.buttonCaptions[3], picButtons);
    cmdClose = button("cmdClose", d.buttonCaptions[4], picButtons);
    for (QPushButton *b : {cmdAdd, cmdUpdate, cmdDelete, cmdRefresh, cmdClose})
        bar->addWidget(b);
    page->addWidget(picButtons);

    lblKey = new QLabel(d.keyLabel, this);
    lblKey->setObjectName(d.keyLabelName);
    lblName = new QLabel(d.nameLabel, this);
    lblName->setObjectName(d.nameLabelName);
    for (int i = 0; i < 2; ++i) {
        txtFields[size_t(i)] = new QLineEdit(this);
        txtFields[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("txtFields"), i));
    }
    // The number is the database's: shown, never typed.
    txtFields[0]->setReadOnly(true);
    txtFields[0]->setFocusPolicy(Qt::NoFocus);
    auto *fields = new QGridLayout;
    fields->addWidget(lblKey, 0, 0);
    fields->addWidget(txtFields[0], 0, 1);
    fields->addWidget(lblName, 1, 0);
    fields->addWidget(txtFields[1], 1, 1);
    fields->setColumnStretch(1, 1);
    page->addLayout(fields);

    grdRecords = new QTableView(this);
    grdRecords->setObjectName(QStringLiteral("grdRecords"));
    grdRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRecords->verticalHeader()->setDefaultSectionSize(18);
    // The name takes the rest of the width.
    grdRecords->horizontalHeader()->setStretchLastSection(true);
    // A name typed and left for another row shows as it will be saved.
    m_model = std::make_unique<grid::EditedRowsModel>(m_editor.rows());
    m_model->setLayout(m_editor.gridLayout());
    grdRecords->setModel(m_model.get());
    grid::keepTextWhole(grdRecords);
    page->addWidget(grdRecords, 1);

    m_binder = std::make_unique<WidgetBinder>(m_editor.rows());
    m_binder->bindText(txtFields[0], d.keyColumn);
    m_binder->bindText(txtFields[1], LookupEditor::nameColumn());
    m_binder->refresh();
    connectSwitchedControls(m_editor.browseOnly(), this);

    connect(&m_editor.rows(), &EditingModel::currentChanged, this, [this] { selectCurrentRow(); });
    connect(&m_editor, &LookupEditor::rowsReloaded, this, [this] { selectCurrentRow(); });
    connect(&m_editor, &LookupEditor::stateChanged, this, [this] { showState(); });
    // Only a selection change made by the user reaches the editor; an invalid index, such as a
    // cleared selection, is ignored.
    connect(grdRecords->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_selecting || !current.isValid())
                    return;
                m_editor.selectRow(current.row());
            });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { m_editor.cmdAdd_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] {
        m_editor.cmdUpdate_Click();
        // A name typed where no row was (told "Kayıt yok!") is not kept:
        // the fields show what the editor holds.
        m_binder->refresh();
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { m_editor.cmdDelete_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { m_editor.cmdRefresh_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    // The grid starts on the editor's current row.
    selectCurrentRow();
}

void frmLookup::showState()
{
    // Only the add button's caption follows the editor's state.
    cmdAdd->setText(m_editor.addCaption());
}

void frmLookup::selectCurrentRow()
{
    // The flag is true only while the window moves the selection itself and is restored when this
    // returns, so that move is not taken as a user's choice.
    QScopedValueRollback<bool> guard(m_selecting, true);
    grid::selectRow(grdRecords, m_editor.rows().currentRow());
}

void frmLookup::reject()
{
    // Form_Unload runs at most once, however many times reject is reached.
    if (!m_unloaded) {
        m_unloaded = true;
        m_editor.Form_Unload();
    }
    QDialog::reject();
}

} // namespace vt::masterdata
