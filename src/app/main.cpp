// The program: vt480 --data <folder> [--loopback]
//
// The data folder holds everything a station keeps (Config.cfg, the
// databases, Resimler, Snapshots, Yedek and VT-480.ini with the network
// targets). --loopback points every network target at 127.0.0.1 and fills
// a fresh folder with what a first try needs, so the quick start runs
// against the fake panel without sending anything onto a network; other
// makers' terminals are then sought at the fake terminal on 127.0.0.1.

#include "app/modules.h"
#include "mainwindow/datafolder.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/startup.h"
#include "mainwindow/maincontext.h"
#include "platform/filesizesignal.h"
#include "settings/configstore.h"
#include "settings/frmpassword.h"
#include "settings/frmsetpassword.h"
#include "settings/frmsplash.h"
#include "settings/frmstart.h"
#include "settings/instanceguard.h"
#include "settings/messageboxservice.h"
#include "settings/qttranslations.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"
#include "widgets/windowplacement.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace {

constexpr int kExitUsage = 64;

// frmPassword with the accounts editor behind its label, the name pre-filled.
void showLogin(const vt::OperatorServices &services, QWidget *parent)
{
    vt::frmPassword dialog(services, parent);
    dialog.setAccountsEditorRunner([services](QWidget *p) {
        vt::frmSetPassword editor(services, p);
        editor.exec();
    });
    dialog.userNameBox()->setText(vt::trimBlanks(services.session.lastUserName()));
    dialog.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // A save past a file size limit fails and is told, instead of ending
    // the program.
    vt::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VT-480"));
    // The program ends when its main window unloads or a start-up check
    // fails, never because the splash window closed first.
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window, the splash's and the log-in's too, opens whole on the
    // screen's free area.
    vt::ui::keepWindowsWholeOnScreen();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("VT-480 access-control station"));
    parser.addHelpOption();
    QCommandLineOption dataOpt(QStringLiteral("data"), QStringLiteral("The station's data folder."),
                               QStringLiteral("folder"), QDir::currentPath());
    QCommandLineOption loopbackOpt(QStringLiteral("loopback"),
                                   QStringLiteral("Every network target on 127.0.0.1; a fresh folder is set up "
                                                  "as a SERVER with a panel at 127.0.0.1:5600; other makers' "
                                                  "terminals are sought at 127.0.0.1:5010."));
    parser.addOption(dataOpt);
    parser.addOption(loopbackOpt);
    parser.process(app);

    QTextStream err(stderr);
    vt::mainwindow::DataFolder folder(parser.value(dataOpt));
    const bool loopback = parser.isSet(loopbackOpt);
    if (loopback) {
        vt::mainwindow::SeedOptions seed;
#ifdef VT_DEFAULT_LANG_DB
        seed.languageDatabaseSource = QStringLiteral(VT_DEFAULT_LANG_DB);
#endif
        const vt::mainwindow::SeedReport report = vt::mainwindow::seedLoopbackFolder(folder, seed);
        for (const QString &made : report.made)
            err << "created " << made << Qt::endl;
        if (!report.ok) {
            err << "cannot prepare " << folder.path() << ": " << report.error << Qt::endl;
            return kExitUsage;
        }
    } else if (!QDir(folder.path()).exists()) {
        err << "no data folder " << folder.path() << Qt::endl;
        return kExitUsage;
    }

    vt::ConfigStore config(folder.path());
    // Qt's own texts (OK, Yes/No, the file dialog) in the saved language
    // from the first message on. The windows are designed left to right in
    // every language, so an Arabic catalogue does not mirror them.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    vt::QtTranslations qtTranslations;
    config.LoadConfig();
    qtTranslations.apply(config.config().Language);
    vt::Translator translator(config.config());
    vt::MessageBoxService messages;
    messages.setTranslator(&translator);
    vt::InstanceGuard instance(folder.path());

    vt::frmSplash splash(config, translator, messages, instance);
    if (!splash.Form_Load())
        return vt::mainwindow::kExitStartupFailed;

    vt::mainwindow::MainContext context(folder, config, translator, messages);
    context.qtTranslations = &qtTranslations;
    std::unique_ptr<vt::mainwindow::frmMain> window;
    std::unique_ptr<vt::SupervisorGate> gate;
    auto services = [&] {
        return vt::OperatorServices{context.session, *context.accounts, context.administrator, messages, translator};
    };

    static_assert(vt::frmSplash::kExitNoLockFile == vt::mainwindow::kExitStartupFailed);
    QObject::connect(&splash, &vt::frmSplash::startRefused, &app, [](int code) { QCoreApplication::exit(code); });
    QObject::connect(&splash, &vt::frmSplash::mainWindowRequested, &app, [&] {
        window = std::make_unique<vt::mainwindow::frmMain>(context);
        // The modules take the window's gate when they are installed.
        gate = std::make_unique<vt::SupervisorGate>(context.session, messages,
                                                    [&] { showLogin(services(), window.get()); });
        window->setSupervisorGate(gate.get());
        vt::mainwindow::ModuleOptions modules;
        modules.loopbackTerminals = loopback;
        vt::mainwindow::installModules(*window, context, modules);
        QObject::connect(window.get(), &vt::mainwindow::frmMain::programEnded, &app,
                         [](int code) { QCoreApplication::exit(code); });
        window->firstRunDialog = [&] {
            vt::frmStart dialog(config, translator, messages);
            dialog.exec();
        };
        // The splash stays on screen through the start-up: it tells why an
        // older database keeps it there.
        window->databaseUpdate = [&](bool updating) {
            if (updating)
                splash.showDatabaseUpdate();
            else
                splash.endDatabaseUpdate();
        };
        // So does the overwriting of the space of deleted records.
        context.owedZeroingShown = [&](int percent) { splash.showOwedZeroing(percent); };
        window->logIn = [&](const QString &) {
            showLogin(services(), nullptr);
            return context.session.loggedIn() == 1 || context.session.supervisor() == 1;
        };
        const vt::mainwindow::StartupResult result = window->Form_Load();
        switch (result.outcome) {
        case vt::mainwindow::StartupOutcome::Ready:
            window->show();
            break;
        case vt::mainwindow::StartupOutcome::Fatal:
            if (!result.detail.isEmpty())
                err << "start-up ended: " << result.detail << Qt::endl;
            QTimer::singleShot(0, &app, [code = result.exitCode()] { QCoreApplication::exit(code); });
            break;
        case vt::mainwindow::StartupOutcome::LoginFailed:
            // Form_Unload has run and asked the program to end.
            break;
        }
    });

    splash.show();
    return app.exec();
}
