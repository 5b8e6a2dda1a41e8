#pragma once

// The main window's busy state for work that does not go through a panel
// run (the panel search, the database dialog, the access-group walk): the
// command channel's, so no daily job starts meanwhile, or the window's own
// before the channel exists.

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "protocol/commandchannel.h"

namespace vt::mainwindow {

class WindowBusy final : public protocol::BusyIndicator
{
public:
    WindowBusy(MainWindowShell &shell, MainContext &context) : m_shell(shell), m_ctx(context) {}

    void setBusy(bool busy) override
    {
        protocol::CommandChannel *channel = m_ctx.channel.get();
        if (!channel)
            m_shell.setBusy(busy);
        else if (busy)
            channel->BeginBusy();
        else
            channel->EndBusy();
    }

private:
    MainWindowShell &m_shell;
    MainContext &m_ctx;
};

} // namespace vt::mainwindow
