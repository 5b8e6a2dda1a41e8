#pragma once

// The operator state of one running program: what the program calls
// gLoggedIn, gSupervisor, gSupervisorTimer and gLastUserName. The main
// window owns one; the log-in dialog, the administrator gate and the clock
// tick read and write it, all on the user-interface thread.

#include <QString>
#include <cstdint>

namespace vt {

class StationSettings;

class OperatorSession
{
public:
    // Seconds of administrator rights after a log-in that grants them.
    static constexpr std::int16_t kSupervisorSeconds = 600;
    // gLoggedIn: 1 after a successful log-in in the current dialog.
    std::int16_t loggedIn() const { return m_loggedIn; }
    // gSupervisor: 1 while the operator holds administrator rights.
    std::int16_t supervisor() const { return m_supervisor; }
    bool hasAdministratorRights() const { return m_supervisor == 1; }
    // gSupervisorTimer: seconds of rights left.
    std::int16_t supervisorTimer() const { return m_supervisorTimer; }
    // gLastUserName: the trimmed name of the last successful log-in.
    const QString &lastUserName() const { return m_lastUserName; }

    // Every creation of the log-in dialog withdraws the rights until a
    // log-in in it succeeds; the countdown is left as it is.
    void loginDialogCreated();
    // A successful log-in as name; administrator rights for 600 seconds or
    // monitoring only.
    void loggedInAs(const QString &name, bool administratorRights);

    // The first step of every clock-timer tick: count the rights down, and
    // withdraw them at the tick that finds the countdown at 0.
    void clockTick();

    // Start-up reads the last name (empty when missing); shut-down writes it
    // back whatever it holds then.
    void loadLastUser(const StationSettings &settings);
    void saveLastUser(StationSettings &settings) const;

private:
    std::int16_t m_loggedIn = 0;
    std::int16_t m_supervisor = 0;
    std::int16_t m_supervisorTimer = 0;
    QString m_lastUserName;
};

} // namespace vt
