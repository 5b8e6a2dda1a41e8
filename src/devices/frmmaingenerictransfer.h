#pragma once

// The window of other makers' terminals (frmMainGenericTransfer): the list
// of entries 1..100 with the fields of one entry, and the download of their
// records. Modal; its list lives in the devices module and is read from
// ConfigOtherDevices.cfg at every opening and written back at every closing.
//
// During a download the buttons that would start a second one, change the
// list under it or close the window are disabled, and the close box is
// refused. A list file that could not be read is told and not overwritten
// at closing; one that cannot be written is told.

#include "devices/otherdevices.h"
#include "devices/terminaldownload.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace vt {
class FileOpener;
class MessageService;
namespace protocol {
class BusyIndicator;
}
} // namespace vt

namespace vt::devices {

struct GenericTransferServices
{
    OtherDeviceList *list = nullptr; // gOtherDevices
    QString listPath;                // ConfigOtherDevices.cfg
    QString accessFilePath;          // AccessFile.txt
    FileOpener *opener = nullptr;
    MessageService *messages = nullptr;
    std::function<QString(const QString &)> translate;
    int language = 0;
    // The main window's busy state during a download (no daily job starts).
    protocol::BusyIndicator *busy = nullptr;
    // What a download goes with; yield and the view are the window's.
    std::function<TerminalDownloadServices()> download;
};

class frmMainGenericTransfer : public QDialog, private TerminalDownloadView
{
    Q_OBJECT
public:
    explicit frmMainGenericTransfer(GenericTransferServices services, QWidget *parent = nullptr);

    QTableWidget *FlexDevice = nullptr;
    QLabel *lblID = nullptr;
    QLabel *lblIndex = nullptr;
    QLabel *lblActive = nullptr;
    QCheckBox *chkActive = nullptr;
    QLabel *lblDeviceID = nullptr;
    QLineEdit *txtID = nullptr;
    QLabel *lblConnection = nullptr;
    QRadioButton *opsConType[2] = {};
    QLabel *lblComPort = nullptr;
    QComboBox *cmbCOMPort = nullptr;
    QLabel *lblBaudRate = nullptr;
    QComboBox *cmbBaudRate = nullptr;
    QLabel *lblIPAddress = nullptr;
    QLineEdit *txtIP = nullptr;
    QLabel *lblTCPPort = nullptr;
    QLineEdit *txtPort = nullptr;
    QGroupBox *frDeviceType = nullptr;
    QRadioButton *opsDeviceType[2] = {};
    QPushButton *cmdSave = nullptr;
    QCheckBox *chkDelete = nullptr;
    QPushButton *cmdReceiveLog = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *lblCount = nullptr;
    QLabel *lblPBar = nullptr;
    QLabel *lblMesg = nullptr;

    void InitFlex();
    void UpdateFlex(int TDev);
    void SelectFlexRow(int TDev);
    void SelectDevice(int TDev);
    void FlexDevice_Click();
    void opsDeviceType_Click(int index);
    void cmdSave_Click();
    void cmdOpen_Click();
    std::vector<TerminalOutcome> cmdReceiveLog_Click();
    void DisableWindow();
    void EnableWindow();
    void ApplyLanguageCaptions(int language);

    // The entry whose values the fields show (lblIndex); "Kaydet" stores
    // into it.
    int shownEntry() const { return m_shownEntry; }
    bool isDownloading() const { return m_running; }
    // The list could not be read at this opening: it is not written back.
    bool listUnreadable() const { return m_listUnreadable; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void Form_Load();
    void Form_Unload();
    void showEntry(int entry) override;
    void setMessage(const QString &text) override;
    void setCounter(const QString &text) override;
    QString translate(const QString &text) const;

    GenericTransferServices m_s;
    bool m_running = false;
    bool m_listUnreadable = false;
    bool m_unloaded = false;
    int m_shownEntry = 0;
    bool m_selecting = false; // SelectFlexRow moves the current row itself
};

} // namespace vt::devices
