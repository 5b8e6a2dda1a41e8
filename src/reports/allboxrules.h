#pragma once

// The filter rules of a report window's check boxes, as a table: each box
// governs the controls it enables or disables, and may tick or clear other
// boxes. A box set from code runs its rule only when its value changes, and
// a box that a rule sets runs its own rule at once, before the first one
// goes on: that is what keeps the zone filter apart from the panel and door
// filters. Without widgets: the window hands each box's click in and
// follows the callbacks.
//
//     AllBoxRules rules(cardHolderBoxRules());
//     rules.onEnabled = [&](const QString &c, bool on) { widget(c)->setEnabled(on); };
//     rules.onValue   = [&](const QString &box, bool ticked) { check(box)->setChecked(ticked); };
//     rules.onEmptied = [&](const QString &c) { label(c)->clear(); };
//     rules.open();                      // every box at its opening value
//     rules.setValue("chkAllZones", false);

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

namespace vt::reports {

struct AllBoxRule
{
    QString box;
    bool initiallyTicked = true;
    QStringList disabledWhenTicked;   // enabled again when the box is cleared
    QStringList enabledWhenTicked;    // disabled when the box is cleared
    QStringList stayWhenCleared;      // of disabledWhenTicked: left as they are on clearing
    QStringList clearedWhenTicked;    // boxes cleared when this one is ticked
    QStringList tickedWhenCleared;    // boxes ticked (in order) when this one is cleared
    QStringList emptiedWhenTicked;    // texts emptied when the box is ticked
    // Controls that, on clearing, take the value of another box
    // (control, box): enabled when that box is ticked.
    QList<QPair<QString, QString>> followWhenCleared;
};

// The card-holder window's boxes (the visitor window shares most of them).
QList<AllBoxRule> cardHolderBoxRules();

class AllBoxRules
{
public:
    explicit AllBoxRules(QList<AllBoxRule> rules);

    std::function<void(const QString &control, bool enabled)> onEnabled;
    std::function<void(const QString &box, bool ticked)> onValue;
    std::function<void(const QString &control)> onEmptied;

    // Every box at its opening value, its rule run once.
    void open();
    // Sets a box: its rule runs when the value changes.
    void setValue(const QString &box, bool ticked);
    bool value(const QString &box) const { return m_values.value(box, false); }
    bool isEnabled(const QString &control) const { return m_enabled.value(control, true); }
    bool hasBox(const QString &box) const { return m_rules.contains(box); }

private:
    void run(const AllBoxRule &rule, bool ticked);
    void enable(const QString &control, bool on);

    QMap<QString, AllBoxRule> m_rules;
    QStringList m_order;
    QMap<QString, bool> m_values;
    QMap<QString, bool> m_enabled;
};

} // namespace vt::reports
