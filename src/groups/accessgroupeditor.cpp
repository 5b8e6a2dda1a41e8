/*
 * Edits access groups in GroupsMaster and their door-rights rows in GroupsDetail through two
 * editing models. It checks typed values and writes one or many groups inside a single
 * transaction. When the current group changes, the unsaved door-rights edits of the group being
 * left are parked in m_heldRights, keyed by group-number text, and are restored when that group is
 * shown again. New mode locks the listed controls until the new group is saved or dropped. While
 * loads and writes run, m_s.suspendGroupEvents is set to -1, and the row-change handlers skip
 * their rights and door work.
 */
#include "groups/accessgroupeditor.h"

#include "database/rowsetmodel.h"
#include "doors/doorcaptions.h"
#include "database/views.h"
#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/supervisorgate.h"

#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

namespace vt::groups {

namespace {

namespace views = schema::views;

const QString kGroupNo = QStringLiteral("Grup No");
const QString kGroupName = QStringLiteral("Grup Adi");
const QString kPassCount = QStringLiteral("Grup Gecis Sayisi");
const QString kPassCountZone = QStringLiteral("Grup Gecis Sayisi Global Bolge No");
const QString kInsideLimit = QStringLiteral("Grup Icerdeki Kisi Sayisi");
const QString kInsideLimitZone = QStringLiteral("Grup Icerdeki Kisi Sayisi Global Bolge No");
const QString kKayitNo = QStringLiteral("Kayit No");
const QString kPanelNo = QStringLiteral("Panel No");
// These savepoint statements let the walk undo one group's writes without abandoning the whole
// transaction.
const char *kSavepoint = "SAVEPOINT group_save";
const char *kRelease = "RELEASE group_save";
const char *kRollbackTo = "ROLLBACK TO group_save";

// Values of these types take the numeric branch of each check; every other value is read as text.
bool isNumberType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// What a numeric column keeps of a typed text: an empty box is Null; any
// other text goes as typed (the column's affinity keeps a number as one).
QVariant numericColumnValue(const QVariant &typed)
{
    // Whitespace-only text becomes Null. Any other text is kept unchanged.
    if (typed.typeId() == QMetaType::QString && typed.toString().trimmed().isEmpty())
        return {};
    return typed;
}

// What a column keeps of a typed value: the name as typed, the daily
// entry count (checked before) as a whole number, other numeric columns as
// numericColumnValue says.
QVariant columnValue(const QString &column, const QVariant &typed)
{
    if (column == kGroupName)
        return typed;
    const QVariant value = numericColumnValue(typed);
    // A daily count typed as text becomes a qlonglong; for example, " 12 " becomes 12. A count
    // already held as a number stays as it is.
    if (column == kPassCount && value.typeId() == QMetaType::QString)
        return value.toString().trimmed().toLongLong();
    return value;
}

db::Status failureOf(const QSqlQuery &query)
{
    return db::Status::failure(query.lastError());
}

// What the save refuses in one group's values (value reads a column, typed
// or stored): the group number, then the two counts; nothing when all pass.
std::optional<Msg> refusalOf(const std::function<QVariant(const QString &)> &value)
{
    // The checks run in this order and the first refusal wins, so a bad group number hides a bad
    // count.
    if (!groupNumberOf(value(kGroupNo)))
        return Msg("Grup numarası 1-1280 arasında sayısal bir ifade olmalıdır!");
    if (!passCountAccepted(value(kPassCount)))
        return Msg("Kullanıcı Günlük Giriş Sayısı 0-255 arasında sayısal bir ifade olmalıdır!");
    if (!insideLimitAccepted(value(kInsideLimit)))
        return Msg("Grup İçerdeki Kullanıcı/Araç Sınırı sayısal bir ifade olmalıdır!");
    return std::nullopt;
}

// A stored inside limit the save's check does not let stand: no number,
// or one above 9999 (a negative one stands as stored).
bool insideLimitRefused(const QVariant &stored)
{
    // For example, "abc" and 12000 are refused, while -5 and 9999 stand.
    const std::optional<double> number = legacy::NumberOf(stored);
    return !number || *number > 9999;
}

db::Statement groupPickStatement()
{
    return {QStringLiteral("SELECT [Grup No], [Grup Adi] FROM GroupsMaster ORDER BY [Grup No]"), {}};
}

} // namespace

// ------------------------------------------------------------- the checks

std::optional<int> groupNumberOf(const QVariant &typed)
{
    // Accepts only whole numbers from 1 to kHighestGroup. In the numeric branch, 3.5 fails because
    // it differs from its qint64 truncation.
    if (typed.isNull())
        return std::nullopt;
    if (isNumberType(typed)) {
        const double v = typed.toDouble();
        if (v != double(qint64(v)) || v < 1 || v > kHighestGroup)
            return std::nullopt;
        return int(v);
    }
    const QString text = typed.toString().trimmed();
    // In the text branch only ASCII digits pass, and at most 8 of them, which keeps toInt within
    // int range. So "0042" gives 42, while "-3", "1e3" and "+5" give nothing.
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int n = text.toInt();
    if (n < 1 || n > kHighestGroup)
        return std::nullopt;
    return n;
}

bool passCountAccepted(const QVariant &typed)
{
    // A Null or blank count is accepted; numericColumnValue later stores it as Null.
    if (typed.isNull())
        return true;
    if (isNumberType(typed)) {
        const double v = typed.toDouble();
        return v == double(qint64(v)) && v >= 0 && v <= 255;
    }
    const QString text = typed.toString().trimmed();
    if (text.isEmpty())
        return true;
    if (text.size() > 8)
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    // "255" passes and "300" is refused. The digit-only check already rules out negative text.
    return text.toInt() <= 255;
}

bool insideLimitAccepted(const QVariant &typed)
{
    // No range is checked here. An out-of-range but numeric limit passes, and insideLimitOf later
    // turns it into 0.
    return typed.isNull() || isNumberType(typed) || typed.toString().trimmed().isEmpty() || legacy::IsNumeric(typed);
}

qlonglong insideLimitOf(const QVariant &typed)
{
    // Any non-numeric value, or a value above 9999, becomes 0. Otherwise the result is
    // legacy::CInt's whole number, or 0 when CInt gives none; for example, 10000 becomes 0.
    if (typed.isNull() || !legacy::IsNumeric(typed))
        return 0;
    const double v = isNumberType(typed) ? typed.toDouble() : legacy::Val(typed.toString());
    if (v > 9999)
        return 0;
    const auto whole = legacy::CInt(v);
    return whole ? qlonglong(*whole) : 0;
}

// ----------------------------------------------------------------- editor

QStringList AccessGroupEditor::groupColumns()
{
    // This order is the column order of every INSERT and UPDATE that writeGroup builds. Pending
    // values in columns not listed here are never written.
    return {kGroupNo,
            kGroupName,
            kPassCount,
            kPassCountZone,
            kInsideLimit,
            kInsideLimitZone,
            QStringLiteral("Gunluk Onay Gerekli"),
            QStringLiteral("Mukerrer Engelleme Gecersiz"),
            QStringLiteral("Lokal Kapasite Gecersiz"),
            QStringLiteral("Gece Icerdeki Kisi Sayisini Sil"),
            QStringLiteral("Antipassback Gecersiz")};
}

QStringList AccessGroupEditor::lockedControlNames()
{
    return {QStringLiteral("cmdDeleteGroup"),       QStringLiteral("cmdRefreshGroup"),
            QStringLiteral("cmdFindGroup"),         QStringLiteral("grdGroups"),
            QStringLiteral("frGroupsDetail"),       QStringLiteral("cmdSendZoneSelectedPanel"),
            QStringLiteral("cmdSendTimeZoneAllPanels"), QStringLiteral("cmdEraseAllGroups"),
            QStringLiteral("TabMainWindow"),        QStringLiteral("TabMain"),
            QStringLiteral("cmdSearchPanel"),       QStringLiteral("cmdPanelSettings"),
            QStringLiteral("FlexPanel"),            QStringLiteral("frGroupsMaxInProcess"),
            // A walk over all groups cannot start while a new group is
            // pending: it would save stored groups on the new group's road.
            QStringLiteral("cmdUpdateAllGroups")};
}

QString AccessGroupEditor::textFieldColumn(int index)
{
    // Indexes outside these four give an empty column, so fieldText returns empty text and
    // setFieldText returns false.
    switch (index) {
    case 12: return kGroupNo;
    case 26: return kGroupName;
    case 27: return kPassCount;
    case 6: return kInsideLimit;
    default: return {};
    }
}

QList<int> AccessGroupEditor::textFieldIndexes()
{
    return {12, 26, 27, 6};
}

QList<std::pair<QString, QString>> AccessGroupEditor::optionChecks()
{
    return {{QStringLiteral("chkDailyPermission"), QStringLiteral("Gunluk Onay Gerekli")},
            {QStringLiteral("chkSameTagInvalid"), QStringLiteral("Mukerrer Engelleme Gecersiz")},
            {QStringLiteral("chkLocalCapacityInvalid"), QStringLiteral("Lokal Kapasite Gecersiz")},
            {QStringLiteral("chkClearMaxInCounter"), QStringLiteral("Gece Icerdeki Kisi Sayisini Sil")},
            {QStringLiteral("chkAPBInvalid"), QStringLiteral("Antipassback Gecersiz")}};
}

// Both models keep pending edits when their current row changes, which the parking of door-rights
// edits relies on. When timeGroups is null, the editor queries its own time groups.
AccessGroupEditor::AccessGroupEditor(GroupServices services, db::RowSet *timeGroups, QObject *parent)
    : QObject(parent),
      m_s(services),
      m_groups(m_s.db, WriteTarget{QStringLiteral("GroupsMaster"), kGroupNo, groupColumns()},
               EditingModel::OnRowChange::Keep),
      m_rights(m_s.db, WriteTarget{QStringLiteral("GroupsDetail"), kKayitNo, doorRightsEditColumns()},
               EditingModel::OnRowChange::Keep),
      m_lock(lockedControlNames()),
      m_sharedTimeGroups(timeGroups)
{
    // Every door indicator shows denied until a door-rights row becomes current.
    m_doorColours.fill(kDoorDeniedColour);
    for (int d = 0; d < 4; ++d)
        m_doorCaptions[size_t(d)] = QStringLiteral("Kapı %1").arg(d + 1);
    m_addCaption = m_s.Translate(QStringLiteral("Yeni"));
    connect(&m_groups, &EditingModel::currentChanged, this, &AccessGroupEditor::datGroupsMaster_MoveComplete);
    connect(&m_rights, &EditingModel::currentChanged, this, &AccessGroupEditor::datGroupsDetail_MoveComplete);
}

AccessGroupEditor::~AccessGroupEditor() = default;

void AccessGroupEditor::open()
{
    m_newRecordGroup = 0;
    {
        // Events are suspended while loading, so the MoveComplete calls that opening triggers skip
        // reopenRights and the door updates. open does that rights work itself, right below.
        const QScopedValueRollback<int> suspended(m_s.suspendGroupEvents, -1);
        m_globalZones.query(m_s.db, views::globalZones());
        if (!m_sharedTimeGroups)
            m_timeGroups.query(m_s.db, views::timeGroups());
        m_groups.open(views::accessGroups());
        RefreshGroupGrid();
        m_heldRights.clear();
        // m_rightsGroup records which group's rights are open. reopenRights parks edits under this
        // number.
        m_rightsGroup = currentGroupNo();
        m_rights.open(doorRightsOf(m_rightsGroup));
    }
    RefreshGroupsDetailGrid();
    // Runs after the suspension ends, so the door captions and colours come from the first rights
    // row.
    datGroupsDetail_MoveComplete();
    endNewMode();
}

// ------------------------------------------------------------------ state

QVariant AccessGroupEditor::currentGroupNo() const
{
    // This is the stored number, not the typed one. currentWrite uses it as the key for the
    // UPDATE, and the held edits are keyed by it too.
    return m_groups.storedValue(kGroupNo);
}

QString AccessGroupEditor::currentGroupName() const
{
    return valueText(m_groups.value(kGroupName));
}

QString AccessGroupEditor::fieldText(int index) const
{
    const QString column = textFieldColumn(index);
    return column.isEmpty() ? QString() : valueText(m_groups.value(column));
}

bool AccessGroupEditor::setFieldText(int index, const QString &text)
{
    const QString column = textFieldColumn(index);
    return !column.isEmpty() && m_groups.setValue(column, text);
}

QList<GridColumn> AccessGroupEditor::groupGridColumns() const
{
    return groupGridLayout(m_groups.rows().columns(), [this](const QString &t) { return m_s.Translate(t); });
}

QList<GridColumn> AccessGroupEditor::doorRightsGridColumns() const
{
    return doorRightsGridLayout([this](const QString &t) { return m_s.Translate(t); });
}

void AccessGroupEditor::RefreshGroupGrid()
{
    emit groupGridLaidOut();
}

void AccessGroupEditor::RefreshGroupsDetailGrid()
{
    emit doorRightsGridLaidOut();
}

void AccessGroupEditor::setNewMode(bool on)
{
    // -1 marks a pending new group and 0 marks none. The listed controls stay disabled while new
    // mode is on.
    m_newRecordGroup = on ? -1 : 0;
    m_addCaption = on ? m_s.Translate(QStringLiteral("Vazgeç")) : m_s.Translate(QStringLiteral("Yeni"));
    m_lock.setEnabled(!on);
    emit stateChanged();
}

void AccessGroupEditor::endNewMode()
{
    setNewMode(false);
}

// --------------------------------------------------------- row changes

void AccessGroupEditor::datGroupsMaster_MoveComplete()
{
    m_groupCaption = QLatin1Char('"') + valueText(m_groups.value(kGroupName)) + QStringLiteral("\" ")
        + m_s.Translate(QStringLiteral("Geçiş Grubu İçin Kapı ve Geçiş Ayarları"));
    emit stateChanged();
    // During a suspended load, only the caption follows the move; the door rights are not
    // reopened.
    if (m_s.suspendGroupEvents == -1)
        return;
    reopenRights();
}

QString AccessGroupEditor::groupKeyText(const QVariant &grupNo)
{
    // Null gives an empty key, and any number gives its integer text, so 5 and 5.0 share the key
    // "5". otherPendingGroups skips empty keys.
    return grupNo.isNull() ? QString() : QString::number(grupNo.toLongLong());
}

void AccessGroupEditor::reopenRights()
{
    // The door-rights edits of the group left wait for the save; the
    // group shown gets back those made before.
    if (!m_rightsGroup.isNull()) {
        const auto edits = m_rights.pendingEdits();
        // With no pending edits, any earlier parked set for that group is removed so it cannot
        // come back.
        if (edits.isEmpty())
            m_heldRights.remove(groupKeyText(m_rightsGroup));
        else
            m_heldRights.insert(groupKeyText(m_rightsGroup), edits);
    }
    // A new group has no door rights until its save.
    m_rightsGroup = currentGroupNo();
    m_rights.open(doorRightsOf(m_rightsGroup));
    // take removes the parked set. Those edits become pending in m_rights again and are parked
    // again if the operator moves away.
    const auto held = m_heldRights.take(groupKeyText(m_rightsGroup));
    for (const auto &[key, values] : held)
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            m_rights.setValueAt(key, it.key(), it.value());
    RefreshGroupsDetailGrid();
}

void AccessGroupEditor::dropAllEdits()
{
    // The held door rights and the shown group's go before the group list
    // moves back from a new group, so nothing comes back with the move.
    m_heldRights.clear();
    m_rights.cancel();
    m_groups.cancel();
}

bool AccessGroupEditor::hasPendingEdits() const
{
    // Door-rights edits parked under other groups also count as unsaved.
    return m_groups.hasPending() || m_rights.hasPending() || !m_heldRights.isEmpty();
}

void AccessGroupEditor::datGroupsDetail_MoveComplete()
{
    // Returns early while events are suspended or when there are no rights rows.
    if (m_s.suspendGroupEvents == -1 || m_rights.rowCount() == 0)
        return;
    const int row = m_rights.currentRow();
    // With no current row, the first row's Panel No still drives the door captions, but the
    // caption and the door colours are left as they were.
    const QVariant panelNo = row >= 0 ? m_rights.value(kPanelNo) : m_rights.rows().value(0, kPanelNo);
    UpdateLocalDoorsGroups(panelNo.toInt(), 1);
    if (row >= 0) {
        m_detailCaption = m_s.Translate(QStringLiteral("Grup")) + QStringLiteral(":\"")
            + valueText(m_groups.value(kGroupName)) + QStringLiteral("\", Panel: ") + QString::number(row + 1);
        for (int d = 0; d < 4; ++d)
            m_doorColours[size_t(d)] =
                legacy::YesNo(m_rights.value(doorColumn(d + 1))) ? kDoorAllowedColour : kDoorDeniedColour;
    }
    emit stateChanged();
}

void AccessGroupEditor::UpdateLocalDoorsGroups(int slot, int mode)
{
    // Modes 2 and 3 caption the door page's controls, not these.
    if (mode == 2 || mode == 3)
        return;
    // The slot is remembered so retranslateDoorCaptions can rebuild the captions for the same
    // slot.
    m_doorSlot = slot;
    m_doorCaptions = doors::localDoorCaptions(m_s.panels.slot(slot), [this](const QString &t) { return m_s.Translate(t); });
    emit stateChanged();
}

void AccessGroupEditor::retranslateDoorCaptions()
{
    // Until a door-caption update has run, there is nothing to retranslate.
    if (m_doorSlot)
        UpdateLocalDoorsGroups(*m_doorSlot, 1);
}

// ---------------------------------------------------- new, cancel, number

void AccessGroupEditor::cmdAddNewGroup_Click()
{
    // Both starting and cancelling a new group need the supervisor.
    if (!m_s.gate.RequireSupervisor())
        return;
    if (m_newRecordGroup != 0) {
        // "Vazgeç" drops the new group and every other unsaved edit.
        dropAllEdits();
        endNewMode();
        return;
    }
    m_newRecordGroup = -1;
    m_groups.addNew();
    setNewMode(true);
}

void AccessGroupEditor::cmdLastGroupNo_Click()
{
    // Only applies while a new group is pending.
    if (m_newRecordGroup != -1)
        return;
    auto highest = m_s.db.scalar(QStringLiteral("SELECT MAX([Grup No]) FROM GroupsMaster"));
    // An empty table gives a Null maximum, so no number is proposed.
    if (!highest || highest->isNull())
        return;
    const qlonglong last = highest->toLongLong();
    // For example, a highest stored number of 41 puts "42" into the number field; once the highest
    // is kHighestGroup, a message is shown instead.
    if (last < kHighestGroup)
        m_groups.setValue(kGroupNo, QString::number(last + 1));
    else
        m_s.messages.inform(Msg("Grup No değeri 1280'i geçemez!"));
}

void AccessGroupEditor::dropAccessGroupEdits()
{
    dropAllEdits();
    endNewMode();
}

void AccessGroupEditor::reloadAfterTimeGroups()
{
    // When a shared set of time groups was given, its owner requeries it.
    if (!m_sharedTimeGroups)
        m_timeGroups.requery(m_s.db);
    if (m_rights.rowCount() > 0) {
        // Moves the rights list to its last row and then its first while events are still live.
        // This happens before the group list is requeried under suspension.
        m_rights.moveLast();
        m_rights.moveFirst();
    }
    const QScopedValueRollback<int> suspended(m_s.suspendGroupEvents, -1);
    m_groups.requery();
    RefreshGroupGrid();
}

// ------------------------------------------------------- refresh, find

void AccessGroupEditor::reloadGroups(const QVariant &key)
{
    {
        // Drops every unsaved edit, requeries, and returns to the given group or falls back to the
        // first. The rights reopen only after the suspension ends, so reopenRights runs once, for
        // the final current group.
        const QScopedValueRollback<int> suspended(m_s.suspendGroupEvents, -1);
        dropAllEdits();
        m_groups.requery();
        if (key.isNull() || !m_groups.moveToKey(key) || m_groups.currentRow() < 0)
            m_groups.moveFirst();
        RefreshGroupGrid();
    }
    reopenRights();
}

void AccessGroupEditor::cmdRefreshGroup_Click()
{
    // A pending new group and every unsaved edit go first.
    m_globalZones.requery(m_s.db);
    reloadGroups({});
    endNewMode();
}

PickAnswer AccessGroupEditor::pick(db::RowSet &rows, const QString &title, const QString &field,
                                   const QString &field2, bool translateHeaders)
{
    // With no pick-list runner set, the answer is empty and nothing is chosen.
    if (!runPickList)
        return {};
    // The model wraps the rows only for the duration of this pick call.
    db::RowSetModel model(&rows);
    if (translateHeaders)
        for (int c = 0; c < rows.columnCount(); ++c)
            model.setHeader(c, m_s.Translate(rows.columns().at(c)));
    return runPickList(PickRequest{&model, title, field, field2});
}

void AccessGroupEditor::cmdFindGroup_Click()
{
    if (newMode()) {
        // The pending new group goes first, as "Vazgeç" drops it.
        dropAllEdits();
        endNewMode();
    }
    m_newRecordGroup = 0;
    db::RowSet rows;
    // If the query fails, the find ends silently.
    if (!rows.query(m_s.db, groupPickStatement()))
        return;
    const PickAnswer answer = pick(rows, m_s.Translate(QStringLiteral("Grup Arama")), kGroupNo, QString(), true);
    if (!answer.chosen)
        return;
    // A group another station added since the list was read is read too.
    if (m_groups.rows().findRow(kGroupNo, answer.value) < 0)
        m_groups.requery();
    // The second lookup decides: a group deleted since the list was read is not moved to.
    if (m_groups.rows().findRow(kGroupNo, answer.value) >= 0)
        m_groups.moveToKey(answer.value);
}

// -------------------------------------------------------------- zones

void AccessGroupEditor::pickZone(const QString &column)
{
    db::RowSet rows;
    if (!rows.query(m_s.db, views::globalZones()))
        return;
    const PickAnswer answer = pick(rows, m_s.Translate(QStringLiteral("Global Bölge Seçimi")),
                                   QStringLiteral("Global Bolge No"), QStringLiteral("Global Bolge Adi"), false);
    // The chosen zone number becomes a pending edit of that column; it is saved with the group.
    if (answer.chosen)
        m_groups.setValue(column, answer.value);
}

void AccessGroupEditor::cmdSelectAccessCountZone_Click()
{
    pickZone(kPassCountZone);
}

void AccessGroupEditor::cmdSelectMaxInCountZone_Click()
{
    pickZone(kInsideLimitZone);
}

// ------------------------------------------------------------- delete

void AccessGroupEditor::cmdDeleteGroup_Click()
{
    if (!m_s.gate.RequireSupervisor())
        return;
    const QVariant grupNo = currentGroupNo();
    // A new group with no saved number has a Null stored number, so there is nothing to delete.
    if (grupNo.isNull())
        return;
    if (!m_s.messages.ask(Msg("Bu grubu silmek istiyor musunuz?")))
        return;

    // Suspension covers both the delete and the reload that follows.
    const QScopedValueRollback<int> suspended(m_s.suspendGroupEvents, -1);
    // The group's door rights and the group row go together, or neither.
    db::Status deleted = [&] {
        db::Transaction transaction(m_s.db);
        // A transaction that did not begin returns its own failed status.
        if (!transaction.begun())
            return transaction.begun();
        const db::Bindings key{{QStringLiteral(":grupNo"), grupNo}};
        if (db::Status s = m_s.db.exec(QStringLiteral("DELETE FROM GroupsDetail WHERE [Grup No] = :grupNo"), key); !s)
            return s;
        if (db::Status s = m_s.db.exec(QStringLiteral("DELETE FROM GroupsMaster WHERE [Grup No] = :grupNo"), key); !s)
            return s;
        return transaction.commit();
    }();

    if (!deleted) {
        m_s.messages.inform(Msg("Sınırlama seçenekleri silinemediği için grup silinemedi, Tekrar deneyiniz!"));
        // After a failure, the group list is left untouched and only the rights are reread.
        m_rights.requery();
        RefreshGroupsDetailGrid();
    } else {
        // The next group becomes current; after the last one, the new last.
        const int row = m_groups.currentRow();
        // The next group's number is read before the requery. One past the last row reads as Null,
        // so that case falls to moveLast.
        const QVariant next = m_groups.rows().value(row + 1, kGroupNo);
        // A successful delete discards the unsaved edits of every group, not only the deleted
        // one's.
        dropAllEdits();
        m_groups.requery();
        if (next.isNull() || !m_groups.moveToKey(next) || m_groups.currentRow() < 0) {
            m_groups.moveLast();
            RefreshGroupGrid();
        }
        // The door-rights list keeps showing the deleted group's rows (none)
        // until the current group changes again.
        m_rights.requery();
        RefreshGroupsDetailGrid();
        followUps.changedGroups();
    }
    endNewMode();
}

// --------------------------------------------------------------- save

AccessGroupEditor::GroupWrite AccessGroupEditor::currentWrite(int grupNo) const
{
    GroupWrite w;
    // A Null storedNo marks a new group, and writeGroup inserts it. Only a new group takes its
    // name from here; for a stored group, writeGroup reads the name inside the transaction.
    w.storedNo = m_groups.atNewRow() ? QVariant() : currentGroupNo();
    w.grupNo = grupNo;
    if (w.storedNo.isNull())
        w.grupAdi = m_groups.value(kGroupName);
    // Only the listed columns with pending values are written, each one converted by columnValue.
    const QHash<QString, QVariant> pending = m_groups.pendingValues();
    for (const QString &column : groupColumns()) {
        const auto it = pending.constFind(column);
        if (it == pending.constEnd())
            continue;
        w.values.insert(column, columnValue(column, *it));
    }
    // The typed number is always written. When it differs from the stored one, the UPDATE
    // renumbers the group.
    w.values.insert(kGroupNo, grupNo);
    // A new group's row is written whole; of a stored group only what the
    // operator typed (writeGroup sees to a stored limit the checks refuse).
    if (w.storedNo.isNull() || pending.contains(kInsideLimit))
        w.values.insert(kInsideLimit, insideLimitOf(m_groups.value(kInsideLimit)));
    // A new row contributes no door-rights edits.
    if (!m_groups.atNewRow())
        w.rightsEdits = m_rights.pendingEdits();
    return w;
}

QList<QVariant> AccessGroupEditor::otherPendingGroups() const
{
    // In the list's order: groups with edits of their own columns, then
    // groups with door-rights edits only.
    const QString shown = m_groups.atNewRow() ? QString() : groupKeyText(currentGroupNo());
    QList<QVariant> out;
    // The shown group's key, or an empty key for a new row, is seeded into seen, so neither the
    // shown group nor a Null key is ever added.
    QStringList seen{shown};
    const auto add = [&](const QVariant &grupNo) {
        const QString text = groupKeyText(grupNo);
        if (text.isEmpty() || seen.contains(text))
            return;
        seen << text;
        out << grupNo;
    };
    for (const auto &[key, edit] : m_groups.pendingEdits()) {
        Q_UNUSED(edit);
        add(key);
    }
    // Groups with parked door-rights edits only are added in the list's row order.
    for (int r = 0; r < m_groups.rowCount(); ++r) {
        const QVariant grupNo = m_groups.rows().value(r, kGroupNo);
        if (m_heldRights.contains(groupKeyText(grupNo)))
            add(grupNo);
    }
    return out;
}

AccessGroupEditor::GroupWrite AccessGroupEditor::pendingWrite(const QVariant &storedNo, int grupNo) const
{
    GroupWrite w;
    w.storedNo = storedNo;
    w.grupNo = grupNo;
    for (const auto &[key, pending] : m_groups.pendingEdits()) {
        // Pending edits are keyed by stored number and are matched by key text.
        if (groupKeyText(key) != groupKeyText(storedNo))
            continue;
        for (const QString &column : groupColumns()) {
            const auto it = pending.constFind(column);
            if (it != pending.constEnd())
                w.values.insert(column, columnValue(column, *it));
        }
    }
    w.values.insert(kGroupNo, grupNo);
    // The inside limit is normalised only when it was typed; otherwise the stored value is left as
    // it is.
    if (w.values.contains(kInsideLimit))
        w.values.insert(kInsideLimit, insideLimitOf(w.values.value(kInsideLimit)));
    // The group's parked door-rights edits, or an empty set when it has none.
    w.rightsEdits = m_heldRights.value(groupKeyText(storedNo));
    return w;
}

db::Status AccessGroupEditor::writeGroup(DoorRightsWriter &writer, const GroupWrite &w)
{
    // Works on a copy, so replacing the stored limit with 0 never changes w.
    QHash<QString, QVariant> written = w.values;
    QVariant grupAdi = w.grupAdi;
    if (!w.storedNo.isNull()) {
        // The group as the file holds it now, inside the save's transaction:
        // another station may have saved it since this page read it. Its
        // name goes into the door rows unless the operator typed one, and a
        // stored limit the checks refuse is written as 0.
        QSqlQuery stored(m_s.db.connection());
        stored.setForwardOnly(true);
        if (!stored.prepare(QStringLiteral("SELECT [Grup Adi], [Grup Icerdeki Kisi Sayisi] FROM GroupsMaster "
                                           "WHERE [Grup No] = ?")))
            return failureOf(stored);
        stored.addBindValue(w.storedNo);
        if (!stored.exec())
            return failureOf(stored);
        // No row means either a query error or a group that is no longer stored; both fail the
        // save.
        if (!stored.next()) {
            if (stored.lastError().isValid())
                return failureOf(stored);
            return db::Status::failure(QStringLiteral("The group is no longer stored"));
        }
        const QVariant storedName = stored.value(0);
        const QVariant storedLimit = stored.value(1);
        // Finishes this query before the next statements run on the same connection.
        stored.finish();
        grupAdi = written.contains(kGroupName) ? written.value(kGroupName) : storedName;
        if (!written.contains(kInsideLimit) && insideLimitRefused(storedLimit))
            written.insert(kInsideLimit, qlonglong(0));
    }

    // The columns and the values are built in groupColumns order and line up index by index for
    // binding.
    QStringList columns;
    QList<QVariant> values;
    for (const QString &column : groupColumns()) {
        const auto it = written.constFind(column);
        if (it == written.constEnd())
            continue;
        columns << QStringLiteral("[%1]").arg(column);
        values << *it;
    }
    QSqlQuery q(m_s.db.connection());
    if (w.storedNo.isNull()) {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        if (!q.prepare(QStringLiteral("INSERT INTO GroupsMaster (%1) VALUES (%2)")
                           .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
            return failureOf(q);
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        if (!q.exec())
            return failureOf(q);
        // An inserted group applies no door-rights edits. Its door rows come only from rebuildNew
        // with the new number and name.
        return writer.rebuildNew(w.grupNo, grupAdi);
    }

    QStringList sets;
    for (const QString &c : std::as_const(columns))
        sets << c + QStringLiteral(" = ?");
    if (!q.prepare(QStringLiteral("UPDATE GroupsMaster SET %1 WHERE [Grup No] = ?").arg(sets.join(QStringLiteral(", ")))))
        return failureOf(q);
    for (const QVariant &v : std::as_const(values))
        q.addBindValue(v);
    // The last bound value is the stored number in the WHERE clause; a different typed number in
    // SET renumbers the row.
    q.addBindValue(w.storedNo);
    if (!q.exec())
        return failureOf(q);
    // Zero rows means another station removed the group between the read and the update.
    if (q.numRowsAffected() == 0)
        return db::Status::failure(QStringLiteral("The group is no longer stored"));
    const int storedNo = w.storedNo.toInt();
    // The edits are applied with the stored number first. Then carry gets the stored and the new
    // number, and rebuildExisting gets the new number and the name chosen above. Any failure stops
    // the write there.
    for (const auto &[key, edit] : w.rightsEdits)
        if (db::Status s = writer.applyEdit(key, edit, storedNo); !s)
            return s;
    if (db::Status s = writer.carry(storedNo, w.grupNo); !s)
        return s;
    return writer.rebuildExisting(w.grupNo, grupAdi);
}

void AccessGroupEditor::tellRefusal(const db::Status &why)
{
    // A duplicate key, another station holding the file, and any other failure each get their own
    // message.
    if (why.kind() == db::ErrorKind::DuplicateKey)
        m_s.messages.inform(Msg("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!"));
    else if (db::heldByAnotherStation(why))
        m_s.messages.inform(databaseFailureReason(why));
    else
        m_s.messages.inform(Msg("Çoklu hatalı işlem yürütüldü, Tekrar deneyiniz!"));
}

void AccessGroupEditor::cmdUpdateGroup_Click()
{
    if (!m_s.gate.RequireSupervisor())
        return;
    if (!m_groups.hasCurrent()) {
        m_s.messages.inform(Msg("Kayıt yok!"));
        return;
    }
    // The shown group's typed values are checked first. A refusal stops the save before anything
    // is written.
    if (const auto refused = refusalOf([this](const QString &c) { return m_groups.value(c); })) {
        m_s.messages.inform(*refused);
        return;
    }
    // refusalOf has already accepted this number, so grupNo holds a value here.
    const std::optional<int> grupNo = groupNumberOf(m_groups.value(kGroupNo));
    // The shown group, then every other group edited and left: all of them
    // are written together, or none.
    QList<GroupWrite> writes{currentWrite(*grupNo)};
    for (const QVariant &storedNo : otherPendingGroups()) {
        // valueAt reads each other group's typed value, or its stored value when it has no edit.
        const auto value = [&](const QString &c) { return m_groups.valueAt(storedNo, c); };
        if (const auto refused = refusalOf(value)) {
            // The operator corrects the refused group where he sees it;
            // while a new group is pending the list stays put.
            if (!newMode())
                m_groups.moveToKey(storedNo);
            m_s.messages.inform(*refused);
            return;
        }
        writes << pendingWrite(storedNo, *groupNumberOf(value(kGroupNo)));
    }
    db::Status saved = [&] {
        // The suspension is scoped to this lambda. It ends before reloadGroups, so reopenRights
        // runs normally afterwards.
        const QScopedValueRollback<int> suspended(m_s.suspendGroupEvents, -1);
        db::Transaction transaction(m_s.db);
        if (!transaction.begun())
            return transaction.begun();
        // One writer serves every group of this save.
        DoorRightsWriter writer(m_s.db);
        for (const GroupWrite &w : std::as_const(writes))
            if (db::Status s = writeGroup(writer, w); !s)
                return s;
        return transaction.commit();
    }();
    if (!saved) {
        // Nothing was written; every typed value stays for a correction.
        tellRefusal(saved);
        return;
    }
    // Reloads at the number just saved, which drops every edit and reopens that group's rights.
    reloadGroups(*grupNo);
    endNewMode();
    followUps.changedGroups();
}

// -------------------------------------------------------------- walks

void AccessGroupEditor::cmdUpdateAllGroups_Click()
{
    // Started from the button, the walk shows the busy state; called from code, it does not.
    walk(true);
}

void AccessGroupEditor::UpdateAllGroups()
{
    walk(false);
}

void AccessGroupEditor::walk(bool asButton)
{
    // A pending new group would take the walk onto the new group's road.
    if (newMode() || m_groups.rowCount() <= 0)
        return;
    if (!m_s.gate.RequireSupervisor())
        return;
    if (asButton)
        followUps.busy(true);

    // The number on screen and the keys of the pending groups are taken before the transaction
    // starts.
    const QVariant onScreen = currentGroupNo();
    // Groups edited and left go with their unsaved edits as well.
    QStringList pendingGroups;
    for (const QVariant &grupNo : otherPendingGroups())
        pendingGroups << groupKeyText(grupNo);

    QList<Msg> refusals;
    bool otherFailures = false;
    db::Status outcome = [&] {
        const QScopedValueRollback<int> suspended(m_s.suspendGroupEvents, -1);
        db::Transaction transaction(m_s.db);
        if (!transaction.begun())
            return transaction.begun();
        // The groups as the file holds them inside the walk's transaction;
        // each is saved once. The group on screen goes with the operator's
        // unsaved edits; every other group writes none of its columns but
        // a stored limit the checks refuse (writeGroup).
        QList<QVariant> stored;
        if (auto q = m_s.db.select(QStringLiteral("SELECT [Grup No] FROM GroupsMaster ORDER BY [Grup No]")); q) {
            while (q->next())
                stored.append(q->value(0));
            if (q->lastError().isValid())
                return db::Status::failure(q->lastError());
        } else {
            return db::Status::failure(q.error());
        }
        DoorRightsWriter writer(m_s.db);
        for (const QVariant &number : std::as_const(stored)) {
            // Numbers are compared as integers, so the stored and on-screen values match
            // regardless of their variant types.
            const bool current = !onScreen.isNull() && number.toLongLong() == onScreen.toLongLong();
            // A pending group must still be in the list, because valueAt reads its typed values
            // from the list.
            const bool pending = !current && pendingGroups.contains(groupKeyText(number))
                && m_groups.rows().findRow(kGroupNo, number) >= 0;
            const auto value = [&](const QString &c) {
                return current ? m_groups.value(c) : m_groups.valueAt(number, c);
            };
            // For an untouched group, its stored number itself is checked. An out-of-range stored
            // number is reported and skipped, not written.
            const std::optional<int> grupNo = groupNumberOf(current || pending ? value(kGroupNo) : number);
            if (!grupNo) {
                refusals << Msg("Grup numarası 1-1280 arasında sayısal bir ifade olmalıdır!");
                continue;
            }
            if (current || pending) {
                if (const auto refused = refusalOf(value)) {
                    refusals << *refused;
                    continue;
                }
            }
            GroupWrite w;
            if (current) {
                w = currentWrite(*grupNo);
            } else if (pending) {
                w = pendingWrite(number, *grupNo);
            } else {
                // An untouched group writes only its number, its own stored value. writeGroup then
                // zeroes a refused stored limit and rebuilds its door rows.
                w.storedNo = number;
                w.grupNo = *grupNo;
                w.values.insert(kGroupNo, *grupNo);
            }
            // Each group gets its own savepoint. A failed group is rolled back to it and released,
            // and the writes of the groups before it stay.
            if (db::Status s = m_s.db.exec(QString::fromLatin1(kSavepoint)); !s)
                return s;
            const db::Status s = writeGroup(writer, w);
            if (s) {
                m_s.db.exec(QString::fromLatin1(kRelease));
                continue;
            }
            m_s.db.exec(QString::fromLatin1(kRollbackTo));
            m_s.db.exec(QString::fromLatin1(kRelease));
            // A file another station holds or that cannot be written
            // would refuse every group alike: the walk ends here.
            if (s.kind() == db::ErrorKind::BusyOrLocked || s.kind() == db::ErrorKind::ReadOnly
                || s.kind() == db::ErrorKind::FolderUnwritable)
                return s;
            // A duplicate key is reported per group and the walk goes on to the next group.
            if (s.kind() == db::ErrorKind::DuplicateKey)
                refusals << Msg("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!");
            else
                otherFailures = true;
        }
        // Commits even when some groups were refused, so every group that succeeded is kept.
        return transaction.commit();
    }();

    // The list stands on its first group, read again with its door rights.
    // A walk that wrote nothing leaves the page as it was: the operator's
    // unsaved edits go with the next save.
    if (outcome)
        reloadGroups({});
    for (const Msg &m : std::as_const(refusals))
        m_s.messages.inform(m);
    // A file held by another station gets its reason. Any other failed outcome, or any group that
    // failed for another reason, gets the general message.
    if (!outcome && db::heldByAnotherStation(outcome))
        m_s.messages.inform(databaseFailureReason(outcome));
    else if (!outcome || otherFailures)
        m_s.messages.inform(Msg("Çoklu hatalı işlem yürütüldü, Tekrar deneyiniz!"));
    // Visitors are refreshed after every walk, whether it succeeded or failed.
    followUps.refreshVisitors();
    if (asButton)
        followUps.busy(false);
}

// ----------------------------------------------------- serial numbers

void AccessGroupEditor::UpdateGroupsDetailTable()
{
    // A slot that cannot be written keeps its rows as they were.
    writeSlotSerials(m_s.db, m_s.panels);
    // The current group's door rights as stored now; the operator's
    // unsaved edits of rows still listed stay.
    m_rights.requery();
    RefreshGroupsDetailGrid();
}

} // namespace vt::groups
