/*
 * Builds the live monitoring page: the board (MonitorBoard in a FlexMonitorView) with its option
 * buttons, the mode tab strip, the detail pane with pictures, the event list and the look-back
 * tabs. The event list is either a data grid or a colour-coded list, both in the same layout cell.
 * MonitorLists holds the list and detail state. The page forwards the operator's actions to it and
 * redraws on its listChanged and detailChanged signals through showList and showDetail. While
 * showList moves the grid's current row, m_syncing is set, so that move is not fed back as a
 * record change. The card button, the monitor setup and the alarm cancel call handlers set from
 * outside; their buttons are enabled only once a handler is given.
 */
#include "monitoring/monitoringpage.h"

#include "devices/cameraicon.h"
#include "devices/cameralookup.h"
#include "mainwindow/pagewidgets.h"
#include "monitoring/eventpicturebox.h"
#include "monitoring/monitorboardview.h"
#include "panels/panelstation.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "platform/legacynumbers.h"
#include "platform/wincolor.h"
#include "settings/controlnames.h"
#include "settings/messageservice.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::monitoring {

// flexAccessRecords: row 0 of the list is the view's header.
class ColourListModel : public QAbstractTableModel
{
public:
    // Shows list rows 1.. as model rows 0.., because list row 0 holds the column captions, which
    // headerData serves.
    explicit ColourListModel(const ColourList &list, QObject *parent) : QAbstractTableModel(parent), m_list(list) {}

    void reset()
    {
        // An empty reset tells the view that rows and columns may all have changed, so it reads
        // everything again from the ColourList.
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // One row less than the list for its header; an empty list gives 0, not -1.
        return parent.isValid() ? 0 : qMax(0, m_list.rowCount() - 1);
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_list.columnCount();
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_list.text(index.row() + 1, index.column());
        if (role == Qt::BackgroundRole) {
            // Only a valid list colour is returned; otherwise the view paints its own background.
            const QColor c = m_list.background(index.row() + 1, index.column());
            return c.isValid() ? QVariant(c) : QVariant();
        }
        // Text is forced to black only on cells that have a list colour, and keeps the view's text
        // colour elsewhere.
        if (role == Qt::ForegroundRole && m_list.background(index.row() + 1, index.column()).isValid())
            return QColor(Qt::black);
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal)
            return QVariant();
        if (role == Qt::DisplayRole)
            return m_list.text(0, section);
        if (role == Qt::FontRole)
            return ColourList::headerFont();
        return QVariant();
    }

private:
    const ColourList &m_list;
};

namespace {

// A small button at the right edge of a cell.
class CellButtonDelegate : public QStyledItemDelegate
{
public:
    CellButtonDelegate(std::function<void(int row)> pressed, QObject *parent)
        : QStyledItemDelegate(parent), m_pressed(std::move(pressed))
    {
    }

    // 18 px wide, or the whole cell if it is narrower, at full height on the right edge. A cell at
    // x 100 with width 80 ends at 179, so the button covers x 162..179.
    static QRect buttonRect(const QRect &cell)
    {
        const int w = qMin(18, cell.width());
        return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The ordinary cell is drawn first and the button is drawn over its right end.
        QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionButton button;
        button.rect = buttonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QWidget *w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, painter, w);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        // Acts only on a left-button release inside the button. That event is consumed; every
        // other event goes to the base class.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton && buttonRect(option.rect).contains(e->position().toPoint())) {
                if (m_pressed)
                    m_pressed(index.row());
                return true;
            }
        }
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }

private:
    std::function<void(int row)> m_pressed;
};

// Builds one event list view: 8 point font, whole-row single selection, read only, 18 px rows.
QTableView *listView(const QString &name, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    // The designed widths are for an 8 point font.
    QFont f = g->font();
    f.setPointSize(8);
    g->setFont(f);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

} // namespace

