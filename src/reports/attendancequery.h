#pragma once

// The statements of the attendance window's four reports, without widgets:
// who came on a day, who did not, each person's first and last approved
// passage, and who made no approved passage for a number of days. Pure:
// the same choices, panel table and station settings give the same text.
//
// Every key and moment is bound; zone panels and doors are validated
// numbers of the panel table. The "did not come" lists compare the card
// against the window's non-Null cards with an uncorrelated NOT IN: a single
// Null card would make "<> ALL" false for everybody, and a correlated
// NOT EXISTS makes SQLite probe the records once per card holder.
//
// The three people lists come in card-holder order and say how they are
// read in pieces of card-holder numbers (readReport): a piece's sub-select
// asks only about the cards of the piece's own holders. First in / last
// out reads the one day's records in one go.
//
//     AttendanceChoices c;
//     c.type = AttendanceReportType::Absent;
//     c.day = QDate::currentDate();
//     AttendanceStatement st = attendanceStatement(c, config, panels, translate);
//     readReport(db, st.statement, rows);

#include "reports/reportstatement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vt::reports {

enum class AttendanceReportType { Present = 0, Absent = 1, FirstInLastOut = 2, Passive = 3 };

// A chosen lookup row: its key and its name.
struct LookupChoice
{
    QVariant key;
    QString name;
};

struct AttendanceChoices
{
    AttendanceReportType type = AttendanceReportType::Present;
    std::optional<LookupChoice> group;        // GroupsMaster.[Grup No], [Grup Adi]
    std::optional<LookupChoice> company;      // Sirketler.[Sirket No], Adi
    std::optional<LookupChoice> department;   // Departmanlar.[Departman No], Adi
    std::optional<LookupChoice> zone;         // GlobalZones.[Global Bolge No], [Global Bolge Adi]
    QDate day;
    QString lastDayText = QStringLiteral("45");   // txtLastDay, read only for Passive
};

struct AttendanceStatement
{
    ReportStatement statement{QString()};
    QString filterText;   // each item followed by " - "
    QString zoneName;     // empty with every zone
};

// The days a passive report looks back: the leading number of the text
// (a text without one gives 0; a fraction is cut).
int lastDayCount(const QString &text);

// The result columns of each type, in order.
const QStringList &attendanceColumns(AttendanceReportType type);

AttendanceStatement attendanceStatement(const AttendanceChoices &choices, const ConfigRecord &config,
                                        const PanelTable &panels,
                                        const std::function<QString(const QString &)> &translate);

} // namespace vt::reports
