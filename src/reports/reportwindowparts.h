#pragma once

// What the report windows share on screen around the export, the row
// pictures and the pick: a picture box loaded from a file, and the pick
// driven through the program's pick-list dialog.

#include "reports/reportpick.h"

class QLabel;
class QWidget;

namespace vt {
class MessageService;
class Translator;
} // namespace vt

namespace vt::reports {

// Clears the box, then loads the file (by its content) stretched to the
// box; an empty name, a missing file or no picture leaves it empty.
void showPicture(QLabel *box, const QString &file);

// The pick through frmParameter: the rows in its grid with the request's
// captions and hidden columns, its field box holding the search fields.
PickDialog programPickDialog(MessageService &messages, const Translator *translator, QWidget *parent);

} // namespace vt::reports
