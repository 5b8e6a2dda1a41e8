/*
 * Ties three buttons to replaceable work: a click runs whatever work is installed for that index
 * at click time. Each button is enabled only while the last allowed state is true and work is
 * present.
 */
#include "panels/panelbuttons.h"

namespace vt::panels {

PanelButtons::PanelButtons(QPushButton *sendSelected, QPushButton *sendAll, QPushButton *erase, QObject *context)
    : m_buttons{sendSelected, sendAll, erase}
{
    // i is captured by value, so each connection keeps its own button index.
    for (size_t i = 0; i < m_buttons.size(); ++i)
        QObject::connect(m_buttons[i], &QPushButton::clicked, context, [this, i] {
            // A copy: the work may install other work while it runs.
            if (const std::function<void()> run = m_work[i])
                run();
        });
}

void PanelButtons::setOperation(Button which, std::function<void()> run)
{
    m_work[index(which)] = std::move(run);
    // Reapplies the last allowed state, so work installed later enables its button at once.
    update(m_allowed);
}

void PanelButtons::update(bool allowed)
{
    m_allowed = allowed;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i])
            m_buttons[i]->setEnabled(allowed && bool(m_work[i]));
}

} // namespace vt::panels
