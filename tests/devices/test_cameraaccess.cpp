/*
 * Checks camera access end to end: reading rows of the Cameras table into typed records whose
 * blank log-in columns fall back to the station's defaults, fetching snapshots over HTTP from a
 * fake camera server, and a scripted SDK fake beside the program's own backend without the
 * library. CameraRows gives each test a fresh main database in a temporary directory and fills the
 * 13 camera columns through insert(). CameraFetch starts a listening fake camera with fixed
 * credentials, and request() aims a fetch at it with the same credentials. Fetch tests cover the
 * outcome and status for each answer, the byte cap at its exact boundary, credentials sent only
 * after a 401 challenge, the deadline, aborting, and a closed port.
 */
#include "devices/cameraaccess.h"
#include "database/schema.h"
#include "fakecamera.h"
#include "fakecamerasdk.h"
#include "platform/httpfetch.h"
#include "settings/stationsettings.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace vt;
using namespace std::chrono_literals;
using Outcome = HttpFetchResult::Outcome;
using Behaviour = fake::FakeCamera::Behaviour;

namespace {

// Each test builds its own database file, so rows and dropped tables never carry over into another
// test.
class CameraRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("m.db")));
        // A fatal assertion in SetUp skips the test body, so no test runs against an unset db.
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
    }
    // The tuple text must list the 13 columns in the order named here. A failed insert ends only
    // this helper, not the calling test.
    void insert(const QString &values)
    {
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Cameras ([Kamera No], [Kamera Adi], [Kamera Tipi], "
                                           "[IP Adres], [TCP Port], [Kamera Admin], [Kamera Password], "
                                           "[Panel ID], [Kapi ID], [Geciste Resim Kayit], "
                                           "[Antipassback Resim Kayit], [Engellenen Resim Kayit], "
                                           "[Tanimsiz Resim Kayit]) VALUES ") +
                            values)
                        .ok());
    }
    // dir is declared before db, so db is destroyed first and the file is closed before the
    // directory is removed.
    QTemporaryDir dir;
    db::Database db;
};

TEST_F(CameraRows, BlankColumnsTakeTheDefaultOfTheirKindAndValuesAreTrimmed)
{
    // Per row: 1 has NULL credentials and kind 1, so it gets both HTTP defaults. 2 has
    // whitespace-only credentials, which count as blank, and kind 2 takes the SDK password. 3
    // keeps its trimmed ' op '/' pw '. 4 keeps its user and takes the SDK password. Kind 3 (row 5)
    // and NULL kind (row 6) give no kind and fall back to the HTTP password.
    insert(QStringLiteral("(1, ' Kapi ', 1, ' 10.1.1.5 ', 80, NULL, NULL, 3, 1, -1, 0, 1, -1), "
                          "(2, 'b', 2, '127.0.0.1', 8000, '   ', '  ', 3, 2, 0, -1, -1, 0), "
                          "(3, 'c', 1, 'x', NULL, ' op ', ' pw ', 4, 1, 0, 0, 0, 0), "
                          "(4, 'd', 2, 'x', 8000, 'op', NULL, 4, 2, 0, 0, 0, 0), "
                          "(5, 'e', 3, 'x', 1, NULL, NULL, 4, 3, 0, 0, 0, 0), "
                          "(6, 'f', NULL, 'x', 1, NULL, 'p', 4, 4, 0, 0, 0, 0)"));
    // A default-constructed CameraDefaults carries the same user and passwords as a station with
    // no settings file.
    const devices::CameraDefaults defaults;   // the built-in ones
    const struct
    {
        int number;
        const char *user, *password;
        std::optional<devices::CameraKind> kind;
    } cases[] = {
        {1, "nbxha", "nbxha", devices::CameraKind::HttpCamera},
        {2, "nbxha", "80761", devices::CameraKind::SdkCamera},
        {3, "op", "pw", devices::CameraKind::HttpCamera},
        {4, "op", "80761", devices::CameraKind::SdkCamera},
        {5, "nbxha", "nbxha", std::nullopt},
        {6, "nbxha", "p", std::nullopt},
    };
    for (const auto &c : cases) {
        const auto row = devices::readCamera(db, c.number);
        ASSERT_TRUE(row) << c.number;
        // credentialsOf picks the password by the row's kind, so the same blank column yields
        // different defaults for rows 1 and 2.
        const auto cred = devices::credentialsOf(*row, defaults);
        EXPECT_EQ(cred.user, QString::fromUtf8(c.user)) << c.number;
        EXPECT_EQ(cred.password, QString::fromUtf8(c.password)) << c.number;
        EXPECT_EQ(row->cameraKind(), c.kind) << c.number;
    }
    const auto first = devices::readCamera(db, 1);
    EXPECT_EQ(first->name, QStringLiteral("Kapi"));
    EXPECT_EQ(first->address, QStringLiteral("10.1.1.5"));
    EXPECT_EQ(first->tcpPort, 80);
    // A NULL port reads as an empty optional, not as 0.
    EXPECT_EQ(devices::readCamera(db, 3)->tcpPort, std::nullopt);
    // Only -1 sets a snapshot flag.
    EXPECT_TRUE(first->snapshotOnAccess);
    // Row 1 holds -1, 0, 1, -1 in the four flag columns, so the 1 in the denied column leaves that
    // flag off.
    EXPECT_FALSE(first->snapshotOnDenied);
    EXPECT_TRUE(first->snapshotOnUnknown);
    EXPECT_TRUE(devices::readCamera(db, 2)->snapshotOnAntipassback);
    // The snapshot URL is built from the address alone, with a fixed path and no port or
    // credentials.
    EXPECT_EQ(devices::snapshotUrl(first->address), QStringLiteral("http://10.1.1.5/jpg/image.jpg"));

    // No such camera, no table: no row.
    EXPECT_FALSE(devices::readCamera(db, 7));
    // With the table dropped, readCamera answers with an empty result rather than an error the
    // test would have to catch.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE Cameras")).ok());
    EXPECT_FALSE(devices::readCamera(db, 1));
}

