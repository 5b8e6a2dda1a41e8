/*
 * Drives the card-holder tab. It works through an EditingModel over the Users table's editor
 * columns, lookup row sets for the pick boxes, and an optional list that the editor follows by
 * key. Handlers move between browsing and adding through flags.newUserRecord and gUserEditMode,
 * disable the switched controls while a new row is pending, and emit stateChanged for the view to
 * redraw. A save first runs prepareRow on the shown row and on each other edited row. prepareRow
 * checks the ID and card number and sets the numeric columns and the empty-column fills, and only
 * then does the model save and the lookups, list and follow-ups re-read.
 */
#include "cardholders/cardholdereditor.h"

#include "cardholders/cardholderlist.h"
#include "database/rowsetmodel.h"
#include "mainwindow/maincontext.h"
#include "database/views.h"
#include "platform/clock.h"
#include "platform/legacynumbers.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/supervisorgate.h"

#include <QSqlField>

namespace vt::cardholders {

namespace {

namespace views = schema::views;

// Users column names as the database spells them, shared by editorColumns, the checks and the
// fills.
const QString kKey = QStringLiteral("Kayit No");
const QString kId = QStringLiteral("ID");
const QString kCard = QStringLiteral("Kart ID");
const QString kPin = QStringLiteral("Sifre");
const QString kFlat = QStringLiteral("Daire");
const QString kUserType = QStringLiteral("Kullanici Tipi");
const QString kGroup = QStringLiteral("Grup No");
const QString kCalendarOn = QStringLiteral("Grup Takvimi Aktif");
const QString kTempGroupOn = QStringLiteral("Gecici Grup Aktif");

// kMaxId bounds the ID check and cmdLastID_Click; kMaxGroup bounds a group chosen in
// cmdSelectGroup_Click.
constexpr qlonglong kMaxId = 20000;
constexpr qlonglong kMaxGroup = 1280;

// The whole trimmed text as a whole number: ASCII digits (leading zeros
// aside at most maxDigits of them), a sign only when allowed.
std::optional<qlonglong> wholeNumber(const QVariant &value, bool allowSign, int maxDigits)
{
    const QString text = valueText(value).trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (allowSign && !text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        i = 1;
    }
    // An empty text or a lone sign is no number: "-" with allowSign leaves i at 1, equal to the
    // size.
    if (i >= text.size())
        return std::nullopt;
    // Digits only after the sign, so a space, a decimal point or a second sign refuses the whole
    // value.
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    // Leading zeros are skipped but the last digit is kept, so "0000" counts as one digit and
    // gives 0, and "00012" passes a limit of 4 as 12.
    while (i < text.size() - 1 && text.at(i) == u'0')
        ++i;
    // The digit limit also keeps toLongLong within range, since 10 digits fit well inside 64 bits.
    if (text.size() - i > maxDigits)
        return std::nullopt;
    const qlonglong n = text.mid(i).toLongLong();
    return negative ? -n : n;
}

// The number the save makes of a value of one of its four checked columns:
// nullopt for a value the column does not take (an ID outside 1..20000, a
// card number or PIN of more digits than the panel's field, a flat number
// beyond 32 bits).
std::optional<qlonglong> columnNumber(const QString &column, const QVariant &value)
{
    // No sign is allowed and the range is 1..20000: "+5" and "0" are refused, while "00020000"
    // passes as 20000.
    if (column == kId) {
        const auto id = wholeNumber(value, false, 5);
        return id && *id >= 1 && *id <= kMaxId ? id : std::nullopt;
    }
    // Up to 10 digits: 9999999999 passes and an 11-digit card number is refused.
    if (column == kCard)
        return wholeNumber(value, false, 10);
    if (column == kPin)
        return wholeNumber(value, false, 4);
    // Any other column is read as the flat number: signed, up to 10 digits, then it must pass
    // legacy::fitsInt32.
    const auto flat = wholeNumber(value, true, 10);
    return flat && legacy::fitsInt32(*flat) ? flat : std::nullopt;
}

bool isZero(const QVariant &v)
{
    // A null value does not count as zero, so cmbAccessMode_Click hides the calendar for a user
    // type that is not yet set.
    if (v.isNull())
        return false;
    bool ok = false;
    // Anything QVariant converts to a number counts, so "0", 0 and 0.0 are all zero, and text that
    // does not convert is not.
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

db::Statement findStatement()
{
    // The left join keeps card holders whose group number is not in GroupsMaster; such rows get an
    // empty group name.
    return {QStringLiteral("SELECT Users.ID, Users.[Kart ID], Users.Adi, Users.Soyadi, Users.Plaka, "
                           "GroupsMaster.[Grup Adi] FROM Users LEFT JOIN GroupsMaster "
                           "ON Users.[Grup No] = GroupsMaster.[Grup No] ORDER BY Users.[Kayit No]"),
            {}};
}

db::Statement groupPickStatement()
{
    return {QStringLiteral("SELECT [Grup No], [Grup Adi] FROM GroupsMaster ORDER BY [Grup No]"), {}};
}

} // namespace

// ------------------------------------------------------------- the checks

CheckedFields checkSaveFields(const SaveFields &fields)
{
    CheckedFields out;
    // The card number is checked before the ID, so a row wrong in both is refused for its card
    // number.
    const auto card = columnNumber(kCard, fields.card);
    if (!card) {
        out.refusal = CheckedFields::Refusal::CardNumber;
        return out;
    }
    const auto id = columnNumber(kId, fields.id);
    if (!id) {
        out.refusal = CheckedFields::Refusal::Id;
        return out;
    }
    out.card = *card;
    out.id = *id;
    // The PIN and the flat number never refuse a save: an unusable value such as "abc" is stored
    // as 0.
    out.pin = columnNumber(kPin, fields.pin).value_or(0);
    out.flat = columnNumber(kFlat, fields.flat).value_or(0);
    return out;
}

QList<std::pair<QString, QVariant>> emptyColumnFills(const QDateTime &now)
{
    // Sirket No, Departman No, Blok No, Gecici Grup No and Grup Takvimi No fill as 0 and Grup No
    // as 1. The temporary-group date and time fill as now, with the time cut to the minute.
    return {
        {QStringLiteral("Sirket No"), qlonglong(0)},
        {QStringLiteral("Departman No"), qlonglong(0)},
        {QStringLiteral("Blok No"), qlonglong(0)},
        {kGroup, qlonglong(1)},
        {QStringLiteral("Gecici Grup No"), qlonglong(0)},
        {QStringLiteral("Grup Takvimi No"), qlonglong(0)},
        {QStringLiteral("Gecici Grup Tarih"), now.date()},
        {QStringLiteral("Gecici Grup Saat"), QTime(now.time().hour(), now.time().minute())},
    };
}

// ----------------------------------------------------------------- editor

QStringList CardHolderEditor::editorColumns()
{
    // The columns the editing model reads and writes, with the key Kayit No first; textFieldColumn
    // maps the text boxes onto some of them.
    return {kKey,
            kId,
            kCard,
            QStringLiteral("Adi"),
            QStringLiteral("Soyadi"),
            kUserType,
            kPin,
            QStringLiteral("Gecis Modu"),
            kGroup,
            QStringLiteral("Sirket No"),
            QStringLiteral("Departman No"),
            QStringLiteral("Blok No"),
            kFlat,
            QStringLiteral("Resim"),
            QStringLiteral("Plaka"),
            QStringLiteral("TCKimlik"),
            QStringLiteral("Adres"),
            kCalendarOn,
            QStringLiteral("Grup Takvimi No"),
            kTempGroupOn,
            QStringLiteral("Gecici Grup No"),
            QStringLiteral("Gecici Grup Tarih"),
            QStringLiteral("Gecici Grup Saat")};
}

QStringList CardHolderEditor::switchedControlNames()
{
    // Controls disabled while a new row is pending and enabled again by enterBrowseState.
    return {QStringLiteral("cmdDelete"),       QStringLiteral("cmdRefresh"),     QStringLiteral("cmdFind"),
            QStringLiteral("grdRecords"),      QStringLiteral("cmdSirketler"),   QStringLiteral("cmdDepartmanlar"),
            QStringLiteral("cmdBloklar"),      QStringLiteral("chkShowUserAll"), QStringLiteral("chkDesc"),
            QStringLiteral("frSingleUser"),    QStringLiteral("frAllUsers"),     QStringLiteral("TabMainWindow"),
            QStringLiteral("TabMain"),         QStringLiteral("cmdSearchPanel"), QStringLiteral("cmdPanelSettings"),
            QStringLiteral("FlexPanel")};
}

QString CardHolderEditor::textFieldColumn(int index)
{
    // An index without a text column gives an empty name, which fieldText reads as empty text and
    // setFieldText refuses.
    switch (index) {
    case 1: return kId;
    case 2: return kCard;
    case 3: return QStringLiteral("Adi");
    case 4: return QStringLiteral("Soyadi");
    case 5: return kPin;
    case 13: return QStringLiteral("Plaka");
    case 14: return QStringLiteral("TCKimlik");
    case 16: return kFlat;
    case 17: return QStringLiteral("Adres");
    default: return {};
    }
}

QList<int> CardHolderEditor::textFieldIndexes()
{
    // Every index for which textFieldColumn returns a column.
    return {1, 2, 5, 3, 4, 13, 14, 16, 17};
}

// OnRowChange::Keep leaves edits pending when the model moves to another row, so prepareRow can
// still find card holders that were edited and left.
CardHolderEditor::CardHolderEditor(CardHolderServices services, QObject *parent)
    : QObject(parent),
      m_s(std::move(services)),
      m_model(m_s.db, WriteTarget{QStringLiteral("Users"), kKey, editorColumns()}, EditingModel::OnRowChange::Keep),
      m_switched(switchedControlNames())
{
    // The add button's caption starts as the browse one before any state is entered.
    setAddCaption(false);
}

CardHolderEditor::~CardHolderEditor() = default;

bool CardHolderEditor::addMode() const
{
    // newUserRecord is -1 only while cmdAdd_Click's new row is pending, and 0 while browsing.
    return m_s.flags.newUserRecord == -1;
}

bool CardHolderEditor::descending() const
{
    // Without a list the editor sorts ascending.
    return m_list && m_list->descending();
}

QVariant CardHolderEditor::listKey() const
{
    return m_list ? m_list->currentKey() : QVariant();
}

void CardHolderEditor::shareGroups(db::RowSet *groups)
{
    // Set before open, the shared set makes open skip querying m_groups.
    m_sharedGroups = groups;
}

void CardHolderEditor::open()
{
    // The tab starts browsing, as the window's load leaves it.
    m_s.flags.newUserRecord = 0;
    m_s.flags.gUserEditMode = 0;
    // Each lookup is queried once here; later changes re-read it through requeryLookups.
    m_userTypes.query(m_s.db, views::userTypes());
    m_accessModes.query(m_s.db, views::accessModes());
    if (!m_sharedGroups)
        m_groups.query(m_s.db, views::accessGroups());
    m_calendars.query(m_s.db, views::groupCalendars());
    m_companies.query(m_s.db, views::companies());
    m_departments.query(m_s.db, views::departments());
    m_blocks.query(m_s.db, views::blocks());
    // Rows open in the list's order, and the editor then moves to the card holder the list stands
    // on.
    reopen(descending());
    enterBrowseState();
}

void CardHolderEditor::reopen(bool descending)
{
    // Beside a list, which holds every card holder, the editor reads only
    // the rows it shows, by key, as the list moves.
    if (m_list)
        m_model.openKeyed(views::cardHolderEditor(descending));
    else
        m_model.open(views::cardHolderEditor(descending));
    followList(listKey());
}

void CardHolderEditor::requeryLookups(std::initializer_list<Lookup> which)
{
    // Groups are re-read through groups() and not m_groups, because open leaves m_groups unqueried
    // when a shared set is given.
    for (Lookup l : which) {
        switch (l) {
        case Lookup::UserTypes: m_userTypes.requery(m_s.db); break;
        case Lookup::AccessModes: m_accessModes.requery(m_s.db); break;
        case Lookup::Groups: groups().requery(m_s.db); break;
        case Lookup::Calendars: m_calendars.requery(m_s.db); break;
        case Lookup::Companies: m_companies.requery(m_s.db); break;
        case Lookup::Departments: m_departments.requery(m_s.db); break;
        case Lookup::Blocks: m_blocks.requery(m_s.db); break;
        }
    }
}

// ------------------------------------------------------------------ state

void CardHolderEditor::setAddCaption(bool adding)
{
    m_addCaption = adding ? m_s.Translate(QStringLiteral("Vazgeç")) : m_s.Translate(QStringLiteral("Yeni"));
}

void CardHolderEditor::enterBrowseState()
{
    // Entering browse state always re-enables the switched controls and the update button;
    // stateChanged tells the view to redraw.
    m_s.flags.newUserRecord = 0;
    setAddCaption(false);
    m_updateEnabled = true;
    m_switched.setEnabled(true);
    emit stateChanged();
}

void CardHolderEditor::leaveAddMode()
{
    enterBrowseState();
}

void CardHolderEditor::showRowSwitches(bool calendarVisible, bool calendarEnabled, bool tempGroupEnabled)
{
    m_calendarVisible = calendarVisible;
    m_calendarEnabled = calendarEnabled;
    m_tempGroupEnabled = tempGroupEnabled;
    emit stateChanged();
}

QString CardHolderEditor::fieldText(int index) const
{
    const QString column = textFieldColumn(index);
    return column.isEmpty() ? QString() : valueText(m_model.value(column));
}

bool CardHolderEditor::setFieldText(int index, const QString &text)
{
    const QString column = textFieldColumn(index);
    return !column.isEmpty() && m_model.setValue(column, text);
}

int CardHolderEditor::cardHolderCount() const
{
    // With a list the count is the list's, because a keyed editor holds only the rows it shows.
    return m_list ? m_list->rowCount() : m_model.rowCount();
}

QVariant CardHolderEditor::currentId() const
{
    return m_model.storedValue(kId);
}

QVariant CardHolderEditor::currentGroupNo() const
{
    return m_model.storedValue(kGroup);
}

QSqlRecord CardHolderEditor::currentRecord() const
{
    QSqlRecord record;
    const int row = m_model.currentRow();
    // With no current row the record is empty.
    if (row < 0)
        return record;
    const db::RowSet &rows = m_model.rows();
    for (int c = 0; c < rows.columnCount(); ++c) {
        const QVariant v = rows.value(row, c);
        // A null QVariant has no type, so its field is typed as a string and the record keeps one
        // field per column.
        QSqlField field(rows.columns().at(c), v.isValid() ? v.metaType() : QMetaType::fromType<QString>());
        field.setValue(v);
        record.append(field);
    }
    return record;
}

void CardHolderEditor::followList(const QVariant &key)
{
    // The card holder is read as stored now: another station or another
    // part may have changed, added or removed it since the editor's rows
    // were read.
    if (!key.isNull())
        m_model.refreshRows({key});
    m_model.moveToKey(key);
}

// --------------------------------------------------------------- handlers

void CardHolderEditor::cmdAdd_Click()
{
    // Only a supervisor may add or cancel an add; a refused gate changes nothing.
    if (!m_s.gate.RequireSupervisor())
        return;
    // The same button starts an add while browsing and cancels it while adding.
    if (m_s.flags.newUserRecord == 0) {
        m_s.flags.gUserEditMode = -1;
        m_s.flags.newUserRecord = -1;
        m_model.addNew();
        setAddCaption(true);
        m_updateEnabled = true;
        m_switched.setEnabled(false);
        emit stateChanged();
        return;
    }
    m_s.flags.gUserEditMode = 0;
    // Cancelling drops the new row, returns to browsing and moves back to the card holder the list
    // stands on.
    m_model.cancel();
    leaveAddMode();
    followList(listKey());
}

bool CardHolderEditor::prepareRow(const QVariant &key)
{
    // A null key means the row shown in the editor; any other key names a stored row that was
    // edited and left.
    const bool shown = key.isNull();
    const auto value = [&](const QString &column) { return m_model.rowValue(key, column); };
    const auto set = [&](const QString &column, const QVariant &v) { m_model.setRowValue(key, column, v); };
    // The four numbers are checked as rowValue gives them for this row.
    const CheckedFields checked = checkSaveFields({value(kId), value(kCard), value(kPin), value(kFlat)});
    if (checked.refusal != CheckedFields::Refusal::None) {
        // The operator corrects the refused card holder where he sees it.
        // While a new row is pending the list stays put: the message names
        // the stored ID of the card holder to correct after this save.
        Msg suffix;
        // A stored row that was left is brought up in the list for correction; while adding, or
        // without a list, the message names its stored ID instead.
        if (!shown && m_list && !addMode())
            m_list->setCurrentRow(m_list->rows().findRow(kKey, key));
        else if (!shown)
            suffix = Msg::raw(QStringLiteral(" (ID %1)").arg(valueText(m_model.rows().value(
                m_model.rows().findRow(kKey, key), kId))));
        // Focus goes to the refused field's text box: index 2 for the card number, 1 for the ID,
        // as textFieldColumn numbers them.
        if (checked.refusal == CheckedFields::Refusal::CardNumber) {
            m_s.messages.inform(Msg("Kart No alanına sayısal bir ifade girilmelidir!") + suffix);
            emit focusRequested(QStringLiteral("txtFields(2)"));
        } else {
            m_s.messages.inform(Msg("Kullanıcı ID, 1-20000 arasında bir sayı olmalıdır!") + suffix);
            emit focusRequested(QStringLiteral("txtFields(1)"));
        }
        // cmdUpdate_Click returns without saving when checkPendingRows reports false.
        return false;
    }
    // A new row takes all four as checked. A stored row is written only
    // where the operator changed it: a column he left, or typed as the
    // number it holds ('0000' typed as 0), keeps what the file holds, which
    // another station may have changed since the row was read.
    const bool newRow = shown && m_model.atNewRow();
    QHash<QString, QVariant> pending;
    // The operator's edits for this row: the shown row's pending values, or the pending edits
    // filed under its key.
    if (shown)
        pending = m_model.pendingValues();
    else
        for (const auto &[editedKey, values] : m_model.pendingEdits())
            if (editedKey == key)
                pending = values;
    const db::RowSet &rows = m_model.rows();
    // -1 for a new row, which has no stored values to compare with.
    const int storedRow = newRow ? -1 : shown ? m_model.currentRow() : rows.findRow(kKey, key);
    const std::pair<QString, qlonglong> numbers[] = {
        {kId, checked.id}, {kCard, checked.card}, {kPin, checked.pin}, {kFlat, checked.flat}};
    // Column names compare without case, so an edit filed under "sifre" still counts as typed.
    const auto typed = [&](const QString &column) {
        for (auto it = pending.cbegin(); it != pending.cend(); ++it)
            if (it.key().compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    for (const auto &[column, number] : numbers) {
        if (!newRow) {
            if (!typed(column))
                continue;
            const QVariant stored = storedRow >= 0 ? rows.value(storedRow, column) : QVariant();
            // Typed but equal to the stored number, such as "0012" over a stored 12: the edit is
            // dropped and the file's value stands.
            if (columnNumber(column, stored) == number) {
                m_model.dropRowValue(key, column);
                continue;
            }
        }
        set(column, column == kPin ? QVariant(QString::number(number)) : QVariant(number));
    }
    // An empty column is filled where the file still holds it empty when
    // the save writes: another station may have set it since this row was
    // read (a temporary group with its end), and its value stands. A column
    // the operator set is written as he set it; one he cleared, as its fill.
    for (const auto &[column, fill] : emptyColumnFills(m_s.clock.now())) {
        // For example, an untouched Grup No is written as 1 only if the stored row still has none
        // when the save runs.
        if (!typed(column))
            m_model.setRowFill(key, column, fill);
        else if (value(column).isNull())
            set(column, fill);
    }
    return true;
}

void CardHolderEditor::cmdUpdate_Click()
{
    if (!m_s.gate.RequireSupervisor())
        return;
    // With no row at all there is nothing to save.
    if (!m_model.hasCurrent()) {
        m_s.messages.inform(Msg("Kayıt yok!"));
        return;
    }
    const bool adding = addMode();
    // Only a new row asks for confirmation; edits to stored rows save without asking.
    if (adding && !m_s.messages.ask(Msg("Değişiklikleri Kaydetmek İstiyor musunuz?")))
        return;

    // The shown row first, then every other card holder edited and left.
    if (!m_model.checkPendingRows([this](const QVariant &key) { return prepareRow(key); }))
        return;

    // The flag is -1 during the write, goes back to -1 for an add or 0 otherwise on failure, and
    // is 0 after a good save.
    m_s.flags.gUserEditMode = -1;
    const db::Status saved = m_model.save();
    if (!saved) {
        // Nothing was written; the operator corrects the typed row.
        m_s.flags.gUserEditMode = adding ? -1 : 0;
        // A duplicate key has its own message, a row held by another station gets the database's
        // reason, and anything else a general retry message.
        if (saved.kind() == db::ErrorKind::DuplicateKey)
            m_s.messages.inform(Msg("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!"));
        else if (db::heldByAnotherStation(saved))
            m_s.messages.inform(databaseFailureReason(saved));
        else
            m_s.messages.inform(Msg("Çoklu hatalı işlem yürütüldü, Tekrar deneyiniz!"));
        return;
    }
    m_s.flags.gUserEditMode = 0;
    // The key is taken before the re-reads, so the list can stand on the saved card holder, a new
    // one included.
    const QVariant savedKey = m_model.currentKey();
    requeryLookups({Lookup::Blocks, Lookup::Departments, Lookup::Companies});
    // The list stands on the saved card holder; the editor follows it.
    if (m_list)
        m_list->requery(savedKey);
    if (m_list)
        m_list->RefreshGrid();
    // The groups and monitor views refresh after the list, and the editor then returns to
    // browsing.
    followUps.refreshGroups();
    followUps.refreshMonitor();
    leaveAddMode();
}

void CardHolderEditor::cmdRefresh_Click()
{
    // A pending new row or edit is discarded first, as "Vazgeç" does.
    m_model.cancel();
    m_s.flags.gUserEditMode = 0;
    // Every lookup but the access modes is re-read, then the editor's rows and the list.
    requeryLookups({Lookup::UserTypes, Lookup::Groups, Lookup::Blocks, Lookup::Departments, Lookup::Companies,
                    Lookup::Calendars});
    m_model.requery();
    if (m_list) {
        m_list->requery();
        m_list->RefreshGrid();
    }
    followUps.refreshGroups();
    followUps.refreshMonitor();
    leaveAddMode();
}

void CardHolderEditor::dropCardHolderEdits()
{
    // Works like cmdAdd_Click's cancel branch, without the supervisor check.
    m_model.cancel();
    m_s.flags.gUserEditMode = 0;
    leaveAddMode();
    followList(listKey());
}

PickAnswer CardHolderEditor::pick(db::RowSet &rows, const QString &title, const QString &field)
{
    // Without a runner no pick list is shown, and an empty answer is returned.
    if (!runPickList)
        return {};
    // The model wraps rows only for this call, with the translated column names as headers.
    db::RowSetModel model(&rows);
    for (int c = 0; c < rows.columnCount(); ++c)
        model.setHeader(c, m_s.Translate(rows.columns().at(c)));
    return runPickList(PickRequest{&model, title, field});
}

void CardHolderEditor::cmdFind_Click()
{
    m_s.flags.gUserEditMode = 0;
    db::RowSet rows;
    if (!rows.query(m_s.db, findStatement()))
        return;
    const PickAnswer answer = pick(rows, m_s.Translate(QStringLiteral("Kullanıcı Arama")), kId);
    // A choice moves the list by ID; without a list the choice is ignored.
    if (!answer.chosen || !m_list)
        return;
    m_list->moveToId(answer.value);
}

void CardHolderEditor::cmdLastID_Click()
{
    // The next free ID is offered only while adding.
    if (m_s.flags.newUserRecord != -1)
        return;
    auto highest = m_s.db.scalar(QStringLiteral("SELECT MAX(ID) FROM Users"));
    // An empty Users table gives NULL, and nothing is filled in.
    if (!highest || highest->isNull())
        return;
    const qlonglong id = highest->toLongLong();
    // A highest ID of 19999 fills in 20000; a highest of 20000 brings the limit message instead.
    if (id < kMaxId)
        m_model.setValue(kId, id + 1);
    else
        m_s.messages.inform(Msg("Kullanıcı ID değeri 20.000'i geçemez!"));
}

void CardHolderEditor::cmdSelectGroup_Click()
{
    db::RowSet rows;
    if (!rows.query(m_s.db, groupPickStatement()))
        return;
    const PickAnswer answer = pick(rows, m_s.Translate(QStringLiteral("Grup Arama")), kGroup);
    if (!answer.chosen)
        return;
    bool ok = false;
    const double group = answer.value.toDouble(&ok);
    // The picked number must be whole and within 1..1280: 3 is taken, while 0, 2.5 and 1281 are
    // ignored.
    if (ok && group > 0 && group <= kMaxGroup && group == double(qlonglong(group)))
        m_model.setValue(kGroup, qlonglong(group));
}

void CardHolderEditor::cmbAccessMode_Click()
{
    // The calendar row shows only for user type 0; a null or non-numeric type hides it.
    m_calendarVisible = isZero(m_model.value(kUserType));
    emit stateChanged();
}

void CardHolderEditor::chkTakvim_Click()
{
    // The calendar and temporary-group fields are enabled as legacy::YesNo reads their check
    // boxes' columns.
    m_calendarEnabled = legacy::YesNo(m_model.value(kCalendarOn));
    emit stateChanged();
}

void CardHolderEditor::chkSubZone_Click()
{
    m_tempGroupEnabled = legacy::YesNo(m_model.value(kTempGroupOn));
    emit stateChanged();
}

} // namespace vt::cardholders
