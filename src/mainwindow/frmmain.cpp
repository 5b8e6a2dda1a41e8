#include "mainwindow/frmmain.h"

#include "mainwindow/views.h"
#include "panels/panelsearch.h"
#include "panels/panelselection.h"
#include "settings/configstore.h"
#include "settings/controlnames.h"
#include "settings/languagemenu.h"
#include "settings/supervisorgate.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQueryModel>
#include <QTabBar>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace vt::mainwindow {

namespace {

// Designed sizes of the controls that keep their size, from twips.
constexpr int tw(int twips)
{
    return twips / 15;
}

QTableView *grid(const QString &name, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

QGroupBox *frame(const QString &name, const QString &caption, QWidget *parent)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    return f;
}

QWidget *area(QWidget *parent, int width = -1, int height = -1)
{
    auto *w = new QWidget(parent);
    if (width >= 0)
        w->setFixedWidth(width);
    if (height >= 0)
        w->setFixedHeight(height);
    return w;
}

QTabBar *tabStrip(const QString &name, const QStringList &captions, QWidget *parent)
{
    auto *t = new QTabBar(parent);
    t->setObjectName(name);
    t->setExpanding(false);
    for (const QString &c : captions)
        t->addTab(c);
    return t;
}

void setPanelListColumnWidths(QTableView *list, panels::PanelList which)
{
    const std::array<int, 4> widths = panels::panelListColumnWidthsTwips(which);
    for (int c = 0; c < panels::PanelListModel::kColumns; ++c)
        list->horizontalHeader()->resizeSection(c, tw(widths[size_t(c)]));
}

// One of the three panel lists over the shared model, 3885 twips wide with
// its designed column widths; the operator may widen a column.
QTableView *panelList(panels::PanelList which, panels::PanelListModel *model, QWidget *parent)
{
    QTableView *list = grid(QString::fromLatin1(panels::panelListObjectName(which)), parent);
    list->setFixedWidth(tw(3885));
    list->setModel(model);
    list->verticalHeader()->hide();
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // The current row follows the selected panel without scrolling the list.
    list->setAutoScroll(false);
    // The designed widths hold the serial, the panel number and an address
    // in a small font, as in the design.
    QFont font = list->font();
    font.setPointSizeF(7.5);
    list->setFont(font);
    list->horizontalHeader()->setFont(font);
    list->horizontalHeader()->setMinimumSectionSize(tw(300));
    // The address column takes what the list has left beside the scroll bar.
    list->horizontalHeader()->setStretchLastSection(true);
    setPanelListColumnWidths(list, which);
    return list;
}

// The product logo of the banner, height pixels high.
QPixmap bannerLogo(int height)
{
    QPixmap pm(height * 3, height);
    pm.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(height / 2);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("VT-480"));
    return pm;
}

} // namespace

class frmMain::ChannelBusy final : public protocol::BusyIndicator
{
public:
    explicit ChannelBusy(frmMain &window) : m_window(window) {}
    void setBusy(bool busy) override
    {
        protocol::CommandChannel *channel = m_window.m_ctx.channel.get();
        if (!channel)
            m_window.setBusy(busy);
        else if (busy)
            channel->BeginBusy();
        else
            channel->EndBusy();
    }

private:
    frmMain &m_window;
};

frmMain::frmMain(MainContext &context, QWidget *parent)
    : QMainWindow(parent), m_ctx(context), m_searchBusy(std::make_unique<ChannelBusy>(*this))
{
    setObjectName(QStringLiteral("frmMain"));
    buildMenus();
    buildWindow();
    makePanelSelection();
    // No minimum size: a page whose controls need more room than the window
    // has is cut off, it never makes the window grow.
    setMinimumSize(1, 1);
    fitToOuterSize();

    m_clockTimer = new ClockTimer(m_ctx, this);
    m_clockTimer->showClock = [this](const QString &date, const QString &time) {
        lblDate->setText(date);
        lblClock->setText(time);
    };
    m_clockTimer->ensureLiveEventSocket = [this] {
        if (ensureLiveEventSocket)
            ensureLiveEventSocket();
    };
    m_clockTimer->runDailyJob = [this](DailyJob job) { runDailyJobOnWindow(job); };
    m_clockTimer->afterBackup = [this] { requeryAccessDatas(); };

    m_languageHooks.install(LanguageHook::InitAllFlexPanelLists, [this] {
        const Translator &tr = m_ctx.translator();
        m_ctx.panelLists.InitAllFlexPanelLists([&tr](const QString &t) { return tr.Translate(t); });
        for (panels::PanelList which :
             {panels::PanelList::FlexPanel, panels::PanelList::FlexPanelVisitor, panels::PanelList::FlexPanelGate})
            setPanelListColumnWidths(m_panelLists[size_t(which)], which);
    });
}

frmMain::~frmMain() = default;

// ---------------------------------------------------------------- layout

