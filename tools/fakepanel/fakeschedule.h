#pragma once

// The weekly programmed-relay schedule a panel keeps: "%ZW" stores the
// 28-digit record of one weekday slot, "%ZR" answers it ("O" and the
// record; a slot never written answers inactive, 00:00, no relay). Single
// slots can be scripted to refuse, to stay silent, or to answer a time that
// is no time of day.
//
//     FakePanel panel;  FakeSchedule schedule(panel);
//     schedule.refuse(2, 5);            // Tuesday slot 5 answers "X"
//     ... run the transfer ...
//     EXPECT_EQ(schedule.slot(1, 1), "1010745...");

#include "fakepanel.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <utility>

namespace vt::fake {

class FakeSchedule : public QObject
{
    Q_OBJECT
public:
    // Takes over "ZW" and "ZR" of the panel.
    explicit FakeSchedule(FakePanel &panel);

    enum class Slot { Normal, Refuse, Silent, NoTimeOfDay };
    // How slot (day 1..7, slot 1..16) answers both codes from now on.
    void script(int day, int slot, Slot how) { m_how[{day, slot}] = how; }
    void refuse(int day, int slot) { script(day, slot, Slot::Refuse); }
    void silent(int day, int slot) { script(day, slot, Slot::Silent); }
    // "%ZR" answers the stored flags with the time "2561" in both places.
    void noTimeOfDay(int day, int slot) { script(day, slot, Slot::NoTimeOfDay); }

    // The stored record of a slot (28 digits), empty when never written.
    QByteArray slot(int day, int slot) const { return m_slots.value({day, slot}); }
    void setSlot(int day, int slot, const QByteArray &record) { m_slots[{day, slot}] = record; }
    int storedCount() const { return int(m_slots.size()); }

    // The record of an unwritten slot.
    static QByteArray emptyRecord(int day, int slot);

private:
    Answer write(const ReceivedFrame &f);
    Answer read(const ReceivedFrame &f);
    Slot how(int day, int slot) const { return m_how.value({day, slot}, Slot::Normal); }

    QMap<std::pair<int, int>, QByteArray> m_slots;
    QMap<std::pair<int, int>, Slot> m_how;
};

} // namespace vt::fake