TEST_F(CameraRows, TheBuiltInLogInIsTheStationsSetting)
{
    // The ini file does not exist yet, so the first StationSettings sees only its built-in
    // defaults.
    const QString file = dir.filePath(QStringLiteral("VT-480.ini"));
    {
        // This scope ends the first settings object before QSettings writes the same file.
        StationSettings settings(file);
        const auto d = devices::CameraDefaults::from(settings);
        EXPECT_EQ(d.user, QStringLiteral("nbxha"));
        EXPECT_EQ(d.httpPassword, QStringLiteral("nbxha"));
        EXPECT_EQ(d.sdkPassword, QStringLiteral("80761"));
    }
    {
        // QSettings syncs when it is destroyed, so its own scope puts both keys on disk before the
        // second StationSettings reads the file.
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Cameras/DefaultUser"), QStringLiteral("site"));
        ini.setValue(QStringLiteral("Cameras/SdkDefaultPassword"), QStringLiteral("9999"));
    }
    StationSettings settings(file);
    // Camera 2 is of the SDK kind with NULL credentials, so it takes the overridden user and SDK
    // password together.
    insert(QStringLiteral("(2, 'b', 2, 'x', 1, NULL, NULL, 3, 2, 0, 0, 0, 0)"));
    const auto cred = devices::credentialsOf(*devices::readCamera(db, 2), devices::CameraDefaults::from(settings));
    EXPECT_EQ(cred.user, QStringLiteral("site"));
    EXPECT_EQ(cred.password, QStringLiteral("9999"));
}

class CameraFetch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The colon in the password forces the credentialed URL in a later test to percent-encode
        // it.
        camera.setCredentials(QStringLiteral("admin"), QStringLiteral("s3cr:t"));
        // address() is only meaningful after listen() succeeds, and request() depends on it.
        ASSERT_TRUE(camera.listen());
    }
    HttpFetchRequest request(const QString &path = QStringLiteral("/jpg/image.jpg"))
    {
        HttpFetchRequest r;
        r.url = QUrl(QStringLiteral("http://") + camera.address() + path);
        r.user = QStringLiteral("admin");
        r.password = QStringLiteral("s3cr:t");
        return r;
    }
    fake::FakeCamera camera;
};

