#pragma once

// A real main database in a temporary folder, a panel table whose slots
// point at fake panels on loopback (or at a port nobody listens on), the
// command channel with fast deadlines, scripted messages and an
// administrator gate that lets the logged-in administrator pass.

#include "fakepanel.h"
#include "loopbackpanels.h"

#include "database/schema.h"
#include "panels/panellistmodel.h"
#include "panels/paneloperationrun.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "protocol/panelcommand.h"
#include "runrecorders.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace vt::test {

class CalendarFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        channel.setTiming(protocol::ChannelTiming::fast(0.05));
        channel.setBusyIndicator(&busy);
        lists.writeRows(table, panels::StationAccess::serverStation());
        session.loggedInAs(QStringLiteral("admin"), true);
    }

    void exec(const QString &sql)
    {
        const db::Status s = db.exec(sql);
        ASSERT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error().toStdString();
    }

    // A fake panel in slot `slot`: serial 4C/slot, panel number = slot.
    fake::FakePanel &addPanel(int slot)
    {
        return test::addLoopbackPanel(table, fakes, slot);
    }

    void addUnreachable(int slot)
    {
        const quint16 port = unusedLoopbackPort();
        ASSERT_NE(port, 0);
        configureLoopbackSlot(table, slot, port, 0x4C);
    }

    void expectClosedAndIdle()
    {
        EXPECT_FALSE(channel.isConnected());
        EXPECT_FALSE(channel.isBusy());
        if (!busy.changes.isEmpty()) {
            EXPECT_FALSE(busy.changes.last());
        }
    }

    QTemporaryDir dir;
    db::Database db;

    // The calendar numbers stored in TimeZoneCalendar, in order.
    QList<int> calendarNumbers()
    {
        QList<int> out;
        auto q = db.select(QStringLiteral("SELECT [Grup Takvimi No] FROM TimeZoneCalendar ORDER BY 1"));
        while (q && q->next())
            out << q->value(0).toInt();
        return out;
    }
    PanelTable table;
    panels::PanelListModel lists;
    ScriptedMessages messages;
    panels::StationAccess station = panels::StationAccess::serverStation();
    panels::OpenPanelSettingsEditor openEditor;
    panels::PanelSelection selection{table, lists, station, messages, openEditor};
    protocol::CommandChannel channel;
    RecordingBusy busy;
    OperatorSession session;
    SupervisorGate gate{session, messages, [] {}};
    RecordingProgress progress;
    int cancel = 0;
    std::map<int, std::unique_ptr<fake::FakePanel>> fakes;
};

} // namespace vt::test
