/*
 * Binds editor controls to an EditingModel's columns. Each binding keeps a show function that
 * writes the model's value into its control, and each control's change signal calls store to write
 * the value back. The depth counter m_showing blocks store while the binder itself writes
 * controls. m_storing keeps the model's echo of a store from rewriting the control that made it.
 * Date boxes get a follower object that keeps their locale's format and lets a date be typed over
 * the blank text; switched controls are enabled or disabled by object name.
 */
#include "widgets/widgetbinder.h"

#include "database/rowset.h"
#include "platform/legacynumbers.h"

#include "widgets/gridlayout.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

namespace vt {

namespace {

// The date a picker shows for Null (with a blank special text).
const QDate kNullDate(1899, 12, 30);

// Keeps a date box in its locale's date form and its calendar on a month
// worth showing.
class DatePickerFollower : public QObject
{
public:
    // The object name by which localDatePicker finds an existing follower, so a box gets at most
    // one.
    static constexpr const char *kName = "localDatePicker";

    // Parented to the picker, the follower is deleted with it.
    explicit DatePickerFollower(QDateEdit *picker) : QObject(picker), m_picker(picker)
    {
        setObjectName(QLatin1String(kName));
        picker->installEventFilter(this);
        applyLocale();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Every branch lets the event go on except key presses, which typeIntoEmpty may consume.
        // An empty box's calendar would open at the minimum date's month, so on show it is turned
        // to today's month instead.
        if (watched == m_picker && event->type() == QEvent::LocaleChange)
            applyLocale();
        else if (watched == m_picker && event->type() == QEvent::MouseButtonPress)
            watchCalendar();
        else if (watched == m_picker && event->type() == QEvent::KeyPress)
            return typeIntoEmpty(static_cast<QKeyEvent *>(event));
        else if (watched == m_picker && event->type() == QEvent::FocusOut)
            takeTypedDate();
        else if (watched == m_calendar && event->type() == QEvent::Show && empty())
            m_calendar->setCurrentPage(QDate::currentDate().year(), QDate::currentDate().month());
        return false;
    }

private:
    bool empty() const
    {
        // Empty means a special text is set and the date sits at the minimum. bindDate sets both:
        // the minimum 1899-12-30 and a single space as text.
        return !m_picker->specialValueText().isEmpty() && m_picker->date() == m_picker->minimumDate();
    }

    void applyLocale()
    {
        // The date is kept across the format change and set back, so the box shows the same day in
        // the new form.
        const QDate shown = m_picker->date();
        m_picker->setDisplayFormat(grid::dateFormat(m_picker->locale()));
        m_picker->setDate(shown);
        if (m_calendar)
            m_calendar->setLocale(m_picker->locale());
    }

    // The calendar exists once the box has been opened; it is watched from
    // then on.
    void watchCalendar()
    {
        // Runs on every press but acts only once, taking the calendar the first time a popup box
        // has one.
        if (m_calendar || !m_picker->calendarPopup())
            return;
        m_calendar = m_picker->calendarWidget();
        if (m_calendar) {
            m_calendar->setLocale(m_picker->locale());
            m_calendar->installEventFilter(this);
        }
    }

    // The blank text of an empty box has no sections a date can be typed
    // into (the first digit and the separators were lost): what is typed
    // over it is collected whole and read when the focus leaves or Enter is
    // pressed.
    bool typeIntoEmpty(const QKeyEvent *key)
    {
        // Keys are taken only while the box is empty or a typed text is under way. A box that
        // holds a date edits its sections as usual.
        if (!m_typing && !empty())
            return false;
        auto *edit = m_picker->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        if (!edit)
            return false;
        // Enter reads the collected text but is still passed on, so the box and its window react
        // to it as well.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            takeTypedDate();
            return false;
        }
        // Backspace trims the collected text, and any printable key starts or extends it. Other
        // keys, and a Backspace before any typing, go to the box unchanged.
        if (key->key() == Qt::Key_Backspace && m_typing) {
            m_typed.chop(1);
        } else if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
            m_typing = true;
            m_typed += key->text();
        } else {
            return false;
        }
        // The inner line edit shows the collected text. Returning true keeps the box's own
        // handling from seeing the key.
        edit->setText(m_typed);
        return true;
    }

