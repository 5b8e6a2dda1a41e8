// Saves on a file another station holds: the time groups' "Kaydet", the
// relay week's "Kaydet" and its day change, the daily permissions'
// "Kaydet-Güncelle" and the group calendars' "&Kaydet". The other station is
// a process of its own holding the file past this station's busy time; then
// it lets go and the operator presses again. And "Güncelle" (or a change of
// language) while the file is held: the rows shown stay.

#include "groupcalendar_fixture.h"

#include "database/database.h"
#include "doors/relayschedule.h"
#include "fileheldbypeer.h"
#include "timegroups/dailypermission.h"
#include "timegroups/groupcalendar.h"
#include "timegroups/timegroupeditor.h"

#include <functional>
#include <memory>

// Lets GoogleTest print QString and QVariant values in failure messages, the QVariant through its
// text form.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QVariant &v, std::ostream *os) { *os << v.toString().toStdString(); }

using namespace vt;
using namespace vt::timegroups;

namespace {

// The second message key of every refusal caused by the held file.
const QString kHeld = QStringLiteral("Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!");
// The peer's own write, held uncommitted.
const QString kPeerWrite = QStringLiteral("DELETE FROM AccessDatas");

// One editor as its operator has it in front of them, an entry typed.
struct Station
{
    // Type-erased so one Station can hold any editor. The lambdas capture the same shared pointer,
    // and tests cast it back when they need the concrete type.
    std::shared_ptr<QObject> editor;
    std::function<void()> press;
    // The entry as the editor shows it, and as the file holds it.
    std::function<QVariant()> shown;
    // Reads the database directly, bypassing the editor.
    std::function<QVariant()> stored;
    // What the editor shows besides the entry: its rows, its current row,
    // its day; the same before and after a refused press.
    std::function<QString()> state;
};

class HeldSave : public test::CalendarFixture
{
protected:
    // Group 2 and its two users (IDs 101 and 130, approval 0) back the daily-permission case.
    void SetUp() override
    {
        CalendarFixture::SetUp();
        exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (2, 'Kantin')"));
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Gunluk Gecis Onayi]) VALUES "
                            "(101, 101101, 'Ayşe', 'Yılmaz', 2, 0), (130, 130130, 'Emre', 'Aydın', 2, 0)"));
    }

    // The file the fixture created; the peer process opens this same file to hold it.
    QString path() const { return dir.filePath(QStringLiteral("VT480_DB200.db")); }

    QVariant scalar(const QString &sql)
    {
        auto v = db.scalar(sql);
        // A failed read gives the text <unread>, which never equals a typed value, so it shows up
        // in the failure message.
        return v ? v.value() : QVariant(QStringLiteral("<unread>"));
    }

public:
    // The editors of the table's cases, each opened with its entry typed.

    Station timeGroups()
    {
        auto e = std::make_shared<TimeGroupEditor>(TimeGroupServices{db, messages, nullptr});
        e->open();
        // Row 1 is time group 2, the row that stored() reads back.
        e->timeGroups().moveToRow(1);
        e->timeGroups().setValue(QStringLiteral("Zaman Grup Adi"), QStringLiteral("Hafta Sonu"));
        return {e, [e] { e->cmdUpdateTimeGroup_Click(); },
                [e] { return e->timeGroups().value(QStringLiteral("Zaman Grup Adi")); },
                [this] { return scalar(QStringLiteral("SELECT [Zaman Grup Adi] FROM TimeGroups WHERE [Zaman Grup No] = 2")); },
                [e] {
                    // Row count, current row, enabled controls and settings-button visibility.
                    // None of these may change after a refused press.
                    return QStringLiteral("rows %1, row %2, enabled %3, settings button %4")
                        .arg(e->timeGroups().rowCount())
                        .arg(e->timeGroups().currentRow())
                        .arg(e->enabledControls().enabled())
                        .arg(e->settingsButtonVisible());
                }};
    }

    // The press is a parameter so the same setup serves both Kaydet and the day change.
    Station relayWeek(std::function<void(doors::RelaySchedule &)> press)
    {
        auto s = std::make_shared<doors::RelaySchedule>(db, messages);
        s->LoadProgRelayDay(7, 3);
        // Row 2 of panel 7, day 3, is time slot 3, the one stored() reads.
        s->rows().moveToRow(2);
        s->rows().setValue(QStringLiteral("Aktif"), -1);
        return {s, [s, press] { press(*s); },
                [s] { return s->rows().value(QStringLiteral("Aktif")); },
                [this] {
                    return scalar(QStringLiteral("SELECT Aktif FROM ProgRelay2 WHERE [Panel No] = 7 AND "
                                                 "[Haftanin Gunu] = 3 AND [Zaman Dilimi] = 3"));
                },
                [s] {
                    return QStringLiteral("panel %1, day %2, rows %3, row %4")
                        .arg(s->panelNo())
                        .arg(s->day())
                        .arg(s->rows().rowCount())
                        .arg(s->rows().currentRow());
                }};
    }

    Station dailyPermissions()
    {
        // The inner braces build the panel services without progress but with the fixture's cancel
        // counter; the outer null is the second service.
        const DailyPermissionServices services{{db, channel, selection, messages, gate, nullptr, &cancel}, nullptr};
        auto opening = openDailyPermission(2, QStringLiteral("Kantin"), services);
        auto l = std::make_shared<DailyPermissionList>(services, std::move(*opening));
        EXPECT_TRUE(l->open().ok());
        // Row 1 is user 130, the user that stored() reads.
        l->approvals().moveToRow(1);
        l->approvals().setValue(kApprovalColumn, -1);
        return {l, [l] { l->cmdSave_Click(); }, [l] { return l->approvals().value(kApprovalColumn); },
                [this] { return scalar(QStringLiteral("SELECT [Gunluk Gecis Onayi] FROM Users WHERE ID = 130")); },
                [l] {
                    return QStringLiteral("rows %1, row %2").arg(l->approvals().rowCount()).arg(l->approvals().currentRow());
                }};
    }

    Station groupCalendars()
    {
        // No list-read callback, unlike the editor services in the calendar tests.
        auto e = std::make_shared<GroupCalendarEditor>(GroupCalendarServices{db, messages, nullptr, {}});
        e->Form_Load();
        // Row 1 is calendar 2, the calendar that stored() reads.
        e->calendars().moveToRow(1);
        e->calendars().setValue(QStringLiteral("Grup Takvimi Adi"), QStringLiteral("Kış"));
        return {e, [e] { e->cmdUpdatePG_Click(); },
                [e] { return e->calendars().value(QStringLiteral("Grup Takvimi Adi")); },
                [this] {
                    return scalar(QStringLiteral("SELECT [Grup Takvimi Adi] FROM TimeZoneCalendar "
                                                 "WHERE [Grup Takvimi No] = 2"));
                },
                [e] {
                    return QStringLiteral("rows %1, row %2").arg(e->calendars().rowCount()).arg(e->calendars().currentRow());
                }};
    }
};

