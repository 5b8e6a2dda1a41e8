/*
 * Builds the widgets of the access-group tab, binds them to the editor's two editing models, and
 * forwards each button click to the matching AccessGroupEditor handler. The editor owns all data
 * and state. This page wraps the editor's row sets in table models, lets WidgetBinder carry typed
 * values into the bound columns, and repaints captions and colours whenever the editor emits
 * stateChanged. The constructor must build the widgets before connecting them. open() must then
 * run so that the row sets hold columns before the grids are laid out. A shared m_selecting flag
 * keeps the grid selections and the models' current rows following each other without echoing
 * back.
 */
#include "groups/accessgrouppage.h"

#include "widgets/gridview.h"
#include "database/rowsetmodel.h"
#include "widgets/designsize.h"
#include "platform/legacynumbers.h"
#include "widgets/widgetbinder.h"
#include "platform/wincolor.h"
#include "settings/controlnames.h"
#include "settings/frmparameter.h"
#include "settings/translateform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::groups {

using ui::tw;
using ui::button;

namespace {

QComboBox *combo(const QString &name, QWidget *parent)
{
    // The combo sizes itself to eight characters plus an icon rather than to its longest item, so
    // long zone or time-group names do not widen the page.
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumContentsLength(8);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QGroupBox *frame(const QString &name, const QString &caption, QWidget *parent)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    return f;
}

QTableView *grid(const QString &name, QWidget *parent)
{
    // Rows are selected whole, one at a time, and the grid never edits in place: every change goes
    // through the bound controls and the editing model.
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

void paint(QWidget *w, std::uint32_t bgr)
{
    // The colour arrives as 0xBBGGRR and fromBgr reorders it, so 0x0000FF, with red in the low
    // byte, paints red.
    w->setStyleSheet(QStringLiteral("background-color: %1").arg(fromBgr(bgr).name()));
}

} // namespace

// The door-rights list: the doors' rights read "Evet" / "Hayır", and a
// right the operator has changed but not saved yet shows as it will be
// saved.
class DoorRightsModel : public db::RowSetModel
{
public:
    // PendingEditsView reports changes to the unsaved door-rights edits, and the callback repaints
    // every cell's display text so a changed right shows at once. The rowCount guard avoids
    // building index(-1, …) on an empty list.
    explicit DoorRightsModel(EditingModel &rights)
        : db::RowSetModel(&rights.rowSet()), m_pending(rights, this, [this] {
              if (rowCount() > 0)
                  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
          })
    {
    }

    // The translated words replace the defaults, and every shown cell is repainted so the grid
    // switches language without a reload.
    void setYesNo(const QString &yes, const QString &no)
    {
        m_yes = yes;
        m_no = no;
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display text of door columns is rewritten; any other role, and any invalid
        // index, goes to the base model unchanged.
        if (role != Qt::DisplayRole || !index.isValid())
            return db::RowSetModel::data(index, role);
        const db::RowSet *rows = rowSet();
        const QString column = rows->columns().value(index.column());
        // A door column is a five-character name beginning "Kapi", so "Kapi1" counts while a
        // longer name such as one ending in " Zaman Grup No" falls through to the base text.
        const bool door = column.size() == 5 && column.startsWith(QLatin1String("Kapi"));
        if (!door)
            return db::RowSetModel::data(index, role);
        // The pending edit is looked up by the row's "Kayit No" and the column; when none is held,
        // the stored cell value is used. legacy::YesNo then picks the word to show.
        const QVariant value = m_pending.value(rows->value(index.row(), QStringLiteral("Kayit No")), column,
                                               rows->value(index.row(), index.column()));
        return legacy::YesNo(value) ? m_yes : m_no;
    }

private:
    PendingEditsView m_pending;
    QString m_yes = QStringLiteral("Evet");
    QString m_no = QStringLiteral("Hayır");
};

// The order matters. The editor comes first because both models point into its row sets, and
// build() must create the widgets that connectControls() binds. setPickListRunner({}) installs the
// page's own dialog. showState and updatePanelButtons paint the design state before open() loads
// anything.
AccessGroupPage::AccessGroupPage(GroupServices services, db::RowSet *timeGroups, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("AccessGroupPage"));
    m_editor = std::make_unique<AccessGroupEditor>(services, timeGroups);
    m_groupModel = std::make_unique<db::RowSetModel>(&m_editor->groups().rowSet());
    m_rightsModel = std::make_unique<DoorRightsModel>(m_editor->rights());
    build();
    connectControls();
    setPickListRunner({});
    showState();
    updatePanelButtons();
}

