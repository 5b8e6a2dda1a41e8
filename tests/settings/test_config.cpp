/*
 * Checks the binary station configuration record and the station INI settings. The record tests
 * set fields through ConfigStore or ConfigRecord, then save or encode them. They compare the bytes
 * with an expected layout assembled from hex pieces: a 292-byte fixed part with little-endian
 * numbers, plus the bytes of two length-prefixed texts. Each test then loads into a fresh store
 * and compares the records, and the later tests probe short, oversized, missing, unreadable and
 * unwritable files. The last test reads defaults, and values written by QSettings, through
 * StationSettings.
 */
#include "settings/configrecord.h"
#include "settings/configstore.h"
#include "settings/stationsettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

QByteArray hex(const char *spaced)
{
    // Spaces only group the digits for the reader and are removed before decoding, so "ff00 0100"
    // gives four bytes.
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

QByteArray zeros(int n)
{
    return QByteArray(n, '\0');
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, the same as a zero-length file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate matters: without it, a shorter write would leave the old tail in place. The ASSERT
    // ends only this helper, not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ConfigFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Built from dir.path(), so it must be declared after dir; the store's file lies inside the
    // temporary folder and is removed with it.
    ConfigStore store{dir.path()};
};

} // namespace

TEST_F(ConfigFileTest, FreshServerRecordIsExactly292Bytes)
{
    // A reference into the store, so the comparison at the end is with what the store holds after
    // the save.
    ConfigRecord &c = store.config();
    c.Configured = 255;
    c.StationMode = 1;
    ASSERT_TRUE(store.SaveConfig()) << store.lastError().toStdString();

    // Running offsets of the fixed part: two 4-byte numbers end at 8, the 256 flag bytes at 264,
    // the path length at 266, Language, Reserved, DailySendUsers and an 8-byte time at 280,
    // DailyReceiveLogs and its time at 290, and the name length at 292.
    const QByteArray expected = hex("ff000000 01000000") + zeros(256) // flags
                                + hex("0000")                        // empty RemoteDbPath
                                + hex("0000 0000 0000") + zeros(8)   // Language, Reserved, DailySendUsers, time
                                + hex("0000") + zeros(8)             // DailyReceiveLogs, time
                                + hex("0000");                       // empty ServerName
    ASSERT_EQ(expected.size(), 292);
    EXPECT_EQ(readFile(store.filePath()), expected);

    ConfigStore again(dir.path());
    ASSERT_TRUE(again.LoadConfig());
    EXPECT_EQ(again.config(), c);
}

TEST_F(ConfigFileTest, ClientRecordWithTurkishPathRoundTripsByteForByte)
{
    ConfigRecord &c = store.config();
    c.Configured = 255;
    c.StationMode = 0;
    c.setWatchPanel(1, 1);
    c.setWatchPanel(64, 1);
    c.RemoteDbPath = QStringLiteral("\\\\SUNUCU\\Veri\\Geçiş.db");
    c.Language = 1;
    c.Reserved = 0xBEEF;
    c.DailySendUsers = 1;
    c.DailySendUsersTime = timeOfDayToOle(QTime(8, 30, 0));
    c.DailyReceiveLogs = 1;
    c.DailyReceiveLogsTime = timeOfDayToOle(QTime(23, 59, 59));
    c.ServerName = QStringLiteral("SUNUCU");
    ASSERT_TRUE(store.SaveConfig());

    // Each watch panel takes four of the 256 bytes, so panel 1 is byte 0 and panel 64 is byte (64
    // - 1) * 4 = 252.
    QByteArray flags = zeros(256);
    flags[0] = 1;
    flags[252] = 1;
    // The path is 22 characters and each takes one byte, ç and ş included, so its length reads
    // 0x16. The record grows by 22 plus the 6 of the server name.
    const QByteArray expected = hex("ff000000 00000000") + flags
                                + hex("1600") + QByteArray("\\\\SUNUCU\\Veri\\Ge") + hex("e7") + "i" + hex("fe") + ".db"
                                + hex("0100")                      // Language
                                + hex("efbe")                      // Reserved
                                + hex("0100") + hex("abaaaaaaaaaad63f") // 08:30:00
                                + hex("0100") + hex("325f37bae7ffef3f") // 23:59:59
                                + hex("0600") + "SUNUCU";
    ASSERT_EQ(expected.size(), 292 + 22 + 6);
    // Comparing hex dumps makes a mismatch print as readable bytes.
    EXPECT_EQ(readFile(store.filePath()).toHex(' '), expected.toHex(' '));

    ConfigStore again(dir.path());
    ASSERT_TRUE(again.LoadConfig());
    EXPECT_EQ(again.config(), c);
    EXPECT_EQ(again.config().RemoteDbPath, QStringLiteral("\\\\SUNUCU\\Veri\\Geçiş.db"));
    EXPECT_EQ(oleToTimeOfDay(again.config().DailyReceiveLogsTime), QTime(23, 59, 59));
}

