// Where the panel settings window opens on a real desktop: a private X
// server of 1024 x 768 pixels, a window manager that draws frames and title
// bars, and a desktop bar along the top that the window manager keeps out
// of the free area. Offscreen, Qt only guesses a frame, and knows it before
// a window shows; a window manager draws its own, and Qt learns its size
// only once the window is up. The window must open whole on the free area,
// frame and title bar included, with its save, send and close buttons in
// sight without scrolling, on a CLIENT and on a SERVER, in Turkish and in
// English.
//
// The first test sets the desktop up and runs the second in a process of
// its own on it; run by itself elsewhere, the second skips.

#include "fitcheck.h"
#include "loopbackslots.h"
#include "windowfixture.h"

#include "panels/panellistmodel.h"
#include "panels/panelrebuild.h"
#include "panelsettings/frmpanelsettings.h"
#include "panelsettings/panelsettingsmodule.h"
#include "settings/configrecord.h"

#include <QAbstractButton>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <iostream>

using namespace vt;
using namespace vt::mainwindow;
using vt::panelsettings::frmPanelSettings;
using vt::panelsettings::PanelSettingsModule;

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kBarHeight = 40;
// Set in the process that runs on the desktop the first test set up.
const char *const kOnDesktop = "VT_TEST_ON_DESKTOP";

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A program the test started, stopped when this goes (asked first, then
// killed).
class Started
{
public:
    Started() = default;
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;
    ~Started()
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.closeWriteChannel();
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished();
        }
    }
    QString errors() { return QString::fromLocal8Bit(process.readAllStandardError()).trimmed(); }

    QProcess process;
};

// Waits, in the event loop, until process has a line to read or ends, or
// until another's end (what it waits on); false when no line came.
bool waitForLine(QProcess &process, const QProcess *other = nullptr)
{
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (process.canReadLine())
            loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    if (other)
        QObject::connect(other, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a limit for a desktop that never comes up: the line ends the wait.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    if (!process.canReadLine() && process.state() != QProcess::NotRunning)
        loop.exec();
    return process.canReadLine();
}

// The private desktop's environment: its display, Qt on X, and a home of
// its own (the window manager's and Qt's settings are never the user's).
QProcessEnvironment desktopEnvironment(const QString &display, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home).filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral(".local/share")));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
    return env;
}

TEST(PanelSettingsUnderAWindowManager, OpensWholeOnTheFreeAreaWithItsButtonsInReach)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = QDir(dir.path()).filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));

    // The X server, on a display it picks itself, listening on no network
    // port.
    Started x;
    x.process.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight)});
    if (!x.process.waitForStarted(30000))
        GTEST_SKIP() << "Xvfb does not start (tools/setup.sh installs it): " << x.process.errorString().toStdString();
    if (!waitForLine(x.process))
        GTEST_SKIP() << "Xvfb named no display: " << x.errors().toStdString();
    const QString display = QStringLiteral(":") + QString::fromLatin1(x.process.readLine().trimmed());
    const QProcessEnvironment env = desktopEnvironment(display, home);

    // The bar shows first, so the window manager finds it as it starts
    // and says so once it has taken the bar's strip off the free area.
    Started bar;
    bar.process.setProcessEnvironment(env);
    bar.process.start(QStringLiteral(VT_DESKTOPBAR), {QString::number(kBarHeight)});
    ASSERT_TRUE(bar.process.waitForStarted(30000)) << bar.process.errorString().toStdString();
    ASSERT_TRUE(waitForLine(bar.process)) << "the desktop bar: " << bar.errors().toStdString();
    ASSERT_EQ(bar.process.readLine().trimmed(), QByteArray("shown"));

    Started wm;
    wm.process.setProcessEnvironment(env);
    wm.process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!wm.process.waitForStarted(30000))
        GTEST_SKIP() << "openbox does not start (tools/setup.sh installs it): " << wm.process.errorString().toStdString();
    const bool ready = waitForLine(bar.process, &wm.process);
    if (!ready && wm.process.state() == QProcess::NotRunning)
        GTEST_SKIP() << "openbox stopped before it managed the desktop: " << wm.errors().toStdString();
    ASSERT_TRUE(ready) << "the desktop bar: " << bar.errors().toStdString();
    const QString free = QString::fromLatin1(bar.process.readLine().trimmed());
    ASSERT_EQ(free, QStringLiteral("ready 0 %1 %2 %3").arg(kBarHeight).arg(kScreenWidth).arg(kScreenHeight - kBarHeight))
        << "the free area the window manager tells";

    QProcessEnvironment childEnv = env;
    childEnv.insert(QString::fromLatin1(kOnDesktop), QStringLiteral("1"));
    childEnv.insert(QStringLiteral("GTEST_FILTER"), QStringLiteral("PanelSettingsOnTheDesktop.*"));
    Started child;
    child.process.setProcessEnvironment(childEnv);
    child.process.setProcessChannelMode(QProcess::MergedChannels);
    child.process.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.process.waitForFinished(280000)) << child.process.errorString().toStdString();
    const QString out = QString::fromLocal8Bit(child.process.readAll());
    // The openings it measured, in this test's output too.
    std::cout << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] PanelSettingsOnTheDesktop.")))
        << "the window was not tried on the desktop";
    EXPECT_FALSE(out.contains(QStringLiteral("[  SKIPPED ]")));
    EXPECT_EQ(child.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.process.exitCode(), 0);
    EXPECT_EQ(wm.process.state(), QProcess::Running) << "openbox stopped: " << wm.errors().toStdString();
}

