#include "widgets/filedialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QPointer>
#include <QPrintDialog>
#include <QStyle>

namespace vt::ui {

namespace {

Q_LOGGING_CATEGORY(lcFileDialog, "vt.filedialog")

// Qt's own texts, in the contexts of Qt's own classes: Qt's loaded
// translation gives them in the station's language.
constexpr const char *kIconProviderTexts = "QAbstractFileIconProvider";
constexpr const char *kPrintDialogTexts = "QPrintDialog";

QString qtText(const char *context, const char *text)
{
    return QCoreApplication::translate(context, text);
}

QString qtType(const char *text)
{
    return qtText(kIconProviderTexts, text);
}

} // namespace

NameOnlyIconProvider::NameOnlyIconProvider()
{
    // Made once, on the window thread: the models only hand out copies.
    QStyle *style = QApplication::style();
    m_computer = style->standardIcon(QStyle::SP_ComputerIcon);
    m_drive = style->standardIcon(QStyle::SP_DriveHDIcon);
    m_folder = style->standardIcon(QStyle::SP_DirIcon);
    m_file = style->standardIcon(QStyle::SP_FileIcon);
}

QIcon NameOnlyIconProvider::icon(IconType type) const
{
    switch (type) {
    case Computer:
        return m_computer;
    case Drive:
    case Network:
        return m_drive;
    case Desktop:
    case Folder:
    case Trashcan:
        return m_folder;
    case File:
        return m_file;
    }
    return m_file;
}

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    // The listing has already asked the file system whether a name is a
    // folder (a stat, which opens nothing); the file itself is never read.
    if (info.isRoot())
        return m_drive;
    return info.isDir() ? m_folder : m_file;
}

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return qtType("Drive");
    if (info.isDir())
        return qtType("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? qtType("File") : qtType("%1 File").arg(suffix);
}

QAbstractFileIconProvider *nameOnlyIconProvider()
{
    // Never deleted: a dialog's model may still ask it while the program
    // ends, after any owner would have gone.
    static NameOnlyIconProvider *const provider = new NameOnlyIconProvider;
    return provider;
}

namespace {

// Qt's dialog; a save whose ending is required gives it to the name before
// Qt asks about an existing file of that name.
class ProgramFileDialog final : public QFileDialog
{
public:
    ProgramFileDialog(QWidget *parent, const QString &title, const QString &filter)
        : QFileDialog(parent, title, QString(), filter)
    {
    }

    // Without its dot; empty when any name goes as typed.
    QString requiredSuffix;

    QLineEdit *nameBox() const { return findChild<QLineEdit *>(QStringLiteral("fileNameEdit")); }

