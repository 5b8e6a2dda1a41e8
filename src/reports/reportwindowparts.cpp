/*
 * Creates the controls the report windows share and the small links between them and the report
 * objects. Each factory gives its widget the object name that the rest of the code uses to find it
 * through findChild, bindAllBoxes and isTicked, so these names are what connects placement to
 * behaviour. Several helpers connect to db::RowSet::reset, so that a label, a button or the grid's
 * first row follows the rows each time they reload. WindowScale turns design twips into pixels for
 * the fixed frames, while the controls inside the frames sit in tight layouts. The reading helpers
 * turn control states back into plain values for the reports and the print.
 */
#include "reports/reportwindowparts.h"
#include "reports/reportstatement.h"

#include "cardholders/photos.h"
#include "database/rowset.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "platform/wincolor.h"
#include "reports/allboxrules.h"
#include "reports/reportcolumns.h"
#include "widgets/designsize.h"
#include "reports/reportdatabasechoice.h"
#include "settings/messageservice.h"
#include "settings/translator.h"
#include "reports/reportpictures.h"
#include "reports/reportrows.h"
#include "settings/controlnames.h"
#include "settings/frmparameter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace vt::reports {

// A null box does nothing; an empty file name leaves the box empty.
void showPicture(QLabel *box, const QString &file)
{
    if (!box)
        return;
    // Cleared first: a failed load never leaves the previous row's picture.
    box->clear();
    // Scaling makes the photo fill the fixed-size box whatever its own size.
    box->setScaledContents(true);
    if (file.isEmpty())
        return;
    const QImage image = cardholders::loadPhoto(file);
    if (!image.isNull())
        box->setPixmap(QPixmap::fromImage(image));
}

// messages is captured by reference, so it has to outlive the returned function.
PickDialog programPickDialog(MessageService &messages, const Translator *translator, QWidget *parent)
{
    return [&messages, translator, parent](db::RowSet &rows, const PickRequest &request) -> std::optional<QVariant> {
        // The model over the rows is local and lives only for the one runPickList call.
        grid::GridModel model(&rows);
        model.setLayout(request.layout);
        const PickListChoice choice =
            runPickList(messages, translator, parent, &model, request.title, {request.returnedField},
                        [&](frmParameter &dialog) {
                            // The dialog's field box is refilled with the request's search fields,
                            // and the grid takes the request's layout.
                            dialog.fieldBox()->clear();
                            dialog.fieldBox()->addItems(request.searchFields);
                            grid::applyLayout(dialog.grid(), model, request.layout);
                        });
        if (!choice.chosen)
            return std::nullopt;
        // Only the first returned value is used; an empty list gives a default QVariant.
        return choice.values.value(0);
    };
}

void fillCombo(QComboBox *combo, const db::RowSet &rows, const char *column)
{
    combo->clear();
    for (int r = 0; r < rows.rowCount(); ++r)
        combo->addItem(rows.value(r, QString::fromLatin1(column)).toString());
    // The first row is selected, or none (-1) when the rows are empty.
    combo->setCurrentIndex(rows.rowCount() > 0 ? 0 : -1);
}

void exportFollowsReport(QPushButton *button, const db::RowSet &rows)
{
    // The button is enabled now and again at each reset; because the button is the context object,
    // the connection ends when the button is deleted.
    const auto follow = [button, &rows] { button->setEnabled(holdsReport(rows)); };
    follow();
    QObject::connect(&rows, &db::RowSet::reset, button, follow);
}

void showDatabaseChoice(const ReportDatabaseChoice &choice, const std::array<QRadioButton *, 2> &opsDBType,
                        QPushButton *cmdSelectDB, QLabel *lblCurrentDB)
{
    // Any value other than 1 checks the first option.
    opsDBType[choice.opsDBType() == 1 ? 1 : 0]->setChecked(true);
    cmdSelectDB->setEnabled(choice.cmdSelectDBEnabled());
    lblCurrentDB->setText(choice.lblCurrentDB());
}

bool fieldTicked(QListWidget *lstFields, ReportColumns &columns, int item, bool loaded, grid::GridLayout &layout)
{
    if (item < 0 || item >= lstFields->count())
        return false;
    return columns.lstFields_Click(item, lstFields->item(item)->checkState() == Qt::Checked, loaded, layout);
}

