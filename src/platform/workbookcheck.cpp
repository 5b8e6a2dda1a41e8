#include "platform/workbookcheck.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

#include <memory>
#include <string_view>

namespace vt::workbook {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

bool isNameStart(char c)
{
    const uchar u = uchar(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(char c)
{
    const uchar u = uchar(c);
    return isNameStart(c) || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

} // namespace

void XmlScan::fail(const char *why, qint64 at)
{
    m_state = State::Failed;
    m_why = why;
    m_failedAt = at;
}

void XmlScan::open(bool empty, qint64 at)
{
    if (m_rootClosed)
        return fail("a second root element", at);
    // worksheet > sheetData > row
    if (m_open.size() == 2 && m_name == "row")
        ++m_rows;
    if (empty)
        m_rootClosed = m_open.empty();
    else
        m_open.push_back(m_name);
    m_state = State::Text;
}

void XmlScan::close(qint64 at)
{
    if (m_open.empty() || m_open.back() != m_name)
        return fail("an end tag that closes no open element", at);
    m_open.pop_back();
    m_rootClosed = m_open.empty();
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
    const char *const begin = data;
    const char *const end = data + size;
    const auto at = [&](const char *p) { return m_fed + (p - begin); };
    for (const char *p = data; p < end && m_state != State::Failed; ++p) {
        const char c = *p;
        switch (m_state) {
        case State::Text:
            // Most bytes: run to the next markup.
            while (p < end && *p != '<' && *p != '&') {
                if (m_open.empty() && !isSpace(*p))
                    return fail("text outside the root element", at(p));
                ++p;
            }
            if (p == end)
                break;
            if (*p == '<') {
                m_state = State::TagOpen;
            } else if (m_open.empty()) {
                fail("text outside the root element", at(p));
            } else {
                m_afterReference = State::Text;
                m_referenceLength = 0;
                m_state = State::Reference;
            }
            break;
        case State::TagOpen:
            if (c == '/') {
                m_name.clear();
                m_state = State::EndName;
            } else if (c == '?') {
                m_state = State::Instruction;
            } else if (isNameStart(c)) {
                m_name.assign(1, c);
                m_state = State::StartName;
            } else {
                fail(c == '!' ? "a comment, CDATA section or document type" : "a stray '<'", at(p));
            }
            break;
        case State::StartName:
            if (isNameChar(c))
                m_name.push_back(c);
            else if (isSpace(c)) {
                m_spaced = true;
                m_state = State::InTag;
            } else if (c == '/')
                m_state = State::EmptyClose;
            else if (c == '>')
                open(false, at(p));
            else
                fail("a broken element name", at(p));
            break;
        case State::InTag:
            if (isSpace(c))
                m_spaced = true;
            else if (c == '/')
                m_state = State::EmptyClose;
            else if (c == '>')
                open(false, at(p));
            else if (isNameStart(c) && m_spaced)
                m_state = State::AttrName;
            else
                fail("a broken attribute", at(p));
            break;
        case State::AttrName:
            if (isNameChar(c))
                break;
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
                open(true, at(p));
            else
                fail("a stray '/' in a tag", at(p));
            break;
        case State::EndName:
            if (m_name.empty() ? isNameStart(c) : isNameChar(c))
                m_name.push_back(c);
            else if (!m_name.empty() && isSpace(c))
                m_state = State::EndTail;
            else if (!m_name.empty() && c == '>')
                close(at(p));
            else
                fail("a broken end tag", at(p));
            break;
        case State::EndTail:
            if (c == '>')
                close(at(p));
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
