#pragma once

// A main window over a fixture data folder, with every module installed as
// the program installs them and a scripted log-in: the operator "ali" logs
// in (with administrator rights when asked), and at the administrator gate
// the administrator logs in when adminLogsInAtGate.

#include "stationfixture.h"

#include "app/modules.h"
#include "mainwindow/frmmain.h"
#include "settings/supervisorgate.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace vt::test {

// Lets a window finish what its last step queued (layouts, a timer of no
// delay).
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The modal window open() brings up, handed to look() once it shows, then
// closed; false when none came up. The poll lasts as long as open() runs,
// however long a loaded machine takes to bring the window up: a modal
// window keeps open() running until it is closed, and open() returns by
// itself when it shows none.
inline bool withDialog(const std::function<void()> &open, const std::function<void(QWidget *)> &look)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        QWidget *d = QApplication::activeModalWidget();
        if (!d || !d->isVisible())
            return;
        poll.stop();
        settle();
        seen = true;
        look(d);
        d->close();
    });
    poll.start();
    open();
    return seen;
}

class WindowFolder : public StationFolder
{
protected:
    // A window over s (made with station() beforehand) with its modules,
    // not loaded yet.
    std::unique_ptr<mainwindow::frmMain> makeWindow()
    {
        auto w = std::make_unique<mainwindow::frmMain>(s->context);
        gate = std::make_unique<SupervisorGate>(s->context.session, s->messages, [this] {
            ++loginDialogs;
            if (adminLogsInAtGate)
                s->context.session.loggedInAs(QStringLiteral("david"), true);
        });
        w->setSupervisorGate(gate.get());
        mainwindow::installModules(*w, s->context, moduleOptions);
        w->setCloseWaitMs(10);
        return w;
    }

    // Loads a window over s (made with station() beforehand).
    std::unique_ptr<mainwindow::frmMain> loadWindow(bool administrator, mainwindow::StartupResult &result)
    {
        auto w = makeWindow();
        w->logIn = [this, administrator](const QString &) {
            s->context.session.loggedInAs(QStringLiteral("ali"), administrator);
            return true;
        };
        result = w->Form_Load();
        return w;
    }

    // A SERVER station in language (0 Turkish, 1 English) over a fresh main
    // database that fill writes into, with the language database built at
    // builtLanguageDb: where a test of captions in each language starts.
    // Makes s.
    void freshServerIn(int language, const QString &builtLanguageDb, const std::function<void(db::Database &)> &fill)
    {
        writeConfig([language](ConfigRecord &config) {
            config.Configured = ConfigRecord::kConfiguredMarker;
            config.StationMode = 1;
            config.Language = language;
        });
        QFile::remove(folder().mainDatabase());
        {
            db::Database db = makeDatabase();
            fill(db);
        }
        QFile::remove(folder().languageDatabase());
        EXPECT_TRUE(QFile::copy(builtLanguageDb, folder().languageDatabase()));
        s = station();
    }

    // The installed module of type M.
    template <typename M>
    static M &module(mainwindow::frmMain &w)
    {
        M *m = w.findChild<M *>();
        EXPECT_NE(m, nullptr);
        return *m;
    }

    std::unique_ptr<Station> s;
    // As the program passes them (--loopback: loopbackTerminals).
    mainwindow::ModuleOptions moduleOptions;
    std::unique_ptr<SupervisorGate> gate;
    int loginDialogs = 0;
    bool adminLogsInAtGate = false;
};

} // namespace vt::test
