// The 224-byte settings body as a panel reports it, read into a panel
// record, then written out and read again.
//
// Input: the body.

#include "fuzzsupport.h"

#include "platform/text1254.h"
#include "protocol/panelsettingsrecord.h"

using namespace vt;
using namespace vt::protocol;

namespace {

bool within(int v, int lo, int hi) { return v >= lo && v <= hi; }

void checkRanges(const PanelRecord &r)
{
    FUZZ_CHECK(within(r.kontrolModu, 0, 1));
    for (int v : r.panelMRole)
        FUZZ_CHECK(within(v, 0, 30));
    FUZZ_CHECK(r.panelTcpPort == 0 || within(r.panelTcpPort, 1, 65535));
    for (int v : r.panelLocalCapacityValue)
        FUZZ_CHECK(within(v, -32768, 9999));
    FUZZ_CHECK(r.panelModel == 0 || r.panelModel == 2);
    FUZZ_CHECK(within(r.statusDataUpdate, 0, 3));
    FUZZ_CHECK(within(r.loopTriggerTime, 0, 9));
    FUZZ_CHECK(r.panelAdi.size() == PanelRecord::kNameWidth);
    for (int d = 0; d < 4; ++d) {
        FUZZ_CHECK(r.kapiAdi[d].size() == PanelRecord::kNameWidth);
        FUZZ_CHECK(r.kapiKapiTipi[d] == 1 || r.kapiKapiTipi[d] == 2);
        FUZZ_CHECK(within(r.kapiGecisModu[d], 0, 2) && within(r.kapiModeli[d], 0, 4));
        FUZZ_CHECK(within(r.kapiRoleSecimi[d], 0, 3) && within(r.kapiRoleNo[d], 0, 4));
        FUZZ_CHECK(r.kapiLokalBolge[d] == 1 || r.kapiLokalBolge[d] == 2);
    }
}

// True when every byte of the body outside the five names is a digit: then
// every number it reads fits its field again.
bool digitsOutsideNames(QByteArrayView body)
{
    for (qsizetype i = 0; i < body.size(); ++i) {
        bool inName = i >= 102 && i < 102 + PanelRecord::kNameWidth;
        for (int d = 0; d < 4; ++d) {
            const int name = kDoorSettingsBlockOffset + d * kDoorSettingsBlockLength + 1;
            inName = inName || (i >= name && i < name + PanelRecord::kNameWidth);
        }
        if (!inName && (body.at(i) < '0' || body.at(i) > '9'))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView body = fuzz::bytesOf(data, size);
    const PanelRecord first = decodePanelSettingsRecord(body);
    checkRanges(first);

    // Names read from Windows-1254 go back to their bytes; a name holding
    // one of the code page's unassigned bytes cannot be sent, and neither
    // can a number that does not fit its field (negative, or "1E3" read
    // into three digits): nothing is cut, the error says why.
    const EncodedSettings sent = encodePanelSettingsRecord(first, first.kartSayisi);
    bool namesEncodable = text1254::canEncode(first.panelAdi);
    for (const QString &name : first.kapiAdi)
        namesEncodable = namesEncodable && text1254::canEncode(name);
    if (!namesEncodable)
        FUZZ_CHECK(!sent.ok());
    if (digitsOutsideNames(body))
        FUZZ_CHECK(sent.ok() == namesEncodable);
    FUZZ_CHECK(sent.ok() == sent.error.isEmpty());
    if (!sent.ok()) {
        FUZZ_CHECK(sent.bytes.isEmpty());
        return 0;
    }
    FUZZ_CHECK(sent.bytes.size() == kPanelSettingsRecordLength);
    FUZZ_CHECK(sent.bytes.at(67) == '0');
    if (body.size() >= kPanelSettingsRecordLength) {
        FUZZ_CHECK(sent.bytes.sliced(102, 16) == body.sliced(102, 16));
        for (int d = 0; d < 4; ++d) {
            const int name = kDoorSettingsBlockOffset + d * kDoorSettingsBlockLength + 1;
            FUZZ_CHECK(sent.bytes.sliced(name, 16) == body.sliced(name, 16));
        }
    }

    // What we send reads back as it was, every field of it, and sends
    // the same bytes again.
    const PanelRecord second = decodePanelSettingsRecord(sent.bytes);
    checkRanges(second);
    FUZZ_CHECK(second == first);
    const EncodedSettings again = encodePanelSettingsRecord(second, second.kartSayisi);
    FUZZ_CHECK(again.ok() && again.bytes == sent.bytes);
    return 0;
}
