// vt480-screenshot <file.png>: the main window of a loopback station with a
// few sample rows, drawn offscreen, for the documentation. It sends nothing
// and leaves nothing behind but the picture.
// vt480-screenshot --cardholders <file.png>: the main window on its
// card-holder sub-page, with sample card holders, a photo and the panel
// frames below the list.
// vt480-screenshot --daily-send <file.png>: the daily send's progress window
// in the middle of its job (one failure shown, the bar part way) over the
// main window on its card-holder sub-page, which the job keeps disabled.

#include "app/modules.h"
#include "cardholders/frmsendingusersallpanels.h"
#include "mainwindow/datafolder.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/maincontext.h"
#include "settings/configstore.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimeEdit>
#include <QDir>
#include <QPainter>
#include <QDateTime>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// A drawn stand-in for a card holder's photo.
bool drawPhoto(const QString &file)
{
    QImage photo(396, 396, QImage::Format_RGB32);
    photo.fill(QColor(0xdd, 0xe6, 0xee));
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5b, 0x6f, 0x86));
    p.drawEllipse(QPointF(198, 150), 78, 88);
    p.drawRoundedRect(QRectF(70, 262, 256, 200), 110, 110);
    p.end();
    return photo.save(file, "JPG");
}

// Sample card holders with their companies, departments, blocks and
// groups, and a photo in the photo folder.
bool seedCardHolders(const vt::mainwindow::DataFolder &folder, QTextStream &err)
{
    auto opened = vt::db::Database::open(folder.mainDatabase());
    if (!opened) {
        err << opened.error() << Qt::endl;
        return false;
    }
    vt::db::Database &db = opened.value();
    const QString photos = QDir(folder.path()).filePath(QString::fromLatin1(vt::mainwindow::DataFolder::kPhotosFolder));
    QDir().mkpath(photos);
    if (!drawPhoto(QDir(photos).filePath(QStringLiteral("ayse.jpg")))) {
        err << "cannot draw the sample photo" << Qt::endl;
        return false;
    }
    db.exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Veltrano'), ('Anadolu Lojistik')"));
    db.exec(QStringLiteral("INSERT INTO Departmanlar (Adi) VALUES ('Bilgi İşlem'), ('Muhasebe'), ('Güvenlik')"));
    db.exec(QStringLiteral("INSERT INTO Bloklar (Adi) VALUES ('A Blok'), ('B Blok')"));
    db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Yönetim'), "
                           "(3, 'Misafir')"));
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
    for (const Sample &u : samples)
        db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Departman No], "
                               "[Blok No], [Grup No], [Kullanici Tipi], Plaka, Resim, Sifre, Daire, "
                               "TCKimlik, Adres, [Gecici Grup Tarih], [Gecici Grup Saat]) VALUES (:id, :card, :a, "
                               ":s, :c, :d, :b, :g, :t, :p, :r, '1234', 12, '12345678901', "
                               "'Atatürk Bulvarı 101, Çankaya, Ankara', '2025-12-31', '18:00:00')"),
                {{QStringLiteral(":id"), u.id}, {QStringLiteral(":card"), u.card},
                 {QStringLiteral(":a"), QString::fromUtf8(u.name)}, {QStringLiteral(":s"), QString::fromUtf8(u.surname)},
                 {QStringLiteral(":c"), u.company}, {QStringLiteral(":d"), u.department},
                 {QStringLiteral(":b"), u.block}, {QStringLiteral(":g"), u.group}, {QStringLiteral(":t"), u.type},
                 {QStringLiteral(":p"), QString::fromUtf8(u.plate)}, {QStringLiteral(":r"), QString::fromUtf8(u.photo)}});

    return true;
}

