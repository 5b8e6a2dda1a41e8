#pragma once

// Every page of the main window in turn, and the editors of its menu, for
// tests that look at each.

#include "windowfixture.h"

#include "cardholders/cardholdersmodule.h"
#include "cardholders/frmwebcam.h"
#include "cardholders/photobuttons.h"
#include "fakecapturedevice.h"

#include <QPushButton>

#include <QString>
#include <functional>
#include <utility>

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

// The modal editors of the window's menu, with what a test calls them.
inline const std::pair<mainwindow::MenuWindow, const char *> kMenuEditors[] = {
    {mainwindow::MenuWindow::TimeZoneCalendar, "group calendars"},
    {mainwindow::MenuWindow::Sirketler, "companies"},
    {mainwindow::MenuWindow::Departmanlar, "departments"},
    {mainwindow::MenuWindow::Bloklar, "blocks"},
    {mainwindow::MenuWindow::Cameras, "cameras"},
    {mainwindow::MenuWindow::Import, "import"},
    {mainwindow::MenuWindow::GlobalZones, "global zones"},
};

// The webcam window, opened from the card-holder page over a fake camera
// device; it is not modal. Null when it did not open.
inline cardholders::frmWebcam *openWebcam(mainwindow::frmMain &w)
{
    w.selectSubPage(3);
    settle();
    auto *cardHolders = w.findChild<cardholders::CardHoldersModule *>();
    if (!cardHolders)
        return nullptr;
    cardHolders->photos().setDeviceFactory([] { return std::make_unique<fake::FakeCaptureDevice>(); });
    w.control<QPushButton>(QStringLiteral("cmdFromCamera"))->click();
    settle();
    return cardHolders->photos().webcam();
}

} // namespace vt::test
