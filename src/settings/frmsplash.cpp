/*
 * Shows a start-up window while the configuration and the language database load, and reports long
 * database work in a status line. The caller runs Form_Load; false means start-up stops. After
 * that the timer, a key, a click or a close event ends the window through closeOnce. closeOnce
 * runs once, takes the single-instance lock, and emits mainWindowRequested or startRefused with an
 * exit code. m_updating records whether a wait cursor has been pushed; endDatabaseUpdate pops it,
 * and the destructor calls it so the cursor does not outlive the window.
 */
#include "settings/frmsplash.h"

#include "settings/configstore.h"
#include "settings/instanceguard.h"
#include "settings/messageservice.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace vt {

namespace {

// Draws the logo at run time: a filled 160x56 pixmap with bold white 20-point text centred on it.
QPixmap drawLogo()
{
    QPixmap pm(160, 56);
    pm.fill(QColor(0x1f, 0x4e, 0x79));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(20);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("VT-480"));
    return pm;
}

} // namespace

frmSplash::frmSplash(ConfigStore &config, Translator &translator, MessageService &messages,
                     InstanceGuard &instance, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_config(config),
      m_translator(translator),
      m_messages(messages),
      m_instance(instance),
      m_tmSplash(new QTimer(this)),
      m_picVeltranoLogo(new QLabel),
      m_lblProductName(new QLabel(QStringLiteral("VT-480 Geçiş Kontrol Sistemi"))),
      m_lblVersion(new QLabel(QStringLiteral("V2.11"))),
      m_lblStatus(new QLabel)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Strong focus lets key presses reach keyPressEvent, so a key closes the window.
    setFocusPolicy(Qt::StrongFocus);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::Box);
    auto *pictures = new QFrame(frame);
    pictures->setObjectName(QStringLiteral("Pictures"));
    m_picVeltranoLogo->setObjectName(QStringLiteral("picVeltranoLogo"));
    m_picVeltranoLogo->setPixmap(drawLogo());
    // Hidden until Form_Load has loaded the configuration.
    m_picVeltranoLogo->setVisible(false);
    m_lblProductName->setObjectName(QStringLiteral("lblProductName"));
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // Empty but holding its line: a note put in while the program is busy
    // paints at once, with no layout pass that would need the event loop.
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setAlignment(Qt::AlignCenter);
    m_lblStatus->setMinimumHeight(m_lblStatus->fontMetrics().height());
    QFont big = m_lblProductName->font();
    // The product name is set six points above the label's default size, in bold.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    m_lblProductName->setFont(big);

    auto *inner = new QVBoxLayout(pictures);
    inner->addWidget(m_picVeltranoLogo, 0, Qt::AlignHCenter);
    inner->addWidget(m_lblProductName, 0, Qt::AlignHCenter);
    inner->addWidget(m_lblVersion, 0, Qt::AlignHCenter);
    inner->addWidget(m_lblStatus);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(pictures);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    resize(480, 260);

    // A click anywhere on the window closes it, children included.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    m_tmSplash->setObjectName(QStringLiteral("tmSplash"));
    // kTickMs is the default interval; setTickInterval can change it before or after start.
    m_tmSplash->setInterval(kTickMs);
    connect(m_tmSplash, &QTimer::timeout, this, &frmSplash::tmSplash_Timer);
}

frmSplash::~frmSplash()
{
    endDatabaseUpdate();
}

void frmSplash::setTickInterval(int ms)
{
    m_tmSplash->setInterval(ms);
}

// Resets the tick count, so showing the window again starts a fresh count.
bool frmSplash::Form_Load()
{
    m_ticks = 0;
    // The font table is a constant of language.h: nothing to fill.
    m_config.LoadConfig();
    m_picVeltranoLogo->setVisible(true);
    m_lblProductName->setText(m_translator.Translate(QStringLiteral("VT-480 Geçiş Kontrol Sistemi")));
    // On failure the timer is never started, so the window does not close by itself; the caller
    // acts on the false.
    if (!m_translator.open(m_config.dataFolder())) {
        // Nothing has been set up: the empty Config.cfg the load above may
        // have made would only greet the next start as a new station.
        m_config.discardCreatedFile();
        m_messages.inform(Msg("Dil seçenekleri veritabanına bağlantı sağlanamadı") + ". "
                          + Msg("Program kapatılacak") + "!" + "\n" + m_translator.openFailureDetail());
        return false;
    }
    // The captions are translated only after the language database has opened.
    TranslateForm(this, m_translator);
    m_tmSplash->start();
    return true;
}

