#pragma once

// A helper process (vt_test_station) a test talks to line by line: a
// station, a program that holds the main file in WAL mode or writes to it,
// or a reader of the file's header that holds no connection of its own.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

namespace vt::test {

class ChildProcess
{
public:
    ~ChildProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    bool start(const QStringList &arguments)
    {
        process.setProgram(QStringLiteral(VT_TEST_STATION));
        process.setArguments(arguments);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        return process.waitForStarted(10000);
    }

    // Waits, the event loop running, until the process has printed a line
    // that starts with prefix; that line, or a null string when the process
    // ended or the deadline passed first.
    QString waitFor(const QString &prefix, int ms = 60000)
    {
        const QDeadlineTimer deadline(ms);
        for (;;) {
            readLines();
            for (int i = m_checked; i < lines.size(); ++i)
                if (lines.at(i).startsWith(prefix)) {
                    m_checked = i + 1;
                    return lines.at(i);
                }
            if (process.state() == QProcess::NotRunning || deadline.hasExpired())
                return {};
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            process.waitForReadyRead(10);
        }
    }

    // The lines printed so far that start with prefix.
    QStringList linesStartingWith(const QString &prefix)
    {
        readLines();
        QStringList found;
        for (const QString &line : std::as_const(lines))
            if (line.startsWith(prefix))
                found << line;
        return found;
    }

    void send(const QString &line) { process.write((line + QLatin1Char('\n')).toUtf8()); }

    // Ends the input and waits for the process to end, the event loop
    // running; its exit status, or -1 when it did not end in time.
    int finish(int ms = 60000)
    {
        process.closeWriteChannel();
        const QDeadlineTimer deadline(ms);
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            process.waitForFinished(10);
        }
        readLines();
        if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

    // Runs the helper to its end: its exit status (-1: it did not end) and
    // output.
    static int run(const QStringList &arguments, QStringList *output = nullptr)
    {
        ChildProcess child;
        if (!child.start(arguments))
            return -1;
        const int code = child.finish();
        if (output)
            *output = child.lines;
        return code;
    }

    QProcess process;
    QStringList lines;

private:
    void readLines()
    {
        while (process.canReadLine())
            lines << QString::fromUtf8(process.readLine()).trimmed();
    }

    int m_checked = 0;
};

// Bytes 18 and 19 of the file's header, read by a process that holds no
// connection to it: "1 1" for the rollback journal, "2 2" for WAL.
inline QString journalBytesOnDisk(const QString &file)
{
    QStringList output;
    if (ChildProcess::run({QStringLiteral("header"), file}, &output) != 0)
        return QStringLiteral("unreadable");
    return output.value(0);
}

} // namespace vt::test
