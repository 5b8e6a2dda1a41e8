#pragma once

// Owns the station's settings record (what the program calls gConfig) and
// the Config.cfg file it lives in. The main window creates one for the life
// of the process; tests create their own over a temporary folder.

#include "settings/configrecord.h"

#include <QString>

namespace vt {

class ConfigStore
{
public:
    static constexpr const char *kFileName = "Config.cfg";

    // dataFolder: where Config.cfg lives (the program folder of a station).
    explicit ConfigStore(QString dataFolder);

    const QString &dataFolder() const { return m_dataFolder; }
    QString filePath() const;

    ConfigRecord &config() { return m_config; }
    const ConfigRecord &config() const { return m_config; }

    // Reads Config.cfg into config(). The two texts are emptied first. A
    // missing file is created empty and reads as all zeros; a file that
    // cannot be read leaves the numbers as they were. Only the first
    // kMaxConfigRecordBytes are read, however long the file is. Returns
    // whether the file was read (callers may ignore it, as start-up does).
    bool LoadConfig();

    // Removes the empty Config.cfg the last LoadConfig() created, for a
    // start that ends before anything was set up; a file that has been
    // written since, or that was there before, stays.
    void discardCreatedFile();

    // Writes the whole of config() to Config.cfg. The new record goes to a
    // new file that then replaces the old one, so a failure half way never
    // leaves a torn record behind. Returns false, with lastError(), when
    // nothing was saved.
    bool SaveConfig();

    const QString &lastError() const { return m_lastError; }

private:
    QString m_dataFolder;
    ConfigRecord m_config;
    QString m_lastError;
    bool m_created = false;
};

} // namespace vt
