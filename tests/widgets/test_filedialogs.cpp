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
#include <memory>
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
    // proposed: the file a file dialog must propose in its folder (a name),
    // when one is asked; printFile: what the print dialog's file box names
    // when its "..." is pressed (left as the dialog has it when empty).
    DialogLister(QString folder, QStringList files, bool navigate, QString proposed = {}, QString printFile = {})
        : m_folder(std::move(folder)), m_files(std::move(files)), m_navigate(navigate),
          m_proposed(std::move(proposed)), m_printFile(std::move(printFile))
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
        if (!m_proposed.isEmpty()) {
            const QStringList chosen = dialog.selectedFiles();
            EXPECT_EQ(chosen, QStringList{QDir(m_folder).filePath(m_proposed)}) << "the dialog lost its start";
        }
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
        if (!m_printFile.isEmpty()) {
            auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
            EXPECT_NE(name, nullptr) << "Qt's print dialog no longer has its file box";
            if (name)
                name->setText(m_printFile);
        }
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
    QString m_proposed;
    QString m_printFile;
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
    // The station's database, VT480_DB200.db in data.
    QString database;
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

// The print preview of a one-row report over parent, one of its actions
// triggered; what the preview warns of goes to told, when given.
void triggerInPreview(QWidget &parent, const char *action, QStringList *told = nullptr)
{
    db::RowSet rows;
    rows.setRows({QStringLiteral("ID"), QStringLiteral("Adi")}, {{1, QStringLiteral("Ayşe")}});
    print::PreviewOptions options;
    if (told)
        options.warn = [told](const QString &message, const QString &what) { *told << message + " " + what; };
    print::PreviewWindow preview(&parent);
    preview.setReport(print::designs::genelRapor(), rows, 0, options);
    preview.findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

void triggerInPreview(Place &p, const char *action)
{
    triggerInPreview(p.parent, action);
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

// One file dialog of the program started on the station's database itself,
// as its caller may start it: a folder argument that names a file, the
// print dialog's file box after its refusal of the database, a file of the
// PDF save's proposed name that is a link to the database.
struct DialogOnTheDatabase
{
    const char *name;
    std::function<void(Place &)> show;
    QStringList seen;
    // The file the dialog proposes, a name in the data folder.
    QString proposed;
    // Whether the print dialog's file box names the database when "..."
    // is pressed.
    bool printBoxNamesDatabase = false;
};

// The name "PDF Olarak Kaydet" proposes in the home folder.
QString pdfProposed()
{
    return print::designs::genelRapor().caption + QStringLiteral(".pdf");
}

std::vector<DialogOnTheDatabase> dialogsOnTheDatabase()
{
    const QString db = QString::fromLatin1(schema::kMainDatabaseFileName);
    const QString filter = QStringLiteral("Veritabanı Dosyaları (*.db)");
    return {
        {"the backup choice of a report window",
         [filter](Place &p) {
             reports::QtBackupFileDialog(&p.parent).getOpenFileName(QStringLiteral("Yedek Veritabanı Seç"), p.database,
                                                                    filter);
         },
         {QStringLiteral("file: Yedek Veritabanı Seç")}, db},
        {"the import's file choice",
         [](Place &p) {
             masterdata::pickWithFileDialog(&p.parent, QStringLiteral("Kullanıcı Dosyası Aç"), p.database,
                                            QStringLiteral("Excel Dosyaları (*.xls *.xlsx)"));
         },
         {QStringLiteral("file: Kullanıcı Dosyası Aç")}, db},
        {"the photo's file choice",
         [](Place &p) {
             cardholders::QtPhotoDialogs(&p.parent)
                 .openFile({QStringLiteral("Resim Aç"), p.database, QStringLiteral("Resim (*.bmp;*.jpg)|*.bmp;*.jpg")});
         },
         {QStringLiteral("file: Resim Aç")}, db},
        {"the webcam's save",
         [](Place &p) {
             cardholders::QtPhotoDialogs(&p.parent)
                 .saveFile({QStringLiteral("Resmi Kaydet"), p.database, QStringLiteral("Resim (*.jpg)|*.jpg")});
         },
         {QStringLiteral("file: Resmi Kaydet")}, db},
        // frmStart's own chooser, the one its database choice calls.
        {"the first run's database chooser",
         [filter](Place &p) { ui::chooseFileToOpen(&p.parent, QStringLiteral("Veritabanı Konumu"), p.database, filter); },
         {QStringLiteral("file: Veritabanı Konumu")}, db},
        {"the PDF save of the print preview, its proposed file a link to the database",
         [](Place &p) { triggerInPreview(p, "cmdSavePdf"); }, {QStringLiteral("file: PDF Olarak Kaydet")},
         pdfProposed()},
        {"the print dialog's \"...\" while its file box names the database",
         [](Place &p) { triggerInPreview(p, "cmdPrint"); },
         {QStringLiteral("print"), QStringLiteral("file: ") + kPrintToFile}, db, true},
    };
}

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

    // Runs show while the main connection holds `hold`, its dialogs handled
    // by the lister made for the database's files (its journal's too while
    // it writes): the dialogs seen are `seen`, nothing opens the database,
    // and other processes find the lock kept and every row.
    void expectLockKeptThrough(SharedStation::Hold hold,
                               const std::function<std::unique_ptr<DialogLister>(const QStringList &)> &lister,
                               const std::function<void()> &show, const QStringList &seen)
    {
        const QString file = QString::fromLatin1(schema::kMainDatabaseFileName);
        station->begin(hold);
        QStringList files{file};
        if (hold == SharedStation::Hold::Write)
            files << file + QStringLiteral("-journal");
        {
            test::OpenWatch watch(data);
            ASSERT_TRUE(watch.ok());
            const std::unique_ptr<DialogLister> handled = lister(files);
            show();
            EXPECT_EQ(handled->seen, seen);
            EXPECT_EQ(watch.take(files), QStringList()) << "the dialog opened the database";
        }
        station->expectLockKept();
        station->endAndExpectRowsShared();
    }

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
    Place place{parent, data, backups, photos, station->mainPath};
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
            expectLockKeptThrough(
                hold,
                [&](const QStringList &files) {
                    return std::make_unique<DialogLister>(dialog.listsBackups ? backups : data,
                                                          dialog.listsBackups ? QStringList{kBackupFile} : files,
                                                          dialog.navigate);
                },
                [&] { dialog.show(place); }, dialog.seen);
        }
    }
}

