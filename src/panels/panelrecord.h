#pragma once

// The panel table's record is the one the settings record carries; it lives
// with the protocol so the protocol needs nothing from the panel table.

#include "protocol/panelrecord.h"

#include <QString>

namespace vt {

// A text made fixed-width the way record fields are: cut to width characters
// or filled up with blanks on the right.
QString fixedText(const QString &text, int width);

} // namespace vt
