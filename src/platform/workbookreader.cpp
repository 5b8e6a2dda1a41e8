#include "platform/workbookreader.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <zip.h>

#include "platform/xlsfile.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <cmath>
#include <cstring>
#include <vector>

namespace vt {

namespace {

struct Font
{
    QString name = QStringLiteral("Calibri");
    double size = 11;
    bool bold = false;
};

struct Xf
{
    int numFmtId = 0;
    int fontId = 0;
    HorizontalAlign align = HorizontalAlign::General;
};

// A cell with its place and its style (an .xls cell's format record), as
// either format's reader gives it.
using PlacedCell = xls::Cell;

// A text as kept: its first characters up to a limit, how many they are,
// and whether the text had more.
struct KeptText
{
    QString text;
    qsizetype characters = 0;
    bool cut = false;

    void add(QStringView more, qsizetype limit)
    {
        if (cut || more.isEmpty())
            return;
        if (more.front().isLowSurrogate() && !text.isEmpty() && text.back().isHighSurrogate()) {
            // The rest of a pair the last piece ended with: counted there.
            text += more.front();
            more = more.mid(1);
        }
        const qsizetype n = workbook::characterCount(more);
        if (characters + n <= limit) {
            text += more;
            characters += n;
            return;
        }
        text += workbook::leftCharacters(more, limit - characters);
        characters = limit;
        cut = true;
    }
    // Empty again, keeping the room it had.
    void reset()
    {
        text.resize(0);
        characters = 0;
        cut = false;
    }
};

struct Sheet
{
    QString name;
    QString part;
    bool worksheet = true; // not a chart sheet (or another kind without cells)
    // Row by row, each row's cells by column, one at each place (see
    // settle()); a cell without a value is kept for its style.
    std::vector<PlacedCell> cells;
    // An .xls sheet whose name points at records an earlier sheet read: that
    // sheet's index, whose cells are this one's; -1 for the rest.
    int sameAs = -1;
    // Where the last cell asked for was found: asked row by row, the next
    // one is found beside it.
    mutable size_t hint = 0;
    int lastRow = 0;
    int lastColumn = 0;
    QList<CellRange> merges;
    struct ColumnWidth
    {
        int min;
        int max;
        double width;
    };
    QList<ColumnWidth> widths; // in file order; a later range wins
};

// The spreadsheet itself keeps at most 64,000 cell formats.
constexpr qsizetype MaxStyles = 65536;

bool before(const PlacedCell &a, const PlacedCell &b)
{
    return a.row < b.row || (a.row == b.row && a.column < b.column);
}

bool samePlace(const PlacedCell &a, const PlacedCell &b)
{
    return a.row == b.row && a.column == b.column;
}

// Cells as a sheet keeps them: in row and column order, the last one given
// at a place standing for it (the file's order, a later cell winning); with
// dropEmpty, a place whose last cell has no value is left out. Files write
// their cells in order, so this mostly only looks.
void settle(std::vector<PlacedCell> &cells, bool dropEmpty)
{
    const auto outOfOrder = [](const PlacedCell &a, const PlacedCell &b) { return !before(a, b); };
    if (std::adjacent_find(cells.begin(), cells.end(), outOfOrder) != cells.end()) {
        std::stable_sort(cells.begin(), cells.end(), before);
        // Of each place's cells, the last (in file order) is kept.
        size_t out = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i + 1 < cells.size() && samePlace(cells[i], cells[i + 1]))
                continue;
            if (out != i)
                cells[out] = std::move(cells[i]);
            ++out;
        }
        cells.resize(out);
    }
    if (dropEmpty)
        std::erase_if(cells, [](const PlacedCell &c) { return c.cell.type == CellType::Empty; });
}

// The number formats every workbook has without storing them.
QString builtinFormat(int id)
{
    switch (id) {
    case 0: return QStringLiteral("General");
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ?\?/?\?");
    case 14: return QStringLiteral("mm-dd-yy");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("m/d/yy h:mm");
    case 37: return QStringLiteral("#,##0 ;(#,##0)");
    case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mmss.0");
    case 48: return QStringLiteral("##0.0E+0");
    case 49: return QStringLiteral("@");
    default: return QStringLiteral("General");
    }
}

QString attribute(const QXmlStreamReader &xml, QLatin1StringView name)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        if (a.name() == name)
            return a.value().toString();
    }
    return QString();
}

// The element a part's reader puts where it cut a text short. No workbook
// part has an element of that name (the file format's names never begin
// with an underscore).
constexpr QLatin1StringView CutMark("_cut");

// A part of the archive, inflated a block at a time as the XML reader asks
// for it, so that a part is never held whole: what the reader keeps of it is
// all it costs. On the way, a text longer than textBytes (counted from the
// tag before it) reaches the XML reader as its first bytes with a <_cut/>
// element in place of the rest, and a comment or processing instruction as
// its first bytes. A tag longer than MaxTagBytes, elements nested deeper
// than MaxDepth, a declaration (<!DOCTYPE, <!ENTITY ...), more inflated
// bytes than the part limit, or a stop end the part with a fault.
//
// The XML reader decodes whatever encoding a part's XML declaration names,
// and the filter reads bytes: a part in another encoding would pass it
// unseen. A part is UTF-8 (with no declaration too) or UTF-16 (told by its
// first bytes); one whose declaration names any other encoding, or that is
// in UTF-32, is damaged. Every part reaches the XML reader as UTF-8 under a
// declaration of its own, so the reader decodes exactly the bytes filtered
// and a declaration further on is no declaration but an error.
class PartDevice : public QIODevice
{
public:
    enum class Fault { None, Damaged, TooLarge, Stopped };
    // A tag: its name and attributes. No workbook part comes near it.
    static constexpr qint64 MaxTagBytes = 1024 * 1024;
    // Elements open at once. The deepest text of a sheet (worksheet,
    // sheetData, row, c, is, r, t) is seven down, extensions a few more; the
    // XML reader keeps every open element, so a part of nothing but opening
    // tags would cost gigabytes from a file of kilobytes.
    static constexpr int MaxDepth = 64;