void frmMain::buildWindow()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    // The top band: the page strip and the banner keep their size and place.
    auto *band = new QHBoxLayout;
    TabMainWindow = tabStrip(QStringLiteral("TabMainWindow"),
                             {QStringLiteral("Canlı İzleme"), QStringLiteral("Ziyaretçiler"),
                              QStringLiteral("Kapı İşlemleri"), QStringLiteral("Sistem Ayarları")},
                             central);
    TabMainWindow->setFixedWidth(tw(9030));
    // The banner is 10650 twips wide from Left 9000 and does not follow the
    // window: at the start size the window's edge cuts its right end (the
    // logo's), as the design has it.
    auto *picMain = new QFrame(central);
    picMain->setObjectName(QStringLiteral("picMain"));
    picMain->setFixedHeight(tw(780));
    picMain->setMaximumWidth(tw(10650));
    picMain->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *bannerLayout = new QHBoxLayout(picMain);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    PrBar = new QProgressBar(picMain);
    PrBar->setObjectName(QStringLiteral("PrBar"));
    PrBar->setFixedWidth(tw(4920));
    PrBar->setValue(0);
    PrBar->setTextVisible(false);
    // Hiding the bar must not move the clock beside it.
    QSizePolicy barPolicy = PrBar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    PrBar->setSizePolicy(barPolicy);
    auto *clockBox = new QVBoxLayout;
    lblDate = new QLabel(picMain);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblClock = new QLabel(picMain);
    lblClock->setObjectName(QStringLiteral("lblClock"));
    for (QLabel *l : {lblDate, lblClock}) {
        l->setFixedWidth(tw(1800));
        l->setAlignment(Qt::AlignCenter);
        clockBox->addWidget(l);
    }
    // The logo, right of the clock; hidden until the load shows it.
    auto *PicVT = new QLabel(picMain);
    PicVT->setObjectName(QStringLiteral("PicVT"));
    PicVT->setPixmap(bannerLogo(tw(720)));
    PicVT->setFixedHeight(tw(720));
    PicVT->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PicVT->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    PicVT->hide();
    bannerLayout->addWidget(PrBar);
    bannerLayout->addSpacing(tw(390));
    bannerLayout->addLayout(clockBox);
    bannerLayout->addSpacing(tw(90));
    bannerLayout->addWidget(PicVT, 1);
    band->addWidget(TabMainWindow, 0, Qt::AlignBottom);
    band->addWidget(picMain, 1);
    outer->addLayout(band);

    // The four pages lie on one another; one is shown at a time.
    auto *pages = new QGridLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    const std::array<QString, 4> captions = {QStringLiteral("Canlı İzleme"), QStringLiteral("Ziyaretçi İşlemleri"),
                                             QStringLiteral("Kapı İşlemleri"), QStringLiteral("Sistem Ayarları")};
    for (int i = 0; i < 4; ++i) {
        frMainWindow[size_t(i)] = frame(controlArrayName(QStringLiteral("frMainWindow"), i), captions[size_t(i)], central);
        pages->addWidget(frMainWindow[size_t(i)], 0, 0);
    }
    outer->addLayout(pages, 1);

    buildMonitorPage();
    buildVisitorPage();
    buildDoorPage();
    buildSettingsPage();
    for (int i = 1; i < 4; ++i)
        frMainWindow[size_t(i)]->hide();

    setCentralWidget(central);

    m_panelLists = {control<QTableView>(QStringLiteral("FlexPanel")),
                    control<QTableView>(QStringLiteral("FlexPanelVisitor")),
                    control<QTableView>(QStringLiteral("FlexPanelGate"))};
    connectPanelList(m_panelLists[0], &frmMain::FlexPanel_Click, &frmMain::FlexPanel_DblClick);
    connectPanelList(m_panelLists[1], &frmMain::FlexPanelVisitor_Click, nullptr);
    connectPanelList(m_panelLists[2], &frmMain::FlexPanelGate_Click, nullptr);
    connect(&m_ctx.panelLists, &panels::PanelListModel::highlightedSlotChanged, this,
            [this](int slot) { followHighlight(slot); });
    connect(cmdSearchPanel, &QPushButton::clicked, this, [this] { cmdSearchPanel_Click(); });

    connect(TabMainWindow, &QTabBar::currentChanged, this, [this] { TabMainWindow_Click(); });
    connect(TabMainWindow, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i == TabMainWindow->currentIndex())
            TabMainWindow_Click();
    });
    connect(TabMain, &QTabBar::currentChanged, this, [this] { TabMain_Click(); });
    connect(TabMain, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i == TabMain->currentIndex())
            TabMain_Click();
    });
}

QWidget *frmMain::buildMonitorPage()
{
    QGroupBox *page = frMainWindow[0];
    auto *row = new QHBoxLayout(page);
    QTableView *board = grid(QStringLiteral("FlexMonitor"), page);
    board->setFixedWidth(tw(8790));
    row->addWidget(board);

    auto *picRecords = new QFrame(page);
    picRecords->setObjectName(QStringLiteral("picRecords"));
    picRecords->setFrameShape(QFrame::StyledPanel);
    auto *col = new QVBoxLayout(picRecords);
    col->setContentsMargins(4, 4, 4, 4);
    auto *picMonitorA = new QLabel(picRecords);
    picMonitorA->setObjectName(QStringLiteral("picMonitorA"));
    picMonitorA->setFrameShape(QFrame::Box);
    picMonitorA->setFixedSize(tw(5130), tw(6390 - 180 - 150));
    col->addWidget(picMonitorA);
    // The event grid and the coloured event list share one rectangle.
    auto *events = new QGridLayout;
    events->addWidget(grid(QStringLiteral("grdMonitor"), picRecords), 0, 0);
    QTableView *coloured = grid(QStringLiteral("flexAccessRecords"), picRecords);
    coloured->hide();
    events->addWidget(coloured, 0, 0);
    col->addLayout(events, 1);
    row->addWidget(picRecords, 1);
    return page;
}