TEST(ConfigRecordLayout, FieldOffsetsFollowTheTextLengths)
{
    ConfigRecord c;
    c.Configured = 255;
    c.setWatchPanel(1, 1);
    c.RemoteDbPath = QStringLiteral("\\\\SRV\\Data\\db.mdb");
    c.Language = 7;
    c.ServerName = QStringLiteral("SRV");
    // The 17-byte path puts Language at 266 + 17 = 283. The 24 bytes from Language through the
    // second time put the name length at 307 and its text at 309, for a size of 292 + 17 + 3 =
    // 312.
    const QByteArray b = *encodeConfigRecord(c);
    ASSERT_EQ(b.size(), 312);
    EXPECT_EQ(b.mid(8, 4), hex("01000000"));
    EXPECT_EQ(b.mid(264, 2), hex("1100"));
    EXPECT_EQ(b.mid(283, 2), hex("0700"));
    EXPECT_EQ(b.mid(307, 2), hex("0300"));
    EXPECT_EQ(b.mid(309), QByteArray("SRV"));
}

TEST(ConfigRecordLayout, TimesAreOleFractionsOfADay)
{
    EXPECT_EQ(timeOfDayToOle(QTime(0, 0, 0)), 0.0);
    // Times are fractions of a 24-hour day: 23:59:59 is 86399 / 86400, and 08:30 is 8.5 / 24.
    EXPECT_NEAR(timeOfDayToOle(QTime(23, 59, 59)), 0.99998842, 1e-8);
    EXPECT_NEAR(timeOfDayToOle(QTime(8, 30, 0)), 0.3541666, 1e-7);
    // A full date written by another program still gives its time of day.
    EXPECT_EQ(oleToTimeOfDay(45000.0 + timeOfDayToOle(QTime(12, 34, 56))), QTime(12, 34, 56));
    // Only the fraction of the day counts, taken as a distance: -1.25 gives a quarter day, 06:00.
    EXPECT_EQ(oleToTimeOfDay(-1.25), QTime(6, 0, 0));
    // 0.99999999 of a day is 86399.999 seconds, which rounds to 86400 and so lands on 00:00.
    EXPECT_EQ(oleToTimeOfDay(0.99999999), QTime(0, 0, 0)); // rounds up to midnight
}

