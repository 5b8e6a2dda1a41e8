/*
 * Builds a throwaway station for the documentation pictures: a temporary folder seeded as a
 * loopback site, loopback sockets standing in for the panel side, and the real main window started
 * over it. Stage::open prepares all of this, and show and grab then drive the window it built,
 * each waiting on the event loop through settle. The free functions help scenes: writePanel fills
 * a panel row, drawPhoto paints a sample photo, grabWindowDuring catches a window that a trigger
 * opens, and composeOver paints a dialog with a drawn frame onto a main-window picture.
 */
#include "stage.h"

#include "app/modules.h"
#include "mainwindow/clocktimer.h"
#include "platform/networktargets.h"
#include "settings/operatorsession.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>

namespace vt::shots {

Stage::Stage() = default;

// m_window stays null when open fails before building it, hence the check; stopping the clock
// keeps a tick from running during teardown.
Stage::~Stage()
{
    if (m_window && m_window->clockTimer())
        m_window->clockTimer()->stop();
}

QString Stage::photosFolder() const
{
    return QDir(m_dir.path()).filePath(QString::fromLatin1(mainwindow::DataFolder::kPhotosFolder));
}

// The order matters: the sockets come first so their ports reach the seed, the folder and its
// network targets are written before the database and files are touched, and the window is built
// last so Form_Load reads a finished station. On any failure, m_error says why and false is
// returned.
bool Stage::open(const StageOptions &options)
{
    // Port 0 lets the system pick a free loopback port; m_panel's port becomes the fake panel
    // port, and m_segment's becomes the panel broadcast port.
    if (!m_dir.isValid() || !m_panel.listen(QHostAddress::LocalHost, 0)
        || !m_second.listen(QHostAddress::LocalHost, 0) || !m_segment.bind(QHostAddress::LocalHost, 0)) {
        m_error = QStringLiteral("cannot prepare a temporary folder and listen on loopback");
        return false;
    }
    const mainwindow::DataFolder data = folder();
    mainwindow::SeedOptions seed;
    seed.fakePanelPort = m_panel.port();
    seed.sampleCardHolders = options.sampleCardHolders;
#ifdef VT_DEFAULT_LANG_DB
    seed.languageDatabaseSource = QStringLiteral(VT_DEFAULT_LANG_DB);
#endif
    const mainwindow::SeedReport report = mainwindow::seedLoopbackFolder(data, seed);
    if (!report.ok) {
        m_error = report.error;
        return false;
    }
    // A panel search reaches this stage's segment only, and the live side
    // takes ports nobody holds now: the settings file reads 0 as the site
    // default, which a quick start running beside may hold (its fake panel
    // would send this stage live events).
    const auto freeUdpPort = [] {
        // Binds and releases at once, returning the port the system chose, or 0 when the bind
        // fails; the port is only known free at that moment.
        QUdpSocket s;
        return s.bind(QHostAddress::LocalHost, 0) ? s.localPort() : quint16(0);
    };
    NetworkTargets targets = NetworkTargets::loopback();
    targets.pcBroadcastPort = freeUdpPort();
    targets.liveEventPort = freeUdpPort();
    targets.liveProbePort = freeUdpPort();
    targets.panelBroadcastPort = m_segment.port();
    data.writeNetworkTargets(targets);
    QDir().mkpath(photosFolder());
    if (options.seed) {
        auto opened = db::Database::open(data.mainDatabase());
        if (!opened) {
            m_error = opened.error();
            return false;
        }
        // The scene's seed runs on the opened main database before the window starts.
        options.seed(opened.value());
    }
    if (options.files && !options.files()) {
        m_error = QStringLiteral("cannot write the sample files");
        return false;
    }

    m_config = std::make_unique<ConfigStore>(data.path());
    m_translator = std::make_unique<Translator>(m_config->config());
    m_messages.setDefaultAnswer(true);
    m_context = std::make_unique<mainwindow::MainContext>(data, *m_config, *m_translator, m_messages);
    m_context->qtTranslations = &m_qtTranslations;
    // The gate's callback and logIn both sign the session in under the same name, so no login
    // prompt waits for input.
    m_gate = std::make_unique<SupervisorGate>(m_context->session, m_messages, [this] {
        m_context->session.loggedInAs(QStringLiteral("david"), true);
    });
    m_window = std::make_unique<mainwindow::frmMain>(*m_context);
    m_window->setSupervisorGate(m_gate.get());
    mainwindow::installModules(*m_window, *m_context);
    m_window->setCloseWaitMs(10);
    m_window->logIn = [this](const QString &) {
        m_context->session.loggedInAs(QStringLiteral("david"), true);
        return true;
    };
    const mainwindow::StartupResult result = m_window->Form_Load();
    if (result.outcome != mainwindow::StartupOutcome::Ready) {
        // The start-up detail is followed by every message the window showed, one per line.
        m_error = QStringLiteral("the main window did not start: %1 %2")
                      .arg(result.detail, m_messages.texts().join(QLatin1Char('\n')));
        return false;
    }
    m_window->show();
    // The clock as its first tick would show it; a tick here would also run
    // the sample station's first backup.
    m_window->clockTimer()->stop();
    const QDateTime now = QDateTime::currentDateTime();
    // Filled by hand because the timer is stopped, using the same day/month/year and 24-hour
    // formats as a tick.
    m_window->control<QLabel>(QStringLiteral("lblDate"))->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
    m_window->control<QLabel>(QStringLiteral("lblClock"))->setText(now.toString(QStringLiteral("HH:mm:ss")));
    settle();
    return true;
}

void Stage::show(int page, int subPage)
{
    m_window->selectPage(page);
    if (subPage > 0)
        m_window->selectSubPage(subPage);
    settle();
}

// The do-while makes at least one pass even for 0 ms; each pass blocks at most 10 ms, so the wait
// can overrun ms by up to that much.
void Stage::settle(int ms)
{
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    while (t.elapsed() < ms);
}

QPixmap Stage::grab()
{
    settle();
    return m_window->grab();
}

// Updates only the existing PanelSettings row whose [Sira No] equals slot, so a missing row stays
// missing. Odd doors get type 1 and even doors type 2, doors 1 and 2 sit in zone 1 and doors 3 and
// 4 in zone 2, and only named doors are active (-1). For doors {"A","B"}, door 3 gets an empty
// name, type 1, zone 2 and active 0.
void writePanel(db::Database &db, int slot, int serial, const QString &name, const QStringList &doors,
                quint16 port)
{
    db::Bindings b{{QStringLiteral(":slot"), slot},
                   {QStringLiteral(":serial"), serial},
                   {QStringLiteral(":name"), name},
                   {QStringLiteral(":port"), port}};
    QString set;
    for (int d = 1; d <= 4; ++d) {
        const QString door = doors.value(d - 1);
        // The four door clauses, with parameters :d1 to :a4, are appended after the fixed columns
        // through %1.
        set += QStringLiteral(", [Kapi%1 Adi] = :d%1, [Kapi%1 Kapi Tipi] = :t%1, [Kapi%1 Lokal Bolge] = :z%1, "
                              "[Kapi%1 Aktif] = :a%1")
                   .arg(d);
        b.append({QStringLiteral(":d%1").arg(d), door});
        b.append({QStringLiteral(":t%1").arg(d), d % 2 == 1 ? 1 : 2});
        b.append({QStringLiteral(":z%1").arg(d), d <= 2 ? 1 : 2});
        b.append({QStringLiteral(":a%1").arg(d), door.isEmpty() ? 0 : -1});
    }
    db.exec(QStringLiteral("UPDATE PanelSettings SET [Seri No] = :serial, [Panel ID] = :slot, [Panel Adi] = :name, "
                           "[Panel IP1] = 127, [Panel IP2] = 0, [Panel IP3] = 0, [Panel IP4] = 1, "
                           "[Panel TCP Port] = :port, [Panel Global Bolge1] = 1, [Panel Global Bolge2] = 2%1 "
                           "WHERE [Sira No] = :slot")
                .arg(set),
            b);
}

// The head ellipse is centred at (198,150), and the shoulders run from y 262 to 462, so the
// image's 396-pixel bottom crops them; the result is whether the JPEG was saved.
bool drawPhoto(const QString &file, const QColor &background, const QColor &figure)
{
    QImage photo(396, 396, QImage::Format_RGB32);
    photo.fill(background);
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(figure);
    p.drawEllipse(QPointF(198, 150), 78, 88);
    p.drawRoundedRect(QRectF(70, 262, 256, 200), 110, 110);
    p.end();
    return photo.save(file, "JPG");
}

namespace {

// Whether w is of the class named, with or without its namespaces.
bool isOfClass(const QWidget *w, const char *className)
{
    // Walks up the superclass chain, so a subclass also matches; "Dialog" matches "ns::Dialog"
    // through the "::" suffix, but not "MyDialog".
    const QByteArray wanted(className);
    for (const QMetaObject *m = w->metaObject(); m; m = m->superClass()) {
        const QByteArray name(m->className());
        if (name == wanted || name.endsWith("::" + wanted))
            return true;
    }
    return false;
}

QWidget *openWindowOf(const char *className)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && isOfClass(w, className))
            return w;
    return nullptr;
}

} // namespace

