#pragma once

// The print of a report window's report on show: the rows the grid shows,
// in the grid's order, into the window's printed form with the title, the
// columns and the zone column the window's options ask for at the click,
// then shown in the preview. Nothing is read again: what is printed is
// what the operator sees, sorted as the grid sorts.
//
// The three report windows print through one procedure; what differs
// between them (command, form, title words, column closing-up, zone column)
// is the table in reportprint.cpp. Rows that are not a report of the
// window's command (no report made yet, the last one refused or failed, or
// a report of another kind than the one chosen) are told in the station's
// language and open no preview.
//
//     ReportPrinter printer(messages);
//     printer.print(PrintWindow::CardHolder, report.mReportRS(), zone, options,
//                   translate, preview);

#include "database/database.h"
#include "platform/banddesign.h"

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
    // The form for the rows printed.
    using DesignFor = std::function<print::BandDesign(const db::RowSet &)>;

    explicit ReportPrinter(MessageService &messages);

    // Whether the rows are a report the window's command prints: a report
    // that was read (holdsReport), carrying every column its form binds to.
    enum class Fit { Fits, NoReport, OtherKind };
    static Fit fits(PrintWindow window, const db::RowSet &rows);

    // The whole print: the rows as the grid holds them, the form, the
    // preview. Rows that do not fit are told and open no preview; the
    // result says why.
    db::Status print(PrintWindow window, const db::RowSet &rows, const QString &zoneName,
                     const PrintOptions &options, const TextFn &translate, const Preview &preview);
    // The same with the form made by the caller.
    db::Status print(PrintWindow window, const db::RowSet &rows, const DesignFor &design, const Preview &preview);

private:
    MessageService &m_messages;
};

} // namespace vt::reports
