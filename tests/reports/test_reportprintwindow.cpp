// Printing from frmReports on the real main window: the form and title the
// options give at the click, the rows the grid shows (from the database the
// report read, whatever another window or the file did since) in the grid's
// order, read back from the printed PDF, and the preview it opens.

#include "reportfixture.h"
#include "windowfixture.h"

#include "database/rowset.h"
#include "widgets/bandpreview.h"
#include "reports/frmreports.h"
#include "reports/reportdata.h"
#include "reports/reportsmodule.h"
#include "settings/languagemenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "../platform/pdftext.h"

using namespace vt;
using namespace vt::mainwindow;
using namespace vt::reports;

namespace {

template <typename T>
T *child(QWidget &w, const char *name)
{
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// What reached the preview.
struct Printed
{
    int count = 0;
    print::BandDesign design;
    QList<int> tags;
    QStringList zoneCells;
};

class PrintWindow : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder(QStringLiteral(VT_LANG_DB));
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        opened.value().exec(
            QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) VALUES (1, 101, 'Ayse', 'Yilmaz', 1)"));
        for (const test::TaggedRecord &r : test::reportRecords())
            test::insertTaggedRecord(opened.value(), r);
    }

    frmReports *open(int language = 0, bool catchPreview = true)
    {
        s = station();
        mainwindow::StartupResult result;
        window = loadWindow(true, result);
        EXPECT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
        window->show();
        test::settleEvents();
        if (language != 0) {
            window->languageMenu()->mnuChangeLanguage_Click(language);
            test::settleEvents();
        }
        window->openMenuWindow(MenuWindow::EmployeeReports);
        test::settleEvents();
        frmReports *w = module<ReportsModule>(*window).employeeReports();
        if (w && catchPreview)
            w->setPreview([this](const print::BandDesign &design, const db::RowSet &rows) {
                ++printed.count;
                printed.design = design;
                printed.tags.clear();
                printed.zoneCells.clear();
                for (int r = 0; r < rows.rowCount(); ++r)
                    printed.tags << rows.value(r, QStringLiteral("Kart ID")).toInt();
            });
        return w;
    }

    void print(frmReports &w)
    {
        printed = {};
        child<QPushButton>(w, "cmdPrint")->click();
    }

    std::unique_ptr<frmMain> window;
    Printed printed;
};

const QList<int> kGrantedNewestFirst{111, 109, 108, 106, 103, 102, 101};

TEST_F(PrintWindow, TitleFollowsTheOptionsAtTheClickAndTheRowsTheLastReport)
{
    frmReports *w = open();
    ASSERT_TRUE(w);
    const struct
    {
        int option;
        const char *title;
    } cases[] = {
        {0, "Personel Raporu - Tüm Kayıtlar"},
        {1, "Personel Raporu - Onaylanan Geçişler"},
        {2, "Personel Raporu - Antipassback İhlalleri"},
        {3, "Personel Raporu - Engellenen İstekler"},
        {4, "Personel Raporu - Tanımsız Kartlar"},
    };
    for (const auto &c : cases) {
        // Changed after the report: the title follows, the rows do not.
        child<QRadioButton>(*w, QStringLiteral("opsAccessResult(%1)").arg(c.option).toLatin1().constData())->click();
        print(*w);
        ASSERT_EQ(printed.count, 1) << c.option;
        EXPECT_EQ(printed.design.name, QStringLiteral("GenelRapor"));
        EXPECT_EQ(printed.design.title, QString::fromUtf8(c.title));
        EXPECT_EQ(printed.tags, kGrantedNewestFirst) << "a blank sort box keeps newest first";
    }

    // The zone box cleared without a new report: the zone form, no zone
    // name, the rows of every zone.
    child<QCheckBox>(*w, "chkAllZones")->setChecked(false);
    print(*w);
    EXPECT_EQ(printed.design.name, QStringLiteral("GenelRaporGlobalBolge"));
    EXPECT_TRUE(printed.design.title.endsWith(QStringLiteral("Tanımsız Kartlar - ")));
    const print::BandControl *zone = printed.design.section(print::SectionKind::Detail).control(QStringLiteral("txt16"));
    ASSERT_TRUE(zone);
    EXPECT_TRUE(zone->visible);
    EXPECT_TRUE(zone->caption.isEmpty());
    EXPECT_EQ(printed.tags, kGrantedNewestFirst);
    w->close();
}