// The 20 ms timer only fires while events are processed, so this relies on trigger running an
// event loop, such as a modal dialog's. Without keepDrawing, the first grab is kept and a modal
// window is rejected or closed so trigger can return; with keepDrawing, the picture is refreshed
// on every tick and the window is left open. The result is null if the window never appeared.
QPixmap grabWindowDuring(const std::function<void()> &trigger, const char *className, bool keepDrawing)
{
    QPixmap picture;
    int seen = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = openWindowOf(className);
        if (!w)
            return;
        // A few turns of the loop first, so its layout and first paint are
        // done.
        if (++seen < 3)
            return;
        if (picture.isNull() || keepDrawing)
            picture = w->grab();
        if (!keepDrawing && w->isModal()) {
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->reject();
            else
                w->close();
        }
    });
    poll.start();
    trigger();
    poll.stop();
    // A window that stays open after trigger returned.
    if (QWidget *w = openWindowOf(className)) {
        Stage::settle();
        if (picture.isNull() || keepDrawing)
            picture = w->grab();
        w->close();
    }
    return picture;
}

// A window frame is painted by hand: a 1-pixel Dark border, a title bar one font height plus 10
// tall in Highlight, and a shadow offset by 4,4. For a 300x200 dialog with a 16-pixel font, the
// title is 26, the outer size is 302x228, and on a 1000x700 main picture it lands at (349,236).
QPixmap composeOver(const QPixmap &main, QWidget &dialog)
{
    const QPixmap inner = dialog.grab();
    const QPalette pal = dialog.palette();
    constexpr int kBorder = 1;
    const int title = dialog.fontMetrics().height() + 10;
    const QSize outer(inner.width() + 2 * kBorder, inner.height() + title + 2 * kBorder);
    const QPoint at((main.width() - outer.width()) / 2, (main.height() - outer.height()) / 2);

    QPixmap picture = main;
    QPainter p(&picture);
    p.fillRect(QRect(at + QPoint(4, 4), outer), QColor(0, 0, 0, 60)); // a soft shadow
    p.fillRect(QRect(at, outer), pal.color(QPalette::Dark));
    p.fillRect(QRect(at + QPoint(kBorder, kBorder), QSize(inner.width(), title)), pal.color(QPalette::Highlight));
    p.setPen(pal.color(QPalette::HighlightedText));
    p.setFont(dialog.font());
    p.drawText(QRect(at + QPoint(kBorder + 8, kBorder), QSize(inner.width() - 16, title)),
               Qt::AlignVCenter | Qt::AlignLeft, dialog.windowTitle());
    p.drawPixmap(at + QPoint(kBorder, kBorder + title), inner);
    p.end();
    return picture;
}

} // namespace vt::shots
