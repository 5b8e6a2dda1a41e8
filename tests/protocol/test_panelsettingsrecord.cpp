/*
 * Checks the fixed-width panel settings record in both directions. encodePanelSettingsRecord turns
 * a PanelRecord plus a separate card count into text bytes, and decodePanelSettingsRecord or
 * readPanelSettingsRecord turn such bytes back into fields. The shared sample record is compared
 * with a body written out by hand, then varied to check round trips, the decoder's rules for
 * out-of-range, blank and missing characters, and the encoder's refusal of names and numbers that
 * do not fit. Failures show through EncodedSettings: ok() is false, bytes are empty and the error
 * text names the column or the character at fault.
 */
#include "protocol/panelsettingsrecord.h"
#include "test_panelsettingsrecord_sample.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::protocol;
using vt::test::samplePanelSettings;

namespace {

// The sample's body, written out field by field; names in Windows-1254.
QByteArray sampleBody()
{
    // Offsets in this body, counted from 0: control mode 0, card count 1–4, relay times 5, 7, 9
    // and 11, gateway 14, panel IP 26, port 38, subnet 43, remote IP 55, the constant 67, capacity
    // values 71 and 77, model 81, status time 82, status data 83, loop trigger time 87, panel name
    // 102–117, door blocks from 118 at 26 bytes each, fire flags 222 and 223, so 224 bytes in all.
    QByteArray b;
    b += "1" "0001" "03" "00" "10" "30" "1";
    b += "192168001001" "192168001010" "05600" "255255255000" "192168001005";
    b += "0" "1" "1" "0" "0150" "0" "1" "9999";
    b += "2" "1" "3" "0" "1" "0" "5" "1" "0" "1" "0" "1";
    b += "01" "64" "60" "1" "0" "1";
    b += "\xDEi\xFEli G\xFCvenlik  ";                 // Şişli Güvenlik
    // Each door block holds an active flag, a 16-byte name and a two-digit relay time. Seven
    // one-digit fields follow in this order: type, access mode, model, relay selection, relay
    // number, button loop and local zone, matching the kapi arrays of the sample.
    b += "1" "Giri\xFE           " "05" "1" "1" "3" "0" "0" "0" "1";
    b += "1" "\xC7\xFDk\xFD\xFE Kap\xFDs\xFD    " "30" "2" "0" "4" "1" "2" "1" "2";
    // Door 3 is inactive and its name is all blanks, yet every one of its fields is still written.
    b += "0" "                " "01" "1" "2" "0" "2" "4" "0" "1";
    // Door 4's name fills all 16 bytes, so it has no padding.
    b += "0" "Otopark Bariyeri" "10" "2" "1" "1" "0" "1" "1" "2";
    b += "1" "0";
    return b;
}

} // namespace

TEST(PanelSettingsRecord, SampleBodyFieldByField)
{
    const EncodedSettings e = encodePanelSettingsRecord(samplePanelSettings(), 1);
    ASSERT_TRUE(e.ok()) << e.error.toStdString();
    // The hand-written body must be exactly one record long, or the comparison below would fail
    // for a reason unrelated to the encoder.
    ASSERT_EQ(sampleBody().size(), kPanelSettingsRecordLength);
    EXPECT_EQ(e.bytes, sampleBody());
    // The address 192.168.1.10 lands at 26, 29, 32, 35; the constant at 67.
    EXPECT_EQ(e.bytes.mid(26, 12), QByteArray("192168001010"));
    EXPECT_EQ(e.bytes.at(67), '0');
    // The card count goes out as four zero-padded digits at offset 1.
    EXPECT_EQ(e.bytes.mid(1, 4), QByteArray("0001"));

    // The second argument picks the door by zero-based index, so 1 is door 2, whose block starts
    // one block length after the first.
    const EncodedSettings door2 = encodeDoorSettingsBlock(samplePanelSettings(), 1);
    ASSERT_TRUE(door2.ok());
    EXPECT_EQ(door2.bytes, sampleBody().mid(kDoorSettingsBlockOffset + kDoorSettingsBlockLength,
                                           kDoorSettingsBlockLength));
}

