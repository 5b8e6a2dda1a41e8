/*
 * Builds the modal group-calendar window: a read-only grid over the editor's calendars model, edit
 * controls below bound to its current row, and save, refresh, two send and close buttons. Row
 * choice flows both ways: choosing a grid row asks the editor to select it, and the model's
 * currentChanged moves the grid back, with m_selecting stopping the echo. Sending goes through the
 * SendRun callback given to the constructor; while the editor reports sending, the buttons are
 * disabled and closing is refused. The editor's Form_Load runs before any widget exists and
 * Form_Unload once, on the first reject that goes through.
 */
#include "timegroups/frmtimezonecalendar.h"

#include "widgets/designsize.h"
#include "widgets/gridview.h"
#include "widgets/widgetbinder.h"
#include "settings/controlnames.h"
#include "settings/translateform.h"
#include "timegroups/groupcalendar.h"
#include "widgets/editedrowsmodel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vt::timegroups {

using ui::tw;
using ui::button;

namespace {

// Values that readDate cannot turn into a valid date show as empty text; others show as
// dd.MM.yyyy.
QString dateText(const QVariant &stored)
{
    const QDate d = db::readDate(stored);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Invalid times show as empty text; others in 24-hour HH:mm.
QString timeText(const QVariant &stored)
{
    const QTime t = db::readTime(stored);
    return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : QString();
}

} // namespace

// Order: Form_Load on the editor, then build binds widgets to its models, then InitCalendarGrid
// lays out the grid, and only then does TranslateForm see the finished window.
frmTimeZoneCalendar::frmTimeZoneCalendar(GroupCalendarEditor &editor, const Translator *translator, SendRun send,
                                         QWidget *parent)
    : QDialog(parent), m_editor(editor), m_send(std::move(send))
{
    setObjectName(QStringLiteral("frmTimeZoneCalendar"));
    setWindowTitle(QStringLiteral("Geçiş Grup Takvimleri"));
    setModal(true);
    m_editor.Form_Load();
    build();
    InitCalendarGrid();
    if (translator)
        TranslateForm(this, *translator);
}

// m_model is destroyed after this body but before the QDialog base deletes the table view, so the
// view is detached from it here, while both still exist.
frmTimeZoneCalendar::~frmTimeZoneCalendar()
{
    m_binder.reset();
    grdTimeZoneCalendar->setModel(nullptr);
}

void frmTimeZoneCalendar::build()
{
    auto *page = new QVBoxLayout(this);

    grdTimeZoneCalendar = new QTableView(this);
    grdTimeZoneCalendar->setObjectName(QStringLiteral("grdTimeZoneCalendar"));
    grdTimeZoneCalendar->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTimeZoneCalendar->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid only picks rows; every edit goes through the bound controls below it.
    grdTimeZoneCalendar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTimeZoneCalendar->verticalHeader()->setDefaultSectionSize(18);
    grdTimeZoneCalendar->setMinimumSize(tw(13000), tw(2700));
    m_model = std::make_unique<grid::EditedRowsModel>(m_editor.calendars());
    m_model->setFormat(QStringLiteral("Tarih 1"), dateText);
    m_model->setFormat(QStringLiteral("Tarih 2"), dateText);
    m_model->setFormat(QStringLiteral("Saat 1"), timeText);
    m_model->setFormat(QStringLiteral("Saat 2"), timeText);
    grdTimeZoneCalendar->setModel(m_model.get());
    page->addWidget(grdTimeZoneCalendar, 1);

    // Captions are indexed 0 to 7 and placed out of order below: [3] "Geçiş Grubu 1" goes with
    // cmbTimeZoneID[2], [5] with [0] and [7] with [1].
    const QString captions[8] = {
        QStringLiteral("Geçiş Grup Takvimi No:"), QStringLiteral("Geçiş Grup Takvimi Adı:"),
        QStringLiteral("Geçiş Grup Takvimi Tipi:"), QStringLiteral("Geçiş Grubu 1:"),
        QStringLiteral("Tarih 1 / Saat 1:"), QStringLiteral("Geçiş Grubu 2:"),
        QStringLiteral("Tarih 2 / Saat 2:"), QStringLiteral("Geçiş Grubu 3:"),
    };
    for (int i = 0; i < 8; ++i) {
        lblGroupCalendar[size_t(i)] = new QLabel(captions[i], this);
        lblGroupCalendar[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("lblGroupCalendar"), i));
    }
    txtCalendarNo = new QLineEdit(this);
    txtCalendarNo->setObjectName(controlArrayName(QStringLiteral("txtFields"), 11));
    txtCalendarName = new QLineEdit(this);
    txtCalendarName->setObjectName(controlArrayName(QStringLiteral("txtFields"), 10));
    cmbZoneCalendarType = new QComboBox(this);
    cmbZoneCalendarType->setObjectName(QStringLiteral("cmbZoneCalendarType"));
    for (int i = 0; i < 3; ++i) {
        cmbTimeZoneID[size_t(i)] = new QComboBox(this);
        cmbTimeZoneID[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("cmbTimeZoneID"), i));
        cmbTimeZoneID[size_t(i)]->setMinimumContentsLength(16);
    }
    const auto datePicker = [this](const char *name) {
        auto *d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        localDatePicker(d);
        return d;
    };
    DTPicker1 = datePicker("DTPicker1");
    DTPicker2 = datePicker("DTPicker2");
    for (int i = 0; i < 2; ++i) {
        dtTime[size_t(i)] = new QTimeEdit(this);
        dtTime[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("dtTime"), i));
        dtTime[size_t(i)]->setDisplayFormat(QStringLiteral("HH:mm"));
    }

    auto *fields = new QGridLayout;
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    const auto pointRow = [this](QDateEdit *date, QTimeEdit *time) {
        auto *row = new QHBoxLayout;
        row->addWidget(date);
        row->addWidget(new QLabel(QStringLiteral("/"), this));
        row->addWidget(time);
        row->addStretch();
        return row;
    };
    fields->addWidget(lblGroupCalendar[0], 0, 0);
    fields->addWidget(txtCalendarNo, 0, 1);
    fields->addWidget(lblGroupCalendar[3], 0, 2);
    fields->addWidget(cmbTimeZoneID[2], 0, 3);
    fields->addWidget(lblGroupCalendar[1], 1, 0);
    fields->addWidget(txtCalendarName, 1, 1);
    fields->addWidget(lblGroupCalendar[5], 1, 2);
    fields->addWidget(cmbTimeZoneID[0], 1, 3);
    fields->addWidget(lblGroupCalendar[2], 2, 0);
    fields->addWidget(cmbZoneCalendarType, 2, 1);
    fields->addWidget(lblGroupCalendar[7], 2, 2);
    fields->addWidget(cmbTimeZoneID[1], 2, 3);
    fields->addWidget(lblGroupCalendar[4], 3, 0);
    fields->addLayout(pointRow(DTPicker1, dtTime[0]), 3, 1);
    fields->addWidget(lblGroupCalendar[6], 4, 0);
    fields->addLayout(pointRow(DTPicker2, dtTime[1]), 4, 1);
    page->addLayout(fields);

    auto *buttons = new QHBoxLayout;
    cmdUpdatePG = button("cmdUpdatePG", QStringLiteral("&Kaydet"), this);
    cmdRefreshPG = button("cmdRefreshPG", QStringLiteral("&Güncelle"), this);
    cmdSendCalendarSelectedPanel =
        button("cmdSendCalendarSelectedPanel", QStringLiteral("Seçilen Panele Gönder"), this);
    cmdSendCalendarZoneAllPanels = button("cmdSendCalendarZoneAllPanels", QStringLiteral("Tüm Panellere Gönder"), this);
    cmdClose = button("cmdClose", QStringLiteral("Ka&pat"), this);
    for (QPushButton *b : {cmdUpdatePG, cmdRefreshPG})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {cmdSendCalendarSelectedPanel, cmdSendCalendarZoneAllPanels})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    page->addLayout(buttons);

    // The edit controls show and change the current calendar.
    m_binder = std::make_unique<WidgetBinder>(m_editor.calendars());
    m_binder->bindText(txtCalendarNo, QStringLiteral("Grup Takvimi No"));
    m_binder->bindText(txtCalendarName, QStringLiteral("Grup Takvimi Adi"));
    m_binder->bindLookup(cmbZoneCalendarType, QStringLiteral("Grup Takvimi Tipi"), &m_editor.calendarTypes(),
                         QStringLiteral("Tip"), QStringLiteral("Tip"));
    // The same pairing as the layout: combo 2 holds "Grup No 1", combo 0 "Grup No 2", combo 1
    // "Grup No 3". Each lists "Grup Adi" from the groups model and stores the chosen "Grup No".
    const std::pair<int, const char *> groups[] = {{2, "Grup No 1"}, {0, "Grup No 2"}, {1, "Grup No 3"}};
    for (const auto &[index, column] : groups)
        m_binder->bindLookup(cmbTimeZoneID[size_t(index)], QString::fromLatin1(column), &m_editor.groups(),
                             QStringLiteral("Grup Adi"), QStringLiteral("Grup No"));
    m_binder->bindDate(DTPicker1, QStringLiteral("Tarih 1"));
    m_binder->bindDate(DTPicker2, QStringLiteral("Tarih 2"));
    m_binder->bindTime(dtTime[0], QStringLiteral("Saat 1"));
    m_binder->bindTime(dtTime[1], QStringLiteral("Saat 2"));

    connect(cmbZoneCalendarType, &QComboBox::currentTextChanged, this, [this] { cmbZoneCalendarType_Change(); });
    // Run once directly so the pickers' enabled states match the initial type before any change
    // signal.
    cmbZoneCalendarType_Change();

    connect(&m_editor.calendars(), &EditingModel::currentChanged, this, [this] { selectCurrentRow(); });
    connect(&m_editor, &GroupCalendarEditor::rowsReloaded, this, [this] { InitCalendarGrid(); });
    connect(grdTimeZoneCalendar->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Changes made by selectCurrentRow itself, and changes to no row, are ignored.
                if (m_selecting || !current.isValid())
                    return;
                // A refused write keeps the shown calendar current.
                if (!m_editor.selectRow(current.row()))
                    selectCurrentRow();
            });
    connect(&m_editor, &GroupCalendarEditor::sendingChanged, this, [this](bool sending) {
        setButtonsEnabled(!sending);
    });

    connect(cmdUpdatePG, &QPushButton::clicked, this, [this] { m_editor.cmdUpdatePG_Click(); });
    connect(cmdRefreshPG, &QPushButton::clicked, this, [this] { m_editor.cmdRefreshPG_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdSendCalendarSelectedPanel, &QPushButton::clicked, this,
            [this] { runSend(panels::RunScope::SelectedPanel); });
    connect(cmdSendCalendarZoneAllPanels, &QPushButton::clicked, this,
            [this] { runSend(panels::RunScope::AllPanels); });
    // Sets the initial states, which keeps the send buttons disabled when no SendRun was given.
    setButtonsEnabled(true);
}

