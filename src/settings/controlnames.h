#pragma once

// How a window's controls are named in Qt. The language database keys
// captions by these names, so they are the objectNames:
//   - a single control: its name, e.g. "cmdDB";
//   - a member of a control array: the array's name and the index in
//     parentheses, e.g. "txtFields(12)", "opsClientServer(1)";
//   - a tab of a tab strip (looked up, never an object): the strip's name,
//     ".Tabs(" and the tab number from 1, e.g. "TabMain.Tabs(2)";
//   - the window itself: its form name (frmStart); its title's key is "Me".
// Build array names with controlArrayName() so nobody spells the format twice.

#include <QString>
#include <optional>
#include <utility>

namespace vt {

inline QString controlArrayName(const QString &arrayName, int index)
{
    return arrayName + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

inline QString tabCaptionName(const QString &tabStripName, int tabNumber)
{
    return tabStripName + QStringLiteral(".Tabs(") + QString::number(tabNumber) + QLatin1Char(')');
}

// "txtFields(12)" -> {"txtFields", 12}; nullopt for a single control's name.
inline std::optional<std::pair<QString, int>> splitControlArrayName(const QString &objectName)
{
    if (!objectName.endsWith(QLatin1Char(')')))
        return std::nullopt;
    const qsizetype open = objectName.lastIndexOf(QLatin1Char('('));
    if (open <= 0)
        return std::nullopt;
    bool ok = false;
    const QString digits = objectName.mid(open + 1, objectName.size() - open - 2);
    const int index = digits.toInt(&ok);
    if (!ok || digits.isEmpty() || !digits.front().isDigit())
        return std::nullopt;
    return std::make_pair(objectName.left(open), index);
}

} // namespace vt
