// The band print engine, on PDFs it writes and pdftotext reads back: where
// each band and control lands (1 pt = 20 twips; the page's margins are 300
// twips at the sides and 400 at the top), how the pages break, what the
// fields print.

#include "database/rowset.h"
#include "pdftext.h"
#include "widgets/bandprint.h"
#include "filesizelimit.h"
#include "platform/reportdesigns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

using namespace vt;
using namespace vt::print;
using vt::test::PdfWord;

namespace {

constexpr double LeftMargin = 300;
constexpr double TopMargin = 400;

double pt(double twips) { return twips / 20.0; }

const QStringList GenelColumns{
    QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adi"), QStringLiteral("Soyadi"),
    QStringLiteral("TCKimlik"), QStringLiteral("Sirket"), QStringLiteral("Departman"), QStringLiteral("Plaka_Sicil"),
    QStringLiteral("Blok"), QStringLiteral("Daire"), QStringLiteral("Grup Adi"), QStringLiteral("Panel"),
    QStringLiteral("Kapi"), QStringLiteral("Gecis"), QStringLiteral("Tarih"), QStringLiteral("Resim"),
    QStringLiteral("Canli Resim")};

db::Row genelRow(int id, const QVariant &gecis = 0, const QString &adi = QString())
{
    return {id, QStringLiteral("%1").arg(4000 + id, 8, 10, QLatin1Char('0')),
            adi.isEmpty() ? QStringLiteral("Ad%1").arg(id) : adi, QStringLiteral("Soyad"), QStringLiteral("123"),
            QStringLiteral("Firma"), QStringLiteral("Depo"), QStringLiteral("34AB"), QStringLiteral("B"), 5,
            QStringLiteral("Grup"), 3, 2, gecis, QStringLiteral("2026-03-15 08:05:09"), QString(), QString()};
}

// The set of `count` rows genelRow makes, IDs from 1.
void fillGenel(db::RowSet &rows, int count)
{
    QList<db::Row> data;
    for (int id = 1; id <= count; ++id)
        data.append(genelRow(id));
    rows.setRows(GenelColumns, data);
}

struct Printed
{
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("r.pdf"));
    RenderResult result;
    QList<PdfWord> words;
    QStringList pages;

    Printed(const BandDesign &design, const QList<db::Row> &rows, const QStringList &columns = GenelColumns)
    {
        db::RowSet set;
        set.setRows(columns, rows);
        result = writePdf(design, set, path, {QLocale(QLocale::Turkish, QLocale::Turkey)});
        words = vt::test::pdfWords(path);
        pages = vt::test::pdfPages(path);
    }

    QList<PdfWord> find(const QString &text) const
    {
        QList<PdfWord> out;
        for (const PdfWord &w : words) {
            if (w.text == text)
                out.append(w);
        }
        return out;
    }

    // The words whose left edge lies in [from, to) points, on one line.
    QString textIn(int page, double y, double from, double to) const
    {
        QStringList parts;
        for (const PdfWord &w : words) {
            if (w.page == page && std::abs(w.yMin - y) < 1 && w.xMin >= from - 0.01 && w.xMin < to)
                parts.append(w.text);
        }
        return parts.join(QLatin1Char(' '));
    }
};

BandDesign titled(BandDesign d)
{
    d.title = QStringLiteral("Personel Raporu - Tüm Kayıtlar");
    return d;
}

} // namespace

