/*
 * Keeps the visitor register's state without widgets: the list of visits in a shared or own row
 * set, the current row, and an editing model that holds the current visit and any pending edits by
 * key. Each move of the list, whether from a click, a search, a refresh or a save, ends in
 * datVisitors_MoveComplete, which syncs the model to the list's key and then reloads the staff
 * names, the door list and the photo. While the add flag is -1, a new visit is pending and the
 * switched controls are off. Saving runs prepareSave for every pending visit before anything is
 * written.
 */
#include "cardholders/visitorregister.h"

#include "database/rowsetmodel.h"
#include "mainwindow/maincontext.h"
#include "database/views.h"
#include "panels/paneltable.h"
#include "platform/clock.h"
#include "platform/legacynumbers.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/supervisorgate.h"

#include <QFileInfo>
#include <QScopedValueRollback>

namespace vt::cardholders {

namespace {

const QString kKey = QStringLiteral("Kayit No");
const QString kCard = QStringLiteral("Kart ID");
const QString kCardUser = QStringLiteral("User ID");
const QString kStaff = QStringLiteral("ID");
const QString kDate = QStringLiteral("Tarih");
const QString kTime = QStringLiteral("Saat");
const QString kGroup = QStringLiteral("Grup No");
const QString kPhoto = QStringLiteral("Resim");

// The whole trimmed text as a whole number of at most maxDigits digits.
std::optional<qlonglong> wholeNumber(const QVariant &value, int maxDigits)
{
    // Integers that are already typed are taken as they are, with no digit or length check; only
    // text goes through the checks below.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    const QString text = valueText(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Any sign, space inside the text or decimal point refuses the value, so "-5" and "1 2" give
    // nullopt.
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    // Leading zeros are skipped but the last digit is always kept, so "0070" with maxDigits 2
    // becomes "70" (2 digits, accepted), and "000" becomes "0".
    qsizetype i = 0;
    while (i < text.size() - 1 && text.at(i) == u'0')
        ++i;
    if (text.size() - i > maxDigits)
        return std::nullopt;
    return text.mid(i).toLongLong();
}

// A picked or stored number as an integer to store; Null stays Null.
QVariant storedNumber(const QVariant &value)
{
    // A value that is not a whole number of up to 18 digits is passed on unchanged rather than
    // dropped; 18 digits always fit in a qlonglong.
    if (value.isNull())
        return {};
    if (const auto n = wholeNumber(value, 18))
        return *n;
    return value;
}

// userType 1 lists the visitor cards (cmdSelectVisitor_Click) and 0 the staff members
// (cmdSelectP_Click); the rows come in Kayit No order with each user's group name.
db::Statement cardPickStatement(int userType)
{
    return {QStringLiteral("SELECT Users.ID AS [ID], Users.[Kart ID] AS [Kart ID], Users.Adi AS [Adi], "
                           "Users.Soyadi AS [Soyadi], Users.[Grup No] AS [Grup No], "
                           "GroupsMaster.[Grup Adi] AS [Grup Adi] "
                           "FROM Users LEFT JOIN GroupsMaster ON Users.[Grup No] = GroupsMaster.[Grup No] "
                           "WHERE Users.[Kullanici Tipi] = :type ORDER BY Users.[Kayit No]"),
            {{QStringLiteral(":type"), userType}}};
}

// Looks up one staff member (user type 0) by ID, for the names shown beside a visit.
db::Statement staffStatement(qlonglong id)
{
    return {QStringLiteral("SELECT Users.ID AS [ID], Users.[Kart ID] AS [Kart ID], Users.Adi AS [Adi], "
                           "Users.Soyadi AS [Soyadi], Users.[Grup No] AS [Grup No], "
                           "GroupsMaster.[Grup Adi] AS [Grup Adi] "
                           "FROM Users LEFT JOIN GroupsMaster ON Users.[Grup No] = GroupsMaster.[Grup No] "
                           "WHERE Users.[Kullanici Tipi] = 0 AND Users.ID = :id ORDER BY Users.[Kayit No]"),
            {{QStringLiteral(":id"), id}}};
}

// Lists every visit for the search dialog, highest Kayit No first.
db::Statement findStatement()
{
    return {QStringLiteral("SELECT [Kayit No], [Kart ID], Adi, Soyadi, TCKimlik, Plaka, Tarih, [Ziyaret Sebebi] "
                           "FROM Visitors ORDER BY [Kayit No] DESC"),
            {}};
}

} // namespace

// ------------------------------------------------------------- statics

QStringList VisitorRegister::visitColumns()
{
    // The order here is the WriteTarget's column list; Kayit No is left out because it is the key.
    return {kCardUser, kCard, QStringLiteral("Adi"), QStringLiteral("Soyadi"), QStringLiteral("TCKimlik"),
            QStringLiteral("Plaka"), kDate, kTime, QStringLiteral("Ziyaret Sebebi"), kGroup, kPhoto, kStaff};
}

QStringList VisitorRegister::switchedControlNames()
{
    return {QStringLiteral("cmdVDelete"), QStringLiteral("cmdVRefresh"),    QStringLiteral("cmdVFind"),
            QStringLiteral("grdVRecords"), QStringLiteral("TabMainWindow"),  QStringLiteral("TabMain"),
            QStringLiteral("cmdSearchPanel"), QStringLiteral("cmdPanelSettings"), QStringLiteral("FlexPanel")};
}

// Index 3 (the date) and 5 and 6 (the staff names) get no column here; fieldText and setFieldText
// handle them separately.
QString VisitorRegister::textFieldColumn(int index)
{
    switch (index) {
    case 0: return kCard;
    case 1: return QStringLiteral("Adi");
    case 2: return QStringLiteral("Soyadi");
    case 4: return QStringLiteral("Ziyaret Sebebi");
    case 7: return kStaff;
    case 8: return kCardUser;
    case 9: return QStringLiteral("TCKimlik");
    case 10: return QStringLiteral("Plaka");
    default: return {};
    }
}

QString VisitorRegister::dateText(const QVariant &value)
{
    // A value that db::readDate cannot read, such as date text still being typed, is shown
    // unchanged.
    const QDate stored = db::readDate(value);
    if (stored.isValid())
        return stored.toString(QStringLiteral("dd.MM.yyyy"));
    return valueText(value);
}

QDate VisitorRegister::readTypedDate(const QString &text)
{
    const QString t = text.trimmed();
    // Formats are tried in order and the first valid one wins: "5.3.2025" is 5 March 2025 by the
    // first format, and "2025-3-5" passes only the last.
    for (const char *format : {"d.M.yyyy", "d/M/yyyy", "d-M-yyyy", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

// --------------------------------------------------------------- set-up

VisitorRegister::VisitorRegister(CardHolderServices services, const PanelTable &panels, db::RowSet *listRows,
                                 db::RowSet *groups, QObject *parent)
    : QObject(parent),
      m_s(std::move(services)),
      m_rows(listRows ? listRows : &m_ownRows),
      m_sharedGroups(groups),
      m_model(m_s.db, WriteTarget{QStringLiteral("Visitors"), kKey, visitColumns()}, EditingModel::OnRowChange::Keep),
      m_switched(switchedControlNames()),
      m_doors(m_s.db, panels, m_s.translator)
{
    // The caption is set here so cmdVAddCaption is never empty before open runs.
    setAddCaption(false);
    // Whoever reads the list again, it stands on its first visit then,
    // unless the register positions it itself.
    connect(m_rows, &db::RowSet::reset, this, [this] {
        // open and rebind set m_positioning while they re-read the list, then stand on their own
        // row and call datVisitors_MoveComplete once themselves; without this guard the list would
        // jump to row 0 and the visit would be reloaded twice.
        if (m_positioning)
            return;
        standOn(rowCount() > 0 ? 0 : -1);
        datVisitors_MoveComplete();
    });
    // The door list is the shown visit's: a new group of the visit (picked
    // staff member, the group combo, a discarded edit) lists its doors.
    connect(&m_model, &EditingModel::valueChanged, this, [this](const QString &column) {
        // An empty column name also rebuilds the doors, as does any spelling of Grup No.
        if (column.isEmpty() || column.compare(kGroup, Qt::CaseInsensitive) == 0)
            rebuildDoors();
    });
}

VisitorRegister::~VisitorRegister() = default;

void VisitorRegister::open()
{
    // Both flags start at 0, so the register browses and datVisitors_MoveComplete follows the
    // list.
    m_s.flags.newVisitorRecord = 0;
    m_s.flags.gVisitorEditMode = 0;
    // Shared group rows are left for their owner to read.
    if (!m_sharedGroups)
        m_groups.query(m_s.db, schema::views::accessGroups());
    // The list reads the visits once; the editing model reads a visit by
    // its key when the list stands on it.
    m_model.openKeyed(schema::views::visitors());
    {
        // The rollback restores m_positioning when the block ends, so the reset signal from this
        // query does not reposition the list.
        const QScopedValueRollback<bool> positioning(m_positioning, true);
        m_rows->query(m_s.db, schema::views::visitors());
        standOn(rowCount() > 0 ? 0 : -1);
    }
    enterBrowseState();
    datVisitors_MoveComplete();
    RefreshVisitorGrid();
}

// ----------------------------------------------------------------- list

QVariant VisitorRegister::currentKey() const
{
    // Null when the list stands on no row, for example when it is empty.
    return m_current < 0 ? QVariant() : m_rows->value(m_current, kKey);
}

void VisitorRegister::standOn(int row)
{
    // Any row outside the list becomes -1 (no visit). The signal is sent even when the row has not
    // changed.
    m_current = row >= 0 && row < rowCount() ? row : -1;
    emit currentRowChanged(m_current);
}

void VisitorRegister::setCurrentRow(int row)
{
    // Clicking the row already shown does nothing, so the visit is not read again.
    if (row < 0 || row >= rowCount() || row == m_current)
        return;
    standOn(row);
    datVisitors_MoveComplete();
}

void VisitorRegister::rebind(const QVariant &key, int fallbackRow)
{
    {
        const QScopedValueRollback<bool> positioning(m_positioning, true);
        m_rows->requery(m_s.db);
        // Worked example: after deleting row 2 of 5, the key is Null and the re-read list has 4
        // rows. fallbackRow 2 is in range, so the list stands on the visit that followed. After
        // deleting row 4 of 5, fallback 4 is out of range, so the list goes to row 0.
        int row = key.isNull() ? -1 : m_rows->findRow(kKey, key);
        if (row < 0)
            row = fallbackRow >= 0 && fallbackRow < rowCount() ? fallbackRow : (rowCount() > 0 ? 0 : -1);
        standOn(row);
    }
    datVisitors_MoveComplete();
    RefreshVisitorGrid();
}

void VisitorRegister::followList()
{
    // The visit as stored now: another station may have changed, added or
    // removed it since the register's rows were read.
    const QVariant key = currentKey();
    // With no current key the model is moved to a Null key, without refreshing first.
    if (!key.isNull())
        m_model.refreshRows({key});
    m_model.moveToKey(key);
}

grid::GridLayout VisitorRegister::gridLayout() const
{
    grid::GridLayout layout(m_rows->columns());
    // Columns that are not in the list are skipped by the layout, as described in the header.
    for (const char *hidden : {"Kayit No", "User ID", "Grup No", "Saat", "Resim", "ID"})
        layout.setHidden(QString::fromLatin1(hidden), true);
    // Each shown column is captioned with the translation of its name.
    const struct
    {
        const char *field;
        int twips;
    } shown[] = {{"Kart ID", 1200},        {"Adi", 1450},          {"Soyadi", 1450},
                 {"TCKimlik", 1200},       {"Plaka", 1200},        {"Tarih", 1300},
                 {"Ziyaret Sebebi", 2900}, {"Personel Adı", 1450}, {"Personel Soyadı", 1450}};
    // Widths are in twips. Only the columns in this table get a width and a translated caption;
    // the others keep the layout's defaults.
    for (const auto &c : shown) {
        const QString field = QString::fromUtf8(c.field);
        layout.setWidthTwips(field, c.twips);
        layout.translateCaption(field, [this](const QString &text) { return m_s.Translate(text); });
    }
    return layout;
}

void VisitorRegister::RefreshVisitorGrid()
{
    // Only tells the view that the layout should be taken again; gridLayout builds it.
    emit gridLaidOut();
}

// ---------------------------------------------------------------- state

bool VisitorRegister::addMode() const
{
    return m_s.flags.newVisitorRecord == -1;
}

void VisitorRegister::setAddCaption(bool adding)
{
    m_addCaption = adding ? m_s.Translate(QStringLiteral("Vazgeç")) : m_s.Translate(QStringLiteral("Yeni"));
}

void VisitorRegister::enterBrowseState()
{
    // Only the add flag is cleared here; callers reset gVisitorEditMode themselves before or
    // after.
    m_s.flags.newVisitorRecord = 0;
    setAddCaption(false);
    m_updateEnabled = true;
    m_switched.setEnabled(true);
    emit stateChanged();
}

void VisitorRegister::leaveAddMode()
{
    enterBrowseState();
}

QString VisitorRegister::fieldText(int index) const
{
    switch (index) {
    // The date is shown as dd.MM.yyyy when it reads as a date; otherwise the stored or typed text
    // is shown as it is.
    case 3: return dateText(m_model.value(kDate));
    // The staff names live in the register, not in the model, so they never reach the Visitors
    // table.
    case 5: return m_staffFirst;
    case 6: return m_staffLast;
    default: break;
    }
    const QString column = textFieldColumn(index);
    return column.isEmpty() ? QString() : valueText(m_model.value(column));
}

bool VisitorRegister::setFieldText(int index, const QString &text)
{
    // The typed date is kept as text. prepareSave turns it into a date, or refuses it, only when
    // the visit is saved.
    if (index == 3)
        return m_model.setValue(kDate, text);
    const QString column = textFieldColumn(index);
    // False for any index without a column, including 5 and 6.
    return !column.isEmpty() && m_model.setValue(column, text);
}

CurrentVisit VisitorRegister::currentVisit() const
{
    CurrentVisit visit;
    visit.kayitNo = m_model.currentKey();
    visit.userId = m_model.value(kCardUser);
    visit.kartId = m_model.value(kCard);
    const QVariant day = m_model.value(kDate);
    visit.tarih = db::readDate(day);
    // A date still held as typed text is read with the typed formats, so the manual pass sees it
    // before it is saved.
    if (!visit.tarih.isValid() && day.typeId() == QMetaType::QString)
        visit.tarih = readTypedDate(day.toString());
    return visit;
}

void VisitorRegister::setStaffNames(const QString &first, const QString &last)
{
    // No signal when nothing changed, so clearing already empty names is silent.
    if (first == m_staffFirst && last == m_staffLast)
        return;
    m_staffFirst = first;
    m_staffLast = last;
    emit staffNamesChanged();
}

void VisitorRegister::setPicture(const QString &file)
{
    // Shown again even under the same name: the file may have been replaced.
    m_picture = file;
    emit pictureChanged(m_picture);
}

void VisitorRegister::rebuildDoors()
{
    // Never another visit's doors: no visit shown, no list.
    if (!m_model.hasCurrent()) {
        m_doors.clear();
        return;
    }
    // The group may be Null or text; VisitorDoors decides what it lists for it.
    m_doors.rebuild(m_model.value(kGroup));
}

// ----------------------------------------------------------- row change

void VisitorRegister::datVisitors_MoveComplete()
{
    // The old visit's staff names are cleared first, so they are never shown for a different
    // visit, even when the early return below is taken.
    setStaffNames({}, {});
    // -1 means a new visit is being typed or a deletion is running; the model is not moved then,
    // so the pending new visit stays shown.
    if (m_s.flags.gVisitorEditMode == -1)
        return;
    followList();
    if (m_current < 0) {
        setPicture({});
        rebuildDoors();
        return;
    }
    // legacy::Val reads the staff ID text as a number; zero, negative or unreadable IDs skip the
    // lookup, and a fractional ID is cut to its whole part by the cast.
    const double staff = legacy::Val(valueText(m_model.value(kStaff)));
    if (staff > 0) {
        db::RowSet found;
        if (found.query(m_s.db, staffStatement(qlonglong(staff))) && found.rowCount() > 0)
            setStaffNames(valueText(found.value(0, QStringLiteral("Adi"))),
                          valueText(found.value(0, QStringLiteral("Soyadi"))));
    }
    rebuildDoors();
    // A photo name that does not point to an existing file shows no picture rather than a broken
    // one.
    const QString file = photoFile(m_s.photosFolder, trimBlanks(m_model.value(kPhoto).toString()));
    setPicture(!file.isEmpty() && QFileInfo(file).isFile() ? file : QString());
}

// -------------------------------------------------------------- handlers

void VisitorRegister::cmdVAdd_Click()
{
    // In add mode the same button cancels. gVisitorEditMode goes back to 0 before
    // datVisitors_MoveComplete, otherwise that call would return early and the list's visit would
    // not come back.
    if (m_s.flags.newVisitorRecord == -1) {
        m_s.flags.gVisitorEditMode = 0;
        m_model.cancel();
        leaveAddMode();
        // The list's visit shows again, with its staff names, doors and photo.
        datVisitors_MoveComplete();
        return;
    }
    // Both flags become -1: the list's row changes no longer move the model away from the new
    // visit.
    m_s.flags.gVisitorEditMode = -1;
    m_s.flags.newVisitorRecord = -1;
    m_model.addNew();
    // The new visit has no staff member, no group and no photo yet.
    setStaffNames({}, {});
    setPicture({});
    rebuildDoors();
    setAddCaption(true);
    m_updateEnabled = true;
    // The switched controls stay off until the visit is saved or cancelled; Update stays enabled.
    m_switched.setEnabled(false);
    emit stateChanged();
}

bool VisitorRegister::prepareSave(const QVariant &key)
{
    // The shown visit (key Null) or another visit edited and left.
    const bool shown = key.isNull();
    QHash<QString, QVariant> typed;
    if (shown) {
        // For another pending visit, keys are compared by their text, so a key stored as a number
        // still matches a key held as text.
        typed = m_model.pendingValues();
    } else {
        for (const auto &[k, values] : m_model.pendingEdits())
            if (valueText(k) == valueText(key))
                typed = values;
    }
    // value reads the visit's current value, stored or typed; set writes into that visit's pending
    // edits.
    const auto value = [&](const QString &column) { return m_model.rowValue(key, column); };
    const auto set = [&](const QString &column, const QVariant &v) { m_model.setRowValue(key, column, v); };
    const auto refuse = [&](Msg message, const char *box) {
        // The operator corrects the refused visit where he sees it; while
        // a new visit is pending the list stays put.
        if (!shown && !addMode()) {
            // The list moves to the refused visit only if it is listed and not already current.
            const int row = m_rows->findRow(kKey, key);
            if (row >= 0 && row != m_current) {
                standOn(row);
                datVisitors_MoveComplete();
            }
        }
        m_s.messages.inform(message);
        emit focusRequested(QString::fromLatin1(box));
        return false;
    };
    const auto typedText = [&typed](const QString &column) -> std::optional<QString> {
        const auto it = typed.constFind(column);
        // Only values typed as text are checked again. Numbers from the pickers and dates from the
        // date picker are not QString and pass untouched.
        if (it == typed.constEnd() || it->typeId() != QMetaType::QString)
            return std::nullopt;
        return it->toString();
    };

    // Up to 10 digits; a missing card, text, or 0 refuses the whole save, whether the card was
    // typed or picked.
    const auto card = wholeNumber(value(kCard), 10);
    if (!card || *card == 0)
        return refuse(Msg("Bir Ziyaretçi Kart ID Seçiniz!"), "txtVFields(0)");
    // The day: a typed date becomes a date; a blank box no date.
    if (const auto day = typedText(kDate)) {
        if (day->trimmed().isEmpty()) {
            set(kDate, QVariant());
        } else {
            // db::readDate is tried first, then the typed formats, so "17.03.2025" and "2025-3-17"
            // are both stored as 17 March 2025.
            QDate d = db::readDate(*day);
            if (!d.isValid())
                d = readTypedDate(*day);
            if (!d.isValid())
                return refuse(Msg("Lütfen geçerli bir tarih giriniz!"), "txtVFields(3)");
            set(kDate, d);
        }
    }
    // The staff member's ID and the card's ID are whole numbers or nothing.
    struct NumberBox
    {
        QString column;
        const char *box;
    };
    // Both boxes allow at most 9 digits and use the same refusal message; only the focused box
    // differs.
    for (const NumberBox &n : {NumberBox{kStaff, "txtVFields(7)"}, NumberBox{kCardUser, "txtVFields(8)"}}) {
        const auto text = typedText(n.column);
        if (!text)
            continue;
        if (text->trimmed().isEmpty()) {
            set(n.column, QVariant());
            continue;
        }
        // Example: " 0042 " is trimmed and its leading zeros skipped, giving 42; "4.2" is refused.
        const auto number = wholeNumber(*text, 9);
        if (!number)
            return refuse(Msg("Lütfen geçerli bir personel ID giriniz!"), n.box);
        set(n.column, *number);
    }
    set(kCard, *card);
    set(kGroup, storedNumber(value(kGroup)));
    return true;
}

void VisitorRegister::cmdVUpdate_Click()
{
    // With no visit shown there is nothing to check or save.
    if (!m_model.hasCurrent()) {
        m_s.messages.inform(Msg("Kayıt yok!"));
        return;
    }
    // This check runs before the confirmation question, so a visit without a card never gets the
    // question.
    const auto card = wholeNumber(m_model.value(kCard), 10);
    if (!card || *card == 0) {
        m_s.messages.inform(Msg("Bir Ziyaretçi Kart ID Seçiniz!"));
        emit focusRequested(QStringLiteral("txtVFields(0)"));
        return;
    }
    const bool adding = addMode();
    // Only a new visit asks for confirmation; edits to existing visits are saved without asking.
    if (adding && !m_s.messages.ask(Msg("Değişiklikleri Kaydetmek İstiyor musunuz?")))
        return;
    // The shown visit first, then every other visit edited and left.
    if (!m_model.checkPendingRows([this](const QVariant &key) { return prepareSave(key); }))
        return;
    // The time of day a new visit was saved; an existing visit keeps its own.
    if (adding)
        m_model.setValue(kTime, m_s.clock.now().toString(QStringLiteral("HH:mm:ss")));

    // save writes every pending visit together; a failed save leaves all pending edits and the add
    // mode as they were.
    const db::Status saved = m_model.save();
    if (!saved) {
        // Nothing was written; the typed visit stays for a correction, or
        // for the next press once the other station has let go of the file.
        if (db::heldByAnotherStation(saved))
            m_s.messages.inform(databaseFailureReason(saved));
        else
            m_s.messages.inform(Msg("Ziyaretçi kaydedilemedi, Tekrar deneyiniz!"));
        return;
    }
    m_s.flags.gVisitorEditMode = 0;
    // The key is read after save so that a new visit's assigned key is used. leaveAddMode runs
    // before rebind, so the flags are back to browsing when datVisitors_MoveComplete runs.
    const QVariant key = m_model.currentKey();
    leaveAddMode();
    // A new visit, having the highest number, comes first.
    rebind(key);
}

void VisitorRegister::cmdVDelete_Click()
{
    // The supervisor check and the confirmation both come before the empty-list check.
    if (!m_s.gate.RequireSupervisor())
        return;
    if (!m_s.messages.ask(Msg::raw(QStringLiteral("Bu Ziyaretçiyi Silmek İstiyor musunuz?"))))
        return;
    if (rowCount() == 0) {
        m_s.messages.inform(Msg("Ziyaretçi listesi boş!"));
        return;
    }
    // While the flag is -1, any datVisitors_MoveComplete call returns early; it goes back to 0
    // before rebind so the re-read list's visit is loaded.
    m_s.flags.gVisitorEditMode = -1;
    const int position = m_current;
    const QVariant key = currentKey();
    bool deleted = false;
    if (!key.isNull()) {
        const db::Status s =
            m_s.db.exec(QStringLiteral("DELETE FROM Visitors WHERE [Kayit No] = :key"), {{QStringLiteral(":key"), key}});
        deleted = s.ok();
        if (!deleted)
            m_s.messages.inform(Msg("Ziyaretçi silinemedi, Tekrar deneyiniz!"));
    }
    m_s.flags.gVisitorEditMode = 0;
    // Pending edits are dropped whether or not the row was deleted.
    m_model.cancel();
    // The list stands where the deleted visit stood (the visit that
    // followed it), or on its first visit when that was the last one; a
    // refused deletion stays on the same visit.
    rebind(deleted ? QVariant() : key, position);
    leaveAddMode();
}

VisitorPickAnswer VisitorRegister::pick(db::RowSet &rows, const QString &title, const QStringList &fields,
                                        const QStringList &hidden, bool translateCaptions)
{
    // With no dialog set, the answer is not chosen, and every caller returns.
    if (!runPickList)
        return {};
    db::RowSetModel model(&rows);
    // Each column's header is the translation of its name; otherwise the model's own headers are
    // kept.
    if (translateCaptions)
        for (int c = 0; c < rows.columnCount(); ++c)
            model.setHeader(c, m_s.Translate(rows.columns().at(c)));
    VisitorPickAnswer answer = runPickList(VisitorPickRequest{&model, title, fields, hidden});
    // The values list is padded with Nulls to the number of fields, so the callers' at(i) calls
    // always stay in range.
    while (answer.values.size() < fields.size())
        answer.values.append(QVariant());
    return answer;
}

void VisitorRegister::cmdVFind_Click()
{
    m_s.flags.gVisitorEditMode = 0;
    db::RowSet rows;
    if (!rows.query(m_s.db, findStatement()))
        return;
    const VisitorPickAnswer answer =
        pick(rows, m_s.Translate(QStringLiteral("Ziyaretçi Arama")), {kKey}, {kKey}, true);
    if (!answer.chosen)
        return;
    // The chosen key is looked up in the register's list, not in the search rows. A key the list
    // does not hold leaves the list where it is.
    const int row = m_rows->findRow(kKey, answer.values.value(0));
    if (row < 0)
        return;
    standOn(row);
    datVisitors_MoveComplete();
}

void VisitorRegister::cmdVRefresh_Click()
{
    // A new visit still pending is discarded first: the list is read
    // again underneath it.
    m_model.cancel();
    m_s.flags.gVisitorEditMode = 0;
    if (!m_sharedGroups)
        m_groups.requery(m_s.db);
    // With a Null key and fallback 0, a refresh always stands on the first visit, or on none when
    // the list is empty.
    rebind();
    leaveAddMode();
}

void VisitorRegister::refreshGroups()
{
    if (!m_sharedGroups)
        m_groups.requery(m_s.db);
}

void VisitorRegister::cmdSelectVisitor_Click()
{
    db::RowSet rows;
    if (!rows.query(m_s.db, cardPickStatement(1)))
        return;
    const VisitorPickAnswer answer =
        pick(rows, m_s.Translate(QStringLiteral("Ziyaretçi Kartı Seçimi")), {kCard, kStaff}, {}, false);
    if (!answer.chosen)
        return;
    // The card's Kart ID and its user's ID fill Kart ID and User ID. This picker does not check
    // hasCurrent, unlike the staff picker.
    m_model.setValue(kCard, storedNumber(answer.values.at(0)));
    m_model.setValue(kCardUser, storedNumber(answer.values.at(1)));
}

void VisitorRegister::cmdSelectP_Click()
{
    db::RowSet rows;
    if (!rows.query(m_s.db, cardPickStatement(0)))
        return;
    const VisitorPickAnswer answer = pick(rows, m_s.Translate(QStringLiteral("Ziyaret Edilecek Personel Seçimi")),
                                          {kStaff, QStringLiteral("Adi"), QStringLiteral("Soyadi"), kGroup}, {}, false);
    // A choice made while no visit is shown is ignored.
    if (!answer.chosen || !m_model.hasCurrent())
        return;
    m_model.setValue(kStaff, storedNumber(answer.values.at(0)));
    setStaffNames(valueText(answer.values.at(1)), valueText(answer.values.at(2)));
    // The group is set last; its valueChanged rebuilds the door list for the picked staff member's
    // group.
    m_model.setValue(kGroup, storedNumber(answer.values.at(3)));
}

void VisitorRegister::dateVisitor_CloseUp(const QDate &day)
{
    // The day is stored as a QDate, so prepareSave's text check passes over it; a closed-up picker
    // with no valid day changes nothing.
    if (day.isValid())
        m_model.setValue(kDate, day);
}

} // namespace vt::cardholders
