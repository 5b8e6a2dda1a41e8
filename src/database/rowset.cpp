/*
 * Holds a query's result in memory column by column. Each column keeps a one-byte kind and a
 * 64-bit cell per row, with texts packed into one shared string and other values kept whole in a
 * list. query, requery and read run or take a query, and fill replaces the whole set through
 * store; append adds a further piece of rows to the same columns, and dropLastRows takes rows back
 * off the end. Every replacement of the set is bracketed by aboutToReset and reset, and store
 * tells rowsLetGo how many heap bytes it let go. Look-ups rebuild a QVariant from a cell, and
 * findRow compares keys by value for numbers, never matching a number with a text.
 */
#include "database/rowset.h"

#include "database/rowsmemory.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstring>

namespace vt::db {

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool sameKey(const QVariant &stored, const QVariant &key)
{
    // A null matches only a null, whatever type either null carries.
    if (stored.isNull() || key.isNull())
        return stored.isNull() && key.isNull();
    // Numbers compare by value whatever their width; a number never equals
    // a text, not even its own digits (QVariant would convert the text).
    const bool storedNumber = isNumber(stored);
    const bool keyNumber = isNumber(key);
    if (storedNumber != keyNumber)
        return false;
    if (storedNumber)
        return QVariant::compare(stored, key) == QPartialOrdering::Equivalent;
    return stored == key;
}

// About what a set's columns take on the heap: their cells, kinds and
// texts. A value kept whole is counted at its QVariant; what a long text or
// a blob holds beyond it is rare in a report's rows.
template <typename Columns>
qint64 heapBytesOf(const Columns &columns)
{
    qint64 bytes = 0;
    for (const auto &c : columns)
        bytes += qint64(c.kinds.capacity()) + qint64(c.cells.capacity() * sizeof(qint64))
                 + qint64(c.text.capacity()) * qint64(sizeof(QChar))
                 + qint64(c.whole.capacity()) * qint64(sizeof(QVariant));
    return bytes;
}

} // namespace

RowSet::RowSet(QObject *parent) : QObject(parent) {}

// A large set's rows go back to the system as they are let go (a new read
// or new rows replacing them, clear(), the set's end): see rowsmemory.h.
RowSet::~RowSet()
{
    // Measured before the columns are emptied, while their capacities are still there to count.
    const qint64 letGo = heapBytesOf(m_values);
    m_values = {};
    rowsLetGo(letGo);
}

Status RowSet::query(const Database &db, const Statement &statement)
{
    m_statement = statement;
    return requery(db);
}

Status RowSet::requery(const Database &db)
{
    auto q = db.prepare(m_statement);
    // On a failure the old rows are cleared, so the set never shows the rows of an earlier read
    // beside an error.
    if (!q) {
        clear();
        return Status::failure(q.error());
    }
    if (!q->exec()) {
        const QString error = q->lastError().text();
        clear();
        return Status::failure(error);
    }
    return fill(*q);
}

Status RowSet::read(QSqlQuery &executed)
{
    // A query that failed or was never run clears the set; the message falls back to a fixed text
    // when the query holds no error.
    if (!executed.isActive()) {
        clear();
        return Status::failure(executed.lastError().isValid() ? executed.lastError().text()
                                                              : QStringLiteral("The query has not been run"));
    }
    return fill(executed);
}

Status RowSet::readRows(QSqlQuery &query, std::vector<Column> &values, int &count)
{
    // count is added to, not reset: append passes m_rowCount, so a piece's rows follow those
    // already held. On an error the rows read so far stay appended; fill then discards them,
    // append leaves them in the set.
    while (query.next()) {
        for (int i = 0; i < int(values.size()); ++i)
            values[size_t(i)].append(query.value(i));
        ++count;
    }
    // A step that failed part-way (a locked or broken file) ends the loop
    // like the last row does; only the error tells them apart.
    const QSqlError error = query.lastError();
    // finish() tells the driver that no more rows will be fetched, so the statement's resources
    // are released.
    query.finish();
    return error.isValid() ? Status::failure(error.text()) : Status::success();
}

