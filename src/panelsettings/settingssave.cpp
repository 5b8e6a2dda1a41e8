#include "panelsettings/settingssave.h"

#include "database/database.h"
#include "panels/panelloader.h"
#include "panels/panelsettingscolumns.h"
#include "panels/paneltable.h"
#include "platform/legacynumbers.h"
#include "protocol/fieldformat.h"

#include <QSet>
#include <QStringList>

namespace vt::panelsettings {

namespace {

constexpr int kName = PanelRecord::kNameWidth;

// Number rule: a box whose number does not fit its field leaves the field
// as it was.
void storeNumber(const QString &text, int &field)
{
    if (const auto v = boxNumber(text))
        field = *v;
}

// Range rule: the default is stored and shown when the box is out of range.
void storeInRange(QString &text, int max, int fallback, int &field)
{
    if (const auto v = inRange(text, max)) {
        field = *v;
        return;
    }
    field = fallback;
    text = QString::number(fallback);
}

int ticked(bool on) { return on ? 1 : 0; }

// The leading hexadecimal digits of two characters; 0 when there are none.
int leadingHex(const QString &two)
{
    QString digits;
    for (QChar c : two) {
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(c))
            break;
        digits += c;
    }
    return digits.isEmpty() ? 0 : digits.toInt(nullptr, 16);
}

} // namespace

std::optional<int> boxNumber(const QString &text)
{
    const auto v = legacy::CInt(legacy::Val(text));
    if (!v)
        return std::nullopt;
    return int(*v);
}

std::optional<int> inRange(const QString &text, int max)
{
    const double v = legacy::Val(text);
    if (!(v > 0) || v > max)
        return std::nullopt;
    const int rounded = int(legacy::RoundHalfEven(v));
    if (rounded < 1)
        return std::nullopt;
    return rounded;
}

void storeFormInSlot(SaveForm &form, PanelRecord &p, int door)
{
    panels::PanelControls &c = form.panel;

    const QString serial = fmt::PadSerialText(c.txtPanelMAC);
    p.serialHigh = leadingHex(serial.mid(0, 2));
    p.serialLow = leadingHex(serial.mid(2, 2));
    storeNumber(c.txtOldID, p.panelId);
    p.panelAdi = fixedText(c.txtPanelName, kName);
    storeNumber(c.txtSameTag, p.panelSameTagBlock);
    p.panelSameTagBlockType = c.opsSameTagBlockType == 0 ? 0 : 1;
    p.panelSameTagBlockMinSec = c.opsSameTagBlockMinSec == 0 ? 0 : 1;
    for (std::size_t i = 0; i < 4; ++i) {
        storeNumber(c.txtLocalGateway[i], p.panelGw[i]);
        storeNumber(c.txtLocalIPAddress[i], p.panelIp[i]);
        storeNumber(c.txtLocalSubnetMask[i], p.panelSubnet[i]);
        storeNumber(c.txtRemoteIPAddress[i], p.panelRemoteIp[i]);
    }
    // A port is 1..65535, more than a 16-bit number holds: read whole.
    if (const auto port = legacy::CLng(legacy::Val(c.txtLocalTCPPort)))
        p.panelTcpPort = *port;
    p.ipText = fixedText(panels::dottedAddress(p.panelIp), PanelRecord::kIpTextWidth);
    p.connectPort = p.panelTcpPort;
    p.kontrolModu = c.opsPanelWorkingMode == 0 ? 0 : 1;
    p.panelModel = c.opsPanelModel == 0 ? 0 : 2;
    if (form.storeCapacities) {
        form.storeCapacities(p);
    } else {
        for (std::size_t z = 0; z < 2; ++z) {
            p.panelLocalCapacity[z] = ticked(c.chkLocalCapacityActive[z]);
            storeInRange(c.txtLocalCapacityValue[z], 9999, 9999, p.panelLocalCapacityValue[z]);
            p.panelLocalCapacityClear[z] = ticked(c.chkLocalCapacityClear[z]);
        }
    }
    p.statusDataUpdate = c.opsStatusDataUpdate >= 0 && c.opsStatusDataUpdate <= 3 ? c.opsStatusDataUpdate : 0;
    p.statusDataUpdateType = c.opsStatusDataUpdateType == 0 ? 0 : 1;
    p.statusDataUpdateTime = c.opsStatusDataUpdateTime == 0 ? 0 : 1;
    p.butonAktif = ticked(c.chkButtonActive);
    p.buttonLoop = c.opsButtonLoop == 0 ? 0 : 1;
    storeInRange(c.txtLoopTriggerTime, 9, 1, p.loopTriggerTime);
    p.lokalApb = ticked(c.chkLocalAPB);
    p.lokalApb2 = ticked(c.chkLocalAPB2);
    p.globalApb = ticked(c.chkGlobalAPB);
    p.geciciGrupAktif = ticked(c.chkSubZoneActive);
    p.yanginAktif = ticked(c.chkFire);
    p.yanginYayinAktif = ticked(c.chkFireBroadcast);
    p.globalAccessCountControl = ticked(c.chkGlobalAccessCountControl);
    p.globalMaxInCountControl = ticked(c.chkGlobalMaxInCountControl);
    p.globalCapacityControl = ticked(c.chkGlobalCapacityControl);
    for (std::size_t k = 0; k < 4; ++k)
        storeInRange(c.txtRelayTime[k], 30, 1, p.panelMRole[k]);
    p.singleUart = c.opsSingleUart == 0 ? 1 : 0;
    for (std::size_t z = 0; z < 2; ++z)
        storeInRange(c.txtGroupNo[z], 64, 1, p.panelGlobalBolge[z]);

    if (door >= 0 && door <= 3) {
        const std::size_t d = std::size_t(door);
        p.kapiAdi[d] = fixedText(form.txtReaderName.trimmed(), kName);
        storeInRange(form.txtRelayTime, 30, 1, p.kapiRole[d]);
    }
}

