// Another station's accounts editor: opens the main file, makes one change
// as the editor window's buttons do, prints each message the editor told
// (one line each, its Turkish text) and ends.
//
//   vt_test_accountseditor <file> <iterations> admin <old> <new>
//   vt_test_accountseditor <file> <iterations> account <n> <name> <old> <new> <admin>
//
// Exit status 0 when the change was saved, 1 when it was refused, 2 on
// wrong arguments or a file that did not open.

#include "settings/messageservice.h"
#include "settings/operators.h"
#include "settings/operatorseditor.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool admin = args.size() == 6 && args[3] == QLatin1String("admin");
    const bool account = args.size() == 9 && args[3] == QLatin1String("account");
    if (!admin && !account) {
        std::fprintf(stderr, "usage: %s <file> <iterations> admin <old> <new> | "
                             "<file> <iterations> account <n> <name> <old> <new> <admin>\n",
                     argv[0]);
        return 2;
    }
    auto opened = vt::db::Database::open(args[1]);
    if (!opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return 2;
    }
    vt::OperatorAccounts accounts(opened.value(), args[2].toInt());
    vt::AdministratorName name;
    vt::ScriptedMessages messages;
    vt::AccountsEditor editor(accounts, name, messages);
    const bool changed = admin ? editor.changeAdministratorPassword(args[4], args[5], args[5]).changed
                               : editor.changeAccount(args[4].toInt(), args[5], args[6], args[7], args[7], args[8], 1)
                                     .changed;
    for (const QString &text : messages.texts())
        std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
    return changed ? 0 : 1;
}
