// Saving one card holder in a Users table of 20,000 rows: the gated save
// with its checks and Null fills, one transaction, the lookups, the editor's
// rows and the list read again, and both standing on the saved card holder.
// Measured against one raw read of the list query over the same rows: the
// counter x_raw_list_read says how many raw reads one save costs (target:
// at most 3). Beside it, the floor of any save: the same card holder's name
// written by one bare single-row UPDATE committed on its own, in turn with
// the save, which goes first every other turn. The file is in the rollback
// journal, as every station runs it.

#include "alternate.h"
#include "runtempdir.h"
#include "startingfile.h"
#include "cardholders/cardholdereditor.h"
#include "cardholders/cardholderlist.h"
#include "database/schema.h"
#include "mainwindow/maincontext.h"
#include "database/views.h"
#include "platform/clock.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace vt;
using namespace vt::cardholders;

namespace {

constexpr int kUsers = 20'000;

struct Station
{
    bench::RunTempDir dir;
    db::Database db;
    QString error;
};

Station &station()
{
    static Station *s = [] {
        auto *s = new Station;
        auto created = schema::createMainDatabase(s->dir.filePath(QStringLiteral("VT480_DB200.db")),
                                                  bench::rollbackJournal());
        if (!created) {
            s->error = created.error();
            return s;
        }
        s->db = std::move(created.value());
        db::Database &db = s->db;
        db.exec(QStringLiteral("INSERT INTO Sirketler (Adi) VALUES ('Veltrano'), ('Acme')"));
        db.exec(QStringLiteral("INSERT INTO Departmanlar (Adi) VALUES ('Bilgi Islem'), ('Muhasebe')"));
        db.exec(QStringLiteral("INSERT INTO Bloklar (Adi) VALUES ('A Blok'), ('B Blok')"));
        db.exec(QStringLiteral("INSERT INTO GroupsMaster ([Grup No], [Grup Adi]) VALUES (1, 'Genel'), (2, 'Misafir')"));
        db::Transaction t(db);
        QSqlQuery insert(db.connection());
        insert.prepare(QStringLiteral(
            "INSERT INTO Users (ID, [Kart ID], Adi, Soyadi, [Sirket No], [Departman No], [Blok No], [Grup No], "
            "Daire, Plaka, TCKimlik, Adres, Sifre, [Gecici Grup Tarih], [Gecici Grup Saat]) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2025-01-01', '08:00:00')"));
        for (int i = 1; i <= kUsers; ++i) {
            insert.addBindValue(i);
            insert.addBindValue(1000000 + i);
            insert.addBindValue(QStringLiteral("Ad %1").arg(i));
            insert.addBindValue(QStringLiteral("Soyad %1").arg(i));
            insert.addBindValue(1 + i % 2);
            insert.addBindValue(1 + i % 2);
            insert.addBindValue(1 + i % 2);
            insert.addBindValue(1 + i % 2);
            insert.addBindValue(i % 40);
            insert.addBindValue(QStringLiteral("34 AB %1").arg(i));
            insert.addBindValue(QStringLiteral("%1").arg(10000000000LL + i));
            insert.addBindValue(QStringLiteral("Cadde %1, Ankara").arg(i));
            insert.addBindValue(QString::number(i % 10000));
            if (!insert.exec()) {
                s->error = insert.lastError().text();
                return s;
            }
        }
        t.commit();
        return s;
    }();
    return *s;
}

// Every value of every row of the list query, stepped once: the least any
// reader of the list has to pay.
qint64 rawListReadNs(const db::Database &db)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(db.connection());
    q.setForwardOnly(true);
    q.exec(schema::views::cardHolderList().sql);
    const int columns = q.record().count();
    qint64 cells = 0;
    while (q.next())
        for (int c = 0; c < columns; ++c)
            cells += q.value(c).isValid() ? 1 : 0;
    q.finish();
    benchmark::DoNotOptimize(cells);
    return timer.nsecsElapsed();
}

// The card-holder editor and list as the main window opens them, logged in
// as an administrator, standing on the card holder in the middle.
struct Editing
{
    explicit Editing(Station &s)
        : services{s.db, messages, gate, clock, flags, s.dir.filePath(QStringLiteral("Resimler"))},
          editor(services), list(services, editor)
    {
        session.loggedInAs(QStringLiteral("bench"), true);
        editor.open();
        list.open();
        list.setCurrentRow(kUsers / 2);
        id = list.currentValue(QStringLiteral("ID"));
    }
    ScriptedMessages messages;
    OperatorSession session;
    SupervisorGate gate{session, messages, [] {}};
    ManualClock clock{QDateTime(QDate(2025, 3, 17), QTime(9, 0))};
    cardholders::EditorFlags flags;
    const CardHolderServices services;
    CardHolderEditor editor;
    CardHolderList list;
    QVariant id;
};

void BM_ListQueryRawRead(benchmark::State &state)
{
    Station &s = station();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(rawListReadNs(s.db));
    state.counters["rows"] = kUsers;
}
BENCHMARK(BM_ListQueryRawRead)->Unit(benchmark::kMillisecond);

void BM_SaveOneCardHolder(benchmark::State &state)
{
    Station &s = station();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    Editing e(s);
    ScriptedMessages &messages = e.messages;
    CardHolderEditor &editor = e.editor;
    CardHolderList &list = e.list;
    const QVariant id = e.id;

    // The raw read of the same rows in this same run, as the yardstick.
    std::vector<qint64> raw;
    for (int i = 0; i < 7; ++i)
        raw.push_back(rawListReadNs(s.db));
    std::sort(raw.begin(), raw.end());
    const double rawNs = double(raw[raw.size() / 2]);

    QElapsedTimer timer;
    qint64 savingNs = 0;
    qint64 saves = 0;
    bool standing = true;
    for (auto _ : state) {
        timer.start();
        editor.setFieldText(3, QStringLiteral("Ad %1").arg(saves));
        editor.cmdUpdate_Click();
        savingNs += timer.nsecsElapsed();
        ++saves;
        standing = standing && editor.currentId() == id && list.currentValue(QStringLiteral("ID")) == id;
    }
    if (!standing || !messages.shown().isEmpty())
        state.SkipWithError("the save did not stand on the saved card holder");
    state.counters["rows"] = kUsers;
    state.counters["raw_list_read_ms"] = rawNs / 1e6;
    state.counters["x_raw_list_read"] = saves > 0 ? double(savingNs) / double(saves) / rawNs : 0.0;
}
BENCHMARK(BM_SaveOneCardHolder)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SaveOneCardHolderBesideBareWrite(benchmark::State &state)
{
    Station &s = station();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    Editing e(s);
    const QVariant id = e.id;
    QSqlQuery bare(s.db.connection());
    bare.prepare(QStringLiteral("UPDATE Users SET Adi = ? WHERE ID = ?"));
    int failures = 0;
    int turn = 0;
    bench::compareAlternating(
        state,
        [&] {
            bare.addBindValue(QStringLiteral("Ad bare %1").arg(turn));
            bare.addBindValue(id);
            failures += bare.exec() && bare.numRowsAffected() == 1 ? 0 : 1;
        },
        [&] {
            e.editor.setFieldText(3, QStringLiteral("Ad save %1").arg(turn++));
            e.editor.cmdUpdate_Click();
            failures += e.editor.currentId() == id && e.messages.shown().isEmpty() ? 0 : 1;
        },
        1, "save", failures);
}
BENCHMARK(BM_SaveOneCardHolderBesideBareWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