QWidget *frmMain::buildVisitorPage()
{
    QGroupBox *page = frMainWindow[1];
    auto *row = new QHBoxLayout(page);
    row->addWidget(panelList(panels::PanelList::FlexPanelVisitor, &m_ctx.panelLists, page));
    QGroupBox *entry = frame(QStringLiteral("frVisitorEntry"), QString(), page);
    auto *col = new QVBoxLayout(entry);
    col->addWidget(area(entry, -1, tw(5040 - 300)));
    col->addWidget(grid(QStringLiteral("grdVRecords"), entry), 1);
    row->addWidget(entry, 1);
    return page;
}

QWidget *frmMain::buildDoorPage()
{
    QGroupBox *page = frMainWindow[2];
    auto *row = new QHBoxLayout(page);
    row->addWidget(panelList(panels::PanelList::FlexPanelGate, &m_ctx.panelLists, page));
    auto *col = new QVBoxLayout;
    QGroupBox *manual = frame(QStringLiteral("frRelay(1)"), QStringLiteral("Manuel İşlemler"), page);
    manual->setFixedHeight(tw(1560));
    col->addWidget(manual);
    QGroupBox *weekly =
        frame(QStringLiteral("frRelay(0)"), QStringLiteral("Haftalık Programlı Kapı Açma İşlemleri"), page);
    auto *weeklyCol = new QVBoxLayout(weekly);
    TabRingDays = tabStrip(QStringLiteral("TabRingDays"),
                           {QStringLiteral("Pazartesi"), QStringLiteral("Salı"), QStringLiteral("Çarşamba"),
                            QStringLiteral("Perşembe"), QStringLiteral("Cuma"), QStringLiteral("Cumartesi"),
                            QStringLiteral("Pazar")},
                           weekly);
    weeklyCol->addWidget(TabRingDays);
    weeklyCol->addWidget(grid(QStringLiteral("grdProgRelay"), weekly), 1);
    col->addWidget(weekly, 1);
    row->addLayout(col, 1);
    return page;
}

QWidget *frmMain::buildSettingsPage()
{
    QGroupBox *page = frMainWindow[3];
    auto *row = new QHBoxLayout(page);
    auto *listCol = new QVBoxLayout;
    // "Panel Ara" sits above the panel list it fills.
    cmdSearchPanel = new QPushButton(QStringLiteral("Panel Ara"), page);
    cmdSearchPanel->setObjectName(QStringLiteral("cmdSearchPanel"));
    cmdSearchPanel->setFixedHeight(tw(660 - 240));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSearchPanel);
    buttons->addStretch();
    listCol->addLayout(buttons);
    listCol->addWidget(panelList(panels::PanelList::FlexPanel, &m_ctx.panelLists, page), 1);
    row->addLayout(listCol);

    auto *tabsCol = new QVBoxLayout;
    tabsCol->setSpacing(0);
    TabMain = tabStrip(QStringLiteral("TabMain"),
                       {QStringLiteral("Zaman Bölgeleri"), QStringLiteral("Geçiş Grupları"),
                        QStringLiteral("Kullanıcılar"), QStringLiteral("Geçiş Verileri")},
                       page);
    tabsCol->addWidget(TabMain);
    auto *subPages = new QGridLayout;
    const std::array<QString, 4> captions = {
        QStringLiteral("Zaman Bölgesi Ayarları"), QStringLiteral("Geçiş Grup Ayarları"),
        QStringLiteral("Kullanıcı Ayarları"),
        QStringLiteral("Geçiş Verileri  (Bu tabloda son 100 kayıt görülebilir. Tüm kayıtlar için Rapor menülerini "
                       "kullanınız!)")};
    for (int i = 0; i < 4; ++i) {
        frSettings[size_t(i)] = frame(controlArrayName(QStringLiteral("frSettings"), i), captions[size_t(i)], page);
        subPages->addWidget(frSettings[size_t(i)], 0, 0);
    }
    buildTimeGroupsSubPage();
    buildAccessGroupsSubPage();
    buildCardHoldersSubPage();
    buildAccessDataSubPage();
    for (int i = 1; i < 4; ++i)
        frSettings[size_t(i)]->hide();
    tabsCol->addLayout(subPages, 1);
    row->addLayout(tabsCol, 1);
    return page;
}

