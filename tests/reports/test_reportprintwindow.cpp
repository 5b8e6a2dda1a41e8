// Printing from frmReports on the real main window: the form and title the
// options give at the click, the rows of the window's last report (from the
// database that report read, whatever another window did since), the sort
// box's order, and a print that cannot read its rows told without a preview.

#include "reportfixture.h"
#include "windowfixture.h"

#include "database/rowset.h"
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
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTimer>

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
    print(*w);
    ASSERT_EQ(printed.count, 1);
    EXPECT_EQ(printed.tags, (QList<int>{101, 102, 103, 106, 108, 109, 111}));
    // The report's name is translated, a kind without an English entry keeps
    // its Turkish; the form's own texts stay Turkish whatever the language.
    EXPECT_EQ(printed.design.title, QStringLiteral("Staff Report - Onaylanan Geçişler"));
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

    // The backup gone: the print says why and opens no preview.
    s->messages.clear();
    ASSERT_TRUE(QFile::remove(backup));
    print(*w);
    EXPECT_EQ(printed.count, 0);
    ASSERT_EQ(s->messages.shown().size(), 1);
    EXPECT_TRUE(s->messages.shown().first().keys.contains(QStringLiteral("Rapor yazdırılamadı.")));
    EXPECT_TRUE(s->messages.shown().first().text.contains(QStringLiteral("not found")))
        << s->messages.shown().first().text.toStdString();
    w->close();
}

TEST_F(PrintWindow, YazdirOpensTheModalPreviewOnTheRenderedPages)
{
    frmReports *w = open(0, false);
    ASSERT_TRUE(w);
    bool modal = false;
    int pages = -1;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        modal = dialog->isModal();
        if (auto *view = dialog->findChild<QPrintPreviewWidget *>())
            pages = view->pageCount();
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
