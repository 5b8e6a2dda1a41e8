#pragma once

// What the report windows share on screen around the export, the row
// pictures and the pick: a picture box loaded from a file, and the pick
// driven through the program's pick-list dialog; and the pieces the
// people-report windows (attendance, staff list) build their filters of.

#include "platform/gridlayout.h"
#include "reports/reportpick.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vt {
class MessageService;
class Translator;
} // namespace vt

namespace vt::db {
class RowSet;
} // namespace vt::db

namespace vt::reports {

class AllBoxRules;
class ReportColumns;
class ReportDatabaseChoice;

// Clears the box, then loads the file (by its content) stretched to the
// box; an empty name, a missing file or no picture leaves it empty.
void showPicture(QLabel *box, const QString &file);

// The pick through frmParameter: the rows in its grid with the request's
// captions and hidden columns, its field box holding the search fields.
PickDialog programPickDialog(MessageService &messages, const Translator *translator, QWidget *parent);

// The box holds the column's texts in the rows' order, the first chosen;
// no rows leave nothing chosen.
void fillCombo(QComboBox *combo, const db::RowSet &rows, const char *column);

// The database choice on screen: its option, whether a backup can be
// picked, and the database the reports read.
void showDatabaseChoice(const ReportDatabaseChoice &choice, const std::array<QRadioButton *, 2> &opsDBType,
                        QPushButton *cmdSelectDB, QLabel *lblCurrentDB);

// A tick or untick in the field list passed to the columns; true when the
// grid must be shown again. An item outside the list is ignored.
bool fieldTicked(QListWidget *lstFields, ReportColumns &columns, int item, bool loaded, grid::GridLayout &layout);

// The filter controls of a people-report window, named for the captions
// table: a label, an "all" box (ticked, as every window opens), a lookup
// list wide enough for a short name.
QLabel *filterLabel(const char *name, const QString &caption, QWidget *parent);
QCheckBox *allBox(const char *name, const QString &caption, QWidget *parent);
QComboBox *lookupCombo(const char *name, QWidget *parent);
// The dark red of the count and the zone notes.
void setDarkRed(QWidget *w);

// The window's "all" boxes and the rules: a click runs the box's rule, and
// the rule's outcome reaches the controls by object name.
void bindAllBoxes(QWidget *window, AllBoxRules &rules);

} // namespace vt::reports
