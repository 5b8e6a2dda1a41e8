#pragma once

// AccessFile.txt: one comma-separated line per granted access record,
// appended in the data folder for programs outside this one to read. Its
// layout is theirs: it changes only where it lost digits.
//
//   007,1,0123,0000004567,1,2024/03/05,08:09:10 CR LF
//   panel(3) door(1) user(4) card(10) direction(1) yyyy/MM/dd HH:mm:ss
//
// A user ID above 9999 is written with all its digits: four digits would
// turn user 12345 into user 1234.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <functional>

namespace vt::protocol {

inline constexpr const char *kAccessFileName = "AccessFile.txt";

// One line, CR LF included. Only the date part of date and the time part of
// time are used.
QByteArray accessFileLine(int panel, int door, qint64 userId, qint64 card, int direction,
                          const QDate &date, const QTime &time);

// Appends one line to AccessFile.txt in folder, holding the file open for
// this line only. False when the line could not be written; errorString
// then says why.
bool AppendAccessFile(const QString &folder, int panel, int door, qint64 userId, qint64 card,
                      int direction, const QDate &date, const QTime &time,
                      QString *errorString = nullptr);

// The export of one download: every line goes through append(); the first
// line that cannot be written is reported through the callback, the rest
// only counted, so the operator hears of a failing file once per download.
class AccessFileWriter
{
public:
    using FailureReport = std::function<void(const QString &path, const QString &error)>;

    explicit AccessFileWriter(QString folder, FailureReport report = {});

    bool append(int panel, int door, qint64 userId, qint64 card, int direction, const QDate &date,
                const QTime &time);

    QString path() const;
    int linesWritten() const { return m_written; }
    int linesLost() const { return m_lost; }
    bool failed() const { return m_lost > 0; }
    QString firstError() const { return m_firstError; }

private:
    QString m_folder;
    FailureReport m_report;
    int m_written = 0;
    int m_lost = 0;
    QString m_firstError;
};

} // namespace vt::protocol
