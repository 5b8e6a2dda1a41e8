// The per-tab mark: it never selects, it stays until cleared, and it ignores
// indexes outside the strip.
#include "mainwindow/pagewidgets.h"

#include <QTabBar>

#include <gtest/gtest.h>

using namespace vt::mainwindow;

TEST(TabMark, MarksWithoutSelectingAndClearsOnlyItsOwnTab)
{
    QTabBar *tabs = pageTabs(QStringLiteral("TabMonitoring"),
                             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, nullptr);
    tabs->setCurrentIndex(0);
    setTabHighlighted(tabs, 2, true);
    setTabHighlighted(tabs, 1, true);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(isTabHighlighted(tabs, 1));
    EXPECT_TRUE(isTabHighlighted(tabs, 2));
    EXPECT_FALSE(isTabHighlighted(tabs, 0));
    EXPECT_NE(tabs->tabTextColor(2), tabs->tabTextColor(0));

    setTabHighlighted(tabs, 2, false);
    EXPECT_FALSE(isTabHighlighted(tabs, 2));
    EXPECT_TRUE(isTabHighlighted(tabs, 1));
    EXPECT_EQ(tabs->tabTextColor(2), tabs->tabTextColor(0));

    // Out of range: nothing happens, nothing is reported as marked.
    setTabHighlighted(tabs, 3, true);
    setTabHighlighted(tabs, -1, true);
    EXPECT_FALSE(isTabHighlighted(tabs, 3));
    EXPECT_FALSE(isTabHighlighted(nullptr, 0));

    highlightOnlyTab(tabs, 0);
    EXPECT_TRUE(isTabHighlighted(tabs, 0));
    EXPECT_FALSE(isTabHighlighted(tabs, 1));
    highlightOnlyTab(tabs, 7);
    for (int i = 0; i < tabs->count(); ++i)
        EXPECT_FALSE(isTabHighlighted(tabs, i));
    delete tabs;
}
