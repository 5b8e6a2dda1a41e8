#pragma once

// The frame sent to a panel and the tests that judge its reply.
//
//   "%" code(2) serialHigh(2 hex) serialLow(2 hex) panel(3) body "**" CR
//
// A reply is "$" code serial(4 hex) panel(3) data "**"; its data begins ten
// bytes after the "$".

#include "protocol/paneladdress.h"

#include <QByteArray>
#include <QByteArrayView>

namespace vt::protocol {

inline constexpr int kDataOffset = 10;

// The frame for a command; serial digits by HexByte, panel by FormatPanelNo.
QByteArray PanelCommand(QByteArrayView code, int serialHigh, int serialLow, int panelNo,
                        QByteArrayView body = {});
QByteArray PanelCommand(QByteArrayView code, const PanelAddress &to, QByteArrayView body = {});

// The header part after the code: serial digits and panel number.
QByteArray headerAddress(int serialHigh, int serialLow, int panelNo);
QByteArray headerAddress(const PanelAddress &to);
// The serial digits alone.
QByteArray serialDigits(int serialHigh, int serialLow);

// Position of the first "$" + code in r, or -1.
qsizetype findReply(QByteArrayView r, QByteArrayView code);

// Accept tests on the whole received text r.
bool codeTest(QByteArrayView r, QByteArrayView code);
bool oTest(QByteArrayView r, QByteArrayView code);
// The code anywhere in r once every whole reply of another code ("$",
// two other letters, through its "**") is taken out: a late "$NC...**"
// whose serial happens to hold "EC" confirms no erase.
bool codeAnywhereTest(QByteArrayView r, QByteArrayView code);

// The data of the first "$" + code in r from the data offset on (at most
// width bytes; all of it when width < 0). When r holds no "$" + code the
// data starts at the 10th character, as the panels were first read.
QByteArray replyData(QByteArrayView r, QByteArrayView code, int width = -1);

} // namespace vt::protocol
