/*
 * Holds the rows of a database view together with the edits waiting to be written to one table.
 * m_edits and m_fills keep values per listed row, keyed by the key's text, and m_newRow keeps a
 * row still to be inserted. The current row is tracked by its key; moving off it applies the
 * OnRowChange policy (keep, drop or write). save and leaveCurrent write through writePending
 * inside one transaction, then re-read only the written rows through refreshRows. PendingEditsView
 * mirrors the listed rows' typed edits for a grid, reading them again on each valueChanged,
 * currentChanged or pendingChanged.
 */
#include "widgets/editingmodel.h"

namespace vt {

namespace {

bool validName(const QString &name)
{
    // Names are spliced into the SQL text inside square brackets by quoted, so a bracket in a name
    // would end the quoting early; empty names are refused too.
    return !name.isEmpty() && !name.contains(QLatin1Char(']')) && !name.contains(QLatin1Char('['));
}

QString quoted(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Keys compare by number when both are numbers, else as text.
bool sameKey(const QVariant &a, const QVariant &b)
{
    // A null key never matches anything, not even another null.
    if (a.isNull() || b.isNull())
        return false;
    // Only integer and double types count as numbers: int 5 and double 5.0 compare equal as
    // numbers, while int 5 and text "5" fall back to text, where "5" equals "5".
    const auto numeric = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::LongLong || t == QMetaType::Int || t == QMetaType::UInt || t == QMetaType::ULongLong
            || t == QMetaType::Double;
    };
    if (numeric(a) && numeric(b))
        return QVariant::compare(a, b) == QPartialOrdering::Equivalent;
    return a.toString() == b.toString();
}

const QVariant *pendingOf(const QHash<QString, QVariant> &values, const QString &column)
{
    const auto v = values.constFind(column);
    // The pointer points into the hash and stays valid only while the hash is unchanged. A null
    // result means no pending value, which is distinct from a pending value that is null.
    return v == values.constEnd() ? nullptr : &*v;
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    // Two nulls are the same value; a null and a non-null never are.
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    // Values of different types differ even when they would convert, so setting text "1" over a
    // stored int 1 records an edit.
    return a.typeId() == b.typeId() && a == b;
}

} // namespace

EditingModel::EditingModel(db::Database &db, WriteTarget target, OnRowChange policy, QObject *parent)
    : QObject(parent), m_db(db), m_target(std::move(target)), m_policy(policy)
{
    connect(&m_rows, &db::RowSet::reset, this, [this] {
        // The view was read again (by requery() or by whoever shares the
        // rows): find the current row by its key, forget edits and fills of
        // rows that are gone.
        for (QHash<QString, Values> *pending : {&m_edits, &m_fills}) {
            // An edit survives a re-read only if some listed row's key still prints as the same
            // text.
            for (auto it = pending->begin(); it != pending->end();)
                it = listedKey(it.key()).isNull() ? pending->erase(it) : std::next(it);
        }
        int row = -1;
        if (!m_currentKey.isNull())
            row = m_rows.findRow(m_target.keyColumn, m_currentKey);
        // If the current row vanished and no new row is shown, the first row becomes current; with
        // no rows at all, none does.
        if (row < 0 && !m_newCurrent && m_rows.rowCount() > 0)
            row = 0;
        // setCurrent reads the key again from the found row and emits currentChanged even when the
        // row is the same.
        setCurrent(row, m_newCurrent);
    });
}

EditingModel::~EditingModel() = default;

QString EditingModel::keyText(const QVariant &key)
{
    // Gives a key one text form: anything that converts to a whole number prints as that number,
    // so int 12 and text "12" both give "12". Other text is kept as it is, and null gives empty
    // text.
    if (key.isNull())
        return {};
    bool ok = false;
    const qlonglong n = key.toLongLong(&ok);
    return ok ? QString::number(n) : key.toString();
}

QVariant EditingModel::listedKey(const QString &text) const
{
    const int keyColumn = m_rows.column(m_target.keyColumn);
    // A linear scan that returns the key typed as the view read it. It returns null when no listed
    // key has this text, or when the view lacks the key column.
    for (int r = 0; r < m_rows.rowCount() && keyColumn >= 0; ++r) {
        const QVariant key = m_rows.value(r, keyColumn);
        if (keyText(key) == text)
            return key;
    }
    return {};
}

QVariant EditingModel::filled(const QVariant &value, const Values *fills, const QString &column)
{
    // A fill stands in only for a null stored value: stored null with fill 3 gives 3, while stored
    // 5 with fill 3 gives 5. A missing fill leaves the null as it is.
    if (!value.isNull() || !fills)
        return value;
    return fills->value(column, value);
}

QString EditingModel::canonicalColumn(const QString &column) const
{
    // Returns the view's own spelling of the column; an empty result tells callers the view has no
    // such column.
    const int c = m_rows.column(column);
    return c < 0 ? QString() : m_rows.columns().at(c);
}

QVariant EditingModel::bindable(const QVariant &value)
{
    // Dates, times, date-times and booleans are turned into the database's stored forms by the db
    // helpers before binding; any other value is bound as it is.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return db::dateValue(value.toDate());
    case QMetaType::QTime:
        return db::timeValue(value.toTime());
    case QMetaType::QDateTime:
        return db::dateTimeValue(value.toDateTime());
    case QMetaType::Bool:
        return db::yesNoValue(value.toBool());
    default:
        return value;
    }
}