// A dialog started on the database itself (Qt reads a file it is made
// with) opens nothing either, lists the data folder and proposes the file.
TEST_F(FileDialogs, NoneStartedOnTheDatabaseOpensItAndTheProgramKeepsItsLocks)
{
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    Place place{parent, data, backups, photos, station->mainPath};
    ASSERT_TRUE(QFile::link(station->mainPath, QDir(data).filePath(pdfProposed())));
    for (const DialogOnTheDatabase &dialog : dialogsOnTheDatabase()) {
        for (const SharedStation::Hold hold : {SharedStation::Hold::Read, SharedStation::Hold::Write}) {
            SCOPED_TRACE(dialog.name);
            SCOPED_TRACE(test::holdName(hold));
            expectLockKeptThrough(
                hold,
                [&](const QStringList &files) {
                    return std::make_unique<DialogLister>(data, files, false, dialog.proposed,
                                                          dialog.printBoxNamesDatabase ? station->mainPath
                                                                                       : QString());
                },
                [&] { dialog.show(place); }, dialog.seen);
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
        triggerInPreview(parent, "cmdPrint", &told);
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

// "PDF Olarak Kaydet" gives every name its ".pdf" in the dialog, before the
// dialog asks about an existing file: the file asked about is the file
// written, whatever the operator typed.
TEST_F(FileDialogs, ThePdfSaveAsksAboutTheFileItWrites)
{
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    const QString existing = QStringLiteral("ay.12.pdf");
    const struct
    {
        const char *what;
        QString typed;
        // The replace question's answer, when one comes.
        QMessageBox::StandardButton answer;
        // The file the question names; empty: none is asked.
        QString asked;
        // The file written; empty: none.
        QString written;
    } cases[] = {
        {"the database's name", QStringLiteral("VT480_DB200.db"), QMessageBox::No, QString(),
         QStringLiteral("VT480_DB200.db.pdf")},
        {"a name with another ending over an existing PDF, kept", QStringLiteral("ay.12"), QMessageBox::No, existing,
         QString()},
        {"a name with another ending over an existing PDF, replaced", QStringLiteral("ay.12"), QMessageBox::Yes,
         existing, existing},
    };
    const QString databaseFile = QString::fromLatin1(schema::kMainDatabaseFileName);
    const qint64 databaseSize = QFileInfo(station->mainPath).size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = QDir(data).entryList(QDir::Files);
        {
            QFile f(QDir(data).filePath(existing));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("kept");
        }
        QStringList questions;
        QStringList told;
        QPointer<QFileDialog> seen;
        int dialogs = 0;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(w)) {
                questions << box->text();
                box->button(c.answer)->click();
            } else if (auto *files = qobject_cast<QFileDialog *>(w); files && files != seen) {
                seen = files;
                ++dialogs;
                files->setDirectory(data);
                auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                auto *buttons = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                if (!name || !buttons || !buttons->button(QDialogButtonBox::Save)) {
                    ADD_FAILURE() << "Qt's file dialog no longer has its name box or its Save button";
                    files->reject();
                    return;
                }
                name->setText(c.typed);
                // From the dialog's own loop: the question it may ask shows
                // while this poll goes on.
                QTimer::singleShot(0, files, [files, buttons] {
                    const QPointer<QFileDialog> open = files;
                    buttons->button(QDialogButtonBox::Save)->click();
                    if (open && open->isVisible())
                        open->reject();
                });
            }
        });
        poll.start();
        triggerInPreview(parent, "cmdSavePdf", &told);
        poll.stop();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(told, QStringList());
        QStringList expectedQuestions;
        if (!c.asked.isEmpty())
            expectedQuestions << QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
                                     .arg(c.asked);
        EXPECT_EQ(questions, expectedQuestions);

        QStringList made = QDir(data).entryList(QDir::Files);
        for (const QString &name : before)
            made.removeAll(name);
        made.removeAll(existing);
        if (c.written.isEmpty() || c.written == existing)
            EXPECT_EQ(made, QStringList()) << "a file was written that was not asked for";
        else
            EXPECT_EQ(made, QStringList{c.written});
        QFile kept(QDir(data).filePath(existing));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        if (c.written == existing)
            EXPECT_TRUE(kept.readAll().startsWith("%PDF")) << "the PDF asked about was not written";
        else
            EXPECT_EQ(kept.readAll(), QByteArray("kept"));
        if (!c.written.isEmpty() && c.written != existing) {
            QFile pdf(QDir(data).filePath(c.written));
            ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
            EXPECT_TRUE(pdf.read(4).startsWith("%PDF"));
            QFile::remove(pdf.fileName());
        }
        EXPECT_EQ(QFileInfo(station->mainPath).size(), databaseSize) << "the database was written over";
        EXPECT_EQ(QFileInfo(station->mainPath).fileName(), databaseFile);
    }
    station->begin(SharedStation::Hold::Read);
    station->endAndExpectRowsShared();
}