AccessGroupPage::~AccessGroupPage()
{
    // The binders and the models let go of the controls and rows first.
    m_groupBinder.reset();
    m_rightsBinder.reset();
    // The grids are child widgets, destroyed by QWidget's destructor only after the unique_ptr
    // members have freed the models. Detaching the models here keeps a grid from holding a model
    // that is already gone.
    if (m_groupGrid)
        m_groupGrid->setModel(nullptr);
    if (m_rightsGrid)
        m_rightsGrid->setModel(nullptr);
}

void AccessGroupPage::placeBesideDailyPermission(QWidget *w)
{
    // Cell (0, 1) of the options grid is the one the check-box loop in build() leaves empty. The
    // call does nothing before build() or when given null.
    if (w && m_optionsGrid)
        m_optionsGrid->addWidget(w, 0, 1);
}

QLineEdit *AccessGroupPage::txtFields(int index) const
{
    // Only the indexes build() created (12, 26, 27 and 6) are found; any other index gives null.
    const auto it = m_fields.find(index);
    return it == m_fields.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ build

void AccessGroupPage::build()
{
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);

    // --- the group's options and the editor's buttons beside the group list ---
    auto *top = new QHBoxLayout;
    page->addLayout(top);
    // The editor keeps the width its captions need (7335 twips at least, as
    // designed, more in a language with longer ones); the group list takes
    // the rest of the row.
    auto *editorArea = new QWidget(this);
    // A Maximum horizontal policy keeps the editor column at its size hint, so all spare width in
    // the row goes to the group list.
    editorArea->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto *editorCol = new QVBoxLayout(editorArea);
    editorCol->setContentsMargins(0, 0, 0, 0);
    editorCol->addStrut(tw(7485 - 150));
    top->addWidget(editorArea);

    m_frGeneral = frame(QStringLiteral("frGeneralGroupSettings"), QStringLiteral("Bu Grup İçin Genel Ayarlar"),
                        editorArea);
    editorCol->addWidget(m_frGeneral);
    // Labels are kept in m_labels by their control-array index, so each can be reached by the same
    // index the object name carries.
    const auto label = [this](int index, const QString &caption, QWidget *parent) {
        auto *l = new QLabel(caption, parent);
        l->setObjectName(controlArrayName(QStringLiteral("lblGroupLabels"), index));
        m_labels[index] = l;
        return l;
    };
    // Each text box is kept in m_fields under the index that textFieldColumn maps to a column;
    // connectControls binds it through that index.
    const auto textBox = [this](int index, QWidget *parent) {
        auto *t = new QLineEdit(parent);
        t->setMinimumWidth(tw(1200));
        t->setObjectName(controlArrayName(QStringLiteral("txtFields"), index));
        m_fields[index] = t;
        return t;
    };
    auto *general = new QGridLayout(m_frGeneral);
    // The text column stretches, and the third column keeps room for the "Son +1" and "Seç"
    // buttons and the range hints.
    general->setColumnStretch(1, 1);
    general->setColumnMinimumWidth(2, tw(900));
    general->addWidget(label(0, QStringLiteral("Geçiş Grup No:"), m_frGeneral), 0, 0);
    general->addWidget(textBox(12, m_frGeneral), 0, 1);
    cmdLastGroupNo = button("cmdLastGroupNo", QStringLiteral("Son +1"), m_frGeneral);
    general->addWidget(cmdLastGroupNo, 0, 2);
    general->addWidget(label(1, QStringLiteral("Geçiş Grup Adı:"), m_frGeneral), 1, 0);
    // The name box spans both the text and button columns, since no button sits beside it.
    general->addWidget(textBox(26, m_frGeneral), 1, 1, 1, 2);
    general->addWidget(label(2, QStringLiteral("Kullanıcı Günlük Giriş Sayısı:"), m_frGeneral), 2, 0);
    general->addWidget(textBox(27, m_frGeneral), 2, 1);
    general->addWidget(label(6, QStringLiteral("(0:Sınırsız,  Max: 255)"), m_frGeneral), 2, 2);
    general->addWidget(label(3, QStringLiteral("Geçerli Global Kapı Bölgesi:"), m_frGeneral), 3, 0);
    cmbAccessCountGlobalZone = combo(QStringLiteral("cmbAccessCountGlobalZone"), m_frGeneral);
    general->addWidget(cmbAccessCountGlobalZone, 3, 1);
    cmdSelectAccessCountZone = button("cmdSelectAccessCountZone", QStringLiteral("Seç"), m_frGeneral);
    general->addWidget(cmdSelectAccessCountZone, 3, 2);
    general->addWidget(label(4, QStringLiteral("Grup İçerdeki Kullanıcı/Araç Sınırı:"), m_frGeneral), 4, 0);
    general->addWidget(textBox(6, m_frGeneral), 4, 1);
    general->addWidget(label(7, QStringLiteral("(0:Sınırsız,  Max:9999)"), m_frGeneral), 4, 2);
    general->addWidget(label(5, QStringLiteral("Geçerli Global Kapı Bölgesi:"), m_frGeneral), 5, 0);
    cmbMaxInCountGlobalZone = combo(QStringLiteral("cmbMaxInCountGlobalZone"), m_frGeneral);
    general->addWidget(cmbMaxInCountGlobalZone, 5, 1);
    cmdSelectMaxInCountZone = button("cmdSelectMaxInCountZone", QStringLiteral("Seç"), m_frGeneral);
    general->addWidget(cmdSelectMaxInCountZone, 5, 2);
    const std::pair<const char *, QString> checks[] = {
        {"chkDailyPermission", QStringLiteral("Günlük Geçiş Onayı Gerekli")},
        {"chkSameTagInvalid", QStringLiteral("Mükerrer Engelleme İptal")},
        {"chkLocalCapacityInvalid", QStringLiteral("Lokal Kapasite Kontrolü İptal")},
        {"chkClearMaxInCounter", QStringLiteral("Kişi/Araç Sayacını Gece Sıfırla")},
        {"chkAPBInvalid", QStringLiteral("Antipassback İptal")},
    };
    auto *options = new QGridLayout;
    m_optionsGrid = options;
    int k = 0;
    // Cells run row-major over two columns. k = 0 gives cell 0 (row 0, column 0); k = 1 gives cell
    // 2 (row 1, column 0); k = 4 gives cell 5 (row 2, column 1). Cell 1 is never used by a check
    // box.
    for (const auto &[name, caption] : checks) {
        auto *c = new QCheckBox(caption, m_frGeneral);
        c->setObjectName(QString::fromLatin1(name));
        // The key is the object name, which connectControls looks up with the names from
        // optionChecks, so the two lists must use the same names.
        m_options[c->objectName()] = c;
        // chkDailyPermission has its row to itself: its list's button goes
        // beside it.
        const int cell = k == 0 ? 0 : k + 1;
        options->addWidget(c, cell / 2, cell % 2);
        ++k;
    }
    general->addLayout(options, 6, 0, 1, 3);
    for (QPushButton *p : {cmdLastGroupNo, cmdSelectAccessCountZone, cmdSelectMaxInCountZone})
        p->setMaximumWidth(tw(1100));

    auto *buttons = new QGridLayout;
    cmdAddNewGroup = button("cmdAddNewGroup", QStringLiteral("Yeni"), editorArea);
    cmdFindGroup = button("cmdFindGroup", QStringLiteral("Ara"), editorArea);
    cmdRefreshGroup = button("cmdRefreshGroup", QStringLiteral("Güncelle"), editorArea);
    cmdDeleteGroup = button("cmdDeleteGroup", QStringLiteral("Sil"), editorArea);
    cmdUpdateGroup = button("cmdUpdateGroup", QStringLiteral("Kaydet"), editorArea);
    cmdUpdateAllGroups = button("cmdUpdateAllGroups", QStringLiteral("Tüm Gruplar Kaydet"), editorArea);
    int b = 0;
    // The five editor buttons fill row 0 in columns 0–4. The all-groups save sits under "Sil" and
    // "Kaydet" in row 1, spanning columns 3 and 4.
    for (QPushButton *p : {cmdAddNewGroup, cmdFindGroup, cmdRefreshGroup, cmdDeleteGroup, cmdUpdateGroup})
        buttons->addWidget(p, 0, b++);
    buttons->addWidget(cmdUpdateAllGroups, 1, 3, 1, 2);
    editorCol->addLayout(buttons);
    editorCol->addStretch();

    // The group list with the panel buttons under it, in the room beside
    // the editor's taller column.
    auto *listCol = new QVBoxLayout;
    m_groupGrid = grid(QStringLiteral("grdGroups"), this);
    m_groupGrid->setFixedHeight(tw(3510));
    m_groupGrid->setModel(m_groupModel.get());
    listCol->addWidget(m_groupGrid);
    cmdSendZoneSelectedPanel = button("cmdSendZoneSelectedPanel", QStringLiteral("Seçilen Panele Gönder"), this);
    cmdSendTimeZoneAllPanels = button("cmdSendTimeZoneAllPanels", QStringLiteral("Tüm Panellere Gönder"), this);
    cmdEraseAllGroups = button("cmdEraseAllGroups", QStringLiteral("Seçilen Paneli Temizle"), this);
    // Two a row: three in one made the page wider than its frame.
    auto *panelRows = new QGridLayout;
    panelRows->addWidget(cmdSendZoneSelectedPanel, 0, 0);
    panelRows->addWidget(cmdSendTimeZoneAllPanels, 0, 1);
    panelRows->addWidget(cmdEraseAllGroups, 1, 0);
    listCol->addLayout(panelRows);
    listCol->addStretch();
    top->addLayout(listCol, 1);

    // --- the door rights of the current group ---
    m_frAccessGroups = frame(QStringLiteral("frAccessGroups"),
                             QStringLiteral("Bu Geçiş Grubu İçin Kapı ve Geçiş Ayarları"), this);
    auto *rightsRow = new QHBoxLayout(m_frAccessGroups);
    m_frGroupsDetail = frame(QStringLiteral("frGroupsDetail"), QStringLiteral("Panel 1:  Geçiş Ayarları"),
                             m_frAccessGroups);
    // The door frame keeps a fixed width, and the rights grid beside it takes the remaining width
    // (stretch 1).
    m_frGroupsDetail->setFixedWidth(tw(5340));
    auto *doors = new QGridLayout(m_frGroupsDetail);
    doors->addWidget(label(8, QStringLiteral("Kapı Geçiş Onayı"), m_frGroupsDetail), 0, 0);
    doors->addWidget(label(9, QStringLiteral("Kapı Zaman Bölgesi"), m_frGroupsDetail), 0, 1);
    for (int d = 0; d < 4; ++d) {
        // "Kapı 1" to "Kapı 4" are the design captions. showState replaces them with a panel's
        // door names once the editor has them.
        chkReaderPermissions[size_t(d)] = new QCheckBox(QStringLiteral("Kapı %1").arg(d + 1), m_frGroupsDetail);
        chkReaderPermissions[size_t(d)]->setObjectName(controlArrayName(QStringLiteral("chkReaderPermissions"), d));
        // Auto-fill lets the background colour set by paint() show behind the check box.
        chkReaderPermissions[size_t(d)]->setAutoFillBackground(true);
        cmbTimeGroups[size_t(d)] = combo(controlArrayName(QStringLiteral("cmbTimeGroups"), d), m_frGroupsDetail);
        doors->addWidget(chkReaderPermissions[size_t(d)], d + 1, 0);
        doors->addWidget(cmbTimeGroups[size_t(d)], d + 1, 1);
    }
    // The stretch below the four door rows keeps them at the top of the frame when it grows
    // taller.
    doors->setRowStretch(5, 1);
    rightsRow->addWidget(m_frGroupsDetail);
    m_rightsGrid = grid(QStringLiteral("grdGroupsDetail"), m_frAccessGroups);
    m_rightsGrid->setModel(m_rightsModel.get());
    rightsRow->addWidget(m_rightsGrid, 1);
    page->addWidget(m_frAccessGroups, 1);

    // --- the inside-count frame ---
    m_frMaxIn = frame(QStringLiteral("frGroupsMaxInProcess"),
                      QStringLiteral("Seçilen Panel (Soldaki Listeden) İçin İçerdeki Kullanıcı Sayısı İşlemleri"),
                      this);
    m_frMaxIn->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    page->addWidget(m_frMaxIn);
}

