// vt480-groups-screenshot <file.png>: the access-group page on its own, with
// sample groups, panels and door rights, drawn offscreen for the
// documentation. It sends nothing and leaves nothing behind but the picture.

#include "groups/accessgrouppage.h"
#include "database/schema.h"
#include "panels/paneltable.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

// Builds a throwaway database with sample data, lets the page load and write its door-rights rows,
// then grabs the page into the PNG. It exits 2 on wrong arguments and 1 when the database cannot
// be created or the picture cannot be saved.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: vt480-groups-screenshot <file.png>" << Qt::endl;
        return 2;
    }
    // QTemporaryDir removes its folder and contents when destroyed, so the database disappears
    // when main returns.
    QTemporaryDir dir;
    auto created = vt::schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
    if (!created) {
        err << created.error() << Qt::endl;
        return 1;
    }
    vt::db::Database &db = created.value();
    db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Grup Gecis Sayisi], "
                           "[Grup Icerdeki Kisi Sayisi], [Grup Icerdeki Kisi Sayisi Global Bolge No], "
                           "[Gunluk Onay Gerekli]) VALUES (1, 'Genel', 0, 0, 1, 0), (2, 'Yönetim', 4, 25, 2, 0), "
                           "(3, 'Misafir', 2, 10, 1, -1), (4, 'Otopark', 0, 120, 2, 0)"));
    // These UPDATEs only rename zone and time-group rows the new schema already holds; they add
    // none.
    db.exec(QStringLiteral("UPDATE GlobalZones SET [Global Bolge Adi] = 'Ana Bina' WHERE [Global Bolge No] = 1"));
    db.exec(QStringLiteral("UPDATE GlobalZones SET [Global Bolge Adi] = 'Otopark' WHERE [Global Bolge No] = 2"));
    db.exec(QStringLiteral("UPDATE TimeGroups SET [Zaman Grup Adi] = 'Mesai Saatleri' WHERE [Zaman Grup No] = 1"));
    db.exec(QStringLiteral("UPDATE TimeGroups SET [Zaman Grup Adi] = 'Hafta Sonu' WHERE [Zaman Grup No] = 2"));

    // The sample panels go into both this table and PanelSettings, because the page is handed this
    // table while the door-rights writer reads serials and zones from PanelSettings.
    vt::PanelTable panels;
    struct Panel
    {
        int slot;
        std::int32_t serial;
        const char *name;
        const char *doors[4];
    };
    const Panel samples[] = {
        {1, 0x1A01, "Lobi", {"Ana Giriş", "Ana Çıkış", "Turnike 1", "Turnike 2"}},
        {2, 0x1A02, "Otopark", {"Bariyer Giriş", "Bariyer Çıkış", "", ""}},
        {3, 0x1A03, "Arşiv", {"Arşiv Kapısı", "", "", ""}},
    };
    for (const Panel &p : samples) {
        vt::PanelRecord &slot = panels.slot(p.slot);
        slot.seriNo = p.serial;
        slot.panelId = p.slot;
        slot.panelAdi = QString::fromUtf8(p.name);
        // With local zones {1,1,2,2} and global zones {1,2}, doors 1 and 2 take global zone 1 and
        // doors 3 and 4 take zone 2.
        slot.kapiLokalBolge = {1, 1, 2, 2};
        slot.panelGlobalBolge = {1, 2};
        // :s is bound once but serves both Panel ID and the WHERE on Sira No.
        vt::db::Bindings b{{QStringLiteral(":s"), p.slot}, {QStringLiteral(":serial"), p.serial},
                       {QStringLiteral(":n"), QString::fromUtf8(p.name)}};
        for (int d = 0; d < 4; ++d) {
            slot.kapiAdi[size_t(d)] = QString::fromUtf8(p.doors[d]);
            b.append({QStringLiteral(":d%1").arg(d), QString::fromUtf8(p.doors[d])});
        }
        db.exec(QStringLiteral("UPDATE PanelSettings SET [Seri No] = :serial, [Panel ID] = :s, [Panel Adi] = :n, "
                               "[Kapi1 Adi] = :d0, [Kapi2 Adi] = :d1, [Kapi3 Adi] = :d2, [Kapi4 Adi] = :d3 "
                               "WHERE [Sira No] = :s"),
                b);
    }

    vt::ScriptedMessages messages;
    vt::OperatorSession session;
    session.loggedInAs(QStringLiteral("admin"), true);
    vt::SupervisorGate gate(session, messages, [] {});
    // Zero lets the group list's move events reach the door-rights list.
    int suspend = 0;
    vt::groups::AccessGroupPage page(vt::groups::GroupServices{db, messages, gate, panels, suspend});
    page.open();
    // Writes door-rights rows for every group, so the rights set below have rows to land on.
    page.UpdateAllGroups();
    // Some rights to show.
    db.exec(QStringLiteral("UPDATE GroupsDetail SET Kapi1 = -1, Kapi2 = -1 WHERE [Panel No] IN (1, 2)"));
    db.exec(QStringLiteral("UPDATE GroupsDetail SET Kapi3 = -1, [Kapi3 Zaman Grup No] = 2 "
                           "WHERE [Panel No] = 1 AND [Grup No] = 2"));
    // The grids were read before the rights changed, so they are read again.
    page.cmdRefreshGroup_Click();
    page.editor().groups().moveToRow(1);
    page.resize(1180, 700);
    page.show();
    // Lets pending layout and paint events run before the widget is grabbed.
    QApplication::processEvents();
    return page.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
