#pragma once

// Whom a command frame is addressed to: the serial digits and the panel
// number its header carries. The command procedures take this small value;
// which panel-table slot it comes from is the caller's business.

namespace vt::protocol {

struct PanelAddress
{
    int serialHigh = 0; // first two hexadecimal digits of the serial, 0..255
    int serialLow = 0;  // last two hexadecimal digits, 0..255
    int panelNo = 0;    // the panel number, three digits for 0..255

    bool operator==(const PanelAddress &) const = default;
};

} // namespace vt::protocol
