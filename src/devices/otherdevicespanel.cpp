/*
 * Builds the other-terminal button and its note inside an existing main-window frame. On a click
 * it assembles the services and runs the transfer window modally. The panel owns the terminal
 * list, the two drivers, the file opener and the busy helper. The services handed to
 * frmMainGenericTransfer point at these members, so the panel must outlive the window's exec. The
 * download callback builds fresh TerminalDownloadServices on each call, so it reads the drivers
 * and cut-off the panel holds at that moment.
 */
#include "devices/otherdevicespanel.h"

#include "devices/devicesmodule.h"

#include "devices/frmmaingenerictransfer.h"
#include "mainwindow/maincontext.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/windowbusy.h"
#include "platform/fileopener.h"
#include "protocol/accessfile.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace vt::devices {

OtherDevicesPanel::OtherDevicesPanel(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context,
                                     QObject *parent)
    : QObject(parent), m_shell(shell), m_ctx(context), m_bioOffice(unavailableBioOffice()),
      m_zk(unavailableZkControl()), m_opener(std::make_unique<DesktopFileOpener>()),
      m_busy(std::make_unique<mainwindow::WindowBusy>(shell, context))
{
    setObjectName(QStringLiteral("otherDevicesPanel"));
    // The frame is the access-data sub-page's, built empty for these.
    QGroupBox *frame = shell.control<QGroupBox>(QStringLiteral("frLOGMemoryOther"));
    // Without the frame no widgets are made and m_button and m_info stay null;
    // cmdOtherDevices_Click does not use them, so it still works.
    if (!frame)
        return;
    // The frame keeps its designed width as its least and grows to the
    // button's caption in a language whose caption is longer.
    frame->setMinimumWidth(frame->width());
    frame->setMaximumWidth(QWIDGETSIZE_MAX);
    auto *column = new QVBoxLayout(frame);
    m_button = new QPushButton(QStringLiteral("Diğer Cihazlardan Geçiş Verilerini Al"), frame);
    m_button->setObjectName(QStringLiteral("cmdOtherDevices"));
    m_info = new QLabel(QStringLiteral("Diğer Cihaz'lar veritabanına Panel ID 65'ten itibaren eklenecektir. "
                                       "Örnek: ID'si 1 olan cihazın Panel ID'si 65 olacaktır."),
                        frame);
    m_info->setObjectName(QStringLiteral("lblOtherDeviceInfo"));
    m_info->setWordWrap(true);
    column->addWidget(m_button);
    // A stretch of 1 with AlignTop keeps the note directly under the button and gives the note's
    // row any spare height.
    column->addWidget(m_info, 1, Qt::AlignTop);
    // The click is routed through the public method so tests can call it without a button.
    connect(m_button, &QPushButton::clicked, this, [this] { cmdOtherDevices_Click(); });
}

OtherDevicesPanel::~OtherDevicesPanel() = default;

QString OtherDevicesPanel::listPath() const
{
    // The list file lives in the context's folder under the fixed name, next to the access file
    // built below.
    return QDir(m_ctx.folder().path()).filePath(QString::fromLatin1(kOtherDevicesFileName));
}

void OtherDevicesPanel::setDrivers(std::unique_ptr<BioOfficeLibrary> bioOffice, std::unique_ptr<ZkControl> zk)
{
    // A null driver falls back to the unavailable stub, so m_bioOffice and m_zk are never null and
    // the download always receives both drivers.
    m_bioOffice = bioOffice ? std::move(bioOffice) : unavailableBioOffice();
    m_zk = zk ? std::move(zk) : unavailableZkControl();
}

void OtherDevicesPanel::setFileOpener(std::unique_ptr<FileOpener> opener)
{
    // A null opener likewise falls back to the desktop opener, so s.opener is never null.
    m_opener = opener ? std::move(opener) : std::make_unique<DesktopFileOpener>();
}

void OtherDevicesPanel::cmdOtherDevices_Click()
{
    GenericTransferServices s;
    s.list = &m_list;
    s.listPath = listPath();
    s.accessFilePath = QDir(m_ctx.folder().path()).filePath(QString::fromLatin1(protocol::kAccessFileName));
    s.opener = m_opener.get();
    s.messages = &m_ctx.messages();
    // Both this lambda and the one in the download services capture this, so texts are translated
    // in the language current when each one runs.
    s.translate = [this](const QString &text) { return m_ctx.translator().Translate(text); };
    s.language = m_ctx.translator().language();
    s.busy = m_busy.get();
    // Called by the window when a download starts; each call builds a new set of services from the
    // panel's current state.
    s.download = [this] {
        TerminalDownloadServices d;
        d.db = &m_ctx.db;
        d.bioOffice = m_bioOffice.get();
        d.zk = m_zk.get();
        d.translate = [this](const QString &text) { return m_ctx.translator().Translate(text); };
        d.requeryAccessDatas = [this] { m_ctx.events.requeryAccessDatas.raise(); };
        d.accessFileFolder = m_ctx.folder().path();
        d.updateAccessFile = m_ctx.updateAccessFile;
        // Told once per run, after the store's transaction has ended.
        d.accessFileFailed = [this](const QString &path, const QString &) {
            m_ctx.messages().inform(Msg("AccessFile.txt Dosyasına Yazılamadı!") + "\r\n"
                                    + QDir::toNativeSeparators(path));
        };
        // Read when the services are built, so a setCutOffMs between clicks applies to the next
        // download.
        d.cutOffMs = m_cutOffMs;
        return d;
    };
    // No parent widget: the main window is disabled during a download and
    // this window must stay live; the main window stays its transient parent.
    frmMainGenericTransfer window(std::move(s));
    window.setWindowModality(Qt::ApplicationModal);
    if (QWidget *main = m_shell.window()) {
        // winId forces the native window to exist, so windowHandle returns a handle to which the
        // transient parent can be set.
        window.winId();
        if (QWindow *handle = window.windowHandle())
            handle->setTransientParent(main->windowHandle());
    }
    // onOpened runs after setup and before exec, so a test can inspect or drive the built window
    // while it is still hidden.
    if (onOpened)
        onOpened(window);
    window.exec();
}

OtherDevicesPanel *placeOtherDevices(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context,
                                     QObject *parent)
{
    // The parent QObject takes ownership of the panel.
    return new OtherDevicesPanel(shell, context, parent);
}

} // namespace vt::devices
