#pragma once

// The editors' stand-in for a bound recordset: the rows of one view read
// whole, a current row known by its key (never by its position), and the
// operator's pending edits, held by column until a save writes them to one
// table as bound INSERT / UPDATE statements in one transaction.
//
//     EditingModel users(db, {QStringLiteral("Users"), QStringLiteral("Kayit No"), columns},
//                        EditingModel::OnRowChange::Drop);
//     users.open(views::cardHolderEditor());
//     users.moveToKey(key);                        // the row the list shows
//     users.setValue(QStringLiteral("Adi"), typed); // pending until save()
//     if (const db::Status s = users.save(); !s)
//         ... s.kind() says why; nothing was written, the edit stays pending
//
// Pending rows: one new row at a time (addNew()), and edits of stored rows
// by key. What happens to the edit of the shown row when the current row
// changes is the editor's choice (OnRowChange): dropped, written at once,
// or kept until the save writes every pending row together.
//
// No widgets here; widgets/widgetbinder.h ties controls to the columns.

#include "database/database.h"
#include "database/rowset.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vt {

// The text an editor's box shows for a stored value: a number read without
// a fraction shows as a whole number; anything else as it is; no value,
// nothing.
QString valueText(const QVariant &v);

// Where a save writes: the table, its key column (assigned by the database
// on insert unless the row sets it) and the view columns that are the
// table's own and may be written. Names come from the program, never from
// input; a name holding ']' is refused.
struct WriteTarget
{
    QString table;
    QString keyColumn;
    QStringList columns;
};

class EditingModel : public QObject
{
    Q_OBJECT
public:
    enum class OnRowChange {
        Drop,   // an unsaved edit of the shown row is dropped
        Write,  // it is written before the move; a refused write keeps the row
        Keep,   // it stays pending until save() or cancel()
    };

    EditingModel(db::Database &db, WriteTarget target, OnRowChange policy, QObject *parent = nullptr);
    ~EditingModel() override;

    const WriteTarget &target() const { return m_target; }
    OnRowChange policy() const { return m_policy; }

    // --- rows ---
    // Reads the view; every pending edit is dropped; stands on the first row.
    db::Status open(const db::Statement &view);
    // Remembers the view and reads only its columns: a row is read, by its
    // key, when refreshRows() names it (an editor whose list holds the
    // rows and says which one to show). Pending edits are dropped; no row
    // is current.
    db::Status openKeyed(const db::Statement &view);
    bool keyed() const { return m_keyed; }
    // Reads the view again (opened keyed: the rows held). Pending edits of
    // rows still listed and a new row stay; the current row stays by key,
    // else the first row.
    db::Status requery();
    // Reads only these rows again, as the view shows them now: a row is
    // replaced, one not held yet is added at the end, one the view no
    // longer lists goes. Pending edits and the current row stay as above.
    db::Status refreshRows(const QList<QVariant> &keys);
    const db::RowSet &rows() const { return m_rows; }
    // The rows for a grid's model (an editor whose list is its own rows);
    // whoever reads them again leaves the model on its row by key.
    db::RowSet &rowSet() { return m_rows; }
    int rowCount() const { return m_rows.rowCount(); }

    // --- the current row ---
    // The stored row shown; -1 for none (an empty view, a key not found)
    // and while the new row is current.
    int currentRow() const { return m_newCurrent ? -1 : m_currentRow; }
    // Its key; Null for none and for the new row.
    QVariant currentKey() const;
    bool atNewRow() const { return m_newCurrent; }
    // A row to show and edit: a stored one or the new one.
    bool hasCurrent() const { return m_newCurrent || m_currentRow >= 0; }

    // Each move applies the row-change rule to the shown row's edit first;
    // false when the Write rule could not write it (nothing moved then).
    // A key that no row holds leaves no current row.
    bool moveToKey(const QVariant &key);
    // -1 (or any row outside the view) leaves no current row.
    bool moveToRow(int row);
    bool moveFirst() { return moveToRow(rowCount() > 0 ? 0 : -1); }
    bool moveLast() { return moveToRow(rowCount() - 1); }

