#pragma once

// What the pick-list dialog (frmParameter) does with the caller's rows,
// without the window: sort by a chosen field, narrow the rows while the
// operator types, find an exact value on Enter, and hand back up to four
// values of the chosen row.
//
// The caller's model is only read. Sorting and filtering run in a proxy on
// top of it, and the typed text is compared with the values literally: an
// apostrophe, "*" or "%" is just a character, and no SQL is ever built from
// it.
//
//     PickList list(messages);
//     list.setRecordset(model);              // e.g. a db::RowSetModel
//     list.ReturnITEMName = QStringLiteral("ID");
//     ... the dialog runs ...
//     if (list.OK == 1) use(list.ReturnITEMValue);

#include <QHash>
#include <QObject>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAbstractItemModel;

namespace vt {

class MessageService;

// Keeps the rows whose field matches the typed text; see PickList.
class PickListFilter final : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    enum class Mode { All, Exact, Prefix };
    void setRule(Mode mode, int column, const QString &text);

    // The column captions shown, in the operator's language (none: the
    // caller's captions as they are).
    void setCaptionText(std::function<QString(const QString &)> text);
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    Mode m_mode = Mode::All;
    int m_column = -1;
    QString m_text;
    std::function<QString(const QString &)> m_caption;
    mutable QHash<QString, QString> m_captions; // the caller's caption -> shown
};

class PickList : public QObject
{
    Q_OBJECT
public:
    explicit PickList(MessageService &messages, QObject *parent = nullptr);

    // The rows to offer. All rows are fetched at once so that the filter and
    // the find see every row, not only the first batch.
    void setRecordset(QAbstractItemModel *model);
    QAbstractItemModel *recordset() const { return m_source; }
    // What the grid shows: the caller's rows, sorted and filtered.
    QSortFilterProxyModel *view() { return &m_proxy; }
    // Captions of the grid's columns through text (see PickListFilter).
    void setCaptionText(std::function<QString(const QString &)> text) { m_proxy.setCaptionText(std::move(text)); }
    // The field names in field order, as the field combo lists them.
    const QStringList &fieldNames() const { return m_fields; }

    // The combo's text: the field that sorting, filtering and finding use.
    void setSearchField(const QString &field) { m_field = field; }
    const QString &searchField() const { return m_field; }

signals:
    void currentRowChanged(int viewRow);

public:
    // A click on a field: sort ascending by it (a blank field does nothing).
    void sort();
    // Every change of the typed text.
    void filter(const QString &typed);
    // Enter: the first matching row from the top; false when none (or no
    // text), with the message shown.
    bool find(const QString &typed);

    // The current row of the grid, in view() rows; -1 for none.
    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int viewRow);

    // "Seç": fills the requested values from the current row and sets OK to
    // 1. With no current row there is nothing to choose: OK becomes 2.
    void choose();
    // "Kapat", or any other way the dialog closes without a choice.
    void close();

    // Values of the chosen row; the caller sets the names it wants (empty =
    // none) and reads the values after the dialog.
    QVariant ReturnITEMName;
    QVariant ReturnITEMValue;
    QVariant ReturnITEMName2;
    QVariant ReturnITEMValue2;
    QVariant ReturnITEMName3;
    QVariant ReturnITEMValue3;
    QVariant ReturnITEMName4;
    QVariant ReturnITEMValue4;
    // 0 while open, 1 = a row was chosen, 2 = closed without a choice.
    qint16 OK = 0;

private:
    int fieldColumn(const QString &field) const;
    QVariant valueAt(int viewRow, int column) const;

    MessageService &m_messages;
    QAbstractItemModel *m_source = nullptr;
    PickListFilter m_proxy;
    QStringList m_fields;
    QString m_field;
    int m_currentRow = -1;
};

// The runtime's tests the dialog applies to the untrimmed typed text.
bool pickListTextIsNumeric(const QString &text);
bool pickListTextIsDate(const QString &text);

} // namespace vt