TEST_F(CameraFetch, EachAnswerOfTheCameraGivesItsOutcome)
{
    const struct
    {
        const char *name;
        Behaviour behaviour;
        const char *password;
        Outcome outcome;
        int status;
        bool jpeg;
    } cases[] = {
        {"picture", Behaviour::Answer, "s3cr:t", Outcome::Done, 200, true},
        {"wrong password", Behaviour::Answer, "nope", Outcome::Done, 401, false},
        {"html instead", Behaviour::Html, "s3cr:t", Outcome::Done, 200, false},
        {"not found", Behaviour::NotFound, "s3cr:t", Outcome::Done, 404, false},
        {"oversized", Behaviour::Oversized, "s3cr:t", Outcome::TooLarge, 0, false},
        {"refused", Behaviour::Refuse, "s3cr:t", Outcome::Failed, 0, false},
    };
    for (const auto &c : cases) {
        camera.setBehaviour(c.behaviour);
        HttpFetchRequest r = request();
        // A wrong password still ends as Done with status 401. HTTP error statuses are results,
        // not failures; only transport problems change the outcome.
        r.password = QString::fromUtf8(c.password);
        const HttpFetchResult result = fetchAndWait(r);
        EXPECT_EQ(result.outcome, c.outcome) << c.name << " " << result.error.toStdString();
        EXPECT_EQ(result.status, c.status) << c.name;
        // isOk200 holds only for Done with status 200, so the HTML case with status 200 still
        // passes it even though its body is no picture.
        EXPECT_EQ(result.isOk200(), c.outcome == Outcome::Done && c.status == 200) << c.name;
        EXPECT_EQ(!QImage::fromData(result.body, "JPG").isNull(), c.jpeg) << c.name;
        // A transfer that does not finish as Done never hands over partial body bytes.
        if (c.outcome != Outcome::Done) {
            EXPECT_TRUE(result.body.isEmpty()) << c.name;
        }
    }
}

TEST_F(CameraFetch, TheCapHoldsForABodyThatAnnouncesNoLength)
{
    camera.setBehaviour(Behaviour::Oversized);
    camera.setOversizeBytes(300 * 1024);
    HttpFetchRequest r = request();
    // Taken means the cap is compared with the bytes received: 300 KiB against a 300 KiB cap
    // passes, and one byte less fails.
    r.maxBytes = 300 * 1024;   // exactly the cap: taken
    EXPECT_EQ(fetchAndWait(r).outcome, Outcome::Done);
    r.maxBytes = 300 * 1024 - 1;
    EXPECT_EQ(fetchAndWait(r).outcome, Outcome::TooLarge);
}

TEST_F(CameraFetch, CredentialsGoOnlyInAnswerToTheChallengeNeverInTheAddress)
{
    EXPECT_TRUE(fetchAndWait(request()).isOk200());
    EXPECT_TRUE(fetchAndWait(request(QStringLiteral("/"))).isOk200());
    // Two fetches give at least three requests, because the first must be answered with a
    // challenge before the authorised retry.
    ASSERT_GE(camera.requests().size(), 3);
    // The first request asks without credentials; they follow the 401.
    EXPECT_TRUE(camera.requests().first().header("Authorization").isEmpty());
    for (const auto &req : camera.requests()) {
        // The request line is checked for the user, part of the password, and '@', which would
        // mark user info embedded in the URL.
        EXPECT_FALSE(req.line.contains("admin")) << req.line.constData();
        EXPECT_FALSE(req.line.contains("s3cr")) << req.line.constData();
        EXPECT_FALSE(req.line.contains('@')) << req.line.constData();
    }

    // An address that carries credentials is not sent at all.
    camera.clearRequests();
    HttpFetchRequest r = request();
    // User info carried in the URL, with the password's colon encoded as %3A.
    r.url = QUrl(QStringLiteral("http://admin:s3cr%3At@") + camera.address() + QStringLiteral("/jpg/image.jpg"));
    const HttpFetchResult refused = fetchAndWait(r);
    // Refused is kept apart from Failed, and the error text must not repeat the password.
    EXPECT_EQ(refused.outcome, Outcome::Refused);
    EXPECT_FALSE(refused.error.contains(QStringLiteral("s3cr")));
    // The short wait gives any stray connection time to reach the camera before the test asserts
    // that none came.
    QTest::qWait(50);
    EXPECT_TRUE(camera.requests().isEmpty());
}

