/*
 * Builds door captions: a non-blank name gives "number: name", and a blank name gives the word
 * "Kapı" (translated when a translator is set), a blank and the number.
 */
#include "doors/doorcaptions.h"

#include "panels/panelrecord.h"

namespace vt::doors {

QString localDoorCaption(int door, const QString &name, const TranslateFn &translate)
{
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        return QString::number(door) + QStringLiteral(": ") + trimmed;
    const QString word = translate ? translate(QStringLiteral("Kapı")) : QStringLiteral("Kapı");
    return word + QLatin1Char(' ') + QString::number(door);
}

std::array<QString, 4> localDoorCaptions(const PanelRecord &panel, const TranslateFn &translate)
{
    std::array<QString, 4> captions;
    // Index d holds the caption of door d + 1, built from kapiAdi[d].
    for (int d = 0; d < 4; ++d)
        captions[size_t(d)] = localDoorCaption(d + 1, panel.kapiAdi[size_t(d)], translate);
    return captions;
}

} // namespace vt::doors