TEST_F(HeldSave, IsToldOnceInTheOperatorsWordsKeepsTheEntryAndTheSecondPressWritesIt)
{
    struct Case
    {
        const char *name;
        std::function<Station(HeldSave &)> open;
        QString refusal;   // the first key of what the operator is told
        QVariant typed;
        // The day change leaves the day once written: what it shows then.
        QString stateAfterWrite;
    };
    // An empty stateAfterWrite means the state must match the state before the press. Only the day
    // change moves on to day 4 with its 16 rows once written.
    const Case cases[] = {
        {"time groups, Kaydet", [](HeldSave &f) { return f.timeGroups(); },
         QStringLiteral("Zaman grup ayarları kaydedilemedi:"), QStringLiteral("Hafta Sonu"), {}},
        {"relay week, Kaydet",
         [](HeldSave &f) { return f.relayWeek([](doors::RelaySchedule &s) { s.cmdUpdateZilTakvimi_Click(); }); },
         QStringLiteral("Haftalık program kaydedilemedi:"), -1, {}},
        {"relay week, day change",
         [](HeldSave &f) { return f.relayWeek([](doors::RelaySchedule &s) { s.LoadProgRelayDay(7, 4); }); },
         QStringLiteral("Haftalık program kaydedilemedi:"), -1, QStringLiteral("panel 7, day 4, rows 16, row 0")},
        {"daily permissions, Kaydet-Güncelle", [](HeldSave &f) { return f.dailyPermissions(); },
         QStringLiteral("Değişiklikler kaydedilemedi:"), -1, {}},
        {"group calendars, Kaydet", [](HeldSave &f) { return f.groupCalendars(); },
         QStringLiteral("Değişiklikler kaydedilemedi:"), QStringLiteral("Kış"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Each case opens its own editor, and messages are cleared so every check sees only this
        // case.
        const Station station = c.open(*this);
        const QVariant before = station.stored();
        const QString shownBefore = station.state();
        // Opening must tell nothing; otherwise the single-message check below would be misled.
        ASSERT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        {
            // The peer process holds an uncommitted delete on the same file, so this station
            // cannot write until it lets go.
            test::FileHeldByPeer peer(path(), kPeerWrite);
            ASSERT_TRUE(peer.held());
            // Limits this station's wait for the held file to 50 while the guard lives, so the
            // press gives up quickly.
            db::BusyWaitLimit shortWait(db, 50);
            station.press();
            ASSERT_EQ(messages.shown().size(), 1) << messages.texts().join(u'|').toStdString();
            const auto &told = messages.shown().at(0);
            // The operator sees the editor's own key first, then the held-file key; the raw
            // database text "locked" is never shown.
            EXPECT_EQ(told.keys, (QStringList{c.refusal, kHeld})) << told.text.toStdString();
            EXPECT_FALSE(told.text.contains(QStringLiteral("locked"))) << told.text.toStdString();
            EXPECT_EQ(station.shown(), c.typed) << "the entry waits for the next press";
            // A refused press neither reads the rows again nor leaves anything changed in what is
            // shown.
            EXPECT_EQ(station.state(), shownBefore) << "nothing read again, nothing left";
            ASSERT_TRUE(peer.release());
        }
        // With the file released, the stored value is still the old one, so the refused press
        // wrote nothing.
        EXPECT_EQ(station.stored(), before);

        messages.clear();
        // The second press, on a free file, writes the entry that was kept.
        station.press();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(station.stored(), c.typed) << "the second press writes it";
        EXPECT_EQ(station.state(), c.stateAfterWrite.isEmpty() ? shownBefore : c.stateAfterWrite);
    }
}

// The unique index makes a duplicate name fail as a constraint, the case the editor reports as a
// taken key.
TEST_F(HeldSave, ATakenTimeGroupNameIsToldDiscardedAndTheListReadAgain)
{
    // A unique name stands in for a taken key; the editor tells it as the
    // duplicate it is, not as a held file.
    exec(QStringLiteral("CREATE UNIQUE INDEX timeGroupNames ON TimeGroups ([Zaman Grup Adi])"));
    const Station station = timeGroups();
    auto *editor = static_cast<TimeGroupEditor *>(station.editor.get());
    editor->timeGroups().setValue(QStringLiteral("Zaman Grup Adi"), QStringLiteral("Zaman Grubu 1"));
    const QString shownBefore = station.state();
    // Another station's change meanwhile: the list read again shows it.
    exec(QStringLiteral("UPDATE TimeGroups SET [Zaman Grup Adi] = 'Gece' WHERE [Zaman Grup No] = 6"));
    // The duplicate is told with one key and no held-file key. The edit is discarded and the list
    // read again, so row 1 shows its stored name and row 5 shows Gece.
    station.press();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().at(0).keys,
              QStringList{QStringLiteral("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!")});
    EXPECT_FALSE(editor->timeGroups().hasPending());
    EXPECT_EQ(station.shown().toString(), QStringLiteral("Zaman Grubu 2"));
    EXPECT_EQ(editor->timeGroups().rows().value(5, QStringLiteral("Zaman Grup Adi")).toString(), QStringLiteral("Gece"));
    EXPECT_EQ(station.state(), shownBefore);
}

TEST_F(HeldSave, GuncelleOnAHeldFileIsToldOnceAndTheRowsStayALanguageChangeKeepsThemQuietly)
{
    struct Case
    {
        const char *name;
        std::function<Station(HeldSave &)> open;
        std::function<void(QObject *)> refresh;
        QString told;
        std::function<void(QObject *)> languageChanged;
    };
    // The relay week case passes an empty press because only refresh is used. Group calendars have
    // no language change, so the check at the end of the loop is skipped for them.
    const Case cases[] = {
        {"time groups", [](HeldSave &f) { return f.timeGroups(); },
         [](QObject *e) { static_cast<TimeGroupEditor *>(e)->cmdRefreshTimeGroup_Click(); },
         QStringLiteral("Zaman grup listesi okunamadı:"),
         [](QObject *e) { static_cast<TimeGroupEditor *>(e)->retranslate(); }},
        {"relay week", [](HeldSave &f) { return f.relayWeek({}); },
         [](QObject *s) { static_cast<doors::RelaySchedule *>(s)->cmdRefreshZilTakvimi_Click(); },
         QStringLiteral("Haftalık program okunamadı:"),
         [](QObject *s) { static_cast<doors::RelaySchedule *>(s)->retranslate(); }},
        {"group calendars", [](HeldSave &f) { return f.groupCalendars(); },
         [](QObject *e) { static_cast<GroupCalendarEditor *>(e)->cmdRefreshPG_Click(); },
         QStringLiteral("Geçiş grup takvimleri okunamadı:"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const Station station = c.open(*this);
        const QVariant typed = station.shown();
        const QString shownBefore = station.state();
        {
            test::FileHeldByPeer peer(path(), kPeerWrite);
            ASSERT_TRUE(peer.held());
            db::BusyWaitLimit shortWait(db, 50);
            // A refresh while the file is held tells its read-failure key with the held key, keeps
            // the shown rows and keeps the typed entry.
            c.refresh(station.editor.get());
            EXPECT_EQ(messages.shown().size(), 1) << messages.texts().join(u'|').toStdString();
            if (!messages.shown().isEmpty()) {
                EXPECT_EQ(messages.shown().at(0).keys, (QStringList{c.told, kHeld}));
            }
            EXPECT_EQ(station.state(), shownBefore);
            EXPECT_EQ(station.shown(), typed);
            if (c.languageChanged) {
                // The same read on a change of language keeps the rows too,
                // without a word of its own.
                messages.clear();
                // The language change reads the rows too, but stays silent and keeps the rows when
                // the read fails.
                c.languageChanged(station.editor.get());
                EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
                EXPECT_EQ(station.state(), shownBefore);
            }
            ASSERT_TRUE(peer.release());
        }
    }
}

} // namespace