    PartDevice(zip_file_t *file, qint64 maxBytes, qint64 textBytes, const std::atomic<bool> *stop)
        : m_file(file), m_maxBytes(maxBytes), m_textCap(textBytes), m_stop(stop)
    {
        m_in.resize(64 * 1024);
        m_out.reserve(m_in.size());
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~PartDevice() override { zip_fclose(m_file); }

    bool isSequential() const override { return true; }
    Fault fault() const { return m_fault; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        while (m_outAt >= m_out.size()) {
            if (m_fault != Fault::None)
                return -1;
            if (m_ended)
                return 0;
            if (m_stop && m_stop->load(std::memory_order_relaxed)) {
                m_fault = Fault::Stopped;
                return -1;
            }
            const zip_int64_t got = zip_fread(m_file, m_in.data(), zip_uint64_t(m_in.size()));
            if (got < 0) {
                m_fault = Fault::Damaged;
                return -1;
            }
            m_out.resize(0);
            m_outAt = 0;
            if (got == 0) {
                m_ended = true;
                if (!m_begun)
                    begin(); // a part shorter than its head
                continue;
            }
            // The stored size is the archive's claim: the bytes inflated count.
            m_inflated += got;
            if (m_inflated > m_maxBytes) {
                m_fault = Fault::TooLarge;
                return -1;
            }
            if (m_begun) {
                pass(m_in.constData(), qsizetype(got));
            } else {
                m_head.append(m_in.constData(), qsizetype(got));
                if (m_head.size() >= HeadBytes)
                    begin();
            }
        }
        const qint64 n = qMin<qint64>(max, m_out.size() - m_outAt);
        std::memcpy(data, m_out.constData() + m_outAt, size_t(n));
        m_outAt += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    enum class State { Text, Open, Bang, Tag, Comment, Instruction, CData };

    // The least the head holds before the part's encoding is told (no
    // declaration comes near it). The head is every block inflated until it
    // holds this much or the part ends: zip_fread fills the block unless the
    // part ends, so in practice the head is the whole first block (up to the
    // 64 KB of m_in), or the whole part when it is shorter.
    static constexpr qsizetype HeadBytes = 4096;

    // The head of the part: its encoding, told by its first two to four
    // bytes and by its XML declaration, which must end ("?>") inside the
    // head, wherever in it that is; and the declaration the XML reader is
    // given in place of the part's own.
    void begin()
    {
        m_begun = true;
        const QByteArray head = std::exchange(m_head, QByteArray());
        const auto b = [&head](int i) { return i < head.size() ? int(quint8(head.at(i))) : -1; };
        // UTF-32, with its byte-order mark or without ("<" in four bytes).
        if ((b(0) == 0xFF && b(1) == 0xFE && b(2) == 0 && b(3) == 0)
            || (b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF)
            || (b(0) == '<' && b(1) == 0 && b(2) == 0 && b(3) == 0)
            || (b(0) == 0 && b(1) == 0 && b(2) == 0 && b(3) == '<')) {
            m_fault = Fault::Damaged;
            return;
        }
        // UTF-16 (no writer makes one, but the format allows it), with its
        // byte-order mark or without.
        if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == '<' && b(1) == 0))
            m_utf16 = QStringDecoder(QStringConverter::Utf16LE);
        else if ((b(0) == 0xFE && b(1) == 0xFF) || (b(0) == 0 && b(1) == '<'))
            m_utf16 = QStringDecoder(QStringConverter::Utf16BE);
        QByteArray text = m_utf16.isValid() ? fromUtf16(head) : head;
        if (!m_utf16.isValid() && text.startsWith("\xEF\xBB\xBF"))
            text.remove(0, 3);
        qsizetype body = 0;
        if (text.startsWith("<?xml") && text.size() > 5 && (isXmlSpace(text.at(5)) || text.at(5) == '?')) {
            const qsizetype end = text.indexOf("?>");
            const auto encoding = end < 0 ? std::nullopt : declaredEncoding(QByteArrayView(text).sliced(5, end - 5));
            if (!encoding || !(encoding->isEmpty() || namesTheEncoding(*encoding, m_utf16.isValid()))) {
                m_fault = Fault::Damaged;
                return;
            }
            body = end + 2;
        }
        m_out.append("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        filter(text.constData() + body, text.size() - body);
    }

    static bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    // The encoding an XML declaration's pseudo-attributes (what follows
    // "<?xml", up to its "?>") name: empty when they name none, nullopt
    // when they are no declaration.
    static std::optional<QByteArray> declaredEncoding(QByteArrayView attributes)
    {
        QByteArray encoding;
        qsizetype i = 0;
        const auto skipSpace = [&] {
            while (i < attributes.size() && isXmlSpace(attributes.at(i)))
                ++i;
        };
        for (;;) {
            const qsizetype before = i;
            skipSpace();
            if (i == attributes.size())
                return encoding;
            if (i == before)
                return std::nullopt; // no space between two of them
            const qsizetype name = i;
            while (i < attributes.size() && attributes.at(i) != '=' && !isXmlSpace(attributes.at(i)))
                ++i;
            const QByteArrayView key = attributes.sliced(name, i - name);
            skipSpace();
            if (i == attributes.size() || attributes.at(i) != '=')
                return std::nullopt;
            ++i;
            skipSpace();
            if (i == attributes.size() || (attributes.at(i) != '"' && attributes.at(i) != '\''))
                return std::nullopt;
            const char quote = attributes.at(i++);
            const qsizetype value = i;
            while (i < attributes.size() && attributes.at(i) != quote)
                ++i;
            if (i == attributes.size())
                return std::nullopt;
            if (key == "encoding") {
                if (!encoding.isEmpty())
                    return std::nullopt; // named twice
                encoding = attributes.sliced(value, i - value).toByteArray();
                if (encoding.isEmpty())
                    return std::nullopt;
            }
            ++i;
        }
    }

    // Whether a declared encoding is the one the part's bytes are in. Names
    // compare in any letter case, as the XML reader compares them.
    static bool namesTheEncoding(const QByteArray &name, bool utf16)
    {
        const auto is = [&name](const char *other) { return name.compare(other, Qt::CaseInsensitive) == 0; };
        return utf16 ? is("UTF-16") || is("UTF-16LE") || is("UTF-16BE") : is("UTF-8");
    }

    // Bytes of a part in UTF-16 as UTF-8; half a pair at the end waits for
    // the next block.
    QByteArray fromUtf16(QByteArrayView in)
    {
        QString text = m_highHalf + m_utf16(in);
        m_highHalf.clear();
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            m_highHalf = text.back();
            text.chop(1);
        }
        return text.toUtf8();
    }

