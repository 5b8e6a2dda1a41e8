/*
 * Tests the access-records page that AccessDataPage builds over the fixture database. It covers
 * the grid's rows and lookups, the details switch that shows or hides columns, a language change,
 * and requeries by tab and by Refresh under the station's panel filter. It also covers the button
 * that opens the access file and the supervisor gate in front of the backup dialog. SetUp copies
 * the language database into the fixture directory before the translator opens it. Tests add their
 * records before calling makePage, because the page reads records when it is built, and later
 * additions show only after a requery.
 */
#include "accessdatasfixture.h"
#include "panels/panelstation.h"
#include "platform/fileopener.h"
#include "records/accessdatapage.h"
#include "records/accessview.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <gtest/gtest.h>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::records;

namespace {

// Records each path it is asked to open and returns a preset result, so the file button can be
// tested without starting a program.
class ScriptedOpener final : public FileOpener
{
public:
    bool openFile(const QString &path) override
    {
        opened << path;
        return succeeds;
    }
    QStringList opened;
    bool succeeds = true;
};

class AccessViewTest : public test::AccessDatasFixture
{
protected:
    void SetUp() override
    {
        AccessDatasFixture::SetUp();
        // The translator looks for the language database under Translator::kFileName in the given
        // directory, so it is copied there before opening. ASSERT stops SetUp if either step
        // fails.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VT_LANG_DB), dir.filePath(QString::fromLatin1(Translator::kFileName))));
        ASSERT_TRUE(translator.open(dir.path()));
    }

    // Replaces any earlier page, so all services and records set up before the call take part in
    // the first read.
    void makePage()
    {
        page = std::make_unique<AccessDataPage>(
            AccessDataServices{db, station, translator, messages, gate, opener, dir.path()});
    }

    template <typename T>
    T *control(const QString &name) const
    {
        // Uses EXPECT, because gtest's ASSERT cannot be used in a function that returns a value. A
        // missing child reports its name and yields null.
        T *c = page->findChild<T *>(name);
        EXPECT_TRUE(c) << name.toStdString();
        return c;
    }

    QTableView *grid() const { return control<QTableView>(QStringLiteral("grdAccessDatas")); }
    QString header(int column) const { return grid()->model()->headerData(column, Qt::Horizontal).toString(); }
    QString cell(int row, const QString &column) const
    {
        // Maps a caption to the model column through the view's rows, so tests don't depend on
        // column order.
        const int c = page->view().rows().column(column);
        return grid()->model()->index(row, c).data().toString();
    }
    bool hidden(const QString &column) const { return grid()->isColumnHidden(page->view().rows().column(column)); }

    panels::StationAccess station = panels::StationAccess::serverStation();
    ConfigRecord config;
    Translator translator{config};
    ScriptedMessages messages;
    ScriptedOpener opener;
    OperatorSession session;
    int loginDialogs = 0;
    bool adminLogsIn = false;
    // Each login prompt is counted. When adminLogsIn is set, the prompt logs in an administrator
    // (the true flag); otherwise the session is left unchanged.
    SupervisorGate gate{session, messages, [this] {
                            ++loginDialogs;
                            if (adminLogsIn)
                                session.loggedInAs(QStringLiteral("david"), true);
                        }};
    std::unique_ptr<AccessDataPage> page;
};

} // namespace

