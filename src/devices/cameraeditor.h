#pragma once

// The camera editor's logic: the camera list (every camera with its panel's
// name, by camera number) edited through the editing model, the panel and
// camera-kind lists its choosers offer, the doors "1".."4", and the
// handlers "Yeni"/"Vazgeç", "Kaydet", "Sil", "Ara", "Güncelle",
// "Son No  +1" and the close.
//
// An edit reaches the table only through "Kaydet", after the camera number
// check of every pending camera. An edit left for another camera stays
// pending, shown in the grid and again in the fields when that camera is
// chosen, until "Kaydet" writes every pending camera together; "Vazgeç"
// and "Güncelle" drop it, and so does closing, which says so. "Sil" takes
// its own camera's edit with the camera and keeps the others'. A refused save (a number another
// camera has, a locked or read-only file) is told with its reason and the
// typed rows stay, in Adding for a new one; a refused delete is told too.
// A ticked flag stores -1 and a cleared one 0, the values the live intake
// tests.
//
// The list's key is the row's [Kayit No]; [Kamera No] is a column the
// operator types like any other. No widgets here; frmcameras.h shows it.

#include "database/database.h"
#include "database/rowset.h"
#include "widgets/editingmodel.h"
#include "widgets/gridlayout.h"
#include "settings/messageservice.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vt {
class Translator;
}

namespace vt::devices {

// The most cameras the table holds, and the highest camera number.
inline constexpr int kMaxCameras = 255;

// The camera list: [Kayit No] (the row's key, hidden), then the columns in
// the window's order, [Panel Adi] from the camera's panel (empty when its
// panel has no settings row), by camera number.
db::Statement cameraList();
// The configured panels the panel chooser offers, by panel number.
db::Statement cameraPanelChoices();
// The camera kinds, by kind.
db::Statement cameraKinds();
// The find list: number, name, address and kind name, by number.
db::Statement cameraFindList();

// The Cameras columns the editor writes.
QStringList cameraWriteColumns();
// The eight flags in the window's order, each with its check box.
QList<std::pair<QString, QString>> cameraFlagChecks();
// The column behind txtFields(index): 0..5, 10, 11; empty otherwise.
QString cameraTextColumn(int index);
QList<int> cameraTextIndexes();

// The grid's layout: technical and credential columns hidden, widths, the
// translated captions.
grid::GridLayout cameraGridLayout(const QStringList &columns, const std::function<QString(const QString &)> &T);

// The camera number a typed text gives: the leading number of the text,
// blanks ignored, as a whole number 1..255; none otherwise (empty, no
// number, out of range).
std::optional<int> cameraNumberOf(const QVariant &typed);

struct CameraEditorServices
{
    db::Database &db;
    MessageService &messages;
    const Translator *translator = nullptr;
    // The pick list over rows under title; the chosen row's value of
    // field, none when closed without a choice.
    std::function<std::optional<QVariant>(db::RowSet &rows, const QString &title, const QString &field)> pick;

    QString Translate(const QString &text) const;
};

class CameraEditor : public QObject
{
    Q_OBJECT
public:
    // The controls usable only while browsing, in order.
    static QStringList browseOnlyControls();

    explicit CameraEditor(CameraEditorServices services, QObject *parent = nullptr);
    ~CameraEditor() override;

    EditingModel &cameras() { return m_cameras; }
    const EditingModel &cameras() const { return m_cameras; }
    db::RowSet &panels() { return m_panels; }
    db::RowSet &kinds() { return m_kinds; }
    db::RowSet &doors() { return m_doors; }
    SwitchedControls &browseOnly() { return m_browseOnly; }

    // 0 while browsing, -1 while a new camera is being added.
    int NewRecordCamera() const { return m_newRecordCamera; }
    bool adding() const { return m_newRecordCamera == -1; }
    QString addCaption() const { return m_addCaption; }

    // Opening: the doors, the panels, the camera kinds and the camera list
    // on its first camera, browsing.
    void Form_Load();
    grid::GridLayout RefreshCameraGrid() const;
    // A camera chosen in the grid (only while browsing): an unsaved edit of
    // the camera left stays pending.
    bool selectRow(int row);

    void cmdAdd_Click();
    void cmdLastID_Click();
    // False when the number or the database was refused.
    bool cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdFind_Click();
    void cmdRefreshPG_Click();
    // The window closes: nothing pending is stored; a pending change is
    // told as discarded.
    void Form_Unload();

signals:
    void stateChanged();
    // The list was read again: the grid lays itself out.
    void rowsReloaded();
    // The focus goes to txtFields(index).
    void focusField(int index);

private:
    // The camera number check of one camera: the shown one (key Null) or
    // another edited and left, by its key. A good number is kept as a
    // number; a bad one is told (that camera shown) and refuses the save.
    bool checkNumber(const QVariant &key);
    void toBrowsing();
    void rebind();

    CameraEditorServices m_s;
    EditingModel m_cameras;
    db::RowSet m_panels;
    db::RowSet m_kinds;
    db::RowSet m_doors;
    SwitchedControls m_browseOnly;
    int m_newRecordCamera = 0;
    QString m_addCaption;
};

} // namespace vt::devices
