// The global zones editor on the real main window: opened from its menu
// entry, edited through its boxes, and the access-group page's zone
// choosers following the table once it closes; beside another station's
// editor, a store writes only the box its operator edited.

#include "fileheldbypeer.h"
#include "windowfixture.h"
#include "zoneseditorpeer.h"

#include "database/database.h"
#include "panelsettings/frmpanelgroups.h"
#include "widgets/designsize.h"
#include "panelsettings/panelsettingsmodule.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace vt;
using namespace vt::mainwindow;
using vt::panelsettings::frmPanelGroups;
using vt::panelsettings::PanelSettingsModule;

namespace {

class GlobalZonesWindow : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        StationFolder::SetUp();
        writeServerConfig();
        writeLanguageDatabase();
        db::Database db = makeDatabase();
        ASSERT_TRUE(db.exec(QStringLiteral("DELETE FROM GlobalZones")));
    }

    void start()
    {
        s = station();
        StartupResult r;
        w = loadWindow(true, r);
        ASSERT_EQ(r.outcome, StartupOutcome::Ready) << r.detail.toStdString();
        w->show();
        w->clockTimer()->stop();
        module_ = &module<PanelSettingsModule>(*w);
        s->messages.clear();
    }

    void zones(const QString &values)
    {
        ASSERT_TRUE(s->context.db.exec(QStringLiteral("DELETE FROM GlobalZones")));
        if (!values.isEmpty()) {
            ASSERT_TRUE(s->context.db.exec(QStringLiteral("INSERT INTO GlobalZones VALUES ") + values));
        }
    }

    // Opens the editor from its menu entry and runs `script` in it; the
    // editor is closed afterwards by its button.
    void inEditor(const std::function<void(frmPanelGroups &)> &script)
    {
        ran = false;
        module_->setGlobalZonesHook([&](frmPanelGroups &f) {
            QTimer::singleShot(0, &f, [&] {
                ran = true;
                script(f);
                f.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
            });
        });
        w->openMenuWindow(MenuWindow::GlobalZones);
        ASSERT_TRUE(ran);
    }

    static QStringList gridRows(frmPanelGroups &f)
    {
        auto *grid = f.findChild<QTableView *>(QStringLiteral("grdPanelGroups"));
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, 0).data().toString() + QLatin1Char('=') +
                       grid->model()->index(r, 1).data().toString();
        return out;
    }

    static void type(frmPanelGroups &f, int field, const QString &text)
    {
        auto *box = f.findChild<QLineEdit *>(QStringLiteral("txtFields(%1)").arg(field));
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    QStringList chooser() const
    {
        auto *combo = w->findChild<QComboBox *>(QStringLiteral("cmbAccessCountGlobalZone"));
        QStringList out;
        for (int i = 0; combo && i < combo->count(); ++i)
            if (!combo->itemText(i).isEmpty())
                out << combo->itemText(i);
        return out;
    }

    std::unique_ptr<frmMain> w;
    PanelSettingsModule *module_ = nullptr;
    bool ran = false;
};

} // namespace

TEST_F(GlobalZonesWindow, AnEmptyTableOpensEmpty)
{
    start();
    inEditor([](frmPanelGroups &f) {
        EXPECT_TRUE(gridRows(f).isEmpty());
        EXPECT_FALSE(f.findChild<QLineEdit *>(QStringLiteral("txtFields(10)"))->isEnabled());
    });
    EXPECT_TRUE(chooser().isEmpty());
    EXPECT_TRUE(s->messages.texts().isEmpty());
}

