/*
 * Builds the visitor page's widgets and links them to VisitorRegister, which owns the visit rows,
 * the edit model and the VisitorDoors door list. The constructor follows a fixed order: the
 * register first, then the list model over its rows, the photo station, the widgets, the photo
 * owner and last the signal connections. This order means every connect finds both its widget and
 * its model. Operator clicks go to the register or the doors, and their signals come back to the
 * show and select methods, which copy state into the widgets. A shared m_selecting flag stops row
 * selections made by the code in either grid from coming back as operator row changes.
 */
#include "cardholders/visitorpage.h"

#include "cardholders/photobuttons.h"
#include "database/rowsetmodel.h"
#include "panels/panelselection.h"
#include "platform/clock.h"
#include "widgets/designsize.h"
#include "widgets/gridview.h"
#include "widgets/widgetbinder.h"
#include "settings/controlnames.h"
#include "settings/frmparameter.h"
#include "settings/translateform.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::cardholders {

using ui::tw;
using ui::button;

namespace {

// The objectName set here is what the language database uses to caption the frame.
QGroupBox *frame(const char *name, const QString &caption, QWidget *parent)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

// Both grids use these settings: whole-row, single, read-only selection with rows 18 pixels high.
QTableView *grid(const char *name, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

// While this runs, *selecting is true, and the currentRowChanged handlers in connectControls
// ignore the change. A row out of range, for example -1 after the list empties, or a missing model
// clears the selection instead.
void selectRow(QTableView *view, int row, bool *selecting)
{
    const QScopedValueRollback<bool> guard(*selecting, true);
    QItemSelectionModel *selection = view->selectionModel();
    QAbstractItemModel *model = view->model();
    if (!selection || !model || row < 0 || row >= model->rowCount()) {
        if (selection)
            selection->clear();
        return;
    }
    // Moves to the first column that is not hidden, stopping at the last column. With five columns
    // and columns 0 and 1 hidden, it picks column 2, so the current index lands on a visible cell.
    int column = 0;
    while (column < model->columnCount() - 1 && view->isColumnHidden(column))
        ++column;
    const QModelIndex index = model->index(row, column);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(index);
}

} // namespace

VisitorPage::VisitorPage(CardHolderServices services, const PanelTable &panels, db::RowSet *listRows,
                         db::RowSet *groups, PhotoStation *photos, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    // The visitor editor beside the page's panel list: entries, door
    // choice, buttons and the visitor grid.
    setObjectName(QStringLiteral("frVisitorEntry"));
    // The register comes first because the list model, the door grid and the binder all read from
    // it.
    m_register = std::make_unique<VisitorRegister>(services, panels, listRows, groups);
    m_listModel = std::make_unique<db::RowSetModel>(&m_register->rows());
    // With no shared photo station, the page makes its own and owns it through m_ownPhotos.
    // Otherwise the caller keeps ownership.
    if (!photos) {
        m_ownPhotos = std::make_unique<PhotoStation>(services.messages, services.translator, services.photosFolder,
                                                     this);
        photos = m_ownPhotos.get();
    }
    m_photos = photos;
    build();
    // The photo owner's callback draws into m_picture, which only exists once build() has run.
    m_photoOwner = new EditorPhotoOwner(m_register->model(), PhotoOwner::Kind::Visitor,
                                        [this](const QImage &image) { showPictureIn(m_picture, image); }, this);
    // The connections need every widget and the photo owner to exist already.
    connectControls();
    // An empty runner installs the default frmParameter pick list.
    setPickListRunner({});
    // Shows the add and save buttons and the door options before the first open().
    showState();
    showGates();
}

VisitorPage::~VisitorPage()
{
    // Members are destroyed after this body and before QWidget deletes the child views. The binder
    // goes first, and both grids drop their models, so no view is left pointing at the list model
    // or the register's door model once those are gone.
    m_binder.reset();
    if (m_grid)
        m_grid->setModel(nullptr);
    if (m_doorGrid)
        m_doorGrid->setModel(nullptr);
}

// Returns null for an index buildEntries never made. Indexes 0 to 10 are made.
QLineEdit *VisitorPage::txtVFields(int index) const
{
    const auto it = m_fields.find(index);
    return it == m_fields.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ build

void VisitorPage::build()
{
    // Top row: entries, photo and door choice. Below it are the buttons, then the visit grid,
    // which takes the remaining height.
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->addWidget(buildEntries());

    QGroupBox *photo = frame("frVisitorPhoto", QStringLiteral("Resim"), this);
    auto *photoCol = new QVBoxLayout(photo);
    m_picture = new QLabel(photo);
    m_picture->setObjectName(QStringLiteral("picVisitorResim"));
    m_picture->setFixedSize(132, 132);
    m_picture->setFrameShape(QFrame::StyledPanel);
    m_picture->setAlignment(Qt::AlignCenter);
    photoCol->addWidget(m_picture);
    cmdVisFromFile = button("cmdVisFromFile", QStringLiteral("Dosyadan Al"), photo);
    cmdVisFromCamera = button("cmdVisFromCamera", QStringLiteral("Kameradan Al"), photo);
    photoCol->addWidget(cmdVisFromFile);
    photoCol->addWidget(cmdVisFromCamera);
    photoCol->addStretch();
    top->addWidget(photo, 0, Qt::AlignTop);
    top->addWidget(buildDoorChoice(), 1);
    page->addLayout(top);

    auto *buttons = new QHBoxLayout;
    cmdVAdd = button("cmdVAdd", QStringLiteral("Yeni"), this);
    cmdVUpdate = button("cmdVUpdate", QStringLiteral("Kaydet"), this);
    cmdVDelete = button("cmdVDelete", QStringLiteral("Sil"), this);
    cmdVRefresh = button("cmdVRefresh", QStringLiteral("Güncelle"), this);
    cmdVFind = button("cmdVFind", QStringLiteral("Ara"), this);
    for (QPushButton *b : {cmdVAdd, cmdVUpdate, cmdVDelete, cmdVRefresh, cmdVFind}) {
        b->setFixedWidth(tw(1200));
        buttons->addWidget(b);
    }
    buttons->addStretch();
    page->addLayout(buttons);

    m_grid = grid("grdVRecords", this);
    m_grid->setModel(m_listModel.get());
    page->addWidget(m_grid, 1);
}

QWidget *VisitorPage::buildEntries()
{
    QGroupBox *entries = frame("frVisitorEntries", QStringLiteral("Ziyaretçi Girişleri"), this);
    entries->setFixedWidth(tw(5400));
    auto *form = new QGridLayout(entries);
    form->setColumnStretch(1, 1);

    // Labels take their field's index in the lblVisEntry array, so label n captions txtVFields(n).
    const auto label = [](int index, const QString &caption, QWidget *parent) {
        auto *l = new QLabel(caption, parent);
        l->setObjectName(controlArrayName(QStringLiteral("lblVisEntry"), index));
        return l;
    };
    // Each box is registered under its index. connectControls later binds only the boxes the
    // register maps to a column.
    const auto textBox = [this](int index, QWidget *parent) {
        auto *t = new QLineEdit(parent);
        t->setObjectName(controlArrayName(QStringLiteral("txtVFields"), index));
        m_fields[index] = t;
        return t;
    };

    form->addWidget(label(0, QStringLiteral("Kart ID:"), entries), 0, 0);
    form->addWidget(textBox(0, entries), 0, 1);
    cmdSelectVisitor = button("cmdSelectVisitor", QStringLiteral("Seç"), entries);
    form->addWidget(cmdSelectVisitor, 0, 2);
    // The card's own ID travels with the visit but is not typed.
    QLineEdit *cardUser = textBox(8, entries);
    cardUser->setVisible(false);
    form->addWidget(label(1, QStringLiteral("Adı:"), entries), 1, 0);
    form->addWidget(textBox(1, entries), 1, 1, 1, 2);
    form->addWidget(label(2, QStringLiteral("Soyadı:"), entries), 2, 0);
    form->addWidget(textBox(2, entries), 2, 1, 1, 2);
    form->addWidget(label(9, QStringLiteral("TC Kimlik:"), entries), 3, 0);
    form->addWidget(textBox(9, entries), 3, 1, 1, 2);
    form->addWidget(label(10, QStringLiteral("Plaka:"), entries), 4, 0);
    form->addWidget(textBox(10, entries), 4, 1, 1, 2);
    form->addWidget(label(3, QStringLiteral("Tarihi:"), entries), 5, 0);
    form->addWidget(textBox(3, entries), 5, 1);
    m_datePicker = new QDateEdit(entries);
    m_datePicker->setObjectName(QStringLiteral("dateVisitor"));
    m_datePicker->setCalendarPopup(true);
    localDatePicker(m_datePicker);
    // The picker starts on the clock's current day. That day is what a new visit receives when it
    // has no date.
    m_datePicker->setDate(m_services.clock.now().date());
    form->addWidget(m_datePicker, 5, 2);
    form->addWidget(label(4, QStringLiteral("Sebebi:"), entries), 6, 0);
    form->addWidget(textBox(4, entries), 6, 1, 1, 2);
    auto *groupLabel = new QLabel(QStringLiteral("Geçiş Grup:"), entries);
    groupLabel->setObjectName(QStringLiteral("lblGrupNoV"));
    form->addWidget(groupLabel, 7, 0);
    m_groupCombo = new QComboBox(entries);
    m_groupCombo->setObjectName(QStringLiteral("cmbGrupNoV"));
    form->addWidget(m_groupCombo, 7, 1, 1, 2);

    QGroupBox *staff = frame("frVisitedStaff", QStringLiteral("Ziyaret Edilecek Personel"), entries);
    auto *staffForm = new QGridLayout(staff);
    staffForm->addWidget(label(7, QStringLiteral("ID:"), staff), 0, 0);
    staffForm->addWidget(textBox(7, staff), 0, 1, 1, 2);
    cmdSelectP = button("cmdSelectP", QStringLiteral("Seç"), staff);
    staffForm->addWidget(cmdSelectP, 0, 3);
    staffForm->addWidget(label(5, QStringLiteral("Ad Soyad:"), staff), 1, 0);
    // The staff member's names come from the picker and the list, not typed.
    for (int i : {5, 6}) {
        QLineEdit *name = textBox(i, staff);
        name->setReadOnly(true);
        // Column i - 4 puts index 5 in column 1 and index 6 in column 2, on one row.
        staffForm->addWidget(name, 1, i - 4);
    }
    form->addWidget(staff, 8, 0, 1, 3);
    return entries;
}

QWidget *VisitorPage::buildDoorChoice()
{
    QGroupBox *manual = frame("frManualAccess", QStringLiteral("Bu Ziyaretçi İçin Manuel Geçiş"), this);
    auto *col = new QVBoxLayout(manual);
    m_doorGrid = grid("grdVisitorGroup", manual);
    // The model belongs to the register's VisitorDoors, so the grid shows whatever rebuild or
    // clear leaves there.
    m_doorGrid->setModel(m_register->doors().model());
    m_doorGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    col->addWidget(m_doorGrid, 1);
    auto *gates = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto *gate = new QRadioButton(QStringLiteral("Kapı %1").arg(i + 1), manual);
        gate->setObjectName(controlArrayName(QStringLiteral("opsGate"), i));
        // At most one is set; the door list decides which may be.
        gate->setAutoExclusive(false);
        m_gates[size_t(i)] = gate;
        // i / 2 and i % 2 lay the four options out two by two: 0 and 1 on top, 2 and 3 below.
        gates->addWidget(gate, i / 2, i % 2);
    }
    col->addLayout(gates);
    m_withRelay = new QCheckBox(QStringLiteral("Kapılara Tetikleme Sinyali Gönder"), manual);
    m_withRelay->setObjectName(QStringLiteral("chkWithRelay"));
    col->addWidget(m_withRelay);
    auto *pass = new QHBoxLayout;
    m_manualAccess = button("cmdManualAccess", QStringLiteral("Manuel Geçiş Ver"), manual);
    // Stays disabled until setManualAccessHandler installs a handler.
    m_manualAccess->setEnabled(false);
    pass->addWidget(m_manualAccess);
    m_process = new QLabel(manual);
    m_process->setObjectName(QStringLiteral("lblProcessManuel"));
    pass->addWidget(m_process, 1);
    col->addLayout(pass);
    return manual;
}

// ------------------------------------------------------------ connections

void VisitorPage::connectControls()
{
    VisitorRegister *r = m_register.get();
    m_binder = std::make_unique<WidgetBinder>(r->model());
    // A box whose index the register maps to no column (an empty name) stays unbound.
    for (const auto &[index, box] : m_fields) {
        const QString column = VisitorRegister::textFieldColumn(index);
        if (!column.isEmpty())
            m_binder->bindText(box, column);
    }
    // The combo lists Grup Adi from the groups rows and writes the chosen Grup No into the visit's
    // Grup No.
    m_binder->bindLookup(m_groupCombo, QStringLiteral("Grup No"), &r->groups(), QStringLiteral("Grup Adi"),
                         QStringLiteral("Grup No"));

    // The day box shows the stored date in the day's form and keeps what
    // the operator types as it is until the save reads it.
    QLineEdit *day = txtVFields(3);
    // While setFieldText runs, m_typingDate makes showDate return at once. This stops the
    // register's change from writing the text back into the box the operator is typing in.
    connect(day, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QScopedValueRollback<bool> typing(m_typingDate, true);
        m_register->setFieldText(3, text);
    });
    // A new visit starts on the day the picker shows, so a visit saved
    // without touching the day is stored with that day, not with none.
    connect(&r->model(), &EditingModel::currentChanged, this, [this, r] {
        EditingModel &visit = r->model();
        if (visit.atNewRow() && visit.value(QStringLiteral("Tarih")).isNull())
            r->dateVisitor_CloseUp(m_datePicker->date());
    });
    connect(&r->model(), &EditingModel::currentChanged, this, &VisitorPage::showDate);
    // An empty column name counts as a change to every value, so the day box is redrawn then as
    // well.
    connect(&r->model(), &EditingModel::valueChanged, this, [this](const QString &column) {
        if (column.isEmpty() || column.compare(QStringLiteral("Tarih"), Qt::CaseInsensitive) == 0)
            showDate();
    });
    // Picking a day by mouse click and by activation (double-click or Enter) both hand that day to
    // the register.
    connect(m_datePicker->calendarWidget(), &QCalendarWidget::clicked, r,
            [r](const QDate &d) { r->dateVisitor_CloseUp(d); });
    connect(m_datePicker->calendarWidget(), &QCalendarWidget::activated, r,
            [r](const QDate &d) { r->dateVisitor_CloseUp(d); });

