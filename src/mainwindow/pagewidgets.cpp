/*
 * Builds the main window's page pieces and the tab marks shared by the shell and the modules. The
 * builders create each widget under the given parent and name it, so the shell can find it by
 * object name. A tab's mark is kept as the tab's data and shown by its text colour.
 * setTabHighlighted and isTabHighlighted both ignore a null strip or an index outside it.
 * highlightOnlyTab loops setTabHighlighted over every tab.
 */
#include "mainwindow/pagewidgets.h"

#include <QAbstractItemView>
#include <QColor>
#include <QGroupBox>
#include <QHeaderView>
#include <QTabBar>
#include <QTableView>

namespace vt::mainwindow {

QTableView *pageGrid(const QString &name, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row gets an 18-pixel height, so the grids all look the same.
    g->verticalHeader()->setDefaultSectionSize(18);
    return g;
}

QGroupBox *pageFrame(const QString &name, const QString &caption, QWidget *parent)
{
    auto *f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    return f;
}

QWidget *pageArea(QWidget *parent, int width, int height)
{
    auto *w = new QWidget(parent);
    // A negative size, the default -1, leaves that side to the layout. pageArea(p, 200) fixes only
    // the width.
    if (width >= 0)
        w->setFixedWidth(width);
    if (height >= 0)
        w->setFixedHeight(height);
    return w;
}

QTabBar *pageTabs(const QString &name, const QStringList &captions, QWidget *parent)
{
    auto *t = new QTabBar(parent);
    t->setObjectName(name);
    t->setExpanding(false);
    for (const QString &c : captions)
        t->addTab(c);
    return t;
}

namespace {
// The mark's state lives with the tab (its data), so it follows the tab and
// needs no side table; the colour is only how it shows.
QColor markColour() { return QColor(0xC0, 0x00, 0x00); }
} // namespace

void setTabHighlighted(QTabBar *tabs, int index, bool on)
{
    if (!tabs || index < 0 || index >= tabs->count())
        return;
    // The flag is stored in the tab's data so that isTabHighlighted can read it back.
    tabs->setTabData(index, on);
    // An invalid QColor returns the tab to the style's own text colour.
    tabs->setTabTextColor(index, on ? markColour() : QColor());
}

bool isTabHighlighted(const QTabBar *tabs, int index)
{
    if (!tabs || index < 0 || index >= tabs->count())
        return false;
    // A tab that was never marked has empty data, which converts to false.
    return tabs->tabData(index).toBool();
}

void highlightOnlyTab(QTabBar *tabs, int index)
{
    if (!tabs)
        return;
    // With an index of -1 or count() or more, the loop clears every mark.
    for (int i = 0; i < tabs->count(); ++i)
        setTabHighlighted(tabs, i, i == index);
}

} // namespace vt::mainwindow