TEST_F(GlobalZonesWindow, AStoredRenameReachesTheGroupChoosersInZoneOrder)
{
    start();
    zones(QStringLiteral("(3, 'Depo'), (1, 'Bina'), (2, 'Otopark')"));
    inEditor([](frmPanelGroups &f) {
        EXPECT_EQ(gridRows(f), (QStringList{"1=Bina", "2=Otopark", "3=Depo"}));
        auto *grid = f.findChild<QTableView *>(QStringLiteral("grdPanelGroups"));
        EXPECT_EQ(grid->columnWidth(0), ui::tw(1750));
        EXPECT_EQ(grid->columnWidth(1), ui::tw(3000));
        // The second row renumbered to the end and renamed.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        type(f, 11, QStringLiteral("7"));
        type(f, 10, QStringLiteral("Kapali Otopark"));
        f.findChild<QPushButton *>(QStringLiteral("cmdUpdatePG"))->click();
        EXPECT_EQ(gridRows(f), (QStringList{"1=Bina", "3=Depo", "7=Kapali Otopark"}));
        EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("txtFields(10)"))->text(), QStringLiteral("Kapali Otopark"));
    });
    EXPECT_TRUE(s->messages.texts().isEmpty());
    EXPECT_TRUE(chooser().contains(QStringLiteral("Kapali Otopark")));
    EXPECT_FALSE(chooser().contains(QStringLiteral("Otopark")));

    // A second opening reads the table afresh.
    zones(QStringLiteral("(4, 'Yeni')"));
    inEditor([](frmPanelGroups &f) { EXPECT_EQ(gridRows(f), QStringList{"4=Yeni"}); });
    EXPECT_EQ(chooser(), QStringList{"Yeni"});
}

TEST_F(GlobalZonesWindow, ARepeatedNumberIsReportedAndTheEditKept)
{
    start();
    zones(QStringLiteral("(1, 'Bina'), (2, 'Otopark')"));
    inEditor([this](frmPanelGroups &f) {
        type(f, 11, QStringLiteral("2"));
        f.findChild<QPushButton *>(QStringLiteral("cmdUpdatePG"))->click();
        EXPECT_EQ(s->messages.texts(), QStringList{QStringLiteral("Bu global bölge numarası zaten kullanılıyor!")});
        EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("txtFields(11)"))->text(), QStringLiteral("2"));
        // Leaving the row is refused the same way; the row stays.
        auto *grid = f.findChild<QTableView *>(QStringLiteral("grdPanelGroups"));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        EXPECT_EQ(f.zones().currentRow(), 0);
        EXPECT_EQ(s->messages.texts().size(), 2);
    });
    auto q = s->context.db.scalar(QStringLiteral("SELECT COUNT(*) FROM GlobalZones WHERE [Global Bolge No] IN (1, 2)"));
    EXPECT_EQ(q.value().toInt(), 2);
}

TEST_F(GlobalZonesWindow, AStoreKeepsWhatAnotherStationStoredWhileTheWindowWasOpen)
{
    // The window stands on zone 2 when another station's editor stores one
    // box of it; this window's operator then types into the other box and
    // stores.
    const struct
    {
        const char *theirBox;
        const char *theirText;
        int ourField;
        const char *ourText;
        QStringList after;
    } cases[] = {
        {"name", "Kapali Otopark", 11, "70", {"1=Bina", "3=Depo", "70=Kapali Otopark"}},
        {"number", "71", 10, "Yeni Ad", {"1=Bina", "3=Depo", "71=Otopark"}},
    };
    start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.theirBox);
        zones(QStringLiteral("(1, 'Bina'), (2, 'Otopark'), (3, 'Depo')"));
        inEditor([&](frmPanelGroups &f) {
            auto *grid = f.findChild<QTableView *>(QStringLiteral("grdPanelGroups"));
            grid->setCurrentIndex(grid->model()->index(1, 0));
            const test::ZonesPeerAnswer theirs =
                test::storeOnOtherStation(folder().mainDatabase(), 2, QString::fromUtf8(c.theirBox),
                                          QString::fromUtf8(c.theirText));
            ASSERT_EQ(theirs.exitCode, 0) << theirs.err.toStdString();
            type(f, c.ourField, QString::fromUtf8(c.ourText));
            f.findChild<QPushButton *>(QStringLiteral("cmdUpdatePG"))->click();
            EXPECT_EQ(gridRows(f), c.after);
        });
        // A store that found its zone gone is silent, as any store that
        // changes no row.
        EXPECT_TRUE(s->messages.texts().isEmpty());
        auto q = s->context.db.select(QStringLiteral("SELECT * FROM GlobalZones ORDER BY [Global Bolge No]"));
        QStringList stored;
        while (q && q->next())
            stored << q->value(0).toString() + QLatin1Char('=') + q->value(1).toString();
        EXPECT_EQ(stored, c.after);
        EXPECT_TRUE(chooser().contains(c.after.last().section(QLatin1Char('='), 1)));
    }
}