// On the desktop set up above: the main window over a station with one
// panel, and its panel settings window opened for that panel by the
// button "Panel Ayarları", as the operator opens it.
class PanelSettingsOnTheDesktop : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kOnDesktop) || QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs on the desktop PanelSettingsUnderAWindowManager sets up";
        WindowFolder::SetUp();
    }

    // A fresh folder for a SERVER, or a CLIENT that watches the panel, in
    // language (0 Turkish, 1 English), with the panel in slot 1.
    void writeFolder(bool server, int language)
    {
        freshFolder();
        {
            db::Database db = makeDatabase();
            // Nobody answers at the panel's address: the window only opens.
            ASSERT_TRUE(panels::rebuildPanelSettings(db, {test::entrancePanel(test::unusedLoopbackPort())}).ok);
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), folder().languageDatabase()));
        writeConfig([this, server, language](ConfigRecord &c) {
            c.Configured = ConfigRecord::kConfiguredMarker;
            c.StationMode = server ? 1 : 0;
            c.Language = language;
            if (!server) {
                c.RemoteDbPath = folder().mainDatabase();
                c.setWatchPanel(1, 1);
            }
        });
    }
};

// The window manager has framed window: Qt knows the frame it drew.
bool framed(const QWidget *window)
{
    const QWindow *handle = window->windowHandle();
    return handle && handle->isExposed() && !handle->frameMargins().isNull();
}

// What keeps the operator from the window's title bar or from one of its
// buttons as it stands, without moving it or scrolling it; empty when
// nothing does.
QStringList reachFaults(QWidget *window, const QList<QWidget *> &buttons)
{
    QStringList out;
    const QRect free = window->screen()->availableGeometry();
    if (!free.contains(window->frameGeometry()))
        out << QStringLiteral("the window with its frame stands at %1, off the free area %2")
                   .arg(rectText(window->frameGeometry()), rectText(free));
    for (QWidget *b : buttons) {
        const QString name = b->objectName() + QStringLiteral(" \"") + static_cast<QAbstractButton *>(b)->text() +
                             QStringLiteral("\"");
        if (!b->isVisible()) {
            out << name + QStringLiteral(" does not show");
            continue;
        }
        // Whole in sight: not behind the edge of a scrolled page nor a
        // scroll bar, nor off the window or the free area.
        const QRect shown = b->visibleRegion().boundingRect();
        const QRect inWindow(b->mapTo(window, QPoint(0, 0)), b->size());
        const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (shown != b->rect() || !window->rect().contains(inWindow) || !free.contains(onScreen))
            out << name + QStringLiteral(" at %1 on the screen, %2 of it in sight in a window of %3x%4")
                              .arg(rectText(onScreen), rectText(shown))
                              .arg(window->width())
                              .arg(window->height());
        for (const QString &f : test::controlFaults(b))
            out << f;
    }
    return out;
}

