#pragma once

// frmWebcam ("Webcam"): the modeless window that takes a card holder's or a
// visitor's photo with a webcam. The camera picture fills PicWebCam; the
// labels lblName and lblSurname carry the person's names; "Bu İsimle
// Kaydet" (chkSaveThisName) names the file after them; "Başlat", "Format",
// "Durdur", "Kaydet" and "Kapat" are Cmd1..Cmd4 and cmdClose. What the
// buttons do is WebcamCapture's; the window shows its state.
//
// The window is made by the first camera button press (its load creates and
// connects the capture device) and lives until "Kapat" or its close box.
// Another press while it is open only retargets it (tag, labels, record)
// and brings it to the front; the camera is not started again. When no
// camera can be connected the picture says so instead of staying black.

#include "cardholders/webcamcapture.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vt::cardholders {

class frmWebcam : public QWidget
{
    Q_OBJECT
public:
    // translator: the window's captions at its load (none: Turkish).
    frmWebcam(PhotoContext context, WebcamCapture::DeviceFactory factory, const Translator *translator = nullptr,
              QWidget *parent = nullptr);
    ~frmWebcam() override;

    WebcamCapture &capture() { return *m_capture; }

    // Aims the window at owner's current record.
    void retarget(PhotoOwner &owner);

    QLabel *PicWebCam() const { return m_picture; }
    QLabel *lblName() const { return m_name; }
    QLabel *lblSurname() const { return m_surname; }
    QCheckBox *chkSaveThisName() const { return m_saveThisName; }

    // "Kapat": disconnects and closes the window.
    void cmdClose_Click();

private:
    void build();
    void Form_Load(const Translator *translator);
    void showTarget();
    void followDevice(devices::CaptureDevice *device);
    void showFrame(const QImage &frame);
    void showStart(bool found);

    std::unique_ptr<WebcamCapture> m_capture;
    const Translator *m_translator = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_surname = nullptr;
    QCheckBox *m_saveThisName = nullptr;
    QPushButton *Cmd1 = nullptr;
    QPushButton *Cmd2 = nullptr;
    QPushButton *Cmd3 = nullptr;
    QPushButton *Cmd4 = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace vt::cardholders
