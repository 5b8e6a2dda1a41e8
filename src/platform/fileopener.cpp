/*
 * Opens a file by running the opener command with the file's path, then waiting with user input
 * excluded until it ends, fails to start, or outlasts waitMs. A path that is not a file gives
 * false at once. A command that is not found or fails to start hands the URL to the fallback, or
 * to QDesktopServices when there is none. An opener still running at the timeout counts as success
 * and deletes itself when it ends; a process-wide count tracks these.
 */
#include "platform/fileopener.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

namespace vt {

namespace {
// Raised when a running opener is released, lowered when that process is destroyed.
int g_runningOpeners = 0;
} // namespace

int DesktopFileOpener::runningOpeners()
{
    return g_runningOpeners;
}

DesktopFileOpener::DesktopFileOpener() : DesktopFileOpener(Options()) {}

DesktopFileOpener::DesktopFileOpener(Options options) : m_options(std::move(options)) {}

bool DesktopFileOpener::openFile(const QString &path)
{
    const QFileInfo info(path);
    // Directories and missing paths fail without running anything.
    if (!info.isFile())
        return false;
    const QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    const auto fallback = [this, &url] {
        return m_options.fallback ? m_options.fallback(url) : QDesktopServices::openUrl(url);
    };
    // An empty command skips the PATH search; findExecutable returns an empty string for a program
    // it cannot find, so both cases go to the fallback.
    const QString program =
        m_options.command.isEmpty() ? QString() : QStandardPaths::findExecutable(m_options.command);
    if (program.isEmpty())
        return fallback();

    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments({info.absoluteFilePath()});
    // Input and output go to the null device and errors to this process's own stream, so no output
    // builds up here.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QEventLoop loop;
    bool failedToStart = false;
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process.get(), &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failedToStart = true;
            loop.quit();
        }
    });
    // The timer has the loop as its context, so it cannot fire once the loop has gone out of
    // scope.
    QTimer::singleShot(m_options.waitMs, &loop, &QEventLoop::quit);
    process->start();
    // The opener answers quickly; while it does, the windows repaint but
    // take no clicks, so no second export starts behind this one.
    if (process->state() != QProcess::NotRunning && !failedToStart)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (failedToStart)
        return fallback();
    if (process->state() != QProcess::NotRunning) {
        // Still with the program it started: that one has the file. The
        // process is let go of when it ends, never killed.
        QProcess *running = process.release();
        // Its signals must not reach the loop, which goes out of scope on return.
        QObject::disconnect(running, nullptr, &loop, nullptr);
        ++g_runningOpeners;
        // This connection has no context object, so the count drops whenever the process is
        // destroyed.
        QObject::connect(running, &QObject::destroyed, [] { --g_runningOpeners; });
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return true;
    }
    // Ended within the wait: true only for a normal exit with code 0, so a crash or any non-zero
    // code gives false.
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

} // namespace vt
