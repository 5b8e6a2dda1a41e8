// vt480-visitors-screenshot --visitors <file.png>: the visitor page with a
// few sample visits and the door list of the shown visit's group.
// vt480-visitors-screenshot --webcam <file.png>: the webcam window showing
// the fake camera's picture.
// Both are drawn offscreen over a temporary data folder; nothing is sent
// anywhere and nothing is left behind but the picture.

#include "cardholders/photobuttons.h"
#include "cardholders/visitorpage.h"
#include "fakecapturedevice.h"
#include "mainwindow/datafolder.h"
#include "mainwindow/maincontext.h"
#include "panels/paneltable.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

using namespace vt;

// A drawn stand-in for a visitor's photo.
bool drawPhoto(const QString &file)
{
    // A 396 by 396 picture: a head shape, with a rounded shoulder shape below it that runs past
    // the bottom edge (262 + 200 is greater than 396) and is cut off there.
    QImage photo(396, 396, QImage::Format_RGB32);
    photo.fill(QColor(0xe9, 0xe2, 0xd6));
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7a, 0x5c, 0x48));
    p.drawEllipse(QPointF(198, 150), 78, 88);
    p.drawRoundedRect(QRectF(70, 262, 256, 200), 110, 110);
    p.end();
    // The result of saveBitmap is returned; visitorPage stops with exit code 1 when it fails.
    return cardholders::saveBitmap(photo, file);
}

struct Station
{
    // The temporary folder, and everything seeded into it, is removed when the Station is
    // destroyed.
    QTemporaryDir dir;
    db::Database db;
    QString photos;
    QString error;

    // Seeds the folder without sample card holders, so addSamples supplies the only users. On
    // failure, error holds the reason and db is left as it was.
    bool open()
    {
        const mainwindow::DataFolder folder(dir.path());
        mainwindow::SeedOptions seed;
        seed.sampleCardHolders = false;
        const auto report = mainwindow::seedLoopbackFolder(folder, seed);
        if (!report.ok) {
            error = report.error;
            return false;
        }
        auto opened = db::Database::open(folder.mainDatabase());
        if (!opened) {
            error = opened.error();
            return false;
        }
        db = std::move(opened.value());
        // The photos folder is created if missing, so drawPhoto and the register find it.
        photos = QDir(folder.path()).filePath(QString::fromLatin1(mainwindow::DataFolder::kPhotosFolder));
        QDir().mkpath(photos);
        return true;
    }
};

// Users of Kullanici Tipi 0 are the staff members and those of type 1 the visitor cards, matching
// the two pickers' queries. The results of exec are not checked.
void addSamples(db::Database &db)
{
    db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Misafir'), "
                           "(3, 'Yönetim')"));
    db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Kullanici Tipi]) VALUES "
                           "(1, 1047211, 'Ayşe', 'Yılmaz', 3, 0), (2, 1047388, 'Mehmet', 'Demir', 1, 0), "
                           "(3, 1049902, 'Zeynep', 'Kaya', 2, 0), "
                           "(20, 9990001, 'Ziyaretçi', 'Kart 1', 2, 1), (21, 9990002, 'Ziyaretçi', 'Kart 2', 2, 1)"));
    // The visitors' group may pass the front doors of panels 1 and 2.
    db.exec(QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], [Seri No], Kapi1, Kapi2, "
                           "Kapi3, Kapi4) VALUES (2, 'Misafir', 1, 4660, -1, -1, 0, 0), "
                           "(2, 'Misafir', 2, 4661, -1, 0, 0, 0), (2, 'Misafir', 3, 0, -1, -1, -1, -1), "
                           "(3, 'Yönetim', 1, 4660, -1, -1, -1, -1)"));
    struct Visit
    {
        qlonglong card;
        int cardUser;
        const char *name;
        const char *surname;
        const char *id;
        const char *plate;
        const char *day;
        const char *time;
        const char *reason;
        int group;
        int staff;
        const char *photo;
    };
    // Only the third visit names a photo; burak.jpg is drawn into the photos folder after these
    // rows are added.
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
                {{QStringLiteral(":u"), v.cardUser}, {QStringLiteral(":k"), v.card},
                 {QStringLiteral(":a"), QString::fromUtf8(v.name)}, {QStringLiteral(":s"), QString::fromUtf8(v.surname)},
                 {QStringLiteral(":t"), QString::fromUtf8(v.id)}, {QStringLiteral(":p"), QString::fromUtf8(v.plate)},
                 {QStringLiteral(":d"), QString::fromUtf8(v.day)}, {QStringLiteral(":h"), QString::fromUtf8(v.time)},
                 {QStringLiteral(":r"), QString::fromUtf8(v.reason)}, {QStringLiteral(":g"), v.group},
                 {QStringLiteral(":i"), v.staff}, {QStringLiteral(":f"), QString::fromUtf8(v.photo)}});
}