QLabel *filterLabel(const char *name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QCheckBox *allBox(const char *name, const QString &caption, QWidget *parent)
{
    QCheckBox *c = checkBox(QString::fromLatin1(name), caption, parent);
    c->setChecked(true);
    return c;
}

// The minimum contents length sets the box's width, so long lookup names do not widen it.
QComboBox *lookupCombo(const char *name, QWidget *parent, int shortestName)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(shortestName);
    return c;
}

void setTextColour(QWidget *w, std::uint32_t bgr, bool greyWhenDisabled)
{
    QPalette p = w->palette();
    // Only the Active and Inactive groups get the colour, so the Disabled group keeps its own and
    // a disabled widget still greys.
    if (greyWhenDisabled) {
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            p.setColor(g, QPalette::WindowText, fromBgr(bgr));
    } else {
        p.setColor(QPalette::WindowText, fromBgr(bgr));
    }
    w->setPalette(p);
}

void setDarkRed(QWidget *w)
{
    setTextColour(w, 0x000080);
}

int WindowScale::twx(int twips) const
{
    // Rounds half up for positive products; for example 250.6 becomes 251 and 250.4 becomes 250.
    return int(ui::tw(twips) * x + 0.5);
}

int WindowScale::twy(int twips) const
{
    return int(ui::tw(twips) * y + 0.5);
}

QGroupBox *WindowScale::frame(QWidget *parent, const char *name, int left, int top, int width, int height) const
{
    auto *f = new QGroupBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    // Left and width use the x scale, top and height the y scale.
    f->setGeometry(twx(left), twy(top), twx(width), twy(height));
    return f;
}

QLabel *countLabel(QWidget *parent)
{
    QLabel *l = filterLabel("lblRecordCount", QStringLiteral("0"), parent);
    QFont bold = l->font();
    bold.setBold(true);
    bold.setPointSize(12);
    l->setFont(bold);
    setDarkRed(l);
    return l;
}

QLabel *readAcrossDeletionLabel(QWidget *parent, const db::RowSet &rows, const MessageService &messages)
{
    // Hidden until the first reset. The text is rendered again at each reset, and the label shows
    // only while the rows read across a deletion.
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lblReadAcrossDeletion"));
    l->setWordWrap(true);
    setDarkRed(l);
    l->hide();
    const auto follow = [l, &rows, &messages] {
        l->setText(messages.render(readAcrossDeletionNote()));
        l->setVisible(rows.readAcrossDeletion());
    };
    QObject::connect(&rows, &db::RowSet::reset, l, follow);
    return l;
}

QDateEdit *datePicker(const char *name, QWidget *parent)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    // The format comes from grid::dateFormat for the picker's locale.
    d->setDisplayFormat(grid::dateFormat(d->locale()));
    return d;
}

QTimeEdit *hourPicker(const char *name, QWidget *parent)
{
    auto *t = new QTimeEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return t;
}

void showOpeningPeriod(QDateEdit *start, QDateEdit *end, QTimeEdit *hourStart, QTimeEdit *hourEnd)
{
    // The opening period is today, from 08:15:00 to 18:00:00.
    const QDate today = QDate::currentDate();
    start->setDate(today);
    end->setDate(today);
    hourStart->setTime(QTime(8, 15, 0));
    hourEnd->setTime(QTime(18, 0, 0));
}