TEST(BandPrint, RowsRunOverPagesInWholeBands)
{
    QList<db::Row> rows;
    for (int id = 1; id <= 200; ++id)
        rows.append(genelRow(id));
    const Printed p(titled(designs::genelRapor()), rows);
    ASSERT_TRUE(p.result.ok) << p.result.error.toStdString();

    // A4 is 16,838 twips high; less the margins, the page header (900) and
    // the page footer (15), 15,123 twips hold 63 detail bands of 240.
    EXPECT_EQ(p.result.pages, 4);
    ASSERT_EQ(p.pages.size(), 4);

    // The row numbers in the first column, page by page, top to bottom.
    std::map<int, QList<PdfWord>> byPage;
    QList<int> order;
    for (const PdfWord &w : p.words) {
        bool number = false;
        w.text.toInt(&number);
        if (number && std::abs(w.xMin - pt(LeftMargin)) < 0.3 && w.yMin > pt(TopMargin + 900) - 1) {
            byPage[w.page].append(w);
            order.append(w.text.toInt());
        }
    }
    QList<int> expected;
    for (int id = 1; id <= 200; ++id)
        expected.append(id);
    EXPECT_EQ(order, expected); // each row once, in order, none lost at a break
    const int perPage[] = {63, 63, 63, 11};
    for (int page = 0; page < 4; ++page) {
        const QList<PdfWord> &ids = byPage[page];
        ASSERT_EQ(ids.size(), perPage[page]) << page;
        for (qsizetype i = 1; i < ids.size(); ++i)
            EXPECT_NEAR(ids[i].yMin - ids[i - 1].yMin, pt(240), 0.05) << page << " " << i;
        // Every page opens the same way: the title, the headers, then rows.
        EXPECT_NEAR(ids.first().yMin, byPage[0].first().yMin, 0.05) << page;
        EXPECT_EQ(p.pages[page].count(QStringLiteral("Personel Raporu - Tüm Kayıtlar")), 1) << page;
        EXPECT_EQ(p.pages[page].count(QStringLiteral("Kart ID")), 1) << page;
        // The last band ends above the page footer.
        EXPECT_LE(ids.last().yMin + pt(240), 841.89 - pt(TopMargin) - pt(15) + 0.5) << page;
    }

    // The report footer once, after the last row, with the count.
    const QList<PdfWord> total = p.find(QStringLiteral("Sayısı:"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total[0].page, 3);
    EXPECT_GT(total[0].yMin, byPage[3].last().yMin);
    EXPECT_EQ(p.textIn(3, total[0].yMin, pt(LeftMargin + 2000), pt(LeftMargin + 3440)), QStringLiteral("200"));
}

TEST(BandPrint, ControlsLandAtTheirTwips)
{
    const Printed p(titled(designs::genelRapor()), {genelRow(1)});
    ASSERT_TRUE(p.result.ok);
    struct Expect { const char *word; int index; double left; };
    // Left-aligned controls start at their Left; pdftotext gives a word's
    // left edge at its first glyph's origin.
    const Expect lefts[] = {
        {"ID", 0, 0}, {"Adı", 0, 1240}, {"Soyadı", 0, 2210}, {"Ad1", 0, 1240}, {"Soyad", 0, 2210},
        {"Toplam", 0, 0},
    };
    for (const Expect &e : lefts) {
        const QList<PdfWord> found = p.find(QString::fromUtf8(e.word));
        ASSERT_GT(found.size(), e.index) << e.word;
        EXPECT_NEAR(found[e.index].xMin, pt(LeftMargin + e.left), 0.05) << e.word;
    }
    // A centred control's text sits around the middle of its width.
    const PdfWord kart = p.find(QStringLiteral("Kart")).first();
    const QList<PdfWord> id = p.find(QStringLiteral("ID"));
    const auto header = std::find_if(id.begin(), id.end(), [&](const PdfWord &w) { return w.xMin > kart.xMin; });
    ASSERT_NE(header, id.end());
    EXPECT_NEAR((kart.xMin + header->xMax) / 2, pt(LeftMargin + 420 + 400), 0.3);
    // The headers' top is 567 twips into the page header, the first row's
    // top at the page header's 900: their distance is exact.
    const PdfWord row = p.find(QStringLiteral("Ad1")).first();
    const PdfWord adi = p.find(QStringLiteral("Adı")).first();
    EXPECT_NEAR(row.yMin - adi.yMin, pt(900 - 567), 0.3);
}

TEST(BandPrint, FieldsPrintTheirFormats)
{
    const QList<db::Row> rows{genelRow(1, 0), genelRow(2, 1), genelRow(3, QVariant()), genelRow(4, QString()),
                              genelRow(5, 7), genelRow(6, QStringLiteral("0"))};
    const Printed p(designs::genelRapor(), rows);
    ASSERT_TRUE(p.result.ok);
    const char *expected[] = {"Giriş", "Çıkış", "", "", "Çıkış", "Giriş"};
    for (int id = 1; id <= 6; ++id) {
        const PdfWord w = p.find(QStringLiteral("Ad%1").arg(id)).first();
        EXPECT_EQ(p.textIn(0, w.yMin, pt(LeftMargin + 9240), pt(LeftMargin + 9690)), QString::fromUtf8(expected[id - 1]))
            << id;
        // The stored date-time in the station's short date and long time.
        EXPECT_EQ(p.textIn(0, w.yMin, pt(LeftMargin + 9700), pt(LeftMargin + 11250)),
                  QStringLiteral("15.03.2026 08:05:09")) << id;
    }
}

TEST(BandPrint, TextIsCutToItsControl)
{
    const QString longName = QStringLiteral("Abdurrahmangazi-Mehmetoğullarıoğlu");
    const Printed p(designs::genelRapor(), {genelRow(1, 0, longName)});
    ASSERT_TRUE(p.result.ok);
    const auto w = std::find_if(p.words.begin(), p.words.end(),
                                [](const PdfWord &x) { return x.text.startsWith(QLatin1String("Abdur")); });
    ASSERT_NE(w, p.words.end());
    EXPECT_LT(w->text.size(), longName.size());
    EXPECT_TRUE(longName.startsWith(w->text));
    EXPECT_LE(w->xMax, pt(LeftMargin + 1240 + 950) + 0.05);
    // The next column's text still stands alone at its own place.
    EXPECT_EQ(p.find(QStringLiteral("Soyad")).size(), 1);
}

TEST(BandPrint, AnEmptyReportPrintsHeadersAndACountOfNought)
{
    const Printed p(titled(designs::genelRapor()), {});
    ASSERT_TRUE(p.result.ok);
    EXPECT_EQ(p.result.pages, 1);
    EXPECT_EQ(p.find(QStringLiteral("Kart")).size(), 1);
    EXPECT_EQ(p.find(QStringLiteral("Tarih")).size(), 1);
    const QList<PdfWord> total = p.find(QStringLiteral("Sayısı:"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(p.textIn(0, total[0].yMin, pt(LeftMargin + 2000), pt(LeftMargin + 3440)), QStringLiteral("0"));
    // The footer follows the page header directly.
    const PdfWord header = p.find(QStringLiteral("Kart")).first();
    EXPECT_NEAR(total[0].yMin - header.yMin, pt(900 - 567 + 100), 0.5);
}

TEST(BandPrint, ReportHeaderPrintsOnceAboveTheFirstPageHeader)
{
    const QStringList columns{QStringLiteral("ID"), QStringLiteral("Panel ID"), QStringLiteral("Kapi ID"),
                              QStringLiteral("Gecis"), QStringLiteral("Operasyon"), QStringLiteral("Tarih")};
    QList<db::Row> rows;
    for (int id = 1; id <= 120; ++id)
        rows.append({id, 3, 1, id % 2, QStringLiteral("Buton Tetikleme"), QStringLiteral("2026-03-15 00:00:00")});
    BandDesign d = designs::repOther();
    d.title = QStringLiteral("Diğer Geçiş Raporu - Tüm");
    const Printed p(d, rows, columns);
    ASSERT_TRUE(p.result.ok);
    ASSERT_GE(p.result.pages, 2);
    EXPECT_EQ(p.find(QStringLiteral("Tüm")).size(), 1);
    EXPECT_EQ(p.find(QStringLiteral("Operasyon:")).size(), p.result.pages);
    const PdfWord title = p.find(QStringLiteral("Tüm")).first();
    EXPECT_EQ(title.page, 0);
    EXPECT_LT(title.yMin, p.find(QStringLiteral("Operasyon:")).first().yMin);
    // The stored number, not the direction words; a midnight prints the date alone.
    const PdfWord first = p.find(QStringLiteral("Buton")).first();
    EXPECT_EQ(p.textIn(first.page, first.yMin, pt(LeftMargin + 3402), pt(LeftMargin + 4535)), QStringLiteral("1"));
    EXPECT_EQ(p.textIn(first.page, first.yMin, pt(LeftMargin + 6803), pt(LeftMargin + 9105)),
              QStringLiteral("15.03.2026"));
    EXPECT_TRUE(p.find(QStringLiteral("Giriş")).isEmpty());
    EXPECT_TRUE(p.find(QStringLiteral("Çıkış")).isEmpty());
}

namespace {

// The files in a folder, hidden ones too: a temporary file left behind
// shows here.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A PDF that cannot be written whole is told with the file and the reason
// and leaves nothing behind, neither the file nor a temporary one beside
// it. The process's file size limit stands in for a full disk (the report
// is far longer than the limit); /dev/full fails every write and, not being
// a file, is written straight and stays what it is.
TEST(BandPrint, APdfThatCannotBeWrittenIsToldWithItsReasonAndLeavesNothing)
{
    QTemporaryDir dir;
    db::RowSet rows;
    fillGenel(rows, 300);
    const struct
    {
        const char *what;
        QString path;
        rlim_t limit;
        int error;
    } cases[] = {
        {"no such folder", dir.filePath(QStringLiteral("missing/r.pdf")), RLIM_INFINITY, ENOENT},
        {"a file size limit", dir.filePath(QStringLiteral("r.pdf")), 16 * 1024, EFBIG},
        {"a device that is always full", QStringLiteral("/dev/full"), RLIM_INFINITY, ENOSPC},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RenderResult r;
        {
            const test::FileSizeLimit limit(c.limit);
            r = writePdf(titled(designs::genelRapor()), rows, c.path);
        }
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.cancelled);
        EXPECT_EQ(r.reason, QString::fromLocal8Bit(std::strerror(c.error)));
        EXPECT_TRUE(r.error.contains(c.path)) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(r.reason)) << r.error.toStdString();
        EXPECT_EQ(filesIn(dir.path()), QStringList());
    }
    const QFileInfo device(QStringLiteral("/dev/full"));
    EXPECT_TRUE(device.exists() && !device.isFile());
}

// Under a file size limit (ulimit -f) a PDF that outgrows it fails and is
// told in the system's words once the signal such a write raises is
// ignored, as the program's start-up does; left at its default, the signal
// ends the process in the middle of the save. Each case runs in a child
// process of its own.
TEST(BandPrintDeathTest, ASaveOverTheFileSizeLimitIsToldNotKilled)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    db::RowSet rows;
    fillGenel(rows, 300);
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    const auto save = [&](bool asTheProgramStarts) {
        test::startUnderFileSizeLimit(16 * 1024, asTheProgramStarts);
        const RenderResult r = writePdf(titled(designs::genelRapor()), rows, path);
        std::fprintf(stderr, "%s\n", qPrintable(r.reason));
        std::_Exit(r.ok ? 1 : 0);
    };
    EXPECT_EXIT(save(true), testing::ExitedWithCode(0), std::strerror(EFBIG));
    EXPECT_EXIT(save(false), testing::KilledBySignal(SIGXFSZ), "");
}

// The file takes its name only when written whole: a writing stopped by
// its progress leaves no file, and an older report of that name as it was.
TEST(BandPrint, AStoppedWritingLeavesNoFileAndAnOlderOneAsItWas)
{
    db::RowSet rows;
    fillGenel(rows, 300);
    const QByteArray older = "an older report";
    const struct
    {
        const char *what;
        bool olderFile;
        int stopAfter; // pages; 0 never stops
    } cases[] = {
        {"stopped", false, 2},
        {"stopped over an older file", true, 2},
        {"whole over an older file", true, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        if (c.olderFile) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(older);
        }
        int told = 0;
        const RenderResult r = writePdf(designs::genelRapor(), rows, path, {}, [&](int done, int) {
            ++told;
            return c.stopAfter == 0 || done < c.stopAfter;
        });
        EXPECT_EQ(r.ok, c.stopAfter == 0);
        EXPECT_EQ(r.cancelled, c.stopAfter != 0);
        EXPECT_TRUE(r.reason.isEmpty());
        if (c.stopAfter) {
            EXPECT_EQ(told, c.stopAfter);
            EXPECT_EQ(filesIn(dir.path()), c.olderFile ? QStringList{QStringLiteral("r.pdf")} : QStringList());
            if (c.olderFile) {
                EXPECT_EQ(contents(path), older);
            }
        } else {
            EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("r.pdf")});
            EXPECT_EQ(vt::test::pdfPages(path).size(), r.pages);
            EXPECT_GT(r.pages, c.stopAfter);
        }
    }
}

