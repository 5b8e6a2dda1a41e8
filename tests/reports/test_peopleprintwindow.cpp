// Printing from the attendance, staff list and inside/outside windows offscreen
// over a small database: the command and form the options at the click
// ask for, a choice whose form the report's rows do not fit told without a
// preview, the sort box's order, the database the window's own report came
// from, the one modeless preview a second print redraws, and the modal
// inside/outside preview.

#include "peoplefixture.h"

#include "widgets/bandpreview.h"
#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frminoutreport.h"
#include "reports/frmpersonellistreports.h"
#include "reports/peopleprint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace vt;
using namespace vt::reports;

namespace {

struct Printed
{
    // Number of preview calls since the last reset; a count of 0 is how the tests show that a
    // print was refused without a preview.
    int count = 0;
    // Each preview call overwrites this, so after several calls it holds the layout from the most
    // recent one.
    print::BandDesign design;
    // Filled through the fixture's tags() from the rows handed to the preview, in the order the
    // preview received them.
    QList<int> tags;
    // Filled only by catchPreview, from the Soyadi column in row order; the in/out and staff-list
    // recorders leave it empty.
    QStringList surnames;
};

// Fixture for the attendance window, with a scripted file dialog and a preview hook that records
// what each print would show instead of opening a window.
class AttendancePrint : public test::PeopleWindowTest<frmGelmeyenFirstLastReports>
{
protected:
    // Order matters: the database is set up and StationMode set before the window is built, and
    // the recording preview is installed after load so it is the one in place for every print.
    void SetUp() override
    {
        ReportDatabase::SetUp();
        config.StationMode = 1;
        w = std::make_unique<frmGelmeyenFirstLastReports>(services(backupFolder()));
        // cmdSelectDB_Click takes its path from this dialog, so a test sets dialog.answer before
        // that click.
        w->setFileDialog(&dialog);
        load(*w);
        catchPreview();
    }

    void catchPreview()
    {
        // Every call bumps the count and replaces the design, tags and surnames, so a test sees
        // only the latest print.
        w->setPreview([this](const print::BandDesign &design, const db::RowSet &rows) {
            ++printed.count;
            printed.design = design;
            printed.tags = tags(rows);
            // Cleared first because the surnames are appended row by row below.
            printed.surnames.clear();
            for (int r = 0; r < rows.rowCount(); ++r)
                printed.surnames << rows.value(r, QStringLiteral("Soyadi")).toString();
        });
    }

    // The object name is built as "opsReportType(N)". setChecked is used rather than click, so the
    // radio button's clicked signal is not emitted.
    void select(int type) { child<QRadioButton>(QStringLiteral("opsReportType(%1)").arg(type).toLatin1())->setChecked(true); }
    // Picks the type, sets the day (1 May 2024 unless given) and clicks Make Report, so the
    // window's report holds rows for that type and day.
    void report(int type, const QDate &day = QDate(2024, 5, 1))
    {
        select(type);
        child<QDateEdit>("dateGelmeyen")->setDate(day);
        child<QPushButton>("cmdMakeReport")->click();
    }
    void print()
    {
        // Reset before the click so count and design reflect this print alone.
        printed = {};
        child<QPushButton>("cmdPrint")->click();
    }

