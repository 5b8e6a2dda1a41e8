#pragma once

// The record download from the other makers' terminals, without widgets:
// every active entry 1..100 of the list in order, through the driver of its
// kind, into AccessDatas.
//
// A terminal's memory is erased only when every record it delivered is
// committed and it reported their end: never after the cut-off, a failed
// store, a record whose digits form no moment, or a broken connection.
// Rows are stored like a panel download (one transaction per batch of the
// first kind, per read of the second, no event loop inside), with its
// duplicate test: a record already stored (a terminal not erased after a
// cut-off, a broken connection or an impossible date delivers it again) is
// not stored twice. A failed store is rolled back and told on the message
// line.
// The cut-off is a monotonic deadline from the start of the batches.

#include "database/database.h"
#include "devices/otherdevices.h"
#include "devices/terminaldrivers.h"
#include "devices/terminalrecord.h"

#include <QString>
#include <functional>
#include <vector>

namespace vt::protocol {
class AccessFileWriter;
}

namespace vt::devices {

struct TerminalStoreResult
{
    bool committed = false;
    int stored = 0;
    int present = 0; // already in AccessDatas (or earlier in the same records)
    int invalid = 0; // records whose digits form no moment: not stored
    QString error;
};

// Stores records in one transaction: a record already stored (the panel
// download's duplicate test) or without a moment is left out and counted,
// the card of each 16-bit ID read in the same transaction (a card that
// cannot be read fails the whole store: nothing is stored). After the
// commit, and only then, the AccessFile.txt lines when file is given: one
// for each record with a moment and a 16-bit ID, already stored or not, as
// the panel download writes them.
class TerminalRecordStore
{
public:
    explicit TerminalRecordStore(db::Database &db) : m_db(db) {}
    TerminalStoreResult store(const std::vector<TerminalRecord> &records, protocol::AccessFileWriter *file = nullptr);

private:
    db::Database &m_db;
};

// What the window shows of the run.
class TerminalDownloadView
{
public:
    virtual ~TerminalDownloadView() = default;
    // The entry's row highlighted and its settings in the fields.
    virtual void showEntry(int entry) = 0;
    virtual void setMessage(const QString &text) = 0; // lblMesg
    virtual void setCounter(const QString &text) = 0; // lblPBar
};

struct TerminalDownloadServices
{
    db::Database *db = nullptr;
    BioOfficeLibrary *bioOffice = nullptr;
    ZkControl *zk = nullptr;
    std::function<QString(const QString &)> translate;
    // One turn of the event loop (the window repaints).
    std::function<void()> yield;
    // After each stored batch (the main window's access list).
    std::function<void()> requeryAccessDatas;
    // AccessFile.txt: its folder and UpdateAccessFile of ProgInit, read at
    // the start of the run; a failing file is told once per run.
    QString accessFileFolder;
    bool updateAccessFile = false;
    std::function<void(const QString &path, const QString &error)> accessFileFailed;
    // The first kind's limit from the start of its batches.
    int cutOffMs = 60'000;
};

struct TerminalOutcome
{
    int entry = 0;
    int deviceId = 0;
    int read = 0;    // records delivered
    int stored = 0;  // rows committed
    int present = 0; // records already stored, not stored again
    int invalid = 0; // records without a moment
    bool reachedEnd = false;
    bool cutOff = false;
    bool storeFailed = false;
    bool eraseTried = false;
    bool erased = false;
    QString message; // the message line as the entry left it
};

class TerminalDownload
{
public:
    TerminalDownload(TerminalDownloadServices services, TerminalDownloadView &view);

    // cmdReceiveLog: every active entry 1..100; erase = chkDelete.
    std::vector<TerminalOutcome> run(const OtherDeviceList &list, bool erase);

private:
    void bioOffice(const OtherDeviceRecord &entry, bool erase, TerminalOutcome &out);
    void zkTeco(const OtherDeviceRecord &entry, bool erase, TerminalOutcome &out);
    bool storeBatch(const std::vector<TerminalRecord> &records, TerminalOutcome &out);
    void say(TerminalOutcome &out, const QString &text);
    QString tr(const QString &key) const;
    QString translate(const QString &key) const;
    void turns(int n);

    TerminalDownloadServices m_s;
    TerminalDownloadView &m_view;
    protocol::AccessFileWriter *m_file = nullptr;
};

} // namespace vt::devices