TEST(ConfigRecordLayout, ShortInputReadsTheCoveredFieldsAndZerosTheRest)
{
    ConfigRecord full;
    full.Configured = 255;
    full.StationMode = 1;
    full.WatchPanel.fill(1);
    full.RemoteDbPath = QStringLiteral("\\\\SRV\\Data\\db.mdb"); // 17 bytes
    full.Language = 1;
    full.Reserved = 9;
    full.DailySendUsers = 1;
    full.DailySendUsersTime = 0.5;
    full.DailyReceiveLogs = 1;
    full.DailyReceiveLogsTime = 0.25;
    full.ServerName = QStringLiteral("SRV");
    const QByteArray bytes = *encodeConfigRecord(full);

    struct Case { int length; const char *what; };
    // Each length cuts the encoded record, and a field is expected only when all of its bytes fall
    // within the cut. For example, 6 covers Configured (bytes 0-3) but only half of StationMode
    // (4-7), so StationMode reads 0. Likewise, 310 ends inside the 3-byte name that starts at 309,
    // so the name is empty.
    const Case cases[] = {
        {0, "empty file"},
        {2, "half of Configured"},
        {6, "Configured and half of StationMode"},
        {264, "no path length"},
        {270, "path cut short"},
        {283, "record up to the path"},
        {297, "up to the send time"},
        {310, "server name cut short"},
    };
    for (const auto &k : cases) {
        const ConfigRecord r = decodeConfigRecord(bytes.left(k.length));
        SCOPED_TRACE(k.what);
        EXPECT_EQ(r.Configured, k.length >= 4 ? 255 : 0);
        EXPECT_EQ(r.StationMode, k.length >= 8 ? 1 : 0);
        EXPECT_EQ(r.watchPanel(64), k.length >= 264 ? 1 : 0);
        EXPECT_EQ(r.RemoteDbPath, k.length >= 283 ? full.RemoteDbPath : QString());
        EXPECT_EQ(r.Language, k.length >= 285 ? 1 : 0);
        EXPECT_EQ(r.DailySendUsersTime, k.length >= 297 ? 0.5 : 0.0);
        // DailyReceiveLogs takes bytes 297-298, so the 297 case has the time before it but not
        // this flag.
        EXPECT_EQ(r.DailyReceiveLogs, 0 + (k.length >= 299 ? 1 : 0));
        EXPECT_TRUE(r.ServerName.isEmpty());
    }
    // Bytes after the record are ignored.
    EXPECT_EQ(decodeConfigRecord(bytes + QByteArray(40, 'x')), full);
}

TEST_F(ConfigFileTest, ReservedSurvivesALoadAndASave)
{
    ConfigRecord c;
    c.Configured = 255;
    c.Reserved = 0x1234;
    const QByteArray original = *encodeConfigRecord(c);
    // The bytes are written directly, so the check is that a load keeps Reserved and the following
    // save writes it back.
    writeFile(store.filePath(), original);

    ASSERT_TRUE(store.LoadConfig());
    EXPECT_EQ(store.config().Reserved, 0x1234);
    store.config().Language = 2;
    ASSERT_TRUE(store.SaveConfig());
    const QByteArray saved = readFile(store.filePath());
    // With an empty path, Language sits at 266 and Reserved at 268.
    EXPECT_EQ(saved.mid(268, 2), hex("3412"));
    EXPECT_EQ(saved.mid(266, 2), hex("0200"));
}

TEST_F(ConfigFileTest, ShorterRecordReplacesALongerFileAndReadsBack)
{
    store.config().RemoteDbPath = QString(40, QLatin1Char('a'));
    store.config().ServerName = QStringLiteral("OLD");
    ASSERT_TRUE(store.SaveConfig());
    store.config().RemoteDbPath = QString(10, QLatin1Char('b'));
    store.config().ServerName.clear();
    ASSERT_TRUE(store.SaveConfig());

    // The second save is 292 + 10 bytes and the file holds exactly that, so a save replaces the
    // file rather than overwriting the start of the longer one.
    EXPECT_EQ(readFile(store.filePath()).size(), 292 + 10);
    ConfigStore again(dir.path());
    again.LoadConfig();
    EXPECT_EQ(again.config().RemoteDbPath, QString(10, QLatin1Char('b')));
    EXPECT_TRUE(again.config().ServerName.isEmpty());
}

