/*
 * Lays out the cameras dialog and binds it to a CameraEditor, which holds the rows and does the
 * work of every button. The grid shows the editor's cameras through an EditedRowsModel, and a
 * WidgetBinder binds the text fields, choosers and flag boxes to the same rows. Selection flows
 * both ways: a row picked in the grid becomes the editor's current row, and a current row moved by
 * the editor is selected in the grid. m_selecting keeps that second path from echoing back into
 * the first. The editor is loaded before build() and unloaded once, on reject.
 */
#include "devices/frmcameras.h"

#include "devices/cameraeditor.h"
#include "widgets/designsize.h"
#include "widgets/editedrowsmodel.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "widgets/widgetbinder.h"
#include "settings/controlnames.h"
#include "settings/translateform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::devices {

using ui::button;
using ui::tw;

frmCameras::frmCameras(CameraEditor &editor, const Translator *translator, QWidget *parent)
    : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("frmCameras"));
    setWindowTitle(QStringLiteral("Kameralar"));
    setModal(true);
    // Form_Load must come before build(), which reads the editor's cameras, panels, kinds and
    // doors.
    m_editor.Form_Load();
    build();
    RefreshCameraGrid();
    if (translator)
        TranslateForm(this, *translator);
}

frmCameras::~frmCameras()
{
    // grdCameras is a child widget, deleted by the QDialog base only after m_model and m_binder
    // are gone. So the binder is dropped and the model detached here first.
    m_binder.reset();
    grdCameras->setModel(nullptr);
}

QLineEdit *frmCameras::textField(int index) const
{
    // Indexes outside 0..11 give null. Slots inside that range that build() did not fill also stay
    // null.
    return index >= 0 && index < int(txtFields.size()) ? txtFields[size_t(index)] : nullptr;
}

