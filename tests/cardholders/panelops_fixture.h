#pragma once

// What the tests of the card-holder panel operations share: a real main
// database in a temporary folder (the program's own schema), fake panels on
// loopback in chosen slots of a panel table, scripted questions, a scripted
// log-in, a recording progress bar and busy state, and the card-holder
// editor and scope option as plain values.

#include "cardholders/cardholderpanelops.h"
#include "loopbackpanels.h"
#include "fakepanel.h"
#include "schemafixture.h"
#include "panels/panellistmodel.h"
#include "panels/paneloperationrun.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "database/database.h"
#include "protocol/commandchannel.h"
#include "protocol/panelcommand.h"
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

namespace vt::test {

struct EditorStub final : cardholders::CardHolderEditorView
{
    int rowCount() const override { return rows; }
    std::optional<cardholders::SelectedCardHolder> current() const override { return shown; }
    int rows = 0;
    std::optional<cardholders::SelectedCardHolder> shown;
};

// The IDs of the card holders a fake panel received, in order.
inline QList<int> sentIds(const fake::FakePanel &p, const QByteArray &code = "NC")
{
    QList<int> ids;
    for (const fake::ReceivedFrame &f : p.framesWithCode(code))
        ids << f.body.left(5).toInt();
    return ids;
}

inline QList<int> sentCounts(const fake::FakePanel &p)
{
    return sentIds(p, "MU");
}

class PanelOpsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = test::copySchemaDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(db.isOpen());
        channel.setTiming(protocol::ChannelTiming::fast(0.05));
        channel.setBusyIndicator(&busy);
        busy.channel = &channel;
        lists.writeRows(table, panels::StationAccess::serverStation());
        session.loggedInAs(QStringLiteral("admin"), true);
    }

    // A card holder with its panel columns derived from id; extra columns
    // (names without brackets) override or add.
    void addHolder(int id, const QList<std::pair<QString, QVariant>> &extra = {})
    {
        QList<std::pair<QString, QVariant>> cols = {
            {"ID", id},
            {"Kart ID", qlonglong(1000000 + id)},
            {"Adi", QStringLiteral("Ad%1").arg(id)},
            {"Soyadi", QStringLiteral("Soyad%1").arg(id)},
            {"Sifre", id % 10000},
            {"Gecis Modu", 1},
            {"Grup No", 1 + id % 7},
            {"Grup Takvimi Aktif", 0},
            {"Grup Takvimi No", 1},
            {"Gecici Grup Aktif", 0},
            {"Gecici Grup No", 0},
            {"Gecici Grup Saat", QStringLiteral("08:00:00")},
            {"Gecici Grup Tarih", QStringLiteral("2025-06-30")},
        };
        for (const auto &[name, value] : extra) {
            bool found = false;
            for (auto &c : cols)
                if (c.first == name) {
                    c.second = value;
                    found = true;
                }
            if (!found)
                cols.append({name, value});
        }
        QStringList names, marks;
        db::Bindings values;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            names << "[" + cols[i].first + "]";
            marks << QStringLiteral(":v%1").arg(i);
            values.append({QStringLiteral(":v%1").arg(i), cols[i].second});
        }
        const db::Status s = db.exec(
            QStringLiteral("INSERT INTO Users (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")), values);
        ASSERT_TRUE(s.ok()) << s.error().toStdString();
        ++editor.rows;
    }

    QVariant scalar(const QString &sql, const db::Bindings &b = {})
    {
        auto v = db.scalar(sql, b);
        return v ? v.value() : QVariant();
    }
    QVariant kayitNoOf(int id)
    {
        return scalar(QStringLiteral("SELECT [Kayit No] FROM Users WHERE ID = :id"), {{":id", id}});
    }
    // The editor shows the card holder with this ID.
    void showHolder(int id) { editor.shown = cardholders::SelectedCardHolder{kayitNoOf(id), id}; }

    // Every Users row, every column, in [Kayit No] order.
    QStringList usersDump()
    {
        QStringList out;
        auto q = db.select(QStringLiteral("SELECT * FROM Users ORDER BY [Kayit No]"));
        if (!q)
            return {q.error()};
        while (q->next()) {
            QStringList cells;
            const QSqlRecord r = q->record();
            for (int c = 0; c < r.count(); ++c)
                cells << r.fieldName(c) + "=" + (r.isNull(c) ? QStringLiteral("<null>") : r.value(c).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // A fake panel in slot `slot`: serial 4C/slot, panel number = slot.
    fake::FakePanel &addPanel(int slot)
    {
        return test::addLoopbackPanel(table, fakes, slot);
    }

    // A configured slot whose port on loopback nobody listens on.
    void addUnreachable(int slot)
    {
        const quint16 port = test::unusedLoopbackPort();
        ASSERT_NE(port, 0);
        configure(slot, port);
    }

    void configure(int slot, int port)
    {
        test::configureLoopbackSlot(table, slot, port, 0x4C);
    }

    QByteArray address(int slot) const { return protocol::headerAddress(0x4C, slot, slot); }

    cardholders::PanelOpsServices services()
    {
        cardholders::PanelOpsServices s{{db, channel, selection, messages, gate, &progress, &cancel}, editor, scope, {}, {}};
        s.refresh = [this] { ++refreshes; };
        s.showCardHolder = [this](int id) { shownAfterRead << id; };
        return s;
    }

    void expectClosedAndIdle()
    {
        EXPECT_FALSE(channel.isConnected());
        EXPECT_FALSE(channel.isBusy());
        EXPECT_FALSE(channel.isHeld());
        if (!busy.changes.isEmpty()) {
            EXPECT_FALSE(busy.changes.last());
        }
    }

    void clearRecords()
    {
        messages.clear();
        progress.events.clear();
        busy.changes.clear();
        busy.openWhenEnded = false;
        refreshes = 0;
        shownAfterRead.clear();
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
    RecordingBusy busy;
    OperatorSession session;
    int logInDialogs = 0;
    std::function<void()> login; // what the operator does in the log-in dialog
    SupervisorGate gate{session, messages, [this] {
                            ++logInDialogs;
                            if (login)
                                login();
                        }};
    RecordingProgress progress;
    int cancel = 0;
    EditorStub editor;
    cardholders::ScopeValue scope;
    int refreshes = 0;
    QList<int> shownAfterRead;
    std::map<int, std::unique_ptr<fake::FakePanel>> fakes;
};

} // namespace vt::test
