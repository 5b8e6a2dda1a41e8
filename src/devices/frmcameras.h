#pragma once

// frmCameras "Kameralar": the camera list, the current camera's fields,
// choosers and flag boxes, and the buttons. Thin: every button goes to the
// CameraEditor.

#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vt {
class Translator;
class WidgetBinder;
namespace grid {
class GridModel;
}
} // namespace vt

namespace vt::devices {

class CameraEditor;

class frmCameras : public QDialog
{
    Q_OBJECT
public:
    // Loads the editor (Form_Load), lays the grid out and translates the
    // captions.
    frmCameras(CameraEditor &editor, const Translator *translator, QWidget *parent = nullptr);
    ~frmCameras() override;

    CameraEditor &editor() { return m_editor; }
    // txtFields(index): 0..5, 10, 11; null otherwise.
    QLineEdit *textField(int index) const;
    QTableView *grid() const { return grdCameras; }

    void RefreshCameraGrid();
    void reject() override;

private:
    void build();
    void selectCurrentRow();

    CameraEditor &m_editor;
    std::unique_ptr<WidgetBinder> m_binder;
    std::unique_ptr<grid::GridModel> m_model;
    bool m_selecting = false;
    bool m_unloaded = false;

    QTableView *grdCameras = nullptr;
    std::array<QLineEdit *, 12> txtFields{};
    QComboBox *cmbCameraTypes = nullptr;
    QComboBox *cmbPanelName = nullptr;
    QComboBox *cmbReaders = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdFind = nullptr;
    QPushButton *cmdRefreshPG = nullptr;
    QPushButton *cmdLastID = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace vt::devices
