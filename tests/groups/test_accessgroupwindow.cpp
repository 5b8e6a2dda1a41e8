// The access-group page of a loaded main window, offscreen: the door-right
// boxes show the door names of a panel and the two frames name the current
// group from the start-up on, in the language of the start-up, and keep
// doing so through a change of language; the window's translation does not
// put the design captions back over them. A panel's save in the panel
// settings window, which saves every group again, keeps what another
// station saved of a group.

#include "windowfixture.h"

#include "dbpeerprocess.h"
#include "loopbackslots.h"

#include "panels/panellistmodel.h"
#include "panels/panelrebuild.h"
#include "panelsettings/frmpanelsettings.h"
#include "panelsettings/panelsettingsmodule.h"
#include "settings/languagemenu.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace vt;
using namespace vt::mainwindow;

namespace {

struct Shown
{
    QStringList doors;
    QString group;  // frAccessGroups
    QString detail; // frGroupsDetail
};

// What the page shows with panel 1's doors "Ana Giriş", "", " Arka Kapı ",
// blanks, and the group "Genel" with or without a door-rights row.
Shown expected(int language, bool withRights)
{
    if (language == 0)
        return {{"1: Ana Giriş", "Kapı 2", "3: Arka Kapı", "Kapı 4"},
                "\"Genel\" Geçiş Grubu İçin Kapı ve Geçiş Ayarları",
                withRights ? "Grup:\"Genel\", Panel: 1" : "Panel 1:  Geçiş Ayarları"};
    return {{"1: Ana Giriş", "Door 2", "3: Arka Kapı", "Door 4"},
            "\"Genel\" Door and Access Settings for the Access Group",
            withRights ? "Group:\"Genel\", Panel: 1" : "Panel 1: Access Settings"};
}

class AccessGroupWindow : public test::WindowFolder
{
protected:
    static Shown shown(frmMain &w)
    {
        Shown out;
        for (int d = 0; d < 4; ++d) {
            auto *box = w.findChild<QCheckBox *>(QStringLiteral("chkReaderPermissions(%1)").arg(d));
            out.doors << (box ? box->text() : QStringLiteral("<missing>"));
        }
        const auto title = [&w](const char *name) {
            auto *frame = w.findChild<QGroupBox *>(QString::fromLatin1(name));
            return frame ? frame->title() : QStringLiteral("<missing>");
        };
        out.group = title("frAccessGroups");
        out.detail = title("frGroupsDetail");
        return out;
    }
    static void expectShown(frmMain &w, const Shown &want)
    {
        const Shown got = shown(w);
        EXPECT_EQ(got.doors, want.doors);
        EXPECT_EQ(got.group, want.group);
        EXPECT_EQ(got.detail, want.detail);
    }
};

TEST_F(AccessGroupWindow, TheDoorNamesAndTheGroupShowFromTheStartUpInEveryLanguage)
{
    struct Case
    {
        int language;
        bool withRights;
        int switchTo;
    };
    const Case cases[] = {{0, true, 1}, {1, true, 0}, {0, false, 1}, {1, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", door-rights row " << c.withRights);
        freshServerIn(c.language, QStringLiteral(VT_LANG_DB), [&c](db::Database &db) {
            ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET [Seri No] = 4097, [Panel ID] = 1, "
                                               "[Kapi1 Adi] = 'Ana Giriş', [Kapi2 Adi] = '', "
                                               "[Kapi3 Adi] = ' Arka Kapı ', [Kapi4 Adi] = '    ' "
                                               "WHERE [Sira No] = 1")));
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')")));
            if (c.withRights) {
                ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], "
                                                   "[Seri No], Kapi1) VALUES (1, 'Genel', 1, 4097, -1)")));
            }
        });
        StartupResult result;
        auto w = loadWindow(true, result);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready);
        {
            // Before the window shows: nothing after the start-up's
            // translation has had a chance to write the captions again.
            SCOPED_TRACE("at the end of the start-up");
            expectShown(*w, expected(c.language, c.withRights));
        }
        w->show();
        {
            SCOPED_TRACE("once shown");
            expectShown(*w, expected(c.language, c.withRights));
        }

        w->languageMenu()->item(c.switchTo)->trigger();
        {
            SCOPED_TRACE("after the change of language");
            expectShown(*w, expected(c.switchTo, c.withRights));
        }
        w->close();
        w.reset();
        gate.reset();
        s.reset();
    }
}

} // namespace

