#pragma once

// The grid of a report window: its column layout (widths, captions, hidden
// picture columns, the direction shown as a word while the stored number
// stays), the column choice lstFields with ApplyColumnVisibility, the list
// of untranslated names mFieldNames, and the sort box's entries. Without
// widgets: the window copies the list into its controls and the layout onto
// its grid.
//
//     ReportColumns cols(cardHolderColumnTable());
//     cols.fill(rows.columns(), translate);          // at opening
//     grid::GridLayout layout = cols.layout(rows.columns(), translate);
//     cols.lstFields_Click(3, false, layout);       // untick column 4
//     QString field = cols.sortField(text, reverse); // cmbSearchCriter_Click

#include "widgets/gridlayout.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vt::reports {

struct ReportColumnSpec
{
    const char *name;
    int widthTwips;        // 0: the grid's default width
    bool translated;       // caption passes through Translate
    bool hidden;           // hidden by the layout
};

// The card-holder report's 17 columns.
const QList<ReportColumnSpec> &cardHolderColumnTable();

class ReportColumns
{
public:
    explicit ReportColumns(QList<ReportColumnSpec> table) : m_table(std::move(table)) {}

    // The layout of a new report's columns: widths, hidden columns, the
    // direction column Gecis as Translate("Giriş") for 0 and
    // Translate("Çıkış") otherwise, captions.
    grid::GridLayout layout(const QStringList &columns, const grid::TranslateFn &translate) const;

    // At opening: one ticked item per column (translated) and mFieldNames
    // (element 0 empty, then the untranslated names).
    void fill(const QStringList &columns, const grid::TranslateFn &translate);
    const QStringList &lstFields() const { return m_items; }
    bool isTicked(int item) const { return item >= 0 && item < m_ticked.size() && m_ticked.at(item); }
    const QStringList &mFieldNames() const { return m_fieldNames; }

    // The shown columns follow the ticks, the picture columns included.
    void ApplyColumnVisibility(grid::GridLayout &layout) const;
    // A tick changed; the grid follows only once the window has loaded.
    // True when the layout changed.
    bool lstFields_Click(int item, bool ticked, bool loaded, grid::GridLayout &layout);

    // The sort box's entries for a report's columns.
    static QStringList sortEntries(const QStringList &columns, const grid::TranslateFn &translate);
    // The field a sort entry stands for: the trimmed text mapped back to its
    // stored name; empty for an empty text.
    static QString sortField(const QString &text, const grid::TranslateFn &reverseTranslate);

private:
    QList<ReportColumnSpec> m_table;
    QStringList m_items;
    QList<bool> m_ticked;
    QStringList m_fieldNames;
};

} // namespace vt::reports