QWidget *frmMain::buildTimeGroupsSubPage()
{
    QGroupBox *f = frSettings[0];
    auto *row = new QHBoxLayout(f);
    row->addWidget(area(f, tw(6135 - 150)));
    auto *col = new QVBoxLayout;
    col->addSpacing(tw(1000 - 400));
    col->addWidget(grid(QStringLiteral("grdTimeGroups"), f), 1);
    row->addLayout(col, 1);
    return f;
}

QWidget *frmMain::buildAccessGroupsSubPage()
{
    QGroupBox *f = frSettings[1];
    auto *col = new QVBoxLayout(f);
    auto *top = new QHBoxLayout;
    top->addWidget(area(f, tw(7485 - 150)));
    QTableView *groups = grid(QStringLiteral("grdGroups"), f);
    groups->setFixedHeight(tw(3510));
    top->addWidget(groups, 1);
    col->addLayout(top);
    QGroupBox *rights = frame(QStringLiteral("frAccessGroups"), QString(), f);
    auto *rightsRow = new QHBoxLayout(rights);
    QGroupBox *detail = frame(QStringLiteral("frGroupsDetail"), QString(), rights);
    detail->setFixedWidth(tw(5340));
    rightsRow->addWidget(detail);
    rightsRow->addWidget(grid(QStringLiteral("grdGroupsDetail"), rights), 1);
    col->addWidget(rights, 1);
    QGroupBox *maxIn = frame(QStringLiteral("frGroupsMaxInProcess"), QString(), f);
    maxIn->setFixedHeight(tw(915));
    col->addWidget(maxIn);
    return f;
}

QWidget *frmMain::buildCardHoldersSubPage()
{
    QGroupBox *f = frSettings[2];
    auto *col = new QVBoxLayout(f);
    auto *top = new QHBoxLayout;
    top->addWidget(area(f, tw(6765 - 150)));
    top->addWidget(grid(QStringLiteral("grdRecords"), f), 1);
    col->addLayout(top, 1);

    auto *picUsers = new QFrame(f);
    picUsers->setObjectName(QStringLiteral("picUsers"));
    picUsers->setFrameShape(QFrame::StyledPanel);
    picUsers->setFixedHeight(tw(1680));
    auto *grid = new QGridLayout(picUsers);
    opsPanelOption[0] = new QRadioButton(QStringLiteral("Seçilen Panel"), picUsers);
    opsPanelOption[1] = new QRadioButton(QStringLiteral("Tüm Paneller"), picUsers);
    for (int i = 0; i < 2; ++i) {
        opsPanelOption[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("opsPanelOption"), i));
        grid->addWidget(opsPanelOption[size_t(i)], i, 0);
    }
    opsPanelOption[0]->setChecked(true);
    chkDailySendUser = new QCheckBox(QStringLiteral("Tüm Listeyi Tüm Panellere Her Gün Gönder"), picUsers);
    chkDailySendUser->setObjectName(QStringLiteral("chkDailySendUser"));
    dtDailySendUserTime = new QTimeEdit(picUsers);
    dtDailySendUserTime->setObjectName(QStringLiteral("dtDailySendUserTime"));
    dtDailySendUserTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    grid->addWidget(chkDailySendUser, 0, 1);
    grid->addWidget(dtDailySendUserTime, 1, 1, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    col->addWidget(picUsers);

    connect(chkDailySendUser, &QCheckBox::clicked, this, [this] { chkDailySendUser_Click(); });
    connect(dtDailySendUserTime, &QTimeEdit::timeChanged, this, [this] { dtDailySendUserTime_Change(); });
    return f;
}

QWidget *frmMain::buildAccessDataSubPage()
{
    QGroupBox *f = frSettings[3];
    auto *col = new QVBoxLayout(f);
    col->addWidget(grid(QStringLiteral("grdAccessDatas"), f), 1);
    auto *bottom = new QHBoxLayout;
    QGroupBox *memory = frame(QStringLiteral("frLOGMemory"), QStringLiteral("Offline Olay-Geçiş Verilerinin Alınması"), f);
    memory->setFixedHeight(tw(1815));
    auto *g = new QGridLayout(memory);
    chkDailyReceiveLogs = new QCheckBox(QStringLiteral("Geçiş Kayıtlarını Tüm Panellerden Günlük Al"), memory);
    chkDailyReceiveLogs->setObjectName(QStringLiteral("chkDailyReceiveLogs"));
    dtDailyReceiveLogsTime = new QTimeEdit(memory);
    dtDailyReceiveLogsTime->setObjectName(QStringLiteral("dtDailyReceiveLogsTime"));
    dtDailyReceiveLogsTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    chkAppendToTextFile = new QCheckBox(QStringLiteral("AccessFile.txt Güncelle"), memory);
    chkAppendToTextFile->setObjectName(QStringLiteral("chkAppendToTextFile"));
    lblProcess = new QLabel(memory);
    lblProcess->setObjectName(QStringLiteral("lblProcess"));
    lblRecordCounter = new QLabel(memory);
    lblRecordCounter->setObjectName(QStringLiteral("lblRecordCounter"));
    g->addWidget(chkDailyReceiveLogs, 0, 0);
    g->addWidget(dtDailyReceiveLogsTime, 0, 1, Qt::AlignLeft);
    g->addWidget(chkAppendToTextFile, 0, 2);
    g->addWidget(lblProcess, 1, 0, 1, 2);
    g->addWidget(lblRecordCounter, 1, 2);
    g->setColumnStretch(3, 1);
    bottom->addWidget(memory, 1);
    QGroupBox *other = frame(QStringLiteral("frLOGMemoryOther"), QStringLiteral("Diğer Cihaz Verileri"), f);
    other->setFixedSize(tw(3630), tw(1815));
    bottom->addWidget(other);
    col->addLayout(bottom);

    connect(chkDailyReceiveLogs, &QCheckBox::clicked, this, [this] { chkDailyReceiveLogs_Click(); });
    connect(dtDailyReceiveLogsTime, &QTimeEdit::timeChanged, this, [this] { dtDailyReceiveLogsTime_Change(); });
    connect(chkAppendToTextFile, &QCheckBox::clicked, this, [this] { chkAppendToTextFile_Click(); });
    return f;
}

