/*
 * Builds AccessFile.txt lines from fixed-width zero-padded fields and appends them in the given
 * folder. accessFileLine only formats. AppendAccessFile opens the file in append mode for that one
 * line, writes it, closes it and checks the result. AccessFileWriter runs each line through
 * AppendAccessFile, counting lines written and lines lost.
 */
#include "protocol/accessfile.h"

#include "protocol/fieldformat.h"

#include <QDir>
#include <QFile>

namespace vt::protocol {

namespace {

QByteArray pad(qint64 value, int width)
{
    return fmt::ZeroPadLongLong(value, width).toLatin1();
}

} // namespace

QByteArray accessFileLine(int panel, int door, qint64 userId, qint64 card, int direction,
                          const QDate &date, const QTime &time)
{
    QByteArray line;
    line.reserve(48);
    line += pad(panel, 3) + ',';
    line += pad(door, 1) + ',';
    // IDs up to 9999 are padded to four digits (42 becomes "0042"). Larger IDs keep every digit,
    // so 12345 stays 12345 and the line grows by one character instead of losing a digit.
    line += (userId > 9999 ? QByteArray::number(userId) : pad(userId, 4)) + ',';
    line += pad(card, 10) + ',';
    line += pad(direction, 1) + ',';
    line += pad(date.year(), 4) + '/' + pad(date.month(), 2) + '/' + pad(date.day(), 2) + ',';
    line += pad(time.hour(), 2) + ':' + pad(time.minute(), 2) + ':' + pad(time.second(), 2);
    line += "\r\n";
    return line;
}

bool AppendAccessFile(const QString &folder, int panel, int door, qint64 userId, qint64 card,
                      int direction, const QDate &date, const QTime &time, QString *errorString)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(kAccessFileName)));
    const QByteArray line = accessFileLine(panel, door, userId, card, direction, date, time);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Append);
    ok = ok && f.write(line) == line.size();
    // QFile may hold written bytes in its buffer, so a failure can first appear when close flushes
    // them; error() is read after close to catch it.
    if (ok) {
        f.close();
        ok = f.error() == QFileDevice::NoError;
    }
    if (!ok && errorString)
        *errorString = f.errorString();
    return ok;
}

AccessFileWriter::AccessFileWriter(QString folder, FailureReport report)
    : m_folder(std::move(folder)), m_report(std::move(report))
{
}

QString AccessFileWriter::path() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(kAccessFileName));
}

bool AccessFileWriter::append(int panel, int door, qint64 userId, qint64 card, int direction,
                              const QDate &date, const QTime &time)
{
    QString error;
    if (AppendAccessFile(m_folder, panel, door, userId, card, direction, date, time, &error)) {
        ++m_written;
        return true;
    }
    // Post-increment: only the first loss (m_lost still 0) stores its error and calls the report;
    // every later loss is only counted.
    if (m_lost++ == 0) {
        m_firstError = error;
        if (m_report)
            m_report(path(), error);
    }
    return false;
}

} // namespace vt::protocol