TEST_F(AccessViewTest, TheNewestHundredWithTheirNamesAndEmptyLookupsWhereThereAreNone)
{
    for (int i = 0; i < 130; ++i)
        add({.card = 1000 + i, .kod = 1});
    add({.id = 99, .card = 555, .direction = 1, .kod = 3});   // no card holder, no code text
    makePage();
    // There are 131 records, newest first, capped at 100. Row 0 is the last-added card 555, and
    // rows 1 to 99 are cards 1129 down to 1031, so the oldest 31 are dropped.
    ASSERT_EQ(grid()->model()->rowCount(), 100);
    EXPECT_EQ(cell(0, "Kart ID"), "555");
    EXPECT_EQ(cell(1, "Kart ID"), "1129");
    EXPECT_EQ(cell(99, "Kart ID"), "1031");
    for (const char *empty : {"Adi", "Soyadi", "Sirket", "Departman", "Plaka", "Blok", "Daire", "Grup Adi", "Operasyon"})
        EXPECT_EQ(cell(0, QString::fromLatin1(empty)), "") << empty;
    EXPECT_EQ(cell(1, "Adi"), "Ali");
    EXPECT_EQ(cell(1, "Grup Adi"), "Genel");
    EXPECT_EQ(cell(1, "Operasyon"), "Onaylanan Geçiş");
    EXPECT_EQ(cell(0, "Gecis"), "Çıkış");
    EXPECT_EQ(cell(1, "Gecis"), "Giriş");
}

TEST_F(AccessViewTest, TheDetailsSwitchShowsThreeColumnsAndHiddenDataColumnsStayHidden)
{
    add({});
    makePage();
    const QStringList always{"ID", "Kart ID", "Adi", "Soyadi", "Sirket", "Plaka", "Blok", "Panel", "Kapi", "Gecis",
                             "Tarih", "Operasyon"};
    const QStringList details{"Departman", "Daire", "Grup Adi"};
    auto *box = control<QCheckBox>(QStringLiteral("chkAllDetailsAccess"));
    // Going off, on, off checks the switch in both directions. Clicking only when the state
    // differs keeps each pass aimed at the wanted state.
    for (bool ticked : {false, true, false}) {
        SCOPED_TRACE(ticked);
        if (box->isChecked() != ticked)
            box->click();
        for (const QString &c : always)
            EXPECT_FALSE(hidden(c)) << c.toStdString();
        for (const QString &c : details)
            EXPECT_EQ(hidden(c), !ticked) << c.toStdString();
        for (const char *c : {"Kod", "Resim", "Kayit No"})
            EXPECT_TRUE(hidden(QString::fromLatin1(c))) << c;
    }
    // Layout widths are source units divided by 15, so Tarih gets 1450/15 = 96 in integer
    // division.
    const grid::GridLayout l = accessGridLayout(page->view().rows().columns(), true, {});
    EXPECT_EQ(l.find("Tarih")->width, 1450 / 15);
    EXPECT_EQ(l.find("Daire")->width, 535 / 15);
    EXPECT_TRUE(l.find("Operasyon")->wrap);
    EXPECT_FALSE(l.find("Plaka")->wrap);
    EXPECT_EQ(grid()->columnWidth(page->view().rows().column("Kart ID")), 850 / 15);
}

TEST_F(AccessViewTest, ALanguageChangeTranslatesCaptionsAndDirectionTexts)
{
    add({.direction = 0});
    add({.direction = 1});
    makePage();
    EXPECT_EQ(header(1), "Kart ID");
    EXPECT_EQ(cell(0, "Gecis"), "Çıkış");

    config.Language = 1;   // English
    // RefreshAccessGrid rereads the captions and the direction texts for the new language.
    page->RefreshAccessGrid();
    EXPECT_EQ(header(1), "Card ID");
    EXPECT_EQ(header(page->view().rows().column("Tarih")), "Date");
    EXPECT_EQ(cell(0, "Gecis"), "Exit");
    EXPECT_EQ(cell(1, "Gecis"), "Entry");
}