void namePanels(PanelTable &panels)
{
    const char *names[2][4] = {{"Ana Giriş", "Ana Çıkış", "Otopark", "Arka Kapı"},
                               {"B Blok Giriş", "B Blok Çıkış", "Depo", "Yangın"}};
    // Only slots 1 and 2 are filled. Their serial numbers, 4659 + slot, give 4660 and 4661, the
    // Seri No values the GroupsDetail rows use.
    for (int slot = 1; slot <= 2; ++slot) {
        PanelRecord &p = panels.slot(slot);
        p.panelId = slot;
        p.seriNo = 4659 + slot;
        for (int d = 0; d < 4; ++d) {
            // Each door name is fitted to PanelRecord::kNameWidth by fixedText; door types
            // alternate 1, 2, 1, 2.
            p.kapiAdi[size_t(d)] = fixedText(QString::fromUtf8(names[slot - 1][d]), PanelRecord::kNameWidth);
            p.kapiKapiTipi[size_t(d)] = d % 2 == 0 ? 1 : 2;
        }
    }
}

int visitorPage(const QString &target)
{
    QTextStream err(stderr);
    Station station;
    if (!station.open()) {
        err << station.error << Qt::endl;
        return 1;
    }
    addSamples(station.db);
    if (!drawPhoto(QDir(station.photos).filePath(QStringLiteral("burak.jpg")))) {
        err << "cannot draw the sample photo" << Qt::endl;
        return 1;
    }
    PanelTable panels;
    namePanels(panels);
    ScriptedMessages messages;
    OperatorSession session;
    SupervisorGate gate(session, messages, [] {});
    cardholders::EditorFlags flags;
    // A fixed clock, so any time the page takes from it is the same on every run.
    ManualClock clock(QDateTime(QDate(2025, 3, 17), QTime(9, 45, 0)));
    cardholders::VisitorPage page(
        cardholders::CardHolderServices{station.db, messages, gate, clock, flags, station.photos}, panels);
    page.open();
    // The first entry of the door list is selected, and the manual access handler does nothing.
    page.doors().selectGate(0);
    page.setManualAccessHandler([] {});
    page.resize(1180, 600);
    page.show();
    // Pending events are handled once before grab, so the picture shows the laid-out page.
    QApplication::processEvents();
    return page.grab().save(target) ? 0 : 1;
}

int webcamWindow(const QString &target)
{
    QTextStream err(stderr);
    Station station;
    if (!station.open()) {
        err << station.error << Qt::endl;
        return 1;
    }
    addSamples(station.db);
    PanelTable panels;
    ScriptedMessages messages;
    OperatorSession session;
    SupervisorGate gate(session, messages, [] {});
    cardholders::EditorFlags flags;
    cardholders::VisitorPage page(
        cardholders::CardHolderServices{station.db, messages, gate, systemClock(), flags, station.photos}, panels);
    // The device factory must be set before the webcam window opens, so the window uses the fake
    // camera.
    page.photos().setDeviceFactory([] { return std::make_unique<fake::FakeCaptureDevice>(); });
    page.open();
    page.photos().openWebcam(page.photoOwner());
    cardholders::frmWebcam *window = page.photos().webcam();
    // A null window means openWebcam did not open one; the run then fails with exit code 1.
    if (!window) {
        err << "the webcam window did not open" << Qt::endl;
        return 1;
    }
    QApplication::processEvents();
    return window->grab().save(target) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Fewer than two arguments, or a first argument other than the two modes, gives the usage line
    // and exit code 64.
    if (argc < 3 || (mode != QLatin1String("--visitors") && mode != QLatin1String("--webcam"))) {
        err << "usage: vt480-visitors-screenshot --visitors|--webcam <file.png>" << Qt::endl;
        return 64;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    return mode == QLatin1String("--visitors") ? visitorPage(target) : webcamWindow(target);
}
