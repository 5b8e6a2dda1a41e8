// Opening a file through the desktop's opener command: whether a program
// took the file is what the command's exit status says, and without the
// command the file goes to the fallback. The commands are fakes; no test
// starts a desktop program.

#include "platform/fileopener.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// A fake opener: writes the argument it was given beside itself, then exits
// with the status asked.
QString fakeOpener(const QTemporaryDir &dir, const QString &name, int status)
{
    const QString path = dir.filePath(name);
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.arg\"\nexit %1\n").arg(status).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString argumentGiven(const QString &opener)
{
    QFile f(opener + QStringLiteral(".arg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(DesktopFileOpener, TellsWhetherAProgramTookTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Personel Raporu 2026-03-15.xlsx"));
    QFile(file).open(QIODevice::WriteOnly);
    const struct
    {
        const char *what;
        QString command;
        bool fallbackAnswers;
        bool opened;
        bool commandRan;
        bool fellBack;
    } cases[] = {
        {"a program took it", fakeOpener(dir, QStringLiteral("opens"), 0), false, true, true, false},
        {"no program for the kind of file", fakeOpener(dir, QStringLiteral("noprogram"), 3), true, false, true, false},
        {"the opener failed", fakeOpener(dir, QStringLiteral("fails"), 4), true, false, true, false},
        {"no opener command, the fallback opens", dir.filePath(QStringLiteral("missing")), true, true, false, true},
        {"no opener command, nor a fallback opener", dir.filePath(QStringLiteral("missing")), false, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QUrl> fallen;
        DesktopFileOpener::Options options;
        options.command = c.command;
        options.fallback = [&](const QUrl &url) {
            fallen << url;
            return c.fallbackAnswers;
        };
        DesktopFileOpener opener(options);
        EXPECT_EQ(opener.openFile(file), c.opened);
        EXPECT_EQ(argumentGiven(c.command), c.commandRan ? QFileInfo(file).absoluteFilePath() : QString());
        EXPECT_EQ(fallen, c.fellBack ? QList<QUrl>{QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath())}
                                     : QList<QUrl>());
        QFile::remove(c.command + QStringLiteral(".arg"));
    }

    // A file that is not there is opened by nothing: nothing runs.
    DesktopFileOpener::Options options;
    options.command = fakeOpener(dir, QStringLiteral("unused"), 0);
    options.fallback = [](const QUrl &) { return true; };
    EXPECT_FALSE(DesktopFileOpener(options).openFile(dir.filePath(QStringLiteral("gone.xlsx"))));
    EXPECT_EQ(argumentGiven(options.command), QString());
}

// An opener that stays with the program it started has given the file to
// it: after the wait it counts as opened, and it is left to run, not killed.
TEST(DesktopFileOpener, AnOpenerStillRunningAfterTheWaitOpenedTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("r.xlsx"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString opener = dir.filePath(QStringLiteral("stays"));
    QFile script(opener);
    script.open(QIODevice::WriteOnly);
    // Waits for the test to let it end, then leaves its mark.
    script.write("#!/bin/sh\nwhile [ ! -e \"$0.go\" ]; do sleep 0.05; done\ntouch \"$0.ended\"\nexit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DesktopFileOpener::Options options;
    options.command = opener;
    options.waitMs = 100;
    options.fallback = [](const QUrl &) { return false; };
    EXPECT_TRUE(DesktopFileOpener(options).openFile(file));
    QFile(opener + QStringLiteral(".go")).open(QIODevice::WriteOnly);
    // It ends on its own once let go; the test waits (with a generous
    // bound) for its mark, which a killed opener never leaves.
    QDeadlineTimer deadline(20000);
    while (!QFile::exists(opener + QStringLiteral(".ended")) && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(opener + QStringLiteral(".ended")));
    // And once ended, what watched it goes too.
    while (DesktopFileOpener::runningOpeners() > 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(DesktopFileOpener::runningOpeners(), 0);
}
