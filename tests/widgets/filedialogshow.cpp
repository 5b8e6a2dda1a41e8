// Shows the program's file dialog on a folder under whatever platform the
// environment names, lets it list the folder, and tells what it saw:
//
//   vt_test_filedialogshow <folder> <file>
//
// prints "own dialog: yes|no" (whether the platform brings a file dialog
// of its own: a dialog told nothing makes no widgets of Qt's then), then
// "listed: <type>" once the program's dialog has listed <file> in
// <folder> and taken its type. Exit status 0 when it listed the file, 3
// when no dialog was made, 4 when the file was never listed.

#include "widgets/filedialog.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <folder> <file>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString file = QDir(folder).filePath(QString::fromLocal8Bit(argv[2]));

    {
        // Asked in an empty folder of its own: the platform's dialog may
        // list whatever folder it is given.
        QTemporaryDir empty;
        QFileDialog plain(nullptr, QStringLiteral("probe"), empty.path());
        std::printf("own dialog: %s\n", plain.findChild<QFileSystemModel *>() ? "no" : "yes");
    }

    vt::ui::FileDialogOptions options;
    options.title = QStringLiteral("Aç");
    options.start = folder;
    options.filter = QStringLiteral("Veritabanı Dosyaları (*.db)");
    std::unique_ptr<QFileDialog> dialog = vt::ui::makeFileDialog(nullptr, options);
    if (!dialog) {
        std::printf("no dialog\n");
        return 3;
    }
    dialog->show();
    auto *model = dialog->findChild<QFileSystemModel *>();
    // The loop wakes at least at each tick to look again.
    QTimer tick;
    tick.start(20);
    const QDeadlineTimer deadline(30000);
    QString type;
    while (model && !deadline.hasExpired()) {
        const QModelIndex at = model->index(file);
        type = at.isValid() ? at.siblingAtColumn(2).data().toString() : QString();
        if (!type.isEmpty())
            break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (type.isEmpty()) {
        std::printf("never listed\n");
        return 4;
    }
    std::printf("listed: %s\n", type.toLocal8Bit().constData());
    std::fflush(stdout);
    return 0;
}