TEST_F(AccessViewTest, TabsOpenTheViewAgainWithTheStationAsItIsWhileARequeryKeepsItsFilter)
{
    // The station watches panel 3 only, so of the two records only card 3 is listed.
    station = panels::StationAccess::clientStation({3});
    add({.panel = 3, .card = 3});
    add({.panel = 5, .card = 5});
    makePage();
    EXPECT_EQ(grid()->model()->rowCount(), 1);

    add({.panel = 3, .card = 33});
    // The station moves to panel 5, but Refresh keeps the panel 3 filter. The new card 33 comes
    // first, and the panel 5 record stays out.
    station = panels::StationAccess::clientStation({5});
    page->Refresh();   // after a writer: the same filter, the new record
    ASSERT_EQ(grid()->model()->rowCount(), 2);
    EXPECT_EQ(cell(0, "Kart ID"), "33");

    auto *tabs = control<QTabBar>(QStringLiteral("TabLastDaysData"));
    ASSERT_EQ(tabs->count(), 3);
    // Every click, on another tab or the chosen one, reads the records
    // stored since, for the panels watched now.
    int expected = 1;
    // Tab 2 appears twice so that a click on the current tab is covered. Expected starts at 1 for
    // card 5, the only panel 5 record already stored, and rises by one for each record added.
    for (int tab : {1, 2, 2, 0}) {
        add({.panel = 5, .card = 500 + tab});
        ++expected;
        // setCurrentIndex with the current index emits no change, so the click signal is emitted
        // directly.
        if (tabs->currentIndex() == tab)
            emit tabs->tabBarClicked(tab);
        else
            tabs->setCurrentIndex(tab);
        ASSERT_EQ(grid()->model()->rowCount(), expected) << tab;
        EXPECT_EQ(cell(0, "Kart ID"), QString::number(500 + tab));
    }
}

TEST_F(AccessViewTest, TheViewerOpensAccessFileAndSaysWhenItCannot)
{
    makePage();
    auto *button = control<QPushButton>(QStringLiteral("cmdAccessFile"));
    EXPECT_EQ(button->text(), "Aç \"AccessFile.txt\"");
    const QString path = dir.filePath("AccessFile.txt");
    struct Case
    {
        const char *what;
        bool fileThere;
        bool viewerStarts;
        QStringList opened;
        QStringList told;
    };
    // The cases cover a file that is there and a viewer that starts, a viewer that fails, and no
    // file. With no file the opener is never called, and the message holds the native path.
    const Case cases[] = {
        {"opened", true, true, {path}, {}},
        {"the viewer cannot start", true, false, {path}, {"NotePad.exe programı çalıştırılamadı"}},
        {"no file yet", false, true, {}, {"AccessFile.txt Dosyası Bulunamadı!\r\n" + QDir::toNativeSeparators(path)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no file. When one is needed, it is created empty.
        QFile::remove(path);
        if (c.fileThere) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        opener.opened.clear();
        opener.succeeds = c.viewerStarts;
        messages.clear();
        button->click();
        EXPECT_EQ(opener.opened, c.opened);
        EXPECT_EQ(messages.texts(), c.told);
    }

    // The desktop opener refuses a file that is not there.
    QFile::remove(path);
    // The real opener is tried only on a missing file, so no program is started.
    DesktopFileOpener desktop;
    EXPECT_FALSE(desktop.openFile(path));
}

TEST_F(AccessViewTest, TheBackupDialogOpensBehindTheGateOnceInstalled)
{
    makePage();
    auto *button = control<QPushButton>(QStringLiteral("cmdAccessDataSetings"));
    // The button stays disabled until an opener for the dialog is installed.
    EXPECT_FALSE(button->isEnabled());
    int opened = 0;
    page->setAccessDataProcOpener([&opened] { ++opened; });
    ASSERT_TRUE(button->isEnabled());
    button->click();
    // Without rights the gate shows one login prompt. No administrator logs in, so an error is
    // shown and the dialog does not open.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(loginDialogs, 1);
    EXPECT_EQ(messages.texts(), QStringList{"Yetki hatası, Yönetici şifresi gerekli!"});
    adminLogsIn = true;
    button->click();
    EXPECT_EQ(opened, 1);
    button->click();   // the rights last
    EXPECT_EQ(opened, 2);
    // Still two prompts: the third click needs no login because the rights from the second one are
    // kept.
    EXPECT_EQ(loginDialogs, 2);
}
