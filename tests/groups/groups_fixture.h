#pragma once

// A new main database made by the schema library in a temporary folder
// with two access groups, a panel table whose slots differ in what they
// hold, the PanelSettings rows naming the panels of slots 1 and 2, the
// administrator gate with a scripted log-in and scripted messages: what the
// access-group tab is handed by the main window.
//
// The panel table:
//   slot 1: serial 0x1001, panel ID 1, doors "Ana Giriş", "", " Otopark ",
//           "Arka" in local zones 1, 2, 0, 3; global zones 7 and 9
//   slot 2: serial 0x1002, panel ID 12, doors in local zones 2, 2, 1, 1;
//           global zones 4 and 5
//   slot 5: serial 0x1005 but no panel ID
//   every other slot: empty (serial 0)

#include "groups/groupservices.h"
#include "database/schema.h"
#include "panels/paneltable.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace vt::test {

class GroupsFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        exec("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Misafir')");
        exec("UPDATE PanelSettings SET [Seri No] = 4097, [Panel ID] = 1, [Panel Adi] = 'Lobi', "
             "[Kapi1 Adi] = 'Ana Giriş', [Kapi2 Adi] = 'Otopark' WHERE [Sira No] = 1");
        exec("UPDATE PanelSettings SET [Seri No] = 4098, [Panel ID] = 12, [Panel Adi] = 'Depo', "
             "[Kapi1 Adi] = 'Rampa' WHERE [Sira No] = 2");
        // The panel whose own number is 2 sits in slot 12: a door-rights row
        // of slot 2 must not show its names.
        exec("UPDATE PanelSettings SET [Seri No] = 4108, [Panel ID] = 2, [Panel Adi] = 'Yanlis' "
             "WHERE [Sira No] = 12");

        PanelRecord &one = panels.slot(1);
        one.seriNo = 0x1001;
        one.panelId = 1;
        one.ipText = QStringLiteral("127.0.0.1");
        one.connectPort = 1001;
        one.kapiAdi = {QStringLiteral("Ana Giriş"), QString(), QStringLiteral(" Otopark "), QStringLiteral("Arka")};
        one.kapiLokalBolge = {1, 2, 0, 3};
        one.panelGlobalBolge = {7, 9};
        PanelRecord &two = panels.slot(2);
        two.seriNo = 0x1002;
        two.panelId = 12;
        two.kapiAdi = {QStringLiteral("Rampa"), QString(), QString(), QString()};
        two.kapiLokalBolge = {2, 2, 1, 1};
        two.panelGlobalBolge = {4, 5};
        panels.slot(5).seriNo = 0x1005;
        // The file holds what the table holds: the access-group save reads
        // the slots' serial numbers and door zones from PanelSettings.
        for (int slot = 1; slot <= 64; ++slot) {
            const PanelRecord &p = panels.slot(slot);
            exec("UPDATE PanelSettings SET [Seri No] = :serial, [Kapi1 Lokal Bolge] = :l1, "
                 "[Kapi2 Lokal Bolge] = :l2, [Kapi3 Lokal Bolge] = :l3, [Kapi4 Lokal Bolge] = :l4, "
                 "[Panel Global Bolge1] = :g1, [Panel Global Bolge2] = :g2 WHERE [Sira No] = :slot",
                 {{":serial", p.seriNo}, {":l1", p.kapiLokalBolge[0]}, {":l2", p.kapiLokalBolge[1]},
                  {":l3", p.kapiLokalBolge[2]}, {":l4", p.kapiLokalBolge[3]}, {":g1", p.panelGlobalBolge[0]},
                  {":g2", p.panelGlobalBolge[1]}, {":slot", slot}});
        }

        // The operator holds administrator rights unless a test withdraws them.
        session.loggedInAs(QStringLiteral("ali"), true);
    }

    groups::GroupServices services() { return {db, messages, gate, panels, suspendGroupEvents, nullptr}; }

    void exec(const char *sql, const db::Bindings &bindings = {})
    {
        const db::Status s = db.exec(QString::fromUtf8(sql), bindings);
        ASSERT_TRUE(s.ok()) << sql << ": " << s.error().toStdString();
    }

    QVariant scalar(const QString &sql, const db::Bindings &bindings = {})
    {
        auto v = db.scalar(sql, bindings);
        return v ? v.value() : QVariant();
    }
    int count(const QString &sql, const db::Bindings &bindings = {}) { return scalar(sql, bindings).toInt(); }
    int detailRows(int grupNo)
    {
        return count(QStringLiteral("SELECT count(*) FROM GroupsDetail WHERE [Grup No] = :g"), {{":g", grupNo}});
    }
    QList<int> groupNumbers()
    {
        QList<int> out;
        auto q = db.select(QStringLiteral("SELECT [Grup No] FROM GroupsMaster ORDER BY [Grup No]"));
        while (q && q->next())
            out << q->value(0).toInt();
        return out;
    }
    // One column of the group's row for slot.
    QVariant detail(int grupNo, int slot, const QString &column)
    {
        return scalar(QStringLiteral("SELECT [%1] FROM GroupsDetail WHERE [Grup No] = :g AND [Panel No] = :p "
                                     "ORDER BY [Kayit No]")
                          .arg(column),
                      {{":g", grupNo}, {":p", slot}});
    }
    QVariant master(int grupNo, const QString &column)
    {
        return scalar(QStringLiteral("SELECT [%1] FROM GroupsMaster WHERE [Grup No] = :g").arg(column),
                      {{":g", grupNo}});
    }

    // The Turkish keys of the messages shown (questions included).
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto &s : messages.shown())
            keys << s.keys.join(QLatin1Char('+'));
        return keys;
    }

    QTemporaryDir dir;
    db::Database db;
    PanelTable panels;
    int suspendGroupEvents = 0;
    ScriptedMessages messages;
    OperatorSession session;
    int loginDialogs = 0;
    SupervisorGate gate{session, messages, [this] { ++loginDialogs; }};
};

} // namespace vt::test
