// Every file dialog of the program, and Qt's print dialog, listing the
// data folder while the main connection reads or writes the database
// there: nothing opens the file (a plain open and close would drop every
// lock the program holds on it), and other processes still find the
// program's lock, leave its journal alone and see every row it wrote.

#include "cardholders/photobuttons.h"
#include "database/schema.h"
#include "masterdata/frmimport.h"
#include "openwatch.h"
#include "platform/reportdesigns.h"
#include "reports/reportwindowbase.h"
#include "settings/configstore.h"
#include "settings/frmstart.h"
#include "settings/messageservice.h"
#include "settings/translator.h"
#include "schemafixture.h"
#include "sharedstation.h"
#include "testsupport.h"
#include "widgets/bandpreview.h"
#include "widgets/filedialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

// Readable QString output in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using test::SharedStation;

namespace {

// Qt keeps the last folder a file dialog visited in its settings under the
// user's configuration folder: this program's are a folder of its own,
// set before anything reads them.
QString privateConfigFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}
const bool kConfigAside = [] {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(privateConfigFolder()));
    return true;
}();

// The column a file-system model shows a file's type in.
constexpr int kTypeColumn = 2;

// Whether model has listed path and taken its type: from then on it has
// asked its icon provider about it.
bool listed(const QFileSystemModel &model, const QString &path)
{
    const QModelIndex at = model.index(path);
    return at.isValid() && !at.siblingAtColumn(kTypeColumn).data().toString().isEmpty();
}

// Handles the modal dialogs a program's path shows: a file dialog is
// checked (Qt's own widgets, the name-only provider), sent to the data
// folder unless it opened there, left to list every file and cancelled; a print
// dialog's file-system models are checked and left to list the home folder
// (the data folder here), then its "..." button is pressed (its file
// dialog is handled in turn) and it is cancelled.
class DialogLister
{
public:
    DialogLister(QString folder, QStringList files, bool navigate)
        : m_folder(std::move(folder)), m_files(std::move(files)), m_navigate(navigate)
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start();
        // A dialog that never goes is closed, so the test fails instead of
        // hanging.
        m_guard.setSingleShot(true);
        QObject::connect(&m_guard, &QTimer::timeout, [] {
            while (QWidget *w = QApplication::activeModalWidget())
                w->close();
        });
        m_guard.start(60000);
    }

    // The dialogs handled: "file: <title>" or "print".
    QStringList seen;

private:
    void poll()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || m_handled.contains(w))
            return;
        m_handled.append(w);
        if (auto *files = qobject_cast<QFileDialog *>(w))
            handle(*files);
        else if (auto *print = qobject_cast<QPrintDialog *>(w))
            handle(*print);
        else {
            ADD_FAILURE() << "an unexpected window: " << w->metaObject()->className();
            w->close();
        }
    }

    void expectListed(const QFileSystemModel &model)
    {
        for (const QString &name : m_files) {
            const QString path = QDir(m_folder).filePath(name);
            EXPECT_TRUE(test::waitUntil([&] { return listed(model, path); }, 20000))
                << "the dialog never listed " << name.toStdString();
        }
    }

    void handle(QFileDialog &dialog)
    {
        seen << QStringLiteral("file: ") + dialog.windowTitle();
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.iconProvider(), ui::nameOnlyIconProvider());
        if (m_navigate)
            dialog.setDirectory(m_folder);
        else
            EXPECT_EQ(dialog.directory().absolutePath().toStdString(), m_folder.toStdString());
        // As an operator who types "*": every file shows, whatever the
        // dialog's filter (the model asks its provider about the hidden
        // ones as well).
        dialog.setNameFilter(QStringLiteral("*"));
        auto *model = dialog.findChild<QFileSystemModel *>();
        EXPECT_NE(model, nullptr);
        if (model)
            expectListed(*model);
        dialog.reject();
    }

    void handle(QPrintDialog &dialog)
    {
        seen << QStringLiteral("print");
        const QList<QFileSystemModel *> models = dialog.findChildren<QFileSystemModel *>();
        EXPECT_FALSE(models.isEmpty()) << "Qt's print dialog no longer has the model the guard gives its provider";
        for (QFileSystemModel *model : models) {
            EXPECT_EQ(model->iconProvider(), ui::nameOnlyIconProvider());
            expectListed(*model);
        }
        // The button chooses a file only while the output is the PDF file,
        // the last entry.
        if (auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers")))
            printers->setCurrentIndex(printers->count() - 1);
        auto *browse = dialog.findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
        EXPECT_NE(browse, nullptr) << "Qt's print dialog no longer has the button the guard routes";
        if (!browse) {
            dialog.reject();
            return;
        }
        EXPECT_TRUE(browse->isEnabled());
        // Pressed once this handler has returned, so that the poll sees the
        // file dialog the button opens.
        QTimer::singleShot(0, &dialog, [&dialog, browse] {
            browse->click();
            dialog.reject();
        });
    }

    QString m_folder;
    QStringList m_files;
    bool m_navigate;
    QList<QObject *> m_handled;
    QTimer m_poll;
    QTimer m_guard;
};

