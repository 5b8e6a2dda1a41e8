#pragma once

// The three panel buttons of an editor page: send to the selected panel,
// send to every panel, erase the selected panel's memory. Each runs the work
// the main window installs for it; a button without work stays disabled,
// whatever the page's own state allows.

#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>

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

} // namespace vt::panels
