// Which files the two picture boxes of a report window load for a row.

#include "reports/reportpictures.h"

#include <QDir>
#include <gtest/gtest.h>
#include <memory>

// Lets googletest print a QString in a failure message as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::reports;
using monitoring::stationPictureFolders;

namespace {

const QString kData = QStringLiteral("/opt/vt480");
// One line in mount-table form: the server's Snapshots share mounted at /mnt/vtsnap over cifs.
const QString kShareMounted = QStringLiteral("//vtserver/Snapshots /mnt/vtsnap cifs rw 0 0\n");

// Builds one row per photo name, IDs from 17, with Resim and Canli Resim taken by index; both
// lists must be the same length.
std::unique_ptr<db::RowSet> reportRows(const QList<QVariant> &resim, const QList<QVariant> &canli)
{
    QList<db::Row> rows;
    for (int i = 0; i < resim.size(); ++i)
        rows << db::Row{17 + i, QStringLiteral("Ali"), resim.at(i), canli.at(i)};
    auto set = std::make_unique<db::RowSet>();
    set->setRows({QStringLiteral("ID"), QStringLiteral("Adi"), QStringLiteral("Resim"), QStringLiteral("Canli Resim")},
                rows);
    return set;
}

TEST(ReportPictures, PhotoAndSnapshotForTheCurrentRow)
{
    const QString noImage = kData + QStringLiteral("/Resimler/NoImage.jpg");
    // The server reads both pictures from its own data folder: photos under Resimler, snapshots
    // under Snapshots.
    const monitoring::PictureFolders server = stationPictureFolders(true, kData, {}, {}, {});
    // A client given the server's name and a mount table naming its share reads snapshots through
    // the mount point.
    const monitoring::PictureFolders clientShare =
        stationPictureFolders(false, kData, {}, QStringLiteral("vtserver"), kShareMounted);
    // The same client with no mount text has nowhere to read snapshots from.
    const monitoring::PictureFolders clientNoShare =
        stationPictureFolders(false, kData, {}, QStringLiteral("vtserver"), QString());
    struct Case
    {
        const char *what;
        QVariant resim;
        QVariant canli;
        monitoring::PictureFolders folders;
        ReportPictures want;
    };
    // A missing or blank photo name gives NoImage.jpg, as does an empty snapshot name on a station
    // that can reach snapshots; a client without the share gets an empty snapshot path even when a
    // name is stored.
    const Case cases[] = {
        {"photo present, no snapshot", "ali.jpg", "", server,
         {kData + "/Resimler/ali.jpg", noImage}},
        {"photo Null", QVariant(), QVariant(), server, {noImage, noImage}},
        {"photo blank", "   ", "", server, {noImage, noImage}},
        {"snapshot on a SERVER", "ali.jpg", "snap1.jpg", server,
         {kData + "/Resimler/ali.jpg", kData + "/Snapshots/snap1.jpg"}},
        {"snapshot on a CLIENT through the share; the photo is the station's own", "ali.jpg", "snap1.jpg",
         clientShare, {kData + "/Resimler/ali.jpg", "/mnt/vtsnap/snap1.jpg"}},
        {"CLIENT without the share: the snapshot box stays empty", "ali.jpg", "snap1.jpg", clientNoShare,
         {kData + "/Resimler/ali.jpg", ""}},
        {"a name with a folder is cut to its bare name", "../../etc/passwd", "..\\x\\snap2.jpg", server,
         {kData + "/Resimler/passwd", kData + "/Snapshots/snap2.jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is a one-row set read at row 0.
        const auto rows = reportRows({c.resim}, {c.canli});
        EXPECT_EQ(reportPictures(*rows, 0, c.folders), c.want);
    }
}

TEST(ReportPictures, NoCurrentRowLeavesBothBoxesEmpty)
{
    const monitoring::PictureFolders server = stationPictureFolders(true, kData, {}, {}, {});
    // An empty set has no row 0, so both boxes come back empty.
    const auto empty = reportRows({}, {});
    EXPECT_EQ(reportPictures(*empty, 0, server), ReportPictures{});
    const auto rows = reportRows({"a.jpg", "b.jpg"}, {"", "s.jpg"});
    // Both -1 and 2 fall outside the two rows, one below and one past the end.
    for (int row : {-1, 2})
        EXPECT_EQ(reportPictures(*rows, row, server), ReportPictures{}) << row;
    // Moving away and back shows the first row's pictures again.
    const ReportPictures first = reportPictures(*rows, 0, server);
    const ReportPictures second = reportPictures(*rows, 1, server);
    EXPECT_NE(first.photo, second.photo);
    EXPECT_NE(first.snapshot, second.snapshot);
    // Each call reads the row afresh; nothing carries over from the earlier call.
    EXPECT_EQ(reportPictures(*rows, 0, server), first);
}

} // namespace