PeriodPickers periodRows(QWidget *frame, const std::array<const char *, 4> &captionNames)
{
    // Rows 0 to 6 hold the two date boxes, the date pickers, the hour box and the hour pickers.
    // captionNames name the four caption labels in that order. The check boxes are found later by
    // name and are not returned.
    auto *l = tightLayout<QGridLayout>(frame);
    l->addWidget(checkBox(QStringLiteral("chkAllDates"), QStringLiteral("Tüm Tarihler"), frame), 0, 0, 1, 2);
    l->addWidget(checkBox(QStringLiteral("chkTwoDate"), QStringLiteral("İki Tarih Arası"), frame), 1, 0, 1, 2);
    PeriodPickers p;
    l->addWidget(filterLabel(captionNames[0], QStringLiteral("Başlangıç:"), frame), 2, 0);
    p.dateStart = datePicker("dateStart", frame);
    l->addWidget(p.dateStart, 2, 1);
    l->addWidget(filterLabel(captionNames[1], QStringLiteral("Bitiş:"), frame), 3, 0);
    p.dateEnd = datePicker("dateEnd", frame);
    l->addWidget(p.dateEnd, 3, 1);
    l->addWidget(checkBox(QStringLiteral("chkTwoHour"), QStringLiteral("İki Saat Arası"), frame), 4, 0, 1, 2);
    l->addWidget(filterLabel(captionNames[2], QStringLiteral("Başlangıç:"), frame), 5, 0);
    p.dtHourStart = hourPicker("dtHourStart", frame);
    l->addWidget(p.dtHourStart, 5, 1);
    l->addWidget(filterLabel(captionNames[3], QStringLiteral("Bitiş:"), frame), 6, 0);
    p.dtHourEnd = hourPicker("dtHourEnd", frame);
    l->addWidget(p.dtHourEnd, 6, 1);
    l->setColumnStretch(1, 1);
    // Row 7 takes the spare height so the rows stay at the top, and column 1 takes the spare width
    // for the pickers.
    l->setRowStretch(7, 1);
    return p;
}

std::array<QRadioButton *, 2> directionOptions(QWidget *frame, const QString &allCaption, const QString &entry,
                                               const QString &exit)
{
    auto *l = tightLayout<QVBoxLayout>(frame);
    l->addWidget(checkBox(QStringLiteral("chkAllTypes"), allCaption, frame));
    std::array<QRadioButton *, 2> opsType{};
    const QString captions[] = {entry, exit};
    for (int i = 0; i < 2; ++i) {
        opsType[i] = new QRadioButton(captions[i], frame);
        opsType[i]->setObjectName(controlArrayName(QStringLiteral("opsType"), i));
        l->addWidget(opsType[i]);
    }
    // Radio buttons with the same parent are exclusive, so exactly one direction is checked from
    // the start.
    opsType[0]->setChecked(true);
    l->addStretch(1);
    return opsType;
}

QListWidget *stationControls(QWidget *frame, const QString &allReadersCaption, std::array<QCheckBox *, 4> &chkReaders,
                             bool readersTicked)
{
    auto *l = tightLayout<QGridLayout>(frame);
    l->addWidget(checkBox(QStringLiteral("chkAllStations"), QStringLiteral("Tüm Paneller"), frame), 0, 0);
    auto *lstPanel = new QListWidget(frame);
    lstPanel->setObjectName(QStringLiteral("lstPanel"));
    lstPanel->setMinimumHeight(20);
    // The panel list spans rows 1 to 5 of column 0, beside the four reader boxes in rows 1 to 4 of
    // column 1.
    l->addWidget(lstPanel, 1, 0, 5, 1);
    l->addWidget(checkBox(QStringLiteral("chkAllReaders"), allReadersCaption, frame), 0, 1);
    for (int i = 0; i < 4; ++i) {
        // chkReaders is filled through the reference; readersTicked sets each box's starting
        // state.
        chkReaders[i] = checkBox(controlArrayName(QStringLiteral("chkReaders"), i),
                                 QStringLiteral("Cihaz %1").arg(i + 1), frame);
        chkReaders[i]->setChecked(readersTicked);
        l->addWidget(chkReaders[i], 1 + i, 1);
    }
    l->setRowStretch(5, 1);
    l->setColumnStretch(0, 1);
    return lstPanel;
}

