// The four report designs and the closing-up of unticked columns.

#include "platform/reportdesigns.h"

#include <QSet>
#include <gtest/gtest.h>

#include <map>

using namespace vt::print;
using namespace vt::print::designs;

namespace {

// A column's visibility and left edge, compared as one value so that each expectation is a single
// equality.
struct Place
{
    bool visible;
    int left;
    bool operator==(const Place &) const = default;
};

// Makes gtest failure output read as, for example, "hidden at -400".
std::ostream &operator<<(std::ostream &os, const Place &p)
{
    return os << (p.visible ? "shown" : "hidden") << " at " << p.left;
}

// Column k's header and field; both must agree.
Place place(const BandDesign &d, int k)
{
    // Headers are named lbl<k> in the page header and fields txt<k> in the detail section, both
    // numbered from 1.
    const BandControl *h = d.control(PageHeader, QStringLiteral("lbl%1").arg(k));
    const BandControl *f = d.section(SectionKind::Detail).control(QStringLiteral("txt%1").arg(k));
    EXPECT_TRUE(h && f) << k;
    // Returns {false, -1} when either control is missing, so that the caller's comparison fails
    // instead of dereferencing null.
    if (!h || !f)
        return {false, -1};
    EXPECT_EQ(h->visible, f->visible) << k;
    EXPECT_EQ(h->left, f->left) << k;
    return {h->visible, h->left};
}

// count flags, all true except the 1-based positions in off. For example, ticks(17, {3}) clears
// index 2.
QList<bool> ticks(int count, std::initializer_list<int> off = {})
{
    QList<bool> t(count, true);
    for (int k : off)
        t[k - 1] = false;
    return t;
}

// Every control outside the columns: title, rules, totals.
QList<BandControl> frame(const BandDesign &d)
{
    // Every control in every section whose name begins with neither lbl nor txt. Comparing the
    // frame before and after compaction shows that it is never moved.
    QList<BandControl> out;
    for (const BandSection &s : d.sections) {
        for (const BandControl &c : s.controls) {
            if (!c.name.startsWith(QLatin1String("lbl")) && !c.name.startsWith(QLatin1String("txt")))
                out.append(c);
        }
    }
    return out;
}

} // namespace

TEST(ReportDesigns, ColumnDesignsBindTheFieldsTheirCommandsReturn)
{
    struct Case { BandDesign design; int columns; QStringList fields; int zone; };
    const QStringList genel{"ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Sirket", "Departman", "Plaka_Sicil",
                            "Blok", "Daire", "Grup Adi", "Panel", "Kapi", "Gecis", "Tarih"};
    const QStringList visitor{"ID", "Kart ID", "Adi", "Soyadi", "TCKimlik", "Ziyaret Sebebi", "Grup Adi",
                              "Panel", "Kapi", "Gecis", "Tarih", "Personel Adi", "Personel Soyadi"};
    // zone is the column number of the design's zone control, or 0 where the design has none.
    const Case cases[] = {
        {genelRapor(), 15, genel, 0},
        {genelRaporGlobalBolge(), 15, genel, 16},
        {genelRaporV(), 13, visitor, 14},
    };
    for (const Case &c : cases) {
        const BandDesign &d = c.design;
        SCOPED_TRACE(d.name.toStdString());
        int lastLeft = -1;
        for (int k = 1; k <= c.columns; ++k) {
            const BandControl *f = d.section(SectionKind::Detail).control(QStringLiteral("txt%1").arg(k));
            ASSERT_TRUE(f);
            EXPECT_EQ(f->kind, ControlKind::Field);
            EXPECT_EQ(f->dataField, c.fields[k - 1]) << k;
            // Only the Gecis field carries a boolean format.
            EXPECT_EQ(f->booleanFormat.has_value(), f->dataField == QLatin1String("Gecis")) << k;
            const Place p = place(d, k);
            // Hidden columns are left out of the growth check, since their places need not follow
            // the list.
            if (p.visible) {
                EXPECT_GT(p.left, lastLeft) << k; // places grow with the list position
                lastLeft = p.left;
            }
            const BandControl *h = d.control(PageHeader, QStringLiteral("lbl%1").arg(k));
            // Each header must end within the report width.
            EXPECT_LE(h->left + h->width, d.reportWidth) << k;
        }
        if (c.zone) {
            const BandControl *zone = d.section(SectionKind::Detail).control(QStringLiteral("txt%1").arg(c.zone));
            ASSERT_TRUE(zone);
            EXPECT_EQ(zone->kind, ControlKind::Label); // filled with the zone's name, bound to nothing
            // The zone column sits to the right of the last visible column.
            EXPECT_GT(place(d, c.zone).left, lastLeft);
        }
        // Every design keeps the header label whose caption is %i and a row-count function in the
        // report footer.
        EXPECT_EQ(d.control(PageHeader, QStringLiteral("Label7"))->caption, QStringLiteral("%i"));
        EXPECT_EQ(d.section(SectionKind::ReportFooter).control(QStringLiteral("Function1"))->kind, ControlKind::RowCount);
    }
    // The zone design never prints the plate, block and flat columns.
    for (int k : {8, 9, 10})
        EXPECT_FALSE(place(genelRaporGlobalBolge(), k).visible) << k;
}