    test::ScriptedBackupDialog dialog;
    Printed printed;
};

// Each case makes a report of one type and then selects a second type before printing. This shows
// that the type ticked at the print click picks the form, and that rows which do not fit that form
// are refused.
TEST_F(AttendancePrint, TheTypeSelectedAtTheClickChoosesCommandAndFormAndAMisfitIsTold)
{
    const struct
    {
        int reported;
        int selected;
        const char *design; // null: refused
        const char *title;
    } cases[] = {
        {0, 0, "PersonelListesi", "Gelen Personel Raporu - "},
        {1, 1, "PersonelListesi", "Gelmeyen Personel Raporu - "},
        {3, 3, "PersonelListesi", "Pasif Kullanıcılar Raporu - "},
        {2, 2, "repFirstInLastOut", "İlk Giriş - Son Çıkış Raporu"},
        // The same columns: the present list goes out under the passive title.
        {0, 3, "PersonelListesi", "Pasif Kullanıcılar Raporu - "},
        {0, 2, nullptr, nullptr},
        {2, 0, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // Puts the pair into each failure message, since the loop runs every case in one test.
        SCOPED_TRACE(testing::Message() << c.reported << " printed as " << c.selected);
        report(c.reported);
        // The report itself must raise no message, so any message seen later comes from the print.
        ASSERT_TRUE(messages.shown().isEmpty());
        select(c.selected);
        print();
        // Refused cases must show no preview and exactly one message, carrying the general failure
        // key and the mismatch key.
        if (!c.design) {
            EXPECT_EQ(printed.count, 0) << "no preview of an empty report";
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_TRUE(messages.shown().first().keys.contains(QStringLiteral("Rapor yazdırılamadı.")));
            // Told in the station's language, not in the program's own words.
            EXPECT_TRUE(messages.shown().first().keys.contains(
                QStringLiteral("Ekrandaki rapor seçilen rapor türüyle yazdırılamaz. Raporu yeniden oluşturun.")))
                << messages.shown().first().text.toStdString();
            // Cleared so the next case starts with no messages.
            messages.clear();
            continue;
        }
        ASSERT_EQ(printed.count, 1);
        EXPECT_EQ(printed.design.name, QString::fromLatin1(c.design));
        const QString title = QString::fromUtf8(c.title);
        // Type 2's title is used exactly as given; every other type has the report's filter text
        // appended, e.g. "Gelen Personel Raporu - " followed by that text.
        EXPECT_EQ(printed.design.title,
                  c.selected == 2 ? title : title + w->report().ReportFilterText());
        // One tag per report row, so the print dropped or added none.
        EXPECT_EQ(printed.tags.size(), w->report().ReportRS().rowCount());
    }
}

// With all zones ticked the zone column is hidden. Once a zone is chosen it shows the report's
// zone name, even if the combo moves afterwards. The field list hides columns and closes the gaps.
TEST_F(AttendancePrint, TheZoneColumnFollowsTheZoneBoxWithTheReportsZoneName)
{
    report(0);
    print();
    ASSERT_EQ(printed.count, 1);
    auto *label12 = printed.design.control(QStringLiteral("PageHeader"), QStringLiteral("Label12"));
    auto *txt12 = printed.design.section(print::SectionKind::Detail).control(QStringLiteral("txt12"));
    ASSERT_TRUE(label12 && txt12);
    EXPECT_FALSE(label12->visible);
    EXPECT_FALSE(txt12->visible);
    // With every zone included, both staff tags from the fixture data are printed.
    EXPECT_EQ(printed.tags, (QList<int>{101, 103}));

    child<QCheckBox>("chkAllZones")->setChecked(false);
    report(0);
    const QString zone = w->report().ReportZoneName();
    // A report limited to a zone must carry that zone's name, or the caption check below proves
    // nothing.
    ASSERT_FALSE(zone.isEmpty());
    // Another zone chosen after the report: the print names the report's.
    auto *zones = child<QComboBox>("cmbZones");
    // The combo is moved only when there is a second entry; with one entry the check still holds
    // but does not exercise the change.
    if (zones->count() > 1)
        zones->setCurrentIndex(1);
    print();
    ASSERT_EQ(printed.count, 1);
    label12 = printed.design.control(QStringLiteral("PageHeader"), QStringLiteral("Label12"));
    txt12 = printed.design.section(print::SectionKind::Detail).control(QStringLiteral("txt12"));
    EXPECT_TRUE(label12->visible);
    EXPECT_TRUE(txt12->visible);
    // The caption comes from the report's zone, read before the combo was moved, not from the
    // combo.
    EXPECT_EQ(txt12->caption, zone);

    // Unticking the zone entry hides it; "Kart ID" unticked closes the rest up.
    auto *list = child<QListWidget>("lstFields");
    // Twelve field entries are expected; entry 11 is the zone column and entry 1 is the one the
    // comment above calls "Kart ID".
    ASSERT_EQ(list->count(), 12);
    list->item(11)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Unchecked);
    print();
    EXPECT_FALSE(printed.design.section(print::SectionKind::Detail).control(QStringLiteral("txt12"))->visible);
    EXPECT_FALSE(printed.design.section(print::SectionKind::Detail).control(QStringLiteral("txt2"))->visible);
    // With txt2 hidden, txt3 is expected at 1450 - 900 = 550.
    EXPECT_EQ(printed.design.section(print::SectionKind::Detail).control(QStringLiteral("txt3"))->left, 1450 - 900);
}

TEST_F(AttendancePrint, FirstInLastOutPrintsItsInformationLineAndTheSortBoxsOrder)
{
    report(2);
    print();
    ASSERT_EQ(printed.count, 1);
    const auto *info = printed.design.control(QStringLiteral("PageHeader"), QStringLiteral("lblInfo"));
    ASSERT_TRUE(info);
    // The information line is the report's filter text followed by a single space.
    EXPECT_EQ(info->caption, w->report().ReportFilterText() + QStringLiteral(" "));
    // Ayse's two cards, then Mehmet's, in the query's order.
    EXPECT_EQ(printed.surnames, (QStringList{"Yilmaz", "Yilmaz", "Demir"}));

    auto *sort = child<QComboBox>("cmbSearchCriter");
    // The combo index is one less than the field's position in ReportFieldNames, hence the -1; the
    // assertion catches a missing Soyadi.
    const int surname = w->report().ReportFieldNames().indexOf(QStringLiteral("Soyadi")) - 1;
    ASSERT_GE(surname, 0);
    sort->setCurrentIndex(surname);
    // The click handler is called directly after the index is set, before printing.
    w->cmbSearchCriter_Click();
    print();
    // Sorted by surname, Demir now comes before both Yilmaz rows.
    EXPECT_EQ(printed.surnames, (QStringList{"Demir", "Yilmaz", "Yilmaz"}));

    // Two prints give one layout.
    const print::BandDesign first = printed.design;
    print();
    EXPECT_EQ(printed.design, first);
}

TEST_F(AttendancePrint, ABackupReportPrintsTheBackupsRows)
{
    // The backup lives under Yedek in the test folder; mkpath creates the folder if it is missing.
    const QString backup = filePath(QStringLiteral("Yedek/Yedek-01.db"));
    QDir().mkpath(filePath(QStringLiteral("Yedek")));
    // The copy must hold what the log has not yet written to the file.
    exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(QFile::copy(path(), backup));
    {
        // The scope closes the handle at the brace, before the window opens the same file.
        auto b = db::Database::open(backup);
        ASSERT_TRUE(b.ok());
        // Only the backup loses tag 103, so a one-row report shows it came from the backup.
        ASSERT_TRUE(b.value().exec(QStringLiteral("DELETE FROM AccessDatas WHERE [Kart ID] = 103")).ok());
    }
    // Option 1 selects a backup database; the dialog answer must be set before cmdSelectDB_Click
    // reads it.
    w->opsDBType_Click(1);
    dialog.answer = backup;
    w->cmdSelectDB_Click();
    report(0);
    ASSERT_EQ(w->report().ReportRS().rowCount(), 1);
    // Another window puts the shared connection back on the main database.
    ASSERT_TRUE(env->pointAtMainDatabase());
    print();
    ASSERT_EQ(printed.count, 1);
    // Only 101 is printed, the backup's rows, although the connection now points at the main
    // database.
    EXPECT_EQ(printed.tags, QList<int>{101});

    // Switching back to option 0 and reporting again prints both tags from the main database.
    w->opsDBType_Click(0);
    report(0);
    print();
    EXPECT_EQ(printed.tags, (QList<int>{101, 103}));
}

TEST_F(AttendancePrint, OneModelessPreviewAtItsWidthRedrawnByTheNextPrint)
{
    // The recording hook is replaced by a real modeless preview, sized with
    // AttendancePreviewWidth.
    w->setPreview([this](const print::BandDesign &design, const db::RowSet &rows) {
        print::showModelessPreview(design, rows, w.get(), AttendancePreviewWidth);
    });
    report(0);
    // Collects only the visible preview windows owned by the attendance window; hidden ones are
    // not counted.
    const auto previews = [this] {
        QList<print::PreviewWindow *> open;
        for (print::PreviewWindow *d : w->findChildren<print::PreviewWindow *>())
            if (d->isVisible())
                open << d;
        return open;
    };
    child<QPushButton>("cmdPrint")->click();
    // Events are processed so the modeless window is shown before it is counted.
    test::settleEvents();
    ASSERT_EQ(previews().size(), 1);
    print::PreviewWindow *preview = previews().first();
    EXPECT_FALSE(preview->isModal());
    EXPECT_EQ(preview->objectName(), QStringLiteral("PersonelListesi"));
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Personel Listesi"));
    // Falls back to 96 dpi when the window reports no positive dpi.
    const int dpi = preview->logicalDpiX() > 0 ? preview->logicalDpiX() : 96;
    // The design width is converted at 1440 units per inch, e.g. a width of 1440 at 96 dpi gives
    // 96 pixels.
    EXPECT_EQ(preview->width(), AttendancePreviewWidth * dpi / 1440);
    // The window stays usable: another report and print while it is open.
    report(1, QDate(2024, 5, 2));
    child<QPushButton>("cmdPrint")->click();
    test::settleEvents();
    ASSERT_EQ(previews().size(), 1);
    // The same pointer means the open preview was redrawn rather than a second one opened.
    EXPECT_EQ(previews().first(), preview);
    EXPECT_TRUE(messages.shown().isEmpty());
    // Closed and settled so the window does not outlive the fixture.
    preview->close();
    test::settleEvents();
}

// Adds an inside/outside window over the same data, with one visitor pass so the visitor report
// has a row.
class InOutPrint : public AttendancePrint
{
protected:
    void SetUp() override
    {
        AttendancePrint::SetUp();
        nameTwoZones();
        // Every access row is put in zone 1, the zone named by nameTwoZones.
        exec(QStringLiteral("UPDATE AccessDatas SET [Global Bolge No] = 1"));
        exec(QStringLiteral("INSERT INTO Visitors ([Kayit No], Adi, Soyadi, [Ziyaret Sebebi]) "
                            "VALUES (7, 'Zeynep', 'Kaya', 'Toplanti')"));
        // One pass for card 9001 with user type 1, linked to visitor record 7 inserted above.
        exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod, "
                            "[Kullanici Tipi], [Visitor No], [Global Bolge No]) "
                            "VALUES (1, 1, 0, 9001, '2024-05-06 10:00:00', 0, 1, 1, 7, 1)"));
        // Built with an empty backup folder, unlike the attendance window.
        io = std::make_unique<frmInOutReport>(services(QString()));
        load(*io);
        io->setPreview([this](const print::BandDesign &design, const db::RowSet &rows) {
            ++inOut.count;
            inOut.design = design;
            inOut.tags = tags(rows);
        });
    }
    QRadioButton *option(const char *name) { return io->findChild<QRadioButton *>(QString::fromLatin1(name)); }
    void inOutReport(int userType)
    {
        // Only 0 picks staff; any other value picks the visitor option. It is a click, so the
        // window's click handling runs.
        option(userType == 0 ? "opsUserType(0)" : "opsUserType(1)")->click();
        io->cmdReport_Click();
        // Every report these tests make must have rows; an empty one would make the print checks
        // meaningless.
        ASSERT_GT(io->report().ReportRS().rowCount(), 0);
    }
    void printInOut()
    {
        // Reset before the click so the count covers this print alone.
        inOut = {};
        io->findChild<QPushButton *>(QStringLiteral("cmdPrint"))->click();
    }

    std::unique_ptr<frmInOutReport> io;
    Printed inOut;
};

