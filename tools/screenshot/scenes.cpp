/*
 * Draws each documentation scene. A Scene pairs a seed factory, a prepare step that writes files
 * such as photos, and a draw function that drives the real main window on a Stage and returns its
 * picture. drawScene asks the scene for its seed before the stage opens, so seeds can read the
 * fake panels' ports. It then opens the stage and runs draw under a watchdog that closes modal
 * windows left standing. Sample functions only insert or update rows; scene functions call window
 * handlers directly, and grabWindowDuring and dialogOnTheWay catch windows that run their own
 * event loops.
 */
#include "scenes.h"

#include "stage.h"

#include "cardholders/cardholdersmodule.h"
#include "cardholders/frmsendingusersallpanels.h"
#include "cardholders/photobuttons.h"
#include "cardholders/visitorpage.h"
#include "devices/devicesmodule.h"
#include "fakecamera.h"
#include "devices/frmmaingenerictransfer.h"
#include "devices/otherdevicespanel.h"
#include "doors/doorsmodule.h"
#include "doors/relayscheduleframe.h"
#include "faketerminal.h"
#include "faketerminaldriver.h"
#include "fakecapturedevice.h"
#include "groups/accessgrouppage.h"
#include "groups/groupsmodule.h"
#include "doors/doorprocessframe.h"
#include "doors/doorsmodule.h"
#include "monitoring/monitoringmodule.h"
#include "monitoring/eventpicturebox.h"
#include "monitoring/monitoringpage.h"
#include "panels/panellistmodel.h"
#include "panels/panelsearch.h"
#include "panels/panelselection.h"
#include "panellists/panellistsmodule.h"
#include "panelsettings/frmadjustclock.h"
#include "panelsettings/frmpanelsettings.h"
#include "panelsettings/panelsettingsmodule.h"
#include "samplesearchreply.h"
#include "records/frcapacity.h"
#include "records/frmaccessdataproc.h"
#include "records/logmemorypanel.h"
#include "records/recordsmodule.h"
#include "widgets/bandprint.h"
#include "reports/frmgelmeyenfirstlastreports.h"
#include "reports/frmreports.h"
#include "reports/reportsmodule.h"
#include "masterdata/frmimport.h"
#include "widgets/bandpreview.h"
#include "settings/frmpassword.h"
#include "settings/frmsetpassword.h"
#include "timegroups/timegrouppage.h"
#include "timegroups/timegroupsmodule.h"

#include <QApplication>
#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPrintDialog>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimeEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace vt::shots {

namespace {

// How long a scene may wait in a window it did not expect.
constexpr int kSceneWaitMs = 20000;

using Seed = std::function<void(db::Database &)>;

// Returns the first child of type M under the main window. The result is dereferenced without a
// check, so M must be a module the stage's window holds.
template <typename M>
M &module(Stage &s)
{
    return *s.window().findChild<M *>();
}

void exec(db::Database &db, const char *sql)
{
    // The literal is read as UTF-8, so Turkish letters in the sample SQL reach the database
    // intact.
    db.exec(QString::fromUtf8(sql));
}

// ---------------------------------------------------------------- samples

// A few card holders and their morning at two doors.
void mainWindowSamples(db::Database &db)
{
    // Row 1 of each table, which every card holder below points at through [Sirket No] and [Grup
    // No].
    exec(db, "INSERT INTO Sirketler (Adi) VALUES ('Veltrano')");
    exec(db, "INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')");
    const QStringList names = {QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Demir"),
                               QStringLiteral("Zeynep Kaya"), QStringLiteral("Ali Çelik")};
    // Card holders get IDs 1 to 4 and cards 1000 to 1003. Each name is split at its one space into
    // first name and surname.
    for (int i = 0; i < names.size(); ++i) {
        const QStringList parts = names.at(i).split(u' ');
        db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Grup No]) "
                               "VALUES (:id, :card, :a, :s, 1, 1)"),
                {{QStringLiteral(":id"), i + 1}, {QStringLiteral(":card"), 1000 + i},
                 {QStringLiteral(":a"), parts.at(0)}, {QStringLiteral(":s"), parts.at(1)}});
        // Each holder gets three passages: doors 1, 2, 1 and directions 0, 1, 0, at hours 08, 09
        // and 10, with the minute 10 + 7·i. For example, the third holder (i = 2), second passage
        // (k = 1) is at door 2 at "2025-03-17 09:24:00".
        for (int k = 0; k < 3; ++k)
            db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                   "[Gecis Tipi], Kod) VALUES (1, :door, :id, :card, :t, :dir, 1)"),
                    {{QStringLiteral(":door"), 1 + k % 2},
                     {QStringLiteral(":id"), i + 1},
                     {QStringLiteral(":card"), 1000 + i},
                     {QStringLiteral(":t"), QStringLiteral("2025-03-17 %1:%2:00")
                                                .arg(8 + k, 2, 10, QLatin1Char('0'))
                                                .arg(10 + i * 7)},
                     {QStringLiteral(":dir"), k % 2}});
    }
}

// The morning's passages and the door operations of the same day: operator
// commands from the door page, button triggers and the timed open and close.
void otherEventsSamples(db::Database &db)
{
    // Builds on the main window's samples, so the report shows card passages beside the
    // operations.
    mainWindowSamples(db);
    struct Operation
    {
        int panel, door, kod, direction;
        const char *when;
    };
    // Each entry is a panel, a door, a code, a direction and a time on the same day as the
    // passages.
    const Operation ops[] = {
        {1, 1, 9, 0, "07:30:00"},  {1, 2, 9, 0, "07:30:00"},  {2, 1, 5, 0, "08:02:41"}, {1, 1, 8, 1, "08:47:12"},
        {3, 4, 6, 0, "09:15:03"},  {3, 4, 7, 0, "09:21:44"},  {2, 2, 8, 1, "10:05:19"}, {1, 2, 8, 0, "11:38:50"},
        {4, 3, 5, 1, "12:12:07"},  {2, 1, 8, 1, "13:26:31"},  {1, 1, 10, 0, "18:30:00"}, {1, 2, 10, 0, "18:30:00"},
    };
    // The ID column is bound to the code too and the card is 0, so these rows name no card holder.
    for (const Operation &o : ops)
        db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                               "Kod) VALUES (:p, :d, :kod, 0, :t, :dir, :kod)"),
                {{QStringLiteral(":p"), o.panel},
                 {QStringLiteral(":d"), o.door},
                 {QStringLiteral(":kod"), o.kod},
                 {QStringLiteral(":t"), QStringLiteral("2025-03-17 ") + QString::fromLatin1(o.when)},
                 {QStringLiteral(":dir"), o.direction}});
}

// Card holders with their companies, departments, blocks and groups; the
// first has a photo.
void cardHolderSamples(db::Database &db)
{
    exec(db, "INSERT INTO Sirketler (Adi) VALUES ('Veltrano'), ('Anadolu Lojistik')");
    exec(db, "INSERT INTO Departmanlar (Adi) VALUES ('Bilgi İşlem'), ('Muhasebe'), ('Güvenlik')");
    exec(db, "INSERT INTO Bloklar (Adi) VALUES ('A Blok'), ('B Blok')");
    // Groups get explicit numbers 1 to 3, the numbers the samples below use.
    exec(db, "INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Yönetim'), (3, 'Misafir')");
    struct Sample
    {
        int id;
        qlonglong card;
        const char *name;
        const char *surname;
        int company, department, block, group, type;
        const char *plate;
        const char *photo;
    };
    // The last two rows are type 1 in group 3, with company, department and block 0, and cards
    // apart from the staff's. Only the first row names a photo, which each scene using these
    // samples draws in its prepare step.
    const Sample samples[] = {
        {1, 1047211, "Ayşe", "Yılmaz", 1, 1, 1, 2, 0, "06 ABC 123", "ayse.jpg"},
        {2, 1047388, "Mehmet", "Demir", 1, 2, 1, 1, 0, "34 KL 9081", ""},
        {3, 1049902, "Zeynep", "Kaya", 2, 3, 2, 1, 0, "", ""},
        {4, 1050017, "Ali", "Çelik", 2, 3, 2, 1, 0, "35 TR 450", ""},
        {5, 1050150, "Elif", "Şahin", 1, 1, 1, 2, 0, "", ""},
        {6, 1051264, "Can", "Öztürk", 1, 2, 2, 1, 0, "16 ZZ 77", ""},
        {20, 9990001, "Ziyaretçi", "Kart 1", 0, 0, 0, 3, 1, "", ""},
        {21, 9990002, "Ziyaretçi", "Kart 2", 0, 0, 0, 3, 1, "", ""},
    };
    // Every holder shares the same password, flat, national ID, address and temporary-group date
    // and time. Only the struct's fields differ from row to row.
    for (const Sample &u : samples)
        db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Departman No], "
                               "[Blok No], [Grup No], [Kullanici Tipi], Plaka, Resim, Sifre, Daire, "
                               "TCKimlik, Adres, [Gecici Grup Tarih], [Gecici Grup Saat]) VALUES (:id, :card, :a, "
                               ":s, :c, :d, :b, :g, :t, :p, :r, '1234', 12, '12345678901', "
                               "'Atatürk Bulvarı 101, Çankaya, Ankara', '2025-12-31', '18:00:00')"),
                {{QStringLiteral(":id"), u.id},
                 {QStringLiteral(":card"), u.card},
                 {QStringLiteral(":a"), QString::fromUtf8(u.name)},
                 {QStringLiteral(":s"), QString::fromUtf8(u.surname)},
                 {QStringLiteral(":c"), u.company},
                 {QStringLiteral(":d"), u.department},
                 {QStringLiteral(":b"), u.block},
                 {QStringLiteral(":g"), u.group},
                 {QStringLiteral(":t"), u.type},
                 {QStringLiteral(":p"), QString::fromUtf8(u.plate)},
                 {QStringLiteral(":r"), QString::fromUtf8(u.photo)}});
}