// ------------------------------------------------------------ connections

void AccessGroupPage::connectControls()
{
    AccessGroupEditor *e = m_editor.get();
    m_groupBinder = std::make_unique<WidgetBinder>(e->groups());
    // Each text box is bound to the GroupsMaster column its index maps to, so what is typed lands
    // in the editing model's current group.
    for (const auto &[index, box] : m_fields)
        m_groupBinder->bindText(box, AccessGroupEditor::textFieldColumn(index));
    // Both zone combos list the same global-zone rows. Each shows "Global Bolge Adi" and writes
    // the chosen "Global Bolge No" into its own group column.
    m_groupBinder->bindLookup(cmbAccessCountGlobalZone, QStringLiteral("Grup Gecis Sayisi Global Bolge No"),
                              &e->globalZones(), QStringLiteral("Global Bolge Adi"), QStringLiteral("Global Bolge No"));
    m_groupBinder->bindLookup(cmbMaxInCountGlobalZone, QStringLiteral("Grup Icerdeki Kisi Sayisi Global Bolge No"),
                              &e->globalZones(), QStringLiteral("Global Bolge Adi"), QStringLiteral("Global Bolge No"));
    for (const auto &[name, column] : AccessGroupEditor::optionChecks())
        m_groupBinder->bindCheck(m_options.at(name), column);

    m_rightsBinder = std::make_unique<WidgetBinder>(e->rights());
    // Door d + 1's check box and time-group combo are bound to that door's columns of the current
    // door-rights row. The combo lists whichever time-group row set the editor exposes, shared or
    // its own.
    for (int d = 0; d < 4; ++d) {
        m_rightsBinder->bindCheck(chkReaderPermissions[size_t(d)], doorColumn(d + 1));
        m_rightsBinder->bindLookup(cmbTimeGroups[size_t(d)], doorColumn(d + 1, " Zaman Grup No"), &e->timeGroups(),
                                   QStringLiteral("Zaman Grup Adi"), QStringLiteral("Zaman Grup No"));
    }

    // The editor is the context object, so these connections end when the editor is destroyed.
    connect(cmdAddNewGroup, &QPushButton::clicked, e, [e] { e->cmdAddNewGroup_Click(); });
    connect(cmdLastGroupNo, &QPushButton::clicked, e, [e] { e->cmdLastGroupNo_Click(); });
    connect(cmdFindGroup, &QPushButton::clicked, e, [e] { e->cmdFindGroup_Click(); });
    connect(cmdRefreshGroup, &QPushButton::clicked, e, [e] { e->cmdRefreshGroup_Click(); });
    connect(cmdDeleteGroup, &QPushButton::clicked, e, [e] { e->cmdDeleteGroup_Click(); });
    connect(cmdUpdateGroup, &QPushButton::clicked, e, [e] { e->cmdUpdateGroup_Click(); });
    connect(cmdUpdateAllGroups, &QPushButton::clicked, e, [e] { e->cmdUpdateAllGroups_Click(); });
    connect(cmdSelectAccessCountZone, &QPushButton::clicked, e, [e] { e->cmdSelectAccessCountZone_Click(); });
    connect(cmdSelectMaxInCountZone, &QPushButton::clicked, e, [e] { e->cmdSelectMaxInCountZone_Click(); });
    // PanelButtons takes over the three panel buttons; what each one runs is supplied later
    // through setPanelOperation.
    m_panelButtons = std::make_unique<panels::PanelButtons>(cmdSendZoneSelectedPanel, cmdSendTimeZoneAllPanels,
                                                            cmdEraseAllGroups, this);

    connect(e, &AccessGroupEditor::stateChanged, this, &AccessGroupPage::showState);
    connect(e, &AccessGroupEditor::groupGridLaidOut, this, &AccessGroupPage::layOutGroupGrid);
    connect(e, &AccessGroupEditor::doorRightsGridLaidOut, this, &AccessGroupPage::layOutRightsGrid);
    // The editor's lock switches the named controls on this page on and off, for example while a
    // new group is pending.
    connectSwitchedControls(e->lock(), this);
    // The panel buttons are in the lock too; without their work they stay
    // disabled whatever the lock says.
    connect(&e->lock(), &SwitchedControls::changed, this, [this] { updatePanelButtons(); });

    // The grids and their lists follow each other.
    connect(&e->groups(), &EditingModel::currentChanged, this,
            [this] { selectRow(m_groupGrid, m_editor->groups().currentRow()); });
    connect(&e->rights(), &EditingModel::currentChanged, this,
            [this] { selectRow(m_rightsGrid, m_editor->rights().currentRow()); });
    // A model reset clears the grid's selection, so the model's current row is selected again
    // afterwards.
    connect(m_groupModel.get(), &QAbstractItemModel::modelReset, this,
            [this] { selectRow(m_groupGrid, m_editor->groups().currentRow()); });
    connect(m_rightsModel.get(), &QAbstractItemModel::modelReset, this,
            [this] { selectRow(m_rightsGrid, m_editor->rights().currentRow()); });
    // Picking a row in the grid moves the model, unless the change came from selectRow. That case
    // is skipped so the page's own selection does not loop back into moveToRow.
    connect(m_groupGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_selecting && current.isValid())
                    m_editor->groups().moveToRow(current.row());
            });
    connect(m_rightsGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_selecting && current.isValid())
                    m_editor->rights().moveToRow(current.row());
            });
}

