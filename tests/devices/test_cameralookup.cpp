#include "devices/cameraicon.h"
#include "devices/cameralookup.h"
#include "database/schema.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

class CameraLookup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("m.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
    }

    QTemporaryDir dir;
    db::Database db;
};

} // namespace

TEST_F(CameraLookup, TheFirstCameraOfTheDoorByNumber)
{
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Panel ID], [Kapi ID]) VALUES "
                                       "(9, 3, 2), (4, 3, 2), (5, 3, 1), (6, 12, 2)"))
                    .ok());
    const struct
    {
        int panel, door, camera;
    } cases[] = {{3, 2, 4}, {3, 1, 5}, {3, 3, 0}, {12, 2, 6}, {2, 3, 0}, {0, 0, 0}, {-1, 2, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(devices::CheckCamera(db, c.panel, c.door), c.camera) << c.panel << "/" << c.door;

    // A failing query counts as no camera.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE Cameras")).ok());
    EXPECT_EQ(devices::CheckCamera(db, 3, 2), 0);
}

// The whole board's cameras in one read find for every door what the
// door's own query finds, stored values of odd kinds included; a read that
// fails is a failure, not a board without cameras.
TEST_F(CameraLookup, OneReadForEveryDoorFindsWhatEachDoorsQueryFinds)
{
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Panel ID], [Kapi ID]) VALUES "
                                       // two cameras on a door: the lower number
                                       "(9, 3, 2), (4, 3, 2), (5, 3, 1), (6, 12, 2), "
                                       // the first by number is out of range: no camera
                                       "(-40000, 7, 1), (8, 7, 1), "
                                       // numbers before texts; a text is no number
                                       "('abc', 8, 1), (10, 8, 1), ('def', 9, 1), "
                                       // keys as texts: digits become numbers, others match no door
                                       "(12, '4', '3'), (13, 'x', 1), (14, 5, NULL), (15, 2.5, 1)"))
                    .ok());
    const db::Result<devices::DoorCameras> read = devices::camerasOfDoors(db);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value().cameraOf(3, 2), 4);
    EXPECT_EQ(read.value().cameraOf(8, 1), 10);
    EXPECT_EQ(read.value().cameraOf(4, 3), 12);
    for (int panel = -1; panel <= 13; ++panel)
        for (int door = 0; door <= 4; ++door)
            EXPECT_EQ(read.value().cameraOf(panel, door), devices::CheckCamera(db, panel, door))
                << panel << "/" << door;

    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE Cameras")).ok());
    EXPECT_FALSE(devices::camerasOfDoors(db).ok());
}

TEST(CameraIcon, SeedingWritesAnIconOnceAndKeepsTheSitesOwn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(devices::seedCameraIcon(dir.path()));
    const QString path = devices::cameraIconFile(dir.path());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Resimler/Cam1.ico")));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("ico"));
    const QImage icon = reader.read();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(32, 32));
    // Something is drawn, and the corners stay transparent.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(icon.pixel(16, 18)), 200);

    // A site's own icon is left alone.
    QFile own(path);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly | QIODevice::Truncate));
    own.write("own");
    own.close();
    EXPECT_TRUE(devices::seedCameraIcon(dir.path()));
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), QByteArray("own"));
}