    connect(cmdVAdd, &QPushButton::clicked, r, [r] { r->cmdVAdd_Click(); });
    connect(cmdVUpdate, &QPushButton::clicked, r, [r] { r->cmdVUpdate_Click(); });
    connect(cmdVDelete, &QPushButton::clicked, r, [r] { r->cmdVDelete_Click(); });
    connect(cmdVRefresh, &QPushButton::clicked, r, [r] { r->cmdVRefresh_Click(); });
    connect(cmdVFind, &QPushButton::clicked, r, [r] { r->cmdVFind_Click(); });
    connect(cmdSelectVisitor, &QPushButton::clicked, r, [r] { r->cmdSelectVisitor_Click(); });
    connect(cmdSelectP, &QPushButton::clicked, r, [r] { r->cmdSelectP_Click(); });
    connect(cmdVisFromFile, &QPushButton::clicked, this, [this] { m_photos->chooseFile(*m_photoOwner); });
    connect(cmdVisFromCamera, &QPushButton::clicked, this, [this] { m_photos->openWebcam(*m_photoOwner); });
    // The check covers the time before a handler is installed. The button is also disabled then.
    connect(m_manualAccess, &QPushButton::clicked, this, [this] {
        if (m_manualAccessHandler)
            m_manualAccessHandler();
    });

