#include "reports/reportrows.h"

#include "reports/reportcolumns.h"

#include <QCollator>
#include <QHash>
#include <array>
#include <cstring>
#include <algorithm>
#include <numeric>
#include <vector>

namespace vt::reports {

bool holdsReport(const db::RowSet &rows)
{
    return rows.columnCount() > 0;
}

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

int rank(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    return isNumber(v) ? 1 : 2;
}

const QCollator &collator()
{
    static const QCollator c = [] {
        QCollator x;
        x.setNumericMode(false);
        x.setCaseSensitivity(Qt::CaseInsensitive);
        return x;
    }();
    return c;
}

} // namespace

int compareReportValues(const QVariant &a, const QVariant &b)
{
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 0)
        return 0;
    if (ra == 1) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return collator().compare(a.toString(), b.toString());
}

namespace {

// One row on its way into the order: its key, most significant word first,
// and its place in the statement's order.
struct Item
{
    quint64 hi;
    quint64 lo;
    int row;
};

// Sorts by (hi, lo), least significant byte first, each pass keeping the
// order of equal bytes: equal keys keep the statement's order (newest
// first). A byte that is the same in every key takes no pass.
void radixSort(std::vector<Item> &items)
{
    if (items.size() < 2)
        return;
    quint64 orHi = 0, andHi = ~quint64(0), orLo = 0, andLo = ~quint64(0);
    for (const Item &i : items) {
        orHi |= i.hi;
        andHi &= i.hi;
        orLo |= i.lo;
        andLo &= i.lo;
    }
    std::vector<Item> buffer(items.size());
    const auto pass = [&](quint64 Item::*word, int shift) {
        std::array<size_t, 257> start{};
        for (const Item &i : items)
            ++start[1 + ((i.*word >> shift) & 0xff)];
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        for (const Item &i : items)
            buffer[start[(i.*word >> shift) & 0xff]++] = i;
        items.swap(buffer);
    };
    for (int shift = 0; shift < 64; shift += 8)
        if (((orLo ^ andLo) >> shift) & 0xff)
            pass(&Item::lo, shift);
    for (int shift = 0; shift < 64; shift += 8)
        if (((orHi ^ andHi) >> shift) & 0xff)
            pass(&Item::hi, shift);
}

// A number's bits turned so that their order as unsigned words is the
// numbers' order; -0 and 0 are one value.
quint64 orderBits(double d)
{
    if (d == 0)
        d = 0.0;
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    constexpr quint64 sign = quint64(1) << 63;
    return (bits & sign) ? ~bits : (bits | sign);
}

// Texts made only of digits, blanks and the marks of dates, times and
// numbers (a report's dates and times, a flat, a plate of digits) compare
// character by character, each of these characters having a weight of its
// own in the collator's order, and a text that is the start of another
// comes first. So their key is their weights, four bits a character, up to
// 32 characters, 0 past the end. The weights are read from the collator;
// should two of the characters weigh the same, no text takes this way.
class ShortTextKeys
{
public:
    explicit ShortTextKeys(const QCollator &c)
    {
        QString symbols = QStringLiteral("0123456789 -:./");
        std::sort(symbols.begin(), symbols.end(), [&c](QChar a, QChar b) {
            return c.compare(QStringView(&a, 1), QStringView(&b, 1)) < 0;
        });
        for (qsizetype i = 0; i < symbols.size(); ++i) {
            if (i > 0 && c.compare(QStringView(&symbols[i - 1], 1), QStringView(&symbols[i], 1)) >= 0)
                return;
            m_weight[symbols[i].unicode()] = quint8(i + 1);
        }
        m_usable = true;
    }

    bool usable() const { return m_usable; }

    bool key(QStringView text, Item &item) const
    {
        if (text.size() > 32)
            return false;
        item.hi = item.lo = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t ch = text[i].unicode();
            const quint64 w = ch < m_weight.size() ? m_weight[ch] : 0;
            if (w == 0)
                return false;
            if (i < 16)
                item.hi |= w << (60 - 4 * i);
            else
                item.lo |= w << (60 - 4 * (i - 16));
        }
        return true;
    }

private:
    std::array<quint8, 128> m_weight{};
    bool m_usable = false;
};