// Renames the objects named `name` as Qt names them while it makes its
// dialogs: a print dialog whose inner widget the guard looks for is no
// longer there, as after a change inside Qt.
class RenameAsMade : public QObject
{
public:
    explicit RenameAsMade(QString name) : m_name(std::move(name)) { qApp->installEventFilter(this); }
    ~RenameAsMade() override { qApp->removeEventFilter(this); }
    int renamed = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        QObject *child = static_cast<QChildEvent *>(event)->child();
        connect(child, &QObject::objectNameChanged, this, [this, child](const QString &named) {
            if (named != m_name)
                return;
            ++renamed;
            child->setObjectName(named + QStringLiteral("Gone"));
        });
        return false;
    }

private:
    QString m_name;
};

// A print dialog the guard could reach only in part would read the files
// it lists or open the database as its output: the preview shows none and
// says why.
TEST(PrintDialogGuard, ThePreviewShowsNoPrintDialogItsGuardReachesOnlyInPart)
{
    QWidget parent;
    parent.resize(800, 600);
    parent.show();
    const QString unguarded = QStringLiteral(
        "Yazdırma penceresi açılmadı: bu Qt sürümünde pencerenin dosya seçimi programın veritabanını açmadan "
        "denetlenemiyor. Raporu PDF Olarak Kaydet ile kaydedebilirsiniz. (fileBrowser/filename, _q_checkFields)");
    for (const QString &inner : {QStringLiteral("fileBrowser"), QStringLiteral("filename")}) {
        SCOPED_TRACE(inner.toStdString());
        QStringList told;
        int shown = 0;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget())) {
                ++shown;
                dialog->reject();
            }
        });
        poll.start();
        RenameAsMade rename(inner);
        triggerInPreview(parent, "cmdPrint", &told);
        ASSERT_EQ(rename.renamed, 1) << "Qt made no " << inner.toStdString() << " to take away";
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(told, QStringList{unguarded});
    }
}

// Run with VT_PLATFORM_FILE_DIALOG=yes (by test_filedialog_gtk, under the
// GTK3 theme), the tests here are worth something only where the platform
// brings a file dialog of its own: a plain Qt dialog then makes no widgets
// of Qt's (asked in an empty folder: the platform's may list it).
TEST(PlatformFileDialog, IsThePlatformsOwnWhereTheRunSaysSo)
{
    if (qgetenv("VT_PLATFORM_FILE_DIALOG") != "yes")
        GTEST_SKIP() << "a run without the platform's own file dialog";
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    QFileDialog plain(nullptr, QStringLiteral("probe"), empty.path());
    EXPECT_EQ(plain.findChild<QFileSystemModel *>(), nullptr);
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