// ------------------------------------------------------------------ rows

db::Status EditingModel::open(const db::Statement &view)
{
    // Opening discards every pending edit, fill and new row, and forgets the current row, before
    // reading the whole view.
    m_newRow.reset();
    m_newFills.clear();
    m_edits.clear();
    m_fills.clear();
    m_newCurrent = false;
    m_currentKey = QVariant();
    m_keyBeforeNew = QVariant();
    m_keyed = false;
    m_view = view;
    return m_rows.query(m_db, view);
}

db::Status EditingModel::openKeyed(const db::Statement &view)
{
    m_newRow.reset();
    m_newFills.clear();
    m_edits.clear();
    m_fills.clear();
    m_newCurrent = false;
    m_currentKey = QVariant();
    m_keyBeforeNew = QVariant();
    // In keyed mode only the rows asked for by key are held; requery and refreshRows read them
    // through m_view.
    m_keyed = true;
    m_view = view;
    // The columns only: no row is read until one is asked for by key.
    return m_rows.query(m_db, {QStringLiteral("SELECT * FROM (%1) WHERE 0").arg(view.sql), view.bindings});
}

db::Status EditingModel::requery()
{
    // A full view is simply read again; its reset handler then finds the current row by key.
    if (!m_keyed)
        return m_rows.requery(m_db);
    // A keyed view re-reads, one key at a time, just the rows it holds now.
    QList<QVariant> held;
    const int keyColumn = m_rows.column(m_target.keyColumn);
    for (int r = 0; r < m_rows.rowCount(); ++r)
        held << m_rows.value(r, keyColumn);
    return refreshRows(held);
}

// ------------------------------------------------------------ current row

QVariant EditingModel::currentKey() const
{
    // Null while the new row is shown.
    return m_newCurrent ? QVariant() : m_currentKey;
}

void EditingModel::setCurrent(int row, bool newRow)
{
    m_newCurrent = newRow;
    m_currentRow = newRow ? -1 : row;
    // A new row, or row -1, has no key; otherwise the key is taken from the row so that the row
    // can be found again after a re-read.
    m_currentKey = (newRow || row < 0) ? QVariant() : m_rows.value(row, m_target.keyColumn);
    emit currentChanged();
}

