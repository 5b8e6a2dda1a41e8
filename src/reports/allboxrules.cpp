/*
 * Builds the card-holder window's check-box rule table and runs it without widgets. AllBoxRules
 * keeps the rules by box name plus their listed order, the current box values and the enabled
 * states. It reports every change through onValue, onEnabled and onEmptied. Setting a box through
 * a rule calls setValue recursively, so that box's own rule runs before the outer one continues.
 * The recursion ends because a box already at the wanted value runs nothing.
 */
#include "reports/allboxrules.h"

namespace vt::reports {

QList<AllBoxRule> cardHolderBoxRules()
{
    // A box built here starts ticked and only disables its controls while ticked.
    const auto simple = [](const char *box, QStringList governed) {
        AllBoxRule r;
        r.box = QString::fromLatin1(box);
        r.disabledWhenTicked = std::move(governed);
        return r;
    };
    QList<AllBoxRule> rules;
    AllBoxRule person = simple("chkAllPersonel", {QStringLiteral("cmdAra")});
    person.emptiedWhenTicked = {QStringLiteral("lblPersonelAdi")};
    rules << person;
    rules << simple("chkAllGroups", {QStringLiteral("cmbGroups")});

    AllBoxRule dates = simple("chkAllDates", {QStringLiteral("chkTwoDate"), QStringLiteral("dateStart"),
                                              QStringLiteral("dateEnd"), QStringLiteral("chkTwoHour"),
                                              QStringLiteral("dtHourStart"), QStringLiteral("dtHourEnd")});
    // Ticking chkAllDates clears chkTwoHour through setValue, so chkTwoHour's own rule disables
    // the hour pickers. Clearing chkAllDates leaves the pickers alone and enables dateEnd only
    // while chkTwoDate is ticked.
    dates.clearedWhenTicked = {QStringLiteral("chkTwoHour")};
    dates.stayWhenCleared = {QStringLiteral("dtHourStart"), QStringLiteral("dtHourEnd")};
    dates.followWhenCleared = {{QStringLiteral("dateEnd"), QStringLiteral("chkTwoDate")}};
    rules << dates;

    AllBoxRule twoDates;
    twoDates.box = QStringLiteral("chkTwoDate");
    twoDates.initiallyTicked = false;
    twoDates.enabledWhenTicked = {QStringLiteral("dateEnd")};
    rules << twoDates;
    AllBoxRule twoHours;
    twoHours.box = QStringLiteral("chkTwoHour");
    twoHours.initiallyTicked = false;
    twoHours.enabledWhenTicked = {QStringLiteral("dtHourStart"), QStringLiteral("dtHourEnd")};
    rules << twoHours;

    rules << simple("chkAllPlates", {QStringLiteral("lblPlate"), QStringLiteral("txtPlate")});
    rules << simple("chkAllBlocks", {QStringLiteral("lblBlok"), QStringLiteral("cmbBlok")});
    rules << simple("chkAllFlats", {QStringLiteral("lblDaire"), QStringLiteral("txtDaire")});
    rules << simple("chkAllSirket", {QStringLiteral("lblSirket"), QStringLiteral("cmbSirket")});
    rules << simple("chkAllDepartman", {QStringLiteral("lblDepartman"), QStringLiteral("cmbDepartman")});
    rules << simple("chkAllTypes", {QStringLiteral("opsType(0)"), QStringLiteral("opsType(1)")});

    AllBoxRule stations = simple("chkAllStations", {QStringLiteral("lstPanel")});
    // Clearing chkAllZones ticks chkAllStations and chkAllReaders, disabling lstPanel and the
    // readers. Clearing either of them ticks chkAllZones back, disabling cmbZones, so the zone
    // filter never runs together with the panel or door filters.
    stations.tickedWhenCleared = {QStringLiteral("chkAllZones")};
    rules << stations;
    AllBoxRule readers = simple("chkAllReaders", {QStringLiteral("chkReaders(0)"), QStringLiteral("chkReaders(1)"),
                                                  QStringLiteral("chkReaders(2)"), QStringLiteral("chkReaders(3)")});
    readers.tickedWhenCleared = {QStringLiteral("chkAllZones")};
    rules << readers;
    AllBoxRule zones = simple("chkAllZones", {QStringLiteral("lblAllZones"), QStringLiteral("cmbZones")});
    zones.tickedWhenCleared = {QStringLiteral("chkAllStations"), QStringLiteral("chkAllReaders")};
    rules << zones;
    return rules;
}

AllBoxRules::AllBoxRules(QList<AllBoxRule> rules)
{
    for (AllBoxRule &r : rules) {
        m_order << r.box;
        m_rules.insert(r.box, std::move(r));
    }
}

void AllBoxRules::open()
{
    for (const QString &box : m_order) {
        const AllBoxRule &r = m_rules[box];
        m_values[box] = r.initiallyTicked;
        if (onValue)
            onValue(box, r.initiallyTicked);
    }
    // The opening states: the cleared boxes' rules first, then the all-boxes,
    // which disable what the cleared ones govern as well.
    for (const QString &box : m_order)
        if (!m_rules[box].initiallyTicked)
            run(m_rules[box], m_values[box]);
    for (const QString &box : m_order)
        if (m_rules[box].initiallyTicked)
            run(m_rules[box], m_values[box]);
}

void AllBoxRules::setValue(const QString &box, bool ticked)
{
    const auto it = m_rules.constFind(box);
    if (it == m_rules.cend())
        return;
    // Before open() a box has no value, so setting it always runs its rule. Unknown box names are
    // ignored at the check above.
    if (m_values.contains(box) && m_values.value(box) == ticked)
        return;
    m_values[box] = ticked;
    if (onValue)
        onValue(box, ticked);
    run(*it, ticked);
}

void AllBoxRules::enable(const QString &control, bool on)
{
    m_enabled[control] = on;
    if (onEnabled)
        onEnabled(control, on);
}

void AllBoxRules::run(const AllBoxRule &rule, bool ticked)
{
    if (ticked) {
        for (const QString &c : rule.disabledWhenTicked) {
            // The box is cleared, running its own rule, before it is disabled.
            if (rule.clearedWhenTicked.contains(c))
                setValue(c, false);
            enable(c, false);
        }
        for (const QString &c : rule.enabledWhenTicked)
            enable(c, true);
        for (const QString &c : rule.emptiedWhenTicked)
            if (onEmptied)
                onEmptied(c);
        return;
    }
    for (const QString &c : rule.disabledWhenTicked) {
        if (rule.stayWhenCleared.contains(c))
            continue;
        bool on = true;
        // If a control is listed more than once, the last pair decides.
        for (const auto &[control, box] : rule.followWhenCleared)
            if (control == c)
                on = value(box);
        enable(c, on);
    }
    for (const QString &c : rule.enabledWhenTicked)
        enable(c, false);
    // Boxes are ticked in list order, and each one runs its full rule before the next is ticked.
    for (const QString &box : rule.tickedWhenCleared)
        setValue(box, true);
}

} // namespace vt::reports