// ----------------------------------------------------------------- menus

void frmMain::addMenuItem(QMenu *menu, MenuWindow window, const char *objectName, const QString &caption,
                          bool modal, bool serverOnly, bool administrator, bool pageFourOnly)
{
    auto *a = new QAction(caption, menu);
    a->setObjectName(QString::fromLatin1(objectName));
    menu->addAction(a);
    MenuEntry &e = m_menu[window];
    e.action = a;
    e.modal = modal;
    e.serverOnly = serverOnly;
    e.administrator = administrator;
    e.pageFourOnly = pageFourOnly;
    connect(a, &QAction::triggered, this, [this, window] { openMenuWindow(window); });
    updateMenuItem(window);
}

void frmMain::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("Dosya"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addMenuItem(file, MenuWindow::Sirketler, "mnuSirket", QStringLiteral("Şirket Tanımları"), true, false, false);
    addMenuItem(file, MenuWindow::Departmanlar, "mnuDepartman", QStringLiteral("Departman Tanımları"), true, false, false);
    addMenuItem(file, MenuWindow::Bloklar, "mnuBlok", QStringLiteral("Blok Tanımları"), true, false, false);
    addMenuItem(file, MenuWindow::Import, "mnuImport", QStringLiteral("Dış Veri Al"), true, true, true);
    file->addSeparator();
    addMenuItem(file, MenuWindow::TimeZoneCalendar, "mnuTimeZoneCalendar", QStringLiteral("Geçiş Grup Takvimleri"),
                true, false, false, true);
    addMenuItem(file, MenuWindow::Cameras, "mnuCameras", QStringLiteral("Kameralar"), true, true, true);
    addMenuItem(file, MenuWindow::GlobalZones, "mnuGlobalZones", QStringLiteral("Global Kapı Bölgeleri"), true, false,
                false);
    addMenuItem(file, MenuWindow::PanelClockSettings, "mnuPanelClockSettings", QStringLiteral("Panel Saat Ayarı"),
                false, true, false, true);
    file->addSeparator();
    auto *close = new QAction(QStringLiteral("Programı Kapat"), file);
    close->setObjectName(QStringLiteral("mnuClose"));
    connect(close, &QAction::triggered, this, [this] { mnuClose_Click(); });
    file->addAction(close);

    QMenu *reports = menuBar()->addMenu(QStringLiteral("Raporlar"));
    reports->setObjectName(QStringLiteral("mnuRaporlar"));
    addMenuItem(reports, MenuWindow::EmployeeList, "mnuEmployeeList", QStringLiteral("Personel Listesi"), false, false,
                false);
    addMenuItem(reports, MenuWindow::EmployeeReports, "mnuEmployeeReports", QStringLiteral("Personel Raporları"), false,
                false, false);
    addMenuItem(reports, MenuWindow::GelmeyenFirstLast, "mnuGelmeyenFirstLast",
                QStringLiteral("Gelen-Gelmeyen / İlk Giriş-Son Çıkış Raporları"), false, false, false);
    reports->addSeparator();
    addMenuItem(reports, MenuWindow::VisitorReports, "mnuVisitorReports", QStringLiteral("Ziyaretçi Raporları"), false,
                false, false);
    reports->addSeparator();
    addMenuItem(reports, MenuWindow::InOutReports, "mnuInOutReports", QStringLiteral("İçerde / Dışarda Raporu"), false,
                false, false);
    addMenuItem(reports, MenuWindow::OtherReports, "mnuOtherReports", QStringLiteral("Diğer Raporlar"), false, false,
                false);

    m_languageMenu = new LanguageMenu(this, m_ctx.config(), m_ctx.translator(), m_ctx.messages(), m_languageHooks);
    m_languageMenu->setQtTranslations(m_ctx.qtTranslations);
    menuBar()->addMenu(m_languageMenu->menu());
    // The title is made in code, after the captions: set it again after
    // every switch of language.
    for (int i = 0; i < 11; ++i)
        if (QAction *a = m_languageMenu->item(i))
            connect(a, &QAction::triggered, this, [this] {
                if (m_loaded)
                    setWindowTitle(mainWindowTitle(m_ctx.translator(), m_ctx.isServer()));
            });
}