bool EditingModel::leaveCurrent()
{
    const QString shownKey = keyText(m_currentKey);
    // The policy matters only for a shown listed row with edits or fills, or for a started new
    // row; otherwise leaving is always allowed.
    const bool shownEdited =
        !m_newCurrent && m_currentRow >= 0 && (m_edits.contains(shownKey) || m_fills.contains(shownKey));
    const bool shownNew = m_newCurrent && m_newRow.has_value();
    if (!shownEdited && !shownNew)
        return true;
    switch (m_policy) {
    case OnRowChange::Keep:
        // Edits stay in m_edits for a later save, and pendingEdits still reports them.
        return true;
    case OnRowChange::Drop:
        // Only the shown row's pending values are discarded; other rows' edits stay.
        if (shownNew) {
            m_newRow.reset();
            m_newFills.clear();
        } else {
            m_edits.remove(shownKey);
            m_fills.remove(shownKey);
        }
        return true;
    case OnRowChange::Write:
        break;
    }
    Written written;
    // With onlyCurrent set, only the shown listed row or the new row is written.
    const db::Status s = writePending(true, &written);
    // On failure nothing is removed, the move is refused, and rowChangeRefused carries the status.
    if (!s) {
        emit rowChangeRefused(s);
        return false;
    }
    if (shownNew) {
        m_newRow.reset();
        m_newFills.clear();
        m_newCurrent = false;
    } else {
        m_edits.remove(shownKey);
        m_fills.remove(shownKey);
    }
    // For an insert, written.key is the new row's key, so the cursor can land on the inserted row.
    m_currentKey = written.key;
    refreshRows(written.written);
    return true;
}

bool EditingModel::moveToKey(const QVariant &key)
{
    // Moving to the row already shown does nothing, so its edits are neither written nor dropped.
    if (!m_newCurrent && m_currentRow >= 0 && !key.isNull() && keyText(key) == keyText(m_currentKey))
        return true;
    if (!leaveCurrent())
        return false;
    // A null key, or a key the view does not list, leaves no current row.
    setCurrent(key.isNull() ? -1 : m_rows.findRow(m_target.keyColumn, key), false);
    return true;
}

bool EditingModel::moveToRow(int row)
{
    // Any row outside the list means moving to no row.
    if (row < 0 || row >= rowCount())
        return moveToKey(QVariant());
    // The row is named by its key, so a write on leaving (which reads the
    // view again) cannot shift the move onto another row.
    return moveToKey(m_rows.value(row, m_target.keyColumn));
}

// ----------------------------------------------------------------- values

QVariant EditingModel::storedValue(const QString &column) const
{
    // The value as read from the view, ignoring edits and fills; null for the new row or when no
    // row is current.
    if (m_newCurrent || m_currentRow < 0)
        return {};
    return m_rows.value(m_currentRow, column);
}

QVariant EditingModel::value(const QString &column) const
{
    // For a listed row the order is the pending edit, then the stored value, then its fill if the
    // stored value is null.
    const QString col = canonicalColumn(column);
    if (col.isEmpty())
        return {};
    if (m_newCurrent) {
        if (!m_newRow)
            return {};
        const auto v = m_newRow->constFind(col);
        // A typed value on the new row wins over its fill, even when the typed value is null.
        return v != m_newRow->constEnd() ? *v : m_newFills.value(col);
    }
    if (m_currentRow < 0)
        return {};
    const QString shownKey = keyText(m_currentKey);
    const auto edit = m_edits.constFind(shownKey);
    if (edit != m_edits.constEnd()) {
        const auto v = edit->constFind(col);
        if (v != edit->constEnd())
            return *v;
    }
    const auto fills = m_fills.constFind(shownKey);
    return filled(m_rows.value(m_currentRow, col), fills != m_fills.constEnd() ? &*fills : nullptr, col);
}

bool EditingModel::setValue(const QString &column, const QVariant &value)
{
    if (!hasCurrent())
        return false;
    const QString col = canonicalColumn(column);
    if (col.isEmpty())
        return false;
    // Setting the value already shown records nothing and emits nothing, yet still reports
    // success.
    if (sameValue(this->value(col), value))
        return true;
    if (m_newCurrent) {
        if (!m_newRow)
            m_newRow = Values{};
        m_newRow->insert(col, value);
    } else {
        // setValue does not check the fill: a listed row's edit goes under the key's text, ahead
        // of any fill.
        m_edits[keyText(m_currentKey)].insert(col, value);
    }
    emit valueChanged(col);
    return true;
}

QHash<QString, QVariant> EditingModel::pendingValues() const
{
    // Only typed values are returned; fills are not included.
    if (m_newCurrent)
        return m_newRow.value_or(Values{});
    if (m_currentRow < 0)
        return {};
    return m_edits.value(keyText(m_currentKey));
}

