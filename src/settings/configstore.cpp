#include "settings/configstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vt {

ConfigStore::ConfigStore(QString dataFolder) : m_dataFolder(std::move(dataFolder)) {}

QString ConfigStore::filePath() const
{
    return QDir(m_dataFolder).filePath(QString::fromLatin1(kFileName));
}

bool ConfigStore::LoadConfig()
{
    m_config.RemoteDbPath.clear();
    m_config.ServerName.clear();

    QFile file(filePath());
    const bool existed = file.exists();
    // ReadWrite creates the file when it is missing, as the stations always
    // did: the empty file then marks a start that has not been set up yet.
    if (!file.open(QIODevice::ReadWrite) && !file.open(QIODevice::ReadOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    m_created = !existed;
    // A record is never longer than this; whatever follows it is not ours
    // to read (a damaged or hostile file may be gigabytes long).
    const QByteArray bytes = file.read(kMaxConfigRecordBytes);
    if (file.error() != QFileDevice::NoError) {
        m_lastError = file.errorString();
        return false;
    }
    m_config = decodeConfigRecord(bytes);
    m_lastError.clear();
    return true;
}

void ConfigStore::discardCreatedFile()
{
    if (!m_created)
        return;
    m_created = false;
    const QFileInfo info(filePath());
    if (info.isFile() && info.size() == 0)
        QFile::remove(filePath());
}

bool ConfigStore::SaveConfig()
{
    QString error;
    const auto bytes = encodeConfigRecord(m_config, &error);
    if (!bytes) {
        m_lastError = error;
        return false;
    }
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        m_lastError = file.errorString();
        return false;
    }
    // An uncommitted QSaveFile is discarded, so the old Config.cfg stays.
    if (file.write(*bytes) != bytes->size()) {
        m_lastError = file.errorString();
        return false;
    }
    if (!file.commit()) {
        m_lastError = file.errorString();
        return false;
    }
    m_created = false;
    m_lastError.clear();
    return true;
}

} // namespace vt