DatabaseControls databaseControls(QGroupBox *frame, const std::function<void(int)> &optionClicked)
{
    frame->setTitle(QStringLiteral("Veritabanı Konumu"));
    auto *l = tightLayout<QHBoxLayout>(frame);
    DatabaseControls c;
    const QString captions[] = {QStringLiteral("Güncel Veritabanı"), QStringLiteral("Yedek Veritabanı")};
    for (int i = 0; i < 2; ++i) {
        c.opsDBType[i] = new QRadioButton(captions[i], frame);
        c.opsDBType[i]->setObjectName(controlArrayName(QStringLiteral("opsDBType"), i));
        l->addWidget(c.opsDBType[i]);
        // Each button calls optionClicked with its own index, and only on a user click.
        QObject::connect(c.opsDBType[i], &QRadioButton::clicked, frame, [optionClicked, i] { optionClicked(i); });
    }
    c.opsDBType[0]->setChecked(true);
    c.cmdSelectDB = ui::button("cmdSelectDB", QStringLiteral("Yedek Veritabanı Seç"), frame);
    // Disabled at the start, to match the current-database option checked above;
    // showDatabaseChoice later sets the button from the choice.
    c.cmdSelectDB->setEnabled(false);
    l->addWidget(c.cmdSelectDB);
    c.lblCurrentDB = filterLabel("lblCurrentDB", QString(), frame);
    // A long path must not squeeze the button beside it.
    c.lblCurrentDB->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Ignored lets the label shrink below its text, this minimum keeps 3000 twips for it, and
    // stretch 1 gives it the spare width.
    c.lblCurrentDB->setMinimumWidth(ui::tw(3000));
    l->addWidget(c.lblCurrentDB, 1);
    return c;
}

void pictureBoxes(QWidget *window, const QRect &geometry, int side, QLabel *&picMonitor, QLabel *&picMonitorLive)
{
    auto *pictures = new QWidget(window);
    pictures->setObjectName(QStringLiteral("picMonitorA"));
    pictures->setGeometry(geometry);
    auto *l = new QGridLayout(pictures);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(filterLabel("lblStoredPicture", QStringLiteral("Kayıtlı Fotoğraf:"), pictures), 0, 0);
    l->addWidget(filterLabel("lblLivePicture", QStringLiteral("Canlı Fotoğraf:"), pictures), 0, 1);
    const char *names[] = {"picMonitor", "picMonitorLive"};
    for (int i = 0; i < 2; ++i) {
        QLabel *pic = filterLabel(names[i], QString(), pictures);
        // Both boxes are square and fixed at side pixels.
        pic->setFixedSize(side, side);
        pic->setFrameShape(QFrame::Box);
        pic->setScaledContents(true);
        (i == 0 ? picMonitor : picMonitorLive) = pic;
        l->addWidget(pic, 1, i);
    }
    l->setRowStretch(2, 1);
}

QTableView *reportGrid(QWidget *window, const QRect &geometry)
{
    auto *grid = new QTableView(window);
    grid->setObjectName(QStringLiteral("grdReports"));
    grid->setGeometry(geometry);
    // Whole rows are selected, nothing is editable, and rows are 18 pixels high.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(18);
    return grid;
}

void standOnFirstRow(QTableView *grid)
{
    // Nothing happens without a model or with no rows.
    if (QAbstractItemModel *model = grid->model(); model && model->rowCount() > 0)
        grid->setCurrentIndex(model->index(0, 0));
}

void followCurrentRow(QWidget *window, QTableView *grid, const std::function<void()> &moved)
{
    // selectionModel exists only once the grid has a model, so the grid's model is set before this
    // call.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, window, [moved] { moved(); });
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, window, [grid, moved] {
        // After a reset the first row is made current before moved runs, so the pictures follow
        // the new first row.
        standOnFirstRow(grid);
        moved();
    });
}

void setGridColour(QWidget *window, QTableView *grid, const std::optional<std::uint32_t> &bgr)
{
    // The grid starts from the window's palette; Base changes only when a colour is given.
    QPalette p = window->palette();
    if (bgr)
        p.setColor(QPalette::Base, fromBgr(*bgr));
    grid->setPalette(p);
}

bool growGrid(const QWidget *window, QTableView *grid, int bottom, std::optional<int> right)
{
    // Each setting by itself: a size the grid cannot take (below its least
    // size) leaves that one as it was.
    const QSize least = grid->minimumSizeHint().expandedTo(grid->minimumSize());
    // Example: a window 700 high, a grid at y 150 and bottom 20 give h 530, and the grid takes it
    // if 530 reaches its least height.
    const int h = std::max(window->frameGeometry().height(), window->height()) - grid->y() - bottom;
    if (h >= least.height())
        grid->resize(grid->width(), h);
    // The grid always moves to the window's left edge.
    grid->move(0, grid->y());
    if (!right)
        return h >= least.height();
    // Example: a window 1000 wide with right 10 gives w 990. The result is false if either size
    // fell short of the grid's least size.
    const int w = std::max(window->frameGeometry().width(), window->width()) - *right;
    if (w >= least.width())
        grid->resize(w, grid->height());
    return h >= least.height() && w >= least.width();
}