    connect(r, &VisitorRegister::stateChanged, this, &VisitorPage::showState);
    connect(r, &VisitorRegister::staffNamesChanged, this, &VisitorPage::showStaffNames);
    // Focus moves to the child with that objectName. An unknown name does nothing.
    connect(r, &VisitorRegister::focusRequested, this, [this](const QString &name) {
        if (auto *w = findChild<QWidget *>(name))
            w->setFocus(Qt::OtherFocusReason);
    });
    connect(r, &VisitorRegister::gridLaidOut, this, &VisitorPage::layOutGrid);
    connect(r, &VisitorRegister::currentRowChanged, this, &VisitorPage::selectListRow);
    connect(r, &VisitorRegister::pictureChanged, this, &VisitorPage::showPicture);
    connectSwitchedControls(r->switchedControls(), this);
    // A model reset drops the view's selection, so the register's current row is selected again
    // afterwards.
    connect(m_listModel.get(), &QAbstractItemModel::modelReset, this,
            [this] { selectListRow(m_register->currentRow()); });
    // Only operator moves reach the register. Moves made by selectRow are filtered out by
    // m_selecting.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_selecting && current.isValid())
                    m_register->setCurrentRow(current.row());
            });

    VisitorDoors &d = r->doors();
    connect(&d, &VisitorDoors::currentRowChanged, this, &VisitorPage::selectDoorRow);
    connect(&d, &VisitorDoors::gatesChanged, this, &VisitorPage::showGates);
    connect(m_doorGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_selecting && current.isValid())
                    m_register->doors().setCurrentRow(current.row());
            });
    for (int i = 0; i < 4; ++i)
        connect(m_gates[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            m_register->doors().selectGate(i);
            showGates();
        });
}