void AccessGroupPage::setPickListRunner(PickListRunner runner)
{
    // A non-empty runner replaces the picker outright, for example one supplied in place of the
    // dialog.
    if (runner) {
        m_editor->runPickList = std::move(runner);
        return;
    }
    // The default picker shows the pick-list dialog over this page. It returns whether a row was
    // chosen and up to two field values; a value the dialog did not return comes back as an empty
    // QVariant.
    m_editor->runPickList = [this](const PickRequest &request) {
        const PickListChoice c = runPickList(m_services.messages, m_services.translator, this, request.rows,
                                             request.title, {request.returnField, request.returnField2});
        return PickAnswer{c.chosen, c.values.value(0), c.values.value(1)};
    };
}

void AccessGroupPage::setPanelOperation(PanelButton which, std::function<void()> run)
{
    m_panelButtons->setOperation(which, std::move(run));
}

void AccessGroupPage::updatePanelButtons()
{
    // The panel buttons follow the lock's enabled state, but PanelButtons decides whether a button
    // without an operation stays disabled.
    m_panelButtons->update(m_editor->lock().enabled());
}

void AccessGroupPage::open()
{
    // The editor reads its lookups and lists first, so the lay-out passes below find the columns
    // they name in the loaded row sets.
    m_editor->open();
    layOutGroupGrid();
    layOutRightsGrid();
    showState();
}

