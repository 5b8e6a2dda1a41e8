#pragma once

// What the workbook writer and reader share: a sheet's limits, cell
// references ("C1", "A1:F1") and the horizontal alignment of a cell.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace vt {

enum class HorizontalAlign { General, Left, Centre, Right };

// A block of cells, first and last row and column, all from 1.
struct CellRange
{
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;
    bool operator==(const CellRange &) const = default;
};

// Why a workbook was refused, as the operator is told it. text is Turkish
// and is its own key in the language database, so the caller that shows it
// translates it (the readers know no translator); %1, %2 ... in it stand for
// args (a sheet's name, a cell, a value), filled in after translation so each
// language puts them where its sentence needs them.
struct WorkbookRefusal
{
    QString text;
    QStringList args;

    bool isEmpty() const { return text.isEmpty(); }
    // text with args filled in; translated: the translation of text.
    QString filled(const QString &translated) const
    {
        // One pass, so a sheet name with "%1" in it stays as it is.
        switch (args.size()) {
        case 0: return translated;
        case 1: return translated.arg(args.at(0));
        case 2: return translated.arg(args.at(0), args.at(1));
        default: return translated.arg(args.at(0), args.at(1), args.at(2));
        }
    }
    // The untranslated (Turkish) wording.
    QString turkish() const { return filled(text); }
};

namespace workbook {

// T marks a Turkish text of the language database (the key test finds the
// keys by that name). The readers and the import only hand such a text on,
// a workbook's refusal among them: the caller that shows it translates it.
inline QString T(const char *turkish)
{
    return QString::fromUtf8(turkish);
}

// The sheet's limits, as the file format sets them.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// "A" for 1, "Z" for 26, "AA" for 27 ... "XFD" for 16384; empty outside.
QString columnName(int column);
// "C1" for row 1, column 3; empty outside the sheet.
QString cellReference(int row, int column);
// Reads "C1" or "$C$1"; false (row and column untouched) for anything
// else or a cell outside the sheet.
bool parseCellReference(QStringView reference, int &row, int &column);
// Reads "A1:F1" (or a single cell, as a one-cell range).
bool parseRange(QStringView reference, CellRange &range);
QString rangeReference(const CellRange &range);

// Characters as a person counts them: a letter outside the Basic
// Multilingual Plane (an emoji, a rare ideograph) is one, though UTF-16
// stores it in a pair of halves.
qsizetype characterCount(QStringView text);
// The first n characters of text, never half of a pair.
QStringView leftCharacters(QStringView text, qsizetype n);

} // namespace workbook
} // namespace vt
