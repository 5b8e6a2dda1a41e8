// A panel chosen on the door page's list of a loaded main window, offscreen:
// the header changes nothing; the door names become the captions of the
// door relays and, copied from them, of the schedule's device boxes; the
// access group's door rights keep theirs.

#include "windowfixture.h"

#include "doors/doorprocessframe.h"
#include "doors/doorsmodule.h"
#include "doors/relayscheduleframe.h"
#include "panellists/panellistsmodule.h"
#include "settings/languagemenu.h"

#include <QAction>
#include <QCheckBox>
#include <QTabBar>

using namespace vt;
using namespace vt::mainwindow;

namespace {

class DoorPagePanel : public test::WindowFolder
{
protected:
    std::unique_ptr<frmMain> start()
    {
        writeGoodServerFolder(QStringLiteral(VT_LANG_DB));
        s = station();
        StartupResult result;
        auto w = loadWindow(true, result);
        EXPECT_EQ(result.outcome, StartupOutcome::Ready);
        w->show();
        return w;
    }
    static QStringList captions(const std::array<QCheckBox *, 4> &boxes)
    {
        QStringList out;
        for (const QCheckBox *b : boxes)
            out << b->text();
        return out;
    }
    static QStringList rights(frmMain &w)
    {
        QStringList out;
        for (int d = 0; d < 4; ++d) {
            auto *box = w.findChild<QCheckBox *>(QStringLiteral("chkReaderPermissions(%1)").arg(d));
            out << (box ? box->text() : QStringLiteral("<missing>"));
        }
        return out;
    }
    static void click(frmMain &w, int row) { module<panellists::PanelListsModule>(w).FlexPanelGate_Click(row); }
};

TEST_F(DoorPagePanel, AClickOnSlot5PutsItsDoorNamesOnTheRelaysAndTheSchedule)
{
    auto w = start();
    doors::DoorsModule &doors = module<doors::DoorsModule>(*w);
    PanelRecord &slot = s->context.panels.slot(5);
    slot.panelId = 5;
    // Names as the panel table stores them: 16 characters, blank-padded.
    slot.kapiAdi = {QStringLiteral("Ana Giriş       "), QStringLiteral("                "),
                    QStringLiteral("  Arka Kapı     "), QStringLiteral("Otopark")};
    const QStringList rightsBefore = rights(*w);
    s->context.panels.setCurrentDoor(2);

    click(*w, 5);

    const QStringList want{"1: Ana Giriş", "Kapı 2", "3: Arka Kapı", "4: Otopark"};
    EXPECT_EQ(captions(doors.doorProcess().chkReader), want);
    EXPECT_EQ(captions(doors.relayScheduleFrame().chkProgRelay), want);
    EXPECT_EQ(rights(*w), rightsBefore) << "the door rights follow their own row, not this list";
    EXPECT_NE(rights(*w), want);
    EXPECT_EQ(s->context.panels.currentPanel(), 5);
    EXPECT_EQ(s->context.panels.currentDoor(), 0);
    w->close();
}

TEST_F(DoorPagePanel, EmptyNamesReadTheTranslatedDoorAndItsNumber)
{
    struct Case
    {
        int language;
        QStringList want;
    };
    const Case cases[] = {
        {0, {"Kapı 1", "Kapı 2", "Kapı 3", "Kapı 4"}},
        {1, {"Door 1", "Door 2", "Door 3", "Door 4"}},
    };
    auto w = start();
    doors::DoorsModule &doors = module<doors::DoorsModule>(*w);
    PanelRecord &slot = s->context.panels.slot(2);
    slot.panelId = 2;
    slot.kapiAdi = {QString(), QStringLiteral("    "), QString(), QString()};
    for (const Case &c : cases) {
        w->languageMenu()->item(c.language)->trigger();
        click(*w, 2);
        EXPECT_EQ(captions(doors.doorProcess().chkReader), c.want) << c.language;
        EXPECT_EQ(captions(doors.relayScheduleFrame().chkProgRelay), c.want) << c.language;
    }
    w->close();
}

TEST_F(DoorPagePanel, AClickOnTheHeaderChangesNothing)
{
    auto w = start();
    doors::DoorsModule &doors = module<doors::DoorsModule>(*w);
    PanelRecord &slot = s->context.panels.slot(3);
    slot.panelId = 3;
    slot.kapiAdi = {QStringLiteral("Bir"), QStringLiteral("İki"), QStringLiteral("Üç"), QStringLiteral("Dört")};
    click(*w, 3);
    doors.relayScheduleFrame().TabRingDays->setCurrentIndex(2);
    // A header click that captioned again would show this name.
    slot.kapiAdi[0] = QStringLiteral("Yeni");
    s->context.panels.setCurrentDoor(1);
    const QStringList readers = captions(doors.doorProcess().chkReader);
    const QStringList relays = captions(doors.relayScheduleFrame().chkProgRelay);
    const int rows = doors.relaySchedule().rowCount();

    click(*w, 0);

    EXPECT_EQ(s->context.panels.currentPanel(), 3);
    EXPECT_EQ(s->context.panels.currentDoor(), 1);
    EXPECT_EQ(captions(doors.doorProcess().chkReader), readers);
    EXPECT_EQ(captions(doors.relayScheduleFrame().chkProgRelay), relays);
    EXPECT_EQ(doors.relaySchedule().rowCount(), rows);
    EXPECT_EQ(doors.relayScheduleFrame().TabRingDays->currentIndex(), 2);
    w->close();
}

} // namespace