    // --- values of the current row: pending over stored ---
    QVariant value(const QString &column) const;
    QVariant storedValue(const QString &column) const;
    // A typed value for the current row (a text box's text, a check box's
    // -1/0, a QDate, a QTime, a lookup's stored value). False, and nothing
    // kept, without a current row or for a column the view does not have.
    bool setValue(const QString &column, const QVariant &value);
    // Anything pending: the new row, an edit or a fill.
    bool hasPending() const { return m_newRow.has_value() || !m_edits.isEmpty() || !m_fills.isEmpty(); }
    // The current row's own pending values, by column (fills aside).
    QHash<QString, QVariant> pendingValues() const;
    // Every pending edit of a stored row (fills aside), with the row's key
    // as the view holds it, in view order (Keep: several rows). For an editor that
    // writes them with more of its own in one transaction, then reads the
    // view again.
    QList<std::pair<QVariant, QHash<QString, QVariant>>> pendingEdits() const;
    // The checks of a save over every row it would write: check runs on the
    // shown row first (a null key, also for the new row), then on each
    // other stored row with a pending edit, by its key, in view order. It
    // may set values; the first false ends the run and is returned.
    bool checkPendingRows(const std::function<bool(const QVariant &key)> &check);
    // A stored row by its key, whether shown or not (Keep: edits of rows
    // the operator left wait for the save): its value, pending over
    // stored; and a pending value for it. False, and nothing kept, for a
    // key no row holds or a column the view does not have.
    QVariant valueAt(const QVariant &key, const QString &column) const;
    bool setValueAt(const QVariant &key, const QString &column, const QVariant &value);
    // The same for a row an editor checks before a save: a null key names
    // the shown row (value / setValue), any other key a row held by key.
    QVariant rowValue(const QVariant &key, const QString &column) const
    {
        return key.isNull() ? value(column) : valueAt(key, column);
    }
    bool setRowValue(const QVariant &key, const QString &column, const QVariant &v)
    {
        return key.isNull() ? setValue(column, v) : setValueAt(key, column, v);
    }
    // Takes back the pending value (and fill) of column in that row (a null
    // key: the shown row, the new row included): a save leaves the column
    // as the file holds it. False where none was pending.
    bool dropRowValue(const QVariant &key, const QString &column);
    // A fill: what the program puts in place of an empty column (a card
    // holder's group 1, today's date). The save writes it only where the
    // file still holds the column empty (Null) at that write, inside its
    // transaction, so a value another station stored since the row was
    // read stands; a new row takes it as it is. A pending value of the
    // column goes before it; the row shows the fill where it holds Null.
    // It stays pending with the rest until a save writes it or a discard
    // drops it; a later fill replaces it. A null key names the shown row
    // (the new row included). False, and nothing kept, as for setRowValue.
    bool setRowFill(const QVariant &key, const QString &column, const QVariant &fill);

    // --- new rows, save, cancel ---
    // A new empty row becomes current (the row-change rule applies to the
    // shown row's edit first). While one is pending, it just becomes current.
    bool addNew();
    // Drops every pending change; from the new row it goes back to the row
    // that was current before it.
    void cancel();
    // Writes every pending row in one transaction, then reads the written
    // rows back as the view shows them (a new row comes last; requery() for
    // the view's own order) and stands on the saved row (a new row: its new
    // key). A refusal writes nothing and keeps every pending value; its kind
    // tells why.
    db::Status save();

signals:
    // The current row changed: a move, the new row, a read of the view.
    void currentChanged();
    // A value of the current row changed without a move (setValue, or
    // cancel() dropping an edit of the shown row); column is empty when
    // several may have changed.
    void valueChanged(const QString &column);
    // The Write rule could not write the shown row's edit on a move.
    void rowChangeRefused(const db::Status &why);
    // A pending value of a row not shown changed (setValueAt).
    void pendingChanged();

private:
    using Values = QHash<QString, QVariant>;
    struct Written
    {
        QVariant key;               // the current row's key after the save
        QList<QVariant> written;    // the keys of every row written
    };

    bool leaveCurrent();
    void setCurrent(int row, bool newRow);
    db::Status writePending(bool onlyCurrent, Written *current);
    db::Status insertRow(const Values &values, const Values &fills, QVariant *key);
    db::Status updateRow(const QVariant &key, const Values &values, const Values &fills);
    // The key as the view holds it (typed as read) for its text; Null when
    // no row is listed under it.
    QVariant listedKey(const QString &text) const;
    // A row's value with its fill applied where it holds Null.
    static QVariant filled(const QVariant &value, const Values *fills, const QString &column);
    QString canonicalColumn(const QString &column) const;
    static QVariant bindable(const QVariant &value);

    db::Database &m_db;
    WriteTarget m_target;
    OnRowChange m_policy;
    db::RowSet m_rows;
    bool m_keyed = false;
    db::Statement m_view;   // the view a keyed model reads its rows from

    int m_currentRow = -1;
    QVariant m_currentKey;
    bool m_newCurrent = false;
    QVariant m_keyBeforeNew;   // the row shown before addNew()

    std::optional<Values> m_newRow;
    Values m_newFills;
    // Edits of stored rows, by key (at most the shown row unless Keep).
    QHash<QString, Values> m_edits;
    // Fills of stored rows, by key: written only over a Null in the file.
    QHash<QString, Values> m_fills;
    static QString keyText(const QVariant &key);
};

// A fixed list of controls, by objectName, enabled and disabled together in
// list order (the controls an editor switches off while a new row is
// pending). The widget side applies it to the controls that exist; a name
// without a control is skipped.
class SwitchedControls : public QObject
{
    Q_OBJECT
public:
    explicit SwitchedControls(QStringList names, QObject *parent = nullptr);

    const QStringList &names() const { return m_names; }
    bool enabled() const { return m_enabled; }
    // Emits changed() every time, so controls built since follow as well.
    void setEnabled(bool enabled);

signals:
    void changed(bool enabled);

private:
    QStringList m_names;
    bool m_enabled = true;
};

// The pending edits of an editing model by row key, read again whenever
// a value or the current row changes, for a grid that shows each row as it
// will be saved. changed runs after each new reading.
class PendingEditsView
{
public:
    PendingEditsView(EditingModel &rows, QObject *context, std::function<void()> changed);

    // The value of `column` in the row keyed `key` as it will be saved: the
    // pending edit (columns compared without case) over the stored value.
    QVariant value(const QVariant &key, const QString &column, const QVariant &stored) const;
    bool isEmpty() const { return m_pending.isEmpty(); }

private:
    void read();

    EditingModel &m_rows;
    std::function<void()> m_changed;
    QHash<QString, QHash<QString, QVariant>> m_pending;   // by key text, by column
};

} // namespace vt
