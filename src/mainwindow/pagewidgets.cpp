#include "mainwindow/pagewidgets.h"

#include <QAbstractItemView>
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

} // namespace vt::mainwindow