QList<std::pair<QVariant, QHash<QString, QVariant>>> EditingModel::pendingEdits() const
{
    QList<std::pair<QVariant, Values>> out;
    const int keyColumn = m_rows.column(m_target.keyColumn);
    // Rows are walked in view order, so edits of rows no longer listed are left out, and rows
    // whose edit hash is empty are skipped.
    for (int r = 0; r < m_rows.rowCount() && keyColumn >= 0; ++r) {
        const QVariant key = m_rows.value(r, keyColumn);
        const auto edit = m_edits.constFind(keyText(key));
        if (edit != m_edits.constEnd() && !edit->isEmpty())
            out.append({key, *edit});
    }
    return out;
}

bool EditingModel::checkPendingRows(const std::function<bool(const QVariant &key)> &check)
{
    // check is first called with a null key for the shown row, then once for each other listed row
    // that has edits. The shown row is skipped in the loop so it is not checked twice, and the
    // first false stops the walk.
    if (!check({}))
        return false;
    const QVariant shownKey = currentKey();
    for (const auto &[key, edit] : pendingEdits()) {
        Q_UNUSED(edit);
        if (!shownKey.isNull() && keyText(key) == keyText(shownKey))
            continue;
        if (!check(key))
            return false;
    }
    return true;
}

QVariant EditingModel::valueAt(const QVariant &key, const QString &column) const
{
    const QString col = canonicalColumn(column);
    // Uses the same lookup order as value, but for any listed row by key; a null or unlisted key
    // gives null.
    const int row = key.isNull() ? -1 : m_rows.findRow(m_target.keyColumn, key);
    if (col.isEmpty() || row < 0)
        return {};
    const auto edit = m_edits.constFind(keyText(key));
    if (edit != m_edits.constEnd()) {
        const auto v = edit->constFind(col);
        if (v != edit->constEnd())
            return *v;
    }
    const auto fills = m_fills.constFind(keyText(key));
    return filled(m_rows.value(row, col), fills != m_fills.constEnd() ? &*fills : nullptr, col);
}

bool EditingModel::setValueAt(const QVariant &key, const QString &column, const QVariant &value)
{
    const QString col = canonicalColumn(column);
    // A null key or an unlisted row is refused, so setValueAt cannot edit the new row.
    if (col.isEmpty() || key.isNull() || m_rows.findRow(m_target.keyColumn, key) < 0)
        return false;
    if (sameValue(valueAt(key, col), value))
        return true;
    m_edits[keyText(key)].insert(col, value);
    // An edit to the shown row emits valueChanged; an edit to any other row emits pendingChanged,
    // which makes grid views read their edits again.
    if (!m_newCurrent && m_currentRow >= 0 && keyText(key) == keyText(m_currentKey))
        emit valueChanged(col);
    else
        emit pendingChanged();
    return true;
}

bool EditingModel::dropRowValue(const QVariant &key, const QString &column)
{
    const QString col = canonicalColumn(column);
    if (col.isEmpty())
        return false;
    if (key.isNull() && m_newCurrent) {
        // Both the new row's fill and its typed value are removed; the call fails only when
        // neither existed.
        const bool fillDropped = m_newFills.remove(col);
        if ((!m_newRow || !m_newRow->remove(col)) && !fillDropped)
            return false;
        emit valueChanged(col);
        return true;
    }
    const bool shown = key.isNull() || (!m_newCurrent && m_currentRow >= 0 && keyText(key) == keyText(m_currentKey));
    if (key.isNull() && m_currentRow < 0)
        return false;
    // A null key names the shown row.
    const QString rowKey = keyText(key.isNull() ? m_currentKey : key);
    bool dropped = false;
    for (QHash<QString, Values> *pending : {&m_edits, &m_fills}) {
        const auto values = pending->find(rowKey);
        if (values == pending->end() || !values->remove(col))
            continue;
        dropped = true;
        // An emptied hash is erased, so the contains checks in leaveCurrent and cancel stop
        // counting the row as edited.
        if (values->isEmpty())
            pending->erase(values);
    }
    if (!dropped)
        return false;
    if (shown)
        emit valueChanged(col);
    else
        emit pendingChanged();
    return true;
}

