// vt480-calendars-screenshot --daily-permissions|--group-calendars <file.png>:
// the daily-permission list of a sample group, or the group calendar editor
// over sample calendars, drawn offscreen for the documentation. It sends
// nothing.

#include "database/schema.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"
#include "timegroups/dailypermission.h"
#include "timegroups/frmdailypermission.h"
#include "timegroups/frmtimezonecalendar.h"
#include "timegroups/groupcalendar.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextStream>

using namespace vt;
using namespace vt::timegroups;

namespace {

// Adds three groups and six users of group 2, then sets names, types, groups, dates and times on
// calendars 1 to 3. Those calendar rows must already exist from createMainDatabase; an UPDATE that
// matches no row is not a failure. Filling stops at the first statement db.exec refuses.
bool fill(db::Database &db)
{
    const char *statements[] = {
        "INSERT INTO GroupsMaster ([Grup No], [Grup Adi], [Gunluk Onay Gerekli]) VALUES "
        "(1, 'Genel', 0), (2, 'Kantin', -1), (3, 'Yönetim', 0)",
        "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Grup No], [Gunluk Gecis Onayi]) VALUES "
        "(101, 4410021, 'Ayşe', 'Yılmaz', 2, -1), (102, 4410022, 'Mehmet', 'Kaya', 2, 0), "
        "(105, 4410025, 'Zeynep', 'Demir', 2, -1), (117, 4410037, 'Ali', 'Çelik', 2, 0), "
        "(125, 4410045, 'Fatma', 'Şahin', 2, -1), (130, 4410050, 'Emre', 'Aydın', 2, -1)",
        "UPDATE TimeZoneCalendar SET [Grup Takvimi Adi] = 'Yaz Tatili', [Grup Takvimi Tipi] = 'İki Tarih Arası', "
        "[Grup No 1] = 1, [Grup No 2] = 2, [Tarih 1] = '2026-07-01', [Tarih 2] = '2026-08-31' "
        "WHERE [Grup Takvimi No] = 1",
        "UPDATE TimeZoneCalendar SET [Grup Takvimi Adi] = 'Öğle Arası', [Grup Takvimi Tipi] = 'İki Saat Arası', "
        "[Grup No 1] = 2, [Saat 1] = '12:00:00', [Saat 2] = '13:30:00' WHERE [Grup Takvimi No] = 2",
        "UPDATE TimeZoneCalendar SET [Grup Takvimi Adi] = 'Bayram', [Grup Takvimi Tipi] = 'İki Tarih Arası', "
        "[Grup No 1] = 3, [Tarih 1] = '2026-03-20', [Tarih 2] = '2026-03-22', [Saat 1] = '08:00:00', "
        "[Saat 2] = '18:00:00' WHERE [Grup Takvimi No] = 3",
    };
    for (const char *sql : statements)
        if (!db.exec(QString::fromUtf8(sql)))
            return false;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    // The mode is the first argument, and the output file is the second.
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (argc < 3 || (which != QLatin1String("--daily-permissions") && which != QLatin1String("--group-calendars"))) {
        err << "usage: vt480-calendars-screenshot --daily-permissions|--group-calendars <file.png>" << Qt::endl;
        // A wrong mode or fewer than two arguments ends with exit code 64 after the usage line.
        return 64;
    }
    // The sample database lives in a temporary directory that QTemporaryDir removes when main
    // returns.
    QTemporaryDir dir;
    auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
    if (!created.ok()) {
        err << created.error() << Qt::endl;
        return 1;
    }
    db::Database db = std::move(created.value());
    if (!fill(db)) {
        err << "cannot fill the sample database" << Qt::endl;
        return 1;
    }
    ScriptedMessages messages;
    OperatorSession session;
    SupervisorGate gate(session, messages, [] {});

    QPixmap picture;
    if (which == QLatin1String("--daily-permissions")) {
        DailyPermissionServices services{db, messages, gate};
        // Opens the daily permissions of group 2, "Kantin", to whom all six sample users belong.
        auto opening = openDailyPermission(2, QStringLiteral("Kantin"), services);
        DailyPermissionList list(services, std::move(*opening));
        list.open();
        // Makes the third approval row current, so the picture shows a selected row.
        list.approvals().moveToRow(2);
        frmDailyPermission window(list, nullptr);
        window.UpdateDailyPermGrid();
        window.setWindowTitle(list.caption());
        window.show();
        // Lets the shown window lay itself out and paint before grab copies it.
        QApplication::processEvents();
        picture = window.grab();
    } else {
        // With no translator the captions stay Turkish, and no calendar-list reload is given.
        GroupCalendarServices services{db, messages, nullptr, {}};
        GroupCalendarEditor editor(services);
        // A send callback that does nothing is passed, since the send buttons stay off without
        // one.
        frmTimeZoneCalendar window(editor, nullptr, [](panels::RunScope) {});
        // Keeps the window at least 900 pixels wide, whatever its size hint.
        window.resize(window.sizeHint().expandedTo(QSize(900, 0)));
        window.show();
        QApplication::processEvents();
        picture = window.grab();
    }
    // QPixmap::save picks the image format from the file name's suffix.
    if (!picture.save(QString::fromLocal8Bit(argv[2]))) {
        err << "cannot write " << argv[2] << Qt::endl;
        return 1;
    }
    return 0;
}