// The editor supplies the layout; the model takes it for its columns and the view for its look,
// and the model's current row is then selected again. Also runs on every rowsReloaded.
void frmTimeZoneCalendar::InitCalendarGrid()
{
    const grid::GridLayout layout = m_editor.InitCalendarGrid();
    m_model->setLayout(layout);
    grid::applyLayout(grdTimeZoneCalendar, layout);
    selectCurrentRow();
}

void frmTimeZoneCalendar::selectCurrentRow()
{
    // m_selecting stays true for the whole body, early return included, so the currentRowChanged
    // handler ignores the moves made here.
    QScopedValueRollback<bool> guard(m_selecting, true);
    const int row = m_editor.calendars().currentRow();
    // A negative row means no current calendar: the selection is cleared and nothing is made
    // current.
    if (row < 0) {
        grdTimeZoneCalendar->selectionModel()->clearSelection();
        return;
    }
    // For row 4, index (4,0) becomes current and the whole of row 4 is the only selection.
    grdTimeZoneCalendar->selectionModel()->setCurrentIndex(
        m_model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void frmTimeZoneCalendar::cmbZoneCalendarType_Change()
{
    // Dates on the calendar's type enable both date pickers and disable both time edits; otherwise
    // the reverse, so only one pair is editable at a time.
    const bool dates = datesEnabled(cmbZoneCalendarType->currentText());
    DTPicker1->setEnabled(dates);
    DTPicker2->setEnabled(dates);
    dtTime[0]->setEnabled(!dates);
    dtTime[1]->setEnabled(!dates);
}

void frmTimeZoneCalendar::runSend(panels::RunScope scope)
{
    // Nothing happens without a callback or while a send is already marked as running.
    if (!m_send || m_editor.sending())
        return;
    // The editor's sending flag is raised for the callback's whole run; reject and closeEvent read
    // that flag to keep the window open.
    m_editor.setSending(true);
    m_send(scope);
    m_editor.setSending(false);
}

void frmTimeZoneCalendar::setButtonsEnabled(bool enabled)
{
    for (QPushButton *b : {cmdUpdatePG, cmdRefreshPG, cmdClose})
        b->setEnabled(enabled);
    // The send buttons also need a SendRun to be enabled.
    for (QPushButton *b : {cmdSendCalendarSelectedPanel, cmdSendCalendarZoneAllPanels})
        b->setEnabled(enabled && bool(m_send));
}

void frmTimeZoneCalendar::reject()
{
    // A running send keeps its window.
    if (m_editor.sending())
        return;
    // m_unloaded makes Form_Unload run only on the first reject that goes through, even if reject
    // is called again.
    if (!m_unloaded) {
        m_unloaded = true;
        m_editor.Form_Unload();
    }
    QDialog::reject();
}

void frmTimeZoneCalendar::closeEvent(QCloseEvent *event)
{
    if (m_editor.sending()) {
        event->ignore();
        return;
    }
    // QDialog::closeEvent goes on to reject, so the close box reaches Form_Unload the same way
    // "Kapat" does.
    QDialog::closeEvent(event);
}

} // namespace vt::timegroups
