#include "platform/workbookcheck.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

#include <array>
#include <memory>
#include <string_view>

namespace vt::workbook {

namespace {

// What each byte may be, looked up: the scan touches every byte.
enum CharClass : quint8 { Space = 1, NameStart = 2, NameChar = 4 };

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

// A start tag whole from p (its name's first byte) up to end: its '>', with
// where its name ends and whether it closes itself; null when it is not all
// here or is anything but plain (the byte-by-byte states then judge it).
const char *wholeStartTag(const char *p, const char *end, const char **nameEnd, bool *empty)
{
    const char *q = nameRun(p, end);
    *nameEnd = q;
    for (;;) {
        if (q == end)
            return nullptr;
        if (*q == '>') {
            *empty = false;
            return q;
        }
        if (*q == '/') {
            if (q + 1 < end && q[1] == '>') {
                *empty = true;
                return q + 1;
            }
            return nullptr;
        }
        if (!isSpace(*q))
            return nullptr;
        while (q < end && isSpace(*q))
            ++q;
        if (q == end)
            return nullptr;
        if (*q == '>' || *q == '/')
            continue;
        if (!isNameStart(*q))
            return nullptr;
        q = nameRun(q, end);
        if (end - q < 2 || q[0] != '=' || (q[1] != '"' && q[1] != '\''))
            return nullptr;
        const char quote = q[1];
        q += 2;
        while (q < end && *q != quote && *q != '<' && *q != '&')
            ++q;
        if (q == end || *q != quote)
            return nullptr;
        ++q;
        if (q < end && !isSpace(*q) && *q != '>' && *q != '/')
            return nullptr;
    }
}

} // namespace

qint64 XmlScan::offset(const char *p) const
{
    return m_fed + (p - m_begin);
}

// The byte after a '<' at p: the tag whole when it is all here (most tags),
// else the state its first byte leads to. The last byte taken.
const char *XmlScan::afterLessThan(const char *p, const char *end)
{
    const char c = *p;
    if (c == '/') {
        const char *run = p + 1 < end && isNameStart(p[1]) ? nameRun(p + 1, end) : p + 1;
        if (run > p + 1 && run < end && *run == '>') {
            close(std::string_view(p + 1, size_t(run - p - 1)), offset(run));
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
        const char *nameEnd = nullptr;
        bool empty = false;
        if (const char *tagEnd = wholeStartTag(p, end, &nameEnd, &empty)) {
            open(std::string_view(p, size_t(nameEnd - p)), empty, offset(tagEnd));
            return tagEnd;
        }
        const char *run = nameRun(p, end);
        m_name.assign(p, run);
        m_state = State::StartName;
        return run - 1;
    }
    fail(c == '!' ? "a comment, CDATA section or document type" : "a stray '<'", offset(p));
    return p;
}

void XmlScan::fail(const char *why, qint64 at)
{
    m_state = State::Failed;
    m_why = why;
    m_failedAt = at;
}

void XmlScan::open(std::string_view name, bool empty, qint64 at)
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

void XmlScan::close(std::string_view name, qint64 at)
{
    if (m_openStarts.empty() || std::string_view(m_openNames).substr(m_openStarts.back()) != name)
        return fail("an end tag that closes no open element", at);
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

void XmlScan::feed(const char *data, qsizetype size)
{
    m_begin = data;
    const char *const end = data + size;
    const auto at = [this](const char *p) { return offset(p); };
    for (const char *p = data; p < end && m_state != State::Failed; ++p) {
        const char c = *p;
        switch (m_state) {
        case State::Text:
            // Most bytes: run to the next markup.
            if (m_openStarts.empty()) {
                while (p < end && isSpace(*p))
                    ++p;
                if (p < end && *p != '<')
                    return fail("text outside the root element", at(p));
            } else {
                while (p < end && *p != '<' && *p != '&')
                    ++p;
            }
            if (p == end)
                break;
            if (*p == '<') {
                // The tag at once when it is here; else its state waits.
                if (p + 1 < end)
                    p = afterLessThan(p + 1, end);
                else
                    m_state = State::TagOpen;
            } else {
                m_afterReference = State::Text;
                m_referenceLength = 0;
                m_state = State::Reference;
            }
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
                open(m_name, false, at(p));
            else
                fail("a broken element name", at(p));
            break;
        case State::InTag:
            if (isSpace(c))
                m_spaced = true;
            else if (c == '/')
                m_state = State::EmptyClose;
            else if (c == '>')
                open(m_name, false, at(p));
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
                fail("a broken attribute", at(p));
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
                fail("a broken attribute", at(p));
            break;
        case State::AttrEquals:
            if (c == '=')
                m_state = State::AttrQuote;
            else if (!isSpace(c))
                fail("an attribute without a value", at(p));
            break;
        case State::AttrQuote:
            if (c == '"' || c == '\'') {
                m_quote = c;
                m_state = State::AttrValue;
            } else if (!isSpace(c)) {
                fail("an attribute value without quotes", at(p));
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
                fail("a '<' in an attribute value", at(p));
            }
            break;
        case State::EmptyClose:
            if (c == '>')
                open(m_name, true, at(p));
            else
                fail("a stray '/' in a tag", at(p));
            break;
        case State::EndName:
            if (m_name.empty() ? isNameStart(c) : isNameChar(c)) {
                const char *run = nameRun(p + 1, end);
                m_name.append(p, run);
                p = run - 1;
            } else if (!m_name.empty() && isSpace(c))
                m_state = State::EndTail;
            else if (!m_name.empty() && c == '>')
                close(m_name, at(p));
            else
                fail("a broken end tag", at(p));
            break;
        case State::EndTail:
            if (c == '>')
                close(m_name, at(p));
            else if (!isSpace(c))
                fail("a broken end tag", at(p));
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
                    fail("an unknown character reference", at(p));
                else
                    m_state = m_afterReference;
            } else if (m_referenceLength < int(sizeof m_reference) && (isNameChar(c) || c == '#')) {
                m_reference[m_referenceLength++] = c;
            } else {
                fail("a broken character reference", at(p));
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
