#pragma once

// Stand-ins for what a panel-operation run drives, recording what it did:
// the progress bar (shown with its maximum, values, hidden) and the busy
// state (each change; whether the socket was still open when it ended).

#include "panels/paneloperationrun.h"
#include "protocol/commandchannel.h"

#include <QList>
#include <QStringList>

namespace vt::test {

struct RecordingProgress final : panels::RunProgress
{
    void showProgress(int maximum) override
    {
        events << QStringLiteral("show %1").arg(maximum);
        visible = true;
    }
    void setProgressValue(int value) override { events << QString::number(value); }
    void hideProgress() override
    {
        events << QStringLiteral("hide");
        visible = false;
    }
    QStringList events;
    bool visible = false;
};

struct RecordingBusy final : protocol::BusyIndicator
{
    void setBusy(bool on) override
    {
        busy = on;
        changes << on;
        if (!on && channel && channel->isConnected())
            openWhenEnded = true;
    }
    bool busy = false;   // the state now
    QList<bool> changes;
    // When set: the channel whose socket should be closed before the busy
    // state ends.
    const protocol::CommandChannel *channel = nullptr;
    bool openWhenEnded = false;
};

// The set-up every run test starts from: deadlines cut to a twentieth, so a
// silent panel costs milliseconds, and `busy` recording the channel's busy
// state while watching that its socket is closed first.
inline void useFastChannel(protocol::CommandChannel &channel, RecordingBusy &busy)
{
    channel.setTiming(protocol::ChannelTiming::fast(0.05));
    channel.setBusyIndicator(&busy);
    busy.channel = &channel;
}

} // namespace vt::test
