#pragma once

// A real main database (112 schedule rows per panel number 1..64), the
// panel table with fake panels on loopback, and the services a panel run
// takes, for the schedule's editing and transfer tests.

#include "database/database.h"
#include "database/schema.h"
#include "fakepanel.h"
#include "fakeschedule.h"
#include "loopbackpanels.h"
#include "panels/panellistmodel.h"
#include "panels/paneloperationrun.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "runrecorders.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace vt::test {

class RelayFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        freshDatabase();
        channel.setTiming(protocol::ChannelTiming::fast(0.05));
        lists.writeRows(table, panels::StationAccess::serverStation());
    }

    // A new database file in place of the one open (for each case of a
    // table of cases).
    void freshDatabase()
    {
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB%1.db").arg(++m_files)));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
    }

    void exec(const QString &sql)
    {
        const db::Status s = db.exec(sql);
        ASSERT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error().toStdString();
    }

    QVariant value(const QString &sql)
    {
        QSqlQuery q(db.connection());
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

    // One column of a panel number's whole week, in day and slot order,
    // joined with "|".
    QString week(int panelNo, const QString &column)
    {
        QSqlQuery q(db.connection());
        q.exec(QStringLiteral("SELECT [%1] FROM ProgRelay2 WHERE [Panel No] = %2 "
                              "ORDER BY [Haftanin Gunu], [Zaman Dilimi]")
                   .arg(column)
                   .arg(panelNo));
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out.join(QLatin1Char('|'));
    }

    // Every value of a panel number's week, for "nothing changed".
    QString wholeWeek(int panelNo)
    {
        QSqlQuery q(db.connection());
        q.exec(QStringLiteral("SELECT * FROM ProgRelay2 WHERE [Panel No] = %1 "
                              "ORDER BY [Haftanin Gunu], [Zaman Dilimi]")
                   .arg(panelNo));
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c).toString();
            out << row.join(QLatin1Char(','));
        }
        return out.join(QLatin1Char('\n'));
    }

    fake::FakePanel &addPanel(int slot) { return addLoopbackPanel(table, fakes, slot); }

    panels::PanelRunServices services()
    {
        return panels::PanelRunServices{db, channel, selection, messages, gate, &progress};
    }

    QTemporaryDir dir;
    db::Database db;
    PanelTable table;
    panels::PanelListModel lists;
    ScriptedMessages messages;
    panels::StationAccess station = panels::StationAccess::serverStation();
    panels::OpenPanelSettingsEditor openEditor;
    panels::PanelSelection selection{table, lists, station, messages, openEditor};
    protocol::CommandChannel channel;
    OperatorSession session;
    int gateAsked = 0;
    SupervisorGate gate{session, messages, [this] { ++gateAsked; }};
    RecordingProgress progress;
    FakePanels fakes;

private:
    int m_files = 0;
};

} // namespace vt::test
