/*
 * Builds the card-holder page's widgets and wires them to a CardHolderEditor and a CardHolderList,
 * which it owns together with a row model over the list's rows. A WidgetBinder ties each editor
 * control to a column of the editor's model, and button, check box and combo clicks call the
 * editor's or the list's handlers. Signals flow back the other way: editor state enables or shows
 * controls, the list's row moves select grid rows, and its photo name fills the picture label. The
 * m_selecting flag stops a grid selection made for the list from being sent back to the list. The
 * constructor builds the widgets before connecting them, and open() opens the editor before the
 * list.
 */
#include "cardholders/cardholderpage.h"

#include "cardholders/photos.h"
#include "database/rowsetmodel.h"
#include "widgets/designsize.h"
#include "widgets/gridview.h"
#include "widgets/widgetbinder.h"
#include "settings/controlnames.h"
#include "settings/frmparameter.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vt::cardholders {

using ui::tw;
using ui::button;

namespace {

// Named combo whose size hint comes from a minimum of ten characters, so a long name in a lookup
// list does not widen the fixed-width editor column.
QComboBox *combo(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumContentsLength(10);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

// Group box carrying an object name, so findChild and focus requests by name can reach it.
QGroupBox *frame(const QString &name, const QString &caption, QWidget *parent)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    return f;
}

} // namespace

// Order matters: the list keeps a reference to the editor, and the model wraps the list's rows
// (the shared listRows, or the list's own when null) before build() gives it to the grid.
// connectControls needs every widget, and the last two calls set the first enables; the opener
// buttons start disabled because no opener is installed yet.
CardHolderPage::CardHolderPage(CardHolderServices services, db::RowSet *listRows, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("CardHolderPage"));
    m_editor = std::make_unique<CardHolderEditor>(services);
    m_list = std::make_unique<CardHolderList>(services, *m_editor, listRows);
    m_listModel = std::make_unique<db::RowSetModel>(&m_list->rows());
    build();
    connectControls();
    setPickListRunner({});
    showEditorState();
    updateOpenerButtons();
}

// Member unique_ptrs are destroyed before ~QWidget deletes child widgets, so the grid would still
// point at the deleted model; detaching it here avoids that.
CardHolderPage::~CardHolderPage()
{
    // The binder and the model let go of the controls and rows first.
    m_binder.reset();
    if (m_grid)
        m_grid->setModel(nullptr);
}

