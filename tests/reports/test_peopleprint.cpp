// The people reports' printed forms on row sets of their columns: the
// closing-up of unticked columns, the zone column, the plate under either
// name, the information line, the titles, the footer count and the
// headings, read back from PDFs.

#include "database/rowset.h"
#include "widgets/bandprint.h"
#include "platform/reportdesigns.h"
#include "reports/peopleprint.h"

#include "../platform/pdftext.h"

#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::reports;
namespace d = vt::print::designs;

namespace {

// Page-header controls are named by a prefix and a column number: "Label" in the person list,
// "lbl" in first in / last out.
const print::BandControl *headerOf(const print::BandDesign &design, const QString &prefix, int n)
{
    return design.control(d::PageHeader, prefix + QString::number(n));
}

// The detail band's field for column n is named txt followed by n, in both forms.
const print::BandControl *detailOf(const print::BandDesign &design, int n)
{
    return design.section(print::SectionKind::Detail).control(QStringLiteral("txt%1").arg(n));
}

// The present list's columns as the attendance query names them.
void fillPresent(db::RowSet &rows, int count, const QString &zone = QString())
{
    QList<db::Row> data;
    for (int i = 0; i < count; ++i)
        data.append({i + 1, 700 + i, QStringLiteral("Ad%1").arg(i + 1), QStringLiteral("Soyad"), "12345",
                     QStringLiteral("Acme"), QStringLiteral("Depo"), QStringLiteral("PL%1").arg(i + 1),
                     QStringLiteral("A Blok"), 5, QStringLiteral("Genel"), zone});
    rows.setRows({"ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Şirket", "Departman", "Plaka", "Blok", "Daire",
                  "Geçiş Grubu", "Global Bolge Adi"},
                 data);
}

// The PDF is named after the design. A second print of the same design into the same folder
// replaces the first, which the tests read before that.
QString printed(const print::BandDesign &design, const db::RowSet &rows, QTemporaryDir &dir)
{
    const QString pdf = dir.filePath(design.name + QStringLiteral(".pdf"));
    const print::RenderResult r = print::writePdf(design, rows, pdf);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return pdf;
}

// Single words, so a plate such as "PL1" matches as a whole word.
QStringList allText(const QString &pdf)
{
    QStringList words;
    for (const test::PdfWord &w : test::pdfWords(pdf))
        words << w.text;
    return words;
}

TEST(PeoplePrintForm, UntickedColumnsCloseUpByTheirHeadingWidths)
{
    struct Case
    {
        const char *what;
        bool firstInLastOut;
        int entries;
        QSet<int> unticked;
        // Shifts are in twips. Unticking a column moves that column and every later one left by
        // its heading's width.
        QMap<int, int> shifts; // column -> twips moved left (a hidden one too); absent: 0
    };
    // Traced from the last case: ID moves 570 and everything from Kart ID moves 570 + 1125 = 1695.
    // With eleven entries, column 12 has no tick, so it stays in place.
    const Case cases[] = {
        {"all ticked", false, 12, {}, {}},
        {"Kart ID", false, 12,
         {2},
         {{2, 900}, {3, 900}, {4, 900}, {5, 900}, {6, 900}, {7, 900}, {8, 900}, {9, 900}, {10, 900}, {11, 900}, {12, 900}}},
        {"TC Kimlik and Sirket", false, 12, {5, 6},
         {{5, 900}, {6, 1800}, {7, 1800}, {8, 1800}, {9, 1800}, {10, 1800}, {11, 1800}, {12, 1800}}},
        {"the last column", false, 12, {12}, {{12, 1550}}},
        {"eleven entries leave column 12 alone", false, 11, {1}, {{1, 500}, {2, 500}, {3, 500}, {4, 500}, {5, 500},
                                                                  {6, 500}, {7, 500}, {8, 500}, {9, 500},
                                                                  {10, 500}, {11, 500}}},
        {"first in / last out: İlk Kayıt", true, 10, {9}, {{9, 1650}, {10, 1650}}},
        {"first in / last out: ID and Kart ID", true, 10, {1, 2},
         {{1, 570}, {2, 1695}, {3, 1695}, {4, 1695}, {5, 1695}, {6, 1695}, {7, 1695}, {8, 1695}, {9, 1695}, {10, 1695}}},
    };
    // One row is enough here, because only the control positions are checked.
    db::RowSet one;
    fillPresent(one, 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The design as stored, unchanged, which the shifted positions are measured against.
        const print::BandDesign own = c.firstInLastOut ? d::repFirstInLastOut() : d::personelListesi();
        const QString prefix = c.firstInLastOut ? QStringLiteral("lbl") : QStringLiteral("Label");
        QList<bool> ticks;
        for (int n = 1; n <= c.entries; ++n)
            ticks << !c.unticked.contains(n);
        const print::BandDesign out = c.firstInLastOut ? firstInLastOutDesign(QStringLiteral("T"), {}, ticks)
                                                       : personListDesign(QStringLiteral("T"), false, {}, ticks,
                                                                          one);
        // Every column is checked, including those past the tick list.
        const int columns = c.firstInLastOut ? 10 : 12;
        for (int n = 1; n <= columns; ++n) {
            SCOPED_TRACE(n);
            const print::BandControl *h = headerOf(out, prefix, n);
            const print::BandControl *f = detailOf(out, n);
            ASSERT_TRUE(h && f);
            const int shift = c.shifts.value(n, 0);
            // Headings and fields move together, so each field stays under its heading.
            EXPECT_EQ(h->left, headerOf(own, prefix, n)->left - shift);
            EXPECT_EQ(f->left, detailOf(own, n)->left - shift);
            EXPECT_EQ(h->visible, !c.unticked.contains(n));
            EXPECT_EQ(f->visible, !c.unticked.contains(n));
        }
        // The title, the lines and the footer stay where they are.
        EXPECT_EQ(out.section(print::SectionKind::ReportFooter), own.section(print::SectionKind::ReportFooter));
        EXPECT_EQ(out.section(print::SectionKind::ReportHeader).controls.first().left,
                  own.section(print::SectionKind::ReportHeader).controls.first().left);
    }
}

TEST(PeoplePrintForm, PresentListPrintsElevenColumnsForAllZonesAndTheZoneOnEveryRowForOne)
{
    QTemporaryDir dir;
    {
        db::RowSet rows;
        fillPresent(rows, 3);
        // allZones with eleven ticks. The twelfth column, the zone, gets no tick and does not
        // print.
        const print::BandDesign design = personListDesign(
            attendancePrintTitle(0, QStringLiteral("01.05.2024 - "), {}), true, QString(), QList<bool>(11, true), rows);
        const QString pdf = printed(design, rows, dir);
        const QString page = test::pdfPages(pdf).value(0);
        EXPECT_TRUE(page.contains(QStringLiteral("Gelen Personel Raporu - 01.05.2024 -"))) << page.toStdString();
        for (const char *heading : {"ID", "Kart ID", "Adı", "Soyadı", "TC Kimlik", "Sirket", "Departman",
                                    "Plaka_Sicil", "Blok", "Daire", "Grup Adı"})
            EXPECT_TRUE(page.contains(QString::fromUtf8(heading))) << heading;
        EXPECT_FALSE(page.contains(QStringLiteral("Global Bölge Adı"))) << "column 12 hidden";
        // The attendance rows carry the plate as Plaka.
        for (const char *plate : {"PL1", "PL2", "PL3"})
            EXPECT_TRUE(allText(pdf).contains(QLatin1String(plate))) << plate;
    }
    {
        db::RowSet rows;
        fillPresent(rows, 4, QStringLiteral("ignored"));
        // One zone. The given name replaces the rows' own zone field.
        const print::BandDesign design =
            personListDesign(QStringLiteral("T"), false, QStringLiteral("Otopark"), QList<bool>(12, true), rows);
        const QString pdf = printed(design, rows, dir);
        const QString page = test::pdfPages(pdf).value(0);
        EXPECT_TRUE(page.contains(QStringLiteral("Global Bölge Adı")));
        EXPECT_EQ(page.count(QStringLiteral("Otopark")), 4) << "the label, once on every row";
        // The rows' own zone text never reaches the page.
        EXPECT_FALSE(page.contains(QStringLiteral("ignored")));
    }
}

TEST(PeoplePrintForm, StaffRowsBindThePlateByTheirOwnName)
{
    db::RowSet rows;
    rows.setRows({"ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Şirket", "Departman", "Plaka_Sicil", "Blok", "Daire",
                  "Geçiş Grubu", "Global Bolge Adi"},
                 {{1, 101, "Ayse", "Yilmaz", "1", "Acme", "Depo", "34 ZZ 9", "A", 5, "Genel", ""}});
    const print::BandDesign design = personListDesign(QStringLiteral("T"), true, {}, QList<bool>(11, true), rows);
    // Column 8 binds to the plate under the rows' own column name.
    EXPECT_EQ(detailOf(design, 8)->dataField, QStringLiteral("Plaka_Sicil"));
    QTemporaryDir dir;
    EXPECT_TRUE(test::pdfPages(printed(design, rows, dir)).value(0).contains(QStringLiteral("34 ZZ 9")));
}

TEST(PeoplePrintForm, FirstInLastOutPrintsTheInformationLineAboveTheHeadings)
{
    db::RowSet rows;
    rows.setRows({"ID", "Kart ID", "Adi", "Soyadi", "Şirket", "Departman", "Blok", "Grup", "İlk Kayıt", "Son Kayıt"},
                 {{1, 101, "Ayse", "Yilmaz", "Acme", "Depo", "A", "Genel", "2024-05-01 08:00:00",
                   "2024-05-01 17:30:00"}});
    const struct
    {
        const char *zone;
        const char *line;
    } cases[] = {{"", "01.05.2024 - Acme -  "}, {"Otopark", "01.05.2024 - Acme -  Otopark"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.zone);
        AttendancePrintInput in;
        in.filterText = QStringLiteral("01.05.2024 - Acme - ");
        in.zoneName = QString::fromUtf8(c.zone);
        // Filter text, one blank, then the zone. With no zone the line ends in that blank.
        const QString info = in.filterText + QStringLiteral(" ") + in.zoneName;
        EXPECT_EQ(info, QString::fromUtf8(c.line)) << "ends in a blank with all zones";
        const print::BandDesign design =
            firstInLastOutDesign(attendancePrintTitle(2, in.filterText, {}), info, QList<bool>(10, true));
        EXPECT_EQ(design.control(d::PageHeader, QStringLiteral("lblInfo"))->caption, QString::fromUtf8(c.line));
        QTemporaryDir dir;
        const QString pdf = printed(design, rows, dir);
        // The line's date word and the first "Soyadi" word are found. The test takes a smaller
        // yMin as higher on the page.
        double infoTop = -1, headingTop = -1;
        for (const test::PdfWord &w : test::pdfWords(pdf)) {
            if (w.text == QLatin1String("01.05.2024"))
                infoTop = w.yMin;
            if (w.text == QLatin1String("Soyadi") && headingTop < 0)
                headingTop = w.yMin;
        }
        ASSERT_GE(infoTop, 0);
        EXPECT_LT(infoTop, headingTop);
        EXPECT_TRUE(test::pdfPages(pdf).value(0).contains(QStringLiteral("İlk Giriş - Son Çıkış Raporu")));
    }
}

TEST(PeoplePrintForm, Titles)
{
    const QMap<QString, QString> english{{"Personel Listesi", "Staff List"},
                                         {"Global Bölge", "Global Zone"},
                                         {"İçerdeki Personel", "Staff Inside"},
                                         {"Gelmeyen Personel Raporu", "Absent Staff Report"}};
    // Unknown texts come back unchanged, as in the export tests.
    const TextFn en = [&](const QString &t) { return english.value(t, t); };
    const struct
    {
        QString title;
        const char *expected;
    } cases[] = {
        {staffListPrintTitle(true, QStringLiteral("Otopark"), {}), "Personel Listesi"},
        {staffListPrintTitle(false, QStringLiteral("Otopark"), {}), "Personel Listesi - Global Bölge: Otopark"},
        {staffListPrintTitle(false, QStringLiteral("Otopark"), en), "Staff List - Global Zone: Otopark"},
        {staffListPrintTitle(true, QStringLiteral("Otopark"), en), "Staff List"},
        {attendancePrintTitle(0, QStringLiteral("F - "), {}), "Gelen Personel Raporu - F - "},
        {attendancePrintTitle(1, QStringLiteral("F - "), en), "Absent Staff Report - F - "},
        {attendancePrintTitle(3, QStringLiteral("F - "), {}), "Pasif Kullanıcılar Raporu - F - "},
        {attendancePrintTitle(2, QStringLiteral("F - "), {}), "İlk Giriş - Son Çıkış Raporu"},
        {inOutPrintTitle(0, 0, QStringLiteral("Otopark"), {}), "İçerdeki Personel / Otopark"},
        {inOutPrintTitle(0, 0, QStringLiteral("Otopark"), en), "Staff Inside / Otopark"},
        {inOutPrintTitle(0, 1, QStringLiteral("Otopark"), {}), "Dışardaki Personel / Otopark"},
        {inOutPrintTitle(1, 0, QStringLiteral("Otopark"), {}), "İçerdeki Ziyaretçiler / Otopark"},
        {inOutPrintTitle(1, 1, QStringLiteral("Otopark"), {}), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.title, QString::fromUtf8(c.expected));
}

TEST(PeoplePrintForm, FooterCountsThePrintedRowsOverPages)
{
    db::RowSet rows;
    // 75 rows fill more than one page.
    fillPresent(rows, 75);
    const print::BandDesign design =
        personListDesign(QStringLiteral("T"), true, {}, QList<bool>(11, true), rows);
    QTemporaryDir dir;
    const QStringList pages = test::pdfPages(printed(design, rows, dir));
    ASSERT_GE(pages.size(), 2);
    // The total after the label on the last page must be all 75 rows, not the rows of that page.
    static const QRegularExpression total(QStringLiteral("Toplam Personel Sayısı:\\s+(\\d+)"));
    const auto m = total.match(pages.last());
    ASSERT_TRUE(m.hasMatch()) << pages.last().toStdString();
    EXPECT_EQ(m.captured(1).toInt(), 75);
}

TEST(PeoplePrintForm, InOutFormsHeadTheirColumnsByWhatTheyHold)
{
    db::RowSet visitors;
    visitors.setRows({"Kart ID", "Adi", "Soyadi", "Ziyaret Sebebi", "Tarih"},
                     {{9001, "Zeynep", "Kaya", "Toplanti", "2024-05-01 10:00:00"},
                      {9002, "Ali", "Can", "Teslimat", "2024-05-01 11:00:00"}});
    db::RowSet staff;
    staff.setRows({"ID", "Kart ID", "Adi", "Soyadi", "Sirket", "Departman"},
                  {{1, 101, "Ayse", "Yilmaz", "Acme", "Muhasebe"}});
    const struct
    {
        print::BandDesign design;
        const db::RowSet &rows;
        QStringList shown;
        QStringList never;
        const char *count;
    } cases[] = {
        {d::repVisitorInOut(), visitors, {"Kart ID:", "Ziyaret Sebebi:", "Ziyaret Tarihi:", "9001", "Toplanti"},
         {"Şirket:"}, "2"},
        {d::repPersonelInOut(), staff, {"ID:", "Kart ID:", "Şirket:", "Departman:", "Acme", "Muhasebe"}, {}, "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.design.name.toStdString());
        // A copy of the case's design, so the title can be set on it.
        print::BandDesign design = c.design;
        design.title = QStringLiteral("Başlık / Otopark");
        QTemporaryDir dir;
        const QString page = test::pdfPages(printed(design, c.rows, dir)).value(0);
        EXPECT_TRUE(page.contains(QStringLiteral("Başlık / Otopark")));
        for (const QString &s : c.shown)
            EXPECT_TRUE(page.contains(s)) << s.toStdString() << "\n" << page.toStdString();
        for (const QString &s : c.never)
            EXPECT_FALSE(page.contains(s)) << s.toStdString();
        // The count after the label must equal the number of rows in the set.
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("Kayıt Sayısı:\\s+") + QLatin1String(c.count))));
    }
}

} // namespace