// Another station's process holds the file as the operator's edit of a zone
// is written, by "&Kaydet" or by leaving the row: the refusal is told once,
// in the operator's words, the edit stays, and it is written once the hold
// is over.
TEST_F(GlobalZonesWindow, AHeldFileIsToldInTheOperatorsWordsAndTheEditWrittenAfterIt)
{
    const struct
    {
        const char *name;
        std::function<void(frmPanelGroups &)> write;
    } writes[] = {
        {"&Kaydet", [](frmPanelGroups &f) { f.findChild<QPushButton *>(QStringLiteral("cmdUpdatePG"))->click(); }},
        {"leaving the row",
         [](frmPanelGroups &f) {
             auto *grid = f.findChild<QTableView *>(QStringLiteral("grdPanelGroups"));
             grid->setCurrentIndex(grid->model()->index(1, 0));
         }},
    };
    start();
    for (const auto &c : writes) {
        SCOPED_TRACE(c.name);
        zones(QStringLiteral("(1, 'Bina'), (2, 'Otopark')"));
        s->messages.clear();
        inEditor([&](frmPanelGroups &f) {
            type(f, 10, QStringLiteral("Ana Bina"));
            {
                test::FileHeldByPeer hold(folder().mainDatabase(), QStringLiteral("UPDATE Users SET Adi = 'other'"));
                ASSERT_TRUE(hold.held());
                // The refusal comes at once rather than after the busy time.
                db::BusyWaitLimit quick(s->context.db, 0);
                c.write(f);
                EXPECT_EQ(s->messages.texts(),
                          QStringList{QStringLiteral("Global bölge kaydedilemedi:\nVeritabanı başka bir istasyonda "
                                                     "kullanılıyor. Tekrar deneyiniz!")});
                EXPECT_EQ(f.zones().currentRow(), 0);
                EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("txtFields(10)"))->text(),
                          QStringLiteral("Ana Bina"));
            }
            c.write(f);
        });
        EXPECT_EQ(s->messages.texts().size(), 1) << s->messages.texts().join(u'|').toStdString();
        auto q = s->context.db.scalar(QStringLiteral("SELECT [Global Bolge Adi] FROM GlobalZones WHERE "
                                                     "[Global Bolge No] = 1"));
        EXPECT_EQ(q ? q->toString() : QString(), QStringLiteral("Ana Bina"));
    }
}

// Another station's process holds the file as the editor opens and as
// "&Güncelle" reads again: each read is told once, in the operator's words,
// and the rows shown stay (none at the opening, the last read's after it).
TEST_F(GlobalZonesWindow, AReadTheFileRefusesIsToldOnceAndTheRowsShownStay)
{
    const QString notRead =
        QStringLiteral("Global bölgeler okunamadı:\nVeritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
    start();
    zones(QStringLiteral("(1, 'Bina'), (2, 'Otopark')"));
    const auto holdFile = [this] {
        return std::make_unique<test::FileHeldByPeer>(folder().mainDatabase(),
                                                      QStringLiteral("UPDATE Users SET Adi = 'other'"));
    };
    auto hold = holdFile();
    ASSERT_TRUE(hold->held());
    {
        // The refusals come at once rather than after the busy time.
        db::BusyWaitLimit quick(s->context.db, 0);
        inEditor([&](frmPanelGroups &f) {
            EXPECT_EQ(s->messages.texts(), QStringList{notRead});
            EXPECT_TRUE(gridRows(f).isEmpty());
            auto *refresh = f.findChild<QPushButton *>(QStringLiteral("cmdRefreshPG"));
            ASSERT_TRUE(hold->release());
            refresh->click();
            EXPECT_EQ(gridRows(f), (QStringList{"1=Bina", "2=Otopark"}));
            EXPECT_EQ(s->messages.texts().size(), 1);

            hold = holdFile();
            ASSERT_TRUE(hold->held());
            refresh->click();
            EXPECT_EQ(s->messages.texts(), (QStringList{notRead, notRead}));
            EXPECT_EQ(gridRows(f), (QStringList{"1=Bina", "2=Otopark"}));
            EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("txtFields(10)"))->text(), QStringLiteral("Bina"));
            ASSERT_TRUE(hold->release());
        });
    }
    EXPECT_EQ(s->messages.texts().size(), 2);
}