MonitoringPage::MonitoringPage(const MonitoringServices &services, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    const Translator &translator = services.translator;
    const auto translate = [&translator](const QString &text) { return translator.Translate(text); };
    const db::Database &db = services.db;
    // The board gets a function, not a result: each build of the board reads the door cameras from
    // the database again.
    m_board = new MonitorBoard(services.panels, services.station, services.lineState, services.doorState,
                               [&db] { return devices::camerasOfDoors(db); },
                               translate, this);
    m_board->setCameraIconFile(devices::cameraIconFile(services.dataFolder));
    m_lists = new MonitorLists(services.db, services.station, translate, services.monitorMode,
                               services.fillingAccessRecords, this);

    // The board and its two controls.
    FlexMonitor = new FlexMonitorView(*m_board, this);
    chkAllDetails = new QCheckBox(QStringLiteral("Tüm Detayları Göster"), this);
    chkAllDetails->setObjectName(QStringLiteral("chkAllDetails"));
    cmdMonitorSetup = new QPushButton(QStringLiteral("Canlı İzleme Ayarları"), this);
    cmdMonitorSetup->setObjectName(QStringLiteral("cmdMonitorSetup"));
    // Stays disabled until setMonitorSetupOpener supplies an opener.
    cmdMonitorSetup->setEnabled(false);
    auto *boardColumn = new QVBoxLayout;
    boardColumn->addWidget(FlexMonitor, 1);
    auto *options = new QHBoxLayout;
    options->addWidget(chkAllDetails);
    chkRefreshAtOnce = new QCheckBox(QStringLiteral("Anlık Güncelle"), this);
    chkRefreshAtOnce->setObjectName(QStringLiteral("chkRefreshAtOnce"));
    options->addWidget(chkRefreshAtOnce);
    options->addStretch(1);
    cmdRefreshStatus = new QPushButton(QStringLiteral("Durum Bilgisi Güncelle"), this);
    cmdRefreshStatus->setObjectName(QStringLiteral("cmdRefreshStatus"));
    options->addWidget(cmdRefreshStatus);
    options->addWidget(cmdMonitorSetup);
    boardColumn->addLayout(options);
    // The all-panel alarm cancel, under the board it acts on.
    cmdClearFireAlarm = new QPushButton(QStringLiteral("Tüm Paneller Tüm Alarmlar İptal"), this);
    cmdClearFireAlarm->setObjectName(QStringLiteral("cmdClearFireAlarm"));
    // Stays disabled until setClearFireAlarmHandler supplies a handler.
    cmdClearFireAlarm->setEnabled(false);
    boardColumn->addWidget(cmdClearFireAlarm);

    // The tab strip of monitor modes.
    TabMonitoring = new QTabBar(this);
    TabMonitoring->setObjectName(QStringLiteral("TabMonitoring"));
    TabMonitoring->setExpanding(false);
    TabMonitoring->setUsesScrollButtons(true);
    // Ten mode tabs. Tab index i reaches TabMonitoring_Click as mode i + 1.
    for (const char *caption : {"Normal Geçişler", "Antipassback İhlal", "Engellenenler", "Tanımsız", "Tüm Geçişler",
                                "Manuel Tetikleme", "Manuel Aç/Kapa", "Programlı Aç/Kapa", "Buton İşlemleri",
                                "Tüm Operasyonlar"})
        TabMonitoring->addTab(QString::fromUtf8(caption));

    // The detail pane of the current record.
    auto *details = new QWidget(this);
    details->setObjectName(QStringLiteral("picRecords"));
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(1);
    for (int i = 0; i < DetailPane::kFields; ++i) {
        // Each detail field gets a caption label and a value label, named as control arrays by
        // index.
        lblMonLabels[size_t(i)] = new QLabel(DetailPane::designCaption(i), details);
        lblMonLabels[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("lblMonLabels"), i));
        txtMonFields[size_t(i)] = new QLabel(details);
        txtMonFields[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("txtMonFields"), i));
        txtMonFields[size_t(i)]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont bold = txtMonFields[size_t(i)]->font();
        bold.setBold(true);
        txtMonFields[size_t(i)]->setFont(bold);
        fields->addWidget(lblMonLabels[size_t(i)], i, 0);
        fields->addWidget(txtMonFields[size_t(i)], i, 1);
    }
    fields->setColumnStretch(1, 1);
    // Value labels on the window background; name, surname and date in dark red.
    for (int i = 0; i < DetailPane::kFields; ++i) {
        QLabel *value = txtMonFields[size_t(i)];
        value->setAutoFillBackground(true);
        QPalette p = value->palette();
        p.setColor(QPalette::Window, p.color(QPalette::Base));
        p.setColor(QPalette::WindowText, i == 1 || i == 2 || i == 8 ? vt::fromBgr(0x000080) : p.color(QPalette::Text));
        value->setPalette(p);
    }
    // The picture box is sized from the height of the field grid beside it.
    m_pictureBox = new EventPictureBox(fields->sizeHint().height(), details);
    picMonitorA = m_pictureBox->picMonitorA();
    m_picMonitor = m_pictureBox->picMonitor();
    m_picMonitorLive = m_pictureBox->picMonitorLive();
    auto *detailRow = new QHBoxLayout(details);
    detailRow->setContentsMargins(0, 0, 0, 0);
    detailRow->addLayout(fields, 1);
    detailRow->addWidget(m_pictureBox, 0, Qt::AlignTop);

    // The event list: the data grid and the colour-coded list in one place.
    grdMonitor = listView(QStringLiteral("grdMonitor"), this);
    m_gridModel = new grid::GridModel(&m_lists->records(), this);
    grdMonitor->setModel(m_gridModel);
    // One delegate is made here; showList attaches it only to the "Kart ID" column, and only when
    // the card button applies.
    m_buttonDelegate = new CellButtonDelegate([this](int row) { cardButtonClicked(row); }, grdMonitor);
    flexAccessRecords = listView(QStringLiteral("flexAccessRecords"), this);
    flexAccessRecords->verticalHeader()->hide();
    QFont listFont = flexAccessRecords->font();
    listFont.setPointSize(8);
    flexAccessRecords->setFont(listFont);
    // Rows are the designed height in twips, or the font's height plus 2 px when that is taller.
    flexAccessRecords->verticalHeader()->setDefaultSectionSize(
        qMax(grid::twipsToPixels(ColourList::kRowHeightTwips), QFontMetrics(listFont).height() + 2));
    m_colourModel = new ColourListModel(m_lists->colourList(), this);
    flexAccessRecords->setModel(m_colourModel);
    flexAccessRecords->hide();
    auto *events = new QGridLayout;
    events->addWidget(grdMonitor, 0, 0);
    // The grid and the colour list share cell 0,0; showList makes one of them visible.
    events->addWidget(flexAccessRecords, 0, 0);

    // The look-back tabs under the list.
    TabLastDays = new QTabBar(this);
    TabLastDays->setObjectName(QStringLiteral("TabLastDays"));
    TabLastDays->setExpanding(false);
    TabLastDays->setShape(QTabBar::RoundedSouth);
    for (const char *caption : {"Son 5 Gün", "Son 10 Gün", "Son 15 Gün"})
        TabLastDays->addTab(QString::fromUtf8(caption));
    // The first look-back tab starts highlighted, matching its initial current index.
    mainwindow::highlightOnlyTab(TabLastDays, 0);

    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(TabMonitoring);
    listColumn->addWidget(details);
    listColumn->addLayout(events, 1);
    listColumn->addWidget(TabLastDays, 0, Qt::AlignLeft);

    auto *page = new QHBoxLayout(this);
    page->addLayout(boardColumn);
    page->addLayout(listColumn, 1);

    // Set here and again after each build, because the language may change after the page is
    // built.
    setBoardToolTip();

    connect(FlexMonitor, &FlexMonitorView::cellClicked, this, &MonitoringPage::boardClicked);
    connect(FlexMonitor, &FlexMonitorView::cellDoubleClicked, this, &MonitoringPage::boardDoubleClicked);
    connect(chkAllDetails, &QCheckBox::clicked, this, [this] { chkAllDetails_Click(); });
    connect(cmdMonitorSetup, &QPushButton::clicked, this, [this] { cmdMonitorSetup_Click(); });
    connect(cmdClearFireAlarm, &QPushButton::clicked, this, [this] {
        if (m_clearFireAlarm)
            m_clearFireAlarm();
    });
    // A tab chosen by mouse or keyboard, and a click on the chosen one.
    connect(TabMonitoring, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            TabMonitoring_Click(index + 1);
    });
    // A click on the tab that is already current does not emit currentChanged, so it is handled
    // here. A click on another tab is left to currentChanged.
    connect(TabMonitoring, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == TabMonitoring->currentIndex())
            TabMonitoring_Click(index + 1);
    });
    // A click (which sets the tab itself, quietly), or a move by keyboard.
    connect(TabLastDays, &QTabBar::tabBarClicked, this, [this](int index) {
        // TabLastDays_Click sets the index under a signal blocker, so this click does not also
        // refresh through currentChanged.
        if (index >= 0)
            TabLastDays_Click(index + 1);
    });
    connect(TabLastDays, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            TabLastDays_Click(index + 1);
    });
    connect(flexAccessRecords, &QTableView::clicked, this, [this] { flexAccessRecords_Click(); });
    // Any change of the current record redraws the pictures.
    m_lists->onRecordChanged = [this](const db::RowSet &, int) { ShowMonitorPictures(); };
    connect(m_pictureBox, &EventPictureBox::TabPicture_Click, this, &MonitoringPage::ShowMonitorPictures);
    connect(m_lists, &MonitorLists::listChanged, this, &MonitoringPage::showList);
    connect(m_lists, &MonitorLists::detailChanged, this, &MonitoringPage::showDetail);
    // The grid's row index is the record index. Moves made by showList itself are skipped.
    connect(grdMonitor->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (!m_syncing && current.isValid())
                    m_lists->setCurrentRecord(current.row());
            });

    // Fills the lists and the detail pane from MonitorLists' initial state.
    showList();
    showDetail();
}