TEST_F(PrintWindow, TranslatedSortEntryOrdersByTheStoredColumn)
{
    frmReports *w = open(1);
    ASSERT_TRUE(w);
    auto *sort = child<QComboBox>(*w, "cmbSearchCriter");
    const int date = sort->findText(QStringLiteral("Date"));
    ASSERT_GE(date, 0);
    sort->setCurrentIndex(date);
    // The operator's choice sorts the grid; the print follows the grid.
    w->cmbSearchCriter_Click();
    print(*w);
    ASSERT_EQ(printed.count, 1);
    EXPECT_EQ(printed.tags, (QList<int>{101, 102, 103, 106, 108, 109, 111}));
    // The report's name and kind are translated; the form's own texts stay
    // Turkish whatever the language.
    EXPECT_EQ(printed.design.title, QStringLiteral("Staff Report - Granted Passages"));
    EXPECT_EQ(printed.design.control(QStringLiteral("PageHeader"), QStringLiteral("lbl15"))->caption,
              QStringLiteral("Tarih"));
    w->close();
}

TEST_F(PrintWindow, BackupReportPrintsTheBackupsRowsAfterAnotherWindowMovedTheSharedConnection)
{
    frmReports *w = open();
    ASSERT_TRUE(w);
    const QString backup = QDir(s->context.folder().backupFolder()).filePath(QStringLiteral("Yedek-01.db"));
    QDir().mkpath(s->context.folder().backupFolder());
    test::copySchemaDatabase(backup);
    {
        auto b = db::Database::open(backup);
        ASSERT_TRUE(b.ok());
        test::insertTaggedRecord(b.value(), {900, 1, 1, 1, "2023-01-01 08:00:00", 0, 1});
    }
    test::ScriptedBackupDialog dialog;
    dialog.answer = backup;
    w->setFileDialog(&dialog);
    child<QRadioButton>(*w, "opsDBType(1)")->click();
    child<QPushButton>(*w, "cmdSelectDB")->click();
    child<QPushButton>(*w, "cmdMakeReport")->click();
    w->setFileDialog(nullptr);
    ASSERT_EQ(child<QLabel>(*w, "lblRecordCount")->text(), QStringLiteral("1"));

    // Another report window's opening puts the shared connection back on
    // the main database.
    ReportDataEnvironment &env = module<ReportsModule>(*window).dataEnvironment();
    ASSERT_TRUE(env.pointAtMainDatabase());
    print(*w);
    ASSERT_EQ(printed.count, 1);
    EXPECT_EQ(printed.tags, (QList<int>{900}));

    // The backup gone since: the print is of the rows on show, read from
    // nothing again.
    s->messages.clear();
    ASSERT_TRUE(QFile::remove(backup));
    print(*w);
    EXPECT_EQ(printed.count, 1);
    EXPECT_EQ(printed.tags, (QList<int>{900}));
    EXPECT_TRUE(s->messages.shown().isEmpty());
    w->close();
}