// A runner that is given is used as it is. Without one, the default opens frmParameter over this
// page.
void VisitorPage::setPickListRunner(VisitorPickRunner runner)
{
    if (runner) {
        m_register->runPickList = std::move(runner);
        return;
    }
    m_register->runPickList = [this](const VisitorPickRequest &request) {
        // Hides the requested columns by name. This works only for RowSetModel rows, and names the
        // row set does not know (column -1) are skipped.
        const auto hide = [&request](frmParameter &dialog) {
            if (auto *rows = qobject_cast<db::RowSetModel *>(request.rows))
                for (const QString &hidden : request.hiddenColumns)
                    if (const int c = rows->rowSet()->column(hidden); c >= 0)
                        dialog.grid()->setColumnHidden(c, true);
        };
        const PickListChoice c = runPickList(m_services.messages, m_services.translator, this, request.rows,
                                             request.title, request.returnFields, hide);
        // The answer carries the dialog's chosen flag and the returned field values.
        return VisitorPickAnswer{c.chosen, c.values};
    };
}

void VisitorPage::open()
{
    // After the register reads its data, the state, the day box and the staff names are redrawn,
    // since they are not only updated through the register's signals.
    m_register->open();
    showState();
    showDate();
    showStaffNames();
}

// Row 0 is the header. Without a panel selection, a click does nothing.
void VisitorPage::FlexPanelVisitor_Click(int row)
{
    // The door list and the door options stay: the pass takes its panel
    // from the door list.
    if (row < 1 || !m_selection)
        return;
    m_selection->FlexPanel_Click(row);
}