// Card holders, a refused card, an anti-passback violation and door
// operations over a morning at five panels with cameras.
void monitoringSamples(db::Database &db, quint16 port)
{
    // Camera 1 stands at panel 1, door 1, and camera 2 at panel 3, door 2.
    exec(db, "INSERT INTO Sirketler (Adi) VALUES ('Veltrano'), ('Kuzey Lojistik')");
    exec(db, "INSERT INTO Departmanlar (Adi) VALUES ('Üretim'), ('Muhasebe')");
    exec(db, "INSERT INTO Bloklar (Adi) VALUES ('A Blok'), ('B Blok')");
    exec(db, "INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Yönetim')");
    exec(db, "INSERT INTO Cameras ([Kamera No], [Kamera Adi], [Panel ID], [Kapi ID]) "
             "VALUES (1, 'Lobi', 1, 1), (2, 'Otopark', 3, 2)");
    // Five panels with 4, 2, 3, 1 and 2 doors, all answering on the stage's one fake panel port.
    writePanel(db, 1, 0x4A01, QStringLiteral("Ana Giriş"),
               {QStringLiteral("Turnike 1"), QStringLiteral("Turnike 2"), QStringLiteral("Personel"),
                QStringLiteral("Ziyaretçi")},
               port);
    writePanel(db, 2, 0x4A02, QStringLiteral("Yemekhane"), {QStringLiteral("Giriş"), QStringLiteral("Çıkış")}, port);
    writePanel(db, 3, 0x4A03, QStringLiteral("Otopark"),
               {QStringLiteral("Bariyer Giriş"), QStringLiteral("Bariyer Çıkış"), QStringLiteral("Yaya")}, port);
    writePanel(db, 4, 0x4A04, QStringLiteral("Arşiv"), {QStringLiteral("Arşiv Kapısı")}, port);
    writePanel(db, 5, 0x4A05, QStringLiteral("Sunucu Odası"), {QStringLiteral("Kabin"), QStringLiteral("Oda")},
               port);
    const QStringList names = {QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Demir"),
                               QStringLiteral("Zeynep Kaya"),  QStringLiteral("Ali Çelik"),
                               QStringLiteral("Elif Şahin"),   QStringLiteral("Can Öztürk")};
    // Six holders: card 4200100 + 37·i, company and department alternating 1, 2, and block 1, 1,
    // 2, 2, 1, 1. Only the first is in group 2. Plates end in 100 + 11·i and flats are 3 + i.
    for (int i = 0; i < names.size(); ++i) {
        const QStringList parts = names.at(i).split(u' ');
        db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Departman No], [Blok No], "
                               "[Grup No], Plaka, Daire) VALUES (:id, :card, :a, :s, :co, :dep, :blk, :grp, :plate, "
                               ":flat)"),
                {{QStringLiteral(":id"), i + 1},
                 {QStringLiteral(":card"), 4200100 + i * 37},
                 {QStringLiteral(":a"), parts.at(0)},
                 {QStringLiteral(":s"), parts.at(1)},
                 {QStringLiteral(":co"), 1 + i % 2},
                 {QStringLiteral(":dep"), 1 + i % 2},
                 {QStringLiteral(":blk"), 1 + (i / 2) % 2},
                 {QStringLiteral(":grp"), 1 + (i == 0)},
                 {QStringLiteral(":plate"), QStringLiteral("34 VT %1").arg(100 + i * 11)},
                 {QStringLiteral(":flat"), 3 + i}});
    }
    // Today, so the newest records stand on the first day tab.
    const QDateTime start(QDate::currentDate(), QTime(8, 2, 11));
    // 24 passages 173 s apart from 08:02:11, over panels 1 to 3 and doors 1 and 2. The last, k =
    // 23, falls 3979 s later, at 09:08:30.
    for (int k = 0; k < 24; ++k) {
        // Steps through the holders five at a time, modulo six: k = 0, 1, 2 give holders 1, 6, 5.
        const int user = 1 + (k * 5) % names.size();
        // Three passages carry a code other than 1. The one with code 4 has no holder (ID 0) and
        // card 9912345, which no sample holder owns.
        const int kod = k == 7 ? 0 : k == 15 ? 2 : k == 19 ? 4 : 1;
        db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                               "Kod) VALUES (:p, :d, :id, :card, :t, :dir, :kod)"),
                {{QStringLiteral(":p"), 1 + k % 3},
                 {QStringLiteral(":d"), 1 + k % 2},
                 {QStringLiteral(":id"), kod == 4 ? 0 : user},
                 {QStringLiteral(":card"), kod == 4 ? 9912345 : 4200100 + (user - 1) * 37},
                 {QStringLiteral(":t"), db::dateTimeValue(start.addSecs(k * 173))},
                 {QStringLiteral(":dir"), k % 2},
                 {QStringLiteral(":kod"), kod}});
    }
    // Four operation rows at door 1 of panels 1 to 4, with ID and code both 5 + k. They start at
    // 08:12:11 and follow every 15 minutes; panel 5 gets none.
    for (int k = 0; k < 4; ++k)
        db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                               "Kod) VALUES (:p, 1, :op, 0, :t, 0, :op)"),
                {{QStringLiteral(":p"), 1 + k},
                 {QStringLiteral(":op"), 5 + k},
                 {QStringLiteral(":t"), db::dateTimeValue(start.addSecs(600 + k * 900))}});
}

// The monitoring samples with a photo for Mehmet Demir and his newest
// passage, granted, with the lobby camera's snapshot.
void monitoringDetailSamples(db::Database &db, quint16 port)
{
    monitoringSamples(db, port);
    // The photo file is written by this scene's prepare step into the photos folder.
    exec(db, "UPDATE Users SET Resim = 'mehmet.jpg' WHERE ID = 2");
    // Card 4200137 is the second holder's (4200100 + 37). At 09:11:04 this row is later than every
    // record of monitoringSamples, whose last is at 09:08:30, so it is the newest. The snapshot
    // file name matches the file prepare writes under Snapshots.
    db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                           "Kod, [Canli Resim]) VALUES (1, 1, 2, 4200137, :t, 0, 1, 'lobi-0911.jpg')"),
            {{QStringLiteral(":t"), db::dateTimeValue(QDateTime(QDate::currentDate(), QTime(9, 11, 4)))}});
}

// Visits of the visitor cards, the visitors' group with its doors.
void visitorSamples(db::Database &db, quint16 port)
{
    // Group 2 holds the two rows of type 1 (IDs 20 and 21); the staff rows are IDs 1 to 3.
    exec(db, "INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Misafir'), (3, 'Yönetim')");
    exec(db, "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Kullanici Tipi]) VALUES "
             "(1, 1047211, 'Ayşe', 'Yılmaz', 3, 0), (2, 1047388, 'Mehmet', 'Demir', 1, 0), "
             "(3, 1049902, 'Zeynep', 'Kaya', 2, 0), "
             "(20, 9990001, 'Ziyaretçi', 'Kart 1', 2, 1), (21, 9990002, 'Ziyaretçi', 'Kart 2', 2, 1)");
    // Serials 4660 and 4661 are the ones the GroupsDetail rows below name for panels 1 and 2.
    writePanel(db, 1, 4660, QStringLiteral("Ana Bina"),
               {QStringLiteral("Ana Giriş"), QStringLiteral("Ana Çıkış"), QStringLiteral("Otopark"),
                QStringLiteral("Arka Kapı")},
               port);
    writePanel(db, 2, 4661, QStringLiteral("B Blok"),
               {QStringLiteral("B Blok Giriş"), QStringLiteral("B Blok Çıkış"), QStringLiteral("Depo"),
                QStringLiteral("Yangın")},
               port);
    // The visitors' group may pass the front doors of panels 1 and 2.
    exec(db, "INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], [Seri No], Kapi1, Kapi2, Kapi3, Kapi4) "
             "VALUES (2, 'Misafir', 1, 4660, -1, -1, 0, 0), (2, 'Misafir', 2, 4661, -1, 0, 0, 0), "
             "(2, 'Misafir', 3, 0, -1, -1, -1, -1), (3, 'Yönetim', 1, 4660, -1, -1, -1, -1)");
    struct Visit
    {
        qlonglong card;
        int cardUser;
        const char *name, *surname, *id, *plate, *day, *time, *reason;
        int group, staff;
        const char *photo;
    };
    // Each visit gives the card and the user row of that card, the visitor's details, day, time,
    // reason and group, and the staff member visited, stored in ID. Only the third visit names a
    // photo, drawn by the scene's prepare step. The first visit is three days before the other
    // two.
    const Visit visits[] = {
        {9990001, 20, "Kemal", "Arslan", "10000000146", "06 KA 1907", "2025-03-14", "10:12:40", "Toplantı", 2, 2, ""},
        {9990002, 21, "Selin", "Aydın", "20000000218", "", "2025-03-17", "09:03:11", "Teslimat", 2, 3, ""},
        {9990001, 20, "Burak", "Koç", "30000000390", "34 BK 4410", "2025-03-17", "09:41:27", "Görüşme", 2, 1,
         "burak.jpg"},
    };
    for (const Visit &v : visits)
        db.exec(QStringLiteral("INSERT INTO Visitors ([User ID], [Kart ID], Adi, Soyadi, TCKimlik, Plaka, Tarih, "
                               "Saat, [Ziyaret Sebebi], [Grup No], ID, Resim) VALUES (:u, :k, :a, :s, :t, :p, :d, "
                               ":h, :r, :g, :i, :f)"),
                {{QStringLiteral(":u"), v.cardUser},
                 {QStringLiteral(":k"), v.card},
                 {QStringLiteral(":a"), QString::fromUtf8(v.name)},
                 {QStringLiteral(":s"), QString::fromUtf8(v.surname)},
                 {QStringLiteral(":t"), QString::fromUtf8(v.id)},
                 {QStringLiteral(":p"), QString::fromUtf8(v.plate)},
                 {QStringLiteral(":d"), QString::fromUtf8(v.day)},
                 {QStringLiteral(":h"), QString::fromUtf8(v.time)},
                 {QStringLiteral(":r"), QString::fromUtf8(v.reason)},
                 {QStringLiteral(":g"), v.group},
                 {QStringLiteral(":i"), v.staff},
                 {QStringLiteral(":f"), QString::fromUtf8(v.photo)}});
}