void AccessGroupPage::UpdateLocalDoorsGroups(int slot, int mode)
{
    // The call passes straight to the editor, which rebuilds the door captions and emits
    // stateChanged for showState to repaint.
    m_editor->UpdateLocalDoorsGroups(slot, mode);
}

// ------------------------------------------------------------------ state

void AccessGroupPage::showState()
{
    // The "Yeni" button shows the editor's caption every time, because that text can differ with
    // the editor's state.
    cmdAddNewGroup->setText(m_editor->cmdAddNewGroupCaption());
    // The frames' captions name the current group and the door boxes the
    // doors of a panel: once written here, the window's translation (at
    // the end of the start-up and at every change of language) leaves them
    // alone; until then it captions the design texts.
    if (!m_editor->frAccessGroupsCaption().isEmpty()) {
        m_frAccessGroups->setTitle(m_editor->frAccessGroupsCaption());
        m_frAccessGroups->setProperty(kCaptionFromData, true);
    }
    if (!m_editor->frGroupsDetailCaption().isEmpty()) {
        m_frGroupsDetail->setTitle(m_editor->frGroupsDetailCaption());
        m_frGroupsDetail->setProperty(kCaptionFromData, true);
    }
    // Door captions are taken only once they come from a panel, but the four colours are painted
    // on every call, on the check box and the combo alike.
    for (int d = 0; d < 4; ++d) {
        if (m_editor->doorCaptionsFromPanel()) {
            chkReaderPermissions[size_t(d)]->setText(m_editor->doorCaptions()[size_t(d)]);
            chkReaderPermissions[size_t(d)]->setProperty(kCaptionFromData, true);
        }
        paint(chkReaderPermissions[size_t(d)], m_editor->doorColours()[size_t(d)]);
        paint(cmbTimeGroups[size_t(d)], m_editor->doorColours()[size_t(d)]);
    }
}

