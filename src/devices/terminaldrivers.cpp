#include "devices/terminaldrivers.h"

namespace vt::devices {

namespace {

class NoBioOffice final : public BioOfficeLibrary
{
public:
    int CKT_RegisterNet(int, const QByteArray &) override { return 0; }
    int CKT_RegisterSno(int, int) override { return 0; }
    int CKT_GetCounts(int, int *) override { return 0; }
    int CKT_GetClockingRecordEx(int, int *) override { return 0; }
    Progress CKT_GetClockingRecordProgress(int, QByteArray *, int *) override { return Progress::Failed; }
    int CKT_ClearClockingRecord(int, int, int) override { return 0; }
    void CKT_UnregisterSnoNet(std::int16_t) override {}
};

class NoZkControl final : public ZkControl
{
public:
    void ZkPreConnectSetting(int) override {}
    bool ZkConnectNet(const QString &, int) override { return false; }
    bool ZkConnectSerial(int, int, int) override { return false; }
    bool ZkPrepareRead(int) override { return false; }
    Read ZkNextRecord(int, ZkRecord *) override { return Read::Failed; }
    bool ZkClearRecords(int) override { return false; }
    void ZkFinish(int) override {}
    void ZkClose() override {}
};

} // namespace

std::unique_ptr<BioOfficeLibrary> unavailableBioOffice()
{
    return std::make_unique<NoBioOffice>();
}

std::unique_ptr<ZkControl> unavailableZkControl()
{
    return std::make_unique<NoZkControl>();
}

} // namespace vt::devices
