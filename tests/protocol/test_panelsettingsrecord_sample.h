/*
 * Builds the shared sample panel. Every settings field gets its own value, so a misplaced field in
 * the encoded record shows up, and names are padded to the fixed width the record uses.
 */
#pragma once

// One panel with every settings field set to something telling, shared by
// the record and upload tests.

#include "protocol/panelrecord.h"

namespace vt::test {

// A name as the table keeps it: cut or blank-filled to width.
inline QString padded(const QString &text, int width = PanelRecord::kNameWidth)
{
    // leftJustified with truncation on both pads and cuts, so the result is always exactly width
    // characters; at width 16, "Giriş" gains 11 blanks.
    return text.leftJustified(width, u' ', true);
}

inline PanelRecord samplePanelSettings()
{
    PanelRecord p;
    p.kontrolModu = 1;
    p.kartSayisi = 1;
    p.panelMRole = {3, 0, 10, 30};
    p.singleUart = 1;
    p.panelGw = {192, 168, 1, 1};
    p.panelIp = {192, 168, 1, 10};
    p.panelTcpPort = 5600;
    p.panelSubnet = {255, 255, 255, 0};
    p.panelRemoteIp = {192, 168, 1, 5};
    p.globalCapacityControl = 1;
    p.panelLocalCapacity = {1, 0};
    p.panelLocalCapacityClear = {0, 1};
    // 9999 fills the whole four-digit capacity field, as at offset 77 of the hand-written body.
    p.panelLocalCapacityValue = {150, 9999};
    p.panelModel = 2;
    p.statusDataUpdateTime = 1;
    p.statusDataUpdate = 3;
    p.statusDataUpdateType = 0;
    p.butonAktif = 1;
    p.buttonLoop = 0;
    p.loopTriggerTime = 5;
    p.lokalApb = 1;
    p.lokalApb2 = 0;
    p.globalApb = 1;
    p.globalAccessCountControl = 0;
    p.globalMaxInCountControl = 1;
    p.panelGlobalBolge = {1, 64};
    p.panelSameTagBlock = 60;
    p.panelSameTagBlockType = 1;
    p.panelSameTagBlockMinSec = 0;
    p.geciciGrupAktif = 1;
    p.panelAdi = padded(QStringLiteral("Şişli Güvenlik"));
    p.kapiAktif = {1, 1, 0, 0};
    // Door 3 is all blanks and door 4's name is already 16 characters, so neither needs padding.
    p.kapiAdi = {padded(QStringLiteral("Giriş")), padded(QStringLiteral("Çıkış Kapısı")),
                 QString(16, u' '), QStringLiteral("Otopark Bariyeri")};
    p.kapiRole = {5, 30, 1, 10};
    p.kapiKapiTipi = {1, 2, 1, 2};
    p.kapiGecisModu = {1, 0, 2, 1};
    p.kapiModeli = {3, 4, 0, 1};
    p.kapiRoleSecimi = {0, 1, 2, 0};
    p.kapiRoleNo = {0, 2, 4, 1};
    p.kapiButtonLoop = {0, 1, 0, 1};
    p.kapiLokalBolge = {1, 2, 1, 2};
    p.yanginAktif = 1;
    p.yanginYayinAktif = 0;
    return p;
}

} // namespace vt::test