void AccessGroupPage::layOutGroupGrid()
{
    const db::RowSet &rows = m_editor->groups().rows();
    // Columns are matched by field name. A field missing from the loaded rows is skipped, and a
    // width of 0 or less leaves the grid's current width.
    for (const GridColumn &c : m_editor->groupGridColumns()) {
        const int column = rows.column(c.field);
        if (column < 0)
            continue;
        m_groupGrid->setColumnHidden(column, !c.visible);
        if (c.widthTwips > 0)
            m_groupGrid->setColumnWidth(column, tw(c.widthTwips));
        m_groupModel->setHeader(column, c.caption);
    }
    // widenToText runs last, after the headers are set, so it can widen columns to fit their
    // captions.
    grid::widenToText(m_groupGrid);
}

void AccessGroupPage::layOutRightsGrid()
{
    const db::RowSet &rows = m_editor->rights().rows();
    for (const GridColumn &c : m_editor->doorRightsGridColumns()) {
        const int column = rows.column(c.field);
        if (column < 0)
            continue;
        m_rightsGrid->setColumnHidden(column, !c.visible);
        if (c.widthTwips > 0)
            m_rightsGrid->setColumnWidth(column, tw(c.widthTwips));
        m_rightsModel->setHeader(column, c.caption);
    }
    // The yes/no words are translated again on every lay-out, so a change of language picks them
    // up on the next lay-out.
    m_rightsModel->setYesNo(m_services.Translate(QStringLiteral("Evet")), m_services.Translate(QStringLiteral("Hayır")));
    grid::widenToText(m_rightsGrid);
}

void AccessGroupPage::selectRow(QTableView *grid, int row)
{
    // The rollback sets m_selecting for this scope and restores it on each return, including the
    // early one.
    const QScopedValueRollback<bool> selecting(m_selecting, true);
    QItemSelectionModel *selection = grid->selectionModel();
    QAbstractItemModel *model = grid->model();
    // A row outside the model, such as -1 for an empty list or no current row, clears the
    // selection instead.
    if (row < 0 || row >= model->rowCount()) {
        selection->clear();
        return;
    }
    int column = 0;
    // The current cell goes on the first visible column. For example, with columns 0 and 1 hidden
    // among five, the cell lands on column 2. The search stops at the last column even when that
    // one is hidden too.
    while (column < model->columnCount() - 1 && grid->isColumnHidden(column))
        ++column;
    const QModelIndex index = model->index(row, column);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid->scrollTo(index);
}

} // namespace vt::groups
