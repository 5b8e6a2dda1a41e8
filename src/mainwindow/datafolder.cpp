/*
 * Turns one folder into the place for all of a station's files, and fills a fresh folder for a
 * loopback station. DataFolder makes its path absolute once, and every file getter joins a fixed
 * name onto it. seedLoopbackFolder creates the folder and its sub-folders and always writes
 * loopback network targets. It then creates the config file, the main database (with the fake
 * panel and sample card holders as the options ask) and the language database, each only when it
 * is missing. It stops at the first failure with ok false and the reason, and otherwise lists in
 * made exactly the files it created.
 */
#include "mainwindow/datafolder.h"

#include "database/database.h"
#include "database/schema.h"
#include "settings/configstore.h"
#include "settings/stationsettings.h"
#include "settings/translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vt::mainwindow {

// A relative path is resolved against the current directory here, once, so the getters keep naming
// the same files if the current directory changes later.
DataFolder::DataFolder(QString path) : m_path(QDir(path).absolutePath()) {}

QString DataFolder::filePath(const QString &name) const
{
    // QDir::filePath returns an absolute name unchanged, so a constant holding an absolute path
    // would bypass the folder.
    return QDir(m_path).filePath(name);
}

QString DataFolder::settingsFile() const
{
    return filePath(QString::fromLatin1(StationSettings::kFileName));
}

QString DataFolder::mainDatabase() const
{
    return filePath(QString::fromLatin1(schema::kMainDatabaseFileName));
}

QString DataFolder::languageDatabase() const
{
    return filePath(QString::fromLatin1(Translator::kFileName));
}

QString DataFolder::configFile() const
{
    return filePath(QString::fromLatin1(ConfigStore::kFileName));
}

QString DataFolder::backupFolder() const
{
    return filePath(QString::fromLatin1(kBackupFolder));
}

bool DataFolder::makePictureFolders() const
{
    const QDir root(m_path);
    // mkpath also succeeds when the folder already exists; because of &&, Snapshots is not tried
    // once Resimler fails.
    return root.mkpath(QString::fromLatin1(kPhotosFolder)) && root.mkpath(QString::fromLatin1(kSnapshotsFolder));
}

void DataFolder::writeNetworkTargets(const NetworkTargets &targets) const
{
    StationSettings settings(settingsFile());
    settings.setNetworkTargets(targets);
    settings.sync();
}

namespace {

// Slot 1 becomes the fake panel: its address, port, serial 1A2B and panel
// number 1, so every panel operation has somebody to talk to.
db::Status pointSlotOneAtFakePanel(db::Database &db, quint16 port)
{
    // Only the existing row with [Sira No] 1 is changed; the address goes into four separate
    // columns (127, 0, 0, 1).
    return db.exec(QStringLiteral(
                       "UPDATE PanelSettings SET [Panel ID] = 1, [Seri No] = :serial, "
                       "[Panel IP1] = 127, [Panel IP2] = 0, [Panel IP3] = 0, [Panel IP4] = 1, "
                       "[Panel TCP Port] = :port, [Panel Adi] = :name WHERE [Sira No] = 1"),
                   {{QStringLiteral(":serial"), 0x1A2B},
                    {QStringLiteral(":port"), int(port)},
                    {QStringLiteral(":name"), QStringLiteral("Deneme Paneli")}});
}

// A first access group, "Genel", with its door-rights rows for every slot
// (as the access-group editor writes them for a new group), and five card
// holders in it, so "Tümünü Gönder" has something to send to the fake panel
// from the first minute.
db::Status addSampleCardHolders(db::Database &db)
{
    db::Transaction transaction(db);
    // Every failing step below returns before commit, so no part of the group or the card holders
    // is committed on its own.
    if (!transaction.begun())
        return transaction.begun();
    db::Status st = db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (:no, :name)"),
                            {{QStringLiteral(":no"), 1}, {QStringLiteral(":name"), QStringLiteral("Genel")}});
    if (!st)
        return st;
    // One detail row for each existing slot numbered 1 to 64: all four door flags 0, zone and
    // time-group numbers 1, pass count 0.
    st = db.exec(QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], [Seri No], "
                                "Kapi1, Kapi2, Kapi3, Kapi4, [Kapi1 Global Bolge No], [Kapi2 Global Bolge No], "
                                "[Kapi3 Global Bolge No], [Kapi4 Global Bolge No], [Kapi1 Zaman Grup No], "
                                "[Kapi2 Zaman Grup No], [Kapi3 Zaman Grup No], [Kapi4 Zaman Grup No], [Gecis Sayisi]) "
                                "SELECT :no, :name, [Sira No], [Seri No], 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0 "
                                "FROM PanelSettings WHERE [Sira No] BETWEEN 1 AND 64 ORDER BY [Sira No]"),
                 {{QStringLiteral(":no"), 1}, {QStringLiteral(":name"), QStringLiteral("Genel")}});
    if (!st)
        return st;

    struct Sample
    {
        int id;
        qlonglong card;
        const char *name;
        const char *surname;
        const char *pin;
    };
    // The names are UTF-8 literals with non-ASCII letters, hence fromUtf8 below, while the PINs
    // are plain ASCII.
    static const Sample samples[] = {
        {1, 1047211, "Ayşe", "Yılmaz", "1111"},  {2, 1047388, "Mehmet", "Demir", "2222"},
        {3, 1049902, "Zeynep", "Kaya", "3333"},  {4, 1050017, "Ali", "Çelik", "4444"},
        {5, 1050150, "Elif", "Şahin", "5555"},
    };
    for (const Sample &u : samples) {
        st = db.exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Kullanici Tipi], Sifre, "
                                    "[Gecis Modu], [Grup No]) VALUES (:id, :card, :name, :surname, 0, :pin, 1, 1)"),
                     {{QStringLiteral(":id"), u.id},
                      {QStringLiteral(":card"), u.card},
                      {QStringLiteral(":name"), QString::fromUtf8(u.name)},
                      {QStringLiteral(":surname"), QString::fromUtf8(u.surname)},
                      {QStringLiteral(":pin"), QString::fromLatin1(u.pin)}});
        if (!st)
            return st;
    }
    // A failing commit is reported like any failing statement.
    return transaction.commit();
}