TEST(BandPrint, PageFooterClosesEveryPageBelowTheLastBand)
{
    BandDesign d = titled(designs::genelRapor());
    BandSection &footer = d.section(SectionKind::PageFooter);
    footer.height = 300;
    BandControl mark;
    mark.name = QStringLiteral("lblFoot");
    mark.caption = QStringLiteral("Sayfa-sonu");
    mark.top = 60;
    mark.width = 2000;
    mark.height = 240;
    footer.controls.append(mark);
    QList<db::Row> rows;
    for (int id = 1; id <= 130; ++id)
        rows.append(genelRow(id));
    const Printed p(d, rows);
    ASSERT_TRUE(p.result.ok);
    const QList<PdfWord> marks = p.find(QStringLiteral("Sayfa-sonu"));
    ASSERT_EQ(marks.size(), p.result.pages);
    for (int page = 0; page < p.result.pages; ++page) {
        EXPECT_EQ(marks[page].page, page);
        // Its section starts 300 twips above the bottom margin.
        const double footerTop = (16838 - TopMargin - 300) / 20.0;
        EXPECT_NEAR(marks[page].yMin, footerTop + pt(60), 1.5) << page;
        for (const PdfWord &w : p.words) {
            if (w.page == page && w.text != QLatin1String("Sayfa-sonu")) {
                EXPECT_LT(w.yMax, footerTop + 0.05) << w.text.toStdString();
            }
        }
    }
}

