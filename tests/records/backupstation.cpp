// Another station's backup into the same folder, in a process of its own,
// for the tests of backups that run at once:
//
//   vt_test_backupstation <file> <folder> <moment yyyy-MM-ddTHH:mm:ss> <pause ms>
//
// Prints "found <n>" (the scratch files of other copies standing in the
// folder as it starts), then copies the file as the backup of that moment
// does (copyForBackup, its clean-up of leftovers first), one page a step
// with the pause between steps, and prints "copied <path>" or
// "failed <reason>". Exit status 0 when the copy was made.

#include "records/backup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <file> <folder> <moment> <pause ms>\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(argv[3]), Qt::ISODate);
    vt::records::CopyPace pace;
    pace.pagesPerStep = 1;
    pace.pauseMs = QByteArray(argv[4]).toInt();
    pace.restartsBeforeWhole = 1000000;

    const qsizetype found = QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files).size();
    std::printf("found %lld\n", static_cast<long long>(found));
    std::fflush(stdout);
    const vt::records::BackupCopy copy = vt::records::copyForBackup(file, folder, moment, nullptr, pace);
    if (!copy.ok) {
        std::printf("failed %s\n", copy.error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("copied %s\n", copy.file.toLocal8Bit().constData());
    return 0;
}
