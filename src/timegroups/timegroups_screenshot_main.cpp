// vt480-timegroups-screenshot <page.png> <settings.png>: the time-group page
// and the type settings dialog with its per-day frame, with sample time
// groups, drawn offscreen for the documentation. It sends nothing and
// leaves nothing behind but the pictures.

#include "database/schema.h"
#include "settings/messageservice.h"
#include "timegroups/frmtimegroupsettings.h"
#include "timegroups/timegrouppage.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    // A wrong argument count prints the usage and exits with 2; every other failure exits with 1.
    if (argc != 3) {
        err << "usage: vt480-timegroups-screenshot <page.png> <settings.png>" << Qt::endl;
        return 2;
    }
    // The database lives in a temporary directory, which is removed at exit along with the file.
    QTemporaryDir dir;
    auto created = vt::schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
    if (!created) {
        err << created.error() << Qt::endl;
        return 1;
    }
    vt::db::Database &db = created.value();
    // The schema already holds the time-group rows, so the sample data only updates groups 1 to 4
    // and adds none.
    db.exec(QStringLiteral("UPDATE TimeGroups SET [Zaman Grup Adi] = 'Mesai Saatleri', [Gecis Sinirlama Tipi] = 13, "
                           "Pazartesi = -1, Sali = -1, Carsamba = -1, Persembe = -1, Cuma = -1, "
                           "[Cuma Bitis Saati] = '16:30:00' WHERE [Zaman Grup No] = 1"));
    db.exec(QStringLiteral("UPDATE TimeGroups SET [Zaman Grup Adi] = 'Hafta Sonu', [Gecis Sinirlama Tipi] = 5, "
                           "Cumartesi = -1, Pazar = -1 WHERE [Zaman Grup No] = 2"));
    db.exec(QStringLiteral("UPDATE TimeGroups SET [Zaman Grup Adi] = 'Yaz Dönemi', [Gecis Sinirlama Tipi] = 1, "
                           "[Baslangic Tarihi] = '2024-06-01', [Bitis Tarihi] = '2024-09-15' "
                           "WHERE [Zaman Grup No] = 3"));
    db.exec(QStringLiteral("UPDATE TimeGroups SET [Zaman Grup Adi] = 'Yemekhane', [Gecis Sinirlama Tipi] = 10, "
                           "[Baslangic Saati 1] = '12:00:00', [Ek Saat] = 1 WHERE [Zaman Grup No] = 4"));

    vt::ScriptedMessages messages;
    // With no translator, every caption stays Turkish.
    vt::timegroups::TimeGroupPage page(vt::timegroups::TimeGroupServices{db, messages});
    // The panel buttons are enabled as on the main window; here they do
    // nothing.
    using Button = vt::timegroups::TimeGroupPage::PanelButton;
    // Each button gets an empty operation, because a button without work would stay disabled and
    // look unlike the main window.
    for (Button b : {Button::SendSelectedPanel, Button::SendAllPanels, Button::EraseSelectedPanel})
        page.setPanelOperation(b, [] {});
    page.open();
    page.resize(1000, 420);
    page.show();
    // Pending layout and paint events run before grab(), so the picture shows the finished page.
    QApplication::processEvents();
    if (!page.grab().save(QString::fromLocal8Bit(argv[1])))
        return 1;

    // The dialog is opened the same way cmdTimeGroupSettings_Click opens it: over the page's
    // editor, on the combo's current type.
    vt::timegroups::frmTimeGroupSettings dialog(page.editor(), nullptr, &page);
    dialog.showFrameOfType(page.editor().settingsType(page.cmbTimeZoneType()->currentIndex()));
    dialog.show();
    // The size is fitted after the type's frame is shown, so the picture holds the whole frame.
    dialog.adjustSize();
    QApplication::processEvents();
    return dialog.grab().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
