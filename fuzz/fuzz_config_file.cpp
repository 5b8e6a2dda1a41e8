// Config.cfg: any file read into the settings record, the record saved
// through the store and read back again.
//
// Input: the file's bytes.

#include "fuzzsupport.h"

#include "platform/text1254.h"
#include "settings/configrecord.h"
#include "settings/configstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

using namespace vt;

namespace {

QTemporaryDir *folder = nullptr;

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Equal field by field, the two times by their bits (a file may hold NaN).
bool sameRecord(const ConfigRecord &a, const ConfigRecord &b)
{
    return a.Configured == b.Configured && a.StationMode == b.StationMode && a.WatchPanel == b.WatchPanel
        && a.RemoteDbPath == b.RemoteDbPath && a.Language == b.Language && a.Reserved == b.Reserved
        && a.DailySendUsers == b.DailySendUsers && sameBits(a.DailySendUsersTime, b.DailySendUsersTime)
        && a.DailyReceiveLogs == b.DailyReceiveLogs && sameBits(a.DailyReceiveLogsTime, b.DailyReceiveLogsTime)
        && a.ServerName == b.ServerName;
}

// The file reaches to the end of its server name.
bool holdsWholeRecord(const QByteArray &file)
{
    const auto lengthAt = [&](qsizetype at) -> qsizetype {
        if (file.size() < at + 2)
            return -1;
        return qsizetype(uchar(file.at(at))) | (qsizetype(uchar(file.at(at + 1))) << 8);
    };
    const qsizetype n = lengthAt(264);
    const qsizetype m = n < 0 ? -1 : lengthAt(290 + n);
    return m >= 0 && file.size() >= 292 + n + m;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    folder = new QTemporaryDir;
    return folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = fuzz::bytesOf(data, size).toByteArray();
    const ConfigRecord record = decodeConfigRecord(file);

    // The times of day make sense of any stored double.
    const QTime send = oleToTimeOfDay(record.DailySendUsersTime);
    FUZZ_CHECK(send.isValid());
    FUZZ_CHECK(oleToTimeOfDay(timeOfDayToOle(send)) == send);

    QString error;
    const std::optional<QByteArray> bytes = encodeConfigRecord(record, &error);
    const bool textsEncodable = text1254::canEncode(record.RemoteDbPath) && text1254::canEncode(record.ServerName);
    FUZZ_CHECK(bytes.has_value() == textsEncodable);
    FUZZ_CHECK(bytes.has_value() == error.isEmpty());
    if (!bytes)
        return 0;
    // A readable file is written back byte for byte; what followed the
    // record is not part of it.
    FUZZ_CHECK(bytes->size() == 292 + record.RemoteDbPath.size() + record.ServerName.size());
    if (holdsWholeRecord(file))
        FUZZ_CHECK(file.first(bytes->size()) == *bytes);
    FUZZ_CHECK(sameRecord(decodeConfigRecord(*bytes), record));

    // Through the file: what is saved loads back equal, whatever the file
    // held before.
    ConfigStore store(folder->path());
    {
        QFile old(store.filePath());
        FUZZ_CHECK(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write(file);
    }
    FUZZ_CHECK(store.LoadConfig());
    FUZZ_CHECK(sameRecord(store.config(), record));
    store.config().Language = qint16(store.config().Language + 1);
    FUZZ_CHECK(store.SaveConfig());
    ConfigStore reader(folder->path());
    FUZZ_CHECK(reader.LoadConfig());
    FUZZ_CHECK(sameRecord(reader.config(), store.config()));
    return 0;
}
