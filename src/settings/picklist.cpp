/*
 * Narrows, sorts and searches the caller's rows for the pick-list: PickList reads the field names
 * in setRecordset(), turns the search field into a column with fieldColumn(), and drives a
 * PickListFilter proxy whose rule decides which source rows show. filter() sets that rule from the
 * typed text, find() walks the proxy's rows, and choose() reads the wanted values from the current
 * proxy row. Each step that changes the rows puts the current row back on the first row, or -1
 * when none show.
 */
#include "settings/picklist.h"

#include "database/rowsetmodel.h"
#include "platform/legacynumbers.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

#include <QDate>
#include <QDateTime>

namespace vt {

namespace {

// Typed dates are read day first, as the operators write them.
const char *const kDateFormats[] = {
    "d.M.yyyy", "d/M/yyyy", "d-M-yyyy", "yyyy-M-d",
    "d.M.yyyy H:mm", "d/M/yyyy H:mm", "d-M-yyyy H:mm", "yyyy-M-d H:mm",
    "d.M.yyyy H:mm:ss", "d/M/yyyy H:mm:ss", "d-M-yyyy H:mm:ss", "yyyy-M-d H:mm:ss",
};

// The whole text must match one format; the first that parses wins, and an empty or unmatched text
// gives an invalid QDateTime.
QDateTime readTypedDate(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *format : kDateFormats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// A stored value as a date and time: dates, date-times and their ISO texts.
QDateTime readStoredDate(const QVariant &value)
{
    // Real date values are taken as they are, a date at the start of its day; anything else is
    // read from its text in three ISO forms.
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QDateTime:
        return value.toDateTime();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// Only these types compare by value in equalsNumber; a number held as text falls to the text
// comparison.
bool isNumberValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The field holds exactly the number typed: a number field by value, a text
// field by its text.
bool equalsNumber(const QVariant &value, const QString &t)
{
    if (value.isNull() || !value.isValid())
        return false;
    if (isNumberValue(value))
        return value.toDouble() == legacy::Val(t);
    return value.toString().compare(t, Qt::CaseInsensitive) == 0;
}

bool equalsText(const QVariant &value, const QString &t)
{
    if (value.isNull() || !value.isValid())
        return false;
    return value.toString().compare(t, Qt::CaseInsensitive) == 0;
}

bool beginsWith(const QVariant &value, const QString &t)
{
    if (value.isNull() || !value.isValid())
        return false;
    return value.toString().startsWith(t, Qt::CaseInsensitive);
}

} // namespace

bool pickListTextIsNumeric(const QString &text)
{
    return legacy::IsNumeric(text);
}

bool pickListTextIsDate(const QString &text)
{
    return readTypedDate(text).isValid();
}

// --- PickListFilter ------------------------------------------------------------

void PickListFilter::setRule(Mode mode, int column, const QString &text)
{
    m_mode = mode;
    m_column = column;
    m_text = text;
    invalidateFilter();
}

bool PickListFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_mode == Mode::All || m_column < 0)
        return true;
    const QVariant value = sourceModel()->index(sourceRow, m_column, sourceParent).data(Qt::EditRole);
    // Exact is set only for numeric text, so with it a number field matches by value and a text
    // field by its whole text; Prefix matches a case-insensitive start.
    return m_mode == Mode::Exact ? equalsNumber(value, m_text) : beginsWith(value, m_text);
}

void PickListFilter::setCaptionText(std::function<QString(const QString &)> text)
{
    m_caption = std::move(text);
    // Clearing the cache and announcing every column makes the header ask again through the new
    // function.
    m_captions.clear();
    if (const int columns = columnCount(); columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

QVariant PickListFilter::headerData(int section, Qt::Orientation orientation, int role) const
{
    const QVariant caption = QSortFilterProxyModel::headerData(section, orientation, role);
    if (!m_caption || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return caption;
    // Each caption is looked up once: the header asks at every paint.
    const QString own = caption.toString();
    // Keyed by the caller's caption, not the section, so columns sharing a caption share one
    // lookup and a new source keeps the cache.
    auto shown = m_captions.constFind(own);
    if (shown == m_captions.cend())
        shown = m_captions.insert(own, m_caption(own));
    return *shown;
}

// --- PickList ----------------------------------------------------------------

PickList::PickList(MessageService &messages, QObject *parent)
    : QObject(parent),
      m_messages(messages)
{
    setObjectName(QStringLiteral("datSearch"));
    // Sorting compares the EditRole values, so numbers sort by value, and text ignores case.
    m_proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    m_proxy.setSortRole(Qt::EditRole);
}

void PickList::setRecordset(QAbstractItemModel *model)
{
    m_source = model;
    m_fields.clear();
    if (model) {
        while (model->canFetchMore(QModelIndex()))
            model->fetchMore(QModelIndex());
        // A row set's fields are its column names, whatever captions the
        // grid shows.
        const auto *rows = qobject_cast<const db::RowSetModel *>(model);
        if (rows && rows->rowSet()) {
            // m_fields follows column order, and the proxy keeps the source's columns, so an index
            // in it is a column of both.
            m_fields = rows->rowSet()->columns();
        } else {
            for (int i = 0; i < model->columnCount(); ++i)
                m_fields << model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        }
    }
    m_proxy.setSourceModel(model);
    // The old rule's column may not exist in the new model, so the rule is reset before the rows
    // are counted.
    m_proxy.setRule(PickListFilter::Mode::All, -1, {});
    setCurrentRow(m_proxy.rowCount() > 0 ? 0 : -1);
}

int PickList::fieldColumn(const QString &field) const
{
    if (field.isEmpty())
        return -1;
    // The field as given is tried first, then its trimBlanks form; an unknown field gives -1.
    int column = int(m_fields.indexOf(field));
    if (column < 0)
        column = int(m_fields.indexOf(trimBlanks(field)));
    return column;
}

QVariant PickList::valueAt(int viewRow, int column) const
{
    return m_proxy.index(viewRow, column).data(Qt::EditRole);
}

void PickList::setCurrentRow(int viewRow)
{
    // Any row outside the proxy's rows becomes -1; a request equal to the current row emits
    // nothing.
    if (viewRow < 0 || viewRow >= m_proxy.rowCount())
        viewRow = -1;
    if (viewRow == m_currentRow)
        return;
    m_currentRow = viewRow;
    emit currentRowChanged(viewRow);
}

void PickList::sort()
{
    if (trimBlanks(m_field).isEmpty())
        return;
    const int column = fieldColumn(m_field);
    if (column < 0)
        return;
    m_proxy.sort(column, Qt::AscendingOrder);
    setCurrentRow(m_proxy.rowCount() > 0 ? 0 : -1);
}

void PickList::filter(const QString &typed)
{
    if (trimBlanks(m_field).isEmpty())
        return;
    const int column = fieldColumn(m_field);
    if (column < 0)
        return;
    const QString t = trimBlanks(typed);
    // The tests see the untrimmed text while the rule keeps the trimmed one. Typed "12" keeps rows
    // whose field is 12 (number field) or exactly "12" (text field); "ab" keeps fields starting
    // with "AB" in any case. A date text shows every row.
    if (t.isEmpty())
        m_proxy.setRule(PickListFilter::Mode::All, -1, {});
    else if (pickListTextIsNumeric(typed))
        m_proxy.setRule(PickListFilter::Mode::Exact, column, t);
    else if (pickListTextIsDate(typed))
        m_proxy.setRule(PickListFilter::Mode::All, -1, {});
    else
        m_proxy.setRule(PickListFilter::Mode::Prefix, column, t);
    setCurrentRow(m_proxy.rowCount() > 0 ? 0 : -1);
}

bool PickList::find(const QString &typed)
{
    const QString t = trimBlanks(typed);
    if (t.isEmpty()) {
        m_messages.inform(Msg("Lütfen bir değer giriniz."));
        return false;
    }
    // With a blank or unknown search field nothing is searched and the not-found message shows
    // with the current row unchanged.
    const int column = trimBlanks(m_field).isEmpty() ? -1 : fieldColumn(m_field);
    if (column >= 0) {
        const bool numeric = pickListTextIsNumeric(typed);
        // A numeric text is never read as a date. A date text compares by moment, so a typed date
        // without time matches only a stored value at the start of its day; rows go in grid order.
        const QDateTime date = numeric ? QDateTime() : readTypedDate(typed);
        for (int row = 0; row < m_proxy.rowCount(); ++row) {
            const QVariant value = valueAt(row, column);
            const bool match = numeric          ? equalsNumber(value, t)
                             : date.isValid()   ? readStoredDate(value) == date
                                                : equalsText(value, t);
            if (match) {
                setCurrentRow(row);
                return true;
            }
        }
        // Like a search that ran past the last row: nothing is current.
        setCurrentRow(-1);
    }
    m_messages.inform(Msg("Girilen değere ilişkin kayıt bulunamadı"));
    return false;
}

void PickList::choose()
{
    // The requested values keep what they held.
    if (m_currentRow < 0 || m_currentRow >= m_proxy.rowCount()) {
        OK = 2;
        return;
    }
    const std::pair<const QVariant *, QVariant *> wanted[] = {
        {&ReturnITEMName, &ReturnITEMValue},
        {&ReturnITEMName2, &ReturnITEMValue2},
        {&ReturnITEMName3, &ReturnITEMValue3},
        {&ReturnITEMName4, &ReturnITEMValue4},
    };
    for (const auto &[name, value] : wanted) {
        const QString field = name->toString();
        if (field.isEmpty())
            continue;
        // Names are matched exactly here, with no trimmed retry as in fieldColumn(); an unknown
        // name leaves its value untouched.
        const int column = int(m_fields.indexOf(field));
        if (column >= 0)
            *value = valueAt(m_currentRow, column);
    }
    OK = 1;
}

void PickList::close()
{
    // Only an open dialog turns to 2: close() after choose() keeps OK at 1.
    if (OK == 0)
        OK = 2;
}

} // namespace vt
