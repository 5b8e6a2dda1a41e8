/*
 * Builds the pick-list dialog around a PickList, which holds the rows, the search field, the
 * filter, the current row and the outcome. The dialog passes the operator's actions to the list
 * and mirrors the list's current row in the grid, in both directions. setRecordset must run before
 * the dialog is shown, so that the field combo and the grid have rows. runPickList wraps one modal
 * run: it builds the dialog, loads the rows, names the return fields, lets the caller adjust it,
 * runs it, and then reads OK and the four values back.
 */
#include "settings/frmparameter.h"

#include "settings/controlnames.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vt {

// The list is built first because it is declared first. The translator is held by reference, and
// the caption lambda captures it too, so the translator must outlive the dialog.
frmParameter::frmParameter(MessageService &messages, const Translator &translator, QWidget *parent)
    : QDialog(parent),
      m_list(messages),
      m_translator(translator)
{
    setObjectName(QStringLiteral("frmParameter"));
    setModal(true);
    setSizeGripEnabled(true);

    lblParameter[0] = new QLabel(QStringLiteral("Alan Adı:"));
    lblParameter[1] = new QLabel(QStringLiteral("Değer:"));
    // Both labels are named as members of one control array, index 0 and index 1, so the pair can
    // be told apart by index.
    for (int i = 0; i < 2; ++i)
        lblParameter[i]->setObjectName(controlArrayName(QStringLiteral("lblParameter"), i));
    cmbSearchCriter = new QComboBox;
    cmbSearchCriter->setObjectName(QStringLiteral("cmbSearchCriter"));
    // Keeps room for 16 characters, so the combo does not shrink while it is still empty before
    // setRecordset fills it.
    cmbSearchCriter->setMinimumContentsLength(16);
    txtSearchText = new QLineEdit;
    txtSearchText->setObjectName(QStringLiteral("txtSearchText"));
    cmdSelect = new QPushButton(QStringLiteral("Seç"));
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdClose = new QPushButton(QStringLiteral("Kapat"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter belongs to the search box: it finds, it does not choose.
    for (QPushButton *b : {cmdSelect, cmdClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    grdSearch = new QTableView;
    grdSearch->setObjectName(QStringLiteral("grdSearch"));
    // A caller's captions may be its stored column names: the grid shows
    // them in the operator's language.
    m_list.setCaptionText([&translator](const QString &caption) { return translator.Translate(caption); });
    // The grid shows the list's own view, not the caller's model. Filtering and sorting done by
    // PickList therefore show up in the grid, and grid rows are view rows.
    grdSearch->setModel(m_list.view());
    grdSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSearch->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSearch->verticalHeader()->setVisible(false);

    auto *top = new QHBoxLayout;
    top->addWidget(lblParameter[0]);
    top->addWidget(cmbSearchCriter);
    top->addWidget(lblParameter[1]);
    top->addWidget(txtSearchText, 1);
    top->addWidget(cmdSelect);
    top->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdSearch, 1);

    // activated fires only on the operator's choice, not on the setCurrentIndex(-1) in
    // setRecordset, so loading rows does not sort.
    connect(cmbSearchCriter, &QComboBox::activated, this, [this] { cmbSearchCriter_Click(); });
    // textChanged also fires when the text is set from code, so every change of the box refilters
    // the list.
    connect(txtSearchText, &QLineEdit::textChanged, this, [this] { txtSearchText_Change(); });
    connect(txtSearchText, &QLineEdit::returnPressed, this, [this] { txtSearchText_Enter(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(grdSearch, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            cmdSelect_Click();
    });
    // The grid tells the list its current row, or -1 when it has none. The next connection sends
    // rows the list moves to by itself (find, filter) back to the grid.
    connect(grdSearch->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { m_list.setCurrentRow(current.isValid() ? current.row() : -1); });
    connect(&m_list, &PickList::currentRowChanged, this, [this](int row) { showCurrentRow(row); });

    TranslateForm(this, translator);
}

void frmParameter::setRecordset(QAbstractItemModel *model)
{
    // The list gets the model first, so fieldNames below already reflects the new rows.
    m_list.setRecordset(model);
    cmbSearchCriter->clear();
    // Each field under its caption in the operator's language; the field's
    // own name goes with it.
    for (const QString &field : m_list.fieldNames())
        cmbSearchCriter->addItem(m_translator.Translate(field), field);
    // No field is chosen until the operator picks one.
    cmbSearchCriter->setCurrentIndex(-1);
    // Matches the combo, which now has no entry chosen.
    m_list.setSearchField(QString());
    showCurrentRow(m_list.currentRow());
}

void frmParameter::showCurrentRow(int viewRow)
{
    // A row of -1 means the list has no current row: the grid's cursor and selection are both
    // cleared.
    if (viewRow < 0) {
        grdSearch->selectionModel()->clearCurrentIndex();
        grdSearch->clearSelection();
        return;
    }
    const QModelIndex index = m_list.view()->index(viewRow, 0);
    // Column 0 with the Rows flag selects the whole row, and scrollTo brings it into view.
    grdSearch->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                            | QItemSelectionModel::Rows);
    grdSearch->scrollTo(index);
}

QString frmParameter::chosenField() const
{
    // currentIndex is -1 until the operator picks a field; an empty string is returned then.
    return cmbSearchCriter->currentIndex() >= 0 ? cmbSearchCriter->currentData().toString() : QString();
}

void frmParameter::cmbSearchCriter_Click()
{
    // Each handler first re-reads the chosen field, so the list never searches with a stale one.
    m_list.setSearchField(chosenField());
    m_list.sort();
}

void frmParameter::txtSearchText_Change()
{
    m_list.setSearchField(chosenField());
    m_list.filter(txtSearchText->text());
}

void frmParameter::txtSearchText_Enter()
{
    m_list.setSearchField(chosenField());
    // When find fails and the text is only blanks, focus goes back to the search box for typing.
    if (!m_list.find(txtSearchText->text()) && trimBlanks(txtSearchText->text()).isEmpty())
        txtSearchText->setFocus();
}

void frmParameter::cmdSelect_Click()
{
    // choose sets OK. Any value other than 1 goes through the overridden reject, so the list is
    // closed in that case too.
    m_list.choose();
    if (m_list.OK == 1)
        accept();
    else
        reject();
}

void frmParameter::cmdClose_Click()
{
    reject();
}

void frmParameter::reject()
{
    // The list hears of the close before the dialog ends.
    m_list.close();
    QDialog::reject();
}

namespace {

// The translator the dialog needs when its caller has none.
const Translator &fallbackTranslator()
{
    // Function-local statics are built once on first use and live for the rest of the program, so
    // the returned reference stays valid after any dialog that used it.
    static const ConfigRecord config;
    static const Translator translator(config);
    return translator;
}

} // namespace

PickListChoice runPickList(MessageService &messages, const Translator *translator, QWidget *parent,
                           QAbstractItemModel *rows, const QString &title, const QStringList &returnFields,
                           const std::function<void(frmParameter &)> &prepare)
{
    frmParameter dialog(messages, translator ? *translator : fallbackTranslator(), parent);
    dialog.setRecordset(rows);
    dialog.setWindowTitle(title);
    PickList &list = dialog.list();
    // QStringList::value returns an empty string past the end. For example, {"ID", "Adi"} leaves
    // the third and fourth names empty, and names past the fourth are ignored.
    list.ReturnITEMName = returnFields.value(0);
    list.ReturnITEMName2 = returnFields.value(1);
    list.ReturnITEMName3 = returnFields.value(2);
    list.ReturnITEMName4 = returnFields.value(3);
    // Runs after the return names are set, so prepare can still change them.
    if (prepare)
        prepare(dialog);
    dialog.exec();
    // All four values are read whether or not a choice was made; chosen is true only when OK is 1.
    return PickListChoice{list.OK == 1,
                          {list.ReturnITEMValue, list.ReturnITEMValue2, list.ReturnITEMValue3, list.ReturnITEMValue4}};
}

} // namespace vt