TEST_F(PanelSettingsOnTheDesktop, OpensWholeOnTheFreeAreaWithItsButtonsInReach)
{
    const struct
    {
        bool server;
        int language;
        const char *what;
        QStringList captions;   // of the four buttons, as the buttons list below
    } cases[] = {
        {false, 0, "CLIENT, Turkish", {"Ayarları Kaydet", "Ayarları Gönder", "UDP İle Gönder", "Kapat"}},
        {true, 0, "SERVER, Turkish", {"Ayarları Kaydet", "Ayarları Gönder", "UDP İle Gönder", "Kapat"}},
        {false, 1, "CLIENT, English", {"Save Settings", "Send Settings", "Send by UDP", "Close"}},
        {true, 1, "SERVER, English", {"Save Settings", "Send Settings", "Send by UDP", "Close"}},
    };
    const QRect free(0, kBarHeight, kScreenWidth, kScreenHeight - kBarHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::primaryScreen()->availableGeometry() == free; }, 60000))
        << "the free area Qt reads: " << rectText(QGuiApplication::primaryScreen()->availableGeometry()).toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeFolder(c.server, c.language);
        s = station();
        StartupResult result;
        auto w = loadWindow(true, result);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
        w->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return framed(w.get()); }, 60000)) << "the main window was never framed";
        // The first window, placed before any frame was known, stands whole
        // on the free area once the window manager has framed it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return free.contains(w->frameGeometry()); }, 60000))
            << "the main window's frame stands at " << rectText(w->frameGeometry()).toStdString();
        w->selectPage(4);
        w->clockTimer()->stop();
        auto *list = w->control<QTableView>(QStringLiteral("FlexPanel"));
        list->setCurrentIndex(list->model()->index(panels::PanelListModel::rowOfSlot(1), 0));
        auto &module = this->module<PanelSettingsModule>(*w);

        QStringList faults{QStringLiteral("the window was never framed")};
        QString opening;
        const bool opened = test::withDialog([&module] { module.cmdPanelSettings_Click(); }, [&](QWidget *d) {
            auto *f = qobject_cast<frmPanelSettings *>(d);
            ASSERT_TRUE(f);
            const QList<QWidget *> buttons{f->cmdSaveSettings, f->cmdSend, f->chkUseUDP, f->cmdClose};
            for (int i = 0; i < buttons.size(); ++i)
                EXPECT_EQ(static_cast<QAbstractButton *>(buttons[i])->text(), c.captions[i]);
            // Once the window manager has framed it, the window stands where
            // the program puts it for that frame; until then it may still
            // move.
            (void)QTest::qWaitFor(
                [&] {
                    if (!framed(f))
                        return false;
                    faults = reachFaults(f, buttons);
                    return faults.isEmpty();
                },
                60000);
            const QMargins frame = f->windowHandle()->frameMargins();
            opening = QStringLiteral("%1: opens %2x%3, frame at %4 (margins %5,%6,%7,%8) on the free area %9")
                          .arg(QLatin1String(c.what))
                          .arg(f->width())
                          .arg(f->height())
                          .arg(rectText(f->frameGeometry()))
                          .arg(frame.left())
                          .arg(frame.top())
                          .arg(frame.right())
                          .arg(frame.bottom())
                          .arg(rectText(f->screen()->availableGeometry()));
        });
        EXPECT_TRUE(opened) << "the window did not open";
        std::cout << "opening " << opening.toStdString() << "; the main window's frame at "
                  << rectText(w->frameGeometry()).toStdString() << " inner " << rectText(w->geometry()).toStdString() << "\n";
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        w->close();
    }
}

} // namespace