TEST(PanelSettingsRecord, CardCountIsTheArgumentNotTheRecord)
{
    PanelRecord p = samplePanelSettings();
    // The record's own count is set to something that would show in the bytes if the encoder used
    // it instead of the argument.
    p.kartSayisi = 4321;
    EXPECT_EQ(encodePanelSettingsRecord(p, 1).bytes.mid(1, 4), QByteArray("0001"));
    EXPECT_EQ(encodePanelSettingsRecord(p, 250).bytes.mid(1, 4), QByteArray("0250"));
}

TEST(PanelSettingsRecord, EncodeThenDecodeGivesTheSameSettings)
{
    struct Case { const char *what; std::function<void(PanelRecord &)> change; };
    const Case cases[] = {
        {"sample", [](PanelRecord &) {}},
        {"everything off", [](PanelRecord &p) {
             // Every value here must be one that the decoder returns unchanged, or the round trip
             // would fail on the decoding rules rather than on encoding.
             p.kontrolModu = 0; p.globalCapacityControl = 0; p.panelLocalCapacity = {0, 0};
             p.panelModel = 0; p.statusDataUpdate = 0; p.statusDataUpdateTime = 0; p.butonAktif = 0;
             p.buttonLoop = 1; p.loopTriggerTime = 1; p.lokalApb = 0; p.globalApb = 0; p.geciciGrupAktif = 0;
             p.yanginAktif = 0; p.yanginYayinAktif = 1; p.panelMRole = {1, 1, 1, 1}; p.kapiAktif = {0, 0, 0, 0};
             p.panelLocalCapacityValue = {1, 0}; p.panelTcpPort = 32767;
         }},
        {"Turkish names in every slot", [](PanelRecord &p) {
             // Upper- and lower-case Turkish letters and the euro sign all need a Windows-1254
             // byte for encoding to succeed.
             p.panelAdi = vt::test::padded(QStringLiteral("İĞÜŞÖÇığüşöç €"), 16);
             p.kapiAdi = {vt::test::padded(QStringLiteral("Yemekhane Girişi"), 16), vt::test::padded(QStringLiteral("Arka Kapı"), 16),
                          vt::test::padded(QStringLiteral("Ofis-2 (Üst Kat)"), 16), vt::test::padded(QStringLiteral("Bahçe"), 16)};
         }},
        {"card count carried", [](PanelRecord &p) { p.kartSayisi = 9876; }},
    };
    for (const auto &c : cases) {
        PanelRecord p = samplePanelSettings();
        c.change(p);
        // The count is passed in from the record so that the decoded kartSayisi can match the
        // original, as the 9876 case checks.
        const EncodedSettings e = encodePanelSettingsRecord(p, p.kartSayisi);
        ASSERT_TRUE(e.ok()) << c.what;
        ASSERT_EQ(e.bytes.size(), kPanelSettingsRecordLength) << c.what;
        // Whole-record equality means decoding must rebuild every field the sample sets and leave
        // every other field at the value a fresh PanelRecord holds.
        EXPECT_EQ(decodePanelSettingsRecord(e.bytes), p) << c.what;
    }
}

TEST(PanelSettingsRecord, DecodeLeavesFieldsTheBodyDoesNotCarry)
{
    // Fields that the body does not carry are set first, to show that readPanelSettingsRecord
    // writes into the given record and leaves those fields alone.
    PanelRecord p;
    p.panelId = 7;
    p.serialHigh = 0x12;
    p.serialLow = 0xAB;
    p.kapiCalismaModu = {1, 1, 1, 1};
    readPanelSettingsRecord(sampleBody(), p);
    EXPECT_EQ(p.panelId, 7);
    EXPECT_EQ(p.serialHigh, 0x12);
    EXPECT_EQ(p.kapiCalismaModu[3], 1);
    EXPECT_EQ(p.panelAdi, QStringLiteral("Şişli Güvenlik  "));
}

