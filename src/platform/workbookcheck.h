#pragma once

// The read-back of a workbook just written: whether the file on disk is the
// whole workbook. The writer's own temporary files can fail to be written
// without the writer noticing (a full disk), and the workbook made from
// them is then a sound zip with every checksum right whose sheet lacks the
// rows lost in between; only reading the parts themselves shows it.

#include <QString>
#include <QtGlobal>
#include <string>
#include <string_view>
#include <vector>

namespace vt::workbook {

// Whether bytes fed in pieces, cut anywhere, are one well-formed XML
// document to its end, of the kind a workbook's parts are: a declaration
// and processing instructions, one root element, elements with quoted
// attributes, text, the five named character references and numeric ones.
// Comments, CDATA sections and document types are refused: a workbook
// writer makes none. Holds nothing of the bytes but the names of the
// elements open. Text is not walked: its next '<' and '&' are looked up,
// and so is the end of a tag with attributes.
class XmlScan
{
public:
    void feed(const char *data, qsizetype size);
    // After the last piece: empty when the bytes were well formed to their
    // end, else what is wrong and where.
    QString problem() const;
    // The elements named "row" three levels down (worksheet, sheetData, row).
    qint64 rows() const { return m_rows; }

private:
    enum class State : quint8 {
        Text, TagOpen, StartName, InTag, AttrName, AttrEquals, AttrQuote, AttrValue, EmptyClose,
        EndName, EndTail, Instruction, InstructionEnd, Reference, Failed,
    };
    // at: the byte in the piece being fed.
    void fail(const char *why, const char *at);
    void open(std::string_view name, bool empty, const char *at);
    const char *outsideRoot(const char *p, const char *end);
    const char *content(const char *p, const char *end);
    const char *lessThan(const char *p, const char *end);
    const char *afterLessThan(const char *p, const char *end);
    const char *endOfLastElement(const char *p, const char *end) const;
    qint64 offset(const char *p) const;
    void close(std::string_view name, const char *at);
    void closeLast();
    bool referenceIsKnown() const;

    State m_state = State::Text;
    State m_afterReference = State::Text;
    // The names of the elements open, one after the other, and where each
    // starts: no allocation per element.
    std::string m_openNames;
    std::vector<quint32> m_openStarts;
    std::string m_name;
    char m_reference[12] = {};
    int m_referenceLength = 0;
    char m_quote = '"';
    bool m_spaced = false;
    bool m_rootClosed = false;
    qint64 m_rows = 0;
    qint64 m_fed = 0;
    const char *m_begin = nullptr; // the piece being fed
    qint64 m_failedAt = -1;
    const char *m_why = nullptr;
};

// Empty when the workbook at path is whole: a zip with its closing
// directory, every part reading to its end with the checksum it was stored
// with, every XML part well formed to its end, and the worksheet parts
// (xl/worksheets/sheet1.xml, sheet2.xml, ... in the order the sheets were
// added) holding sheetRows[i] rows each. Otherwise why it is not, in a
// sentence for the writer's error.
QString damageIn(const QString &path, const std::vector<int> &sheetRows);

} // namespace vt::workbook
