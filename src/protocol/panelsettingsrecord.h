#pragma once

// The 224-byte settings body a panel takes with "%DS" and reports about
// itself in its search reply: the panel's own fields, its name and four
// 26-byte door blocks. One layout serves both directions, so what we send
// and what we read back can never drift apart.
//
// Digits are ASCII; the panel and door names are 16 bytes of Windows-1254.
// A name character that code page cannot hold is refused, never sent as
// some other byte.

#include "protocol/panelrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace vt::protocol {

inline constexpr int kPanelSettingsRecordLength = 224;
inline constexpr int kDoorSettingsBlockLength = 26;
inline constexpr int kDoorSettingsBlockOffset = 118; // door 1; door n at 118 + 26 (n - 1)

struct EncodedSettings
{
    QByteArray bytes; // the body (or block) when ok()
    QString error;    // why it cannot be sent; empty when it can

    bool ok() const { return error.isEmpty(); }
};

// The whole body. The four digits at offset 1 carry cardCount, not the
// record's Kart Sayisi: the settings editor always sends 1. A number that
// does not fit its field (negative, or too many digits) is refused with the
// column it came from, never cut.
EncodedSettings encodePanelSettingsRecord(const PanelRecord &record, int cardCount);

// The block of door index 0..3 (door 1..4).
EncodedSettings encodeDoorSettingsBlock(const PanelRecord &record, int doorIndex);

// Reads a body into the fields it carries (Kart Sayisi from offset 1);
// every other field of `record` is left as it is. A body that ends early
// reads its missing characters as empty text: numbers give 0, the option
// fields their fall-back value, names are filled up with blanks. Option
// fields are brought back to the values the editor knows, and a number that
// does not fit 16 bits gives 0, as a panel's own report is trusted no
// further than that.
void readPanelSettingsRecord(QByteArrayView body, PanelRecord &record);
PanelRecord decodePanelSettingsRecord(QByteArrayView body);

// The same for one door block.
void readDoorSettingsBlock(QByteArrayView block, PanelRecord &record, int doorIndex);

} // namespace vt::protocol
