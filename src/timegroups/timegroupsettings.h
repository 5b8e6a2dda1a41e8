#pragma once

// What the time-group type settings dialog edits, without widgets: the
// frame each restriction type opens, every input of the frames with the
// TimeGroups column behind it, and how a column's value is shown in a text
// box and read back from what the operator typed.
//
// An input takes only what its column can hold: a date, a time of day, a
// whole number, one digit. inputValue() refuses any other text, so it never
// reaches the column; acceptable() and prefixOf() let a box refuse it as it
// is typed. What is stored is what the panel record reads: dates and times
// as ISO text (bound as QDate / QTime), numbers as numbers, the check boxes
// -1 / 0.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vt::timegroups {

// How a text box shows and takes its column's value.
enum class InputKind {
    Date,        // "dd/MM/yyyy" (also d/M/yyyy and yyyy-MM-dd typed)
    Time,        // "HH:mm:ss" (also H:mm and H:mm:ss typed)
    HourMinute,  // "HH:mm" (also H:mm typed); stored with seconds 00
    WholeHour,   // a whole number 0..99 ([Saat 1] .. [Saat 6])
    Digit,       // one digit 0..9 ([Ek Saat], [Ek Saat 2])
};

struct TextInput
{
    QString name;      // objectName, e.g. "txtFields(24)"
    QString column;    // the TimeGroups column
    InputKind kind;
    bool nullable;     // an empty box stores Null (else it is refused)
};

struct CheckInput
{
    QString name;      // "chkWeekFields(0)"
    QString column;    // "Pazartesi"
    QString caption;   // "Pazartesi"
};

// The seven frames, in the order they are built.
QStringList settingsFrames();
// The frame a type opens: 1, 2 frGroupTwoDate; 3, 4 frGroupTwoHour;
// 5 frGroupWeekly; 6 frGroupMonthly; 8, 9, 10 frGroupMultiHourAllow;
// 11, 12 frGroupSixHourAllow; 13 frGroupWeeklyTimeLimit. Empty for 0, 7,
// any other number and no number.
QString frameOfType(const QVariant &type);

// A stored number as its text: a whole value without decimals ("7" for
// 7.0); anything else as it is.
QString numberText(const QVariant &stored);
// The frame's caption ("İki Tarih Arası", ...).
QString frameCaption(const QString &frame);

// Every text box of the dialog, and those of one frame.
QList<TextInput> textInputs();
QList<TextInput> textInputsOf(const QString &frame);
std::optional<TextInput> textInput(const QString &name);
// Every check box of the dialog, and those of one frame.
QList<CheckInput> checkInputs();
QList<CheckInput> checkInputsOf(const QString &frame);
// Every TimeGroups column the dialog or the page writes.
QStringList editedColumns();

// The text a box of kind shows for a stored value (Null and a value the
// kind cannot read: the empty text, or the stored text as it is).
QString inputText(InputKind kind, const QVariant &stored);
// The value a typed text stores: QDate, QTime or a whole number; an empty
// text is Null where the column allows it. Nothing for any other text.
std::optional<QVariant> inputValue(const TextInput &input, const QString &text);
// Whether text may stand in the box while it is typed: a complete value or
// the beginning of one ("08:", "1", "05/0"). "25:70" and "ab" may not.
bool prefixOf(InputKind kind, const QString &text);

} // namespace vt::timegroups