TEST_F(InOutPrint, TitlesFormsAndTheVisitorCaseByTheOptionsAtTheClick)
{
    const struct
    {
        int reported;
        const char *click; // options set after the report, in order
        const char *click2;
        const char *design; // null: nothing printed
        const char *title;
        bool told;
    } cases[] = {
        {0, nullptr, nullptr, "repPersonelInOut", "İçerdeki Personel / Fabrika", false},
        {0, "opsInOut(1)", nullptr, "repPersonelInOut", "Dışardaki Personel / Fabrika", false},
        {1, nullptr, nullptr, "repVisitorInOut", "İçerdeki Ziyaretçiler / Fabrika", false},
        // The window keeps visitors inside; set by hand, the print does nothing.
        {1, "setOutside", nullptr, nullptr, nullptr, false},
        // The rows of one kind do not fit the other's form.
        {0, "opsUserType(1)", nullptr, nullptr, nullptr, true},
        {1, "opsUserType(0)", nullptr, nullptr, nullptr, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reported << " " << (c.click ? c.click : "-"));
        // Each case starts from "inside" before the report, so a previous case's option does not
        // carry over.
        option("opsInOut(0)")->click();
        inOutReport(c.reported);
        // "setOutside" ticks the button without a click, so the window's click handling is skipped
        // for that case.
        if (c.click && QLatin1String(c.click) == QLatin1String("setOutside"))
            option("opsInOut(1)")->setChecked(true);
        else if (c.click)
            option(c.click)->click();
        printInOut();
        if (!c.design) {
            EXPECT_EQ(inOut.count, 0);
            // Only the mismatched user-type cases show a message; the hand-set visitor case prints
            // nothing and stays silent.
            EXPECT_EQ(messages.shown().size(), c.told ? 1 : 0);
            if (c.told) {
                EXPECT_TRUE(messages.shown().first().keys.contains(QStringLiteral("Rapor yazdırılamadı.")));
            }
            messages.clear();
            continue;
        }
        ASSERT_EQ(inOut.count, 1);
        EXPECT_EQ(inOut.design.name, QString::fromLatin1(c.design));
        EXPECT_EQ(inOut.design.title, QString::fromUtf8(c.title));
        // The printed tags equal the report's own rows.
        EXPECT_EQ(inOut.tags, tags(io->report().ReportRS()));
        EXPECT_TRUE(messages.shown().isEmpty());
    }
}

