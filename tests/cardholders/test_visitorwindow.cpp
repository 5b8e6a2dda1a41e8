// The visitor page of a loaded main window, offscreen: the door options show
// the door names and types of the visit's panel from the start-up on, in the
// language of the start-up, and keep doing so through a change of language;
// the window's translation does not put the design captions back.

#include "windowfixture.h"

#include "settings/languagemenu.h"

#include <QAction>
#include <QFile>
#include <QRadioButton>

using namespace vt;
using namespace vt::mainwindow;

namespace {

class VisitorWindow : public test::WindowFolder
{
protected:
    static QStringList gates(frmMain &w)
    {
        QStringList out;
        for (int d = 0; d < 4; ++d) {
            auto *gate = w.findChild<QRadioButton *>(QStringLiteral("opsGate(%1)").arg(d));
            out << (gate ? gate->text() : QStringLiteral("<missing>"));
        }
        return out;
    }
};

TEST_F(VisitorWindow, TheDoorOptionsShowTheVisitsDoorsFromTheStartUpInEveryLanguage)
{
    // Panel 1's doors "Ana Giriş" (entry), "" (exit), " Arka Kapı " and
    // blanks (entries).
    const QStringList turkish{"Ana Giriş -Giriş", " -Çıkış", "Arka Kapı -Giriş", " -Giriş"};
    const QStringList english{"Ana Giriş -Entry", " -Exit", "Arka Kapı -Entry", " -Entry"};
    struct Case
    {
        int language;
        QStringList atStart;
        int switchTo;
        QStringList afterSwitch;
    };
    const Case cases[] = {{0, turkish, 1, english}, {1, english, 0, turkish}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        freshServerIn(c.language, QStringLiteral(VT_LANG_DB), [&c](db::Database &db) {
            ASSERT_TRUE(db.exec(QStringLiteral("UPDATE PanelSettings SET [Seri No] = 4097, [Panel ID] = 1, "
                                               "[Kapi1 Adi] = 'Ana Giriş', [Kapi2 Adi] = '', "
                                               "[Kapi3 Adi] = ' Arka Kapı ', [Kapi4 Adi] = '    ', "
                                               "[Kapi2 Kapi Tipi] = 2 WHERE [Sira No] = 1")));
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Misafir')")));
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Panel No], [Seri No], Kapi1, "
                                               "Kapi2) VALUES (1, 1, 4097, -1, -1)")));
            ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Visitors ([Kart ID], Adi, Soyadi, [Grup No]) "
                                               "VALUES (9001, 'Ayşe', 'Yılmaz', 1)")));
        });
        StartupResult result;
        auto w = loadWindow(true, result);
        ASSERT_EQ(result.outcome, StartupOutcome::Ready);
        // Before the window shows: nothing after the start-up's translation
        // has had a chance to write the captions again.
        EXPECT_EQ(gates(*w), c.atStart) << "at the end of the start-up";
        w->show();
        EXPECT_EQ(gates(*w), c.atStart) << "once shown";

        w->languageMenu()->item(c.switchTo)->trigger();
        EXPECT_EQ(gates(*w), c.afterSwitch) << "after the change of language";
        w->close();
        w.reset();
        gate.reset();
        s.reset();
    }
}

} // namespace