void frmCameras::build()
{
    auto *page = new QVBoxLayout(this);

    grdCameras = new QTableView(this);
    grdCameras->setObjectName(QStringLiteral("grdCameras"));
    grdCameras->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCameras->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCameras->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows 18 pixels high.
    grdCameras->verticalHeader()->setDefaultSectionSize(18);
    // Every shown column fits without scrolling sideways.
    grdCameras->horizontalHeader()->setDefaultSectionSize(tw(1300));
    grdCameras->setMinimumSize(tw(11600), tw(2400));
    // An edit left for another camera shows as it will be saved, a panel
    // chosen for it by its name.
    auto model = std::make_unique<grid::EditedRowsModel>(m_editor.cameras());
    // The panel list is read each time a name is needed, so a reloaded m_editor.panels() is the
    // one used. The name comes from the row whose Panel ID equals the edited value.
    model->setFollows(QStringLiteral("Panel Adi"), QStringLiteral("Panel ID"), [this](const QVariant &panel) {
        const db::RowSet &panels = m_editor.panels();
        return panels.value(panels.findRow(QStringLiteral("Panel ID"), panel), QStringLiteral("Panel Adi"));
    });
    m_model = std::move(model);
    grdCameras->setModel(m_model.get());
    page->addWidget(grdCameras, 1);

    // Only the indexes cameraTextIndexes() gives get a box. The array's other slots stay null, and
    // textField() reports them that way.
    for (const int i : cameraTextIndexes()) {
        txtFields[size_t(i)] = new QLineEdit(this);
        txtFields[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("txtFields"), i));
    }
    // The camera's password is never shown.
    txtFields[4]->setEchoMode(QLineEdit::Password);
    cmbCameraTypes = new QComboBox(this);
    cmbCameraTypes->setObjectName(QStringLiteral("cmbCameraTypes"));
    cmbPanelName = new QComboBox(this);
    cmbPanelName->setObjectName(QStringLiteral("cmbPanelName"));
    // The panel chooser stays wide enough for about 14 characters.
    cmbPanelName->setMinimumContentsLength(14);
    cmbReaders = new QComboBox(this);
    cmbReaders->setObjectName(QStringLiteral("cmbReaders"));

    // Each label takes its caption as UTF-8 and its object name as Latin-1.
    const auto label = [this](const char *name, const char *caption) {
        auto *l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // Four columns: label, field, label, field. Only the field columns 1 and 3 take extra width.
    auto *fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    // Each label's number in its name is the txtFields index of the box beside it, for example
    // lblLabels(11) with txtFields[11], the camera number.
    fields->addWidget(label("lblLabels(11)", "Kamera No:"), 0, 0);
    fields->addWidget(txtFields[11], 0, 1);
    fields->addWidget(label("lblLabels(10)", "Kamera Adı:"), 1, 0);
    fields->addWidget(txtFields[10], 1, 1);
    fields->addWidget(label("lblCameraType", "Kamera Tipi:"), 2, 0);
    fields->addWidget(cmbCameraTypes, 2, 1);
    fields->addWidget(label("lblLabels(0)", "IP Adresi:"), 3, 0);
    fields->addWidget(txtFields[0], 3, 1);
    fields->addWidget(label("lblLabels(1)", "TCP Port:"), 4, 0);
    fields->addWidget(txtFields[1], 4, 1);
    fields->addWidget(label("lblLabels(2)", "UDP Port:"), 0, 2);
    fields->addWidget(txtFields[2], 0, 3);
    fields->addWidget(label("lblLabels(5)", "Login Adı:"), 1, 2);
    fields->addWidget(txtFields[5], 1, 3);
    fields->addWidget(label("lblLabels(4)", "Login Şifre:"), 2, 2);
    fields->addWidget(txtFields[4], 2, 3);
    fields->addWidget(label("lblPanelName", "Panel Seçimi:"), 3, 2);
    fields->addWidget(cmbPanelName, 3, 3);
    fields->addWidget(label("lblReaders", "Kapı Seçimi:"), 4, 2);
    fields->addWidget(cmbReaders, 4, 3);
    fields->addWidget(label("lblLabels(3)", "Açıklama:"), 5, 0);
    // The description box spans columns 1 to 3, across the full width of the fields.
    fields->addWidget(txtFields[3], 5, 1, 1, 3);
    page->addLayout(fields);

    // The flags: picture beside video, one row per event kind.
    const char *captions[8] = {"Geçişte Resim Kayıt",      "Geçişte Video Kayıt",      "Antipassback Resim Kayıt",
                               "Antipassback Video Kayıt", "Engellenen Resim Kayıt",   "Engellenen Video Kayıt",
                               "Tanımsız Resim Kayıt",     "Tanımsız Video Kayıt"};
    auto *flags = new QGridLayout;
    // checks[i] pairs a bound column (first) with an object name (second). The same i picks the
    // caption, the box and the column, so captions and cameraFlagChecks() must keep one order.
    const auto checks = cameraFlagChecks();
    std::array<QCheckBox *, 8> boxes{};
    for (int i = 0; i < 8; ++i) {
        boxes[size_t(i)] = new QCheckBox(QString::fromUtf8(captions[i]), this);
        boxes[size_t(i)]->setObjectName(checks[i].second);
        // Row i / 2, column i % 2. For example, i = 5 lands at row 2, column 1: "Engellenen Video
        // Kayıt" beside its picture box.
        flags->addWidget(boxes[size_t(i)], i / 2, i % 2);
    }
    page->addLayout(flags);

    auto *buttons = new QHBoxLayout;
    cmdAdd = button("cmdAdd", QStringLiteral("Yeni"), this);
    cmdUpdate = button("cmdUpdate", QStringLiteral("Kaydet"), this);
    cmdDelete = button("cmdDelete", QStringLiteral("Sil"), this);
    cmdFind = button("cmdFind", QStringLiteral("Ara"), this);
    cmdRefreshPG = button("cmdRefreshPG", QStringLiteral("Güncelle"), this);
    cmdLastID = button("cmdLastID", QStringLiteral("Son No  +1"), this);
    cmdClose = button("cmdClose", QStringLiteral("Kapat"), this);
    // Close is left out of this loop so it sits alone after the stretch, at the right.
    for (QPushButton *b : {cmdAdd, cmdUpdate, cmdDelete, cmdFind, cmdRefreshPG, cmdLastID})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    page->addLayout(buttons);

    // Built on the same rows as the grid model, so the fields and the grid always show the same
    // current camera.
    m_binder = std::make_unique<WidgetBinder>(m_editor.cameras());
    for (const int i : cameraTextIndexes())
        m_binder->bindText(txtFields[size_t(i)], cameraTextColumn(i));
    // Each chooser ties a key column of the camera row to a name taken from one of the editor's
    // lists: kinds, panels or doors.
    m_binder->bindLookup(cmbCameraTypes, QStringLiteral("Kamera Tipi"), &m_editor.kinds(), QStringLiteral("Adi"),
                         QStringLiteral("Kamera Tipi"));
    m_binder->bindLookup(cmbPanelName, QStringLiteral("Panel ID"), &m_editor.panels(), QStringLiteral("Panel Adi"),
                         QStringLiteral("Panel ID"));
    m_binder->bindLookup(cmbReaders, QStringLiteral("Kapi ID"), &m_editor.doors(), QStringLiteral("Kapi"),
                         QStringLiteral("Kapi ID"));
    for (int i = 0; i < 8; ++i)
        m_binder->bindCheck(boxes[size_t(i)], checks[i].first);
    // Fills every control from the current row before any signal below is connected.
    m_binder->refresh();
    connectSwitchedControls(m_editor.browseOnly(), this);

    // When the editor moves its current row, for example by find, add or reload, that row is
    // selected in the grid.
    connect(&m_editor.cameras(), &EditingModel::currentChanged, this, [this] { selectCurrentRow(); });
    connect(&m_editor, &CameraEditor::rowsReloaded, this, [this] { RefreshCameraGrid(); });
    // The add button's caption follows the editor's state.
    connect(&m_editor, &CameraEditor::stateChanged, this, [this] { cmdAdd->setText(m_editor.addCaption()); });
    // Goes through textField(), so an index with no box is ignored.
    connect(&m_editor, &CameraEditor::focusField, this, [this](int index) {
        if (QLineEdit *box = textField(index))
            box->setFocus();
    });
    connect(grdCameras->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // While selectCurrentRow() moves the grid, this change is not sent back to the
                // editor as the user's choice. An invalid index, from a cleared selection, is
                // ignored.
                if (m_selecting || !current.isValid())
                    return;
                m_editor.selectRow(current.row());
            });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { m_editor.cmdAdd_Click(); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { m_editor.cmdUpdate_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { m_editor.cmdDelete_Click(); });
    connect(cmdFind, &QPushButton::clicked, this, [this] { m_editor.cmdFind_Click(); });
    connect(cmdRefreshPG, &QPushButton::clicked, this, [this] { m_editor.cmdRefreshPG_Click(); });
    connect(cmdLastID, &QPushButton::clicked, this, [this] { m_editor.cmdLastID_Click(); });
    // Close goes through reject(), like Escape, so Form_Unload runs.
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frmCameras::RefreshCameraGrid()
{
    // The editor supplies the layout. The model takes it first, then the view's columns, then the
    // current row is selected again.
    const grid::GridLayout layout = m_editor.RefreshCameraGrid();
    m_model->setLayout(layout);
    grid::applyLayout(grdCameras, layout);
    selectCurrentRow();
}

void frmCameras::selectCurrentRow()
{
    // The rollback sets m_selecting back to false on every return from this method.
    QScopedValueRollback<bool> guard(m_selecting, true);
    grid::selectRow(grdCameras, m_editor.cameras().currentRow());
}

void frmCameras::reject()
{
    // m_unloaded makes Form_Unload run only once, however often reject() is called.
    if (!m_unloaded) {
        m_unloaded = true;
        m_editor.Form_Unload();
    }
    QDialog::reject();
}

} // namespace vt::devices
