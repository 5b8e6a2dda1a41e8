#pragma once

// The print of a report window's last report: its statement run again on
// the database that report came from, in the sort box's order, into the
// window's printed form with the title, the columns and the zone column the
// window's options ask for at the click, then shown in the preview.
//
// The three report windows print through one procedure; what differs
// between them (command, form, title words, column closing-up, zone column)
// is the table in reportprint.cpp. Each window owns one ReportPrinter, with
// its own report connection, so a report made in another window never moves
// what this window prints.
//
//     ReportPrinter printer(mainDbPath, messages);
//     printer.setSource(report.mReportSource());          // after each report
//     printer.print(PrintWindow::CardHolder, sql, zone, options, translate,
//                   reverseTranslate, preview);

#include "database/database.h"
#include "platform/banddesign.h"
#include "reports/reportdata.h"

#include <QList>
#include <QString>
#include <functional>

namespace vt {
class MessageService;
}

namespace vt::db {
class RowSet;
}

namespace vt::reports {

// The access-record windows; then the people windows' commands (their
// titles and forms are peopleprint's).
enum class PrintWindow { CardHolder, Visitor, OtherEvents, PersonList, FirstInLastOut, UserInOut, VisitorsInOut };

// The window's options as they stand when "Yazdır" is pressed.
struct PrintOptions
{
    QString sortText;              // cmbSearchCriter's text (translated name)
    QList<bool> ticks;             // lstFields, item k - 1 for column k
    bool chkAllZones = true;
    int opsAccessResult = 0;
    bool chkAllOperations = true;  // other events only
};

using TextFn = std::function<QString(const QString &)>;

// The window's command ("repGenel", "repGenelV", "repOther").
QString printCommand(PrintWindow window);

// The title: the translated report name and kind, then, where the window
// prints a zone, the zone's name as it is stored.
QString printTitle(PrintWindow window, const PrintOptions &options, const QString &zoneName,
                   const TextFn &translate);

// The form the window prints with, from the form's own positions: titled,
// columns closed up after the ticks, the zone column captioned with the
// zone's name (shown or hidden as the window's zone choice says).
print::BandDesign printDesign(PrintWindow window, const PrintOptions &options, const QString &zoneName,
                              const TextFn &translate);

class ReportPrinter
{
public:
    using Preview = std::function<void(const print::BandDesign &, const db::RowSet &)>;
    // The form for the rows the command returned.
    using DesignFor = std::function<print::BandDesign(const db::RowSet &)>;

    ReportPrinter(const QString &mainDbPath, MessageService &messages);
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter &) = delete;
    ReportPrinter &operator=(const ReportPrinter &) = delete;

    // The database the window's last report read: the main database's
    // path or a backup file's.
    void setSource(const QString &path) { m_source = path; }
    const QString &source() const { return m_source; }

    // The statement on this window's own connection, pointed at the source,
    // then ordered by the sort box's column mapped back to its stored name
    // (a name the rows lack leaves the statement's own order). The rows are
    // the recordset of the window's command.
    db::Status run(PrintWindow window, const db::Statement &statement, const QString &sortText,
                   const TextFn &reverseTranslate);
    const db::RowSet *rows(PrintWindow window) const;

    // The whole print: run, form, preview. A print that cannot read its rows
    // is told with the reason and opens no preview; the result says why.
    db::Status print(PrintWindow window, const db::Statement &statement, const QString &zoneName,
                     const PrintOptions &options, const TextFn &translate, const TextFn &reverseTranslate,
                     const Preview &preview);
    // The same with the form made by the caller.
    db::Status print(PrintWindow window, const db::Statement &statement, const QString &sortText,
                     const TextFn &reverseTranslate, const DesignFor &design, const Preview &preview);

    ReportDataEnvironment &environment() { return m_env; }

private:
    QString m_source;
    MessageService &m_messages;
    ReportDataEnvironment m_env;
};

} // namespace vt::reports