// --------------------------------------------------------- manual pass

bool VisitorPage::withRelay() const
{
    return m_withRelay->isChecked();
}

void VisitorPage::setProcessText(const QString &text)
{
    m_process->setText(text);
}

void VisitorPage::focusVisitDate()
{
    txtVFields(3)->setFocus(Qt::OtherFocusReason);
}

void VisitorPage::setManualAccessHandler(std::function<void()> handler)
{
    m_manualAccessHandler = std::move(handler);
    // The button follows the handler: an empty function disables it again.
    m_manualAccess->setEnabled(bool(m_manualAccessHandler));
}

// ------------------------------------------------------------------ state

void VisitorPage::showState()
{
    // The add button's caption and the save button's enabled state come from the register's
    // current state.
    cmdVAdd->setText(m_register->cmdVAddCaption());
    cmdVUpdate->setEnabled(m_register->cmdVUpdateEnabled());
}

void VisitorPage::showDate()
{
    // While the operator types a date, the box keeps their text.
    if (m_typingDate)
        return;
    QLineEdit *day = txtVFields(3);
    const QString text = m_register->fieldText(3);
    // The box is written only when its text differs, so an unchanged day keeps the cursor where it
    // is.
    if (day->text() != text)
        day->setText(text);
}

void VisitorPage::showStaffNames()
{
    txtVFields(5)->setText(m_register->fieldText(5));
    txtVFields(6)->setText(m_register->fieldText(6));
}

void VisitorPage::showPicture(const QString &file)
{
    // Clearing first leaves the picture empty for a visit with no photo file.
    m_picture->clear();
    if (!file.isEmpty())
        showPictureIn(m_picture, loadPhoto(file));
}

void VisitorPage::layOutGrid()
{
    // The layout runs over the register's columns in their order, so its
    // columns are the grid's.
    grid::applyLayout(m_grid, *m_listModel, m_register->gridLayout());
    // Long texts wrap in their cells, as the list has always shown them.
    m_grid->setWordWrap(true);
}

void VisitorPage::selectListRow(int row)
{
    // Both grids share m_selecting, so a selection made here never reaches the register as an
    // operator move.
    selectRow(m_grid, row, &m_selecting);
}

void VisitorPage::selectDoorRow(int row)
{
    selectRow(m_doorGrid, row, &m_selecting);
}

void VisitorPage::showGates()
{
    // Copies the four GateOption values onto opsGate(0) to opsGate(3).
    const VisitorDoors &d = m_register->doors();
    for (int i = 0; i < 4; ++i) {
        QRadioButton *gate = m_gates[size_t(i)];
        const GateOption &option = d.gates()[size_t(i)];
        gate->setEnabled(option.enabled);
        // No colour of its own: the button face.
        gate->setStyleSheet(option.background
                                ? QStringLiteral("QRadioButton { background-color: %1; }").arg(option.background->name())
                                : QString());
        // The door's name and type: once written, the window's translation
        // (at the end of the start-up and at every change of language)
        // leaves it alone; until then it captions the design text.
        if (option.caption) {
            gate->setText(*option.caption);
            gate->setProperty(kCaptionFromData, true);
        }
        // With selectedGate -1 no option is checked. Otherwise only the selected one is.
        gate->setChecked(d.selectedGate() == i);
    }
}

} // namespace vt::cardholders