// What a program's path needs to show its dialog.
struct Place
{
    QWidget &parent;
    QString data;
    QString backups;
    QString photos;
};

// One file dialog of the program, shown through the program's own code.
// navigate: the operator goes from where it opens to the data folder;
// otherwise it lists where it opens, the data folder unless it lists the
// backups (with the data folder as Qt's remembered one).
struct ProgramDialog
{
    const char *name;
    bool navigate;
    std::function<void(Place &)> show;
    QStringList seen;
    bool listsBackups = false;
};

void triggerInPreview(Place &p, const char *action)
{
    db::RowSet rows;
    rows.setRows({QStringLiteral("ID"), QStringLiteral("Adi")}, {{1, QStringLiteral("Ayşe")}});
    print::PreviewWindow preview(&p.parent);
    preview.setReport(print::designs::genelRapor(), rows, 0);
    preview.findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

void chooseBackup(Place &p)
{
    reports::QtBackupFileDialog(&p.parent)
        .getOpenFileName(QStringLiteral("Yedek Veritabanı Seç"), p.backups,
                         QStringLiteral("Veritabanı Dosyaları (*.db)"));
}

const QString kPrintToFile = QCoreApplication::translate("QPrintDialog", "Print To File ...");
const QString kBackupFile = QStringLiteral("Yedek-01_03_2025 - 120000.db");

const ProgramDialog kDialogs[] = {
    {"the backup choice of a report window", true, chooseBackup, {QStringLiteral("file: Yedek Veritabanı Seç")}},
    // After a dialog has visited the data folder, Qt remembers it (in its
    // memory and in its settings); a dialog still opens where the program
    // says.
    {"the backup choice, the data folder being Qt's remembered one", false, chooseBackup,
     {QStringLiteral("file: Yedek Veritabanı Seç")}, true},
    {"the import's file choice", true,
     [](Place &p) {
         masterdata::pickWithFileDialog(&p.parent, QStringLiteral("Kullanıcı Dosyası Aç"), p.backups,
                                        QStringLiteral("Excel Dosyaları (*.xls *.xlsx)"));
     },
     {QStringLiteral("file: Kullanıcı Dosyası Aç")}},
    {"the photo's file choice", true,
     [](Place &p) {
         cardholders::QtPhotoDialogs(&p.parent)
             .openFile({QStringLiteral("Resim Aç"), p.photos, QStringLiteral("Resim (*.bmp;*.jpg)|*.bmp;*.jpg")});
     },
     {QStringLiteral("file: Resim Aç")}},
    {"the webcam's save", true,
     [](Place &p) {
         cardholders::QtPhotoDialogs(&p.parent)
             .saveFile({QStringLiteral("Resmi Kaydet"), p.photos, QStringLiteral("Resim (*.jpg)|*.jpg")});
     },
     {QStringLiteral("file: Resmi Kaydet")}},
    {"the first run's database choice", false,
     [](Place &p) {
         ConfigStore store(p.data);
         Translator translator(store.config());
         ScriptedMessages messages;
         frmStart start(store, translator, messages, &p.parent);
         start.cmdDB_Click();
     },
     {QStringLiteral("file: Veritabanı Konumu")}},
    {"the PDF save of the print preview, home being the data folder", false,
     [](Place &p) { triggerInPreview(p, "cmdSavePdf"); }, {QStringLiteral("file: PDF Olarak Kaydet")}},
    {"the print dialog of the print preview, home being the data folder", false,
     [](Place &p) { triggerInPreview(p, "cmdPrint"); },
     {QStringLiteral("print"), QStringLiteral("file: ") + kPrintToFile}},
};

class FileDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        data = QDir(dir.path()).filePath(QStringLiteral("data"));
        station.emplace(data);
        backups = QDir(data).filePath(QStringLiteral("Yedek"));
        photos = QDir(data).filePath(QStringLiteral("Resimler"));
        ASSERT_TRUE(QDir().mkpath(backups));
        ASSERT_TRUE(QDir().mkpath(photos));
        ASSERT_TRUE(QFile::copy(test::schemaTemplate(), QDir(backups).filePath(kBackupFile)));
        m_home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(data));
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.beginGroup(QStringLiteral("FileDialog"));
        qt.setValue(QStringLiteral("lastVisited"), QUrl::fromLocalFile(data).toString());
    }
    void TearDown() override { qputenv("HOME", m_home); }

    QTemporaryDir dir;
    QString data, backups, photos;
    std::optional<SharedStation> station;