TEST_F(ConfigFileTest, MissingFileIsCreatedEmptyAndReadsAsNotSetUp)
{
    store.config().Configured = 255;
    store.config().RemoteDbPath = QStringLiteral("left over");
    // A load with no file succeeds, resets every field the test had set to the default record, and
    // leaves a zero-length file behind.
    EXPECT_TRUE(store.LoadConfig());
    EXPECT_EQ(store.config(), ConfigRecord{});
    EXPECT_FALSE(store.config().isConfigured());
    EXPECT_TRUE(QFile::exists(store.filePath()));
    EXPECT_EQ(QFileInfo(store.filePath()).size(), 0);

    // A start that ends before anything is set up takes its empty file back.
    store.discardCreatedFile();
    EXPECT_FALSE(QFile::exists(store.filePath()));
}

TEST_F(ConfigFileTest, OnlyTheFileTheLoadCreatedIsTakenBack)
{
    // There before the load (even empty): stays.
    writeFile(store.filePath(), {});
    // discardCreatedFile removes a file only when this store's own load created it and no save
    // followed; the two cases here each keep it.
    store.LoadConfig();
    store.discardCreatedFile();
    EXPECT_TRUE(QFile::exists(store.filePath()));

    // Created, then saved: stays.
    QFile::remove(store.filePath());
    store.LoadConfig();
    store.config().Configured = 255;
    ASSERT_TRUE(store.SaveConfig());
    store.discardCreatedFile();
    EXPECT_TRUE(QFile::exists(store.filePath()));
}

namespace {

// Bytes this process has read from files so far (Linux), -1 when unknown.
qint64 bytesReadSoFar()
{
    // The rchar line counts the bytes this process has passed through read calls on any file;
    // sampling it before and after the load measures that load.
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

} // namespace

TEST_F(ConfigFileTest, AnOversizedFileIsReadOnlyAsFarAsARecordCanReach)
{
    ConfigRecord c;
    c.Configured = 255;
    c.StationMode = 1;
    // A path of 65535 characters, the most a 2-byte length holds, plus a 3-byte name gives 292 +
    // 65535 + 3 bytes. That sum is written below as kMaxConfigRecordBytes - 65535 + 3.
    c.RemoteDbPath = QString(65535, QLatin1Char('p'));
    c.ServerName = QStringLiteral("SRV");
    const QByteArray record = *encodeConfigRecord(c);
    EXPECT_EQ(record.size(), kMaxConfigRecordBytes - 65535 + 3);
    writeFile(store.filePath(), record);
    {
        // Three gigabytes after the record; sparse, so the disk holds little.
        QFile f(store.filePath());
        // Grows the file to 3 GiB, so reading it whole would far exceed the bound checked below.
        ASSERT_TRUE(f.resize(qint64(3) << 30));
    }

    const qint64 before = bytesReadSoFar();
    ASSERT_TRUE(store.LoadConfig());
    const qint64 after = bytesReadSoFar();
    EXPECT_EQ(store.config(), c);
    // Without /proc/self/io the read count is unknown, and only the record is compared; the 64 KiB
    // of slack allows for buffered reads.
    if (before >= 0 && after >= 0) {
        EXPECT_LE(after - before, kMaxConfigRecordBytes + 64 * 1024) << "read past the longest record";
    }
}

TEST_F(ConfigFileTest, UnreadableFileKeepsTheNumbersAndEmptiesTheTexts)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Config.cfg"))); // a folder cannot be read as a file
    store.config().Configured = 255;
    store.config().Language = 3;
    store.config().RemoteDbPath = QStringLiteral("x");
    store.config().ServerName = QStringLiteral("y");
    // The store's file is Config.cfg in its folder, so the folder of that name makes the load
    // fail. A failed load empties both texts but keeps the numeric fields the store already had.
    EXPECT_FALSE(store.LoadConfig());
    EXPECT_EQ(store.config().Configured, 255);
    EXPECT_EQ(store.config().Language, 3);
    EXPECT_TRUE(store.config().RemoteDbPath.isEmpty());
    EXPECT_TRUE(store.config().ServerName.isEmpty());
}

