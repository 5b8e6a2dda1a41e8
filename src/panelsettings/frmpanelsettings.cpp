/*
 * Builds the modal settings window for one panel slot, with a general page and a doors page that
 * share one grid cell and are switched by the tab bar. Form_Load fills the combo, zone names,
 * translation and caption. SelectPanelNEW then loads the slot's record into the controls and calls
 * SelectReaderNEW for the current door. Clicks on registered option groups go through
 * chooseOption: an OptionState is built over the record, the door and m_opts, and applyEffects
 * shows its result. m_syncing counts nested programmatic updates so that text-change handlers can
 * ignore them. readForm and showForm move values between the controls and a SaveForm, and the
 * save, send and clear buttons forward to m_actions.
 */
#include "panelsettings/frmpanelsettings.h"

#include "mainwindow/pagewidgets.h"
#include "widgets/windowplacement.h"
#include "panels/paneltable.h"
#include "platform/clock.h"
#include "protocol/fieldformat.h"
#include "records/capacitycounters.h"
#include "records/frcapacity.h"
#include "settings/controlnames.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace vt::panelsettings {

using ui::tw;

namespace {

// Day/month/year with 24-hour time. The RTC labels' minimum width is measured on a sample of the
// same length, so a change here needs that sample changed too.
constexpr const char *kClockFormat = "dd/MM/yyyy HH:mm:ss";

// Object names set by these helpers are what TranslateForm and focusBox's findChild see. A width
// of zero or less, such as the default -1, leaves the box free to grow.
QLineEdit *box(QWidget *parent, const QString &name, int width = -1)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0)
        e->setMaximumWidth(width);
    return e;
}

// Caption label with an object name, owned by the given parent.
QLabel *label(QWidget *parent, const QString &name, const QString &caption)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// Named check box with a caption, owned by the given parent.
QCheckBox *check(QWidget *parent, const QString &name, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

// Named push button with a caption, owned by the given parent.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Named group box whose caption is the frame title.
QGroupBox *frame(QWidget *parent, const QString &name, const QString &caption)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    return f;
}

// Option k of an option array, in a button group whose id is k.
template <std::size_t N>
QButtonGroup *options(QWidget *parent, const QString &name, std::array<QRadioButton *, N> &members,
                      const QStringList &captions, const QList<int> &indexes = {})
{
    // The group is a QObject child of the parent and does not own the buttons. Each radio button
    // is owned by the parent widget.
    auto *g = new QButtonGroup(parent);
    for (int k = 0; k < captions.size(); ++k) {
        // With no indexes, caption k goes to slot k. Otherwise indexes must hold at least as many
        // entries as captions, each below N. For example, the panel model group passes {0, 2}, so
        // its two buttons land in members[0] and members[2] and members[1] is not touched.
        const int index = indexes.isEmpty() ? k : indexes.at(k);
        auto *r = new QRadioButton(captions.at(k), parent);
        // Each button is named from the group name and its slot through controlArrayName.
        r->setObjectName(controlArrayName(name, index));
        members[std::size_t(index)] = r;
        // The button id equals its array slot, so checkedId gives the slot back, or -1 when
        // nothing is checked.
        g->addButton(r, index);
    }
    return g;
}

void choose(QButtonGroup *g, int id)
{
    // In an exclusive group, checking one button unchecks the one checked before.
    if (QAbstractButton *b = g->button(id)) {
        b->setChecked(true);
        return;
    }
    // No such option: none is shown chosen.
    const bool exclusive = g->exclusive();
    // An exclusive group will not let its checked button be turned off, so exclusivity is dropped
    // while all are cleared and then restored. For example, choose(g, 5) on a two-button group
    // leaves both off, and checkedId then returns -1.
    g->setExclusive(false);
    for (QAbstractButton *b : g->buttons())
        b->setChecked(false);
    g->setExclusive(exclusive);
}

// A wiring picture of our own: the panel's RS-485 ports and the readers on
// one line (one port) or split over two.
QPixmap wiringPicture(bool twoPorts)
{
    QPixmap pm(tw(4200), tw(1500));
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const int h = pm.height();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(0xdd, 0xe6, 0xee));
    // The panel box sits at the left edge, 70 by 48 pixels, centred on half the height.
    p.drawRect(8, h / 2 - 24, 70, 48);
    p.drawText(QRect(8, h / 2 - 24, 70, 48), Qt::AlignCenter, QStringLiteral("VT-480"));
    const int readers = 4;
    const int x0 = 110;
    // Four reader boxes share the width to the right of x0, less a 20-pixel margin. Each box is 16
    // pixels narrower than its step, which leaves a gap.
    const int step = (pm.width() - x0 - 20) / readers;
    for (int r = 0; r < readers; ++r) {
        // With two ports, readers 3 and 4 (r = 2 and 3) move to the lower line at three quarters
        // of the height and get the second colour. With one port all four stay on the line at a
        // quarter of the height.
        const bool second = twoPorts && r >= 2;
        const int y = second ? h * 3 / 4 : h / 4;
        p.setBrush(second ? QColor(0xf3, 0xd9, 0xb1) : QColor(0xc8, 0xe6, 0xc9));
        p.drawRect(x0 + r * step, y - 14, step - 16, 28);
        p.drawText(QRect(x0 + r * step, y - 14, step - 16, 28), Qt::AlignCenter,
                   QStringLiteral("%1").arg(r + 1));
    }
    p.setPen(QPen(QColor(0x1f, 0x4e, 0x9a), 2));
    // The first port's line runs from the panel's right edge up to the upper row and across it.
    p.drawLine(78, h / 2 - 8, 95, h / 4);
    p.drawLine(95, h / 4, pm.width() - 24, h / 4);
    // The second line, from the lower half of the panel to the lower row, is drawn only for the
    // two-port picture.
    if (twoPorts) {
        p.setPen(QPen(QColor(0xb3, 0x5c, 0x00), 2));
        p.drawLine(78, h / 2 + 8, 95, h * 3 / 4);
        p.drawLine(95, h * 3 / 4, pm.width() - 24, h * 3 / 4);
    }
    return pm;
}

} // namespace

