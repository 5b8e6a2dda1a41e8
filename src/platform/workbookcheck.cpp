#include "platform/workbookcheck.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

namespace vt::workbook {

namespace {

// What each byte may be, looked up: the scan looks at every byte of a tag.
// ValueStop: the bytes an attribute value's walk must stop at (its quote,
// the other quote, the bytes it may not hold, and the '>' the walk is
// bounded by).
enum CharClass : quint8 { Space = 1, NameStart = 2, NameChar = 4, ValueStop = 8 };

constexpr std::array<quint8, 256> charClasses()
{
    std::array<quint8, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        if (start)
            t[size_t(c)] |= NameStart | NameChar;
        if ((c >= '0' && c <= '9') || c == '-' || c == '.')
            t[size_t(c)] |= NameChar;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            t[size_t(c)] |= Space;
        if (c == '"' || c == '\'' || c == '<' || c == '&' || c == '>')
            t[size_t(c)] |= ValueStop;
    }
    return t;
}

constexpr std::array<quint8, 256> kClasses = charClasses();

bool isSpace(char c)
{
    return kClasses[uchar(c)] & Space;
}

bool isNameStart(char c)
{
    return kClasses[uchar(c)] & NameStart;
}

bool isNameChar(char c)
{
    return kClasses[uchar(c)] & NameChar;
}

// The end of the run of name characters from p.
const char *nameRun(const char *p, const char *end)
{
    while (p < end && isNameChar(*p))
        ++p;
    return p;
}

// Whether the bytes at p begin with name; a byte loop, as names are short.
bool startsWith(const char *p, std::string_view name)
{
    for (const char c : name) {
        if (*p++ != c)
            return false;
    }
    return true;
}

// The first b at or after p, or null.
const char *find(const char *p, const char *end, char b)
{
    return static_cast<const char *>(std::memchr(p, b, size_t(end - p)));
}

// The first '&' in a text, walked to in a short one (most texts of a
// sheet), where looking it up costs more than the walk.
const char *findAmpersand(const char *p, const char *end)
{
    if (end - p > 32)
        return find(p, end, '&');
    for (; p < end; ++p) {
        if (*p == '&')
            return p;
    }
    return nullptr;
}

// A start tag whole from p (its name's first byte) up to end: its '>', with
// where its name ends and whether it closes itself; null when it is not all
// here or is anything but plain (the byte-by-byte states then judge it).
// A tag with attributes has its first '>' found at once, which bounds every
// walk inside the tag, none of which can pass it: a '>' is no name byte and
// no space, and stops a value's walk, which then runs on to the next '>'
// when the '>' is inside the value.
const char *wholeStartTag(const char *p, const char *end, const char **nameEnd, bool *empty)
{
    const char *q = nameRun(p, end);
    *nameEnd = q;
    if (q == end)
        return nullptr;
    if (*q == '>') {
        *empty = false;
        return q;
    }
    const char *gt = find(q, end, '>');
    if (!gt)
        return nullptr;
    for (;;) {
        if (q == gt) {
            *empty = false;
            return gt;
        }
        if (*q == '/') {
            if (q + 1 == gt) {
                *empty = true;
                return gt;
            }
            return nullptr;
        }
        if (!isSpace(*q))
            return nullptr;
        do
            ++q;
        while (isSpace(*q));
        if (q == gt || *q == '/')
            continue;
        if (!isNameStart(*q))
            return nullptr;
        do
            ++q;
        while (isNameChar(*q));
        // q is before the '>' when it is '=', so the byte after it is here.
        if (q[0] != '=' || (q[1] != '"' && q[1] != '\''))
            return nullptr;
        const char quote = q[1];
        q += 2;
        for (;;) {
            while (!(kClasses[uchar(*q)] & ValueStop))
                ++q;
            if (*q == quote)
                break;
            if (*q == '<' || *q == '&')
                return nullptr;
            if (q == gt) {
                gt = find(gt + 1, end, '>');
                if (!gt)
                    return nullptr;
            }
            ++q; // the other quote, or a '>' inside the value
        }
        ++q;
        if (q != gt && !isSpace(*q) && *q != '/')
            return nullptr;
    }
}

} // namespace

qint64 XmlScan::offset(const char *p) const
{
    return m_fed + (p - m_begin);
}

