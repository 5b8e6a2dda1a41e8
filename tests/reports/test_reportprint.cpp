// The print's form for each report window, on row sets of the window's
// columns: the title words, which form, the zone column, and which columns
// close up; the other-events form printed whole to a PDF read back.

#include "database/rowset.h"
#include "widgets/bandprint.h"
#include "platform/reportdesigns.h"
#include "reports/reportprint.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include "../platform/pdftext.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::reports;

namespace {

// Finds the detail band's field for a column by its name, txt followed by the column number; null
// if the form has none.
const print::BandControl *detail(const print::BandDesign &d, int column)
{
    return d.section(print::SectionKind::Detail).control(QStringLiteral("txt%1").arg(column));
}

// Finds the page-header label for a column, lbl followed by the column number; null if absent.
const print::BandControl *header(const print::BandDesign &d, int column)
{
    return d.control(print::designs::PageHeader, QStringLiteral("lbl%1").arg(column));
}

// Ticking every zone picks the plain form for card holders, while one zone picks the zone form
// with the zone name on the title and in column 16. Visitors keep one form and only show or hide
// column 14. The other-events form never carries a zone, and with all operations chosen its title
// says all whatever the option.
TEST(ReportPrintForm, EachWindowsFormTitleAndZoneColumn)
{
    const struct
    {
        PrintWindow window;
        bool allZones;
        int option;
        bool allOperations;
        const char *design;
        const char *title;
        int zoneColumn; // 0: none
        bool zoneShown;
    } cases[] = {
        {PrintWindow::CardHolder, true, 4, true, "GenelRapor", "Personel Raporu - Tanımsız Kartlar", 0, false},
        {PrintWindow::CardHolder, false, 1, true, "GenelRaporGlobalBolge",
         "Personel Raporu - Onaylanan Geçişler - Bahçe Kapısı", 16, true},
        {PrintWindow::Visitor, true, 3, true, "GenelRaporV", "Ziyaretçi Raporu - Engellenen İstekler", 14, false},
        {PrintWindow::Visitor, false, 2, true, "GenelRaporV",
         "Ziyaretçi Raporu - Antipassback İhlalleri - Bahçe Kapısı", 14, true},
        {PrintWindow::OtherEvents, false, 2, true, "repOther", "Diğer Geçiş Raporu - Tüm", 0, false},
        {PrintWindow::OtherEvents, true, 0, false, "repOther", "Diğer Geçiş Raporu - Operatör Tetiklemeleri", 0, false},
        {PrintWindow::OtherEvents, true, 5, false, "repOther", "Diğer Geçiş Raporu - Programlı Kapama", 0, false},
    };
    const QString zone = QStringLiteral("Bahçe Kapısı");
    for (const auto &c : cases) {
        PrintOptions o;
        o.chkAllZones = c.allZones;
        o.opsAccessResult = c.option;
        o.chkAllOperations = c.allOperations;
        // Seventeen ticks, all set, so no column is hidden by the operator's choice and only the
        // zone rule decides what shows.
        o.ticks = QList<bool>(17, true);
        // The empty text function leaves the titles in Turkish, as the expected strings are.
        const print::BandDesign d = printDesign(c.window, o, zone, {});
        SCOPED_TRACE(c.title);
        EXPECT_EQ(d.name, QString::fromLatin1(c.design));
        EXPECT_EQ(d.title, QString::fromUtf8(c.title));
        if (c.zoneColumn > 0) {
            // Asserted before use: both controls are read through their pointers below.
            ASSERT_TRUE(detail(d, c.zoneColumn) && header(d, c.zoneColumn));
            EXPECT_EQ(detail(d, c.zoneColumn)->visible, c.zoneShown);
            EXPECT_EQ(header(d, c.zoneColumn)->visible, c.zoneShown);
            if (c.zoneShown) {
                // In the zone form each detail row prints the zone name as fixed text.
                EXPECT_EQ(detail(d, c.zoneColumn)->caption, zone);
            }
        }
    }
}

TEST(ReportPrintForm, EveryKindOfEveryWindowTitlesWholeInEnglish)
{
    QTemporaryDir langFolder;
    // The translator opens a folder holding its database under its own file name, so the language
    // database is copied into a temporary folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB),
                            langFolder.filePath(QString::fromLatin1(Translator::kFileName))));
    ConfigRecord config;
    // Language 1 is the one whose titles below come out in English.
    config.Language = 1;
    Translator translator{config};
    ASSERT_TRUE(translator.open(langFolder.path()));
    const TextFn english = [&](const QString &text) { return translator.Translate(text); };

    const struct
    {
        PrintWindow window;
        QStringList titles; // by option
    } windows[] = {
        {PrintWindow::CardHolder,
         {"Staff Report - All Records", "Staff Report - Granted Passages", "Staff Report - Anti-passback Violations",
          "Staff Report - Denied Requests", "Staff Report - Undefined Cards"}},
        {PrintWindow::Visitor,
         {"Visitor Report - All Records", "Visitor Report - Granted Passages",
          "Visitor Report - Anti-passback Violations", "Visitor Report - Denied Requests"}},
        {PrintWindow::OtherEvents,
         {"Other Events Report - Operator Triggers", "Other Events Report - Operator Open",
          "Other Events Report - Operator Close", "Other Events Report - Button Triggers",
          "Other Events Report - Scheduled Open", "Other Events Report - Scheduled Close"}},
    };
    for (const auto &w : windows) {
        // The option is the position in each list: five kinds for card holders, four for visitors,
        // six for other events.
        for (int option = 0; option < w.titles.size(); ++option) {
            PrintOptions o;
            o.opsAccessResult = option;
            // With all operations off, the option picks the kind of other event; the other windows
            // always use it.
            o.chkAllOperations = false;
            EXPECT_EQ(printTitle(w.window, o, {}, english), w.titles.at(option)) << option;
        }
    }
    PrintOptions all;
    // All operations on gives the other-events title "All" whatever the option holds.
    all.chkAllOperations = true;
    EXPECT_EQ(printTitle(PrintWindow::OtherEvents, all, {}, english), QStringLiteral("Other Events Report - All"));
}