MonitoringPage::~MonitoringPage() = default;

QString MonitoringPage::T(const QString &text) const
{
    return m_services.translator.Translate(text);
}

void MonitoringPage::InitFlexMonitor()
{
    // A rebuild after a panel search, the camera editor or a settings save
    // changes rows and names, not what the panels last reported: the door
    // states and messages stay until "Durum Bilgisi Güncelle".
    const db::Status built = m_board->rebuildKeepingState();
    // In the language of the moment: the page is built before the start-up
    // reads the station's language, and the board is built after it.
    setBoardToolTip();
    // The tooltip is set before the warning is shown, so a failed camera read still leaves the new
    // caption in place.
    tellBoardBuilt(built);
}

void MonitoringPage::tellBoardBuilt(const db::Status &built)
{
    // Only a failed status is told, as a warning naming the camera read.
    if (!built)
        m_services.messages.inform(camerasNotReadMessage(built), MsgIcon::Warning);
}

void MonitoringPage::setBoardToolTip()
{
    FlexMonitor->setToolTip(T(QStringLiteral("Lütfen tetiklemek istediğiniz kapıya çift tıklayınız")));
}

void MonitoringPage::languageChanged()
{
    // The board is rebuilt while hidden and shown again afterwards, then the lists get the new
    // language after the board.
    FlexMonitor->hide();
    const db::Status built = m_board->rebuildKeepingState();
    FlexMonitor->show();
    setBoardToolTip();
    tellBoardBuilt(built);
    m_lists->languageChanged();
}