// Access groups over three panels, their zones and time groups.
void groupSamples(db::Database &db, quint16 port)
{
    // Sets counts, zone and daily-approval flag per group. Group 3 alone has -1 in [Gunluk Onay
    // Gerekli].
    exec(db, "INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Grup Gecis Sayisi], [Grup Icerdeki Kisi Sayisi], "
             "[Grup Icerdeki Kisi Sayisi Global Bolge No], [Gunluk Onay Gerekli]) VALUES (1, 'Genel', 0, 0, 1, 0), "
             "(2, 'Yönetim', 4, 25, 2, 0), (3, 'Misafir', 2, 10, 1, -1), (4, 'Otopark', 0, 120, 2, 0)");
    // These are UPDATEs, not INSERTs: the names land only on zone and time-group rows the new
    // database already holds.
    exec(db, "UPDATE GlobalZones SET [Global Bolge Adi] = 'Ana Bina' WHERE [Global Bolge No] = 1");
    exec(db, "UPDATE GlobalZones SET [Global Bolge Adi] = 'Otopark' WHERE [Global Bolge No] = 2");
    exec(db, "UPDATE TimeGroups SET [Zaman Grup Adi] = 'Mesai Saatleri' WHERE [Zaman Grup No] = 1");
    exec(db, "UPDATE TimeGroups SET [Zaman Grup Adi] = 'Hafta Sonu' WHERE [Zaman Grup No] = 2");
    writePanel(db, 1, 0x1A01, QStringLiteral("Lobi"),
               {QStringLiteral("Ana Giriş"), QStringLiteral("Ana Çıkış"), QStringLiteral("Turnike 1"),
                QStringLiteral("Turnike 2")},
               port);
    writePanel(db, 2, 0x1A02, QStringLiteral("Otopark"),
               {QStringLiteral("Bariyer Giriş"), QStringLiteral("Bariyer Çıkış")}, port);
    // Serials 0x1A01 to 0x1A03 are also what the loop below writes, as 0x1A00 + slot.
    writePanel(db, 3, 0x1A03, QStringLiteral("Arşiv"), {QStringLiteral("Arşiv Kapısı")}, port);
    // Every group's door-rights rows, some rights given.
    for (int group = 1; group <= 4; ++group)
        for (int slot = 1; slot <= 3; ++slot)
            db.exec(QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], [Seri No], Kapi1, "
                                   "Kapi2, Kapi3, Kapi4) SELECT :g, [Grup Adi], :p, :serial, :k, :k, 0, 0 "
                                   "FROM GroupsMaster WHERE [Grup No] = :g"),
                    {{QStringLiteral(":g"), group},
                     {QStringLiteral(":p"), slot},
                     {QStringLiteral(":serial"), 0x1A00 + slot},
                     {QStringLiteral(":k"), slot <= 2 ? -1 : 0}});
    // The loop writes twelve rows: 4 groups × 3 panels, with doors 1 and 2 set to -1 on panels 1
    // and 2 and 0 on panel 3. Each row copies its group name from GroupsMaster. On top of that,
    // group 2 gets door 3 of panel 1 with time group 2.
    exec(db, "UPDATE GroupsDetail SET Kapi3 = -1, [Kapi3 Zaman Grup No] = 2 WHERE [Panel No] = 1 AND [Grup No] = 2");
}

// Time groups of each kind.
void timeGroupSamples(db::Database &db)
{
    // Each statement gives a time group a name, a limit type and the days or dates of that type.
    // The rows already exist, so UPDATE only fills them.
    exec(db, "UPDATE TimeGroups SET [Zaman Grup Adi] = 'Mesai Saatleri', [Gecis Sinirlama Tipi] = 13, "
             "Pazartesi = -1, Sali = -1, Carsamba = -1, Persembe = -1, Cuma = -1, [Cuma Bitis Saati] = '16:30:00' "
             "WHERE [Zaman Grup No] = 1");
    exec(db, "UPDATE TimeGroups SET [Zaman Grup Adi] = 'Hafta Sonu', [Gecis Sinirlama Tipi] = 5, Cumartesi = -1, "
             "Pazar = -1 WHERE [Zaman Grup No] = 2");
    exec(db, "UPDATE TimeGroups SET [Zaman Grup Adi] = 'Yaz Dönemi', [Gecis Sinirlama Tipi] = 1, "
             "[Baslangic Tarihi] = '2024-06-01', [Bitis Tarihi] = '2024-09-15' WHERE [Zaman Grup No] = 3");
    exec(db, "UPDATE TimeGroups SET [Zaman Grup Adi] = 'Yemekhane', [Gecis Sinirlama Tipi] = 10, "
             "[Baslangic Saati 1] = '12:00:00', [Ek Saat] = 1 WHERE [Zaman Grup No] = 4");
}

// A canteen group whose card holders need a daily permission, and three
// group calendars.
void calendarSamples(db::Database &db)
{
    // Group 2 alone has the daily-approval flag set, and the daily-permissions scene opens its
    // list.
    exec(db, "INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Gunluk Onay Gerekli]) VALUES "
             "(1, 'Genel', 0), (2, 'Kantin', -1), (3, 'Yönetim', 0)");
    // Holders 101, 105, 125 and 130 have [Gunluk Gecis Onayi] -1; holders 102 and 117 have 0.
    exec(db, "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Gunluk Gecis Onayi]) VALUES "
             "(101, 4410021, 'Ayşe', 'Yılmaz', 2, -1), (102, 4410022, 'Mehmet', 'Kaya', 2, 0), "
             "(105, 4410025, 'Zeynep', 'Demir', 2, -1), (117, 4410037, 'Ali', 'Çelik', 2, 0), "
             "(125, 4410045, 'Fatma', 'Şahin', 2, -1), (130, 4410050, 'Emre', 'Aydın', 2, -1)");
    // The three calendars fill rows the database already holds: one by two dates, one by two
    // times, and one by dates with times.
    exec(db, "UPDATE TimeZoneCalendar SET [Grup Takvimi Adi] = 'Yaz Tatili', [Grup Takvimi Tipi] = 'İki Tarih Arası', "
             "[Grup No 1] = 1, [Grup No 2] = 2, [Tarih 1] = '2026-07-01', [Tarih 2] = '2026-08-31' "
             "WHERE [Grup Takvimi No] = 1");
    exec(db, "UPDATE TimeZoneCalendar SET [Grup Takvimi Adi] = 'Öğle Arası', [Grup Takvimi Tipi] = 'İki Saat Arası', "
             "[Grup No 1] = 2, [Saat 1] = '12:00:00', [Saat 2] = '13:30:00' WHERE [Grup Takvimi No] = 2");
    exec(db, "UPDATE TimeZoneCalendar SET [Grup Takvimi Adi] = 'Bayram', [Grup Takvimi Tipi] = 'İki Tarih Arası', "
             "[Grup No 1] = 3, [Tarih 1] = '2026-03-20', [Tarih 2] = '2026-03-22', [Saat 1] = '08:00:00', "
             "[Saat 2] = '18:00:00' WHERE [Grup Takvimi No] = 3");
}

// Companies of a site, and the cameras at the doors of two panels.
void companySamples(db::Database &db)
{
    // Six companies fill the editor's list.
    exec(db, "INSERT INTO Sirketler (Adi) VALUES ('Anadolu Lojistik'), ('Boğaziçi Yazılım'), ('Kuzey Enerji'), "
             "('Marmara Gıda'), ('Ege Tekstil'), ('Yıldız Danışmanlık')");
}

void importSamples(db::Database &db)
{
    // Staged rows go into RawUsers and RawGroups, not Users, so the import window has data to take
    // in. Row 104 has no plate.
    exec(db, "INSERT INTO RawUsers (ID, [Kart ID], Adi, Soyadi, [Grup No], Plaka, [Sirket No], [Departman No]) VALUES "
             "(101, 4012345, 'Ayşe', 'Kaya', 1, '34 AB 101', 1, 2), (102, 4012346, 'Mehmet', 'Demir', 1, '06 CD 202', 1, 3), "
             "(103, 4012347, 'Zeynep', 'Çelik', 2, 'S-1187', 2, 1), (104, 4012348, 'Emre', 'Şahin', 2, NULL, 2, 1), "
             "(105, 4012349, 'Elif', 'Yıldız', 3, 'S-1190', 3, 4), (106, 4012350, 'Can', 'Öztürk', 1, '35 EF 303', 1, 2)");
    exec(db, "INSERT INTO RawGroups ([Grup No], [Grup Adi]) VALUES (1, 'Merkez Ofis'), (2, 'Depo'), (3, 'Yönetim')");
}

void cameraSamples(db::Database &db, quint16 port)
{
    // Panel 1 has two doors and panel 2 one; the cameras below refer to these doors.
    writePanel(db, 1, 0x1A2B, QStringLiteral("Ana Giriş"), {QStringLiteral("Turnike"), QStringLiteral("Kapı")}, port);
    writePanel(db, 2, 0x1A2C, QStringLiteral("Otopark"), {QStringLiteral("Bariyer")}, port);
    // The first is the fake camera as the README has it typed in: an HTTP
    // camera whose address carries its port, with its user name.
    exec(db, "INSERT INTO Cameras ([Kamera No], [Kamera Adi], [Kamera Tipi], [IP Adres], [TCP Port], [UDP Port], "
             "[Kamera Admin], [Panel ID], [Kapi ID], [Geciste Resim Kayit], [Engellenen Resim Kayit], "
             "[Tanimsiz Resim Kayit]) VALUES "
             "(1, 'Turnike Kamerası', 1, '127.0.0.1:8080', 80, 0, 'admin', 1, 1, -1, -1, -1), "
             "(2, 'Lobi Kapısı', 2, '127.0.0.22', 8000, 8001, NULL, 1, 2, 0, -1, 0), "
             "(3, 'Otopark Bariyeri', 2, '127.0.0.23', 8000, 8001, NULL, 2, 1, -1, 0, -1)");
}

// A panel's record memory: count records at two doors from 08:00.
QList<QByteArray> sampleRecords(int count)
{
    QList<QByteArray> bodies;
    const QDateTime start(QDate::currentDate(), QTime(8, 0));
    // Records alternate between doors 1 and 2 and lie 97 s apart. For 312 records the last is 311
    // × 97 = 30167 s after 08:00, at 16:22:47.
    for (int i = 0; i < count; ++i)
        bodies << fake::FakePanel::recordBody(1 + i % 2, i % 2 ? 1 : 0, i % 9 == 0 ? 0 : 1, 1 + i % 4,
                                              start.addSecs(i * 97));
    return bodies;
}

// ----------------------------------------------------------------- scenes

QPixmap mainWindow(Stage &s)
{
    // Shared by the scenes mainwindow and accessdata; only their seeds differ.
    s.show(4, 4);
    return s.grab();
}

QPixmap cardHolders(Stage &s)
{
    s.show(4, 3);
    return s.grab();
}

