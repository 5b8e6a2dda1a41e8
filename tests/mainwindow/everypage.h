#pragma once

// Every page of the main window in turn, for tests that look at each.

#include "windowfixture.h"

#include <QString>
#include <functional>

namespace vt::test {

// Shows each page of w in turn, and each sub-page of page 4, and hands
// look where it stands ("page 2", "page 4.3") once the page has settled.
inline void forEveryPage(mainwindow::frmMain &w, const std::function<void(const QString &where)> &look)
{
    for (int page = 1; page <= 4; ++page) {
        w.selectPage(page);
        for (int sub = 1; sub <= (page == 4 ? 4 : 1); ++sub) {
            if (page == 4)
                w.selectSubPage(sub);
            settle();
            look(page == 4 ? QStringLiteral("page 4.%1").arg(sub) : QStringLiteral("page %1").arg(page));
        }
    }
}

} // namespace vt::test
