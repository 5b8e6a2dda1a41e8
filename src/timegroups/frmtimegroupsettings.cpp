/*
 * Builds the modal dialog that edits one restriction type's settings: seven group boxes share one
 * grid cell, and showFrameOfType makes at most one of them visible. Check boxes reach the editor's
 * time-group model through a WidgetBinder; text boxes are wired by hand, with typing handed to
 * TimeGroupEditor::setFieldText and showBox writing fieldText back when the current row or a
 * column changes, when focus leaves a box, or when code sets a text that cannot even begin a
 * value. Two guards keep the two directions from feeding each other: m_showing mutes the
 * textChanged handler while the dialog writes a box, and m_storing keeps the box being typed into
 * from being overwritten by the echo of its own store. Date pickers, hour toolbars and the monthly
 * buttons all act by setting a box's text or ticking check boxes, so their values take the same
 * path as the keyboard.
 */
#include "timegroups/frmtimegroupsettings.h"

#include "widgets/designsize.h"
#include "widgets/widgetbinder.h"
#include "settings/controlnames.h"
#include "settings/translateform.h"
#include "timegroups/timegroupeditor.h"
#include "timegroups/timegroupsettings.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>

namespace vt::timegroups {

using ui::tw;

namespace {

// Lets into a box only what its column can hold, or the beginning of it.
class InputValidator final : public QValidator
{
public:
    // The TextInput is held by value, so the validator keeps no reference to the caller's input.
    InputValidator(const TextInput &input, QObject *parent) : QValidator(parent), m_input(input) {}

