#include "monitoring/panelstatus.h"

#include "monitoring/liveintake.h"

namespace vt::monitoring {

namespace {

// A digit read as a field: not a digit reads 0.
int digitAt(QByteArrayView message, qsizetype offset)
{
    // An offset past the end reads 0, so a short message yields 0 for every missing digit.
    return offset < message.size() ? int(liveField(message.sliced(offset, 1))) : 0;
}

} // namespace

PanelStatus::PanelStatus(const PanelTable &panels, DoorStates &lineState, DoorStates &doorState,
                         int &fireAlarmActive, BoardPainters painters)
    : m_panels(panels), m_lineState(lineState), m_doorState(doorState), m_fireAlarmActive(fireAlarmActive),
      m_paint(std::move(painters))
{
}

void PanelStatus::take(int n, QByteArrayView message)
{
    // The tables are indexed 1..64, so any other panel number leaves everything untouched.
    if (n < 1 || n > 64)
        return;
    const auto p = size_t(n);
    for (int d = 1; d <= 4; ++d) {
        // Line states 0..4 are taken, and any other value keeps the old one. The row is repainted
        // once per accepted door, up to four times here.
        const int line = digitAt(message, 10 + d);
        if (line >= 0 && line <= 4) {
            m_lineState[p][size_t(d)] = line;
            if (m_paint.UpdateStatusData)
                m_paint.UpdateStatusData(n);
        }
    }
    for (int d = 1; d <= 4; ++d) {
        const int state = digitAt(message, 14 + d);
        // Only door states 1 and 2 are taken, so a 0 read from a missing digit keeps the previous
        // state.
        if (state == 1 || state == 2) {
            m_doorState[p][size_t(d)] = state;
            if (m_paint.UpdateStatusData)
                m_paint.UpdateStatusData(n);
        }
    }
    auto write = [this, n](const QString &text) {
        if (m_paint.UpdateMesajData)
            m_paint.UpdateMesajData(text, n);
    };

    // A fire message sets both flags and returns before the capacity check, so "Dolu" never
    // replaces "Yangın" in the same message.
    if (message.size() > 29 && message[29] == '1') {
        write(QStringLiteral("Yangın"));
        m_fireAlarmActive = -1;
        m_fire[p] = true;
        return;
    }
    // The cell is emptied only when either flag shows a fire since the last clear. Ordinary
    // messages therefore do not rewrite an empty cell.
    if (m_fireAlarmActive != 0 || m_fire[p])
        write(QString());
    m_fireAlarmActive = 0;
    m_fire[p] = false;

    const PanelRecord &slot = m_panels.slot(n);
    bool controlled = false;
    bool full = false;
    // Only zones whose capacity flag is 1 count. Zone 0 reads four characters at 19 and zone 1
    // reads four at 23; a message too short for its zone passes an empty view. For example, a
    // count of 50 against a capacity value of 50 is full, because the test is >=.
    for (int zone = 0; zone < 2; ++zone) {
        if (slot.panelLocalCapacity[size_t(zone)] != 1)
            continue;
        controlled = true;
        const qint64 count = liveField(message.size() >= 23 + 4 * zone ? message.sliced(19 + 4 * zone, 4)
                                                                       : QByteArrayView());
        if (count >= slot.panelLocalCapacityValue[size_t(zone)])
            full = true;
    }
    // With no zone under control the cell is left as it is.
    if (controlled)
        write(full ? QStringLiteral("Dolu") : QString());
}

void PanelStatus::resetConfigured()
{
    for (int slot = 1; slot <= PanelTable::kPanelSlots; ++slot) {
        if (!m_panels.isPanelConfigured(slot))
            continue;
        // The tables are indexed by the slot's panel ID, not by the slot number, and IDs outside
        // 1..64 are skipped.
        const int panel = m_panels.slot(slot).panelId;
        if (panel < 1 || panel > 64)
            continue;
        for (size_t d = 1; d <= 4; ++d) {
            m_lineState[size_t(panel)][d] = 2;
            m_doorState[size_t(panel)][d] = 3;
        }
        if (m_paint.UpdateStatusData)
            m_paint.UpdateStatusData(panel);
    }
}

} // namespace vt::monitoring