TEST(ReportDesigns, CompactionClosesTheGapsOfUntickedColumns)
{
    using Expect = std::map<int, Place>;
    struct Case
    {
        const char *what;
        BandDesign design;
        QList<bool> ticks;
        Expect expect; // the columns checked; the frame never moves
    };
    // The fifteen column widths. An unticked column moves left by the widths of every unticked
    // column up to and including its own. Column 3 off: column 3 goes to 1240 - 950, and so does
    // everything after it. Nothing ticked: column 15 goes to 9700 - genelAll.
    const int genelAll = 400 + 800 + 950 + 950 + 850 + 770 + 770 + 850 + 550 + 450 + 870 + 450 + 375 + 450 + 1500;
    // Twelve widths: columns 8 to 10 are left out because they never shift anything in the zone
    // design, and 1153 is column 11's width there.
    const int zoneAll = 400 + 800 + 950 + 950 + 850 + 770 + 770 + 1153 + 450 + 375 + 450 + 1500;
    // The thirteen widths of the visitor design's columns.
    const int visitorAll = 430 + 800 + 850 + 850 + 840 + 1100 + 870 + 450 + 400 + 450 + 1279 + 850 + 830;
    // Ticks 16 and 17, the picture items, never move a column. In the zone design, column 16 is
    // the zone column, and it shifts by the widths of every unticked column before it.
    const Case cases[] = {
        {"all ticked: the design as it is", genelRapor(), ticks(17),
         {{1, {true, 0}}, {3, {true, 1240}}, {15, {true, 9700}}}},
        {"column 3 off: 4 on move 950 left", genelRapor(), ticks(17, {3}),
         {{1, {true, 0}}, {2, {true, 420}}, {3, {false, 1240 - 950}}, {4, {true, 2210 - 950}},
          {10, {true, 7050 - 950}}, {15, {true, 9700 - 950}}}},
        {"columns 1 and 3 off", genelRapor(), ticks(17, {1, 3}),
         {{1, {false, -400}}, {2, {true, 20}}, {4, {true, 2210 - 1350}}, {15, {true, 9700 - 1350}}}},
        {"the picture items change nothing", genelRapor(), ticks(17, {16, 17}),
         {{1, {true, 0}}, {15, {true, 9700}}}},
        {"nothing ticked", genelRapor(), QList<bool>(17, false),
         {{1, {false, -400}}, {15, {false, 9700 - genelAll}}}},
        {"zone: 8 to 10 hidden though ticked, no shift from them", genelRaporGlobalBolge(), ticks(17),
         {{7, {true, 4840}}, {8, {false, 5620}}, {10, {false, 7050}}, {11, {true, 5650}}, {16, {true, 9700}}}},
        {"zone: column 3 off moves the zone column too", genelRaporGlobalBolge(), ticks(17, {3}),
         {{4, {true, 2210 - 950}}, {9, {false, 6485}}, {11, {true, 5650 - 950}}, {16, {true, 9700 - 950}}}},
        {"zone: the picture items change nothing", genelRaporGlobalBolge(), ticks(17, {16, 17}),
         {{11, {true, 5650}}, {16, {true, 9700}}}},
        {"zone: nothing ticked leaves the zone column", genelRaporGlobalBolge(), QList<bool>(17, false),
         {{1, {false, -400}}, {15, {false, 8225 - zoneAll}}, {16, {true, 9700 - zoneAll}}}},
        {"visitors: column 6 off", genelRaporV(), ticks(15, {6}),
         {{5, {true, 2975}}, {6, {false, 3825 - 1100}}, {7, {true, 4950 - 1100}}, {13, {true, 9375 - 1100}},
          {14, {true, 10205 - 1100}}}},
        {"visitors: the picture items change nothing", genelRaporV(), ticks(15, {14, 15}),
         {{13, {true, 9375}}, {14, {true, 10205}}}},
        {"visitors: nothing ticked", genelRaporV(), QList<bool>(15, false),
         {{13, {false, 9375 - visitorAll}}, {14, {true, 10205 - visitorAll}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // compactColumns returns a new design, and the expectations are checked on that copy.
        const BandDesign out = compactColumns(c.design, c.ticks);
        for (const auto &[k, expected] : c.expect)
            EXPECT_EQ(place(out, k), expected) << "column " << k;
        // Titles, rules and totals keep their places whatever is ticked.
        EXPECT_EQ(frame(out), frame(c.design));
        // The same choices again: the same layout, and the design untouched.
        EXPECT_EQ(compactColumns(c.design, c.ticks), out);
    }
    // The other-events design has no column list to follow.
    EXPECT_EQ(compactColumns(repOther(), QList<bool>(6, false)), repOther());
}

// Compaction must not change the stored design, or a second print would start from places already
// moved.
TEST(ReportDesigns, EveryPrintStartsFromTheDesignsOwnPlaces)
{
    // A print compacts a copy; a second print from the design gets the same.
    const BandDesign design = genelRaporGlobalBolge();
    const BandDesign first = compactColumns(design, ticks(17, {2, 5}));
    const BandDesign second = compactColumns(design, ticks(17, {2, 5}));
    // The same ticks on the same design give equal results, and the design itself still equals a
    // fresh genelRaporGlobalBolge().
    EXPECT_EQ(first, second);
    EXPECT_EQ(design, genelRaporGlobalBolge());
    // byName gives the design with that name. An unknown name gives a design whose name is empty.
    EXPECT_EQ(byName(QStringLiteral("GenelRaporGlobalBolge")), design);
    EXPECT_TRUE(byName(QStringLiteral("Yok")).name.isEmpty());
}
