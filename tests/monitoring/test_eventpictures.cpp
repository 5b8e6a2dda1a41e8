// Which file each picture frame shows for a row of the event list, on a
// SERVER and on a CLIENT that reaches the server's snapshots in different
// ways, and the placeholder the seeded data folders get.

#include "monitoring/eventpictures.h"
#include "settings/servername.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// gtest calls this to print a QString as quoted text in failure messages instead of raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::monitoring;

namespace {

// A null QVariant of string type stands for a database NULL, which differs from an empty or blank
// string in the cases below.
const QVariant kNull = QVariant(QMetaType::fromType<QString>());

// One row of the list of a kind: the passage lists carry both pictures, the
// undefined cards only the snapshot, the operations neither.
enum class Kind { Passage, UndefinedCard, Operation };

// Builds a single row of the given kind: passages carry Resim and Canli Resim, undefined cards
// only Canli Resim, and operations neither, so a missing column can be told apart from a blank
// value.
void oneRow(db::RowSet &rows, Kind kind, const QVariant &resim, const QVariant &canli, const QVariant &gecis)
{
    switch (kind) {
    case Kind::Passage:
        rows.setRows({"Kart ID", "Resim", "Canli Resim", "Gecis"}, {{1234, resim, canli, gecis}});
        break;
    case Kind::UndefinedCard:
        rows.setRows({"Kart ID", "Canli Resim", "Gecis"}, {{1234, canli, gecis}});
        break;
    case Kind::Operation:
        rows.setRows({"Panel ID", "Gecis"}, {{1, gecis}});
        break;
    }
}

// The table uses the mount-table format, where \040 is the escape for a space, so the second
// share's mount point reads "/media/srv snaps".
const QString kMounts = QStringLiteral(
    "/dev/sda1 / ext4 rw 0 0\n"
    "//SRV/Snapshots /media/srv\\040snaps cifs rw 0 0\n"
    "//SRV/Data /media/data cifs rw 0 0\n");

struct Station
{
    const char *name;
    bool server;
    const char *configured;
    const char *serverName;
    const char *snapshots;   // the folder the snapshots come from; empty: none
};

// A server takes <data>/Snapshots whatever it is given. A client takes its configured folder
// trimmed, with " /mnt/snaps/ " becoming "/mnt/snaps", or else the mount point of the server's
// Snapshots share, matching the host name in any case. With neither it gets an empty folder.
const Station kStations[] = {
    {"server", true, "", "", "/data/Snapshots"},
    {"server ignores the client's folder", true, "/elsewhere", "SRV", "/data/Snapshots"},
    {"client, configured folder", false, " /mnt/snaps/ ", "SRV", "/mnt/snaps"},
    {"client, share mounted", false, "", "SRV", "/media/srv snaps"},
    {"client, host in other case", false, "", "srv", "/media/srv snaps"},
    {"client, share not mounted", false, "", "OTHER", ""},
    {"client, no server name", false, "", "", ""},
};

TEST(EventPictures, EachStationReadsTheSnapshotsFromItsOwnPlace)
{
    for (const Station &s : kStations) {
        const PictureFolders f = stationPictureFolders(s.server, "/data", QString::fromUtf8(s.configured),
                                                       QString::fromUtf8(s.serverName), kMounts);
        // Every station, server or client, takes its photos from <data>/Resimler.
        EXPECT_EQ(f.photos, "/data/Resimler") << s.name;
        EXPECT_EQ(f.snapshots, QString::fromUtf8(s.snapshots)) << s.name;
    }
}

// Backslash share names count and the share name matches in any case. A subfolder of the share or
// an NFS export does not count. A later mount on the same point hides the share, and of two mounts
// of the share the later one wins.
TEST(EventPictures, AShareIsFoundOnlyWhereItIsStillMounted)
{
    struct
    {
        const char *table;
        const char *point;
    } cases[] = {
        {"//SRV/Snapshots /mnt/a cifs rw 0 0\n", "/mnt/a"},
        {"\\\\SRV\\snapshots /mnt/a cifs rw 0 0\n", "/mnt/a"},
        {"//SRV/Snapshots/sub /mnt/a cifs rw 0 0\n", ""},             // a folder of the share, not the share
        {"//SRV/Snapshots /mnt/a cifs rw 0 0\n//X/Y /mnt/a cifs rw 0 0\n", ""}, // mounted over
        {"//SRV/Snapshots /mnt/a cifs rw 0 0\n//SRV/Snapshots /mnt/b cifs rw 0 0\n", "/mnt/b"},
        {"SRV:/Snapshots /mnt/a nfs rw 0 0\n", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mountPointOfShare("SRV", "Snapshots", QString::fromUtf8(c.table)), QString::fromUtf8(c.point))
            << c.table;
}

TEST(EventPictures, ColumnValuesAreCutDownToBareFileNames)
{
    struct
    {
        const char *value;
        const char *bare;
    } cases[] = {
        {"ali.jpg", "ali.jpg"},       {"  ali.jpg  ", "ali.jpg"},     {"../../etc/passwd", "passwd"},
        {"..\\..\\boot.ini", "boot.ini"}, {"C:\\Resimler\\a.bmp", "a.bmp"}, {"/etc/shadow", "shadow"},
        {"sub/", ""},                 {"..", ""},                     {".", ""},
        {"   ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bareFileName(QString::fromUtf8(c.value)), QString::fromUtf8(c.bare)) << c.value;
}

// The frames, the width and the direction colour for one row on each view.
TEST(EventPictures, TheFramesFollowTheViewTheRowAndTheStation)
{
    const PictureFolders server{"/data/Resimler", "/data/Snapshots"};
    const PictureFolders mounted{"/data/Resimler", "/media/srv"};
    const PictureFolders unmounted{"/data/Resimler", ""};
    const QString noImage = "/data/Resimler/NoImage.jpg";
    // Narrow frames are for views with one picture and wide frames for side by side.
    const int narrow = kPictureBoxNarrowTwips;
    const int wide = kPictureBoxWideTwips;
    // A Gecis of 0 gives red, 1 gives green, and NULL gives an invalid colour.
    const QColor red(0xFF, 0x80, 0x80);
    const QColor green(0x80, 0xFF, 0x80);
    // Tab 1 shows the photo on the left, tab 2 the snapshot on the left, and tab 3 or any other
    // tab both. A blank or NULL value shows the placeholder, but an empty snapshot folder or a
    // folder-like value shows nothing. The file is not checked for existence.
    struct
    {
        const char *what;
        Kind kind;
        QVariant resim, canli, gecis;
        const PictureFolders *folders;
        int tab;
        QString left, right;
        int width;
        QColor direction;
    } cases[] = {
        {"photo", Kind::Passage, "ali.jpg", "s1.jpg", 0, &server, 1, "/data/Resimler/ali.jpg", "", narrow, red},
        {"snapshot on the left", Kind::Passage, "ali.jpg", "s1.jpg", 0, &server, 2, "/data/Snapshots/s1.jpg", "", narrow, red},
        {"both", Kind::Passage, "ali.jpg", "s1.jpg", 1, &server, 3, "/data/Resimler/ali.jpg", "/data/Snapshots/s1.jpg", wide, green},
        {"tab out of range is both", Kind::Passage, "ali.jpg", "s1.jpg", 2, &server, 7, "/data/Resimler/ali.jpg", "/data/Snapshots/s1.jpg", wide, green},
        {"trailing blanks", Kind::Passage, "ali.jpg   ", "s1.jpg   ", 0, &server, 3, "/data/Resimler/ali.jpg", "/data/Snapshots/s1.jpg", wide, red},
        {"client share", Kind::Passage, "ali.jpg", "s1.jpg", 0, &mounted, 3, "/data/Resimler/ali.jpg", "/media/srv/s1.jpg", wide, red},
        {"client without share", Kind::Passage, "ali.jpg", "s1.jpg", 0, &unmounted, 3, "/data/Resimler/ali.jpg", "", wide, red},
        {"client without share, view 2", Kind::Passage, "ali.jpg", "s1.jpg", 0, &unmounted, 2, "", "", narrow, red},
        {"blank photo", Kind::Passage, "  ", "s1.jpg", 0, &server, 1, noImage, "", narrow, red},
        {"Null photo and snapshot", Kind::Passage, kNull, kNull, 0, &server, 3, noImage, noImage, wide, red},
        {"Null snapshot on a client without share", Kind::Passage, "a.jpg", kNull, 0, &unmounted, 3, "/data/Resimler/a.jpg", noImage, wide, red},
        {"missing file is still its own name", Kind::Passage, "gone.jpg", "gone.jpg", 0, &server, 3, "/data/Resimler/gone.jpg", "/data/Snapshots/gone.jpg", wide, red},
        {"a path in the column", Kind::Passage, "../../etc/passwd", "..\\Config.cfg", 0, &server, 3, "/data/Resimler/passwd", "/data/Snapshots/Config.cfg", wide, red},
        {"a folder in the column", Kind::Passage, "sub/", "..", 0, &server, 3, "", "", wide, red},
        {"undefined card, photo view", Kind::UndefinedCard, {}, "u.jpg", 1, &server, 1, "", "", narrow, green},
        {"undefined card, snapshot view", Kind::UndefinedCard, {}, "u.jpg", 1, &server, 2, "/data/Snapshots/u.jpg", "", narrow, green},
        {"undefined card, both", Kind::UndefinedCard, {}, "u.jpg", 0, &server, 3, "", "/data/Snapshots/u.jpg", wide, red},
        {"operation, both", Kind::Operation, {}, {}, 1, &server, 3, "", "", wide, green},
        {"operation without direction", Kind::Operation, {}, {}, kNull, &server, 1, "", "", narrow, QColor()},
    };
    for (const auto &c : cases) {
        db::RowSet rows;
        oneRow(rows, c.kind, c.resim, c.canli, c.gecis);
        // Row 0 is the only row; monitorPictureView maps the tab number to its view.
        const MonitorPictures p = monitorPictures(rows, 0, monitorPictureView(c.tab), *c.folders);
        EXPECT_FALSE(p.emptyList) << c.what;
        EXPECT_EQ(p.left, c.left) << c.what;
        EXPECT_EQ(p.right, c.right) << c.what;
        EXPECT_EQ(p.boxWidthTwips, c.width) << c.what;
        EXPECT_EQ(p.direction, c.direction) << c.what;
    }
}

// Only an empty list sets emptyList. A row of −1, or one past the end, still gets a wide frame
// with no pictures and no direction.
TEST(EventPictures, AnEmptyListOrNoCurrentRowShowsNothing)
{
    const PictureFolders server{"/data/Resimler", "/data/Snapshots"};
    db::RowSet rows;
    rows.setRows({"Resim", "Canli Resim", "Gecis"}, {});
    EXPECT_TRUE(monitorPictures(rows, -1, MonitorPictureView::SideBySide, server).emptyList);

    rows.setRows({"Resim", "Canli Resim", "Gecis"}, {{"a.jpg", "s.jpg", 0}});
    for (int row : {-1, 1}) {
        const MonitorPictures p = monitorPictures(rows, row, MonitorPictureView::SideBySide, server);
        EXPECT_FALSE(p.emptyList);
        EXPECT_EQ(p.left, "");
        EXPECT_EQ(p.right, "");
        EXPECT_EQ(p.boxWidthTwips, kPictureBoxWideTwips);
        EXPECT_FALSE(p.direction.isValid());
    }
}

// Seeding writes Resimler/NoImage.jpg as a square picture that loads. Seeding again leaves a file
// already there untouched, so the 10×10 picture survives.
TEST(EventPictures, TheSeededPlaceholderIsAPictureAndASitesOwnIsKept)
{
    QTemporaryDir dir;
    ASSERT_TRUE(seedNoImage(dir.path()));
    const QString file = noImageFile(dir.path());
    EXPECT_EQ(file, QDir(dir.path()).filePath("Resimler/NoImage.jpg"));
    const QImage image(file);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), image.height());

    QImage own(10, 10, QImage::Format_RGB32);
    own.fill(Qt::blue);
    ASSERT_TRUE(own.save(file, "JPG"));
    ASSERT_TRUE(seedNoImage(dir.path()));
    EXPECT_EQ(QImage(file).size(), QSize(10, 10));
}

} // namespace
