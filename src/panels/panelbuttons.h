#pragma once

// The three panel buttons of an editor page: send to the selected panel,
// send to every panel, erase the selected panel's memory. Each runs the work
// the main window installs for it; a button without work stays disabled,
// whatever the page's own state allows.

#include "panels/paneloperationrun.h"

#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

namespace vt::panels {

class PanelButtons
{
public:
    enum class Button { SendSelectedPanel, SendAllPanels, EraseSelectedPanel };

    // A click on a button runs its work; context owns the connections.
    PanelButtons(QPushButton *sendSelected, QPushButton *sendAll, QPushButton *erase, QObject *context);

    // Installs the work of a button and enables it as the last update allowed.
    void setOperation(Button which, std::function<void()> run);
    // Enables the buttons that have work when allowed; disables the rest.
    void update(bool allowed);

    QPushButton *button(Button which) const { return m_buttons[index(which)]; }

private:
    static size_t index(Button which) { return size_t(which); }

    std::array<QPointer<QPushButton>, 3> m_buttons;
    std::array<std::function<void()>, 3> m_work;
    bool m_allowed = true;
};

// Installs the work of an editor page's three panel buttons: each builds a
// Send over the services of the moment (none: nothing happens) and runs
// its handler.
template <typename Page, typename Send>
void installPanelSends(Page &page, std::function<std::optional<PanelRunServices>()> services,
                       RunOutcome (Send::*sendSelected)(), RunOutcome (Send::*sendAll)(), RunOutcome (Send::*erase)())
{
    const auto work = [&services](RunOutcome (Send::*handler)()) {
        return [services, handler] {
            if (const std::optional<PanelRunServices> s = services()) {
                Send send(*s);
                (send.*handler)();
            }
        };
    };
    page.setPanelOperation(PanelButtons::Button::SendSelectedPanel, work(sendSelected));
    page.setPanelOperation(PanelButtons::Button::SendAllPanels, work(sendAll));
    page.setPanelOperation(PanelButtons::Button::EraseSelectedPanel, work(erase));
}

} // namespace vt::panels