void showRowPictures(const QTableView *grid, const db::RowSet &rows,
                     const std::function<monitoring::PictureFolders()> &folders, QLabel *photo, QLabel *snapshot)
{
    // With no folder function the default folders are used, and with no current row -1 is passed.
    const monitoring::PictureFolders where = folders ? folders() : monitoring::PictureFolders{};
    const QModelIndex current = grid->currentIndex();
    const ReportPictures p = reportPictures(rows, current.isValid() ? current.row() : -1, where);
    showPicture(photo, p.photo);
    showPicture(snapshot, p.snapshot);
}

void fillPanelList(QListWidget *lstPanel, const QStringList &items)
{
    lstPanel->clear();
    for (const QString &item : items) {
        auto *i = new QListWidgetItem(item, lstPanel);
        // Panels are checkable, start unticked, and the first one becomes current.
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
    if (lstPanel->count() > 0)
        lstPanel->setCurrentRow(0);
}

void addFieldItems(QListWidget *lstFields, const QStringList &fields)
{
    // Signals are blocked while items are added and ticked, so no change handler runs for them.
    // The list is not cleared, and the new items start ticked.
    const QSignalBlocker block(lstFields);
    for (const QString &text : fields) {
        auto *item = new QListWidgetItem(text, lstFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

QList<bool> fieldTicks(const QListWidget *lstFields)
{
    QList<bool> ticks;
    for (int i = 0; i < lstFields->count(); ++i)
        ticks << (lstFields->item(i)->checkState() == Qt::Checked);
    return ticks;
}

QStringList tickedItems(const QListWidget *list)
{
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << list->item(i)->text();
    return ticked;
}

std::array<bool, 4> boxTicks(const std::array<QCheckBox *, 4> &boxes)
{
    std::array<bool, 4> ticks{};
    for (int i = 0; i < 4; ++i)
        ticks[i] = boxes[i]->isChecked();
    return ticks;
}

void showSortEntries(QComboBox *cmbSearchCriter, const QStringList &entries)
{
    cmbSearchCriter->clear();
    cmbSearchCriter->addItems(entries);
    // Left with no current entry; clear, addItems and setCurrentIndex do not emit activated, so no
    // sort runs.
    cmbSearchCriter->setCurrentIndex(-1);
}

bool isTicked(const QWidget *window, const char *name)
{
    const auto *box = window->findChild<QCheckBox *>(QString::fromLatin1(name));
    // A missing box counts as unticked.
    return box && box->isChecked();
}

bool optionChecked(const QRadioButton *option)
{
    return option->isChecked();
}

void bindAllBoxes(QWidget *window, AllBoxRules &rules)
{
    rules.onEnabled = [window](const QString &name, bool on) {
        if (auto *w = window->findChild<QWidget *>(name))
            w->setEnabled(on);
    };
    rules.onValue = [window](const QString &name, bool ticked) {
        // The box is set only when it differs, so the toggled handler below does not feed the same
        // value back into the rules.
        if (auto *box = window->findChild<QCheckBox *>(name); box && box->isChecked() != ticked)
            box->setChecked(ticked);
    };
    // Only boxes whose names the rules know are connected. rules is captured by reference and has
    // to outlive the window's boxes.
    for (QCheckBox *box : window->findChildren<QCheckBox *>()) {
        const QString name = box->objectName();
        if (rules.hasBox(name))
            QObject::connect(box, &QCheckBox::toggled, window, [&rules, name](bool on) { rules.setValue(name, on); });
    }
}

print::PreviewOptions previewOptions(MessageService &messages, const Translator *translator)
{
    print::PreviewOptions options;
    // With no translator the text is kept as given.
    options.translate = [translator](const QString &text) { return translator ? translator->Translate(text) : text; };
    options.warn = [&messages](const QString &message, const QString &what) {
        // The message goes through Msg, while what is added raw.
        messages.inform(Msg(message) + " " + Msg::raw(what), MsgIcon::Warning);
    };
    return options;
}

} // namespace vt::reports