// The progress window as the window manager shows it: a title bar with
// the window's caption and a thin frame, over the main window's picture.
QPixmap composeOver(const QPixmap &main, QWidget &dialog)
{
    const QPixmap inner = dialog.grab();
    const QPalette pal = dialog.palette();
    constexpr int kBorder = 1;
    const int title = dialog.fontMetrics().height() + 10;
    const QSize outer(inner.width() + 2 * kBorder, inner.height() + title + 2 * kBorder);
    const QPoint at((main.width() - outer.width()) / 2, (main.height() - outer.height()) / 2);

    QPixmap picture = main;
    QPainter p(&picture);
    p.fillRect(QRect(at + QPoint(4, 4), outer), QColor(0, 0, 0, 60)); // a soft shadow
    p.fillRect(QRect(at, outer), pal.color(QPalette::Dark));
    p.fillRect(QRect(at + QPoint(kBorder, kBorder), QSize(inner.width(), title)), pal.color(QPalette::Highlight));
    p.setPen(pal.color(QPalette::HighlightedText));
    p.setFont(dialog.font());
    p.drawText(QRect(at + QPoint(kBorder + 8, kBorder), QSize(inner.width() - 16, title)),
               Qt::AlignVCenter | Qt::AlignLeft, dialog.windowTitle());
    p.drawPixmap(at + QPoint(kBorder, kBorder + title), inner);
    p.end();
    return picture;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QString usage = QStringLiteral("usage: vt480-screenshot [--cardholders | --daily-send] <file.png>");
    if (argc < 2) {
        err << usage << Qt::endl;
        return 64;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const bool dailySend = mode == QLatin1String("--daily-send");
    const bool cardHolders = dailySend || mode == QLatin1String("--cardholders");
    if (cardHolders && argc < 3) {
        err << usage << Qt::endl;
        return 64;
    }
    const QString target = QString::fromLocal8Bit(argv[cardHolders ? 2 : 1]);
    QTemporaryDir dir;
    const vt::mainwindow::DataFolder folder(dir.path());
    vt::mainwindow::SeedOptions seed;
    seed.sampleCardHolders = false; // the pictures bring samples of their own
#ifdef VT_DEFAULT_LANG_DB
    seed.languageDatabaseSource = QStringLiteral(VT_DEFAULT_LANG_DB);
#endif
    const auto report = vt::mainwindow::seedLoopbackFolder(folder, seed);
    if (!report.ok) {
        err << report.error << Qt::endl;
        return 1;
    }
    if (cardHolders && !seedCardHolders(folder, err))
        return 1;
    if (!cardHolders) {
        auto opened = vt::db::Database::open(folder.mainDatabase());
        if (!opened) {
            err << opened.error() << Qt::endl;
            return 1;
        }
        vt::db::Database &db = opened.value();
        db.exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Veltrano')"));
        db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel')"));
        const QStringList names = {QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Demir"),
                                   QStringLiteral("Zeynep Kaya"), QStringLiteral("Ali Çelik")};
        for (int i = 0; i < names.size(); ++i) {
            const QStringList parts = names.at(i).split(u' ');
            db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Grup No]) "
                                   "VALUES (:id, :card, :a, :s, 1, 1)"),
                    {{QStringLiteral(":id"), i + 1}, {QStringLiteral(":card"), 1000 + i},
                     {QStringLiteral(":a"), parts.at(0)}, {QStringLiteral(":s"), parts.at(1)}});
            for (int k = 0; k < 3; ++k)
                db.exec(QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], ID, [Kart ID], Tarih, "
                                       "[Gecis Tipi], Kod) VALUES (1, :door, :id, :card, :t, :dir, 1)"),
                        {{QStringLiteral(":door"), 1 + k % 2}, {QStringLiteral(":id"), i + 1},
                         {QStringLiteral(":card"), 1000 + i},
                         {QStringLiteral(":t"), QStringLiteral("2025-03-17 %1:%2:00").arg(8 + k, 2, 10, QLatin1Char('0')).arg(10 + i * 7)},
                         {QStringLiteral(":dir"), k % 2}});
        }
    }

    vt::ConfigStore config(folder.path());
    vt::Translator translator(config.config());
    vt::ScriptedMessages messages;
    vt::mainwindow::MainContext context(folder, config, translator, messages);
    vt::mainwindow::frmMain window(context);
    vt::mainwindow::installModules(window, context);
    window.logIn = [&context](const QString &) {
        context.session.loggedInAs(QStringLiteral("david"), true);
        return true;
    };
    if (window.Form_Load().outcome != vt::mainwindow::StartupOutcome::Ready) {
        err << messages.texts().join(u'\n') << Qt::endl;
        return 1;
    }
    window.show();
    // The card-holder page needs more room than the start size gives it.
    if (cardHolders)
        window.resize(1400, 900);
    window.selectPage(4);
    window.selectSubPage(cardHolders ? 3 : 4);
    // The clock as the first tick would show it (a tick here would also run
    // the sample station's first backup).
    const QDateTime now = QDateTime::currentDateTime();
    window.control<QLabel>(QStringLiteral("lblDate"))->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
    window.control<QLabel>(QStringLiteral("lblClock"))->setText(now.toString(QStringLiteral("HH:mm:ss")));
    QApplication::processEvents();
    bool saved = false;
    if (dailySend) {
        // The job's window, drawn as its job leaves it half way; nothing is
        // sent.
        int cancel = 0;
        // The daily send as the operator set it up (shown only: nothing is
        // saved).
        window.control<QCheckBox>(QStringLiteral("chkDailySendUser"))->setChecked(true);
        window.control<QTimeEdit>(QStringLiteral("dtDailySendUserTime"))->setTime(QTime(3, 0));
        vt::cardholders::frmSendingUsersAllPanels progress(&cancel, &translator, &window);
        window.setEnabled(false);
        progress.openWindow();
        // The bar counts the list's eight card holders; the fourth was refused.
        progress.showProgress(8);
        progress.setProgressValue(5);
        progress.setProcessText(QStringLiteral("4 nolu kullanıcı 1 nolu panele gönderilemedi"));
        progress.adjustSize();
        QApplication::processEvents();
        saved = composeOver(window.grab(), progress).save(target);
        progress.closeWindow();
    } else {
        saved = window.grab().save(target);
    }
    window.clockTimer()->stop();
    return saved ? 0 : 1;
}