// Both actions run the same checks: no preview and exactly one message with the two expected keys.
TEST_F(InOutPrint, APrintBeforeTheFirstReportIsToldWithoutAPreview)
{
    // The attendance window, opened without a report, and the
    // inside/outside window alike: the operator's words, no internal ones.
    for (const auto &click : {std::function<void()>([this] { printInOut(); }), std::function<void()>([this] {
                                  // A fresh attendance window that never made a report;
                                  // cmdPrint_Click is called directly.
                                  auto fresh = std::make_unique<frmGelmeyenFirstLastReports>(services(backupFolder()));
                                  load(*fresh);
                                  // Counting into inOut.count lets both actions share the
                                  // assertions below.
                                  fresh->setPreview([this](const print::BandDesign &, const db::RowSet &) { ++inOut.count; });
                                  fresh->cmdPrint_Click();
                              })}) {
        inOut = {};
        messages.clear();
        click();
        EXPECT_EQ(inOut.count, 0);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().keys,
                  (QStringList{QStringLiteral("Rapor yazdırılamadı."),
                               QStringLiteral("Yazdırılacak rapor yok. Önce raporu oluşturun.")}));
        // The message text must not contain the word "statement".
        EXPECT_FALSE(messages.shown().first().text.contains(QStringLiteral("statement")));
    }
}