QPixmap dailySend(Stage &s)
{
    s.show(4, 3);
    mainwindow::frmMain &w = s.window();
    // The daily send as the operator set it up (shown only: nothing saved).
    w.control<QCheckBox>(QStringLiteral("chkDailySendUser"))->setChecked(true);
    w.control<QTimeEdit>(QStringLiteral("dtDailySendUserTime"))->setTime(QTime(3, 0));
    // The job's window as its job leaves it half way: the bar counts the
    // list's eight card holders, the fourth was refused. Nothing is sent.
    int cancel = 0;
    // cancel is the flag the progress window is given. It lives on this frame, as long as the
    // window does.
    cardholders::frmSendingUsersAllPanels progress(&cancel, &s.context().translator(), &w);
    w.setEnabled(false);
    progress.openWindow();
    progress.showProgress(8);
    progress.setProgressValue(5);
    progress.setProcessText(QStringLiteral("4 nolu kullanıcı 1 nolu panele gönderilemedi"));
    // The window is sized to its new text before settling, so the grab shows the whole line.
    progress.adjustSize();
    Stage::settle();
    // The progress window is painted over the main window's grab, giving one picture of both.
    const QPixmap picture = composeOver(w.grab(), progress);
    // Closing and re-enabling leave the main window as the scene found it.
    progress.closeWindow();
    w.setEnabled(true);
    return picture;
}

QPixmap quickstartSearch(Stage &s)
{
    // A second fake answers the search. If its socket cannot be bound, the scene returns a null
    // picture and drawScene reports that nothing was drawn.
    fake::FakeSearchPanel answering;
    if (!answering.bind())
        return {};
    QString error;
    // The reply describes a panel at the stage's fake panel port on loopback.
    answering.setAnswer(fake::sampleSearchReply(QHostAddress(QHostAddress::LocalHost), s.panel().port(), error));
    s.segment().addPanel(&answering);
    s.show(4, 1);
    s.window().control<QPushButton>(QStringLiteral("cmdSearchPanel"))->click();
    panels::PanelSearch *search = module<panellists::PanelListsModule>(s).panelSearch();
    QElapsedTimer waited;
    waited.start();
    // Waits up to 5 s for the first find, in 10 ms turns of the event loop. If none comes, the
    // list is grabbed as it is.
    while (search->foundCount() < 1 && waited.elapsed() < 5000)
        Stage::settle(10);
    // The search's remaining ticks at once rather than seconds apart.
    for (int i = 0; i < panels::kSearchTicks && search->isSearching(); ++i)
        search->TimerS_Timer();
    return s.grab();
}

OperatorServices operatorServices(Stage &s)
{
    // One bundle from the stage's context, used by both login and firstPassword.
    mainwindow::MainContext &c = s.context();
    return OperatorServices{c.session, *c.accounts, c.administrator, s.messages(), c.translator()};
}

QPixmap login(Stage &s)
{
    // Past the first start: the administrator has a password, so the log-in
    // opens on its own with the administrator's name in place.
    if (!s.context().accounts->setAdministratorPassword(1234))
        return {};
    // The dialog is grabbed alone, not over the main window.
    frmPassword dialog(operatorServices(s));
    dialog.userNameBox()->setText(s.context().administrator.name());
    dialog.show();
    Stage::settle();
    return dialog.grab();
}

QPixmap firstPassword(Stage &s)
{
    // The log-in of a database without an administrator password opens the
    // accounts editor over itself at once, as the program's log-in does.
    const OperatorServices services = operatorServices(s);
    frmPassword dialog(services);
    // services is copied into the runner, so the editor is built from the same values whenever the
    // dialog calls it. editor.exec() runs its own event loop.
    dialog.setAccountsEditorRunner([services](QWidget *parent) {
        frmSetPassword editor(services, parent);
        editor.exec();
    });
    // show() leads the dialog to run the editor modally, and the editor's exec blocks inside it.
    // grabWindowDuring takes the window of class frmSetPassword while that happens.
    const QPixmap picture = grabWindowDuring(
        [&dialog] {
            dialog.show();
            Stage::settle(300);
        },
        "frmSetPassword");
    dialog.close();
    return picture;
}

QPixmap visitors(Stage &s)
{
    cardholders::VisitorPage *page = module<cardholders::CardHoldersModule>(s).visitorPage();
    s.show(2);
    // The page is fetched before show; the gate at index 0 is selected afterwards.
    page->doors().selectGate(0);
    return s.grab();
}

QPixmap webcam(Stage &s)
{
    cardholders::VisitorPage *page = module<cardholders::CardHoldersModule>(s).visitorPage();
    s.show(2);
    // The factory's device runs in its default Drawn mode, so the window shows drawn, numbered
    // frames instead of a camera's.
    page->photos().setDeviceFactory([] { return std::make_unique<fake::FakeCaptureDevice>(); });
    // openWebcam runs the webcam window for the page's photo owner, and grabWindowDuring takes it
    // by its class name.
    return grabWindowDuring([page] { page->photos().openWebcam(page->photoOwner()); }, "frmWebcam");
}

// A window by itself once its events have settled, then closed; no
// window: no picture.
QPixmap grabAndClose(QWidget *w)
{
    if (!w)
        return {};
    Stage::settle();
    const QPixmap picture = w->grab();
    // Closed after the grab, so the scene's next step finds no window standing.
    w->close();
    return picture;
}

QPixmap reportCardHolders(Stage &s)
{
    // The menu opens the window, and the module hands it over; a null window gives no picture.
    s.window().openMenuWindow(mainwindow::MenuWindow::EmployeeReports);
    return grabAndClose(module<reports::ReportsModule>(s).employeeReports());
}

// The morning's card holders, two of them visited: three visits and the
// passages of their visitor cards.
void visitorReportSamples(db::Database &db)
{
    // Builds on the main window's samples and adds group 3 for the visits. Visits 1 and 3 use card
    // 9990001 and visit 2 card 9990002.
    mainWindowSamples(db);
    exec(db, "INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (3, 'Misafir')");
    exec(db, "INSERT INTO Visitors ([Kayit No], [Kart ID], Adi, Soyadi, TCKimlik, [Ziyaret Sebebi], [Grup No], ID) "
             "VALUES (1, 9990001, 'Elif', 'Şahin', '12345678901', 'Toplantı', 3, 1), "
             "(2, 9990002, 'Can', 'Öztürk', '23456789012', 'Teslimat', 3, 2), "
             "(3, 9990001, 'Deniz', 'Aksoy', '34567890123', 'Mülakat', 3, 1)");
    struct Passage
    {
        int visit, card, door, direction;
        const char *when;
    };
    const Passage passages[] = {
        {1, 9990001, 1, 0, "2025-03-17 09:05:00"}, {2, 9990002, 1, 0, "2025-03-17 09:40:00"},
        {1, 9990001, 2, 1, "2025-03-17 10:15:00"}, {2, 9990002, 2, 1, "2025-03-17 11:02:00"},
        {3, 9990001, 1, 0, "2025-03-17 13:30:00"}, {3, 9990001, 2, 1, "2025-03-17 14:45:00"},
    };
    // Each visit enters at door 1 (direction 0) and leaves at door 2 (direction 1). The row names
    // user 20 for card 9990001 and 21 otherwise, and its visit in [Visitor No].
    for (const Passage &p : passages)
        db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], "
                               "Kod, [Kullanici Tipi], [Visitor No]) VALUES (1, :door, :id, :card, :t, :dir, 1, 1, :v)"),
                {{QStringLiteral(":door"), p.door},
                 {QStringLiteral(":id"), p.card == 9990001 ? 20 : 21},
                 {QStringLiteral(":card"), p.card},
                 {QStringLiteral(":t"), QString::fromLatin1(p.when)},
                 {QStringLiteral(":dir"), p.direction},
                 {QStringLiteral(":v"), p.visit}});
}

QPixmap reportVisitors(Stage &s)
{
    s.window().openMenuWindow(mainwindow::MenuWindow::VisitorReports);
    return grabAndClose(module<reports::ReportsModule>(s).visitorReports());
}

QPixmap reportOther(Stage &s)
{
    s.window().openMenuWindow(mainwindow::MenuWindow::OtherReports);
    return grabAndClose(module<reports::ReportsModule>(s).otherReports());
}

// Panel 1 carries zone 1 at both of its doors.
void zoneOnePanel(Stage &s)
{
    // Sets slot 1 of the context's in-memory panel list directly; the database is not touched.
    PanelRecord &p = s.context().panels.slot(1);
    p.panelId = 1;
    p.connectPort = 5600;
    p.ipText = QStringLiteral("127.0.0.1");
    p.serialHigh = 0x12;
    p.serialLow = 0x34;
    // Panel zones 1 and 2. Of the door zones, doors 1 and 2 carry 1 and doors 3 and 4 carry 0.
    p.panelGlobalBolge = {1, 2};
    p.kapiLokalBolge = {1, 1, 0, 0};
}

QPixmap reportAttendance(Stage &s)
{
    zoneOnePanel(s);
    s.window().openMenuWindow(mainwindow::MenuWindow::GelmeyenFirstLast);
    reports::frmGelmeyenFirstLastReports *w = module<reports::ReportsModule>(s).attendanceReports();
    if (!w)
        return {};
    // Found without a null check, so the window must hold these controls under these names.
    w->findChild<QCheckBox *>(QStringLiteral("chkAllZones"))->setChecked(false);
    // The date of mainWindowSamples' passages.
    w->findChild<QDateEdit *>(QStringLiteral("dateGelmeyen"))->setDate(QDate(2025, 3, 17));
    // The handler is called directly, as a click would; settle then lets the grid fill before the
    // grab.
    w->cmdMakeReport_Click();
    Stage::settle();
    const QPixmap picture = w->grab();
    w->close();
    return picture;
}

// A PDF's first page as pdftoppm draws it at 96 dots per inch.
QPixmap firstPdfPage(const QString &pdf, const QTemporaryDir &dir)
{
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess ppm;
    // -f 1 -l 1 renders only the first page, and -singlefile writes prefix.png with no page number
    // added.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix});
    // A failed start, more than 60 s of work or a non-zero exit all give a null picture, so the
    // scene fails.
    if (!ppm.waitForFinished(60000) || ppm.exitCode() != 0)
        return {};
    return QPixmap(prefix + QStringLiteral(".png"));
}

