#pragma once

// Every file dialog of the program: Qt's own widget dialog, with icons and
// types taken from the names it lists, never from the files.
//
// A dialog that guesses a file's type from its content opens each file it
// lists, and nothing maps "*.db" to a type by name: the station's database,
// its journal and any backup beside it get opened and closed with plain
// descriptors. That close drops every POSIX lock the process holds on the
// file, SQLite's included, and another station may then take the journal
// from under the program. Qt's default icon provider and the desktop's own
// dialogs both read content; so every dialog of the program is made here.
//
//     ui::FileDialogOptions o;
//     o.title = translate("Aç");
//     o.start = backupFolder;
//     o.filter = translate("Veritabanı Dosyaları") + " (*.db)";
//     const std::optional<QString> chosen = ui::chooseFile(parentWindow, o);

#include <QAbstractFileIconProvider>
#include <QIcon>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFileDialog;
class QPrintDialog;
class QWidget;

namespace vt::ui {

// Icons and types from a file's name and from what the listing already
// knows (folder or file); it never opens or reads a file.
class NameOnlyIconProvider final : public QAbstractFileIconProvider
{
public:
    NameOnlyIconProvider();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QIcon m_computer, m_drive, m_folder, m_file;
};

// The provider of every dialog. It lives as long as the program: no dialog
// owns it, and a model may still ask it while its dialog goes.
QAbstractFileIconProvider *nameOnlyIconProvider();

struct FileDialogOptions
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    // The folder to open in, or a file in it to propose. Given to the
    // dialog only once it lists by names alone: Qt reads a file it is made
    // with, with its default provider.
    QString start;
    // Qt's form: "Text (*.a *.b);;Other (*.c)".
    QString filter;
    // Save: whether an existing file's overwrite is asked first.
    bool confirmOverwrite = true;
    // Save: the ending added to a name typed without one (no dot).
    QString defaultSuffix;
    // Save: every name that does not end in defaultSuffix gets it (not only
    // one typed without an ending), before the dialog asks about an
    // existing file: the file asked about is the file chosen.
    bool suffixRequired = false;
};

// The dialog, not yet shown. Null when it could not be made to list by
// names alone: such a dialog is never shown.
std::unique_ptr<QFileDialog> makeFileDialog(QWidget *parent, const FileDialogOptions &options);

// Shows the dialog modally: the chosen file (empty when the dialog gave
// none), nullopt when the operator cancelled or no dialog could be made.
std::optional<QString> chooseFile(QWidget *parent, const FileDialogOptions &options);

// An existing file to open, the commonest case.
std::optional<QString> chooseFileToOpen(QWidget *parent, const QString &title, const QString &start,
                                        const QString &filter);

// Qt's print dialog lists files too: its file-name completion keeps a
// file-system model of its own over the home folder, and its "..." button
// opens Qt's save dialog. Call right after the dialog is made: each model
// gets the name-only provider, the button opens chooseFile's dialog. What
// it found, for a test to tell when Qt's inner widgets changed.
struct PrintDialogGuard
{
    int models = 0;
    bool browseButton = false;
    // Whether OK tests the output file against the refusal first.
    bool okButton = false;

    // Whether everything was found (OK only with a refusal given): a print
    // dialog guarded only in part is never shown.
    bool complete() const { return models > 0 && browseButton && okButton; }
    // What was not found, or not looked for once something it needs was
    // not found, in Qt's own names: for the operator's message and the log.
    QString missing() const;
};

// A file a print must never go to (the program's database and its journal
// files). Qt tests the output file, when the dialog is accepted, by opening
// and closing it; with a refusal given, OK asks refuses first and, for a
// refused name, calls tell (when given; refuses may tell the operator
// itself) and leaves the dialog open, nothing opened.
struct PrintFileRefusal
{
    std::function<bool(const QString &file)> refuses;
    std::function<void(const QString &file)> tell;
};
PrintDialogGuard guardPrintDialog(QPrintDialog &dialog, const PrintFileRefusal &refusal = {});

} // namespace vt::ui