Status RowSet::fill(QSqlQuery &query)
{
    // Each new read starts with the flag false; only swapRows carries it from one set to another.
    m_readAcrossDeletion = false;
    const QSqlRecord record = query.record();
    QStringList columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);

    // Rows go into new columns and are stored only once every step has succeeded, so a failed step
    // clears the set instead of leaving part of a read.
    std::vector<Column> values(size_t(columns.size()));
    int count = 0;
    if (Status read = readRows(query, values, count); !read) {
        clear();
        return read;
    }
    store(std::move(columns), std::move(values), count);
    return Status::success();
}

Status RowSet::append(const Database &db, const Statement &statement)
{
    auto q = db.prepare(statement);
    if (!q)
        return q.status();
    if (!q->exec())
        return Status::failure(q->lastError().text());
    return append(*q);
}

Status RowSet::append(QSqlQuery &executed)
{
    if (!executed.isActive())
        return Status::failure(executed.lastError().isValid() ? executed.lastError().text()
                                                              : QStringLiteral("The query has not been run"));
    const QSqlRecord record = executed.record();
    // The first piece into an empty set gives the column names. A later piece must have the same
    // number of columns; their names are not compared.
    if (m_columns.isEmpty() && m_rowCount == 0) {
        for (int i = 0; i < record.count(); ++i)
            m_columns << record.fieldName(i);
        m_values.assign(size_t(m_columns.size()), Column());
    } else if (record.count() != m_columns.size()) {
        // The rejected query is finished before returning, so its statement is not left open.
        executed.finish();
        return Status::failure(QStringLiteral("A piece of the read has %1 columns instead of %2")
                                   .arg(record.count())
                                   .arg(m_columns.size()));
    }
    return readRows(executed, m_values, m_rowCount);
}

void RowSet::dropLastRows(int count)
{
    // Bounded to [0, rowCount]: dropping 10 of 4 rows empties the set, and a negative count drops
    // none. No reset is emitted.
    const int dropped = qBound(0, count, m_rowCount);
    for (Column &c : m_values)
        c.dropLast(size_t(dropped));
    m_rowCount -= dropped;
}

void RowSet::swapRows(RowSet &other)
{
    // Both sets announce the reset before anything moves and report it after, so a view of either
    // never sees a half-swapped set.
    emit aboutToReset();
    emit other.aboutToReset();
    std::swap(m_columns, other.m_columns);
    std::swap(m_values, other.m_values);
    std::swap(m_rowCount, other.m_rowCount);
    std::swap(m_readAcrossDeletion, other.m_readAcrossDeletion);
    // Only the columns this set received are trimmed to their size; the other set's keep their
    // capacity.
    for (Column &c : m_values) {
        c.kinds.shrink_to_fit();
        c.cells.shrink_to_fit();
        c.text.squeeze();
    }
    emit other.reset();
    emit reset();
}

void RowSet::setRows(QStringList columns, QList<Row> rows)
{
    // A row shorter than the columns gets null cells for the rest; values past the last column are
    // ignored.
    std::vector<Column> values(size_t(columns.size()));
    for (Column &c : values)
        c.reserve(rows.size());
    for (const Row &r : rows)
        for (int i = 0; i < int(values.size()); ++i)
            values[size_t(i)].append(i < r.size() ? r.at(i) : QVariant());
    store(std::move(columns), std::move(values), int(rows.size()));
}

bool RowSet::reorder(const std::vector<int> &order)
{
    // order must be a permutation of 0..rowCount-1. A wrong length, an out-of-range row or a
    // repeated row returns false with the set unchanged and no signal. With 3 rows and order {2,
    // 0, 1}, the old row 2 becomes row 0.
    if (order.size() != size_t(m_rowCount))
        return false;
    std::vector<bool> seen(order.size(), false);
    for (int r : order) {
        if (r < 0 || r >= m_rowCount || seen[size_t(r)])
            return false;
        seen[size_t(r)] = true;
    }
    emit aboutToReset();
    // One column at a time: the only extra memory is one column's cells.
    for (Column &c : m_values) {
        std::vector<quint8> kinds(order.size());
        std::vector<qint64> cells(order.size());
        // Only kinds and cells move. A Text cell keeps its offset into text and a Whole cell its
        // index into whole, so those buffers stay as they are.
        for (size_t i = 0; i < order.size(); ++i) {
            kinds[i] = c.kinds[size_t(order[i])];
            cells[i] = c.cells[size_t(order[i])];
        }
        c.kinds.swap(kinds);
        c.cells.swap(cells);
    }
    emit reset();
    return true;
}