// The rank of each text in the collator's order, from 1; texts the collator
// holds equal (letter case aside) share a rank. The collator's sort keys are
// made once per text: comparing two keys is a byte comparison, comparing two
// texts through the collator is a walk through its tables each time.
std::vector<int> rankTexts(const std::vector<QStringView> &texts)
{
    const QCollator &c = collator();
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> rank(order.size(), 0);
    const auto assign = [&](auto &&less) {
        std::sort(order.begin(), order.end(), less);
        int current = 0;
        for (size_t i = 0; i < order.size(); ++i) {
            if (i == 0 || less(order[i - 1], order[i]))
                ++current;
            rank[size_t(order[i])] = current;
        }
    };
    if (c.locale().language() == QLocale::C) {
        // The C locale compares without the collation library, and its
        // sort keys would tell letter case apart: compare the texts.
        assign([&](int a, int b) { return c.compare(texts[size_t(a)], texts[size_t(b)]) < 0; });
    } else {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(order.size());
        for (QStringView t : texts)
            keys.push_back(c.sortKey(QString::fromRawData(t.data(), t.size())));
        assign([&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    }
    return rank;
}

// The keys of a column's texts, in textRows' order: short texts by their
// weights when every text is one, else each text's rank (an empty text 0,
// before all others), each different text ranked once.
std::vector<Item> textItems(const std::vector<QStringView> &texts, const std::vector<int> &textRows)
{
    static const ShortTextKeys shortKeys(collator());
    std::vector<Item> items(texts.size());
    bool allShort = shortKeys.usable();
    for (size_t i = 0; allShort && i < texts.size(); ++i) {
        allShort = shortKeys.key(texts[i], items[i]);
        items[i].row = textRows[i];
    }
    if (allShort)
        return items;

    QHash<QStringView, int> distinct;
    std::vector<QStringView> different;
    std::vector<int> textOf(texts.size(), -1);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty())
            continue;
        auto it = distinct.constFind(texts[i]);
        if (it == distinct.constEnd()) {
            it = distinct.insert(texts[i], int(different.size()));
            different.push_back(texts[i]);
        }
        textOf[i] = it.value();
    }
    distinct.clear();
    const std::vector<int> rank = rankTexts(different);
    for (size_t i = 0; i < texts.size(); ++i)
        items[i] = {textOf[i] < 0 ? 0 : quint64(rank[size_t(textOf[i])]), 0, textRows[i]};
    return items;
}

} // namespace

bool Sort(db::RowSet &rows, const QString &column)
{
    const int c = int(rows.columns().indexOf(column));
    if (c < 0)
        return false;
    const int n = rows.rowCount();

    // No value first, then numbers by value, then texts; a text is read in
    // place where the set keeps it.
    std::vector<int> noValue;
    std::vector<Item> numbers;
    std::vector<QStringView> texts;
    std::vector<int> textRows;
    QList<QString> kept;   // texts the set keeps whole, and other values as texts
    texts.reserve(static_cast<size_t>(n));
    textRows.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        if (const std::optional<QStringView> t = rows.textView(r, c)) {
            texts.push_back(*t);
            textRows.push_back(r);
            continue;
        }
        const QVariant v = rows.value(r, c);
        switch (rank(v)) {
        case 0:
            noValue.push_back(r);
            break;
        case 1:
            numbers.push_back({orderBits(v.toDouble()), 0, r});
            break;
        default:
            kept.append(v.toString());
            texts.push_back(kept.last());
            textRows.push_back(r);
            break;
        }
    }
    std::vector<Item> textKeys = textItems(texts, textRows);
    texts = {};
    textRows = {};
    radixSort(numbers);
    radixSort(textKeys);

    std::vector<int> order(noValue);
    order.reserve(static_cast<size_t>(n));
    for (const Item &i : numbers)
        order.push_back(i.row);
    for (const Item &i : textKeys)
        order.push_back(i.row);
    return rows.reorder(order);
}

bool sortByCaption(db::RowSet &rows, const QString &caption, const grid::TranslateFn &reverseTranslate)
{
    const QString field = ReportColumns::sortField(caption, reverseTranslate);
    if (field.isEmpty())
        return false;
    return Sort(rows, field);
}

std::optional<QVariant> chosenRowValue(const db::RowSet &rows, int row, const QString &column)
{
    if (row < 0 || row >= rows.rowCount() || !rows.hasColumn(column))
        return std::nullopt;
    const QVariant v = rows.value(row, column);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v;
}

std::optional<int> chosenZone(const db::RowSet &zones, int row, QString &name)
{
    const auto no = chosenRowValue(zones, row, QStringLiteral("Global Bolge No"));
    if (!no)
        return std::nullopt;
    name = zones.value(row, QStringLiteral("Global Bolge Adi")).toString();
    return no->toInt();
}

QString rowPersonName(const db::RowSet &rows, int row)
{
    if (row < 0 || row >= rows.rowCount())
        return {};
    return rows.value(row, QStringLiteral("Adi")).toString() + QLatin1Char(' ')
           + rows.value(row, QStringLiteral("Soyadi")).toString();
}

} // namespace vt::reports
