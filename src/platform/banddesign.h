#pragma once

// A banded report design, as data: five sections printed in their order
// (report header once, page header on every page, the detail once per
// row, page footer on every page, report footer once after the last row),
// each a height and its controls. Every position and size is in twips
// (1/1440 inch), measured from the top-left corner of the control's section.
//
// A design is a value: a print takes a copy, changes its title and its
// columns, and renders the copy, so the next print starts from the design's
// own positions again.

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace vt::print {

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double pointSize = 8.25;
    bool bold = false;
    bool operator==(const FontSpec &) const = default;
};

enum class TextAlign { Left, Centre, Right };

enum class ControlKind {
    Label,    // its caption; "%i" prints the design's title
    Field,    // a column of the current row
    RowCount, // the number of detail rows of the report
    Line,     // a horizontal rule across its width
};

// Texts a field prints for 0, for any other value, and (always nothing)
// for an empty one.
struct BooleanTexts
{
    QString zero;
    QString other;
    bool operator==(const BooleanTexts &) const = default;
};

struct BandControl
{
    QString name;
    ControlKind kind = ControlKind::Label;
    QString caption;
    QString dataField;
    std::optional<BooleanTexts> booleanFormat;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    FontSpec font;
    TextAlign align = TextAlign::Left;
    bool visible = true;
    bool operator==(const BandControl &) const = default;
};

enum class SectionKind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };
constexpr int SectionCount = 5;

struct BandSection
{
    QString name;
    int height = 0;
    QList<BandControl> controls;

    BandControl *control(const QString &controlName);
    const BandControl *control(const QString &controlName) const;
    bool operator==(const BandSection &) const = default;
};

struct BandDesign
{
    QString name;
    // The preview window's title.
    QString caption;
    // The command whose rows the design prints.
    QString dataMember;
    int reportWidth = 0;
    // The preview window's designed client area; 0 leaves the preview's
    // own size.
    int previewWidth = 0;
    int previewHeight = 0;
    FontSpec defaultFont;
    // In print order: report header, page header, detail, page footer,
    // report footer.
    std::array<BandSection, SectionCount> sections;
    // What the "%i" label prints.
    QString title;

    BandSection &section(SectionKind kind) { return sections[size_t(kind)]; }
    const BandSection &section(SectionKind kind) const { return sections[size_t(kind)]; }
    // The section of that name; null when the design has none.
    BandSection *section(const QString &sectionName);
    const BandSection *section(const QString &sectionName) const;
    // The control of that name in the named section; null when missing.
    BandControl *control(const QString &sectionName, const QString &controlName);
    const BandControl *control(const QString &sectionName, const QString &controlName) const;
    bool operator==(const BandDesign &) const = default;
};

} // namespace vt::print