void frmMain::updateMenuItem(MenuWindow window)
{
    MenuEntry &e = m_menu[window];
    if (!e.action)
        return;
    // A window that is not part of the program yet cannot be chosen.
    bool enabled = bool(e.opener);
    if (e.pageFourOnly)
        enabled = enabled && selectedPage() == 4;
    e.action->setEnabled(enabled);
}

void frmMain::setWindowOpener(MenuWindow window, WindowOpener opener)
{
    m_menu[window].opener = std::move(opener);
    updateMenuItem(window);
}

QAction *frmMain::menuItem(MenuWindow window) const
{
    auto it = m_menu.find(window);
    return it == m_menu.end() ? nullptr : it->second.action;
}

void frmMain::openMenuWindow(MenuWindow window)
{
    auto it = m_menu.find(window);
    if (it == m_menu.end())
        return;
    const MenuEntry &e = it->second;
    if (e.serverOnly && !m_ctx.isServer()) {
        m_ctx.messages().inform(Msg("Bu işlem ancak server üzerinde yapılabilir"));
        return;
    }
    if (e.administrator && !(m_gate && m_gate->RequireSupervisor()))
        return;
    if (!e.opener)
        return;
    const WindowOpener opener = e.opener;   // the window may install openers itself
    const bool modal = e.modal;
    opener();
    if (modal)
        afterModalWindow(window);
}

void frmMain::afterModalWindow(MenuWindow window)
{
    switch (window) {
    case MenuWindow::Sirketler:
    case MenuWindow::Departmanlar:
    case MenuWindow::Bloklar:
    case MenuWindow::TimeZoneCalendar:
        if (cmdRefresh_Click)
            cmdRefresh_Click();
        break;
    case MenuWindow::Cameras:
        if (rebuildMonitorBoard)
            rebuildMonitorBoard();
        break;
    default:
        break;
    }
}

// ----------------------------------------------------------------- pages

int frmMain::selectedPage() const
{
    return TabMainWindow ? TabMainWindow->currentIndex() + 1 : 1;
}

int frmMain::selectedSubPage() const
{
    return TabMain ? TabMain->currentIndex() + 1 : 1;
}

void frmMain::selectPage(int k)
{
    if (k < 1 || k > 4)
        return;
    if (TabMainWindow->currentIndex() == k - 1)
        TabMainWindow_Click();
    else
        TabMainWindow->setCurrentIndex(k - 1);
}

void frmMain::selectSubPage(int k)
{
    if (k < 1 || k > 4)
        return;
    if (TabMain->currentIndex() == k - 1)
        TabMain_Click();
    else
        TabMain->setCurrentIndex(k - 1);
}

void frmMain::TabMainWindow_Click()
{
    const int k = selectedPage();
    for (QGroupBox *f : frMainWindow)
        f->hide();
    frMainWindow[size_t(k - 1)]->show();
    // The calendar and the panel clock belong to the settings page.
    updateMenuItem(MenuWindow::TimeZoneCalendar);
    updateMenuItem(MenuWindow::PanelClockSettings);
}

void frmMain::TabMain_Click()
{
    const int k = selectedSubPage();
    for (QGroupBox *f : frSettings)
        f->hide();
    frSettings[size_t(k - 1)]->show();
    // A change of sub-page drops what the group and card-holder editors
    // had not saved, whichever sub-page is chosen.
    if (dropAccessGroupEdits)
        dropAccessGroupEdits();
    m_ctx.editors.gUserEditMode = 0;
    if (dropCardHolderEdits)
        dropCardHolderEdits();
}

// -------------------------------------------------------------- start-up

StartupHooks frmMain::startupHooks()
{
    StartupHooks h = startupParts;
    // The monitoring board is installed once, in the follow-ups that the
    // panel search runs too; start-up uses the same ones unless told otherwise.
    if (!h.initFlexMonitor)
        h.initFlexMonitor = [this] { m_ctx.followUps.InitFlexMonitor(); };
    if (!h.selectMonitorPanel)
        h.selectMonitorPanel = [this](int row) { m_ctx.followUps.SelectMonitorPanel(row); };
    h.firstRunDialog = firstRunDialog;
    h.logIn = logIn;
    h.openViews = [this] { openViews(); };
    h.panelListHeaders = [this] {
        const Translator &tr = m_ctx.translator();
        m_ctx.panelLists.InitAllFlexPanelLists([&tr](const QString &t) { return tr.Translate(t); });
    };
    h.startClockTimer = [this] { m_clockTimer->start(); };
    return h;
}

StartupResult frmMain::Form_Load()
{
    if (auto *logo = control<QLabel>(QStringLiteral("PicVT")))
        logo->setVisible(true);
    StartupResult result = StartupSequence(m_ctx, startupHooks()).run();
    if (result.outcome == StartupOutcome::LoginFailed) {
        Form_Unload();
        return result;
    }
    if (result.outcome != StartupOutcome::Ready)
        return result;

    if (m_ctx.channel)
        m_ctx.channel->setBusyIndicator(this);
    // The station's view of the panels is settled now.
    m_search.reset();
    makePanelSelection();
    makePanelSearch();
    loadDailyJobControls();
    chkAppendToTextFile->setChecked(m_ctx.updateAccessFile);
    lblProcess->clear();
    lblRecordCounter->clear();

    TranslateForm(this, m_ctx.translator());
    m_languageMenu->tickSaved();
    setWindowTitle(mainWindowTitle(m_ctx.translator(), m_ctx.isServer()));
    m_firstActivation = true;
    m_loaded = true;
    return result;
}