    void takeTypedDate()
    {
        if (!m_typing)
            return;
        const QString typed = m_typed.trimmed();
        // The typing state is cleared whatever the outcome, so the next key on an empty box starts
        // a new text.
        m_typing = false;
        m_typed.clear();
        // Parsed in the box's own display form and locale, so a dd.MM.yyyy box reads the day
        // first. A valid date outside the box's range is refused like a non-date.
        const QDate d = m_picker->locale().toDate(typed, m_picker->displayFormat());
        if (d.isValid() && d >= m_picker->minimumDate() && d <= m_picker->maximumDate()) {
            m_picker->setDate(d);
            return;
        }
        // Not a date: the box shows what it held before.
        if (auto *edit = m_picker->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly))
            edit->setText(empty() ? m_picker->specialValueText()
                                  : m_picker->locale().toString(m_picker->date(), m_picker->displayFormat()));
    }

    QDateEdit *m_picker;
    QPointer<QCalendarWidget> m_calendar;
    bool m_typing = false;
    QString m_typed;
};

// Null never matches, so a Null value selects no combo row. Two values that both read as numbers
// compare numerically, so 5 matches "5.0"; otherwise their texts are compared.
bool sameLookupValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return false;
    bool okA = false;
    bool okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    if (okA && okB)
        return x == y;
    return a.toString() == b.toString();
}

} // namespace

// An empty column name in valueChanged means the whole row changed. A named column refreshes only
// its own controls.
WidgetBinder::WidgetBinder(EditingModel &model, QObject *parent) : QObject(parent), m_model(model)
{
    connect(&m_model, &EditingModel::currentChanged, this, &WidgetBinder::refresh);
    connect(&m_model, &EditingModel::valueChanged, this, [this](const QString &column) {
        if (column.isEmpty())
            refresh();
        else
            refreshColumn(column);
    });
}

QString WidgetBinder::displayText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole doubles show without a decimal part, so 12.0 gives "12". A value such as 12.5
        // keeps up to 15 significant digits.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

void WidgetBinder::add(QWidget *widget, const QString &column, std::function<void()> show)
{
    // The show runs at once under m_showing, so the control starts with the current value and
    // nothing is stored by it.
    m_bindings.append({widget, column, std::move(show)});
    ++m_showing;
    m_bindings.last().show();
    --m_showing;
}

void WidgetBinder::store(const QString &column, const QVariant &value)
{
    // Writes made by a show are dropped. While the model handles the value, m_storing names the
    // column, so refreshColumn skips the echo.
    if (m_showing > 0)
        return;
    m_storing = column;
    m_model.setValue(column, value);
    m_storing.clear();
}

void WidgetBinder::refresh()
{
    ++m_showing;
    // Bindings whose widget was deleted have a null QPointer and are skipped, not removed.
    for (const Binding &b : std::as_const(m_bindings))
        if (b.widget)
            b.show();
    --m_showing;
}

void WidgetBinder::refreshColumn(const QString &column)
{
    ++m_showing;
    // Column names match case-insensitively. The column being stored is skipped, so a box being
    // typed into is not rewritten with the model's form of its own value, which would reset its
    // text and cursor.
    for (const Binding &b : std::as_const(m_bindings))
        if (b.widget && b.column.compare(column, Qt::CaseInsensitive) == 0
            && column.compare(m_storing, Qt::CaseInsensitive) != 0)
            b.show();
    --m_showing;
}

void WidgetBinder::bindText(QLineEdit *box, const QString &column)
{
    add(box, column, [this, box, column] {
        const QString text = displayText(m_model.value(column));
        // The text is set only when it differs, so a refresh leaves the cursor of an unchanged box
        // where it is.
        if (box->text() != text)
            box->setText(text);
    });
    connect(box, &QLineEdit::textChanged, this, [this, column](const QString &text) { store(column, text); });
}

void WidgetBinder::bindText(QPlainTextEdit *box, const QString &column)
{
    add(box, column, [this, box, column] {
        const QString text = displayText(m_model.value(column));
        if (box->toPlainText() != text)
            box->setPlainText(text);
    });
    connect(box, &QPlainTextEdit::textChanged, this, [this, box, column] { store(column, box->toPlainText()); });
}

void WidgetBinder::bindCheck(QCheckBox *box, const QString &column)
{
    add(box, column, [this, box, column] { box->setChecked(legacy::YesNo(m_model.value(column))); });
    connect(box, &QCheckBox::toggled, this,
            [this, column](bool on) { store(column, legacy::YesNoValue(on)); });
}