void MonitoringPage::chkAllDetails_Click()
{
    // The checkbox state is stored in MonitorLists before its handler runs, so the handler sees
    // the new value.
    m_lists->setAllDetails(chkAllDetails->isChecked());
    m_lists->chkAllDetails_Click();
}

void MonitoringPage::cmdMonitorSetup_Click()
{
    // Order of checks: server station first, then the supervisor prompt, then the opener if one is
    // set.
    if (!m_services.station.server) {
        m_services.messages.inform(Msg("Canlı İzleme Ayarları sadece server üzerinde yapılabilir."));
        return;
    }
    if (!m_services.gate.RequireSupervisor())
        return;
    if (m_openMonitorSetup)
        m_openMonitorSetup();
}

void MonitoringPage::TabMonitoring_Click(int tab)
{
    // The operator has seen the flagged list: only its own mark goes.
    mainwindow::setTabHighlighted(TabMonitoring, tab - 1, false);
    // The strip is moved under a signal blocker, because currentChanged would otherwise call this
    // method a second time. Out-of-range numbers skip the move but still reach MonitorLists.
    if (tab >= 1 && tab <= TabMonitoring->count() && TabMonitoring->currentIndex() != tab - 1) {
        const QSignalBlocker block(TabMonitoring);
        TabMonitoring->setCurrentIndex(tab - 1);
    }
    m_lists->setAllDetails(chkAllDetails->isChecked());
    m_lists->TabMonitoring_Click(tab);
}