    // The bytes inflated after the head, into m_out as the XML reader is to
    // see them.
    void pass(const char *in, qsizetype n)
    {
        if (!m_utf16.isValid()) {
            filter(in, n);
            return;
        }
        const QByteArray utf8 = fromUtf16(QByteArrayView(in, n));
        filter(utf8.constData(), utf8.size());
    }

    void filter(const char *in, qsizetype n)
    {
        for (qsizetype i = 0; i < n && m_fault == Fault::None; ++i) {
            if (m_state == State::Text && m_cutting) {
                // The rest of a cut text goes unread up to the next tag.
                const void *open = std::memchr(in + i, '<', size_t(n - i));
                if (!open)
                    return;
                i = static_cast<const char *>(open) - in;
            }
            step(in[i]);
        }
    }

    void step(char c)
    {
        const bool continuation = (quint8(c) & 0xC0) == 0x80; // inside a UTF-8 character
        switch (m_state) {
        case State::Text:
            if (c == '<') {
                m_out.append(c);
                m_state = State::Open;
                return;
            }
            if (m_cutting)
                return;
            // Never cut inside a character or an entity (&amp;): the part
            // must stay well-formed. An entity longer than any there is
            // breaks it anyway.
            if (m_textBytes >= m_textCap && !continuation && (m_entity == 0 || m_entity > 32)) {
                cutText();
                return;
            }
            m_out.append(c);
            ++m_textBytes;
            if (m_entity > 0)
                m_entity = c == ';' ? 0 : m_entity + 1;
            else if (c == '&')
                m_entity = 1;
            return;
        case State::Open:
            m_out.append(c);
            if (c == '!') {
                m_state = State::Bang;
                m_bang.clear();
            } else if (c == '?') {
                enterBody(State::Instruction);
            } else {
                m_state = State::Tag;
                m_tagBytes = 1;
                m_quote = 0;
                m_endTag = c == '/';
                m_previous = 0;
                tagByte(c);
            }
            return;
        case State::Bang:
            m_out.append(c);
            m_bang.append(c);
            if (QByteArrayView("--").startsWith(m_bang)) {
                if (m_bang.size() == 2)
                    enterBody(State::Comment);
            } else if (QByteArrayView("[CDATA[").startsWith(m_bang)) {
                if (m_bang.size() == 7)
                    enterBody(State::CData);
            } else {
                // A declaration (<!DOCTYPE, <!ENTITY, <!ATTLIST ...): no
                // workbook part has one, and the XML reader would hold
                // every declaration whole before refusing them.
                m_fault = Fault::Damaged;
            }
            return;
        case State::Tag:
            m_out.append(c);
            tagByte(c);
            return;
        case State::Comment:
        case State::Instruction: {
            const bool end = c == '>'
                             && (m_state == State::Comment ? m_tail == QByteArrayView("--") : m_tail.endsWith('?'));
            remember(c);
            if (end) {
                if (m_dropping)
                    m_out.append(m_state == State::Comment ? " -->" : "?>");
                else
                    m_out.append(c);
                m_state = State::Text;
                return;
            }
            if (!m_dropping && m_bodyBytes >= m_textCap && !continuation)
                m_dropping = true;
            if (!m_dropping) {
                m_out.append(c);
                ++m_bodyBytes;
            }
            return;
        }
        case State::CData: {
            const bool end = c == '>' && m_tail == QByteArrayView("]]");
            remember(c);
            if (end) {
                if (!m_dropping)
                    m_out.append(c);
                m_state = State::Text;
                return;
            }
            if (!m_dropping && (m_cutting || (m_textBytes >= m_textCap && !continuation))) {
                // The section closes here; the rest of it is left out.
                m_out.append("]]>");
                m_dropping = true;
                cutText();
            }
            if (!m_dropping) {
                m_out.append(c);
                ++m_textBytes;
            }
            return;
        }
        }
    }

    void tagByte(char c)
    {
        if (++m_tagBytes > MaxTagBytes) {
            m_fault = Fault::TooLarge;
            return;
        }
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '>') {
            // An empty element (<c/>) opens none.
            if (m_endTag)
                m_depth = qMax(0, m_depth - 1);
            else if (m_previous != '/' && ++m_depth > MaxDepth)
                m_fault = Fault::Damaged;
            // A new element's text, or the text after one, starts here.
            m_state = State::Text;
            m_textBytes = 0;
            m_cutting = false;
            m_entity = 0;
        }
        m_previous = c;
    }

    void cutText()
    {
        if (!m_cutting && m_depth > 0) {
            m_out.append('<');
            m_out.append(CutMark.data(), CutMark.size());
            m_out.append("/>");
        }
        m_cutting = true;
    }

    void enterBody(State state)
    {
        m_state = state;
        m_bodyBytes = 0;
        m_dropping = false;
        m_tail.clear();
    }

    // The last two bytes of a comment, instruction or section, to find its end.
    void remember(char c)
    {
        m_tail.append(c);
        if (m_tail.size() > 2)
            m_tail.remove(0, m_tail.size() - 2);
    }

    zip_file_t *m_file;
    qint64 m_maxBytes;
    qint64 m_textCap;
    const std::atomic<bool> *m_stop;
    QByteArray m_in;
    QByteArray m_out;
    qsizetype m_outAt = 0;
    qint64 m_inflated = 0;
    bool m_ended = false;
    Fault m_fault = Fault::None;

    State m_state = State::Text;
    bool m_begun = false;      // the head was read
    QByteArray m_head;         // the blocks read until the encoding is told
    QStringDecoder m_utf16;    // valid for a part in UTF-16
    QString m_highHalf;        // half a pair at the end of the last block
    int m_depth = 0;           // elements open
    qint64 m_textBytes = 0;    // of the text since the last tag
    bool m_cutting = false;    // the rest of that text is left out
    int m_entity = 0;          // bytes of an entity under way, from its '&'
    qint64 m_tagBytes = 0;
    char m_quote = 0;          // the quote of an attribute value under way
    bool m_endTag = false;
    char m_previous = 0;
    QByteArray m_bang;         // what follows "<!", until it is known
    qint64 m_bodyBytes = 0;    // of a comment or instruction
    bool m_dropping = false;   // the rest of it is left out
    QByteArray m_tail;
};