TEST(ReportPrintForm, ColumnsCloseUpOnTheVisitorFormButNeverOnTheOtherEventsForm)
{
    PrintOptions o;
    o.chkAllZones = false;
    // One tick per visitor column; only the first is cleared.
    o.ticks = QList<bool>(15, true);
    o.ticks[0] = false; // the visitor's first column
    const print::BandDesign own = print::designs::genelRaporV();
    const print::BandDesign v = printDesign(PrintWindow::Visitor, o, QStringLiteral("Z"), {});
    // Every later column moves left by exactly the width of the hidden first column's header, as
    // the two checks below work out.
    const int shift = header(own, 1)->width;
    EXPECT_FALSE(detail(v, 1)->visible);
    EXPECT_EQ(detail(v, 2)->left, detail(own, 2)->left - shift);
    // Column 14 shifts like the rest.
    EXPECT_EQ(header(v, 14)->left, header(own, 14)->left - shift) << "the zone column moves with the others";

    // Every tick cleared, yet the other-events form comes out equal to its stored design; only the
    // title, which depends on the options, is copied over.
    o.ticks = QList<bool>(6, false);
    const print::BandDesign other = printDesign(PrintWindow::OtherEvents, o, {}, {});
    print::BandDesign expected = print::designs::repOther();
    expected.title = other.title;
    EXPECT_EQ(other, expected);
}