// The start size (18990 x 10530 twips) is the window's outer size, the frame
// the window system draws around it included.
void frmMain::fitToOuterSize()
{
    QSize inner(tw(18990), tw(10530));
    if (const QWindow *handle = windowHandle()) {
        const QMargins frame = handle->frameMargins();
        inner -= QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    }
    resize(inner);
    m_fittedSize = inner;
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        fitToOuterSize();
        // A window manager may draw its frame a moment after the window
        // appears; unless the operator has resized it meanwhile, fit again.
        QTimer::singleShot(300, this, [this] {
            if (size() == m_fittedSize)
                fitToOuterSize();
        });
    }
    if (m_firstActivation)
        Form_Activate();
}

void frmMain::Form_Activate()
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    selectSubPage(1);
    selectPage(1);
    m_ctx.editors.relayWeekday = 1;
    TabRingDays->setCurrentIndex(1);
    m_ctx.editors.relayWeekday = 1;
    TabRingDays->setCurrentIndex(0);
    if (activateMonitoring)
        activateMonitoring();
}

void frmMain::openViews()
{
    m_views.open(m_ctx);
    const std::pair<const char *, QSqlQueryModel *> grids[] = {
        {"grdTimeGroups", m_views.timeGroups()},   {"grdGroups", m_views.accessGroups()},
        {"grdGroupsDetail", m_views.doorRights()}, {"grdRecords", m_views.cardHolders()},
        {"grdVRecords", m_views.visitors()},       {"grdAccessDatas", m_views.accessDatas()},
        {"grdProgRelay", m_views.relaySchedule()},
    };
    for (const auto &[name, model] : grids)
        if (auto *g = control<QTableView>(QString::fromLatin1(name)))
            g->setModel(model);
}

void frmMain::requeryAccessDatas()
{
    m_views.requeryAccessDatas(m_ctx);
}

// ------------------------------------------------- panel lists and search

void frmMain::connectPanelList(QTableView *list, void (frmMain::*click)(int), void (frmMain::*doubleClick)(int))
{
    connect(list, &QTableView::clicked, this, [this, click](const QModelIndex &index) {
        (this->*click)(panels::PanelListModel::slotOfRow(index.row()));
    });
    if (doubleClick)
        connect(list, &QTableView::doubleClicked, this, [this, doubleClick](const QModelIndex &index) {
            (this->*doubleClick)(panels::PanelListModel::slotOfRow(index.row()));
        });
}

