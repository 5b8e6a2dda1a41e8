/*
 * Describes the inputs of the time-group type settings dialog and converts their values in both
 * directions. allTexts() and allChecks() each build, once, a static table that pairs every text
 * box and check box with the frame that shows it. The public lookups (textInputs, textInputsOf,
 * textInput, checkInputs, checkInputsOf, editedColumns) filter those tables by frame or name.
 * frameOfType maps a stored restriction type to one of the seven frame names. inputText,
 * inputValue and prefixOf convert between stored values and typed text by InputKind, using the
 * private parsers dateOf, timeOf, partFits, timePrefix and datePrefix.
 */
#include "timegroups/timegroupsettings.h"

#include "database/database.h"
#include "settings/controlnames.h"

#include <QRegularExpression>
#include <array>

namespace vt::timegroups {

namespace {

// Frame object names, shared by the input tables, frameOfType, frameCaption and settingsFrames; a
// frame matches only if its name equals one of these exactly.
const QString kTwoDate = QStringLiteral("frGroupTwoDate");
const QString kTwoHour = QStringLiteral("frGroupTwoHour");
const QString kWeekly = QStringLiteral("frGroupWeekly");
const QString kMonthly = QStringLiteral("frGroupMonthly");
const QString kMultiHour = QStringLiteral("frGroupMultiHourAllow");
const QString kSixHour = QStringLiteral("frGroupSixHourAllow");
const QString kWeeklyLimit = QStringLiteral("frGroupWeeklyTimeLimit");

// Columns and captions of the weekdays, Monday first.
const std::array<const char *, 7> kDayColumns = {"Pazartesi", "Sali", "Carsamba", "Persembe",
                                                 "Cuma",      "Cumartesi", "Pazar"};
// Same order and count as kDayColumns: index d gives both a day's column and its caption, so the
// two arrays must stay aligned.
const std::array<const char *, 7> kDayCaptions = {"Pazartesi", "Salı", "Çarşamba", "Perşembe",
                                                  "Cuma",      "Cumartesi", "Pazar"};

// One table row: an input together with the frame it belongs to, so one table serves both the
// lookup across all frames and the per-frame lookup.
struct FramedText
{
    QString frame;
    TextInput input;
};

// A TextInput whose name comes from controlArrayName over the array and index; nullable by
// default, so an empty box stores Null.
TextInput text(const QString &array, int index, const char *column, InputKind kind, bool nullable = true)
{
    return {controlArrayName(array, index), QString::fromUtf8(column), kind, nullable};
}

const QList<FramedText> &allTexts()
{
    // Built on the first call and kept; every lookup below walks this same list, so table order is
    // the order callers receive.
    static const QList<FramedText> inputs = [] {
        const QString f = QStringLiteral("txtFields");
        const QString w = QStringLiteral("txtWeeklyTwoTime");
        QList<FramedText> l{
            {kTwoDate, text(f, 24, "Baslangic Tarihi", InputKind::Date)},
            {kTwoDate, text(f, 25, "Bitis Tarihi", InputKind::Date)},
            {kTwoHour, text(f, 22, "Baslangic Saati", InputKind::Time)},
            {kTwoHour, text(f, 23, "Bitis Saati", InputKind::Time)},
            {kWeekly, text(w, 0, "Ilave Baslangic Saati", InputKind::Time)},
            {kWeekly, text(w, 1, "Ilave Bitis Saati", InputKind::Time)},
            {kMultiHour, text(f, 21, "Baslangic Saati 1", InputKind::HourMinute)},
            {kMultiHour, text(f, 20, "Baslangic Saati 2", InputKind::HourMinute)},
            {kMultiHour, text(f, 19, "Baslangic Saati 3", InputKind::HourMinute)},
            {kMultiHour, text(f, 18, "Ek Saat", InputKind::Digit)},
        };
        // The six hour boxes are not consecutive in the control array; n counts the captions "Saat
        // 1".."Saat 6", and sixHourBoxes[n] gives the matching box index.
        const int sixHourBoxes[] = {9, 10, 11, 15, 28, 29};
        for (int n = 0; n < 6; ++n)
            l.append({kSixHour, {controlArrayName(f, sixHourBoxes[n]), QStringLiteral("Saat %1").arg(n + 1),
                                 InputKind::WholeHour, true}});
        l.append({kSixHour, text(f, 8, "Ek Saat 2", InputKind::Digit)});
        // Per day: the start in the odd box, the end in the even box below it.
        for (int d = 0; d < 7; ++d) {
            const QString day = QString::fromLatin1(kDayColumns[size_t(d)]);
            // Start box 2d+3 and end box 2d+2: Monday (d=0) uses boxes 3 and 2, Sunday (d=6) uses
            // 15 and 14, leaving 0 and 1 to the weekly extra hours above. These rows are not
            // nullable, so an empty box is refused.
            l.append({kWeeklyLimit, {controlArrayName(w, 2 * d + 3), day + QStringLiteral(" Baslangic Saati"),
                                     InputKind::HourMinute, false}});
            l.append({kWeeklyLimit, {controlArrayName(w, 2 * d + 2), day + QStringLiteral(" Bitis Saati"),
                                     InputKind::HourMinute, false}});
        }
        return l;
    }();
    return inputs;
}

struct FramedCheck
{
    QString frame;
    CheckInput input;
};

const QList<FramedCheck> &allChecks()
{
    // Built once: 7 weekly day checks, the extra-hour check, 31 monthly day checks and 7
    // weekly-limit day checks, 46 in all.
    static const QList<FramedCheck> checks = [] {
        QList<FramedCheck> l;
        for (int d = 0; d < 7; ++d)
            l.append({kWeekly,
                      {controlArrayName(QStringLiteral("chkWeekFields"), d), QString::fromLatin1(kDayColumns[size_t(d)]),
                       QString::fromUtf8(kDayCaptions[size_t(d)])}});
        l.append({kWeekly,
                  {QStringLiteral("chkWeeklyTwoTime"), QStringLiteral("Ilave Saat Kontrolu"),
                   QStringLiteral("İlave Saat Kontrolü (Her Gün İçin Geçerli)")}});
        for (int n = 0; n < 31; ++n)
            l.append({kMonthly,
                      {controlArrayName(QStringLiteral("chkMonFields"), n), QStringLiteral("Gun%1").arg(n + 1),
                       QStringLiteral("%1.Gün").arg(n + 1)}});
        // These share their columns with the weekly day checks above, so one weekday column
        // appears twice; editedColumns lists it once.
        for (int d = 0; d < 7; ++d)
            l.append({kWeeklyLimit,
                      {controlArrayName(QStringLiteral("chkWeek2Fields"), d),
                       QString::fromLatin1(kDayColumns[size_t(d)]), QString::fromUtf8(kDayCaptions[size_t(d)])}});
        return l;
    }();
    return checks;
}

std::optional<QDate> dateOf(const QString &text)
{
    // Day-first forms are tried before ISO; the second form accepts days and months without a
    // leading zero.
    for (const char *format : {"dd/MM/yyyy", "d/M/yyyy"}) {
        const QDate d = QDate::fromString(text, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    // The length test keeps only the fully padded yyyy-MM-dd form; any other ISO-looking text is
    // refused.
    if (iso.isValid() && text.size() == 10)
        return iso;
    return std::nullopt;
}

std::optional<QTime> timeOf(const QString &text, bool withSeconds)
{
    // HourMinute takes only hours and minutes; seconds forms are added only for Time, so
    // "08:30:15" is refused by an HourMinute box.
    QStringList formats{QStringLiteral("HH:mm"), QStringLiteral("H:mm")};
    if (withSeconds)
        formats << QStringLiteral("HH:mm:ss") << QStringLiteral("H:mm:ss");
    for (const QString &format : formats) {
        const QTime t = QTime::fromString(text, format);
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// A part typed so far: at most `digits` digits, and when complete not
// above `highest`.
bool partFits(const QString &part, int digits, int highest)
{
    // An empty part passes: size 0 is below digits, so the caller decides whether emptiness is
    // allowed. Example with digits 2, highest 23: "7" passes (incomplete), "23" passes, "24" and
    // "123" fail.
    if (part.size() > digits)
        return false;
    // Only ASCII 0-9 count, so digits from other scripts, which isDigit accepts, are refused.
    for (const QChar c : part)
        if (!c.isDigit() || c.unicode() > 0x7f)
            return false;
    return part.size() < digits || part.toInt() <= highest;
}

bool timePrefix(const QString &text, bool withSeconds)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    // Too many colons: "08:30:" is refused for HourMinute but may still be a prefix for Time.
    if (parts.size() > (withSeconds ? 3 : 2))
        return false;
    // The hour may be one digit ("8:30"), then the minutes follow.
    if (parts.size() > 1 && parts.at(0).isEmpty())
        return false;
    // Example "08:" splits into "08" and "": the hour fits, the empty minutes fit, so the text is
    // a valid prefix. "25:70" fails here on the hour.
    if (!partFits(parts.at(0), 2, 23))
        return false;
    for (int i = 1; i < parts.size(); ++i) {
        const QString &p = parts.at(i);
        // Any part before the last must already have two digits: with seconds, "8:3:" fails
        // because "3" is followed by another part.
        if (!partFits(p, 2, 59) || (i + 1 < parts.size() && p.size() != 2))
            return false;
        // A first minute or second digit above 5 can never finish at or below 59, so "08:7" is
        // refused at once.
        if (!p.isEmpty() && p.at(0).digitValue() > 5)
            return false;
    }
    return true;
}

bool datePrefix(const QString &text)
{
    if (text.contains(QLatin1Char('-'))) {
        // With a dash the text must already start with a four-digit year; month and day may be
        // partly typed, and an absent day capture is empty and passes.
        static const QRegularExpression iso(QStringLiteral("^\\d{4}-(\\d{0,2})(-(\\d{0,2}))?$"));
        const auto m = iso.match(text);
        return m.hasMatch() && partFits(m.captured(1), 2, 12) && partFits(m.captured(3), 2, 31);
    }
    // Up to four digits with no separator could be the day of a slash date or the start of an ISO
    // year, so both stay open.
    if (text.size() <= 4 && !text.contains(QLatin1Char('/'))) {
        // A day being typed, or the start of an ISO year.
        return partFits(text, 4, 9999);
    }
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() > 3)
        return false;
    // The day must not be empty once a slash follows it: "/05" is refused. "05/0" passes: day 05,
    // month 0 still being typed.
    if (!partFits(parts.at(0), 2, 31) || (parts.size() > 1 && parts.at(0).isEmpty()))
        return false;
    if (parts.size() > 1 && (!partFits(parts.at(1), 2, 12) || (parts.size() > 2 && parts.at(1).isEmpty())))
        return false;
    if (parts.size() > 2 && !partFits(parts.at(2), 4, 9999))
        return false;
    return true;
}

} // namespace

// Whole values lose their decimals: 7.0 gives "7". Example 7.5 or text that is not a number:
// toString() as stored.
QString numberText(const QVariant &stored)
{
    bool ok = false;
    const double d = stored.toDouble(&ok);
    // The round trip through qint64 tests for a whole value.
    if (ok && d == double(qint64(d)))
        return QString::number(qint64(d));
    return stored.toString();
}

QStringList settingsFrames()
{
    return {kTwoDate, kTwoHour, kWeekly, kMonthly, kMultiHour, kSixHour, kWeeklyLimit};
}

QString frameOfType(const QVariant &type)
{
    if (type.isNull() || !type.isValid())
        return {};
    bool ok = false;
    const double d = type.toDouble(&ok);
    // Numeric text such as "5" is read like the number 5; a value with a fraction, like 5.5, opens
    // no frame.
    if (!ok || d != double(int(d)))
        return {};
    switch (int(d)) {
    case 1:
    case 2:
        return kTwoDate;
    case 3:
    case 4:
        return kTwoHour;
    case 5:
        return kWeekly;
    case 6:
        return kMonthly;
    case 8:
    case 9:
    case 10:
        return kMultiHour;
    case 11:
    case 12:
        return kSixHour;
    case 13:
        return kWeeklyLimit;
    default:
        return {};
    }
}

QString frameCaption(const QString &frame)
{
    if (frame == kTwoDate)
        return QStringLiteral("İki Tarih Arası");
    if (frame == kTwoHour)
        return QStringLiteral("İki Saat Arası");
    if (frame == kWeekly)
        return QStringLiteral("Haftalık Plan");
    if (frame == kMonthly)
        return QStringLiteral("Aylık Plan");
    if (frame == kMultiHour)
        return QStringLiteral("Çoklu Saat Modu");
    if (frame == kSixHour)
        return QStringLiteral("Çoklu Saat Modu (6'lı Saat)");
    if (frame == kWeeklyLimit)
        return QStringLiteral("Haftalık Plan + Her Gün Ayrı Saat Sınırı");
    return {};
}

// Copies in table order; textInputsOf and checkInputsOf filter the same lists by frame, so
// per-frame order matches.
QList<TextInput> textInputs()
{
    QList<TextInput> l;
    for (const FramedText &t : allTexts())
        l << t.input;
    return l;
}

QList<TextInput> textInputsOf(const QString &frame)
{
    QList<TextInput> l;
    for (const FramedText &t : allTexts())
        if (t.frame == frame)
            l << t.input;
    return l;
}

// The first row with that objectName, or nothing when no box has it.
std::optional<TextInput> textInput(const QString &name)
{
    for (const FramedText &t : allTexts())
        if (t.input.name == name)
            return t.input;
    return std::nullopt;
}

QList<CheckInput> checkInputs()
{
    QList<CheckInput> l;
    for (const FramedCheck &c : allChecks())
        l << c.input;
    return l;
}

QList<CheckInput> checkInputsOf(const QString &frame)
{
    QList<CheckInput> l;
    for (const FramedCheck &c : allChecks())
        if (c.frame == frame)
            l << c.input;
    return l;
}

QStringList editedColumns()
{
    // The name and type columns come first; each column then appears once, in table order, texts
    // before checks.
    QStringList columns{QStringLiteral("Zaman Grup Adi"), QStringLiteral("Gecis Sinirlama Tipi")};
    for (const FramedText &t : allTexts())
        if (!columns.contains(t.input.column))
            columns << t.input.column;
    for (const FramedCheck &c : allChecks())
        if (!columns.contains(c.input.column))
            columns << c.input.column;
    return columns;
}

QString inputText(InputKind kind, const QVariant &stored)
{
    // Null or invalid shows an empty box whatever the kind.
    if (stored.isNull() || !stored.isValid())
        return {};
    switch (kind) {
    case InputKind::Date: {
        // A value that db::readDate cannot read is shown as its stored text, not dropped.
        const QDate d = db::readDate(stored);
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : stored.toString();
    }
    case InputKind::Time: {
        const QTime t = db::readTime(stored);
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : stored.toString();
    }
    case InputKind::HourMinute: {
        const QTime t = db::readTime(stored);
        return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : stored.toString();
    }
    case InputKind::WholeHour:
    case InputKind::Digit:
        return numberText(stored);
    }
    // Reached only by an InputKind value outside the listed cases.
    return stored.toString();
}

std::optional<QVariant> inputValue(const TextInput &input, const QString &typed)
{
    // Surrounding spaces are dropped first: "  7 " is read as 7, and a box holding only spaces
    // counts as empty.
    const QString text = typed.trimmed();
    if (text.isEmpty()) {
        // An invalid QVariant stands for Null. For a non-nullable box (the weekly-limit hours), an
        // empty box returns nothing.
        if (input.nullable)
            return QVariant();
        return std::nullopt;
    }
    switch (input.kind) {
    case InputKind::Date:
        if (const auto d = dateOf(text))
            return QVariant(*d);
        return std::nullopt;
    case InputKind::Time:
    case InputKind::HourMinute:
        if (const auto t = timeOf(text, input.kind == InputKind::Time))
            return QVariant(*t);
        return std::nullopt;
    case InputKind::WholeHour:
        // Up to two ASCII digits, so any whole number 0..99 is stored; "100", "-1" and "7.5"
        // return nothing.
        if (partFits(text, 2, 99))
            return QVariant(text.toInt());
        return std::nullopt;
    case InputKind::Digit:
        if (partFits(text, 1, 9))
            return QVariant(text.toInt());
        return std::nullopt;
    }
    return std::nullopt;
}

// Used while typing; inputValue still decides on the complete text. WholeHour and Digit use the
// same test here and in inputValue, because every prefix of them is already a complete value.
bool prefixOf(InputKind kind, const QString &text)
{
    switch (kind) {
    case InputKind::Date:
        return datePrefix(text);
    case InputKind::Time:
        return timePrefix(text, true);
    case InputKind::HourMinute:
        return timePrefix(text, false);
    case InputKind::WholeHour:
        return partFits(text, 2, 99);
    case InputKind::Digit:
        return partFits(text, 1, 9);
    }
    return false;
}

} // namespace vt::timegroups