TEST_F(InOutPrint, TheInsideOutsidePrintReadsItsOwnReportsDatabaseAfterAnAttendanceReportFromABackup)
{
    inOutReport(0);
    // The inside tags are captured before any backup is involved, so the comparison below is
    // against the main database.
    const QList<int> inside = tags(io->report().ReportRS());

    const QString backup = filePath(QStringLiteral("Yedek/Yedek-02.db"));
    QDir().mkpath(filePath(QStringLiteral("Yedek")));
    // The copy must hold what the log has not yet written to the file.
    exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(QFile::copy(path(), backup));
    {
        auto b = db::Database::open(backup);
        ASSERT_TRUE(b.ok());
        // The backup is emptied so any row printed from it would be noticed.
        ASSERT_TRUE(b.value().exec(QStringLiteral("DELETE FROM AccessDatas")).ok());
    }
    w->opsDBType_Click(1);
    dialog.answer = backup;
    w->cmdSelectDB_Click();
    report(0);
    ASSERT_EQ(w->report().ReportRS().rowCount(), 0);
    // The attendance report left the shared connection on the backup. The in/out print that
    // follows must not follow it.
    ASSERT_EQ(env->dataSource(), backup) << "the attendance report moved the shared connection";

    // The inside/outside report was made on the main database: its print
    // reads that, never the backup another window looked at.
    printInOut();
    ASSERT_EQ(inOut.count, 1);
    EXPECT_EQ(inOut.tags, inside);
    print();
    ASSERT_EQ(printed.count, 1);
    // The attendance print still reads its empty backup.
    EXPECT_TRUE(printed.tags.isEmpty()) << "the attendance print reads its backup";
}