void frmMain::followHighlight(int slot)
{
    const QModelIndex current = m_ctx.panelLists.index(panels::PanelListModel::rowOfSlot(slot),
                                                       panels::PanelListModel::AddressColumn);
    if (!current.isValid())
        return;
    for (QTableView *list : m_panelLists)
        list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void frmMain::makePanelSelection()
{
    m_selection = std::make_unique<panels::PanelSelection>(m_ctx.panels, m_ctx.panelLists, m_ctx.station,
                                                           m_ctx.messages());
    m_selection->openPanelSettingsEditor = [this] {
        if (openPanelSettingsEditor)
            openPanelSettingsEditor();
    };
}

void frmMain::makePanelSearch()
{
    PanelTableFollowUps &after = m_ctx.followUps;
    panels::PanelSearch::Context context{m_ctx.db.connection(), m_ctx.panels,     m_ctx.panelLists,
                                         *m_selection,          m_ctx.station,    m_ctx.messages(),
                                         m_ctx.targets,         m_searchBusy.get()};
    panels::PanelSearch::Hooks hooks;
    hooks.requireSupervisor = [this] { return m_gate && m_gate->RequireSupervisor(); };
    hooks.initFlexMonitor = [&after] {
        if (after.InitFlexMonitor)
            after.InitFlexMonitor();
    };
    hooks.updateGroupsDetailTable = [&after] {
        if (after.UpdateGroupsDetailTable)
            after.UpdateGroupsDetailTable();
    };
    hooks.rebuildMonitoringBoard = [this, &after] {
        if (after.InitFlexMonitor)
            after.InitFlexMonitor();
        if (after.SelectMonitorPanel)
            after.SelectMonitorPanel(2);
        m_ctx.monitor.gMonitorPanel = 1;
    };
    hooks.updateAllGroups = [&after] {
        if (after.UpdateAllGroups)
            after.UpdateAllGroups();
    };
    hooks.progress = [this](int value, int maximum, bool visible) { showSearchProgress(value, maximum, visible); };
    m_search = std::make_unique<panels::PanelSearch>(std::move(context), std::move(hooks));
}

void frmMain::showSearchProgress(int value, int maximum, bool visible)
{
    PrBar->setRange(0, maximum);
    PrBar->setValue(value);
    PrBar->setVisible(visible);
}

int frmMain::FindFirstPanelAtTheList() const
{
    return panels::FindFirstPanelAtTheList(m_ctx.panels);
}

void frmMain::SelectPanel(int TPIndex)
{
    m_selection->SelectPanel(TPIndex);
}

void frmMain::FlexPanel_Click(int row)
{
    m_selection->FlexPanel_Click(row);
}

void frmMain::FlexPanel_DblClick(int row)
{
    // Without the settings editor there is nothing to open, and so nothing
    // to refuse either.
    if (openPanelSettingsEditor)
        m_selection->FlexPanel_DblClick(row);
    else
        m_selection->FlexPanel_Click(row);
}

void frmMain::FlexPanelGate_Click(int row)
{
    m_selection->FlexPanel_Click(row);
}

void frmMain::FlexPanelVisitor_Click(int row)
{
    m_selection->FlexPanel_Click(row);
}

void frmMain::cmdSearchPanel_Click()
{
    if (m_search)
        m_search->cmdSearchPanel_Click();
}

// ------------------------------------------------------------ daily jobs

void frmMain::loadDailyJobControls()
{
    const ConfigRecord &c = m_ctx.config().config();
    // Loading the stored values is not an operator's change: nothing to save.
    const QSignalBlocker b1(chkDailySendUser), b2(dtDailySendUserTime), b3(chkDailyReceiveLogs),
        b4(dtDailyReceiveLogsTime);
    chkDailySendUser->setChecked(c.DailySendUsers == 1);
    dtDailySendUserTime->setTime(oleToTimeOfDay(c.DailySendUsersTime));
    chkDailyReceiveLogs->setChecked(c.DailyReceiveLogs == 1);
    dtDailyReceiveLogsTime->setTime(oleToTimeOfDay(c.DailyReceiveLogsTime));
}

namespace {
void saveOrSay(ConfigStore &config, MessageService &messages)
{
    if (!config.SaveConfig())
        messages.inform(Msg("Ayarlar kaydedilemedi!"), MsgIcon::Warning);
}
QTime wholeSeconds(const QTime &t)
{
    return QTime(t.hour(), t.minute(), t.second());
}
} // namespace

void frmMain::chkDailySendUser_Click()
{
    m_ctx.config().config().DailySendUsers = chkDailySendUser->isChecked() ? 1 : 0;
    saveOrSay(m_ctx.config(), m_ctx.messages());
}

void frmMain::chkDailyReceiveLogs_Click()
{
    m_ctx.config().config().DailyReceiveLogs = chkDailyReceiveLogs->isChecked() ? 1 : 0;
    saveOrSay(m_ctx.config(), m_ctx.messages());
}

void frmMain::dtDailySendUserTime_Change()
{
    m_ctx.config().config().DailySendUsersTime = timeOfDayToOle(wholeSeconds(dtDailySendUserTime->time()));
    saveOrSay(m_ctx.config(), m_ctx.messages());
}

void frmMain::dtDailyReceiveLogsTime_Change()
{
    m_ctx.config().config().DailyReceiveLogsTime = timeOfDayToOle(wholeSeconds(dtDailyReceiveLogsTime->time()));
    saveOrSay(m_ctx.config(), m_ctx.messages());
}

void frmMain::chkAppendToTextFile_Click()
{
    const bool on = chkAppendToTextFile->isChecked();
    if (m_ctx.db.exec(QStringLiteral("UPDATE ProgInit SET [UpdateAccessFile] = :on"),
                      {{QStringLiteral(":on"), db::yesNoValue(on)}}))
        m_ctx.updateAccessFile = on;
    else
        chkAppendToTextFile->setChecked(m_ctx.updateAccessFile);
}

void frmMain::setOpsPanelOption(int index)
{
    opsPanelOption[size_t(index)]->setChecked(true);
}

void frmMain::runDailyJobOnWindow(DailyJob job)
{
    // The jobs themselves come with the card-holder and access-record parts.
    if (!runDailyJob)
        return;
    if (m_ctx.channel)
        m_ctx.channel->BeginBusy();
    setOpsPanelOption(1);
    runDailyJob(job);
    setOpsPanelOption(0);
    if (m_ctx.channel)
        m_ctx.channel->EndBusy();
}

// ------------------------------------------------------------- shut-down

void frmMain::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    setEnabled(!busy);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmMain::mnuClose_Click()
{
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    beginClosing(m_ctx, m_clockTimer);
    // Socket data and repaints are still served while the window quiets down.
    QEventLoop wait;
    QTimer::singleShot(m_closeWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
    QApplication::restoreOverrideCursor();
    close();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The search socket and its hold on the database go with the window.
    if (m_search && m_search->isSearching())
        m_searchBusy->setBusy(false);
    m_search.reset();
    ShutdownHooks hooks;
    hooks.closeLiveEventSocket = closeLiveEventSocket;
    runShutdown(m_ctx, m_clockTimer, hooks);
    emit programEnded(kExitNormal);
}

} // namespace vt::mainwindow