SaveResult SaveSettingsNEW(db::Database &db, PanelTable &panels, SaveForm &form)
{
    return SaveSettingsNEW(db, panels, panels.currentPanel(), panels.currentDoor(), form);
}

QString settingOfColumn(const QString &column)
{
    for (const char *address : {"Panel IP", "Panel Subnet", "Panel GW", "Panel Remote IP"}) {
        const QLatin1String base(address);
        if (column.size() == base.size() + 1 && column.startsWith(base) && column.back() >= u'1'
            && column.back() <= u'4')
            return base;
    }
    // A time of 2 with "Dakika" is not a time of 2 with "Saniye"; and a
    // UHF-capable panel blocks a tag for at least 2 (the panel model's rule
    // raises the time), so the model goes with the time it was chosen with.
    if (column == QLatin1String("Panel Same Tag Block MinSec") || column == QLatin1String("Panel Model"))
        return QStringLiteral("Panel Same Tag Block");
    // A door's reader model, relay option and master relay are tied by the
    // window's rules (a UHF reader opens through a master relay only, a
    // master-relay-only door needs its relay): parts from two stations
    // would make a door the window refuses. The reader models of the other
    // doors are not tied to the panel model here: a change of one door
    // would write every door as this window read it.
    for (const char *part : {" Modeli", " Role Secimi", " Role No"}) {
        const QLatin1String suffix(part);
        if (column.size() == 5 + suffix.size() && column.startsWith(QLatin1String("Kapi")) && column.at(4) >= u'1'
            && column.at(4) <= u'4' && column.endsWith(suffix))
            return column.left(5) + QStringLiteral(" reader");
    }
    return column;
}

namespace {

SaveResult writeFailed(const db::Status &why)
{
    SaveResult result;
    result.outcome = SaveOutcome::WriteFailed;
    result.error = why.error();
    result.errorKind = why.kind();
    return result;
}

} // namespace

SaveResult SaveSettingsNEW(db::Database &db, PanelTable &panels, int slotNo, int door, SaveForm &form,
                           SaveScope scope)
{
    PanelRecord &p = panels.slot(slotNo);
    storeFormInSlot(form, p, door);

    // A master-relay-only door needs a master relay: its own, when none is set.
    for (std::size_t d = 0; d < 4; ++d)
        if (p.kapiRoleSecimi[d] == 2 && p.kapiRoleNo[d] <= 0)
            p.kapiRoleNo[d] = int(d) + 1;

    SaveResult result;
    const PanelTable::RowAsRead *asRead = scope == SaveScope::WholeRow ? nullptr : panels.rowAsRead(slotNo);
    if (scope == SaveScope::ChangedColumns && !asRead) {
        result.outcome = SaveOutcome::NotRead;
        return result;
    }
    const auto found = db.scalar(QStringLiteral("SELECT COUNT(*) FROM PanelSettings WHERE [Sira No] = :n"),
                                 {{QStringLiteral(":n"), slotNo}});
    if (!found.ok())
        return writeFailed(found.status());
    if (found.value().toInt() < 1) {
        result.outcome = SaveOutcome::NoRow;
        return result;
    }

    // The panel model of the row decides the reader model of every door;
    // the slot keeps its own until the next reload.
    const panels::PanelRow row =
        panels::panelRowValues(p, [&p](const panels::PanelSettingsColumn &c, QVariant &v) {
            if (c.door >= 1 && c.name.endsWith(QLatin1String(" Modeli")))
                v = panels::storedReaderModel(p.panelModel, p.kapiModeli[std::size_t(c.door - 1)]);
        });
    // A column this window left as it read it is another station's to
    // change meanwhile; a setting is the window's when any of its columns is.
    const auto asItWasRead = [&](int k) {
        return asRead && k < asRead->size() && asRead->at(k).first == row.at(k).first
               && asRead->at(k).second == row.at(k).second;
    };
    QSet<QString> changed;
    for (int k = 0; k < row.size(); ++k)
        if (!asItWasRead(k))
            changed.insert(settingOfColumn(row.at(k).first));
    QStringList sets;
    QList<int> written;
    db::Bindings bindings;
    for (int k = 0; k < row.size(); ++k) {
        if (!changed.contains(settingOfColumn(row.at(k).first)))
            continue;
        const QString mark = QStringLiteral(":c%1").arg(k);
        sets << u'[' + row.at(k).first + QStringLiteral("] = ") + mark;
        bindings.append({mark, row.at(k).second});
        written << k;
    }
    if (sets.isEmpty())
        return result;
    bindings.append({QStringLiteral(":siraNo"), slotNo});

    db::Transaction transaction(db);
    db::Status status = transaction.begun();
    if (status) {
        int rows = 0;
        status = db.exec(QStringLiteral("UPDATE PanelSettings SET %1 WHERE [Sira No] = :siraNo").arg(sets.join(u',')),
                         bindings, &rows);
        if (status && rows < 1)
            status = db::Status::failure(QStringLiteral("PanelSettings"));
        if (status)
            status = transaction.commit();
    }
    if (!status)
        return writeFailed(status);

    // The row holds what was written now, whether or not a reload follows.
    if (asRead && asRead->size() == row.size()) {
        PanelTable::RowAsRead now = *asRead;
        for (int k : written)
            now[k] = row.at(k);
        panels.setRowAsRead(slotNo, std::move(now));
    } else {
        panels.setRowAsRead(slotNo, row);
    }
    return result;
}

} // namespace vt::panelsettings