// The attendance print's first page as the operator's printer would get
// it: the window's print written to a PDF, its page drawn by pdftoppm.
QPixmap attendancePrint(Stage &s)
{
    zoneOnePanel(s);
    s.window().openMenuWindow(mainwindow::MenuWindow::GelmeyenFirstLast);
    reports::frmGelmeyenFirstLastReports *w = module<reports::ReportsModule>(s).attendanceReports();
    QTemporaryDir dir;
    if (!w || !dir.isValid())
        return {};
    const QString pdf = dir.filePath(QStringLiteral("attendance.pdf"));
    bool written = false;
    // The preview is replaced so the print writes a PDF instead of opening a window. written is
    // read right after cmdPrint_Click, so the scene counts on the print calling it within that
    // call.
    w->setPreview([&](const print::BandDesign &design, const db::RowSet &rows) {
        written = print::writePdf(design, rows, pdf).ok;
    });
    w->findChild<QCheckBox *>(QStringLiteral("chkAllZones"))->setChecked(false);
    w->findChild<QDateEdit *>(QStringLiteral("dateGelmeyen"))->setDate(QDate(2025, 3, 17));
    // The report is made before printing, so the print has rows.
    w->cmdMakeReport_Click();
    w->cmdPrint_Click();
    w->close();
    if (!written)
        return {};
    return firstPdfPage(pdf, dir);
}

// The card-holder window's print of its opening report (the granted
// passages), sorted by name as the grid shows it: the window's own print
// written to a PDF, its first page drawn by pdftoppm.
QPixmap reportPrint(Stage &s)
{
    s.window().openMenuWindow(mainwindow::MenuWindow::EmployeeReports);
    reports::frmReports *w = module<reports::ReportsModule>(s).employeeReports();
    QTemporaryDir dir;
    if (!w || !dir.isValid())
        return {};
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    bool written = false;
    // As in attendancePrint, the window's print is turned into a PDF file.
    w->setPreview([&](const print::BandDesign &design, const db::RowSet &rows) {
        written = print::writePdf(design, rows, pdf).ok;
    });
    auto *sort = w->findChild<QComboBox *>(QStringLiteral("cmbSearchCriter"));
    // The grid is sorted by name only where the combo offers Adi; otherwise the window's own order
    // is printed.
    if (sort && sort->findText(QStringLiteral("Adi")) >= 0) {
        sort->setCurrentIndex(sort->findText(QStringLiteral("Adi")));
        w->cmbSearchCriter_Click();
    }
    w->cmdPrint_Click();
    w->close();
    if (!written)
        return {};
    return firstPdfPage(pdf, dir);
}

// Door rights of the sample group: doors 1 and 2 of panel 1 in zone 1.
void staffListSamples(db::Database &db)
{
    // Builds on cardHolderSamples and renames zone 1, the zone the rights below use at panel 1.
    cardHolderSamples(db);
    exec(db, "UPDATE GlobalZones SET [Global Bolge Adi] = 'Ana Giriş' WHERE [Global Bolge No] = 1");
    // Group 1 has doors 1 and 2 of panel 1 in zone 1. Group 2 has only door 1 there, plus both
    // doors of panel 2 in zone 2.
    exec(db, "INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], Kapi1, Kapi2, [Kapi1 Global Bolge No], "
             "[Kapi2 Global Bolge No]) VALUES (1, 'Genel', 1, -1, -1, 1, 1), (2, 'Yönetim', 1, -1, 0, 1, 1), "
             "(2, 'Yönetim', 2, -1, -1, 2, 2)");
}

QPixmap reportStaffList(Stage &s)
{
    s.window().openMenuWindow(mainwindow::MenuWindow::EmployeeList);
    reports::frmPersonelListReports *w = module<reports::ReportsModule>(s).employeeList();
    if (!w)
        return {};
    // Unchecked so the list covers one zone only.
    w->findChild<QCheckBox *>(QStringLiteral("chkAllZones"))->setChecked(false);
    w->cmdMakeReport_Click();
    Stage::settle();
    const QPixmap picture = w->grab();
    w->close();
    return picture;
}

QPixmap reportInOut(Stage &s)
{
    // Ali left in the evening; the other three are still inside.
    s.context().db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                       "[Gecis Tipi], Kod) VALUES (1, 2, 4, 1003, '2025-03-17 17:45:00', 1, 1)"));
    // ID 4 and card 1003 (1000 + 3) are the fourth sample holder's. The row added above is that
    // holder's exit, direction 1, through door 2 at 17:45.
    s.window().openMenuWindow(mainwindow::MenuWindow::InOutReports);
    reports::frmInOutReport *w = module<reports::ReportsModule>(s).inOutReports();
    if (!w)
        return {};
    w->cmdReport_Click();
    Stage::settle();
    const QPixmap picture = w->grab();
    w->close();
    return picture;
}

QPixmap liveCamera(Stage &s)
{
    // The fake camera answers on loopback with the built-in log-in; the
    // door's camera row leaves name and password blank.
    fake::FakeCamera camera;
    camera.setCredentials(QStringLiteral("nbxha"), QStringLiteral("nbxha"));
    // A fake that cannot listen ends the scene without a picture.
    if (!camera.listen())
        return {};
    // The camera row carries the fake's own address, and it names panel 1, door 1.
    s.context().db.exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Adi], [Kamera Tipi], [IP Adres], "
                                       "[Panel ID], [Kapi ID]) VALUES (1, 'Giriş Kapısı', 1, :a, 1, 1)"),
                        {{QStringLiteral(":a"), camera.address()}});
    s.show(1);
    // Raised for panel 1, door 1, the door the camera row names. The module's live window is null
    // if the event opened none.
    s.context().events.ShowDoorCamera.raise(1, 1);
    devices::frmLive *live = module<devices::DevicesModule>(s).liveWindow();
    if (!live)
        return {};
    QElapsedTimer waited;
    waited.start();
    // Polls in 20 ms turns, for up to kSceneWaitMs, until the first frame arrives. On time-out the
    // window is grabbed as it stands.
    while (live->wwwCamera()->poller().framesReceived() == 0 && waited.elapsed() < kSceneWaitMs)
        Stage::settle(20);
    Stage::settle();
    const QPixmap picture = live->grab();
    live->close();
    return picture;
}

QPixmap monitoring(Stage &s)
{
    auto &m = module<monitoring::MonitoringModule>(s);
    // Panels 1..3 have reported: most lines up, one down; doors open and
    // closed. Panels 4 and 5 have not.
    const int reported[3][4][2] = {{{0, 2}, {0, 1}, {0, 2}, {1, 3}},
                                   {{0, 2}, {0, 2}, {2, 3}, {2, 3}},
                                   {{0, 1}, {0, 2}, {0, 2}, {2, 3}}};
    // reported[p][d] holds the line state and the door state of panel p + 1, door d + 1, since the
    // state arrays are indexed from 1. For example, reported[0][3] = {1, 3} sets panel 1, door 4.
    for (int p = 0; p < 3; ++p)
        for (int d = 0; d < 4; ++d) {
            m.state().gDoorLineState[size_t(p + 1)][size_t(d + 1)] = reported[p][d][0];
            m.state().gDoorState[size_t(p + 1)][size_t(d + 1)] = reported[p][d][1];
        }
    // The states are set before show. Each of the five panels' status is then drawn from them, and
    // panels 4 and 5 have nothing set.
    s.show(1);
    for (int p = 1; p <= 5; ++p)
        m.page().UpdateStatusData(p);
    // A message for panel 3, then panel 2 selected and the tab at index 1 shown.
    m.page().UpdateMesajData(QStringLiteral("Dolu"), 3);
    m.page().SelectMonitorPanel(2);
    m.page().TabMonitoring_Click(1);
    return s.grab();
}

QPixmap monitoringDetails(Stage &s)
{
    auto &m = module<monitoring::MonitoringModule>(s);
    s.show(1);
    // The tab at index 1, as in the monitoring scene.
    m.page().TabMonitoring_Click(1);
    m.page().pictureBox().TabPicture()->setCurrentIndex(2);   // side by side
    Stage::settle();
    return s.grab();
}

QPixmap accessGroups(Stage &s)
{
    groups::AccessGroupPage *page = module<groups::GroupsModule>(s).page();
    s.show(4, 2);
    page->editor().groups().moveToRow(1);
    return s.grab();
}

// Panel 1's Tuesday: a morning bell, a lunch break and a late door.
void relayScheduleSamples(db::Database &db)
{
    // Three slots of panel 1 on day 2. Each is active, with its start and end time and its own
    // devices and relays set.
    exec(db, "UPDATE ProgRelay2 SET Aktif = -1, [Saat 1] = '08:00:00', [Saat 2] = '08:05:00', [Cihaz 1] = -1, "
             "[Role 1] = -1 WHERE [Panel No] = 1 AND [Haftanin Gunu] = 2 AND [Zaman Dilimi] = 1");
    exec(db, "UPDATE ProgRelay2 SET Aktif = -1, [Saat 1] = '12:00:00', [Saat 2] = '13:00:00', [Cihaz 2] = -1, "
             "[Cihaz 3] = -1 WHERE [Panel No] = 1 AND [Haftanin Gunu] = 2 AND [Zaman Dilimi] = 2");
    exec(db, "UPDATE ProgRelay2 SET Aktif = -1, [Saat 1] = '17:30:00', [Saat 2] = '18:15:00', [Cihaz 4] = -1, "
             "[Role 2] = -1 WHERE [Panel No] = 1 AND [Haftanin Gunu] = 2 AND [Zaman Dilimi] = 3");
}

QPixmap relaySchedule(Stage &s)
{
    s.show(3);
    doors::RelayScheduleFrame &frame = module<doors::DoorsModule>(s).relayScheduleFrame();
    frame.TabRingDays->setCurrentIndex(1);
    frame.schedule().rows().moveToRow(1);
    // The grid widens its columns to the day's values on the next turn of
    // the event loop, as it does on screen.
    Stage::settle();
    return s.grab();
}

QPixmap dailyPermissions(Stage &s)
{
    groups::AccessGroupPage *page = module<groups::GroupsModule>(s).page();
    s.show(4, 2);
    page->editor().groups().moveToRow(1);   // Kantin
    Stage::settle();
    // The button is used below without a null check, unlike in monitorSetup.
    auto *open = page->findChild<QPushButton *>(QStringLiteral("cmdDailyPermission"));
    return grabWindowDuring([open] { open->click(); }, "frmDailyPermission");
}

QPixmap monitorSetup(Stage &s)
{
    s.show(1);
    auto *open = s.window().findChild<QPushButton *>(QStringLiteral("cmdMonitorSetup"));
    if (!open)
        return {};
    return grabWindowDuring([open] { open->click(); }, "frmMonitorSetup");
}

