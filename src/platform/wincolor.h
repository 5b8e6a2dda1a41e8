#pragma once

// Colour values kept in the old 0x00BBGGRR order (stored settings, the
// colours the board and grids use) turned into QColor and back.

#include <QColor>
#include <cstdint>

namespace vt {

inline QColor fromBgr(std::uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

inline std::uint32_t toBgr(const QColor &c)
{
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) | (std::uint32_t(c.blue()) << 16);
}

} // namespace vt