void localDatePicker(QDateEdit *picker)
{
    // Followers are sought among the box's direct children by name, so a box that already has one
    // gets no second.
    if (picker && !picker->findChild<QObject *>(QLatin1String(DatePickerFollower::kName), Qt::FindDirectChildrenOnly))
        new DatePickerFollower(picker);
}

void WidgetBinder::bindDate(QDateEdit *picker, const QString &column)
{
    // The minimum date stands for Null. Under the special text the box shows it blank, and a
    // change to it stores Null.
    picker->setMinimumDate(kNullDate);
    picker->setSpecialValueText(QStringLiteral(" "));
    localDatePicker(picker);
    add(picker, column, [this, picker, column] {
        const QDate d = db::readDate(m_model.value(column));
        picker->setDate(d.isValid() ? d : picker->minimumDate());
    });
    connect(picker, &QDateEdit::dateChanged, this, [this, picker, column](const QDate &d) {
        store(column, d == picker->minimumDate() ? QVariant() : QVariant(d));
    });
}

void WidgetBinder::bindTime(QTimeEdit *picker, const QString &column)
{
    add(picker, column, [this, picker, column] {
        const QTime t = db::readTime(m_model.value(column));
        // Null and unreadable times show as midnight without storing anything. Only a later change
        // in the box stores a real time.
        picker->setTime(t.isValid() ? t : QTime(0, 0));
    });
    connect(picker, &QTimeEdit::timeChanged, this, [this, column](const QTime &t) { store(column, t); });
}

void WidgetBinder::fillLookup(QComboBox *combo, const db::RowSet *lookup, const QString &shownColumn,
                              const QString &storedColumn)
{
    // clear() and addItem can change the current index, so callers wrap this in m_showing to keep
    // those changes out of the model.
    combo->clear();
    if (!lookup)
        return;
    const int shown = lookup->column(shownColumn);
    const int stored = lookup->column(storedColumn);
    for (int r = 0; r < lookup->rowCount(); ++r)
        combo->addItem(lookup->value(r, shown).toString(), lookup->value(r, stored));
}

void WidgetBinder::bindLookup(QComboBox *combo, const QString &column, db::RowSet *lookup,
                              const QString &shownColumn, const QString &storedColumn)
{
    const auto show = [this, combo, column] {
        const QVariant v = m_model.value(column);
        int index = -1;
        // The first matching item wins. With no match the index stays -1 and the combo shows
        // nothing.
        for (int i = 0; i < combo->count() && index < 0; ++i)
            if (sameLookupValue(combo->itemData(i), v))
                index = i;
        combo->setCurrentIndex(index);
    };
    // The combo is filled before the binding is added, so add's first show can find the row's
    // value among the items.
    ++m_showing;
    fillLookup(combo, lookup, shownColumn, storedColumn);
    --m_showing;
    add(combo, column, show);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, column](int index) {
        // A cleared choice, index -1, stores Null; any other index stores that item's
        // stored-column value.
        store(column, index < 0 ? QVariant() : combo->itemData(index));
    });
    if (lookup) {
        // A new read of the lookup rows lists them again and shows the row's
        // value among them; nothing is stored by that.
        connect(lookup, &db::RowSet::reset, combo, [this, combo, lookup, shownColumn, storedColumn, show] {
            ++m_showing;
            fillLookup(combo, lookup, shownColumn, storedColumn);
            show();
            --m_showing;
        });
    }
}

// ------------------------------------------------------- switched controls

void applySwitchedControls(const SwitchedControls &controls, QWidget *near)
{
    if (!near)
        return;
    QWidget *window = near->window();
    for (const QString &name : controls.names()) {
        // Each name is sought as near itself, then among near's descendants, then anywhere in its
        // window. A name found nowhere is passed over until a later change applies the list again.
        QWidget *w = near->objectName() == name ? near : near->findChild<QWidget *>(name);
        if (!w && window && window != near)
            w = window->findChild<QWidget *>(name);
        if (w)
            w->setEnabled(controls.enabled());
    }
}

void connectSwitchedControls(SwitchedControls &controls, QWidget *near)
{
    // The connection has near as its context, so it ends when near is deleted. The lambda holds a
    // reference to controls, not a copy.
    QObject::connect(&controls, &SwitchedControls::changed, near,
                     [&controls, near](bool) { applySwitchedControls(controls, near); });
    // Applied once now, so the current state holds before any change arrives.
    applySwitchedControls(controls, near);
}

} // namespace vt
