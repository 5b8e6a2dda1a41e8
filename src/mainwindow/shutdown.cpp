/*
 * Ends the program in order. The panel search stops first. The last user is saved and the settings
 * are flushed. gClosing is set and the clock timer stops. The command socket closes, and the
 * live-event socket and the cameras are released last.
 */
#include "mainwindow/shutdown.h"

#include "mainwindow/clocktimer.h"
#include "mainwindow/maincontext.h"
#include "protocol/commandchannel.h"

namespace vt::mainwindow {

void beginClosing(MainContext &context, ClockTimer *clockTimer)
{
    // A value of -1 marks the program as closing.
    context.gClosing = -1;
    if (clockTimer)
        clockTimer->stop();
}

void runShutdown(MainContext &context, ClockTimer *clockTimer)
{
    context.events.shutdown.raiseAt(ShutdownStep::EndPanelSearch);
    context.session.saveLastUser(context.settings());
    // Flushes the saved name to disk before the sockets close.
    context.settings().sync();
    beginClosing(context, clockTimer);

    // No channel exists when the start-up ended before creating it, for example when nobody logged
    // in.
    if (context.channel)
        context.channel->CloseCommandSocket();
    context.events.shutdown.raiseAt(ShutdownStep::closeLiveEventSocket);
    context.events.shutdown.raiseAt(ShutdownStep::ReleaseCameras);
}

} // namespace vt::mainwindow
