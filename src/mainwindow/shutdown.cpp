#include "mainwindow/shutdown.h"

#include "mainwindow/clocktimer.h"
#include "mainwindow/startupstate.h"
#include "protocol/commandchannel.h"


namespace vt::mainwindow {

void beginClosing(MainContext &context, ClockTimer *clockTimer)
{
    context.gClosing = -1;
    if (clockTimer)
        clockTimer->stop();
}

void runShutdown(MainContext &context, ClockTimer *clockTimer, const ShutdownHooks &hooks)
{
    context.session.saveLastUser(context.settings());
    context.settings().sync();
    beginClosing(context, clockTimer);

    if (context.channel)
        context.channel->CloseCommandSocket();
    if (hooks.closeLiveEventSocket)
        hooks.closeLiveEventSocket();

    // Each camera's view and log-in go before the library itself.
    CameraHandles &cams = context.cameras;
    CameraSdk &sdk = context.cameraSdk();
    for (int n = 0; n < CameraHandles::kCameras; ++n) {
        const auto i = size_t(n);
        if (cams.gCameraPlayHandle[i] > -1) {
            sdk.NET_DVR_StopRealPlay(cams.gCameraPlayHandle[i]);
            cams.gCameraPlayHandle[i] = -1;
        }
        if (cams.gCameraLoginId[i] > -1) {
            cams.gCameraLogoutResult[i] = sdk.NET_DVR_Logout(cams.gCameraLoginId[i]) ? 1 : 0;
            cams.gCameraLoginId[i] = -1;
        }
        cams.gCameraViewOpen[i] = 0;
    }
    sdk.NET_DVR_Cleanup();
}

} // namespace vt::mainwindow
