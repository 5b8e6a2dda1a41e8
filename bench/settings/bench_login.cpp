// One log-in check as the log-in dialog's OK button makes it: the
// administrator's name and password against the hash in ProgInit, made
// with the program's own iteration count (600,000). An account in slot 10
// pays for the same one hash after the administrator's name fails.

#include "database/schema.h"
#include "settings/messageservice.h"
#include "settings/operatorlogin.h"
#include "settings/operators.h"
#include "settings/operatorsession.h"
#include "settings/passwordhash.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <optional>

using namespace vt;

namespace {

void BM_LogInCheck(benchmark::State &state)
{
    QTemporaryDir dir;
    auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
    if (!created) {
        state.SkipWithError(created.error().toUtf8().constData());
        return;
    }
    db::Database db = std::move(created.value());
    OperatorAccounts accounts(db);
    accounts.ensureColumns();
    if (!accounts.setAdministratorPassword(583921)) {
        state.SkipWithError("cannot set the administrator password");
        return;
    }
    AdministratorName admin;
    OperatorSession session;
    ScriptedMessages messages;
    bool ok = true;
    for (auto _ : state) {
        LoginCheck check(session, accounts, admin, messages);
        ok = check.check(QStringLiteral("david"), QStringLiteral("583921")).succeeded() && ok;
    }
    if (!ok)
        state.SkipWithError("the log-in failed");
    state.counters["iterations"] = PasswordHash::kDefaultIterations;
}
BENCHMARK(BM_LogInCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