// Most end tags close the element last opened, by its name: that name is
// known to be well formed, so comparing it is enough. The '>' of an end tag
// whose name starts at p when it closes that element and is all here.
// This, open() and closeLast() are inline: content() runs them at every
// tag, and the call costs as much as their work.
inline const char *XmlScan::endOfLastElement(const char *p, const char *end) const
{
    if (m_openStarts.empty())
        return nullptr;
    const std::string_view last = std::string_view(m_openNames).substr(m_openStarts.back());
    if (end - p <= qsizetype(last.size()) || p[last.size()] != '>' || !startsWith(p, last))
        return nullptr;
    return p + last.size();
}

// The byte after a '<' at p, of a tag other than the plain ones content()
// takes at once: an end tag whole here is judged at once, else the state
// its first byte leads to. The last byte taken.
const char *XmlScan::afterLessThan(const char *p, const char *end)
{
    const char c = *p;
    if (c == '/') {
        const char *run = p + 1 < end && isNameStart(p[1]) ? nameRun(p + 1, end) : p + 1;
        if (run > p + 1 && run < end && *run == '>') {
            close(std::string_view(p + 1, size_t(run - p - 1)), run);
            return run;
        }
        m_name.clear();
        m_state = State::EndName;
        return p;
    }
    if (c == '?') {
        m_state = State::Instruction;
        return p;
    }
    if (isNameStart(c)) {
        const char *run = nameRun(p, end);
        m_name.assign(p, run);
        m_state = State::StartName;
        return run - 1;
    }
    fail(c == '!' ? "a comment, CDATA section or document type" : "a stray '<'", p);
    return p;
}

void XmlScan::fail(const char *why, const char *at)
{
    m_state = State::Failed;
    m_why = why;
    m_failedAt = offset(at);
}

inline void XmlScan::open(std::string_view name, bool empty, const char *at)
{
    if (m_rootClosed)
        return fail("a second root element", at);
    // worksheet > sheetData > row
    if (m_openStarts.size() == 2 && name == "row")
        ++m_rows;
    if (empty) {
        m_rootClosed = m_openStarts.empty();
    } else {
        m_openStarts.push_back(quint32(m_openNames.size()));
        m_openNames += name;
    }
    m_state = State::Text;
}

void XmlScan::close(std::string_view name, const char *at)
{
    if (m_openStarts.empty() || std::string_view(m_openNames).substr(m_openStarts.back()) != name)
        return fail("an end tag that closes no open element", at);
    closeLast();
}

inline void XmlScan::closeLast()
{
    m_openNames.resize(m_openStarts.back());
    m_openStarts.pop_back();
    m_rootClosed = m_openStarts.empty();
    m_state = State::Text;
}

bool XmlScan::referenceIsKnown() const
{
    const std::string_view r(m_reference, size_t(m_referenceLength));
    if (r == "amp" || r == "lt" || r == "gt" || r == "quot" || r == "apos")
        return true;
    if (r.size() < 2 || r[0] != '#')
        return false;
    const bool hex = r[1] == 'x';
    const std::string_view digits = r.substr(hex ? 2 : 1);
    if (digits.empty())
        return false;
    for (const char c : digits) {
        const bool digit = c >= '0' && c <= '9';
        if (!(digit || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))))
            return false;
    }
    return true;
}

// After a '<' at p: the tag whole when it is here, else its state waits
// for the next piece. The last byte taken.
const char *XmlScan::lessThan(const char *p, const char *end)
{
    if (p + 1 < end)
        return afterLessThan(p + 1, end);
    m_state = State::TagOpen;
    return p;
}

// Text in no element: only spaces, up to a tag.
const char *XmlScan::outsideRoot(const char *p, const char *end)
{
    while (p < end && isSpace(*p))
        ++p;
    if (p == end)
        return end;
    if (*p != '<') {
        fail("text outside the root element", p);
        return p;
    }
    return lessThan(p, end);
}

