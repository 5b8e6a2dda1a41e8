/*
 * Builds a report window's grid settings from a static column table and keeps the window's
 * column-choice list. layout matches the table to a report's columns by name. fill makes one tick
 * per column and the untranslated names, with an empty first entry so that name i+1 belongs to
 * item i. ApplyColumnVisibility and lstFields_Click then hide and show columns by position,
 * following the ticks. The sort helpers translate names for the sort box and map a chosen entry
 * back to its stored name.
 */
#include "reports/reportcolumns.h"

#include "settings/translator.h"

namespace vt::reports {

const QList<ReportColumnSpec> &cardHolderColumnTable()
{
    // Built once on the first call and shared by every caller; a width of 0 keeps the grid's
    // default, and only the two picture columns are hidden.
    static const QList<ReportColumnSpec> table{
        {"ID", 550, false, false},         {"Kart ID", 1000, true, false},   {"Adi", 1250, true, false},
        {"Soyadi", 1250, true, false},     {"TCKimlik", 1000, true, false},  {"Sirket", 1000, true, false},
        {"Departman", 1000, true, false},  {"Plaka_Sicil", 1000, true, false}, {"Blok", 1000, true, false},
        {"Daire", 550, true, false},       {"Grup Adi", 1200, true, false},  {"Panel", 550, true, false},
        {"Kapi", 500, true, false},        {"Gecis", 700, true, false},      {"Tarih", 1600, true, false},
        {"Resim", 0, false, true},         {"Canli Resim", 0, false, true},
    };
    return table;
}

grid::GridLayout ReportColumns::layout(const QStringList &columns, const grid::TranslateFn &translate) const
{
    grid::GridLayout l(columns);
    for (const ReportColumnSpec &c : m_table) {
        const QString name = QString::fromUtf8(c.name);
        if (c.widthTwips > 0)
            l.setWidthTwips(name, c.widthTwips);
        if (c.hidden)
            l.setHidden(name, true);
        if (c.translated)
            l.translateCaption(name, translate);
    }
    l.setYesNo(QStringLiteral("Gecis"),
               grid::YesNoFormat{translate(QStringLiteral("Giriş")), translate(QStringLiteral("Çıkış"))});
    l.setDateTime(QStringLiteral("Tarih"));
    return l;
}

void ReportColumns::fill(const QStringList &columns, const grid::TranslateFn &translate)
{
    m_items.clear();
    m_ticked.clear();
    m_fieldNames = QStringList{QString()};
    // Each translated item sits at the same index as its tick, one index below its untranslated
    // name in m_fieldNames.
    for (const QString &c : columns) {
        m_items << translate(c);
        m_ticked << true;
        m_fieldNames << c;
    }
}

void ReportColumns::ApplyColumnVisibility(grid::GridLayout &layout) const
{
    // Item i names column i: the list was filled from the opening report,
    // and every report of the window has its columns in that order.
    for (int i = 0; i < m_ticked.size() && i < layout.columnCount(); ++i)
        layout.setHidden(layout.column(i).name, !m_ticked.at(i));
}

bool ReportColumns::lstFields_Click(int item, bool ticked, bool loaded, grid::GridLayout &layout)
{
    // An item out of range changes no tick, but a loaded window still has the whole layout
    // reapplied and true returned.
    if (item >= 0 && item < m_ticked.size())
        m_ticked[item] = ticked;
    if (!loaded)
        return false;
    ApplyColumnVisibility(layout);
    return true;
}

QStringList ReportColumns::sortEntries(const QStringList &columns, const grid::TranslateFn &translate)
{
    QStringList out;
    for (const QString &c : columns)
        out << translate(c);
    return out;
}

QString ReportColumns::sortField(const QString &text, const grid::TranslateFn &reverseTranslate)
{
    const QString t = trimBlanks(text);
    // An empty or all-blank text returns empty without calling reverseTranslate.
    if (t.isEmpty())
        return QString();
    return reverseTranslate(t);
}

} // namespace vt::reports
