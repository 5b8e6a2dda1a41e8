#pragma once

// Another station that writes the file steadily, in a process of its own
// (vt_test_dbpeer writer): it commits one statement every few milliseconds
// until stopped, and tells how many commits it made, how many failed and
// the longest one took, its waits for locks included. Whoever uses it names
// the helper program (tests and benchmarks pass its path from the build).

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vt::test {

class SteadyWriter
{
public:
    struct Outcome
    {
        bool ok = false;      // the process ran and reported
        long commits = 0;
        long failures = 0;
        double longestMs = 0;
        QString error;
    };

    SteadyWriter(const QString &program, const QString &file, int intervalMs, const QString &sql)
    {
        m_process.start(program, {QStringLiteral("writer"), file, QString::number(intervalMs), sql});
    }
    ~SteadyWriter()
    {
        if (m_process.state() != QProcess::NotRunning)
            stop();
    }
    SteadyWriter(const SteadyWriter &) = delete;
    SteadyWriter &operator=(const SteadyWriter &) = delete;

    // Waits until its first commit is done; false when it never came.
    bool waitWriting(int timeoutMs = 30000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!m_out.contains("writing\n")) {
            if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
                return false;
            m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            m_out += m_process.readAllStandardOutput();
        }
        return true;
    }

    // Closes its input, which ends it, and reads what it reports.
    Outcome stop()
    {
        Outcome outcome;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000)) {
            m_process.kill();
            m_process.waitForFinished();
            outcome.error = QStringLiteral("the writer did not end");
            return outcome;
        }
        m_out += m_process.readAllStandardOutput();
        outcome.error = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
        const QList<QByteArray> lines = m_out.trimmed().split('\n');
        const QList<QByteArray> figures = lines.isEmpty() ? QList<QByteArray>() : lines.last().split(' ');
        if (m_process.exitCode() != 0 || figures.size() != 3)
            return outcome;
        outcome.commits = figures[0].toLong();
        outcome.failures = figures[1].toLong();
        outcome.longestMs = figures[2].toDouble();
        outcome.ok = true;
        return outcome;
    }

private:
    QProcess m_process;
    QByteArray m_out;
};

} // namespace vt::test
