#pragma once

// Ties an editor's controls to the columns of its EditingModel: each bound
// control shows the current row's value and hands every change of its own
// (typed, clicked, or set by code from outside) to the model as a pending
// value. What the binder itself writes into a control is never echoed back.
//
//     WidgetBinder binder(model);
//     binder.bindText(txtFields[1], QStringLiteral("ID"));
//     binder.bindCheck(chkTakvim, QStringLiteral("Grup Takvimi Aktif"));
//     binder.bindLookup(cmbSirket, QStringLiteral("Sirket No"), &companies,
//                       QStringLiteral("Adi"), QStringLiteral("Sirket No"));
//
// Values kept: a text box its text, a check box -1 / 0, a date picker a
// QDate (Null shows blank), a time picker a QTime (Null shows 00:00), a
// lookup combo the stored column of the chosen lookup row.

#include "widgets/editingmodel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTimeEdit;
class QWidget;

namespace vt {

namespace db {
class RowSet;
}

class WidgetBinder : public QObject
{
    Q_OBJECT
public:
    explicit WidgetBinder(EditingModel &model, QObject *parent = nullptr);

    void bindText(QLineEdit *box, const QString &column);
    void bindText(QPlainTextEdit *box, const QString &column);
    void bindCheck(QCheckBox *box, const QString &column);
    void bindDate(QDateEdit *picker, const QString &column);
    void bindTime(QTimeEdit *picker, const QString &column);
    // Lists shownColumn of the lookup rows and keeps storedColumn of the
    // chosen one; follows every new read of the lookup rows.
    void bindLookup(QComboBox *combo, const QString &column, db::RowSet *lookup, const QString &shownColumn,
                    const QString &storedColumn);

    // Shows the model's values in every bound control.
    void refresh();
    // Shows one column's value in its controls.
    void refreshColumn(const QString &column);

    // The text a text box shows for a stored value.
    static QString displayText(const QVariant &value);

private:
    struct Binding
    {
        QPointer<QWidget> widget;
        QString column;
        std::function<void()> show;   // model -> control
    };

    void add(QWidget *widget, const QString &column, std::function<void()> show);
    // control -> model, unless the binder is writing the control itself.
    void store(const QString &column, const QVariant &value);
    static void fillLookup(QComboBox *combo, const db::RowSet *lookup, const QString &shownColumn,
                           const QString &storedColumn);

    EditingModel &m_model;
    QList<Binding> m_bindings;
    int m_showing = 0;
    QString m_storing;
};

// A date box in the program's language: it shows the numeric date form of
// its locale (grid::dateFormat) and follows every change of that locale
// (QLocale's default, set with the language), its calendar's month and day
// names too. A box that shows no date (its minimum, under a special text)
// opens its calendar at today's month, and a date typed into it is taken
// when the focus leaves it.
void localDatePicker(QDateEdit *picker);

// Applies a SwitchedControls list to the controls found by objectName:
// first under near (the editor's own page), then under the top-level window
// it sits in, so the shell's tab strips and lists switch along once the page
// is placed. Follows every later change of the list's state.
void connectSwitchedControls(SwitchedControls &controls, QWidget *near);
void applySwitchedControls(const SwitchedControls &controls, QWidget *near);

} // namespace vt