bool EditingModel::setRowFill(const QVariant &key, const QString &column, const QVariant &fill)
{
    const QString col = canonicalColumn(column);
    if (col.isEmpty())
        return false;
    const bool shown = key.isNull() || (!m_newCurrent && m_currentRow >= 0 && keyText(key) == keyText(m_currentKey));
    // The shown value is compared before and after the fill; a fill under a non-null stored value
    // changes nothing shown and emits nothing.
    const QVariant before = shown ? value(col) : valueAt(key, col);
    if (key.isNull() && m_newCurrent) {
        // A fill alone also starts the new row, so leaveCurrent treats that row as begun.
        if (!m_newRow)
            m_newRow = Values{};
        m_newFills.insert(col, fill);
    } else {
        if (key.isNull() && m_currentRow < 0)
            return false;
        // A fill is refused for a key the view does not list.
        if (!key.isNull() && m_rows.findRow(m_target.keyColumn, key) < 0)
            return false;
        m_fills[keyText(key.isNull() ? m_currentKey : key)].insert(col, fill);
    }
    if (sameValue(before, shown ? value(col) : valueAt(key, col)))
        return true;
    if (shown)
        emit valueChanged(col);
    else
        emit pendingChanged();
    return true;
}

// -------------------------------------------------- new rows, save, cancel

bool EditingModel::addNew()
{
    // Already on the new row, so there is nothing to leave.
    if (m_newCurrent)
        return true;
    const QVariant before = m_currentKey;
    if (!leaveCurrent())
        return false;
    // Remembers the row to return to on cancel: the current key after leaving, or the key held
    // before if leaving left it null.
    m_keyBeforeNew = m_currentKey.isNull() ? before : m_currentKey;
    // A new row kept from earlier under the Keep policy is reused with its values.
    if (!m_newRow)
        m_newRow = Values{};
    setCurrent(-1, true);
    return true;
}

void EditingModel::cancel()
{
    const bool wasNew = m_newCurrent;
    const bool shownEdited =
        !m_newCurrent && (m_edits.contains(keyText(m_currentKey)) || m_fills.contains(keyText(m_currentKey)));
    m_newRow.reset();
    m_newFills.clear();
    // Cancel discards the pending values of every row, not only the shown one.
    m_edits.clear();
    m_fills.clear();
    if (wasNew)
        setCurrent(m_keyBeforeNew.isNull() ? -1 : m_rows.findRow(m_target.keyColumn, m_keyBeforeNew), false);
    else if (shownEdited)
        emit valueChanged(QString());
}

db::Status EditingModel::save()
{
    // With nothing pending, saving succeeds without opening a transaction.
    if (!hasPending())
        return db::Status::success();
    Written written;
    const db::Status s = writePending(false, &written);
    // On failure every pending value stays, so the save can be tried again.
    if (!s)
        return s;
    m_newRow.reset();
    m_newFills.clear();
    m_edits.clear();
    m_fills.clear();
    m_newCurrent = false;
    m_currentKey = written.key;
    refreshRows(written.written);
    return s;
}

db::Status EditingModel::refreshRows(const QList<QVariant> &keys)
{
    // Each row as the view shows it now, by its key; the rest of the view
    // is not read again.
    QList<db::Row> rows = m_rows.rows();
    const int keyColumn = m_rows.column(m_target.keyColumn);
    // Without the key column, rows cannot be matched: a keyed view fails, while a full view is
    // read again instead.
    if (keyColumn < 0)
        return m_keyed ? db::Status::failure(QStringLiteral("The view has no key column")) : requery();
    // A keyed set's own statement is the one that returns no rows, so the original view is used to
    // read each row.
    const db::Statement &view = m_keyed ? m_view : m_rows.statement();
    for (const QVariant &key : keys) {
        // The view becomes a subquery filtered on its key, with one extra parameter added after
        // the view's own bindings.
        db::Statement one{QStringLiteral("SELECT * FROM (%1) WHERE %2 = :editingModelKey")
                              .arg(view.sql, quoted(m_target.keyColumn)),
                          view.bindings};
        one.bindings.append({QStringLiteral(":editingModelKey"), key});
        db::RowSet fresh;
        if (const db::Status read = fresh.query(m_db, one); !read)
            return read;
        if (fresh.columns() != m_rows.columns())
            return m_keyed ? db::Status::failure(QStringLiteral("The view's columns changed")) : requery();
        int at = -1;
        // Matching uses sameKey, so a key 7 returned by an insert finds a held row whose key is
        // 7.0 or "7".
        for (int r = 0; r < rows.size() && at < 0; ++r)
            if (sameKey(rows.at(r).value(keyColumn), key))
                at = r;
        if (fresh.rowCount() == 0) {
            if (at >= 0)
                rows.removeAt(at);   // the view no longer lists it
        } else if (at >= 0) {
            rows[at] = fresh.row(0);
        } else {
            // A row not held yet, such as a fresh insert, is appended at the end rather than at
            // its place in the view's order.
            rows.append(fresh.row(0));
        }
    }
    m_rows.setRows(m_rows.columns(), std::move(rows));
    return db::Status::success();
}