TEST_F(ConfigFileTest, FailedSaveIsReportedAndLeavesTheOldFile)
{
    store.config().Configured = 255;
    ASSERT_TRUE(store.SaveConfig());
    const QByteArray before = readFile(store.filePath());

    // A character Windows-1254 cannot hold: writing '?' would name another file.
    store.config().RemoteDbPath = QStringLiteral("\\\\SRV\\数据\\db.db");
    EXPECT_FALSE(store.SaveConfig());
    EXPECT_FALSE(store.lastError().isEmpty());
    EXPECT_EQ(readFile(store.filePath()), before);

    // 70000 characters are more than a 2-byte length can hold, and this save fails too with the
    // file unchanged.
    store.config().RemoteDbPath = QString(70000, QLatin1Char('a'));
    EXPECT_FALSE(store.SaveConfig());
    EXPECT_EQ(readFile(store.filePath()), before);

    // A store whose folder does not exist cannot save, and it reports why in lastError.
    ConfigStore nowhere(dir.filePath(QStringLiteral("no/such/folder")));
    nowhere.config().Configured = 255;
    EXPECT_FALSE(nowhere.SaveConfig());
    EXPECT_FALSE(nowhere.lastError().isEmpty());
}

// VT-480.ini through its one keyed object: every key's default when the file
// is empty, values other tools wrote under the file's names, and the network
// targets, whose unreadable ports fall back to the site defaults rather than
// sending to port 0.
TEST(StationSettingsTest, KeysDefaultsAndNetworkTargets)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("VT-480.ini"));
    using Key = StationSettings::Key;
    {
        // The file does not exist yet, so each key reads as its default.
        StationSettings empty(file);
        struct Case { Key key; QVariant value; };
        const Case defaults[] = {
            {Key::LastUser, QString()},
            {Key::AdministratorName, QStringLiteral("david")},
            {Key::BroadcastAddress, QStringLiteral("255.255.255.255")},
            {Key::PcBroadcastPort, 4114},
            {Key::PanelBroadcastPort, 4113},
            {Key::LiveEventPort, 11001},
            {Key::LiveProbePort, 11000},
            {Key::DefaultCommandPort, 5600},
        };
        for (const Case &c : defaults)
            EXPECT_EQ(empty.value(c.key).toString(), c.value.toString()) << StationSettings::name(c.key).toStdString();
    }
    {
        // Written through plain QSettings in its own scope, so the file is flushed before
        // StationSettings reads it. The keys use the file's Settings and Network groups.
        QSettings raw(file, QSettings::IniFormat);
        raw.setValue(QStringLiteral("Settings/LastUser"), QStringLiteral("Ayşe"));
        raw.setValue(QStringLiteral("Network/BroadcastAddress"), QStringLiteral("127.0.0.1"));
        raw.setValue(QStringLiteral("Network/LiveEventPort"), 12001);
        raw.setValue(QStringLiteral("Network/PcBroadcastPort"), 70000);          // no port
        raw.setValue(QStringLiteral("Network/PanelBroadcastPort"), QStringLiteral("x"));
    }
    StationSettings settings(file);
    EXPECT_EQ(settings.text(Key::LastUser), QStringLiteral("Ayşe"));
    NetworkTargets t = settings.networkTargets();
    EXPECT_EQ(t.broadcastAddress, QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(t.liveEventPort, 12001);
    // 70000 is above the largest 16-bit port and "x" is not a number, so both ports fall back to
    // their defaults, 4114 and 4113.
    EXPECT_EQ(t.pcBroadcastPort, 4114);
    EXPECT_EQ(t.panelBroadcastPort, 4113);

    t.defaultCommandPort = 5700;
    // setNetworkTargets writes the whole set. A fresh reader therefore sees the changed command
    // port and still the live event port taken from the file.
    settings.setNetworkTargets(t);
    ASSERT_TRUE(settings.sync());
    EXPECT_EQ(StationSettings(file).networkTargets().defaultCommandPort, 5700);
    EXPECT_EQ(StationSettings(file).networkTargets().liveEventPort, 12001);
}