bool flagOn(const QXmlStreamReader &xml)
{
    // <b/> is on; <b val="0"/> and <b val="false"/> are off.
    const QString v = attribute(xml, QLatin1StringView("val"));
    return v.isEmpty() || (v != QLatin1String("0") && v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0);
}

} // namespace

namespace workbook {

qsizetype characterCount(QStringView text)
{
    qsizetype n = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --n;
    }
    return n;
}

QStringView leftCharacters(QStringView text, qsizetype n)
{
    if (n <= 0)
        return text.left(0);
    qsizetype i = 0;
    for (; i < text.size() && n > 0; --n) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        i += pair ? 2 : 1;
    }
    return text.left(i);
}

QString columnName(int column)
{
    if (column < 1 || column > MaxColumns)
        return QString();
    QString name;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

QString cellReference(int row, int column)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        return QString();
    return columnName(column) + QString::number(row);
}

bool parseCellReference(QStringView reference, int &row, int &column)
{
    qsizetype i = 0;
    const qsizetype n = reference.size();
    if (i < n && reference[i] == u'$')
        ++i;
    qint64 c = 0;
    const qsizetype letters = i;
    while (i < n && reference[i].toUpper() >= u'A' && reference[i].toUpper() <= u'Z') {
        c = c * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
        if (c > MaxColumns)
            return false;
        ++i;
    }
    if (i == letters)
        return false;
    if (i < n && reference[i] == u'$')
        ++i;
    qint64 r = 0;
    const qsizetype digits = i;
    while (i < n && reference[i] >= u'0' && reference[i] <= u'9') {
        r = r * 10 + (reference[i].unicode() - u'0');
        if (r > MaxRows)
            return false;
        ++i;
    }
    if (i == digits || i != n || r < 1)
        return false;
    row = int(r);
    column = int(c);
    return true;
}

bool parseRange(QStringView reference, CellRange &range)
{
    const qsizetype colon = reference.indexOf(u':');
    CellRange r;
    if (colon < 0) {
        if (!parseCellReference(reference, r.firstRow, r.firstColumn))
            return false;
        r.lastRow = r.firstRow;
        r.lastColumn = r.firstColumn;
    } else if (!parseCellReference(reference.left(colon), r.firstRow, r.firstColumn)
               || !parseCellReference(reference.mid(colon + 1), r.lastRow, r.lastColumn)) {
        return false;
    }
    if (r.lastRow < r.firstRow || r.lastColumn < r.firstColumn)
        return false;
    range = r;
    return true;
}

QString rangeReference(const CellRange &range)
{
    return cellReference(range.firstRow, range.firstColumn) + QLatin1Char(':')
         + cellReference(range.lastRow, range.lastColumn);
}

} // namespace workbook

using workbook::T;

struct WorkbookReader::Private
{
    WorkbookRefusal error;
    std::vector<Sheet> sheets;
    std::vector<KeptText> shared;
    qsizetype textLimit = DefaultTextLimit;
    QList<Font> fonts;
    QList<Xf> xfs;
    QHash<int, QString> numFmts;
    bool date1904 = false;
    qint64 cellCount = 0;
    const std::atomic<bool> *stop = nullptr;

    zip_t *zip = nullptr;
    // A cell's value and inline text as read, their room kept for the next.
    KeptText m_value;
    KeptText m_inline;

    // Nothing of a workbook read; the caller's text limit stays.
    void clear()
    {
        const qsizetype limit = textLimit;
        *this = Private();
        textLimit = limit;
    }

    // Refuses the workbook: nothing read is kept but the reason.
    bool refused()
    {
        const WorkbookRefusal why = error;
        clear();
        error = why;
        return false;
    }

    bool stopped()
    {
        if (stop && stop->load(std::memory_order_relaxed))
            return !fail(T("Okuma durduruldu."));
        return false;
    }

    bool fail(const QString &why, const QStringList &args = {})
    {
        if (error.isEmpty())
            error = {why, args};
        return false;
    }
    bool fail(const WorkbookRefusal &why)
    {
        return fail(why.text, why.args);
    }

    // A value is read up to this many characters: a text to the limit the
    // caller keeps, a number however it is written.
    qsizetype valueLimit() const { return qMax<qsizetype>(textLimit, 256); }

