// vt480-pageshots <folder>: draws the live monitoring page (monitoring.png)
// and the access-data page (accessdata.png) of a sample station offscreen,
// each standing on its own over a temporary database. It sends nothing and
// leaves nothing behind but the pictures.

#include "devices/cameraicon.h"
#include "database/schema.h"
#include "monitoring/monitoringpage.h"
#include "panels/panelstation.h"
#include "platform/fileopener.h"
#include "records/accessdatapage.h"
#include "settings/configrecord.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Fills the temporary database with two companies, departments, blocks, groups and cameras, six
// users and 28 AccessDatas rows; no exec result is checked, so a failed insert only leaves that
// row out of the pictures.
void sampleData(vt::db::Database &db)
{
    db.exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Veltrano'), ('Kuzey Lojistik')"));
    db.exec(QStringLiteral("INSERT INTO Departmanlar (Adi) VALUES ('Üretim'), ('Muhasebe')"));
    db.exec(QStringLiteral("INSERT INTO Bloklar (Adi) VALUES ('A Blok'), ('B Blok')"));
    db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Yönetim')"));
    db.exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Adi], [Panel ID], [Kapi ID]) "
                           "VALUES (1, 'Lobi', 1, 1), (2, 'Otopark', 3, 2)"));
    const QStringList names = {QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Demir"),
                               QStringLiteral("Zeynep Kaya"),  QStringLiteral("Ali Çelik"),
                               QStringLiteral("Elif Şahin"),   QStringLiteral("Can Öztürk")};
    for (int i = 0; i < names.size(); ++i) {
        // Each name holds exactly one blank, so parts always has two entries: the first name and
        // the surname.
        const QStringList parts = names.at(i).split(u' ');
        // User i gets ID i+1 and card 4200100 + 37·i. Company and department alternate 1, 2, the
        // block runs 1, 1, 2, 2, 1, 1, and only the first user is in group 2. For example, i = 2
        // gives ID 3, card 4200174, plate "34 VT 122" and flat 5.
        db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Departman No], [Blok No], "
                               "[Grup No], Plaka, Daire) VALUES (:id, :card, :a, :s, :co, :dep, :blk, :grp, :plate, :flat)"),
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
    // A morning of passages, a refused card, an anti-passback violation and
    // a few door operations.
    const QDateTime start(QDate(2025, 3, 17), QTime(8, 2, 11));
    for (int k = 0; k < 24; ++k) {
        // (k·5) % 6 + 1 gives 1, 6, 5, 4, 3, 2 for k = 0..5. Because 5 and 6 share no factor,
        // every six consecutive events cover all six users.
        const int user = 1 + (k * 5) % names.size();
        // Only events 7, 15 and 19 take codes 0, 2 and 4; every other passage has code 1.
        const int kod = k == 7 ? 0 : k == 15 ? 2 : k == 19 ? 4 : 1;
        db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod) "
                               "VALUES (:p, :d, :id, :card, :t, :dir, :kod)"),
                {{QStringLiteral(":p"), 1 + k % 3},
                 {QStringLiteral(":d"), 1 + k % 2},
                 {QStringLiteral(":id"), kod == 4 ? 0 : user},
                 {QStringLiteral(":card"), kod == 4 ? 9912345 : 4200100 + (user - 1) * 37},
                 {QStringLiteral(":t"), vt::db::dateTimeValue(start.addSecs(k * 173))},
                 {QStringLiteral(":dir"), k % 2},
                 {QStringLiteral(":kod"), kod}});
    }
    // Four door-operation rows on panels 1..4, door 1, with card 0 and both ID and Kod set to
    // 5..8. They fall 600, 1500, 2400 and 3300 s after the start, among the passages.
    for (int k = 0; k < 4; ++k)
        db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, [Gecis Tipi], Kod) "
                               "VALUES (:p, :d, :op, 0, :t, 0, :op)"),
                {{QStringLiteral(":p"), 1 + k},
                 {QStringLiteral(":d"), 1},
                 {QStringLiteral(":op"), 5 + k},
                 {QStringLiteral(":t"), vt::db::dateTimeValue(start.addSecs(600 + k * 900))}});
}

void configure(vt::PanelTable &panels, int slot, const QString &name, const QStringList &doors)
{
    vt::PanelRecord &p = panels.slot(slot);
    p.panelId = slot;
    p.ipText = vt::fixedText(QStringLiteral("127.0.0.%1").arg(10 + slot), vt::PanelRecord::kIpTextWidth);
    p.connectPort = 1001;
    p.serialHigh = 0x4A;
    p.serialLow = slot;
    p.panelAdi = vt::fixedText(name, 16);
    for (int d = 0; d < 4; ++d)
        p.kapiAdi[size_t(d)] = vt::fixedText(doors.value(d), 16);
}