// The page index worked out from the heights alone agrees with the pages
// printed: 63 rows fill a page, the total row (435 twips) follows the last
// row when room is left for it and goes to a page of its own when not.
TEST(BandPrint, PagesAreLaidOutFromTheHeightsAlone)
{
    const struct
    {
        int rows;
        int pages;
    } cases[] = {{0, 1}, {1, 1}, {61, 1}, {62, 2}, {63, 2}, {64, 2}, {124, 2}, {125, 3}, {126, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        QList<db::Row> rows;
        for (int id = 1; id <= c.rows; ++id)
            rows.append(genelRow(id));
        const BandDesign design = titled(designs::genelRapor());
        const PageIndex index(design, c.rows);
        EXPECT_EQ(index.pageCount(), c.pages);
        const Printed p(design, rows);
        ASSERT_TRUE(p.result.ok);
        ASSERT_EQ(p.pages.size(), c.pages);
        // Each page's first row is the index's, the total on the last page.
        for (int page = 0; page < c.pages; ++page) {
            int first = 0;
            for (const PdfWord &w : p.words) {
                bool number = false;
                const int id = w.text.toInt(&number);
                if (w.page == page && number && std::abs(w.xMin - pt(LeftMargin)) < 0.3) {
                    first = id;
                    break;
                }
            }
            EXPECT_EQ(first, index.rowsOn(page) > 0 ? index.firstRow(page) + 1 : 0) << page;
        }
        const QList<PdfWord> total = p.find(QStringLiteral("Sayısı:"));
        ASSERT_EQ(total.size(), 1);
        EXPECT_EQ(total[0].page, c.pages - 1);
    }
}
