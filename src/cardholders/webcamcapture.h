#pragma once

// What the webcam window does, without the window: its capture device (the
// capture window), whose photo it takes (the tag, the two name labels and
// the record, kept by its key), and its buttons "Başlat", "Format",
// "Durdur", "Kaydet" and "Kapat". frmWebcam shows this state.
//
//     WebcamCapture capture(context, [] { return std::make_unique<QtCaptureDevice>(); });
//     capture.Form_Load();                 // a device, connected, preview on
//     capture.retarget(owner);             // each press of a camera button
//     capture.Cmd4_Click();                // "Kaydet"
//
// A save writes the frame on screen as BMP data into the photo folder and
// records its name in the record the window was opened for. When the
// editor no longer shows that record, the file stays, no record is touched,
// and the operator is told. When no frame could be written (no camera, a
// failed write) the record keeps its photo and the operator is told. A
// target that is a file of the program's database (or one of its journal
// files) is refused before anything is written.

#include "cardholders/photos.h"
#include "devices/capturedevice.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace vt::cardholders {

class WebcamCapture : public QObject
{
    Q_OBJECT
public:
    using DeviceFactory = std::function<std::unique_ptr<devices::CaptureDevice>()>;
    // The driver's format choice: the formats and the one in use; the
    // chosen index, nullopt when cancelled.
    using FormatChooser = std::function<std::optional<int>(const QStringList &formats, int current)>;

    static constexpr int kPreviewRateMs = 66;

    WebcamCapture(PhotoContext context, DeviceFactory factory, QObject *parent = nullptr);
    ~WebcamCapture() override;

    FormatChooser chooseFormat;

    // --- whose photo ---
    // The window is (re)aimed at owner's current record: tag, labels, record.
    void retarget(PhotoOwner &owner);
    QString tag() const { return m_tag; }
    QString lblName() const { return m_name; }
    QString lblSurname() const { return m_surname; }
    // Null once the owner is gone.
    PhotoOwner *owner() const;
    const PhotoRecord &record() const { return m_record; }

    // chkSaveThisName, ticked when the window opens.
    bool saveThisName = true;

    // --- the capture window ---
    // Null when none could be made.
    devices::CaptureDevice *device() const { return m_device.get(); }
    // Whether the last start ("Başlat", the load) found a camera to connect.
    bool cameraFound() const { return m_device && m_device->isConnected(); }

    // --- handlers ---
    void Form_Load();
    void Cmd1_Click();   // "Başlat": a new capture window, connected, preview on
    void Cmd2_Click();   // "Format": the device's formats to choose from
    void Cmd3_Click();   // "Durdur": disconnects
    // "Kaydet"; true when a photo was written into the record.
    bool Cmd4_Click();
    void cmdClose_Click();   // disconnects (the window then closes)

signals:
    // A new capture window replaced the old one (null: none).
    void deviceChanged(devices::CaptureDevice *device);
    // The tag or the labels changed.
    void targetChanged();
    // A start ended: found is false when no camera could be connected.
    void started(bool found);

private:
    void createCaptureWindow();
    // The path and name of a save; nullopt when the save stops.
    struct Target
    {
        QString path;
        QString name;
    };
    std::optional<Target> nameFromLabels();
    std::optional<Target> nameFromDialog();

    PhotoContext m_context;
    DeviceFactory m_factory;
    std::unique_ptr<devices::CaptureDevice> m_device;

    QString m_tag;
    QString m_name;
    QString m_surname;
    PhotoOwner *m_owner = nullptr;
    QPointer<QObject> m_ownerObject;   // the owner, when it is an object
    bool m_ownerTracked = false;
    PhotoRecord m_record;
};

} // namespace vt::cardholders
