/*
 * Builds the statements and column lists the camera editor works with, and runs the editor itself.
 * CameraEditor holds the camera list in an EditingModel keyed by [Kayit No], and a mode in
 * m_newRecordCamera: 0 while browsing, -1 while adding. Form_Load must run first, reading the
 * door, panel, kind and camera lists. Edits stay pending in the model until cmdUpdate_Click checks
 * every pending row's camera number through checkNumber and saves them together; rebind then
 * rereads the list and emits rowsReloaded. While adding, the browse-only controls are off, and
 * selectRow, find, delete and refresh do nothing.
 */
#include "devices/cameraeditor.h"

#include "masterdata/recordrefusal.h"
#include "platform/legacynumbers.h"
#include "settings/translator.h"

#include <cmath>

namespace vt::devices {

namespace {

const QString kKey = QStringLiteral("Kayit No");
const QString kNumber = QStringLiteral("Kamera No");

// A statement with no bindings, for the fixed queries below.
db::Statement plain(const char *sql)
{
    return {QString::fromUtf8(sql), {}};
}

} // namespace

db::Statement cameraList()
{
    // One row per camera: a panel number that several settings rows hold
    // (0 in every empty slot) joins only its first row.
    return plain("SELECT Cameras.[Kayit No] AS [Kayit No], Cameras.[Kamera No] AS [Kamera No], "
                 "Cameras.[Kamera Adi] AS [Kamera Adi], Cameras.[Kamera Tipi] AS [Kamera Tipi], "
                 "Cameras.[IP Adres] AS [IP Adres], Cameras.[TCP Port] AS [TCP Port], "
                 "Cameras.[UDP Port] AS [UDP Port], Cameras.[Kamera Admin] AS [Kamera Admin], "
                 "Cameras.[Kamera Password] AS [Kamera Password], PanelSettings.[Panel Adi] AS [Panel Adi], "
                 "Cameras.[Geciste Resim Kayit] AS [Geciste Resim Kayit], "
                 "Cameras.[Geciste Video Kayit] AS [Geciste Video Kayit], "
                 "Cameras.[Antipassback Resim Kayit] AS [Antipassback Resim Kayit], "
                 "Cameras.[Antipassback Video Kayit] AS [Antipassback Video Kayit], "
                 "Cameras.[Engellenen Resim Kayit] AS [Engellenen Resim Kayit], "
                 "Cameras.[Engellenen Video Kayit] AS [Engellenen Video Kayit], "
                 "Cameras.[Tanimsiz Resim Kayit] AS [Tanimsiz Resim Kayit], "
                 "Cameras.[Tanimsiz Video Kayit] AS [Tanimsiz Video Kayit], "
                 "Cameras.[Panel ID] AS [Panel ID], Cameras.[Kapi ID] AS [Kapi ID], "
                 "Cameras.[Aciklama] AS [Aciklama] "
                 "FROM Cameras LEFT OUTER JOIN PanelSettings ON Cameras.[Panel ID] = PanelSettings.[Panel ID] "
                 "AND PanelSettings.[Sira No] = (SELECT MIN(P.[Sira No]) FROM PanelSettings P "
                 "WHERE P.[Panel ID] = Cameras.[Panel ID]) "
                 "ORDER BY Cameras.[Kamera No]");
}

db::Statement cameraPanelChoices()
{
    return plain("SELECT * FROM PanelSettings WHERE [Panel ID] > 0 AND [Seri No] > 0 ORDER BY [Panel ID]");
}

db::Statement cameraKinds()
{
    return plain("SELECT * FROM CameraTypes CT ORDER BY CT.[Kamera Tipi]");
}

db::Statement cameraFindList()
{
    return plain("SELECT Cameras.[Kamera No] AS [Kamera No], Cameras.[Kamera Adi] AS [Kamera Adi], "
                 "Cameras.[IP Adres] AS [IP Adres], CameraTypes.[Adi] AS [Kamera Tip Adi] "
                 "FROM Cameras LEFT OUTER JOIN CameraTypes ON Cameras.[Kamera Tipi] = CameraTypes.[Kamera Tipi] "
                 "ORDER BY Cameras.[Kamera No]");
}

QList<std::pair<QString, QString>> cameraFlagChecks()
{
    return {
        {QStringLiteral("Geciste Resim Kayit"), QStringLiteral("chkPictureOnAccess")},
        {QStringLiteral("Geciste Video Kayit"), QStringLiteral("chkVideoOnAccess")},
        {QStringLiteral("Antipassback Resim Kayit"), QStringLiteral("chkPictureOnAntipassback")},
        {QStringLiteral("Antipassback Video Kayit"), QStringLiteral("chkVideoOnAntipassback")},
        {QStringLiteral("Engellenen Resim Kayit"), QStringLiteral("chkPictureOnDenied")},
        {QStringLiteral("Engellenen Video Kayit"), QStringLiteral("chkVideoOnDenied")},
        {QStringLiteral("Tanimsiz Resim Kayit"), QStringLiteral("chkPictureOnUnknown")},
        {QStringLiteral("Tanimsiz Video Kayit"), QStringLiteral("chkVideoOnUnknown")},
    };
}

QStringList cameraWriteColumns()
{
    // Eleven named columns come first, then the eight flags of cameraFlagChecks, nineteen in all;
    // the key [Kayit No] is not in this list and so is not written through it.
    QStringList columns{kNumber,
                        QStringLiteral("Kamera Adi"),
                        QStringLiteral("Kamera Tipi"),
                        QStringLiteral("IP Adres"),
                        QStringLiteral("TCP Port"),
                        QStringLiteral("UDP Port"),
                        QStringLiteral("Kamera Admin"),
                        QStringLiteral("Kamera Password"),
                        QStringLiteral("Aciklama"),
                        QStringLiteral("Panel ID"),
                        QStringLiteral("Kapi ID")};
    for (const auto &[column, check] : cameraFlagChecks())
        columns << column;
    return columns;
}

QString cameraTextColumn(int index)
{
    // Indexes 6 to 9 have no column and give an empty name; cameraTextIndexes must list exactly
    // the indexes handled here.
    switch (index) {
    case 0: return QStringLiteral("IP Adres");
    case 1: return QStringLiteral("TCP Port");
    case 2: return QStringLiteral("UDP Port");
    case 3: return QStringLiteral("Aciklama");
    case 4: return QStringLiteral("Kamera Password");
    case 5: return QStringLiteral("Kamera Admin");
    case 10: return QStringLiteral("Kamera Adi");
    case 11: return kNumber;
    default: return {};
    }
}

QList<int> cameraTextIndexes()
{
    return {0, 1, 2, 3, 4, 5, 10, 11};
}

grid::GridLayout cameraGridLayout(const QStringList &columns, const std::function<QString(const QString &)> &T)
{
    grid::GridLayout g(columns);
    // Hides the key, the credentials, the kind, the description, the panel number and the eight
    // flags. That leaves number, name, address, both ports, panel name and door visible.
    QStringList hidden{kKey, QStringLiteral("Kamera Admin"), QStringLiteral("Kamera Password"),
                       QStringLiteral("Kamera Tipi"), QStringLiteral("Aciklama"), QStringLiteral("Panel ID")};
    for (const auto &[column, check] : cameraFlagChecks())
        hidden << column;
    for (const QString &column : hidden)
        g.setHidden(column, true);
    g.setWidthTwips(QStringLiteral("Kamera Adi"), 2100);
    g.setWidthTwips(QStringLiteral("IP Adres"), 1600);
    g.setWidthTwips(QStringLiteral("Panel Adi"), 1600);
    // Only these five columns get a translated caption; the port columns keep their column names.
    for (const char *name : {"Kamera No", "Kamera Adi", "IP Adres", "Panel Adi", "Kapi ID"}) {
        const QString column = QString::fromLatin1(name);
        g.setCaption(column, T(column));
    }
    return g;
}

std::optional<int> cameraNumberOf(const QVariant &typed)
{
    const QString text = valueText(typed).trimmed();
    // Blank or all-space input is refused before parsing.
    if (text.isEmpty())
        return std::nullopt;
    const double n = legacy::Val(text);
    // The range is checked before rounding, so 0.6 and 255.4 are refused although they would round
    // into range; NaN and infinity are refused too. Half-even rounding then turns 2.5 into 2 and
    // 3.5 into 4.
    if (!std::isfinite(n) || n < 1 || n > kMaxCameras)
        return std::nullopt;
    // The column keeps whole numbers, rounded as the old runtime stored them.
    return int(legacy::RoundHalfEven(n));
}

QString CameraEditorServices::Translate(const QString &text) const
{
    // Without a translator the text comes back unchanged.
    return translator ? translator->Translate(text) : text;
}

// ---------------------------------------------------------------- editor

QStringList CameraEditor::browseOnlyControls()
{
    // These are switched off while a new camera is being added, so the operator cannot delete,
    // refresh, search or pick another row before saving or cancelling.
    return {QStringLiteral("cmdDelete"), QStringLiteral("cmdRefreshPG"), QStringLiteral("cmdFind"),
            QStringLiteral("grdCameras")};
}

CameraEditor::CameraEditor(CameraEditorServices services, QObject *parent)
    : QObject(parent), m_s(std::move(services)),
      // Only "Kaydet" stores, after the number check: an edit left behind
      // on another camera waits for it.
      m_cameras(m_s.db, {QStringLiteral("Cameras"), kKey, cameraWriteColumns()}, EditingModel::OnRowChange::Keep),
      m_browseOnly(browseOnlyControls()), m_addCaption(QStringLiteral("Yeni"))
{
}

CameraEditor::~CameraEditor() = default;

void CameraEditor::Form_Load()
{
    // The doors are fixed rows 1 to 4, each with its number as text in [Kapi] and as a number in
    // [Kapi ID].
    QList<db::Row> doors;
    for (int door = 1; door <= 4; ++door)
        doors << db::Row{QString::number(door), door};
    m_doors.setRows({QStringLiteral("Kapi"), QStringLiteral("Kapi ID")}, doors);
    // A list that cannot be read shows empty; the window still opens.
    m_panels.query(m_s.db, cameraPanelChoices());
    m_kinds.query(m_s.db, cameraKinds());
    m_cameras.open(cameraList());
    // Opening also resets the mode to browsing, so a reload never starts in Adding.
    m_newRecordCamera = 0;
    m_addCaption = QStringLiteral("Yeni");
    m_browseOnly.setEnabled(true);
    // rowsReloaded goes out first, so the grid is laid out again before stateChanged updates the
    // rest.
    emit rowsReloaded();
    emit stateChanged();
}

grid::GridLayout CameraEditor::RefreshCameraGrid() const
{
    // The layout is built from the columns the query actually returned.
    return cameraGridLayout(m_cameras.rows().columns(), [this](const QString &text) { return m_s.Translate(text); });
}

bool CameraEditor::selectRow(int row)
{
    // While adding, the current row is the new camera; moving away is refused so it stays in the
    // fields.
    if (adding())
        return false;
    return m_cameras.moveToRow(row);
}

void CameraEditor::toBrowsing()
{
    // Used after a save, delete, refresh or cancel; it resets only the mode, caption and controls,
    // not the pending edits.
    m_newRecordCamera = 0;
    m_addCaption = m_s.Translate(QStringLiteral("Yeni"));
    m_browseOnly.setEnabled(true);
    emit stateChanged();
}

void CameraEditor::rebind()
{
    // Rereads the list and tells the view; the mode is left to the caller.
    m_cameras.requery();
    emit rowsReloaded();
}

void CameraEditor::cmdAdd_Click()
{
    if (adding()) {
        // Cancelling is always possible, whatever the list holds.
        m_cameras.cancel();
        toBrowsing();
        return;
    }
    // With 255 rows in the list a new camera is refused, which matches the highest number allowed.
    if (m_cameras.rowCount() >= kMaxCameras) {
        m_s.messages.inform(Msg("Sistemde en fazla 255 kamera tanımlanabilir"));
        return;
    }
    m_cameras.addNew();
    // -1 marks Adding; adding() and the handlers read it.
    m_newRecordCamera = -1;
    m_addCaption = m_s.Translate(QStringLiteral("Vazgeç"));
    m_browseOnly.setEnabled(false);
    emit stateChanged();
}

void CameraEditor::cmdLastID_Click()
{
    // Only while adding: the new camera's number becomes one more than the highest stored number.
    if (!adding())
        return;
    auto last = m_s.db.scalar(QStringLiteral("SELECT [Kamera No] FROM Cameras ORDER BY [Kamera No] DESC LIMIT 1"));
    if (last) {
        // An empty table gives an invalid or Null value, and the first camera gets 1.
        if (!last->isValid() || last->isNull()) {
            m_cameras.setValue(kNumber, QStringLiteral("1"));
        } else {
            const qlonglong n = last->toLongLong();
            // A highest stored number of 254 gives 255; at 255 nothing is set and the operator is
            // told. Numbers typed but not yet saved are not counted, since the query reads the
            // table.
            if (n < kMaxCameras)
                m_cameras.setValue(kNumber, QString::number(n + 1));
            else
                m_s.messages.inform(Msg("Kamera No 255'den yüksek olamaz"));
        }
    }
    // A failed query sets nothing, but the focus still goes to the number field, index 11, which
    // is [Kamera No] in cameraTextColumn.
    emit focusField(11);
}

bool CameraEditor::checkNumber(const QVariant &key)
{
    // A Null key reads the shown row; any other key reads that pending row.
    const QVariant typed = m_cameras.rowValue(key, kNumber);
    const std::optional<int> number = cameraNumberOf(typed);
    if (!number) {
        // The operator corrects the refused camera where he sees it; while
        // a new camera is pending the list stays put and the message names
        // the stored number of the camera to correct.
        Msg suffix;
        if (!key.isNull() && adding()) {
            const db::RowSet &rows = m_cameras.rows();
            // The suffix is the number stored for that key in the list, not the refused text.
            suffix = Msg::raw(QStringLiteral(" (%1)").arg(valueText(rows.value(rows.findRow(kKey, key), kNumber))));
        } else if (!key.isNull()) {
            m_cameras.moveToKey(key);
        }
        m_s.messages.inform(Msg("Kamera No, 1-255 arasında bir sayı olmalıdır") + "!" + suffix);
        emit focusField(11);
        return false;
    }
    // The number goes to the integer column as a number, not as the text
    // it was typed in.
    if (valueText(typed) != QString::number(*number))
        m_cameras.setRowValue(key, kNumber, *number);
    return true;
}

bool CameraEditor::cmdUpdate_Click()
{
    // The shown camera first, then every other camera edited and left.
    if (!m_cameras.checkPendingRows([this](const QVariant &key) { return checkNumber(key); }))
        return false;
    // With nothing pending no save is attempted, but the list is still reread and the mode returns
    // to browsing.
    if (m_cameras.hasPending()) {
        const db::Status saved = m_cameras.save();
        if (!saved) {
            // Nothing was written: the typed camera stays to be corrected,
            // a new one still being added.
            m_s.messages.inform(masterdata::storeRefusal(saved), MsgIcon::Warning);
            return false;
        }
    }
    // Reread before leaving Adding, so the saved cameras show as the table now holds them.
    rebind();
    toBrowsing();
    return true;
}

void CameraEditor::cmdDelete_Click()
{
    // Deleting needs a current row and is not possible while adding.
    if (adding() || m_cameras.currentRow() < 0)
        return;
    if (!m_s.messages.ask(Msg("Bu kamerayı silmek istiyor musunuz") + "?"))
        return;
    // The position is kept so the cursor can be placed again after the reread.
    const int position = m_cameras.currentRow();
    // The delete matches the stored [Kamera No], not the key. Every row holding that number is
    // removed, and a number edited but not yet saved does not choose the rows.
    const db::Status deleted =
        m_s.db.exec(QStringLiteral("DELETE FROM Cameras WHERE [Kamera No] = :no"),
                    {{QStringLiteral(":no"), m_cameras.storedValue(kNumber)}});
    if (!deleted) {
        m_s.messages.inform(masterdata::deleteRefusal(deleted), MsgIcon::Warning);
        return;
    }
    // The list is read again without the deleted camera; the other
    // cameras' pending edits stay.
    rebind();
    // Example: deleting row 2 of 5 leaves 4 rows, and row 2 now shows the next camera; deleting
    // the last row moves to the new last row.
    if (position < m_cameras.rowCount())
        m_cameras.moveToRow(position);
    else
        m_cameras.moveLast();
    toBrowsing();
}

void CameraEditor::cmdFind_Click()
{
    // Nothing happens while adding or when no pick list is provided.
    if (adding() || !m_s.pick)
        return;
    db::RowSet found;
    // The find list is read apart from the edited list, so pending edits do not show in it; a
    // failed read opens nothing.
    if (!found.query(m_s.db, cameraFindList()))
        return;
    const std::optional<QVariant> chosen =
        m_s.pick(found, m_s.Translate(QStringLiteral("Kamera Arama")), kNumber);
    if (!chosen)
        return;
    // A number no camera of the list has leaves the shown camera.
    const int row = m_cameras.rows().findRow(kNumber, *chosen);
    if (row >= 0)
        m_cameras.moveToRow(row);
}

void CameraEditor::cmdRefreshPG_Click()
{
    if (adding())
        return;
    // Cancel comes first, so the reread shows the table without any camera's pending edit.
    m_cameras.cancel();
    rebind();
    toBrowsing();
}

void CameraEditor::Form_Unload()
{
    // Checked before cancel, which would clear it; the message only informs and offers no way to
    // keep the edits.
    if (m_cameras.hasPending())
        m_s.messages.inform(masterdata::pendingDiscarded());
    m_cameras.cancel();
    m_newRecordCamera = 0;
    // The mode and controls are reset without emitting stateChanged.
    m_browseOnly.setEnabled(true);
}

} // namespace vt::devices
