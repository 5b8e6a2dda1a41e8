/*
 * Wires the visitor page's "Manuel Geçiş Ver" button to the shared manual-pass command.
 * installManualPass gives the page a handler that runs on each click. The handler builds the pass
 * services from the main context, wraps the page in a PageView that adapts it to
 * doors::ManualPassPage, and runs doors::cmdManualAccess_Click. The visit fields come from a copy
 * taken when the view is built. The door row count, panel, option and relay flag are read from the
 * page each time the pass asks for them.
 */
#include "cardholders/visitormanualpass.h"

#include "cardholders/visitorpage.h"
#include "doors/manualpass.h"
#include "mainwindow/maincontext.h"

namespace vt::cardholders {

namespace {

class PageView final : public doors::ManualPassPage
{
public:
    // currentVisit() returns a CurrentVisit by value and m_visit is a value member, so the day,
    // user, card and visit number are fixed for this one pass.
    explicit PageView(VisitorPage &page) : m_page(page), m_visit(page.currentVisit()) {}

    QDate visitDay() const override { return m_visit.tarih; }
    QVariant visitUserId() const override { return m_visit.userId; }
    QVariant visitCardId() const override { return m_visit.kartId; }
    QVariant visitNumber() const override { return m_visit.kayitNo; }
    int doorRowCount() const override { return m_page.doorRowCount(); }
    QVariant currentPanelNo() const override { return m_page.currentPanelNo(); }
    int selectedGate() const override { return m_page.selectedGate(); }
    bool withRelay() const override { return m_page.withRelay(); }
    void setProcessText(const QString &text) override { m_page.setProcessText(text); }
    void focusVisitDate() override { m_page.focusVisitDate(); }

private:
    VisitorPage &m_page;
    CurrentVisit m_visit;
};

} // namespace

void installManualPass(VisitorPage &page, mainwindow::MainContext &context)
{
    // The lambda holds page and context by reference, so both must outlive the handler that the
    // page stores.
    page.setManualAccessHandler([&page, &context] {
        const std::optional<panels::PanelRunServices> run = context.runServices();
        // When the context has no run services, the click does nothing and no process text is
        // written.
        if (!run)
            return;
        mainwindow::MainEvents &events = context.events;
        // The callbacks capture events by reference and raise the main window's events: the access
        // records are read again, a monitor tab is marked and the monitor grid is refreshed.
        const doors::ManualPassServices services{*run,
                                                 context.clock(),
                                                 nullptr,
                                                 [&events] { events.requeryAccessDatas.raise(); },
                                                 [&events](int tab) { events.markMonitorTab.raise(tab); },
                                                 [&events] { events.RefreshMonitorGrid.raise(); },
                                                 {}};
        // A new view is built on every click, so each pass sees the visit that is current at that
        // click.
        PageView view(page);
        doors::cmdManualAccess_Click(services, view);
    });
}

} // namespace vt::cardholders
