/*
 * Builds banded print designs for eight named reports, each a set of report header, page header,
 * detail, page footer and report footer sections filled with labels, fields, lines and row counts.
 * The three column reports share columnFrame and addColumns, which turn each table row into a
 * heading named "lbl"+k and a field named "txt"+k. The four people reports use peopleFrame,
 * titleHeader, ruledPageHeader, countFooter and addPeopleColumns, with names given row by row.
 * byName picks a design by its name. compactColumns uses columnRules to hide unticked columns and
 * slide the later ones left.
 */
#include "platform/reportdesigns.h"

namespace vt::print::designs {

namespace {

// Fonts the builders hand to controls; Arial825 is also every design's defaultFont.
const FontSpec Arial825{QStringLiteral("Arial"), 8.25, false};
const FontSpec TitleFont{QStringLiteral("Arial"), 11.25, true};
const FontSpec TotalFont{QStringLiteral("Arial"), 9, true};
const FontSpec HeaderFont{QStringLiteral("Arial Narrow"), 8.25, true};
const FontSpec FieldFont{QStringLiteral("Arial Narrow"), 8.25, false};
const FontSpec OtherHeaderFont{QStringLiteral("Arial"), 8.25, true};

// The pair of texts a Gecis field prints in place of its stored Boolean value.
const BooleanTexts Direction{QStringLiteral("Giriş"), QStringLiteral("Çıkış")};

// The base builder: it sets name, kind, caption, position, size, font and alignment. field and
// rowCount start from it and then change the kind and the data field.
BandControl label(const QString &name, const QString &caption, int left, int top, int width, int height,
                  const FontSpec &font, TextAlign align = TextAlign::Left)
{
    BandControl c;
    c.name = name;
    c.kind = ControlKind::Label;
    c.caption = caption;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.font = font;
    c.align = align;
    return c;
}

// A label with an empty caption turned into a data field. Any field bound to "Gecis" gets the
// Direction texts, so its value prints as one of them unless the caller resets booleanFormat, as
// repOther does.
BandControl field(const QString &name, const QString &dataField, int left, int top, int width, int height,
                  const FontSpec &font, TextAlign align = TextAlign::Left)
{
    BandControl c = label(name, QString(), left, top, width, height, font, align);
    c.kind = ControlKind::Field;
    c.dataField = dataField;
    if (dataField == QLatin1String("Gecis"))
        c.booleanFormat = Direction;
    return c;
}

// Only name, kind, left, top and width are set; every other member keeps BandControl's defaults.
BandControl line(const QString &name, int left, int top, int width)
{
    BandControl c;
    c.name = name;
    c.kind = ControlKind::Line;
    c.left = left;
    c.top = top;
    c.width = width;
    return c;
}

// Built like a field but of kind RowCount, with dataField naming the column it counts. It does not
// go through field(), so it never takes the Direction texts.
BandControl rowCount(const QString &name, const QString &dataField, int left, int top, int width, int height,
                     const FontSpec &font)
{
    BandControl c = label(name, QString(), left, top, width, height, font);
    c.kind = ControlKind::RowCount;
    c.dataField = dataField;
    return c;
}

// One column of a column design: header caption, field, left, header and
// field widths, header and field alignment.
struct Column
{
    // The column's number. addColumns names its pair "lbl"+k and "txt"+k from it, and
    // compactColumns reads its tick at ticks[k-1].
    int k;
    const char16_t *caption;
    const char16_t *dataField;
    // The heading and the field both start here, but their widths may differ: in GenelColumns,
    // Tarih has a 1500-wide heading over a 1300-wide field.
    int left;
    int headerWidth;
    int fieldWidth;
    TextAlign headerAlign;
    TextAlign fieldAlign;
    // False keeps the pair in the design but hidden, as for ZoneColumns 8 to 10.
    bool visible = true;
};

constexpr TextAlign L = TextAlign::Left;
constexpr TextAlign C = TextAlign::Centre;

// Fifteen columns from left to right. Each left is mostly the previous left plus its width plus
// 20: Kart ID at 420 = 0 + 400 + 20, Adı at 1240 = 420 + 800 + 20. Later columns use gaps of 10 or
// 15.
const Column GenelColumns[] = {
    {1, u"ID", u"ID", 0, 400, 400, L, L},
    {2, u"Kart ID", u"Kart ID", 420, 800, 800, C, C},
    {3, u"Adı", u"Adi", 1240, 950, 950, L, L},
    {4, u"Soyadı", u"Soyadi", 2210, 950, 950, L, L},
    {5, u"TC Kimlik", u"TCKimlik", 3180, 850, 850, C, C},
    {6, u"Şirket", u"Sirket", 4050, 770, 770, C, C},
    {7, u"Depart.", u"Departman", 4840, 770, 770, C, C},
    {8, u"Plaka_Sicil", u"Plaka_Sicil", 5620, 850, 850, C, C},
    {9, u"Blok", u"Blok", 6485, 550, 550, C, C},
    {10, u"Daire", u"Daire", 7050, 450, 450, C, C},
    {11, u"Grup", u"Grup Adi", 7490, 870, 870, C, C},
    {12, u"Panel", u"Panel", 8370, 450, 450, C, C},
    {13, u"Kapı", u"Kapi", 8840, 375, 375, C, C},
    {14, u"Geçiş", u"Gecis", 9240, 450, 450, C, C},
    {15, u"Tarih", u"Tarih", 9700, 1500, 1300, C, C},
};

// Columns 8 to 10 keep the card-holder design's places: they never print.
const Column ZoneColumns[] = {
    {1, u"ID", u"ID", 0, 400, 400, L, L},
    {2, u"Kart ID", u"Kart ID", 420, 800, 800, C, C},
    {3, u"Adı", u"Adi", 1240, 950, 950, L, L},
    {4, u"Soyadı", u"Soyadi", 2210, 950, 950, L, L},
    {5, u"TC Kimlik", u"TCKimlik", 3180, 850, 850, C, C},
    {6, u"Şirket", u"Sirket", 4050, 770, 770, C, C},
    {7, u"Depart.", u"Departman", 4840, 770, 770, C, C},
    {8, u"Plaka_Sicil", u"Plaka_Sicil", 5620, 850, 850, C, C, false},
    {9, u"Blok", u"Blok", 6485, 550, 550, C, C, false},
    {10, u"Daire", u"Daire", 7050, 450, 450, C, C, false},
    {11, u"Grup", u"Grup Adi", 5650, 1153, 1153, C, C},
    {12, u"Panel", u"Panel", 6803, 450, 450, C, C},
    {13, u"Kapı", u"Kapi", 7300, 375, 375, C, C},
    {14, u"Geçiş", u"Gecis", 7730, 450, 450, C, C},
    {15, u"Tarih", u"Tarih", 8225, 1500, 1500, C, C},
};

// Thirteen columns. Column 12 has a centred heading over a left-aligned field, and Tarih is 1279
// wide in both.
const Column VisitorColumns[] = {
    {1, u"ID", u"ID", 0, 430, 430, L, L},
    {2, u"Kart ID", u"Kart ID", 450, 800, 800, C, C},
    {3, u"Adı", u"Adi", 1270, 850, 850, L, L},
    {4, u"Soyadı", u"Soyadi", 2100, 850, 850, L, L},
    {5, u"TC Kimlik", u"TCKimlik", 2975, 840, 840, L, L},
    {6, u"Ziyaret Sebebi", u"Ziyaret Sebebi", 3825, 1100, 1100, L, L},
    {7, u"Grup", u"Grup Adi", 4950, 870, 870, C, C},
    {8, u"Panel", u"Panel", 5850, 450, 450, C, C},
    {9, u"Kapı", u"Kapi", 6325, 400, 400, C, C},
    {10, u"Geçiş", u"Gecis", 6750, 450, 450, C, C},
    {11, u"Tarih", u"Tarih", 7225, 1279, 1279, C, C},
    {12, u"Personel Ad", u"Personel Adi", 8504, 850, 850, C, L},
    {13, u"Ad-Soyad", u"Personel Soyadi", 9375, 830, 830, L, L},
};

// Joins a prefix and a number into a control name: k("lbl", 3) gives "lbl3".
QString k(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

// For each row it appends a heading at top 567 to the page header and a field at top 0 to the
// detail, both 240 high, and renames the detail section to detail. Because it appends, the page
// header keeps columnFrame's title and rule ahead of the headings.
template <size_t N>
void addColumns(BandDesign &d, const Column (&columns)[N], const QString &detail)
{
    BandSection &header = d.section(SectionKind::PageHeader);
    BandSection &body = d.section(SectionKind::Detail);
    body.name = detail;
    for (const Column &c : columns) {
        BandControl h = label(k("lbl", c.k), QString::fromUtf16(c.caption), c.left, 567, c.headerWidth, 240,
                              HeaderFont, c.headerAlign);
        BandControl f = field(k("txt", c.k), QString::fromUtf16(c.dataField), c.left, 0, c.fieldWidth, 240,
                              FieldFont, c.fieldAlign);
        // One visibility for both controls, so a hidden column hides its heading and its value
        // alike.
        h.visible = f.visible = c.visible;
        header.controls.append(h);
        body.controls.append(f);
    }
}

// The frame the three column designs share; the differences as arguments.
BandDesign columnFrame(const QString &name, const QString &caption, const QString &dataMember, int reportWidth,
                       int pageHeaderHeight, int pageFooterHeight, int reportFooterHeight, int footerRuleWidth)
{
    BandDesign d;
    d.name = name;
    d.caption = caption;
    d.dataMember = dataMember;
    d.reportWidth = reportWidth;
    d.defaultFont = Arial825;
    // Each section is assigned whole here; the column pairs and zone labels added later are
    // appended to these.
    d.section(SectionKind::ReportHeader) = {ReportHeader, 0, {}};
    // The title's "%i" is at top 0. The rule at 850 runs under the headings that addColumns puts
    // at 567, which end at 567 + 240 = 807.
    d.section(SectionKind::PageHeader) = {PageHeader, pageHeaderHeight,
                                          {label(QStringLiteral("Label7"), QStringLiteral("%i"), 567, 0, 10205, 300,
                                                 TitleFont, TextAlign::Centre),
                                           line(QStringLiteral("Line2"), 0, 850, 11250)}};
    // Sized for the 240-high fields; addColumns sets the name again from its own argument.
    d.section(SectionKind::Detail) = {GenelDetail, 240, {}};
    d.section(SectionKind::PageFooter) = {PageFooter, pageFooterHeight, {}};
    // A rule, the total caption and a count of "Kart ID". The count sits at 2000, just right of
    // the 1900-wide caption at 0.
    d.section(SectionKind::ReportFooter) = {
        ReportFooter, reportFooterHeight,
        {line(QStringLiteral("Line1"), 0, 0, footerRuleWidth),
         label(QStringLiteral("Label1"), QStringLiteral("Toplam Geçiş Sayısı:"), 0, 100, 1900, 240, TotalFont),
         rowCount(QStringLiteral("Function1"), QStringLiteral("Kart ID"), 2000, 100, 1440, 240, TotalFont)}};
    return d;
}

} // namespace

// Fifteen columns over repGenel, with a page footer 15 high.
BandDesign genelRapor()
{
    BandDesign d = columnFrame(QStringLiteral("GenelRapor"), QStringLiteral("Genel Geçiş Raporu - Personel"),
                               QStringLiteral("repGenel"), 11250, 900, 15, 435, 10900);
    addColumns(d, GenelColumns, GenelDetail);
    return d;
}

// ZoneColumns plus a zone pair, lbl16 and txt16, at 9700. columnRules gives 16 as this design's
// zone column, so compactColumns only slides it.
BandDesign genelRaporGlobalBolge()
{
    BandDesign d = columnFrame(QStringLiteral("GenelRaporGlobalBolge"), QStringLiteral("Genel Geçiş Raporu - Personel"),
                               QStringLiteral("repGenel"), 11250, 900, 150, 435, 10900);
    addColumns(d, ZoneColumns, GenelDetail);
    d.section(SectionKind::PageHeader)
        .controls.append(label(QStringLiteral("lbl16"), QStringLiteral("Global Bölge Adı"), 9700, 567, 1500, 240,
                               HeaderFont, TextAlign::Centre));
    // A label with no caption, not a field, so no data field is bound to it.
    d.section(SectionKind::Detail)
        .controls.append(label(QStringLiteral("txt16"), QString(), 9700, 0, 1500, 240, FieldFont, TextAlign::Centre));
    return d;
}

// VisitorColumns plus a zone pair, lbl14 and txt14, at 10205. That is just past column 13 (9375 +
// 830 = 10205), and columnRules names 14 as the zone column.
BandDesign genelRaporV()
{
    BandDesign d = columnFrame(QStringLiteral("GenelRaporV"), QStringLiteral("Genel Geçiş Raporu - Ziyaretçiler"),
                               QStringLiteral("repGenelV"), 11280, 1020, 0, 429, 11250);
    addColumns(d, VisitorColumns, GenelDetail);
    d.section(SectionKind::PageHeader)
        .controls.append(label(QStringLiteral("lbl14"), QStringLiteral("Global Bölge"), 10205, 567, 1050, 240,
                               HeaderFont, TextAlign::Left));
    d.section(SectionKind::Detail)
        .controls.append(label(QStringLiteral("txt14"), QString(), 10205, 0, 1050, 240, FieldFont, TextAlign::Left));
    return d;
}

// A fixed design with no column table. Six headings and six fields share lefts in pairs (0, 1134,
// 2268, 3402, 4535, 6803), and the title sits in the report header instead of the page header.
BandDesign repOther()
{
    BandDesign d;
    d.name = QStringLiteral("repOther");
    d.caption = QStringLiteral("Diğer Geçiş Raporlar");
    d.dataMember = QStringLiteral("repOther");
    d.reportWidth = 9105;
    d.defaultFont = Arial825;
    d.section(SectionKind::ReportHeader) = {
        ReportHeader, 390,
        {label(QStringLiteral("Label7"), QStringLiteral("%i"), 0, 0, 7937, 300, TitleFont, TextAlign::Centre)}};
    d.section(SectionKind::PageHeader) = {
        PageHeader, 288,
        {label(QStringLiteral("Label1"), QStringLiteral("ID:"), 0, 0, 1134, 240, OtherHeaderFont),
         label(QStringLiteral("Label2"), QStringLiteral("Panel ID:"), 1134, 0, 1125, 240, OtherHeaderFont),
         label(QStringLiteral("Label3"), QStringLiteral("Kapi ID:"), 2268, 0, 1140, 240, OtherHeaderFont),
         label(QStringLiteral("Label4"), QStringLiteral("Gecis:"), 3402, 0, 1125, 240, OtherHeaderFont),
         label(QStringLiteral("Label5"), QStringLiteral("Operasyon:"), 4535, 0, 2280, 240, OtherHeaderFont),
         label(QStringLiteral("Label6"), QStringLiteral("Tarih:"), 6803, 0, 2280, 240, OtherHeaderFont)}};
    // Built apart so the Direction texts that field() gives any Gecis field can be removed before
    // it joins the detail.
    BandControl gecis = field(QStringLiteral("txtGecis"), QStringLiteral("Gecis"), 3402, 0, 1133, 240, Arial825);
    gecis.booleanFormat.reset(); // this design prints the stored number
    d.section(SectionKind::Detail) = {
        OtherDetail, 240,
        {field(QStringLiteral("txtID"), QStringLiteral("ID"), 0, 0, 1134, 240, Arial825),
         field(QStringLiteral("txtPanelID"), QStringLiteral("Panel ID"), 1134, 0, 1134, 240, Arial825),
         field(QStringLiteral("txtKapiID"), QStringLiteral("Kapi ID"), 2268, 0, 1134, 240, Arial825), gecis,
         field(QStringLiteral("txtOperasyon"), QStringLiteral("Operasyon"), 4535, 0, 2268, 240, Arial825),
         field(QStringLiteral("txtTarih"), QStringLiteral("Tarih"), 6803, 0, 2268, 240, Arial825)}};
    d.section(SectionKind::PageFooter) = {PageFooter, 120, {}};
    // A count of "ID" beside the "Toplam:" caption, both at top 0.
    d.section(SectionKind::ReportFooter) = {
        ReportFooter, 360,
        {label(QStringLiteral("Label8"), QStringLiteral("Toplam:"), 0, 0, 1140, 240, TotalFont),
         rowCount(QStringLiteral("Function1"), QStringLiteral("ID"), 1134, 0, 1701, 240, TotalFont)}};
    return d;
}

namespace {

// PeopleTitleFont and PeopleHeaderFont hold the same values as TitleFont and OtherHeaderFont. The
// two in/out designs use the larger 12-point InOutTitleFont.
const FontSpec PeopleTitleFont{QStringLiteral("Arial"), 11.25, true};
const FontSpec InOutTitleFont{QStringLiteral("Arial"), 12, true};
const FontSpec PeopleHeaderFont{QStringLiteral("Arial"), 8.25, true};

// One column of a people design: heading name and caption, its left and
// width; detail name and field, its left and width; the detail's alignment.
struct PeopleColumn
{
    // Names are given literally for each row, so a design can keep names such as txtKartNo or
    // Text4 that no counter produces.
    const char *header;
    const char16_t *caption;
    int headerLeft;
    int headerWidth;
    const char *detail;
    const char16_t *dataField;
    int detailLeft;
    int detailWidth;
    // Applies to the detail field only; headings are always left-aligned.
    TextAlign align = TextAlign::Left;
};

// Headings go at headerTop with headerHeight and fields at top 0 with detailHeight; every heading
// uses PeopleHeaderFont. The controls are appended, so the caller must assign the page header and
// detail sections first, because a later assignment would drop them.
template <size_t N>
void addPeopleColumns(BandDesign &d, const PeopleColumn (&columns)[N], int headerTop, int headerHeight,
                      int detailHeight, const FontSpec &detailFont)
{
    for (const PeopleColumn &c : columns) {
        d.section(SectionKind::PageHeader)
            .controls.append(label(QString::fromLatin1(c.header), QString::fromUtf16(c.caption), c.headerLeft,
                                   headerTop, c.headerWidth, headerHeight, PeopleHeaderFont));
        d.section(SectionKind::Detail)
            .controls.append(field(QString::fromLatin1(c.detail), QString::fromUtf16(c.dataField), c.detailLeft, 0,
                                   c.detailWidth, detailHeight, detailFont, c.align));
    }
}

// Sets only the design-level members, including the preview size that columnFrame leaves alone.
// The caller assigns every section afterwards.
BandDesign peopleFrame(const QString &name, const QString &caption, const QString &dataMember, int reportWidth,
                       int previewWidth, int previewHeight)
{
    BandDesign d;
    d.name = name;
    d.caption = caption;
    d.dataMember = dataMember;
    d.reportWidth = reportWidth;
    d.previewWidth = previewWidth;
    d.previewHeight = previewHeight;
    d.defaultFont = Arial825;
    return d;
}

// The report header holding the title alone, centred; the print puts the
// title in place of "%i".
BandSection titleHeader(const QString &name, int height, int left, int width, int titleHeight, const FontSpec &font)
{
    return {name, height,
            {label(QStringLiteral("lblTitle"), QStringLiteral("%i"), left, 0, width, titleHeight, font,
                   TextAlign::Centre)}};
}

// A page header ruled under the headings.
BandSection ruledPageHeader(const QString &name, int height, int ruleWidth)
{
    // A rule at top 250, under headings placed at top 0.
    return {name, height, {line(QStringLiteral("Line1"), 0, 250, ruleWidth)}};
}

// The caption and the 1440-wide count share one top. The count starts at countLeft, which each
// caller sets just past the caption: a caption 2265 wide with the count at 2268.
BandSection countFooter(const QString &name, int height, const QString &caption, int labelWidth, int countLeft,
                        const QString &countedField, int top)
{
    return {name, height,
            {label(QStringLiteral("lblTotal"), caption, 0, top, labelWidth, 240, TotalFont),
             rowCount(QStringLiteral("Function1"), countedField, countLeft, top, 1440, 240, TotalFont)}};
}

constexpr TextAlign Cn = TextAlign::Centre;

// Eleven columns named Label1 to Label11 and txt1 to txt11. compactColumns finds them through
// columnRules' "Label" prefix. Heading and field lefts match except at Plaka_Sicil (6250 and
// 6236).
const PeopleColumn PersonelColumns[] = {
    {"Label1", u"ID", 0, 500, "txt1", u"ID", 0, 500},
    {"Label2", u"Kart ID", 525, 900, "txt2", u"Kart ID", 525, 900},
    {"Label3", u"Adı", 1450, 950, "txt3", u"Adi", 1450, 950},
    {"Label4", u"Soyadı", 2450, 950, "txt4", u"Soyadi", 2450, 950},
    {"Label5", u"TC Kimlik", 3425, 900, "txt5", u"TCKimlik", 3425, 900},
    {"Label6", u"Sirket", 4350, 900, "txt6", u"Şirket", 4350, 900, Cn},
    {"Label7", u"Departman", 5300, 900, "txt7", u"Departman", 5300, 900, Cn},
    {"Label8", u"Plaka_Sicil", 6250, 900, "txt8", u"Plaka_Sicil", 6236, 900, Cn},
    {"Label9", u"Blok", 7200, 567, "txt9", u"Blok", 7200, 567, Cn},
    {"Label10", u"Daire", 7800, 567, "txt10", u"Daire", 7800, 567, Cn},
    {"Label11", u"Grup Adı", 8400, 1134, "txt11", u"Geçiş Grubu", 8400, 1134, Cn},
};

// Ten columns ending in the first and last record times, with headings placed at top 375 by
// repFirstInLastOut.
const PeopleColumn FirstInLastOutColumns[] = {
    {"lbl1", u"ID", 0, 570, "txt1", u"ID", 0, 567},
    {"lbl2", u"Kart ID", 567, 1125, "txt2", u"Kart ID", 567, 1134},
    {"lbl3", u"Adi", 1701, 1140, "txt3", u"Adi", 1701, 1134},
    {"lbl4", u"Soyadi", 2835, 1140, "txt4", u"Soyadi", 2835, 1134},
    {"lbl5", u"Şirket", 3969, 1140, "txt5", u"Şirket", 3969, 1133},
    {"lbl6", u"Departman", 5102, 1125, "txt6", u"Departman", 5102, 1134},
    {"lbl7", u"Blok", 6236, 570, "txt7", u"Blok", 6236, 567},
    {"lbl8", u"Grup", 6803, 1140, "txt8", u"Grup", 6803, 1134},
    {"lbl9", u"İlk Kayıt", 7937, 1650, "txt9", u"İlk Kayıt", 7937, 1650},
    {"lbl10", u"Son Kayıt", 9600, 1650, "txt10", u"Son Kayıt", 9600, 1650},
};

// Six columns at steps of about 1701, with headings that end in a colon.
const PeopleColumn PersonelInOutColumns[] = {
    {"Label1", u"ID:", 0, 567, "txtKartNo", u"ID", 0, 567},
    {"Label2", u"Kart ID:", 567, 1701, "Text4", u"Kart ID", 567, 1701},
    {"Label9", u"Adı:", 2268, 1701, "Text2", u"Adi", 2268, 1701},
    {"Label13", u"Soyadı:", 3969, 1694, "Text3", u"Soyadi", 3969, 1709},
    {"Label4", u"Şirket:", 5670, 1710, "Text1", u"Sirket", 5670, 1710},
    {"Label5", u"Departman:", 7370, 1701, "txtDepartman", u"Departman", 7370, 1701},
};

// Each heading names what its column holds: the first column is the card
// number, the fourth the reason of the visit.
const PeopleColumn VisitorInOutColumns[] = {
    {"Label1", u"Kart ID:", 0, 1140, "txtKartNo", u"Kart ID", 0, 1140},
    {"Label9", u"Adı:", 1134, 1695, "Text2", u"Adi", 1134, 1695},
    {"Label13", u"Soyadı:", 2835, 1695, "Text3", u"Soyadi", 2835, 1710},
    {"Label4", u"Ziyaret Sebebi:", 4536, 2835, "Text1", u"Ziyaret Sebebi", 4535, 2835},
    {"Label2", u"Ziyaret Tarihi:", 7370, 1695, "Text4", u"Tarih", 7370, 1710},
};

} // namespace

// The sections are assigned before addPeopleColumns appends to them. The zone pair then follows at
// 9600, past Grup Adı (8400 + 1134 = 9534).
BandDesign personelListesi()
{
    BandDesign d = peopleFrame(QStringLiteral("PersonelListesi"), QStringLiteral("Personel Listesi"),
                               QStringLiteral("repPersonelListesi"), 11150, 12870, 9930);
    d.section(SectionKind::ReportHeader) = titleHeader(ReportHeader, 420, 567, 10200, 300, PeopleTitleFont);
    d.section(SectionKind::PageHeader) = ruledPageHeader(PageHeader, 300, 11150);
    d.section(SectionKind::Detail) = {QStringLiteral("repPersonelListesi_Detail"), 240, {}};
    addPeopleColumns(d, PersonelColumns, 0, 240, 240, FieldFont);
    d.section(SectionKind::PageHeader)
        .controls.append(label(QStringLiteral("Label12"), QStringLiteral("Global Bölge Adı"), 9600, 0, 1550, 240,
                               PeopleHeaderFont));
    // A label, not a field: the print gives it the report's zone name.
    d.section(SectionKind::Detail)
        .controls.append(label(QStringLiteral("txt12"), QStringLiteral("Global Bölge Adı"), 9600, 0, 1545, 240,
                               FieldFont, TextAlign::Centre));
    d.section(SectionKind::PageFooter) = {PageFooter, 300, {}};
    // Counts "Kart ID" at top 350, under the rule-free footer top.
    d.section(SectionKind::ReportFooter) = countFooter(ReportFooter, 750, QStringLiteral("Toplam Personel Sayısı:"),
                                                       2265, 2268, QStringLiteral("Kart ID"), 350);
    return d;
}

// The page header holds an info label with the caption "Label2" at top 0 and a rule at 600. The
// headings come at 375, below the 255-high info label.
BandDesign repFirstInLastOut()
{
    BandDesign d = peopleFrame(QStringLiteral("repFirstInLastOut"), QStringLiteral("İlk Giriş - Son Çıkış"),
                               QStringLiteral("repFirstInLastOut"), 11250, 14025, 4680);
    d.section(SectionKind::ReportHeader) = titleHeader(ReportHeader, 570, 567, 9638, 570, PeopleTitleFont);
    d.section(SectionKind::PageHeader) = {
        PageHeader, 630,
        {label(QStringLiteral("lblInfo"), QStringLiteral("Label2"), 0, 0, 10200, 255, TotalFont),
         line(QStringLiteral("Line1"), 0, 600, 11250)}};
    d.section(SectionKind::Detail) = {QStringLiteral("repFirstInLastOut_Detail"), 240, {}};
    addPeopleColumns(d, FirstInLastOutColumns, 375, 240, 240, Arial825);
    d.section(SectionKind::PageFooter) = {PageFooter, 114, {}};
    d.section(SectionKind::ReportFooter) = countFooter(ReportFooter, 735, QStringLiteral("Toplam Personel Sayısı:"),
                                                       2265, 2268, QStringLiteral("ID"), 350);
    return d;
}

// Its sections carry their own names, Section1 to Section5, and its data member, repUserInOut,
// differs from the design name.
BandDesign repPersonelInOut()
{
    BandDesign d = peopleFrame(QStringLiteral("repPersonelInOut"), QStringLiteral("Personel İçerde/Dışarda Raporu"),
                               QStringLiteral("repUserInOut"), 9075, 11010, 8385);
    d.section(SectionKind::ReportHeader) = titleHeader(QStringLiteral("Section4"), 645, 0, 9075, 570, InOutTitleFont);
    d.section(SectionKind::PageHeader) = ruledPageHeader(QStringLiteral("Section2"), 270, 9071);
    d.section(SectionKind::Detail) = {QStringLiteral("Section1"), 255, {}};
    addPeopleColumns(d, PersonelInOutColumns, 0, 240, 240, Arial825);
    d.section(SectionKind::PageFooter) = {QStringLiteral("Section3"), 375, {}};
    d.section(SectionKind::ReportFooter) = countFooter(QStringLiteral("Section5"), 560, QStringLiteral("Kayıt Sayısı:"),
                                                       1125, 1134, QStringLiteral("ID"), 320);
    return d;
}

// The headings here are 300 high against 240-high fields, and the count footer counts "Kart ID".
BandDesign repVisitorInOut()
{
    BandDesign d = peopleFrame(QStringLiteral("repVisitorInOut"), QStringLiteral("İçerdeki Ziyaretçiler Raporu"),
                               QStringLiteral("repVisitorsInOut"), 9080, 10395, 6480);
    d.section(SectionKind::ReportHeader) = titleHeader(ReportHeader, 570, 0, 9075, 570, InOutTitleFont);
    d.section(SectionKind::PageHeader) = ruledPageHeader(PageHeader, 330, 9075);
    d.section(SectionKind::Detail) = {QStringLiteral("repVisitorsInOut_Detail"), 240, {}};
    addPeopleColumns(d, VisitorInOutColumns, 0, 300, 240, Arial825);
    d.section(SectionKind::PageFooter) = {PageFooter, 360, {}};
    d.section(SectionKind::ReportFooter) = countFooter(ReportFooter, 855, QStringLiteral("Kayıt Sayısı:"), 1125, 1134,
                                                       QStringLiteral("Kart ID"), 320);
    return d;
}

// An exact, case-sensitive match on the eight design names. Any other name gives a
// default-constructed BandDesign.
BandDesign byName(const QString &name)
{
    if (name == QLatin1String("GenelRapor"))
        return genelRapor();
    if (name == QLatin1String("GenelRaporGlobalBolge"))
        return genelRaporGlobalBolge();
    if (name == QLatin1String("GenelRaporV"))
        return genelRaporV();
    if (name == QLatin1String("repOther"))
        return repOther();
    if (name == QLatin1String("PersonelListesi"))
        return personelListesi();
    if (name == QLatin1String("repFirstInLastOut"))
        return repFirstInLastOut();
    if (name == QLatin1String("repPersonelInOut"))
        return repPersonelInOut();
    if (name == QLatin1String("repVisitorInOut"))
        return repVisitorInOut();
    return BandDesign();
}

// For each design: the columns that are always hidden, the zone column that only slides, and the
// heading prefix. GenelRaporGlobalBolge hides 8 to 10 and slides 16, GenelRaporV slides 14, and
// PersonelListesi's headings are "Label"+k. Every other design gets ColumnRules' defaults.
ColumnRules columnRules(const BandDesign &design)
{
    if (design.name == QLatin1String("GenelRaporGlobalBolge"))
        return {{8, 9, 10}, 16};
    if (design.name == QLatin1String("GenelRaporV"))
        return {{}, 14};
    if (design.name == QLatin1String("PersonelListesi"))
        return {{}, 0, QStringLiteral("Label")};
    return {};
}

// Works on a copy. An unticked pair is hidden and its heading width is added to shift, and every
// later pair moves left by the running shift. Example on PersonelListesi: unticking column 2
// (heading width 900) moves Adı's heading and field from 1450 to 550.
BandDesign compactColumns(const BandDesign &design, const QList<bool> &ticks)
{
    BandDesign d = design;
    const ColumnRules rules = columnRules(design);
    int shift = 0;
    // Only columns with a tick are visited; any column past ticks.size() keeps its place and its
    // visibility.
    for (int k = 1; k <= ticks.size(); ++k) {
        // The zone column takes no tick; it is moved by the full shift after the loop.
        if (k == rules.zoneColumn)
            continue;
        BandControl *header = d.control(PageHeader, rules.headerPrefix + QString::number(k));
        BandControl *body = d.section(SectionKind::Detail).control(QStringLiteral("txt%1").arg(k));
        // A number without both controls is skipped and adds nothing to shift.
        if (!header || !body)
            continue;
        // Hidden without adding to shift, since ZoneColumns already closes their place up (Grup
        // starts at 5650).
        if (rules.alwaysHidden.contains(k)) {
            header->visible = body->visible = false;
            continue;
        }
        // k runs from 1 to ticks.size(), so k - 1 is always in range.
        const bool shown = ticks.at(k - 1);
        if (!shown)
            shift += header->width; // the header's width for both: they differ only where the field is narrower
        header->visible = body->visible = shown;
        // A shown pair moves by the widths of every unticked pair before it.
        header->left -= shift;
        body->left -= shift;
    }
    // The zone pair moves by the total shift, so it follows the last shown column; zoneColumn 0
    // means the design has no zone pair.
    if (rules.zoneColumn > 0) {
        if (BandControl *header = d.control(PageHeader, rules.headerPrefix + QString::number(rules.zoneColumn)))
            header->left -= shift;
        if (BandControl *body = d.section(SectionKind::Detail).control(QStringLiteral("txt%1").arg(rules.zoneColumn)))
            body->left -= shift;
    }
    return d;
}

} // namespace vt::print::designs