// Text in the root element and the tags it runs into, from tag to tag as
// long as they are whole here: only a '<' and a '&' matter in text, and
// they are looked for, not walked to. The plain tags (nearly all) are taken
// here at once; the rest, and a tag cut by the piece's end, byte by byte
// from the byte after their '<'. The last byte taken.
const char *XmlScan::content(const char *p, const char *end)
{
    for (;;) {
        const char *lt = *p == '<' ? p : find(p, end, '<');
        const char *textEnd = lt ? lt : end;
        if (const char *amp = textEnd > p ? findAmpersand(p, textEnd) : nullptr) {
            m_afterReference = State::Text;
            m_referenceLength = 0;
            m_state = State::Reference;
            return amp;
        }
        if (!lt)
            return end;
        const char *tag = lt + 1;
        if (tag == end) {
            m_state = State::TagOpen;
            return lt;
        }
        const char *nameEnd = nullptr;
        bool empty = false;
        if (*tag == '/' && (p = endOfLastElement(tag + 1, end))) {
            closeLast();
        } else if (isNameStart(*tag) && (p = wholeStartTag(tag, end, &nameEnd, &empty))) {
            open(std::string_view(tag, size_t(nameEnd - tag)), empty, p);
        } else {
            p = afterLessThan(tag, end);
        }
        // A tag left for the next piece, a fault, or the root closed.
        if (m_state != State::Text || m_openStarts.empty() || p + 1 == end)
            return p;
        ++p;
    }
}

void XmlScan::feed(const char *data, qsizetype size)
{
    m_begin = data;
    const char *const end = data + size;
    for (const char *p = data; p < end && m_state != State::Failed; ++p) {
        const char c = *p;
        switch (m_state) {
        case State::Text:
            p = m_openStarts.empty() ? outsideRoot(p, end) : content(p, end);
            break;
        case State::TagOpen:
            p = afterLessThan(p, end);
            break;
        case State::StartName:
            if (isNameChar(c)) {
                const char *run = nameRun(p, end);
                m_name.append(p, run);
                p = run - 1;
            } else if (isSpace(c)) {
                m_spaced = true;
                m_state = State::InTag;
            } else if (c == '/')
                m_state = State::EmptyClose;
            else if (c == '>')
                open(m_name, false, p);
            else
                fail("a broken element name", p);
            break;
        case State::InTag:
            if (isSpace(c))
                m_spaced = true;
            else if (c == '/')
                m_state = State::EmptyClose;
            else if (c == '>')
                open(m_name, false, p);
            else if (isNameStart(c) && m_spaced) {
                // Most attributes, name="value" whole in this piece, at once.
                const char *q = nameRun(p, end);
                if (end - q >= 2 && q[0] == '=' && (q[1] == '"' || q[1] == '\'')) {
                    const char quote = q[1];
                    const char *v = q + 2;
                    while (v < end && *v != quote && *v != '<' && *v != '&')
                        ++v;
                    if (v < end && *v == quote) {
                        m_spaced = false;
                        p = v;
                        break;
                    }
                }
                m_state = State::AttrName;
                p = q - 1;
            } else
                fail("a broken attribute", p);
            break;
        case State::AttrName:
            if (isNameChar(c)) {
                p = nameRun(p, end) - 1;
                break;
            }
            if (isSpace(c))
                m_state = State::AttrEquals;
            else if (c == '=')
                m_state = State::AttrQuote;
            else
                fail("a broken attribute", p);
            break;
        case State::AttrEquals:
            if (c == '=')
                m_state = State::AttrQuote;
            else if (!isSpace(c))
                fail("an attribute without a value", p);
            break;
        case State::AttrQuote:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::AttrValue;
            } else if (!isSpace(c)) {
                fail("an attribute value without quotes", p);
            }
            break;
        case State::AttrValue:
            while (p < end && *p != m_quote && *p != '<' && *p != '&')
                ++p;
            if (p == end)
                break;
            if (*p == m_quote) {
                m_spaced = false;
                m_state = State::InTag;
            } else if (*p == '&') {
                m_afterReference = State::AttrValue;
                m_referenceLength = 0;
                m_state = State::Reference;
            } else {
                fail("a '<' in an attribute value", p);
            }
            break;
        case State::EmptyClose:
            if (c == '>')
                open(m_name, true, p);
            else
                fail("a stray '/' in a tag", p);
            break;
        case State::EndName:
            if (m_name.empty() ? isNameStart(c) : isNameChar(c)) {
                const char *run = nameRun(p + 1, end);
                m_name.append(p, run);
                p = run - 1;
            } else if (!m_name.empty() && isSpace(c))
                m_state = State::EndTail;
            else if (!m_name.empty() && c == '>')
                close(m_name, p);
            else
                fail("a broken end tag", p);
            break;
        case State::EndTail:
            if (c == '>')
                close(m_name, p);
            else if (!isSpace(c))
                fail("a broken end tag", p);
            break;
        case State::Instruction:
            if (c == '?')
                m_state = State::InstructionEnd;
            break;
        case State::InstructionEnd:
            if (c == '>')
                m_state = State::Text;
            else if (c != '?')
                m_state = State::Instruction;
            break;
        case State::Reference:
            if (c == ';') {
                if (!referenceIsKnown())
                    fail("an unknown character reference", p);
                else
                    m_state = m_afterReference;
            } else if (m_referenceLength < int(sizeof m_reference) && (isNameChar(c) || c == '#')) {
                m_reference[m_referenceLength++] = c;
            } else {
                fail("a broken character reference", p);
            }
            break;
        case State::Failed:
            break;
        }
        if (p == end)
            break;
    }
    m_fed += size;
}

