#include "mainwindow/frmmain.h"

#include "mainwindow/pagewidgets.h"
#include "mainwindow/windowbusy.h"
#include "panels/progressbarrun.h"
#include "settings/configstore.h"
#include "settings/controlnames.h"
#include "settings/languagemenu.h"
#include "settings/supervisorgate.h"
#include "settings/translateform.h"
#include "settings/translator.h"
#include "widgets/windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace vt::mainwindow {

namespace {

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

// The row a page frame's contents go into. The window has no minimum size
// and a page may need more room than its frame has at the opening size (or
// in a language with longer captions): its contents then scroll, and no
// control is ever squeezed below its own minimum size.
QBoxLayout *scrolledRow(QGroupBox *frame)
{
    auto *outer = new QVBoxLayout(frame);
    auto *scroll = new QScrollArea(frame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *contents = new QWidget(scroll->viewport());
    contents->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(contents);
    row->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(contents);
    outer->addWidget(scroll);
    return row;
}

} // namespace

frmMain::frmMain(MainContext &context, QWidget *parent)
    : QMainWindow(parent), m_ctx(context),
      m_noGate(std::make_unique<SupervisorGate>(context.session, context.messages(), [] {}))
{
    setObjectName(QStringLiteral("frmMain"));
    buildMenus();
    buildWindow();
    // No minimum size: a page whose controls need more room than the window
    // has scrolls, it never makes the window grow.
    setMinimumSize(1, 1);
    fitToOuterSize();
    // This window and every window the program opens stand whole on the
    // screen's free area.
    ui::keepWindowsWholeOnScreen();

    // One progress adapter and one busy state for every module's runs.
    m_progressRun = std::make_unique<panels::ProgressBarRun>(PrBar);
    m_windowBusy = std::make_unique<WindowBusy>(*this, m_ctx);
    m_ctx.progress = m_progressRun.get();
    m_ctx.busy = m_windowBusy.get();
    m_ctx.gate = &supervisorGate();

    m_clockTimer = new ClockTimer(m_ctx, this);
    joinEvents();
}

frmMain::~frmMain()
{
    // The context outlives the window: it keeps nothing of it.
    if (m_ctx.progress == m_progressRun.get())
        m_ctx.progress = nullptr;
    if (m_ctx.busy == m_windowBusy.get())
        m_ctx.busy = nullptr;
    if (m_ctx.gate == &supervisorGate())
        m_ctx.gate = nullptr;
}

void frmMain::setSupervisorGate(SupervisorGate *gate)
{
    m_gate = gate;
    m_ctx.gate = &supervisorGate();
}

void frmMain::joinEvents()
{
    MainEvents &events = m_ctx.events;
    events.clockTick.join(this, ClockTickStep::ShowClock, [this](const QDateTime &now) {
        lblDate->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
        lblClock->setText(now.toString(QStringLiteral("HH:mm:ss")));
    });
    events.startup.join(this, StartupStep::StartClockTimer, [this] { m_clockTimer->start(); });
    // A daily job runs on "Tüm Paneller" and leaves "Seçilen Panel" chosen,
    // whatever was chosen before.
    events.runDailyJob.join(this, DailyJobStep::Before, [this](DailyJob) { setOpsPanelOption(1); });
    events.runDailyJob.join(this, DailyJobStep::After, [this](DailyJob) { setOpsPanelOption(0); });
}

// ---------------------------------------------------------------- layout

void frmMain::buildWindow()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    // The top band: the page strip and the banner keep their size and place.
    auto *band = new QHBoxLayout;
    TabMainWindow = pageTabs(QStringLiteral("TabMainWindow"),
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

    // The four pages lie on one another; one is shown at a time. Their
    // contents come from the modules.
    auto *pages = new QGridLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    const std::array<QString, 4> captions = {QStringLiteral("Canlı İzleme"), QStringLiteral("Ziyaretçi İşlemleri"),
                                             QStringLiteral("Kapı İşlemleri"), QStringLiteral("Sistem Ayarları")};
    for (int i = 0; i < 4; ++i) {
        frMainWindow[size_t(i)] =
            pageFrame(controlArrayName(QStringLiteral("frMainWindow"), i), captions[size_t(i)], central);
        m_rows[frMainWindow[size_t(i)]] = scrolledRow(frMainWindow[size_t(i)]);
        pages->addWidget(frMainWindow[size_t(i)], 0, 0);
    }
    outer->addLayout(pages, 1);

    buildSettingsPage();
    for (int i = 1; i < 4; ++i)
        frMainWindow[size_t(i)]->hide();

    // Narrower than its design (a small screen), the window scrolls what it
    // shows.
    m_content = central;
    setCentralWidget(ui::scrolledPage(central, this));
    buildSharedControls();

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

void frmMain::buildSettingsPage()
{
    QGroupBox *page = frMainWindow[3];
    auto *tabsCol = new QVBoxLayout;
    tabsCol->setSpacing(0);
    TabMain = pageTabs(QStringLiteral("TabMain"),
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
        frSettings[size_t(i)] =
            pageFrame(controlArrayName(QStringLiteral("frSettings"), i), captions[size_t(i)], page);
        m_rows[frSettings[size_t(i)]] = scrolledRow(frSettings[size_t(i)]);
        subPages->addWidget(frSettings[size_t(i)], 0, 0);
    }
    for (int i = 1; i < 4; ++i)
        frSettings[size_t(i)]->hide();
    tabsCol->addLayout(subPages, 1);
    frameRow(QStringLiteral("frMainWindow(3)"))->addLayout(tabsCol, 1);
}

void frmMain::buildSharedControls()
{
    // A hidden holder: the controls show once a module has laid them out on
    // its page, and stay out of sight (still reachable by name) until then.
    m_unplaced = new QWidget(this);
    m_unplaced->setObjectName(QStringLiteral("unplacedControls"));
    m_unplaced->hide();

    for (int i = 0; i < 2; ++i) {
        opsPanelOption[size_t(i)] =
            new QRadioButton(i == 0 ? QStringLiteral("Seçilen Panel") : QStringLiteral("Tüm Paneller"), m_unplaced);
        opsPanelOption[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("opsPanelOption"), i));
    }
    opsPanelOption[0]->setChecked(true);
    chkDailySendUser = new QCheckBox(QStringLiteral("Tüm Listeyi Tüm Panellere Her Gün Gönder"), m_unplaced);
    chkDailySendUser->setObjectName(QStringLiteral("chkDailySendUser"));
    dtDailySendUserTime = new QTimeEdit(m_unplaced);
    dtDailySendUserTime->setObjectName(QStringLiteral("dtDailySendUserTime"));
    dtDailySendUserTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    chkDailyReceiveLogs = new QCheckBox(QStringLiteral("Geçiş Kayıtlarını Tüm Panellerden Günlük Al"), m_unplaced);
    chkDailyReceiveLogs->setObjectName(QStringLiteral("chkDailyReceiveLogs"));
    dtDailyReceiveLogsTime = new QTimeEdit(m_unplaced);
    dtDailyReceiveLogsTime->setObjectName(QStringLiteral("dtDailyReceiveLogsTime"));
    dtDailyReceiveLogsTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    chkAppendToTextFile = new QCheckBox(QStringLiteral("AccessFile.txt Güncelle"), m_unplaced);
    chkAppendToTextFile->setObjectName(QStringLiteral("chkAppendToTextFile"));
    lblProcess = new QLabel(m_unplaced);
    lblProcess->setObjectName(QStringLiteral("lblProcess"));
    lblRecordCounter = new QLabel(m_unplaced);
    lblRecordCounter->setObjectName(QStringLiteral("lblRecordCounter"));

    connect(chkDailySendUser, &QCheckBox::clicked, this, [this] { chkDailySendUser_Click(); });
    connect(dtDailySendUserTime, &QTimeEdit::timeChanged, this, [this] { dtDailySendUserTime_Change(); });
    connect(chkDailyReceiveLogs, &QCheckBox::clicked, this, [this] { chkDailyReceiveLogs_Click(); });
    connect(dtDailyReceiveLogsTime, &QTimeEdit::timeChanged, this, [this] { dtDailyReceiveLogsTime_Change(); });
    connect(chkAppendToTextFile, &QCheckBox::clicked, this, [this] { chkAppendToTextFile_Click(); });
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

    m_languageMenu =
        new LanguageMenu(this, m_ctx.config(), m_ctx.translator(), m_ctx.messages(), m_ctx.events.languageChanged);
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
        m_ctx.events.cmdRefresh_Click.raise();
        break;
    case MenuWindow::Cameras:
        // The camera column may have changed: the whole board again.
        m_ctx.events.initFlexMonitor.raise();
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
    m_ctx.events.TabMainWindow_Click.raise(k);
}

void frmMain::TabMain_Click()
{
    const int k = selectedSubPage();
    for (QGroupBox *f : frSettings)
        f->hide();
    frSettings[size_t(k - 1)]->show();
    // A change of sub-page drops what the group and card-holder editors
    // had not saved, whichever sub-page is chosen.
    m_ctx.events.TabMain_Click.raise();
}

QGroupBox *frmMain::frame(const QString &name) const
{
    for (QGroupBox *f : frMainWindow)
        if (f->objectName() == name)
            return f;
    for (QGroupBox *f : frSettings)
        if (f->objectName() == name)
            return f;
    return nullptr;
}

QBoxLayout *frmMain::frameRow(const QString &name) const
{
    const auto it = m_rows.find(frame(name));
    return it == m_rows.end() ? nullptr : it->second;
}

SharedControls frmMain::sharedControls() const
{
    SharedControls c;
    c.PrBar = PrBar;
    c.lblProcess = lblProcess;
    c.lblRecordCounter = lblRecordCounter;
    c.opsPanelOption = opsPanelOption;
    c.chkDailySendUser = chkDailySendUser;
    c.dtDailySendUserTime = dtDailySendUserTime;
    c.chkDailyReceiveLogs = chkDailyReceiveLogs;
    c.dtDailyReceiveLogsTime = dtDailyReceiveLogsTime;
    c.chkAppendToTextFile = chkAppendToTextFile;
    return c;
}

QObject *frmMain::controlObject(const QString &objectName) const
{
    return findChild<QObject *>(objectName);
}

// -------------------------------------------------------------- start-up

StartupResult frmMain::Form_Load()
{
    if (auto *logo = control<QLabel>(QStringLiteral("PicVT")))
        logo->setVisible(true);
    StartupResult result = StartupSequence(m_ctx, StartupDialogs{firstRunDialog, logIn, databaseUpdate}).run();
    if (result.outcome == StartupOutcome::LoginFailed) {
        Form_Unload();
        return result;
    }
    if (result.outcome != StartupOutcome::Ready)
        return result;

    if (m_ctx.channel)
        m_ctx.channel->setBusyIndicator(this);
    loadDailyJobControls();
    chkAppendToTextFile->setChecked(m_ctx.updateAccessFile);
    lblProcess->clear();
    lblRecordCounter->clear();

    TranslateForm(this, m_ctx.translator());
    // The pages were built before the start-up read the language.
    LanguageMenu::applyLocale(m_ctx.config().config().Language);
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
    // The pages, the band over them and their grids are laid out for the
    // design's width and fit it in every language: on a screen with less
    // free room the window takes what there is, and its content keeps that
    // width and scrolls.
    m_content->setMinimumWidth(inner.width());
    if (isVisible())
        ui::keepWholeOnScreen(this);
    m_fittedSize = size();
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
    m_ctx.events.Form_Activate.raise();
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
    // The closing may wait for what it writes (the live events' rows while
    // another station holds the file): the wait cursor shows meanwhile,
    // whichever way the close was asked.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runShutdown(m_ctx, m_clockTimer);
    QApplication::restoreOverrideCursor();
    emit programEnded(kExitNormal);
}

} // namespace vt::mainwindow