TEST(ReportPrintForm, OtherEventsPrintTheStoredDirectionDigits)
{
    db::RowSet rows;
    rows.setRows({QStringLiteral("ID"), QStringLiteral("Panel ID"), QStringLiteral("Kapi ID"), QStringLiteral("Gecis"),
                  QStringLiteral("Operasyon"), QStringLiteral("Tarih")},
                 {{7, 1, 2, 1, QStringLiteral("Operatör Açma"), QStringLiteral("2026-03-15 08:05:09")},
                  {8, 1, 3, 0, QStringLiteral("Operatör Kapama"), QStringLiteral("2026-03-15 09:05:09")}});
    PrintOptions o;
    // Default options: all operations, so the title ends in Tüm.
    const print::BandDesign d = printDesign(PrintWindow::OtherEvents, o, {}, {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("other.pdf"));
    ASSERT_TRUE(print::writePdf(d, rows, pdf).ok);
    // Only the first page is read; the two rows fit on it.
    const QString page = test::pdfPages(pdf).value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Diğer Geçiş Raporu - Tüm")));
    // The direction column prints the stored digits, with no words for them.
    static const QRegularExpression first(QStringLiteral("(^|\\n)\\s*7\\s+1\\s+2\\s+1\\s+Operatör Açma"));
    static const QRegularExpression second(QStringLiteral("(^|\\n)\\s*8\\s+1\\s+3\\s+0\\s+Operatör Kapama"));
    EXPECT_TRUE(page.contains(first)) << page.toStdString();
    EXPECT_TRUE(page.contains(second)) << page.toStdString();
}

TEST(ReportPrintForm, ZoneFormPrintsTheZoneNameOnEveryRowAndNeverColumnsEightToTen)
{
    // Fifteen columns in the window's order; the eighth to tenth are Plaka_Sicil, Blok and Daire,
    // given marker values so their absence can be found on the page.
    const QStringList columns{"ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Sirket", "Departman", "Plaka_Sicil",
                              "Blok", "Daire", "Grup Adi", "Panel", "Kapi", "Gecis", "Tarih"};
    QList<db::Row> data;
    for (int i = 0; i < 3; ++i)
        data.append({i + 1, 500 + i, "Ad", "Soyad", "1", "Acme", "Depo", "PLK9", "BLKX", "D77", "Genel", "P", "K", 0,
                     QStringLiteral("2026-03-15 08:05:09")});
    db::RowSet rows;
    rows.setRows(columns, data);
    PrintOptions o;
    o.chkAllZones = false;
    // Every column ticked, so these three stay off the page because of the zone form itself.
    o.ticks = QList<bool>(17, true);
    const print::BandDesign d = printDesign(PrintWindow::CardHolder, o, QStringLiteral("Otopark"), {});
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("zone.pdf"));
    ASSERT_TRUE(print::writePdf(d, rows, pdf).ok);
    const QString page = test::pdfPages(pdf).value(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Personel Raporu - Tüm Kayıtlar - Otopark")));
    // One in the title and one per row of three; the name appears in no other cell.
    EXPECT_EQ(page.count(QStringLiteral("Otopark")), 1 + 3) << "the title, then once on every row";
    for (const char *never : {"PLK9", "BLKX", "D77"})
        EXPECT_FALSE(page.contains(QLatin1String(never))) << never;
}

// Rows read across a deletion of old records say so under the last of
// them, in the operator's language; other rows print no such line.
TEST(ReportPrintForm, RowsReadAcrossADeletionSaySoUnderTheLastRow)
{
    QTemporaryDir langFolder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB),
                            langFolder.filePath(QString::fromLatin1(Translator::kFileName))));
    ConfigRecord config;
    config.Language = 1;
    Translator english{config};
    ASSERT_TRUE(english.open(langFolder.path()));

    QList<db::Row> data;
    // Sixty rows of one other event; the note is then looked for on the last page and counted
    // across all pages.
    for (int i = 0; i < 60; ++i)
        data.append({i + 1, 1, 2, 1, QStringLiteral("Operatör Açma"), QStringLiteral("2026-03-15 08:05:09")});
    const struct
    {
        const char *what;
        bool across;
        // No translator leaves the note in Turkish.
        const Translator *translator;
        const char *line;
    } cases[] = {
        {"Turkish", true, nullptr, "eski kayıtlar silindi"},
        {"English", true, &english, "Old records were deleted while the report was read"},
        {"one state", false, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db::RowSet rows;
        rows.setRows({QStringLiteral("ID"), QStringLiteral("Panel ID"), QStringLiteral("Kapi ID"),
                      QStringLiteral("Gecis"), QStringLiteral("Operasyon"), QStringLiteral("Tarih")},
                     data);
        // This flag alone decides whether the note is printed.
        rows.setReadAcrossDeletion(c.across);
        ScriptedMessages messages;
        messages.setTranslator(c.translator);
        ReportPrinter printer(messages);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("other.pdf"));
        bool written = false;
        // The print hands its form and rows to the callback, which writes the PDF; the result must
        // be ok.
        ASSERT_TRUE(printer
                        .print(PrintWindow::OtherEvents, rows, QString(), PrintOptions{}, {},
                               [&](const print::BandDesign &d, const db::RowSet &r) {
                                   written = print::writePdf(d, r, pdf).ok;
                               })
                        .ok());
        // Confirms the callback ran and the PDF was written.
        ASSERT_TRUE(written);
        const QStringList pages = test::pdfPages(pdf);
        const QString all = pages.join(QLatin1Char('\n'));
        if (!c.line) {
            // Neither language's wording may appear when the rows were read in one state.
            EXPECT_FALSE(all.contains(QStringLiteral("silindi")));
            EXPECT_FALSE(all.contains(QStringLiteral("deleted")));
            continue;
        }
        const QString last = pages.value(pages.size() - 1);
        const qsizetype note = last.indexOf(QString::fromUtf8(c.line));
        ASSERT_GE(note, 0) << last.toStdString();
        // The note must come after the last row's text on the last page.
        EXPECT_GT(note, last.lastIndexOf(QStringLiteral("Operatör Açma"))) << "under the last row";
        // Printed once in all, not on every page.
        EXPECT_EQ(all.count(QString::fromUtf8(c.line)), 1);
    }
}

} // namespace