// A database file is copied by SQLite, never as a plain file: closing a
// plain descriptor of a file drops every lock this process's connections
// hold on it.
bool copyDatabase(const QString &source, const QString &target)
{
    auto from = db::Database::openReadOnly(source, {});
    // A null handle from openReadOnly yields false without running anything; VACUUM INTO writes a
    // new file at target.
    return from && from->exec(QStringLiteral("VACUUM INTO :file"), {{QStringLiteral(":file"), target}});
}

} // namespace

SeedReport seedLoopbackFolder(const DataFolder &folder, const SeedOptions &options)
{
    SeedReport report;
    // The lambda sets the shared report and returns a copy, so each failure path is one return
    // statement.
    auto fail = [&report](const QString &why) {
        report.ok = false;
        report.error = why;
        return report;
    };

    QDir root(folder.path());
    // Makes the folder itself and any missing parents.
    if (!root.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create %1").arg(folder.path()));
    // Their results are not checked; a sub-folder that cannot be made does not fail the seed.
    for (const char *sub : {DataFolder::kPhotosFolder, DataFolder::kSnapshotsFolder, DataFolder::kBackupFolder})
        root.mkpath(QString::fromLatin1(sub));

    // The loopback targets are written every time: --loopback promises that
    // nothing leaves the machine, whatever the file said before.
    folder.writeNetworkTargets(NetworkTargets::loopback());

    // An existing Config.cfg is kept as it is, even if it names another role.
    if (!QFileInfo::exists(folder.configFile())) {
        ConfigStore store(folder.path());
        store.config().Configured = ConfigRecord::kConfiguredMarker;
        store.config().StationMode = qint32(StationRole::Server);
        if (!store.SaveConfig())
            return fail(store.lastError());
        report.made << folder.configFile();
    }

    if (!QFileInfo::exists(folder.mainDatabase())) {
        auto created = schema::createMainDatabase(folder.mainDatabase());
        if (!created)
            return fail(created.error());
        db::Database &db = created.value();
        // Port 0 leaves the panel slots as createMainDatabase made them.
        if (options.fakePanelPort != 0) {
            const db::Status st = pointSlotOneAtFakePanel(db, options.fakePanelPort);
            if (!st)
                return fail(st.error());
        }
        if (options.sampleCardHolders) {
            if (const db::Status st = addSampleCardHolders(db); !st)
                return fail(st.error());
        }
        report.made << folder.mainDatabase();
    }

    // Without a source, or when the copy fails, the seed still succeeds and the file is just
    // absent from made.
    if (!QFileInfo::exists(folder.languageDatabase()) && !options.languageDatabaseSource.isEmpty()) {
        if (copyDatabase(options.languageDatabaseSource, folder.languageDatabase())) {
            QFile::setPermissions(folder.languageDatabase(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            report.made << folder.languageDatabase();
        }
    }
    // On a folder that is already seeded, made comes back empty and ok stays true.
    return report;
}

} // namespace vt::mainwindow
