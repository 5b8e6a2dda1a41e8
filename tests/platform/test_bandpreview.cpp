// The print preview: modal or beside its window at the width asked, pages
// drawn only when shown, printed and saved whole with a progress that can
// be cancelled, and the rows as they were printed even when the caller's
// change afterwards.

#include "database/database.h"
#include "database/rowset.h"
#include "filesizelimit.h"
#include "pdftext.h"
#include "widgets/bandpreview.h"
#include "platform/reportdesigns.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QPageRanges>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>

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

// Runs then on the modal window (a Dialog) once it shows, then dismisses
// it; a window that never shows is closed after a while, so the test fails
// instead of hanging. Its timers go with it at the end of the test's scope.
template <class Dialog>
class WhenModal
{
public:
    explicit WhenModal(std::function<void(Dialog &)> then) : m_then(std::move(then))
    {
        QTimer::singleShot(0, &m_guard, [this] {
            if (auto *w = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
                m_then(*w);
                w->reject();
            }
        });
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [] {
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        m_guard.start(20000);
    }

private:
    std::function<void(Dialog &)> m_then;
    QTimer m_guard;
};

TEST(BandPreview, OpensModallyAtItsWidthOverThePagesOfTheReport)
{
    db::RowSet rows;
    fill(rows, 200);
    bool seen = false, modal = false;
    int pages = -1, width = 0, dpi = 96;
    QString title;
    const WhenModal<PreviewWindow> whenModal([&](PreviewWindow &w) {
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

// A preview of n rows whose warnings are kept as the operator reads them.
struct WarnedPreview
{
    explicit WarnedPreview(int n)
    {
        fill(rows, n);
        PreviewOptions options;
        options.warn = [this](const QString &message, const QString &what) { warned << message + what; };
        w.setReport(titled(), rows, 0, options);
    }
    db::RowSet rows;
    PreviewWindow w; // reads rows: made after them, gone before them
    QStringList warned;
};

TEST(BandPreview, SavesAndPrintsEveryPage)
{
    WarnedPreview preview(200);
    PreviewWindow &w = preview.w;
    QStringList &warned = preview.warned;
    QTemporaryDir dir;

    // "PDF Olarak Kaydet" writes the file its dialog gives.
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    w.setFileChooser([&] { return saved; });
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
    EXPECT_EQ(warned, QStringList());
}

// A report of exactly `pages` pages.
int rowsForPages(int pages)
{
    int n = 1;
    while (PageIndex(titled(), n).pageCount() < pages)
        n += 10;
    while (PageIndex(titled(), n).pageCount() > pages)
        --n;
    return n;
}

// A print, to a file here, prints the pages the operator chose in the print
// dialog and no others: every page, a range, several ranges, the page on
// view; a range running past the end stops at the last page, and one wholly
// past it prints nothing and says so.
TEST(BandPreview, PrintsThePagesChosen)
{
    WarnedPreview preview(rowsForPages(13));
    PreviewWindow &w = preview.w;
    QStringList &warned = preview.warned;
    ASSERT_EQ(w.pageCount(), 13);
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    ASSERT_TRUE(w.savePdf(whole));
    const QStringList every = test::pdfPages(whole);
    ASSERT_EQ(every.size(), 13);
    const auto ranges = [](std::initializer_list<std::pair<int, int>> list) {
        QPageRanges r;
        for (const auto &[from, to] : list)
            r.addRange(from, to);
        return r;
    };
    const struct
    {
        const char *what;
        QPrinter::PrintRange range;
        QPageRanges pages;
        int onView;             // the page on view, from 0
        QList<int> printed;     // pages of the whole report, from 0; none: nothing printed
    } cases[] = {
        {"every page", QPrinter::AllPages, {}, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"pages 2-3", QPrinter::PageRange, ranges({{2, 3}}), 0, {1, 2}},
        {"the last page", QPrinter::PageRange, ranges({{13, 13}}), 0, {12}},
        {"pages 1-2 and 5", QPrinter::PageRange, ranges({{1, 2}, {5, 5}}), 0, {0, 1, 4}},
        {"a range past the end", QPrinter::PageRange, ranges({{12, 20}}), 0, {11, 12}},
        {"the page on view", QPrinter::CurrentPage, {}, 6, {6}},
        {"a range wholly past the end", QPrinter::PageRange, ranges({{20, 25}}), 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        warned.clear();
        w.showPage(c.onView);
        const QString path = dir.filePath(QStringLiteral("printed.pdf"));
        QFile::remove(path);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPrintRange(c.range);
        printer.setPageRanges(c.pages);
        EXPECT_EQ(w.printTo(printer), !c.printed.isEmpty());
        if (c.printed.isEmpty()) {
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_EQ(warned, QStringList{QStringLiteral("Seçilen sayfalar raporda yok.") + path});
            continue;
        }
        QStringList expected;
        for (const int page : c.printed)
            expected << every.at(page);
        EXPECT_EQ(test::pdfPages(path), expected);
        EXPECT_EQ(warned, QStringList());
    }
}

// Acts on each dialog of type Dialog as it shows (its own show event),
// from the dialog's own loop: what it does then may show the next dialog
// while this one is open. A dialog shown again is not acted on twice.
template <class Dialog>
class WhenShown : public QObject
{
public:
    explicit WhenShown(std::function<void(Dialog &)> then) : m_then(std::move(then))
    {
        qApp->installEventFilter(this);
    }
    ~WhenShown() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *dialog = qobject_cast<Dialog *>(watched);
        if (!dialog || m_seen.contains(dialog))
            return false;
        m_seen << dialog;
        ++shown;
        // Queued: the dialog's loop, which starts right after the show,
        // runs it.
        const QPointer<Dialog> open = dialog;
        QMetaObject::invokeMethod(
            dialog,
            [this, open] {
                if (open)
                    m_then(*open);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void(Dialog &)> m_then;
    QList<QPointer<Dialog>> m_seen;
};

// "PDF Olarak Kaydet" with a name typed without its ending: the dialog asks
// before the PDF of that name is replaced, and a "no" leaves it alone.
TEST(BandPreview, TheSaveAsksBeforeReplacingThePdfANameWithoutItsEndingNames)
{
    WarnedPreview preview(3);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath(QStringLiteral("rapor.pdf"));
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    QStringList questions;
    const WhenShown<QMessageBox> whenAsked([&](QMessageBox &box) {
        questions << box.text();
        if (QAbstractButton *no = box.button(QMessageBox::No)) {
            no->click();
        } else {
            ADD_FAILURE() << "a box without a No: " << box.text().toStdString();
            box.reject();
        }
    });
    const WhenShown<QFileDialog> whenChoosing([&](QFileDialog &files) {
        files.setDirectory(dir.path());
        auto *name = files.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = files.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (!name || !buttons || !buttons->button(QDialogButtonBox::Save)) {
            ADD_FAILURE() << "Qt's file dialog no longer has its name box or its Save button";
            files.reject();
            return;
        }
        // Typed, as the operator types it: the name box takes it whether
        // or not it has the focus.
        name->setText(QStringLiteral("rapor"));
        // The question, when the dialog asks one, is answered while the
        // click goes on; a "no" leaves the dialog open.
        const QPointer<QFileDialog> open = &files;
        buttons->button(QDialogButtonBox::Save)->click();
        if (open && open->isVisible())
            open->reject();
    });
    preview.w.findChild<QAction *>(QStringLiteral("cmdSavePdf"))->trigger();
    ASSERT_EQ(whenChoosing.shown, 1);
    const QString question =
        QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?").arg(QStringLiteral("rapor.pdf"));
    EXPECT_EQ(questions.join(QStringLiteral(" | ")).toStdString(), question.toStdString())
        << "rapor.pdf was replaced without a question";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("rapor.pdf")});
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("kept"));
    EXPECT_EQ(preview.warned, QStringList());
}

// The print dialog offers what a print can do: a range of pages from 1 to
// the report's last, the page on view, never a selection.
TEST(BandPreview, ThePrintDialogOffersTheReportsPages)
{
    WarnedPreview preview(rowsForPages(13));
    PreviewWindow &w = preview.w;
    bool seen = false;
    const WhenModal<QPrintDialog> whenModal([&](QPrintDialog &dialog) {
        seen = true;
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_TRUE(dialog.testOption(QAbstractPrintDialog::PrintCurrentPage));
        EXPECT_FALSE(dialog.testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_EQ(dialog.minPage(), 1);
        EXPECT_EQ(dialog.maxPage(), 13);
    });
    w.findChild<QAction *>(QStringLiteral("cmdPrint"))->trigger();
    EXPECT_TRUE(seen);
}

// A save or a print to a file that cannot be written whole is told with
// the file and the reason, and leaves no file. The file size limit stands
// in for a full disk: the report is far longer.
TEST(BandPreview, AFailedWriteIsToldWithTheFileAndTheReason)
{
    WarnedPreview preview(200);
    PreviewWindow &w = preview.w;
    QStringList &warned = preview.warned;
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing/r.pdf"));
    const QString full = dir.filePath(QStringLiteral("r.pdf"));
    const QString noSuchFolder = QString::fromLocal8Bit(std::strerror(ENOENT));
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const struct
    {
        const char *what;
        bool print;
        QString path;
        rlim_t limit;
        QString told;
    } cases[] = {
        {"save to a missing folder", false, missing, RLIM_INFINITY,
         QStringLiteral("PDF dosyası yazılamadı:%1 (%2)").arg(missing, noSuchFolder)},
        {"save onto a full disk", false, full, 16 * 1024,
         QStringLiteral("PDF dosyası yazılamadı:%1 (%2)").arg(full, tooLarge)},
        {"print to a file on a full disk", true, full, 16 * 1024,
         QStringLiteral("Rapor yazdırılamadı.%1 (%2)").arg(full, tooLarge)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        warned.clear();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.path);
        bool written = true;
        {
            const test::FileSizeLimit limit(c.limit);
            written = c.print ? w.printTo(printer) : w.savePdf(c.path);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(warned, QStringList{c.told});
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// Saved or printed over the open database (or as its journal, or through a
// link to it), a PDF would take the place of every record: it is refused
// before anything is written and the file stays as it was.
TEST(BandPreview, ThePdfIsNeverWrittenOverTheOpenDatabase)
{
    WarnedPreview preview(20);
    PreviewWindow &w = preview.w;
    QStringList &warned = preview.warned;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VT480_DB200.db"));
    auto made = db::Database::create(file, {QStringLiteral("CREATE TABLE t (x INTEGER)"),
                                            QStringLiteral("INSERT INTO t VALUES (1)")});
    ASSERT_TRUE(made.ok()) << made.error().toStdString();
    std::optional<db::Database> database(std::move(made.value()));
    const QString link = dir.filePath(QStringLiteral("rapor.pdf"));
    ASSERT_TRUE(QFile::link(file, link));
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    const QString told = QStringLiteral("PDF bu isimle kaydedilemez, dosya programın veritabanına ait!");
    const struct
    {
        const char *what;
        bool print;
        QString path;
    } cases[] = {
        {"saved through a link named as a PDF", false, link},
        {"printed to the file", true, file},
        {"printed to its journal's name", true, file + QStringLiteral("-journal")},
        {"printed through the link", true, link},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        warned.clear();
        bool written = true;
        if (c.print) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(c.path);
            written = w.printTo(printer);
        } else {
            w.setFileChooser([&c] { return c.path; });
            w.findChild<QAction *>(QStringLiteral("cmdSavePdf"))->trigger();
            written = false;
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(warned, QStringList{told + c.path});
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
        QSqlQuery q(database->connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT x FROM t")) && q.next() && q.value(0).toInt() == 1);
    }
    database.reset();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A long save or print to a file cancelled from its progress stops there
// and leaves no file, nor a temporary one; the operator is told of a
// cancelled print (it may have reached a printer in part), not of a save
// they cancelled themselves.
TEST(BandPreview, ALongSaveOrPrintCanBeCancelledAndLeavesNoFile)
{
    WarnedPreview preview(20'000);
    PreviewWindow &w = preview.w;
    QStringList &warned = preview.warned;
    for (const bool print : {false, true}) {
        SCOPED_TRACE(print ? "print to a file" : "save");
        warned.clear();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        int progressAt = -1;
        QTimer::singleShot(0, &w, [&] {
            if (auto *bar = w.findChild<QProgressDialog *>(QStringLiteral("prgPrint"))) {
                progressAt = bar->value();
                bar->cancel();
            }
        });
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        EXPECT_FALSE(print ? w.printTo(printer) : w.savePdf(path));
        EXPECT_GE(progressAt, 1);
        EXPECT_LT(progressAt, w.pageCount());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_EQ(warned, print ? QStringList{QStringLiteral("Yazdırma iptal edildi.") + path} : QStringList());
        EXPECT_EQ(w.findChild<QProgressDialog *>(QStringLiteral("prgPrint")), nullptr);
    }
}

// The zoom buttons scale the sheets on screen and keep the page shown;
// "Sayfa Genişliği" fits the sheet to the view again.
TEST(BandPreview, ZoomScalesTheSheetsAndKeepsThePage)
{
    db::RowSet rows;
    fill(rows, 2000);
    PreviewWindow w;
    w.setReport(titled(), rows, 0);
    w.show();
    QApplication::processEvents();
    auto *view = w.findChild<QAbstractScrollArea *>(QStringLiteral("pageView"));
    ASSERT_TRUE(view);
    const auto press = [&](const char *name) {
        w.findChild<QAction *>(QString::fromLatin1(name))->trigger();
        QApplication::processEvents();
    };
    // The shown sheet's width in pixels: the white run across its blank top
    // margin, just under the gap above it.
    const auto sheetWidth = [&] {
        const QImage image = view->viewport()->grab().toImage();
        int white = 0;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, 16) == qRgb(255, 255, 255))
                ++white;
        }
        return white;
    };
    w.showPage(5);
    const int fit = sheetWidth();
    ASSERT_GT(fit, 200);
    const struct
    {
        const char *button;
        double scale; // of the fitted width
    } steps[] = {
        {"cmdZoomOut", 0.8}, {"cmdZoomOut", 0.64}, {"cmdZoomIn", 0.8}, {"cmdZoomIn", 1.0}, {"cmdFitWidth", 1.0},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.button);
        press(step.button);
        EXPECT_NEAR(sheetWidth(), fit * step.scale, 2);
        EXPECT_EQ(w.currentPage(), 5);
        EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblPage"))->text(),
                  QStringLiteral("Sayfa 6 / %1").arg(w.pageCount()));
    }
    // Zoomed in past the view's width, the sheet runs under it and can be
    // scrolled across.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    press("cmdZoomIn");
    const QImage image = view->viewport()->grab().toImage();
    EXPECT_EQ(image.pixel(image.width() - 1, 16), qRgb(255, 255, 255));
    EXPECT_GT(view->horizontalScrollBar()->maximum(), fit / 5);
    EXPECT_EQ(w.currentPage(), 5);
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