// Showing the page and running the event loop once lets it lay out and paint before grab. A failed
// write is reported on stderr, and main then exits with 1.
bool save(QWidget &page, const QString &path, QTextStream &err)
{
    page.show();
    QApplication::processEvents();
    if (!page.grab().save(path)) {
        err << "cannot write " << path << Qt::endl;
        return false;
    }
    return true;
}

// Refuses every open, so the access-data page opens no file while it is drawn.
class NoOpener final : public vt::FileOpener
{
public:
    bool openFile(const QString &) override { return false; }
};

} // namespace

int main(int argc, char **argv)
{
    // QApplication must exist before any widget or pixmap is made.
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: vt480-pageshots <folder>" << Qt::endl;
        // Exit code 64 for a missing folder argument; 1 for a database or write failure.
        return 64;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // QTemporaryDir removes itself and the database in it when main returns.
    QTemporaryDir dir;
    auto created = vt::schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
    if (!created) {
        err << created.error() << Qt::endl;
        return 1;
    }
    // db refers into created, which lives until main returns, so both pages built below outlive no
    // database.
    vt::db::Database &db = created.value();
    sampleData(db);
    // The icon is seeded into the same folder the pages receive as dir.path().
    vt::devices::seedCameraIcon(dir.path());

    vt::PanelTable panels;
    configure(panels, 1, QStringLiteral("Ana Giriş"), {QStringLiteral("Turnike 1"), QStringLiteral("Turnike 2"),
                                                      QStringLiteral("Personel"), QStringLiteral("Ziyaretçi")});
    configure(panels, 2, QStringLiteral("Yemekhane"), {QStringLiteral("Giriş"), QStringLiteral("Çıkış")});
    configure(panels, 3, QStringLiteral("Otopark"), {QStringLiteral("Bariyer Giriş"), QStringLiteral("Bariyer Çıkış"),
                                                    QStringLiteral("Yaya")});
    configure(panels, 4, QStringLiteral("Arşiv"), {QStringLiteral("Arşiv Kapısı")});
    configure(panels, 5, QStringLiteral("Sunucu Odası"), {QStringLiteral("Kabin"), QStringLiteral("Oda")});
    const vt::panels::StationAccess station = vt::panels::StationAccess::serverStation();
    vt::monitoring::DoorStates line{};
    vt::monitoring::DoorStates door{};
    for (int p = 1; p <= 64; ++p)
        for (int d = 1; d <= 4; ++d) {
            line[size_t(p)][size_t(d)] = 2;
            door[size_t(p)][size_t(d)] = 3;
        }
    // Panels 1..3 report: most lines up, one down; doors open and closed.
    const int reported[3][4][2] = {{{0, 2}, {0, 1}, {0, 2}, {1, 3}},
                                   {{0, 2}, {0, 2}, {2, 3}, {2, 3}},
                                   {{0, 1}, {0, 2}, {0, 2}, {2, 3}}};
    for (int p = 0; p < 3; ++p)
        for (int d = 0; d < 4; ++d) {
            line[size_t(p + 1)][size_t(d + 1)] = reported[p][d][0];
            door[size_t(p + 1)][size_t(d + 1)] = reported[p][d][1];
        }

    vt::ConfigRecord config;
    vt::Translator translator(config);
    vt::ScriptedMessages messages;
    vt::OperatorSession session;
    // The gate gets an empty callback, so nothing runs when it calls back.
    vt::SupervisorGate gate(session, messages, [] {});

    {
        // Each page sits in its own block, so the monitoring page is destroyed before the
        // access-data page is built over the same database.
        vt::monitoring::MonitoringPage page(
            {db, panels, station, line, door, translator, messages, gate, dir.path(), nullptr, nullptr});
        page.setMonitorSetupOpener([] {});
        page.resize(1480, 640);
        // InitFlexMonitor runs before the per-panel updates that paint its rows.
        page.InitFlexMonitor();
        // Paints the rows of the five configured panels from the line and door tables.
        for (int p = 1; p <= 5; ++p)
            page.UpdateStatusData(p);
        // Puts "Dolu", the text PanelStatus writes for a full zone, into panel 3's message cell.
        page.UpdateMesajData(QStringLiteral("Dolu"), 3);
        page.SelectMonitorPanel(2);
        page.TabMonitoring_Click(1);
        if (!save(page, out.filePath(QStringLiteral("monitoring.png")), err))
            return 1;
    }
    {
        NoOpener opener;
        // The page gets NoOpener and the temporary folder, so it neither opens files nor reads
        // outside that folder.
        vt::records::AccessDataPage page({db, station, translator, messages, gate, opener, dir.path()});
        page.setAccessDataProcOpener([] {});
        page.resize(1180, 520);
        if (!save(page, out.filePath(QStringLiteral("accessdata.png")), err))
            return 1;
    }
    // Reached only when both pictures were written.
    return 0;
}
