/*
 * Name lookups over a design: each is a linear scan that returns the first section or control
 * whose name matches exactly, or null when none does. The const overloads call the non-const
 * searches through const_cast; those searches only read, so nothing is changed.
 */
#include "platform/banddesign.h"

namespace vt::print {

BandControl *BandSection::control(const QString &controlName)
{
    for (BandControl &c : controls) {
        if (c.name == controlName)
            return &c;
    }
    return nullptr;
}

const BandControl *BandSection::control(const QString &controlName) const
{
    return const_cast<BandSection *>(this)->control(controlName);
}

BandSection *BandDesign::section(const QString &sectionName)
{
    for (BandSection &s : sections) {
        if (s.name == sectionName)
            return &s;
    }
    return nullptr;
}

const BandSection *BandDesign::section(const QString &sectionName) const
{
    return const_cast<BandDesign *>(this)->section(sectionName);
}

BandControl *BandDesign::control(const QString &sectionName, const QString &controlName)
{
    // A missing section gives null before any control is searched.
    BandSection *s = section(sectionName);
    return s ? s->control(controlName) : nullptr;
}

const BandControl *BandDesign::control(const QString &sectionName, const QString &controlName) const
{
    return const_cast<BandDesign *>(this)->control(sectionName, controlName);
}

} // namespace vt::print