QPixmap groupCalendars(Stage &s)
{
    s.show(4, 3);
    return grabWindowDuring([&s] { s.window().openMenuWindow(mainwindow::MenuWindow::TimeZoneCalendar); },
                            "frmTimeZoneCalendar");
}

QPixmap companies(Stage &s)
{
    s.show(4, 3);
    // The company editor's window class is frmLookup.
    return grabWindowDuring([&s] { s.window().openMenuWindow(mainwindow::MenuWindow::Sirketler); }, "frmLookup");
}

QPixmap importWindow(Stage &s)
{
    s.show(4, 3);
    return grabWindowDuring([&s] { s.window().openMenuWindow(mainwindow::MenuWindow::Import); }, "frmImport");
}

QPixmap cameraEditor(Stage &s)
{
    s.show(1, 1);
    return grabWindowDuring([&s] { s.window().openMenuWindow(mainwindow::MenuWindow::Cameras); }, "frmCameras");
}

QPixmap timeGroups(Stage &s)
{
    s.show(4, 1);
    return s.grab();
}

QPixmap timeGroupSettings(Stage &s)
{
    s.show(4, 1);
    auto *open = s.window().findChild<QPushButton *>(QStringLiteral("cmdTimeGroupSettings"));
    if (!open)
        return {};
    return grabWindowDuring([open] { open->click(); }, "frmTimeGroupSettings");
}

QPixmap recordDownload(Stage &s)
{
    // The fake panel holds the 312 records before the page opens; the two reads then fetch the
    // counter and the data.
    s.panel().holdRecords(sampleRecords(312));
    records::LogMemoryPanel *panel = module<records::RecordsModule>(s).logMemoryPanel();
    s.show(4, 4);
    // Checked before the reads, so the download runs with that option on.
    panel->chkClearRAM->setChecked(true);
    panel->cmdReadCounter_Click();
    panel->cmdReadData_Click();
    return s.grab();
}

// Kapı İşlemleri after "Aç" of door 1 and master relay 1 on all panels:
// panels 1, 2 and 4 accept, panel 3 refuses, panel 5 cannot be reached.
QPixmap doorPage(Stage &s)
{
    // FO frames get an X from the panel whose address ends in 003 and an O from every other. Panel
    // 5's seed port is 1, where none of the stage's fakes listens.
    s.panel().setScript("FO", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, f.address.endsWith("003") ? "X" : "O")};
    });
    doors::DoorProcessFrame &frame = module<doors::DoorsModule>(s).doorProcess();
    s.show(3);
    frame.opsDoorProcess[1]->setChecked(true);
    frame.chkReader[0]->setChecked(true);
    frame.chkMasterRelay[0]->setChecked(true);
    frame.opsPanelK[1]->setChecked(true);
    frame.cmdDoorProcess_Click();
    return s.grab();
}

QPixmap receivingAllLogs(Stage &s)
{
    // The two fakes hold 40 and 57 records, one for each panel of this scene's seed.
    s.panel().holdRecords(sampleRecords(40));
    s.secondPanel().holdRecords(sampleRecords(57));
    auto &records = module<records::RecordsModule>(s);
    records.dailyWindowLingerMs = 300;
    s.show(4, 4);
    return grabWindowDuring([&records] { records.ReceiveAllLogsAllPanel(); }, "frmReceivingAllLogsAllPanels", true);
}

QPixmap accessDataProc(Stage &s)
{
    s.show(4, 4);
    auto &records = module<records::RecordsModule>(s);
    return grabWindowDuring([&records] { records.showAccessDataProc(); }, "frmAccessDataProc");
}

// 6,000 access records over the days before today.
void deletionSamples(db::Database &db)
{
    // Record i lies i minutes before now, for i from 1 to 6000, so the rows span 100 hours. Panels
    // alternate, and five IDs and cards repeat.
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
             "INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, Kod) "
             "SELECT 1 + i % 2, 1, 1 + i % 5, 5001 + i % 5, datetime('now', 'localtime', '-' || i || ' minutes'), 1 FROM n");
}

// The dialog while every access record goes: the count under "Geçiş
// Verileri Tablosunu Sil", at the first pause (the table emptied, its
// pages not yet overwritten), with the window busy.
QPixmap accessDataDeleting(Stage &s)
{
    s.show(4, 4);
    auto &records = module<records::RecordsModule>(s);
    QPixmap picture;
    bool clicked = false;
    QTimer poll;
    poll.setInterval(10);
    // Polled every 10 ms while showAccessDataProc's dialog runs its own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<records::frmAccessDataProc *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // On first sight of the dialog, the delete starts from a zero timer so this tick returns
        // first. The dialog is rejected once the delete returns.
        if (!clicked) {
            clicked = true;
            QTimer::singleShot(0, dialog, [dialog] {
                dialog->cmdDeleteLogs_Click();
                dialog->reject();
            });
            return;
        }
        // Later ticks come while the delete runs. The first time its count label is visible, the
        // dialog is grabbed, once only.
        if (picture.isNull() && dialog->lblDeleteLogsCount->isVisible()) {
            Stage::settle();
            picture = dialog->grab();
        }
    });
    poll.start();
    records.showAccessDataProc();
    // Null when the count never showed; drawScene then reports that nothing was drawn.
    return picture;
}

// Three terminals of other makers in the list, two on fake terminals on
// loopback; the window after a download from them.
QPixmap otherTerminals(Stage &s)
{
    devices::OtherDevicesPanel &panel = module<devices::DevicesModule>(s).otherDevices();
    fake::FakeTerminal bio, zk;
    if (!bio.listen() || !zk.listen())
        return {};
    const QDateTime morning(QDate::currentDate(), QTime(8, 0));
    fake::FakeTerminalScript bioScript, zkScript;
    // 148 records for the first fake, 41 s apart from 08:00, the last at 09:40:27. The first 63
    // also go to the second fake, the last at 08:42:22. Holders cycle 1 to 5 and directions
    // alternate.
    for (int i = 0; i < 148; ++i) {
        const QDateTime t = morning.addSecs(41 * i);
        bioScript.records.push_back(fake::clockingRecord(1, 1 + i % 5, i % 2, t));
        if (i < 63)
            zkScript.zkRecords.push_back({QString::number(1 + i % 5), i % 2, t.date().year(), t.date().month(),
                                          t.date().day(), t.time().hour(), t.time().minute(), t.time().second()});
    }
    bio.setScript(bioScript);
    zk.setScript(zkScript);
    auto bioDriver = std::make_unique<fake::FakeTerminalBioOffice>();
    // Device 1 is routed to the first fake's port, while the list below keeps 5010 for that entry.
    bioDriver->route(1, bio.port());
    panel.setDrivers(std::move(bioDriver), std::make_unique<fake::FakeTerminalZk>());

    devices::OtherDeviceList list;
    // Fills entry e of the list as an active TCP device of the given type.
    const auto entry = [&list](int e, int id, int type, const QString &address, int port) {
        devices::OtherDeviceRecord &r = list[e];
        r.Active = 1;
        r.DeviceID = id;
        r.UseTcp = 1;
        r.ComPort = 1;
        r.BaudRate = 115200;
        r.TcpPort = port;
        r.DeviceType = type;
        r.setIpAddress(address);
    };
    entry(1, 1, 0, QStringLiteral("127.0.0.1"), 5010);
    entry(2, 2, 1, QStringLiteral("127.0.0.1"), zk.port());
    // Saved to the file the panel reads, so the window opens on these entries.
    devices::SaveOtherDevices(panel.listPath(), list);
    // Runs when the transfer window opens: the download first, then row 1 of the device grid made
    // current, as a click would.
    panel.onOpened = [](devices::frmMainGenericTransfer &w) {
        w.cmdReceiveLog_Click();
        w.FlexDevice->setCurrentCell(1, 0);
        w.FlexDevice_Click();
    };
    s.show(4, 4);
    const QPixmap picture = grabWindowDuring([&panel] { panel.cmdOtherDevices_Click(); }, "frmMainGenericTransfer");
    // The callback and drivers are cleared because the fakes they reach end with this function.
    panel.onOpened = nullptr;
    panel.setDrivers(nullptr, nullptr);
    return picture;
}

// The settings window of panel 1 as its button on "Sistem Ayarları" opens
// it, grabbed once it stands.
QPixmap grabPanelSettingsOfSlot1(Stage &s)
{
    auto *list = s.window().findChild<QTableView *>(QStringLiteral("FlexPanel"));
    auto *open = s.window().findChild<QPushButton *>(QStringLiteral("cmdPanelSettings"));
    if (!list || !open)
        return {};
    // Slot 1's row is made current, so the button opens panel 1's settings.
    list->setCurrentIndex(list->model()->index(panels::PanelListModel::rowOfSlot(1), 0));
    return grabWindowDuring([open] { open->click(); }, "frmPanelSettings");
}

// The panel settings window of panel 1 on its page Genel, its capacity
// frame just after both zones' counters were read from the fake panel and
// a new value typed for the second.
QPixmap capacityCounters(Stage &s)
{
    // GR frames with body 01 get 0037, and any other body gets 0112.
    s.panel().setScript("GR", [](const fake::ReceivedFrame &f) {
        return fake::Answer{fake::FakePanel::reply(f, f.body == "01" ? "0037" : "0112")};
    });
    // In the file: the window shows the panel as the file holds it.
    s.context().db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel Local Capacity1] = 1, "
                                       "[Panel Local Capacity2] = 1, [Panel Local Capacity Clear1] = 0, "
                                       "[Panel Local Capacity Clear2] = 1, [Panel Local Capacity Value1] = 50, "
                                       "[Panel Local Capacity Value2] = 150 WHERE [Sira No] = 1"));
    // The capacity settings are written before show, so the window reads them.
    s.show(4, 1);
    auto &settings = module<panelsettings::PanelSettingsModule>(s);
    // owner ties the joined handler to this function's run and lives until the grab returns.
    QObject owner;
    settings.Form_Load.join(&owner, [](panelsettings::frmPanelSettings &f) {
        records::FrCapacity *frame = f.frCapacity;
        if (!frame)
            return;
        // Both counters are read from the fake panel, then a new value is typed for the second
        // zone.
        frame->cmdReadCounter_Click(0);
        frame->cmdReadCounter_Click(1);
        frame->txtCounter[1]->setText(QStringLiteral("110"));
        // The frame in sight once the window has its size.
        QTimer::singleShot(0, frame, [frame] {
            // Deferred one turn so the window has its size. The nearest scroll area up the parents
            // then brings the frame into view.
            for (QWidget *p = frame->parentWidget(); p; p = p->parentWidget())
                if (auto *area = qobject_cast<QScrollArea *>(p)) {
                    area->ensureWidgetVisible(frame);
                    break;
                }
        });
    });
    return grabPanelSettingsOfSlot1(s);
}

