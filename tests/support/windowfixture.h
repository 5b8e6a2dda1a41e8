#pragma once

// A main window over a fixture data folder, with a scripted log-in: the
// operator "ali" logs in (with administrator rights when asked), and at the
// administrator gate the administrator logs in when adminLogsInAtGate.

#include "test_startup_fixture.h"

#include "mainwindow/frmmain.h"
#include "settings/supervisorgate.h"

namespace vt::test {

class WindowFolder : public StationFolder
{
protected:
    // Loads a window over s (made with station() beforehand).
    std::unique_ptr<mainwindow::frmMain> loadWindow(bool administrator, mainwindow::StartupResult &result)
    {
        auto w = std::make_unique<mainwindow::frmMain>(s->context);
        w->logIn = [this, administrator](const QString &) {
            s->context.session.loggedInAs(QStringLiteral("ali"), administrator);
            return true;
        };
        gate = std::make_unique<SupervisorGate>(s->context.session, s->messages, [this] {
            ++loginDialogs;
            if (adminLogsInAtGate)
                s->context.session.loggedInAs(QStringLiteral("david"), true);
        });
        w->setSupervisorGate(gate.get());
        w->setCloseWaitMs(10);
        result = w->Form_Load();
        return w;
    }

    std::unique_ptr<Station> s;
    std::unique_ptr<SupervisorGate> gate;
    int loginDialogs = 0;
    bool adminLogsInAtGate = false;
};

} // namespace vt::test
