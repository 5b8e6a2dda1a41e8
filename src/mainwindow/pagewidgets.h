#pragma once

// The pieces the main window's pages are built of, shared by the shell and
// the modules that fill its frames, so every grid and frame looks and
// behaves alike.

#include "widgets/designsize.h"

#include <QString>
#include <QStringList>

class QGroupBox;
class QTabBar;
class QTableView;
class QWidget;

namespace vt::mainwindow {

// Designed sizes of the controls that keep their size, from twips.
using ui::tw;

// A read-only grid that selects whole rows.
QTableView *pageGrid(const QString &name, QWidget *parent);
// A named frame with its caption.
QGroupBox *pageFrame(const QString &name, const QString &caption, QWidget *parent);
// Room kept for controls that other parts of the page will hold.
QWidget *pageArea(QWidget *parent, int width = -1, int height = -1);
// A tab strip with its captions, not stretched.
QTabBar *pageTabs(const QString &name, const QStringList &captions, QWidget *parent);

// A per-tab mark that never selects: a live event marks the filter tab of
// its kind while the operator keeps watching another one, and a strip can
// mark its selected tab. The mark shows as the tab's text colour and stays
// until it is cleared; indexes outside the strip are ignored.
void setTabHighlighted(QTabBar *tabs, int index, bool on);
bool isTabHighlighted(const QTabBar *tabs, int index);
// Marks only `index` (or none when it is outside the strip).
void highlightOnlyTab(QTabBar *tabs, int index);

} // namespace vt::mainwindow
