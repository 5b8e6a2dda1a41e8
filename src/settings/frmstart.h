#pragma once

// frmStart ("Başlangıç Ayarları"): sets a station up as the server (the
// database in the data folder) or as a client (the server's database file
// through a network path or a mounted share, plus the panels it watches).
// The caller shows it modally and reads the result from the settings
// record: Configured is 255 after a successful Save.

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vt {

class ConfigStore;
class MessageService;
class Translator;

class frmStart : public QDialog
{
    Q_OBJECT
public:
    // Asks for a database file: nullopt when cancelled, else the chosen name
    // (possibly empty).
    using FileChooser = std::function<std::optional<QString>(QWidget *parent, const QString &title,
                                                             const QString &folder, const QString &filter)>;
    // The server's host name for a chosen database file.
    using ServerNameFinder = std::function<QString(const QString &path)>;

    frmStart(ConfigStore &config, const Translator &translator, MessageService &messages,
             QWidget *parent = nullptr);

    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    void setServerNameFinder(ServerNameFinder finder) { m_findServer = std::move(finder); }

    // The file name and host name the dialog holds while it is open.
    const QString &chosenFileName() const { return m_fileName; }
    const QString &serverName() const { return m_serverName; }

    void cmbTLanguage_Click();
    void opsClientServer_Click(int index);
    void lstPanelList_Click();
    void cmdDB_Click();
    void cmdSaveOk_Click();
    void cmdCancel_Click();

private:
    void Form_Load();

    ConfigStore &m_config;
    const Translator &m_translator;
    MessageService &m_messages;
    FileChooser m_chooseFile;
    ServerNameFinder m_findServer;
    QString m_fileName;
    QString m_serverName;

    QLabel *Label3;
    QComboBox *cmbTLanguage;
    QGroupBox *frWorkingMode;
    QRadioButton *opsClientServer[2];
    QLabel *lblRemoteDatabaseName;
    QPushButton *cmdDB;
    QLabel *lblDB;
    QLabel *Label1;
    QLabel *lblServerName;
    QLabel *lblWatchPanelList;
    QListWidget *lstPanelList;
    QPushButton *cmdSaveOk;
    QPushButton *cmdCancel;
};

} // namespace vt