void frmSplash::showDatabaseUpdate()
{
    // setOverrideCursor stacks, and each push needs its own restore. The flag keeps the stack to
    // one push however often this is called.
    if (m_updating)
        return;
    m_updating = true;
    m_lblStatus->setText(m_translator.Translate(QStringLiteral("Veritabanı güncelleniyor...")));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The work that follows holds the event loop: paint now.
    if (isVisible())
        repaint();
}

void frmSplash::showOwedZeroing(int percent)
{
    // A negative percent ends the display. For example, -1 clears the status and restores the
    // cursor.
    if (percent < 0) {
        endDatabaseUpdate();
        return;
    }
    if (!m_updating) {
        m_updating = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // The value is clamped: 130 is shown as 100. The text is translated through the translator
    // before it is shown.
    m_lblStatus->setText(Msg("Silinen kayıtların yeri sıfırlanıyor: %%1", {QString::number(qMin(percent, 100))})
                             .render([this](const QString &key) { return m_translator.Translate(key); }));
    // The work goes on between the pauses: paint now.
    if (isVisible())
        repaint();
}

void frmSplash::endDatabaseUpdate()
{
    // Does nothing when no update is shown, so the destructor and a negative percent can both call
    // it.
    if (!m_updating)
        return;
    m_updating = false;
    QGuiApplication::restoreOverrideCursor();
    m_lblStatus->clear();
    if (isVisible())
        repaint();
}

void frmSplash::tmSplash_Timer()
{
    // The window closes on the timeout after kTicksShown ticks. If kTicksShown were 3, ticks 1, 2
    // and 3 count and the fourth timeout closes it.
    if (m_ticks < kTicksShown)
        ++m_ticks;
    else
        closeOnce();
}

void frmSplash::keyPressEvent(QKeyEvent *)
{
    closeOnce();
}

void frmSplash::mousePressEvent(QMouseEvent *)
{
    closeOnce();
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    // A press on any filtered child closes the window and is consumed, so the child never sees it.
    if (event->type() == QEvent::MouseButtonPress) {
        closeOnce();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// close() at the end of closeOnce comes back here; the m_closing check stops that second call at
// once.
void frmSplash::closeEvent(QCloseEvent *event)
{
    closeOnce();
    event->accept();
}

void frmSplash::closeOnce()
{
    if (m_closing)
        return;
    // Set first, so the re-entry through close() returns before the lock is taken a second time.
    m_closing = true;
    m_tmSplash->stop();
    // The lock decides whether the program starts; only the Held outcome asks for the main window.
    switch (m_instance.acquire()) {
    case InstanceGuard::Lock::HeldElsewhere:
        m_messages.inform(Msg("Veltrano VT-480 Geçiş Kontrol Paneli Yazılımı V2.1 şu anda zaten çalışıyor, veya düzgün kapatılmamış.")
                          + "\n" + Msg("Windows Görev Yöneticisi -> İşlemler sekmesini kullanarak sonlandırınız!"));
        // Two signals are sent in this order, the second carrying the second-copy exit code.
        emit secondCopyRefused();
        emit startRefused(kExitSecondCopy);
        break;
    case InstanceGuard::Lock::CannotCreate:
        // Not another copy: the data folder cannot be written.
        m_messages.inform(Msg("Kilit dosyası oluşturulamadı, veri klasörüne yazılamıyor:") + "\n"
                              + QDir::toNativeSeparators(m_instance.lockFilePath()) + "\n" + Msg("Program kapatılacak")
                              + "!",
                          MsgIcon::Critical);
        emit startRefused(kExitNoLockFile);
        break;
    case InstanceGuard::Lock::Held:
        emit mainWindowRequested();
        break;
    }
    close();
}

} // namespace vt