db::Status EditingModel::writePending(bool onlyCurrent, Written *current)
{
    // The table and key names are spliced into the SQL, so both must pass validName before
    // anything is written.
    if (!validName(m_target.table) || !validName(m_target.keyColumn))
        return db::Status::failure(QStringLiteral("No table to write to"));
    // Every write below shares this transaction, which is committed only at the end; each early
    // return skips the commit.
    db::Transaction transaction(m_db);
    if (!transaction.begun())
        return transaction.begun();
    current->key = m_newCurrent ? QVariant() : m_currentKey;
    // The new row is inserted when writing everything, or when it is the row being shown.
    if (m_newRow && (!onlyCurrent || m_newCurrent)) {
        QVariant key;
        if (const db::Status s = insertRow(*m_newRow, m_newFills, &key); !s)
            return s;
        if (m_newCurrent)
            current->key = key;
        current->written << key;
    }
    // While the new row is shown this text is empty, so with onlyCurrent set no listed row is
    // written.
    const QString shownKey = m_newCurrent ? QString() : keyText(m_currentKey);
    QStringList rowKeys = m_edits.keys();
    // Rows that have fills but no edits are added, so each edited or filled row is written once.
    for (auto it = m_fills.cbegin(); it != m_fills.cend(); ++it)
        if (!m_edits.contains(it.key()))
            rowKeys << it.key();
    for (const QString &rowKey : std::as_const(rowKeys)) {
        if (onlyCurrent && rowKey != shownKey)
            continue;
        // The stored row's key as the view holds it (typed as read).
        const QVariant key = listedKey(rowKey);
        // One edited row the view no longer lists fails the whole write.
        if (key.isNull())
            return db::Status::failure(QStringLiteral("The edited row is no longer listed"));
        if (const db::Status s = updateRow(key, m_edits.value(rowKey), m_fills.value(rowKey)); !s)
            return s;
        current->written << key;
    }
    return transaction.commit();
}

db::Status EditingModel::insertRow(const Values &values, const Values &fills, QVariant *key)
{
    // A new row holds nothing yet: its fills go in as they are.
    QStringList names;
    QStringList placeholders;
    db::Bindings bindings;
    // Columns go in m_target.columns order, a typed value winning over a fill; columns with
    // neither are left to the table. Placeholders are numbered :v0, :v1 and so on by binding
    // count.
    for (const QString &column : m_target.columns) {
        const QVariant *v = pendingOf(values, column);
        if (!v)
            v = pendingOf(fills, column);
        if (!v)
            continue;
        if (!validName(column))
            return db::Status::failure(QStringLiteral("Invalid column name"));
        const QString placeholder = QStringLiteral(":v%1").arg(bindings.size());
        names << quoted(column);
        placeholders << placeholder;
        bindings.append({placeholder, bindable(*v)});
    }
    // With no values at all, the row is still inserted, taking the table's defaults.
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_target.table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(quoted(m_target.table), names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
    if (const db::Status s = m_db.exec(sql, bindings); !s)
        return s;
    const auto typedKey = values.constFind(m_target.keyColumn);
    // A typed key is taken as the new key; otherwise the key is read back from the row SQLite just
    // inserted.
    if (typedKey != values.constEnd() && !typedKey->isNull()) {
        *key = *typedKey;
        return db::Status::success();
    }
    const auto read = m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = last_insert_rowid()")
                                      .arg(quoted(m_target.keyColumn), quoted(m_target.table)));
    if (!read)
        return db::Status::failure(read.error());
    *key = read.value();
    return db::Status::success();
}

