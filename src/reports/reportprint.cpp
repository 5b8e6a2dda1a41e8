#include "reports/reportprint.h"

#include "database/rowset.h"
#include "platform/reportdesigns.h"
#include "reports/reportcolumns.h"
#include "settings/messageservice.h"

#include <QUuid>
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
        zoneColumn = options.chkAllZones ? 0 : 16;
        break;
    case PrintWindow::Visitor:
        design = d::genelRaporV();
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
    if (windowPrint(window).compacts)
        design = d::compactColumns(design, options.ticks);
    if (zoneColumn > 0) {
        const bool shown = printsZone(window, options);
        if (auto *header = design.control(d::PageHeader, QStringLiteral("lbl%1").arg(zoneColumn)))
            header->visible = shown;
        if (auto *field = design.section(print::SectionKind::Detail).control(QStringLiteral("txt%1").arg(zoneColumn))) {
            field->visible = shown;
            field->caption = zoneName;
        }
    }
    return design;
}

ReportPrinter::ReportPrinter(const QString &mainDbPath, MessageService &messages)
    : m_source(mainDbPath),
      m_messages(messages),
      // A connection of this window's own: another window's report never
      // re-points it.
      m_env(mainDbPath, QStringLiteral("ConZOZI-print-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

ReportPrinter::~ReportPrinter() = default;

db::Status ReportPrinter::run(PrintWindow window, const db::Statement &statement, const QString &sortText,
                              const TextFn &reverseTranslate)
{
    const QString command = printCommand(window);
    m_env.closeRecordset(command);
    // Opened afresh for every print: a backup file removed or replaced
    // since the report is found out now, not printed from a stale handle.
    const db::Status pointed = m_source == m_env.mainDatabasePath() ? m_env.pointAtMainDatabase()
                                                                     : m_env.pointAtBackup(m_source);
    if (!pointed)
        return pointed;
    if (db::Status set = m_env.setCommand(command, statement); !set)
        return set;
    if (db::Status ran = m_env.run(command); !ran)
        return ran;
    const TextFn same = [](const QString &t) { return t; };
    const QString field = ReportColumns::sortField(sortText, reverseTranslate ? reverseTranslate : same);
    if (!field.isEmpty())
        m_env.setSort(command, field); // a name the rows lack keeps the statement's order
    return db::Status::success();
}

const db::RowSet *ReportPrinter::rows(PrintWindow window) const
{
    return m_env.recordset(printCommand(window));
}

db::Status ReportPrinter::print(PrintWindow window, const db::Statement &statement, const QString &zoneName,
                                const PrintOptions &options, const TextFn &translate,
                                const TextFn &reverseTranslate, const Preview &preview)
{
    return print(
        window, statement, options.sortText, reverseTranslate,
        [&](const db::RowSet &) { return printDesign(window, options, zoneName, translate); }, preview);
}

db::Status ReportPrinter::print(PrintWindow window, const db::Statement &statement, const QString &sortText,
                                const TextFn &reverseTranslate, const DesignFor &design, const Preview &preview)
{
    const db::Status ran = run(window, statement, sortText, reverseTranslate);
    const db::RowSet *rows = this->rows(window);
    if (!ran || !rows) {
        const QString reason = ran ? QStringLiteral("no rows") : ran.error();
        m_messages.inform(Msg("Rapor yazdırılamadı.") + "\n" + Msg::raw(reason), MsgIcon::Warning);
        return ran ? db::Status::failure(reason) : ran;
    }
    if (preview)
        preview(design(*rows), *rows);
    return db::Status::success();
}

} // namespace vt::reports