// Looks up the text box stored under a control-array index; gives null for an index with no
// QLineEdit, such as 17, which is the address QPlainTextEdit held in m_address.
QLineEdit *CardHolderPage::txtFields(int index) const
{
    const auto it = m_fields.find(index);
    return it == m_fields.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ build

void CardHolderPage::build()
{
    // Top row: editor and list side by side with stretch 1; the bottom row, added last, holds the
    // panel-operation frames.
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    page->addLayout(top, 1);

    // --- the editor ---
    // The editor is taller than the page at the window's opening size: its
    // fields scroll on their own, so the list and the panel operations
    // below stay in sight, and its buttons stand under the fields, always
    // in sight.
    auto *editorScroll = m_editorScroll = new QScrollArea(this);
    editorScroll->setFrameShape(QFrame::NoFrame);
    editorScroll->setWidgetResizable(true);
    editorScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area's fixed width plus the vertical bar's width, so the fields keep their full width
    // whether or not the bar shows; horizontal scrolling is off.
    editorScroll->setFixedWidth(tw(8100) + editorScroll->verticalScrollBar()->sizeHint().width());
    auto *editorArea = new QWidget(editorScroll->viewport());
    editorArea->setFixedWidth(tw(8100));
    auto *editorCol = new QVBoxLayout(editorArea);
    editorCol->setContentsMargins(0, 0, 0, 0);
    auto *editorColumn = new QVBoxLayout;
    editorColumn->addWidget(editorScroll, 1);
    top->addLayout(editorColumn);

    // Keeps each label by its index, so showEditorState can enable label 5 together with the
    // temporary-group fields.
    const auto label = [this](int index, const QString &caption, QWidget *parent) {
        auto *l = new QLabel(caption, parent);
        l->setObjectName(controlArrayName(QStringLiteral("lblUserLabels"), index));
        m_labels[index] = l;
        return l;
    };
    // Keeps each text box by its index; connectControls binds every entry to the column that
    // CardHolderEditor::textFieldColumn gives for that index, so the index picks the column, not
    // the grid position.
    const auto textBox = [this](int index, QWidget *parent) {
        auto *t = new QLineEdit(parent);
        t->setObjectName(controlArrayName(QStringLiteral("txtFields"), index));
        m_fields[index] = t;
        return t;
    };

    auto *settings = new QGridLayout;
    settings->setColumnStretch(1, 1);
    settings->addWidget(label(0, QStringLiteral("Kullanıcı ID:"), editorArea), 0, 0);
    settings->addWidget(textBox(1, editorArea), 0, 1);
    cmdLastID = button("cmdLastID", QStringLiteral("Son ID +1"), editorArea);
    settings->addWidget(cmdLastID, 0, 2);
    settings->addWidget(label(1, QStringLiteral("Kart ID:"), editorArea), 1, 0);
    settings->addWidget(textBox(2, editorArea), 1, 1);
    settings->addWidget(label(25, QStringLiteral("Şifre:"), editorArea), 2, 0);
    // Index 5 is the PIN box, limited to four characters.
    QLineEdit *pin = textBox(5, editorArea);
    pin->setMaxLength(4);
    // The PIN shows only while it is typed.
    pin->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    settings->addWidget(pin, 2, 1);
    settings->addWidget(label(26, QStringLiteral("Kullanıcı Tipi:"), editorArea), 3, 0);
    cmbAccessMode = combo("cmbAccessMode", editorArea);
    settings->addWidget(cmbAccessMode, 3, 1);
    settings->addWidget(label(2, QStringLiteral("Geçiş Modu: "), editorArea), 4, 0);
    DataCombo1 = combo("DataCombo1", editorArea);
    settings->addWidget(DataCombo1, 4, 1);
    settings->addWidget(label(3, QStringLiteral("Geçiş Grubu:"), editorArea), 5, 0);
    cmbTimeZoneID = combo("cmbTimeZoneID", editorArea);
    settings->addWidget(cmbTimeZoneID, 5, 1);
    cmdSelectGroup = button("cmdSelectGroup", QStringLiteral("Seç"), editorArea);
    settings->addWidget(cmdSelectGroup, 5, 2);
    chkTakvim = new QCheckBox(QStringLiteral("Grup Takvimi Aktif"), editorArea);
    chkTakvim->setObjectName(QStringLiteral("chkTakvim"));
    settings->addWidget(chkTakvim, 6, 0);
    cmbTakvim = combo("cmbTakvim", editorArea);
    settings->addWidget(cmbTakvim, 6, 1);
    cmdGroupCalendar = button("cmdGroupCalendar", QStringLiteral("Geçiş Grup Takvimleri"), editorArea);
    settings->addWidget(cmdGroupCalendar, 6, 2);
    chkSubZone = new QCheckBox(QStringLiteral("Geçici Grup Aktif"), editorArea);
    chkSubZone->setObjectName(QStringLiteral("chkSubZone"));
    settings->addWidget(chkSubZone, 7, 0);
    cmbSubTimeZoneID = combo("cmbSubTimeZoneID", editorArea);
    settings->addWidget(cmbSubTimeZoneID, 7, 1);
    cmdSelectTempGroup = button("cmdSelectTempGroup", QStringLiteral("Seç"), editorArea);
    settings->addWidget(cmdSelectTempGroup, 7, 2);
    settings->addWidget(label(5, QStringLiteral("Geçici Grup Bitiş Tarihi:"), editorArea), 8, 0);
    auto *until = new QHBoxLayout;
    DTPicker3 = new QDateEdit(editorArea);
    DTPicker3->setObjectName(QStringLiteral("DTPicker3"));
    DTPicker3->setCalendarPopup(true);
    until->addWidget(DTPicker3, 1);
    until->addWidget(label(16, QStringLiteral("Saat:"), editorArea));
    DTPicker4 = new QTimeEdit(editorArea);
    DTPicker4->setObjectName(QStringLiteral("DTPicker4"));
    DTPicker4->setDisplayFormat(QStringLiteral("HH:mm"));
    until->addWidget(DTPicker4);
    // The date and time pickers share row 8 and span columns 1 and 2.
    settings->addLayout(until, 8, 1, 1, 2);
    editorCol->addLayout(settings);

    TabKimlik = new QTabBar(editorArea);
    TabKimlik->setObjectName(QStringLiteral("TabKimlik"));
    TabKimlik->setExpanding(false);
    TabKimlik->addTab(QStringLiteral("Kimlik Bilgileri"));
    TabKimlik->addTab(QStringLiteral("Fotoğraf (396x396 pixel)"));
    editorCol->addWidget(TabKimlik);

    auto *groups = new QHBoxLayout;
    m_frKimlik[0] = frame(controlArrayName(QStringLiteral("frKimlik"), 0), QStringLiteral("Kimlik Bilgileri"),
                          editorArea);
    m_frKimlik[1] = frame(controlArrayName(QStringLiteral("frKimlik"), 1), QStringLiteral("Resim"), editorArea);
    groups->addWidget(m_frKimlik[0], 1);
    // The photo frame takes no stretch and sits at the top; the identity frame takes the spare
    // width.
    groups->addWidget(m_frKimlik[1], 0, Qt::AlignTop);
    editorCol->addLayout(groups, 1);

    QGroupBox *identity = m_frKimlik[0];
    auto *id = new QGridLayout(identity);
    id->setColumnStretch(1, 1);
    id->addWidget(label(6, QStringLiteral("Adı:"), identity), 0, 0);
    id->addWidget(textBox(3, identity), 0, 1, 1, 2);
    id->addWidget(label(7, QStringLiteral("Soyadı:"), identity), 1, 0);
    id->addWidget(textBox(4, identity), 1, 1, 1, 2);
    id->addWidget(label(9, QStringLiteral("Plaka/Sicil No:"), identity), 2, 0);
    id->addWidget(textBox(13, identity), 2, 1, 1, 2);
    id->addWidget(label(8, QStringLiteral("TC Kimlik:"), identity), 3, 0);
    id->addWidget(textBox(14, identity), 3, 1, 1, 2);
    id->addWidget(label(10, QStringLiteral("Şirket:"), identity), 4, 0);
    cmbSirket = combo("cmbSirket", identity);
    id->addWidget(cmbSirket, 4, 1);
    cmdSirketler = button("cmdSirketler", QStringLiteral("Şirketler"), identity);
    id->addWidget(cmdSirketler, 4, 2);
    id->addWidget(label(11, QStringLiteral("Departman:"), identity), 5, 0);
    cmbDepartman = combo("cmbDepartman", identity);
    id->addWidget(cmbDepartman, 5, 1);
    cmdDepartmanlar = button("cmdDepartmanlar", QStringLiteral("Departmanlar"), identity);
    id->addWidget(cmdDepartmanlar, 5, 2);
    id->addWidget(label(12, QStringLiteral("Blok:"), identity), 6, 0);
    cmbBlok = combo("cmbBlok", identity);
    id->addWidget(cmbBlok, 6, 1);
    cmdBloklar = button("cmdBloklar", QStringLiteral("Bloklar"), identity);
    id->addWidget(cmdBloklar, 6, 2);
    id->addWidget(label(13, QStringLiteral("Daire:"), identity), 7, 0);
    id->addWidget(textBox(16, identity), 7, 1, 1, 2);
    id->addWidget(label(14, QStringLiteral("Açık Adres:"), identity), 8, 0, Qt::AlignTop);
    m_address = new QPlainTextEdit(identity);
    // Named as txtFields index 17 so a focus request by that name reaches it, although
    // txtFields(17) returns null because the box is not in m_fields.
    m_address->setObjectName(controlArrayName(QStringLiteral("txtFields"), 17));
    m_address->setFixedHeight(tw(900));
    id->addWidget(m_address, 8, 1, 1, 2);

    auto *photo = new QVBoxLayout(m_frKimlik[1]);
    m_picResim = new QLabel(m_frKimlik[1]);
    m_picResim->setObjectName(QStringLiteral("picResim"));
    // Fixed size; showPicture scales each photo into this label's contents rect.
    m_picResim->setFixedSize(132, 132);
    m_picResim->setFrameShape(QFrame::StyledPanel);
    m_picResim->setAlignment(Qt::AlignCenter);
    photo->addWidget(m_picResim);
    photo->addStretch();

    editorScroll->setWidget(editorArea);
    auto *buttons = new QHBoxLayout;
    cmdAdd = button("cmdAdd", QStringLiteral("Yeni"), this);
    cmdUpdate = button("cmdUpdate", QStringLiteral("Kaydet"), this);
    cmdRefresh = button("cmdRefresh", QStringLiteral("Güncelle"), this);
    cmdFind = button("cmdFind", QStringLiteral("Ara"), this);
    for (QPushButton *b : {cmdAdd, cmdUpdate, cmdRefresh, cmdFind})
        buttons->addWidget(b);
    editorColumn->addLayout(buttons);
    // A wheel turned over a closed list or picker scrolls the editor; it
    // must not change the card holder's group, company or date unseen.
    for (QWidget *w : editorArea->findChildren<QWidget *>())
        if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
            w->installEventFilter(this);

    // --- the list ---
    auto *listCol = new QVBoxLayout;
    // Whole-row, single selection with no in-cell editing: rows change only through the editor and
    // the list's handlers.
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdRecords"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(18);
    // setModel also creates the selection model that connectControls connects to, so this must
    // come before it.
    m_grid->setModel(m_listModel.get());
    listCol->addWidget(m_grid, 1);
    auto *listButtons = new QHBoxLayout;
    chkDesc = new QCheckBox(QStringLiteral("Sondan Başa Sırala"), this);
    chkDesc->setObjectName(QStringLiteral("chkDesc"));
    chkShowUserAll = new QCheckBox(QStringLiteral("Detayları Göster"), this);
    chkShowUserAll->setObjectName(QStringLiteral("chkShowUserAll"));
    cmdDelete = button("cmdDelete", QStringLiteral("Sil"), this);
    listButtons->addWidget(chkDesc);
    listButtons->addWidget(chkShowUserAll);
    listButtons->addStretch();
    listButtons->addWidget(cmdDelete);
    listCol->addLayout(listButtons);
    top->addLayout(listCol, 1);

    // --- room for the panel operations on card holders ---
    auto *bottom = new QHBoxLayout;
    // Placeholder frames; setPanelFrames may swap in other frames later.
    m_frSingleUser = frame(QStringLiteral("frSingleUser"), QStringLiteral("Seçilen Kullanıcı"), this);
    m_frAllUsers = frame(QStringLiteral("frAllUsers"), QStringLiteral("Tüm Kullanıcılar"), this);
    for (QGroupBox *f : {m_frSingleUser, m_frAllUsers}) {
        f->setMinimumHeight(tw(1200));
        bottom->addWidget(f, 1);
    }
    page->addLayout(bottom);
}

// Filters only the combos and spin boxes given the filter in build(). A wheel over one of them is
// forwarded to the editor's scroll bar and consumed, so the control's value stays as it was. A
// wheel aimed at the bar itself is not forwarded, so the forward cannot loop. Every other event
// passes on unchanged.
bool CardHolderPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Wheel && m_editorScroll && watched != m_editorScroll->verticalScrollBar()) {
        QCoreApplication::sendEvent(m_editorScroll->verticalScrollBar(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------ connections

void CardHolderPage::connectControls()
{
    // Each text box is bound to its column, and each lookup combo to a column of the editor's row
    // and one of the editor's lookup lists. The two group combos draw on the same groups list.
    m_binder = std::make_unique<WidgetBinder>(m_editor->model());
    for (const auto &[index, box] : m_fields)
        m_binder->bindText(box, CardHolderEditor::textFieldColumn(index));
    m_binder->bindText(m_address, CardHolderEditor::textFieldColumn(17));
    m_binder->bindLookup(cmbAccessMode, QStringLiteral("Kullanici Tipi"), &m_editor->userTypes(),
                         QStringLiteral("Ad"), QStringLiteral("Kullanici Tipi"));
    m_binder->bindLookup(DataCombo1, QStringLiteral("Gecis Modu"), &m_editor->accessModes(), QStringLiteral("Adi"),
                         QStringLiteral("Gecis Modu"));
    m_binder->bindLookup(cmbTimeZoneID, QStringLiteral("Grup No"), &m_editor->groups(), QStringLiteral("Grup Adi"),
                         QStringLiteral("Grup No"));
    m_binder->bindCheck(chkTakvim, QStringLiteral("Grup Takvimi Aktif"));
    m_binder->bindLookup(cmbTakvim, QStringLiteral("Grup Takvimi No"), &m_editor->calendars(),
                         QStringLiteral("Grup Takvimi Adi"), QStringLiteral("Grup Takvimi No"));
    m_binder->bindCheck(chkSubZone, QStringLiteral("Gecici Grup Aktif"));
    m_binder->bindLookup(cmbSubTimeZoneID, QStringLiteral("Gecici Grup No"), &m_editor->groups(),
                         QStringLiteral("Grup Adi"), QStringLiteral("Grup No"));
    m_binder->bindDate(DTPicker3, QStringLiteral("Gecici Grup Tarih"));
    m_binder->bindTime(DTPicker4, QStringLiteral("Gecici Grup Saat"));
    m_binder->bindLookup(cmbSirket, QStringLiteral("Sirket No"), &m_editor->companies(), QStringLiteral("Adi"),
                         QStringLiteral("Sirket No"));
    m_binder->bindLookup(cmbDepartman, QStringLiteral("Departman No"), &m_editor->departments(),
                         QStringLiteral("Adi"), QStringLiteral("Departman No"));
    m_binder->bindLookup(cmbBlok, QStringLiteral("Blok No"), &m_editor->blocks(), QStringLiteral("Adi"),
                         QStringLiteral("Blok No"));

    CardHolderEditor *e = m_editor.get();
    // Context object e: the connections drop if the editor is destroyed first.
    connect(cmdAdd, &QPushButton::clicked, e, [e] { e->cmdAdd_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, e, [e] { e->cmdUpdate_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, e, [e] { e->cmdRefresh_Click(); });
    connect(cmdFind, &QPushButton::clicked, e, [e] { e->cmdFind_Click(); });
    connect(cmdLastID, &QPushButton::clicked, e, [e] { e->cmdLastID_Click(); });
    connect(cmdSelectGroup, &QPushButton::clicked, e, [e] { e->cmdSelectGroup_Click(); });
    connect(cmdSelectTempGroup, &QPushButton::clicked, e, [e] { e->cmdSelectTempGroup_Click(); });
    // activated and clicked fire only on user action, so the binder filling these controls from a
    // row never runs the handlers.
    connect(cmbAccessMode, &QComboBox::activated, e, [e] { e->cmbAccessMode_Click(); });
    connect(chkTakvim, &QCheckBox::clicked, e, [e] { e->chkTakvim_Click(); });
    connect(chkSubZone, &QCheckBox::clicked, e, [e] { e->chkSubZone_Click(); });
    // Any editor state change updates the captions, enables and visibility.
    connect(e, &CardHolderEditor::stateChanged, this, &CardHolderPage::showEditorState);
    // The editor asks for focus by object name, which is why every control is named; a name with
    // no matching child is ignored.
    connect(e, &CardHolderEditor::focusRequested, this, [this](const QString &name) {
        if (auto *w = findChild<QWidget *>(name))
            w->setFocus(Qt::OtherFocusReason);
    });
    connectSwitchedControls(e->switchedControls(), this);
    // The master-data buttons are in the switched list too; without their
    // windows they stay disabled whatever the list says.
    connect(&e->switchedControls(), &SwitchedControls::changed, this, [this] { updateOpenerButtons(); });
    // Each master-data button runs its installed opener, if there is one.
    connect(cmdSirketler, &QPushButton::clicked, this, [this] { runOpener(Opener::Sirketler); });
    connect(cmdDepartmanlar, &QPushButton::clicked, this, [this] { runOpener(Opener::Departmanlar); });
    connect(cmdBloklar, &QPushButton::clicked, this, [this] { runOpener(Opener::Bloklar); });
    connect(cmdGroupCalendar, &QPushButton::clicked, this, [this] { runOpener(Opener::GroupCalendar); });

    CardHolderList *l = m_list.get();
    // clicked passes the box's new checked state to the list.
    connect(chkDesc, &QCheckBox::clicked, l, [l](bool on) { l->chkDesc_Click(on); });
    connect(chkShowUserAll, &QCheckBox::clicked, l, [l](bool on) { l->chkShowUserAll_Click(on); });
    connect(cmdDelete, &QPushButton::clicked, l, [l] { l->cmdDelete_Click(); });
    connect(l, &CardHolderList::gridLaidOut, this, &CardHolderPage::layOutGrid);
    connect(l, &CardHolderList::currentRowChanged, this, &CardHolderPage::selectListRow);
    connect(l, &CardHolderList::pictureChanged, this, &CardHolderPage::showPicture);
    // A model reset (the list read again) drops the view's selection, so the list's current row is
    // selected again.
    connect(m_listModel.get(), &QAbstractItemModel::modelReset, this,
            [this] { selectListRow(m_list->currentRow()); });
    // A row chosen in the grid moves the list, except while selectListRow is setting that
    // selection itself; an invalid index (a cleared selection) is ignored.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_selecting && current.isValid())
                    m_list->setCurrentRow(current.row());
            });
}

// Swaps in each given frame for the placeholder; a null frame, or the one already in place, leaves
// things as they are. The frame is reparented first. replaceWidget searches nested layouts, since
// the bottom row sits inside the page layout. The returned layout item and the old frame are
// deleted, and the member then points at the new frame.
void CardHolderPage::setPanelFrames(QGroupBox *singleUser, QGroupBox *allUsers)
{
    auto replace = [this](QGroupBox *&place, QGroupBox *frame) {
        if (!frame || frame == place)
            return;
        frame->setParent(this);
        if (QLayoutItem *old = layout()->replaceWidget(place, frame, Qt::FindChildrenRecursively))
            delete old;
        delete place;
        place = frame;
    };
    replace(m_frSingleUser, singleUser);
    replace(m_frAllUsers, allUsers);
}

// The editor and the list each get their own copy of the same follow-ups.
void CardHolderPage::setFollowUps(const CardHolderFollowUps &followUps)
{
    m_editor->followUps = followUps;
    m_list->followUps = followUps;
}

// A non-empty runner is installed as given. An empty one installs the default, which runs the
// pick-list dialog over the request's rows with this page as parent and answers with the chosen
// flag and the first returned value.
void CardHolderPage::setPickListRunner(PickListRunner runner)
{
    if (runner) {
        m_editor->runPickList = std::move(runner);
        return;
    }
    m_editor->runPickList = [this](const PickRequest &request) {
        const PickListChoice c = runPickList(m_services.messages, m_services.translator, this, request.rows,
                                             request.title, {request.returnField});
        return PickAnswer{c.chosen, c.values.value(0)};
    };
}

// RefreshGrid emits gridLaidOut, which lays the grid out through layOutGrid.
void CardHolderPage::open()
{
    // The editor first (it clears the flags), then the list, which stands on
    // its first row and moves the editor there.
    m_editor->open();
    m_list->open();
    m_list->RefreshGrid();
    // Shows the state left by opening, whether or not stateChanged was emitted.
    showEditorState();
}

// ------------------------------------------------------------------ state

void CardHolderPage::showEditorState()
{
    // Reads the editor's state. The calendar check box and combo show or hide together. The
    // temporary-group combo, its Seç button, the end-date label and both pickers are enabled
    // together.
    cmdAdd->setText(m_editor->cmdAddCaption());
    cmdUpdate->setEnabled(m_editor->cmdUpdateEnabled());
    chkTakvim->setVisible(m_editor->calendarVisible());
    cmbTakvim->setVisible(m_editor->calendarVisible());
    cmbTakvim->setEnabled(m_editor->calendarEnabled());
    const bool temp = m_editor->tempGroupEnabled();
    for (QWidget *w : std::initializer_list<QWidget *>{cmbSubTimeZoneID, cmdSelectTempGroup, m_labels.at(5),
                                                       DTPicker3, DTPicker4})
        w->setEnabled(temp);
}

void CardHolderPage::layOutGrid()
{
    // The layout runs over the list's columns in their order, so its
    // columns are the grid's.
    grid::applyLayout(m_grid, *m_listModel, m_list->gridLayout());
    // Long texts wrap in their cells, as the list has always shown them.
    m_grid->setWordWrap(true);
}

// The rollback keeps m_selecting true for the whole call, early return included, so the grid's
// currentRowChanged handler does not call setCurrentRow back. A row out of range, -1 included,
// clears the selection. The index goes on the first visible column: with five columns and 0 and 1
// hidden it lands on 2. The loop stops at the last column even if that one is hidden.
void CardHolderPage::selectListRow(int row)
{
    const QScopedValueRollback<bool> selecting(m_selecting, true);
    QItemSelectionModel *selection = m_grid->selectionModel();
    if (row < 0 || row >= m_listModel->rowCount()) {
        selection->clear();
        return;
    }
    int column = 0;
    while (column < m_listModel->columnCount() - 1 && m_grid->isColumnHidden(column))
        ++column;
    const QModelIndex index = m_listModel->index(row, column);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

// Clearing first means an empty name or an unreadable file leaves the label blank rather than
// showing the previous card holder's photo; a readable one is scaled to fit, keeping its aspect
// ratio.
void CardHolderPage::showPicture(const QString &file)
{
    m_picResim->clear();
    if (file.isEmpty())
        return;
    // Read as every photo is: by its content, and never a file of the
    // database the program has open.
    const QPixmap picture = QPixmap::fromImage(loadPhoto(file));
    if (picture.isNull())
        return;
    m_picResim->setPixmap(
        picture.scaled(m_picResim->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------- openers

QPushButton *CardHolderPage::openerButton(Opener which) const
{
    // Maps each Opener to its button; the null after the switch covers a value outside the four
    // cases.
    switch (which) {
    case Opener::Sirketler: return cmdSirketler;
    case Opener::Departmanlar: return cmdDepartmanlar;
    case Opener::Bloklar: return cmdBloklar;
    case Opener::GroupCalendar: return cmdGroupCalendar;
    }
    return nullptr;
}

// Replaces any earlier opener for that button; an empty function counts as not installed.
void CardHolderPage::setWindowOpener(Opener which, std::function<void()> open)
{
    m_openers[which] = std::move(open);
    updateOpenerButtons();
}

void CardHolderPage::updateOpenerButtons()
{
    // A button is enabled only with a non-empty opener. The calendar button then ignores the
    // switched controls, while the other three also need them enabled.
    for (Opener which : {Opener::Sirketler, Opener::Departmanlar, Opener::Bloklar, Opener::GroupCalendar}) {
        const auto it = m_openers.find(which);
        const bool installed = it != m_openers.end() && it->second;
        // The calendar button stays usable while adding; the others follow
        // the switched controls.
        const bool switchedOn = which == Opener::GroupCalendar || m_editor->switchedControls().enabled();
        openerButton(which)->setEnabled(installed && switchedOn);
    }
}

// Runs the opener for a button, if one is installed.
void CardHolderPage::runOpener(Opener which)
{
    const auto it = m_openers.find(which);
    if (it == m_openers.end() || !it->second)
        return;
    // A copy is called, so an opener that replaces itself through setWindowOpener does not destroy
    // the function it is running.
    const std::function<void()> open = it->second;
    open();
    // Afterwards runs the editor's refresh handler, the same one the cmdRefresh button calls.
    m_editor->cmdRefresh_Click();
}

} // namespace vt::cardholders
