#pragma once

// What the language menu asks the rest of the main window to do after it
// has switched language and translated the main window's captions: lay out
// grids and lists again with translated headers and requery the editors.
// Each hook is one operation of another subsystem; that subsystem installs
// it when it builds its part of the main window. The menu runs the installed
// hooks in the order below, whatever order they were installed in, and skips
// the ones nobody installed yet.

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

namespace vt {

enum class LanguageHook {
    InitAllFlexPanelLists = 40,   // panel lists: the three list grids' headers
    InitFlexMonitor = 50,         // live monitoring: hide FlexMonitor, rebuild, show again
    VisitorGroupCaptions = 60,    // card holders: Kapi1..Kapi4 captions of grdVisitorGroup
    RefreshGrid = 70,             // card holders
    RefreshVisitorGrid = 71,      // card holders
    RefreshAccessGrid = 72,       // access records
    RefreshGroupsDetailGrid = 73, // access groups
    RefreshMonitorGrid = 80,      // live monitoring, with its current gMonitorMode
    cmdVRefresh_Click = 90,       // card holders (visitors)
    cmdRefreshZilTakvimi_Click = 91, // programmed relays
    cmdRefreshTimeGroup_Click = 92,  // time groups
    cmdRefreshGroup_Click = 93,      // access groups
    cmdRefresh_Click = 94,           // card holders
    TabLastDaysData = 100,        // access records: select tab 3, then tab 1
};

class LanguageHooks
{
public:
    // Installs fn for hook, replacing an earlier one. With a context object,
    // the hook is dropped when the context is destroyed.
    void install(LanguageHook hook, std::function<void()> fn, QObject *context = nullptr);
    void remove(LanguageHook hook);
    bool isInstalled(LanguageHook hook) const;

    // Runs every installed hook in hook order.
    void runAll() const;

private:
    struct Entry
    {
        std::function<void()> fn;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    std::map<LanguageHook, Entry> m_hooks;
};

} // namespace vt