void RowSet::store(QStringList columns, std::vector<Column> values, int rowCount)
{
    emit aboutToReset();
    // Measured while m_values still holds the old columns; the assignment below replaces them, and
    // rowsLetGo is told after that.
    const qint64 letGo = heapBytesOf(m_values);
    m_columns = std::move(columns);
    m_values = std::move(values);
    m_rowCount = rowCount;
    // Columns grow by appending, so their spare capacity is given back here; the whole list is not
    // trimmed.
    for (Column &c : m_values) {
        c.kinds.shrink_to_fit();
        c.cells.shrink_to_fit();
        c.text.squeeze();
    }
    rowsLetGo(letGo);
    emit reset();
}

void RowSet::clear()
{
    m_readAcrossDeletion = false;
    store({}, {}, 0);
}

int RowSet::column(const QString &name) const
{
    // An exact name wins; otherwise the first name equal case aside. With columns "Id" and "ID", a
    // look-up of "id" gives the first.
    const int exact = int(m_columns.indexOf(name));
    if (exact >= 0)
        return exact;
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant RowSet::value(int row, int column) const
{
    // A row or column out of range gives an invalid QVariant rather than an error.
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return {};
    return m_values[size_t(column)].at(row);
}

std::optional<QStringView> RowSet::textView(int row, int column) const
{
    // Only a packed text has a view; nulls, numbers and whole values give none. The view points
    // into the column's buffer, so it holds only until the rows change.
    if (row < 0 || row >= m_rowCount || column < 0 || column >= m_columns.size())
        return std::nullopt;
    return m_values[size_t(column)].textView(row);
}

Row RowSet::row(int row) const
{
    Row values;
    values.reserve(m_columns.size());
    for (int c = 0; c < m_columns.size(); ++c)
        values << value(row, c);
    return values;
}

QList<Row> RowSet::rows() const
{
    QList<Row> all;
    all.reserve(m_rowCount);
    for (int r = 0; r < m_rowCount; ++r)
        all << row(r);
    return all;
}

int RowSet::findRow(const QString &keyColumn, const QVariant &key, int from) const
{
    return findRow(column(keyColumn), key, from);
}

int RowSet::findRow(int keyColumn, const QVariant &key, int from) const
{
    if (keyColumn < 0 || keyColumn >= m_columns.size())
        return -1;
    const Column &c = m_values[size_t(keyColumn)];
    // A from below 0 starts at the first row; passing the last match plus one finds the next.
    for (int r = qMax(0, from); r < m_rowCount; ++r)
        if (c.sameKey(r, key))
            return r;
    return -1;
}

// ---------------------------------------------------------------- column

namespace {

// A text's place in its column's buffer: offset in the low 40 bits, length
// in the high 23.
constexpr int kOffsetBits = 40;
// A text of length 5 at offset 100 is stored as (5 << 40) | 100. Offsets go up to 2^40 - 1
// characters and lengths up to 2^23 - 1.
constexpr qint64 kOffsetMask = (qint64(1) << kOffsetBits) - 1;
constexpr qsizetype kLongestPacked = (qsizetype(1) << 23) - 1;

// The types that sameKey's fast path reads with toLongLong.
bool isInteger(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
        return true;
    default:
        return false;
    }
}

} // namespace

void RowSet::Column::reserve(qsizetype rows)
{
    kinds.reserve(size_t(rows));
    cells.reserve(size_t(rows));
}

