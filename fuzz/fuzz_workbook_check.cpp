// The read-back check of a written workbook's XML parts: any bytes, fed
// whole and fed in pieces of a size the first byte chooses. The verdict and
// the rows counted do not depend on where the pieces are cut, no more rows
// are counted than the bytes can hold, and nothing without markup passes.
//
// Input: one byte for the piece size, then the part's bytes.

#include "fuzzsupport.h"

#include "platform/workbookcheck.h"

using namespace vt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::InputReader in(fuzz::bytesOf(data, size));
    const qsizetype piece = 1 + in.byte();
    const QByteArrayView xml = in.rest();

    workbook::XmlScan whole;
    whole.feed(xml.data(), xml.size());
    workbook::XmlScan pieces;
    for (qsizetype at = 0; at < xml.size(); at += piece)
        pieces.feed(xml.data() + at, std::min(piece, xml.size() - at));

    FUZZ_CHECK(whole.problem() == pieces.problem());
    FUZZ_CHECK(whole.rows() == pieces.rows());
    FUZZ_CHECK(whole.rows() >= 0 && whole.rows() <= xml.size() / 5);
    if (whole.problem().isEmpty())
        FUZZ_CHECK(xml.contains('<') && xml.contains('>'));
    return 0;
}