TEST(PanelSettingsRecord, PanelReportIsReadByItsRules)
{
    struct Case { const char *what; int offset; QByteArray text; std::function<int(const PanelRecord &)> field; int want; };
    // Door n's field at distance d from its block start is at door1 + (n - 1) * 26 + d, so door
    // 4's relay number is at 118 + 78 + 23 = 219.
    const int door1 = kDoorSettingsBlockOffset;
    // From these cases: relay times above 30 read as 0, and ports of 0 or 70000 read as 0. A
    // number in exponent form counts when it is whole and in range, but a fraction does not. Model
    // 1 reads as 2, control mode 5 as 1, door type 0 or blank as 2, door relay selection 7 as 3,
    // door zone 0 as 1, and door model 9 or access mode 3 as 0.
    const Case cases[] = {
        {"relay time 00", 7, "00", [](const PanelRecord &p) { return p.panelMRole[1]; }, 0},
        {"relay time 10", 9, "10", [](const PanelRecord &p) { return p.panelMRole[2]; }, 10},
        {"relay time 30", 5, "30", [](const PanelRecord &p) { return p.panelMRole[0]; }, 30},
        {"relay time 31", 5, "31", [](const PanelRecord &p) { return p.panelMRole[0]; }, 0},
        {"port 40000 is a port", 38, "40000", [](const PanelRecord &p) { return p.panelTcpPort; }, 40000},
        {"port 70000 is no port", 38, "70000", [](const PanelRecord &p) { return p.panelTcpPort; }, 0},
        {"port 0 is no port", 38, "00000", [](const PanelRecord &p) { return p.panelTcpPort; }, 0},
        {"leading blanks skipped", 38, "  560", [](const PanelRecord &p) { return p.panelTcpPort; }, 560},
        // Numbers no integer holds are no port, and read without overflow.
        {"port 9E99", 38, "9E99 ", [](const PanelRecord &p) { return p.panelTcpPort; }, 0},
        {"port 1E4", 38, "1E4  ", [](const PanelRecord &p) { return p.panelTcpPort; }, 10000},
        {"port -1E9", 38, "-1E9 ", [](const PanelRecord &p) { return p.panelTcpPort; }, 0},
        {"port 56.5", 38, "56.5 ", [](const PanelRecord &p) { return p.panelTcpPort; }, 0},
        {"octet 9E99", 26, "9E9", [](const PanelRecord &p) { return p.panelIp[0]; }, 0},
        {"capacity 9E99", 71, "9E99", [](const PanelRecord &p) { return p.panelLocalCapacityValue[0]; }, 0},
        {"octet that is no number", 26, "x92", [](const PanelRecord &p) { return p.panelIp[0]; }, 0},
        {"loop trigger blank", 87, " ", [](const PanelRecord &p) { return p.loopTriggerTime; }, 1},
        {"loop trigger 7", 87, "7", [](const PanelRecord &p) { return p.loopTriggerTime; }, 7},
        {"model 1 reads as UHF model", 81, "1", [](const PanelRecord &p) { return p.panelModel; }, 2},
        {"control mode 5", 0, "5", [](const PanelRecord &p) { return p.kontrolModu; }, 1},
        // A blank or a letter is the value 0, unlike a character that is missing.
        {"control mode blank", 0, " ", [](const PanelRecord &p) { return p.kontrolModu; }, 0},
        {"model letter", 81, "A", [](const PanelRecord &p) { return p.panelModel; }, 0},
        {"door type blank", door1 + 19, " ", [](const PanelRecord &p) { return p.kapiKapiTipi[0]; }, 2},
        {"status data 5", 83, "5", [](const PanelRecord &p) { return p.statusDataUpdate; }, 0},
        {"status time 2", 82, "2", [](const PanelRecord &p) { return p.statusDataUpdateTime; }, 0},
        {"fire letter", 222, "A", [](const PanelRecord &p) { return p.yanginAktif; }, 0},
        {"door relay selection 7", door1 + 22, "7", [](const PanelRecord &p) { return p.kapiRoleSecimi[0]; }, 3},
        {"door zone 0", door1 + 25, "0", [](const PanelRecord &p) { return p.kapiLokalBolge[0]; }, 1},
        {"door type 0", door1 + 19, "0", [](const PanelRecord &p) { return p.kapiKapiTipi[0]; }, 2},
        {"door model 9", door1 + 21, "9", [](const PanelRecord &p) { return p.kapiModeli[0]; }, 0},
        {"door access mode 3", door1 + 20, "3", [](const PanelRecord &p) { return p.kapiGecisModu[0]; }, 0},
        {"door 4 relay no 4", door1 + 3 * 26 + 23, "4", [](const PanelRecord &p) { return p.kapiRoleNo[3]; }, 4},
    };
    for (const auto &c : cases) {
        QByteArray body = sampleBody();
        // The new text is exactly as long as what it covers, so the length and every later offset
        // stay unchanged.
        body.replace(c.offset, c.text.size(), c.text);
        EXPECT_EQ(c.field(decodePanelSettingsRecord(body)), c.want) << c.what;
    }
}

