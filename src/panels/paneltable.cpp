/*
 * Holds the 255 panel slots, a scratch record and each slot's row as last read, plus the
 * configured-slot rule. A slot number outside 1..255 always lands on the freshly cleared scratch.
 */
#include "panels/paneltable.h"

#include "protocol/fieldformat.h"

namespace vt {

QString fixedText(const QString &text, int width)
{
    if (text.size() >= width)
        return text.left(width);
    // Pads with blanks to width; for example, "ABC" at width 16 gains 13 spaces. Longer text is
    // cut to width.
    return text + QString(width - text.size(), u' ');
}

PanelTable::PanelTable() : m_rowsAsRead(std::size_t(kSlotCount) + 1) {}

PanelRecord &PanelTable::slot(int n)
{
    if (!isValidSlot(n)) {
        m_scratch = PanelRecord{};
        return m_scratch;
    }
    return m_slots[n];
}

const PanelRecord &PanelTable::slot(int n) const
{
    if (!isValidSlot(n)) {
        // The const overload also clears the mutable scratch, so what a write through a bad slot
        // left there is never read back.
        m_scratch = PanelRecord{};
        return m_scratch;
    }
    return m_slots[n];
}

void PanelTable::clearSlot(int n)
{
    if (isValidSlot(n))
        m_slots[n] = PanelRecord{};
}

const PanelTable::RowAsRead *PanelTable::rowAsRead(int n) const
{
    if (!isValidSlot(n) || m_rowsAsRead[std::size_t(n)].isEmpty())
        return nullptr;
    return &m_rowsAsRead[std::size_t(n)];
}

void PanelTable::setRowAsRead(int n, RowAsRead row)
{
    if (isValidSlot(n))
        m_rowsAsRead[std::size_t(n)] = std::move(row);
}

bool isPanelConfigured(const PanelRecord &p)
{
    if (p.ipText.trimmed().isEmpty())
        return false;
    if (p.connectPort == 0)
        return false;
    const QString serial = fmt::HexByte(p.serialHigh) + fmt::HexByte(p.serialLow);
    // Both serial bytes go through the same hex text that columnValue uses for Seri No, so a slot
    // counts as configured only when that serial reads as non-zero.
    if (serial.toInt(nullptr, 16) == 0)
        return false;
    return p.panelId != 0;
}

bool PanelTable::isPanelConfigured(int n) const
{
    return isValidSlot(n) && vt::isPanelConfigured(m_slots[n]);
}

} // namespace vt
