/*
 * Serves a panel's "ZW" and "ZR" scripts from a map of 28-digit records keyed by (day, slot). A
 * write stores the body and a read answers "O" plus the stored record, or the empty record when
 * none is stored. Both first take the day and slot from the body, then ask the slot's script,
 * which can answer "X", stay silent, or change the time digits of a read answer. A refused or
 * silent write stores nothing.
 */
#include "fakeschedule.h"

namespace vt::fake {

namespace {

// Day (1 digit) and slot (2 digits) at the start of a body; -1 when they
// are not digits.
std::pair<int, int> daySlot(const QByteArray &body)
{
    // A body shorter than three bytes cannot hold the day digit and the two slot digits.
    if (body.size() < 3)
        return {-1, -1};
    bool okDay = false, okSlot = false;
    const int day = body.left(1).toInt(&okDay);
    const int slot = body.mid(1, 2).toInt(&okSlot);
    if (!okDay || !okSlot)
        return {-1, -1};
    return {day, slot};
}

} // namespace

FakeSchedule::FakeSchedule(FakePanel &panel) : QObject(&panel)
{
    panel.setScript("ZW", [this](const ReceivedFrame &f) { return write(f); });
    panel.setScript("ZR", [this](const ReceivedFrame &f) { return read(f); });
}

QByteArray FakeSchedule::emptyRecord(int day, int slot)
{
    // Example: emptyRecord(3, 5) gives "3" + "05" + "0" + "0000" + "0000" + sixteen zeros, which
    // is 28 digits.
    return QByteArray::number(day) + QByteArray::number(slot).rightJustified(2, '0') + "0" + "0000" + "0000"
           + QByteArray(16, '0');
}

Answer FakeSchedule::write(const ReceivedFrame &f)
{
    const auto [day, slot] = daySlot(f.body);
    // Only a body of exactly 28 bytes is stored; any other length answers "X" before the slot's
    // script is asked.
    if (day < 0 || f.body.size() != 28)
        return {FakePanel::reply(f, "X")};
    switch (how(day, slot)) {
    case Slot::Refuse:
        return {FakePanel::reply(f, "X")};
    case Slot::Silent:
        return {};
    case Slot::Normal:
    case Slot::NoTimeOfDay:
        break;
    }
    // The whole body, day and slot digits included, is stored, and a later write to the slot
    // replaces it.
    m_slots[{day, slot}] = f.body;
    return {FakePanel::reply(f, "O")};
}

Answer FakeSchedule::read(const ReceivedFrame &f)
{
    const auto [day, slot] = daySlot(f.body);
    if (day < 0)
        return {FakePanel::reply(f, "X")};
    // The empty record is not stored, so slot() still returns empty for a slot that was only read.
    QByteArray record = m_slots.value({day, slot}, emptyRecord(day, slot));
    switch (how(day, slot)) {
    case Slot::Refuse:
        return {FakePanel::reply(f, "X")};
    case Slot::Silent:
        return {};
    case Slot::NoTimeOfDay:
        // Bytes 4..11 are the two four-digit fields after the day, slot and flag digits. Only this
        // copy changes; the stored record keeps its own time.
        record.replace(4, 8, "25612561");
        break;
    case Slot::Normal:
        break;
    }
    return {FakePanel::reply(f, "O" + record)};
}

} // namespace vt::fake
