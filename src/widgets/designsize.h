#pragma once

// Windows are laid out from their designed sizes, given in twips (1/1440
// inch) at the 96 dpi the design assumes: 15 twips a pixel. Their buttons
// carry the names the handlers and the translation find them by, and none
// takes Enter as the dialog's default.

#include "widgets/gridlayout.h"

#include <QPushButton>
#include <QString>

namespace vt::ui {

constexpr int tw(int twips)
{
    return grid::twipsToPixels(twips);
}

inline QPushButton *button(const char *name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace vt::ui