    // Acceptable when inputValue reads the whole text as a value of the column; Intermediate when
    // the trimmed text is only the beginning of one, so typing may go on; Invalid otherwise, which
    // makes the QLineEdit refuse the keystroke. The cursor position is not used.
    State validate(QString &text, int &) const override
    {
        if (inputValue(m_input, text).has_value())
            return Acceptable;
        return prefixOf(m_input.kind, text.trimmed()) ? Intermediate : Invalid;
    }

private:
    TextInput m_input;
};

} // namespace

// The binder must exist before build() binds the check boxes to it, and build() must create the
// date pickers before Form_Load sets their dates; the model signals are connected only after every
// box exists.
frmTimeGroupSettings::frmTimeGroupSettings(TimeGroupEditor &editor, const Translator *translator, QWidget *parent)
    : QDialog(parent), m_editor(editor), m_translator(translator)
{
    setObjectName(QStringLiteral("frmTimeGroupSettings"));
    setWindowTitle(QStringLiteral("Zaman Bölge Tipi Ayarları"));
    setModal(true);
    m_checkBinder = std::make_unique<WidgetBinder>(m_editor.timeGroups());
    build();
    Form_Load();

    EditingModel &model = m_editor.timeGroups();
    // A new current row rewrites every text box from the editor, the box being typed into
    // included.
    connect(&model, &EditingModel::currentChanged, this, &frmTimeGroupSettings::showAllBoxes);
    // An empty column name refreshes every box; a named column refreshes only boxes whose
    // TextInput column matches it case-insensitively. Names without a TextInput are skipped.
    connect(&model, &EditingModel::valueChanged, this, [this](const QString &column) {
        for (const auto &[name, box] : m_boxes) {
            const auto input = textInput(name);
            // The box being typed into keeps the operator's text.
            if (!input || (!m_storing.isEmpty() && input->column.compare(m_storing, Qt::CaseInsensitive) == 0))
                continue;
            if (column.isEmpty() || input->column.compare(column, Qt::CaseInsensitive) == 0)
                showBox(box);
        }
    });
}

// The binder goes first, while the check boxes it is bound to still exist; the QDialog base
// deletes the child widgets only after this body and the members are gone.
frmTimeGroupSettings::~frmTimeGroupSettings()
{
    m_checkBinder.reset();
}

// Registers the box in m_boxes under the input's name (a later box of the same name replaces the
// entry), fills it from the editor, and hands every non-programmatic change back to the editor.
QLineEdit *frmTimeGroupSettings::textBox(const TextInput &input, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(input.name);
    // Date and time boxes may be 1300 design units wide, every other box 900, both converted by
    // tw.
    box->setMaximumWidth(tw(input.kind == InputKind::Date || input.kind == InputKind::Time ? 1300 : 900));
    box->setValidator(new InputValidator(input, box));
    // Leaving the box shows what its column holds: a half-typed or emptied
    // text that was not stored never stands there as if it were.
    box->installEventFilter(this);
    m_boxes[input.name] = box;
    showBox(box);
    // The handler captures the name and looks the TextInput up again on each change, so it keeps
    // no reference to the caller's input.
    const QString name = input.name;
    connect(box, &QLineEdit::textChanged, this, [this, name, box](const QString &text) {
        // m_showing is above zero only inside showBox's setText, so the dialog's own writes never
        // travel back into the editor.
        if (m_showing > 0)
            return;   // the dialog is showing the row's value
        const auto in = textInput(name);
        if (!in)
            return;
        // While setFieldText runs, m_storing names this column, and the valueChanged handler in
        // the constructor skips this box, so the operator's text is not replaced by fieldText in
        // the middle of typing.
        m_storing = in->column;
        // A text the column cannot hold is kept nowhere.
        const bool stored = m_editor.setFieldText(*in, text);
        // Cleared at once, so later changes to this column, from the page or another control,
        // refresh this box again.
        m_storing.clear();
        // Text set from outside the keyboard that is not even the
        // beginning of a value gives way to the stored value at once.
        if (!stored && !prefixOf(in->kind, text.trimmed()))
            showBox(box);
    });
    return box;
}

// Writes the editor's text for the box's column into it. Boxes without a TextInput, and boxes that
// already show that text, are left alone, so no textChanged fires for them. m_showing is a counter
// rather than a flag, so a nested call during setText leaves it raised until the outer call
// returns.
void frmTimeGroupSettings::showBox(QLineEdit *box)
{
    const auto input = textInput(box->objectName());
    if (!input)
        return;
    const QString text = m_editor.fieldText(*input);
    if (box->text() == text)
        return;
    ++m_showing;
    box->setText(text);
    --m_showing;
}

void frmTimeGroupSettings::showAllBoxes()
{
    for (const auto &[name, box] : m_boxes)
        showBox(box);
}

// Eight actions captioned 1 to 8; each action's object name is the control-array name of
// "<bar>.Buttons" with its number, and triggering it passes that number on. Only the name
// "TBarHInsert" reaches TBarHInsert_ButtonClick; any other name goes to the six-hour handler.
QToolBar *frmTimeGroupSettings::hourBar(const QString &name, QWidget *parent)
{
    auto *bar = new QToolBar(parent);
    bar->setObjectName(name);
    bar->setIconSize(QSize(12, 12));
    for (int k = 1; k <= 8; ++k) {
        QAction *a = bar->addAction(QString::number(k));
        a->setObjectName(controlArrayName(name + QStringLiteral(".Buttons"), k));
        connect(a, &QAction::triggered, this, [this, name, k] {
            if (name == QStringLiteral("TBarHInsert"))
                TBarHInsert_ButtonClick(k);
            else
                TBarInsertSixHour_ButtonClick(k);
        });
    }
    return bar;
}

// Creates every frame with its labels, boxes and check boxes, then binds the check boxes, adds
// "Kapat" and hides every frame until showFrameOfType picks one. labelNo counts across all frames
// in creation order, so the labels' control-array indexes depend on the order of the blocks below.
void frmTimeGroupSettings::build()
{
    auto *page = new QVBoxLayout(this);
    auto *stack = new QGridLayout;
    page->addLayout(stack, 1);

    int labelNo = 0;
    const auto label = [&labelNo](const QString &caption, QWidget *parent) {
        auto *l = new QLabel(caption, parent);
        l->setObjectName(controlArrayName(QStringLiteral("lblTimeGroupSettings"), labelNo++));
        return l;
    };
    // Every frame is put into cell (0,0) of the same grid and kept in m_frames under its name.
    const auto newFrame = [this, stack](const QString &name) {
        auto *f = new QGroupBox(frameCaption(name), this);
        f->setObjectName(name);
        m_frames[name] = f;
        // The frames lie on each other.
        stack->addWidget(f, 0, 0);
        return f;
    };
    const auto checkBox = [this](const CheckInput &c, QWidget *parent) {
        auto *box = new QCheckBox(c.caption, parent);
        box->setObjectName(c.name);
        m_checks[c.name] = box;
        return box;
    };
    // Returns null when the frame lists no text input of that name.
    const auto boxOf = [this](const QString &frame, const QString &name, QWidget *parent) {
        for (const TextInput &in : textInputsOf(frame))
            if (in.name == name)
                return textBox(in, parent);
        return static_cast<QLineEdit *>(nullptr);
    };

    // --- two dates ---
    {
        const QString name = QStringLiteral("frGroupTwoDate");
        QGroupBox *f = newFrame(name);
        auto *g = new QGridLayout(f);
        g->addWidget(label(QStringLiteral("Baslangic Tarihi:"), f), 0, 0);
        g->addWidget(boxOf(name, QStringLiteral("txtFields(24)"), f), 0, 1);
        m_dtStart = new QDateEdit(f);
        m_dtStart->setObjectName(QStringLiteral("dtStart"));
        g->addWidget(m_dtStart, 0, 2);
        g->addWidget(label(QStringLiteral("Bitis Tarihi:"), f), 1, 0);
        g->addWidget(boxOf(name, QStringLiteral("txtFields(25)"), f), 1, 1);
        m_dtEnd = new QDateEdit(f);
        m_dtEnd->setObjectName(QStringLiteral("dtEnd"));
        g->addWidget(m_dtEnd, 1, 2);
        g->setRowStretch(2, 1);
        // The Hide event of each picker's popup window is caught by eventFilter and turned into
        // that picker's close-up.
        for (QDateEdit *picker : {m_dtStart, m_dtEnd}) {
            picker->setCalendarPopup(true);
            localDatePicker(picker);
            // The drop-down calendar closing is the picker's close-up.
            picker->calendarWidget()->window()->installEventFilter(this);
        }
    }
    // --- two hours ---
    {
        const QString name = QStringLiteral("frGroupTwoHour");
        QGroupBox *f = newFrame(name);
        auto *g = new QGridLayout(f);
        g->addWidget(label(QStringLiteral("Baslangic Saati:"), f), 0, 0);
        g->addWidget(boxOf(name, QStringLiteral("txtFields(22)"), f), 0, 1);
        g->addWidget(label(QStringLiteral("Bitis Saati:"), f), 1, 0);
        g->addWidget(boxOf(name, QStringLiteral("txtFields(23)"), f), 1, 1);
        g->setRowStretch(2, 1);
        g->setColumnStretch(2, 1);
    }
    // --- weekly plan ---
    {
        const QString name = QStringLiteral("frGroupWeekly");
        QGroupBox *f = newFrame(name);
        auto *g = new QGridLayout(f);
        int k = 0;
        // Check boxes other than chkWeeklyTwoTime fill columns four deep: k = 0..3 go into column
        // 0, and k = 4 starts column 1 at row 0. chkWeeklyTwoTime is placed in a second pass on
        // row 4, spanning three columns, wherever it stands in the list.
        for (const CheckInput &c : checkInputsOf(name)) {
            if (c.name == QStringLiteral("chkWeeklyTwoTime"))
                continue;
            g->addWidget(checkBox(c, f), k % 4, k / 4);
            ++k;
        }
        for (const CheckInput &c : checkInputsOf(name))
            if (c.name == QStringLiteral("chkWeeklyTwoTime"))
                g->addWidget(checkBox(c, f), 4, 0, 1, 3);
        g->addWidget(label(QStringLiteral("Baslangic Saati:"), f), 5, 0);
        g->addWidget(boxOf(name, QStringLiteral("txtWeeklyTwoTime(0)"), f), 5, 1);
        g->addWidget(label(QStringLiteral("Bitis Saati:"), f), 6, 0);
        g->addWidget(boxOf(name, QStringLiteral("txtWeeklyTwoTime(1)"), f), 6, 1);
    }
    // --- monthly plan ---
    {
        const QString name = QStringLiteral("frGroupMonthly");
        QGroupBox *f = newFrame(name);
        auto *g = new QGridLayout(f);
        g->setVerticalSpacing(0);
        int k = 0;
        for (const CheckInput &c : checkInputsOf(name)) {
            // Seven check boxes per row: k = 10 lands on row 1, column 3. Up to 35 boxes fill rows
            // 0 to 4, so the buttons on row 5 lie below them.
            g->addWidget(checkBox(c, f), k / 7, k % 7);
            ++k;
        }
        auto *buttons = new QHBoxLayout;
        auto *selectAll = ui::button("cmdSelectAll", QStringLiteral("Tümünü Seç"), f);
        auto *cancelAll = ui::button("cmdCancelAll", QStringLiteral("Tümünü İptal"), f);
        for (QPushButton *b : {selectAll, cancelAll})
            buttons->addWidget(b);
        buttons->addStretch();
        g->addLayout(buttons, 5, 0, 1, 7);
        connect(selectAll, &QPushButton::clicked, this, &frmTimeGroupSettings::cmdSelectAll_Click);
        connect(cancelAll, &QPushButton::clicked, this, &frmTimeGroupSettings::cmdCancelAll_Click);
    }
    // --- up to three start times ---
    {
        const QString name = QStringLiteral("frGroupMultiHourAllow");
        QGroupBox *f = newFrame(name);
        auto *g = new QGridLayout(f);
        g->addWidget(label(QStringLiteral("1. Baslangic Saati:"), f), 0, 0);
        g->addWidget(boxOf(name, QStringLiteral("txtFields(21)"), f), 0, 1);
        g->addWidget(label(QStringLiteral("2. Baslangic Saati:"), f), 1, 0);
        g->addWidget(boxOf(name, QStringLiteral("txtFields(20)"), f), 1, 1);
        g->addWidget(label(QStringLiteral("3. Baslangic Saati:"), f), 2, 0);
        g->addWidget(boxOf(name, QStringLiteral("txtFields(19)"), f), 2, 1);
        g->addWidget(label(QStringLiteral("(Giriş Formatı: ss:dd)"), f), 3, 0, 1, 2);
        g->addWidget(label(QStringLiteral("Ek Saat Seçenekleri:"), f), 0, 2);
        g->addWidget(label(QStringLiteral("Ek Saat (1-8 Saat Arası):"), f), 1, 2);
        g->addWidget(boxOf(name, QStringLiteral("txtFields(18)"), f), 1, 3);
        m_hInsert = hourBar(QStringLiteral("TBarHInsert"), f);
        g->addWidget(m_hInsert, 2, 2, 1, 2);
        g->setRowStretch(4, 1);
    }
    // --- six hours ---
    {
        const QString name = QStringLiteral("frGroupSixHourAllow");
        QGroupBox *f = newFrame(name);
        auto *g = new QGridLayout(f);
        const char *boxes[] = {"txtFields(9)", "txtFields(10)", "txtFields(11)",
                               "txtFields(15)", "txtFields(28)", "txtFields(29)"};
        // Boxes go three per column pair: n = 4 sits on row 1, with its label in column 2 and its
        // box in column 3.
        for (int n = 0; n < 6; ++n) {
            g->addWidget(label(QStringLiteral("Saat %1:").arg(n + 1), f), n % 3, (n / 3) * 2);
            g->addWidget(boxOf(name, QString::fromLatin1(boxes[n]), f), n % 3, (n / 3) * 2 + 1);
        }
        g->addWidget(label(QStringLiteral("(Giriş Formatı: 1-24 arası saat bilgisi)"), f), 3, 0, 1, 4);
        g->addWidget(label(QStringLiteral("Ek Saat Seçenekleri:"), f), 0, 4);
        g->addWidget(label(QStringLiteral("Ek Saat (1-8 Saat Arası):"), f), 1, 4);
        g->addWidget(boxOf(name, QStringLiteral("txtFields(8)"), f), 1, 5);
        m_sixHourInsert = hourBar(QStringLiteral("TBarInsertSixHour"), f);
        g->addWidget(m_sixHourInsert, 2, 4, 1, 2);
        g->setRowStretch(4, 1);
    }
    // --- weekly plan with each day's hours ---
    {
        const QString name = QStringLiteral("frGroupWeeklyTimeLimit");
        QGroupBox *f = newFrame(name);
        auto *g = new QGridLayout(f);
        g->setVerticalSpacing(1);
        g->addWidget(label(QStringLiteral("Başlangıç:"), f), 0, 1);
        g->addWidget(label(QStringLiteral("Bitis:"), f), 0, 2);
        const QList<CheckInput> days = checkInputsOf(name);
        // Day d's start box is txtWeeklyTwoTime(2d+3) and its end box (2d+2): d = 0 uses 3 and 2,
        // d = 1 uses 5 and 4, which leaves 0 and 1 to the weekly frame's own two boxes.
        for (int d = 0; d < days.size(); ++d) {
            g->addWidget(checkBox(days.at(d), f), d + 1, 0);
            g->addWidget(boxOf(name, controlArrayName(QStringLiteral("txtWeeklyTwoTime"), 2 * d + 3), f), d + 1, 1);
            g->addWidget(boxOf(name, controlArrayName(QStringLiteral("txtWeeklyTwoTime"), 2 * d + 2), f), d + 1, 2);
        }
        g->setColumnStretch(3, 1);
    }

    // Every name returned by checkInputs must have been created by a frame above, or m_checks.at
    // throws std::out_of_range.
    for (const CheckInput &c : checkInputs())
        m_checkBinder->bindCheck(m_checks.at(c.name), c.column);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    cmdClose = ui::button("cmdClose", QStringLiteral("Kapat"), this);
    bottom->addWidget(cmdClose);
    page->addLayout(bottom);
    connect(cmdClose, &QPushButton::clicked, this, &frmTimeGroupSettings::cmdClose_Click);

    for (auto &[name, f] : m_frames)
        f->hide();
}

// Translation runs after build because TranslateForm works on the widgets build created. The
// pickers are not bound to the model; both start at today's date and only feed the date boxes on
// close-up.
void frmTimeGroupSettings::Form_Load()
{
    setMinimumSize(tw(5985), tw(3465));
    if (m_translator)
        TranslateForm(this, *m_translator);
    const QDate today = QDate::currentDate();
    m_dtStart->setDate(today);
    m_dtEnd->setDate(today);
}

// frameOfType gives the frame's name; a name with no frame leaves every frame hidden. The layout
// is invalidated so that minimumSize reflects the newly shown frame; the window then grows if
// needed but is never shrunk here.
void frmTimeGroupSettings::showFrameOfType(const QVariant &type)
{
    for (auto &[name, f] : m_frames)
        f->hide();
    const QString shown = frameOfType(type);
    if (QGroupBox *f = frame(shown))
        f->show();
    // The designed size is the least; a frame whose captions need more
    // room (the monthly plan's 31 days, a longer language) widens the
    // window rather than cutting its texts.
    layout()->invalidate();
    setMinimumSize(QSize(tw(5985), tw(3465)).expandedTo(layout()->minimumSize()));
    resize(size().expandedTo(minimumSize()));
}

// m_frames is ordered by name, so this returns the first frame in that order that is not hidden;
// after showFrameOfType at most one qualifies. isHidden is used because isVisible would be false
// for every frame before the dialog itself is shown.
QString frmTimeGroupSettings::shownFrame() const
{
    for (const auto &[name, f] : m_frames)
        if (!f->isHidden())
            return name;
    return {};
}

QGroupBox *frmTimeGroupSettings::frame(const QString &name) const
{
    const auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

QLineEdit *frmTimeGroupSettings::box(const QString &name) const
{
    const auto it = m_boxes.find(name);
    return it == m_boxes.end() ? nullptr : it->second;
}

QCheckBox *frmTimeGroupSettings::check(const QString &name) const
{
    const auto it = m_checks.find(name);
    return it == m_checks.end() ? nullptr : it->second;
}

// ----------------------------------------------------------------- handlers

bool frmTimeGroupSettings::eventFilter(QObject *watched, QEvent *event)
{
    // The null checks cover Hide events that arrive before both pickers exist.
    if (event->type() == QEvent::Hide) {
        // After the picker has taken the date clicked in its calendar.
        if (m_dtStart && watched == m_dtStart->calendarWidget()->window())
            QTimer::singleShot(0, this, &frmTimeGroupSettings::dtStart_CloseUp);
        else if (m_dtEnd && watched == m_dtEnd->calendarWidget()->window())
            QTimer::singleShot(0, this, &frmTimeGroupSettings::dtEnd_CloseUp);
    }
    // A box refreshes from the editor when focus leaves it, unless focus went to a popup such as
    // its context menu, after which the operator comes back to the same text. The pointer
    // comparison ignores any other QLineEdit that happens to share a registered name. Every event
    // is still passed on to QDialog, so none is swallowed.
    if (event->type() == QEvent::FocusOut) {
        auto *box = qobject_cast<QLineEdit *>(watched);
        const auto *focus = static_cast<QFocusEvent *>(event);
        if (box && focus->reason() != Qt::PopupFocusReason && m_boxes.count(box->objectName()) > 0
            && m_boxes.at(box->objectName()) == box)
            showBox(box);
    }
    return QDialog::eventFilter(watched, event);
}

// setText is not checked by the box's validator, so the textChanged handler in textBox decides
// whether the dd/MM/yyyy date is stored or the box shows the editor's value again. Nothing happens
// when the box does not exist.
void frmTimeGroupSettings::closeUp(QDateEdit *picker, const QString &boxName)
{
    QLineEdit *target = box(boxName);
    if (!target)
        return;
    target->setFocus();
    target->setText(picker->date().toString(QStringLiteral("dd/MM/yyyy")));
}

void frmTimeGroupSettings::dtStart_CloseUp()
{
    closeUp(m_dtStart, QStringLiteral("txtFields(24)"));
}

void frmTimeGroupSettings::dtEnd_CloseUp()
{
    closeUp(m_dtEnd, QStringLiteral("txtFields(25)"));
}

// Button k writes k as text, e.g. button 3 puts "3", through the same textChanged path as typing.
void frmTimeGroupSettings::TBarHInsert_ButtonClick(int button)
{
    if (QLineEdit *b = box(QStringLiteral("txtFields(18)"))) {
        b->setFocus();
        b->setText(QString::number(button));
    }
}

void frmTimeGroupSettings::TBarInsertSixHour_ButtonClick(int button)
{
    if (QLineEdit *b = box(QStringLiteral("txtFields(8)"))) {
        b->setFocus();
        b->setText(QString::number(button));
    }
}

// Tries chkMonFields(0) to chkMonFields(30) and skips names that were not created; each box takes
// focus before it changes, so focus ends on the last day box found.
void frmTimeGroupSettings::setDays(bool checked)
{
    for (int n = 0; n < 31; ++n) {
        QCheckBox *day = check(controlArrayName(QStringLiteral("chkMonFields"), n));
        if (!day)
            continue;
        day->setFocus();
        day->setChecked(checked);
    }
}

void frmTimeGroupSettings::cmdSelectAll_Click()
{
    setDays(true);
}

void frmTimeGroupSettings::cmdCancelAll_Click()
{
    setDays(false);
}

void frmTimeGroupSettings::cmdClose_Click()
{
    // A refused write is told; the dialog closes anyway and the edits stay
    // pending. The boxes show what was kept, never a half-typed text.
    showAllBoxes();
    // The result of writeSettings is not looked at; accept follows either way.
    m_editor.writeSettings();
    accept();
}

} // namespace vt::timegroups
