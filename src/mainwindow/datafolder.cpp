#include "mainwindow/datafolder.h"

#include "database/schema.h"
#include "settings/configstore.h"
#include "settings/stationsettings.h"
#include "settings/translator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vt::mainwindow {

DataFolder::DataFolder(QString path) : m_path(QDir(path).absolutePath()) {}

QString DataFolder::filePath(const QString &name) const
{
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
    return db.exec(QStringLiteral(
                       "UPDATE PanelSettings SET [Panel ID] = 1, [Seri No] = :serial, "
                       "[Panel IP1] = 127, [Panel IP2] = 0, [Panel IP3] = 0, [Panel IP4] = 1, "
                       "[Panel TCP Port] = :port, [Panel Adi] = :name WHERE [Sira No] = 1"),
                   {{QStringLiteral(":serial"), 0x1A2B},
                    {QStringLiteral(":port"), int(port)},
                    {QStringLiteral(":name"), QStringLiteral("Deneme Paneli")}});
}

} // namespace

SeedReport seedLoopbackFolder(const DataFolder &folder, const SeedOptions &options)
{
    SeedReport report;
    auto fail = [&report](const QString &why) {
        report.ok = false;
        report.error = why;
        return report;
    };

    QDir root(folder.path());
    if (!root.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create %1").arg(folder.path()));
    for (const char *sub : {DataFolder::kPhotosFolder, DataFolder::kSnapshotsFolder, DataFolder::kBackupFolder})
        root.mkpath(QString::fromLatin1(sub));

    // The loopback targets are written every time: --loopback promises that
    // nothing leaves the machine, whatever the file said before.
    folder.writeNetworkTargets(NetworkTargets::loopback());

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
        if (options.fakePanelPort != 0) {
            const db::Status st = pointSlotOneAtFakePanel(db, options.fakePanelPort);
            if (!st)
                return fail(st.error());
        }
        report.made << folder.mainDatabase();
    }

    if (!QFileInfo::exists(folder.languageDatabase()) && !options.languageDatabaseSource.isEmpty()) {
        if (QFile::copy(options.languageDatabaseSource, folder.languageDatabase())) {
            QFile::setPermissions(folder.languageDatabase(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            report.made << folder.languageDatabase();
        }
    }
    return report;
}

} // namespace vt::mainwindow
