#pragma once

// The column layout of a data grid, addressed by column name. A grid takes
// its columns from the query it shows; the code that lays it out then sets
// widths, captions, visibility and display formats column by column. A
// setting that names a column the query lacks is passed over, so one layout
// serves several queries.
//
// Widths are given in twips (1/1440 inch), as the designed sizes are, and
// kept in pixels.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace vt::grid {

using TranslateFn = std::function<QString(const QString &)>;

// Twips to pixels at the 96 dpi the designed sizes assume (15 twips a pixel).
constexpr int twipsToPixels(int twips) { return twips / 15; }

// How a yes/no column shows its value: 0 the false text, any other number
// the true text; no value stays empty.
struct YesNoFormat
{
    QString falseText;
    QString trueText;
};

struct ColumnLook
{
    QString name;
    QString caption;        // the column name until set
    bool hidden = false;
    int width = -1;         // pixels; -1: the grid's default width
    std::optional<YesNoFormat> yesNo;
    bool dateTime = false;  // stored ISO date-time shown in the local form
    bool wrap = false;      // text wraps in the cell
    bool button = false;    // the cell carries a button
};

class GridLayout
{
public:
    GridLayout() = default;
    // Every column shown, at the default width, captioned with its name.
    explicit GridLayout(const QStringList &columns);

    int columnCount() const { return int(m_columns.size()); }
    int indexOf(const QString &name) const;
    bool has(const QString &name) const { return indexOf(name) >= 0; }
    const QList<ColumnLook> &columns() const { return m_columns; }
    const ColumnLook &column(int index) const { return m_columns.at(index); }
    const ColumnLook *find(const QString &name) const;
    QStringList columnNames() const;
    QStringList visibleColumns() const;

    // Each returns false, changing nothing, when the column is absent.
    bool setWidthTwips(const QString &name, int twips);
    bool setHidden(const QString &name, bool hidden);
    bool setCaption(const QString &name, const QString &caption);
    // The caption becomes translate(name).
    bool translateCaption(const QString &name, const TranslateFn &translate);
    bool setYesNo(const QString &name, const YesNoFormat &format);
    bool setDateTime(const QString &name, bool dateTime = true);
    bool setWrap(const QString &name, bool wrap = true);
    bool setButton(const QString &name, bool button);

    // The text a cell of column index shows for value.
    QString displayText(int index, const QVariant &value) const;

private:
    ColumnLook *lookup(const QString &name);
    QList<ColumnLook> m_columns;
};

// A stored value as a cell shows it: no value gives the empty text, numbers
// their decimal text.
QString plainText(const QVariant &value);
// A stored ISO date-time in the date form of the program's language
// (QLocale's default, set with the language) with the time to the second;
// a text that is no date-time is shown as it is.
QString dateTimeText(const QVariant &value);

// The numeric date form of a locale with the day and the month in two
// digits and the year in four: "dd.MM.yyyy" in Turkish, "MM/dd/yyyy" in
// American English. A grid's column and a date box show the same form.
QString dateFormat(const QLocale &locale);

} // namespace vt::grid