TEST_F(InOutPrint, ThePreviewIsModalAtItsDesignedWidth)
{
    // Uses the real modal preview, which blocks printInOut until the dialog is closed.
    io->setPreview([this](const print::BandDesign &design, const db::RowSet &rows) {
        print::showPreview(design, rows, io.get());
    });
    inOutReport(0);
    bool modal = false;
    QString title;
    int width = 0, dpi = 96;
    // Queued before the print, it runs once the preview's event loop turns. It reads the active
    // modal widget, records it, and rejects it so printInOut returns.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<print::PreviewWindow *>(QApplication::activeModalWidget());
        // If no preview is active, the values keep their defaults and the expectations below fail.
        if (!dialog)
            return;
        modal = dialog->isModal();
        title = dialog->windowTitle();
        width = dialog->width();
        dpi = dialog->logicalDpiX() > 0 ? dialog->logicalDpiX() : 96;
        dialog->reject();
    });
    // A 20-second guard closes any modal widget still open, so a stuck preview cannot block the
    // run.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget())
            m->close();
    });
    guard.start(20000);
    printInOut();
    EXPECT_TRUE(modal);
    EXPECT_EQ(title, QStringLiteral("Personel İçerde/Dışarda Raporu"));
    // The preview's width is 11010 design units at the measured dpi, e.g. 734 pixels at 96 dpi.
    EXPECT_EQ(width, 11010 * dpi / 1440);
}

class StaffListPrint : public AttendancePrint
{
protected:
    void SetUp() override
    {
        AttendancePrint::SetUp();
        // Groups get zones so the staff list can be limited to one zone.
        giveGroupsZones();
        staff = std::make_unique<frmPersonelListReports>(services(backupFolder()));
        load(*staff);
        staff->setPreview([this](const print::BandDesign &design, const db::RowSet &rows) {
            ++list.count;
            list.design = design;
            list.tags = tags(rows);
        });
    }
    template <typename T>
    T *in(const char *name)
    {
        return staff->findChild<T *>(QString::fromLatin1(name));
    }
    void printList()
    {
        list = {};
        in<QPushButton>("cmdPrint")->click();
    }
    // Returns null if the last design has no txt12 in its detail section.
    const print::BandControl *zoneField() const
    {
        return list.design.section(print::SectionKind::Detail).control(QStringLiteral("txt12"));
    }

    std::unique_ptr<frmPersonelListReports> staff;
    Printed list;
};

TEST_F(StaffListPrint, TitledAndZonedAfterTheListOnShow)
{
    // The opening list: every staff member, every zone.
    printList();
    ASSERT_EQ(list.count, 1);
    EXPECT_EQ(list.design.name, QStringLiteral("PersonelListesi"));
    EXPECT_EQ(list.design.title, QStringLiteral("Personel Listesi"));
    EXPECT_FALSE(zoneField()->visible);
    EXPECT_EQ(list.tags, (QList<int>{101, 103}));
    const auto *plate = list.design.section(print::SectionKind::Detail).control(QStringLiteral("txt8"));
    // txt8 is bound to the Plaka_Sicil field.
    EXPECT_EQ(plate->dataField, QStringLiteral("Plaka_Sicil"));

    in<QCheckBox>("chkAllZones")->setChecked(false);
    in<QComboBox>("cmbZones")->setCurrentIndex(1);
    in<QPushButton>("cmdMakeReport")->click();
    const QString zone = staff->report().ReportZoneName();
    // Zone index 1 holds a single staff member.
    ASSERT_EQ(staff->report().ReportRS().rowCount(), 1);
    // The chooser moved, and the box ticked again, after the report: the
    // print still names the list's zone.
    in<QComboBox>("cmbZones")->setCurrentIndex(0);
    in<QCheckBox>("chkAllZones")->setChecked(true);
    printList();
    ASSERT_EQ(list.count, 1);
    // The title gains the list's zone name, not the combo's current entry.
    EXPECT_EQ(list.design.title, QStringLiteral("Personel Listesi - Global Bölge: ") + zone);
    EXPECT_TRUE(zoneField()->visible);
    EXPECT_EQ(zoneField()->caption, zone);
    EXPECT_EQ(list.tags, QList<int>{101});
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(StaffListPrint, TheSortBoxOrdersThePrintedRows)
{
    auto *sort = in<QComboBox>("cmbSearchCriter");
    // The same one-less offset between combo index and field position as in the attendance window.
    const int surname = staff->report().ReportFieldNames().indexOf(QStringLiteral("Soyadi")) - 1;
    ASSERT_GE(surname, 0);
    printList();
    // Without a sort choice the rows come in tag order.
    EXPECT_EQ(list.tags, (QList<int>{101, 103})) << "by ID";
    sort->setCurrentIndex(surname);
    staff->cmbSearchCriter_Click();
    printList();
    // Sorting by surname reverses the two tags.
    EXPECT_EQ(list.tags, (QList<int>{103, 101})) << "Demir before Yilmaz";
}

} // namespace