TEST(PanelSettingsRecord, ShortReportReadsMissingFieldsAsEmpty)
{
    // Cut inside door 1's name: the rest reads as empty text.
    const PanelRecord p = decodePanelSettingsRecord(sampleBody().left(kDoorSettingsBlockOffset + 4));
    // Fields before the cut, including the first three letters of door 1's name, are read
    // normally.
    EXPECT_EQ(p.kontrolModu, 1);
    EXPECT_EQ(p.panelAdi, QStringLiteral("Şişli Güvenlik  "));
    EXPECT_EQ(p.kapiAktif[0], 1);
    EXPECT_EQ(p.kapiAdi[0], vt::test::padded(QStringLiteral("Gir"), 16));
    // A missing character reads as empty text, which gives each field its fallback: relay time 0,
    // door type 2, relay selection 3, zone 1, fire flag 0, and a name of 16 blanks.
    EXPECT_EQ(p.kapiRole[0], 0);
    EXPECT_EQ(p.kapiKapiTipi[0], 2);   // the value after "else"
    EXPECT_EQ(p.kapiRoleSecimi[1], 3);
    EXPECT_EQ(p.kapiLokalBolge[3], 1);
    EXPECT_EQ(p.kapiAdi[3], QString(16, u' '));
    EXPECT_EQ(p.yanginAktif, 0);

    // With no bytes at all, control mode falls back to 1 and model to 2. A blank at offset 0
    // instead gives control mode 0, so empty text and a blank are read differently.
    const PanelRecord empty = decodePanelSettingsRecord(QByteArray());
    EXPECT_EQ(empty.kontrolModu, 1);
    EXPECT_EQ(empty.panelModel, 2);
    EXPECT_EQ(empty.loopTriggerTime, 1);
    EXPECT_EQ(empty.panelTcpPort, 0);
}

TEST(PanelSettingsRecord, NamesAreCutAndPaddedByBytes)
{
    PanelRecord p = samplePanelSettings();
    p.panelAdi = QStringLiteral("Kısa");
    p.kapiAdi[2] = QStringLiteral("Çok uzun bir kapı adı burada");
    const EncodedSettings e = encodePanelSettingsRecord(p, 1);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e.bytes.size(), kPanelSettingsRecordLength);
    // The panel name starts at 102, and a short name is blank-filled to 16 bytes.
    EXPECT_EQ(e.bytes.mid(102, 16), QByteArray("K\xFDsa            "));
    // Door 3's name starts at 118 + 2 * 26 + 1 = 171, and a long name keeps only its first 16
    // bytes.
    EXPECT_EQ(e.bytes.mid(kDoorSettingsBlockOffset + 2 * 26 + 1, 16), QByteArray("\xC7ok uzun bir kap"));
}

