// Another SERVER station's large write, in a process of its own, for the
// live intake's benchmark: the program's own calls of "Yedekle" (the backup
// copy, then the deletion of the records before today) or of
// "Geçiş Verileri Tablosunu Sil", every question answered Yes.
//
//   bench_livestationpeer backup <file> <folder>
//   bench_livestationpeer delete-all <file> <folder>
//
// Prints "<ok> <ms> <records before> <records after>" and, on failure, what
// the operator was told on the lines after it. Exit status 0 when it ran.

#include "database/database.h"
#include "records/accessdataproc.h"
#include "settings/messageservice.h"
#include "settings/operatorsession.h"
#include "settings/supervisorgate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

using namespace vt;

namespace {

qint64 recordCount(const db::Database &db)
{
    auto n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM AccessDatas"));
    return n ? n->toLongLong() : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 || (args[1] != QLatin1String("backup") && args[1] != QLatin1String("delete-all"))) {
        std::fprintf(stderr, "usage: %s backup|delete-all <file> <folder>\n", argv[0]);
        return 2;
    }
    db::OpenOptions options;
    options.journal = db::JournalMode::Rollback;
    auto opened = db::Database::open(args[2], options);
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 1;
    }
    db::Database &db = opened.value();
    const QString folder = QDir(args[3]).filePath(QStringLiteral("Yedek"));
    QDir().mkpath(folder);
    ScriptedMessages messages;
    messages.setDefaultAnswer(true);
    OperatorSession session;
    session.loggedInAs(QStringLiteral("admin"), true);
    SupervisorGate gate(session, messages, [] {});
    records::AccessDataProcServices s;
    s.db = &db;
    s.messages = &messages;
    s.gate = &gate;
    s.isServer = [] { return true; };
    s.language = [] { return 0; };
    s.backupFolder = folder;
    records::AccessDataProc proc(s);
    const qint64 before = recordCount(db);
    QElapsedTimer t;
    t.start();
    const records::AccessDataProc::Outcome outcome =
        args[1] == QLatin1String("backup") ? proc.cmdBackup_Click() : proc.cmdDeleteLogs_Click();
    const qint64 ms = t.elapsed();
    const bool ok = outcome == records::AccessDataProc::Outcome::Done;
    std::printf("%d %lld %lld %lld\n", ok ? 1 : 0, static_cast<long long>(ms), static_cast<long long>(before),
                static_cast<long long>(recordCount(db)));
    if (!ok)
        for (const QString &text : messages.texts())
            std::printf("%s\n", qPrintable(QString(text).replace(u'\n', u' ').replace(u'\r', u' ')));
    return 0;
}
