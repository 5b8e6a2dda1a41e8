#pragma once

// The other-terminal controls of the main window: the button
// cmdOtherDevices and the note lblOtherDeviceInfo in the frame
// frLOGMemoryOther of the access-data sub-page, and the list of terminals
// (gOtherDevices) the window edits and downloads from. The button opens
// frmMainGenericTransfer modally on any station for any operator.

#include "devices/otherdevices.h"
#include "devices/terminaldrivers.h"

#include <QObject>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace vt {
class FileOpener;
}
namespace vt::mainwindow {
class MainContext;
class MainWindowShell;
class WindowBusy;
} // namespace vt::mainwindow

namespace vt::devices {

class frmMainGenericTransfer;

class OtherDevicesPanel : public QObject
{
    Q_OBJECT
public:
    OtherDevicesPanel(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context, QObject *parent);
    ~OtherDevicesPanel() override;

    OtherDeviceList &list() { return m_list; }
    QString listPath() const;

    // The terminal components (this build's fail every connection) and
    // the file opener; tests and the screenshot tool put their own.
    void setDrivers(std::unique_ptr<BioOfficeLibrary> bioOffice, std::unique_ptr<ZkControl> zk);
    void setFileOpener(std::unique_ptr<FileOpener> opener);
    void setCutOffMs(int ms) { m_cutOffMs = ms; }
    // Called with the window once it is built, before it shows (tests).
    std::function<void(frmMainGenericTransfer &)> onOpened;

    void cmdOtherDevices_Click();

private:
    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
    OtherDeviceList m_list;
    std::unique_ptr<BioOfficeLibrary> m_bioOffice;
    std::unique_ptr<ZkControl> m_zk;
    std::unique_ptr<FileOpener> m_opener;
    std::unique_ptr<mainwindow::WindowBusy> m_busy;
    int m_cutOffMs = 60'000;
    QPushButton *m_button = nullptr;
    QLabel *m_info = nullptr;
};

} // namespace vt::devices
