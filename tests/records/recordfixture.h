#pragma once

// A real main database in a temporary folder, fake panels on loopback in
// chosen slots, scripted questions and log-in, and recorders for the
// progress lines, the beep, the progress bar and the busy state: what the
// record download tests share.

#include "fakepanel.h"
#include "loopbackpanels.h"
#include "panels/panellistmodel.h"
#include "panels/paneloperationrun.h"
#include "panels/panelselection.h"
#include "panels/paneltable.h"
#include "protocol/commandchannel.h"
#include "protocol/offlinerecords.h"
#include "records/downloadfeedback.h"
#include "records/recorddownload.h"
#include "runrecorders.h"
#include "schemafixture.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace vt::test {

struct RecordingLabel final : records::StatusLabel
{
    void setText(const QString &t) override
    {
        current = t;
        texts << t;
        if (onText)
            onText(t);
    }
    void paintNow(const QString &t) override
    {
        current = t;
        painted << t;
    }
    QString text() const override { return current; }
    QString current;
    QStringList texts;
    QStringList painted;
    // Called with every line set, e.g. to act at a step of a download.
    std::function<void(const QString &)> onText;
};

struct RecordingBeeper final : records::Beeper
{
    void beep() override { ++beeps; }
    int beeps = 0;
};

struct RecordingBar final : panels::RunProgress
{
    void showProgress(int maximum) override
    {
        events << QStringLiteral("show %1").arg(maximum);
        visible = true;
    }
    void setProgressValue(int value) override { last = value; }
    void hideProgress() override
    {
        events << QStringLiteral("hide");
        visible = false;
    }
    QStringList events;
    int last = 0;
    bool visible = false;
};

// A copy of the real schema's database; the tests talk to it on their own
// connection (short busy timeout, so a held lock fails fast).
class RecordDb
{
public:
    RecordDb()
    {
        EXPECT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("VT480_DB200.db"));
        db::OpenOptions options;
        options.busyTimeoutMs = 100;
        db = vt::test::copySchemaDatabase(path, options);
        EXPECT_TRUE(db.isOpen());
    }

    void exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(db.connection());
        ASSERT_TRUE(q.prepare(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        for (const QVariant &v : values)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }

    QVariant value(const QString &sql)
    {
        QSqlQuery q(db.connection());
        if (!q.exec(sql) || !q.next())
            return {};
        return q.value(0);
    }

    int accessRows() { return value(QStringLiteral("SELECT COUNT(*) FROM AccessDatas")).toInt(); }
    // Rows whose card is the one their card holder has in Users.
    int rowsWithTheirCard()
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM AccessDatas AS a WHERE a.[Kart ID] = "
                                    "(SELECT u.[Kart ID] FROM Users AS u WHERE u.ID = a.ID)"))
            .toInt();
    }

    void addUser(int id, qint64 card, int kind = 0)
    {
        exec(QStringLiteral("INSERT INTO Users (ID, [Kart ID], [Kullanici Tipi]) VALUES (?, ?, ?)"), {id, card, kind});
    }

    QString accessFile() const { return dir.filePath(QStringLiteral("AccessFile.txt")); }
    QStringList accessFileLines() const
    {
        QFile f(accessFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir dir;
    QString path;
    db::Database db;
};

// A record body at 2025-03-17 08:00 plus `second` seconds.
inline QByteArray body(int door, int direction, int code, int user, int second = 0)
{
    return fake::FakePanel::recordBody(door, direction, code, user,
                                       QDateTime(QDate(2025, 3, 17), QTime(8, 0)).addSecs(second));
}

// n granted records, users 1..50 in turn, one second apart from `first`.
inline QList<QByteArray> bodies(int n, int first = 0)
{
    QList<QByteArray> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << body(1 + i % 4, 1 + i % 2, 1, 1 + i % 50, first + i);
    return out;
}

class DownloadFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        channel.setTiming(protocol::ChannelTiming::fast(0.05));
        channel.setBusyIndicator(&busy);
        session.loggedInAs(QStringLiteral("admin"), true);
        for (int id = 1; id <= 50; ++id)
            store.addUser(id, 1000 + id);
    }

    static int serialHigh() { return 0x4C; }

    // A fake panel in `slot`: serial 4C + slot, panel number = slot.
    fake::FakePanel &addPanel(int slot)
    {
        fake::FakePanel &ref = test::addLoopbackPanel(table, fakes, slot, serialHigh());
        lists.writeRows(table, panels::StationAccess::serverStation());
        return ref;
    }

    // A configured slot whose loopback port nobody listens on.
    void addUnreachable(int slot)
    {
        const quint16 port = test::unusedLoopbackPort();
        ASSERT_NE(port, 0);
        configure(slot, port);
    }

    void configure(int slot, int port)
    {
        test::configureLoopbackSlot(table, slot, port, serialHigh());
        lists.writeRows(table, panels::StationAccess::serverStation());
    }

    // "%EM" unanswered `times` times, then acknowledged (the fake keeps its
    // records; the tests count the frames).
    static void refuseErase(fake::FakePanel &p, int times)
    {
        auto left = std::make_shared<int>(times);
        p.setScript("EM", [left](const fake::ReceivedFrame &f) {
            if ((*left)-- > 0)
                return fake::Answer{};
            return fake::Answer{fake::FakePanel::reply(f, "O")};
        });
    }

    records::RecordServices services()
    {
        return {.run = {store.db, channel, selection, messages, gate, &bar, &cancel},
                .buffer = &buffer,
                .beeper = &beeper,
                .accessFileFolder = store.dir.path(),
                .updateAccessFile = [this] { return updateAccessFile; },
                .refreshAccessView =
                    [this] {
                        ++refreshes;
                        if (afterRefresh)
                            afterRefresh();
                    }};
    }

    int frames(int slot, const char *code) { return int(fakes.at(slot)->framesWithCode(code).size()); }

    RecordDb store;
    PanelTable table;
    panels::PanelListModel lists;
    ScriptedMessages messages;
    panels::StationAccess station = panels::StationAccess::serverStation();
    panels::OpenPanelSettingsEditor openEditor;
    panels::PanelSelection selection{table, lists, station, messages, openEditor};
    protocol::CommandChannel channel;
    RecordingBusy busy;
    OperatorSession session;
    std::function<void()> login;
    SupervisorGate gate{session, messages, [this] {
                            if (login)
                                login();
                        }};
    RecordingBar bar;
    RecordingBeeper beeper;
    RecordingLabel lblProcess;
    int cancel = 0;
    protocol::OfflineRecordBuffer buffer;
    bool updateAccessFile = false;
    int refreshes = 0;
    std::function<void()> afterRefresh;
    std::map<int, std::unique_ptr<fake::FakePanel>> fakes;
};

} // namespace vt::test
