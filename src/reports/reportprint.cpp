/*
 * Prints the report windows. A per-window table gives the report command, the report name, the
 * kind texts and whether unticked columns close up. printTitle and printDesign turn the window's
 * options into a band design. ReportPrinter checks that the rows on show meet the command's column
 * contract and warns the operator when they do not. Only then is a design built and handed to the
 * preview, with a footer note added when the rows were read across a deletion.
 */
#include "reports/reportprint.h"
#include "reports/reportstatement.h"

#include "database/rowset.h"
#include "platform/reportdesigns.h"
#include "reports/reportdata.h"
#include "reports/reportrows.h"
#include "settings/messageservice.h"

#include <array>

namespace vt::reports {

namespace {

// What differs between the three windows' prints.
struct WindowPrint
{
    const char *command;
    const char *reportName;
    QStringList kinds;        // by opsAccessResult's index
    bool compacts;            // closes up the unticked columns
};

const WindowPrint &windowPrint(PrintWindow window)
{
    static const QStringList accessKinds{QStringLiteral("Tüm Kayıtlar"), QStringLiteral("Onaylanan Geçişler"),
                                         QStringLiteral("Antipassback İhlalleri"),
                                         QStringLiteral("Engellenen İstekler"), QStringLiteral("Tanımsız Kartlar")};
    // Indexed by PrintWindow's value, so the entries must stay in the enum's order; the four
    // people windows carry only their command.
    static const std::array<WindowPrint, 7> table{{
        {"repGenel", "Personel Raporu", accessKinds, true},
        // The visitor window has no option for undefined cards.
        {"repGenelV", "Ziyaretçi Raporu", accessKinds.mid(0, 4), true},
        {"repOther", "Diğer Geçiş Raporu",
         {QStringLiteral("Operatör Tetiklemeleri"), QStringLiteral("Operatör Açma"),
          QStringLiteral("Operatör Kapama"), QStringLiteral("Buton Tetiklemeleri"),
          QStringLiteral("Programlı Açma"), QStringLiteral("Programlı Kapama")},
         false},
        {"repPersonelListesi", "", {}, true},
        {"repFirstInLastOut", "", {}, true},
        {"repUserInOut", "", {}, false},
        {"repVisitorsInOut", "", {}, false},
    }};
    return table[size_t(window)];
}

QString applied(const TextFn &fn, const QString &text)
{
    return fn ? fn(text) : text;
}

// The card-holder window prints the zone form when one zone was asked for;
// the visitor window's one form carries a zone column it shows then.
bool printsZone(PrintWindow window, const PrintOptions &options)
{
    // Every window except OtherEvents shows the zone when chkAllZones is off; OtherEvents never
    // shows it.
    return window != PrintWindow::OtherEvents && !options.chkAllZones;
}

} // namespace

QString printCommand(PrintWindow window)
{
    return QString::fromLatin1(windowPrint(window).command);
}

QString printTitle(PrintWindow window, const PrintOptions &options, const QString &zoneName,
                   const TextFn &translate)
{
    const WindowPrint &w = windowPrint(window);
    QString kind;
    // For OtherEvents, the all-operations tick overrides the chosen kind; otherwise an
    // opsAccessResult outside the window's list (such as -1, or 4 for the visitor window) leaves
    // the kind empty.
    if (window == PrintWindow::OtherEvents && options.chkAllOperations)
        kind = QStringLiteral("Tüm");
    else if (options.opsAccessResult >= 0 && options.opsAccessResult < w.kinds.size())
        kind = w.kinds.at(options.opsAccessResult);
    QString title = applied(translate, QString::fromUtf8(w.reportName)) + QStringLiteral(" - ")
        + applied(translate, kind);
    if (printsZone(window, options))
        title += QStringLiteral(" - ") + zoneName; // a stored name, never translated
    return title;
}

print::BandDesign printDesign(PrintWindow window, const PrintOptions &options, const QString &zoneName,
                              const TextFn &translate)
{
    namespace d = print::designs;
    print::BandDesign design;
    int zoneColumn = 0;
    switch (window) {
    case PrintWindow::CardHolder:
        design = options.chkAllZones ? d::genelRapor() : d::genelRaporGlobalBolge();
        // The numbers are the suffixes of the zone column's lbl/txt control names in those
        // designs; 0 means there is no control to touch.
        zoneColumn = options.chkAllZones ? 0 : 16;
        break;
    case PrintWindow::Visitor:
        design = d::genelRaporV();
        // The visitor design always has the zone column; it is only made visible when one zone is
        // chosen.
        zoneColumn = 14;
        break;
    case PrintWindow::OtherEvents:
        design = d::repOther();
        break;
    case PrintWindow::PersonList:
    case PrintWindow::FirstInLastOut:
    case PrintWindow::UserInOut:
    case PrintWindow::VisitorsInOut:
        // Their forms need the report's own state: peopleprint makes them.
        return design;
    }
    design.title = printTitle(window, options, zoneName, translate);
    // The zone controls are looked up by name in the compacted design, after compacting.
    if (windowPrint(window).compacts)
        design = d::compactColumns(design, options.ticks);
    if (zoneColumn > 0) {
        const bool shown = printsZone(window, options);
        // A design lacking either control is left as it is; the detail field gets the zone name as
        // its caption even while hidden.
        if (auto *header = design.control(d::PageHeader, QStringLiteral("lbl%1").arg(zoneColumn)))
            header->visible = shown;
        if (auto *field = design.section(print::SectionKind::Detail).control(QStringLiteral("txt%1").arg(zoneColumn))) {
            field->visible = shown;
            field->caption = zoneName;
        }
    }
    return design;
}

ReportPrinter::ReportPrinter(MessageService &messages) : m_messages(messages)
{
}

ReportPrinter::Fit ReportPrinter::fits(PrintWindow window, const db::RowSet &rows)
{
    // Rows holding no report are refused before any contract is consulted.
    if (!holdsReport(rows))
        return Fit::NoReport;
    const QString command = printCommand(window);
    // Each contract named like the window's command is checked, and each of its columns must be
    // present under its own name or its alsoAs name; a command with no contract fits any rows that
    // hold a report.
    for (const ReportCommandContract &contract : ReportDataEnvironment::contracts()) {
        if (command != QLatin1String(contract.name))
            continue;
        for (const QString &column : contract.columns) {
            const QString other = contract.alsoAs.value(column);
            if (!rows.hasColumn(column) && (other.isEmpty() || !rows.hasColumn(other)))
                return Fit::OtherKind;
        }
    }
    return Fit::Fits;
}

db::Status ReportPrinter::print(PrintWindow window, const db::RowSet &rows, const QString &zoneName,
                                const PrintOptions &options, const TextFn &translate, const Preview &preview)
{
    // The design is passed as a function so it is built only after the fit check passes and only
    // when a preview exists.
    return print(
        window, rows, [&](const db::RowSet &) { return printDesign(window, options, zoneName, translate); }, preview);
}

db::Status ReportPrinter::print(PrintWindow window, const db::RowSet &rows, const DesignFor &design,
                                const Preview &preview)
{
    switch (fits(window, rows)) {
    case Fit::Fits:
        break;
    case Fit::NoReport:
        m_messages.inform(Msg("Rapor yazdırılamadı.") + "\n" + Msg("Yazdırılacak rapor yok. Önce raporu oluşturun."),
                          MsgIcon::Warning);
        return db::Status::failure(QStringLiteral("no report to print"));
    case Fit::OtherKind:
        m_messages.inform(Msg("Rapor yazdırılamadı.") + "\n"
                              + Msg("Ekrandaki rapor seçilen rapor türüyle yazdırılamaz. Raporu yeniden oluşturun."),
                          MsgIcon::Warning);
        return db::Status::failure(QStringLiteral("the report on show is of another kind"));
    }
    // Without a preview only the fit check runs, and success means the rows could be printed.
    if (!preview)
        return db::Status::success();
    print::BandDesign form = design(rows);
    // Rows read across a deletion say so under the last of them, in a line
    // as wide as the report.
    if (rows.readAcrossDeletion()) {
        print::BandSection &footer = form.section(print::SectionKind::ReportFooter);
        print::BandControl note;
        note.name = QStringLiteral("lblReadAcrossDeletion");
        note.caption = m_messages.render(readAcrossDeletionNote());
        // The note starts 60 units below the footer's old height, and the footer grows to hold it:
        // a 400-high footer puts the note at 460 and becomes 760 high.
        note.top = footer.height + 60;
        note.height = 300;
        note.left = 0;
        note.width = form.reportWidth;
        note.font = form.defaultFont;
        note.font.bold = true;
        footer.controls.append(note);
        footer.height = note.top + note.height;
    }
    preview(form, rows);
    return db::Status::success();
}

} // namespace vt::reports
