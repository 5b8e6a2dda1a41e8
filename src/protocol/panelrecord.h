#pragma once

// One panel and its four doors as held in memory: the columns of one
// PanelSettings row, plus the four fields the command channel needs in a
// ready form (ConnectPort, IpText, SerialHigh, SerialLow). The panel table
// holds 255 of them; the settings record a panel takes and reports is laid
// out from one.
//
// Field names follow the PanelSettings columns; groups numbered 1..4 (doors,
// octets, master relays) and 1..2 (local zones) are arrays indexed from 0,
// element k belonging to column k + 1.

#include <QString>
#include <array>
#include <cstdint>

namespace vt {

struct PanelRecord
{
    static constexpr int kNameWidth = 16;
    static constexpr int kIpTextWidth = 17;

    int panelId = 0;                         // [Panel ID]; 0 marks a free slot
    int connectPort = 0;                     // TCP port the command channel connects to (0 = none)
    QString ipText;                          // dotted address, fixed 17 characters once loaded
    std::array<int, 4> panelGw{};            // [Panel GW1..4]
    std::array<int, 4> panelIp{};            // [Panel IP1..4]
    int panelTcpPort = 0;                    // [Panel TCP Port]
    std::array<int, 4> panelSubnet{};        // [Panel Subnet1..4]
    std::array<int, 4> panelRemoteIp{};      // [Panel Remote IP1..4]
    int butonAktif = 0;                      // [Buton Aktif]
    int buttonLoop = 0;                      // [Button Loop]
    int loopTriggerTime = 0;                 // [Loop Trigger Time]
    int statusDataUpdate = 0;                // [Status Data Update]
    int statusDataUpdateType = 0;            // [Status Data Update Type]
    int statusDataUpdateTime = 0;            // [Status Data Update Time]
    int panelModel = 0;                      // [Panel Model]
    QString panelAdi;                        // [Panel Adi], at most 16 characters
    int panelSameTagBlock = 0;               // [Panel Same Tag Block]
    int panelSameTagBlockType = 0;           // [Panel Same Tag Block Type]
    int panelSameTagBlockMinSec = 0;         // [Panel Same Tag Block MinSec]
    int kontrolModu = 0;                     // [Kontrol Modu]
    int kartSayisi = 0;                      // [Kart Sayisi]
    std::array<int, 4> kapiAktif{};          // [Kapi1..4 Aktif]
    std::array<QString, 4> kapiAdi{};        // [Kapi1..4 Adi], at most 16 characters
    std::array<int, 4> kapiModeli{};         // [Kapi1..4 Modeli]
    std::array<int, 4> kapiKapiTipi{};       // [Kapi1..4 Kapi Tipi]
    std::array<int, 4> kapiRole{};           // [Kapi1..4 Role]
    std::array<int, 4> kapiCalismaModu{};    // [Kapi1..4 Calisma Modu]
    std::array<int, 4> kapiGecisModu{};      // [Kapi1..4 Gecis Modu]
    std::array<int, 4> kapiRoleSecimi{};     // [Kapi1..4 Role Secimi]
    std::array<int, 4> kapiRoleNo{};         // [Kapi1..4 Role No]
    std::array<int, 4> kapiButtonLoop{};     // [Kapi1..4 Button Loop]
    std::array<int, 4> kapiLokalBolge{};     // [Kapi1..4 Lokal Bolge]
    std::array<int, 2> panelGlobalBolge{};   // [Panel Global Bolge1..2]
    int globalAccessCountControl = 0;        // [Global Access Count Control]
    int globalMaxInCountControl = 0;         // [Global MaxIn Count Control]
    int globalCapacityControl = 0;           // [Global Capacity Control]
    std::array<int, 2> panelLocalCapacity{};      // [Panel Local Capacity1..2]
    std::array<int, 2> panelLocalCapacityClear{}; // [Panel Local Capacity Clear1..2]
    std::array<int, 2> panelLocalCapacityValue{}; // [Panel Local Capacity Value1..2]
    int lokalApb = 0;                        // [Lokal APB]
    int lokalApb2 = 0;                       // [Lokal APB2]
    std::array<int, 4> panelMRole{};         // [Panel M1..M4 Role]
    int singleUart = 0;                      // [SingleUart]
    int serialHigh = 0;                      // first two hex digits of the serial
    int serialLow = 0;                       // last two hex digits of the serial
    std::int32_t seriNo = 0;                 // [Seri No]
    int globalApb = 0;                       // [Global APB]
    int geciciGrupAktif = 0;                 // [Gecici Grup Aktif]
    int yanginAktif = 0;                     // [Yangin Aktif]
    int yanginYayinAktif = 0;                // [Yangin Yayin Aktif]

    bool operator==(const PanelRecord &) const = default;
};

} // namespace vt
