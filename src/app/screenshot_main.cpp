// vt480-screenshot <file.png>: the main window of a loopback station with a
// few sample rows, drawn offscreen, for the documentation. It sends nothing
// and leaves nothing behind but the picture.

#include "app/modules.h"
#include "mainwindow/datafolder.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/startupstate.h"
#include "settings/configstore.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc < 2) {
        err << "usage: vt480-screenshot <file.png>" << Qt::endl;
        return 64;
    }
    QTemporaryDir dir;
    const vt::mainwindow::DataFolder folder(dir.path());
    vt::mainwindow::SeedOptions seed;
#ifdef VT_DEFAULT_LANG_DB
    seed.languageDatabaseSource = QStringLiteral(VT_DEFAULT_LANG_DB);
#endif
    const auto report = vt::mainwindow::seedLoopbackFolder(folder, seed);
    if (!report.ok) {
        err << report.error << Qt::endl;
        return 1;
    }
    {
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
                         {QStringLiteral(":t"), QStringLiteral("2025-03-17 0%1:%2:00").arg(8 + k).arg(10 + i * 7)},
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
    window.selectPage(4);
    window.selectSubPage(4);
    // The clock as the first tick would show it (a tick here would also run
    // the sample station's first backup).
    const QDateTime now = QDateTime::currentDateTime();
    window.control<QLabel>(QStringLiteral("lblDate"))->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
    window.control<QLabel>(QStringLiteral("lblClock"))->setText(now.toString(QStringLiteral("HH:mm:ss")));
    QApplication::processEvents();
    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
    window.clockTimer()->stop();
    return saved ? 0 : 1;
}