db::Status EditingModel::updateRow(const QVariant &key, const Values &values, const Values &fills)
{
    QStringList sets;
    db::Bindings bindings;
    for (const QString &column : m_target.columns) {
        // The key column is never updated, so the WHERE on the key keeps finding the row.
        if (column.compare(m_target.keyColumn, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant *v = pendingOf(values, column);
        // A fill is judged against the file at this write, not against the
        // copy the page read: another station may have stored a value since.
        const bool fill = !v;
        if (fill)
            v = pendingOf(fills, column);
        if (!v)
            continue;
        if (!validName(column))
            return db::Status::failure(QStringLiteral("Invalid column name"));
        const QString placeholder = QStringLiteral(":v%1").arg(bindings.size());
        sets << quoted(column) + QStringLiteral(" = ")
                    + (fill ? QStringLiteral("COALESCE(%1, %2)").arg(quoted(column), placeholder) : placeholder);
        bindings.append({placeholder, bindable(*v)});
    }
    // A row with nothing to set succeeds without running a statement.
    if (sets.isEmpty())
        return db::Status::success();
    bindings.append({QStringLiteral(":key"), key});
    int changed = 0;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :key")
                            .arg(quoted(m_target.table), sets.join(QStringLiteral(", ")), quoted(m_target.keyColumn));
    if (const db::Status s = m_db.exec(sql, bindings, &changed); !s)
        return s;
    // Zero changed rows means the table no longer has a row with this key.
    if (changed == 0)
        return db::Status::failure(QStringLiteral("The row is no longer in %1").arg(m_target.table));
    return db::Status::success();
}

// ------------------------------------------------------- switched controls

SwitchedControls::SwitchedControls(QStringList names, QObject *parent) : QObject(parent), m_names(std::move(names))
{
}

void SwitchedControls::setEnabled(bool enabled)
{
    // changed is emitted on every call, even when the state is unchanged.
    m_enabled = enabled;
    emit changed(enabled);
}

QString valueText(const QVariant &v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // A double holding a whole number prints without decimals: 12.0 gives "12", while 12.5
        // goes through toString.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
    }
    return v.toString();
}

namespace {

// A key as text: a whole number without decimals, anything else as it is.
QString keyText(const QVariant &key)
{
    bool ok = false;
    const qlonglong n = key.toLongLong(&ok);
    return ok ? QString::number(n) : key.toString();
}

} // namespace

PendingEditsView::PendingEditsView(EditingModel &rows, QObject *context, std::function<void()> changed)
    : m_rows(rows), m_changed(std::move(changed))
{
    // The lambdas run only while context lives; any of the three signals makes the view read every
    // pending edit again.
    QObject::connect(&m_rows, &EditingModel::valueChanged, context, [this] { read(); });
    QObject::connect(&m_rows, &EditingModel::currentChanged, context, [this] { read(); });
    QObject::connect(&m_rows, &EditingModel::pendingChanged, context, [this] { read(); });
}

void PendingEditsView::read()
{
    // The map is rebuilt in full from pendingEdits, so it holds only the typed edits of listed
    // rows, never fills or the new row.
    m_pending.clear();
    for (const auto &[key, values] : m_rows.pendingEdits())
        m_pending.insert(keyText(key), values);
    if (m_changed)
        m_changed();
}

QVariant PendingEditsView::value(const QVariant &key, const QString &column, const QVariant &stored) const
{
    QVariant value = stored;
    const auto edit = m_pending.constFind(keyText(key));
    if (edit == m_pending.constEnd())
        return value;
    // The column is matched without regard to case; when the row has no edit for it, the stored
    // value is returned.
    for (auto it = edit->cbegin(); it != edit->cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            value = it.value();
    return value;
}

} // namespace vt