// m_slot is the services' slot when it is 1 or more, otherwise the current panel. For example,
// slot 0 takes currentPanel(). m_slot reads m_s, so m_s must be declared before m_slot in the
// class.
frmPanelSettings::frmPanelSettings(WindowServices services, records::FrCapacity *capacity, QWidget *parent)
    : QDialog(parent), m_s(std::move(services)), m_slot(m_s.slot >= 1 ? m_s.slot : m_s.panels.currentPanel())
{
    // This must be set before buildGeneralPage, which reparents the capacity frame into the
    // general page.
    frCapacity = capacity;
    if (frCapacity)
        frCapacity->setSlot(m_slot);
    setObjectName(QStringLiteral("frmPanelSettings"));
    setWindowTitle(QStringLiteral("Panel Ayarları"));
    setModal(true);

    auto *col = new QVBoxLayout(this);
    TabPS = new QTabBar(this);
    TabPS->setObjectName(QStringLiteral("TabPS"));
    TabPS->addTab(QStringLiteral("Genel"));
    TabPS->addTab(QStringLiteral("Kapılar"));
    TabPS->setExpanding(false);
    col->addWidget(TabPS);

    frPanelSettings[0] = frame(this, controlArrayName(QStringLiteral("frPanelSettings"), 0), QStringLiteral("Genel Ayarlar"));
    frPanelSettings[1] = frame(this, controlArrayName(QStringLiteral("frPanelSettings"), 1), QStringLiteral("Kapı Ayarları"));
    // The page builders register option groups in m_groups. They must run before the connect loop
    // below, or their groups would not be wired.
    buildGeneralPage(frPanelSettings[0]);
    buildDoorPage(frPanelSettings[1]);
    // Both pages at one place: the window is as large as the larger one,
    // whichever shows.
    for (QWidget *p : frPanelSettings) {
        // Without retained size, a hidden page would give up its grid cell's space and the window
        // would resize on each tab change.
        QSizePolicy kept = p->sizePolicy();
        kept.setRetainSizeWhenHidden(true);
        p->setSizePolicy(kept);
    }
    auto *pages = new QGridLayout;
    pages->addWidget(frPanelSettings[0], 0, 0);
    pages->addWidget(frPanelSettings[1], 0, 0);
    col->addLayout(pages, 1);

    auto *bottom = new QHBoxLayout;
    chkUseUDP = check(this, QStringLiteral("chkUseUDP"), QStringLiteral("UDP İle Gönder"));
    // Sending goes by UDP unless this is unchecked; useUdp reads it.
    chkUseUDP->setChecked(true);
    cmdSend = button(this, QStringLiteral("cmdSend"), QStringLiteral("Ayarları Gönder"));
    cmdSaveSettings = button(this, QStringLiteral("cmdSaveSettings"), QStringLiteral("Ayarları Kaydet"));
    cmdClearPanel = button(this, QStringLiteral("cmdClearPanel"), QStringLiteral("Paneli Kaldır"));
    cmdClose = button(this, QStringLiteral("cmdClose"), QStringLiteral("Kapat"));
    bottom->addWidget(cmdClearPanel);
    bottom->addStretch();
    bottom->addWidget(chkUseUDP);
    bottom->addWidget(cmdSend);
    bottom->addWidget(cmdSaveSettings);
    bottom->addWidget(cmdClose);
    col->addLayout(bottom);

    TClock = new QTimer(this);
    TClock->setInterval(1000);
    // Ticks once a second to refresh the PC clock label. It is started in Form_Load and stopped by
    // cmdClose_Click.
    connect(TClock, &QTimer::timeout, this, [this] { TClock_Timer(); });
    connect(TabPS, &QTabBar::currentChanged, this, [this] { TabPS_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // The save, send and clear actions live in m_actions. While m_actions is null, these buttons
    // do nothing.
    connect(cmdSaveSettings, &QPushButton::clicked, this, [this] {
        if (m_actions)
            m_actions->cmdSaveSettings_Click();
    });
    connect(cmdSend, &QPushButton::clicked, this, [this] {
        if (m_actions)
            m_actions->cmdSend_Click();
    });
    connect(cmdClearPanel, &QPushButton::clicked, this, [this] {
        if (m_actions)
            m_actions->cmdClearPanel_Click();
    });
    // A structured binding cannot be captured directly in C++17, hence the init-capture. Groups
    // kept only in members such as m_workingMode are not in m_groups, so their clicks run no rules
    // and are read back in readForm.
    for (const auto &[which, g] : m_groups)
        connect(g, &QButtonGroup::idClicked, this, [this, which = which](int id) { chooseOption(which, id); });

    // Smaller than the pages and buttons need (a small screen), the window
    // scrolls them.
    ui::scrollContent(this);
    resize(tw(11115), tw(10350));
}

frmPanelSettings::~frmPanelSettings() = default;

void frmPanelSettings::buildGeneralPage(QWidget *pageFrame)
{
    // The panel's settings stand in two columns that scroll within the
    // page: the window stays inside the main window's opening size (and a
    // 1280-pixel screen) in every language.
    auto *frameRows = new QVBoxLayout(pageFrame);
    // The scroll area owns the page once setWidget is called at the end of this method.
    m_generalScroll = new QScrollArea(pageFrame);
    m_generalScroll->setObjectName(QStringLiteral("generalScroll"));
    m_generalScroll->setFrameShape(QFrame::NoFrame);
    // Widget-resizable lets the page fill the viewport's width. With the horizontal bar off,
    // fitGeneralPage sets the width and only height scrolls.
    m_generalScroll->setWidgetResizable(true);
    m_generalScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frameRows->addWidget(m_generalScroll);
    // The page has no parent until setWidget adopts it; the widgets below are created as its
    // children.
    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    // The two columns share one place; their frames go down left, then right.
    QVBoxLayout *middle = right;
    columns->addLayout(left);
    columns->addLayout(right);

    // Identity.
    auto *id = new QGridLayout;
    txtPanelMAC = box(page, QStringLiteral("txtPanelMAC"), tw(1200));
    txtOldID = box(page, QStringLiteral("txtOldID"), tw(1200));
    txtPanelName = box(page, QStringLiteral("txtPanelName"));
    // The panel name is capped at 16 characters as typed.
    txtPanelName->setMaxLength(16);
    id->addWidget(label(page, QStringLiteral("lblPanelMAC"), QStringLiteral("Panel Seri No:")), 0, 0);
    id->addWidget(txtPanelMAC, 0, 1);
    id->addWidget(label(page, QStringLiteral("lblOldID"), QStringLiteral("Panel No:")), 1, 0);
    id->addWidget(txtOldID, 1, 1);
    id->addWidget(label(page, QStringLiteral("lblPanelName"), QStringLiteral("Panel Adı:")), 2, 0);
    id->addWidget(txtPanelName, 2, 1);
    // Working mode stays outside m_groups: SelectPanelNEW sets it with choose and readForm reads
    // its checkedId.
    m_workingMode = options(page, QStringLiteral("opsPanelWorkingMode"), opsPanelWorkingMode,
                            {QStringLiteral("Stand-Alone"), QStringLiteral("Online")});
    id->addWidget(label(page, QStringLiteral("lblWorkingMode"), QStringLiteral("Kontrol Modu:")), 3, 0);
    auto *modes = new QHBoxLayout;
    modes->addWidget(opsPanelWorkingMode[0]);
    modes->addWidget(opsPanelWorkingMode[1]);
    id->addLayout(modes, 3, 1);
    // Only slots 0 and 2 of opsPanelModel get buttons, with ids 0 and 2. The rules' chosen id for
    // this group must therefore be 0 or 2 to show a button checked.
    QButtonGroup *model = options(page, QStringLiteral("opsPanelModel"), opsPanelModel,
                                  {QStringLiteral("VT-480"), QStringLiteral("VT-480 OP")}, {0, 2});
    m_groups.append({OptionGroup::opsPanelModel, model});
    id->addWidget(label(page, QStringLiteral("lblPanelModel"), QStringLiteral("Panel Modeli:")), 4, 0);
    auto *models = new QHBoxLayout;
    models->addWidget(opsPanelModel[0]);
    models->addWidget(opsPanelModel[2]);
    id->addLayout(models, 4, 1);
    left->addLayout(id);

    // Panel options.
    chkFire = check(page, QStringLiteral("chkFire"), QStringLiteral("Yangın Algılama Girişi Aktif:"));
    chkFireBroadcast = check(page, QStringLiteral("chkFireBroadcast"), QStringLiteral("Yangın Algılandığında Yayın Aktif:"));
    chkSubZoneActive = check(page, QStringLiteral("chkSubZoneActive"), QStringLiteral("Geçici Geçiş Grubu Atama Aktif:"));
    auto *note = label(page, QStringLiteral("lblSubZoneNote"),
                       QStringLiteral("Geçici grup özelliği aktifleştirilirse olay hafızası 40.000'den 30.000'e düşecektir."));
    note->setWordWrap(true);
    chkLocalAPB = check(page, QStringLiteral("chkLocalAPB"), QStringLiteral("Lokal Antipassback (Lokal Kapı Bölgesi 1):"));
    chkLocalAPB2 = check(page, QStringLiteral("chkLocalAPB2"), QStringLiteral("Lokal Antipassback (Lokal Kapı Bölgesi 2):"));
    chkGlobalAPB = check(page, QStringLiteral("chkGlobalAPB"), QStringLiteral("Global Antipassack:"));
    chkGlobalMaxInCountControl = check(page, QStringLiteral("chkGlobalMaxInCountControl"),
                                       QStringLiteral("Global İçerdeki Kişi/Araç Sayısı Kontrol:"));
    chkGlobalAccessCountControl = check(page, QStringLiteral("chkGlobalAccessCountControl"),
                                        QStringLiteral("Global Giriş Sayısı Kontrol:"));
    // Checks and the note go down the left column in this order, under the identity grid.
    for (QWidget *w : {static_cast<QWidget *>(chkFire), static_cast<QWidget *>(chkFireBroadcast),
                       static_cast<QWidget *>(chkSubZoneActive), static_cast<QWidget *>(note),
                       static_cast<QWidget *>(chkLocalAPB), static_cast<QWidget *>(chkLocalAPB2),
                       static_cast<QWidget *>(chkGlobalAPB), static_cast<QWidget *>(chkGlobalMaxInCountControl),
                       static_cast<QWidget *>(chkGlobalAccessCountControl)})
        left->addWidget(w);

    // Exit buttons and vehicle detectors.
    frButtons = frame(page, QStringLiteral("frButtons"), QStringLiteral("Panel Çıkış Butonları / Araç Dedektörleri"));
    {
        auto *g = new QGridLayout(frButtons);
        chkButtonActive = check(frButtons, QStringLiteral("chkButtonActive"), QStringLiteral("Aktif:"));
        // The exit-button or detector choice is kept as a member group and read back by checkedId.
        m_buttonLoop = options(frButtons, QStringLiteral("opsButtonLoop"), opsButtonLoop,
                               {QStringLiteral("Çıkış Butonu"), QStringLiteral("Araç Dedektörü")});
        txtLoopTriggerTime = box(frButtons, QStringLiteral("txtLoopTriggerTime"), tw(800));
        g->addWidget(chkButtonActive, 0, 0, 1, 2);
        g->addWidget(label(frButtons, QStringLiteral("lblButtonLoop"), QStringLiteral("Kullanım:")), 1, 0);
        auto *r = new QHBoxLayout;
        r->addWidget(opsButtonLoop[0]);
        r->addWidget(opsButtonLoop[1]);
        g->addLayout(r, 1, 1);
        g->addWidget(label(frButtons, QStringLiteral("lblLoopTriggerTime"), QStringLiteral("Dedektör Tetikleme Süresi:")), 2, 0);
        g->addWidget(txtLoopTriggerTime, 2, 1);
    }
    left->addWidget(frButtons);

    // Same-tag blocking.
    frSameTag = frame(page, QStringLiteral("frSameTag"), QStringLiteral("Mükerrer Engelleme Ayarları"));
    {
        auto *g = new QGridLayout(frSameTag);
        txtSameTag = box(frSameTag, QStringLiteral("txtSameTag"), tw(800));
        UpDown1 = new QWidget(frSameTag);
        UpDown1->setObjectName(QStringLiteral("UpDown1"));
        auto *arrows = new QVBoxLayout(UpDown1);
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        auto *up = new QToolButton(UpDown1);
        up->setArrowType(Qt::UpArrow);
        auto *down = new QToolButton(UpDown1);
        down->setArrowType(Qt::DownArrow);
        for (QToolButton *b : {up, down})
            b->setFixedSize(tw(300), tw(165));
        arrows->addWidget(up);
        arrows->addWidget(down);
        // The up-down steps the block time within 0..60.
        const auto step = [this](int by) {
            // toInt gives 0 for text that is not a number, so "abc" stepped up becomes 1. For
            // example, "60" plus 1 stays 60, and "-5" minus 1 gives 0 after clamping.
            const int v = std::clamp(txtSameTag->text().toInt() + by, 0, 60);
            txtSameTag->setText(QString::number(v));
        };
        // Each handler copies the step lambda, which captures this, so the lambdas must not
        // outlive the window; they are parented to it by connect.
        connect(up, &QToolButton::clicked, this, [step] { step(1); });
        connect(down, &QToolButton::clicked, this, [step] { step(-1); });
        m_minSec = options(frSameTag, QStringLiteral("opsSameTagBlockMinSec"), opsSameTagBlockMinSec,
                           {QStringLiteral("Saniye"), QStringLiteral("Dakika")});
        m_blockType = options(frSameTag, QStringLiteral("opsSameTagBlockType"), opsSameTagBlockType,
                              {QStringLiteral("Tüm Yönler İçin"), QStringLiteral("Sadece Çıkıştan Sonra")});
        g->addWidget(label(frSameTag, QStringLiteral("lblSameTag"), QStringLiteral("Engelleme Süresi:")), 0, 0);
        auto *t = new QHBoxLayout;
        t->addWidget(txtSameTag);
        t->addWidget(UpDown1);
        t->addWidget(opsSameTagBlockMinSec[0]);
        t->addWidget(opsSameTagBlockMinSec[1]);
        t->addStretch();
        g->addLayout(t, 0, 1);
        auto *b = new QHBoxLayout;
        b->addWidget(opsSameTagBlockType[0]);
        b->addWidget(opsSameTagBlockType[1]);
        g->addLayout(b, 1, 0, 1, 2);
    }
    left->addWidget(frSameTag);

    // Capacity control: the records' frame with the global switch above it.
    if (frCapacity) {
        // The capacity frame is reparented into the scrolled page, and the global switch is
        // created inside it.
        frCapacity->setParent(page);
        chkGlobalCapacityControl = check(frCapacity, QStringLiteral("chkGlobalCapacityControl"),
                                         QStringLiteral("Global Kapasite Kontrolü:"));
        // The switch is placed only when the frame's layout is a box layout. Otherwise it stays an
        // unplaced child of the frame.
        if (auto *row = qobject_cast<QBoxLayout *>(frCapacity->layout())) {
            auto *wrap = new QVBoxLayout;
            wrap->addWidget(chkGlobalCapacityControl);
            // The zones move below the switch.
            auto *zones = new QHBoxLayout;
            // takeAt(0) moves each item in turn, keeping their order, into the new row. The
            // frame's layout then turns vertical and holds only the wrapper. For example, two zone
            // widgets end up side by side under the check box.
            while (row->count() > 0) {
                QLayoutItem *item = row->takeAt(0);
                zones->addItem(item);
            }
            wrap->addLayout(zones);
            row->setDirection(QBoxLayout::TopToBottom);
            row->addLayout(wrap);
        }
        middle->addWidget(frCapacity);
    } else {
        // Without a capacity frame a plain switch is made, so chkGlobalCapacityControl is set in
        // both branches for SelectPanelNEW and readForm.
        chkGlobalCapacityControl = check(page, QStringLiteral("chkGlobalCapacityControl"),
                                         QStringLiteral("Global Kapasite Kontrolü:"));
        middle->addWidget(chkGlobalCapacityControl);
    }

    // Status and live pass messages.
    frStatusData = frame(page, QStringLiteral("frStatusData"), QStringLiteral("Durum Bilgisi ve Anlık Geçiş Bilgisi"));
    {
        auto *g = new QGridLayout(frStatusData);
        chkStatusDataUpdate = check(frStatusData, QStringLiteral("chkStatusDataUpdate"), QStringLiteral("Aktif:"));
        // Four options with ids 0 to 3, laid out two per row beside the Active box.
        m_statusUpdate = options(frStatusData, QStringLiteral("opsStatusDataUpdate"), opsStatusDataUpdate,
                                 {QStringLiteral("İptal"), QStringLiteral("Tümü"), QStringLiteral("Sadece Durum Bilgisi"),
                                  QStringLiteral("Sadece Geçiş Bilgisi")});
        m_statusTime = options(frStatusData, QStringLiteral("opsStatusDataUpdateTime"), opsStatusDataUpdateTime,
                               {QStringLiteral("Sadece Durum Değişimi ve Geçişte"), QStringLiteral("Her Saniye Gönder")});
        m_statusType = options(frStatusData, QStringLiteral("opsStatusDataUpdateType"), opsStatusDataUpdateType,
                               {QStringLiteral("Sadece Remote IP'ye"), QStringLiteral("Tüm Ağa UDP Yayın")});
        g->addWidget(chkStatusDataUpdate, 0, 0);
        g->addWidget(opsStatusDataUpdate[0], 0, 1);
        g->addWidget(opsStatusDataUpdate[1], 0, 2);
        g->addWidget(opsStatusDataUpdate[2], 1, 1);
        g->addWidget(opsStatusDataUpdate[3], 1, 2);
        g->addWidget(label(frStatusData, QStringLiteral("lblStatusDataUpdateTime"), QStringLiteral("Gönderme Zamanı:")), 2, 0);
        g->addWidget(opsStatusDataUpdateTime[0], 2, 1);
        g->addWidget(opsStatusDataUpdateTime[1], 2, 2);
        g->addWidget(label(frStatusData, QStringLiteral("lblStatusDataUpdateType"), QStringLiteral("Gönderilecek Adresler:")), 3, 0);
        g->addWidget(opsStatusDataUpdateType[0], 3, 1);
        g->addWidget(opsStatusDataUpdateType[1], 3, 2);
    }
    middle->addWidget(frStatusData);

    // Network.
    frLAN = frame(page, QStringLiteral("frLAN"), QStringLiteral("Ağ Ayarları"));
    {
        auto *g = new QGridLayout(frLAN);
        // Each network row gives the array to fill, the boxes' base name, the caption and the
        // label's name.
        const struct
        {
            std::array<QLineEdit *, 4> *boxes;
            const char *name;
            const char *caption;
            const char *labelName;
        } rows[] = {{&txtLocalIPAddress, "txtLocalIPAddress", "Panel Lokal IP Adresi:", "lblLocalIPAddress"},
                    {&txtLocalSubnetMask, "txtLocalSubnetMask", "Panel Alt Ağ Maskesi:", "lblLocalSubnetMask"},
                    {&txtLocalGateway, "txtLocalGateway", "Panel Varsayılan Ag Geçidi:", "lblLocalGateway"},
                    {&txtRemoteIPAddress, "txtRemoteIPAddress", "Remote IP Adresi:", "lblRemoteIPAddress"}};
        // Each address takes two grid rows, the caption across four columns and the four octet
        // boxes under it. After the four addresses r is 8, and the TCP port goes on that row.
        int r = 0;
        for (const auto &row : rows) {
            g->addWidget(label(frLAN, QLatin1String(row.labelName), QString::fromUtf8(row.caption)), r, 0, 1, 4);
            for (int i = 0; i < 4; ++i) {
                QLineEdit *e = box(frLAN, controlArrayName(QLatin1String(row.name), i), tw(700));
                // The filter selects a box's text when it gets focus; see eventFilter.
                e->installEventFilter(this);
                (*row.boxes)[std::size_t(i)] = e;
                g->addWidget(e, r + 1, i);
            }
            r += 2;
        }
        txtLocalTCPPort = box(frLAN, QStringLiteral("txtLocalTCPPort"), tw(1000));
        txtLocalTCPPort->installEventFilter(this);
        g->addWidget(label(frLAN, QStringLiteral("lblLocalTCPPort"), QStringLiteral("Panel Lokal TCP Port:")), r, 0, 1, 2);
        g->addWidget(txtLocalTCPPort, r, 2, 1, 2);
    }
    right->addWidget(frLAN);

    frMasterRelays = frame(page, QStringLiteral("frMasterRelays"), QStringLiteral("Panel Master Röle Süreleri (1-30sn Arası)"));
    {
        auto *g = new QGridLayout(frMasterRelays);
        txtRelay1Time = box(frMasterRelays, QStringLiteral("txtRelay1Time"), tw(700));
        txtRelay2Time = box(frMasterRelays, QStringLiteral("txtRelay2Time"), tw(700));
        txtRelay3Time = box(frMasterRelays, QStringLiteral("txtRelay3Time"), tw(700));
        txtRelay4Time = box(frMasterRelays, QStringLiteral("txtRelay4Time"), tw(700));
        // The array holds the same four boxes, so SelectPanelNEW, readForm, showForm and
        // writeClearDefaults can loop over them.
        txtRelayMaster = {txtRelay1Time, txtRelay2Time, txtRelay3Time, txtRelay4Time};
        for (int k = 0; k < 4; ++k) {
            // Relay k goes to row k / 2 and column pair (k % 2) * 2. For example, relay 3 (k = 2)
            // is on row 1 with its label in column 0 and its box in column 1.
            g->addWidget(label(frMasterRelays, QStringLiteral("lblRelay%1Time").arg(k + 1),
                               QStringLiteral("Master Röle %1:").arg(k + 1)),
                         k / 2, (k % 2) * 2);
            g->addWidget(txtRelayMaster[std::size_t(k)], k / 2, (k % 2) * 2 + 1);
        }
    }
    left->addWidget(frMasterRelays);
    left->addStretch();

    frRTC = frame(page, QStringLiteral("frRTC"), QStringLiteral("Panel Gerçek Zaman Saati"));
    {
        auto *g = new QGridLayout(frRTC);
        // The PC time is filled by TClock_Timer. The device time starts empty and is cleared again
        // in Form_Load.
        lblPCRTC = label(frRTC, QStringLiteral("lblPCRTC"), QString());
        lblDeviceRTC = label(frRTC, QStringLiteral("lblDeviceRTC"), QString());
        for (QLabel *l : {lblPCRTC, lblDeviceRTC}) {
            l->setFrameShape(QFrame::StyledPanel);
            // A sample date-time's width plus 12 pixels keeps the labels from resizing as the
            // seconds change.
            l->setMinimumWidth(QFontMetrics(l->font()).horizontalAdvance(QStringLiteral("00/00/0000 00:00:00")) + 12);
        }
        cmdSendRTC = button(frRTC, QStringLiteral("cmdSendRTC"), QStringLiteral("Saati Ayarla"));
        cmdReceiveRTC = button(frRTC, QStringLiteral("cmdReceiveRTC"), QStringLiteral("Saati Oku"));
        lblPCClock = label(frRTC, QStringLiteral("lblPCClock"), QStringLiteral("PC Saati:"));
        lblPanelClock = label(frRTC, QStringLiteral("lblPanelClock"), QStringLiteral("Panel Saati:"));
        g->addWidget(lblPCClock, 0, 0);
        g->addWidget(lblPCRTC, 0, 1);
        g->addWidget(cmdSendRTC, 0, 2);
        g->addWidget(lblPanelClock, 1, 0);
        g->addWidget(lblDeviceRTC, 1, 1);
        g->addWidget(cmdReceiveRTC, 1, 2);
    }
    right->addWidget(frRTC);
    right->addStretch();
    // The page is handed over last, once its layouts are complete.
    m_generalScroll->setWidget(page);
}

void frmPanelSettings::fitGeneralPage()
{
    // As wide as the columns ask in the shown language: only the height
    // scrolls.
    QWidget *page = m_generalScroll->widget();
    // Width is the page's minimum hint plus the vertical scroll bar and the frame on both sides.
    // For example, 900 + 15 + 2 × 0 gives 915. It is called on every show, so captions changed by
    // translation count.
    m_generalScroll->setMinimumWidth(page->minimumSizeHint().width() +
                                     m_generalScroll->verticalScrollBar()->sizeHint().width() +
                                     2 * m_generalScroll->frameWidth());
}

void frmPanelSettings::buildDoorPage(QWidget *page)
{
    auto *columns = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *middle = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    // The middle column takes the spare width; the reader list and right-hand frames keep their
    // own.
    columns->addLayout(middle, 1);
    columns->addLayout(right);

    left->addWidget(label(page, QStringLiteral("lblReaders"), QStringLiteral("Kapılar:")));
    // Row 0 holds the headers and rows 1 to 4 the doors, as filled by RefreshReaderListNEW.
    FlexReaders = new QTableWidget(5, 2, page);
    FlexReaders->setObjectName(QStringLiteral("FlexReaders"));
    FlexReaders->horizontalHeader()->hide();
    FlexReaders->verticalHeader()->hide();
    FlexReaders->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlexReaders->setSelectionMode(QAbstractItemView::NoSelection);
    FlexReaders->setColumnWidth(0, tw(500));
    FlexReaders->setColumnWidth(1, tw(1500));
    // Fixed to the two column widths plus 4 for the border, and to five default-height rows, so
    // the table never scrolls.
    FlexReaders->setFixedWidth(tw(500) + tw(1500) + 4);
    FlexReaders->setFixedHeight(FlexReaders->verticalHeader()->defaultSectionSize() * 5 + 4);
    // Clicks are the only way to pick a door here. Editing and selection are off, and the row of
    // the current door is highlighted by hand.
    connect(FlexReaders, &QTableWidget::cellClicked, this, [this](int row, int) { FlexReaders_Click(row); });
    left->addWidget(FlexReaders);
    left->addStretch();

    frReaders = frame(page, QStringLiteral("frReaders"), QStringLiteral("Seçilen Kapı Ayarları"));
    {
        auto *g = new QGridLayout(frReaders);
        int r = 0;
        // caption places a label on the current row without advancing. line adds a row and
        // advances r, so each caption must come before its first line, and a group spread over
        // several lines has its caption only on the first.
        const auto caption = [&](const char *name, const char *text) {
            g->addWidget(label(frReaders, QLatin1String(name), QString::fromUtf8(text)), r, 0, Qt::AlignTop);
        };
        const auto line = [&](std::initializer_list<QWidget *> ws) {
            auto *h = new QHBoxLayout;
            for (QWidget *w : ws)
                h->addWidget(w);
            h->addStretch();
            g->addLayout(h, r++, 1);
        };
        // The check box has no text; its caption is the label beside it.
        chkReaderActive = check(frReaders, QStringLiteral("chkReaderActive"), QString());
        caption("lblReaderActive", "Kapı Aktif:");
        line({chkReaderActive});
        txtReaderName = box(frReaders, QStringLiteral("txtReaderName"), tw(2800));
        txtReaderName->setMaxLength(16);
        caption("lblReaderName", "Kapı Adı:");
        line({txtReaderName});
        QButtonGroup *doorType = options(frReaders, QStringLiteral("opsReaderDoorType"), opsReaderDoorType,
                                         {QStringLiteral("Giriş"), QStringLiteral("Çıkış")});
        m_groups.append({OptionGroup::opsReaderDoorType, doorType});
        caption("lblReaderDoorType", "Kapı Tipi:");
        line({opsReaderDoorType[0], opsReaderDoorType[1]});
        txtRelayTime = box(frReaders, QStringLiteral("txtRelayTime"), tw(700));
        caption("lblRelayTime", "Kapı Röle Süresi:");
        line({txtRelayTime, label(frReaders, QStringLiteral("lblRelayTimeNote"),
                                  QStringLiteral("(VT-625,645,665,275 Dahili Röle süreleri)"))});
        QButtonGroup *access = options(frReaders, QStringLiteral("opsAccessMode"), opsAccessMode,
                                       {QStringLiteral("Kart ve Şifre"), QStringLiteral("Sadece Kart"),
                                        QStringLiteral("Sadece Şifre")});
        m_groups.append({OptionGroup::opsAccessMode, access});
        caption("lblAccessMode", "Geçiş Modu:");
        line({opsAccessMode[0], opsAccessMode[1], opsAccessMode[2]});
        // Five reader models, three on one row and one on each of the two rows after.
        QButtonGroup *readerModel = options(
            frReaders, QStringLiteral("opsReaderModel"), opsReaderModel,
            {QStringLiteral("VT-625/645"), QStringLiteral("VT-275IP"), QStringLiteral("VT-665PD"),
             QStringLiteral("VT-5926/5924 V1 (UHF Okuyucu)"), QStringLiteral("VT-5926/5924 V2 (UHF Okuyucu)")});
        m_groups.append({OptionGroup::opsReaderModel, readerModel});
        caption("lblReaderModel", "Cihaz Modeli:");
        line({opsReaderModel[0], opsReaderModel[1], opsReaderModel[2]});
        line({opsReaderModel[3]});
        line({opsReaderModel[4]});
        QButtonGroup *relayOption = options(frReaders, QStringLiteral("opsRelayOption"), opsRelayOption,
                                            {QStringLiteral("Sadece Kapı Rölesi"),
                                             QStringLiteral("Kapı Rölesi ve Panel Master Röle"),
                                             QStringLiteral("Sadece Panel Master Röle")});
        m_groups.append({OptionGroup::opsRelayOption, relayOption});
        caption("lblRelayOption", "Röle Seçimi:");
        line({opsRelayOption[0]});
        line({opsRelayOption[1]});
        line({opsRelayOption[2]});
        QButtonGroup *relayNo = options(frReaders, QStringLiteral("opsRelayNo"), opsRelayNo,
                                        {QStringLiteral("İptal"), QStringLiteral("Master Röle 1"),
                                         QStringLiteral("Master Röle 2"), QStringLiteral("Master Röle 3"),
                                         QStringLiteral("Master Röle 4")});
        m_groups.append({OptionGroup::opsRelayNo, relayNo});
        caption("lblRelayNo", "Master Röle:");
        line({opsRelayNo[0], opsRelayNo[1], opsRelayNo[2]});
        line({opsRelayNo[3], opsRelayNo[4]});
        QButtonGroup *loop = options(frReaders, QStringLiteral("opsReaderButtonLoop"), opsReaderButtonLoop,
                                     {QStringLiteral("Çıkış Butonu"), QStringLiteral("Araç Dedektörü")});
        m_groups.append({OptionGroup::opsReaderButtonLoop, loop});
        caption("lblReaderButtonLoop", "Buton/Dedektör Girişi Seçimi:");
        line({opsReaderButtonLoop[0], opsReaderButtonLoop[1]});
        // Items are filled in Form_Load.
        cmbLocalGroup = new QComboBox(frReaders);
        cmbLocalGroup->setObjectName(QStringLiteral("cmbLocalGroup"));
        caption("lblLocalGroup", "Lokal Kapı Bölgesi:");
        line({cmbLocalGroup});
        lblGlobalZone = label(frReaders, QStringLiteral("lblGlobalZone"), QString());
        lblGlobalZone->setMinimumWidth(tw(2400));
        caption("lblGlobalZoneCaption", "Global Kapı Bölgesi:");
        line({lblGlobalZone});
    }
    middle->addWidget(frReaders);
    middle->addStretch();

    // clicked fires only on user action, not on setChecked, so loading a door does not run the
    // reader-active rules.
    connect(chkReaderActive, &QCheckBox::clicked, this, [this] { chkReaderActive_Click(); });
    // textChanged also fires on setText, which is why txtRelayTime_Change ignores changes while
    // m_syncing is raised.
    connect(txtRelayTime, &QLineEdit::textChanged, this, [this] { txtRelayTime_Change(); });
    // activated fires only when the user picks an entry, not when setCurrentIndex is called.
    connect(cmbLocalGroup, &QComboBox::activated, this, [this](int index) { cmbLocalGroup_Click(index); });

    frGlobalZone = frame(page, QStringLiteral("frGlobalZone"), QStringLiteral("Global Kapı Bölgeleri:"));
    {
        auto *g = new QGridLayout(frGlobalZone);
        // Zone k uses rows 2k and 2k + 1 for its caption and its number, name and button. The list
        // button then takes row 4.
        for (int k = 0; k < 2; ++k) {
            const std::size_t i = std::size_t(k);
            g->addWidget(label(frGlobalZone, controlArrayName(QStringLiteral("lblGroupNo"), k),
                               QStringLiteral("Global Bölge (Lokal Bölge %1 İçin):").arg(k + 1)),
                         k * 2, 0, 1, 3);
            txtGroupNo[i] = box(frGlobalZone, controlArrayName(QStringLiteral("txtGroupNo"), k), tw(600));
            txtGroupAdi[i] = box(frGlobalZone, controlArrayName(QStringLiteral("txtGroupAdi"), k));
            // The zone name is filled only from a pick in cmdFindPG_Click or from the loader.
            txtGroupAdi[i]->setReadOnly(true);
            cmdFindPG[i] = button(frGlobalZone, controlArrayName(QStringLiteral("cmdFindPG"), k), QStringLiteral("Değiştir"));
            g->addWidget(txtGroupNo[i], k * 2 + 1, 0);
            g->addWidget(txtGroupAdi[i], k * 2 + 1, 1);
            g->addWidget(cmdFindPG[i], k * 2 + 1, 2);
            // k is captured by value, so each button passes its own zone, 0 or 1.
            connect(cmdFindPG[i], &QPushButton::clicked, this, [this, k] { cmdFindPG_Click(k); });
        }
        cmdGlobalZones = button(frGlobalZone, QStringLiteral("cmdGlobalZones"), QStringLiteral("Global Bölge Listesi"));
        g->addWidget(cmdGlobalZones, 4, 0, 1, 3);
    }
    right->addWidget(frGlobalZone);

    frUHF1 = frame(page, QStringLiteral("frUHF1"), QStringLiteral("VT-5926 UHF Okuyucu Çıkış Gücü Ayarı"));
    {
        auto *g = new QHBoxLayout(frUHF1);
        // The UHF power box and its buttons are enabled together by syncOptions from
        // m_opts.uhfEnabled.
        txtUHFPower = box(frUHF1, QStringLiteral("txtUHFPower"), tw(600));
        lblOutputPower = label(frUHF1, QStringLiteral("lblOutputPower"), QStringLiteral("Çıkış Gücü:"));
        lblPowerRange = label(frUHF1, controlArrayName(QStringLiteral("lblPanelSettings"), 46), QStringLiteral("15-31 dBm"));
        cmdGetUHFPower = button(frUHF1, QStringLiteral("cmdGetUHFPower"), QStringLiteral("Al"));
        cmdSetUHFPower = button(frUHF1, QStringLiteral("cmdSetUHFPower"), QStringLiteral("Gönder"));
        g->addWidget(lblOutputPower);
        g->addWidget(txtUHFPower);
        g->addWidget(lblPowerRange);
        g->addWidget(cmdGetUHFPower);
        g->addWidget(cmdSetUHFPower);
    }
    right->addWidget(frUHF1);
    frUHF2 = frame(page, QStringLiteral("frUHF2"), QStringLiteral("VT-5926 UHF Okuyucu Buzzer ve LED Ayarı"));
    {
        auto *g = new QHBoxLayout(frUHF2);
        chkBuzzer = check(frUHF2, QStringLiteral("chkBuzzer"), QStringLiteral("Buzzer"));
        chkLed = check(frUHF2, QStringLiteral("chkLed"), QStringLiteral("Led"));
        cmdGetBuzzerLed = button(frUHF2, QStringLiteral("cmdGetBuzzerLed"), QStringLiteral("Al"));
        cmdSetBuzzerLed = button(frUHF2, QStringLiteral("cmdSetBuzzerLed"), QStringLiteral("Gönder"));
        g->addWidget(chkBuzzer);
        g->addWidget(chkLed);
        g->addStretch();
        g->addWidget(cmdGetBuzzerLed);
        g->addWidget(cmdSetBuzzerLed);
    }
    right->addWidget(frUHF2);

    frRS485Port = frame(page, QStringLiteral("frRS485Port"),
                        QStringLiteral("Aktif RS485 Portlar ve RS485 Kapı (Cihaz) Bağlantı Şekilleri"));
    {
        auto *g = new QVBoxLayout(frRS485Port);
        // Port choices 0 and 1 are matched by two pictures of the same index. Which ones show is
        // decided by m_opts.picSingleUartVisible in syncOptions.
        QButtonGroup *uart = options(frRS485Port, QStringLiteral("opsSingleUart"), opsSingleUart,
                                     {QStringLiteral("Tek Port (RS485 PORT 1)"),
                                      QStringLiteral("Çift Port (RS485 PORT 1 ve 2)")});
        m_groups.append({OptionGroup::opsSingleUart, uart});
        for (int k = 0; k < 2; ++k) {
            auto *pic = new QLabel(frRS485Port);
            pic->setObjectName(controlArrayName(QStringLiteral("picSingleUart"), k));
            // k == 1 draws the two-port picture and k == 0 the single-port one.
            pic->setPixmap(wiringPicture(k == 1));
            picSingleUart[std::size_t(k)] = pic;
        }
        auto *h = new QHBoxLayout;
        h->addWidget(opsSingleUart[0]);
        h->addWidget(opsSingleUart[1]);
        h->addStretch();
        g->addLayout(h);
        g->addWidget(picSingleUart[0]);
        g->addWidget(picSingleUart[1]);
    }
    right->addWidget(frRS485Port);
    right->addStretch();
}

QString frmPanelSettings::translate(const QString &text) const
{
    // Without a translator the text comes back unchanged.
    return m_s.translator ? m_s.translator->Translate(text) : text;
}

QButtonGroup *frmPanelSettings::group(OptionGroup which) const
{
    // Linear search over the registered groups; null for a group never registered.
    for (const auto &[g, buttons] : m_groups)
        if (g == which)
            return buttons;
    return nullptr;
}

void frmPanelSettings::syncOptions()
{
    // Raised around the updates so handlers that check m_syncing ignore the changes made here.
    ++m_syncing;
    for (const auto &[which, g] : m_groups)
        choose(g, m_opts.chosen(which));
    for (int k = 0; k < 3; ++k)
        opsRelayOption[std::size_t(k)]->setEnabled(m_opts.relayOptionEnabled[std::size_t(k)]);
    // The rules own this caption and the third access option's visibility. Running after
    // TranslateForm, they override what translation set.
    opsAccessMode[1]->setText(translate(m_opts.accessMode1Caption));
    opsAccessMode[2]->setVisible(m_opts.accessMode2Visible);
    // All UHF power, buzzer and LED controls follow one flag.
    for (QWidget *w : {static_cast<QWidget *>(txtUHFPower), static_cast<QWidget *>(cmdGetUHFPower),
                       static_cast<QWidget *>(cmdSetUHFPower), static_cast<QWidget *>(chkBuzzer),
                       static_cast<QWidget *>(chkLed), static_cast<QWidget *>(cmdGetBuzzerLed),
                       static_cast<QWidget *>(cmdSetBuzzerLed), static_cast<QWidget *>(lblPowerRange)})
        w->setEnabled(m_opts.uhfEnabled);
    for (int k = 0; k < 2; ++k)
        picSingleUart[std::size_t(k)]->setVisible(m_opts.picSingleUartVisible[std::size_t(k)]);
    --m_syncing;
}

void frmPanelSettings::applyEffects(const OptionState::Effects &effects)
{
    // Buttons are synced first, so they reflect m_opts as the rules left it before any list
    // refresh or message.
    syncOptions();
    if (effects.txtSameTag)
        txtSameTag->setText(*effects.txtSameTag);
    if (effects.refreshReaderList)
        RefreshReaderListNEW();
    for (const Msg &m : effects.messages)
        m_s.messages.inform(m);
}

void frmPanelSettings::chooseOption(OptionGroup which, int index)
{
    // A fresh OptionState is built on each call, over the slot's record, the current door and
    // m_opts. Its result is applied at once.
    int door = m_s.panels.currentDoor();
    OptionState state(record(), door, m_opts);
    applyEffects(state.choose(which, index));
}

void frmPanelSettings::opsSingleUart_Click(int index)
{
    // Same path as a click on the port group.
    chooseOption(OptionGroup::opsSingleUart, index);
}

void frmPanelSettings::chkReaderActive_Click()
{
    int door = m_s.panels.currentDoor();
    OptionState state(record(), door, m_opts);
    // The rules get the box's state after the click.
    applyEffects(state.readerActive(chkReaderActive->isChecked()));
}

void frmPanelSettings::txtRelayTime_Change()
{
    // Loader and sync updates set this text too; writing them back would loop their values into
    // the record.
    if (m_syncing)
        return;
    const int door = m_s.panels.currentDoor();
    // Only doors 0 to 3 have a slot in kapiRole.
    if (door < 0 || door > 3)
        return;
    // The parser returns an empty optional for text it does not accept, and the record then keeps
    // its value.
    if (const auto seconds = panelsettings::txtRelayTime_Change(txtRelayTime->text()))
        record().kapiRole[std::size_t(door)] = *seconds;
}

void frmPanelSettings::cmbLocalGroup_Click(int listIndex)
{
    // The combo's list index and the current door are handed to the records code, which updates
    // the record.
    records::cmbLocalGroup_Click(record(), m_s.panels.currentDoor(), listIndex);
}

PanelRecord &frmPanelSettings::record()
{
    // The slot was fixed at construction, so this window keeps editing the same record even if the
    // current panel changes.
    return m_s.panels.slot(m_slot);
}

int frmPanelSettings::shownLocalGroup() const
{
    // Zero-based index, or -1 while the combo is empty.
    return cmbLocalGroup->currentIndex();
}

void frmPanelSettings::Form_Load()
{
    // Shows the PC time at once instead of after the first tick.
    TClock_Timer();
    // The combo is refilled under m_syncing, so that handlers checking it ignore this.
    ++m_syncing;
    cmbLocalGroup->clear();
    cmbLocalGroup->addItems({QStringLiteral("1"), QStringLiteral("2")});
    cmbLocalGroup->setCurrentIndex(0);
    --m_syncing;
    lblDeviceRTC->clear();
    // Zone names are fetched once per load. Without a provider the list is empty.
    m_zones = m_s.globalZones ? m_s.globalZones() : panels::GlobalZoneNames{};
    // Lets the next Form_Activate reset the tabs once.
    m_firstActivation = true;
    if (m_s.translator)
        TranslateForm(this, *m_s.translator);
    // The caption holds the slot as it was at the opening, kept until the
    // window closes.
    const PanelRecord &p = record();
    // The caption reads "<translated title> | Panel No:<id> - <translated Serial No>:<serial as
    // hex> - <translated IP Address>:<ip text>".
    setWindowTitle(translate(QStringLiteral("Panel Ayarları")) + QStringLiteral(" | Panel No") + u':' +
                   QString::number(p.panelId) + QStringLiteral(" - ") + translate(QStringLiteral("Seri No")) + u':' +
                   fmt::SerialToHex(p.seriNo) + QStringLiteral(" - ") + translate(QStringLiteral("IP Adres")) + u':' +
                   p.ipText);
    // The captions the form's translation has set are the rules' to change.
    syncOptions();
    // The timer starts only after the form is filled; cmdClose_Click stops it.
    TClock->start();
}

void frmPanelSettings::showEvent(QShowEvent *event)
{
    // Runs before the base show, so the first layout already has the fitted width.
    fitGeneralPage();
    QDialog::showEvent(event);
    Form_Activate();
}

void frmPanelSettings::Form_Activate()
{
    // Runs only once per Form_Load; later shows leave the chosen tab as it is.
    if (!m_firstActivation)
        return;
    TabPS->setCurrentIndex(1);
    TabPS->setCurrentIndex(0);
    TabPS_Click(); // the first tab may have been current already
    m_firstActivation = false;
}

void frmPanelSettings::TabPS_Click()
{
    const int shown = TabPS->currentIndex();
    // Only the shown page is visible. Its hidden twin keeps its size, so the window does not jump.
    frPanelSettings[0]->setVisible(shown == 0);
    frPanelSettings[1]->setVisible(shown == 1);
    mainwindow::highlightOnlyTab(TabPS, shown);
}

void frmPanelSettings::FlexReaders_Click(int row)
{
    // The UHF power box is cleared on every click, the header row included.
    txtUHFPower->clear();
    // Row 0 is the header. Rows 1 to 4 map to doors 0 to 3.
    if (row < 1)
        return;
    m_s.panels.setCurrentDoor(row - 1);
    SelectReaderNEW(row - 1);
}

void frmPanelSettings::TClock_Timer()
{
    // An injected clock, when set, decides the time shown; otherwise system time is used.
    const QDateTime now = m_s.clock ? m_s.clock->now() : QDateTime::currentDateTime();
    lblPCRTC->setText(now.toString(QLatin1String(kClockFormat)));
}

void frmPanelSettings::cmdFindPG_Click(int index)
{
    // Only zones 0 and 1 exist. Without a picker there is nothing to do.
    if (index < 0 || index > 1 || !m_s.pickGlobalZone)
        return;
    const auto chosen = m_s.pickGlobalZone(this);
    // An empty result, as on a cancelled pick, leaves both boxes as they were.
    if (!chosen)
        return;
    // The pick's first part is the zone number and its second part the zone name.
    txtGroupNo[std::size_t(index)]->setText(chosen->first);
    txtGroupAdi[std::size_t(index)]->setText(chosen->second);
}

void frmPanelSettings::cmdClose_Click()
{
    // The timer is stopped before the dialog closes with a rejected result.
    TClock->stop();
    reject();
}

bool frmPanelSettings::eventFilter(QObject *watched, QEvent *event)
{
    // Typing into an address or port box replaces what it holds.
    if (event->type() == QEvent::FocusIn)
        if (auto *e = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, e, [e] { e->setSelection(0, int(e->text().size())); });
    // The event is never consumed here; the box still gets its focus.
    return QDialog::eventFilter(watched, event);
}

void frmPanelSettings::RefreshReaderListNEW()
{
    // The list rows come from the slot's record, with captions passed through this window's
    // translation.
    const panels::ReaderList list = panels::RefreshReaderListNEW(record(), [this](const QString &t) {
        return translate(t);
    });
    const auto item = [this](int row, int col, const QString &text, bool bold) {
        // setItem replaces and deletes any item already in the cell, so each refresh rebuilds all
        // ten cells.
        auto *it = new QTableWidgetItem(text);
        it->setTextAlignment(Qt::AlignCenter);
        QFont f = it->font();
        f.setBold(bold);
        it->setFont(f);
        FlexReaders->setItem(row, col, it);
    };
    // Headers are bold. A door's active cell is bold when its row says so.
    item(0, 0, list.idHeader, true);
    item(0, 1, list.activeHeader, true);
    for (int d = 0; d < 4; ++d) {
        const panels::ReaderListRow &row = list.rows[std::size_t(d)];
        item(d + 1, 0, row.id, false);
        item(d + 1, 1, row.active, row.bold);
    }
    // The highlighted row is the current door plus one. For example, door 2 lights row 3.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            if (QTableWidgetItem *it = FlexReaders->item(r, c))
                it->setBackground(r == m_s.panels.currentDoor() + 1 ? palette().highlight() : QBrush());
}

void frmPanelSettings::SelectPanelNEW()
{
    // The services are told of this window's slot before the record is read.
    if (m_s.SelectPanel)
        m_s.SelectPanel(m_slot);
    const int door = m_s.panels.currentDoor();
    // The loader returns a new record and the control values for it. The record replaces the
    // slot's contents.
    const panels::PanelLoad load = panels::SelectPanelNEW(record(), door, m_zones, shownLocalGroup());
    record() = load.record;
    const panels::PanelControls &c = load.controls;

    // All controls are written under m_syncing, so the relay time box does not write back into the
    // record.
    ++m_syncing;
    txtOldID->setText(c.txtOldID);
    txtPanelMAC->setText(c.txtPanelMAC);
    txtPanelName->setText(c.txtPanelName);
    txtSameTag->setText(c.txtSameTag);
    for (std::size_t k = 0; k < 4; ++k) {
        txtLocalGateway[k]->setText(c.txtLocalGateway[k]);
        txtLocalIPAddress[k]->setText(c.txtLocalIPAddress[k]);
        txtLocalSubnetMask[k]->setText(c.txtLocalSubnetMask[k]);
        txtRemoteIPAddress[k]->setText(c.txtRemoteIPAddress[k]);
        txtRelayMaster[k]->setText(c.txtRelayTime[k]);
    }
    txtLocalTCPPort->setText(c.txtLocalTCPPort);
    // Capacity values are loaded from the record just replaced, not from the older copy.
    if (frCapacity)
        frCapacity->loadFrom(record());
    chkGlobalCapacityControl->setChecked(c.chkGlobalCapacityControl);
    chkGlobalAccessCountControl->setChecked(c.chkGlobalAccessCountControl);
    chkGlobalMaxInCountControl->setChecked(c.chkGlobalMaxInCountControl);
    txtLoopTriggerTime->setText(c.txtLoopTriggerTime);
    chkButtonActive->setChecked(c.chkButtonActive);
    chkLocalAPB->setChecked(c.chkLocalAPB);
    chkLocalAPB2->setChecked(c.chkLocalAPB2);
    chkGlobalAPB->setChecked(c.chkGlobalAPB);
    chkSubZoneActive->setChecked(c.chkSubZoneActive);
    chkFire->setChecked(c.chkFire);
    chkFireBroadcast->setChecked(c.chkFireBroadcast);
    for (std::size_t z = 0; z < 2; ++z) {
        txtGroupNo[z]->setText(c.txtGroupNo[z]);
        txtGroupAdi[z]->setText(c.txtGroupAdi[z]);
    }
    // These groups are outside the rules, so they are set directly. An id with no button leaves
    // the group empty.
    choose(m_workingMode, c.opsPanelWorkingMode);
    choose(m_buttonLoop, c.opsButtonLoop);
    choose(m_minSec, c.opsSameTagBlockMinSec);
    choose(m_blockType, c.opsSameTagBlockType);
    choose(m_statusUpdate, c.opsStatusDataUpdate);
    choose(m_statusTime, c.opsStatusDataUpdateTime);
    choose(m_statusType, c.opsStatusDataUpdateType);
    --m_syncing;

    // The loader's choices run the rules, as the operator's would.
    m_opts.uhfEnabled = c.uhfControlsEnabled;
    syncOptions();
    // Model and port choices run through the rules as a user's click would, each against the
    // record as it stands after the one before.
    chooseOption(OptionGroup::opsPanelModel, c.opsPanelModel);
    chooseOption(OptionGroup::opsSingleUart, c.opsSingleUart);
    // The current door is loaded last, with the panel's rules already applied.
    SelectReaderNEW(m_s.panels.currentDoor());
}

void frmPanelSettings::SelectReaderNEW(int TRIndex)
{
    // The loader reads the record, the door, the zone names and the local group shown in the
    // combo.
    const panels::DoorLoad load = panels::SelectReaderNEW(record(), TRIndex, m_zones, shownLocalGroup());
    // Only doors 0 to 3 replace the record and fill the door controls.
    if (TRIndex < 0 || TRIndex > 3)
        return;
    record() = load.record;
    const panels::DoorControls &c = load.controls;
    ++m_syncing;
    chkReaderActive->setChecked(c.chkReaderActive);
    txtReaderName->setText(c.txtReaderName);
    txtRelayTime->setText(c.txtRelayTime);
    // The combo is moved only when the loader gives a group; otherwise it keeps its index.
    if (c.cmbLocalGroup)
        cmbLocalGroup->setCurrentIndex(*c.cmbLocalGroup);
    lblGlobalZone->setText(c.lblGlobalZone);
    --m_syncing;
    // Enabled relay options are set before the sync, so buttons that cannot be chosen are greyed
    // out when the rules run.
    m_opts.relayOptionEnabled = c.opsRelayOptionEnabled;
    syncOptions();
    // Each choice builds its OptionState from record() at that moment, so later choices see what
    // earlier ones wrote.
    chooseOption(OptionGroup::opsReaderDoorType, c.opsReaderDoorType);
    chooseOption(OptionGroup::opsAccessMode, c.opsAccessMode);
    chooseOption(OptionGroup::opsReaderModel, c.opsReaderModel);
    // kKeep leaves the relay option and master relay as the rules last set them.
    if (c.opsRelayOption != panels::kKeep)
        chooseOption(OptionGroup::opsRelayOption, c.opsRelayOption);
    if (c.opsRelayNo != panels::kKeep)
        chooseOption(OptionGroup::opsRelayNo, c.opsRelayNo);
    chooseOption(OptionGroup::opsReaderButtonLoop, c.opsReaderButtonLoop);
    // The row of the door shown is highlighted.
    RefreshReaderListNEW();
}

SaveForm frmPanelSettings::readForm() const
{
    SaveForm f;
    panels::PanelControls &c = f.panel;
    c.txtOldID = txtOldID->text();
    c.txtPanelMAC = txtPanelMAC->text();
    c.txtPanelName = txtPanelName->text();
    c.opsPanelWorkingMode = m_workingMode->checkedId();
    // Model and port come from m_opts, which the rules own, not from the buttons. The other groups
    // give checkedId, which is -1 when none is checked.
    c.opsPanelModel = m_opts.opsPanelModel;
    c.txtSameTag = txtSameTag->text();
    c.opsSameTagBlockType = m_blockType->checkedId();
    c.opsSameTagBlockMinSec = m_minSec->checkedId();
    for (std::size_t k = 0; k < 4; ++k) {
        c.txtLocalGateway[k] = txtLocalGateway[k]->text();
        c.txtLocalIPAddress[k] = txtLocalIPAddress[k]->text();
        c.txtLocalSubnetMask[k] = txtLocalSubnetMask[k]->text();
        c.txtRemoteIPAddress[k] = txtRemoteIPAddress[k]->text();
        c.txtRelayTime[k] = txtRelayMaster[k]->text();
    }
    c.txtLocalTCPPort = txtLocalTCPPort->text();
    c.chkGlobalAccessCountControl = chkGlobalAccessCountControl->isChecked();
    c.chkGlobalMaxInCountControl = chkGlobalMaxInCountControl->isChecked();
    c.chkGlobalCapacityControl = chkGlobalCapacityControl->isChecked();
    if (frCapacity) {
        for (std::size_t z = 0; z < 2; ++z) {
            c.txtLocalCapacityValue[z] = frCapacity->txtLocalCapacityValue[z]->text();
            c.chkLocalCapacityActive[z] = frCapacity->chkLocalCapacityActive[z]->isChecked();
            c.chkLocalCapacityClear[z] = frCapacity->chkLocalCapacityClear[z]->isChecked();
        }
        records::FrCapacity *capacity = frCapacity;
        // The closure holds the frame's pointer, so it must run while this window and its capacity
        // frame exist. Without a frame it stays empty.
        f.storeCapacities = [capacity](PanelRecord &slot) { capacity->storeTo(slot); };
    }
    c.opsStatusDataUpdate = m_statusUpdate->checkedId();
    c.opsStatusDataUpdateType = m_statusType->checkedId();
    c.opsStatusDataUpdateTime = m_statusTime->checkedId();
    c.chkButtonActive = chkButtonActive->isChecked();
    c.opsButtonLoop = m_buttonLoop->checkedId();
    c.txtLoopTriggerTime = txtLoopTriggerTime->text();
    c.chkLocalAPB = chkLocalAPB->isChecked();
    c.chkLocalAPB2 = chkLocalAPB2->isChecked();
    // Port comes from m_opts, like the model above.
    c.opsSingleUart = m_opts.opsSingleUart;
    c.chkGlobalAPB = chkGlobalAPB->isChecked();
    c.chkSubZoneActive = chkSubZoneActive->isChecked();
    c.chkFire = chkFire->isChecked();
    c.chkFireBroadcast = chkFireBroadcast->isChecked();
    for (std::size_t z = 0; z < 2; ++z) {
        c.txtGroupNo[z] = txtGroupNo[z]->text();
        c.txtGroupAdi[z] = txtGroupAdi[z]->text();
    }
    // The door's name and relay time travel outside the panel block, as they belong to the door
    // shown.
    f.txtReaderName = txtReaderName->text();
    f.txtRelayTime = txtRelayTime->text();
    return f;
}

void frmPanelSettings::showForm(const SaveForm &f)
{
    // Only these fields are written back. m_syncing keeps txtRelayTime_Change from storing the
    // door relay time again.
    ++m_syncing;
    const panels::PanelControls &c = f.panel;
    for (std::size_t k = 0; k < 4; ++k)
        txtRelayMaster[k]->setText(c.txtRelayTime[k]);
    for (std::size_t z = 0; z < 2; ++z) {
        txtGroupNo[z]->setText(c.txtGroupNo[z]);
        if (frCapacity)
            frCapacity->txtLocalCapacityValue[z]->setText(c.txtLocalCapacityValue[z]);
    }
    txtSameTag->setText(c.txtSameTag);
    txtLoopTriggerTime->setText(c.txtLoopTriggerTime);
    txtRelayTime->setText(f.txtRelayTime);
    --m_syncing;
}

void frmPanelSettings::focusBox(const QString &objectName)
{
    // An unknown name does nothing.
    if (auto *w = findChild<QWidget *>(objectName)) {
        // The box is on its page when it gets the focus.
        if (frPanelSettings[1]->isAncestorOf(w))
            TabPS->setCurrentIndex(1);
        else if (frPanelSettings[0]->isAncestorOf(w))
            TabPS->setCurrentIndex(0);
        w->setFocus();
    }
}

void frmPanelSettings::setFormEnabled(bool enabled)
{
    // Disables or enables the whole dialog, children included.
    setEnabled(enabled);
}

bool frmPanelSettings::useUdp() const
{
    // Read by the send path, so the checkbox's state at send time decides the transport.
    return chkUseUDP->isChecked();
}

void frmPanelSettings::writeClearDefaults(const PanelRecord &slot, int door)
{
    // Raised while the defaults are written, so the door relay time box does not store into the
    // record.
    ++m_syncing;
    txtOldID->setText(QStringLiteral("0"));
    txtPanelMAC->setText(QStringLiteral("0"));
    choose(m_workingMode, 0);
    txtPanelName->clear();
    for (std::size_t k = 0; k < 4; ++k) {
        txtLocalIPAddress[k]->setText(QStringLiteral("0"));
        txtLocalSubnetMask[k]->setText(QStringLiteral("0"));
    }
    txtLocalTCPPort->setText(QStringLiteral("0"));
    chkButtonActive->setChecked(true);
    chkLocalAPB->setChecked(false);
    chkGlobalAPB->setChecked(false);
    txtRelayMaster[0]->setText(QStringLiteral("1"));
    txtRelayMaster[1]->setText(QStringLiteral("1"));
    txtGroupNo[0]->setText(QStringLiteral("0"));
    txtGroupNo[1]->setText(QStringLiteral("0"));
    // Door fields are taken from the given slot only for doors 0 to 3. Other doors leave the name
    // and relay time boxes unchanged.
    if (door >= 0 && door <= 3) {
        txtReaderName->setText(slot.kapiAdi[std::size_t(door)]);
        txtRelayTime->setText(QString::number(slot.kapiRole[std::size_t(door)]));
    }
    --m_syncing;
    // The default model is chosen after m_syncing drops, so its rules run and show their effects
    // as a user's choice would.
    chooseOption(OptionGroup::opsPanelModel, 0);
}

void frmPanelSettings::setReaderListVisible(bool visible)
{
    // Hides or shows only the door table; its label and the door settings frame stay.
    FlexReaders->setVisible(visible);
}

} // namespace vt::panelsettings