    // The part, to be read by a QXmlStreamReader; nullptr when the archive
    // does not have it (not an error by itself) or, with error set, when it
    // cannot be opened.
    std::unique_ptr<PartDevice> part(const QString &name)
    {
        const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            return nullptr;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0) {
            fail(T("Dosya bozuk."));
            return nullptr;
        }
        if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(MaxPartSize)) {
            fail(T("Dosya, okunabilecek sınırları aşıyor."));
            return nullptr;
        }
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!file) {
            fail(T("Dosya bozuk."));
            return nullptr;
        }
        // A character takes at most a few bytes, or an entity (&#x10FFFF;):
        // a text of that many bytes holds more characters than are kept.
        return std::make_unique<PartDevice>(file, MaxPartSize, 32 * (qint64(valueLimit()) + 1), stop);
    }

    // Whether reading the part failed, with the reason set: a fault of the
    // part itself (a stop among them) comes before the XML error it leaves.
    bool xmlFailed(const QXmlStreamReader &xml)
    {
        // Every part is read through a PartDevice.
        if (const auto *device = static_cast<const PartDevice *>(xml.device())) {
            switch (device->fault()) {
            case PartDevice::Fault::Stopped: return !fail(T("Okuma durduruldu."));
            case PartDevice::Fault::TooLarge: return !fail(T("Dosya, okunabilecek sınırları aşıyor."));
            case PartDevice::Fault::Damaged: return !fail(T("Dosya bozuk."));
            case PartDevice::Fault::None: break;
            }
        }
        if (xml.hasError())
            return !fail(T("Dosya bozuk."));
        return false;
    }

    // The text of the element the reader stands on, added to out up to
    // limit characters; out.cut set when there was more. Child elements are
    // an error unless children: then their text counts.
    static void readText(QXmlStreamReader &xml, KeptText &out, qsizetype limit, bool children)
    {
        int depth = 0;
        while (!xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::Characters:
                out.add(xml.text(), limit);
                break;
            case QXmlStreamReader::StartElement:
                if (xml.name() == CutMark) {
                    out.cut = true;
                    xml.skipCurrentElement();
                } else if (children) {
                    ++depth;
                } else {
                    xml.raiseError(QStringLiteral("Expected character data."));
                    return;
                }
                break;
            case QXmlStreamReader::EndElement:
                if (depth-- == 0)
                    return;
                break;
            case QXmlStreamReader::Invalid:
                return;
            default:
                break;
            }
        }
    }

    // A document type may declare entities that expand without end; no
    // workbook part has one.
    bool refuseDtd(QXmlStreamReader &xml, const QString &name)
    {
        if (xml.tokenType() == QXmlStreamReader::DTD) {
            xml.raiseError(QStringLiteral("a document type declaration in %1").arg(name));
            return true;
        }
        return false;
    }

    bool readWorkbook()
    {
        const QString name = QStringLiteral("xl/workbook.xml");
        const auto device = part(name);
        if (!device)
            return error.isEmpty() ? fail(T("Dosyada çalışma kitabı yok.")) : false;
        // Sheet relationship targets, read first so each sheet finds its part.
        QHash<QString, QString> targets;
        QHash<QString, QString> kinds; // the relationship's type, its last word
        const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
        if (const auto rels = part(relsName)) {
            QXmlStreamReader xml(rels.get());
            while (!xml.atEnd()) {
                xml.readNext();
                if (refuseDtd(xml, relsName))
                    break;
                if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                    QString target = attribute(xml, QLatin1StringView("Target"));
                    if (target.startsWith(QLatin1Char('/')))
                        target = target.mid(1);
                    else
                        target.prepend(QStringLiteral("xl/"));
                    const QString id = attribute(xml, QLatin1StringView("Id"));
                    targets.insert(id, target);
                    kinds.insert(id, attribute(xml, QLatin1StringView("Type")).section(QLatin1Char('/'), -1));
                }
            }
            if (xmlFailed(xml))
                return false;
        } else if (!error.isEmpty()) {
            return false;
        }
        QXmlStreamReader xml(device.get());
        while (!xml.atEnd()) {
            xml.readNext();
            if (refuseDtd(xml, name))
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("workbookPr")) {
                const QString v = attribute(xml, QLatin1StringView("date1904"));
                date1904 = v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
            } else if (xml.name() == QLatin1String("sheet")) {
                Sheet sheet;
                sheet.name = attribute(xml, QLatin1StringView("name"));
                const QString id = attribute(xml, QLatin1StringView("id"));
                sheet.part = targets.value(id, QStringLiteral("xl/worksheets/sheet%1.xml").arg(sheets.size() + 1));
                // A chart sheet (or a dialog or macro sheet) is no worksheet:
                // it holds no cells to read.
                const QString kind = kinds.value(id);
                sheet.worksheet = kind.isEmpty() || kind == QLatin1String("worksheet");
                sheets.push_back(sheet);
            }
        }
        return !xmlFailed(xml);
    }

    bool readSharedStrings()
    {
        const QString name = QStringLiteral("xl/sharedStrings.xml");
        const auto device = part(name);
        if (!device)
            return error.isEmpty();
        QXmlStreamReader xml(device.get());
        KeptText current;
        bool inItem = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (refuseDtd(xml, name))
                break;
            if (xml.isStartElement()) {
                if (xml.name() == QLatin1String("si")) {
                    inItem = true;
                    current = {};
                } else if (inItem && xml.name() == QLatin1String("rPh")) {
                    xml.skipCurrentElement(); // reading aids, not the text
                } else if (inItem && xml.name() == QLatin1String("t")) {
                    readText(xml, current, textLimit, true);
                }
            } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
                if (shared.size() >= MaxCells)
                    return fail(T("Dosya, okunabilecek sınırları aşıyor."));
                shared.push_back(std::move(current));
                inItem = false;
            }
        }
        return !xmlFailed(xml);
    }

    bool readStyles()
    {
        const QString name = QStringLiteral("xl/styles.xml");
        const auto device = part(name);
        if (!device)
            return error.isEmpty();
        QXmlStreamReader xml(device.get());
        bool inFonts = false;
        bool inCellXfs = false;
        Font *font = nullptr;
        Xf *xf = nullptr;
        while (!xml.atEnd()) {
            xml.readNext();
            if (refuseDtd(xml, name))
                break;
            const auto n = xml.name();
            if (xml.isStartElement()) {
                if (n == QLatin1String("numFmt")) {
                    if (numFmts.size() >= MaxStyles)
                        return fail(T("Dosya, okunabilecek sınırları aşıyor."));
                    numFmts.insert(attribute(xml, QLatin1StringView("numFmtId")).toInt(),
                                   attribute(xml, QLatin1StringView("formatCode")));
                } else if (n == QLatin1String("fonts")) {
                    inFonts = true;
                } else if (n == QLatin1String("cellXfs")) {
                    inCellXfs = true;
                } else if (inFonts && n == QLatin1String("font")) {
                    if (fonts.size() >= MaxStyles)
                        return fail(T("Dosya, okunabilecek sınırları aşıyor."));
                    fonts.append(Font());
                    font = &fonts.last();
                } else if (font && n == QLatin1String("b")) {
                    font->bold = flagOn(xml);
                } else if (font && n == QLatin1String("sz")) {
                    bool ok = false;
                    const double sz = attribute(xml, QLatin1StringView("val")).toDouble(&ok);
                    if (ok && std::isfinite(sz))
                        font->size = sz;
                } else if (font && n == QLatin1String("name")) {
                    font->name = attribute(xml, QLatin1StringView("val"));
                } else if (inCellXfs && n == QLatin1String("xf")) {
                    if (xfs.size() >= MaxStyles)
                        return fail(T("Dosya, okunabilecek sınırları aşıyor."));
                    Xf x;
                    x.numFmtId = attribute(xml, QLatin1StringView("numFmtId")).toInt();
                    x.fontId = attribute(xml, QLatin1StringView("fontId")).toInt();
                    xfs.append(x);
                    xf = &xfs.last();
                } else if (xf && n == QLatin1String("alignment")) {
                    const QString h = attribute(xml, QLatin1StringView("horizontal"));
                    if (h == QLatin1String("left"))
                        xf->align = HorizontalAlign::Left;
                    else if (h == QLatin1String("center") || h == QLatin1String("centerContinuous"))
                        xf->align = HorizontalAlign::Centre;
                    else if (h == QLatin1String("right"))
                        xf->align = HorizontalAlign::Right;
                }
            } else if (xml.isEndElement()) {
                if (n == QLatin1String("fonts"))
                    inFonts = false;
                else if (n == QLatin1String("cellXfs"))
                    inCellXfs = false;
                else if (n == QLatin1String("font"))
                    font = nullptr;
                else if (n == QLatin1String("xf"))
                    xf = nullptr;
            }
        }
        return !xmlFailed(xml);
    }

    bool readSheet(Sheet &sheet)
    {
        if (!sheet.worksheet)
            return true;
        if (stopped())
            return false;
        const auto device = part(sheet.part);
        if (!device) {
            // A sheet the workbook lists but the file lacks reads as empty;
            // a part that cannot be read refuses the file.
            return error.isEmpty();
        }
        QXmlStreamReader xml(device.get());
        int row = 0;
        int column = 0;
        for (quint32 tokens = 1; !xml.atEnd(); ++tokens) {
            xml.readNext();
            if (refuseDtd(xml, sheet.part))
                break;
            if ((tokens & 0xFFF) == 0 && stopped())
                return false;
            if (!xml.isStartElement())
                continue;
            const auto n = xml.name();
            if (n == QLatin1String("row")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView r = attributes.value(QLatin1StringView("r"));
                bool ok = true;
                const int next = r.isEmpty() ? row + 1 : r.toInt(&ok);
                if (!ok || next < 1 || next > workbook::MaxRows)
                    return fail(T("%1 sayfasında sayfanın dışında kalan bir hücre var."), {sheet.name});
                row = next;
                column = 0;
            } else if (n == QLatin1String("c")) {
                if (!readCell(xml, sheet, row, column))
                    return false;
            } else if (n == QLatin1String("col")) {
                const int min = attribute(xml, QLatin1StringView("min")).toInt();
                const int max = attribute(xml, QLatin1StringView("max")).toInt();
                bool ok = false;
                const double width = attribute(xml, QLatin1StringView("width")).toDouble(&ok);
                if (ok && std::isfinite(width) && width >= 0 && min >= 1 && max >= min && max <= workbook::MaxColumns
                    && sheet.widths.size() < workbook::MaxColumns)
                    sheet.widths.append({min, max, width});
            } else if (n == QLatin1String("mergeCell")) {
                CellRange range;
                if (workbook::parseRange(attribute(xml, QLatin1StringView("ref")), range))
                    sheet.merges.append(range);
            }
        }
        if (xmlFailed(xml))
            return false;
        settle(sheet.cells, false);
        return true;
    }

    bool readCell(QXmlStreamReader &xml, Sheet &sheet, int row, int &column)
    {
        // Views into the reader's own text, valid while attributes is kept.
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView ref = attributes.value(QLatin1StringView("r"));
        int r = row;
        int c = column + 1;
        if (!ref.isEmpty() && !workbook::parseCellReference(ref, r, c))
            return fail(T("%1 sayfasında sayfanın dışında kalan bir hücre var."), {sheet.name});
        if (r < 1 || c > workbook::MaxColumns)
            return fail(T("%1 sayfasında sayfanın dışında kalan bir hücre var."), {sheet.name});
        column = c;
        const QStringView type = attributes.value(QLatin1StringView("t"));
        PlacedCell placed{r, c, attributes.value(QLatin1StringView("s")).toInt(), {}};
        // Buffers kept from cell to cell: most cells need no allocation.
        KeptText &v = m_value;
        KeptText &inline_ = m_inline;
        v.reset();
        inline_.reset();
        bool hasValue = false;
        bool hasInline = false;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v")) {
                v.reset();
                readText(xml, v, valueLimit(), false);
                hasValue = true;
            } else if (xml.name() == QLatin1String("is")) {
                hasInline = true;
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("t"))
                        readText(xml, inline_, textLimit, false);
                    else if (xml.name() == QLatin1String("r")) {
                        while (xml.readNextStartElement()) {
                            if (xml.name() == QLatin1String("t"))
                                readText(xml, inline_, textLimit, false);
                            else
                                xml.skipCurrentElement();
                        }
                    } else
                        xml.skipCurrentElement();
                }
            } else {
                xml.skipCurrentElement();
            }
        }
        if (xml.hasError())
            return !xmlFailed(xml);
        WorkbookCell &cell = placed.cell;
        if (type == QLatin1String("inlineStr")) {
            if (hasInline)
                cell = {CellType::Text, QString(inline_.text), inline_.cut};
        } else if (!hasValue || v.text.isEmpty()) {
            // Some writers leave a formula's saved value empty (<v></v>):
            // the cell reads as empty, as one without a value does.
        } else if (type == QLatin1String("s")) {
            bool ok = false;
            const qlonglong index = QStringView(v.text).trimmed().toLongLong(&ok);
            if (!ok || v.cut || index < 0 || index >= qlonglong(shared.size()))
                return fail(T("%1 sayfasının %2 hücresi, çalışma kitabında olmayan bir ortak metni gösteriyor."),
                            {sheet.name, workbook::cellReference(r, c)});
            const KeptText &text = shared[size_t(index)];
            cell = {CellType::Text, text.text, text.cut};
        } else if (type == QLatin1String("str")) {
            cell = {CellType::Text, workbook::leftCharacters(v.text, textLimit).toString(),
                    v.cut || v.characters > textLimit};
        } else if (type == QLatin1String("b")) {
            cell = {CellType::Boolean, QStringView(v.text).trimmed() != QLatin1String("0")};
        } else if (type == QLatin1String("e")) {
            cell = {CellType::Error, workbook::leftCharacters(v.text, textLimit).toString()};
        } else {
            bool ok = false;
            const double number = QStringView(v.text).trimmed().toDouble(&ok);
            if (!ok || v.cut || !std::isfinite(number))
                return fail(T("%1 sayfasının %2 hücresinde sayı olması gerekirken \"%3\" var."),
                            {sheet.name, workbook::cellReference(r, c), v.text.left(40)});
            cell = {CellType::Number, number};
        }
        std::vector<PlacedCell> &cells = sheet.cells;
        if (!cells.empty() && samePlace(cells.back(), placed)) {
            // The same place again: the later cell stands.
            cells.back() = std::move(placed);
        } else {
            // A place given again further on counts again until settle().
            if (++cellCount > MaxCells)
                return fail(T("Dosyada %1 hücreden fazlası var."), {QString::number(MaxCells)});
            cells.push_back(std::move(placed));
        }
        sheet.lastRow = qMax(sheet.lastRow, r);
        sheet.lastColumn = qMax(sheet.lastColumn, c);
        return true;
    }

    const PlacedCell *find(int sheet, int row, int column) const
    {
        if (sheet < 0 || sheet >= int(sheets.size()))
            return nullptr;
        const Sheet &asked = sheets[size_t(sheet)];
        const Sheet &holder = asked.sameAs >= 0 ? sheets[size_t(asked.sameAs)] : asked;
        const std::vector<PlacedCell> &cells = holder.cells;
        const PlacedCell wanted{row, column, 0, {}};
        // Asked in order, the place is where the last one was or the next;
        // otherwise it is searched for.
        size_t at = qMin(asked.hint, cells.size());
        if (at < cells.size() && before(cells[at], wanted))
            ++at;
        const bool here = (at == cells.size() || !before(cells[at], wanted)) && (at == 0 || before(cells[at - 1], wanted));
        if (!here)
            at = size_t(std::lower_bound(cells.begin(), cells.end(), wanted, before) - cells.begin());
        asked.hint = at;
        return at < cells.size() && samePlace(cells[at], wanted) ? &cells[at] : nullptr;
    }

    // An .xls: its cells, sheet kinds and number formats as the .xlsx path
    // keeps them, a cell's style being its format record.
    bool readXls(const QByteArray &data)
    {
        xls::Book book;
        WorkbookRefusal why;
        if (!xls::read(data, book, why, MaxCells, stop))
            return fail(why);
        date1904 = book.date1904;
        for (qsizetype i = 0; i < book.xfFormats.size(); ++i)
            xfs.append(Xf{book.xfFormats.at(i), 0, book.xfAligns.value(i, HorizontalAlign::General)});
        for (auto it = book.formats.cbegin(); it != book.formats.cend(); ++it)
            numFmts.insert(it.key(), it.value());
        sheets.reserve(book.sheets.size());
        for (xls::Sheet &from : book.sheets) {
            Sheet sheet;
            sheet.name = from.name;
            sheet.worksheet = from.kind == xls::SheetKind::Worksheet;
            if (from.sameAs >= 0 && size_t(from.sameAs) < sheets.size()) {
                // The same records under another name: the same cells,
                // shared rather than copied.
                const Sheet &same = sheets[size_t(from.sameAs)];
                sheet.sameAs = from.sameAs;
                sheet.lastRow = same.lastRow;
                sheet.lastColumn = same.lastColumn;
                sheets.push_back(std::move(sheet));
                continue;
            }
            // The cells move as they are; only a text longer than is kept
            // changes.
            sheet.cells = std::move(from.cells);
            for (PlacedCell &c : sheet.cells) {
                if (c.cell.type == CellType::Empty)
                    continue;
                if (c.cell.type == CellType::Text && c.cell.value.typeId() == QMetaType::QString) {
                    const QString &text = *static_cast<const QString *>(c.cell.value.constData());
                    if (text.size() > textLimit && workbook::characterCount(text) > textLimit)
                        c.cell = {CellType::Text, workbook::leftCharacters(text, textLimit).toString(), true};
                }
                sheet.lastRow = qMax(sheet.lastRow, c.row);
                sheet.lastColumn = qMax(sheet.lastColumn, c.column);
            }
            settle(sheet.cells, true);
            sheets.push_back(std::move(sheet));
        }
        return true;
    }

    CellFormat formatOf(int style) const
    {
        CellFormat f;
        Xf xf;
        if (style >= 0 && style < xfs.size())
            xf = xfs.at(style);
        if (xf.fontId >= 0 && xf.fontId < fonts.size()) {
            const Font &font = fonts.at(xf.fontId);
            f.fontName = font.name;
            f.fontSize = font.size;
            f.bold = font.bold;
        }
        f.align = xf.align;
        f.numberFormat = numFmts.contains(xf.numFmtId) ? numFmts.value(xf.numFmtId) : builtinFormat(xf.numFmtId);
        return f;
    }
};