void RowSet::Column::append(const QVariant &value)
{
    const int type = value.typeId();
    // A null keeps its type id in the cell, so at() gives back a null of the same type.
    if (value.isNull()) {
        kinds.push_back(Null);
        cells.push_back(type);
        return;
    }
    switch (type) {
    // LongLong and Int are kept as separate kinds, so at() returns the same type that went in.
    case QMetaType::LongLong:
        kinds.push_back(Integer);
        cells.push_back(value.toLongLong());
        return;
    case QMetaType::Int:
        kinds.push_back(Int);
        cells.push_back(value.toInt());
        return;
    case QMetaType::Double: {
        // The double's bits are copied into the cell unchanged and copied back in at(), so every
        // value, NaN included, comes back exactly.
        const double d = value.toDouble();
        qint64 bits;
        std::memcpy(&bits, &d, sizeof bits);
        kinds.push_back(Real);
        cells.push_back(bits);
        return;
    }
    case QMetaType::QString: {
        const QString s = value.toString();
        // Packed only if the length fits 23 bits and the buffer stays within the 40-bit offset;
        // otherwise the text is kept whole. The offset is the buffer's size before this text is
        // added.
        if (s.size() <= kLongestPacked && text.size() + s.size() <= kOffsetMask) {
            kinds.push_back(Text);
            cells.push_back((qint64(s.size()) << kOffsetBits) | qint64(text.size()));
            text += s;
            return;
        }
        break;
    }
    default:
        break;
    }
    // Any other type, or a text too long to pack, is kept as a QVariant; the cell holds its index
    // in whole.
    kinds.push_back(Whole);
    cells.push_back(whole.size());
    whole << value;
}

void RowSet::Column::dropLast(size_t count)
{
    // Texts and whole values are appended in row order: the first row that
    // goes holds the lowest place of any that goes.
    const size_t keep = kinds.size() - qMin(count, kinds.size());
    for (size_t r = keep; r < kinds.size(); ++r) {
        if (kinds[r] == Text) {
            text.truncate(qsizetype(cells[r] & kOffsetMask));
            break;
        }
    }
    for (size_t r = keep; r < kinds.size(); ++r) {
        if (kinds[r] == Whole) {
            whole.resize(qsizetype(cells[r]));
            break;
        }
    }
    kinds.resize(keep);
    cells.resize(keep);
}

QVariant RowSet::Column::at(int row) const
{
    const qint64 cell = cells[size_t(row)];
    switch (kinds[size_t(row)]) {
    case Null:
        // Type id 0 is the invalid type, so a null of no type comes back as an invalid QVariant.
        return cell ? QVariant(QMetaType(int(cell))) : QVariant();
    case Integer:
        return QVariant(qlonglong(cell));
    case Int:
        return QVariant(int(cell));
    case Real: {
        double d;
        std::memcpy(&d, &cell, sizeof d);
        return QVariant(d);
    }
    case Text:
        // mid builds a new QString for each call; textView reads the same characters without a
        // copy.
        return QVariant(text.mid(qsizetype(cell & kOffsetMask), qsizetype(cell >> kOffsetBits)));
    default:
        return whole.at(qsizetype(cell));
    }
}

std::optional<QStringView> RowSet::Column::textView(int row) const
{
    if (kinds[size_t(row)] != Text)
        return std::nullopt;
    const qint64 cell = cells[size_t(row)];
    return QStringView(text).mid(qsizetype(cell & kOffsetMask), qsizetype(cell >> kOffsetBits));
}

bool RowSet::Column::sameKey(int row, const QVariant &key) const
{
    // The common look-up, a whole-number key in a column of whole numbers,
    // compares without building the stored value.
    const quint8 kind = kinds[size_t(row)];
    // Int and Integer cells both hold the plain value as a qint64. A double key such as 5.0 is not
    // one of these types and goes to the full comparison.
    if ((kind == Integer || kind == Int) && !key.isNull() && isInteger(key.typeId()))
        return cells[size_t(row)] == key.toLongLong();
    return vt::db::sameKey(at(row), key);
}

} // namespace vt::db