private:
    QByteArray m_home;
};

TEST_F(FileDialogs, NoneOpensTheDatabaseItListsAndTheProgramKeepsItsLocks)
{
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    Place place{parent, data, backups, photos};
    const QString file = QString::fromLatin1(schema::kMainDatabaseFileName);
    for (const ProgramDialog &dialog : kDialogs) {
        for (const SharedStation::Hold hold : {SharedStation::Hold::Read, SharedStation::Hold::Write}) {
            SCOPED_TRACE(dialog.name);
            SCOPED_TRACE(test::holdName(hold));
            if (dialog.listsBackups) {
                // Qt remembers the folder a dialog opened in, in its memory
                // and, once the dialog goes, in its settings.
                ui::FileDialogOptions visit;
                visit.start = data;
                ASSERT_NE(ui::makeFileDialog(&parent, visit), nullptr);
                const QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
                ASSERT_EQ(qt.value(QStringLiteral("FileDialog/lastVisited")).toString(),
                          QUrl::fromLocalFile(data).toString());
            }
            station->begin(hold);
            QStringList files{file};
            if (hold == SharedStation::Hold::Write)
                files << file + QStringLiteral("-journal");
            {
                test::OpenWatch watch(data);
                ASSERT_TRUE(watch.ok());
                DialogLister lister(dialog.listsBackups ? backups : data,
                                    dialog.listsBackups ? QStringList{kBackupFile} : files, dialog.navigate);
                dialog.show(place);
                EXPECT_EQ(lister.seen, dialog.seen);
                EXPECT_EQ(watch.take(files), QStringList()) << "the dialog opened the database";
            }
            station->expectLockKept();
            station->endAndExpectRowsShared();
        }
    }
}