QString XmlScan::problem() const
{
    if (m_state == State::Failed)
        return QStringLiteral("is not well formed at byte %1 (%2)").arg(m_failedAt).arg(QLatin1String(m_why));
    if (m_state != State::Text || !m_rootClosed)
        return QStringLiteral("ends cut short after byte %1").arg(m_fed);
    return {};
}

namespace {

// The sheet number of a worksheet part ("xl/worksheets/sheet3.xml": 3), or 0.
int worksheetNumber(const QByteArray &name)
{
    static const QByteArray prefix("xl/worksheets/sheet");
    static const QByteArray suffix(".xml");
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return 0;
    bool ok = false;
    const int n = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size()).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

bool isXmlPart(const QByteArray &name)
{
    return name.endsWith(".xml") || name.endsWith(".rels");
}

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

} // namespace

QString damageIn(const QString &path, const std::vector<int> &sheetRows)
{
    if (!QFileInfo(path).isFile())
        return {}; // a device or a pipe: nothing to read back
    int err = 0;
    const std::unique_ptr<zip_t, ZipCloser> z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err));
    if (!z)
        return QStringLiteral("the file is no whole zip");
    std::vector<bool> seen(sheetRows.size(), false);
    const zip_int64_t entries = zip_get_num_entries(z.get(), 0);
    std::vector<char> buffer(256 * 1024);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char *n = zip_get_name(z.get(), zip_uint64_t(i), 0);
        if (!n)
            return QStringLiteral("part %1 of the zip has no name").arg(i + 1);
        const QByteArray name(n);
        zip_file_t *f = zip_fopen_index(z.get(), zip_uint64_t(i), 0);
        if (!f)
            return QStringLiteral("%1 cannot be read").arg(QString::fromUtf8(name));
        const bool xml = isXmlPart(name);
        XmlScan part;
        bool readWhole = true;
        for (;;) {
            const zip_int64_t got = zip_fread(f, buffer.data(), buffer.size());
            if (got < 0) {
                readWhole = false; // damaged, or a checksum that does not match
                break;
            }
            if (got == 0)
                break;
            if (xml)
                part.feed(buffer.data(), qsizetype(got));
        }
        zip_fclose(f);
        if (!readWhole)
            return QStringLiteral("%1 does not read back as it was stored").arg(QString::fromUtf8(name));
        if (!xml)
            continue;
        const QString problem = part.problem();
        if (!problem.isEmpty())
            return QString::fromUtf8(name) + QLatin1Char(' ') + problem;
        const int sheet = worksheetNumber(name);
        if (sheet >= 1 && size_t(sheet) <= sheetRows.size()) {
            seen[size_t(sheet - 1)] = true;
            const int expected = sheetRows[size_t(sheet - 1)];
            if (part.rows() != expected)
                return QStringLiteral("sheet %1 holds %2 of the %3 rows written")
                    .arg(sheet).arg(part.rows()).arg(expected);
        }
    }
    for (size_t s = 0; s < seen.size(); ++s) {
        if (!seen[s])
            return QStringLiteral("sheet %1 is missing").arg(s + 1);
    }
    return {};
}

} // namespace vt::workbook
