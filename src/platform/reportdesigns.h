#pragma once

// The four printed forms of the access-record reports, as data for the band
// print engine, and the closing-up of the columns an operator switched off.
// No widgets: a report library builds on these alone.
//
// Column k of a column design is the header label "lbl<k>" (in the card
// holder list "Label<k>") in the page header and the field "txt<k>" in the
// detail, k being the column's place in the report window's column list
// (from 1). The designs' own texts are
// Turkish and print untranslated.

#include "platform/banddesign.h"

#include <QList>

namespace vt::print::designs {

inline const QString ReportHeader = QStringLiteral("ReportHeader");
inline const QString PageHeader = QStringLiteral("PageHeader");
inline const QString GenelDetail = QStringLiteral("repGenel_Detail");
inline const QString OtherDetail = QStringLiteral("repOther_Detail");
inline const QString PageFooter = QStringLiteral("PageFooter");
inline const QString ReportFooter = QStringLiteral("ReportFooter");

// Card holders, all global zones.
BandDesign genelRapor();
// Card holders, one global zone: columns 8 to 10 hidden, a zone column
// (lbl16, txt16) whose field is a label the print fills with the zone name.
BandDesign genelRaporGlobalBolge();
// Visitors, with a zone column (lbl14, txt14) the print shows for a zone.
BandDesign genelRaporV();
// Other door events: six fixed columns, no compaction.
BandDesign repOther();

// The people reports (no access records): the card-holder list of the
// attendance and staff list windows, with a zone column (Label12, txt12)
// whose field is a label the print fills with the zone name; the first
// in / last out list with its information line (lblInfo); the staff and
// the visitors inside or outside a zone, without column closing-up.
BandDesign personelListesi();
BandDesign repFirstInLastOut();
BandDesign repPersonelInOut();
BandDesign repVisitorInOut();

// Each a fresh value; null-named design for an unknown name.
BandDesign byName(const QString &name);

// What the column closing-up needs to know of a design besides its controls.
struct ColumnRules
{
    // List positions the design never prints, whatever the list says.
    QList<int> alwaysHidden;
    // The zone column's number (its lbl/txt suffix); 0 when there is none.
    // It follows no list position: it only moves left with the others.
    int zoneColumn = 0;
    // The header controls' name before the column's number.
    QString headerPrefix = QStringLiteral("lbl");
};
ColumnRules columnRules(const BandDesign &design);

// The design with the columns of unticked list positions hidden and every
// column moved left by the header widths of the hidden columns before it
// (ticks[k - 1] is list position k). A position the design has no column
// for (the picture items) changes nothing; positions the design always
// hides stay hidden and move nothing. The zone column moves left by the
// whole shift. A pure function: the same design and ticks give the same
// layout every time.
BandDesign compactColumns(const BandDesign &design, const QList<bool> &ticks);

} // namespace vt::print::designs