// Qt's print dialog tests its output file by opening and closing it when
// OK is pressed; the preview's dialog refuses a file of the database before
// that, says why and stays open, and still prints to any other file.
TEST_F(FileDialogs, ThePrintDialogRefusesTheDatabaseAsItsOutputBeforeQtOpensIt)
{
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    const QString file = QString::fromLatin1(schema::kMainDatabaseFileName);
    const QString link = QDir(data).filePath(QStringLiteral("rapor.pdf"));
    ASSERT_TRUE(QFile::link(station->mainPath, link));
    const QString printed = QDir(data).filePath(QStringLiteral("yazdirilan.pdf"));
    const QStringList refused{station->mainPath, station->journal(), link};
    QStringList told;
    QStringList openAfterOk;
    bool handled = false;
    QTimer poll;
    poll.setInterval(20);
    // Qt's question whether to replace the file comes only once its check
    // has opened it; it is answered by a timer of its own, since the poll's
    // does not fire again while its handler presses OK.
    QStringList asked;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *question = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked << question->text();
            question->reject();
        }
    });
    answer.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog || handled)
            return;
        handled = true;
        auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
        if (!printers || !name || !buttons) {
            ADD_FAILURE() << "Qt's print dialog no longer has its printers, file name or buttons";
            dialog->reject();
            return;
        }
        printers->setCurrentIndex(printers->count() - 1);
        for (const QString &target : refused) {
            name->setText(target);
            buttons->button(QDialogButtonBox::Ok)->click();
            if (dialog->isVisible())
                openAfterOk << target;
        }
        name->setText(printed);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    poll.start();

    station->begin(SharedStation::Hold::Write);
    {
        test::OpenWatch watch(data);
        ASSERT_TRUE(watch.ok());
        db::RowSet rows;
        rows.setRows({QStringLiteral("ID"), QStringLiteral("Adi")}, {{1, QStringLiteral("Ayşe")}});
        print::PreviewOptions options;
        options.warn = [&told](const QString &message, const QString &what) { told << message + " " + what; };
        print::PreviewWindow preview(&parent);
        preview.setReport(print::designs::genelRapor(), rows, 0, options);
        preview.findChild<QAction *>(QStringLiteral("cmdPrint"))->trigger();
        EXPECT_EQ(watch.take({file, file + QStringLiteral("-journal")}), QStringList())
            << "the print dialog opened the database";
    }
    EXPECT_TRUE(handled);
    EXPECT_EQ(asked, QStringList());
    EXPECT_EQ(openAfterOk, refused);
    QStringList expected;
    for (const QString &target : refused)
        expected << QStringLiteral("PDF bu isimle kaydedilemez, dosya programın veritabanına ait! ") + target;
    EXPECT_EQ(told, expected);
    EXPECT_TRUE(QFileInfo(printed).size() > 0) << "the print to another file went nowhere";
    station->expectLockKept();
    station->endAndExpectRowsShared();
}

// The guard reaches into Qt's print dialog; it tells when Qt's inner
// widgets changed so that it found nothing.
TEST(PrintDialogGuard, FindsTheModelAndTheButtonsOfQtsPrintDialog)
{
    QPrinter printer;
    QPrintDialog dialog(&printer);
    const ui::PrintDialogGuard found =
        ui::guardPrintDialog(dialog, {[](const QString &) { return false; }, [](const QString &) {}});
    EXPECT_GE(found.models, 1);
    EXPECT_TRUE(found.browseButton);
    EXPECT_TRUE(found.okButton);
    EXPECT_TRUE(found.complete());
    for (QFileSystemModel *model : dialog.findChildren<QFileSystemModel *>())
        EXPECT_EQ(model->iconProvider(), ui::nameOnlyIconProvider());
}

// Whatever the guard could not reach leaves it incomplete, and named.
TEST(PrintDialogGuard, IsCompleteOnlyWithEveryPartFound)
{
    const ui::PrintFileRefusal refusal{[](const QString &) { return false; }, [](const QString &) {}};
    const struct
    {
        const char *what;
        std::function<void(QPrintDialog &)> change;
        bool refusalGiven;
        QString missing;
    } cases[] = {
        {"the \"...\" button gone",
         [](QPrintDialog &d) { d.findChild<QObject *>(QStringLiteral("fileBrowser"))->setObjectName(QString()); }, true,
         QStringLiteral("fileBrowser/filename, _q_checkFields")},
        {"OK's check gone",
         [](QPrintDialog &d) {
             auto *buttons = d.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
             ASSERT_TRUE(QObject::disconnect(buttons, SIGNAL(accepted()), &d, SLOT(_q_checkFields())));
         },
         true, QStringLiteral("_q_checkFields")},
        {"no refusal to check", [](QPrintDialog &) {}, false, QStringLiteral("_q_checkFields")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QPrinter printer;
        QPrintDialog dialog(&printer);
        c.change(dialog);
        const ui::PrintDialogGuard found = ui::guardPrintDialog(dialog, c.refusalGiven ? refusal : ui::PrintFileRefusal{});
        EXPECT_FALSE(found.complete());
        EXPECT_EQ(found.missing(), c.missing);
    }
}

} // namespace
