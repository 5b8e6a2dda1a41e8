/*
 * Checks, sends and reads the capacity counters of a panel's two local zones for the settings
 * form, and maps the door's local zone and the zone capacity settings to and from a panel record.
 * Each click handler first checks the control-array member k, then works on zone k + 1 through
 * write or readCounter. ButtonsOff keeps the counter buttons disabled until the handler returns.
 * The slot given to setSlot goes with every command, and the record helpers only change the
 * PanelRecord and send nothing.
 */
#include "records/capacitycounters.h"

#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "protocol/countercommands.h"
#include "settings/messageservice.h"

namespace vt::records {

using namespace panels;

namespace {

constexpr int kMaxCounter = 9999; // four digits

// Only members 0 and 1 exist in the counter control arrays, so any other index makes a handler
// decline before it touches a control.
bool validMember(int k)
{
    return k == 0 || k == 1;
}

// Turns the counter buttons off for a handler's run and on again.
class ButtonsOff
{
public:
    // Disabling here and enabling again in the destructor turns the buttons back on at every
    // return of the handler. Copying is deleted so that the buttons are enabled again only once.
    explicit ButtonsOff(CapacityControls &c) : m_c(c) { m_c.setCounterButtonsEnabled(false); }
    ~ButtonsOff() { m_c.setCounterButtonsEnabled(true); }
    ButtonsOff(const ButtonsOff &) = delete;
    ButtonsOff &operator=(const ButtonsOff &) = delete;

private:
    CapacityControls &m_c;
};

} // namespace

// The capacity test runs on the unrounded value. For example, "40" against "50" gives 40 and "60"
// against "50" is refused. With an empty capacity only values of 0 or below pass that test, and
// negatives then fail the range check. A value CInt cannot convert is refused as well.
std::optional<int> capacityCounterValue(const QString &counterText, const QString &capacityText)
{
    if (!legacy::IsNumeric(counterText))
        return std::nullopt;
    const double value = legacy::Val(counterText);
    const double capacity = legacy::IsNumeric(capacityText) ? legacy::Val(capacityText) : 0.0;
    if (value > capacity)
        return std::nullopt;
    const std::optional<std::int16_t> sent = legacy::CInt(value);
    if (!sent || *sent < 0 || *sent > kMaxCounter)
        return std::nullopt;
    return int(*sent);
}

QString capacityCounterText(const QString &reply)
{
    // Val takes the reply's leading number, so "0037" shows as 37, and 15 significant digits keep
    // such whole numbers free of an exponent.
    return QString::number(legacy::Val(reply), 'g', 15);
}

CapacityCounters::CapacityCounters(const panels::PanelRunServices &services, CapacityControls &controls)
    : m_s(services), m_controls(controls)
{
}

RunOutcome CapacityCounters::write(int k, int value, const Msg &question)
{
    ButtonsOff off(m_controls);
    CounterCommand c;
    c.owner = QStringLiteral("write a capacity counter");
    c.checks = {RunCheck::supervisor(), RunCheck::question(question)};
    c.success = std::nullopt; // only a failure is told
    c.slot = m_slot;
    // Member 0 drives zone 1 and member 1 drives zone 2.
    const int zone = k + 1;
    // The slot argument is ignored, and .value is the accept code that runCounterCommand treats as
    // success only when it is 1.
    c.send = [zone, value](protocol::CommandChannel &ch, const protocol::PanelAddress &to, int) {
        return protocol::WriteCapacityCounter(ch, to, zone, value).value;
    };
    return runCounterCommand(m_s, c);
}

// A refused value is told to the operator and the focus goes back to the counter box, with nothing
// sent. The buttons are never disabled on this path, since ButtonsOff lives only in write.
RunOutcome CapacityCounters::cmdWriteCounter_Click(int k)
{
    if (!validMember(k))
        return RunOutcome::Declined;
    const std::optional<int> value = capacityCounterValue(m_controls.counterText(k), m_controls.capacityText(k));
    if (!value) {
        m_s.messages.inform(Msg("Lütfen geçerli ve Araç Kapasitesi'nden daha küçük bir sayı giriniz"));
        m_controls.focusCounter(k);
        return RunOutcome::Declined;
    }
    return write(k, *value, Msg("Mevcut araç/kullanıcı sayısını düzeltmek istiyor musunuz?"));
}

RunOutcome CapacityCounters::cmdClearCounter_Click(int k)
{
    if (!validMember(k))
        return RunOutcome::Declined;
    // The box shows 0 whatever follows.
    m_controls.setCounterText(k, QStringLiteral("0"));
    return write(k, 0, Msg("Mevcut araç/kullanıcı sayısını silmek istiyor musunuz?"));
}

// The read passes no checks, so unlike write no supervisor test or question comes before it.
RunOutcome CapacityCounters::cmdReadCounter_Click(int k)
{
    if (!validMember(k))
        return RunOutcome::Declined;
    ButtonsOff off(m_controls);
    const int zone = k + 1;
    const CounterRead r = readCounter(m_s, QStringLiteral("read a capacity counter"), {},
                                      [zone](protocol::CommandChannel &ch, const protocol::PanelAddress &to) {
                                          return protocol::ReadCapacityCounter(ch, to, zone).text;
                                      },
                                      m_slot);
    // Any outcome but Completed (declined, unreachable, or the channel held elsewhere) is passed
    // back with the caption left as it was.
    if (!r.read())
        return r.outcome;
    // An error reply puts the rendered error text into the caption instead of a message box and
    // reports Stopped.
    if (r.reply == QLatin1String(protocol::kCounterError)) {
        m_controls.setCounterCaption(k, m_s.messages.render(Msg("Hata, İşlem tamamlanamadı!")));
        return RunOutcome::Stopped;
    }
    m_controls.setCounterCaption(k, capacityCounterText(r.reply));
    return RunOutcome::Completed;
}

void cmbLocalGroup_Click(PanelTable &panels, int listIndex)
{
    cmbLocalGroup_Click(panels.current(), panels.currentDoor(), listIndex);
}

void cmbLocalGroup_Click(PanelRecord &slot, int door, int listIndex)
{
    // For example, listIndex 1 on door 2 sets kapiLokalBolge[2] to 2.
    if ((listIndex != 0 && listIndex != 1) || door < 0 || door > 3)
        return;
    slot.kapiLokalBolge[size_t(door)] = listIndex + 1;
}

ZoneCapacitySettings zoneCapacitySettings(const PanelRecord &slot, int zone)
{
    ZoneCapacitySettings s;
    // A zone other than 1 or 2 gets the defaults: an empty capacity and both boxes unchecked.
    if (zone != 1 && zone != 2)
        return s;
    const size_t i = size_t(zone - 1);
    s.capacity = QString::number(slot.panelLocalCapacityValue[i]);
    // Flags are stored as 1 or 0, so any other stored number reads as unchecked.
    s.active = slot.panelLocalCapacity[i] == 1;
    s.clearAtNight = slot.panelLocalCapacityClear[i] == 1;
    return s;
}

void storeZoneCapacitySettings(PanelRecord &slot, int zone, const ZoneCapacitySettings &s)
{
    if (zone != 1 && zone != 2)
        return;
    const size_t i = size_t(zone - 1);
    std::optional<std::int16_t> capacity;
    if (legacy::IsNumeric(s.capacity))
        capacity = legacy::CInt(legacy::Val(s.capacity));
    // For example, "150" stores 150, while "0", "abc", "12000" or a value CInt cannot convert all
    // store 9999.
    slot.panelLocalCapacityValue[i] = capacity && *capacity >= 1 && *capacity <= kMaxCounter ? *capacity : kMaxCounter;
    slot.panelLocalCapacity[i] = s.active ? 1 : 0;
    slot.panelLocalCapacityClear[i] = s.clearAtNight ? 1 : 0;
}

} // namespace vt::records
