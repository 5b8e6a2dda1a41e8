// The program's file dialog where the platform brings a file dialog of its
// own: on X with Qt's GTK3 theme, on a private X server this test starts.
// There Qt makes the widgets of its own dialog, and so their file-system
// model, only once it is told not to use the platform's: a dialog given its
// icon provider before that keeps Qt's default one, which reads every file
// it lists. Offscreen, Qt always makes its widgets at once, so only this
// test catches the order.

#include "database/schema.h"
#include "openwatch.h"
#include "schemafixture.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// A private X server on a display it picks itself (-displayfd), listening
// on no network port; stopped when this goes.
class PrivateXServer
{
public:
    PrivateXServer()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1280x1024x24")});
        if (!m_server.waitForStarted(10000)) {
            m_error = QStringLiteral("Xvfb does not start (tools/setup.sh installs it): ") + m_server.errorString();
            return;
        }
        // The display's number, once the server takes connections.
        while (!m_server.canReadLine() && m_server.state() == QProcess::Running)
            m_server.waitForReadyRead(30000);
        const QByteArray line = m_server.readLine().trimmed();
        if (line.isEmpty())
            m_error = QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        else
            m_display = QStringLiteral(":") + QString::fromLatin1(line);
    }
    ~PrivateXServer()
    {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.terminate();
        if (!m_server.waitForFinished(10000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    const QString &display() const { return m_display; }
    const QString &error() const { return m_error; }

private:
    QProcess m_server;
    QString m_display;
    QString m_error;
};

// The environment of a program on the private X server with Qt's GTK3
// theme, with a home of its own: the desktop's and Qt's settings and
// caches are never the user's.
QProcessEnvironment gtkEnvironment(const PrivateXServer &x, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
    env.insert(QStringLiteral("DISPLAY"), x.display());
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home).filePath(QStringLiteral(".cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral(".local/share")));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

TEST(FileDialogUnderGtk, ListsTheDatabaseByItsNameWhereThePlatformHasADialogOfItsOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = QDir(dir.path()).filePath(QStringLiteral("data"));
    const QString home = QDir(dir.path()).filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(data));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString file = QString::fromLatin1(schema::kMainDatabaseFileName);
    ASSERT_TRUE(test::copySchemaDatabase(QDir(data).filePath(file)).isOpen());

    PrivateXServer x;
    ASSERT_TRUE(x.error().isEmpty()) << x.error().toStdString();

    test::OpenWatch watch(data);
    ASSERT_TRUE(watch.ok());
    QProcess child;
    child.setProcessEnvironment(gtkEnvironment(x, home));
    child.start(QStringLiteral(VT_FILEDIALOGSHOW), {data, file});
    ASSERT_TRUE(child.waitForFinished(90000)) << child.errorString().toStdString();
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    SCOPED_TRACE(err.toStdString());
    EXPECT_TRUE(out.contains(QStringLiteral("own dialog: yes")))
        << "the platform brought no dialog of its own, so nothing was tried: " << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("listed: "))) << out.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(watch.take({file, file + QStringLiteral("-journal")}), QStringList())
        << "the dialog opened the database";
}

// Every file dialog of the program, and Qt's print dialog, as the offscreen
// tests show them (started on the data folder and on the database itself,
// while the program reads and while it writes), under the GTK3 theme: the
// file-dialog tests run again in a process of their own on the private X
// server, and say first that the platform brought a dialog of its own.
TEST(FileDialogUnderGtk, NoDialogOfTheProgramOpensTheDatabaseAndTheProgramKeepsItsLocks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = QDir(dir.path()).filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));

    PrivateXServer x;
    ASSERT_TRUE(x.error().isEmpty()) << x.error().toStdString();

    QProcessEnvironment env = gtkEnvironment(x, home);
    env.insert(QStringLiteral("VT_PLATFORM_FILE_DIALOG"), QStringLiteral("yes"));
    env.insert(QStringLiteral("GTEST_FILTER"), QStringLiteral("PlatformFileDialog.*:FileDialogs.*"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(VT_FILEDIALOGTESTS), {});
    ASSERT_TRUE(child.waitForFinished(240000)) << child.errorString().toStdString();
    const QString out = QString::fromLocal8Bit(child.readAll());
    SCOPED_TRACE(out.toStdString());
    EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] PlatformFileDialog.IsThePlatformsOwnWhereTheRunSaysSo")))
        << "the platform brought no dialog of its own, so nothing was tried";
    EXPECT_TRUE(out.contains(QStringLiteral("[       OK ] FileDialogs.NoneStartedOnTheDatabaseOpensIt")));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
}

} // namespace
