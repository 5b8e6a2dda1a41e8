#pragma once

// The station's data folder: everything a station keeps lives under one
// folder given on the command line (Config.cfg, the two databases, photos,
// snapshots, backups and a small settings file). A Windows installation kept
// the same files beside the program; here the folder is explicit so a test
// or the quick start can run a station of its own.

#include "platform/networktargets.h"

#include <QString>

namespace vt::mainwindow {

class DataFolder
{
public:
    static constexpr const char *kPhotosFolder = "Resimler";
    static constexpr const char *kSnapshotsFolder = "Snapshots";
    static constexpr const char *kBackupFolder = "Yedek";

    explicit DataFolder(QString path);

    const QString &path() const { return m_path; }
    QString filePath(const QString &name) const;
    // The station's own settings (StationSettings): network targets,
    // built-in names and the last operator's name.
    QString settingsFile() const;
    QString mainDatabase() const;      // VT480_DB200.db, the SERVER's database
    QString languageDatabase() const;  // VT-480_Lang.db
    QString configFile() const;        // Config.cfg
    QString backupFolder() const;
    // A SERVER's picture folders, Resimler and Snapshots, made when missing
    // (a real site's folder starts with neither); false when one cannot be.
    bool makePictureFolders() const;

    // Writes the network targets into the settings file.
    void writeNetworkTargets(const NetworkTargets &targets) const;

private:
    QString m_path;
};

// What the quick start needs in a fresh folder, each made only when it is
// missing (a second run keeps whatever the newcomer changed).
struct SeedOptions
{
    // Copied in when the folder has no language database.
    QString languageDatabaseSource;
    // Panel slot 1 points at this loopback port (0: leave the slots empty).
    quint16 fakePanelPort = 5600;
    // A new main database gets the access group "Genel" and five card
    // holders in it (the screenshot tools bring samples of their own).
    bool sampleCardHolders = true;
};

struct SeedReport
{
    bool ok = true;
    QStringList made;    // what was created, for the console
    QString error;       // why the folder cannot be used
};

// Prepares a loopback station: the folder and its sub-folders, the network
// targets on 127.0.0.1, a SERVER Config.cfg, a new main database whose
// panel slot 1 is the fake panel, with an access group "Genel" and five
// sample card holders in it (a database that is already there is left as
// it is), and the language database.
SeedReport seedLoopbackFolder(const DataFolder &folder, const SeedOptions &options);

} // namespace vt::mainwindow