TEST_F(CameraFetch, ALateCameraEndsAtTheDeadlineAndNothingNests)
{
    camera.setBehaviour(Behaviour::Late);
    // The 2 s answer delay is far past the 150 ms deadline, so only the timeout can end the fetch.
    camera.setDelay(2s);
    HttpFetchRequest r = request();
    r.timeout = 150ms;
    HttpFetcher fetcher;
    HttpFetch *fetch = fetcher.get(r);
    // The spy connects after get() returns, so a finished emitted synchronously would be lost. The
    // count of 0 checks exactly that.
    QSignalSpy finished(fetch, &HttpFetch::finished);
    // Never from inside get(): the caller connects first.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(fetch->isRunning());
    // The 5 s wait is only an upper bound; TimedOut arrives long before the camera would answer.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(fetch->result().outcome, Outcome::TimedOut);
    EXPECT_EQ(finished.count(), 1);

    // An owner may end a transfer; finished still comes, once.
    HttpFetch *second = fetcher.get(r);
    QSignalSpy secondDone(second, &HttpFetch::finished);
    // The abort comes before the event loop has run, and it must still produce exactly one
    // finished signal.
    second->abort();
    ASSERT_TRUE(secondDone.wait(1000));
    EXPECT_EQ(second->result().outcome, Outcome::Aborted);
    // The extra wait catches a second emission, if there were one.
    QTest::qWait(50);
    EXPECT_EQ(secondDone.count(), 1);

    // Nobody listening: a connection is refused.
    camera.close();
    // A closed port gives Failed, not Refused, which is kept for a request rejected before it is
    // sent.
    EXPECT_EQ(fetchAndWait(request()).outcome, Outcome::Failed);
}

TEST(FakeCameraSdk, ScriptedHandlesAndARecordWithoutPasswords)
{
    fake::FakeCameraSdk sdk;
    CameraDeviceInfo info;
    EXPECT_EQ(sdk.NET_DVR_Init(), 1);
    // Logins are scripted: the first returns handle 0 and the second returns 1.
    EXPECT_EQ(sdk.NET_DVR_Login_V30("127.0.0.1", 8000, "op", "pw", info), 0);
    EXPECT_EQ(sdk.NET_DVR_Login_V30("127.0.0.1", 8000, "op", "pw", info), 1);
    CameraClientInfo client;
    EXPECT_EQ(sdk.NET_DVR_RealPlay_V30(0, client, RealDataCallback, nullptr, true), 100);
    // playResult scripts what RealPlay returns. It is 100 by default, and -1 here makes the next
    // call fail.
    sdk.playResult = -1;
    EXPECT_EQ(sdk.NET_DVR_RealPlay_V30(1, client, RealDataCallback, nullptr, true), -1);
    // The call log records host, port and user but not the password, which only lastPassword keeps
    // for checking.
    EXPECT_TRUE(sdk.calls.join(QLatin1Char('\n')).contains(QStringLiteral("login 127.0.0.1:8000 op")));
    EXPECT_FALSE(sdk.calls.join(QLatin1Char('\n')).contains(QStringLiteral("pw")));
    EXPECT_EQ(sdk.lastPassword, QByteArray("pw"));

    // The program's own backend, without the library, fails every call.
    CameraSdk none;
    // Without the library, Init answers 0, Login and RealPlay answer -1, and Capture answers
    // false.
    EXPECT_EQ(none.NET_DVR_Init(), 0);
    EXPECT_EQ(none.NET_DVR_Login_V30("127.0.0.1", 8000, "op", "pw", info), -1);
    EXPECT_EQ(none.NET_DVR_RealPlay_V30(0, client, RealDataCallback, nullptr, true), -1);
    EXPECT_FALSE(none.NET_DVR_CaptureJPEGPicture(0, 1, {}, QStringLiteral("/nonexistent/x.jpg")));
}

} // namespace