void MonitoringPage::markMonitorTab(int tab)
{
    mainwindow::setTabHighlighted(TabMonitoring, tab - 1, true);
}

bool MonitoringPage::isMonitorTabMarked(int tab) const
{
    return mainwindow::isTabHighlighted(TabMonitoring, tab - 1);
}

void MonitoringPage::ShowMonitorPictures()
{
    // With no folder provider, server folders built from the data folder alone are used.
    const PictureFolders folders = m_services.pictureFolders
                                       ? m_services.pictureFolders()
                                       : stationPictureFolders(true, m_services.dataFolder, {}, {}, {});
    const MonitorPictures pictures =
        monitorPictures(m_lists->records(), m_lists->currentRecord(), m_pictureBox->view(), folders);
    m_pictureBox->showPictures(pictures);
    // With an empty list, only the picture box is updated and the direction field keeps its
    // colour.
    if (pictures.emptyList)
        return;
    // Field 11 takes the direction colour as its background; an invalid colour returns it to the
    // Base colour.
    QLabel *direction = txtMonFields[11];
    QPalette p = direction->palette();
    p.setColor(QPalette::Window, pictures.direction.isValid() ? pictures.direction : p.color(QPalette::Base));
    direction->setPalette(p);
}

void MonitoringPage::TabLastDays_Click(int tab)
{
    // Out-of-range tab numbers are ignored entirely.
    if (tab < 1 || tab > TabLastDays->count())
        return;
    if (TabLastDays->currentIndex() != tab - 1) {
        const QSignalBlocker block(TabLastDays);
        TabLastDays->setCurrentIndex(tab - 1);
    }
    // Only the chosen tab stays highlighted, then the list is reloaded in the current monitor
    // mode.
    mainwindow::highlightOnlyTab(TabLastDays, tab - 1);
    m_lists->RefreshMonitorGrid(m_lists->monitorMode());
}

void MonitoringPage::flexAccessRecords_Click()
{
    const QModelIndex current = flexAccessRecords->currentIndex();
    if (!current.isValid())
        return;
    const int column = current.column();
    // The list's row r is the view's row r - 1 (row 0 is the header).
    const int recordNo = m_lists->records().column(QStringLiteral("Kayit No"));
    const QString text = recordNo >= 0 ? m_lists->colourList().text(current.row() + 1, recordNo + 1) : QString();
    // Rows whose number cell is not numeric leave the current record as it was.
    if (!legacy::IsNumeric(text))
        return;
    const double wanted = legacy::Val(text);
    int found = -1;
    // Linear search for the first record with the same number. If none matches, found stays -1 and
    // is passed on as is.
    for (int r = 0; r < m_lists->records().rowCount() && found < 0; ++r)
        if (legacy::Val(m_lists->records().value(r, recordNo).toString()) == wanted)
            found = r;
    m_lists->setCurrentRecord(found);
    // The clicked cell is made current again after the record changes.
    flexAccessRecords->setCurrentIndex(m_colourModel->index(current.row(), column));
}

void MonitoringPage::setMonitorSetupOpener(std::function<void()> open)
{
    m_openMonitorSetup = std::move(open);
    // The button is enabled exactly when an opener is held.
    cmdMonitorSetup->setEnabled(bool(m_openMonitorSetup));
}