// A panel with a UHF reader on its second door, for the settings window.
void panelSettingsSamples(db::Database &db, quint16 port)
{
    writePanel(db, 1, 0x1A2B, QStringLiteral("Ana Giriş"),
               {QStringLiteral("Turnike"), QStringLiteral("Otopark Bariyer"), QStringLiteral("Yangın Kapısı")}, port);
    // Sets panel 1's model, the second door's model and relays, capacities, network and relay
    // times as the pages show them.
    db.exec(QStringLiteral("UPDATE PanelSettings SET [Panel Model] = 2, [Kapi2 Modeli] = 3, [Kapi2 Role Secimi] = 2, "
                           "[Kapi2 Role No] = 2, [Kapi1 Role] = 3, [Kapi2 Role] = 3, [Panel Same Tag Block] = 5, "
                           "[Panel Local Capacity1] = 1, [Panel Local Capacity Value1] = 120, "
                           "[Panel Local Capacity Value2] = 40, [SingleUart] = 1, [Buton Aktif] = -1, "
                           "[Panel Subnet1] = 255, [Panel Subnet2] = 255, [Panel Subnet3] = 255, "
                           "[Panel GW1] = 127, [Panel GW4] = 1, [Panel M1 Role] = 1, [Panel M2 Role] = 2, "
                           "[Panel M3 Role] = 1, [Panel M4 Role] = 1, [Loop Trigger Time] = 1 WHERE [Sira No] = 1"));
    // Zones are replaced, not added, so exactly two show.
    db.exec(QStringLiteral("DELETE FROM GlobalZones"));
    db.exec(QStringLiteral("INSERT INTO GlobalZones ([Global Bolge No], [Global Bolge Adi]) "
                           "VALUES (1, 'Bina'), (2, 'Otopark')"));
}

// The settings window of panel 1, opened by its button; `page` 1 shows the
// doors with the second door current.
QPixmap panelSettings(Stage &s, int page)
{
    s.show(4, 1);
    auto &settings = module<panelsettings::PanelSettingsModule>(s);
    QObject owner;
    settings.Form_Load.join(&owner, [page](panelsettings::frmPanelSettings &f) {
        // Deferred one turn of the event loop, so the page switch comes after the load handler.
        // Page 0 keeps the window's first page.
        QTimer::singleShot(0, &f, [&f, page] {
            if (page == 1) {
                f.TabPS->setCurrentIndex(1);
                // Makes the second door current in the readers grid.
                f.FlexReaders_Click(2);
            }
        });
    });
    return grabPanelSettingsOfSlot1(s);
}

// The global zones editor over a few zones (Dosya, Global Kapı Bölgeleri).
QPixmap globalZones(Stage &s)
{
    s.show(4, 1);
    // Rewritten after show and before the editor opens, so the editor reads the four zones.
    s.context().db.exec(QStringLiteral("DELETE FROM GlobalZones"));
    s.context().db.exec(QStringLiteral("INSERT INTO GlobalZones ([Global Bolge No], [Global Bolge Adi]) VALUES "
                                       "(1, 'Bina'), (2, 'Otopark'), (3, 'Depo'), (4, 'Yemekhane')"));
    return grabWindowDuring([&s] { s.window().openMenuWindow(mainwindow::MenuWindow::GlobalZones); },
                            "frmPanelGroups");
}

// The clock window beside the main window (Dosya, Panel Saat Ayarı).
QPixmap adjustClock(Stage &s)
{
    s.show(1);
    s.window().openMenuWindow(mainwindow::MenuWindow::PanelClockSettings);
    // openAdjustClock returns the window or null, and grabAndClose handles both.
    return grabAndClose(module<panelsettings::PanelSettingsModule>(s).openAdjustClock());
}


// ------------------------------------------------------------ file dialogs

// Runs trigger, which leads through the program's windows to one of its
// file dialogs or to Qt's print dialog; on the way, along(w) presses on in
// each other modal window w (from its own event loop, so that the next
// window's shows). A file dialog is sent to the data folder, where the main
// window holds the database, and drawn once it has listed it; either
// dialog is drawn over the main window and cancelled, and the windows on
// the way close as along() leaves them.
QPixmap dialogOnTheWay(Stage &s, const std::function<void()> &trigger,
                       const std::function<void(QWidget *)> &along = {})
{
    const QString folder = s.folder().path();
    QPixmap picture;
    // Each modal window is handled once, although the poll sees it on every tick while it stands.
    QList<QWidget *> handled;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || handled.contains(w))
            return;
        handled.append(w);
        // Deferred into w's own event loop, so w is already shown when this runs.
        QTimer::singleShot(0, w, [&, w] {
            auto *files = qobject_cast<QFileDialog *>(w);
            // Any other modal window is a step on the way: along presses on, and closing it lets
            // trigger continue.
            if (!files && !qobject_cast<QPrintDialog *>(w)) {
                if (along)
                    along(w);
                return;
            }
            if (files) {
                files->setDirectory(folder);
                // Listed: the backups' folder, always there, has its type.
                const QString backups = s.folder().backupFolder();
                auto *model = files->findChild<QFileSystemModel *>();
                QElapsedTimer waited;
                waited.start();
                // Waits, up to kSceneWaitMs, until the backups folder's Type column (column 2 of
                // QFileSystemModel) is filled, so the grab shows a finished listing.
                while (model && waited.elapsed() < kSceneWaitMs &&
                       model->index(backups).siblingAtColumn(2).data().toString().isEmpty())
                    Stage::settle(20);
            }
            Stage::settle(200);
            // Drawn over the main window's grab; reject() then ends the dialog, as both dialog
            // types are QDialogs.
            picture = composeOver(s.grab(), *w);
            qobject_cast<QDialog *>(w)->reject();
        });
    });
    poll.start();
    trigger();
    // trigger returns once every window on the way has closed. picture is null if no dialog came.
    poll.stop();
    return picture;
}

QPixmap fileDialogBackup(Stage &s)
{
    s.window().openMenuWindow(mainwindow::MenuWindow::EmployeeReports);
    reports::frmReports *w = module<reports::ReportsModule>(s).employeeReports();
    if (!w)
        return {};
    w->opsDBType_Click(1);
    const QPixmap picture = dialogOnTheWay(s, [w] { w->cmdSelectDB_Click(); });
    w->close();
    return picture;
}

QPixmap fileDialogImport(Stage &s)
{
    s.show(4, 3);
    return dialogOnTheWay(s, [&s] { s.window().openMenuWindow(mainwindow::MenuWindow::Import); },
                             [](QWidget *w) {
                                 // In the import window, the users-file button opens the file
                                 // dialog from inside along. The window is closed once that dialog
                                 // is cancelled.
                                 if (auto *import = qobject_cast<masterdata::frmImport *>(w))
                                     import->cmdSelectUsersExcel_Click();
                                 w->close();
                             });
}

QPixmap fileDialogPhoto(Stage &s)
{
    s.show(4, 3);
    cardholders::CardHolderPhotos *photos = module<cardholders::CardHoldersModule>(s).cardHolderPhotos();
    if (!photos)
        return {};
    return dialogOnTheWay(s, [photos] { photos->cmdFromFile_Click(); });
}

// The print preview of Personel Raporları, and what its action opens:
// "PDF Olarak Kaydet" (cmdSavePdf) or "Yazdır" (cmdPrint, Qt's print
// dialog).
QPixmap fromPreview(Stage &s, const char *action)
{
    s.window().openMenuWindow(mainwindow::MenuWindow::EmployeeReports);
    reports::frmReports *w = module<reports::ReportsModule>(s).employeeReports();
    if (!w)
        return {};
    // cmdPrint opens the preview. along then triggers the action named action in it, whose dialog
    // is drawn, and closes the preview afterwards.
    const QPixmap picture = dialogOnTheWay(s, [w] { w->cmdPrint_Click(); }, [action](QWidget *preview) {
        if (auto *pressed = preview->findChild<QAction *>(QString::fromLatin1(action)))
            pressed->trigger();
        preview->close();
    });
    w->close();
    return picture;
}

} // namespace

