// The print preview: modal or beside its window at the width asked, pages
// drawn only when shown, printed and saved whole with a progress that can
// be cancelled, and the rows as they were printed even when the caller's
// change afterwards.

#include "database/rowset.h"
#include "pdftext.h"
#include "widgets/bandpreview.h"
#include "platform/reportdesigns.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::print;

namespace {

const QStringList Columns{QStringLiteral("ID"), QStringLiteral("Kart ID"), QStringLiteral("Adi"),
                          QStringLiteral("Soyadi"), QStringLiteral("Gecis"), QStringLiteral("Tarih")};

void fill(db::RowSet &rows, int count, const QString &name = QStringLiteral("Ad"))
{
    QList<db::Row> data;
    data.reserve(count);
    for (int id = 1; id <= count; ++id)
        data.append({id, QStringLiteral("0000%1").arg(id), name, QStringLiteral("Soyad"), 0,
                     QStringLiteral("2026-03-15 08:05:09")});
    rows.setRows(Columns, data);
}

BandDesign titled()
{
    BandDesign design = designs::genelRapor();
    design.title = QStringLiteral("Personel Raporu - Tüm Kayıtlar");
    return design;
}

// Runs then on the modal window once it shows; a window that never shows
// fails instead of hanging.
void whenModal(const std::function<void(PreviewWindow &)> &then)
{
    QTimer::singleShot(0, [then] {
        if (auto *w = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget())) {
            then(*w);
            w->reject();
        }
    });
    auto *guard = new QTimer;
    guard->setSingleShot(true);
    QObject::connect(guard, &QTimer::timeout, [guard] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
        guard->deleteLater();
    });
    guard->start(20000);
}

TEST(BandPreview, OpensModallyAtItsWidthOverThePagesOfTheReport)
{
    db::RowSet rows;
    fill(rows, 200);
    bool seen = false, modal = false;
    int pages = -1, width = 0, dpi = 96;
    QString title;
    whenModal([&](PreviewWindow &w) {
        seen = true;
        modal = w.isModal();
        title = w.windowTitle();
        width = w.width();
        dpi = w.logicalDpiX() > 0 ? w.logicalDpiX() : 96;
        pages = w.pageCount();
    });
    showPreview(titled(), rows, nullptr);
    EXPECT_TRUE(seen);
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("Genel Geçiş Raporu - Personel"));
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(width, PreviewWidth * dpi / 1440);
}

// Thousands of pages open at once: the view draws the pages it shows, one
// page more or less, whatever the report's length; the last page shows the
// last rows and the total.
TEST(BandPreview, DrawsOnlyThePagesOnScreen)
{
    db::RowSet rows;
    fill(rows, 200'000);
    PreviewWindow w;
    w.setReport(titled(), rows, 0);
    w.show();
    QApplication::processEvents();
    w.grab();
    const int pages = w.pageCount();
    EXPECT_EQ(pages, PageIndex(titled(), 200'000).pageCount());
    EXPECT_GT(pages, 3000);
    EXPECT_GE(w.pagesDrawn(), 1);
    EXPECT_LE(w.pagesDrawn(), 6);
    w.showPage(pages - 1);
    QApplication::processEvents();
    w.grab();
    EXPECT_EQ(w.currentPage(), pages - 1);
    EXPECT_LE(w.pagesDrawn(), 12);
}

TEST(BandPreview, SavesAndPrintsEveryPage)
{
    db::RowSet rows;
    fill(rows, 200);
    PreviewWindow w;
    QStringList warned;
    PreviewOptions options;
    options.warn = [&](const QString &message, const QString &what) { warned << message + what; };
    w.setReport(titled(), rows, 0, options);
    QTemporaryDir dir;

    // "PDF Olarak Kaydet" asks for the name and adds the ending.
    w.setFileChooser([&] { return dir.filePath(QStringLiteral("saved")); });
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    w.findChild<QAction *>(QStringLiteral("cmdSavePdf"))->trigger();
    EXPECT_EQ(test::pdfPages(saved).size(), 4);
    const QList<test::PdfWord> words = test::pdfWords(saved);
    const auto last = std::find_if(words.rbegin(), words.rend(), [](const test::PdfWord &x) {
        return x.text == QLatin1String("200");
    });
    ASSERT_NE(last, words.rend());
    EXPECT_EQ(last->page, 3);

    // A printer: every page, the same as the PDF.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    EXPECT_TRUE(w.printTo(printer));
    EXPECT_EQ(test::pdfPages(printed), test::pdfPages(saved));

    // A file that cannot be written is told, with its name.
    const QString nowhere = dir.filePath(QStringLiteral("missing/r.pdf"));
    EXPECT_FALSE(w.savePdf(nowhere));
    EXPECT_EQ(warned, QStringList{QStringLiteral("PDF dosyası yazılamadı:") + nowhere});
}

TEST(BandPreview, ALongSaveCanBeCancelledAndLeavesNoFile)
{
    db::RowSet rows;
    fill(rows, 20'000);
    PreviewWindow w;
    bool warned = false;
    PreviewOptions options;
    options.warn = [&](const QString &, const QString &) { warned = true; };
    w.setReport(titled(), rows, 0, options);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    int progressAt = -1;
    QTimer::singleShot(0, [&] {
        if (auto *bar = w.findChild<QProgressDialog *>(QStringLiteral("prgPrint"))) {
            progressAt = bar->value();
            bar->cancel();
        }
    });
    EXPECT_FALSE(w.savePdf(path));
    EXPECT_GE(progressAt, 1);
    EXPECT_LT(progressAt, w.pageCount());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(warned) << "a cancel is the operator's own doing";
    EXPECT_EQ(w.findChild<QProgressDialog *>(QStringLiteral("prgPrint")), nullptr);
}

// The modeless preview prints what it was given: a new report or a sort
// in the window afterwards leaves it as it was, until the next print.
TEST(BandPreview, AModelessPreviewKeepsTheRowsItWasGiven)
{
    QWidget window;
    db::RowSet rows;
    fill(rows, 5, QStringLiteral("Eski"));
    PreviewWindow *preview = showModelessPreview(titled(), rows, &window, 13170);
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->objectName(), QStringLiteral("GenelRapor"));
    fill(rows, 150, QStringLiteral("Yeni"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.pdf"));
    ASSERT_TRUE(preview->savePdf(path));
    QStringList pages = test::pdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first().count(QStringLiteral("Eski")), 5);
    EXPECT_FALSE(pages.first().contains(QStringLiteral("Yeni")));

    // The next print redraws the same window with the new rows.
    EXPECT_EQ(showModelessPreview(titled(), rows, &window, 13170), preview);
    EXPECT_EQ(preview->pageCount(), 3);
    ASSERT_TRUE(preview->savePdf(path));
    pages = test::pdfPages(path);
    EXPECT_EQ(pages.join(QString()).count(QStringLiteral("Yeni")), 150);
    preview->close();
}

} // namespace
