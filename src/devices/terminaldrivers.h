#pragma once

// The two kinds of other makers' terminals, each behind an interface of
// our own with the calls the download makes, in its order. A blocking call
// blocks the caller's thread, as the makers' components do.
//
// Neither maker's component exists for this platform. The build's backends
// (unavailable*()) fail every registration and connection, so each active
// terminal shows the connection message; tests and the fake terminal in
// tools/ give real answers.

#include "devices/terminalrecord.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace vt::devices {

// The first kind ("BIO OFFICE"), reached by terminal number.
class BioOfficeLibrary
{
public:
    virtual ~BioOfficeLibrary() = default;

    // 1 = registered; -2 wrong parameter, -4 TCP socket error, anything
    // else a failure.
    virtual int CKT_RegisterNet(int terminal, const QByteArray &address) = 0;
    virtual int CKT_RegisterSno(int terminal, int comPort) = 0;
    // 0 = failure; otherwise *records = the records stored.
    virtual int CKT_GetCounts(int terminal, int *records) = 0;
    // 0 = failure; otherwise *handle = the download's handle.
    virtual int CKT_GetClockingRecordEx(int terminal, int *handle) = 0;

    // One step of a download. The batch's records are copied out into
    // *batch (40 bytes each, so there is no buffer to hand back).
    enum class Progress {
        Batch,  // a batch of *count records (possibly none)
        End,    // the terminal reported the end of its records
        Failed, // the terminal stopped answering before the end
    };
    virtual Progress CKT_GetClockingRecordProgress(int handle, QByteArray *batch, int *count) = 0;
    // Not 0 = erased.
    virtual int CKT_ClearClockingRecord(int terminal, int a, int b) = 0;
    virtual void CKT_UnregisterSnoNet(std::int16_t terminal) = 0;
};

// The second kind ("ZK TECO"), one connection at a time.
class ZkControl
{
public:
    virtual ~ZkControl() = default;

    virtual void ZkPreConnectSetting(int value) = 0;
    virtual bool ZkConnectNet(const QString &address, int port) = 0;
    virtual bool ZkConnectSerial(int comPort, int terminal, int baudRate) = 0;
    virtual bool ZkPrepareRead(int terminal) = 0;

    enum class Read {
        Record, // *record holds one record
        End,    // no further record
        Failed, // the connection broke before the end
    };
    virtual Read ZkNextRecord(int terminal, ZkRecord *record) = 0;
    virtual bool ZkClearRecords(int terminal) = 0;
    virtual void ZkFinish(int value) = 0;
    virtual void ZkClose() = 0;
};

// The backends of this build: no component, so no terminal can be reached.
std::unique_ptr<BioOfficeLibrary> unavailableBioOffice();
std::unique_ptr<ZkControl> unavailableZkControl();

} // namespace vt::devices