const std::vector<Scene> &scenes()
{
    // The port is read from the stage when the seed runs, not when the list is built, since each
    // drawScene has its own stage.
    const auto withPanel = [](void (*seed)(db::Database &, quint16)) {
        return [seed](Stage &s) { return Seed([seed, &s](db::Database &db) { seed(db, s.panel().port()); }); };
    };
    // plain wraps a seed that needs only the database; none gives an empty seed.
    const auto plain = [](void (*seed)(db::Database &)) { return [seed](Stage &) { return Seed(seed); }; };
    const auto none = [](Stage &) { return Seed(); };
    // A prepare step that draws a photo in the given two colours into the stage's photos folder.
    const auto photo = [](const char *file, QColor background, QColor figure) {
        return [file, background, figure](Stage &s) {
            return drawPhoto(QDir(s.photosFolder()).filePath(QString::fromLatin1(file)), background, figure);
        };
    };
    const auto nothing = [](Stage &) { return true; };
    // Built once. The order here is the order of --list and --all. Each entry holds the name, the
    // description, the stage's sampleCardHolders option, the seed factory, the prepare step and
    // the draw function.
    static const std::vector<Scene> all = {
        {"mainwindow", "the main window on Sistem Ayarları, Geçiş Verileri", false, plain(mainWindowSamples), nothing,
         mainWindow},
        {"cardholders", "the card-holder sub-page with sample card holders and a photo", false,
         plain(cardHolderSamples), photo("ayse.jpg", {0xdd, 0xe6, 0xee}, {0x5b, 0x6f, 0x86}), cardHolders},
        {"daily-send", "the daily send's progress window half way, over the card-holder sub-page", false,
         plain(cardHolderSamples), photo("ayse.jpg", {0xdd, 0xe6, 0xee}, {0x5b, 0x6f, 0x86}), dailySend},
        {"quickstart-search", "Panel Ara answered by the fake panel, on a quick-start station", true, none, nothing,
         quickstartSearch},
        {"login", "the log-in Sisteme Giriş with the administrator's name", true, none, nothing, login},
        {"first-password", "the accounts editor of a database without an administrator password", true, none,
         nothing, firstPassword},
        {"visitors", "the visitor page with visits and the doors of the visit's group", false,
         withPanel(visitorSamples), photo("burak.jpg", {0xe9, 0xe2, 0xd6}, {0x7a, 0x5c, 0x48}), visitors},
        {"webcam", "the webcam window with the fake camera's picture", false, withPanel(visitorSamples), nothing,
         webcam},
        {"live-camera", "the live camera window showing the fake camera's picture", false, none, nothing,
         liveCamera},
        {"monitoring", "Canlı İzleme with five panels, door states and the morning's records", false,
         withPanel(monitoringSamples), nothing, monitoring},
        {"monitoring-details", "Canlı İzleme on a granted passage, its photo and snapshot side by side", false,
         withPanel(monitoringDetailSamples),
         [](Stage &s) {
             // Makes the Snapshots folder, then the holder's photo and the snapshot the seed's
             // rows name. The && chain stops at the first failure.
             return QDir(s.folder().path()).mkpath(QStringLiteral("Snapshots"))
                    && drawPhoto(QDir(s.photosFolder()).filePath(QStringLiteral("mehmet.jpg")), {0xdd, 0xe6, 0xee},
                              {0x5b, 0x6f, 0x86})
                    && drawPhoto(QDir(s.folder().path()).filePath(QStringLiteral("Snapshots/lobi-0911.jpg")),
                                 {0x6e, 0x74, 0x7a}, {0x2f, 0x3a, 0x44});
         },
         monitoringDetails},
        {"accessdata", "Geçiş Verileri with the morning's records of five panels", false,
         withPanel(monitoringSamples), nothing, mainWindow},
        {"relay-schedule", "Kapı İşlemleri on panel 1's Tuesday with three active slots", false,
         plain(relayScheduleSamples), nothing, relaySchedule},
        {"accessgroups", "the access-group sub-page with groups, panels and door rights", false,
         withPanel(groupSamples), nothing, accessGroups},
        {"daily-permissions", "the daily-permission list of the group Kantin", false, plain(calendarSamples), nothing,
         dailyPermissions},
        {"monitor-setup", "Canlı İzleme Ayarları, the live events the station does not take", false,
         plain([](db::Database &db) { exec(db, "UPDATE ProgInit SET LiveUnknownInvalid = -1"); }), nothing,
         monitorSetup},
        {"group-calendars", "the group calendar editor (Dosya, Geçiş Grup Takvimleri)", false,
         plain(calendarSamples), nothing, groupCalendars},
        {"companies", "the company editor (Dosya, Şirket Tanımları)", false, plain(companySamples), nothing,
         companies},
        {"import", "the import window (Dosya, Dış Veri Al) with staged card holders and groups", false,
         plain(importSamples), nothing, importWindow},
        {"cameras", "the camera editor (Dosya, Kameralar) with three cameras at two panels' doors", false,
         withPanel(cameraSamples), nothing, cameraEditor},
        {"timegroups", "the time-group sub-page with time groups of several types", false, plain(timeGroupSamples),
         nothing, timeGroups},
        {"timegroup-settings", "Zaman Bölge Ayarları of the first time group", false, plain(timeGroupSamples),
         nothing, timeGroupSettings},
        {"record-download", "Geçiş Verileri after the fake panel's 312 records were downloaded", false,
         plain(mainWindowSamples), nothing, recordDownload},
        {"receiving-all-logs", "the daily download's window after a job over two fake panels", false,
         [](Stage &s) {
             // Each panel answers at its own fake panel's port, as receivingAllLogs loads both.
             return Seed([&s](db::Database &db) {
                 writePanel(db, 1, 0x1A2B, QStringLiteral("Ana Giriş"), {QStringLiteral("Turnike")}, s.panel().port());
                 writePanel(db, 2, 0x1A2C, QStringLiteral("Otopark"), {QStringLiteral("Bariyer")},
                            s.secondPanel().port());
             });
         },
         nothing, receivingAllLogs},
        {"door-page", "Kapı İşlemleri after a door command on all panels: accepted, refused, unreachable", false,
         [](Stage &s) {
             return Seed([&s](db::Database &db) {
                 // Panels 1 to 4 share the fake panel's port; doorPage's script tells them apart
                 // by address.
                 const quint16 port = s.panel().port();
                 writePanel(db, 1, 0x4A01, QStringLiteral("Ana Giriş"), {QStringLiteral("Turnike")}, port);
                 writePanel(db, 2, 0x4A02, QStringLiteral("Yemekhane"), {QStringLiteral("Giriş")}, port);
                 writePanel(db, 3, 0x4A03, QStringLiteral("Otopark"), {QStringLiteral("Bariyer")}, port);
                 writePanel(db, 4, 0x4A04, QStringLiteral("Arşiv"), {QStringLiteral("Arşiv Kapısı")}, port);
                 // On loopback, where nobody listens.
                 writePanel(db, 5, 0x4A05, QStringLiteral("Sunucu Odası"), {QStringLiteral("Kabin")}, 1);
             });
         },
         nothing, doorPage},
        {"access-data-proc", "Veritabanı İşlemleri ve Yedekleme with a weekly backup on Thursdays", false,
         plain([](db::Database &db) { exec(db, "UPDATE ProgInit SET [BackupPeriode] = 3, [BackupDay] = 5"); }),
         nothing, accessDataProc},
        {"access-data-deleting", "Veritabanı İşlemleri ve Yedekleme while every access record goes, with the count",
         false, plain(deletionSamples), nothing, accessDataDeleting},
        {"other-terminals", "the other makers' terminals after a download from two fake terminals", false,
         plain(mainWindowSamples), nothing, otherTerminals},
        {"report-cardholders", "Personel Raporları on the morning's granted passages", false,
         plain(mainWindowSamples), nothing, reportCardHolders},
        {"report-visitors", "Ziyaretçi Raporları on the day's granted visitor passages", false,
         plain(visitorReportSamples), nothing, reportVisitors},
        {"report-other", "Diğer Geçiş Raporlar on a day's door operations", false, plain(otherEventsSamples),
         nothing, reportOther},
        {"attendance", "Gelenler of one zone on a morning, with the zone's name in every row", false,
         plain(mainWindowSamples), nothing, reportAttendance},
        {"attendance-print", "the printed page of that Gelenler list, drawn from its PDF by pdftoppm", false,
         plain(mainWindowSamples), nothing, attendancePrint},
        {"report-print", "the printed page of Personel Raporları's granted passages by name, drawn from its PDF by "
                         "pdftoppm",
         false, plain(mainWindowSamples), nothing, reportPrint},
        {"staff-list", "Personel Listeleri of the staff allowed into one zone, its name on every line", false,
         plain(staffListSamples), nothing, reportStaffList},
        {"inside-outside", "İçerdekiler of the first zone: who entered it last and has not left", false,
         plain(mainWindowSamples), nothing, reportInOut},
        {"capacity-counters", "the panel settings window of panel 1 after its capacity frame read the counters",
         false, none, nothing, capacityCounters},
        {"panel-settings-genel", "the panel settings window of panel 1 on its page Genel", false,
         withPanel(panelSettingsSamples), nothing, [](Stage &s) { return panelSettings(s, 0); }},
        {"panel-settings-kapilar", "the panel settings window of panel 1 on its page Kapılar, door 2 current", false,
         withPanel(panelSettingsSamples), nothing, [](Stage &s) { return panelSettings(s, 1); }},
        {"global-zones", "the global zones editor (Dosya, Global Kapı Bölgeleri) with four zones", false, none,
         nothing, globalZones},
        {"adjust-clock", "Panel Saat Ayarı (Dosya) on Tüm Paneller with the PC clock", false, none, nothing,
         adjustClock},
        {"filedialog-backup", "Yedek Veritabanı Seç of Personel Raporları, one folder up in the data folder", false,
         plain(mainWindowSamples), nothing, fileDialogBackup},
        {"filedialog-import", "the import's file choice (Kullanıcı Dosyası Aç) in the data folder", false, none,
         nothing, fileDialogImport},
        {"filedialog-photo", "the card holder's photo choice (Dosyadan) in the data folder", false,
         plain(cardHolderSamples), photo("ayse.jpg", {0xdd, 0xe6, 0xee}, {0x5b, 0x6f, 0x86}), fileDialogPhoto},
        {"filedialog-pdf", "PDF Olarak Kaydet of a report's print preview in the data folder", false,
         plain(mainWindowSamples), nothing, [](Stage &s) { return fromPreview(s, "cmdSavePdf"); }},
        {"print-dialog", "Qt's print dialog (Yazdır) of a report's print preview", false, plain(mainWindowSamples),
         nothing, [](Stage &s) { return fromPreview(s, "cmdPrint"); }},
    };
    return all;
}

QPixmap drawScene(const Scene &scene, QString &error)
{
    // A fresh stage for each scene, so no scene sees another's data or windows.
    Stage stage;
    StageOptions options;
    options.sampleCardHolders = scene.sampleCardHolders;
    // The seed factory is called with the stage before it opens, so seeds may capture the stage's
    // fake panel ports.
    options.seed = scene.seed(stage);
    // The prepare step runs when the stage asks for its files.
    options.files = [&] { return scene.prepare(stage); };
    // A window no scene expects (a question, a log-in) would wait for an
    // operator: after a while it is closed and the scene fails.
    QString hung;
    QTimer watchdog;
    QElapsedTimer running;
    running.start();
    watchdog.setInterval(500);
    // Time is counted from the scene's start, not from the window's appearance. After
    // kSceneWaitMs, any modal window active at a tick is recorded and closed, rejected if it is a
    // dialog.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || running.elapsed() < kSceneWaitMs)
            return;
        hung = QString::fromLatin1(modal->metaObject()->className());
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    watchdog.start();
    // A stage that fails to open reports its own error.
    if (!stage.open(options)) {
        error = stage.error();
        return {};
    }
    const QPixmap picture = scene.draw(stage);
    // A window the watchdog had to close fails the scene, even if a picture was taken.
    if (!hung.isEmpty()) {
        error = QStringLiteral("an unexpected window stayed open: %1").arg(hung);
        return {};
    }
    if (picture.isNull())
        error = QStringLiteral("nothing was drawn");
    return picture;
}

} // namespace vt::shots