TEST(PanelSettingsRecord, NameCharacterWithoutAWindows1254ByteIsRefused)
{
    struct Case { const char *what; std::function<void(PanelRecord &)> change; QString mentions; };
    // The error names the field by its label, except for the emoji, where it quotes the character
    // itself.
    const Case cases[] = {
        {"panel name", [](PanelRecord &p) { p.panelAdi = QStringLiteral("Merkez ā"); }, QStringLiteral("Panel adı")},
        {"door 3 name", [](PanelRecord &p) { p.kapiAdi[2] = QStringLiteral("Kapı ✓"); }, QStringLiteral("Kapı 3 adı")},
        {"emoji", [](PanelRecord &p) { p.kapiAdi[0] = QStringLiteral("Giriş 🚪"); }, QStringLiteral("🚪")},
    };
    for (const auto &c : cases) {
        PanelRecord p = samplePanelSettings();
        c.change(p);
        const EncodedSettings e = encodePanelSettingsRecord(p, 1);
        EXPECT_FALSE(e.ok()) << c.what;
        EXPECT_TRUE(e.bytes.isEmpty()) << c.what;
        EXPECT_TRUE(e.error.contains(c.mentions)) << c.what << " " << e.error.toStdString();
    }
    // A character past the 16th is never sent, so it does not stop the upload.
    PanelRecord p = samplePanelSettings();
    // Only the first 16 characters need a Windows-1254 byte, since the rest is cut before
    // encoding.
    p.panelAdi = QStringLiteral("0123456789abcdefā");
    EXPECT_TRUE(encodePanelSettingsRecord(p, 1).ok());
}

TEST(PanelSettingsRecord, ValuesTooWideForTheirFieldsAreRefused)
{
    // Cut to its field, port 123456 would be port 12345 and a 100-second
    // relay time ten seconds: nothing is sent, and the column is named.
    struct Case { const char *what; std::function<void(PanelRecord &)> change; int cardCount; const char *mentions; };
    // Each error names the column as it appears in the table. A card count of 99999 fails because
    // its field holds four digits.
    const Case cases[] = {
        {"port of six digits", [](PanelRecord &p) { p.panelTcpPort = 123456; }, 1, "Panel TCP Port"},
        {"relay time 100", [](PanelRecord &p) { p.panelMRole[0] = 100; }, 1, "Panel M1 Role"},
        {"octet 1000", [](PanelRecord &p) { p.panelIp[3] = 1000; }, 1, "Panel IP4"},
        {"negative flag", [](PanelRecord &p) { p.singleUart = -1; }, 1, "SingleUart"},
        {"capacity 10000", [](PanelRecord &p) { p.panelLocalCapacityValue[1] = 10000; }, 1, "Panel Local Capacity Value2"},
        {"door 2 relay time negative", [](PanelRecord &p) { p.kapiRole[1] = -5; }, 1, "Kapi2 Role"},
        {"door 4 zone 10", [](PanelRecord &p) { p.kapiLokalBolge[3] = 10; }, 1, "Kapi4 Lokal Bolge"},
        {"card count of five digits", [](PanelRecord &) {}, 99999, "Kart Sayisi"},
    };
    for (const auto &c : cases) {
        PanelRecord p = samplePanelSettings();
        c.change(p);
        const EncodedSettings e = encodePanelSettingsRecord(p, c.cardCount);
        EXPECT_FALSE(e.ok()) << c.what;
        EXPECT_TRUE(e.bytes.isEmpty()) << c.what;
        EXPECT_TRUE(e.error.contains(QString::fromLatin1(c.mentions))) << c.what << ": " << e.error.toStdString();
    }
    // The widest values that fit go out whole.
    PanelRecord p = samplePanelSettings();
    // These are the upper limits of each field: port 65535 in five digits, relay time 99 in two,
    // and card count 9999 in four.
    p.panelTcpPort = 65535;
    p.panelMRole[0] = 99;
    const EncodedSettings e = encodePanelSettingsRecord(p, 9999);
    ASSERT_TRUE(e.ok()) << e.error.toStdString();
    EXPECT_EQ(e.bytes.mid(38, 5), QByteArray("65535"));
    EXPECT_EQ(e.bytes.mid(1, 4), QByteArray("9999"));
    EXPECT_EQ(e.bytes.mid(5, 2), QByteArray("99"));
}