    void accept() override
    {
        if (!requiredSuffix.isEmpty() && acceptMode() == AcceptSave)
            addRequiredSuffix();
        QFileDialog::accept();
    }

private:
    void addRequiredSuffix()
    {
        const QStringList files = selectedFiles();
        if (files.size() != 1)
            return;
        // A stat, which opens nothing; a folder is one Qt goes into.
        const QFileInfo chosen(files.first());
        if (chosen.fileName().isEmpty() || chosen.isDir()
            || chosen.fileName().endsWith(QLatin1Char('.') + requiredSuffix, Qt::CaseInsensitive))
            return;
        const QString named = chosen.absoluteFilePath() + QLatin1Char('.') + requiredSuffix;
        // The name as the operator sees it, and as Qt takes it from here on:
        // a file picked in the list would name the file without the ending.
        if (auto *list = findChild<QAbstractItemView *>(QStringLiteral("listView")); list && list->selectionModel())
            list->selectionModel()->clearSelection();
        const bool here = chosen.absolutePath() == directory().absolutePath();
        nameBox()->setText(here ? QFileInfo(named).fileName() : named);
    }
};

} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, const FileDialogOptions &options)
{
    // Made with no folder or file to start on: Qt reads a start file as it
    // makes the dialog (for its type), with the provider it has then, and
    // on a GTK desktop the platform's dialog reads it too.
    auto dialog = std::make_unique<ProgramFileDialog>(parent, options.title, options.filter);
    // The order matters. Where the platform has a dialog of its own (a GTK
    // desktop), Qt makes no widgets, and so no model, until it is told not
    // to use that dialog: a provider given before then is dropped without
    // a word, and the model made later reads every file it lists.
    // Both before the event loop turns: the model asks its provider only
    // when the listing it started reaches it through the loop.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setIconProvider(nameOnlyIconProvider());
    if (dialog->iconProvider() != nameOnlyIconProvider()) {
        qCWarning(lcFileDialog) << "the file dialog would read the files it lists; not shown";
        return nullptr;
    }
    if (options.mode == FileDialogOptions::Mode::Save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
        dialog->setDefaultSuffix(options.defaultSuffix);
        if (options.suffixRequired && !options.defaultSuffix.isEmpty()) {
            if (!dialog->nameBox()) {
                qCWarning(lcFileDialog) << "the file dialog's name box is not found; the ending"
                                        << options.defaultSuffix << "cannot be required; not shown";
                return nullptr;
            }
            dialog->requiredSuffix = options.defaultSuffix;
        }
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    // Only now the start, as Qt takes it: a folder opens there; a file
    // opens its folder (when there is one) with the file proposed.
    if (!options.start.isEmpty()) {
        const QFileInfo start(options.start);
        if (start.isDir()) {
            dialog->setDirectory(start.absoluteFilePath());
        } else if (QFileInfo(start.absolutePath()).isDir()) {
            dialog->setDirectory(start.absolutePath());
            dialog->selectFile(start.absoluteFilePath());
        } else {
            dialog->selectFile(start.fileName());
        }
    }
    return dialog;
}

std::optional<QString> chooseFile(QWidget *parent, const FileDialogOptions &options)
{
    std::unique_ptr<QFileDialog> dialog = makeFileDialog(parent, options);
    if (!dialog)
        return std::nullopt;
    // A parent that goes while the dialog is open takes the dialog with it.
    const QPointer<QFileDialog> alive = dialog.get();
    const int answer = dialog->exec();
    if (!alive) {
        (void)dialog.release();
        return std::nullopt;
    }
    if (answer != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &title, const QString &start,
                                        const QString &filter)
{
    FileDialogOptions options;
    options.title = title;
    options.start = start;
    options.filter = filter;
    return chooseFile(parent, options);
}

QString PrintDialogGuard::missing() const
{
    // Qt's own names, which tell a maintainer what changed inside Qt.
    QStringList parts;
    if (models == 0)
        parts << QStringLiteral("QFileSystemModel");
    if (!browseButton)
        parts << QStringLiteral("fileBrowser/filename");
    if (!okButton)
        parts << QStringLiteral("_q_checkFields");
    return parts.join(QStringLiteral(", "));
}

PrintDialogGuard guardPrintDialog(QPrintDialog &dialog, const PrintFileRefusal &refusal)
{
    PrintDialogGuard found;
    // The completion of the output file's name lists the home folder as
    // soon as the dialog is made; its model asks its provider only once the
    // event loop hands it the listing, so a provider given here is in time.
    const QList<QFileSystemModel *> models = dialog.findChildren<QFileSystemModel *>();
    for (QFileSystemModel *model : models)
        model->setIconProvider(nameOnlyIconProvider());
    found.models = int(models.size());

    auto *browse = dialog.findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!browse || !name)
        return found;
    auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, name, printers] {
        FileDialogOptions options;
        options.mode = FileDialogOptions::Mode::Save;
        options.title = qtText(kPrintDialogTexts, "Print To File ...");
        options.start = name->text();
        // The print dialog asks about an existing file itself when it is
        // accepted.
        options.confirmOverwrite = false;
        const std::optional<QString> chosen = chooseFile(&dialog, options);
        if (!chosen || chosen->isEmpty())
            return;
        name->setText(QDir::toNativeSeparators(*chosen));
        // The last entry is the PDF file, as Qt's own button chooses it.
        if (printers && printers->count() > 0)
            printers->setCurrentIndex(printers->count() - 1);
    });
    found.browseButton = true;

    // Qt's OK runs the dialog's check of its fields, which opens and closes
    // the output file, before the dialog is accepted: the refusal comes
    // between the button and that check.
    auto *buttons = dialog.findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly);
    if (!refusal.refuses || !buttons
        || !QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return found;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name, refusal] {
        // The name is asked about only while the print goes to a file.
        if (name->isEnabled() && refusal.refuses(name->text())) {
            if (refusal.tell)
                refusal.tell(name->text());
            return;
        }
        QMetaObject::invokeMethod(&dialog, "_q_checkFields");
    });
    found.okButton = true;
    return found;
}

} // namespace vt::ui