namespace {

TEST_F(AccessGroupWindow, APanelsSaveKeepsTheGroupLimitAndNameAnotherStationSaved)
{
    freshServerIn(0, QStringLiteral(VT_LANG_DB), [](db::Database &db) {
        PanelRecord one = test::entrancePanel(5100);
        ASSERT_TRUE(panels::rebuildPanelSettings(db, {one}).ok);
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi], "
                                           "[Grup Icerdeki Kisi Sayisi]) VALUES (1, 'Genel', 0), (2, 'Misafir', 0)")));
        ASSERT_TRUE(db.exec(QStringLiteral("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 64) "
                                           "INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], [Seri No]) "
                                           "SELECT 1, 'Genel', k, 0 FROM n")));
    });
    StartupResult result;
    auto w = loadWindow(true, result);
    ASSERT_EQ(result.outcome, StartupOutcome::Ready);
    w->show();
    w->clockTimer()->stop();
    s->messages.clear();

    // Another station saves group 1's limit and name after this one started.
    const test::PeerAnswer other = test::runDbPeer(
        {QStringLiteral("query"), folder().mainDatabase(),
         QStringLiteral("UPDATE GroupsMaster SET [Grup Icerdeki Kisi Sayisi] = 25, [Grup Adi] = 'Yeni' "
                        "WHERE [Grup No] = 1")});
    ASSERT_TRUE(other.ok) << other.err.toStdString();

    // This station saves a door's name of panel 1 and touches no group.
    auto &settings = module<panelsettings::PanelSettingsModule>(*w);
    auto *list = w->control<QTableView>(QStringLiteral("FlexPanel"));
    ASSERT_NE(list, nullptr);
    list->setCurrentIndex(list->model()->index(panels::PanelListModel::rowOfSlot(1), 0));
    bool ran = false;
    QObject owner;
    settings.Form_Load.join(&owner, [&](panelsettings::frmPanelSettings &f) {
        QTimer::singleShot(0, &f, [&] {
            ran = true;
            f.txtReaderName->setText(QStringLiteral("B-KAPI1"));
            s->messages.answerNext(true);
            f.cmdSaveSettings->click();
            f.cmdClose_Click();
        });
    });
    settings.cmdPanelSettings_Click();
    ASSERT_TRUE(ran);

    db::Database &db = s->context.db;
    const auto scalar = [&db](const char *sql) { return db.scalar(QString::fromUtf8(sql)).value(); };
    EXPECT_EQ(s->messages.texts(), QStringList{QStringLiteral("Değişiklikleri Kaydetmek İstiyor musunuz?")});
    EXPECT_EQ(scalar("SELECT [Kapi1 Adi] FROM PanelSettings WHERE [Sira No] = 1").toString().trimmed(), "B-KAPI1");
    EXPECT_EQ(scalar("SELECT [Grup Icerdeki Kisi Sayisi] FROM GroupsMaster WHERE [Grup No] = 1").toInt(), 25);
    EXPECT_EQ(scalar("SELECT [Grup Adi] FROM GroupsMaster WHERE [Grup No] = 1").toString(), "Yeni");
    EXPECT_EQ(scalar("SELECT count(*) FROM GroupsDetail WHERE [Grup No] = 1 AND [Grup Adi] = 'Yeni'").toInt(), 64)
        << "the door rows name the group as GroupsMaster does";
    EXPECT_EQ(scalar("SELECT [Seri No] FROM GroupsDetail WHERE [Grup No] = 1 AND [Panel No] = 1").toInt(), 0x1A2B)
        << "the walk ran";
    w->close();
}

} // namespace