// Names the grid sorts in the station's language without regard to case:
// the Turkish letters among their Latin neighbours, small letters among
// capitals, and ties (one card holder's several passages) newest first.
TEST_F(PrintWindow, APrintSortedByATextColumnIsInTheGridsOrder)
{
    {
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        const char *names[] = {"Zeynep", "Çiğdem", "Şule", "İsmail", "Ömer", "Ülkü", "ahmet",
                               "Cem",    "Sibel",  "Ilgaz", "Oya",   "Umut", "zafer", "ışık"};
        int id = 10;
        for (const char *name : names) {
            ASSERT_TRUE(opened.value()
                            .exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No]) "
                                                 "VALUES (:id, :tag, :a, 'Soyad', 1)"),
                                  {{QStringLiteral(":id"), id}, {QStringLiteral(":tag"), 500 + id},
                                   {QStringLiteral(":a"), QString::fromUtf8(name)}})
                            .ok());
            // Two passages each, hours apart: a tie in the sort column.
            for (int k = 0; k < 2; ++k) {
                const QByteArray when = QStringLiteral("2024-06-%1 %2:00:00")
                                            .arg(id - 9, 2, 10, QLatin1Char('0'))
                                            .arg(8 + 3 * k, 2, 10, QLatin1Char('0'))
                                            .toLatin1();
                ASSERT_TRUE(test::insertTaggedRecord(opened.value(), {500 + id, 1, 1 + k, id, when.constData(), 0, 1}).ok());
            }
            ++id;
        }
    }
    frmReports *w = open(0, false);
    ASSERT_TRUE(w);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sorted.pdf"));
    w->setPreview([&](const print::BandDesign &design, const db::RowSet &rows) {
        ++printed.count;
        EXPECT_TRUE(print::writePdf(design, rows, pdf).ok);
    });
    auto *sort = child<QComboBox>(*w, "cmbSearchCriter");
    sort->setCurrentIndex(sort->findText(QStringLiteral("Adi")));
    ASSERT_GE(sort->currentIndex(), 0);
    w->cmbSearchCriter_Click();
    print(*w);
    ASSERT_EQ(printed.count, 1);

    // The grid's names and doors (a tie's two passages differ by door),
    // top to bottom.
    auto *grid = child<QTableView>(*w, "grdReports");
    QAbstractItemModel *model = grid->model();
    int adi = -1, kapi = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        const QString caption = model->headerData(c, Qt::Horizontal).toString();
        if (caption == QLatin1String("Adi"))
            adi = c;
        if (caption == QLatin1String("Kapi"))
            kapi = c;
    }
    ASSERT_GE(adi, 0);
    ASSERT_GE(kapi, 0);
    QStringList onScreen;
    for (int r = 0; r < model->rowCount(); ++r)
        onScreen << model->index(r, adi).data().toString() + QLatin1Char('/') + model->index(r, kapi).data().toString();

    // The printed rows: the name and door columns of each line, page by page.
    constexpr double left = 300 / 20.0;
    const QList<test::PdfWord> words = test::pdfWords(pdf);
    QStringList printedRows;
    for (const test::PdfWord &id : words) {
        bool number = false;
        id.text.toInt(&number);
        // The ID column starts every detail line.
        if (!number || std::abs(id.xMin - left) > 0.3 || id.yMin < (400 + 900) / 20.0 - 1)
            continue;
        QString name, door;
        for (const test::PdfWord &w2 : words) {
            if (w2.page != id.page || std::abs(w2.yMin - id.yMin) > 0.5)
                continue;
            if (w2.xMin >= left + 1240 / 20.0 - 0.5 && w2.xMin < left + 2190 / 20.0)
                name += w2.text;
            if (w2.xMin >= left + 8840 / 20.0 && w2.xMin < left + 9215 / 20.0)
                door += w2.text;
        }
        printedRows << name + QLatin1Char('/') + door;
    }
    EXPECT_EQ(printedRows, onScreen);

    // The grid's order itself: in the language's order, case aside, ties
    // newest first (the later passage went through door 2).
    QStringList names;
    for (const QString &row : onScreen)
        names << row.section(QLatin1Char('/'), 0, 0);
    const auto at = [&](const char *name) { return names.indexOf(QString::fromUtf8(name)); };
    // (Byte order would put every one of these the other way round.)
    EXPECT_LT(at("ahmet"), at("Cem"));
    EXPECT_LT(at("Çiğdem"), at("Ilgaz"));
    EXPECT_LT(at("Şule"), at("Zeynep"));
    EXPECT_LT(at("Ülkü"), at("Zeynep"));
    EXPECT_LT(at("İsmail"), at("Zeynep"));
    EXPECT_LT(at("zafer"), at("Zeynep"));
    const int zeynep = int(onScreen.indexOf(QStringLiteral("Zeynep/2")));
    EXPECT_GE(zeynep, 0);
    EXPECT_EQ(onScreen.value(zeynep + 1), QStringLiteral("Zeynep/1"));
    w->close();
}

TEST_F(PrintWindow, YazdirOpensTheModalPreviewOnTheRenderedPages)
{
    frmReports *w = open(0, false);
    ASSERT_TRUE(w);
    bool modal = false;
    int pages = -1;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<print::PreviewWindow *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        modal = dialog->isModal();
        pages = dialog->pageCount();
        dialog->reject();
    });
    // A preview that never shows fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget())
            m->close();
    });
    guard.start(20000);
    child<QPushButton>(*w, "cmdPrint")->click();
    EXPECT_TRUE(modal);
    EXPECT_EQ(pages, 1) << "seven rows on one page";
    EXPECT_TRUE(s->messages.shown().isEmpty());
    w->close();
}

} // namespace