WorkbookReader::WorkbookReader() : d(std::make_unique<Private>()) {}
WorkbookReader::~WorkbookReader() = default;
WorkbookReader::WorkbookReader(WorkbookReader &&) noexcept = default;
WorkbookReader &WorkbookReader::operator=(WorkbookReader &&) noexcept = default;

bool WorkbookReader::open(const QString &path, const std::atomic<bool> *stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        d->clear();
        return d->fail(T("Dosya okunamıyor."));
    }
    if (file.size() > MaxFileSize) {
        d->clear();
        return d->fail(T("Dosya, okunabilecek sınırları aşıyor."));
    }
    return load(file.readAll(), stop);
}

bool WorkbookReader::load(const QByteArray &data, const std::atomic<bool> *stop)
{
    d->clear();
    d->stop = stop;
    // An OLE2 container: the older binary workbook.
    if (xls::isCompoundFile(data)) {
        if (!d->readXls(data))
            return d->refused();
        d->stop = nullptr;
        return true;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t *source = zip_source_buffer_create(data.constData(), zip_uint64_t(data.size()), 0, &zerr);
    if (!source) {
        zip_error_fini(&zerr);
        return d->fail(T("Dosya bir Excel çalışma kitabı değil."));
    }
    d->zip = zip_open_from_source(source, ZIP_RDONLY, &zerr);
    zip_error_fini(&zerr);
    if (!d->zip) {
        zip_source_free(source);
        return d->fail(T("Dosya bir Excel çalışma kitabı değil."));
    }
    bool ok = d->readWorkbook() && d->readSharedStrings() && d->readStyles();
    for (Sheet &sheet : d->sheets) {
        if (!ok)
            break;
        ok = d->readSheet(sheet);
    }
    zip_discard(d->zip);
    d->zip = nullptr;
    d->stop = nullptr;
    return ok || d->refused();
}

void WorkbookReader::setTextLimit(qsizetype characters)
{
    d->textLimit = qMax<qsizetype>(characters, 0);
}

QString WorkbookReader::errorString() const
{
    return d->error.turkish();
}

WorkbookRefusal WorkbookReader::refusal() const
{
    return d->error;
}

QStringList WorkbookReader::sheetNames() const
{
    QStringList names;
    for (const Sheet &s : d->sheets)
        names.append(s.name);
    return names;
}

int WorkbookReader::sheetIndex(const QString &name) const
{
    for (size_t i = 0; i < d->sheets.size(); ++i) {
        if (d->sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int WorkbookReader::firstWorksheet() const
{
    for (size_t i = 0; i < d->sheets.size(); ++i) {
        if (d->sheets[i].worksheet)
            return int(i);
    }
    return -1;
}

bool WorkbookReader::isWorksheet(int sheet) const
{
    return sheet >= 0 && sheet < int(d->sheets.size()) && d->sheets[size_t(sheet)].worksheet;
}

int WorkbookReader::lastRow(int sheet) const
{
    return sheet >= 0 && sheet < int(d->sheets.size()) ? d->sheets[size_t(sheet)].lastRow : 0;
}

int WorkbookReader::lastColumn(int sheet) const
{
    return sheet >= 0 && sheet < int(d->sheets.size()) ? d->sheets[size_t(sheet)].lastColumn : 0;
}

WorkbookCell WorkbookReader::cell(int sheet, int row, int column) const
{
    const PlacedCell *c = d->find(sheet, row, column);
    return c ? c->cell : WorkbookCell();
}

WorkbookCell WorkbookReader::cell(int sheet, const QString &reference) const
{
    int row = 0, column = 0;
    return workbook::parseCellReference(reference, row, column) ? cell(sheet, row, column) : WorkbookCell();
}

CellFormat WorkbookReader::format(int sheet, int row, int column) const
{
    const PlacedCell *c = d->find(sheet, row, column);
    return d->formatOf(c ? c->xf : 0);
}

CellFormat WorkbookReader::format(int sheet, const QString &reference) const
{
    int row = 0, column = 0;
    return workbook::parseCellReference(reference, row, column) ? format(sheet, row, column) : d->formatOf(0);
}

std::optional<QDateTime> WorkbookReader::dateTime(int sheet, int row, int column) const
{
    const PlacedCell *c = d->find(sheet, row, column);
    if (!c || c->cell.type != CellType::Number || !isDateFormat(d->formatOf(c->xf).numberFormat))
        return std::nullopt;
    const QDateTime when = fromSerial(c->cell.value.toDouble(), d->date1904);
    if (!when.isValid())
        return std::nullopt;
    return when;
}

QList<CellRange> WorkbookReader::merges(int sheet) const
{
    return sheet >= 0 && sheet < int(d->sheets.size()) ? d->sheets[size_t(sheet)].merges : QList<CellRange>();
}

std::optional<double> WorkbookReader::columnWidth(int sheet, int column) const
{
    if (sheet < 0 || sheet >= int(d->sheets.size()))
        return std::nullopt;
    const auto &widths = d->sheets[size_t(sheet)].widths;
    const auto it = std::find_if(widths.crbegin(), widths.crend(),
                                 [column](const Sheet::ColumnWidth &w) { return column >= w.min && column <= w.max; });
    if (it == widths.crend())
        return std::nullopt;
    // The file stores the width with the cell padding of the default font
    // (a digit 7 pixels wide, 5 pixels of padding); the spreadsheet shows
    // the characters that fit.
    const double pixels = std::floor(it->width * 7 + 0.5);
    const double chars = pixels < 12 ? pixels / 12 : (pixels - 5) / 7;
    return std::round(chars * 100) / 100;
}

QStringList WorkbookReader::sharedStrings() const
{
    QStringList texts;
    texts.reserve(qsizetype(d->shared.size()));
    for (const KeptText &s : d->shared)
        texts.append(s.text);
    return texts;
}

bool WorkbookReader::isDateFormat(const QString &format)
{
    if (format.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return false;
    // Only the first section decides (positive numbers); quoted text,
    // escaped characters and bracketed colours or conditions do not count,
    // but elapsed-time brackets ([h], [mm], [ss]) do.
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format.at(i);
        if (quoted) {
            if (ch == u'"')
                quoted = false;
            continue;
        }
        if (ch == u'"') {
            quoted = true;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else if (ch == u'[') {
            const qsizetype close = format.indexOf(u']', i);
            if (close < 0)
                return false;
            const QString inner = format.mid(i + 1, close - i - 1).toLower();
            if (!inner.isEmpty() && (inner.count(u'h') == inner.size() || inner.count(u'm') == inner.size()
                                     || inner.count(u's') == inner.size()))
                return true;
            i = close;
        } else if (ch == u';') {
            return false;
        } else {
            switch (ch.toLower().unicode()) {
            case 'd': case 'm': case 'y': case 'h': case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

QDateTime WorkbookReader::fromSerial(double serial, bool from1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466)
        return QDateTime();
    double days = std::floor(serial);
    // Kept to the millisecond, rounded, so 12:00:00 stays 12:00:00.
    qint64 ms = qint64(std::llround((serial - days) * 86400000.0));
    if (ms >= 86400000) {
        ms -= 86400000;
        days += 1;
    }
    QDate date;
    if (from1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else {
        // The spreadsheet counts a 29 February 1900 that never was: day 60.
        // Days before it count from 31 December 1899.
        if (days < 60)
            date = QDate(1899, 12, 31).addDays(qint64(days));
        else
            date = QDate(1899, 12, 30).addDays(qint64(days));
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

} // namespace vt