void MonitoringPage::setCardButtonHandler(std::function<void()> handler)
{
    m_cardButton = std::move(handler);
    // Redraws the list so the card button delegate can be attached now that a handler exists.
    showList();
}

void MonitoringPage::cardButtonClicked(int row)
{
    // The record is made current first, so the handler acts on the row whose button was pressed.
    m_lists->setCurrentRecord(row);
    if (m_cardButton)
        m_cardButton();
}

void MonitoringPage::showList()
{
    // Set for the whole redraw, so grid row moves made here are not taken as the operator's
    // choice.
    m_syncing = true;
    // The details switch as the lists left it (cleared on operation tabs).
    chkAllDetails->setEnabled(m_lists->allDetailsEnabled());
    chkAllDetails->setChecked(m_lists->allDetails());

    // The data grid.
    m_gridModel->setLayout(m_lists->monitorLayout());
    grid::applyLayout(grdMonitor, m_lists->monitorLayout());
    QPalette p = grdMonitor->palette();
    p.setColor(QPalette::Base, m_lists->monitorBackground());
    p.setColor(QPalette::Text, Qt::black);
    grdMonitor->setPalette(p);
    // Delegates are removed from every column first, so a button column from an earlier layout
    // does not keep its button.
    for (int c = 0; c < m_lists->monitorLayout().columnCount(); ++c)
        grdMonitor->setItemDelegateForColumn(c, nullptr);
    const int buttonColumn = m_lists->monitorLayout().indexOf(QStringLiteral("Kart ID"));
    // The button needs three things: MonitorLists allows it, a handler is set, and the layout has
    // a "Kart ID" column.
    if (m_lists->cardButtonOn() && m_cardButton && buttonColumn >= 0)
        grdMonitor->setItemDelegateForColumn(buttonColumn, m_buttonDelegate);
    grdMonitor->setVisible(m_lists->monitorGridVisible());
    if (m_lists->monitorGridVisible() && m_lists->currentRecord() >= 0)
        grdMonitor->setCurrentIndex(m_gridModel->index(m_lists->currentRecord(), 0));

    // The colour-coded list.
    m_colourModel->reset();
    const ColourList &list = m_lists->colourList();
    QHeaderView *header = flexAccessRecords->horizontalHeader();
    for (int c = 0; c < list.columnCount(); ++c) {
        const int w = list.columnWidthTwips(c);
        // A width of 0 hides the column; other widths are converted from twips to pixels.
        flexAccessRecords->setColumnHidden(c, w == 0);
        if (w > 0)
            header->resizeSection(c, grid::twipsToPixels(w));
    }
    grid::widenToText(flexAccessRecords);
    flexAccessRecords->setVisible(m_lists->colourListVisible());
    if (m_lists->colourListVisible() && list.rowCount() > 1)
        flexAccessRecords->setCurrentIndex(m_colourModel->index(0, qMax(1, flexAccessRecords->currentIndex().column())));
    m_syncing = false;
}

void MonitoringPage::showDetail()
{
    const DetailPane &d = m_lists->detail();
    // Captions, values and their visibility are copied field by field from the detail MonitorLists
    // holds.
    for (int i = 0; i < DetailPane::kFields; ++i) {
        lblMonLabels[size_t(i)]->setText(d.captions[size_t(i)]);
        lblMonLabels[size_t(i)]->setVisible(d.captionVisible[size_t(i)]);
        txtMonFields[size_t(i)]->setText(d.values[size_t(i)]);
        txtMonFields[size_t(i)]->setVisible(d.valueVisible[size_t(i)]);
    }
    m_pictureBox->setPicturesVisible(d.pictureVisible);
}

void MonitoringPage::setClearFireAlarmHandler(std::function<void()> handler)
{
    m_clearFireAlarm = std::move(handler);
    // The button is enabled exactly when a handler is held.
    cmdClearFireAlarm->setEnabled(bool(m_clearFireAlarm));
}

} // namespace vt::monitoring
